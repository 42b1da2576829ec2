/*
 * Wraps menu handles in CMenu objects that destroy their menu on destruction unless Detach has
 * released it. CreateMenu, CreatePopupMenu and LoadMenu store their new handle through Attach.
 * FromHandle and GetSubMenu instead return temporaries from a per-thread map, which borrow the
 * menu and vanish when SweepTempMenus or DeleteTempMap removes them. The item methods forward to
 * the Windows call on m_hMenu.
 */
#include "mfc/menu.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "internal.h"
#include "mfc/module_state.h"
#include "mfc/wnd.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

// With a null handle the destructor's DestroyMenu returns early, so only the C++ object goes.
struct TempDeleter {
  void operator()(CMenu* menu) const {
    menu->m_hMenu = nullptr;  // a temporary never destroys its menu
    delete menu;
  }
};
using TempMap = std::unordered_map<HMENU, std::unique_ptr<CMenu, TempDeleter>>;

TempMap& Temps() {
  thread_local TempMap temps;
  return temps;
}

// The numeric id of a resource name: MAKEINTRESOURCE or "#123"; 0 if none.
int ResourceId(LPCTSTR name) {
  if (name == nullptr) return 0;
  if (IS_INTRESOURCE(name)) return static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
  if (name[0] == L'#') return _wtoi(name + 1);
  return 0;
}

}  // namespace

namespace afx::detail {

// Removes temporaries that no longer hold their key's handle or whose menu has been destroyed;
// pointers to them become invalid.
void SweepTempMenus() {
  std::erase_if(Temps(),
                [](const auto& entry) { return entry.second->m_hMenu != entry.first || !::IsMenu(entry.first); });
}

}  // namespace afx::detail

CMenu::~CMenu() { DestroyMenu(); }

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu) {
  if (hMenu == nullptr) return nullptr;
  // Looking up a new handle creates an empty slot, filled just below. A temporary that was
  // detached no longer matches its key and is replaced, which ends the old pointer.
  auto& slot = Temps()[hMenu];
  if (!slot || slot->m_hMenu != hMenu) {
    slot.reset(new CMenu());
    slot->m_hMenu = hMenu;
  }
  return slot.get();
}

void PASCAL CMenu::DeleteTempMap() { Temps().clear(); }

// Refusing null lets the Create and Load methods report a failed Windows call as FALSE.
BOOL CMenu::Attach(HMENU hMenu) {
  if (hMenu == nullptr) return FALSE;
  m_hMenu = hMenu;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU hMenu = m_hMenu;
  m_hMenu = nullptr;
  return hMenu;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

BOOL CMenu::LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCEW(nIDResource)); }

// Works by number only: an id or "#123" loads, a text name gives FALSE. The menu comes from the
// first module found to contain it.
BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) {
  const int id = ResourceId(lpszResourceName);
  if (id == 0) return FALSE;
  HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEW(id), RT_MENU);
  return Attach(::LoadMenuW(module, MAKEINTRESOURCEW(id)));
}

// Windows destroys the submenus too, so temporaries for them become stale and the next sweep drops
// them. Detach clears the handle first, so the destructor will not try again.
BOOL CMenu::DestroyMenu() {
  if (m_hMenu == nullptr) return FALSE;
  return ::DestroyMenu(Detach());
}

// Returns a temporary, or null if the item has no submenu. The parent menu still owns the submenu.
CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
// A failure of -1 becomes 0xFFFFFFFF here, so test for that before using the count as a loop
// limit.
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }

int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const {
  return ::GetMenuStringW(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  std::vector<wchar_t> buffer(256);
  for (;;) {
    const int n = ::GetMenuStringW(m_hMenu, nIDItem, buffer.data(), static_cast<int>(buffer.size()), nFlags);
    // The count returned leaves out the terminator, so 255 from a 256-element buffer may mean a
    // cut text and leads to another try with 1024. Growth by four stops at 65536, where the text
    // is taken as it is. Failure gives an empty string and 0.
    if (n < static_cast<int>(buffer.size()) - 1 || buffer.size() >= 65536) {
      rString = CString(buffer.data(), n > 0 ? n : 0);
      return n > 0 ? n : 0;
    }
    buffer.resize(buffer.size() * 4);
  }
}

// The caller must set cbSize and fMask in the structure before the call, as Windows requires.
BOOL CMenu::GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos) {
  return ::GetMenuItemInfoW(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}
BOOL CMenu::SetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos) {
  return ::SetMenuItemInfoW(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}
UINT CMenu::GetDefaultItem(UINT gmdiFlags, BOOL fByPos) { return ::GetMenuDefaultItem(m_hMenu, fByPos, gmdiFlags); }
BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos) { return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos); }

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  return ::InsertMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  return ::ModifyMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
// Unlike DeleteMenu, this leaves a submenu of the item alive, and the caller then has to destroy
// or reuse it.
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
// Returns the previous state; a missing item gives -1, seen here as 0xFFFFFFFF.
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
  return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
  return static_cast<UINT>(::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck));
}
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
  return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}

// With TPM_RETURNCMD in nFlags the result is the chosen command id rather than a success flag, and
// 0 means nothing was chosen.
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, AfxGetSafeHwnd(pWnd), lpRect);
}
BOOL CMenu::TrackPopupMenuEx(UINT fuFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm) {
  return ::TrackPopupMenuEx(m_hMenu, fuFlags, x, y, AfxGetSafeHwnd(pWnd), lptpm);
}
