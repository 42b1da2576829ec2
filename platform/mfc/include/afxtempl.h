// MFC collection templates: CArray, CList, CMap.
#pragma once

#include "afx.h"
#include "mfc/collection_templates.h"
