/*
 * Keeps a row of panes in one array and leaves the work that needs a library to the linked
 * control. Mouse handlers turn a client point into a pane index, then either send the pane itself,
 * for use during the call, or post its index, for use later. Pictures, pane sizes and library
 * changes come in through the same registered message. OnSize just posts the new size to the
 * controls; the panes get their rectangles when code 2 arrives here. Shortcuts outlive the window
 * through SavedPanes, which OnDestroy fills and SetPaneSetId reads.
 */
#include "StaticPreviewWnd.h"

#include <QuarnSdk.h>
#include <quarn/QuarnUiOptionsListCtrl.h>

#include <algorithm>

#include "contentbrowser/LibraryClipRecord.h"
#include "core/VantorLocalize.h"
#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryListCtrl.h"
#include "libraries/LibraryTreeCtrl.h"

constinit VantorStatic<CStaticPreviewWnd::CSavePaneList> CStaticPreviewWnd::SavedPanes;

const LX_UUID CStaticPreviewWnd::kContentPageMaterials = {
    0x4A5D183B, 0xE258, 0x4AC2, {0xAA, 0x69, 0xB6, 0xFE, 0x88, 0xAF, 0x7A, 0x8C}};
const LX_UUID CStaticPreviewWnd::kContentPagePlants = {
    0x45F662D2, 0x0F05, 0x4FE7, {0xAE, 0xA9, 0x2E, 0x77, 0x97, 0xBC, 0xEC, 0x85}};
const LX_UUID CStaticPreviewWnd::kBrowserMaterials = {
    0xDE2F9CF9, 0x634E, 0x4535, {0xA3, 0xCD, 0x8E, 0x43, 0x39, 0x3F, 0xF6, 0x39}};
const LX_UUID CStaticPreviewWnd::kBrowserPlants = {
    0xB2A29FAF, 0x1315, 0x4276, {0x82, 0x0A, 0xEF, 0x43, 0x60, 0x84, 0x88, 0x3B}};

namespace {

// ON_REGISTERED_MESSAGE below keeps the address of this variable, not its value, so it has to be a
// variable that lasts as long as the message map.
const UINT kLibraryCtrlMessage = RegisterLibraryCtrlMessage();

// A press that moves further than this (straight-line distance, pixels)
// starts a drag; up to it, the release is a click.
constexpr int kDragThreshold = 10;

// The object attached to a window that still lives, of the given class.
template <class T>
T* Live(HWND window) {
  // A handle can outlive its window and be reused. IsWindow catches the first case, the
  // dynamic_cast a reuse by a window of another class, and FromHandlePermanent makes no temporary
  // wrapper.
  if (window == nullptr || !::IsWindow(window)) return nullptr;
  return dynamic_cast<T*>(CWnd::FromHandlePermanent(window));
}

// Any of the three low style bits counts as a frame. Layout and painting share this test, so the 1
// pixel inset and the drawn frame agree.
bool IsFramed(DWORD style) { return (style & 7) != 0; }

}  // namespace

// ---- The saved pane sets

CStaticPreviewWnd::CSavePaneList::Entry* CStaticPreviewWnd::CSavePaneList::Find(const LX_UUID& id) {
  // Entries are held by pointer, so a result stays valid while Add grows the vector, until Empty.
  for (const std::unique_ptr<Entry>& entry : m_entries)
    if (LX_UuidCompare(entry->id, id) == 0) return entry.get();
  return nullptr;
}

CStaticPreviewWnd::CSavePaneList::Entry& CStaticPreviewWnd::CSavePaneList::Add(const LX_UUID& id) {
  // An id that is already there gives its existing entry, so there is one entry per id.
  if (Entry* entry = Find(id)) return *entry;
  m_entries.push_back(std::make_unique<Entry>());
  m_entries.back()->id = id;
  return *m_entries.back();
}

// ---- The window

