// MFC's core: CObject and run-time classes, strings, times, exceptions,
// files and archives, collections.
#pragma once

#include "mfc/archive.h"
#include "mfc/collections.h"
#include "mfc/defs.h"
#include "mfc/exception.h"
#include "mfc/file.h"
#include "mfc/geometry.h"
#include "mfc/object.h"
#include "mfc/string.h"
#include "mfc/time.h"
