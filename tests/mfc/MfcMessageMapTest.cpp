// Message maps: messages, commands, notifications and update requests reach
// the right handler of a class or its base, with their parameters decoded.
#include <afxcmn.h>
#include <afxwin.h>

#include <functional>
#include <string>
#include <vector>

#include "HeadlessTest.h"

namespace {

constexpr UINT ID_BASE_COMMAND = 0x8001;
// The range includes both ends, 0x8010 to 0x8012.
constexpr UINT ID_RANGE_FIRST = 0x8010;
constexpr UINT ID_RANGE_LAST = 0x8012;
constexpr UINT ID_DISABLED_COMMAND = 0x8020;
constexpr int IDC_PUSH = 101;
constexpr int IDC_SLIDER = 102;
constexpr int IDC_OWN_CLICK = 103;
// The system hands out this number at run time, so it cannot be a compile-time constant like the
// ids above.
const UINT kRegisteredMessage = RegisterWindowMessageW(L"MfcMessageMapTest.Registered");

// Points to the running test's call list and owns nothing. It is null outside a test.
std::vector<std::wstring>* g_calls = nullptr;

// Drops the call when no test is listening.
void Log(const std::wstring& call) {
  if (g_calls != nullptr) g_calls->push_back(call);
}

// Joins the values as "(2,640,480)". A length above 1 means something already follows the bracket,
// so the first value gets no comma; an empty list gives "()".
std::wstring Args(std::initializer_list<long long> values) {
  std::wstring out = L"(";
  for (long long v : values) out += (out.size() > 1 ? L"," : L"") + std::to_wstring(v);
  return out + L")";
}

// A button that handles its own clicks (reflected from the parent).
class COwnClickButton : public CButton {
 protected:
  // A plain reflected handler ends the routing here, so the parent's own handler for the same
  // click is not called.
  afx_msg void OnReflectedClick() { Log(L"Button.OnReflectedClick"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(COwnClickButton, CButton)
  ON_CONTROL_REFLECT(BN_CLICKED, &COwnClickButton::OnReflectedClick)
END_MESSAGE_MAP()

class CBaseTestWnd : public CWnd {
 protected:
  // Notes whether the object already knows its window during this early message. The base's result
  // is passed on, as FALSE would stop the creation.
  afx_msg BOOL OnNcCreate(LPCREATESTRUCT cs) {
    Log(std::wstring(L"Base.OnNcCreate:") + (m_hWnd != nullptr ? L"attached" : L"detached"));
    return CWnd::OnNcCreate(cs);
  }
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    Log(std::wstring(L"Base.OnCreate:") + cs->lpszName);
    return CWnd::OnCreate(cs);
  }
  // Ends the chain here without calling CWnd::OnSize.
  afx_msg void OnSize(UINT nType, int cx, int cy) { Log(L"Base.OnSize" + Args({nType, cx, cy})); }
  afx_msg void OnBaseCommand() { Log(L"Base.OnBaseCommand"); }
  afx_msg LRESULT OnAppMessage(WPARAM wParam, LPARAM lParam) {
    Log(L"Base.OnAppMessage" + Args({static_cast<long long>(wParam), lParam}));
    // A value of its own, so the test can see the handler's result come back through SendMessage.
    return 42;
  }
  afx_msg void OnDestroy() {
    Log(L"Base.OnDestroy");
    CWnd::OnDestroy();
  }
  // Runs after the object has let go of its window. It does not delete the object, so whoever made
  // it keeps ownership.
  void PostNcDestroy() override {
    Log(std::wstring(L"Base.PostNcDestroy:") + (m_hWnd == nullptr ? L"detached" : L"attached"));
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBaseTestWnd, CWnd)
  ON_WM_NCCREATE()
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_COMMAND(ID_BASE_COMMAND, &CBaseTestWnd::OnBaseCommand)
  ON_MESSAGE(WM_APP + 1, &CBaseTestWnd::OnAppMessage)
END_MESSAGE_MAP()

class CDerivedTestWnd : public CBaseTestWnd {
 public:
  CButton m_push;
  CSliderCtrl m_slider;
  COwnClickButton m_own;

  // The children need the parent's window, so it comes first. The chain stops at the first child
  // that fails and then answers FALSE.
  BOOL CreateWithChildren() {
    if (!CreateEx(0, nullptr, L"Derived", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, nullptr, nullptr))
      return FALSE;
    return m_push.Create(L"Push", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 80, 20), this, IDC_PUSH) &&
           m_slider.Create(WS_VISIBLE | TBS_HORZ, CRect(0, 30, 200, 50), this, IDC_SLIDER) &&
           m_own.Create(L"Own", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 60, 80, 80), this, IDC_OWN_CLICK);
  }

  // A handler with the wrong signature for ON_WM_SIZE (see below).
  void OnSizeWrong(int cx, int cy) {}

 protected:
  // Logs before calling the base, so the log shows the derived handler first and the base handler
  // second.
  afx_msg void OnSize(UINT nType, int cx, int cy) {
    Log(L"Derived.OnSize" + Args({nType, cx, cy}));
    CBaseTestWnd::OnSize(nType, cx, cy);
  }
  afx_msg LRESULT OnRegistered(WPARAM wParam, LPARAM lParam) {
    Log(L"Derived.OnRegistered" + Args({static_cast<long long>(wParam), lParam}));
    return 99;
  }
  // One handler serves the whole range and learns from nID which command it was.
  afx_msg void OnRange(UINT nID) { Log(L"Derived.OnRange" + Args({nID})); }
  // Asked before the command is delivered. Disabling it here keeps OnDisabled from running.
  afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) {
    Log(L"Derived.OnUpdateDisabled");
    pCmdUI->Enable(FALSE);
  }
  // Must not appear in the log, as the update handler above disables its command.
  afx_msg void OnDisabled() { Log(L"Derived.OnDisabled"); }
  // Reached through UpdateDialogControls, not by a click: the button's own click logs
  // OnPushClicked alone.
  afx_msg void OnUpdatePush(CCmdUI* pCmdUI) {
    Log(L"Derived.OnUpdatePush");
    pCmdUI->Enable(FALSE);
  }
  afx_msg void OnPushClicked() { Log(L"Derived.OnPushClicked"); }
  // Stays silent while the button handles its own click by reflection.
  afx_msg void OnOwnClicked() { Log(L"Derived.OnOwnClicked"); }
  afx_msg void OnPushRightClick(NMHDR* pNMHDR, LRESULT* pResult) {
    Log(L"Derived.OnPushRightClick" + Args({static_cast<long long>(pNMHDR->idFrom)}));
    *pResult = 5;
  }
  // MFC types the sender as a scroll bar even when it is a slider. The cast serves just to compare
  // addresses, which shows that the handler got the permanent m_slider object.
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    const bool fromSlider = reinterpret_cast<CWnd*>(pScrollBar) == &m_slider;
    Log(L"Derived.OnHScroll" + Args({nSBCode, nPos}) + (fromSlider ? L":slider" : L":other"));
  }
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos) {
    // The first value is 1 when the window handle was turned into the m_push object, otherwise 0.
    Log(L"Derived.OnContextMenu" + Args({pWnd == &m_push, pos.x, pos.y}));
  }
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point) {
    Log(L"Derived.OnLButtonDblClk" + Args({nFlags, point.x, point.y}));
  }
  DECLARE_MESSAGE_MAP()
};
// This map is searched before that of CBaseTestWnd. WM_SIZE stands in both, so the derived entry
// wins and the base runs because the handler calls it.
BEGIN_MESSAGE_MAP(CDerivedTestWnd, CBaseTestWnd)
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_CONTEXTMENU()
  ON_WM_LBUTTONDBLCLK()
  ON_REGISTERED_MESSAGE(kRegisteredMessage, &CDerivedTestWnd::OnRegistered)
  ON_COMMAND_RANGE(ID_RANGE_FIRST, ID_RANGE_LAST, &CDerivedTestWnd::OnRange)
  ON_UPDATE_COMMAND_UI(ID_DISABLED_COMMAND, &CDerivedTestWnd::OnUpdateDisabled)
  ON_COMMAND(ID_DISABLED_COMMAND, &CDerivedTestWnd::OnDisabled)
  ON_UPDATE_COMMAND_UI(IDC_PUSH, &CDerivedTestWnd::OnUpdatePush)
  ON_BN_CLICKED(IDC_PUSH, &CDerivedTestWnd::OnPushClicked)
  ON_BN_CLICKED(IDC_OWN_CLICK, &CDerivedTestWnd::OnOwnClicked)
  ON_NOTIFY(NM_RCLICK, IDC_PUSH, &CDerivedTestWnd::OnPushRightClick)
