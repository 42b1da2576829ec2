// "SysListView32": the list view. Whatever its view style, its items are
// rows of LISTVIEW_ITEM_HEIGHT pixels in one column; a row counts as the
// item across its whole width (HitTest). State changes (selection, focus)
// reach the parent as LVN_ITEMCHANGING / LVN_ITEMCHANGED; text, image and
// item data change quietly. A text set to LPSTR_TEXTCALLBACK is asked of
// the parent (LVN_GETDISPINFO) each time it is needed.
#include "itemviews.h"

#include <algorithm>

namespace win32::detail {
namespace {

// Keeps the rows and columns of a list view and answers its messages from them. ListViewProc
// passes each message with the window's ViewState to Handle, which calls the helpers above it. Row
// positions come from LayoutOf, shared by painting, hit testing and the label editor. State bits
// change through SetState and ChangeState, which ask the parent first and tell it afterwards. A
// notification runs the parent's code, which may delete rows or destroy the view, so code that
// goes on afterwards has to look at the window and the index again, and must not keep a reference
// to a row across the call.
struct ViewItem {
  std::vector<std::wstring> texts;  // [0]: the label; then the sub-items
  std::vector<bool> callbacks;      // texts the parent gives (LPSTR_TEXTCALLBACK)
  int image = 0;
  LPARAM param = 0;
  UINT state = 0;
};

// Columns are stored and read back by the column messages alone; painting and hit testing do not
// consult them.
struct Column {
  int fmt = LVCFMT_LEFT;
  int cx = 100;
  std::wstring text;
  int subItem = 0;
};

struct ViewState : ControlState {
  std::vector<ViewItem> items;
  std::vector<Column> columns;
  int top = 0;
  // The handles belong to the caller: LVM_SETIMAGELIST hands the old one back, and nothing here
  // destroys one.
  HIMAGELIST images[3] = {};  // LVSIL_NORMAL, LVSIL_SMALL, LVSIL_STATE
  PendingDrag drag;
  int pressed = -1;  // the item the drag would take
  HWND editor = nullptr;  // the open label editor
  // Follows its row when rows are inserted or deleted before it; -1 while an editor is open means
  // that the row is gone.
  int edited = -1;        // its item
  // Stops EndEdit from starting again when the parent's answer, or the editor itself, reports
  // another end.
  bool ending = false;    // the parent is being told the edit ended
  DWORD exStyle = 0;      // LVS_EX_ styles
};

// The state bits a row can hold; other bits in a caller's state or mask are dropped.
constexpr UINT kStateBits = LVIS_FOCUSED | LVIS_SELECTED | LVIS_CUT | LVIS_DROPHILITED;

int Count(const ViewState& s) { return static_cast<int>(s.items.size()); }
// The cast brings an index of -1, which arrives as a huge WPARAM, back to a negative number, so it
// is refused.
bool Valid(const ViewState& s, WPARAM index) {
  return static_cast<int>(index) >= 0 && static_cast<int>(index) < Count(s);
}
// Does no range check: call Valid first. The reference ends with the next insertion or removal of
// a row.
ViewItem& At(ViewState& s, WPARAM index) { return s.items[static_cast<size_t>(static_cast<int>(index))]; }

RECT Client(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return client;
}

// Counts whole rows only, but at least one, so that a very low window can still scroll to each
// row.
int PageRows(HWND window) { return std::max(1, static_cast<int>(Client(window).bottom) / LISTVIEW_ITEM_HEIGHT); }

// Brings the first visible row back into range and stores it: ten rows with four to a page allow
// at most 6, so a top of 9 becomes 6. Readers call this instead of using s.top, because the row
// count or the window height may have changed since it was set.
int Top(HWND window, ViewState& s) {
  s.top = std::clamp(s.top, 0, std::max(0, Count(s) - PageRows(window)));
  return s.top;
}

// The images shown beside the labels: small ones unless the view shows icons.
HIMAGELIST RowImages(HWND window, const ViewState& s) {
  const bool icons = (StyleOf(window) & LVS_TYPEMASK) == LVS_ICON;
  HIMAGELIST first = icons ? s.images[LVSIL_NORMAL] : s.images[LVSIL_SMALL];
  // If the preferred list is not set the other size serves, and the result is null only when
  // neither is.
  return first != nullptr ? first : (icons ? s.images[LVSIL_SMALL] : s.images[LVSIL_NORMAL]);
}

const std::wstring& TextOf(const ViewItem& item, int subItem) {
  // The answer is a reference, so a missing text needs an object that outlives the call.
  static const std::wstring empty;
  return subItem >= 0 && static_cast<size_t>(subItem) < item.texts.size() ? item.texts[static_cast<size_t>(subItem)]
                                                                           : empty;
}

// Stores a text and grows the row as needed: setting sub-item 2 on a row with only a label leaves
// an empty text at 1. The two vectors grow together.
void SetText(ViewItem& item, int subItem, LPCWSTR text) {
  if (subItem < 0) return;
  const auto at = static_cast<size_t>(subItem);
  if (item.texts.size() <= at) item.texts.resize(at + 1);
  if (item.callbacks.size() <= at) item.callbacks.resize(at + 1, false);
  // LPSTR_TEXTCALLBACKW is a marker and not the address of a string, so it is compared but never
  // read; the row keeps an empty text and the flag.
  item.callbacks[at] = text == LPSTR_TEXTCALLBACKW;
  item.texts[at] = text != nullptr && text != LPSTR_TEXTCALLBACKW ? text : L"";
}

bool IsCallback(const ViewItem& item, int subItem) {
  return subItem >= 0 && static_cast<size_t>(subItem) < item.callbacks.size() &&
         item.callbacks[static_cast<size_t>(subItem)];
}

// The text of an item or sub-item as shown: a callback text is asked of
// the parent, in a buffer of its own.
std::wstring ShownText(HWND window, const ViewState& s, int index, int subItem) {
  if (index < 0 || index >= static_cast<int>(s.items.size())) return std::wstring();
  const ViewItem& item = s.items[static_cast<size_t>(index)];
  if (!IsCallback(item, subItem)) return TextOf(item, subItem);
  // The buffer starts out all zeros, so a parent that writes nothing into it gives an empty text.
  std::vector<wchar_t> buffer(1024, L'\0');
  NMLVDISPINFOW info{};
  info.hdr.code = LVN_GETDISPINFOW;
  info.item.mask = LVIF_TEXT;
  info.item.iItem = index;
  info.item.iSubItem = subItem;
  info.item.lParam = item.param;
  info.item.pszText = buffer.data();
  info.item.cchTextMax = static_cast<int>(buffer.size());
  // The parent may change the rows during this call, so what follows reads only info and buffer
  // and no longer item.
  NotifyParent(window, info.hdr);
  // The parent may point the item at a text of its own instead.
  const wchar_t* text = info.item.pszText;
  if (text == nullptr || text == LPSTR_TEXTCALLBACKW) return std::wstring();
  if (text == buffer.data()) {
    // Ends the text even if the parent filled all 1024 characters.
    buffer.back() = L'\0';
    return std::wstring(buffer.data());
  }
  return std::wstring(text);
}

LRESULT NotifyItem(HWND window, UINT code, int index, UINT oldState, UINT newState, UINT changed, LPARAM param) {
  NMLISTVIEW notification{};
  notification.hdr.code = code;
  notification.iItem = index;
  notification.uOldState = oldState;
  notification.uNewState = newState;
  notification.uChanged = changed;
  notification.lParam = param;
  return NotifyParent(window, notification.hdr);
}

// Changes one item's state bits, telling the parent; answers whether the
// item now has them.
bool ChangeState(HWND window, ViewState& s, int index, UINT state, UINT mask) {
  if (!Valid(s, static_cast<WPARAM>(index))) return false;
  mask &= kStateBits;
  const UINT oldState = At(s, static_cast<WPARAM>(index)).state;
  // Only bits in the mask change: a row that is selected and focused, given state 0 with the mask
  // LVIS_SELECTED, stays focused only.
  const UINT newState = (oldState & ~mask) | (state & mask);
  // Nothing to change counts as success, and the parent hears nothing.
  if (newState == oldState) return true;
  const LPARAM param = At(s, static_cast<WPARAM>(index)).param;
  // A nonzero answer forbids the change, and the row keeps its old state.
  if (NotifyItem(window, LVN_ITEMCHANGING, index, oldState, newState, LVIF_STATE, param) != 0) return false;
  if (!IsWindow(window) || !Valid(s, static_cast<WPARAM>(index))) return false;
  At(s, static_cast<WPARAM>(index)).state = newState;
  // Sent after the new state is stored, so a parent that asks for the item's state now gets the
  // new one.
  NotifyItem(window, LVN_ITEMCHANGED, index, oldState, newState, LVIF_STATE, param);
  return true;
}

// Sets the state of one item (or of every item for -1). One focused item,
// and in a single-selection list one selected item: the others lose the bit
// first, as on the home platform.
BOOL SetState(HWND window, ViewState& s, int index, UINT state, UINT mask) {
  if (index == -1) {
    // One refusal does not stop the rest: the other rows still change, and the answer is FALSE.
    BOOL ok = TRUE;
    for (int i = 0; i < Count(s) && IsWindow(window); ++i)
      if (!ChangeState(window, s, i, state, mask)) ok = FALSE;
    return ok;
  }
  if (!Valid(s, static_cast<WPARAM>(index))) return FALSE;
  UINT exclusive = 0;
  // A bit is exclusive only when this call sets it. Clearing the focus or the selection of one row
  // leaves the others as they are.
  if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) exclusive |= LVIS_FOCUSED;
  if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (StyleOf(window) & LVS_SINGLESEL)) exclusive |= LVIS_SELECTED;
  if (exclusive != 0) {
    for (int i = 0; i < Count(s) && IsWindow(window); ++i)
      if (i != index && (s.items[static_cast<size_t>(i)].state & exclusive)) ChangeState(window, s, i, 0, exclusive);
  }
  if (!IsWindow(window)) return FALSE;
  return ChangeState(window, s, index, state, mask) ? TRUE : FALSE;
}

