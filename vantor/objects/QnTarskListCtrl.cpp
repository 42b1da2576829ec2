/*
 * Shows baked-texture records as grid rows, lets the user edit them and carries the row selection
 * over to the active document. Each row holds a bare pointer to its record, so a record has to
 * outlive its row. Painting reads the records and the dialog's fixed or automatic settings
 * directly, not the cell texts. A text edit starts in OnEditItem, which turns away cells those
 * settings decide, and ends in OnEndEdit, which writes the record; the fill colour is written by
 * OnEditItem itself. SetupColumns has to run before AddRow, which writes into the columns.
 */
#include "QnTarskListCtrl.h"

#include <algorithm>
#include <cwchar>

#include "TarskSettingsDlg.h"
#include "TarskUserData.h"
#include "core/VantorLocalize.h"

namespace {

// Control id of the temporary colour button that OnEditItem creates as a child of the list.
constexpr UINT kHiddenColorButtonId = 0x7FF1;

// Records hand out their owner as const, but selecting an object changes it, so the handlers cast
// here before calling Select.
CQuarnObject* Editable(const CQuarnObject* object) { return const_cast<CQuarnObject*>(object); }

CString NumberText(int value) {
  CString text;
  text.Format(L"%d", value);
  return text;
}

// The typed size: its leading integer (base 10), kept within the sizes a
// texture may have; 0 (nothing to take) leaves the size as it was.
int TypedSize(const wchar_t* text, int old) {
  if (text == nullptr) return old;
  // Parsing stops at the first character that is no digit, so "512px" gives 512, and text without
  // a leading number gives 0. A number too long for the type comes back as the largest long long
  // and is then cut to the maximum size.
  const long long value = std::wcstoll(text, nullptr, 10);
  if (value < kTarskMinTextureSize) return old;
  return static_cast<int>(std::min<long long>(value, kTarskMaxTextureSize));
}

UINT AlignmentOf(int format) {
  // The low two bits of a column format hold its justification; the mask drops other format flags,
  // which would otherwise make every case miss.
  switch (format & 3) {
    case LVCFMT_RIGHT: return DT_RIGHT;
    case LVCFMT_CENTER: return DT_CENTER;
    default: return DT_LEFT;
  }
}

}  // namespace

// Only the two raw mouse messages are routed here; the item, selection and edit handlers are
// virtual overrides called by the base grid.
BEGIN_MESSAGE_MAP(CQnTarskListCtrl, CQuarnUiGridListCtrl)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CQnTarskListCtrl::CQnTarskListCtrl() = default;
CQnTarskListCtrl::~CQnTarskListCtrl() = default;

void CQnTarskListCtrl::SetupColumns() {
  CRect client;
  GetClientRect(&client);
  const double width = client.Width();
  const struct {
    const wchar_t* title;
    int id;
    double share;
  } columns[] = {
      {L"Texture Filename", 1552, 0.45},
      {L"Width", 1553, 0.2},
      {L"Height", 1554, 0.2},
      {L"Fill", 1555, 0.15},
  };
  // The index doubles as the Column value, so the table order must match the enum. Widths are cut
  // to whole pixels: a client width of 403 gives 181, 80, 80 and 60, leaving 2 pixels free at the
  // right.
  for (int i = 0; i < 4; ++i) {
    InsertColumn(i, LocalizeString(columns[i].title, columns[i].id), LVCFMT_CENTER,
                 static_cast<int>(columns[i].share * width));
    EnableColumnResizing(i, false);
  }
  Setup(true, true, true);
}

int CQnTarskListCtrl::AddRow(CTarskUserData* record) {
  if (record == nullptr) return -1;
  // The record pointer becomes the item data that RowRecord casts back. The fill column gets no
  // text, as DrawItem paints it from the record's colour.
  const int row = InsertItem(LVIF_TEXT | LVIF_PARAM, GetItemCount(), record->m_FileName, 0, 0, 0,
                             reinterpret_cast<LPARAM>(record));
  if (row < 0) return -1;
  SetItemText(row, column_width, NumberText(record->m_nWidth));
  SetItemText(row, column_height, NumberText(record->m_nHeight));
  return row;
}

CTarskUserData* CQnTarskListCtrl::RowRecord(int row) const {
  // Handlers may pass -1 or a row past the end; both give null here, and RowOwner passes that null
  // on.
  if (row < 0 || row >= GetItemCount()) return nullptr;
  return reinterpret_cast<CTarskUserData*>(GetItemData(row));
}

const CQuarnObject* CQnTarskListCtrl::RowOwner(int row) const {
  const CTarskUserData* record = RowRecord(row);
  return record != nullptr ? record->m_pOwner : nullptr;
}

// ---- Drawing

