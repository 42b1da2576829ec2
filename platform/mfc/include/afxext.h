// MFC extensions: the parts used here come with afxwin.h.
#pragma once

#include "afxwin.h"
