// The Quarn host SDK: everything a plug-in calls of its host.
#pragma once

#include <windows.h>

#include <lattix.h>

#include "quarn/QuarnApp.h"
#include "quarn/QuarnDialog.h"
#include "quarn/QuarnDialogPage.h"
#include "quarn/QuarnDib.h"
#include "quarn/QuarnDirectoryManager.h"
#include "quarn/QuarnDisplay.h"
#include "quarn/QuarnDockBar.h"
#include "quarn/QuarnCommand.h"
#include "quarn/QuarnCommandOption.h"
#include "quarn/QuarnClippingPlane.h"
#include "quarn/QuarnDoc.h"
#include "quarn/QuarnDropTarget.h"
#include "quarn/QuarnEventWatcher.h"
#include "quarn/QuarnFileDialog.h"
#include "quarn/QuarnFileOptions.h"
#include "quarn/QuarnFileUtilities.h"
#include "quarn/QuarnGet.h"
#include "quarn/QuarnInstance.h"
#include "quarn/QuarnLocalize.h"
#include "quarn/QuarnModelFile.h"
#include "quarn/QuarnObject.h"
#include "quarn/QuarnPlugIn.h"
#include "quarn/QuarnProfileContext.h"
#include "quarn/QuarnSdkRender.h"
#include "quarn/QuarnTables.h"
#include "quarn/QuarnToolBar.h"
#include "quarn/QuarnMenuPath.h"
#include "quarn/QuarnPagesDialog.h"
#include "quarn/QuarnUiControls.h"
#include "quarn/QuarnUiPageControls.h"
#include "quarn/QuarnUiUtilities.h"
#include "quarn/QuarnView.h"
