/*
 * Implements a strip of content buttons with one page window per content kind: a click shows the
 * matching page, and dragging a button out moves its page to another such control or into a
 * floating bar. Page i and button i belong together, since both lists are sorted by the same kind
 * value, with the help button last and without a page. AddPage makes page and button as a pair; a
 * drop that moves a page ends by taking both away. Pages and buttons delete themselves after their
 * windows, so a list must let go of them first.
 */
#include "ContentButtonTabCtrl.h"

#include <QuarnSdk.h>
#include <quarn/QuarnUiThemeDraw.h>

#include <algorithm>
#include <climits>

#include "contentbrowser/ToolTipRelay.h"
#include "contentbrowser/VantorContentPage.h"
#include "contentbrowser/VantorControlBar.h"
#include "core/VantorApp.h"
#include "core/VantorLocalize.h"

namespace {

constexpr int kButtonWidth = 26;
constexpr int kButtonHeight = 22;
constexpr int kRowGap = 2;
constexpr UINT kHelpButtonId = 13221;
// Base for both the pages' control ids and the number in an untitled page's caption.
constexpr int kFirstPageId = 110;
// The application's true-colour list of the content buttons' images.
constexpr int kTabImageList = 7;
// The tab theme's parts drawn under the buttons.
constexpr int kTabPartPane = 9;
constexpr int kTabPartBody = 10;

// One row ties a kind to its command id, its images and its texts. A null pageCaption marks a
// button without a page, which AddPage refuses.
struct KindButton {
  // The page kinds are single bits, so they can be tested against the content mask and joined by
  // GetPageKinds.
  int kind;
  UINT id;
  int image;
  int disabledImage;
  const wchar_t* caption;
  int captionId;
  const wchar_t* pageCaption;
  int pageCaptionId;
};

// The ids must differ, as clicks and lookups find a button by its id. They must also be covered by
// the update entries in the control's message map, which name 13076 to 13080 and the help id.
constexpr KindButton kKindButtons[] = {
    {1, 13080, 0, 1, L"Materials", 139, L"Materials", 134},
    {2, 13078, 2, 3, L"Plants", 141, L"Plants", 135},
    {4, 13079, 4, 5, L"Lights", 142, L"Lights", 136},
    {8, 13076, 6, 7, L"Environment", 143, L"Environment", 137},
    {kContentHelpButtonKind, kHelpButtonId, 8, 9, L"Vantor Help", 144, nullptr, 0},
};

const KindButton* FindKindButton(int kind) {
  for (const KindButton& button : kKindButtons)
    if (button.kind == kind) return &button;
  return nullptr;
}

// Guards against null and against an object whose window is gone. The object itself must still
// exist.
bool IsLive(const CWnd* wnd) { return wnd != nullptr && ::IsWindow(wnd->GetSafeHwnd()); }

// Null in gives null out, so callers pass on lookup results without testing them first.
CVantorContentPage* AsContentPage(CWnd* wnd) { return dynamic_cast<CVantorContentPage*>(wnd); }

CImageList* TabImages() { return &VantorApp().ImageLists().List(kTabImageList); }

// Sort keys: null entries first, the help button last.
int PageKey(CWnd* page) {
  CVantorContentPage* content = AsContentPage(page);
  return content != nullptr ? content->Kind() : INT_MIN;
}
// Uses the same value as PageKey, which is what keeps the two sorted lists in step.
int ButtonKey(const CContentButtonTabCtrlButton* button) { return button != nullptr ? button->Kind() : INT_MIN; }

}  // namespace

// ---- Free helpers

CControlBar* FindParentControlBar(CWnd* pWnd) {
  if (pWnd == nullptr) return nullptr;
  // The search starts at the parent, so a control bar passed in does not find itself.
  // FromHandlePermanent skips windows that have no lasting object of their own.
  for (HWND hWnd = ::GetParent(pWnd->GetSafeHwnd()); hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
    if (auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(hWnd))) return bar;
  }
  return nullptr;
}

