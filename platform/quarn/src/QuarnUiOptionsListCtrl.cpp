/*
 * Shows a column of labelled settings, each an item object driving one child control, and reports
 * user actions to the owning page through one registered message. Items may be added before the
 * list has a window: ReplaceDlgItem puts the list in place of a dialog placeholder and makes the
 * controls collected so far, while later items get theirs at once. Commands reach the list's
 * OnCommand, are matched to an item by window handle, and usually end in Notify. Items name their
 * parent by index, which decides visibility and the path-like names set on the controls. List and
 * items point at each other, so whichever dies first unhooks itself.
 */
#include "quarn/QuarnUiOptionsListCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>

namespace {

constexpr UINT kFirstItemId = 0x7000;     // control i: kFirstItemId + 2i, its label + 1
// The buttons are children of their own column window, so every column can start from the same id
// without a clash.
constexpr UINT kFirstRadioId = 0x7F00;    // the buttons inside a radio column
constexpr int kIndentStep = 12;

// Turns label markup into a readable name: "&Size:" becomes "Size", and "A && B" becomes "A & B".
// The doubled ampersand is consumed as a pair, so its second half is not dropped as a marker.
std::wstring WithoutAmpersands(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&') {
      if (i + 1 < text.size() && text[i + 1] == L'&') out += L'&', ++i;
      continue;
    }
    out += text[i];
  }
  // Labels are written with a trailing blank or colon now and then; the
  // name a person reads has neither.
  while (!out.empty() && (out.back() == L' ' || out.back() == L':')) out.pop_back();
  return out;
}

