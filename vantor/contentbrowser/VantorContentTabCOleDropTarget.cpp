/*
 * Takes a dragged content tab through the OLE drop stages and ends with a page on the strip under
 * the pointer or a floating control bar. OnDragEnter reads the record into m_tabClip and notes the
 * mouse button; OnDrop works from those two members and not from the data object it is given, so
 * an enter must come before a drop. IsValidTab is asked again at the drop because the strip can
 * change while the drag goes on. The cursor drawn here reaches OnDragOver through the plug-in's
 * resources, under one shared id.
 */
#include "VantorContentTabCOleDropTarget.h"

#include <quarn/QuarnApp.h>
#include <quarn/QuarnDockBar.h>
#include <win32/resources.h>

#include "contentbrowser/ContentButtonTabCtrl.h"
#include "contentbrowser/ContentTabCtrl.h"
#include "contentbrowser/VantorContentPage.h"
#include "contentbrowser/VantorControlBar.h"
#include "core/VantorApp.h"
#include "resources/VantorResourceIds.h"

namespace {

constexpr int kDragCursorId = 13008;
// The kind of the tab manager's default entry, which stands for no content kind.
constexpr int kNoKind = 16;

// A content tab strip at the window, its ancestors, or down the chain of
// first children below it.
CContentTabCtrl* StripAt(HWND window) {
  // FromHandlePermanent answers only for windows that already have a CWnd object attached and
  // makes no temporary wrapper, so a foreign window gives null and the walk goes on.
  for (HWND h = window; h != nullptr; h = ::GetParent(h))
    if (auto* strip = dynamic_cast<CContentTabCtrl*>(CWnd::FromHandlePermanent(h))) return strip;
  for (HWND h = window != nullptr ? ::GetWindow(window, GW_CHILD) : nullptr; h != nullptr; h = ::GetWindow(h, GW_CHILD))
    if (auto* strip = dynamic_cast<CContentTabCtrl*>(CWnd::FromHandlePermanent(h))) return strip;
  return nullptr;
}

// The cursor: a four-way arrow on a tab, 32 x 32 pixels with alpha.
win32::ImageResource MakeDragCursor() {
  win32::ImageResource cursor;
  cursor.id = kDragCursorId;
  cursor.width = cursor.height = 32;
  // The top byte of a pixel is its alpha: the image starts fully transparent and put() lays opaque
  // black or white over it.
  cursor.pixels.assign(32 * 32, 0x00000000u);
  auto put = [&cursor](int x, int y, uint32_t pixel) {
    // Rows are stored one after another, so (8, 18) lands at 18 * 32 + 8 = 584. Points outside the
    // square are dropped rather than wrapping into the next row.
    if (x >= 0 && x < 32 && y >= 0 && y < 32) cursor.pixels[static_cast<size_t>(y) * 32 + static_cast<size_t>(x)] = pixel;
  };
  // The tab: a frame with a raised top edge.
  for (int x = 8; x < 30; ++x) {
    put(x, 18, 0xFF000000u);
    put(x, 30, 0xFF000000u);
  }
  for (int y = 18; y <= 30; ++y) {
    put(8, y, 0xFF000000u);
    put(29, y, 0xFF000000u);
  }
  for (int y = 19; y < 30; ++y)
    for (int x = 9; x < 29; ++x) put(x, y, 0xFFFFFFFFu);
  // The arrow at the hot spot.
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x <= y / 2 + 1 && x < 8; ++x) put(x, y, x == 0 || x == y / 2 + 1 || y == 13 ? 0xFF000000u : 0xFFFFFFFFu);
  return cursor;
}

}  // namespace

void AddContentTabDropTargetResources(win32::ResourceTable& table) { table.icons.push_back(MakeDragCursor()); }

CVantorContentTabCOleDropTarget::CVantorContentTabCOleDropTarget() = default;

CVantorContentTabCOleDropTarget::~CVantorContentTabCOleDropTarget() { ReleaseDragCursor(); }

void CVantorContentTabCOleDropTarget::ReleaseDragCursor() {
  if (m_hDragCursor != nullptr) DestroyCursor(m_hDragCursor);
  // Cleared so that a second call does nothing and the next OnDragOver loads the cursor again.
  m_hDragCursor = nullptr;
}

bool CVantorContentTabCOleDropTarget::IsValidTab(const CVantorContentTabClipData& tab) {
  CContentTabCtrl* strip = tab.TabControl();
  // The strip is tested before it is asked for its count below; a strip with three tabs accepts
  // the indexes 0 to 2.
  if (strip == nullptr || tab.tabIndex < 0 || tab.contentKind == kNoKind) return false;
  return tab.tabIndex < strip->GetItemCount();
}

