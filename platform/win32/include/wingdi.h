// GDI on its own, for sources that include it by the home platform's name.
#pragma once

#include "win32/gdi.h"
#include "win32/gdi_text.h"
#include "win32/gdi_icons.h"
#include "win32/gdi_imagelist.h"
