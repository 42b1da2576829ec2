/*
 * Keeps menus as plain data in one table behind a mutex and answers the Win32 menu calls from it,
 * without drawing. Items refer to submenus by handle, so a tree is walked by looking each handle
 * up again, with a depth limit that also ends cycles. The public functions take the table lock
 * themselves and the mutex is not recursive, so the helpers that run under the lock must not call
 * them. TrackPopupMenuEx sends the owner the usual messages, records what a person would have seen
 * and takes the choice from a script.
 */
#include "runtime.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace win32::detail {
namespace {

struct Item {
  UINT type = MFT_STRING;
  UINT state = 0;
  UINT id = 0;
  // Non-null makes this a popup item; the searches test this field rather than a type bit.
  HMENU sub = nullptr;
  std::wstring text;
  // The application's own value, stored and returned but not interpreted here.
  ULONG_PTR data = 0;
  HBITMAP checked = nullptr;
  HBITMAP unchecked = nullptr;
  HBITMAP bitmap = nullptr;
};

struct Menu {
  bool popup = false;
  std::vector<Item> items;
};

struct MenuTable {
  std::mutex mutex;
  std::unordered_map<uintptr_t, Menu> menus;
  // Handles count up in steps of two, 0x30001 and then 0x30003, and are not handed out again, so
  // the handle of a destroyed menu is simply not found.
  uintptr_t next = 0x30001;
};

// The table is never deleted, so menu calls made while static objects are being destroyed at exit
// still find it.
MenuTable& Table() {
  static auto* table = new MenuTable();
  return *table;
}

using MenuLock = std::lock_guard<std::mutex>;

// The lock must be held, and for as long as the pointer is used, since another thread could erase
// the menu.
Menu* Find(MenuTable& t, HMENU menu) {
  auto it = t.menus.find(reinterpret_cast<uintptr_t>(menu));
  return it == t.menus.end() ? nullptr : &it->second;
}

// The menu holding an item and its index (lock held). By command, items of
// submenus are found too, and a submenu's handle names its popup item.
bool Locate(MenuTable& t, HMENU menu, UINT item, UINT flags, Menu*& holder, size_t& index, int depth = 0) {
  Menu* m = Find(t, menu);
  // The depth limit stops the recursion when a menu contains itself, directly or through a
  // submenu. The output arguments are written only on success.
  if (m == nullptr || depth > 32) return false;
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return false;
    holder = m;
    index = item;
    return true;
  }
  // This level is searched completely before any submenu, so of two items with the same id the one
  // nearer the top wins.
  for (size_t i = 0; i < m->items.size(); ++i) {
    const Item& it = m->items[i];
    // Separators are passed over, as their id of 0 would otherwise match a search for command 0. A
    // submenu's handle is compared in its low 32 bits because the caller's item is a UINT.
    const bool match = it.sub == nullptr ? (it.type & MFT_SEPARATOR) == 0 && it.id == item
                                         : static_cast<UINT>(reinterpret_cast<uintptr_t>(it.sub)) == item;
    if (match) {
      holder = m;
      index = i;
      return true;
    }
  }
  for (const Item& it : m->items)
    if (it.sub != nullptr && Locate(t, it.sub, item, flags, holder, index, depth + 1)) return true;
  return false;
}