CContentButtonTabCtrl* FindButtonTabCtrlAt(HWND hWnd) {
  // First upwards: the point may lie on a button or deep inside a page of the control.
  for (HWND up = hWnd; up != nullptr; up = ::GetParent(up))
    if (auto* ctrl = dynamic_cast<CContentButtonTabCtrl*>(CWnd::FromHandlePermanent(up))) return ctrl;
  // Then downwards, for a bar or frame around the control. Each step takes only the topmost child
  // and does not try its siblings.
  for (HWND down = hWnd != nullptr ? ::GetWindow(hWnd, GW_CHILD) : nullptr; down != nullptr;
       down = ::GetWindow(down, GW_CHILD))
    if (auto* ctrl = dynamic_cast<CContentButtonTabCtrl*>(CWnd::FromHandlePermanent(down))) return ctrl;
  return nullptr;
}

// A host dock bar floats as a window of its own.
CWnd* FloatingFrameOf(CControlBar* pBar) {
  auto* dockBar = dynamic_cast<CQuarnUiDockBar*>(pBar);
  if (dockBar == nullptr || !dockBar->IsFloating() || !IsLive(dockBar)) return nullptr;
  return dockBar;
}

// ---- CContentButtonTabCtrlButton

BEGIN_MESSAGE_MAP(CContentButtonTabCtrlButton, CTrueColorImageListButton)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

bool CContentButtonTabCtrlButton::KindButtonInfo(int kind, UINT& id, int& image, int& disabledImage,
                                                 CString& caption) {
  const KindButton* button = FindKindButton(kind);
  // For an unknown kind the output arguments keep the values the caller gave them.
  if (button == nullptr) return false;
  id = button->id;
  image = button->image;
  disabledImage = button->disabledImage;
  caption = LocalizeString(button->caption, button->captionId);
  return true;
}

bool CContentButtonTabCtrlButton::CreateKindButton(int kind, CWnd* parent) {
  UINT id = 0;
  int image = -1, disabledImage = -1;
  CString caption;
  if (!KindButtonInfo(kind, id, image, disabledImage, caption)) return false;
  m_nKind = kind;
  m_nImage = image;
  m_strCaption = caption;
  return CreateButton(image, disabledImage, WS_CHILD | BS_FLAT, CRect(0, 0, kButtonWidth, kButtonHeight), parent,
                      id);
}

void CContentButtonTabCtrlButton::PostNcDestroy() {
  CTrueColorImageListButton::PostNcDestroy();
  // The window is finished with at this point, so the object may go. No member may be touched
  // after this line.
  if (m_bDeletesItself) delete this;
}

void CContentButtonTabCtrlButton::OnLButtonDown(UINT nFlags, CPoint point) {
  // A press only arms the drag; StartDrag decides on later moves whether one begins. The help
  // button has no page to move and is never armed.
  if (m_nKind != kContentHelpButtonKind) m_bPressed = true;
  CTrueColorImageListButton::OnLButtonDown(nFlags, point);
}

void CContentButtonTabCtrlButton::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_nKind != kContentHelpButtonKind) {
    if (m_bDragging) {
      if (GetCapture() == this) {
        CPoint screen = point;
        ClientToScreen(&screen);
        ImageList_DragMove(screen.x, screen.y);
      } else {
        // The capture was lost in mid-drag, so the image is taken off the screen and the later
        // button release no longer counts as a drop.
        ImageList_DragLeave(::GetDesktopWindow());
        ImageList_EndDrag();
        m_bDragging = false;
      }
    } else if (m_bPressed && GetCapture() == this) {
      StartDrag(point);
    }
  }
  CTrueColorImageListButton::OnMouseMove(nFlags, point);
}

void CContentButtonTabCtrlButton::StartDrag(CPoint point) {
  // Runs on each move until the pointer leaves the button, and remembers the selection so that a
  // drop back on the same control can restore it.
  if (auto* ctrl = dynamic_cast<CContentButtonTabCtrl*>(GetParent())) m_nActiveAtDragStart = ctrl->ActiveIndex();
  CRect client;
  GetClientRect(&client);
  // Movement inside the button stays an ordinary click; the drag begins when the pointer leaves
  // it.
  if (client.PtInRect(point)) return;
  m_bDragging = true;
  ImageList_EndDrag();
  CImageList* images = TabImages();
  int cx = 0, cy = 0;
  ImageList_GetIconSize(images->GetSafeHandle(), &cx, &cy);
  // The hot spot is the image's lower right corner, so the image hangs above and to the left of
  // the pointer.
  ImageList_BeginDrag(images->GetSafeHandle(), m_nImage, cx, cy);
  CPoint screen = point;
  ClientToScreen(&screen);
  // Entered on the desktop window, so the positions here and in OnMouseMove are screen
  // coordinates.
  ImageList_DragEnter(::GetDesktopWindow(), screen.x, screen.y);
}

