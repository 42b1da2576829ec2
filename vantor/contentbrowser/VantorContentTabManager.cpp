#include "VantorContentTabManager.h"

#include <string>

#include "contentbrowser/ContentButtonTabCtrl.h"
#include "contentbrowser/VantorContentPage.h"
#include "contentbrowser/VantorControlBar.h"

CVantorContentTabManager::CVantorContentTabManager()
    : m_Tabs{CVantorContentTab(1), CVantorContentTab(2), CVantorContentTab(4), CVantorContentTab(8)}, m_Default(16) {}

CVantorContentTabManager::~CVantorContentTabManager() = default;

CVantorContentTab& CVantorContentTabManager::GetTab(int kind) {
  for (CVantorContentTab& tab : m_Tabs)
    if (tab.m_nKind == kind) return tab;
  return m_Default;
}

void CVantorContentTabManager::ForgetControlBar(const CVantorControlBar* bar) {
  for (CVantorContentTab& tab : m_Tabs)
    if (tab.m_pControlBar == bar) tab.m_pControlBar = nullptr;
  if (m_Default.m_pControlBar == bar) m_Default.m_pControlBar = nullptr;
}

bool CVantorContentTabManager::ShowLibraryFolder(HWND requester, int kind, int mode, const wchar_t* libraryPath,
                                                 const wchar_t* folder) {
  if (libraryPath == nullptr || *libraryPath == 0) return false;
  CVantorContentTab& tab = GetTab(kind);
  if (tab.m_nKind != kind || tab.m_pControlBar == nullptr) return false;
  CVantorContentPage* page = tab.m_pControlBar->TabCtrl().FindPage(kind);
  if (page == nullptr || !::IsWindow(page->GetSafeHwnd())) return false;
  // A control is never told about its own change.
  if (requester != nullptr && requester == page->List().GetSafeHwnd()) return false;
  std::wstring wanted = folder != nullptr ? folder : L"";
  if (!wanted.empty() && mode == 1 && wanted.back() != L'\\') wanted += L'\\';
  if (!wanted.empty() && mode == 2 && wanted.back() == L'\\') wanted.pop_back();
  // The page holds no library tree yet to refresh or to look the folder
  // up in, so nothing was shown.
  static_cast<void>(wanted);
  return false;
}

bool CVantorContentTabManager::ShowLibraryItem(HWND requester, int kind, int mode, const wchar_t* libraryPath,
                                               const wchar_t* itemPath) {
  std::wstring folder = itemPath != nullptr ? itemPath : L"";
  if (folder.empty() || folder.back() != L'\\') {
    const size_t slash = folder.rfind(L'\\');
    folder = slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
  }
  return ShowLibraryFolder(requester, kind, mode, libraryPath, folder.c_str());
}
