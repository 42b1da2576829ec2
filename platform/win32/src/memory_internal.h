// Allocation for the layer's own blocks (the clipboard's converted text),
// which the failure injection does not count.
#pragma once

#include "win32/types.h"

namespace win32::detail {

HGLOBAL AllocateGlobal(UINT flags, SIZE_T bytes, bool countForInjection);

}  // namespace win32::detail