void CContentButtonTabCtrlButton::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_nKind == kContentHelpButtonKind) {
    CTrueColorImageListButton::OnLButtonUp(nFlags, point);
    return;
  }
  // A handled drop may have destroyed this button: nothing of it is used
  // after a true answer.
  if (Drop(point)) return;
  CTrueColorImageListButton::OnLButtonUp(nFlags, point);
}

// True means the drop was dealt with and the caller must not touch this button again. False lets
// the normal button handling go on, also after a drag that moved nothing.
bool CContentButtonTabCtrlButton::Drop(CPoint point) {
  // Read before the flags are cleared and the capture is released, since both would hide that a
  // drag was under way.
  const bool dragging = m_bDragging && GetCapture() == this;
  m_bPressed = false;
  m_bDragging = false;
  if (!dragging) return false;
  ReleaseCapture();
  ImageList_DragLeave(::GetDesktopWindow());
  ImageList_EndDrag();

  auto* ctrl = dynamic_cast<CContentButtonTabCtrl*>(GetParent());
  if (ctrl == nullptr) return false;
  // The button's position is also its page's position.
  const int index = ctrl->FindButtonIndex(GetDlgCtrlID());
  CVantorContentPage* page = AsContentPage(ctrl->GetPage(index));
  if (!IsLive(page)) return false;

  CPoint screen = point;
  ClientToScreen(&screen);
  CContentButtonTabCtrl* target = FindButtonTabCtrlAt(::WindowFromPoint(screen));
  if (target == ctrl) {
    // Dropped on its own control: nothing moves, and the page that was active when the drag began
    // is selected again.
    ctrl->SelectPage(m_nActiveAtDragStart);
    Invalidate();
    return true;
  }

  bool moved = false;
  if (target != nullptr) {
    // Fails when the target already has a page of this kind; the page then stays where it is.
    moved = target->AddPageFrom(page);
  } else {
    CQuarnApp& host = QuarnApp();
    if (host.MainWnd() == nullptr) return false;
    CQuarnUiDockBar* floated = nullptr;
    // With other pages left behind, this one gets a new bar of its own, which takes over its
    // location.
    if (ctrl->PageCount() > 1) {
      page->Preview().SavePaneItems();
      CVantorControlBar* bar = VantorApp().CreateControlBar(page->Kind());
      if (bar == nullptr) return false;
      if (CContentButtonTabCtrl* made = FindButtonTabCtrlAt(bar->GetSafeHwnd()))
        if (CVantorContentPage* first = AsContentPage(made->GetPage(0))) first->CopyLocationFrom(*page);
      moved = true;
      floated = bar;
    } else {
      // The only page needs no new bar: the bar around this control is floated as it is. moved
      // stays false, so the page is not removed below.
      floated = dynamic_cast<CQuarnUiDockBar*>(FindParentControlBar(ctrl));
    }
    if (floated != nullptr) {
      host.QuarnUiDockBarManager().FloatDockBar(floated, screen);
      host.QuarnUiDockBarManager().ShowDockBar(floated, true, false);
    }
  }
  if (!moved) return false;

  // The page leaves this control, and with it this button.
  CControlBar* ownBar = FindParentControlBar(ctrl);
  // Only a drop on another control gets here with a single page left. Its bar would end up empty,
  // so it is hidden first.
  if (ctrl->PageCount() == 1 && ownBar != nullptr) {
    if (auto* dockBar = dynamic_cast<CQuarnUiDockBar*>(ownBar))
      QuarnApp().QuarnUiDockBarManager().ShowDockBar(dockBar, false, false);
    else
      ownBar->ShowWindow(SW_HIDE);
  }
  // Read before DeletePage, which may select another page.
  const int active = ctrl->ActiveIndex();
  // This destroys the button whose method is running, so only locals are used from here on. The
  // page's window is left to the next line, when the list no longer holds the page.
  ctrl->DeletePage(index);
  page->DestroyWindow();
  if (ctrl->PageCount() == 0) {
    if (auto* vantorBar = dynamic_cast<CVantorControlBar*>(ownBar)) vantorBar->CloseBar();
    return true;
  }
  // Keeps the same page selected where possible. With three pages and the third active, removing
  // the first turns 2 into 1, still the same page. Removing the third leaves 2, which is cut to 1,
  // the new last page.
  int next = active;
  if (index < active) --next;
  next = std::max(0, std::min(next, ctrl->PageCount() - 1));
  ctrl->SelectPage(next);
  ctrl->Relayout();
  return true;
}