std::wstring WindowTextOf(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  // One extra character leaves room for the terminator. The text is then cut to the count really
  // copied, because the reported length may be larger than the text.
  std::wstring text(static_cast<size_t>(std::max(0, length)) + 1, L'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

// Accepts a number only if nothing but blanks surrounds it: " 12.5 " gives 12.5, while "12 mm", an
// empty text, "nan" and an overflowing "1e999" are refused. value is written only on success.
bool ParseNumber(const std::wstring& text, double& value) {
  const wchar_t* begin = text.c_str();
  while (*begin != 0 && std::iswspace(*begin)) ++begin;
  if (*begin == 0) return false;
  wchar_t* end = nullptr;
  // If no number is found, end stays at begin, which is not the terminator, so the test below
  // refuses the text.
  const double parsed = std::wcstod(begin, &end);
  while (end != nullptr && *end != 0 && std::iswspace(*end)) ++end;
  if (end == nullptr || *end != 0 || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

}  // namespace

// ---- Paint manager

COLORREF CQuarnUiPaintManager::ColorButtonFace() const { return ::GetSysColor(COLOR_BTNFACE); }
COLORREF CQuarnUiPaintManager::ColorWindow() const { return ::GetSysColor(COLOR_WINDOW); }
COLORREF CQuarnUiPaintManager::ColorWindowText() const { return ::GetSysColor(COLOR_WINDOWTEXT); }
COLORREF CQuarnUiPaintManager::ColorGrayText() const { return ::GetSysColor(COLOR_GRAYTEXT); }

// Only fonts created here are deleted; the stock font never enters m_made.
CQuarnUiPaintManager::~CQuarnUiPaintManager() {
  for (auto& forms : m_made)
    for (HFONT font : forms)
      if (font != nullptr) ::DeleteObject(font);
}

// Bold and underlined forms are derived from the stock GUI font on first use and kept. The plain
// form returns early, so slot [0][0] stays empty. The manager owns the fonts, and callers must not
// delete them. The two unnamed parameters have no effect.
CFont* CQuarnUiPaintManager::GetItemControlFont(bool bold, bool, bool underline, bool) {
  HFONT plain = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  if (!bold && !underline) return CFont::FromHandle(plain);
  HFONT& made = m_made[bold ? 1 : 0][underline ? 1 : 0];
  if (made == nullptr) {
    LOGFONTW log{};
    if (::GetObjectW(plain, sizeof(log), &log) == 0) return nullptr;
    if (bold) log.lfWeight = FW_BOLD;
    log.lfUnderline = underline ? TRUE : FALSE;
    made = ::CreateFontIndirectW(&log);
    if (made == nullptr) return nullptr;
  }
  return CFont::FromHandle(made);
}

bool QuarnUiScaleLocalizedFonts() { return false; }

CQuarnUiPaintManager& QuarnUiPaintManager() {
  // Built on first use and kept until the program ends, so the fonts it hands out last as long.
  static CQuarnUiPaintManager manager;
  return manager;
}

// ---- Item

CQuarnUiOptionsListCtrlItem::CQuarnUiOptionsListCtrlItem(const wchar_t* label, const wchar_t* text, int level)
    : m_label(label != nullptr ? label : L""), m_text(text != nullptr ? text : L""), m_level(level) {}

CQuarnUiOptionsListCtrlItem::~CQuarnUiOptionsListCtrlItem() {
  // An item that dies before its list leaves it.
  if (m_list != nullptr) m_list->ForgetItem(this);
}

void CQuarnUiOptionsListCtrlItem::SetIsFullRowItem(bool on) {
  m_full_row = on;
  if (m_list != nullptr && m_list->GetSafeHwnd() != nullptr) m_list->RecalcLayout();
}

// The label window gets the raw text, where an ampersand marks the access key, while the names are
// rebuilt without it. All names are redone because those of child items contain this label.
void CQuarnUiOptionsListCtrlItem::SetLabel(const wchar_t* label) {
  m_label = label != nullptr ? label : L"";
  if (m_label_window != nullptr && ::IsWindow(m_label_window)) ::SetWindowTextW(m_label_window, m_label.c_str());
  if (m_list != nullptr) m_list->UpdateNames();
}

void CQuarnUiOptionsListCtrlItem::SetText(const wchar_t* text) { m_text = text != nullptr ? text : L""; }

// The flag is kept even when no window exists yet; SyncWindow applies it once one is made.
void CQuarnUiOptionsListCtrlItem::SetIsEnabled(bool enabled) {
  m_enabled = enabled;
  CWnd* wnd = ItemWnd();
  if (wnd != nullptr && wnd->GetSafeHwnd() != nullptr) wnd->EnableWindow(enabled ? TRUE : FALSE);
  if (m_label_window != nullptr && ::IsWindow(m_label_window)) ::EnableWindow(m_label_window, enabled ? TRUE : FALSE);
}

void CQuarnUiOptionsListCtrlItem::SetParentIndex(int index) {
  m_parent = index;
  if (m_list != nullptr) m_list->UpdateNames();
}

void CQuarnUiOptionsListCtrlItem::SetIsReadOnly(bool on) {
  m_read_only = on;
  // This is a virtual call, so an item type with a read-only mode can pass the new flag on to its
  // control.
  SyncWindow();
}

void CQuarnUiOptionsListCtrlItem::DrawItemText(CDC* dc, const RECT& rect, int marginX, int marginY) const {
  if (dc == nullptr || m_text.empty()) return;
  // The margins are taken off both sides: a 100 by 20 rectangle with margins of 2 leaves 96 by 16.
  // If nothing is left, nothing is drawn.
  RECT inner{rect.left + marginX, rect.top + marginY, rect.right - marginX, rect.bottom - marginY};
  if (inner.right <= inner.left || inner.bottom <= inner.top) return;
  // Text is grey when either the item or the whole list is disabled; a list without a window does
  // not count as disabled.
  const bool enabled = m_enabled && (m_list == nullptr || m_list->GetSafeHwnd() == nullptr ||
                                     m_list->IsWindowEnabled());
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(enabled ? QuarnUiPaintManager().ColorWindowText() : QuarnUiPaintManager().ColorGrayText());
  CFont* font = m_list != nullptr ? m_list->OptionsListCtrlFont() : nullptr;
  CFont* old = font != nullptr ? dc->SelectObject(font) : nullptr;
  dc->DrawText(m_text.c_str(), -1, &inner, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  if (old != nullptr) dc->SelectObject(old);
}

void CQuarnUiOptionsListCtrlItem::OnItemCommand(UINT, HWND) {}

// Brings the control in line with the stored state. MakeWindows calls it after creation, and
// overrides call this version first and then add their own state.
void CQuarnUiOptionsListCtrlItem::SyncWindow() {
  CWnd* wnd = ItemWnd();
  if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr) return;
  wnd->EnableWindow(m_enabled ? TRUE : FALSE);
}

// The property holds a pointer into m_name, not a copy. Changing m_name may move its buffer, so
// this must run again after every change, as UpdateNames does.
void CQuarnUiOptionsListCtrlItem::ApplyName() {
  CWnd* wnd = ItemWnd();
  if (wnd != nullptr && wnd->GetSafeHwnd() != nullptr)
    ::SetPropW(wnd->GetSafeHwnd(), QUARN_CONTROL_LABEL_PROP, const_cast<wchar_t*>(m_name.c_str()));
}

// True means that the page answered with a nonzero result. An item without a list gets false.
bool CQuarnUiOptionsListCtrlItem::Notify(int code) {
  return m_list != nullptr && m_list->NotifyPage(code, this) != 0;
}

// ---- The list

static UINT RegisterOptionsListMessage() { return ::RegisterWindowMessageW(L"QuarnUiOptionsListCtrlNotify"); }
// Registering the same string gives the same number throughout the session, so the page and the
// list agree on the message without a fixed constant.
const UINT CQuarnUiOptionsListCtrl::m_custom_win_msg_id = RegisterOptionsListMessage();

CQuarnUiOptionsListCtrl::CQuarnUiOptionsListCtrl() = default;

CQuarnUiOptionsListCtrl::~CQuarnUiOptionsListCtrl() {
  // Items still listed are alive (a dying item leaves the list).
  std::vector<CQuarnUiOptionsListCtrlItem*> items;
  items.swap(m_items);
  for (CQuarnUiOptionsListCtrlItem* item : items) {
    // Cleared before the delete so that the item's destructor does not call back into the dying
    // list. Items that are not deleted here live on without a stale pointer.
    item->m_list = nullptr;
    if (item->AutoDelete()) delete item;
  }
}

void CQuarnUiOptionsListCtrl::ForgetItem(CQuarnUiOptionsListCtrlItem* item) {
  const auto it = std::find(m_items.begin(), m_items.end(), item);
  if (it != m_items.end()) m_items.erase(it);
  // Without this, m_editing would keep pointing at an item that is being destroyed.
  if (m_editing == item) m_editing = nullptr;
}

// Fails if the page has no window, the list already has one, or the placeholder is not found.
// After success the list carries the placeholder's id and place, so the page can look it up as
// before.
bool CQuarnUiOptionsListCtrl::ReplaceDlgItem(CWnd* page, UINT placeholderId) {
  if (page == nullptr || page->GetSafeHwnd() == nullptr || GetSafeHwnd() != nullptr) return false;
  HWND placeholder = ::GetDlgItem(page->GetSafeHwnd(), static_cast<int>(placeholderId));
  if (placeholder == nullptr) return false;
  RECT rect{};
  ::GetWindowRect(placeholder, &rect);
  ::MapWindowPoints(nullptr, page->GetSafeHwnd(), reinterpret_cast<POINT*>(&rect), 2);
  // Visibility is copied from the placeholder, so a hidden placeholder gives a hidden list.
  const DWORD style = WS_CHILD | WS_TABSTOP | (::GetWindowLongW(placeholder, GWL_STYLE) & WS_VISIBLE);
  // The new window is then put directly behind the placeholder, before that is destroyed, so it
  // inherits its position in the tab order.
  if (!Create(nullptr, L"", style, rect, page, placeholderId)) return false;
  ::SetWindowPos(GetSafeHwnd(), placeholder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ::DestroyWindow(placeholder);
  m_page = page;
  // The order matters: names are attached to windows, so the windows must exist first, and the
  // layout then moves and shows them.
  for (size_t i = 0; i < m_items.size(); ++i) MakeWindows(m_items[i], static_cast<int>(i));
  UpdateNames();
  RecalcLayout();
  return true;
}

// The value no_color means that no colour was set, and the system's button face is used instead.
COLORREF CQuarnUiOptionsListCtrl::SeparatorLabelBkGrndColor() const {
  return m_label_color != CQuarnUiOptionsListCtrlItem::no_color ? m_label_color
                                                                 : QuarnUiPaintManager().ColorButtonFace();
}

CFont* CQuarnUiOptionsListCtrl::OptionsListCtrlFont() const {
  return CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
}

// Returns the item's index, the number that children use to name their parent, or -1 for null and
// for an item already listed. Without a window the item is only stored, and ReplaceDlgItem makes
// its controls later.
int CQuarnUiOptionsListCtrl::AddItem(CQuarnUiOptionsListCtrlItem* item) {
  if (item == nullptr || ItemIndex(item) >= 0) return -1;
  item->m_list = this;
  m_items.push_back(item);
  const int index = static_cast<int>(m_items.size()) - 1;
  if (GetSafeHwnd() != nullptr) {
    MakeWindows(item, index);
    UpdateNames();
    RecalcLayout();
  }
  return index;
}

// An index out of range, such as -1 for no parent, gives null; IsItemVisible relies on this to
// recognise a top-level item.
CQuarnUiOptionsListCtrlItem* CQuarnUiOptionsListCtrl::GetItem(int index) const {
  return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)] : nullptr;
}

int CQuarnUiOptionsListCtrl::ItemIndex(const CQuarnUiOptionsListCtrlItem* item) const {
  const auto it = std::find(m_items.begin(), m_items.end(), item);
  return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

bool CQuarnUiOptionsListCtrl::HasChildren(int index) const {
  return std::any_of(m_items.begin(), m_items.end(),
                     [index](const CQuarnUiOptionsListCtrlItem* item) { return item->ParentIndex() == index; });
}

bool CQuarnUiOptionsListCtrl::IsItemVisible(int index) const {
  // Parents stand above their children; a cycle cannot hide anything for
  // ever.
  const CQuarnUiOptionsListCtrlItem* item = GetItem(index);
  // Climbs from parent to parent until one is collapsed or none is left. If item 2 is under 1 and
  // 1 under 0, collapsing 0 hides item 2 even while 1 is expanded.
  for (int steps = 0; item != nullptr && steps <= GetItemCount(); ++steps) {
    const CQuarnUiOptionsListCtrlItem* parent = GetItem(item->ParentIndex());
    if (parent == nullptr) return true;
    if (parent->GetItemState(CQuarnUiOptionsListCtrlItem::state_expanded) == 0) return false;
    item = parent;
  }
  // An unknown index starts with null and gives false. A ring of expanded parents uses up the
  // steps with an item still in hand and gives true.
  return item != nullptr;
}

void CQuarnUiOptionsListCtrl::ExpandItem(int index, bool expand) {
  CQuarnUiOptionsListCtrlItem* item = GetItem(index);
  if (item == nullptr) return;
  if (expand) item->m_state |= CQuarnUiOptionsListCtrlItem::state_expanded;
  else item->m_state &= ~CQuarnUiOptionsListCtrlItem::state_expanded;
  if (GetSafeHwnd() != nullptr) RecalcLayout();
}

// Adds a border above and below to the visible rows: borders of 3 and four rows of 20 give 86.
// RecalcLayout steps by the same values, so the two must stay in agreement.
int CQuarnUiOptionsListCtrl::ContentHeight() const {
  int height = 2 * m_borders;
  for (int i = 0; i < GetItemCount(); ++i)
    if (IsItemVisible(i)) height += m_row_height;
  return height;
}

void CQuarnUiOptionsListCtrl::RecalcLayout() {
  if (GetSafeHwnd() == nullptr) return;
  RECT client{};
  GetClientRect(&client);
  const int width = client.right - client.left;
  // A set column width is capped at the client width; without one, labels and controls get half
  // each.
  const int column = m_column_width > 0 ? std::min(m_column_width, width) : width / 2;
  int y = m_borders;
  for (int i = 0; i < GetItemCount(); ++i) {
    CQuarnUiOptionsListCtrlItem* item = m_items[static_cast<size_t>(i)];
    const bool shown = IsItemVisible(i);
    CWnd* wnd = item->ItemWnd();
    HWND control = wnd != nullptr ? wnd->GetSafeHwnd() : nullptr;
    // With borders of 2, indent level 1 and level 1, the row starts at 2 + 12 * 2 = 26.
    const int indent = m_borders + (m_indent_items ? kIndentStep * (item->IndentLevel() + item->Level()) : 0);
    // An item on its own row runs from the indent to the right border. Otherwise the label fills
    // the space up to the column and the control the rest: at width 300, column 150 and borders 2,
    // the control is 148 wide.
    const bool ownRow = item->IsFullRowItem() || item->m_label_window == nullptr;
    if (item->m_label_window != nullptr) {
      ::MoveWindow(item->m_label_window, indent, y, std::max(0, column - indent), m_row_height, FALSE);
      ::ShowWindow(item->m_label_window, shown && !item->IsFullRowItem() ? SW_SHOWNA : SW_HIDE);
    }
    if (control != nullptr) {
      if (ownRow) ::MoveWindow(control, indent, y, std::max(0, width - m_borders - indent), m_row_height, FALSE);
      else ::MoveWindow(control, column, y, std::max(0, width - m_borders - column), m_row_height, FALSE);
      ::ShowWindow(control, shown ? SW_SHOWNA : SW_HIDE);
    }
    // Hidden items are moved too but take no height, so the next visible one closes the gap.
    if (shown) y += m_row_height;
  }
  // The moves above do not repaint, so the whole list is redrawn once here.
  Invalidate();
}

// Only the height changes. The resulting WM_SIZE makes the list lay itself out again.
void CQuarnUiOptionsListCtrl::SizeToContent() {
  if (GetSafeHwnd() == nullptr) return;
  RECT rect{};
  GetWindowRect(&rect);
  SetWindowPos(nullptr, 0, 0, rect.right - rect.left, ContentHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CQuarnUiOptionsListCtrl::ItemEditEnded(CQuarnUiOptionsListCtrlItem* item) {
  // Cleared before the page is told, so its handler finds no edit in progress and may start a new
  // one.
  if (m_editing == item) m_editing = nullptr;
  NotifyPage(end_edit, item);
}

void CQuarnUiOptionsListCtrl::ItemChanged(CQuarnUiOptionsListCtrlItem* item) {
  NotifyPage(item_text_changed, item);
  // The page may have removed the item while handling the first notification. ItemIndex only
  // compares pointers, so the test does not touch an item that is gone.
  if (ItemIndex(item) >= 0) NotifyPage(end_edit, item);
}

// The send is synchronous and the record lives on the stack, so the page must not keep its
// address. The page writes its answer through the second parameter; without an answer the result
// stays 0. Items not in this list are not reported.
int CQuarnUiOptionsListCtrl::NotifyPage(int code, CQuarnUiOptionsListCtrlItem* item) {
  if (m_page == nullptr || m_page->GetSafeHwnd() == nullptr || ItemIndex(item) < 0) return 0;
  CQuarnUiOptionsListCtrlNotification record;
  record.m_event_code = code;
  record.m_item = item;
  record.m_list = this;
  int result = 0;
  ::SendMessageW(m_page->GetSafeHwnd(), m_custom_win_msg_id, reinterpret_cast<WPARAM>(&record),
                 reinterpret_cast<LPARAM>(&result));
  return result;
}

// Builds names as paths: an item "Map" with a child "Size:" and a second child without a label
// gives "Map", "Map>Size" and "Map>#2". Siblings are counted per parent, and the last slot of
// counts serves the top level.
void CQuarnUiOptionsListCtrl::UpdateNames() {
  std::vector<int> counts(m_items.size() + 1, 0);
  for (size_t i = 0; i < m_items.size(); ++i) {
    CQuarnUiOptionsListCtrlItem* item = m_items[i];
    const int parent = item->ParentIndex();
    // A parent counts only if it comes earlier in the list, because its own name must be finished
    // before it can be used as a prefix.
    const bool hasParent = parent >= 0 && static_cast<size_t>(parent) < i;
    const size_t slot = hasParent ? static_cast<size_t>(parent) : m_items.size();
    const int place = ++counts[slot];
    std::wstring segment = WithoutAmpersands(item->m_label);
    // The place counts labelled siblings too, so the number tells where the item stands among all
    // of them.
    if (segment.empty()) segment = L"#" + std::to_wstring(place);
    item->m_name = hasParent ? m_items[static_cast<size_t>(parent)]->m_name + L">" + segment : segment;
    item->ApplyName();
  }
}

// Makes only what is lacking, so an existing control or label is kept. Returns false when the
// control cannot be created, and then no label is made either.
bool CQuarnUiOptionsListCtrl::MakeWindows(CQuarnUiOptionsListCtrlItem* item, int index) {
  const UINT id = kFirstItemId + 2 * static_cast<UINT>(index);
  // A provisional size; RecalcLayout sets the real place and shows the windows, which are created
  // hidden.
  RECT rect{0, 0, 10, m_row_height};
  CWnd* wnd = item->ItemWnd();
  if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr) {
    if (!item->CreateItemWindow(*this, rect, id)) return false;
  }
  // A separator shows its label in its own window and needs no second one. The others get a static
  // text with SS_NOTIFY, without which it would send no clicks.
  if (item->m_label_window == nullptr && dynamic_cast<CQuarnUiOptionsListCtrlSeparator*>(item) == nullptr) {
    item->m_label_window = ::CreateWindowExW(0, L"Static", item->m_label.c_str(), WS_CHILD | SS_LEFT | SS_NOTIFY, 0,
                                             0, 10, m_row_height, GetSafeHwnd(),
                                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id + 1)), nullptr, nullptr);
  }
  item->SyncWindow();
  return true;
}

CQuarnUiOptionsListCtrlItem* CQuarnUiOptionsListCtrl::ItemOfWindow(HWND window) const {
  // Commands from menus carry no window. Without this test they would match the first item whose
  // label window is null.
  if (window == nullptr) return nullptr;
  for (CQuarnUiOptionsListCtrlItem* item : m_items) {
    CWnd* wnd = item->ItemWnd();
    if ((wnd != nullptr && wnd->GetSafeHwnd() == window) || item->m_label_window == window) return item;
  }
  return nullptr;
}

BOOL CQuarnUiOptionsListCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  HWND control = reinterpret_cast<HWND>(lParam);
  CQuarnUiOptionsListCtrlItem* item = ItemOfWindow(control);
  if (item == nullptr) return CWnd::OnCommand(wParam, lParam);
  const UINT code = HIWORD(wParam);
  // Clicks on a label are dealt with here and never reach OnItemCommand. The group is opened or
  // closed before the page is told, so its handler sees the new state.
  if (control == item->m_label_window) {
    // A click on a group's label opens or closes the group.
    const int index = ItemIndex(item);
    if (code == STN_CLICKED && HasChildren(index)) {
      ExpandItem(index, item->GetItemState(CQuarnUiOptionsListCtrlItem::state_expanded) == 0);
      NotifyPage(item_expanded, item);
    }
    return TRUE;
  }
  item->OnItemCommand(code, control);
  return TRUE;
}

void CQuarnUiOptionsListCtrl::PostNcDestroy() {
  m_page = nullptr;
  m_editing = nullptr;
  // The label windows were destroyed along with the list, so their handles are dropped. The items
  // stay listed, and a null m_page stops further notifications.
  for (CQuarnUiOptionsListCtrlItem* item : m_items) item->m_label_window = nullptr;
  CWnd::PostNcDestroy();
}

LRESULT CQuarnUiOptionsListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(GetSafeHwnd(), &ps);
    if (hdc != nullptr) {
      CDC* dc = CDC::FromHandle(hdc);
      RECT client{};
      GetClientRect(&client);
      dc->FillSolidRect(&client, QuarnUiPaintManager().ColorWindow());
      for (CQuarnUiOptionsListCtrlItem* item : m_items) {
        auto* edit = dynamic_cast<CQuarnUiOptionsListCtrlEditBox*>(item);
        // The edit box being typed in is left out, since its window shows text that m_text does
        // not have yet.
        if (edit == nullptr || edit->GetSafeHwnd() == nullptr || !edit->IsWindowVisible() || m_editing == item)
          continue;
        RECT rect{};
        edit->GetWindowRect(&rect);
        // GetWindowRect gives screen coordinates, while the device context draws in those of the
        // list.
        ScreenToClient(&rect);
        edit->OnDrawItem(dc, rect);
      }
    }
    ::EndPaint(GetSafeHwnd(), &ps);
    return 0;
  }
  if (message == WM_SIZE) {
    const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    RecalcLayout();
    return result;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// ---- Separator

CQuarnUiOptionsListCtrlSeparator::CQuarnUiOptionsListCtrlSeparator(const wchar_t* label, const wchar_t* text,
                                                                   int level)
    : CQuarnUiOptionsListCtrlItem(label, text, level) {
  // A separator spans the whole row, because its label and its control are the same window.
  m_full_row = true;
}

bool CQuarnUiOptionsListCtrlSeparator::CreateItemWindow(CQuarnUiOptionsListCtrl& list, const RECT& rect, UINT id) {
  // SS_NOTIFY makes the static text report clicks, on which opening and closing the group depends.
  return CStatic::Create(m_label.c_str(), WS_CHILD | SS_LEFT | SS_NOTIFY, rect, &list, id) != FALSE;
}

void CQuarnUiOptionsListCtrlSeparator::OnItemCommand(UINT code, HWND) {
  if (code != STN_CLICKED || m_list == nullptr) return;
  const int index = m_list->ItemIndex(this);
  // A separator without children has nothing to open, so its clicks are ignored and the page is
  // not told.
  if (!m_list->HasChildren(index)) return;
  m_list->ExpandItem(index, GetItemState(state_expanded) == 0);
  Notify(CQuarnUiOptionsListCtrl::item_expanded);
}

// ---- Check box

CQuarnUiOptionsListCtrlCheckBox::CQuarnUiOptionsListCtrlCheckBox(const wchar_t* label, const wchar_t* text, int level)
    : CQuarnUiOptionsListCtrlItem(label, text, level) {}

bool CQuarnUiOptionsListCtrlCheckBox::CreateItemWindow(CQuarnUiOptionsListCtrl& list, const RECT& rect, UINT id) {
  return CButton::Create(m_check_text.c_str(), WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX, rect, &list, id) != FALSE;
}

// m_check holds the state until a window exists, and SyncWindow hands it over then. GetCheck asks
// the window once there is one.
void CQuarnUiOptionsListCtrlCheckBox::SetCheck(int check) {
  m_check = check;
  if (GetSafeHwnd() != nullptr) CButton::SetCheck(check);
}

int CQuarnUiOptionsListCtrlCheckBox::GetCheck() const {
  return GetSafeHwnd() != nullptr ? CButton::GetCheck() : m_check;
}

void CQuarnUiOptionsListCtrlCheckBox::SetCheckText(const wchar_t* text) {
  m_check_text = text != nullptr ? text : L"";
  if (GetSafeHwnd() != nullptr) SetWindowText(m_check_text.c_str());
}

void CQuarnUiOptionsListCtrlCheckBox::SyncWindow() {
  CQuarnUiOptionsListCtrlItem::SyncWindow();
  if (GetSafeHwnd() == nullptr) return;
  CButton::SetCheck(m_check);
  SetWindowText(m_check_text.c_str());
}

void CQuarnUiOptionsListCtrlCheckBox::OnItemCommand(UINT code, HWND) {
  if (code != BN_CLICKED) return;
  // A BS_AUTOCHECKBOX has already switched itself when the click is reported, so the new state is
  // read, not toggled. It is stored before the page is told.
  m_check = CButton::GetCheck();
  Notify(CQuarnUiOptionsListCtrl::check_box_clicked);
}

// ---- Edit box

CQuarnUiOptionsListCtrlEditBox::CQuarnUiOptionsListCtrlEditBox(const wchar_t* label, const wchar_t* text, int level)
    : CQuarnUiOptionsListCtrlItem(label, text, level) {
  // By default a double is shown with two decimals, so 3.0 appears as "3.00".
  SetDisplayPrecision(2);
}

bool CQuarnUiOptionsListCtrlEditBox::CreateItemWindow(CQuarnUiOptionsListCtrl& list, const RECT& rect, UINT id) {
  DWORD style = WS_CHILD | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
  if (m_read_only) style |= ES_READONLY;
  return CEdit::Create(style, rect, &list, id) != FALSE;
}

void CQuarnUiOptionsListCtrlEditBox::SyncWindow() {
  CQuarnUiOptionsListCtrlItem::SyncWindow();
  if (GetSafeHwnd() == nullptr) return;
  SetReadOnly(m_read_only ? TRUE : FALSE);
  // The text is set only when it differs, since replacing it would reset the caret and send change
  // notifications. SetText compares for the same reason.
  if (WindowTextOf(GetSafeHwnd()) != m_text) SetWindowText(m_text.c_str());
}

void CQuarnUiOptionsListCtrlEditBox::SetText(const wchar_t* text) {
  CQuarnUiOptionsListCtrlItem::SetText(text);
  if (GetSafeHwnd() != nullptr && WindowTextOf(GetSafeHwnd()) != m_text) SetWindowText(m_text.c_str());
}

void CQuarnUiOptionsListCtrlEditBox::SetNumber(int value) {
  // Whole numbers bring their own text and so ignore the display precision: 3 appears as "3".
  SetNumber(static_cast<double>(value), std::to_wstring(value).c_str());
}

void CQuarnUiOptionsListCtrlEditBox::SetNumber(double value) {
  wchar_t text[64];
  // A negative precision means the shortest general form, so 1.5 appears as "1.5"; with precision
  // 2 it is "1.50". More than 15 decimals are never asked for.
  if (DisplayPrecision() < 0) std::swprintf(text, 64, L"%g", value);
  else std::swprintf(text, 64, L"%.*f", std::min(DisplayPrecision(), 15), value);
  SetNumber(value, text);
}

// Keeps the exact value beside its rounded text. After 1.23456 is shown as "1.23", GetNumericValue
// still returns 1.23456 until the text changes.
void CQuarnUiOptionsListCtrlEditBox::SetNumber(double value, const wchar_t* text) {
  SetText(text);
  m_has_number = true;
  m_number = value;
  m_number_text = m_text;
}

bool CQuarnUiOptionsListCtrlEditBox::GetNumericValue(double& value) const {
  // With a window the text on screen counts, even when it is still being typed and not yet in
  // m_text.
  const std::wstring text = GetSafeHwnd() != nullptr ? WindowTextOf(GetSafeHwnd()) : m_text;
  if (m_has_number && text == m_number_text) {
    value = m_number;
    return true;
  }
  double parsed = 0.0;
  if (!ParseNumber(text, parsed)) return false;
  value = parsed;
  return true;
}

bool CQuarnUiOptionsListCtrlEditBox::GetNumericValue(int& value) const {
  double parsed = 0.0;
  // The range is checked before the conversion, which could not represent values outside it.
  // Halves are rounded away from zero, so 2.5 gives 3 and -2.5 gives -3.
  if (!GetNumericValue(parsed) || parsed < -2147483648.0 || parsed > 2147483647.0) return false;
  value = static_cast<int>(std::lround(parsed));
  return true;
}

// A disabled item refuses to be edited, and OnItemCommand then sends no begin_edit.
bool CQuarnUiOptionsListCtrlEditBox::BeginEditItem() {
  if (!m_enabled) return false;
  m_editing = true;
  if (m_list != nullptr) m_list->SetEditingItem(this);
  return true;
}

void CQuarnUiOptionsListCtrlEditBox::OnDrawItem(CDC* dc, const RECT& rect) { DrawItemText(dc, rect, 2, 2); }

void CQuarnUiOptionsListCtrlEditBox::OnEnKillfocus() {
  // The flag is cleared at once, so a second call for the same edit does nothing.
  if (!m_editing) return;
  m_editing = false;
  if (m_list != nullptr && m_list->EditingItem() == this) m_list->SetEditingItem(nullptr);
  if (GetSafeHwnd() == nullptr) return;
  const std::wstring typed = WindowTextOf(GetSafeHwnd());
  if (GetType() != Type::text) {
    double value = 0.0;
    // Types other than text must yield a value. If they don't, the old text comes back, and the
    // page gets no end_edit because the method returns here.
    if (!GetValue(value, false)) {
      // Refused: the item keeps what it had.
      SetWindowText(m_text.c_str());
      ::MessageBeep(MB_ICONEXCLAMATION);
      return;
    }
  }
  // Stored before the list is told, so the page reads the new text in its end_edit handler.
  m_text = typed;
  if (m_list != nullptr) m_list->ItemEditEnded(this);
}

BOOL CQuarnUiOptionsListCtrlEditBox::PreTranslateMessage(MSG* pMsg) { return CQuarnUiEdit::PreTranslateMessage(pMsg); }

void CQuarnUiOptionsListCtrlEditBox::OnItemCommand(UINT code, HWND) {
  if (code == EN_SETFOCUS) {
    if (!m_editing && BeginEditItem()) Notify(CQuarnUiOptionsListCtrl::begin_edit);
  } else if (code == EN_KILLFOCUS) {
    OnEnKillfocus();
  }
}

// ---- Radio-button column

CQuarnUiOptionsListCtrlRadioButtonColumn::CQuarnUiOptionsListCtrlRadioButtonColumn(const wchar_t* label,
                                                                                   const wchar_t* text, int level)
    : CQuarnUiOptionsListCtrlItem(label, text, level) {}

int CQuarnUiOptionsListCtrlRadioButtonColumn::AddRadioButton(const wchar_t* text) {
  m_buttons.push_back({text != nullptr ? text : L"", {}, nullptr});
  const int index = static_cast<int>(m_buttons.size()) - 1;
  if (GetSafeHwnd() != nullptr) {
    // SyncWindow makes the missing button. The names of all buttons are then set again, because
    // growing the vector can move the strings that the window properties point into.
    SyncWindow();
    ApplyName();
  }
  return index;
}

bool CQuarnUiOptionsListCtrlRadioButtonColumn::CreateItemWindow(CQuarnUiOptionsListCtrl& list, const RECT& rect,
                                                                UINT id) {
  // A plain window serves as container for the buttons, so they form a group of their own and send
  // their commands to it.
  return CWnd::Create(nullptr, L"", WS_CHILD | WS_TABSTOP, rect, &list, id) != FALSE;
}

void CQuarnUiOptionsListCtrlRadioButtonColumn::SyncWindow() {
  CQuarnUiOptionsListCtrlItem::SyncWindow();
  if (GetSafeHwnd() == nullptr) return;
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    Button& button = m_buttons[i];
    // Only missing buttons are created, which lets AddRadioButton and repeated syncs use the same
    // code.
    if (button.window == nullptr || !::IsWindow(button.window)) {
      DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
      // WS_GROUP on the first button alone makes all of them one group, in which checking one
      // clears the others.
      if (i == 0) style |= WS_GROUP;
      button.window = ::CreateWindowExW(0, L"Button", button.text.c_str(), style, 0, 0, 10, 10, GetSafeHwnd(),
                                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kFirstRadioId + i)), nullptr,
                                        nullptr);
    }
    ::SendMessageW(button.window, BM_SETCHECK, static_cast<int>(i) == m_selected ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  LayoutButtons();
}

