// The texture list of the render texture settings dialog: one row per
// object to bake, its columns the texture file name, width, height and fill
// colour of the object's baked-texture record (the row's item data; the
// list does not own it). Cells that the dialog's fixed or automatic
// settings decide show that ("Auto Sequenced...", "Fixed") in grey and
// cannot be edited; the fill cell shows the colour and opens the colour
// dialog. Picking rows selects their objects in the active document.
#pragma once

#include <QuarnSdk.h>

#include <quarn/QuarnUiGridListCtrl.h>

class CTarskUserData;

class CQnTarskListCtrl : public CQuarnUiGridListCtrl {
 public:
  enum Column : int { column_file = 0, column_width = 1, column_height = 2, column_fill = 3 };

  CQnTarskListCtrl();
  ~CQnTarskListCtrl() override;

  // The four columns over the client width (45, 20, 20 and 15 percent),
  // centred and of fixed width; then the grid's setup.
  void SetupColumns();
  // Appends a row for the record; answers the row (-1 when none could be
  // added).
  int AddRow(CTarskUserData* record);
  // The row's record and the object it was listed for (its owner), or null.
  CTarskUserData* RowRecord(int row) const;
  const CQuarnObject* RowOwner(int row) const;

  // The object whose row was pressed last (null before).
  const CQuarnObject* m_pSelectedObject = nullptr;

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  BOOL OnLButtonDownOnItem(int row, int column, UINT flags, CPoint point) override;
  void OnSelectionChanged(int row, int column) override;
  int OnEndEdit(int row, int column, const wchar_t* text) override;
  int OnEditItem(int row, int column) override;

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};