END_MESSAGE_MAP()

// Handlers that fail with MFC exceptions.
class CFailingWnd : public CWnd {
 public:
  // Must be set before CreateEx, as OnCreate runs inside that call.
  bool m_failCreate = false;
  bool m_postNcDestroy = false;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    if (m_failCreate) AfxThrowMemoryException();
    return CWnd::OnCreate(cs);
  }
  afx_msg LRESULT OnLoad(WPARAM, LPARAM) {
    // Always throws, so no result is returned from here.
    AfxThrowFileException(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, L"Z:\\scene.vtenv");
  }
  void PostNcDestroy() override { m_postNcDestroy = true; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CFailingWnd, CWnd)
  ON_WM_CREATE()
  ON_MESSAGE(WM_APP + 2, &CFailingWnd::OnLoad)
END_MESSAGE_MAP()

// Every ON_WM_ entry, with CWnd's default handlers but OnCtlColor.
class CEveryMessageWnd : public CWnd {
 public:
  // Starts at a value that is no CTLCOLOR_ code, so a handler that did not run is noticed.
  UINT m_ctlColor = 99;

 protected:
  // Gives back the made-up brush only if the device context arrived as 0x1234, so one result
  // checks both the decoded parameter and the returned handle.
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    m_ctlColor = nCtlColor;
    return pDC->GetSafeHdc() == reinterpret_cast<HDC>(0x1234) ? reinterpret_cast<HBRUSH>(0x5678) : nullptr;
  }
  DECLARE_MESSAGE_MAP()
};
// Apart from OnCtlColor, the entries name handlers inherited from CWnd, so compiling this map
// checks that each default exists with a fitting signature.
BEGIN_MESSAGE_MAP(CEveryMessageWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_NCCREATE()
  ON_WM_DESTROY()
  ON_WM_NCDESTROY()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_MOVE()
  ON_WM_CLOSE()
  ON_WM_TIMER()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_CHAR()
  ON_WM_SYSKEYDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_RBUTTONDBLCLK()
  ON_WM_MBUTTONDOWN()
  ON_WM_MBUTTONUP()
  ON_WM_MBUTTONDBLCLK()
  ON_WM_XBUTTONDOWN()
  ON_WM_XBUTTONUP()
  ON_WM_XBUTTONDBLCLK()
  ON_WM_MOUSEWHEEL()
  ON_WM_MOUSELEAVE()
  ON_WM_MOUSEHOVER()
  ON_WM_SETCURSOR()
  ON_WM_MOUSEACTIVATE()
  ON_WM_NCHITTEST()
  ON_WM_SHOWWINDOW()
  ON_WM_ACTIVATE()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_ENABLE()
  ON_WM_CAPTURECHANGED()
  ON_WM_CONTEXTMENU()
  ON_WM_HELPINFO()
  ON_WM_ENTERSIZEMOVE()
  ON_WM_EXITSIZEMOVE()
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_WINDOWPOSCHANGED()
  ON_WM_GETMINMAXINFO()
  ON_WM_CTLCOLOR()
  ON_WM_DRAWITEM()
  ON_WM_MEASUREITEM()
  ON_WM_SYSCOMMAND()
  ON_WM_PARENTNOTIFY()
  ON_WM_INITMENUPOPUP()
  ON_WM_DROPFILES()
END_MESSAGE_MAP()

// A handler of the wrong signature does not make an entry.
template <auto Pmf>
concept SizeHandler = requires {
  &afx::WmSize<Pmf>;
};
// OnSizeWrong lacks the leading UINT of a size handler. The requires expression turns the failed
// entry into false instead of a compile error, so the refusal itself can be tested.
static_assert(!SizeHandler<&CDerivedTestWnd::OnSizeWrong>);
template <auto Pmf>
concept CommandHandler = requires {
  &afx::Cmd<Pmf>;
};
// A command handler takes no parameters, so the method with two ints is refused here too.
static_assert(!CommandHandler<&CDerivedTestWnd::OnSizeWrong>);

class MfcMessageMap : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    g_calls = &calls;
  }
  // Logging stops before the base is torn down. Windows that are locals of a test body are already
  // gone by then.
  void TearDown() override {
    g_calls = nullptr;
    HeadlessTest::TearDown();
  }
  std::vector<std::wstring> calls;
};