BEGIN_MESSAGE_MAP(CStaticPreviewWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_CONTEXTMENU()
  ON_WM_DESTROY()
  ON_COMMAND(CStaticPreviewWnd::IDC_ARROW_BUTTON, &CStaticPreviewWnd::OnArrowButton)
  ON_REGISTERED_MESSAGE(kLibraryCtrlMessage, &CStaticPreviewWnd::OnLibraryCtrlMessage)
END_MESSAGE_MAP()

// The host gives no item control font here, so the ">" button keeps the
// width it has without one.
CStaticPreviewWnd::CStaticPreviewWnd() {
  // The overflow button is as wide as a line of the host's item font is
  // high, and at least two ">" of it wide; without the font it keeps 13.
  CFont* font = QuarnUiPaintManager().GetItemControlFont(false, true, false, QuarnUiScaleLocalizedFonts());
  CDC dc;
  if (font == nullptr || !dc.CreateCompatibleDC(nullptr)) return;
  CFont* old = dc.SelectObject(font);
  const CSize ok = dc.GetTextExtent(LocalizeString(L"OK", 1566));
  const CSize arrow = dc.GetTextExtent(L">");
  dc.SelectObject(old);
  // With "OK" 16 high and ">" 7 wide this gives max(16, 14) = 16; with ">" 9 wide it gives 18.
  m_arrowWidth = std::max(static_cast<int>(ok.cy), 2 * static_cast<int>(arrow.cx));
}

CStaticPreviewWnd::~CStaticPreviewWnd() {
  // The window must go while this class is still whole: OnDestroy then still reaches this object
  // and can save m_panes. In the base destructor it would be too late for both.
  if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CStaticPreviewWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(nullptr, L"", style, rect, parent, id);
}

CLibraryTreeCtrl* CStaticPreviewWnd::LinkedTree() const { return Live<CLibraryTreeCtrl>(m_tree); }
CLibraryListCtrl* CStaticPreviewWnd::LinkedList() const { return Live<CLibraryListCtrl>(m_list); }

// Takes the handle of the moment, so the control must already have its window; linked earlier, it
// counts as no control.
void CStaticPreviewWnd::SetLinkedTree(CLibraryTreeCtrl* tree) { m_tree = tree != nullptr ? tree->m_hWnd : nullptr; }
void CStaticPreviewWnd::SetLinkedList(CLibraryListCtrl* list) { m_list = list != nullptr ? list->m_hWnd : nullptr; }

CWnd* CStaticPreviewWnd::LinkedControl() const {
  if (CLibraryTreeCtrl* tree = LinkedTree()) return tree;
  return LinkedList();
}

int CStaticPreviewWnd::GetContentType() const {
  if (CLibraryTreeCtrl* tree = LinkedTree()) return tree->GetContentType();
  if (CLibraryListCtrl* list = LinkedList())
    if (CLibraryTreeCtrl* tree = list->PartnerTree()) return tree->GetContentType();
  return 16;
}

CLibraryCtrlPreviewPaneItem* CStaticPreviewWnd::PaneAt(int index) { return m_panes.At(index); }

bool CStaticPreviewWnd::HoldsPane(const CLibraryCtrlPreviewPaneItem* pane) const {
  // Compares addresses without reading through the pointer, so the caller may ask about a pane
  // that no longer exists.
  for (int i = 0; i < m_panes.Count(); ++i)
    if (&m_panes[i] == pane) return true;
  return false;
}

CButton* CStaticPreviewWnd::ArrowButton() {
  return ::IsWindow(m_arrowButton.m_hWnd) ? &m_arrowButton : nullptr;
}

// The address of the pane is good for the length of the call, since a growing array may move its
// panes. One control gets the message, the tree before the list; 0 comes back when neither lives.
LRESULT CStaticPreviewWnd::SendToLinkedControl(int code, CLibraryCtrlPreviewPaneItem& pane) {
  CWnd* control = LinkedControl();
  if (control == nullptr) return 0;
  return control->SendMessage(kLibraryCtrlMessage, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(&pane));
}

// Unlike SendToLinkedControl, this reaches both controls when both are linked.
void CStaticPreviewWnd::PostToControls(int code, int paneIndex) {
  const LPARAM index = static_cast<LPARAM>(paneIndex);
  if (CLibraryTreeCtrl* tree = LinkedTree()) tree->PostMessage(kLibraryCtrlMessage, static_cast<WPARAM>(code), index);
  if (CLibraryListCtrl* list = LinkedList()) list->PostMessage(kLibraryCtrlMessage, static_cast<WPARAM>(code), index);
}

// ---- Saved pane sets

void CStaticPreviewWnd::SetPaneSetId(const LX_UUID& id) {
  if (LX_UuidIsNil(id)) return;
  m_paneSetId = id;
  CSavePaneList::Entry* entry = SavedPanes.IsConstructed() ? SavedPanes->Find(id) : nullptr;
  if (entry == nullptr) return;
  // Pane 0 has to exist first, or the first saved shortcut would be appended in its place. With no
  // panes and a saved set of three, pane 0 is made here and saved panes 1 and 2 land at 1 and 2.
  if (m_panes.Count() == 0) m_panes.AppendNew().m_paneIndex = 0;
  for (int i = 1; i < entry->panes.Count(); ++i) {
    if (i < m_panes.Count())
      m_panes[i] = entry->panes[i];
    else
      m_panes.Append(entry->panes[i]);
  }
}

void CStaticPreviewWnd::SavePaneItems() {
  if (LX_UuidIsNil(m_paneSetId) || !SavedPanes.IsConstructed()) return;
  CSavePaneList::Entry& entry = SavedPanes->Add(m_paneSetId);
  // The old contents go first, so saving again replaces the set instead of adding to it.
  entry.panes.Empty();
  for (CLibraryCtrlPreviewPaneItem& pane : m_panes) {
    // The window's own panes are stripped, not just the copies. After a call the strip has nothing
    // to draw until it is laid out again, which is why this belongs to the end of the window.
    pane.m_paneRect = RECT{};
    pane.m_dib.DestroyDib();
    entry.panes.Append(pane);
  }
}

bool CStaticPreviewWnd::SetPaneItem(const CLibraryClipRecord& record, int n) {
  // Pane 0 is refused because it belongs to the live preview, and a slot must already exist:
  // nothing is appended here.
  if (n < 1 || n >= m_panes.Count()) return false;
  m_panes[n].SetItem(CLibraryCtrlItem(record));
  SendToLinkedControl(13, m_panes[n]);
  if (m_hWnd != nullptr) Invalidate(TRUE);
  return true;
}

void CStaticPreviewWnd::RenderFilledPanes() {
  if (LX_UuidIsNil(m_paneSetId) || m_panes.Count() < 2) return;
  bool any = false;
  for (int i = 0; i < m_panes.Count(); ++i) {
    if (!m_panes[i].HasDefinitionPath()) continue;
    SendToLinkedControl(13, m_panes[i]);
    any = true;
  }
  if (any && m_hWnd != nullptr) Invalidate(TRUE);
}

// ---- Layout

CRect CStaticPreviewWnd::InnerRect() const {
  CRect inner(0, 0, 0, 0);
  if (m_hWnd == nullptr) return inner;
  GetClientRect(&inner);
  if (IsFramed(GetStyle())) inner.DeflateRect(1, 1);
  return inner;
}

bool CStaticPreviewWnd::IsOverflowPane(int index, const CRect& inner) const {
  const CLibraryCtrlPreviewPaneItem& pane = m_panes[index];
  if (index < 1 || !pane.HasDefinitionPath()) return false;
  const RECT& r = pane.m_paneRect;
  // LayOutPanes gives an empty rectangle to a pane that begins beyond the strip.
  if (::IsRectEmpty(&r)) return true;
  // For a pane from 200 to 300 the limit is 300 - 25 = 275: an inner right edge of 275 still
  // passes, 274 makes it an overflow pane.
  return inner.right < r.right - (r.right - r.left) / 4;
}

void CStaticPreviewWnd::SetLivePicture(const CQuarnUiDib* dib) {
  if (m_panes.Count() == 0) m_panes.AppendNew().m_paneIndex = 0;
  CQuarnUiDib& live = m_panes[0].m_dib;
  if (dib != nullptr && dib->HasBitmap())
    live = *dib;
  else
    live.DestroyDib();
  if (m_hWnd != nullptr) Invalidate(TRUE);
}

void CStaticPreviewWnd::LayOutPanes(int width, int height) {
  if (m_hWnd == nullptr) return;
  const CRect inner = InnerRect();
  // The frame's width is added back for the ">" button, so that the button covers the frame at the
  // right edge.
  const int d = IsFramed(GetStyle()) ? 1 : 0;
  CRect pane;
  pane.left = inner.left;
  pane.right = pane.left + width;
  // A pane 50 high in an inner height of 60 starts 5 down. In a height of 40 the offset would be
  // -5, so top and bottom are held to the inner rectangle.
  pane.top = std::max(inner.top, inner.top + (inner.Height() - height) / 2);
  pane.bottom = std::min(inner.bottom, pane.top + height);

  bool needed = false;
  // The index runs on into the second loop. At a width of 100 and an inner rectangle from 0 to
  // 250, panes 0 to 2 are placed and the second loop starts at 3. A width below 1 places none, so
  // every pane gets an empty rectangle.
  int i = 0;
  // A width below 1 would never move on.
  for (; width >= 1 && inner.right >= pane.left; ++i, pane.OffsetRect(width, 0)) {
    if (i == m_panes.Count()) m_panes.AppendNew().m_paneIndex = i;
    // Set before code 13 goes out, because the picture is rendered for the new size.
    m_panes[i].m_paneRect = pane;
    if (!m_panes[i].HasDefinitionPath()) continue;
    SendToLinkedControl(13, m_panes[i]);
    if (inner.right < pane.right - pane.Width() / 4) needed = true;
  }
  for (; i < m_panes.Count(); ++i) {
    m_panes[i].m_paneRect = RECT{};
    if (m_panes[i].HasDefinitionPath()) needed = true;
  }
  // In a framed client 200 wide, inner.right is 199 and d is 1, so a width of 13 gives 187 to 200.
  // Must be set before ShowArrowButton, which places the button by it.
  m_arrowRect = CRect(inner.right + d - m_arrowWidth, inner.top, inner.right + d, inner.bottom);
  ShowArrowButton(needed);
  Invalidate(TRUE);
}

// For changes to the contents of slots, which leave the rectangles alone; LayOutPanes makes the
// decision itself while placing panes.
void CStaticPreviewWnd::UpdateArrowButton() {
  if (m_hWnd == nullptr) return;
  const CRect inner = InnerRect();
  bool needed = false;
  for (int i = 1; i < m_panes.Count() && !needed; ++i) needed = IsOverflowPane(i, inner);
  ShowArrowButton(needed);
}

void CStaticPreviewWnd::ShowArrowButton(bool needed) {
  if (::IsWindow(m_arrowButton.m_hWnd)) {
    m_arrowButton.ShowWindow(needed ? SW_SHOW : SW_HIDE);
    m_arrowButton.MoveWindow(&m_arrowRect, TRUE);
    return;
  }
  if (!needed) return;
  // A handle without a live window still ties the object to the old button; it is detached so that
  // Create can attach a new one.
  if (m_arrowButton.m_hWnd != nullptr) m_arrowButton.Detach();
  m_arrowButton.Create(L">", WS_CHILD | WS_VISIBLE, m_arrowRect, this, IDC_ARROW_BUTTON);
}

void CStaticPreviewWnd::OnArrowButton() {
  const CRect inner = InnerRect();
  CQuarnUiPopupMenu menu;
  std::vector<int> hidden;
  for (int i = 1; i < m_panes.Count(); ++i) {
    if (!IsOverflowPane(i, inner)) continue;
    const CLibraryCtrlPreviewPaneItem& pane = m_panes[i];
    const LX_wString text = pane.m_libraryName + L"\\" + pane.GetItemPath(false);
    // Menu ids are positions in this list counted from 1, which leaves 0 free for no choice. With
    // slots 3 and 5 hidden the ids are 1 and 2, and choice 2 gives hidden[1], slot 5.
    hidden.push_back(i);
    menu.AddItem(text, static_cast<int>(hidden.size()));
  }
  if (hidden.empty()) return;
  const POINT corner{inner.right, inner.top};
  const int choice = menu.PopUp(m_hWnd, corner, corner);
  if (choice < 1 || choice > static_cast<int>(hidden.size())) return;
  if (CLibraryCtrlPreviewPaneItem* pane = PaneAt(hidden[static_cast<size_t>(choice - 1)]))
    SendToLinkedControl(7, *pane);
}

// ---- Hit test and mouse

int CStaticPreviewWnd::HitTestPane(CPoint point) const {
  if (m_hWnd == nullptr) return -1;
  CRect area;
  GetClientRect(&area);
  if (::IsWindow(m_arrowButton.m_hWnd) && m_arrowButton.IsWindowVisible()) {
    CRect button;
    m_arrowButton.GetWindowRect(&button);
    ScreenToClient(&button);
    // PtInRect leaves out the right edge, so with the button at 187 the last column that counts is
    // 185.
    area.right = button.left - 1;
  }
  if (!area.PtInRect(point)) return -1;
  for (int i = 0; i < m_panes.Count(); ++i) {
    const RECT& pane = m_panes[i].m_paneRect;
    // Panes lie from left to right, so no later one can match. Empty rectangles begin at 0 and
    // pass this test, but hold no column.
    if (pane.left >= area.right) break;
    if (point.x >= pane.left && point.x < pane.right) return i;
  }
  return -1;
}

void CStaticPreviewWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  CWnd::OnLButtonDown(nFlags, point);
  m_pressPoint = point;
  m_hotPane = -1;
  const int hit = HitTestPane(point);
  // Pane 0 takes no press, and a capture held by another window of the thread is left alone; in
  // both cases m_hotPane stays -1 and the release does nothing.
  if (hit >= 1 && ::GetCapture() == nullptr) {
    m_hotPane = hit;
    SetCapture();
  }
}

