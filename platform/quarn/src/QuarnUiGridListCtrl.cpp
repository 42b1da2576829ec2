/*
 * Runs a report-style list view as a grid that paints its own rows and lets cells be edited in
 * place. Mouse clicks become a row and column, which go to overridable handlers that select the
 * row or open the editor over the cell. One edit box serves the whole grid, so opening a cell
 * first ends the edit before it. Enter, Escape, loss of focus, another click and destruction of
 * the list all lead to FinishEdit, which closes the box first and hands the text on afterwards.
 * Painting replaces the control's own WM_PAINT and calls DrawItem for the rows in view.
 */
#include "quarn/QuarnUiGridListCtrl.h"

#include "quarn/QuarnUiOptionsListCtrl.h"

namespace {

// The name of the edit box for the scripted user (a literal: the property
// holds the pointer).
constexpr const wchar_t* kCellEditName = L"Cell";
// The owner-draw type of a list view's rows.
constexpr UINT kListViewOwnerDraw = 102;

}  // namespace

BEGIN_MESSAGE_MAP(CQuarnUiGridListCtrl, CListCtrl)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CQuarnUiGridListCtrl::CQuarnUiGridListCtrl() { m_editor.m_grid = this; }

CQuarnUiGridListCtrl::~CQuarnUiGridListCtrl() = default;

bool CQuarnUiGridListCtrl::Setup(bool fullRowSelect, bool gridLines, bool cellEditing) {
  if (!::IsWindow(m_hWnd)) return false;
  ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
  // Both bits are cleared first, so a later call with false switches a feature off again; other
  // extended styles stay as they are.
  DWORD extended = GetExtendedStyle() & ~static_cast<DWORD>(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  if (fullRowSelect) extended |= LVS_EX_FULLROWSELECT;
  if (gridLines) extended |= LVS_EX_GRIDLINES;
  SetExtendedStyle(extended);
  m_cell_editing = cellEditing;
  Invalidate(TRUE);
  return true;
}

// Counts by probing indexes until the control refuses one: with three columns, 0, 1 and 2 succeed,
// 3 fails, and the result is 3.
int CQuarnUiGridListCtrl::GetColumnCount() const {
  if (!::IsWindow(m_hWnd)) return 0;
  int count = 0;
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  while (SendMessage(LVM_GETCOLUMNW, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&column)) != 0) ++count;
  return count;
}

// Gives 0 for a bad index or a missing window, so callers can add widths without checking each
// one.
int CQuarnUiGridListCtrl::GetColumnWidth(int column) const {
  if (!::IsWindow(m_hWnd) || column < 0) return 0;
  LVCOLUMNW info{};
  info.mask = LVCF_WIDTH;
  if (SendMessage(LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info)) == 0) return 0;
  return info.cx;
}

void CQuarnUiGridListCtrl::EnableColumnResizing(int column, bool enable) {
  if (column < 0) return;
  // New slots are filled with true, so disabling column 2 on an empty vector gives true, true,
  // false. This matches IsColumnResizingEnabled, which treats columns without a slot as resizable.
  if (m_resizing.size() <= static_cast<size_t>(column)) m_resizing.resize(static_cast<size_t>(column) + 1, true);
  m_resizing[static_cast<size_t>(column)] = enable;
}

bool CQuarnUiGridListCtrl::IsColumnResizingEnabled(int column) const {
  return column < 0 || static_cast<size_t>(column) >= m_resizing.size() || m_resizing[static_cast<size_t>(column)];
}

// Takes top and bottom from the row and sums the column widths for left and right. With widths 50,
// 80 and 60, column 2 runs from 130 to 190. CellHitTest uses the same sum, so change both
// together. On failure rect is left untouched.
bool CQuarnUiGridListCtrl::GetCellRect(int row, int column, RECT& rect) const {
  if (!::IsWindow(m_hWnd) || row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount()) return false;
  RECT bounds{};
  if (!GetItemRect(row, &bounds, LVIR_BOUNDS)) return false;
  int left = 0;
  for (int c = 0; c < column; ++c) left += GetColumnWidth(c);
  rect = RECT{left, bounds.top, left + GetColumnWidth(column), bounds.bottom};
  return true;
}

// A true result means only that a row was hit. With widths 50 and 80, x = 60 gives column 1, but x
// = 140 gives column -1, so callers must check the column separately.
bool CQuarnUiGridListCtrl::CellHitTest(POINT point, int& row, int& column) const {
  row = -1;
  column = -1;
  if (!::IsWindow(m_hWnd)) return false;
  const int hit = HitTest(CPoint(point));
  if (hit < 0) return false;
  row = hit;
  int left = 0;
  const int count = GetColumnCount();
  for (int c = 0; c < count; ++c) {
    const int width = GetColumnWidth(c);
    // The right edge is excluded, so x = 50 between widths 50 and 80 belongs to column 1 alone,
    // and a column of width 0 is never hit.
    if (point.x >= left && point.x < left + width) {
      column = c;
      break;
    }
    left += width;
  }
  return true;
}

