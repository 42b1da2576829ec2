// MFC extensions: control bars; the rest comes with afxwin.h.
#pragma once

#include "afxwin.h"
#include "mfc/control_bars.h"
#include "mfc/bitmap_button.h"
