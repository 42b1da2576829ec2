#include "quarn/QuarnDockBar.h"

#include "QuarnHost.h"
#include "quarn/QuarnApp.h"

IMPLEMENT_DYNAMIC(CQuarnUiDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CQuarnUiDockBar, CControlBar)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CQuarnUiDockBar::CQuarnUiDockBar() = default;
CQuarnUiDockBar::~CQuarnUiDockBar() {
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) DestroyWindow();
}

// Closing a dock bar hides it; the bar lives on until its owner deletes it.
void CQuarnUiDockBar::OnClose() { ShowWindow(SW_HIDE); }

bool CQuarnUiDockBar::IsVisible() const { return m_hWnd != nullptr && ::IsWindowVisible(m_hWnd); }

CQuarnUiDockBar* CQuarnUiDockBarManager::CreateQuarnDockBar(CRuntimeClass* pRuntimeClass, const LX_UUID& plugInId,
                                                           bool bCreateDocked, UINT nDockBarId,
                                                           DWORD dwAllowedAlignment, POINT ptFloatPos,
                                                           DWORD dwStyle) {
  Request request;
  if (pRuntimeClass != nullptr) request.class_name = CString(pRuntimeClass->m_lpszClassName);
  request.plugin_id = plugInId;
  request.docked = bCreateDocked;
  request.dock_bar_id = nDockBarId;
  request.allowed_alignment = dwAllowedAlignment;
  request.position = ptFloatPos;
  request.style = dwStyle;
  m_requests.push_back(request);

  HWND main = QuarnApp().MainWnd();
  if (pRuntimeClass == nullptr || main == nullptr || !pRuntimeClass->IsDerivedFrom(RUNTIME_CLASS(CQuarnUiDockBar)))
    return nullptr;
  CObject* object = pRuntimeClass->CreateObject();
  auto* bar = dynamic_cast<CQuarnUiDockBar*>(object);
  if (bar == nullptr) {
    delete object;
    return nullptr;
  }
  bar->m_plugin_id = plugInId;
  bar->m_floating = !bCreateDocked;
  bar->m_dock_bar_id = nDockBarId;
  bar->m_alignment = dwAllowedAlignment;
  bar->m_bar_style = dwStyle;
  const DWORD style = (bCreateDocked ? WS_CHILD : (WS_POPUP | WS_CAPTION)) | WS_VISIBLE | WS_CLIPCHILDREN;
  const int x = bCreateDocked ? 0 : ptFloatPos.x, y = bCreateDocked ? 0 : ptFloatPos.y;
  if (!bar->CreateEx(bCreateDocked ? 0 : WS_EX_TOOLWINDOW, nullptr, L"", style, x, y, 600, 640, main, nullptr)) {
    delete bar;
    return nullptr;
  }
  m_requests.back().created = true;
  return bar;
}

bool CQuarnUiDockBarManager::ShowDockBar(CQuarnUiDockBar* bar, bool show, bool) {
  if (bar == nullptr || bar->m_hWnd == nullptr || !::IsWindow(bar->m_hWnd)) return false;
  ::ShowWindow(bar->m_hWnd, show ? SW_SHOW : SW_HIDE);
  return true;
}

bool CQuarnUiDockBarManager::FloatDockBar(CQuarnUiDockBar* bar, POINT position, bool) {
  if (bar == nullptr || bar->m_hWnd == nullptr || !::IsWindow(bar->m_hWnd)) return false;
  bar->m_floating = true;
  ::SetWindowPos(bar->m_hWnd, nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

CQuarnUiDockBarManager& CQuarnApp::QuarnUiDockBarManager() {
  CQuarnHost& host = *m_host;
  if (host.dock_bars == nullptr) host.dock_bars = new CQuarnUiDockBarManager();
  return *host.dock_bars;
}