// Splits the combined MF_ flags into the state and type kept in an item. Bits outside the two
// masks, such as MF_BYPOSITION, are dropped.
Item ItemFromFlags(UINT flags, UINT_PTR id, LPCWSTR text) {
  Item item;
  item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
  item.type = flags & (MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
  // The order decides when several kinds are set: separator, then bitmap, then owner-draw. For the
  // last two the text argument is a disguised handle or value and must not be read as a string.
  if (flags & MF_SEPARATOR) {
    item.type |= MFT_SEPARATOR;
  } else if (flags & MF_BITMAP) {
    item.type |= MFT_BITMAP;
    item.bitmap = reinterpret_cast<HBITMAP>(const_cast<LPWSTR>(text));
  } else if (flags & MF_OWNERDRAW) {
    item.type |= MFT_OWNERDRAW;
    item.data = reinterpret_cast<ULONG_PTR>(text);
  } else if (text != nullptr) {
    item.text = text;
  }
  // With MF_POPUP the id argument carries the submenu's handle, and the item's own id stays 0.
  if (flags & MF_POPUP) item.sub = reinterpret_cast<HMENU>(id);
  else item.id = static_cast<UINT>(id);
  return item;
}

// The text a person reads: no '&' marks, nothing after the tab.
std::wstring Label(const std::wstring& text) {
  std::wstring label;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\t') break;
    if (text[i] == L'&') {
      // A doubled mark stands for one real '&' and the extra step skips its second half: "Save &&
      // E&xit\tAlt+X" becomes "Save & Exit".
      if (i + 1 < text.size() && text[i + 1] == L'&') label.push_back(L'&'), ++i;
      continue;
    }
    label.push_back(text[i]);
  }
  return label;
}

// Flattens the menu tree depth first into its selectable items, naming each by its path, such as
// "File>Open". Popup items appear only as a prefix, so an empty submenu adds nothing. The table
// lock must be held.
void Describe(MenuTable& t, HMENU menu, const std::wstring& prefix, std::vector<headless::ShownMenuItem>& out,
              int depth = 0) {
  Menu* m = Find(t, menu);
  if (m == nullptr || depth > 32) return;
  for (const Item& item : m->items) {
    if (item.type & MFT_SEPARATOR) continue;
    const std::wstring path = prefix + Label(item.text);
    if (item.sub != nullptr) {
      Describe(t, item.sub, path + L">", out, depth + 1);
    } else {
      out.push_back(headless::ShownMenuItem{path, item.id, (item.state & (MF_GRAYED | MF_DISABLED)) != 0,
                                            (item.state & MF_CHECKED) != 0});
    }
  }
}

// Finds the chosen item: the submenus leading to it (with the index of each
// in its parent), its id and its path.
bool FindChoice(MenuTable& t, HMENU menu, const headless::MenuChoice& choice, const std::wstring& prefix,
                std::vector<std::pair<HMENU, UINT>>& path, UINT& id, std::wstring& label, int depth = 0) {
  Menu* m = Find(t, menu);
  if (m == nullptr || depth > 32) return false;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const Item& item = m->items[i];
    if (item.type & MFT_SEPARATOR) continue;
    const std::wstring full = prefix + Label(item.text);
    if (item.sub != nullptr) {
      // The step is added before descending and taken back after a miss, so on success path holds
      // just the chain of submenus from the top to the item.
      path.emplace_back(item.sub, static_cast<UINT>(i));
      if (FindChoice(t, item.sub, choice, full + L">", path, id, label, depth + 1)) return true;
      path.pop_back();
      continue;
    }
    bool match;
    // A command id takes precedence over text. Text with a '>' is compared with the full path,
    // other text with the item's own label at whatever depth, and the first match in depth-first
    // order wins.
    if (choice.commandId != 0) {
      match = item.id == choice.commandId;
    } else if (choice.itemText.find(L'>') != std::wstring::npos) {
      match = SameName(full, choice.itemText);
    } else {
      match = SameName(Label(item.text), choice.itemText);
    }
    if (match) {
      id = item.id;
      label = full;
      return true;
    }
  }
  return false;
}

void DestroyMenuTree(MenuTable& t, HMENU menu, int depth = 0) {
  auto it = t.menus.find(reinterpret_cast<uintptr_t>(menu));
  if (it == t.menus.end() || depth > 32) return;
  // The submenu handles are copied first because erasing the menu destroys its items. Erasing
  // before the recursion also ends a cycle: a menu met again is already gone.
  std::vector<HMENU> subs;
  for (const Item& item : it->second.items)
    if (item.sub != nullptr) subs.push_back(item.sub);
  t.menus.erase(it);
  for (HMENU sub : subs) DestroyMenuTree(t, sub, depth + 1);
}

