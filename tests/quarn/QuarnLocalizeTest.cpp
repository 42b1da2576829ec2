// The localisation rule: English under 1033, recognisably localised text
// under any other language, read at every call.
#include "QuarnTestSupport.h"

namespace {

using QuarnLocalizeTest = QuarnTest;

TEST_F(QuarnLocalizeTest, EnglishUnder1033LocalisedOtherwiseAndReadAtEveryCall) {
  const wchar_t* format = L"Vantor elapsed time: %d:%d:%.2lf\n";
  EXPECT_EQ(QnLocalizeString(format, 228), format);   // the very pointer
  EXPECT_STREQ(QnLocalizeCommandName(L"VantorRender"), L"VantorRender");
  EXPECT_STREQ(QnLocalizeCommandOptionName(L"Material", 389).LocalName(), L"Material");

  // The new language counts from the next call on. Localised texts get the prefix [language:id]
  // before the English text.
  App().SetLanguageId(1036);
  const wchar_t* localized = QnLocalizeString(format, 228);
  EXPECT_STREQ(localized, L"[1036:228] Vantor elapsed time: %d:%d:%.2lf\n");
  // The localised format still formats.
  LX_wString text;
  // The prefix holds no percent sign, so the arguments still meet their own conversions: 3.5 goes
  // to %.2lf and prints as 3.50.
  text.Format(localized, 1, 2, 3.5);
  EXPECT_EQ(text, LX_wString(L"[1036:228] Vantor elapsed time: 1:2:3.50\n"));
  EXPECT_STREQ(QnLocalizeCommandName(L"VantorRender"), L"[1036] VantorRender");
  const CQuarnCommandOptionName name = QnLocalizeCommandOptionName(L"Material", 389);
  EXPECT_STREQ(name.EnglishName(), L"Material");
  EXPECT_STREQ(name.LocalName(), L"[1036:389] Material");
  const CQuarnCommandOptionValue value = QnLocalizeCommandOptionValue(L"Visible", 391);
  EXPECT_STREQ(value.EnglishValue(), L"Visible");
  EXPECT_STREQ(value.LocalValue(), L"[1036:391] Visible");
  // The host keeps the text: the same call answers the same storage.
  EXPECT_EQ(QnLocalizeString(format, 228), localized);

  App().SetLanguageId(1041);
  EXPECT_STREQ(QnLocalizeString(format, 228), L"[1041:228] Vantor elapsed time: %d:%d:%.2lf\n");
  App().SetLanguageId(1033);
  // Back under 1033 the caller's own pointer is returned again, not one of the texts kept for the
  // other languages.
  EXPECT_EQ(QnLocalizeString(format, 228), format);
}

TEST_F(QuarnLocalizeTest, MenusAreLocalisedItemByItem) {
  HMENU menu = CreateMenu();
  HMENU popup = CreatePopupMenu();
  AppendMenuW(popup, MF_STRING, 32826, L"&Render...");
  // A popup entry carries a menu handle in place of a command id, so its localised text shows 0
  // where the item inside shows 32826.
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"V&antor");
  // Reads by position, since the popup entry has no id to ask for. The buffer starts zeroed, so a
  // failed read gives an empty string.
  auto text = [](HMENU m, int position) {
    wchar_t buffer[256] = {};
    GetMenuStringW(m, static_cast<UINT>(position), buffer, 256, MF_BYPOSITION);
    return std::wstring(buffer);
  };
  EXPECT_TRUE(QnLocalizeMenus(menu, 0));
  EXPECT_EQ(text(popup, 0), L"&Render...");
  App().SetLanguageId(1031);
  EXPECT_TRUE(QnLocalizeMenus(menu, 0));
  EXPECT_EQ(text(menu, 0), L"[1031:0] V&antor");
  EXPECT_EQ(text(popup, 0), L"[1031:32826] &Render...");
  EXPECT_FALSE(QnLocalizeMenus(nullptr, 0));
  // DestroyMenu also destroys the submenus, so the popup needs no call of its own.
  DestroyMenu(menu);
}

}  // namespace
