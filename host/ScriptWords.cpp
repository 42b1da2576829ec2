/*
 * Takes words one at a time from the application's script input, then matches, splits or converts
 * them; a quoted word never counts as a keyword or option.
 */
#include "ScriptWords.h"

#include <QuarnSdk.h>

#include <cstdint>
#include <cwctype>

namespace scriptwords {

std::optional<Word> NextWord() {
  Word word;
  bool cancelled = false;
  if (!QuarnApp().NextScriptInput(word.text, word.quoted, cancelled)) return std::nullopt;
  return word;
}

bool Is(const Word& word, const wchar_t* name) {
  if (word.quoted) return false;
  std::wstring text = word.text;
  // Only one underscore is dropped, so "__Drop" does not match "Drop".
  if (!text.empty() && text[0] == L'_') text.erase(0, 1);
  return win32::EqualNoCase(text, name);
}

bool SplitOption(const Word& word, std::wstring& name, std::wstring& value) {
  const size_t equals = word.text.find(L'=');
  // "=5" is refused for want of a name, but "View=" passes with an empty value, which callers must
  // check.
  if (word.quoted || equals == std::wstring::npos || equals == 0) return false;
  name = word.text.substr(0, equals);
  value = word.text.substr(equals + 1);
  return true;
}

bool ParseInt(const std::wstring& text, int& value) {
  // Eleven characters just fit "-2147483648" and keep the sum below from overflowing.
  if (text.empty() || text.size() > 11) return false;
  size_t i = text[0] == L'-' || text[0] == L'+' ? 1 : 0;
  if (i == text.size()) return false;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (!std::iswdigit(static_cast<wint_t>(text[i]))) return false;
    v = v * 10 + (text[i] - L'0');
  }
  if (text[0] == L'-') v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace scriptwords