void CQnTarskListCtrl::DrawItem(LPDRAWITEMSTRUCT draw) {
  if (draw == nullptr || draw->hDC == nullptr) return;
  HDC dc = draw->hDC;
  const int row = static_cast<int>(draw->itemID);
  // For a list view, itemData carries the item's own data, so this is the pointer stored by
  // AddRow.
  const CTarskUserData* record = reinterpret_cast<const CTarskUserData*>(draw->itemData);
  const UINT states = GetItemState(row, LVIS_SELECTED | LVIS_FOCUSED | LVIS_DROPHILITED);
  const HWND focus = ::GetFocus();
  CEdit* editor = CellEditor();
  // While a cell is being edited the focus sits in the edit box, not in the list; counting that as
  // focused keeps the row highlighted during the edit.
  const bool listFocused = focus == m_hWnd || (editor != nullptr && focus == editor->m_hWnd);
  // A drop target is highlighted in any case, a selected row only while the list has the focus or
  // its style asks for the selection to stay visible.
  const bool highlighted =
      (states & LVIS_DROPHILITED) || ((states & LVIS_SELECTED) && (listFocused || (GetStyle() & LVS_SHOWSELALWAYS)));
  const COLORREF rowColor = ::GetSysColor(highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  const COLORREF textColor = ::GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  const COLORREF grey = ::GetSysColor(COLOR_GRAYTEXT);

  ::FillRect(dc, &draw->rcItem, ::GetSysColorBrush(COLOR_WINDOW));
  ::SetBkMode(dc, TRANSPARENT);
  for (int column = column_file; column <= column_fill; ++column) {
    RECT cell{};
    if (!GetCellRect(row, column, cell)) continue;
    COLORREF back = rowColor;
    // The fill cell ignores the highlight, so a selected row still shows its true colour. A fixed
    // fill colour takes precedence over the record's.
    if (column == column_fill)
      back = TarskFixedFill ? TarskFixedFillColor : (record != nullptr ? record->m_FillColor.ToCOLORREF() : rowColor);
    const HBRUSH brush = ::CreateSolidBrush(back);
    ::FillRect(dc, &cell, brush);
    ::DeleteObject(brush);

    CString text;
    bool fixed = false;
    switch (column) {
      case column_file:
        fixed = TarskAutoSequence;
        text = fixed ? LocalizeString(L"Auto Sequenced...", 1752) : (record != nullptr ? record->m_FileName.Array() : L"");
        break;
      case column_width:
        fixed = TarskFixedWidth;
        // The label is wrapped in a CString so that all branches of the conditional have one type.
        text = fixed ? CString(LocalizeString(L"Fixed", 1753)) : record != nullptr ? NumberText(record->m_nWidth) : CString();
        break;
      case column_height:
        fixed = TarskFixedHeight;
        text = fixed ? CString(LocalizeString(L"Fixed", 1754)) : record != nullptr ? NumberText(record->m_nHeight) : CString();
        break;
      default:
        fixed = TarskFixedFill;
        if (fixed) text = LocalizeString(L"Fixed", 1755);
        break;
    }
    // A fill cell that is not fixed ends here with its colour alone, as does any cell without
    // text.
    if (text.IsEmpty()) continue;
    LVCOLUMNW info{};
    info.mask = LVCF_FMT;
    SendMessage(LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
    ::SetTextColor(dc, fixed ? grey : textColor);
    // The text rectangle is a copy moved in by one pixel. DT_NOPREFIX makes an ampersand in a file
    // name show as itself instead of underlining the next letter.
    RECT where = cell;
    where.left += 1;
    ::DrawTextW(dc, text, -1, &where,
                AlignmentOf(info.fmt) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  }

  // The grid line under the row, across the list.
  CRect client;
  GetClientRect(&client);
  const HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
  // The old pen has to be selected back before the new one is deleted, because a pen must not be
  // deleted while a device context uses it.
  const HGDIOBJ oldPen = ::SelectObject(dc, pen);
  ::MoveToEx(dc, client.left, draw->rcItem.bottom - 1, nullptr);
  ::LineTo(dc, client.right, draw->rcItem.bottom - 1);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
  if ((states & LVIS_FOCUSED) && listFocused) ::DrawFocusRect(dc, &draw->rcItem);
}

// ---- The mouse

void CQnTarskListCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  // The base class goes first so that the selection count below reflects this click. A count of
  // zero means that no row is picked any more, and the document's selection is cleared to match.
  CQuarnUiGridListCtrl::OnLButtonDown(nFlags, point);
  if (!::IsWindow(m_hWnd) || GetSelectedCount() != 0) return;
  if (CQuarnDoc* doc = QuarnApp().ActiveDoc()) {
    doc->UnselectAll();
    doc->Redraw();
  }
}

void CQnTarskListCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CQuarnUiGridListCtrl::OnLButtonDblClk(nFlags, point);
  if (!::IsWindow(m_hWnd) || GetSelectedCount() != 0) return;
  if (CQuarnDoc* doc = QuarnApp().ActiveDoc()) {
    doc->UnselectAll();
    doc->Redraw();
  }
}

BOOL CQnTarskListCtrl::OnLButtonDownOnItem(int row, int column, UINT flags, CPoint point) {
  const CQuarnObject* owner = RowOwner(row);
  // Set on each press, so a row without an owner resets it to null. The document is then left with
  // this owner as its one selected object before the base class handles the press.
  m_pSelectedObject = owner;
  if (CQuarnDoc* doc = QuarnApp().ActiveDoc()) {
    doc->UnselectAll();
    if (owner != nullptr) Editable(owner)->Select(true);
    doc->Redraw();
  }
  return CQuarnUiGridListCtrl::OnLButtonDownOnItem(row, column, flags, point);
}

void CQnTarskListCtrl::OnSelectionChanged(int row, int column) {
  SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
  if (CQuarnDoc* doc = QuarnApp().ActiveDoc()) {
    doc->UnselectAll();
    bool any = false;
    // The document's selection is rebuilt from all selected rows, not just the one reported, so
    // picking several rows selects all their objects. Starting at -1 includes row 0 in the search.
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) {
      if (const CQuarnObject* owner = RowOwner(i)) {
        Editable(owner)->Select(true);
        any = true;
      }
    }
    if (any) doc->Redraw();
  }
  // Picking a fill cell opens the colour dialog at once. OnEditItem refuses when more than one row
  // is selected, so extending the selection across fill cells opens nothing.
  if (column == column_fill && ::IsWindow(m_hWnd)) OnEditItem(row, column_fill);
}