// Takes the table lock itself, so it must not be called with the lock held.
HMENU NewMenu(bool popup) {
  MenuTable& t = Table();
  MenuLock lock(t.mutex);
  const uintptr_t value = t.next;
  t.next += 2;
  t.menus[value].popup = popup;
  return reinterpret_cast<HMENU>(value);
}

// Returns FALSE so that a caller can set the error and leave in one statement.
BOOL FailMenu(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Applies what a MENUITEMINFO sets.
void Apply(Item& item, const MENUITEMINFOW& info) {
  // MIIM_TYPE sets the type and its content together, and dwTypeData is text or a bitmap handle
  // depending on fType. The narrower masks below run later and win if both are given.
  if (info.fMask & MIIM_TYPE) {
    item.type = info.fType;
    if ((info.fType & (MFT_BITMAP | MFT_SEPARATOR | MFT_OWNERDRAW)) == 0)
      item.text = info.dwTypeData ? info.dwTypeData : L"";
    if (info.fType & MFT_BITMAP) item.bitmap = reinterpret_cast<HBITMAP>(info.dwTypeData);
  }
  if (info.fMask & MIIM_FTYPE) item.type = info.fType;
  if (info.fMask & MIIM_STRING) item.text = info.dwTypeData ? info.dwTypeData : L"";
  if (info.fMask & MIIM_STATE) item.state = info.fState;
  if (info.fMask & MIIM_ID) item.id = info.wID;
  if (info.fMask & MIIM_SUBMENU) item.sub = info.hSubMenu;
  if (info.fMask & MIIM_DATA) item.data = info.dwItemData;
  if (info.fMask & MIIM_CHECKMARKS) {
    item.checked = info.hbmpChecked;
    item.unchecked = info.hbmpUnchecked;
  }
  if (info.fMask & MIIM_BITMAP) item.bitmap = info.hbmpItem;
}

// Builds the tree through the public calls, each of which takes the table lock, so the caller must
// not hold it.
void AddFromTemplate(HMENU menu, const std::vector<win32::MenuItem>& items) {
  for (const win32::MenuItem& item : items) {
    // The popup flag alone is enough, so an item without children gets an empty submenu.
    // MF_SEPARATOR is removed below because ItemFromFlags would test it first and drop the text.
    if (!item.children.empty() || (item.flags & MF_POPUP)) {
      HMENU sub = CreatePopupMenu();
      AddFromTemplate(sub, item.children);
      AppendMenuW(menu, (item.flags & ~MF_SEPARATOR) | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), item.text.c_str());
    } else if (item.flags & MF_SEPARATOR) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuW(menu, item.flags, item.id, item.text.c_str());
    }
  }
}

}  // namespace

void DestroyWindowMenus(HMENU menu, HMENU systemMenu) {
  if (menu != nullptr) DestroyMenu(menu);
  if (systemMenu != nullptr) DestroyMenu(systemMenu);
}

}  // namespace win32::detail

using namespace win32::detail;

HMENU WINAPI CreateMenu() { return NewMenu(false); }
HMENU WINAPI CreatePopupMenu() { return NewMenu(true); }

// Takes all submenus below the menu with it. A parent item that refers to this menu is not touched
// and keeps a handle that is no longer found.
BOOL WINAPI DestroyMenu(HMENU menu) {
  MenuTable& t = Table();
  MenuLock lock(t.mutex);
  if (Find(t, menu) == nullptr) return FailMenu(ERROR_INVALID_MENU_HANDLE);
  DestroyMenuTree(t, menu);
  return TRUE;
}

BOOL WINAPI IsMenu(HMENU menu) {
  MenuTable& t = Table();
  MenuLock lock(t.mutex);
  return Find(t, menu) != nullptr ? TRUE : FALSE;
}

BOOL WINAPI AppendMenuW(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCWSTR newItem) {
  // The largest UINT lies beyond the end of the item list, which InsertMenuW treats as a request
  // to append.
  return InsertMenuW(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, idNewItem, newItem);
}