TEST_F(MfcMessageMap, MessagesReachTheHandlersOfTheClassAndItsBase) {
  CDerivedTestWnd wnd;
  ASSERT_TRUE(wnd.CreateWithChildren());
  const HWND push = wnd.m_push.m_hWnd;
  const HWND slider = wnd.m_slider.m_hWnd;

  // One message with its full expected log, in order, and its result. The closure is kept and run
  // later in the loop, so it works on the windows created above.
  struct Case {
    const char* name;
    std::function<LRESULT()> send;
    std::vector<std::wstring> calls;
    LRESULT result;
  };
  // The numbers in the logs are decoded parameters: SIZE_MAXIMIZED is 2, 0x8010 + 1 is 32785,
  // SB_THUMBPOSITION is 4, and MK_LBUTTON | MK_SHIFT is 1 | 4 = 5. The -5 of the context menu
  // travels in a 16-bit half and has to come back with its sign.
  const Case cases[] = {
      {"ON_WM_SIZE in both",
       [&] { return wnd.SendMessage(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(640, 480)); },
       {L"Derived.OnSize(2,640,480)", L"Base.OnSize(2,640,480)"},
       0},
      {"ON_COMMAND of the base",
       [&] { return wnd.SendMessage(WM_COMMAND, MAKEWPARAM(ID_BASE_COMMAND, 0), 0); },
       {L"Base.OnBaseCommand"},
       1},
      {"ON_COMMAND_RANGE",
       [&] { return wnd.SendMessage(WM_COMMAND, MAKEWPARAM(ID_RANGE_FIRST + 1, 1), 0); },
       {L"Derived.OnRange(32785)"},
       1},
      {"ON_REGISTERED_MESSAGE",
       [&] { return wnd.SendMessage(kRegisteredMessage, 7, 9); },
       {L"Derived.OnRegistered(7,9)"},
       99},
      {"ON_MESSAGE of the base", [&] { return wnd.SendMessage(WM_APP + 1, 3, -4); }, {L"Base.OnAppMessage(3,-4)"}, 42},
      {"command disabled by its ON_UPDATE_COMMAND_UI",
       [&] { return wnd.SendMessage(WM_COMMAND, MAKEWPARAM(ID_DISABLED_COMMAND, 0), 0); },
       {L"Derived.OnUpdateDisabled"},
       1},
      {"ON_BN_CLICKED from a child's click",
       [&] { return ::SendMessageW(push, BM_CLICK, 0, 0); },
       {L"Derived.OnPushClicked"},
       0},
      {"ON_CONTROL_REFLECT takes the child's click first",
       [&] { return ::SendMessageW(wnd.m_own.m_hWnd, BM_CLICK, 0, 0); },
       {L"Button.OnReflectedClick"},
       0},
      {"ON_NOTIFY",
       [&] {
         // NM_RCLICK is negative, hence the cast to the unsigned code field. The header may live
         // on the stack because SendMessage returns only after the handler is done.
         NMHDR header{push, IDC_PUSH, static_cast<UINT>(NM_RCLICK)};
         return wnd.SendMessage(WM_NOTIFY, IDC_PUSH, reinterpret_cast<LPARAM>(&header));
       },
       {L"Derived.OnPushRightClick(101)"},
       5},
      {"ON_WM_HSCROLL from the slider",
       [&] { return wnd.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7), reinterpret_cast<LPARAM>(slider)); },
       {L"Derived.OnHScroll(4,7):slider"},
       0},
      {"ON_WM_CONTEXTMENU",
       [&] { return wnd.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(push), MAKELPARAM(-5, 12)); },
       {L"Derived.OnContextMenu(1,-5,12)"},
       0},
      {"ON_WM_LBUTTONDBLCLK",
       [&] { return wnd.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON | MK_SHIFT, MAKELPARAM(30, 40)); },
       {L"Derived.OnLButtonDblClk(5,30,40)"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Also drops what creating the windows logged before the first case.
    calls.clear();
    EXPECT_EQ(c.send(), c.result);
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(MfcMessageMap, UpdateDialogControlsAsksTheHandlersOfTheControls) {
  CDerivedTestWnd wnd;
  ASSERT_TRUE(wnd.CreateWithChildren());
  // FALSE leaves controls without an update handler as they are, which is why the slider stays
  // enabled while the push button goes grey.
  wnd.UpdateDialogControls(&wnd, FALSE);
  EXPECT_EQ(calls.back(), L"Derived.OnUpdatePush");
  EXPECT_FALSE(wnd.m_push.IsWindowEnabled());
  EXPECT_TRUE(wnd.m_slider.IsWindowEnabled());
}

TEST_F(MfcMessageMap, ObjectIsAttachedBeforeTheFirstMessageAndLetGoAfterTheLast) {
  // Made with new and deleted at the end by the test, since PostNcDestroy does not delete it.
  auto* wnd = new CDerivedTestWnd();
  ASSERT_TRUE(wnd->CreateEx(0, nullptr, L"Created", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  const HWND hWnd = wnd->m_hWnd;
  EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), wnd);
  // Compares just the first two calls, as other messages may follow during creation.
  EXPECT_EQ(std::vector<std::wstring>(calls.begin(), calls.begin() + 2),
            (std::vector<std::wstring>{L"Base.OnNcCreate:attached", L"Base.OnCreate:Created"}));
  calls.clear();
  ASSERT_TRUE(wnd->DestroyWindow());
  // "detached" shows that m_hWnd was already cleared when the last call came.
  EXPECT_EQ(calls, (std::vector<std::wstring>{L"Base.OnDestroy", L"Base.PostNcDestroy:detached"}));
  EXPECT_EQ(wnd->m_hWnd, nullptr);
  // Uses the saved handle to show that the handle map has forgotten the object too.
  EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
  delete wnd;
}

TEST_F(MfcMessageMap, SubclassedControlHandlesItsMessagesUntilUnsubclassed) {
  CDerivedTestWnd wnd;
  ASSERT_TRUE(wnd.CreateWithChildren());
  // Made with the plain Win32 call, so no MFC object belongs to it yet. For a child window the
  // menu argument carries the id, here 113.
  HWND plain = CreateWindowExW(0, WC_BUTTONW, L"Plain", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 90, 80, 20,
                               wnd.m_hWnd, reinterpret_cast<HMENU>(IDC_OWN_CLICK + 10), nullptr, nullptr);
  // Read before subclassing, to compare with what unsubclassing puts back.
  const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(plain, GWLP_WNDPROC));
  COwnClickButton own;
  // Finds the child by its id and puts AfxWndProc in place of its window procedure, so its
  // messages now pass through the map of "own".
  ASSERT_TRUE(own.SubclassDlgItem(IDC_OWN_CLICK + 10, &wnd));
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), &own);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(plain, GWLP_WNDPROC)), AfxWndProc);
  calls.clear();
  ::SendMessageW(plain, BM_CLICK, 0, 0);
  EXPECT_EQ(calls, (std::vector<std::wstring>{L"Button.OnReflectedClick"}));

  // Gives the handle back and leaves the window alive; just the tie to the object ends.
  EXPECT_EQ(own.UnsubclassWindow(), plain);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(plain, GWLP_WNDPROC)), original);
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
  calls.clear();
  ::SendMessageW(plain, BM_CLICK, 0, 0);
  EXPECT_TRUE(calls.empty());  // nobody handles that id now
  EXPECT_TRUE(::IsWindow(plain));
}

