// The host's grid list: a report list view (CListCtrl) whose rows are cut
// into cells by its columns, and whose cells the user edits in place.
//
// Cells. Columns lie side by side from the list's left edge, each as wide
// as its column width; rows are the list view's rows. GetCellRect and
// CellHitTest map between cells and client points.
//
// Mouse. A left press on a cell calls OnLButtonDownOnItem(row, column). The
// grid's own handling of it gives the list the focus and selects the row
// alone (with the focus state), then calls OnSelectionChanged(row, column);
// when the row already was the one selected row and cell editing is on
// (Setup), it calls OnEditItem(row, column) instead. A press below the rows
// ends the selection. A double click on a cell selects its row and calls
// OnEditItem. A press anywhere first ends a running edit (as Enter would).
//
// In-place edit. EditCell(row, column) lays an edit box over the cell: a
// child "Edit" window of the list, id kCellEditId, named "Cell" for the
// scripted user (QUARN_CONTROL_LABEL_PROP), holding the cell's text all
// selected and having the focus. Enter, and the loss of the focus, end the
// edit: the box goes, then OnEndEdit(row, column, text) gets its text.
// Escape ends it without OnEndEdit; so does the list's destruction. The
// grid's own OnEditItem edits the cell; its own OnEndEdit puts the text
// into the cell.
//
// Drawing. The grid's rows are owner-drawn: the grid paints its client
// area in the window colour and has each row in sight drawn by DrawItem
// (rcItem the row across the client width, itemState ODS_SELECTED and
// ODS_FOCUS as the row's states say, itemData the row's item data). The
// grid's own DrawItem draws the cells' texts on the row's colours; a
// derived list draws its own rows.
//
// Columns. The grid has no header to drag; EnableColumnResizing records
// whether the host would let the user size a column.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <vector>

class CQuarnUiGridListCtrl : public CListCtrl {
 public:
  // The id of the in-place edit box.
  static constexpr UINT kCellEditId = 0x7FF0;

  CQuarnUiGridListCtrl();
  ~CQuarnUiGridListCtrl() override;

  // After the columns were inserted: report rows, with full-row selection and grid lines as asked, and whether a press on the
  // selected row's cell edits it. False when the list has no window.
  bool Setup(bool fullRowSelect, bool gridLines, bool cellEditing);
  bool CellEditing() const { return m_cell_editing; }

  int GetColumnCount() const;
  // 0 for no such column.
  int GetColumnWidth(int column) const;
  void EnableColumnResizing(int column, bool enable);
  // True for columns never switched off (and for any column of a grid
  // that has none).
  bool IsColumnResizingEnabled(int column) const;

  // The cell's rectangle in client coordinates; false for no such cell.
  bool GetCellRect(int row, int column, RECT& rect) const;
  // The cell under the client point; false when no row is there. Beside
  // the last column the column is -1.
  bool CellHitTest(POINT point, int& row, int& column) const;

  // Selects the row alone and gives it the focus state.
  void SelectRow(int row);

  // See the top of this file. False when the cell does not exist or the
  // box cannot be made; a running edit ends (as Enter) first.
  bool EditCell(int row, int column);
  // Ends the running edit: with cancel as Escape, else as Enter. False
  // when none runs.
  bool EndCellEdit(bool cancel);
  bool IsEditing() const { return m_edit_row >= 0; }
  int EditRow() const { return m_edit_row; }
  int EditColumn() const { return m_edit_column; }
  // The edit box while an edit runs, else null.
  CEdit* CellEditor();

  // The owner draw of one row (see the top of this file).
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  // The grid's handling of a left press on a cell; TRUE.
  virtual BOOL OnLButtonDownOnItem(int row, int column, UINT flags, CPoint point);
  // The row pressed was selected. The grid does nothing more.
  virtual void OnSelectionChanged(int row, int column);
  // An edit ended with the text: puts it into the cell; 1.
  virtual int OnEndEdit(int row, int column, const wchar_t* text);
  // The user asks to edit the cell: edits it; 1 when the edit began.
  virtual int OnEditItem(int row, int column);

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnDestroy();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  class CCellEdit : public CEdit {
   public:
    CQuarnUiGridListCtrl* m_grid = nullptr;

   protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  };
  friend class CCellEdit;
  bool FinishEdit(bool cancel, bool refocus);
  // Paints the rows into the DC given, or through BeginPaint.
  void PaintRows(HDC given);

  CCellEdit m_editor;
  int m_edit_row = -1;
  int m_edit_column = -1;
  bool m_ending = false;
  bool m_cell_editing = false;
  std::vector<bool> m_resizing;  // per column; missing entries are on
};