BOOL WINAPI InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCWSTR newItem) {
  MenuTable& t = Table();
  MenuLock lock(t.mutex);
  Menu* m = Find(t, menu);
  if (m == nullptr) return FailMenu(ERROR_INVALID_MENU_HANDLE);
  Item item = ItemFromFlags(flags, idNewItem, newItem);
  Menu* holder = m;
  size_t index = m->items.size();
  // By command, the new item goes in front of the one found, which may sit in a submenu, so holder
  // can differ from m. An unknown command appends to the menu itself.
  if (!(flags & MF_BYPOSITION)) {
    if (!Locate(t, menu, position, flags, holder, index)) {
      holder = m;
      index = m->items.size();
    }
  } else if (position < m->items.size()) {
    index = position;
  }
  holder->items.insert(holder->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
  return TRUE;
}

BOOL WINAPI ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCWSTR newItem) {
  // Remembered here and destroyed only after the inner block, because DestroyMenu takes the same
  // mutex and would block on it.
  HMENU oldSub = nullptr;
  {
    MenuTable& t = Table();
    MenuLock lock(t.mutex);
    Menu* holder = nullptr;
    size_t index = 0;
    if (!Locate(t, menu, position, flags, holder, index)) return FailMenu(ERROR_MENU_ITEM_NOT_FOUND);
    Item& item = holder->items[index];
    Item next = ItemFromFlags(flags, idNewItem, newItem);
    // A submenu that is passed in again for the same item is kept; only one that is really
    // replaced is destroyed.
    if (item.sub != nullptr && item.sub != next.sub) oldSub = item.sub;
    // The application's value survives the change unless the new item is owner-draw, which brings
    // its own in the text argument.
    next.data = (next.type & MFT_OWNERDRAW) ? next.data : item.data;
    item = std::move(next);
  }
  if (oldSub != nullptr) DestroyMenu(oldSub);
  return TRUE;
}