RECT LabelRect(HWND window, ViewState& s, int index);

// Ends the open label edit: the parent gets LVN_ENDLABELEDIT with the
// editor's text (null when cancelled) and decides whether it becomes the
// label; then the editor goes.
BOOL EndEdit(HWND window, ViewState& s, bool cancel, bool byKey) {
  // One edit reports its end several times, for instance by Enter and then by the editor's
  // destruction. Only the first report gets past this line.
  if (s.editor == nullptr || s.ending) return FALSE;
  s.ending = true;
  const HWND editor = s.editor;
  const int index = s.edited;
  if (Valid(s, static_cast<WPARAM>(index))) {
    // The full name is needed because the TextOf above, which takes a row, hides the one that
    // reads a window's text.
    std::wstring text = win32::detail::TextOf(editor);
    const ViewItem& item = At(s, static_cast<WPARAM>(index));
    NMLVDISPINFOW info{};
    info.hdr.code = LVN_ENDLABELEDITW;
    info.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    info.item.iItem = index;
    info.item.state = item.state;
    info.item.stateMask = kStateBits;
    info.item.lParam = item.param;
    // The parent gets a pointer to the local copy, which lasts until the answer has been used. It
    // may also point pszText at another text, and that one then becomes the label.
    info.item.pszText = cancel ? nullptr : text.data();
    info.item.cchTextMax = static_cast<int>(text.size()) + 1;
    const LRESULT accepted = NotifyParent(window, info.hdr);
    // The row may have moved meanwhile: the edited index follows it.
    if (IsWindow(window) && accepted && !cancel && info.item.pszText != nullptr && s.edited >= 0 &&
        Valid(s, static_cast<WPARAM>(s.edited)) && !IsCallback(At(s, static_cast<WPARAM>(s.edited)), 0))
      SetText(At(s, static_cast<WPARAM>(s.edited)), 0, info.item.pszText);
  }
  // The edit is forgotten before the editor is destroyed, because losing the focus and being
  // destroyed both send the end message again; it then finds no editor and does nothing.
  s.editor = nullptr;
  s.edited = -1;
  s.ending = false;
  CloseLabelEditor(window, editor, byKey);
  if (IsWindow(window)) InvalidateRect(window, nullptr, TRUE);
  return TRUE;
}

