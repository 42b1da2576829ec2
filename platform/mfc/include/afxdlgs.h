// MFC dialogs: the common dialogs; CDialog and dialog data exchange come
// with afxwin.h.
#pragma once

#include "afxwin.h"
#include "mfc/common_dialogs.h"
