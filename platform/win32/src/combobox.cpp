// "ComboBox": a list with a selection field. For CBS_DROPDOWNLIST the
// window text is the selected item's text; for CBS_DROPDOWN and CBS_SIMPLE
// it is the edit field's text, which typing changes (CBN_EDITUPDATE,
// CBN_EDITCHANGE) and a selection replaces. An owner-drawn combo box
// (CBS_OWNERDRAWFIXED, CBS_OWNERDRAWVARIABLE) measures its items through
// the parent (WM_MEASUREITEM) and has the parent draw its selection field
// (WM_DRAWITEM with ODS_COMBOBOXEDIT; item -1 when nothing is selected).
#include "control.h"

#include <algorithm>
#include <cwctype>

namespace win32::detail {
namespace {

// One per combo box window. current is -1 when nothing is selected. editStart and editEnd are the
// selection in the edit field and may lie beyond the text after it changes, so TypeChar limits
// them before use. dropped is only a flag that goes with the notifications.
struct ComboState : ControlState {
  ItemList list;
  int current = -1;
  bool dropped = false;
  size_t limit = 0x7FFFFFFE;
  DWORD editStart = 0;
  DWORD editEnd = 0;
  int itemHeight = 16;
  int editHeight = 18;
  int droppedWidth = 0;
  int topIndex = 0;
  int horizontalExtent = 0;
  bool extendedUi = false;
  LCID locale = 0x0409;
};

// The kind is a number in the two low style bits, not a set of flags: CBS_DROPDOWNLIST (3)
// contains the bits of both others, so it has to be compared whole.
DWORD Kind(HWND window) { return StyleOf(window) & 0x3; }
bool IsDropList(HWND window) { return Kind(window) == CBS_DROPDOWNLIST; }
bool CanDrop(HWND window) { return Kind(window) != CBS_SIMPLE; }
bool OwnerDraw(HWND window) { return (StyleOf(window) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

// Keeps the window text in step with the selection.
void SyncText(HWND window, ComboState& s) {
  std::wstring text;
  if (s.list.hasStrings && s.list.Valid(static_cast<WPARAM>(s.current)))
    text = s.list.items[static_cast<size_t>(s.current)].text;
  // An edit field without a selection keeps what was typed. Otherwise the item's text is stored
  // and fully selected, so that the next typed character replaces it: "Blue" gives the selection 0
  // to 4. Items without strings give an empty text.
  if (IsDropList(window) || s.current >= 0) {
    StoreText(window, text);
    s.editStart = 0;
    s.editEnd = static_cast<DWORD>(text.size());
  }
}

// Used for program requests and user input alike, so it does not notify the parent; UserSelect and
// WM_KEYDOWN send CBN_SELCHANGE themselves. An index that is not in the list, such as -1, removes
// the selection and returns CB_ERR.
LRESULT Select(HWND window, ComboState& s, int index) {
  if (!s.list.Valid(static_cast<WPARAM>(index))) {
    s.current = -1;
    if (IsDropList(window)) StoreText(window, L"");
    InvalidateRect(window, nullptr, FALSE);
    return CB_ERR;
  }
  s.current = index;
  SyncText(window, s);
  InvalidateRect(window, nullptr, FALSE);
  return index;
}

void ShowDropDown(HWND window, ComboState& s, bool show) {
  // A request for the state it is already in is ignored, so CBN_DROPDOWN and CBN_CLOSEUP take
  // turns.
  if (!CanDrop(window) || s.dropped == show) return;
  s.dropped = show;
  NotifyParent(window, show ? CBN_DROPDOWN : CBN_CLOSEUP);
}

// The index must be valid. The item is copied first, because its data is needed for the notice
// after it has left the list. The selection follows its item: with 3 selected, deleting 1 makes it
// 2, and deleting 3 makes it -1.
void DeleteItem(HWND window, ComboState& s, int index) {
  const ListItem item = s.list.items[static_cast<size_t>(index)];
  s.list.items.erase(s.list.items.begin() + index);
  if (s.current == index) {
    s.current = -1;
    if (IsDropList(window)) StoreText(window, L"");
  } else if (s.current > index) {
    --s.current;
  }
  if (OwnerDraw(window) || item.data != 0) NotifyDeleted(window, ODT_COMBOBOX, index, item.data);
}

// The parent is offered the current height, and what it leaves in the structure is taken over.
// Without a parent the height stays as it was.
void Measure(HWND window, ComboState& s, UINT item) {
  HWND parent = ParentOf(window);
  if (parent == nullptr) return;
  MEASUREITEMSTRUCT measure{ODT_COMBOBOX, static_cast<UINT>(ControlId(window)), item, 0,
                            static_cast<UINT>(s.itemHeight), 0};
  SendMessageW(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
  s.itemHeight = static_cast<int>(measure.itemHeight);
}

// A typed character replaces the selection: x over 1 to 3 in "abcd" gives "axd" with the caret at
// 2. Backspace erases the selection, or the character before the caret: at 2 in "abcd" it gives
// "acd" with the caret at 1. At the start of the text, with nothing selected, it changes nothing
// and sends no notice.
void TypeChar(HWND window, ComboState& s, wchar_t ch) {
  std::wstring text = TextOf(window);
  size_t a = std::min<size_t>(std::min(s.editStart, s.editEnd), text.size());
  size_t b = std::min<size_t>(std::max(s.editStart, s.editEnd), text.size());
  if (ch == L'\b') {
    if (a == b) {
      if (a == 0) return;
      --a;
    }
    text.erase(a, b - a);
  } else {
    if (ch < 0x20) return;
    // Tests the length after the replacement, so typing over a selection still works when the text
    // is at its limit: 4 characters with 2 selected come to 3.
    if (text.size() - (b - a) + 1 > s.limit) return;
    if (StyleOf(window) & CBS_UPPERCASE) ch = static_cast<wchar_t>(std::towupper(ch));
    if (StyleOf(window) & CBS_LOWERCASE) ch = static_cast<wchar_t>(std::towlower(ch));
    text.replace(a, b - a, 1, ch);
    ++a;
  }
  StoreText(window, text);
  s.editStart = s.editEnd = static_cast<DWORD>(a);
  NotifyParent(window, CBN_EDITUPDATE);
  // The parent may destroy the window while it handles the first notice.
  if (IsWindow(window)) NotifyParent(window, CBN_EDITCHANGE);
}

// The selection field of an owner-drawn combo box, drawn by the parent; the
// drop-down button at its right is the control's own.
void Paint(HWND window, ComboState& s, HDC given) {
  PAINTSTRUCT ps{};
  // A caller that passes its own device context also does its own begin and end, so both calls are
  // skipped then.
  HDC dc = given != nullptr ? given : BeginPaint(window, &ps);
  HWND parent = ParentOf(window);
  if (dc != nullptr && parent != nullptr) {
    RECT client{};
    GetClientRect(window, &client);
    // Only the kinds with a drop-down button give up room for it. With a client 100 wide and a
    // scroll bar width of 17, the parent draws in 0 to 83.
    const int button = CanDrop(window) ? std::min<int>(GetSystemMetrics(SM_CXVSCROLL), client.right) : 0;
    RECT field{client.left, client.top, client.right - button, client.bottom};
    UINT state = ODS_COMBOBOXEDIT;
    // The field is shown as selected only while the list is closed.
    if (GetFocus() == window && !s.dropped) state |= ODS_SELECTED | ODS_FOCUS;
    if (!IsWindowEnabled(window)) state |= ODS_DISABLED;
    const bool valid = s.list.Valid(static_cast<WPARAM>(s.current));
    DRAWITEMSTRUCT draw{ODT_COMBOBOX,
                        static_cast<UINT>(ControlId(window)),
                        valid ? static_cast<UINT>(s.current) : static_cast<UINT>(-1),
                        ODA_DRAWENTIRE,
                        state,
                        window,
                        dc,
                        field,
                        valid ? s.list.items[static_cast<size_t>(s.current)].data : 0};
    SendMessageW(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
  }
  if (given == nullptr) EndPaint(window, &ps);
}

// A click on an item of the (dropped) list.
LRESULT UserSelect(HWND window, ComboState& s, int index, bool doubleClick) {
  if (!IsWindowEnabled(window) || !s.list.Valid(static_cast<WPARAM>(index))) return FALSE;
  if (GetFocus() != window) SetFocus(window);
  ShowDropDown(window, s, true);
  // Compared before Select overwrites current. The parent hears CBN_DROPDOWN if the list was
  // closed, CBN_SELCHANGE if the item is a new one, CBN_SELENDOK, then CBN_CLOSEUP. A simple combo
  // box has no drop-down and skips the first and last. Each notice may destroy the window, so it
  // is tested between them.
  const bool changed = s.current != index;
  Select(window, s, index);
  if (changed && IsWindow(window)) NotifyParent(window, CBN_SELCHANGE);
  if (IsWindow(window)) NotifyParent(window, CBN_SELENDOK);
  if (IsWindow(window)) ShowDropDown(window, s, false);
  if (doubleClick && !CanDrop(window) && IsWindow(window)) NotifyParent(window, CBN_DBLCLK);
  return TRUE;
}

LRESULT Handle(HWND window, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  // Input aimed at an item has a message of its own, with the kind of action in wParam and the
  // item's index in lParam. It is answered here and does not reach the switch.
  if (message == win32::UserInputMessage()) {
    switch (static_cast<win32::UserInput>(wParam)) {
      case win32::UserInput::Select: return UserSelect(window, s, static_cast<int>(lParam), false);
      case win32::UserInput::DoubleClick: return UserSelect(window, s, static_cast<int>(lParam), true);
      default: return FALSE;
    }
  }
  switch (message) {
    case WM_CREATE: {
      const DWORD style = StyleOf(window);
      // Read once, at creation: a later change of these styles does not alter how the list
      // behaves. Only owner-drawn boxes can do without strings, and they keep them if
      // CBS_HASSTRINGS is set.
      s.list.sorted = (style & CBS_SORT) != 0;
      s.list.hasStrings = !OwnerDraw(window) || (style & CBS_HASSTRINGS);
      if (style & CBS_OWNERDRAWFIXED) Measure(window, s, 0);
      return 0;
    }
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      const int index = message == CB_ADDSTRING ? s.list.Add(lParam) : s.list.Insert(static_cast<int>(wParam), lParam);
      if (index < 0) return CB_ERR;
      // An item put at or before the selected one pushes it down, so current moves along: with 2
      // selected, inserting at 1 makes it 3. With no selection it stays -1, as index is at least 0
      // here.
      if (s.current >= index) ++s.current;
      if (StyleOf(window) & CBS_OWNERDRAWVARIABLE) Measure(window, s, static_cast<UINT>(index));
      return index;
    }
    case CB_DELETESTRING:
      if (!s.list.Valid(wParam)) return CB_ERR;
      DeleteItem(window, s, static_cast<int>(wParam));
      return s.list.Count();
    // Goes from the last item to the first, so that no remaining index shifts and each item still
    // gets its deletion notice.
    case CB_RESETCONTENT:
      while (s.list.Count() > 0) DeleteItem(window, s, s.list.Count() - 1);
      s.current = -1;
      StoreText(window, L"");
      return CB_OKAY;
    case CB_GETCOUNT:
      return s.list.Count();
    case CB_GETCURSEL:
      return s.current;
    case CB_SETCURSEL:
      return Select(window, s, static_cast<int>(wParam));
    case CB_GETLBTEXT: {
      const int length = s.list.CopyText(static_cast<int>(wParam), lParam);
      return length < 0 ? CB_ERR : length;
    }
    case CB_GETLBTEXTLEN: {
      const int length = s.list.TextLength(static_cast<int>(wParam));
      return length < 0 ? CB_ERR : length;
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
      return s.list.Find(static_cast<int>(wParam), lParam, message == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
      // A failed search leaves the selection as it was, whereas CB_SETCURSEL with a bad index
      // removes it.
      const int index = s.list.Find(static_cast<int>(wParam), lParam, false);
      return index < 0 ? CB_ERR : Select(window, s, index);
    }
    case CB_SETITEMDATA:
      if (!s.list.Valid(wParam)) return CB_ERR;
      s.list.items[wParam].data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    case CB_GETITEMDATA:
      if (!s.list.Valid(wParam)) return CB_ERR;
      return static_cast<LRESULT>(s.list.items[wParam].data);
    case CB_SHOWDROPDOWN:
      ShowDropDown(window, s, wParam != 0);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s.dropped ? TRUE : FALSE;
    case CB_LIMITTEXT:
      // Zero restores the starting limit. Text that is already longer is not cut; only typing is
      // checked against it.
      s.limit = wParam != 0 ? static_cast<size_t>(wParam) : 0x7FFFFFFE;
      return TRUE;
    case CB_GETEDITSEL:
      // Either pointer may be null. The result packs both positions into 16 bits each, so for long
      // text only the pointers give the full values.
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = s.editStart;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = s.editEnd;
      return MAKELRESULT(s.editStart, s.editEnd);
    case CB_SETEDITSEL: {
      if (IsDropList(window)) return CB_ERR;
      const size_t length = TextOf(window).size();
      const auto start = static_cast<SHORT>(LOWORD(lParam));
      const auto end = static_cast<SHORT>(HIWORD(lParam));
      s.editStart = start < 0 ? 0 : static_cast<DWORD>(std::min<size_t>(static_cast<size_t>(start), length));
      // An end of -1 means the end of the text, and positions beyond it are cut to it. In a text
      // of 5 characters, 0 and -1 select 0 to 5, and 2 and 9 select 2 to 5.
      s.editEnd = end < 0 ? static_cast<DWORD>(length) : static_cast<DWORD>(std::min<size_t>(static_cast<size_t>(end), length));
      return TRUE;
    }
    case CB_SETITEMHEIGHT:
      // Index -1 stands for the selection field. Any other index sets the one height that all
      // items share.
      if (static_cast<int>(wParam) == -1) s.editHeight = static_cast<int>(lParam);
      else s.itemHeight = static_cast<int>(lParam);
      return 0;
    case CB_GETITEMHEIGHT:
      return static_cast<int>(wParam) == -1 ? s.editHeight : s.itemHeight;
    case CB_SETEXTENDEDUI:
      s.extendedUi = wParam != 0;
      return CB_OKAY;
    case CB_GETEXTENDEDUI:
      return s.extendedUi ? TRUE : FALSE;
    case CB_SETDROPPEDWIDTH:
      s.droppedWidth = static_cast<int>(wParam);
      return s.droppedWidth;
    case CB_GETDROPPEDWIDTH: {
      RECT r{};
      GetWindowRect(window, &r);
      // The list is reported no narrower than the control: a stored 80 on a window 120 wide gives
      // 120.
      return std::max<LRESULT>(s.droppedWidth, r.right - r.left);
    }
    case CB_GETDROPPEDCONTROLRECT:
      if (lParam) {
        auto* r = reinterpret_cast<RECT*>(lParam);
        GetWindowRect(window, r);
        // The window's screen rectangle, extended by the list below it, with 30 rows at most: 50
        // items of height 16 add 480.
        r->bottom += s.itemHeight * std::min(s.list.Count(), 30);
      }
      return TRUE;
    case CB_SETTOPINDEX:
      if (!s.list.Valid(wParam)) return CB_ERR;
      s.topIndex = static_cast<int>(wParam);
      return CB_OKAY;
    case CB_GETTOPINDEX:
      return s.topIndex;
    case CB_SETHORIZONTALEXTENT:
      s.horizontalExtent = static_cast<int>(wParam);
      return 0;
    case CB_GETHORIZONTALEXTENT:
      return s.horizontalExtent;
    case CB_SETLOCALE: {
      const LCID old = s.locale;
      s.locale = static_cast<LCID>(wParam);
      return old;
    }
    case CB_GETLOCALE:
      return s.locale;
    case CB_INITSTORAGE:
      // Reserves nothing; it only reports the count the caller would reach.
      return static_cast<LRESULT>(wParam) + s.list.Count();
    case CB_DIR:
      return CB_ERR;
    case WM_SETTEXT:
      if (IsDropList(window)) {
        // A drop-down list can show only the text of one of its items, so the text must match an
        // item exactly, which is then selected. Otherwise nothing changes.
        const int index = s.list.Find(-1, lParam, true);
        if (index < 0) return CB_ERR;
        Select(window, s, index);
        return TRUE;
      }
      DefWindowProcW(window, message, wParam, lParam);
      s.editStart = s.editEnd = 0;
      return TRUE;
    case WM_CHAR:
      if (!IsDropList(window)) TypeChar(window, s, static_cast<wchar_t>(wParam));
      return 0;
    case WM_KEYDOWN: {
      // Stops at both ends. With nothing selected, Down goes from -1 to item 0, while Up gives -2
      // and is ignored. Unlike CB_SETCURSEL, a move by key tells the parent.
      int next = s.current;
      if (wParam == VK_DOWN) next = s.current + 1;
      else if (wParam == VK_UP) next = s.current - 1;
      else return 0;
      if (!s.list.Valid(static_cast<WPARAM>(next))) return 0;
      Select(window, s, next);
      NotifyParent(window, CBN_SELCHANGE);
      return 0;
    }
    case WM_SETFOCUS:
      NotifyParent(window, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Leaving with the list open counts as giving up the choice: CBN_CLOSEUP and
      // CBN_SELENDCANCEL come before CBN_KILLFOCUS.
      if (s.dropped) {
        ShowDropDown(window, s, false);
        if (IsWindow(window)) NotifyParent(window, CBN_SELENDCANCEL);
      }
      if (IsWindow(window)) NotifyParent(window, CBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
      if (GetFocus() != window) SetFocus(window);
      return 0;
    case WM_GETDLGCODE:
      // Asking for the arrow keys keeps a dialog from using them to move the focus. Kinds with an
      // edit field also want characters and can have their text selected.
      return DLGC_WANTARROWS | (IsDropList(window) ? 0 : DLGC_WANTCHARS | DLGC_HASSETSEL);
    // The items go while the window still exists, since the deletion notices need it and its
    // parent.
    case WM_DESTROY:
      while (s.list.Count() > 0) DeleteItem(window, s, s.list.Count() - 1);
      return 0;
    case WM_PAINT:
      if (!OwnerDraw(window)) return DefWindowProcW(window, message, wParam, lParam);
      // wParam may carry a device context to draw in; zero means a normal paint.
      Paint(window, s, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_NCDESTROY:
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ControlProc<ComboState, Handle>(window, message, wParam, lParam);
}

}  // namespace win32::detail
