// The framework's private messages a program may handle: WM_KICKIDLE, the
// idle turn of a modal loop (mfc/dialog.h).
#pragma once

#include "afxwin.h"
