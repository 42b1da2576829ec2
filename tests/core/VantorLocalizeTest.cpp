// The localisation helpers and the dialog localisation scope: English texts
// under the host's language 1041, the host's localisation under any other.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <string>

#include "VantorTest.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"

namespace {

using VantorLocalizeTest = VantorTest;

// Held in one named pointer because the tests compare addresses as well as text; a second literal
// with the same words need not share this address.
const wchar_t* const kElapsed = L"Vantor elapsed time: %d:%d:%.2lf\n";

}  // namespace

TEST_F(VantorLocalizeTest, StringsFollowTheLanguageOfEachCall) {
  struct Case {
    int language;
    bool same_pointer;
    const wchar_t* expected;
  };
  // The last row repeats the first, so an answer kept from an earlier language would show once
  // 1041 is set again. In the second row the prefix 1036:228 is the language followed by the text
  // id passed to LocalizeString.
  const Case cases[] = {
      {1041, true, kElapsed},
      {1036, false, L"[1036:228] Vantor elapsed time: %d:%d:%.2lf\n"},
      {1033, false, kElapsed},   // the host's answer (its English text)
      {1041, true, kElapsed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    Host().SetLanguageId(c.language);
    const wchar_t* text = LocalizeString(kElapsed, 228);
    EXPECT_STREQ(text, c.expected);
    if (c.same_pointer) {
      // Both sides are plain pointers, so this compares addresses: under 1041 the caller gets its
      // own string back, not a copy.
      EXPECT_EQ(text, kElapsed);
    } else {
      EXPECT_EQ(text, QnLocalizeString(kElapsed, 228));
    }
  }
}

TEST_F(VantorLocalizeTest, CommandNamesOptionsAndValues) {
  const wchar_t* name = L"VantorRPC";
  Host().SetLanguageId(1041);
  // Compares addresses, so the name itself must come back under 1041. Command names take no text
  // id, which is why the localised form below is [1036] while the option with id 12 gives
  // [1036:12].
  EXPECT_EQ(LocalizeCommandName(name), name);
  CQuarnCommandOptionName option = LocalizeCommandOptionName(L"Width", 12);
  EXPECT_STREQ(option.EnglishName(), L"Width");
  EXPECT_STREQ(option.LocalName(), L"Width");
  CQuarnCommandOptionValue value = LocalizeCommandOptionValue(L"Yes", 13);
  EXPECT_STREQ(value.EnglishValue(), L"Yes");
  EXPECT_STREQ(value.LocalValue(), L"Yes");

  Host().SetLanguageId(1036);
  EXPECT_STREQ(LocalizeCommandName(name), L"[1036] VantorRPC");
  option = LocalizeCommandOptionName(L"Width", 12);
  EXPECT_STREQ(option.EnglishName(), L"Width");
  EXPECT_STREQ(option.LocalName(), L"[1036:12] Width");
  value = LocalizeCommandOptionValue(L"Yes", 13);
  EXPECT_STREQ(value.EnglishValue(), L"Yes");
  EXPECT_STREQ(value.LocalValue(), L"[1036:13] Yes");
}

TEST_F(VantorLocalizeTest, MenusAreLocalisedByTheHostExceptUnder1041) {
  // Reads the first item by position. The buffer starts zeroed, so a failed read gives an empty
  // string and the comparison fails plainly.
  auto itemText = [](HMENU menu) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, 0, text, 128, MF_BYPOSITION);
    return std::wstring(text);
  };
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 100, L"Render");
  Host().SetLanguageId(1041);
  LocalizeMenu(menu);
  EXPECT_EQ(itemText(menu), L"Render");
  // The same menu is used for both languages. The 1041 pass must leave the item as Render, or this
  // pass would start from an altered text; the 100 in the result is the item's command id.
  Host().SetLanguageId(1036);
  LocalizeMenu(menu);
  EXPECT_EQ(itemText(menu), L"[1036:100] Render");
  DestroyMenu(menu);
}

TEST_F(VantorLocalizeTest, PlugInsLocalNamesUseTheirTextIds) {
  Host().SetLanguageId(1041);
  EXPECT_STREQ(Raytrace()->LocalPlugInName(), L"Vantor Raytrace 2.0");
  Host().SetLanguageId(1036);
  EXPECT_STREQ(Photometric()->LocalPlugInName(), L"[1036:927] Vantor Photometric 2.0");
}