void CStaticPreviewWnd::OnMouseMove(UINT nFlags, CPoint point) {
  CWnd::OnMouseMove(nFlags, point);
  if (m_hotPane <= 0 || m_hotPane >= m_panes.Count() || ::GetCapture() != m_hWnd) return;
  if (!m_panes[m_hotPane].HasDefinitionPath()) return;
  const long dx = point.x - m_pressPoint.x;
  const long dy = point.y - m_pressPoint.y;
  // Squares are compared, so no root is needed: a move of 6 by 8 gives 100 and is still a click, 6
  // by 9 gives 117 and starts a drag.
  if (dx * dx + dy * dy <= kDragThreshold * kDragThreshold) return;
  const int pane = m_hotPane;
  ::ReleaseCapture();
  // With the press forgotten and the capture released, the coming button release no longer counts
  // as a click.
  m_hotPane = -1;
  PostToControls(14, pane);
}

void CStaticPreviewWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  CWnd::OnLButtonUp(nFlags, point);
  const int hot = m_hotPane;
  m_hotPane = -1;
  if (::GetCapture() != m_hWnd) return;
  ::ReleaseCapture();
  // The release must fall on the pressed pane; moving off it cancels the click.
  if (hot < 1 || hot >= m_panes.Count() || HitTestPane(point) != hot) return;
  SendToLinkedControl(7, m_panes[hot]);
  // The control may have changed the slot during the send, and with it the need for the ">"
  // button.
  UpdateArrowButton();
}