void CQuarnUiOptionsListCtrlRadioButtonColumn::LayoutButtons() {
  if (GetSafeHwnd() == nullptr || m_buttons.empty()) return;
  RECT client{};
  GetClientRect(&client);
  const int count = static_cast<int>(m_buttons.size());
  // The width is shared by whole-number division: 100 pixels for three buttons gives 33 each and
  // leaves one pixel over at the right.
  const int width = (client.right - client.left) / count;
  for (int i = 0; i < count; ++i)
    if (m_buttons[static_cast<size_t>(i)].window != nullptr)
      ::MoveWindow(m_buttons[static_cast<size_t>(i)].window, i * width, 0, width, client.bottom - client.top, FALSE);
}

void CQuarnUiOptionsListCtrlRadioButtonColumn::ApplyName() {
  CQuarnUiOptionsListCtrlItem::ApplyName();
  for (Button& button : m_buttons) {
    // Extends the item's path by the button's text, as in "Map>Size>Small". As with the item, the
    // property points into the stored string.
    button.name = m_name + L">" + WithoutAmpersands(button.text);
    if (button.window != nullptr) ::SetPropW(button.window, QUARN_CONTROL_LABEL_PROP, const_cast<wchar_t*>(button.name.c_str()));
  }
}

void CQuarnUiOptionsListCtrlRadioButtonColumn::SetSelectedButton(int index) {
  // An index out of range means no selection. Every button is then set in turn, because
  // BM_SETCHECK does not clear the others in the group.
  m_selected = index >= 0 && index < RadioButtonCount() ? index : -1;
  for (size_t i = 0; i < m_buttons.size(); ++i)
    if (m_buttons[i].window != nullptr)
      ::SendMessageW(m_buttons[i].window, BM_SETCHECK,
                     static_cast<int>(i) == m_selected ? BST_CHECKED : BST_UNCHECKED, 0);
}

