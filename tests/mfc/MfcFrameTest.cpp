// CFrameWnd with a status bar and a pane: layout, prompts in the status
// bar, menu items updated through the command handlers, self-deletion.
#include <afxext.h>
#include <afxwin.h>

#include "HeadlessTest.h"

namespace {

constexpr UINT ID_HANDLED = 0x8201;
constexpr UINT ID_CHECKED = 0x8202;
// Neither the frame nor the pane handles this id, so it shows what happens to an item nobody
// answers for.
constexpr UINT ID_NO_HANDLER = 0x8203;
constexpr UINT ID_PANE_HANDLED = 0x8204;

win32::ResourceTable MakeResources() {
  win32::ResourceTable table;
  // The part before the line break is the prompt shown in the status bar.
  table.strings = {{ID_HANDLED, L"Does the thing\nThing"}, {AFX_IDS_IDLEMESSAGE, L"Ready"}};
  return table;
}
// Registered by address in SetUp, so it has to live as long as the registration does.
const win32::ResourceTable kResources = MakeResources();

// Only the pane has an update handler for its id. An enabled menu item therefore shows that the
// frame passed the question on to it.
class CTestPane : public CWnd {
 protected:
  afx_msg void OnUpdatePaneHandled(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestPane, CWnd)
  ON_UPDATE_COMMAND_UI(ID_PANE_HANDLED, &CTestPane::OnUpdatePaneHandled)
END_MESSAGE_MAP()

class CTestFrame : public CFrameWnd {
 public:
  explicit CTestFrame(bool* deleted) : m_deleted(deleted) {}
  // Reports through the fixture's flag, which outlives the frame, so that TearDown knows whether
  // the pointer may still be used.
  ~CTestFrame() override { *m_deleted = true; }

  CStatusBar m_bar;
  CTestPane m_pane;
  bool m_checked = true;
  int m_handled = 0;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    static const UINT indicators[] = {ID_SEPARATOR, ID_HANDLED};
    if (!m_bar.Create(this) || !m_bar.SetIndicators(indicators, 2)) return -1;
    // The layout gives the space left by the bar to the child with this id, so the 10 by 10 size
    // does not last.
    return m_pane.CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, m_hWnd,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)))
               ? 0
               : -1;
  }
  afx_msg void OnHandled() { ++m_handled; }
  afx_msg void OnUpdateChecked(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_checked ? 1 : 0);
  }
  DECLARE_MESSAGE_MAP()

 private:
  bool* m_deleted;
};
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(ID_HANDLED, &CTestFrame::OnHandled)
  ON_UPDATE_COMMAND_UI(ID_CHECKED, &CTestFrame::OnUpdateChecked)
END_MESSAGE_MAP()

class MfcFrame : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // Registered before the window is created, because OnCreate sets the indicators, whose text
    // comes from these strings.
    win32::RegisterResources(GetModuleHandleW(nullptr), &kResources);
    // Made with new because the frame deletes itself once its window is destroyed.
    frame = new CTestFrame(&deleted);
    ASSERT_TRUE(frame->Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
  }
  void TearDown() override {
    // Destroying the window also deletes the frame, so there is no delete here. After the closing
    // test the pointer is dead and is left alone.
    if (!deleted) frame->DestroyWindow();
    CMenu::DeleteTempMap();
    win32::UnregisterResources(GetModuleHandleW(nullptr));
    HeadlessTest::TearDown();
  }

  bool deleted = false;
  CTestFrame* frame = nullptr;
};

