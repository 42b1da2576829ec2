// The text progress bar (its text, its painted bar through the memory DC,
// its redraws), the shared progress dialog, and the memory DC.
#include <win32/gdi.h>
#include <win32/gdi_text.h>

#include <gtest/gtest.h>

#include <memory>

#include "VantorTest.h"
#include "core/MemDC.h"
#include "core/ProgressDlg.h"
#include "core/TextProgressCtrl.h"

namespace {

// Judges the widgets by what reaches the surface: pixels read back, the log of drawn strings,
// window texts and handles. The fixture starts without plug-ins and holds one bar at a time on a
// parent window that the bars of a test share. A bar test sets the range and the text parts first
// and the position last, because text and painting are checked after SetPos. The dialog tests go
// through the global g_pProgressDialog, which has to be set before ShowProgressDialog and which
// CloseProgressDialog clears again.
class ProgressWidgetsTest : public VantorTest {
 protected:
  std::vector<int> LoaderTypes() const override { return {}; }
  void TearDown() override {
    // The bar is a child of parent_, so it goes first; destroying the parent first would take the
    // window away from a bar object that still holds it.
    bar.reset();
    if (parent_ != nullptr) ::DestroyWindow(parent_);
    VantorTest::TearDown();
  }
  // A bar on a shown window of its own, so that it paints.
  CTextProgressCtrl& MakeBar(int width = 100, int height = 20) {
    if (parent_ == nullptr)
      parent_ = ::CreateWindowExW(0, L"Static", L"bars", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr,
                                  nullptr, nullptr);
    // The assignment deletes the previous bar, so a reference returned by an earlier MakeBar call
    // is dead from here on.
    bar = std::make_unique<CTextProgressCtrl>();
    EXPECT_TRUE(bar->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), CWnd::FromHandle(parent_), 4711));
    return *bar;
  }
  std::unique_ptr<CTextProgressCtrl> bar;
  HWND parent_ = nullptr;
};