void CStaticPreviewWnd::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CWnd::OnLButtonDblClk(nFlags, point);
  const int hit = HitTestPane(point);
  // Pane 0 counts here too. The release that follows sends no second click, since this handler
  // sets neither m_hotPane nor the capture.
  if (hit >= 0 && hit < m_panes.Count() && m_panes[hit].HasDefinitionPath()) PostToControls(8, hit);
}

void CStaticPreviewWnd::OnContextMenu(CWnd*, CPoint point) {
  CPoint client = point;
  ScreenToClient(&client);
  const int hit = HitTestPane(client);
  if (hit < 0 || hit >= m_panes.Count()) return;
  // Stored in client coordinates, and before the send, as the receiver gets nothing but the pane.
  m_panes[hit].m_menuPoint = client;
  SendToLinkedControl(9, m_panes[hit]);
  UpdateArrowButton();
}

// ---- Painting

void CStaticPreviewWnd::OnPaint() {
  CPaintDC dc(this);
  Paint(dc);
}

void CStaticPreviewWnd::Paint(CDC& dc) {
  const int saved = dc.SaveDC();
  CRect area;
  GetClientRect(&area);
  if (IsFramed(GetStyle())) {
    CBrush frame;
    frame.CreateSolidBrush(::GetSysColor(COLOR_BTNTEXT));
    dc.FrameRect(&area, &frame);
    area.DeflateRect(1, 1);
  }
  dc.SelectStockObject(ANSI_VAR_FONT);
  dc.FillSolidRect(&area, ::GetSysColor(COLOR_WINDOW));
  dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  dc.SetBkMode(TRANSPARENT);
  const wchar_t* hint = LocalizeString(L"Click here\nto save\nitem shortcut", 1567);
  const UINT format = DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS;

  for (int i = 0; i < m_panes.Count(); ++i) {
    const CLibraryCtrlPreviewPaneItem& pane = m_panes[i];
    const CRect rect(pane.m_paneRect);
    if (rect.IsRectEmpty()) continue;
    if (pane.m_dib.HasBitmap()) {
      pane.m_dib.Draw(dc.m_hDC, rect.left, rect.top);
    } else if (i >= 1) {
      CRect inside = rect;
      inside.DeflateRect(6, 6);
      CRect measured = inside;
      dc.DrawText(hint, -1, &measured, format | DT_CALCRECT);
      CRect text = measured;
      // DT_VCENTER works for single-line text only, so the measured block is centred by hand. In a
      // pane 100 wide, inside is 88; a hint 60 wide moves 14 further and starts 20 from the pane's
      // left.
      text.OffsetRect(inside.left + (inside.Width() - measured.Width()) / 2 - measured.left,
                      inside.top + (inside.Height() - measured.Height()) / 2 - measured.top);
      if (text.left < area.right) {
        // Keeps a gap of 4 to the edge. With the area ending at 250, a hint from 220 to 280 is cut
        // to 246; one that starts at 247 has no width left and is not drawn.
        if (text.right >= area.right) text.right = area.right - 4;
        if (text.Width() > 0) dc.DrawText(hint, -1, &text, format);
      }
    }
    if (i == 0) {
      CRect bevel = rect;
      dc.Draw3dRect(&bevel, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
      bevel.DeflateRect(1, 1);
      dc.Draw3dRect(&bevel, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    }
  }

  CPen line;
  line.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWTEXT));
  CPen* oldPen = dc.SelectObject(&line);
  // Stops at the first pane that reaches the right edge, which needs no line. An empty rectangle
  // has right 0, so the loop passes over it.
  for (int i = 0; i < m_panes.Count() && m_panes[i].m_paneRect.right < area.right; ++i) {
    const RECT& rect = m_panes[i].m_paneRect;
    if (::IsRectEmpty(&rect)) continue;
    dc.MoveTo(rect.right, area.top);
    dc.LineTo(rect.right, area.bottom);
  }
  dc.SelectObject(oldPen);
  dc.RestoreDC(saved);
}

