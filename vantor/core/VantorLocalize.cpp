/*
 * Puts one language test in front of the host's localisation calls. Under the kept language each
 * function hands back the English text, or leaves the menu alone, and the text id goes unused;
 * otherwise the host's answer is passed on as it is.
 */
#include "VantorLocalize.h"

namespace {

constexpr int kKeepEnglishLanguage = 1041;

}  // namespace

int VantorUiLanguageId() { return QuarnApp().AppSettings().AppearanceSettings(false).m_language_identifier; }

bool VantorKeepsEnglishTexts() { return VantorUiLanguageId() == kKeepEnglishLanguage; }

const wchar_t* LocalizeString(const wchar_t* english, int textId) {
  if (VantorKeepsEnglishTexts()) return english;
  return QnLocalizeString(english, textId);
}

void LocalizeMenu(HMENU menu) {
  if (VantorKeepsEnglishTexts()) return;
  QnLocalizeMenus(menu, 0);
}

const wchar_t* LocalizeCommandName(const wchar_t* englishName) {
  if (VantorKeepsEnglishTexts()) return englishName;
  return QnLocalizeCommandName(englishName);
}

CQuarnCommandOptionName LocalizeCommandOptionName(const wchar_t* english, int textId) {
  // The English text fills both parts, so the option has the same name in either.
  if (VantorKeepsEnglishTexts()) return CQuarnCommandOptionName(english, english);
  return QnLocalizeCommandOptionName(english, textId);
}

CQuarnCommandOptionValue LocalizeCommandOptionValue(const wchar_t* english, int textId) {
  if (VantorKeepsEnglishTexts()) return CQuarnCommandOptionValue(english, english);
  return QnLocalizeCommandOptionValue(english, textId);
}
