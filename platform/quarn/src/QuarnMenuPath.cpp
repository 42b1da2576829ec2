/*
 * Finds a menu item by command id, by full path or by its own text, and chooses it in a window as
 * a user would. QuarnChooseMenuItem searches the menu with Find, then sends the window the
 * messages of an opening menu, checks the item's state and at last sends WM_COMMAND. Menu labels
 * are stripped of mnemonics and shortcut text and compared without regard to case. The messages
 * are sent synchronously, so the window's handlers have run before the next check.
 */
#include "quarn/QuarnMenuPath.h"

#include <cwctype>
#include <utility>
#include <vector>

namespace {

bool SameText(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) return false;
  return true;
}

std::wstring ItemText(HMENU menu, int position) {
  wchar_t text[256] = {};
  ::GetMenuStringW(menu, static_cast<UINT>(position), text, 256, MF_BYPOSITION);
  return QuarnMenuItemLabel(text);
}

struct Found {
  std::vector<std::pair<HMENU, int>> popups;  // each popup on the way, with its position in its parent
  HMENU menu = nullptr;                       // the menu that holds the item
  UINT id = 0;
  std::wstring path;
};

// Depth first: the item whose command id is id (when not 0), whose full
// path is path (when it has a '>'), or whose own text is path.
bool Find(HMENU menu, UINT id, const std::wstring& path, const std::wstring& prefix, Found& found, int depth) {
  if (menu == nullptr || depth > 32) return false;
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    const std::wstring full = prefix + ItemText(menu, i);
    if (HMENU sub = ::GetSubMenu(menu, i)) {
      found.popups.emplace_back(sub, i);
      // On success the way down stays in found.popups; a branch without a match takes its own
      // entry off again, so the list holds just the popups to open, outermost first.
      if (Find(sub, id, path, full + L">", found, depth + 1)) return true;
      found.popups.pop_back();
      continue;
    }
    const UINT itemId = ::GetMenuItemID(menu, i);
    if (itemId == 0 || itemId == static_cast<UINT>(-1)) continue;  // separators
    const bool match = id != 0 ? itemId == id
                               : (path.find(L'>') != std::wstring::npos ? SameText(full, path)
                                                                        : SameText(ItemText(menu, i), path));
    if (match) {
      found.menu = menu;
      found.id = itemId;
      found.path = full;
      return true;
    }
  }
  return false;
}

}  // namespace

std::wstring QuarnMenuItemLabel(const std::wstring& text) {
  std::wstring label;
  for (size_t i = 0; i < text.size(); ++i) {
    // A label of "&Save", a tab and "Ctrl+S" becomes "Save"; "A&&B" becomes "A&B".
    if (text[i] == L'\t') break;
    if (text[i] == L'&') {
      if (i + 1 < text.size() && text[i + 1] == L'&') label.push_back(L'&'), ++i;
      continue;
    }
    label.push_back(text[i]);
  }
  return label;
}

bool QuarnChooseMenuItem(HWND window, HMENU menu, const std::wstring& item, std::wstring& error) {
  if (!::IsWindow(window) || menu == nullptr || !::IsMenu(menu)) {
    error = L"the window has no menu";
    return false;
  }
  UINT id = 0;
  // Up to five digits mean a command id, so "57603" finds the item with id 0xE103; "0" yields no
  // id and is searched for as text.
  if (!item.empty() && item.find_first_not_of(L"0123456789") == std::wstring::npos && item.size() <= 5)
    id = static_cast<UINT>(std::stoul(item));
  Found found;
  if (item.empty() || !Find(menu, id, item, L"", found, 0)) {
    error = L"the menu has no item " + (id != 0 ? item : L"\"" + item + L"\"");
    return false;
  }
  ::SendMessageW(window, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  for (const auto& [popup, position] : found.popups)
    if (::IsWindow(window))
      ::SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(position, FALSE));
  if (!::IsWindow(window)) {
    error = L"the window closed while its menu opened";
    return false;
  }
  // The state is asked after the pop-up messages, since their handlers may gray, enable or remove
  // the item.
  const UINT state = ::GetMenuState(found.menu, found.id, MF_BYCOMMAND);
  if (state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED))) {
    error = L"the menu item \"" + found.path + L"\" is grayed";
    return false;
  }
  ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(found.id, 0), 0);
  return true;
}