// Paint fills the whole client area itself; erasing first would only add flicker.
BOOL CStaticPreviewWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CStaticPreviewWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // Code 2 differs by direction: the controls get the client size packed into lParam, while this
  // window gets a pointer to the pane's width and height.
  const LPARAM size = MAKELPARAM(cx, cy);
  if (CLibraryTreeCtrl* tree = LinkedTree()) tree->PostMessage(kLibraryCtrlMessage, 2, size);
  if (CLibraryListCtrl* list = LinkedList()) list->PostMessage(kLibraryCtrlMessage, 2, size);
}

void CStaticPreviewWnd::OnDestroy() {
  CWnd::OnDestroy();
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  m_hotPane = -1;
  if (!LX_UuidIsNil(m_paneSetId)) SavePaneItems();
}

// ---- Library changes

void CStaticPreviewWnd::OnDefinitionDeleted(const CLibraryCtrlItem& item) {
  if (item.m_kind != CLibraryCtrlItem::definition) return;
  bool any = false;
  for (CLibraryCtrlPreviewPaneItem& pane : m_panes) {
    if (!pane.HasDefinitionPath() || !SameLibraryItem(pane, item)) continue;
    // The slot is emptied but stays in the array, so the indices of the others hold.
    pane.Clear();
    any = true;
  }
  // A cleared slot no longer counts as overflow, so the button may have to go.
  UpdateArrowButton();
  if (any && m_hWnd != nullptr) Invalidate(TRUE);
}