// Passing -1 just clears the selection. The window is tested on every pass because a state change
// notifies the parent, whose handler may destroy the list.
void CQuarnUiGridListCtrl::SelectRow(int row) {
  const int count = GetItemCount();
  for (int i = 0; i < count && ::IsWindow(m_hWnd); ++i)
    if (i != row && (GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)) SetItemState(i, 0, LVIS_SELECTED);
  if (row >= 0 && row < GetItemCount()) SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// ---- The in-place edit

CEdit* CQuarnUiGridListCtrl::CellEditor() { return IsEditing() && ::IsWindow(m_editor.m_hWnd) ? &m_editor : nullptr; }

bool CQuarnUiGridListCtrl::EditCell(int row, int column) {
  if (IsEditing()) EndCellEdit(false);
  RECT cell{};
  if (!GetCellRect(row, column, cell)) return false;
  EnsureVisible(row, FALSE);
  // The first call only proves that the cell exists. Scrolling the row into view may have moved
  // it, so the rectangle is read again.
  if (!GetCellRect(row, column, cell)) return false;
  const CString text = GetItemText(row, column);
  if (!m_editor.CreateEx(0, L"Edit", text, WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | ES_LEFT, cell, this, kCellEditId))
    return false;
  // A new edit box starts with the system font, so it is given the list's font when the list has
  // one set.
  if (const LRESULT font = SendMessage(WM_GETFONT)) m_editor.SendMessage(WM_SETFONT, static_cast<WPARAM>(font), FALSE);
  ::SetPropW(m_editor.m_hWnd, QUARN_CONTROL_LABEL_PROP, reinterpret_cast<HANDLE>(const_cast<wchar_t*>(kCellEditName)));
  // The position is recorded only once the window exists, so a failed creation leaves no edit
  // open.
  m_edit_row = row;
  m_edit_column = column;
  m_editor.SetSel(0, -1);
  m_editor.ShowWindow(SW_SHOW);
  m_editor.SetFocus();
  return true;
}

// The focus goes back to the list only if the edit box holds it now; otherwise it stays where the
// user has put it.
bool CQuarnUiGridListCtrl::EndCellEdit(bool cancel) {
  return FinishEdit(cancel, ::IsWindow(m_editor.m_hWnd) && ::GetFocus() == m_editor.m_hWnd);
}

bool CQuarnUiGridListCtrl::FinishEdit(bool cancel, bool refocus) {
  // Destroying a focused edit box sends it WM_KILLFOCUS, which calls this method again; m_ending
  // turns that nested call away.
  if (!IsEditing() || m_ending) return false;
  m_ending = true;
  CString text;
  // The text has to be read before DestroyWindow, after which it is gone.
  if (::IsWindow(m_editor.m_hWnd)) m_editor.GetWindowText(text);
  const int row = m_edit_row;
  const int column = m_edit_column;
  m_edit_row = -1;
  m_edit_column = -1;
  if (::IsWindow(m_editor.m_hWnd)) {
    ::RemovePropW(m_editor.m_hWnd, QUARN_CONTROL_LABEL_PROP);
    m_editor.DestroyWindow();
  }
  // The keyboard goes back to the list when the edit had it.
  if (refocus && ::IsWindow(m_hWnd)) SetFocus();
  m_ending = false;
  // The handler runs after all edit state is reset, so an override may open another cell. Rows may
  // have gone in the meantime, hence the check on row, and the window is tested again afterwards
  // because the handler may destroy it.
  if (!cancel && ::IsWindow(m_hWnd) && row < GetItemCount()) OnEndEdit(row, column, text);
  if (::IsWindow(m_hWnd)) Invalidate(TRUE);
  return true;
}

LRESULT CQuarnUiGridListCtrl::CCellEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      // Enter and Escape end the edit, not the dialog around the list.
      return CEdit::WindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        // Enter keeps the text and Escape drops it. The edit window no longer exists after this
        // call, so the key must not be passed on to the base class.
        m_grid->FinishEdit(wParam == VK_ESCAPE, true);
        return 0;
      }
      break;
    case WM_CHAR:
      // The key press also yields a character message, at which a single-line edit box would beep.
      if (wParam == L'\r' || wParam == 0x1B) return 0;
      break;
    case WM_KILLFOCUS: {
      const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
      // The base class goes first because FinishEdit destroys this window. The focus is not pulled
      // back, since another window is just receiving it.
      m_grid->FinishEdit(false, false);
      return result;
    }
    default:
      break;
  }
  return CEdit::WindowProc(message, wParam, lParam);
}

// ---- The mouse

void CQuarnUiGridListCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  // The open edit is stored before the hit test, as its handler may change the rows or even
  // destroy the list. The base class is not called, so SelectRow alone decides the selection.
  EndCellEdit(false);
  if (!::IsWindow(m_hWnd)) return;
  int row = -1;
  int column = -1;
  if (!CellHitTest(point, row, column)) {
    if (::GetFocus() != m_hWnd) SetFocus();
    SelectRow(-1);
    return;
  }
  OnLButtonDownOnItem(row, column, nFlags, point);
}