// Opens the label editor on an item, unless the parent refuses.
HWND EditLabel(HWND window, ViewState& s, int index) {
  if (!Valid(s, static_cast<WPARAM>(index))) return nullptr;
  // An edit already open is ended as accepted, not cancelled, so the text typed so far is still
  // offered to the parent.
  if (s.editor != nullptr) EndEdit(window, s, false, false);
  // The parent was told of that end and may have removed the row, destroyed the view or opened
  // another edit.
  if (!IsWindow(window) || !Valid(s, static_cast<WPARAM>(index)) || s.editor != nullptr) return nullptr;
  // The row scrolls into view first, since the editor is placed by the label's position in the
  // window.
  SendMessageW(window, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
  const std::wstring label = ShownText(window, s, index, 0);
  // A callback label was just asked of the parent, so everything is checked once more.
  if (!IsWindow(window) || !Valid(s, static_cast<WPARAM>(index)) || s.editor != nullptr) return nullptr;
  const HWND editor = CreateLabelEditor(window, LabelRect(window, s, index), label, s.font);
  if (editor == nullptr) return nullptr;
  s.editor = editor;
  s.edited = index;
  // The parent may look at the editor (GetEditControl) before it answers.
  const ViewItem& item = At(s, static_cast<WPARAM>(index));
  // A copy of its own, because pszText must point at text the parent may write to.
  std::wstring text = label;
  NMLVDISPINFOW info{};
  info.hdr.code = LVN_BEGINLABELEDITW;
  info.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
  info.item.iItem = index;
  info.item.state = item.state;
  info.item.stateMask = kStateBits;
  info.item.lParam = item.param;
  info.item.pszText = text.data();
  info.item.cchTextMax = static_cast<int>(text.size()) + 1;
  const LRESULT refused = NotifyParent(window, info.hdr);
  // The parent ended the edit inside the notification, and EndEdit has already closed the editor.
  if (s.editor != editor) return nullptr;  // ended meanwhile
  if (refused != 0 || !IsWindow(window) || !Valid(s, static_cast<WPARAM>(s.edited))) {
    // Cleared before the editor goes, so that its destruction does not send LVN_ENDLABELEDIT for
    // an edit that never began.
    s.editor = nullptr;
    s.edited = -1;
    CloseLabelEditor(window, editor, false);
    return nullptr;
  }
  ShowLabelEditor(editor);
  // Showing the editor moves the focus, which can run code that ends the edit at once; the caller
  // then gets null, not a dead window.
  return s.editor == editor ? editor : nullptr;
}

int Insert(HWND window, ViewState& s, const LVITEMW* item) {
  // Only whole rows are inserted; the texts of sub-items come later through SetItem or
  // LVM_SETITEMTEXTW.
  if (item == nullptr || item->iItem < 0 || item->iSubItem != 0) return -1;
  ViewItem added;
  // Called even without a text, so that each row has texts[0], which the sorted insertion below
  // reads without a check.
  SetText(added, 0, (item->mask & LVIF_TEXT) ? item->pszText : nullptr);
  if (item->mask & LVIF_IMAGE) added.image = item->iImage;
  if (item->mask & LVIF_PARAM) added.param = item->lParam;
  // The first state is taken over without LVN_ITEMCHANGING or LVN_ITEMCHANGED.
  if (item->mask & LVIF_STATE) added.state = item->state & item->stateMask & kStateBits;
  int at = std::min(item->iItem, Count(s));
  const DWORD style = StyleOf(window);
  if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
    // After the last row that does not sort after it: a binary search, so
    // that a folder of many thousand rows fills in n log n (appended, when
    // they come in order).
    const bool descending = (style & LVS_SORTDESCENDING) != 0;
    const wchar_t* label = added.texts[0].c_str();
    // Case is ignored and equal labels keep their order of arrival: among a, c, c a new C lands at
    // 3. In descending order, c between d and b lands at 1. The search relies on the rows being in
    // this order already. A callback row counts as an empty label, as the parent is not asked
    // here.
    const auto place = std::upper_bound(s.items.begin(), s.items.end(), label, [descending](const wchar_t* text, const ViewItem& row) {
      const int order = _wcsicmp(row.texts[0].c_str(), text);
      return descending ? order < 0 : order > 0;
    });
    at = static_cast<int>(place - s.items.begin());
  }
  // The pointer in label belongs to added, so the search has to be over before the row is moved.
  s.items.insert(s.items.begin() + at, std::move(added));
  // With row 3 being edited, an insertion at 2 moves the edit to row 4.
  if (s.editor != nullptr && s.edited >= at) ++s.edited;
  NotifyItem(window, LVN_INSERTITEM, at, 0, 0, 0, 0);
  return at;
}