// ---- Editing

int CQnTarskListCtrl::OnEditItem(int row, int column) {
  // Returns 0 when there is no single selected row or no record, otherwise 1. A 1 does not mean
  // that an editor was opened: a cell decided by a fixed setting is skipped and still gives 1.
  if (GetSelectedCount() != 1) return 0;
  CTarskUserData* record = RowRecord(row);
  if (record == nullptr) return 0;
  switch (column) {
    case column_file:
      if (!TarskAutoSequence) CQuarnUiGridListCtrl::OnEditItem(row, column);
      break;
    case column_width:
      if (!TarskFixedWidth) CQuarnUiGridListCtrl::OnEditItem(row, column);
      break;
    case column_height:
      if (!TarskFixedHeight) CQuarnUiGridListCtrl::OnEditItem(row, column);
      break;
    case column_fill: {
      if (TarskFixedFill) break;
      // The host's colour dialog comes with its colour button: a hidden one
      // made with the record's colour.
      CQuarnColorButton button;
      if (!button.Create(L"", WS_CHILD | BS_PUSHBUTTON, CRect(0, 0, 1, 1), this, kHiddenColorButtonId)) break;
      button.SetColor(record->m_FillColor.ToCOLORREF(), FALSE);
      // SendMessage returns only after the button has handled the click, so the colour read next
      // is the one the button holds afterwards.
      button.SendMessage(BM_CLICK);
      const COLORREF chosen = button.GetColor();
      record->m_FillColor.SetRGB(GetRValue(chosen), GetGValue(chosen), GetBValue(chosen));
      button.DestroyWindow();
      // The list is tested again after the click; then it takes the focus back and repaints, since
      // the new colour is in the record and has no cell text whose change would redraw it.
      if (::IsWindow(m_hWnd)) {
        SetFocus();
        Invalidate(TRUE);
        UpdateWindow();
      }
      break;
    }
    default:
      break;
  }
  return 1;
}

int CQnTarskListCtrl::OnEndEdit(int row, int column, const wchar_t* text) {
  if (row < 0 || column < 0) return 0;
  CTarskUserData* record = RowRecord(row);
  if (record == nullptr) return 0;
  switch (column) {
    case column_file:
      // Null text empties the name. As in the size cases, the record is written first and the cell
      // is then filled from it.
      record->m_FileName = text != nullptr ? text : L"";
      SetItemText(row, column_file, record->m_FileName);
      break;
    case column_width:
      // Input that TypedSize turns down gives back the old width, so writing the cell again
      // replaces what was typed with the size in force.
      record->m_nWidth = TypedSize(text, record->m_nWidth);
      SetItemText(row, column_width, NumberText(record->m_nWidth));
      break;
    case column_height:
      record->m_nHeight = TypedSize(text, record->m_nHeight);
      SetItemText(row, column_height, NumberText(record->m_nHeight));
      break;
    default:
      break;
  }
  return 1;
}
