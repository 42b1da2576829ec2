// The version block of a module as GetFileVersionInfoW hands it out.
#pragma once

#include "win32/resources.h"

#include <vector>

namespace win32::detail {

std::vector<BYTE> BuildVersionBlock(const VersionResource& version, bool executable);

}  // namespace win32::detail
