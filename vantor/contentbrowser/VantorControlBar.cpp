/*
 * Builds and runs the dockable bar of the content browser: the bar holds a container window, the
 * container holds the tab control, and the tab control holds the pages. Creation, sizing and
 * command updates are handed down that chain, and each step first checks that the window below
 * exists, since messages can arrive before it is made. The content mask has to be in place before
 * the windows are created. When the bar's window is destroyed its position is recorded for saving,
 * unless CloseBar started the destruction.
 */
#include "VantorControlBar.h"

#include "contentbrowser/VantorContentPage.h"
#include "contentbrowser/VantorContentTabManager.h"
#include "core/VantorApp.h"
#include "core/VantorControlBarSavePos.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "core/VantorStatic.h"

void OnPaintButtonFace(CWnd& window) {
  // CPaintDC also marks the area as painted; without it Windows would keep sending WM_PAINT.
  CPaintDC dc(&window);
  CRect client;
  window.GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
}

// ---- The container

IMPLEMENT_DYNAMIC(CVantorControlBarContainer, CWnd)

BEGIN_MESSAGE_MAP(CVantorControlBarContainer, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
END_MESSAGE_MAP()

CVantorControlBarContainer::CVantorControlBarContainer() = default;
CVantorControlBarContainer::~CVantorControlBarContainer() = default;

int CVantorControlBarContainer::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // A result of -1 makes the creation of the window fail, here and for the tab control below, and
  // CreateBarContents then returns false.
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  CRect client;
  GetClientRect(&client);
  // The control makes the pages of its content mask as it is created.
  if (!m_TabCtrl.CWnd::Create(nullptr, L"CContentButtonTabCtrl", 0x50000208, client, this, IDC_BUTTON_TAB_CTRL))
    return -1;
  return 0;
}

void CVantorControlBarContainer::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // WM_SIZE can arrive while the container is being created, before OnCreate has made the tab
  // control.
  if (!::IsWindow(m_TabCtrl.GetSafeHwnd())) return;
  CRect client;
  GetClientRect(&client);
  m_TabCtrl.MoveWindow(&client);
  m_TabCtrl.Invalidate();
}

void CVantorControlBarContainer::OnPaint() { OnPaintButtonFace(*this); }

void CVantorControlBarContainer::UpdateControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  // This reaches only direct child windows, so the tab control is asked separately to update what
  // lies inside it.
  UpdateDialogControls(pTarget, bDisableIfNoHndler);
  if (::IsWindow(m_TabCtrl.GetSafeHwnd())) m_TabCtrl.UpdateControls(pTarget, bDisableIfNoHndler);
}

// ---- The bar

// Creatable by class; entered into the class list by the static set-up
// rather than when the library loads.
CObject* PASCAL CVantorControlBar::CreateObject() { return new CVantorControlBar; }
IMPLEMENT_RUNTIMECLASS(CVantorControlBar, CQuarnUiDockBar, 0xFFFF, CVantorControlBar::CreateObject, nullptr)

namespace {

// Constant-initialized storage: nothing is constructed at load time, and the object exists only
// between RegisterRuntimeClass and UnregisterRuntimeClass.
constinit VantorStatic<AFX_CLASSINIT> s_class_init;

}  // namespace

void CVantorControlBar::RegisterRuntimeClass() { s_class_init.Construct(RUNTIME_CLASS(CVantorControlBar)); }

void CVantorControlBar::UnregisterRuntimeClass() { s_class_init.Destroy(); }

BEGIN_MESSAGE_MAP(CVantorControlBar, CQuarnUiDockBar)
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CVantorControlBar::CVantorControlBar()
    : m_BarId(LX_UuidIsNil(CVantorApp::m_PendingBarId) ? LX_CreateUuid() : CVantorApp::m_PendingBarId),
      m_nContentMask(CVantorApp::m_nPendingContentMask) {
  // CreateObject takes no arguments, so the id and the mask were read from statics of CVantorApp,
  // which must be set before a bar is made. A nil pending id gives the bar a fresh one.
  SetInitialSizes(SIZE{600, 600}, SIZE{200, 400}, SIZE{400, 200});
}