BOOL WINAPI InsertMenuItemW(HMENU menu, UINT position, BOOL byPosition, LPCMENUITEMINFOW info) {
  if (info == nullptr) return FailMenu(ERROR_INVALID_PARAMETER);
  MenuTable& t = Table();
  MenuLock lock(t.mutex);
  Menu* m = Find(t, menu);
  if (m == nullptr) return FailMenu(ERROR_INVALID_MENU_HANDLE);
  // Starts from the defaults, a string item with id 0, so whatever the mask leaves out has a
  // defined value.
  Item item;
  Apply(item, *info);
  Menu* holder = m;
  size_t index = m->items.size();
  if (!byPosition) {
    if (!Locate(t, menu, position, MF_BYCOMMAND, holder, index)) {
      holder = m;
      index = m->items.size();
    }
  } else if (position < m->items.size()) {
    index = position;
  }
  holder->items.insert(holder->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
  return TRUE;
}

BOOL WINAPI GetMenuItemInfoW(HMENU menu, UINT position, BOOL byPosition, LPMENUITEMINFOW info) {
  if (info == nullptr) return FailMenu(ERROR_INVALID_PARAMETER);
  MenuTable& t = Table();
  MenuLock lock(t.mutex);
  Menu* holder = nullptr;
  size_t index = 0;
  // Locate fails for an unknown menu as well as for an unknown item, so both give the same error.
  if (!Locate(t, menu, position, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, holder, index))
    return FailMenu(ERROR_MENU_ITEM_NOT_FOUND);
  const Item& item = holder->items[index];
  if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = item.type;
  if (info->fMask & MIIM_STATE) info->fState = item.state;
  if (info->fMask & MIIM_ID) info->wID = item.id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = item.sub;
  if (info->fMask & MIIM_DATA) info->dwItemData = item.data;
  if (info->fMask & MIIM_CHECKMARKS) {
    info->hbmpChecked = item.checked;
    info->hbmpUnchecked = item.unchecked;
  }
  if (info->fMask & MIIM_BITMAP) info->hbmpItem = item.bitmap;
  if ((info->fMask & MIIM_STRING) || ((info->fMask & MIIM_TYPE) && !(item.type & (MFT_BITMAP | MFT_SEPARATOR)))) {
    // Without a buffer only the length is returned, not counting the terminator: for "Close" cch
    // becomes 5, and the caller then needs room for 6.
    if (info->dwTypeData == nullptr || info->cch == 0) {
      info->cch = static_cast<UINT>(item.text.size());
    } else {
      // cch is at least 1 here, so the subtraction cannot wrap. One place is kept for the
      // terminator: "Close" with a cch of 4 gives "Clo" and a cch of 3.
      const size_t n = std::min<size_t>(item.text.size(), info->cch - 1);
      std::copy_n(item.text.begin(), n, info->dwTypeData);
      info->dwTypeData[n] = 0;
      info->cch = static_cast<UINT>(n);
    }
  }
  return TRUE;
}

BOOL WINAPI SetMenuItemInfoW(HMENU menu, UINT position, BOOL byPosition, LPCMENUITEMINFOW info) {
  if (info == nullptr) return FailMenu(ERROR_INVALID_PARAMETER);
  MenuTable& t = Table();
  MenuLock lock(t.mutex);
  Menu* holder = nullptr;
  size_t index = 0;
  if (!Locate(t, menu, position, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, holder, index))
    return FailMenu(ERROR_MENU_ITEM_NOT_FOUND);
  Apply(holder->items[index], *info);
  return TRUE;
}

// Shared by RemoveMenu and DeleteMenu, which differ only in what becomes of the submenu. Its
// handle is read before the item is erased, and DestroyMenu runs after the lock is released
// because it locks again.
static BOOL TakeOut(HMENU menu, UINT position, UINT flags, bool destroySub) {
  HMENU sub = nullptr;
  {
    MenuTable& t = Table();
    MenuLock lock(t.mutex);
    Menu* holder = nullptr;
    size_t index = 0;
    if (!Locate(t, menu, position, flags, holder, index)) return FailMenu(ERROR_MENU_ITEM_NOT_FOUND);
    sub = holder->items[index].sub;
    holder->items.erase(holder->items.begin() + static_cast<std::ptrdiff_t>(index));
  }
  if (destroySub && sub != nullptr) DestroyMenu(sub);
  return TRUE;
}

// The submenu stays alive under its handle, and the caller then has to attach it elsewhere or
// destroy it.
BOOL WINAPI RemoveMenu(HMENU menu, UINT position, UINT flags) { return TakeOut(menu, position, flags, false); }
BOOL WINAPI DeleteMenu(HMENU menu, UINT position, UINT flags) { return TakeOut(menu, position, flags, true); }

// Null can mean an unknown menu, a bad position or an item without a submenu; the last error is
// not set to tell them apart.
HMENU WINAPI GetSubMenu(HMENU menu, int position) {
  MenuTable& t = Table();
  MenuLock lock(t.mutex);
  Menu* m = Find(t, menu);
  if (m == nullptr || position < 0 || static_cast<size_t>(position) >= m->items.size()) return nullptr;
  return m->items[static_cast<size_t>(position)].sub;
}

int WINAPI GetMenuItemCount(HMENU menu) {
  MenuTable& t = Table();
  MenuLock lock(t.mutex);
  Menu* m = Find(t, menu);
  if (m == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return -1;
  }
  return static_cast<int>(m->items.size());
}

// A popup item has no command to report and gives -1 like a bad position, while a separator gives
// 0.
UINT WINAPI GetMenuItemID(HMENU menu, int position) {
  MenuTable& t = Table();
  MenuLock lock(t.mutex);
  Menu* m = Find(t, menu);
  if (m == nullptr || position < 0 || static_cast<size_t>(position) >= m->items.size()) return static_cast<UINT>(-1);
  const Item& item = m->items[static_cast<size_t>(position)];
  if (item.sub != nullptr) return static_cast<UINT>(-1);
  return (item.type & MFT_SEPARATOR) ? 0 : item.id;
}

int WINAPI GetMenuStringW(HMENU menu, UINT position, LPWSTR text, int maxCount, UINT flags) {
  MenuTable& t = Table();
  MenuLock lock(t.mutex);
  Menu* holder = nullptr;
  size_t index = 0;
  if (!Locate(t, menu, position, flags, holder, index)) return 0;
  const std::wstring& s = holder->items[index].text;
  // With no buffer the full length is returned, so a caller can size one; it must add a place for
  // the terminator.
  if (text == nullptr || maxCount <= 0) return static_cast<int>(s.size());
  const size_t n = std::min(s.size(), static_cast<size_t>(maxCount - 1));
  std::copy_n(s.begin(), n, text);
  text[n] = 0;
  return static_cast<int>(n);
}

UINT WINAPI GetMenuState(HMENU menu, UINT position, UINT flags) {
  MenuTable& t = Table();
  MenuLock lock(t.mutex);
  Menu* holder = nullptr;
  size_t index = 0;
  if (!Locate(t, menu, position, flags, holder, index)) return static_cast<UINT>(-1);
  const Item& item = holder->items[index];
  UINT state = item.state | (item.type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW | MFT_MENUBARBREAK |
                                          MFT_MENUBREAK | MFT_RADIOCHECK));
  if (item.sub != nullptr) {
    Menu* sub = Find(t, item.sub);
    const UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
    // For a popup item the item count goes into the second byte and the flags are cut to the
    // lowest one. A grayed item (0x01) whose submenu has three items gives 0x0311, with MF_POPUP
    // as 0x10. A submenu already destroyed counts as empty.
    return ((count & 0xFF) << 8) | ((state | MF_POPUP) & 0xFF);
  }
  return state;
}

