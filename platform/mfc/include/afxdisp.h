// MFC automation: the class factories of afxole.h.
#pragma once

#include "afxole.h"