int CQuarnUiOptionsListCtrlRadioButtonColumn::SelectedButton() const { return m_selected; }

HWND CQuarnUiOptionsListCtrlRadioButtonColumn::ButtonWindow(int index) const {
  return index >= 0 && index < RadioButtonCount() ? m_buttons[static_cast<size_t>(index)].window : nullptr;
}

BOOL CQuarnUiOptionsListCtrlRadioButtonColumn::OnCommand(WPARAM wParam, LPARAM lParam) {
  HWND control = reinterpret_cast<HWND>(lParam);
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    if (m_buttons[i].window != control || HIWORD(wParam) != BN_CLICKED) continue;
    // The automatic radio button has already checked itself by now, so its state is read from the
    // window.
    m_selected = ::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? static_cast<int>(i) : -1;
    Notify(CQuarnUiOptionsListCtrl::radio_button_selected);
    return TRUE;
  }
  return CWnd::OnCommand(wParam, lParam);
}

LRESULT CQuarnUiOptionsListCtrlRadioButtonColumn::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The base class runs first. A new size then spreads the buttons again, and on destruction their
  // handles are dropped, since the child windows are gone by that time.
  const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
  if (message == WM_SIZE) LayoutButtons();
  else if (message == WM_NCDESTROY)
    for (Button& button : m_buttons) button.window = nullptr;
  return result;
}