TEST_F(ProgressWidgetsTest, TextShowsPrefixPositionPercentAndSuffix) {
  struct Case {
    const char* name;
    int lower, upper, pos;
    const wchar_t *prefix, *window, *suffix;
    bool percent;
    const wchar_t* shown;
  };
  // Position 50 of 0 to 200 gives 25%. A prefix switches the number to the plain position even
  // with percent on, and a window text takes the place of the number while the suffix still
  // follows it. 1 of 3 is 33.3, cut to 33%.
  const Case cases[] = {
      {"percentage", 0, 200, 50, L"", L"", L"", true, L"25%"},
      {"prefix shows the position", 0, 100, 42, L"Step ", L"", L"", true, L"Step 42"},
      {"no percent", 0, 100, 42, L"", L"", L" of 100", false, L"42 of 100"},
      {"window text", 0, 100, 42, L"", L"Voxels", L"!", true, L"Voxels!"},
      {"truncated", 0, 3, 1, L"", L"", L"", true, L"33%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTextProgressCtrl& b = MakeBar();
    b.SetRange(c.lower, c.upper);
    b.SetTextPrefix(c.prefix);
    b.SetTextSuffix(c.suffix);
    b.SetShowPercent(c.percent);
    b.SetWindowText(c.window);
    // SetPos answers the previous position, 0 on the fresh bar that each case makes.
    EXPECT_EQ(b.SetPos(c.pos), 0);
    EXPECT_EQ(std::wstring(b.DisplayText().GetString()), c.shown);
  }
  CTextProgressCtrl& b = MakeBar();
  b.SetTextSuffix(nullptr);
  EXPECT_TRUE(b.TextSuffix().IsEmpty());
  // Without a window nothing changes.
  CTextProgressCtrl loose;
  // -1 marks the missing window, which a caller can tell from a previous position of 0.
  EXPECT_EQ(loose.SetPos(5), -1);
  EXPECT_EQ(loose.GetPos(), 0);
}

TEST_F(ProgressWidgetsTest, BarPixelsFollowThePositionAndTheTextIsInverted) {
  CTextProgressCtrl& b = MakeBar(100, 20);
  b.SetRange(0, 100);
  win32::ResetDrawnTextLog();
  b.SetPos(30);
  // This local bar is a colour and hides the fixture's member of the same name for the rest of the
  // test.
  const COLORREF bar = ::GetSysColor(COLOR_HIGHLIGHT), back = ::GetSysColor(COLOR_WINDOW);
  HWND w = b.GetSafeHwnd();
  EXPECT_EQ(win32::ReadSurfacePixel(w, 2, 2), bar);
  // 30 of 100 on a bar 100 pixels wide fills x = 0 to 29, so 29 is the last bar pixel and 30 the
  // first of the background.
  EXPECT_EQ(win32::ReadSurfacePixel(w, 29, 2), bar);
  EXPECT_EQ(win32::ReadSurfacePixel(w, 30, 2), back);
  EXPECT_EQ(win32::ReadSurfacePixel(w, 97, 17), back);
  // The text twice: over the bar and over the background.
  int drawn = 0;
  for (const auto& t : win32::DrawnTextLog()) drawn += t.text == L"30%";
  EXPECT_EQ(drawn, 2);

  // A position that moves the bar by less than a pixel does not repaint.
  win32::ResetDrawnTextLog();
  CTextProgressCtrl& fine = MakeBar(100, 20);
  // On 100 pixels 300 of 1000 ends at 30.0 and 301 at 30.1: the same pixel, and the same text,
  // 30%.
  fine.SetRange(0, 1000);
  fine.SetPos(300);
  win32::ResetDrawnTextLog();
  fine.SetPos(301);
  EXPECT_TRUE(win32::DrawnTextLog().empty());

  // Lower = upper paints nothing.
  CTextProgressCtrl& flat = MakeBar(100, 20);
  flat.SetRange(5, 5);
  win32::ResetDrawnTextLog();
  flat.SetPos(5);
  // Forces a paint, so the empty log shows that painting itself draws no text here, not just that
  // SetPos asked for no repaint.
  flat.Invalidate();
  flat.UpdateWindow();
  EXPECT_TRUE(win32::DrawnTextLog().empty());
  EXPECT_NE(win32::ReadSurfacePixel(flat.GetSafeHwnd(), 50, 10), bar);
}

TEST_F(ProgressWidgetsTest, SharedProgressDialogShowsLinesAndClosesOnce) {
  // Made with new because the dialog deletes itself when its window goes; the test must not delete
  // it.
  g_pProgressDialog = new CProgressDlg();
  // The null caption leaves the dialog its own title, and the last argument lands in the first
  // line.
  ASSERT_TRUE(ShowProgressDialog(Host().MainWnd(), nullptr, L"Restoring"));
  HWND dialog = g_pProgressDialog->GetSafeHwnd();
  ASSERT_TRUE(::IsWindow(dialog));
  wchar_t text[64] = {};
  ::GetWindowTextW(dialog, text, 64);
  EXPECT_EQ(std::wstring(text), L"Progress Dialog");
  ::GetDlgItemTextW(dialog, IDC_PROGRESS_LINE1, text, 64);
  EXPECT_EQ(std::wstring(text), L"Restoring");
  // Lines count from zero: 1 is IDC_PROGRESS_LINE2 and 2 is IDC_PROGRESS_LINE3.
  SetProgressDialogText(L"Second", 1);
  SetProgressDialogText(L"Third", 2);
  ::GetDlgItemTextW(dialog, IDC_PROGRESS_LINE3, text, 64);
  EXPECT_EQ(std::wstring(text), L"Third");
  SetProgressDialogText(nullptr, 2);
  ::GetDlgItemTextW(dialog, IDC_PROGRESS_LINE3, text, 64);
  EXPECT_EQ(std::wstring(text), L"");
  ::GetDlgItemTextW(dialog, IDC_PROGRESS_LINE2, text, 64);
  EXPECT_EQ(std::wstring(text), L"Second");
  // A second show of a dialog that has a window is refused.
  EXPECT_FALSE(ShowProgressDialog(Host().MainWnd(), L"Again", L""));
  CloseProgressDialog();  // the window goes and deletes the dialog
  EXPECT_FALSE(::IsWindow(dialog));
  EXPECT_EQ(g_pProgressDialog, nullptr) << "the shared pointer names no deleted dialog";
  CloseProgressDialog();  // called again as its user would: nothing happens
}

TEST_F(ProgressWidgetsTest, ProgressDialogLargerThanItsParentIsCentredOnTheDesktop) {
  // A parent smaller than the dialog.
  HWND parent = ::CreateWindowExW(0, L"Static", L"small", WS_POPUP | WS_VISIBLE, 500, 400, 40, 30, nullptr, nullptr,
                                  nullptr, nullptr);
  g_pProgressDialog = new CProgressDlg();
  ASSERT_TRUE(ShowProgressDialog(parent, L"Caption", L"Text"));
  CRect dialog, desktop;
  ::GetWindowRect(g_pProgressDialog->GetSafeHwnd(), &dialog);
  ::GetWindowRect(::GetDesktopWindow(), &desktop);
  // Both widths are halved separately, which matters for odd sizes: 1024 and 301 give 512 - 150 =
  // 362, while (1024 - 301) / 2 would give 361.
  EXPECT_EQ(dialog.left, desktop.left + desktop.Width() / 2 - dialog.Width() / 2);
  EXPECT_EQ(dialog.top, desktop.top + desktop.Height() / 2 - dialog.Height() / 2);
  CloseProgressDialog();
  g_pProgressDialog = nullptr;
  ::DestroyWindow(parent);
}

TEST_F(ProgressWidgetsTest, MemoryDcCopiesItsClipBoxToTheTargetWhenItGoes) {
  HDC screen = ::GetDC(nullptr);
  CDC target;
  target.CreateCompatibleDC(CDC::FromHandle(screen));
  CBitmap surface;
  surface.CreateCompatibleBitmap(CDC::FromHandle(screen), 40, 30);
  CBitmap* old = target.SelectObject(&surface);
  target.FillSolidRect(0, 0, 40, 30, RGB(0, 0, 255));
  // Set after the blue fill, so blue covers the whole surface while later drawing reaches just x
  // 10 to 29 and y 5 to 24.
  target.IntersectClipRect(10, 5, 30, 25);
  {
    CMemDC mem(&target);
    EXPECT_TRUE(mem.OffScreen());
    EXPECT_EQ(mem.Rect(), CRect(10, 5, 30, 25));
    mem.FillSolidRect(0, 0, 40, 30, RGB(255, 0, 0));  // target coordinates
    EXPECT_EQ(win32::ReadSurfacePixel(target.GetSafeHdc(), 15, 10), RGB(0, 0, 255));  // not yet
  }
  EXPECT_EQ(win32::ReadSurfacePixel(target.GetSafeHdc(), 15, 10), RGB(255, 0, 0));
  EXPECT_EQ(win32::ReadSurfacePixel(target.GetSafeHdc(), 5, 2), RGB(0, 0, 255));  // outside the clip box
  // The surface is destroyed before target, being declared after it, so it has to be deselected
  // first.
  target.SelectObject(old);
  ::ReleaseDC(nullptr, screen);
}

}  // namespace