TEST_F(MfcMessageMap, ExceptionOfAHandlerIsReportedAndEndsTheMessage) {
  CFailingWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"Loads", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  // The exception does not leave SendMessage: it is shown in a message box and the message answers
  // 0.
  EXPECT_EQ(wnd.SendMessage(WM_APP + 2), 0);
  const auto boxes = Shown(headless::ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"Z:\\scene.vtenv was not found.");

  CFailingWnd failing;
  failing.m_failCreate = true;
  // An exception in OnCreate makes the creation fail. The object still gets its PostNcDestroy and
  // ends without a window.
  EXPECT_FALSE(failing.CreateEx(0, nullptr, L"Fails", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  EXPECT_EQ(failing.m_hWnd, nullptr);
  EXPECT_TRUE(failing.m_postNcDestroy);
  // The list keeps growing through the test: one box from the load and one from the failed
  // creation.
  EXPECT_EQ(Shown(headless::ShownKind::MessageBox).size(), 2u);
}

TEST_F(MfcMessageMap, DefaultHandlersPassMessagesOnToTheWindowProcedure) {
  CEveryMessageWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"Every", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 300, 200, nullptr, nullptr));
  wnd.SetWindowText(L"Renamed");
  EXPECT_EQ(TextOf(wnd.m_hWnd), L"Renamed");
  wnd.MoveWindow(5, 6, 320, 240);  // WM_WINDOWPOSCHANGING/CHANGED, WM_MOVE, WM_SIZE by default
  CRect client;
  wnd.GetClientRect(&client);
  // The client area is the whole 320 by 240 window: no frame takes space here, in spite of
  // WS_OVERLAPPEDWINDOW.
  EXPECT_EQ(client, CRect(0, 0, 320, 240));
  // A made-up handle, which is merely stored and handed back.
  HICON icon = reinterpret_cast<HICON>(0x4321);
  wnd.SetIcon(icon, TRUE);
  EXPECT_EQ(wnd.GetIcon(TRUE), icon);
  // The wParam stands for the device context, and the brush returned by OnCtlColor comes back as
  // the result.
  EXPECT_EQ(wnd.SendMessage(WM_CTLCOLORSTATIC, 0x1234, 0), 0x5678);
  EXPECT_EQ(wnd.m_ctlColor, static_cast<UINT>(CTLCOLOR_STATIC));
  // Sent with zero parameters and without checking results: the default handlers just have to get
  // through them.
  for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_CHAR, WM_TIMER, WM_PAINT,
                       WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE, WM_MOUSELEAVE})
    wnd.SendMessage(message);
  wnd.SendMessage(WM_CLOSE);  // destroys the window by default
  EXPECT_EQ(wnd.m_hWnd, nullptr);
}

TEST_F(MfcMessageMap, WindowsWithoutObjectsGetTemporaryObjectsOfTheirControlClass) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Parent", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  HWND button = CreateWindowExW(0, WC_BUTTONW, L"B", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 10, 10, parent.m_hWnd,
                                reinterpret_cast<HMENU>(7), nullptr, nullptr);
  // No object belongs to this button, so a temporary one is made for it.
  CWnd* item = parent.GetDlgItem(7);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->m_hWnd, button);
  // The class follows from the window class, not from GetDlgItem's CWnd return type. The cast to
  // CButton below relies on it.
  EXPECT_TRUE(item->IsKindOf(RUNTIME_CLASS(CButton)));
  // Temporary objects are not found by the permanent lookup.
  EXPECT_EQ(CWnd::FromHandlePermanent(button), nullptr);
  EXPECT_EQ(CWnd::FromHandle(button), item);  // the same temporary until it is swept
  static_cast<CButton*>(item)->SetCheck(BST_CHECKED);
  EXPECT_EQ(parent.IsDlgButtonChecked(7), static_cast<UINT>(BST_CHECKED));
  // Deletes the temporary objects, so "item" must not be used after this.
  CWnd::DeleteTempMap();
}

}  // namespace
