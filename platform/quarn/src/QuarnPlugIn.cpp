/*
 * Ties a plug-in object to the application: it is registered on construction, unregistered on
 * destruction, and passed along with file name and menu requests so the application knows which
 * plug-in asks.
 */
#include "quarn/QuarnPlugIn.h"

#include "quarn/QuarnApp.h"
#include "quarn/QuarnProfileContext.h"

CQuarnPlugIn::CQuarnPlugIn() { QuarnApp().RegisterPlugIn(this); }

CQuarnPlugIn::~CQuarnPlugIn() { QuarnApp().UnregisterPlugIn(this); }

void CQuarnPlugIn::SaveProfile(const wchar_t* section, CQuarnProfileContext& pc) {
  pc.SaveProfileString(section, L"Name", PlugInName());
  pc.SaveProfileString(section, L"Version", PlugInVersion());
}

bool CQuarnPlugIn::GetPlugInRegistryKey(LX_wString& key) const {
  key = L"Software\\Quarnel\\Quarn\\4.0\\Plug-Ins\\";
  key += LX_UuidToString(PlugInID());
  return true;
}

bool CQuarnPlugIn::GetPlugInFileName(LX_wString& fileName) const { return QuarnApp().PlugInFileName(this, fileName); }

// Keeps the last backslash: "C:\Quarn\a.dll" gives "C:\Quarn\". Without any backslash the answer
// is false and folder is left as it was.
bool CQuarnPlugIn::GetPlugInFolder(LX_wString& folder) const {
  LX_wString file;
  if (!GetPlugInFileName(file)) return false;
  const int slash = file.ReverseFind(L'\\');
  if (slash < 0) return false;
  folder = file.Left(slash + 1);
  return true;
}

bool CQuarnPlugIn::InsertPlugInMenuToQuarnMenu(HMENU menu, int index) {
  if (menu == nullptr || !IsMenu(menu)) return false;
  // The index counts positions, and an item there without a submenu gives null and so false.
  HMENU popup = GetSubMenu(menu, index);
  if (popup == nullptr) return false;
  wchar_t title[256] = {};
  GetMenuStringW(menu, static_cast<UINT>(index), title, 256, MF_BYPOSITION);
  return QuarnApp().InsertPlugInMenu(this, popup, title);
}

bool CQuarnPlugIn::RemovePlugInMenuFromQuarn(HMENU menu, int index) {
  if (menu == nullptr || !IsMenu(menu)) return false;
  HMENU popup = GetSubMenu(menu, index);
  if (popup == nullptr) return false;
  return QuarnApp().RemovePlugInMenu(this, popup);
}
