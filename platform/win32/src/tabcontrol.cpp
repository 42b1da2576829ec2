// "SysTabControl32": a row of tabs. Every tab has the same size (TCM_SETITEMSIZE,
// 80 x 18 by default) and the tabs lie left to right from (2, 2), so item
// rectangles are real and a click finds its tab. A click on a tab other than
// the selected one asks the parent (TCN_SELCHANGING, refused by a non-zero
// answer), selects it and tells the parent (TCN_SELCHANGE); TCM_SETCURSEL
// sends neither.
#include "control.h"

#include <algorithm>

namespace win32::detail {
namespace {

struct Tab {
  std::wstring text;
  // Image list index; a negative value means no image, and Paint then leaves the text its full
  // width.
  int image = -1;
  LPARAM param = 0;
  DWORD state = 0;
};

struct TabState : ControlState {
  std::vector<Tab> tabs;
  // Index into tabs, or -1 for none. Inserting and deleting tabs adjust it so that it stays on the
  // same tab.
  int selected = -1;
  HIMAGELIST images = nullptr;
  SIZE itemSize{80, 18};
};

constexpr int kMargin = 2;

// Computed from the index alone, without checking it against the tab count. With the default size,
// index 2 gives left 2 + 2 * 80 = 162, right 242, top 2 and bottom 20.
RECT ItemRect(const TabState& s, int index) {
  const int left = kMargin + index * s.itemSize.cx;
  return RECT{left, kMargin, left + s.itemSize.cx, kMargin + s.itemSize.cy};
}

// PtInRect leaves out the right and bottom edges, so neighbouring tabs never both claim a point:
// with 80-wide tabs, x = 82 belongs to tab 1, not tab 0. Returns -1 when no tab is hit.
int HitTest(const TabState& s, POINT pt) {
  for (int i = 0; i < static_cast<int>(s.tabs.size()); ++i) {
    const RECT rect = ItemRect(s, i);
    if (PtInRect(&rect, pt)) return i;
  }
  return -1;
}

// Copies just the fields named in the mask, so TCM_SETITEMW can change one property and leave the
// rest. A null text with TCIF_TEXT set clears the text.
void Fill(Tab& tab, const TCITEMW& item) {
  if (item.mask & TCIF_TEXT) tab.text = item.pszText != nullptr ? item.pszText : L"";
  if (item.mask & TCIF_IMAGE) tab.image = item.iImage;
  if (item.mask & TCIF_PARAM) tab.param = item.lParam;
  // Bits outside dwStateMask survive: state 5 with mask 3 and new value 2 gives (5 & ~3) | 2 = 6.
  if (item.mask & TCIF_STATE) tab.state = (tab.state & ~item.dwStateMask) | (item.dwState & item.dwStateMask);
}

void Paint(HWND window, const TabState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  // WM_ERASEBKGND is answered without painting, so the whole client area has to be filled here.
  FillRect(dc, &client, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  RECT body = client;
  body.top = kMargin + s.itemSize.cy;
  DrawEdge(dc, &body, EDGE_RAISED, BF_RECT);
  const HGDIOBJ oldFont = s.font != nullptr ? SelectObject(dc, s.font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < static_cast<int>(s.tabs.size()); ++i) {
    RECT rect = ItemRect(s, i);
    // The selected tab is drawn one pixel taller at top and bottom, which sets it off from its
    // neighbours. Hit testing still uses the plain rectangle.
    if (i == s.selected) InflateRect(&rect, 0, 1);
    DrawEdge(dc, &rect, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    RECT text = rect;
    if (s.images != nullptr && s.tabs[i].image >= 0) {
      int cx = 0, cy = 0;
      ImageList_GetIconSize(s.images, &cx, &cy);
      ImageList_Draw(s.images, s.tabs[i].image, dc, rect.left + 3, rect.top + 1, ILD_TRANSPARENT);
      // The text is centred in what is left beside the icon; a 16-pixel icon moves its left edge
      // by 20.
      text.left += cx + 4;
    }
    DrawTextW(dc, s.tabs[i].text.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  // The font belongs to the control state, so the device context gets its old one back before
  // painting ends.
  if (oldFont != nullptr) SelectObject(dc, oldFont);
  EndPaint(window, &ps);
}

// The path for mouse clicks, with both notifications. During TCN_SELCHANGING the old tab is still
// selected; by TCN_SELCHANGE the new index is stored, so a parent that asks with TCM_GETCURSEL
// sees the right one each time.
void Select(HWND window, TabState& s, int index) {
  if (index == s.selected) return;
  NMHDR header{};
  header.code = TCN_SELCHANGING;
  // The parent's handler may destroy the window, so its existence is checked before the state is
  // touched again.
  if (NotifyParent(window, header) != 0 || !IsWindow(window)) return;
  s.selected = index;
  InvalidateRect(window, nullptr, TRUE);
  header = NMHDR{};
  header.code = TCN_SELCHANGE;
  NotifyParent(window, header);
}

LRESULT Handle(HWND window, TabState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  const int count = static_cast<int>(s.tabs.size());
  const int index = static_cast<int>(wParam);
  // Worked out for every message, but it means something only where wParam is a tab index.
  const bool valid = index >= 0 && index < count;
  switch (message) {
    case TCM_GETITEMCOUNT: return count;
    case TCM_INSERTITEMW: {
      const auto* item = reinterpret_cast<const TCITEMW*>(lParam);
      if (item == nullptr || index < 0) return -1;
      // An index past the end appends: with 3 tabs, index 10 inserts at 3, and 3 is returned.
      const int at = std::min(index, count);
      Tab tab;
      Fill(tab, *item);
      s.tabs.insert(s.tabs.begin() + at, tab);
      // A tab put at or before the selected one pushes it right: selected 2 with an insert at 1
      // becomes 3. With no selection, -1 is below any position and stays.
      if (s.selected >= at) ++s.selected;
      InvalidateRect(window, nullptr, TRUE);
      return at;
    }
    case TCM_SETITEMW: {
      const auto* item = reinterpret_cast<const TCITEMW*>(lParam);
      if (item == nullptr || !valid) return FALSE;
      Fill(s.tabs[static_cast<size_t>(index)], *item);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case TCM_GETITEMW: {
      auto* item = reinterpret_cast<TCITEMW*>(lParam);
      if (item == nullptr || !valid) return FALSE;
      const Tab& tab = s.tabs[static_cast<size_t>(index)];
      if ((item->mask & TCIF_TEXT) && item->pszText != nullptr && item->cchTextMax > 0) {
        // cchTextMax counts the terminator, so a buffer of 5 receives at most 4 characters and the
        // zero.
        const size_t n = std::min(tab.text.size(), static_cast<size_t>(item->cchTextMax - 1));
        tab.text.copy(item->pszText, n);
        item->pszText[n] = L'\0';
      }
      if (item->mask & TCIF_IMAGE) item->iImage = tab.image;
      if (item->mask & TCIF_PARAM) item->lParam = tab.param;
      if (item->mask & TCIF_STATE) item->dwState = tab.state & item->dwStateMask;
      return TRUE;
    }
    case TCM_DELETEITEM:
      if (!valid) return FALSE;
      s.tabs.erase(s.tabs.begin() + index);
      // Deleting the selected tab leaves none selected, and no neighbour takes over. Deleting an
      // earlier one moves the index down with its tab.
      if (s.selected == index) s.selected = -1;
      else if (s.selected > index) --s.selected;
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case TCM_DELETEALLITEMS:
      s.tabs.clear();
      s.selected = -1;
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case TCM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (rect == nullptr || !valid) return FALSE;
      *rect = ItemRect(s, index);
      return TRUE;
    }
    case TCM_GETCURSEL: return s.selected;
    case TCM_SETCURSEL: {
      // An index out of range keeps the selection. The -1 returned here is also what a valid call
      // returns when nothing was selected before.
      if (!valid) return -1;
      const int old = s.selected;
      s.selected = index;
      InvalidateRect(window, nullptr, TRUE);
      return old;
    }
    case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(s.images);
    case TCM_SETIMAGELIST: {
      const HIMAGELIST old = s.images;
      s.images = reinterpret_cast<HIMAGELIST>(lParam);
      InvalidateRect(window, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case TCM_SETITEMSIZE: {
      // The old size is packed with the width in the low word and the height in the high word, as
      // in the request.
      const LRESULT old = MAKELPARAM(s.itemSize.cx, s.itemSize.cy);
      // A zero width or height leaves that dimension as it is.
      if (LOWORD(lParam) > 0) s.itemSize.cx = LOWORD(lParam);
      if (HIWORD(lParam) > 0) s.itemSize.cy = HIWORD(lParam);
      InvalidateRect(window, nullptr, TRUE);
      return old;
    }
    case TCM_HITTEST: {
      auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
      if (info == nullptr) return -1;
      const int hit = HitTest(s, info->pt);
      info->flags = hit >= 0 ? TCHT_ONITEM : TCHT_NOWHERE;
      return hit;
    }
    case TCM_ADJUSTRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (rect == nullptr) return 0;
      const int tabs = kMargin + s.itemSize.cy;
      // The two directions undo each other. With the default size the tab row takes 20, so the
      // window rectangle (0, 0, 200, 100) becomes the display rectangle (2, 22, 198, 98), and
      // wParam TRUE turns that back.
      if (wParam) {  // display rectangle to window rectangle
        rect->top -= tabs;
        InflateRect(rect, kMargin, kMargin);
      } else {
        rect->top += tabs;
        InflateRect(rect, -kMargin, -kMargin);
      }
      return 0;
    }
    case WM_LBUTTONDOWN: {
      if (!IsWindowEnabled(window)) return 0;
      const int hit = HitTest(s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      if (hit >= 0) Select(window, s, hit);
      return 0;
    }
    case WM_PAINT: Paint(window, s); return 0;
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK TabControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ControlProc<TabState, Handle>(window, message, wParam, lParam);
}

}  // namespace win32::detail