// ---- CContentButtonTabCtrl

IMPLEMENT_DYNAMIC(CContentButtonTabCtrl, CWnd)

BEGIN_MESSAGE_MAP(CContentButtonTabCtrl, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_UPDATE_COMMAND_UI_RANGE(13076, 13080, &CContentButtonTabCtrl::OnUpdateContentButton)
  ON_UPDATE_COMMAND_UI(kHelpButtonId, &CContentButtonTabCtrl::OnUpdateContentButton)
END_MESSAGE_MAP()

CContentButtonTabCtrl::CContentButtonTabCtrl() = default;

CContentButtonTabCtrl::~CContentButtonTabCtrl() {
  // The pages and buttons go with the window, while this object still is
  // the control they tell about it.
  if (::IsWindow(GetSafeHwnd())) DestroyWindow();
  delete m_pThemeDraw;
  m_pThemeDraw = nullptr;
  m_Font.DeleteObject();
  // If there was a window, OnDestroy has already emptied both lists.
  m_Buttons.Destroy();
  m_Pages.Destroy();
}

BOOL CContentButtonTabCtrl::Create(CWnd* pParent, UINT nID, int contentMask) {
  // Set before the window is made, because OnCreate reads the mask to decide which pages to add.
  SetContentMask(contentMask);
  CRect rect(0, 0, 0, 0);
  if (pParent != nullptr) pParent->GetClientRect(&rect);
  return CWnd::Create(nullptr, L"CContentButtonTabCtrl", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP, rect,
                      pParent, nID);
}

int CContentButtonTabCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // The tooltip has to exist before the first button, as AddButton registers each button with it.
  if (m_ToolTip.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON)) m_ToolTip.Activate(TRUE);

  // The system's menu font; the record's size is that of the older record
  // without the padded border width.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
  if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0) &&
      m_Font.CreateFontIndirect(&metrics.lfMenuFont))
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_Font)), FALSE);

  for (int kind : {1, 2, 4, 8})
    if ((m_nContentMask & kind) != 0) AddPage(kind);
  // With an empty mask there is no page 0, so the call changes nothing and no page is active.
  if (m_nActive < 0) SelectPage(0);
  AddButton(kContentHelpButtonKind);
  return 0;
}

// The pages and buttons are destroyed after this and delete themselves:
// the lists let go of them first.
void CContentButtonTabCtrl::OnDestroy() {
  m_Pages.Empty();
  m_Buttons.Empty();
  m_nActive = -1;
  CWnd::OnDestroy();
}

// ---- Lookups

CVantorContentPage* CContentButtonTabCtrl::FindPage(int kind) const {
  for (CWnd* page : m_Pages) {
    CVantorContentPage* content = AsContentPage(page);
    if (content != nullptr && content->Kind() == kind && IsLive(content)) return content;
  }
  return nullptr;
}

int CContentButtonTabCtrl::GetPageKinds() const {
  int kinds = 0;
  for (CWnd* page : m_Pages) {
    CVantorContentPage* content = AsContentPage(page);
    // Gives the sum of the kinds present, for example 5 for kinds 1 and 4. Kind 16 is left out of
    // it.
    if (content != nullptr && content->Kind() != 16) kinds |= content->Kind();
  }
  return kinds;
}

// Does not create a missing page; it answers false instead.
bool CContentButtonTabCtrl::ActivatePage(int kind) {
  CVantorContentPage* page = FindPage(kind);
  if (page == nullptr) return false;
  for (int i = 0; i < m_Pages.Count(); ++i)
    if (m_Pages[i] == page) {
      SelectPage(i);
      break;
    }
  ShowPage(page);
  return true;
}

