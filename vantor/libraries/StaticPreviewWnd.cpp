#include "StaticPreviewWnd.h"

#include <algorithm>

#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryListCtrl.h"
#include "libraries/LibraryTreeCtrl.h"

constinit VantorStatic<CStaticPreviewWnd::CSavePaneList> CStaticPreviewWnd::SavedPanes;

namespace {

const UINT kLibraryCtrlMessage = RegisterLibraryCtrlMessage();

// The object attached to a window that still lives, of the given class.
template <class T>
T* Live(HWND window) {
  if (window == nullptr || !::IsWindow(window)) return nullptr;
  return dynamic_cast<T*>(CWnd::FromHandlePermanent(window));
}

}  // namespace

BEGIN_MESSAGE_MAP(CStaticPreviewWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_REGISTERED_MESSAGE(kLibraryCtrlMessage, &CStaticPreviewWnd::OnLibraryCtrlMessage)
END_MESSAGE_MAP()

CStaticPreviewWnd::CStaticPreviewWnd() = default;

CStaticPreviewWnd::~CStaticPreviewWnd() {
  if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CStaticPreviewWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(nullptr, L"", style, rect, parent, id);
}

CLibraryTreeCtrl* CStaticPreviewWnd::LinkedTree() const { return Live<CLibraryTreeCtrl>(m_tree); }
CLibraryListCtrl* CStaticPreviewWnd::LinkedList() const { return Live<CLibraryListCtrl>(m_list); }

// Shortcut panes are not kept yet, so a new link has no filled panes to
// render again.
void CStaticPreviewWnd::SetLinkedTree(CLibraryTreeCtrl* tree) { m_tree = tree != nullptr ? tree->m_hWnd : nullptr; }
void CStaticPreviewWnd::SetLinkedList(CLibraryListCtrl* list) { m_list = list != nullptr ? list->m_hWnd : nullptr; }

int CStaticPreviewWnd::GetContentType() const {
  if (CLibraryTreeCtrl* tree = LinkedTree()) return tree->GetContentType();
  if (CLibraryListCtrl* list = LinkedList())
    if (CLibraryTreeCtrl* tree = list->PartnerTree()) return tree->GetContentType();
  return 16;
}

int CStaticPreviewWnd::HitTestPane(CPoint point) const {
  if (m_hWnd == nullptr) return -1;
  CRect area;
  GetClientRect(&area);
  if (::IsWindow(m_arrowButton.m_hWnd) && m_arrowButton.IsWindowVisible()) {
    CRect button;
    m_arrowButton.GetWindowRect(&button);
    ScreenToClient(&button);
    area.right = button.left - 1;
  }
  if (!area.PtInRect(point)) return -1;
  for (int i = 0; i < m_panes.Count(); ++i) {
    const RECT& pane = m_panes[i].m_paneRect;
    if (pane.left >= area.right) break;
    if (point.x >= pane.left && point.x < pane.right) return i;
  }
  return -1;
}

bool CStaticPreviewWnd::HoldsPane(const CLibraryCtrlPreviewPaneItem* pane) const {
  for (int i = 0; i < m_panes.Count(); ++i)
    if (&m_panes[i] == pane) return true;
  return false;
}

CWnd* CStaticPreviewWnd::LinkedControl() const {
  if (CLibraryTreeCtrl* tree = LinkedTree()) return tree;
  return LinkedList();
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
  CRect inner;
  GetClientRect(&inner);
  if ((GetStyle() & 7) != 0) inner.DeflateRect(1, 1);
  CRect pane;
  pane.left = inner.left;
  pane.right = pane.left + width;
  pane.top = std::max(inner.top, inner.top + (inner.Height() - height) / 2);
  pane.bottom = std::min(inner.bottom, pane.top + height);

  CWnd* control = LinkedControl();
  int i = 0;
  // A width below 1 would never move on.
  for (; width >= 1 && inner.right >= pane.left; ++i, pane.OffsetRect(width, 0)) {
    if (i == m_panes.Count()) m_panes.AppendNew().m_paneIndex = i;
    m_panes[i].m_paneRect = pane;
    if (m_panes[i].HasDefinitionPath() && control != nullptr)
      control->SendMessage(kLibraryCtrlMessage, 13, reinterpret_cast<LPARAM>(&m_panes[i]));
  }
  for (; i < m_panes.Count(); ++i) m_panes[i].m_paneRect = RECT{};
  Invalidate(TRUE);
}

void CStaticPreviewWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
  for (const CLibraryCtrlPreviewPaneItem& pane : m_panes) {
    if (!pane.m_dib.HasBitmap() || ::IsRectEmpty(&pane.m_paneRect)) continue;
    pane.m_dib.Draw(dc.m_hDC, pane.m_paneRect.left, pane.m_paneRect.top);
  }
}

BOOL CStaticPreviewWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CStaticPreviewWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  const LPARAM size = MAKELPARAM(cx, cy);
  if (CLibraryTreeCtrl* tree = LinkedTree()) tree->PostMessage(kLibraryCtrlMessage, 2, size);
  if (CLibraryListCtrl* list = LinkedList()) list->PostMessage(kLibraryCtrlMessage, 2, size);
}

LRESULT CStaticPreviewWnd::OnLibraryCtrlMessage(WPARAM code, LPARAM lParam) {
  switch (code) {
    case 1:
      SetLivePicture(reinterpret_cast<const CQuarnUiDib*>(lParam));
      break;
    case 2:
      if (const int* size = reinterpret_cast<const int*>(lParam)) LayOutPanes(size[0], size[1]);
      break;
    default:
      break;
  }
  return 0;
}
