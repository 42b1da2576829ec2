// The host program's own pages of its dialogs of pages.
#pragma once

#include <lattix.h>

#include "quarn/QuarnCommand.h"
#include "quarn/QuarnDialogPage.h"

// The Object Properties dialog as QuarnRunPagesDialog runs it, with the
// host's own pages first: each is offered as the plug-ins' pages are
// (ShowPageForSelection) and stays the caller's.
CQuarnCommand::result QuarnRunObjectPropertiesDialog(const wchar_t* page, bool scriptForm,
                                                     const LX_SimpleArray<CQuarnObjectPropertiesDialogPage*>& hostPages);
