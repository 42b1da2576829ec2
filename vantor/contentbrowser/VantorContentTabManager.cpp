#include "VantorContentTabManager.h"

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
