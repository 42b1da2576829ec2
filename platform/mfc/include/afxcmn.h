// MFC common controls: progress bar, slider and spin button.
#pragma once

#include "afxwin.h"
#include "mfc/common_controls.h"
