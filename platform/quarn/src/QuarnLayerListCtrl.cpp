/*
 * Paints the active document's layers as a plain list of fixed-height rows and translates between
 * rows, layer table indices and client points. Deleted layers stay in the table but take no row,
 * so a row number and a layer index differ once a layer before it is deleted. Nothing is cached:
 * each call walks the layer table again, and without an active document the list is empty.
 * Painting and hit testing share kLayerRowHeight and the same row mapping, so a click lands on the
 * layer drawn there.
 */
#include "quarn/QuarnLayerListCtrl.h"

#include "quarn/QuarnApp.h"
#include "quarn/QuarnDoc.h"
#include "quarn/QuarnTables.h"

namespace {

const CQuarnLayerTable* Layers() {
  CQuarnDoc* doc = QuarnApp().ActiveDoc();
  return doc != nullptr ? &doc->LayerTable() : nullptr;
}

}  // namespace

int CQuarnLayerListCtrl::RowCount() const {
  const CQuarnLayerTable* layers = Layers();
  int rows = 0;
  for (int i = 0; layers != nullptr && i < layers->LayerCount(); ++i)
    if (!(*layers)[i].IsDeleted()) ++rows;
  return rows;
}

int CQuarnLayerListCtrl::LayerIndexOfRow(int row) const {
  const CQuarnLayerTable* layers = Layers();
  if (layers == nullptr || row < 0) return -1;
  for (int i = 0; i < layers->LayerCount(); ++i) {
    if ((*layers)[i].IsDeleted()) continue;
    // Counts row down over the live layers: with layer 1 of 0, 1, 2 deleted, row 1 passes layer 0,
    // skips 1 and returns 2.
    if (row-- == 0) return i;
  }
  return -1;
}

int CQuarnLayerListCtrl::RowOfLayer(int layerIndex) const {
  const CQuarnLayerTable* layers = Layers();
  if (layers == nullptr || layerIndex < 0 || layerIndex >= layers->LayerCount()) return -1;
  if ((*layers)[layerIndex].IsDeleted()) return -1;
  int row = 0;
  for (int i = 0; i < layerIndex; ++i)
    if (!(*layers)[i].IsDeleted()) ++row;
  return row;
}

int CQuarnLayerListCtrl::HitTestLayer(CPoint point) const {
  if (GetSafeHwnd() == nullptr) return -1;
  RECT client{};
  ::GetClientRect(GetSafeHwnd(), &client);
  if (point.x < client.left || point.x >= client.right || point.y < client.top || point.y >= client.bottom) return -1;
  // A point below the last layer gives a row past the end, which LayerIndexOfRow turns into -1.
  return LayerIndexOfRow((point.y - client.top) / kLayerRowHeight);
}

bool CQuarnLayerListCtrl::GetRowRect(int row, RECT& rect) const {
  if (GetSafeHwnd() == nullptr || row < 0 || row >= RowCount()) return false;
  RECT client{};
  ::GetClientRect(GetSafeHwnd(), &client);
  rect = RECT{client.left, client.top + row * kLayerRowHeight, client.right, client.top + (row + 1) * kLayerRowHeight};
  return true;
}

LRESULT CQuarnLayerListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(GetSafeHwnd(), &ps);
    if (dc != nullptr) {
      RECT client{};
      ::GetClientRect(GetSafeHwnd(), &client);
      ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
      const CQuarnLayerTable* layers = Layers();
      for (int row = 0, count = RowCount(); layers != nullptr && row < count; ++row) {
        RECT rect{};
        if (!GetRowRect(row, rect)) break;
        const CQuarnLayer& layer = (*layers)[LayerIndexOfRow(row)];
        ::DrawTextW(dc, static_cast<const wchar_t*>(layer.LayerName()), -1, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      }
    }
    ::EndPaint(GetSafeHwnd(), &ps);
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