// No repaint is asked for: the strip draws no names, and the ">" menu reads them when it opens.
void CStaticPreviewWnd::OnDefinitionRenamed(const CLibraryCtrlItem& oldItem, const CLibraryCtrlItem& newItem) {
  for (CLibraryCtrlPreviewPaneItem& pane : m_panes)
    if (pane.HasDefinitionPath() && SameLibraryItem(pane, oldItem)) pane.SetItem(newItem);
}

void CStaticPreviewWnd::OnDefinitionChanged(const CLibraryCtrlItem& item) {
  if (item.m_kind != CLibraryCtrlItem::definition) return;
  // The item may be one of the panes; the panes are compared with a copy.
  const CLibraryCtrlItem changed(item);
  bool any = false;
  for (int i = 0; i < m_panes.Count(); ++i) {
    if (!m_panes[i].HasDefinitionPath() || !SameLibraryItem(m_panes[i], changed)) continue;
    m_panes[i].SetItem(changed);
    SendToLinkedControl(13, m_panes[i]);
    any = true;
  }
  if (any && m_hWnd != nullptr) Invalidate(TRUE);
}

LRESULT CStaticPreviewWnd::OnLibraryCtrlMessage(WPARAM code, LPARAM lParam) {
  // The codes handled below carry a pointer that is read during the call, so they must be sent,
  // not posted, and 0 is ignored.
  if (lParam == 0) return 0;
  switch (code) {
    case 1:
      SetLivePicture(reinterpret_cast<const CQuarnUiDib*>(lParam));
      break;
    case 2: {
      const int* size = reinterpret_cast<const int*>(lParam);
      LayOutPanes(size[0], size[1]);
      break;
    }
    case 10:
      OnDefinitionDeleted(*reinterpret_cast<const CLibraryCtrlItem*>(lParam));
      break;
    case 11: {
      // Two pointers, the old item and then the new one; the rename is dropped when either is
      // null.
      const auto* items = reinterpret_cast<const CLibraryCtrlItem* const*>(lParam);
      if (items[0] != nullptr && items[1] != nullptr) OnDefinitionRenamed(*items[0], *items[1]);
      break;
    }
    case 12:
      OnDefinitionChanged(*reinterpret_cast<const CLibraryCtrlPreviewPaneItem*>(lParam));
      break;
    default:
      break;
  }
  return 0;
}