DWORD WINAPI EnableMenuItem(HMENU menu, UINT position, UINT enable) {
  MenuTable& t = Table();
  MenuLock lock(t.mutex);
  Menu* holder = nullptr;
  size_t index = 0;
  if (!Locate(t, menu, position, enable & MF_BYPOSITION, holder, index)) return static_cast<DWORD>(-1);
  Item& item = holder->items[index];
  const DWORD old = item.state & (MF_GRAYED | MF_DISABLED);
  // Both bits are cleared before the new ones go in, so MF_ENABLED, which is 0, enables the item.
  // The old bits are returned, and -1 marks an item that was not found.
  item.state = (item.state & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

// Changes only the state; a radio mark set by CheckMenuRadioItem is part of the type and stays.
DWORD WINAPI CheckMenuItem(HMENU menu, UINT position, UINT check) {
  MenuTable& t = Table();
  MenuLock lock(t.mutex);
  Menu* holder = nullptr;
  size_t index = 0;
  if (!Locate(t, menu, position, check & MF_BYPOSITION, holder, index)) return static_cast<DWORD>(-1);
  Item& item = holder->items[index];
  const DWORD old = item.state & MF_CHECKED;
  item.state = (item.state & ~static_cast<UINT>(MF_CHECKED)) | (check & MF_CHECKED);
  return old;
}

BOOL WINAPI CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  MenuTable& t = Table();
  MenuLock lock(t.mutex);
  Menu* holder = nullptr;
  size_t at = 0;
  // The checked item determines which menu holds the group, so by command the group may lie in a
  // submenu. Only that one menu's items are walked.
  if (!Locate(t, menu, check, flags, holder, at)) return FailMenu(ERROR_MENU_ITEM_NOT_FOUND);
  for (size_t i = 0; i < holder->items.size(); ++i) {
    Item& item = holder->items[i];
    const UINT key = (flags & MF_BYPOSITION) ? static_cast<UINT>(i) : item.id;
    // The range includes both ends: with 10 to 12 and 11 to check, 11 gets the mark and 10 and 12
    // lose theirs. Popup items and separators within the range are left alone.
    if (key < first || key > last || item.sub != nullptr || (item.type & MFT_SEPARATOR)) continue;
    if (i == at) {
      item.type |= MFT_RADIOCHECK;
      item.state |= MF_CHECKED;
    } else {
      item.state &= ~static_cast<UINT>(MF_CHECKED);
    }
  }
  return TRUE;
}

// Looks at this menu's own items only and does not follow a default item into its submenu.
UINT WINAPI GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT) {
  MenuTable& t = Table();
  MenuLock lock(t.mutex);
  Menu* m = Find(t, menu);
  if (m == nullptr) return static_cast<UINT>(-1);
  for (size_t i = 0; i < m->items.size(); ++i)
    if (m->items[i].state & MF_DEFAULT) return byPosition ? static_cast<UINT>(i) : m->items[i].id;
  return static_cast<UINT>(-1);
}

