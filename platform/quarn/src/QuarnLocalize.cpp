/*
 * Produces the texts shown to the user in the application's current language. In English, language
 * id 1033, texts pass through unchanged; otherwise the English text gets a prefix that holds the
 * language id and, except for command names, the text id. Functions that return a bare pointer
 * store the new text through Keep, while the command option functions hand both texts to an option
 * object. Menus are rewritten in place.
 */
#include "quarn/QuarnLocalize.h"

#include <mutex>
#include <string>
#include <unordered_set>

#include "quarn/QuarnApp.h"

namespace {

// Localised texts live as long as the process: callers keep the pointers.
const wchar_t* Keep(std::wstring text) {
  static std::mutex mutex;
  static auto* pool = new std::unordered_set<std::wstring>();
  std::lock_guard<std::mutex> lock(mutex);
  // The set is node based, so growing it does not move the strings, and inserting the same text
  // again returns the pointer handed out before.
  return pool->insert(std::move(text)).first->c_str();
}

bool English(int* language) {
  *language = QuarnApp().LanguageId();
  return *language == 1033;
}

std::wstring Localized(int language, int textId, const wchar_t* english) {
  // Language 1031 and text 7 turn Save into "[1031:7] Save".
  return L"[" + std::to_wstring(language) + L":" + std::to_wstring(textId) + L"] " + (english ? english : L"");
}

}  // namespace

const wchar_t* QnLocalizeString(const wchar_t* english, int textId) {
  int language = 0;
  if (English(&language) || english == nullptr) return english;
  return Keep(Localized(language, textId, english));
}

const wchar_t* QnLocalizeStatusBarMessage(const wchar_t* english, int textId) {
  return QnLocalizeString(english, textId);
}

const wchar_t* QnLocalizeCommandName(const wchar_t* englishName) {
  int language = 0;
  if (English(&language) || englishName == nullptr) return englishName;
  return Keep(L"[" + std::to_wstring(language) + L"] " + englishName);
}

CQuarnCommandOptionName QnLocalizeCommandOptionName(const wchar_t* english, int textId) {
  int language = 0;
  if (English(&language) || english == nullptr) return CQuarnCommandOptionName(english, english);
  return CQuarnCommandOptionName(english, Localized(language, textId, english).c_str());
}

CQuarnCommandOptionValue QnLocalizeCommandOptionValue(const wchar_t* english, int textId) {
  int language = 0;
  if (English(&language) || english == nullptr) return CQuarnCommandOptionValue(english, english);
  return CQuarnCommandOptionValue(english, Localized(language, textId, english).c_str());
}

bool QnLocalizeMenus(HMENU menu, int reserved) {
  if (menu == nullptr || !IsMenu(menu)) return false;
  int language = 0;
  if (English(&language)) return true;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    HMENU sub = GetSubMenu(menu, i);
    // An item that opens a submenu has no command id, so its text is tagged with 0; the submenu's
    // own items are handled by the recursive call below.
    const UINT id = sub != nullptr ? 0 : GetMenuItemID(menu, i);
    wchar_t text[512] = {};
    if (GetMenuStringW(menu, static_cast<UINT>(i), text, 512, MF_BYPOSITION) > 0) {
      const std::wstring localized = Localized(language, static_cast<int>(id), text);
      MENUITEMINFOW info{};
      info.cbSize = sizeof(info);
      info.fMask = MIIM_STRING;
      info.dwTypeData = const_cast<wchar_t*>(localized.c_str());
      SetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
    }
    if (sub != nullptr) QnLocalizeMenus(sub, reserved);
  }
  return true;
}

const wchar_t* _RT(const wchar_t* text) { return text; }
