/*
 * Formats narrow or wide text, converts it to LX_wString and hands it to Emit, which indents it
 * and appends it to a string or writes it as UTF-8 to a FILE.
 */
#include "lattix/textlog.h"

#include <cstdarg>
#include <string>

#include <win32/crt.h>
#include <win32/unicode.h>

LX_TextLog::LX_TextLog() : m_fp(stdout) {}
LX_TextLog::LX_TextLog(FILE* fp) : m_fp(fp) {}
LX_TextLog::LX_TextLog(LX_wString& text) : m_text(&text) {}

void LX_TextLog::PrintArgs(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring text;
  if (format != nullptr) win32::FormatWide(text, format, args);
  va_end(args);
  Emit(LX_wString(text));
}

void LX_TextLog::PrintArgs(const char* format, ...) {
  if (format == nullptr) return;
  va_list args;
  va_start(args, format);
  std::string text;
  win32::FormatNarrow(text, format, args);
  va_end(args);
  Emit(LX_wString(win32::FromUtf8(text)));
}

// m_at_line_start outlives the call, so a line built from several prints is indented once.
// Indentation waits for a character other than a newline, which leaves blank lines empty.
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
