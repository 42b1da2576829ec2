// MFC automation: CCmdTarget's dispatch and interface maps, the dispatch
// exception, and the class factories of afxole.h.
#pragma once

#include "afxole.h"
#include "mfc/cmdtarget.h"
#include "mfc/dispatch.h"