BOOL DeleteOne(HWND window, ViewState& s, WPARAM index) {
  if (!Valid(s, index)) return FALSE;
  const int i = static_cast<int>(index);
  // An edit on this row is cancelled while the row still exists, so that its LVN_ENDLABELEDIT can
  // name it.
  if (s.editor != nullptr && s.edited == i) {
    EndEdit(window, s, true, false);
    if (!IsWindow(window) || !Valid(s, index)) return TRUE;
  }
  // The parent is told before the row goes, so it can still read the row and release what its
  // lParam stands for.
  NotifyItem(window, LVN_DELETEITEM, i, 0, 0, 0, At(s, index).param);
  if (!IsWindow(window) || !Valid(s, index)) return TRUE;
  s.items.erase(s.items.begin() + i);
  if (s.editor != nullptr) {
    if (s.edited == i) s.edited = -1;  // ended meanwhile: the edit has no row any more
    else if (s.edited > i) --s.edited;
  }
  // Rows may now be missing at the bottom: with four to a page, going from ten rows to nine lowers
  // a top of 6 to 5.
  Top(window, s);
  return TRUE;
}

BOOL DeleteAll(HWND window, ViewState& s) {
  if (s.editor != nullptr) {
    EndEdit(window, s, true, false);
    if (!IsWindow(window)) return TRUE;
  }
  // A parent that answers TRUE needs no notification for each item.
  const bool each = NotifyItem(window, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0) == 0;
  if (each) {
    // Front to back, each row still in its place while its parent hears of
    // it; the rows go together at the end, so that many thousand rows are
    // not moved up once for each one that goes. A parent that changes the
    // rows meanwhile has had the first ones told: they go, and the rest are
    // told and go one at a time.
    size_t told = 0;
    // A different row count is how the loop notices that the parent inserted or deleted rows
    // meanwhile.
    const size_t count = s.items.size();
    while (IsWindow(window) && told < count && s.items.size() == count) {
      const LPARAM param = s.items[told].param;
      NotifyItem(window, LVN_DELETEITEM, static_cast<int>(told), 0, 0, 0, param);
      ++told;
    }
    if (IsWindow(window) && s.items.size() != count) {
      // Five rows, two told, and one row added during the second notice: the first two of the six
      // go here, and the other four are told one by one below. The minimum covers a parent that
      // left fewer rows than were told.
      s.items.erase(s.items.begin(), s.items.begin() + static_cast<std::ptrdiff_t>(std::min(told, s.items.size())));
      while (IsWindow(window) && Count(s) > 0) {
        const LPARAM param = s.items.front().param;
        NotifyItem(window, LVN_DELETEITEM, 0, 0, 0, 0, param);
        // The parent may have emptied the list itself during the notice.
        if (!s.items.empty()) s.items.erase(s.items.begin());
      }
    }
  }
  s.items.clear();
  s.top = 0;
  if (s.editor != nullptr) s.edited = -1;  // the parent refilled the list while an edit ended
  return TRUE;
}

LRESULT GetItem(HWND window, const ViewState& s, LVITEMW* item) {
  if (item == nullptr || !Valid(s, static_cast<WPARAM>(item->iItem))) return FALSE;
  if (item->mask & LVIF_TEXT) {
    const std::wstring text = ShownText(window, s, item->iItem, item->iSubItem);
    if (!IsWindow(window) || !Valid(s, static_cast<WPARAM>(item->iItem))) return FALSE;
    CopyOut(text, item->pszText, item->cchTextMax);
  }
  // Taken only after ShownText, which can run the parent's code and make an earlier reference
  // worthless.
  const ViewItem& it = s.items[static_cast<size_t>(item->iItem)];
  if (item->mask & LVIF_IMAGE) item->iImage = it.image;
  if (item->mask & LVIF_PARAM) item->lParam = it.param;
  if (item->mask & LVIF_STATE) item->state = it.state & item->stateMask;
  return TRUE;
}

