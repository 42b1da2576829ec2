// Names and values of command options: each has its English text (what
// scripts type after "_") and its local text (what the user interface
// shows, the English text under language 1033).
#pragma once

#include <lattix.h>

class CQuarnCommandOptionName {
 public:
  CQuarnCommandOptionName() = default;
  CQuarnCommandOptionName(const wchar_t* english, const wchar_t* local = nullptr)
      : m_english(english), m_local(local != nullptr ? local : english) {}

  const wchar_t* EnglishName() const { return m_english; }
  const wchar_t* LocalName() const { return m_local; }
  bool IsEmpty() const { return m_english.IsEmpty(); }

 private:
  LX_wString m_english;
  LX_wString m_local;
};

class CQuarnCommandOptionValue {
 public:
  CQuarnCommandOptionValue() = default;
  CQuarnCommandOptionValue(const wchar_t* english, const wchar_t* local = nullptr)
      : m_english(english), m_local(local != nullptr ? local : english) {}

  const wchar_t* EnglishValue() const { return m_english; }
  const wchar_t* LocalValue() const { return m_local; }
  bool IsEmpty() const { return m_english.IsEmpty(); }

 private:
  LX_wString m_english;
  LX_wString m_local;
};