BOOL WINAPI SetMenuDefaultItem(HMENU menu, UINT position, UINT byPosition) {
  MenuTable& t = Table();
  MenuLock lock(t.mutex);
  Menu* m = Find(t, menu);
  if (m == nullptr) return FailMenu(ERROR_INVALID_MENU_HANDLE);
  // A position of -1 asks for no default item, which counts as success although nothing matches;
  // the loop then clears the flag.
  bool found = position == static_cast<UINT>(-1);
  for (size_t i = 0; i < m->items.size(); ++i) {
    Item& item = m->items[i];
    const bool match = byPosition ? i == position : item.id == position;
    // Setting and clearing in one pass means that, by position, at most one item is left as the
    // default.
    item.state = match ? (item.state | MF_DEFAULT) : (item.state & ~static_cast<UINT>(MF_DEFAULT));
    found = found || match;
  }
  return found ? TRUE : FailMenu(ERROR_MENU_ITEM_NOT_FOUND);
}

BOOL WINAPI SetMenu(HWND window, HMENU menu) {
  // The menu is checked before the runtime lock is taken, so the table lock and the runtime lock
  // are not nested here.
  if (menu != nullptr && !IsMenu(menu)) return FailMenu(ERROR_INVALID_MENU_HANDLE);
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  // Only a window without a parent can carry a menu bar. A menu that was set before is just
  // detached, so the caller still has to destroy it.
  if (w == nullptr || w->parent != nullptr) return FailMenu(ERROR_INVALID_WINDOW_HANDLE);
  w->menu = menu;
  return TRUE;
}

HMENU WINAPI GetMenu(HWND window) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  if (w == nullptr || w->parent != nullptr) return nullptr;
  return w->menu;
}

// There is no bar to draw, so the result only tells whether the window exists.
BOOL WINAPI DrawMenuBar(HWND window) { return IsWindow(window); }

HMENU WINAPI GetSystemMenu(HWND window, BOOL revert) {
  HMENU existing = nullptr;
  {
    Runtime& rt = Runtime::Get();
    Lock lock(rt.mutex);
    Window* w = rt.Find(window);
    if (w == nullptr) return nullptr;
    existing = w->systemMenu;
    // Detached under the lock before it is destroyed below, so no later call can be given the
    // dying menu. The next call without revert builds a fresh one.
    if (revert) w->systemMenu = nullptr;
  }
  if (revert) {
    if (existing != nullptr) DestroyMenu(existing);
    return nullptr;
  }
  if (existing != nullptr) return existing;
  // Built without the runtime lock, on the first request only; the window is therefore looked up
  // again before the menu is stored.
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, SC_RESTORE, L"&Restore");
  AppendMenuW(menu, MF_STRING, SC_MOVE, L"&Move");
  AppendMenuW(menu, MF_STRING, SC_SIZE, L"&Size");
  AppendMenuW(menu, MF_STRING, SC_MINIMIZE, L"Mi&nimize");
  AppendMenuW(menu, MF_STRING, SC_MAXIMIZE, L"Ma&ximize");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  // MF_DEFAULT is kept in the item's state, so GetMenuDefaultItem reports SC_CLOSE for this menu.
  // In scripted choices the item is called "Close", as Label drops the mark and the shortcut.
  AppendMenuW(menu, MF_STRING | MF_DEFAULT, SC_CLOSE, L"&Close\tAlt+F4");
  {
    Runtime& rt = Runtime::Get();
    Lock lock(rt.mutex);
    if (Window* w = rt.Find(window)) {
      w->systemMenu = menu;
      return menu;
    }
  }
  DestroyMenu(menu);  // the window went meanwhile
  return nullptr;
}