void CQuarnUiGridListCtrl::OnLButtonDblClk(UINT, CPoint point) {
  EndCellEdit(false);
  if (!::IsWindow(m_hWnd)) return;
  int row = -1;
  int column = -1;
  if (!CellHitTest(point, row, column) || column < 0) return;
  // A row that is already the sole selection is left alone, which spares the parent needless
  // notifications.
  if (!(GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) || GetSelectedCount() != 1) SelectRow(row);
  OnEditItem(row, column);
}

void CQuarnUiGridListCtrl::OnDestroy() {
  // A list going away takes nothing from its edit box.
  FinishEdit(true, false);
  CListCtrl::OnDestroy();
}

BOOL CQuarnUiGridListCtrl::OnLButtonDownOnItem(int row, int column, UINT, CPoint) {
  if (::GetFocus() != m_hWnd) SetFocus();
  // Read before the selection changes: the first click on a row selects it, and only a click on
  // the row that was already the sole selection opens the cell.
  const bool onlySelected = GetSelectedCount() == 1 && (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED);
  if (onlySelected && m_cell_editing && column >= 0) {
    OnEditItem(row, column);
    return TRUE;
  }
  SelectRow(row);
  if (::IsWindow(m_hWnd)) OnSelectionChanged(row, column);
  return TRUE;
}

void CQuarnUiGridListCtrl::OnSelectionChanged(int, int) {}

// The default stores the text in the cell. An override that does not call it decides for itself
// what becomes of the text.
int CQuarnUiGridListCtrl::OnEndEdit(int row, int column, const wchar_t* text) {
  SetItemText(row, column, text);
  return 1;
}

int CQuarnUiGridListCtrl::OnEditItem(int row, int column) { return EditCell(row, column) ? 1 : 0; }

// ---- Drawing

LRESULT CQuarnUiGridListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PaintRows(reinterpret_cast<HDC>(wParam));
    return 0;
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}

void CQuarnUiGridListCtrl::PaintRows(HDC given) {
  PAINTSTRUCT ps{};
  // The handle is copied because DrawItem may destroy the window, and EndPaint still has to be
  // given the handle that BeginPaint got. When a device context is passed in, neither is called.
  const HWND window = m_hWnd;
  HDC dc = given != nullptr ? given : ::BeginPaint(window, &ps);
  if (dc != nullptr) {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW));
    const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
    const HGDIOBJ oldFont = font != nullptr ? ::SelectObject(dc, font) : nullptr;
    const bool focused = ::GetFocus() == m_hWnd;
    const UINT id = static_cast<UINT>(GetDlgCtrlID());
    for (int row = GetTopIndex(); row < GetItemCount(); ++row) {
      RECT bounds{};
      // Rows run downwards, so the first one starting below the client area ends the loop.
      if (!GetItemRect(row, &bounds, LVIR_BOUNDS) || bounds.top >= client.bottom) break;
      bounds.left = client.left;
      bounds.right = client.right;
      const UINT states = GetItemState(row, LVIS_SELECTED | LVIS_FOCUSED);
      UINT state = 0;
      if (states & LVIS_SELECTED) state |= ODS_SELECTED;
      if ((states & LVIS_FOCUSED) && focused) state |= ODS_FOCUS;
      if (!IsWindowEnabled()) state |= ODS_DISABLED;
      // The structure is filled by hand as the system would for an owner-drawn control, so
      // overrides of DrawItem work unchanged.
      DRAWITEMSTRUCT draw{kListViewOwnerDraw, id, static_cast<UINT>(row), ODA_DRAWENTIRE, state, m_hWnd, dc, bounds,
                          static_cast<ULONG_PTR>(GetItemData(row))};
      DrawItem(&draw);
      if (!::IsWindow(m_hWnd)) break;
    }
    if (oldFont != nullptr) ::SelectObject(dc, oldFont);
  }
  if (given == nullptr) ::EndPaint(window, &ps);
}

void CQuarnUiGridListCtrl::DrawItem(LPDRAWITEMSTRUCT draw) {
  if (draw == nullptr || draw->hDC == nullptr) return;
  const int row = static_cast<int>(draw->itemID);
  const bool selected = (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
  // Without the focus a selected row is drawn like the others, unless the list has
  // LVS_SHOWSELALWAYS.
  const bool highlighted = selected && (::GetFocus() == m_hWnd || (GetStyle() & LVS_SHOWSELALWAYS));
  HDC dc = draw->hDC;
  ::FillRect(dc, &draw->rcItem, ::GetSysColorBrush(highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  const int count = GetColumnCount();
  for (int column = 0; column < count; ++column) {
    RECT cell{};
    if (!GetCellRect(row, column, cell)) continue;
    cell.left += 2;
    // DT_NOPREFIX below keeps an ampersand in the data visible, and text too long for the cell
    // ends in an ellipsis.
    const CString text = GetItemText(row, column);
    ::DrawTextW(dc, text, -1, &cell, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
}
