// MFC: the core, module state and applications, message maps, windows,
// dialogs, controls, menus and dialog data exchange.
#pragma once

#include "afx.h"
#include "afxres.h"
#include "mfc/app.h"
#include "mfc/cmdtarget.h"
#include "mfc/controls.h"
#include "mfc/ddx.h"
#include "mfc/dialog.h"
#include "mfc/frame.h"
#include "mfc/gdi.h"
#include "mfc/menu.h"
#include "mfc/module.h"
#include "mfc/module_state.h"
#include "mfc/thread.h"
#include "mfc/wnd.h"
#include "mfc/wnd_messages.h"
