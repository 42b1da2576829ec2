// MFC OLE: data sources and objects, drop targets, class factories.
#pragma once

#include "afxwin.h"
#include "mfc/ole.h"
