// "ListBox": single-, multiple- (LBS_MULTIPLESEL) and extended-selection
// (LBS_EXTENDEDSEL) lists. Notifications need LBS_NOTIFY, as on the home
// platform. An owner-drawn list (LBS_OWNERDRAWFIXED or -VARIABLE) has its
// parent draw every item it paints (WM_DRAWITEM, the caret item of a
// focused list with ODS_FOCUS); without LBS_HASSTRINGS its items are only
// their data.
#include "control.h"

#include <algorithm>

namespace win32::detail {
namespace {

// Keeps the rows of a list box and answers its messages from them. ListBoxProc hands each message
// to Handle with the window's ListState. Clicks, arrow keys and the platform's user input message
// meet in UserSelect, which changes the selection and tells the parent, while the LB_ messages
// change the same state without a selection notice. A single-selection list keeps its choice in
// current, the other kinds in each item's selected flag, so readers go through IsSelected or test
// the style first. All rows share one itemHeight, on which painting and hit testing both rest.
struct ListState : ControlState {
  ItemList list;
  int current = -1;  // single selection
  int caret = 0;
  int anchor = 0;
  int top = 0;
  int itemHeight = 16;
  int horizontalExtent = 0;
  int columnWidth = 0;
  LCID locale = 0x0409;
};

bool Multiple(HWND window) { return (StyleOf(window) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool Notifies(HWND window) { return (StyleOf(window) & LBS_NOTIFY) != 0; }
bool OwnerDraw(HWND window) { return (StyleOf(window) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }

bool IsSelected(const ListState& s, bool multiple, int index) {
  return multiple ? s.list.items[static_cast<size_t>(index)].selected : s.current == index;
}

// Takes one item out and keeps the indices in step: with current 5, deleting item 2 leaves current
// 4, and deleting item 5 itself leaves -1. The item is copied first because its data is still
// needed for the notice after the erase. The index must be valid.
void DeleteItem(HWND window, ListState& s, int index) {
  const ListItem item = s.list.items[static_cast<size_t>(index)];
  s.list.items.erase(s.list.items.begin() + index);
  if (s.current == index) s.current = -1;
  else if (s.current > index) --s.current;
  // Caret and top are pulled back onto the last item, or to 0 once the list is empty.
  if (s.caret >= s.list.Count()) s.caret = std::max(s.list.Count() - 1, 0);
  if (s.top >= s.list.Count()) s.top = std::max(s.list.Count() - 1, 0);
  if (OwnerDraw(window) || item.data != 0) NotifyDeleted(window, ODT_LISTBOX, index, item.data);
}

// Asks the parent for an item's height. The structure starts with the present height, so a parent
// that leaves it alone keeps it. The answer becomes the height of every row, and at least 1,
// because ItemAt divides by it.
void Measure(HWND window, ListState& s, UINT item) {
  HWND parent = ParentOf(window);
  if (parent == nullptr) return;
  MEASUREITEMSTRUCT measure{ODT_LISTBOX, static_cast<UINT>(ControlId(window)), item, 0,
                            static_cast<UINT>(s.itemHeight), 0};
  SendMessageW(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
  s.itemHeight = std::max(static_cast<int>(measure.itemHeight), 1);
}

void Paint(HWND window, ListState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  HWND parent = ParentOf(window);
  if (dc != nullptr && OwnerDraw(window) && parent != nullptr) {
    RECT client{};
    GetClientRect(window, &client);
    const bool multiple = Multiple(window);
    // The caret item of a focused list shows the focus.
    const bool focused = GetFocus() == window;
    for (int i = s.top; i < s.list.Count(); ++i) {
      // With top 3 and a height of 16, item 5 starts at y = 32.
      const int y = (i - s.top) * s.itemHeight;
      if (y >= client.bottom) break;
      UINT state = IsSelected(s, multiple, i) ? ODS_SELECTED : 0;
      if (!IsWindowEnabled(window)) state |= ODS_DISABLED;
      if (focused && i == s.caret) state |= ODS_FOCUS;
      DRAWITEMSTRUCT draw{ODT_LISTBOX, static_cast<UINT>(ControlId(window)), static_cast<UINT>(i), ODA_DRAWENTIRE,
                          state, window, dc, RECT{0, y, client.right, y + s.itemHeight},
                          s.list.items[static_cast<size_t>(i)].data};
      SendMessageW(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
      // The parent runs its own code in WM_DRAWITEM and may destroy the list there, so the loop
      // stops before it reads the items again.
      if (!IsWindow(window)) break;
    }
  }
  EndPaint(window, &ps);
}

// A click on an item.
LRESULT UserSelect(HWND window, ListState& s, int index, bool doubleClick) {
  // A disabled list, an index outside the list and LBS_NOSEL all leave the selection alone and
  // send nothing.
  if (!IsWindowEnabled(window) || !s.list.Valid(static_cast<WPARAM>(index)) || (StyleOf(window) & LBS_NOSEL))
    return FALSE;
  if (GetFocus() != window) SetFocus(window);
  const DWORD style = StyleOf(window);
  if (style & LBS_MULTIPLESEL) {
    s.list.items[static_cast<size_t>(index)].selected = !s.list.items[static_cast<size_t>(index)].selected;
  } else if (style & LBS_EXTENDEDSEL) {
    // A click in an extended list leaves only the clicked item selected and makes it the anchor; a
    // multiple-selection list above just flips the one item.
    for (auto& item : s.list.items) item.selected = false;
    s.list.items[static_cast<size_t>(index)].selected = true;
    s.anchor = index;
  } else {
    s.current = index;
  }
  s.caret = index;
  InvalidateRect(window, nullptr, FALSE);
  if (Notifies(window)) NotifyParent(window, LBN_SELCHANGE);
  // The parent may have destroyed the list while it handled LBN_SELCHANGE, hence the second look
  // at the window.
  if (doubleClick && Notifies(window) && IsWindow(window)) NotifyParent(window, LBN_DBLCLK);
  return TRUE;
}

// The item under a y position: with top 4 and a height of 16, y = 40 gives 4 + 2 = 6. A negative y
// needs its own case, since -5 / 16 is 0 and would name the top item. The answer can lie before or
// past the items, so callers check it.
int ItemAt(const ListState& s, int y) { return s.top + (y < 0 ? -1 : y / s.itemHeight); }

LRESULT Handle(HWND window, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  // This input names an item by its index in lParam instead of a mouse position, and then takes
  // the same path as a click.
  if (message == win32::UserInputMessage()) {
    switch (static_cast<win32::UserInput>(wParam)) {
      case win32::UserInput::Select: return UserSelect(window, s, static_cast<int>(lParam), false);
      case win32::UserInput::DoubleClick: return UserSelect(window, s, static_cast<int>(lParam), true);
      default: return FALSE;
    }
  }
  const bool multiple = Multiple(window);
  switch (message) {
    case WM_CREATE: {
      const DWORD style = StyleOf(window);
      s.list.sorted = (style & LBS_SORT) != 0;
      // Both flags are set before the first item arrives, since they tell the item list how to
      // take each new one.
      s.list.hasStrings = !OwnerDraw(window) || (style & LBS_HASSTRINGS);
      // A fixed-height list asks for its height once, here; a variable one asks at every
      // insertion.
      if (style & LBS_OWNERDRAWFIXED) Measure(window, s, 0);
      return 0;
    }
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      const int index = message == LB_ADDSTRING ? s.list.Add(lParam) : s.list.Insert(static_cast<int>(wParam), lParam);
      if (index < 0) return LB_ERR;
      // The selection stays on its item: with current 2, an insertion at 2 moves it to 3. No
      // selection (-1) stays -1, as index is not negative here.
      if (s.current >= index) ++s.current;
      if (StyleOf(window) & LBS_OWNERDRAWVARIABLE) Measure(window, s, static_cast<UINT>(index));
      InvalidateRect(window, nullptr, TRUE);
      return index;
    }
    case LB_DELETESTRING:
      if (!s.list.Valid(wParam)) return LB_ERR;
      DeleteItem(window, s, static_cast<int>(wParam));
      InvalidateRect(window, nullptr, TRUE);
      return s.list.Count();
    // Items go from the last to the first, so that no remaining item has to move up, and each one
    // passes through DeleteItem for its notice.
    case LB_RESETCONTENT:
      while (s.list.Count() > 0) DeleteItem(window, s, s.list.Count() - 1);
      s.current = -1;
      s.caret = s.anchor = s.top = 0;
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case LB_GETCOUNT:
      return s.list.Count();
    case LB_SETCURSEL:
      if (multiple) return LB_ERR;
      // An index outside the list, such as -1, clears the selection; the answer is LB_ERR even
      // though the clearing worked.
      if (!s.list.Valid(wParam)) {
        s.current = -1;
        InvalidateRect(window, nullptr, FALSE);
        return LB_ERR;
      }
      s.current = s.caret = static_cast<int>(wParam);
      InvalidateRect(window, nullptr, FALSE);
      return s.current;
    case LB_GETCURSEL:
      // With several items possibly selected, the caret item stands for the current one.
      if (multiple) return s.list.Count() > 0 ? s.caret : LB_ERR;
      return s.current;
    case LB_SETSEL: {
      if (!multiple) return LB_ERR;
      const int index = static_cast<int>(lParam);
      // An index of -1 sets or clears every item and leaves the caret where it was.
      if (index == -1) {
        for (auto& item : s.list.items) item.selected = wParam != 0;
      } else {
        if (!s.list.Valid(static_cast<WPARAM>(index))) return LB_ERR;
        s.list.items[static_cast<size_t>(index)].selected = wParam != 0;
        s.caret = index;
      }
      InvalidateRect(window, nullptr, FALSE);
      return LB_OKAY;
    }
    case LB_GETSEL:
      if (!s.list.Valid(wParam)) return LB_ERR;
      return IsSelected(s, multiple, static_cast<int>(wParam)) ? 1 : 0;
    case LB_GETSELCOUNT:
      if (!multiple) return LB_ERR;
      return std::count_if(s.list.items.begin(), s.list.items.end(), [](const ListItem& i) { return i.selected; });
    case LB_GETSELITEMS: {
      if (!multiple) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lParam);
      int n = 0;
      // Stops when the caller's array is full: with items 1, 4 and 6 selected and room for two, it
      // writes 1 and 4 and answers 2.
      for (int i = 0; i < s.list.Count() && n < static_cast<int>(wParam); ++i) {
        if (s.list.items[static_cast<size_t>(i)].selected) {
          if (out != nullptr) out[n] = i;
          ++n;
        }
      }
      return n;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
      if (!multiple) return LB_ERR;
      int first, last;
      bool select;
      // The two messages pack the range differently. The plain one has both ends in lParam and the
      // wish in wParam. In the EX form the order of the ends is the wish: 2 to 5 selects items 2
      // through 5, 5 to 2 clears the same items.
      if (message == LB_SELITEMRANGE) {
        first = LOWORD(lParam);
        last = HIWORD(lParam);
        select = wParam != 0;
      } else {
        first = static_cast<int>(wParam);
        last = static_cast<int>(lParam);
        select = first <= last;
        if (!select) std::swap(first, last);
      }
      for (int i = std::max(first, 0); i <= last && i < s.list.Count(); ++i)
        s.list.items[static_cast<size_t>(i)].selected = select;
      InvalidateRect(window, nullptr, FALSE);
      return LB_OKAY;
    }
    case LB_GETTEXT: {
      const int length = s.list.CopyText(static_cast<int>(wParam), lParam);
      return length < 0 ? LB_ERR : length;
    }
    case LB_GETTEXTLEN: {
      const int length = s.list.TextLength(static_cast<int>(wParam));
      return length < 0 ? LB_ERR : length;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return s.list.Find(static_cast<int>(wParam), lParam, message == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      if (multiple) return LB_ERR;
      const int index = s.list.Find(static_cast<int>(wParam), lParam, false);
      if (index < 0) return LB_ERR;
      s.current = s.caret = index;
      InvalidateRect(window, nullptr, FALSE);
      return index;
    }
    case LB_SETITEMDATA:
      if (!s.list.Valid(wParam)) return LB_ERR;
      s.list.items[wParam].data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    case LB_GETITEMDATA:
      if (!s.list.Valid(wParam)) return LB_ERR;
      return static_cast<LRESULT>(s.list.items[wParam].data);
    case LB_SETTOPINDEX:
      // An empty list still accepts 0, the top it has anyway.
      if (!s.list.Valid(wParam) && !(wParam == 0 && s.list.Count() == 0)) return LB_ERR;
      s.top = static_cast<int>(wParam);
      InvalidateRect(window, nullptr, TRUE);
      return LB_OKAY;
    case LB_GETTOPINDEX:
      return s.top;
    case LB_SETCARETINDEX:
      if (!s.list.Valid(wParam)) return LB_ERR;
      s.caret = static_cast<int>(wParam);
      return LB_OKAY;
    case LB_GETCARETINDEX:
      return s.caret;
    case LB_SETANCHORINDEX:
      if (!s.list.Valid(wParam)) return LB_ERR;
      s.anchor = static_cast<int>(wParam);
      return LB_OKAY;
    case LB_GETANCHORINDEX:
      return s.anchor;
    case LB_SETITEMHEIGHT:
      if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
      s.itemHeight = LOWORD(lParam);
      return LB_OKAY;
    case LB_GETITEMHEIGHT:
      return s.itemHeight;
    case LB_GETITEMRECT: {
      if (!s.list.Valid(wParam) && wParam != 0) return LB_ERR;
      RECT client{};
      GetClientRect(window, &client);
      // Items scrolled off above get negative positions: item 1 with top 3 and a height of 16
      // starts at y = -32.
      const int y = (static_cast<int>(wParam) - s.top) * s.itemHeight;
      if (lParam) *reinterpret_cast<RECT*>(lParam) = RECT{0, y, client.right, y + s.itemHeight};
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      RECT client{};
      GetClientRect(window, &client);
      // The cast through SHORT keeps the sign, so 0xFFFF is read as -1 and counts as outside.
      const int y = static_cast<SHORT>(HIWORD(lParam));
      const int x = static_cast<SHORT>(LOWORD(lParam));
      int index = ItemAt(s, y);
      const bool outside = x < 0 || x >= client.right || y < 0 || y >= client.bottom || index >= s.list.Count();
      // A point beside the items answers the nearest one, with 1 in the high word. In a list of
      // three items of height 16 with top 0, y = 100 gives 6, which becomes 2. An empty list
      // answers item 0, outside.
      index = std::clamp(index, 0, std::max(s.list.Count() - 1, 0));
      return MAKELRESULT(index, outside ? 1 : 0);
    }
    case LB_SETHORIZONTALEXTENT:
      s.horizontalExtent = static_cast<int>(wParam);
      return 0;
    case LB_GETHORIZONTALEXTENT:
      return s.horizontalExtent;
    case LB_SETCOLUMNWIDTH:
      s.columnWidth = static_cast<int>(wParam);
      return 0;
    case LB_SETTABSTOPS:
      return TRUE;
    case LB_SETLOCALE: {
      const LCID old = s.locale;
      s.locale = static_cast<LCID>(wParam);
      return old;
    }
    case LB_GETLOCALE:
      return s.locale;
    case LB_INITSTORAGE:
      return static_cast<LRESULT>(wParam) + s.list.Count();
    case LB_SETCOUNT:
    case LB_DIR:
    case LB_ADDFILE:
      return LB_ERR;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // A press below the last item only takes the focus and keeps the selection.
      const int index = ItemAt(s, static_cast<SHORT>(HIWORD(lParam)));
      if (s.list.Valid(static_cast<WPARAM>(index))) UserSelect(window, s, index, message == WM_LBUTTONDBLCLK);
      else if (GetFocus() != window) SetFocus(window);
      return 0;
    }
    case WM_KEYDOWN: {
      if (multiple || s.list.Count() == 0) return 0;
      // Nothing wraps round. With no selection (-1) Down gives 0 and selects the first item, while
      // Up gives -2, which is not valid and does nothing.
      int next = s.current;
      switch (wParam) {
        case VK_DOWN: next = s.current + 1; break;
        case VK_UP: next = s.current - 1; break;
        case VK_HOME: next = 0; break;
        case VK_END: next = s.list.Count() - 1; break;
        default: return 0;
      }
      if (s.list.Valid(static_cast<WPARAM>(next))) UserSelect(window, s, next, false);
      return 0;
    }
    case WM_SETFOCUS:
      // The caret item is drawn with ODS_FOCUS only while the list has the focus, so a change of
      // focus needs a repaint.
      if (OwnerDraw(window)) InvalidateRect(window, nullptr, FALSE);
      if (Notifies(window)) NotifyParent(window, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (OwnerDraw(window)) InvalidateRect(window, nullptr, FALSE);
      if (Notifies(window)) NotifyParent(window, LBN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE:
      // Without this a dialog would use the arrow keys to move between its controls.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
      Paint(window, s);
      return 0;
    // The items go while the window still exists, so that the parent can be told of each one's
    // data.
    case WM_DESTROY:
      while (s.list.Count() > 0) DeleteItem(window, s, s.list.Count() - 1);
      return 0;
    case WM_NCDESTROY:
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ControlProc<ListState, Handle>(window, message, wParam, lParam);
}

}  // namespace win32::detail
