// HTML Help on its own, for sources that include it by the home platform's name.
#pragma once

#include "win32/htmlhelp.h"
