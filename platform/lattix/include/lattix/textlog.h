// A small text log: formatted lines with indentation, written to a FILE*
// (stdout by default) or appended to a string. Formats follow LX_wString's
// (wide) and LX_String's (narrow) rules. Indentation is put in front of every
// line that text starts.
#pragma once

#include <cstdio>

#include "lattix/wstring.h"

class LX_TextLog {
 public:
  LX_TextLog();                          // stdout
  explicit LX_TextLog(FILE* fp);         // not owned
  explicit LX_TextLog(LX_wString& text); // appends to text, which must outlive the log
  LX_TextLog(const LX_TextLog&) = delete;
  LX_TextLog& operator=(const LX_TextLog&) = delete;

  template <class... Args>
  void Print(const wchar_t* format, Args&&... args) {
    PrintArgs(format, lattix_detail::FormatArg(std::forward<Args>(args))...);
  }
  template <class... Args>
  void Print(const char* format, Args&&... args) {
    PrintArgs(format, lattix_detail::FormatArg(std::forward<Args>(args))...);
  }
  void PrintArgs(const wchar_t* format, ...);
  void PrintArgs(const char* format, ...);
  void PrintNewLine() { Print(L"\n"); }
  void PushIndent() { ++m_indent; }
  void PopIndent() { if (m_indent > 0) --m_indent; }
  int IndentLevel() const { return m_indent; }
  void SetIndentSize(int spaces) { m_indent_size = spaces < 0 ? 0 : spaces; }

 private:
  void Emit(const LX_wString& text);

  FILE* m_fp = nullptr;
  LX_wString* m_text = nullptr;
  int m_indent = 0;
  int m_indent_size = 2;
  bool m_at_line_start = true;
};