CWnd* CContentButtonTabCtrl::GetPage(int index) const {
  const auto* page = m_Pages.At(index);
  return page != nullptr ? *page : nullptr;
}

CVantorContentPage* CContentButtonTabCtrl::ActivePage() const {
  CVantorContentPage* page = AsContentPage(GetPage(m_nActive));
  return IsLive(page) ? page : nullptr;
}

CContentButtonTabCtrlButton* CContentButtonTabCtrl::GetButton(int index) const {
  const auto* button = m_Buttons.At(index);
  return button != nullptr ? *button : nullptr;
}

// Answers with a page index, so -1 means either an unknown id or a button without a page.
int CContentButtonTabCtrl::FindButtonIndex(UINT id) const {
  for (int i = 0; i < m_Buttons.Count(); ++i) {
    const CContentButtonTabCtrlButton* button = m_Buttons[i];
    if (button == nullptr || static_cast<UINT>(button->GetDlgCtrlID()) != id) continue;
    // With four pages the help button stands at index 4, which is no page position, and gives -1.
    return i < m_Pages.Count() ? i : -1;
  }
  return -1;
}

// ---- Refreshes

void CContentButtonTabCtrl::RefreshPages(int a, int b) {
  for (CWnd* page : m_Pages) {
    CVantorContentPage* content = AsContentPage(page);
    if (IsLive(content)) content->Refresh(a, b);
  }
}

void CContentButtonTabCtrl::ClearEnvironmentTrees() {
  for (CWnd* page : m_Pages) {
    CVantorContentPage* content = AsContentPage(page);
    if (IsLive(content)) content->ClearEnvironmentTree();
  }
}

void CContentButtonTabCtrl::UpdateControls(CCmdTarget* pTarget, BOOL bDisableIfNoHandler) {
  if (!IsLive(this)) return;
  UpdateDialogControls(pTarget, bDisableIfNoHandler);
  // Only the active page is updated; the hidden ones are left out.
  if (CVantorContentPage* page = ActivePage()) page->UpdateControls(pTarget, bDisableIfNoHandler);
}

