// MFC advanced classes: CSharedFile (with the other files).
#pragma once

#include "afx.h"
#include "mfc/file.h"