CVantorControlBar::~CVantorControlBar() {
  CVantorApp& app = VantorApp();
  // The entries name the bar by its window: they forget it before the
  // window goes.
  if (CVantorContentTabManager* manager = app.ContentTabManager()) manager->ForgetControlBar(this);
  // Destroyed while the object is still a content bar, so that it records
  // itself like any bar whose window goes.
  if (::IsWindow(GetSafeHwnd())) DestroyWindow();
  // Comes last, after OnDestroy has had its chance to record the bar.
  app.RemoveControlBar(this);
}

const wchar_t* CVantorControlBar::BarCaption() const { return LocalizeString(L"Vantor", 401); }

bool CVantorControlBar::CreateBarContents() {
  // A repeated call finds the container in place and changes nothing.
  if (::IsWindow(m_Container.GetSafeHwnd())) return true;
  // Both masks are set before Create, because creating the container creates the tab control, and
  // that makes its pages from the mask at once. Set later, the mask would miss them.
  m_Container.SetContentMask(m_nContentMask);
  m_Container.TabCtrl().SetContentMask(m_nContentMask);
  if (!m_Container.Create(nullptr, L"Vantor", WS_CHILD, CRect(0, 0, 100, 100), this, IDC_CONTAINER)) return false;
  CRect client;
  GetClientRect(&client);
  // The 100 by 100 rectangle is only a starting size. If the bar has no area yet it stays until
  // OnSize brings a real one.
  if (client.Width() > 0 && client.Height() > 0) m_Container.MoveWindow(&client);
  m_Container.ShowWindow(SW_SHOW);
  m_Container.UpdateWindow();
  // The pages record their bar as they are made; the bar confirms it for
  // every kind it shows.
  if (CVantorContentTabManager* manager = VantorApp().ContentTabManager()) {
    // The kinds are a bit mask: 5 holds 1 and 4, so those two entries now name this bar and the
    // entries of 2 and 8 keep theirs. An entry that named another bar is overwritten.
    const int kinds = TabCtrl().GetPageKinds();
    for (int kind : {1, 2, 4, 8})
      if ((kinds & kind) != 0) manager->FindTab(kind).SetControlBar(this);
  }
  return true;
}

void CVantorControlBar::OnUpdateCmdUI(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  UpdateDialogControls(pTarget, bDisableIfNoHndler);
  if (::IsWindow(m_Container.GetSafeHwnd())) m_Container.UpdateControls(pTarget, bDisableIfNoHndler);
}

void CVantorControlBar::OnDestroy() {
  // The position is taken before the base class handles the message, while the window still
  // exists.
  if (!m_bClosing && ::IsWindow(GetSafeHwnd())) {
    CVantorControlBarSavePos pos;
    VantorApp().m_ControlBarsToSave.Append(GetControlBarSavePos(pos, this));
  }
  CQuarnUiDockBar::OnDestroy();
}

void CVantorControlBar::OnSize(UINT nType, int cx, int cy) {
  CQuarnUiDockBar::OnSize(nType, cx, cy);
  // A size without area is ignored, so the container keeps its last usable size.
  if (cx <= 0 || cy <= 0 || !::IsWindow(m_Container.GetSafeHwnd())) return;
  CRect client;
  GetClientRect(&client);
  m_Container.MoveWindow(&client);
  m_Container.Invalidate();
}

BOOL CVantorControlBar::OnHelpInfo(HELPINFO*) {
  ShowHelp();
  return TRUE;
}

void CVantorControlBar::ShowHelp() {
  if (!::IsWindow(TabCtrl().GetSafeHwnd())) return;
  CVantorContentPage* page = TabCtrl().ActivePage();
  if (page == nullptr || !::IsWindow(page->GetSafeHwnd())) return;
  int topic = 0;
  // The help topic follows the page in front, not the kinds the bar holds; a page of another kind
  // opens no help.
  switch (page->Kind()) {
    case 1: topic = 201; break;
    case 2: topic = 650; break;
    case 4: topic = 300; break;
    case 8: topic = 4; break;
    default: return;
  }
  if (CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true)) plugin->DisplayHelp(QuarnApp().MainWnd(), topic);
}

bool CVantorControlBar::CloseBar() {
  // Must be set before DestroyWindow, since OnDestroy reads it to leave a closed bar out of the
  // list to save.
  m_bClosing = true;
  QuarnApp().QuarnUiDockBarManager().ShowDockBar(this, false, true);
  // From here on, entries that still hold this window's handle answer no bar, because ControlBar()
  // tests the window first.
  DestroyWindow();
  return true;
}