// The clicks are handled in OnCommand, not by a message map entry, so the automatic update could
// find no handler and grey the buttons out. This handler prevents that.
void CContentButtonTabCtrl::OnUpdateContentButton(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

// ---- Pages

bool CContentButtonTabCtrl::AddPage(int kind) {
  // There is at most one live page per kind, which lets a kind serve as the key for lookups.
  if (FindPage(kind) != nullptr) return false;
  const KindButton* info = FindKindButton(kind);
  if (info == nullptr || info->pageCaption == nullptr) return false;
  CVantorContentPage* page = CreatePage(kind, CString(LocalizeString(info->pageCaption, info->pageCaptionId)));
  if (page == nullptr) return false;
  if (!AddButton(kind)) {
    // A page without its button would put the two lists out of step.
    RemovePage(page);
    // The page is already off the list, so the list never holds a page that has deleted itself.
    page->DestroyWindow();
    return false;
  }
  // New entries are appended, the button even behind the help button. With pages 1 and 8 present,
  // adding 4 gives buttons 1, 8, help, 4, and sorting makes that 1, 4, 8, help to match pages 1,
  // 4, 8.
  SortPagesAndButtons();
  return true;
}

void CContentButtonTabCtrl::SortPagesAndButtons() {
  std::stable_sort(m_Pages.begin(), m_Pages.end(), [](CWnd* a, CWnd* b) { return PageKey(a) < PageKey(b); });
  std::stable_sort(m_Buttons.begin(), m_Buttons.end(),
                   [](const CContentButtonTabCtrlButton* a, const CContentButtonTabCtrlButton* b) {
                     return ButtonKey(a) < ButtonKey(b);
                   });
}

// A page whose window cannot be made is gone already: it deletes itself
// after its window, and the window class calls that also when no window
// came about.
CVantorContentPage* CContentButtonTabCtrl::CreatePage(int kind, const CString& caption) {
  auto* page = new CVantorContentPage(kind);
  if (!CreatePageWindow(page, caption)) return nullptr;
  return page;
}

bool CContentButtonTabCtrl::CreatePageWindow(CVantorContentPage* pPage, const CString& caption) {
  const int count = m_Pages.Count();
  CString text = caption;
  // With two pages present and the text "Untitled", an empty caption becomes "Untitled112".
  if (text.IsEmpty()) text.Format(L"%s%3.3d", LocalizeString(L"Untitled", 138), count + kFirstPageId);
  CRect client(0, 0, 0, 0);
  if (IsLive(this)) GetClientRect(&client);
  // Made without WS_VISIBLE: a page stays hidden until ShowPage picks it.
  if (!pPage->CWnd::Create(nullptr, text, WS_CHILD, client, this, static_cast<UINT>(kFirstPageId + count)))
    return false;
  m_Pages.Append(pPage);
  return true;
}

bool CContentButtonTabCtrl::AddButton(int kind) {
  auto* button = new CContentButtonTabCtrlButton;
  if (!button->CreateKindButton(kind, this)) {
    // A window that was asked for and failed took the button with it.
    if (FindKindButton(kind) == nullptr) delete button;
    return false;
  }
  button->SetImageList(TabImages());
  button->SetTabLook(1);
  button->EnableWindow(TRUE);
  // The help button gets its tooltip here as well; only a button without a caption goes without.
  if (!button->Caption().IsEmpty()) m_ToolTip.AddTool(button, button->Caption());
  m_Buttons.Append(button);
  return true;
}

// Takes the page off the list and destroys its button, but leaves the page's window to the caller.
// Returns 1 if there was such a page, otherwise 0.
int CContentButtonTabCtrl::DeletePage(int index) {
  if (index < 0 || index >= m_Pages.Count()) return 0;
  m_Pages.Remove(index);
  if (index < m_Buttons.Count()) {
    CContentButtonTabCtrlButton* button = m_Buttons[index];
    m_Buttons.Remove(index);
    if (button != nullptr) {
      // The tool is identified by the button's window, so it is removed while that window still
      // exists.
      if (m_ToolTip.GetSafeHwnd() != nullptr) m_ToolTip.DelTool(button);
      button->DestroyWindow();
    }
  }
  // Selects the page that moved up into the gap, if there is one. When a page before the active
  // one goes, the index is not shifted here; Drop does that itself.
  if (index == m_nActive) SelectPage(index);
  return 1;
}

void CContentButtonTabCtrl::RemovePage(CWnd* pPage) {
  // Runs backwards so that a removal does not shift entries still to be looked at. The buttons are
  // not touched.
  for (int i = m_Pages.Count() - 1; i >= 0; --i)
    if (m_Pages[i] == pPage) m_Pages.Remove(i);
}

bool CContentButtonTabCtrl::AddPageFrom(CVantorContentPage* pOther) {
  if (pOther == nullptr) return false;
  // Makes a new page of the same kind rather than taking over the window. The other page stays
  // with its owner, who has to remove it.
  if (!AddPage(pOther->Kind())) return false;
  if (CVantorContentPage* page = FindPage(pOther->Kind())) page->CopyLocationFrom(*pOther);
  Relayout();
  return true;
}

// ---- Selection

int CContentButtonTabCtrl::SelectPage(int index) {
  // Returns the previously active index. -1 stands for a bad index but also for no earlier
  // selection, so it does not prove a failure by itself.
  if (index < 0 || index >= m_Pages.Count()) return -1;
  const int old = m_nActive;
  m_nActive = index;
  // Released first and pressed second, so selecting the active page again leaves its button
  // pressed.
  if (CContentButtonTabCtrlButton* previous = GetButton(old); IsLive(previous)) previous->SetState(FALSE);
  if (CContentButtonTabCtrlButton* current = GetButton(index); IsLive(current)) current->SetState(TRUE);
  OnActivePageChanged(old, index);
  return old;
}

void CContentButtonTabCtrl::OnActivePageChanged(int /*oldIndex*/, int newIndex) {
  if (CWnd* page = GetPage(newIndex)) ShowPage(page);
  CWnd* parent = GetParent();
  CWnd* grandparent = parent != nullptr ? parent->GetParent() : nullptr;
  // If the bar two levels up floats, its window is brought to the front along with the page.
  if (CWnd* frame = FloatingFrameOf(dynamic_cast<CControlBar*>(grandparent))) frame->BringWindowToTop();
}

void CContentButtonTabCtrl::ShowPage(CWnd* pPage) {
  for (CWnd* page : m_Pages)
    if (page != pPage && IsLive(page) && page->IsWindowVisible()) page->ShowWindow(SW_HIDE);
  if (IsLive(pPage) && !pPage->IsWindowVisible()) pPage->ShowWindow(SW_SHOW);
}

BOOL CContentButtonTabCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A button click has zero in the high word; other notifications go to the base class.
  if (HIWORD(wParam) != 0) return CWnd::OnCommand(wParam, lParam);
  const UINT id = LOWORD(wParam);
  if (id == kHelpButtonId) {
    if (auto* bar = dynamic_cast<CVantorControlBar*>(FindParentControlBar(this))) {
      HELPINFO info{};
      info.cbSize = sizeof(info);
      info.iContextType = HELPINFO_WINDOW;
      info.iCtrlId = static_cast<int>(id);
      // For a button's command lParam is the window handle of that button, which the help request
      // passes on as its item.
      info.hItemHandle = reinterpret_cast<HANDLE>(lParam);
      ::GetCursorPos(&info.MousePos);
      bar->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    }
    return TRUE;
  }
  int matched = -1;
  // Makes the page buttons behave like a radio group: the clicked one is pressed and the others
  // are released.
  for (int i = 0; i < m_Buttons.Count(); ++i) {
    CContentButtonTabCtrlButton* button = m_Buttons[i];
    if (!IsLive(button)) continue;
    if (static_cast<UINT>(button->GetDlgCtrlID()) == id) {
      button->SetState(TRUE);
      matched = i;
    } else if (button->Kind() != kContentHelpButtonKind) {
      button->SetState(FALSE);
    }
  }
  if (matched < 0) return CWnd::OnCommand(wParam, lParam);
  // The help button was dealt with above, so the button's index is also a page index.
  SelectPage(matched);
  Invalidate(FALSE);
  return TRUE;
}

