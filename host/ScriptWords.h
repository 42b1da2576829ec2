// Reading a host command's or user action's input word by word, as the
// script gives it. Shared by the host's own commands and user actions.
#pragma once

#include <optional>
#include <string>

namespace scriptwords {

struct Word {
  std::wstring text;
  bool quoted = false;
};

// The next word of the script; null when there is none or the script
// cancels.
std::optional<Word> NextWord();

// An unquoted word naming the option or keyword, with or without a
// leading "_", in any letter case.
bool Is(const Word& word, const wchar_t* name);

// "Name=value" split at the first '='; false without one or when quoted.
bool SplitOption(const Word& word, std::wstring& name, std::wstring& value);

// A whole decimal number (with an optional sign) of int range.
bool ParseInt(const std::wstring& text, int& value);

}  // namespace scriptwords