TEST_F(MfcFrame, TheBarLiesAlongTheBottomAndThePaneFillsTheRest) {
  CRect client, bar, pane;
  frame->GetClientRect(&client);
  frame->m_bar.GetWindowRect(&bar);
  // GetWindowRect gives screen coordinates; both rectangles are converted before being compared
  // with the client area.
  frame->ScreenToClient(&bar);
  frame->m_pane.GetWindowRect(&pane);
  frame->ScreenToClient(&pane);
  EXPECT_GT(bar.Height(), 0);
  EXPECT_EQ(bar.bottom, client.bottom);
  EXPECT_EQ(bar.Width(), client.Width());
  EXPECT_EQ(pane, CRect(0, 0, client.Width(), bar.top));

  frame->SetWindowPos(nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
  frame->m_pane.GetWindowRect(&pane);
  frame->m_bar.GetWindowRect(&bar);
  // These compare with the outer size of 500 by 400, so they count on a client area as large as
  // the window.
  EXPECT_EQ(pane.Width(), 500);
  EXPECT_EQ(pane.Height() + bar.Height(), 400);
  EXPECT_EQ(frame->GetPane(), &frame->m_pane);
}

TEST_F(MfcFrame, PromptsGoToTheFirstPaneOfTheStatusBar) {
  // The second pane starts with its id's string, up to its end.
  EXPECT_EQ(frame->m_bar.GetPaneText(1), L"Does the thing\nThing");
  // The separator is pane 0, so the id is found at 1; an id without a pane gives -1.
  EXPECT_EQ(frame->m_bar.CommandToIndex(ID_HANDLED), 1);
  EXPECT_EQ(frame->m_bar.CommandToIndex(ID_CHECKED), -1);

  frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_HANDLED, MF_STRING), 0);
  EXPECT_EQ(frame->m_bar.GetPaneText(0), L"Does the thing");
  EXPECT_EQ(TextOf(frame->m_bar.GetSafeHwnd()), L"Does the thing");
  // This id has no string, so the old prompt is cleared rather than left standing.
  frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_NO_HANDLER, MF_STRING), 0);
  EXPECT_EQ(frame->m_bar.GetPaneText(0), L"");
  frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);  // the menu closed
  EXPECT_EQ(frame->m_bar.GetPaneText(0), L"Ready");

  frame->SetMessageText(L"Working");
  EXPECT_EQ(frame->m_bar.GetPaneText(0), L"Working");
  EXPECT_FALSE(frame->m_bar.SetPaneText(2, L"no such pane"));
}

TEST_F(MfcFrame, MenuItemsFollowTheirUpdateHandlers) {
  CMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  // Has a command handler but no update handler, which is enough to keep the item enabled.
  popup.AppendMenu(MF_STRING, ID_HANDLED, L"Handled");
  popup.AppendMenu(MF_SEPARATOR);
  popup.AppendMenu(MF_STRING, ID_CHECKED, L"Checked");
  popup.AppendMenu(MF_STRING, ID_NO_HANDLER, L"No handler");
  popup.AppendMenu(MF_STRING, ID_PANE_HANDLED, L"Pane");
  auto state = [&](UINT id) { return popup.GetMenuState(id, MF_BYCOMMAND); };

  frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.GetSafeHmenu()), 0);
  EXPECT_FALSE(state(ID_HANDLED) & MF_GRAYED);
  EXPECT_TRUE(state(ID_CHECKED) & MF_CHECKED);
  EXPECT_TRUE(state(ID_NO_HANDLER) & MF_GRAYED);
  EXPECT_FALSE(state(ID_PANE_HANDLED) & MF_GRAYED);  // the pane is asked first

  frame->m_checked = false;
  frame->m_bAutoMenuEnable = FALSE;
  // The first pass greyed this item. It is enabled by hand to show that, with automatic enabling
  // off, the second pass leaves it as it is.
  popup.EnableMenuItem(ID_NO_HANDLER, MF_ENABLED);
  frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.GetSafeHmenu()), 0);
  EXPECT_FALSE(state(ID_CHECKED) & MF_CHECKED);
  EXPECT_FALSE(state(ID_NO_HANDLER) & MF_GRAYED);

  frame->SendMessage(WM_COMMAND, ID_HANDLED, 0);
  EXPECT_EQ(frame->m_handled, 1);
}

TEST_F(MfcFrame, ClosingDestroysTheWindowAndTheFrameDeletesItself) {
  // Saved first: the bar is a member of the frame, which no longer exists after WM_CLOSE. From
  // then on only this handle and the flag may be used.
  const HWND bar = frame->m_bar.GetSafeHwnd();
  frame->SendMessage(WM_CLOSE);
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(::IsWindow(bar));
}

}  // namespace
