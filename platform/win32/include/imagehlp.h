// The image help library on its own, for sources that include it by the
// home platform's name.
#pragma once

#include "win32/imagehlp.h"