namespace {

// Ties together the template, the dialog class and the queued script; all three must use the same
// number.
constexpr int kDialog = 9101;

win32::ResourceTable MakeResources() {
  win32::DialogTemplate t;
  t.id = kDialog;
  t.caption = L"Scope";
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  t.cx = 120;
  t.cy = 60;
  // The script closes the dialog by clicking IDOK, so the template needs a button with that id.
  win32::DialogControl ok;
  ok.id = IDOK;
  ok.className = L"Button";
  ok.text = L"OK";
  ok.style = WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON;
  ok.cx = 40;
  ok.cy = 14;
  t.controls = {ok};
  win32::ResourceTable table;
  table.dialogs = {t};
  return table;
}

// Registered by address in SetUp, so it lives at namespace scope and outlasts every fixture that
// uses it.
const win32::ResourceTable kResources = MakeResources();

// A host dialog that localises itself with the plug-in's scope and notes
// what the scope left behind.
class ScopedDialog : public CQuarnDialog {
 public:
  ScopedDialog() : CQuarnDialog(kDialog) {}
  // Counts the calls and still passes them on, so the host's own localisation takes place.
  bool Localize() override {
    ++localizations;
    return CQuarnDialog::Localize();
  }
  BOOL OnInitDialog() override {
    // The scope must exist before the base class initialises the dialog. The id is read in
    // between, and the caption afterwards while the scope is still alive, so neither depends on
    // what its destructor does.
    CVantorDialogLocalizer scope(this);
    id_during = LocalizationId();
    CQuarnDialog::OnInitDialog();
    CString text;
    GetWindowText(text);
    caption = static_cast<LPCTSTR>(text);
    return TRUE;
  }
  int localizations = 0;
  LX_UUID id_during{};
  std::wstring caption;
};

class VantorDialogLocalizerTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    win32::RegisterResources(GetModuleHandleW(nullptr), &kResources);
  }
  void TearDown() override {
    win32::UnregisterResources(GetModuleHandleW(nullptr));
    VantorTest::TearDown();
  }
  // The script has to be queued first, because DoModal returns only when the dialog has been
  // closed.
  static void Show(ScopedDialog& dialog) {
    QueueDialog(headless::DialogScript::ForTemplate(kDialog).Click(IDOK));
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
};

// With no loader types no plug-in is loaded, so there is no plug-in id for the scope to use.
class VantorDialogLocalizerEmptyTest : public VantorDialogLocalizerTest {
  std::vector<int> LoaderTypes() const override { return {}; }
};

}  // namespace

TEST_F(VantorDialogLocalizerTest, ActivePlugInsIdAndOneLocalisation) {
  Host().SetLanguageId(1036);
  ScopedDialog dialog;
  Show(dialog);
  EXPECT_EQ(LX_UuidCompare(dialog.id_during, Raytrace()->PlugInID()), 0);   // none current: the first
  EXPECT_EQ(dialog.caption, L"[1036:0] Scope");
  EXPECT_EQ(dialog.localizations, 1);

  // Index 1 is Photometric. The dialog object is reused, so its count carries on from the first
  // showing: the id changes while the count stays at 1.
  App().SetCurrentIndex(1);
  Show(dialog);   // shown again: the host knows it is localised
  EXPECT_EQ(LX_UuidCompare(dialog.LocalizationId(), Photometric()->PlugInID()), 0);
  EXPECT_EQ(dialog.localizations, 1);
}

TEST_F(VantorDialogLocalizerTest, Under1041TheFixedIdAndNoLocalisation) {
  Host().SetLanguageId(1041);
  ScopedDialog dialog;
  Show(dialog);
  EXPECT_EQ(LX_UuidCompare(dialog.id_during, VantorEnglishDialogLocalizationId), 0);
  EXPECT_EQ(LX_UuidCompare(dialog.LocalizationId(), VantorEnglishDialogLocalizationId), 0);
  // The id is spelled out here as well, so a changed constant fails the test even though the
  // checks above would still agree with it.
  LX_UUID fixed{};
  ASSERT_TRUE(LX_UuidFromString("BA1A3FA3-B101-427F-A32E-FAFD00891F55", fixed));
  EXPECT_EQ(LX_UuidCompare(dialog.LocalizationId(), fixed), 0);
  EXPECT_EQ(dialog.localizations, 0);
  EXPECT_EQ(dialog.caption, L"Scope");
}

TEST_F(VantorDialogLocalizerEmptyTest, WithoutPlugInsTheIdStaysAndLocalisationFollows) {
  // A newly made id matches no plug-in, so finding it afterwards shows that the scope left it
  // alone.
  const LX_UUID before = LX_CreateUuid();
  Host().SetLanguageId(1036);
  ScopedDialog dialog;
  dialog.SetLocalizationId(before);
  Show(dialog);
  EXPECT_EQ(LX_UuidCompare(dialog.LocalizationId(), before), 0);
  EXPECT_EQ(dialog.localizations, 1);

  // Under 1041 the fixed id replaces the earlier one even with no plug-in loaded, so this case
  // does not depend on the plug-in list.
  Host().SetLanguageId(1041);
  ScopedDialog english;
  english.SetLocalizationId(before);
  Show(english);
  EXPECT_EQ(LX_UuidCompare(english.LocalizationId(), VantorEnglishDialogLocalizationId), 0);
}
