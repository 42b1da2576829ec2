// MFC dialogs: CDialog and dialog data exchange come with afxwin.h.
#pragma once

#include "afxwin.h"