LRESULT SetItem(HWND window, ViewState& s, const LVITEMW* item) {
  if (item == nullptr || !Valid(s, static_cast<WPARAM>(item->iItem))) return FALSE;
  ViewItem& it = At(s, static_cast<WPARAM>(item->iItem));
  if (item->mask & LVIF_TEXT) SetText(it, item->iSubItem, item->pszText);
  // Image, lParam and state belong to the row as a whole; for a sub-item only the text is taken
  // and the rest of the mask is ignored.
  if (item->iSubItem == 0) {
    if (item->mask & LVIF_IMAGE) it.image = item->iImage;
    if (item->mask & LVIF_PARAM) it.param = item->lParam;
    // The state comes last because it notifies the parent, after which the reference to the row
    // may no longer hold.
    if (item->mask & LVIF_STATE) return SetState(window, s, item->iItem, item->state, item->stateMask);
  }
  return TRUE;
}

// Searches after start, so -1 begins with row 0. A row must have all the wanted bits; without any
// state bit in flags each row matches, and the answer is simply the next row.
int NextItem(const ViewState& s, int start, UINT flags) {
  const UINT wanted = flags & kStateBits;
  for (int i = std::max(start + 1, 0); i < Count(s); ++i)
    if ((s.items[static_cast<size_t>(i)].state & wanted) == wanted) return i;
  return -1;
}

int FindItem(HWND window, const ViewState& s, int start, const LVFINDINFOW* info) {
  if (info == nullptr) return -1;
  const int count = Count(s);
  const int first = std::max(start + 1, 0);
  // With five rows and start 2, wrapping looks at 3, 4, 0, 1 and 2, the start row last; without it
  // only 3 and 4 are looked at.
  const int steps = (info->flags & LVFI_WRAP) ? count : count - first;
  for (int n = 0; n < steps; ++n) {
    const int i = (first + n) % std::max(count, 1);
    const ViewItem& it = s.items[static_cast<size_t>(i)];
    // A search by lParam wins over a text given at the same time.
    if (info->flags & LVFI_PARAM) {
      if (it.param == info->lParam) return i;
    } else if ((info->flags & (LVFI_STRING | LVFI_PARTIAL)) && info->psz != nullptr) {
      const std::wstring wanted = info->psz;
      const std::wstring label = ShownText(window, s, i, 0);
      // A partial search compares the beginning of the label, the other one all of it; both ignore
      // case.
      if (info->flags & LVFI_PARTIAL) {
        if (label.size() >= wanted.size() && _wcsicmp(label.substr(0, wanted.size()).c_str(), wanted.c_str()) == 0)
          return i;
      } else if (_wcsicmp(label.c_str(), wanted.c_str()) == 0) {
        return i;
      }
    }
  }
  return -1;
}

// Where one row's parts lie, in client coordinates. All three rectangles have the full row height.
struct RowLayout {
  RECT row;
  RECT icon;
  RECT label;
};

// Places one row relative to the first visible one, so rows above it get a negative y. With images
// 16 wide the icon covers 2 to 18 and the label starts at 20; without images the icon is empty and
// the label starts at 2. Measuring a callback label asks the parent for its text.
RowLayout LayoutOf(HWND window, ViewState& s, int index) {
  const RECT client = Client(window);
  const int y = (index - Top(window, s)) * LISTVIEW_ITEM_HEIGHT;
  RowLayout layout{};
  layout.row = RECT{0, y, client.right, y + LISTVIEW_ITEM_HEIGHT};
  const SIZE image = ImageSize(RowImages(window, s));
  layout.icon = RECT{2, y, 2 + image.cx, y + LISTVIEW_ITEM_HEIGHT};
  const int labelLeft = image.cx > 0 ? layout.icon.right + 2 : 2;
  layout.label = RECT{labelLeft, y, labelLeft + LabelWidth(window, s.font, ShownText(window, s, index, 0)),
                      y + LISTVIEW_ITEM_HEIGHT};
  return layout;
}

RECT LabelRect(HWND window, ViewState& s, int index) { return LayoutOf(window, s, index).label; }

int HitTest(HWND window, ViewState& s, LVHITTESTINFO* info) {
  if (info == nullptr) return -1;
  const RECT client = Client(window);
  const POINT pt = info->pt;
  info->iItem = -1;
  info->iSubItem = 0;
  info->flags = 0;
  // Outside the window the flags add up: a point above and to the left gets both LVHT_ABOVE and
  // LVHT_TOLEFT.
  if (pt.y < 0) info->flags |= LVHT_ABOVE;
  if (pt.y >= client.bottom) info->flags |= LVHT_BELOW;
  if (pt.x < 0) info->flags |= LVHT_TOLEFT;
  if (pt.x >= client.right) info->flags |= LVHT_TORIGHT;
  if (info->flags != 0) return -1;
  // With row 3 on top, a point two and a half rows down is on row 5.
  const int index = Top(window, s) + pt.y / LISTVIEW_ITEM_HEIGHT;
  if (index >= Count(s)) {
    info->flags = LVHT_NOWHERE;
    return -1;
  }
  const RowLayout layout = LayoutOf(window, s, index);
  // What is not on the icon counts as the label, even the narrow margin to the left of the icon.
  info->flags = pt.x >= layout.icon.left && pt.x < layout.icon.right ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
  info->iItem = index;
  return index;
}

