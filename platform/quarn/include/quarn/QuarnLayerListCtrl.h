// The host's layer list: a live window on the host's main window that lists
// the layers of the open document, one row per layer that is not deleted,
// in layer table order, each row kLayerRowHeight pixels high from the top
// of the client area. The host keeps it up to date (every paint and every
// hit test reads the table as it is), and it is the only place a drag can
// land on a layer (see quarn/QuarnDropTarget.h).
#pragma once

#include <afxwin.h>

class CQuarnLayerListCtrl : public CWnd {
 public:
  static constexpr int kLayerRowHeight = 20;

  // Rows of the open document's layers (0 without a document).
  int RowCount() const;
  // The layer table index shown in a row, or -1 for no such row.
  int LayerIndexOfRow(int row) const;
  // The row that shows a layer (by table index), or -1.
  int RowOfLayer(int layerIndex) const;
  // The layer table index of the row under a point in client coordinates,
  // or -1 (outside the window's client area or below the last row).
  int HitTestLayer(CPoint point) const;
  // The row's rectangle in client coordinates; false for no such row.
  bool GetRowRect(int row, RECT& rect) const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
