// The buttons beside the options page's two folder lists show the
// pictures of bitmap 1006 (New, Delete, Up, Down) instead of their names,
// which they keep as their window texts.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <win32/scripted_user.h>

#include <string>

#include "VantorTest.h"

namespace {

// Adds nothing to the base fixture; it gives the test a suite name of its own.
class ListButtonsBitmapTest : public VantorTest {};

// Searches depth first through nested windows, because GetDlgItem looks only at direct children
// and the buttons may sit deeper in the dialog. Returns null when no visible window has the id.
HWND FindVisible(HWND window, int id) {
  for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // A hidden child is skipped together with everything inside it, so controls on a page that is
    // not showing are never returned.
    if (!::IsWindowVisible(child)) continue;
    if (::GetDlgCtrlID(child) == id) return child;
    if (HWND found = FindVisible(child, id)) return found;
  }
  return nullptr;
}

TEST_F(ListButtonsBitmapTest, EachFolderListButtonShowsItsPicture) {
  ASSERT_TRUE(Host().SetDefaultRenderApp(Raytrace()->PlugInID()));
  struct Probe {
    // A button's id is made from its list's id and its kind: list 2012 with kind 3 gives 20123.
    int buddy;
    int kind;
    const wchar_t* text;
    bool cornerGlyph, centreGlyph, offDiagonalGlyph;  // (0,0), (8,8), (3,3)
  };
  // The pixel at (3,3) separates Delete from the others. New, Up and Down expect the same three
  // pixels, so among these the window text is what tells them apart.
  const Probe probes[] = {
      {2012, 1, L"New", false, true, false},  {2012, 2, L"Delete", false, true, true},
      {2012, 3, L"Up", false, true, false},   {2012, 4, L"Down", false, true, false},
      {2013, 1, L"New", false, true, false},  {2013, 2, L"Delete", false, true, true},
  };
  const COLORREF glyph = RGB(0x20, 0x20, 0x20), window = ::GetSysColor(COLOR_WINDOW);
  // The script is queued before the command runs, since the command does not return until the
  // dialog closes. The checks run inside the open dialog, and the click on Cancel then lets the
  // command finish.
  headless::ScriptedUser::QueueDialog(headless::DialogScript::ForCaption(L"Options")
                                          .Call([&](HWND dialog) {
                                            for (const Probe& p : probes) {
                                              SCOPED_TRACE(std::to_wstring(p.buddy * 10 + p.kind));
                                              HWND button = FindVisible(dialog, p.buddy * 10 + p.kind);
                                              // A failed ASSERT returns from this callback alone,
                                              // so the remaining buttons are skipped but the
                                              // script can still close the dialog.
                                              ASSERT_NE(button, nullptr);
                                              EXPECT_EQ(TextOf(button), p.text);
                                              EXPECT_NE(::GetWindowLongW(button, GWL_STYLE) & BS_BITMAP, 0);
                                              // The handle still belongs to the button's picture,
                                              // so it is read here and not deleted.
                                              auto image = reinterpret_cast<HBITMAP>(
                                                  ::SendMessageW(button, BM_GETIMAGE, IMAGE_BITMAP, 0));
                                              ASSERT_NE(image, nullptr);
                                              BITMAP info{};
                                              ASSERT_NE(::GetObjectW(image, sizeof info, &info), 0);
                                              EXPECT_EQ(info.bmWidth, 16);
                                              EXPECT_EQ(info.bmHeight, 16);
                                              HDC dc = ::CreateCompatibleDC(nullptr);
                                              // GetPixel needs the bitmap selected into a device
                                              // context. The previous object goes back in before
                                              // the context is deleted, which releases the
                                              // button's bitmap again.
                                              HGDIOBJ old = ::SelectObject(dc, image);
                                              EXPECT_EQ(::GetPixel(dc, 0, 0), p.cornerGlyph ? glyph : window);
                                              EXPECT_EQ(::GetPixel(dc, 8, 8), p.centreGlyph ? glyph : window);
                                              EXPECT_EQ(::GetPixel(dc, 3, 3), p.offDiagonalGlyph ? glyph : window);
                                              ::SelectObject(dc, old);
                                              ::DeleteDC(dc);
                                            }
                                          })
                                          .Click(IDCANCEL));
  EXPECT_EQ(Host().ExecuteCommand(L"_OptionsPage _Vantor"), CQuarnCommand::cancel);
}

}  // namespace