BOOL ItemRect(HWND window, ViewState& s, WPARAM index, RECT* rect) {
  if (rect == nullptr || !Valid(s, index)) return FALSE;
  const RowLayout layout = LayoutOf(window, s, static_cast<int>(index));
  // On entry rect->left holds the code of the wanted part, so it is read before the rectangle is
  // overwritten.
  switch (rect->left) {
    case LVIR_BOUNDS: *rect = layout.row; return TRUE;
    case LVIR_ICON: *rect = layout.icon; return TRUE;
    case LVIR_LABEL: *rect = layout.label; return TRUE;
    case LVIR_SELECTBOUNDS: *rect = RECT{layout.icon.left, layout.row.top, layout.label.right, layout.row.bottom}; return TRUE;
    default: return FALSE;
  }
}

// A WM_PAINT that brings a DC (wParam) paints into it, as the home
// platform's list view does for a parent painting off screen.
void Paint(HWND window, ViewState& s, HDC given) {
  PAINTSTRUCT ps{};
  HDC dc = given != nullptr ? given : BeginPaint(window, &ps);
  if (dc != nullptr) {
    const RECT client = Client(window);
    HGDIOBJ oldFont = s.font != nullptr ? SelectObject(dc, s.font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    HIMAGELIST images = RowImages(window, s);
    for (int i = Top(window, s); i < Count(s); ++i) {
      const RowLayout layout = LayoutOf(window, s, i);
      if (layout.row.top >= client.bottom) break;
      const ViewItem& item = s.items[static_cast<size_t>(i)];
      // The icon is centred in the row's height.
      if (images != nullptr)
        ImageList_Draw(images, item.image, dc, layout.icon.left,
                       layout.row.top + (LISTVIEW_ITEM_HEIGHT - ImageSize(images).cy) / 2, ILD_NORMAL);
      RECT label = layout.label;
      const bool highlighted = (item.state & (LVIS_SELECTED | LVIS_DROPHILITED)) != 0;
      // Only the label is filled with the highlight colour, not the icon or the rest of the row.
      if (highlighted) FillRect(dc, &label, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      label.left += 2;
      const std::wstring text = ShownText(window, s, i, 0);
      // Asking for the text may have led the parent to destroy the view; item and s are not read
      // after that.
      if (!IsWindow(window)) break;
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &label,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // The DC gets its old font back before it is released or goes back to the caller who lent it.
    if (oldFont != nullptr) SelectObject(dc, oldFont);
  }
  // Only a DC from BeginPaint is closed here; a given one stays with its owner.
  if (given == nullptr) EndPaint(window, &ps);
}

// Reports a click with its position. The index is -1 for a click beside the rows, which the parent
// hears of as well.
LRESULT NotifyActivate(HWND window, UINT code, int index, POINT pt) {
  NMITEMACTIVATE notification{};
  notification.hdr.code = code;
  notification.iItem = index;
  notification.ptAction = pt;
  return NotifyParent(window, notification.hdr);
}

// A click selects the item under the mouse alone (and focuses it); a click
// below the items clears the selection.
void Click(HWND window, ViewState& s, POINT pt) {
  LVHITTESTINFO info{};
  info.pt = pt;
  const int index = HitTest(window, s, &info);
  // The old selection goes before the new one comes, so the parent sees the changes in that order.
  // For a click below the rows index is -1, and so every selected row is cleared.
  for (int i = 0; i < Count(s) && IsWindow(window); ++i)
    if (i != index && (s.items[static_cast<size_t>(i)].state & LVIS_SELECTED)) ChangeState(window, s, i, 0, LVIS_SELECTED);
  if (index >= 0 && IsWindow(window)) SetState(window, s, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

LRESULT Handle(HWND window, ViewState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LVM_INSERTITEMW: {
      const int index = Insert(window, s, reinterpret_cast<const LVITEMW*>(lParam));
      if (IsWindow(window)) InvalidateRect(window, nullptr, TRUE);
      return index;
    }
    case LVM_DELETEITEM: {
      const BOOL ok = DeleteOne(window, s, wParam);
      if (IsWindow(window)) InvalidateRect(window, nullptr, TRUE);
      return ok;
    }
    case LVM_DELETEALLITEMS: {
      const BOOL ok = DeleteAll(window, s);
      if (IsWindow(window)) InvalidateRect(window, nullptr, TRUE);
      return ok;
    }
    case LVM_GETITEMCOUNT: return Count(s);
    case LVM_GETITEMW: return GetItem(window, s, reinterpret_cast<LVITEMW*>(lParam));
    case LVM_SETITEMW: {
      const LRESULT ok = SetItem(window, s, reinterpret_cast<const LVITEMW*>(lParam));
      if (IsWindow(window)) InvalidateRect(window, nullptr, TRUE);
      return ok;
    }
    case LVM_GETITEMTEXTW: {
      auto* item = reinterpret_cast<LVITEMW*>(lParam);
      if (item == nullptr || !Valid(s, wParam)) return 0;
      return CopyOut(ShownText(window, s, static_cast<int>(wParam), item->iSubItem), item->pszText, item->cchTextMax);
    }
    case LVM_SETITEMTEXTW: {
      const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      if (item == nullptr || !Valid(s, wParam) || item->iSubItem < 0) return FALSE;
      SetText(At(s, wParam), item->iSubItem, item->pszText);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case LVM_SETITEMSTATE: {
      const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      if (item == nullptr) return FALSE;
      // A wParam of -1 reaches SetState as -1 and means all rows.
      const BOOL ok = SetState(window, s, static_cast<int>(wParam), item->state, item->stateMask);
      if (IsWindow(window)) InvalidateRect(window, nullptr, TRUE);
      return ok;
    }
    case LVM_GETITEMSTATE:
      return Valid(s, wParam) ? static_cast<LRESULT>(At(s, wParam).state & static_cast<UINT>(lParam)) : 0;
    case LVM_GETNEXTITEM: return NextItem(s, static_cast<int>(wParam), LOWORD(lParam));
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(s.items.begin(), s.items.end(), [](const ViewItem& i) { return (i.state & LVIS_SELECTED) != 0; });
    case LVM_FINDITEMW: return FindItem(window, s, static_cast<int>(wParam), reinterpret_cast<const LVFINDINFOW*>(lParam));
    case LVM_SORTITEMS: {
      auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
      if (compare == nullptr) return FALSE;
      // Rows change places: an open edit ends first.
      if (s.editor != nullptr) EndEdit(window, s, false, false);
      if (!IsWindow(window)) return FALSE;
      // The comparison sees a copy, so that it cannot change what is sorted.
      std::vector<ViewItem> items = s.items;
      // Rows the comparison calls equal keep their order. It is given the lParam of each row, not
      // its index.
      std::stable_sort(items.begin(), items.end(), [&](const ViewItem& a, const ViewItem& b) {
        return compare(a.param, b.param, static_cast<LPARAM>(wParam)) < 0;
      });
      // The comparison is the caller's code too and may have destroyed the view.
      if (!IsWindow(window)) return FALSE;
      s.items = std::move(items);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETTOPINDEX: return Top(window, s);
    case LVM_ARRANGE: InvalidateRect(window, nullptr, TRUE); return TRUE;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD old = s.exStyle;
      // A mask of 0 means all styles. With old style 1, mask 0x20 and value 0x20 give 0x21, while
      // mask 0 with value 0x20 gives 0x20.
      const DWORD mask = wParam != 0 ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
      s.exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
      InvalidateRect(window, nullptr, TRUE);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return s.exStyle;
    case LVM_GETCOUNTPERPAGE: return PageRows(window);
    case LVM_ENSUREVISIBLE: {
      if (!Valid(s, wParam)) return FALSE;
      const int index = static_cast<int>(wParam);
      const int page = PageRows(window);
      // Scrolls no further than needed: with four rows to a page and top 0, row 6 makes top 3, so
      // rows 3 to 6 show. A row already in view changes nothing.
      if (index < s.top) s.top = index;
      else if (index >= s.top + page) s.top = index - page + 1;
      Top(window, s);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case LVM_EDITLABELW: return reinterpret_cast<LRESULT>(EditLabel(window, s, static_cast<int>(wParam)));
    case LVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(s.editor);
    case LVM_CANCELEDITLABEL: EndEdit(window, s, true, false); return 0;
    case LVM_HITTEST: return HitTest(window, s, reinterpret_cast<LVHITTESTINFO*>(lParam));
    case LVM_GETITEMRECT: return ItemRect(window, s, wParam, reinterpret_cast<RECT*>(lParam));
    case LVM_GETIMAGELIST: return wParam <= LVSIL_STATE ? reinterpret_cast<LRESULT>(s.images[wParam]) : 0;
    case LVM_SETIMAGELIST: {
      if (wParam > LVSIL_STATE) return 0;
      HIMAGELIST old = s.images[wParam];
      s.images[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
      InvalidateRect(window, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_INSERTCOLUMNW: {
      const auto* column = reinterpret_cast<const LVCOLUMNW*>(lParam);
      if (column == nullptr || static_cast<int>(wParam) < 0) return -1;
      Column added;
      if (column->mask & LVCF_FMT) added.fmt = column->fmt;
      if (column->mask & LVCF_WIDTH) added.cx = column->cx;
      if ((column->mask & LVCF_TEXT) && column->pszText != nullptr) added.text = column->pszText;
      // Without a sub-item of its own, a column gets the number of columns there were before it.
      added.subItem = (column->mask & LVCF_SUBITEM) ? column->iSubItem : static_cast<int>(s.columns.size());
      // An index past the end appends the column, and the answer is the place it really got.
      const auto at = std::min(static_cast<size_t>(wParam), s.columns.size());
      s.columns.insert(s.columns.begin() + static_cast<std::ptrdiff_t>(at), added);
      return static_cast<LRESULT>(at);
    }
    case LVM_DELETECOLUMN:
      if (wParam >= s.columns.size()) return FALSE;
      s.columns.erase(s.columns.begin() + static_cast<std::ptrdiff_t>(wParam));
      return TRUE;
    case LVM_GETCOLUMNW:
    case LVM_SETCOLUMNW: {
      auto* column = reinterpret_cast<LVCOLUMNW*>(lParam);
      if (column == nullptr || wParam >= s.columns.size()) return FALSE;
      Column& c = s.columns[wParam];
      if (message == LVM_GETCOLUMNW) {
        if (column->mask & LVCF_FMT) column->fmt = c.fmt;
        if (column->mask & LVCF_WIDTH) column->cx = c.cx;
        if (column->mask & LVCF_TEXT) CopyOut(c.text, column->pszText, column->cchTextMax);
        if (column->mask & LVCF_SUBITEM) column->iSubItem = c.subItem;
      } else {
        if (column->mask & LVCF_FMT) c.fmt = column->fmt;
        if (column->mask & LVCF_WIDTH) c.cx = column->cx;
        if (column->mask & LVCF_TEXT) c.text = column->pszText != nullptr ? column->pszText : L"";
        if (column->mask & LVCF_SUBITEM) c.subItem = column->iSubItem;
      }
      return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      // Taking the focus ends an open label edit through the editor's WM_KILLFOCUS. The parent may
      // change rows then, so the hit test comes afterwards.
      if (GetFocus() != window) SetFocus(window);
      const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      LVHITTESTINFO info{};
      info.pt = pt;
      // Kept for WM_MOUSEMOVE, which names this row as the one dragged.
      s.pressed = HitTest(window, s, &info);
      if (s.pressed >= 0) s.drag.Press(pt, message == WM_RBUTTONDOWN);
      // The right button selects an item that is not selected yet, so that
      // its menu acts on it.
      if (message == WM_LBUTTONDOWN || s.pressed < 0 || !(At(s, static_cast<WPARAM>(s.pressed)).state & LVIS_SELECTED))
        Click(window, s, pt);
      if (IsWindow(window)) InvalidateRect(window, nullptr, TRUE);
      return 0;
    }
    case WM_MOUSEMOVE:
      // Rows may have gone since the button went down, so the pressed row is checked again. Moved
      // answers true once per press, so a drag is announced once.
      if (s.drag.Moved(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam) && Valid(s, static_cast<WPARAM>(s.pressed))) {
        NMLISTVIEW notification{};
        notification.hdr.code = s.drag.right ? LVN_BEGINRDRAG : LVN_BEGINDRAG;
        notification.iItem = s.pressed;
        // The place of the press, not where the mouse is now.
        notification.ptAction = s.drag.from;
        notification.lParam = At(s, static_cast<WPARAM>(s.pressed)).param;
        NotifyParent(window, notification.hdr);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_LBUTTONDBLCLK: {
      // A released button ends the chance of a drag, even if the mouse hardly moved.
      s.drag.armed = false;
      const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      LVHITTESTINFO info{};
      info.pt = pt;
      const int index = HitTest(window, s, &info);
      const LRESULT taken = NotifyActivate(
          window, message == WM_LBUTTONUP ? NM_CLICK : message == WM_RBUTTONUP ? NM_RCLICK : NM_DBLCLK, index, pt);
      // A right click the parent did not take opens the context menu.
      if (message == WM_RBUTTONUP && taken == 0 && IsWindow(window)) {
        // WM_CONTEXTMENU carries screen coordinates, unlike the client coordinates in lParam.
        POINT cursor{};
        GetCursorPos(&cursor);
        SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(cursor.x, cursor.y));
      }
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT: Paint(window, s, reinterpret_cast<HDC>(wParam)); return 0;
    case WM_KEYDOWN: {
      NMLVKEYDOWN key{};
      key.hdr.code = LVN_KEYDOWN;
      key.wVKey = static_cast<WORD>(wParam);
      key.flags = static_cast<UINT>(lParam);
      // The view moves no selection by key itself; it passes the key to the parent, which may
      // destroy the view while handling it.
      NotifyParent(window, key.hdr);
      // F1 still asks for help.
      return IsWindow(window) ? DefWindowProcW(window, message, wParam, lParam) : 0;
    }
    case WM_DESTROY:
      // The editor goes with the list, ending no edit.
      s.editor = nullptr;
      // With no editor recorded, DeleteAll starts no EndEdit, and the message the editor sends as
      // it is destroyed after the list finds nothing to end.
      s.edited = -1;
      // The parent still hears of the rows, so it can release what their lParam values stand for.
      DeleteAll(window, s);
      return 0;
    case WM_NCDESTROY: return 0;
    default:
      // The message number is only known at run time, so it cannot be a case label. The loss of
      // the focus arrives here with byKey set too, but CloseLabelEditor moves the focus only if
      // the editor still has it.
      if (message == LabelEditEndMessage()) return EndEdit(window, s, wParam != 0, true);
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK ListViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ControlProc<ViewState, Handle>(window, message, wParam, lParam);
}

}  // namespace win32::detail
