// A pop-up progress window as a render in a view shows one: a mini frame
// made by its run-time class holding the host's self-painting progress bar.
#include <afxcmn.h>
#include <afxwin.h>
#include <win32/gdi.h>

#include "QuarnTestSupport.h"

namespace {

using QuarnProgressWindowTest = QuarnTest;

bool TextDrawnIn(HWND window, const std::wstring& text) {
  for (const win32::DrawnText& t : win32::DrawnTextLog())
    if (t.window == window && t.text == text) return true;
  return false;
}

TEST_F(QuarnProgressWindowTest, AMiniFrameMadeByItsRunTimeClassHoldsAPaintedProgressBar) {
  App().CreateMainWindow();
  auto* frame = dynamic_cast<CMiniFrameWnd*>(RUNTIME_CLASS(CMiniFrameWnd)->CreateObject());
  ASSERT_NE(frame, nullptr);
  const RECT rect{10, 20, 210, 44};
  ASSERT_TRUE(frame->Create(nullptr, L"Progress", WS_POPUP | WS_BORDER | WS_CLIPCHILDREN | MFS_SYNCACTIVE, rect,
                            App().MainFrame(), UINT(0)));
  wchar_t name[64] = {};
  GetClassNameW(frame->m_hWnd, name, 64);
  EXPECT_STREQ(name, L"AfxMiniFrame");
  EXPECT_EQ(frame->MiniFrameStyle(), DWORD(MFS_SYNCACTIVE));
  EXPECT_EQ(GetWindowLongW(frame->m_hWnd, GWL_STYLE) & 0xFF00, 0);
  EXPECT_EQ(GetWindow(frame->m_hWnd, GW_OWNER), App().MainWnd());

  CQuarnUiProgressCtrl bar;
  CRect client;
  frame->GetClientRect(&client);
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | 1, client, frame, 1025));
  bar.SetRange(0, 100);
  bar.SetShowStyle(1);
  bar.SetPos(25);
  bar.SetText(L"Rendering...");
  bar.ShowText(true);
  frame->ShowWindow(SW_SHOW);
  win32::ResetDrawnTextLog();
  bar.UpdateWindow();
  const int quarter = client.Width() / 4;
  EXPECT_EQ(win32::ReadSurfacePixel(bar.m_hWnd, quarter - 2, 2), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(win32::ReadSurfacePixel(bar.m_hWnd, quarter + 2, 2), GetSysColor(COLOR_BTNFACE));
  EXPECT_TRUE(TextDrawnIn(bar.m_hWnd, L"Rendering..."));

  // Hidden text is not drawn; the bar follows the position.
  bar.ShowText(false);
  bar.SetPos(100);
  win32::ResetDrawnTextLog();
  bar.UpdateWindow();
  EXPECT_FALSE(TextDrawnIn(bar.m_hWnd, L"Rendering..."));
  EXPECT_EQ(win32::ReadSurfacePixel(bar.m_hWnd, client.Width() - 2, 2), GetSysColor(COLOR_HIGHLIGHT));

  // The window owns the frame object.
  frame->DestroyWindow();
  EXPECT_EQ(bar.m_hWnd, nullptr);
}

}  // namespace