// ---- Combo box

CQuarnUiOptionsListCtrlComboBox::CQuarnUiOptionsListCtrlComboBox(const wchar_t* label, const wchar_t* text, int level)
    : CQuarnUiOptionsListCtrlItem(label, text, level) {}

bool CQuarnUiOptionsListCtrlComboBox::CreateItemWindow(CQuarnUiOptionsListCtrl& list, const RECT& rect, UINT id) {
  return CComboBox::Create(WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, rect, &list, id) != FALSE;
}

void CQuarnUiOptionsListCtrlComboBox::OnItemCommand(UINT code, HWND) {
  switch (code) {
    case CBN_DROPDOWN:
      // The page fills the list as it drops down.
      ResetContent();
      // The list was just emptied, and the send is synchronous, so entries the page adds in its
      // handler are there when the list opens.
      Notify(CQuarnUiOptionsListCtrl::combo_drop_down);
      break;
    case CBN_SELCHANGE:
      // m_text still holds the earlier choice at this point; it is updated when the list closes.
      Notify(CQuarnUiOptionsListCtrl::combo_selection_changed);
      break;
    case CBN_CLOSEUP: {
      const int selected = GetCurSel();
      // With nothing selected the index is negative and m_text keeps its earlier value. The page
      // is told in either case, after the text is stored.
      if (selected >= 0) {
        CString text;
        GetLBText(selected, text);
        m_text = static_cast<const wchar_t*>(text);
      }
      Notify(CQuarnUiOptionsListCtrl::combo_close_up);
      break;
    }
    default:
      break;
  }
}

// ---- Push button

CQuarnUiOptionsListCtrlPushButton::CQuarnUiOptionsListCtrlPushButton(const wchar_t* label, const wchar_t* buttonText,
                                                                     int level)
    : CQuarnUiOptionsListCtrlItem(label, nullptr, level), m_button_text(buttonText != nullptr ? buttonText : L"") {}

bool CQuarnUiOptionsListCtrlPushButton::CreateItemWindow(CQuarnUiOptionsListCtrl& list, const RECT& rect, UINT id) {
  return CButton::Create(m_button_text.c_str(), WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, rect, &list, id) != FALSE;
}

void CQuarnUiOptionsListCtrlPushButton::OnItemCommand(UINT code, HWND) {
  // The button keeps no state of its own, so a click is passed straight to the page.
  if (code == BN_CLICKED) Notify(CQuarnUiOptionsListCtrl::push_button_clicked);
}
