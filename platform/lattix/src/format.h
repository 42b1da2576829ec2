// The printf engine behind LX_wString::Format, LX_String::Format and LX_TextLog.
#pragma once

#include <cstdarg>
#include <string>

namespace lattix_internal {

// Formats with the Windows rules. In a wide format (wide_format true) %s is
// a wide string and %S a narrow one; in a narrow format the other way round.
// h forces narrow, l and w force wide, for both %s and %c. Narrow text is
// UTF-8.
std::wstring FormatText(const wchar_t* format, va_list args, bool wide_format);

}  // namespace lattix_internal