void CContentButtonTabCtrl::Relayout() {
  if (!IsLive(this)) return;
  CRect client;
  GetClientRect(&client);
  // Needed when the set of buttons changes without a change of size, as no WM_SIZE arrives then.
  Layout(client.Width(), client.Height());
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// ---- Layout and painting

void CContentButtonTabCtrl::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  Layout(cx, cy);
}

void CContentButtonTabCtrl::Layout(int cx, int cy) {
  // A minimised or empty window keeps its last layout.
  if (cx <= 0 || cy <= 0) return;
  CRect client;
  GetClientRect(&client);
  m_rcPage = client;
  m_rcPage.left += 2;
  m_rcPage.right -= 2;
  m_rcPage.bottom -= 2;

  // Buttons row by row; a row takes at least one button.
  int x = client.left, y = client.top;
  int bottom = client.top;
  for (CContentButtonTabCtrlButton* button : m_Buttons) {
    // In a client area 100 wide, three buttons stand at 0, 26 and 52. The fourth would end at 104,
    // so it starts a new row at x 0, y 24.
    if (x != client.left && x + kButtonWidth > client.right) {
      x = client.left;
      y += kButtonHeight + kRowGap;
    }
    if (IsLive(button)) button->MoveWindow(x, y, kButtonWidth, kButtonHeight);
    bottom = y + kButtonHeight;
    x += kButtonWidth;
  }
  m_rcStrip = client;
  // The strip reaches from under the last button row to the bottom of the window and is what
  // OnPaint draws as the tab's pane.
  m_rcStrip.top = bottom;
  m_rcPage.top = bottom + 2;
  if (m_rcPage.bottom < m_rcPage.top) m_rcPage.bottom = m_rcPage.top;
  // For a 200 by 300 client area with one row, the page ends up at 4, 26, 196, 296, inside the
  // pane's border.
  m_rcPage.DeflateRect(2, 2);

  // Hidden pages are moved too, so switching to one needs no new layout.
  for (CWnd* page : m_Pages)
    if (IsLive(page)) page->MoveWindow(&m_rcPage);
}

void CContentButtonTabCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));

  CRect activeButton;
  const CRect* active = nullptr;
  if (CContentButtonTabCtrlButton* button = GetButton(m_nActive); IsLive(button) && m_nActive < m_Pages.Count()) {
    // The button's window rectangle comes in screen coordinates and is turned into those of this
    // control for drawing.
    button->GetWindowRect(&activeButton);
    ScreenToClient(&activeButton);
    active = &activeButton;
  }

  if (VantorApp().VisualStylesActive()) {
    // Made at the first themed paint and kept. If the theme cannot be opened it is dropped again,
    // this paint falls back to PaintPlain, and the next one retries.
    if (m_pThemeDraw == nullptr) m_pThemeDraw = new CQuarnUiThemeDraw(L"TAB", m_hWnd);
    if (m_pThemeDraw->IsInitialized()) {
      m_pThemeDraw->DrawBackground(dc.GetSafeHdc(), kTabPartBody, 0, m_rcStrip);
      // Leaves out the pane's top edge below the active button, so the two look joined. A button
      // in an upper row does not touch the pane and gets no gap.
      if (active != nullptr && active->bottom == m_rcStrip.top)
        dc.ExcludeClipRect(active->left + 1, active->top, active->right - 1, active->bottom + 1);
      m_pThemeDraw->DrawBackground(dc.GetSafeHdc(), kTabPartPane, 0, m_rcStrip);
      return;
    }
    delete m_pThemeDraw;
    m_pThemeDraw = nullptr;
  }
  PaintPlain(dc, active);
}

void CContentButtonTabCtrl::PaintPlain(CDC& dc, const CRect* activeButton) {
  CRect pane = m_rcStrip;
  dc.DrawEdge(&pane, EDGE_RAISED, BF_LEFT | BF_RIGHT | BF_BOTTOM);
  if (activeButton == nullptr) {
    pane = m_rcStrip;
    dc.DrawEdge(&pane, EDGE_RAISED, BF_TOP);
    return;
  }
  // The top edge is drawn in two parts around the active button. With a strip from 0 to 200 and
  // the button from 26 to 52, they run from 0 to 26 and from 52 to 200.
  CRect left(m_rcStrip.left, m_rcStrip.top, activeButton->left, m_rcStrip.bottom);
  if (left.right > left.left) dc.DrawEdge(&left, EDGE_RAISED, BF_TOP);
  CRect right(activeButton->right, m_rcStrip.top, m_rcStrip.right, m_rcStrip.bottom);
  if (right.right > right.left) dc.DrawEdge(&right, EDGE_RAISED, BF_TOP);
  // The active button is in an upper row, so an outline is drawn from its top down to the pane to
  // connect them.
  if (activeButton->bottom < m_rcStrip.top) {
    CRect bridge(activeButton->left, activeButton->top, activeButton->right, m_rcStrip.top);
    dc.DrawEdge(&bridge, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
  }
}

// ---- Tooltips

BOOL CContentButtonTabCtrl::PreTranslateMessage(MSG* pMsg) {
  // Passed on before the base class, which may use up the message.
  RelayMouseToToolTip(m_ToolTip, m_hWnd, pMsg);
  return CWnd::PreTranslateMessage(pMsg);
}

BOOL CContentButtonTabCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  // The null test that follows matters when the tooltip was never created: its null handle would
  // equal a null sender.
  if (header != nullptr && header->code == TTN_SHOW && header->hwndFrom == m_ToolTip.GetSafeHwnd() &&
      header->hwndFrom != nullptr) {
    OnToolTipShow(const_cast<NMHDR*>(header), pResult);
    return TRUE;
  }
  return CWnd::OnNotify(wParam, lParam, pResult);
}

void CContentButtonTabCtrl::OnToolTipShow(NMHDR*, LRESULT* pResult) {
  // Zero lets the tooltip appear at its default place.
  if (pResult != nullptr) *pResult = 0;
  CWnd* frame = FloatingFrameOf(FindParentControlBar(this));
  const HWND tip = m_ToolTip.GetSafeHwnd();
  if (frame == nullptr || tip == nullptr) return;
  // GW_HWNDNEXT walks down the z-order, so the loop meets the tip only if it lies below the
  // floating frame. A tip above the frame is left alone.
  for (HWND after = ::GetWindow(frame->GetSafeHwnd(), GW_HWNDNEXT); after != nullptr;
       after = ::GetWindow(after, GW_HWNDNEXT)) {
    if (after != tip) continue;
    ::SetWindowPos(tip, frame->GetSafeHwnd(), 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_HIDEWINDOW | SWP_NOOWNERZORDER | SWP_ASYNCWINDOWPOS);
    return;
  }
}