bool CVantorContentTabCOleDropTarget::AcceptsDataObject(COleDataObject* pDataObject) {
  // The format is tested before the record is read. Only the kind is looked at here, so a drag
  // accepted at this point can still be refused by OnDragEnter.
  return pDataObject != nullptr && pDataObject->IsDataAvailable(GetVantorContentTabClipFormat()) &&
         ReadContentTabClipData(*pDataObject).contentKind != CVantorContentTabClipData::Empty().contentKind;
}

DROPEFFECT CVantorContentTabCOleDropTarget::OnDragEnter(CWnd*, COleDataObject* pDataObject, DWORD dwKeyState,
                                                        CPoint) {
  // Emptied first, so that a null data object does not leave the record of an earlier drag in
  // place.
  m_tabClip = CVantorContentTabClipData::Empty();
  if (pDataObject != nullptr) m_tabClip = ReadContentTabClipData(*pDataObject);
  if (!IsValidTab(m_tabClip)) return DROPEFFECT_NONE;
  // Kept for OnDrop, which is not passed the key state.
  m_rightButton = (dwKeyState & MK_RBUTTON) != 0;
  return DROPEFFECT_MOVE;
}

DROPEFFECT CVantorContentTabCOleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) {
  if (m_hDragCursor == nullptr) m_hDragCursor = ::LoadCursorW(VantorApp().m_hInstance, MAKEINTRESOURCEW(kDragCursorId));
  if (m_hDragCursor != nullptr) ::SetCursor(m_hDragCursor);
  return DROPEFFECT_MOVE;
}

bool CVantorContentTabCOleDropTarget::OnDrop(CWnd* pWnd, COleDataObject*, DROPEFFECT, CPoint point) {
  if (!IsValidTab(m_tabClip)) return false;
  // Makes the host application's MFC module state current until this function returns. The handle
  // map that StripAt searches belongs to the current state.
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (m_rightButton) return false;
  // The drop may have come after the strip lost its tab or its window.
  if (!IsValidTab(m_tabClip) || QuarnApp().MainWnd() == nullptr) return false;

  POINT screen{point.x, point.y};
  // A client point (10, 20) in a window whose client area starts at (300, 200) becomes (310, 220).
  // Without a window the point is used as it came.
  if (pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr) ::ClientToScreen(pWnd->GetSafeHwnd(), &screen);
  if (CContentTabCtrl* strip = StripAt(::WindowFromPoint(screen))) return strip->AddDroppedPage(m_tabClip, strip);

  CContentTabCtrl* source = m_tabClip.TabControl();
  CQuarnUiDockBar* toFloat = nullptr;
  bool result = false;
  // A lone tab moves with its whole bar: no bar is made, and the result stays false even though
  // the bar floats.
  if (source->GetItemCount() < 2) {
    toFloat = dynamic_cast<CQuarnUiDockBar*>(FindParentControlBar(source));
  } else {
    CVantorControlBar* bar = VantorApp().CreateControlBar(m_tabClip.contentKind);
    if (bar == nullptr) return false;
    // The dragged page is only a source for the location and stays in its strip. If either page is
    // missing the copy is skipped, and the new bar still floats.
    auto* page = dynamic_cast<CVantorContentPage*>(source->GetPage(m_tabClip.tabIndex));
    CContentButtonTabCtrl& tabs = bar->TabCtrl();
    auto* first = tabs.PageCount() > 0 ? dynamic_cast<CVantorContentPage*>(tabs.GetPage(0)) : nullptr;
    if (page != nullptr && first != nullptr) first->CopyLocationFrom(*page);
    toFloat = bar;
    result = true;
  }
  if (toFloat != nullptr) {
    CQuarnUiDockBarManager& manager = QuarnApp().QuarnUiDockBarManager();
    manager.FloatDockBar(toFloat, screen);
    manager.ShowDockBar(toFloat, true, false);
  }
  return result;
}

DROPEFFECT CVantorContentTabCOleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) {
  // As with COleDropTarget::OnDropEx, -1 is not a drop effect but the answer that nothing was done
  // here.
  return static_cast<DROPEFFECT>(-1);
}

void CVantorContentTabCOleDropTarget::OnDragLeave(CWnd*) { m_tabClip = CVantorContentTabClipData::Empty(); }
