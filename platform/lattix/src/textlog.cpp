#include "lattix/textlog.h"

#include <cstdarg>
#include <string>

#include <win32/unicode.h>

#include "format.h"

LX_TextLog::LX_TextLog() : m_fp(stdout) {}
LX_TextLog::LX_TextLog(FILE* fp) : m_fp(fp) {}
LX_TextLog::LX_TextLog(LX_wString& text) : m_text(&text) {}

void LX_TextLog::PrintArgs(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  const std::wstring text = lattix_internal::FormatText(format, args, true);
  va_end(args);
  Emit(LX_wString(text));
}

void LX_TextLog::PrintArgs(const char* format, ...) {
  if (format == nullptr) return;
  va_list args;
  va_start(args, format);
  const std::wstring wide_format = win32::FromUtf8(format);
  const std::wstring text = lattix_internal::FormatText(wide_format.c_str(), args, false);
  va_end(args);
  Emit(LX_wString(text));
}

void LX_TextLog::Emit(const LX_wString& text) {
  LX_wString out;
  const LX_wString indent(L' ', m_indent * m_indent_size);
  for (int i = 0; i < text.Length(); ++i) {
    const wchar_t c = text[i];
    if (m_at_line_start && c != L'\n') {
      out += indent;
      m_at_line_start = false;
    }
    out += c;
    if (c == L'\n') m_at_line_start = true;
  }
  if (m_text != nullptr) {
    *m_text += out;
  } else if (m_fp != nullptr) {
    const std::string utf8 = out.ToUtf8();
    std::fwrite(utf8.data(), 1, utf8.size(), m_fp);
  }
}
