// The dialog base: the active plug-in's localisation id from construction,
// and the plug-in's icon in dialogs with a system menu.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <string>

#include "VantorTest.h"
#include "core/VantorDialog.h"
#include "core/VantorDialogLocalizer.h"

namespace {

constexpr int kWithSystemMenu = 9201;
constexpr int kWithoutSystemMenu = 9202;

// Both templates are copies of one dialog and differ only in id and WS_SYSMENU, so a difference in
// the icon between two tests can come only from that style.
win32::ResourceTable MakeResources() {
  win32::DialogTemplate t;
  t.caption = L"Vantor";
  t.cx = 120;
  t.cy = 60;
  win32::DialogControl ok;
  ok.id = IDOK;
  ok.className = L"Button";
  ok.text = L"OK";
  ok.style = WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON;
  ok.cx = 40;
  ok.cy = 14;
  t.controls = {ok};
  win32::DialogTemplate with = t, without = t;
  with.id = kWithSystemMenu;
  with.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  without.id = kWithoutSystemMenu;
  without.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  win32::ResourceTable table;
  table.dialogs = {with, without};
  return table;
}

// Lives at namespace scope because SetUp registers its address: the table has to outlast each
// test's dialogs, up to the unregistering in TearDown.
const win32::ResourceTable kResources = MakeResources();

class ProbeDialog : public CVantorDialog {
 public:
  explicit ProbeDialog(UINT id) : CVantorDialog(id, nullptr) {}
  // The base runs first, so the probe sees the window as the base left it. Icons and caption are
  // copied into members here because the window is gone once DoModal returns, when the tests look
  // at them.
  BOOL OnInitDialog() override {
    result = CVantorDialog::OnInitDialog();
    big = reinterpret_cast<HICON>(SendMessage(WM_GETICON, ICON_BIG, 0));
    small = reinterpret_cast<HICON>(SendMessage(WM_GETICON, ICON_SMALL, 0));
    CString text;
    GetWindowText(text);
    caption = static_cast<LPCTSTR>(text);
    return result;
  }
  BOOL result = FALSE;
  HICON big = nullptr, small = nullptr;
  std::wstring caption;
};

class VantorDialogTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    win32::RegisterResources(GetModuleHandleW(nullptr), &kResources);
    // The content bars paint first, so that what their first paint keeps
    // (the image list's strip bitmaps) is not counted against the dialogs.
    win32::PumpMessages();
  }
  // Undoes SetUp in reverse: the templates go before the base fixture is torn down.
  void TearDown() override {
    win32::UnregisterResources(GetModuleHandleW(nullptr));
    VantorTest::TearDown();
  }
  // The scripted click has to be queued before DoModal, which returns only when the dialog is
  // closed; the IDOK it returns shows that the click ended it.
  static void Show(ProbeDialog& dialog, int templateId) {
    QueueDialog(headless::DialogScript::ForTemplate(templateId).Click(IDOK));
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
};

// With an empty list of loader types the same fixture runs without any plug-in.
class VantorDialogEmptyTest : public VantorDialogTest {
  std::vector<int> LoaderTypes() const override { return {}; }
};

}  // namespace

TEST_F(VantorDialogTest, SystemMenuDialogsShowThePlugInsIconUntilDestroyed) {
  // Counted before the dialog exists and again after the inner block has destroyed it, so an icon
  // the dialog still held or leaked in either of its two showings would make the counts differ.
  const int before = win32::LiveGdiObjects();
  {
    ProbeDialog dialog(kWithSystemMenu);
    EXPECT_EQ(dialog.Icon(), nullptr);
    Show(dialog, kWithSystemMenu);
    EXPECT_TRUE(dialog.result);
    ASSERT_NE(dialog.Icon(), nullptr);
    EXPECT_EQ(dialog.big, dialog.Icon());
    EXPECT_EQ(dialog.small, dialog.Icon());
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(dialog.Icon(), &info));
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, 32);
    // The library's icon: a blue disc with a white "V".
    EXPECT_EQ(win32::ReadSurfacePixel(info.hbmColor, 16, 2), RGB(0x1E, 0x5A, 0xB4));
    // GetIconInfo hands out new bitmaps that the caller owns; left undeleted, these two would
    // raise the final count and look like a leak of the dialog.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    Show(dialog, kWithSystemMenu);   // shown again: the same icon
    EXPECT_EQ(dialog.big, dialog.Icon());
  }
  EXPECT_EQ(win32::LiveGdiObjects(), before);
}

TEST_F(VantorDialogTest, NoSystemMenuNoIcon) {
  const int before = win32::LiveGdiObjects();
  {
    ProbeDialog dialog(kWithoutSystemMenu);
    Show(dialog, kWithoutSystemMenu);
    EXPECT_TRUE(dialog.result);
    EXPECT_EQ(dialog.Icon(), nullptr);
    EXPECT_EQ(dialog.big, nullptr);
    EXPECT_EQ(dialog.small, nullptr);
  }
  EXPECT_EQ(win32::LiveGdiObjects(), before);
}

TEST_F(VantorDialogTest, LocalisedWithTheActivePlugInFromConstruction) {
  // The plug-in is selected before the dialog is constructed, since the id is checked once before
  // showing and again afterwards.
  App().SetCurrentIndex(1);
  Host().SetLanguageId(1036);
  ProbeDialog dialog(kWithoutSystemMenu);
  EXPECT_EQ(LX_UuidCompare(dialog.LocalizationId(), Photometric()->PlugInID()), 0);
  Show(dialog, kWithoutSystemMenu);
  // The language id 1036 in front of the template's caption shows that the text went through
  // localisation; under 1041 the caption stays plain "Vantor".
  EXPECT_EQ(dialog.caption, L"[1036:0] Vantor");
  EXPECT_EQ(LX_UuidCompare(dialog.LocalizationId(), Photometric()->PlugInID()), 0);
}

TEST_F(VantorDialogTest, Under1041NotLocalisedAndTheFixedId) {
  Host().SetLanguageId(1041);
  ProbeDialog dialog(kWithSystemMenu);
  Show(dialog, kWithSystemMenu);
  EXPECT_EQ(dialog.caption, L"Vantor");
  EXPECT_EQ(LX_UuidCompare(dialog.LocalizationId(), VantorEnglishDialogLocalizationId), 0);
}

TEST_F(VantorDialogEmptyTest, OpensWithoutPlugInsKeepingTheHostsId) {
  Host().SetLanguageId(1036);
  ProbeDialog dialog(kWithSystemMenu);
  EXPECT_TRUE(LX_UuidIsNil(dialog.LocalizationId()));
  Show(dialog, kWithSystemMenu);
  EXPECT_TRUE(dialog.result);
  EXPECT_TRUE(LX_UuidIsNil(dialog.LocalizationId()));
  EXPECT_EQ(dialog.caption, L"[1036:0] Vantor");
  // The icon does not depend on an active plug-in: it is there although the localisation id is
  // nil.
  EXPECT_NE(dialog.Icon(), nullptr);
}
