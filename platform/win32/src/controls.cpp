/*
 * Gives the standard controls their common plumbing: window lookups, notifications to the parent,
 * and the item store behind list boxes and combo boxes. A notification first asks ParentOf for its
 * target and is dropped when there is none. ParentOf holds the runtime lock just for the lookup,
 * so the parent's handler runs without that lock and may call back into the control. ItemList does
 * no locking and sends nothing itself.
 */
#include "control.h"

#include <algorithm>
#include <cwctype>

namespace win32 {

UINT UserInputMessage() {
  static const UINT message = RegisterWindowMessageW(L"HeadlessUserInput");
  return message;
}

}  // namespace win32

namespace win32::detail {
namespace {

// When one text is a prefix of the other, the shorter sorts first, so "ab" comes before "ABC".
int CompareNoCase(const std::wstring& a, const std::wstring& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = std::towlower(a[i]);
    const auto y = std::towlower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::towlower(text[i]) != std::towlower(prefix[i])) return false;
  return true;
}

}  // namespace

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)); }
int ControlId(HWND window) { return static_cast<int>(GetWindowLongPtrW(window, GWLP_ID)); }

HWND ParentOf(HWND window) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  if (w == nullptr) return nullptr;
  // A window without a parent reports to its owner instead.
  return w->parent != nullptr ? w->parent : w->owner;
}

void NotifyParent(HWND control, WORD code) {
  HWND parent = ParentOf(control);
  if (parent == nullptr) return;
  // WM_COMMAND packs the id in the low word and the code in the high word, so just 16 bits of the
  // id arrive: id 5 with code 2 gives 0x00020005.
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ControlId(control)), code),
               reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(HWND control, NMHDR& header) {
  HWND parent = ParentOf(control);
  if (parent == nullptr) return 0;
  header.hwndFrom = control;
  header.idFrom = static_cast<UINT_PTR>(ControlId(control));
  // The header goes by pointer, so the caller can read what the parent wrote into it after this
  // returns.
  return SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

std::wstring TextOf(HWND window) { return StoredText(window); }

ListItem ItemList::Make(LPARAM value) const {
  ListItem item;
  if (hasStrings) {
    if (value != 0) item.text = reinterpret_cast<LPCWSTR>(value);
  } else {
    item.data = static_cast<ULONG_PTR>(value);
  }
  return item;
}

int ItemList::Add(LPARAM value) {
  ListItem item = Make(value);
  if (sorted && hasStrings) {
    // upper_bound places an item after those that compare equal: adding "B" to "a", "b", "c"
    // answers index 2. The search needs items already in this order, which Insert does not
    // establish.
    auto at = std::upper_bound(items.begin(), items.end(), item, [](const ListItem& a, const ListItem& b) {
      return CompareNoCase(a.text, b.text) < 0;
    });
    const int index = static_cast<int>(at - items.begin());
    items.insert(at, std::move(item));
    return index;
  }
  items.push_back(std::move(item));
  return Count() - 1;
}

int ItemList::Insert(int index, LPARAM value) {
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return -1;
  items.insert(items.begin() + index, Make(value));
  return index;
}

int ItemList::Find(int start, LPARAM value, bool exact) const {
  const int n = Count();
  if (n == 0) return -1;
  if (start < -1 || start >= n) start = -1;
  const std::wstring key = hasStrings && value != 0 ? reinterpret_cast<LPCWSTR>(value) : L"";
  for (int step = 1; step <= n; ++step) {
    // With three items and start 1 the order is 2, 0, 1, so the start item itself is tried last;
    // start -1 gives 0, 1, 2.
    const int i = (start + step) % n;
    const ListItem& item = items[static_cast<size_t>(i)];
    if (!hasStrings) {
      if (item.data == static_cast<ULONG_PTR>(value)) return i;
    } else if (exact ? CompareNoCase(item.text, key) == 0 : StartsWithNoCase(item.text, key)) {
      return i;
    }
  }
  return -1;
}

int ItemList::CopyText(int index, LPARAM buffer) const {
  // No buffer size is passed, so the caller must provide TextLength plus one characters, or room
  // for a ULONG_PTR in a list without strings.
  if (!Valid(static_cast<WPARAM>(index)) || buffer == 0) return -1;
  const ListItem& item = items[static_cast<size_t>(index)];
  if (!hasStrings) {
    *reinterpret_cast<ULONG_PTR*>(buffer) = item.data;
    return static_cast<int>(sizeof(ULONG_PTR));
  }
  auto* out = reinterpret_cast<LPWSTR>(buffer);
  std::copy(item.text.begin(), item.text.end(), out);
  out[item.text.size()] = 0;
  return static_cast<int>(item.text.size());
}

int ItemList::TextLength(int index) const {
  if (!Valid(static_cast<WPARAM>(index))) return -1;
  return hasStrings ? static_cast<int>(items[static_cast<size_t>(index)].text.size())
                    : static_cast<int>(sizeof(ULONG_PTR));
}

void NotifyDeleted(HWND control, UINT type, int index, ULONG_PTR data) {
  HWND parent = ParentOf(control);
  if (parent == nullptr || data == 0) return;
  // The struct lives on this stack frame, so the parent can use it just during the send.
  DELETEITEMSTRUCT info{type, static_cast<UINT>(ControlId(control)), static_cast<UINT>(index), control, data};
  SendMessageW(parent, WM_DELETEITEM, info.CtlID, reinterpret_cast<LPARAM>(&info));
}

}  // namespace win32::detail

void WINAPI InitCommonControls() {}
BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) { return init != nullptr ? TRUE : FALSE; }