HMENU WINAPI LoadMenuW(HINSTANCE instance, LPCWSTR name) {
  // Only numeric resource ids are supported, passed in the pointer itself; a real string must be
  // turned away before the cast below would treat its address as a number.
  if (!IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const win32::MenuTemplate* found =
      win32::FindMenuTemplate(reinterpret_cast<HMODULE>(instance), static_cast<int>(reinterpret_cast<ULONG_PTR>(name)));
  if (found == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return win32::CreateMenuFromTemplate(*found, false);
}

namespace win32 {

// The caller owns the new menu and has to destroy it, unless it is given to a window whose
// teardown does so.
HMENU CreateMenuFromTemplate(const MenuTemplate& menuTemplate, bool popup) {
  HMENU menu = popup ? CreatePopupMenu() : CreateMenu();
  AddFromTemplate(menu, menuTemplate.items);
  return menu;
}

}  // namespace win32

BOOL WINAPI TrackPopupMenuEx(HMENU menu, UINT flags, int, int, HWND owner, LPTPMPARAMS) {
  if (!IsMenu(menu)) return FailMenu(ERROR_INVALID_MENU_HANDLE);
  if (!IsWindow(owner)) return FailMenu(ERROR_INVALID_WINDOW_HANDLE);
  const bool notify = !(flags & TPM_NONOTIFY);
  // These messages are sent with no lock held, because the owner commonly changes the menu in its
  // handlers and those calls take the table lock.
  if (notify) {
    SendMessageW(owner, WM_ENTERMENULOOP, TRUE, 0);
    SendMessageW(owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
  }
  headless::Shown shown;
  shown.kind = headless::ShownKind::PopupMenu;
  shown.owner = owner;
  shown.flags = flags;
  {
    MenuTable& t = Table();
    MenuLock lock(t.mutex);
    // Described only after WM_INITMENUPOPUP, so the record shows the items as the owner's handler
    // left them.
    Describe(t, menu, L"", shown.menuItems);
  }
  const auto choice = headless::ScriptedUser::TakeMenuChoice();
  shown.scripted = choice.has_value();
  UINT chosen = 0;
  std::wstring error;
  // With no scripted choice, or a cancelling one, chosen stays 0, as if the person had closed the
  // menu.
  if (choice && !choice->cancel) {
    std::vector<std::pair<HMENU, UINT>> path;
    UINT id = 0;
    std::wstring label;
    bool found;
    {
      MenuTable& t = Table();
      MenuLock lock(t.mutex);
      found = FindChoice(t, menu, *choice, L"", path, id, label);
    }
    if (!found) {
      error = L"the popup menu has no item " +
              (choice->commandId ? std::to_wstring(choice->commandId) : L"\"" + choice->itemText + L"\"");
    } else {
      // The person opens each submenu on the way to the item.
      if (notify)
        for (auto& [sub, index] : path)
          SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(index, FALSE));
      // Read after the submenu messages, since a handler may have grayed or removed the item in
      // the meantime; a removed one gives -1 and is refused too.
      const UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
      if (state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED))) {
        error = L"the popup menu item \"" + label + L"\" is grayed";
      } else {
        chosen = id;
        shown.answer = label;
      }
    }
  }
  shown.result = static_cast<INT_PTR>(chosen);
  headless::ScriptedUser::Record(shown);
  if (!error.empty()) headless::ScriptedUser::ReportMiss(error, owner);
  // The owner is tested again because one of its handlers may have destroyed the window.
  if (notify && IsWindow(owner)) {
    SendMessageW(owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    SendMessageW(owner, WM_EXITMENULOOP, TRUE, 0);
  }
  // With TPM_RETURNCMD the id is the result and no command is sent. Otherwise WM_COMMAND is
  // posted, not sent, so the owner handles it after this call's closing messages.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (chosen != 0) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return chosen != 0 ? TRUE : FALSE;
}

// The position, the reserved argument and the rectangle have no effect, since nothing is placed on
// a screen.
BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}
