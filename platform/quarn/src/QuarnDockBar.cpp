#include "quarn/QuarnDockBar.h"

#include <algorithm>

#include "QuarnHost.h"
#include "quarn/QuarnApp.h"
#include "quarn/QuarnProfileContext.h"

IMPLEMENT_DYNAMIC(CQuarnUiDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CQuarnUiDockBar, CControlBar)
  ON_WM_CLOSE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr DWORD kSides[] = {CBRS_ALIGN_LEFT, CBRS_ALIGN_TOP, CBRS_ALIGN_RIGHT, CBRS_ALIGN_BOTTOM};

bool IsSide(DWORD side) { return std::find(std::begin(kSides), std::end(kSides), side) != std::end(kSides); }

std::wstring StateSection(const LX_UUID& id) { return std::wstring(L"DockBars\\") + LX_UuidToString(id).Array(); }

bool IsLive(const CQuarnUiDockBar* bar) {
  return bar != nullptr && bar->GetSafeHwnd() != nullptr && ::IsWindow(bar->GetSafeHwnd());
}

// How much of a floating bar must show on the screen where its kept
// position puts it: enough of its caption to take it with the mouse.
constexpr long long kShowingPart = 32;

// The kept position of a floating bar of that size, or, where that would
// leave the bar off the screen (a monitor taken away, a smaller screen, a
// damaged profile), the nearest position inside the nearest monitor's work
// area. Worked out in 64 bits: a kept value may be any int.
POINT OnScreen(POINT at, SIZE size) {
  const long long x = at.x, y = at.y, cx = std::max<long long>(size.cx, 0), cy = std::max<long long>(size.cy, 0);
  const POINT nearest{static_cast<LONG>(std::clamp<long long>(x, -(1 << 20), 1 << 20)),
                      static_cast<LONG>(std::clamp<long long>(y, -(1 << 20), 1 << 20))};
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!::GetMonitorInfoW(::MonitorFromPoint(nearest, MONITOR_DEFAULTTONEAREST), &info)) return at;
  const RECT& work = info.rcWork;
  const long long shownX = std::min<long long>(x + cx, work.right) - std::max<long long>(x, work.left);
  const long long shownY = std::min<long long>(y + cy, work.bottom) - std::max<long long>(y, work.top);
  if (shownX >= std::min(kShowingPart, cx) && shownY >= std::min(kShowingPart, cy) && y >= work.top) return at;
  const long long left = std::clamp<long long>(x, work.left, std::max<long long>(work.left, work.right - cx));
  const long long top = std::clamp<long long>(y, work.top, std::max<long long>(work.top, work.bottom - cy));
  return POINT{static_cast<LONG>(left), static_cast<LONG>(top)};
}

}  // namespace

CQuarnUiDockBar::CQuarnUiDockBar() = default;
CQuarnUiDockBar::~CQuarnUiDockBar() {
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) DestroyWindow();
  QuarnApp().QuarnUiDockBarManager().Forget(this);
}

void CQuarnUiDockBar::OnUpdateCmdUI(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

void CQuarnUiDockBar::SetInitialSizes(SIZE floating, SIZE dockedVertical, SIZE dockedHorizontal) {
  m_float_size = floating;
  m_vert_size = dockedVertical;
  m_horz_size = dockedHorizontal;
}

// Closing a dock bar hides it; the bar lives on until its owner deletes it.
void CQuarnUiDockBar::OnClose() { QuarnApp().QuarnUiDockBarManager().ShowDockBar(this, false, false); }

// A bar whose window goes is no longer one of the host's live bars; its
// kept state stays for a bar made again with its id.
void CQuarnUiDockBar::OnDestroy() {
  QuarnApp().QuarnUiDockBarManager().Forget(this);
  CControlBar::OnDestroy();
}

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
  bar->m_side = bCreateDocked ? CBRS_ALIGN_LEFT : 0;
  bar->m_dock_bar_id = nDockBarId;
  bar->m_alignment = dwAllowedAlignment;
  bar->m_bar_style = dwStyle;
  // Every bar is a pop-up owned by the main window, docked or not: docking
  // places it along an edge of the main window's client area.
  const DWORD style = WS_POPUP | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN;
  const SIZE size = bar->m_float_size;
  if (!bar->CreateEx(WS_EX_TOOLWINDOW, nullptr, L"", style, ptFloatPos.x, ptFloatPos.y, size.cx, size.cy, main,
                     nullptr)) {
    delete bar;
    return nullptr;
  }
  m_bars.push_back(bar);
  const wchar_t* caption = bar->BarCaption();
  ::SetWindowTextW(bar->m_hWnd, caption != nullptr ? caption : L"");
  if (!bar->CreateBarContents()) {
    delete bar;   // destroys the window and leaves the live bars
    return nullptr;
  }
  Place(bar, RestoreState(bar, ptFloatPos));
  SaveState(bar);
  m_requests.back().created = true;
  return bar;
}

bool CQuarnUiDockBarManager::ShowDockBar(CQuarnUiDockBar* bar, bool show, bool) {
  if (!IsLive(bar)) return false;
  ::ShowWindow(bar->m_hWnd, show ? SW_SHOW : SW_HIDE);
  SaveState(bar);
  return true;
}

bool CQuarnUiDockBarManager::FloatDockBar(CQuarnUiDockBar* bar, POINT position, bool) {
  if (!IsLive(bar)) return false;
  bar->m_floating = true;
  Place(bar, position);
  SaveState(bar);
  return true;
}

bool CQuarnUiDockBarManager::DockDockBar(CQuarnUiDockBar* bar, DWORD side) {
  if (!IsLive(bar) || !IsSide(side)) return false;
  bar->m_floating = false;
  bar->m_side = side;
  Place(bar, bar->m_float_pos);
  SaveState(bar);
  return true;
}

void CQuarnUiDockBarManager::DestroyDockBars() {
  // A bar's window leaves the list as it goes.
  while (!m_bars.empty()) {
    CQuarnUiDockBar* bar = m_bars.back();
    if (IsLive(bar)) bar->DestroyWindow();
    Forget(bar);
  }
}

void CQuarnUiDockBarManager::UpdateDockBars() {
  CWnd* target = QuarnApp().MainFrame();
  // A bar's update may close a bar: the list is taken first and each bar
  // checked again before it is asked.
  const std::vector<CQuarnUiDockBar*> bars = m_bars;
  for (CQuarnUiDockBar* bar : bars)
    if (std::find(m_bars.begin(), m_bars.end(), bar) != m_bars.end() && bar->IsVisible())
      bar->OnUpdateCmdUI(target, TRUE);
}

void CQuarnUiDockBarManager::Forget(CQuarnUiDockBar* bar) {
  m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), bar), m_bars.end());
}

void CQuarnUiDockBarManager::SaveState(const CQuarnUiDockBar* bar) {
  if (!IsLive(bar)) return;
  const LX_UUID id = bar->BarId();
  if (LX_UuidIsNil(id)) return;
  const std::wstring section = StateSection(id);
  CQuarnProfileContext& profile = QuarnApp().ProfileContext();
  profile.SaveProfileBool(section.c_str(), L"Visible", bar->IsVisible());
  profile.SaveProfileInt(section.c_str(), L"Side", static_cast<int>(bar->DockedSide()));
  profile.SaveProfileInt(section.c_str(), L"Left", bar->m_float_pos.x);
  profile.SaveProfileInt(section.c_str(), L"Top", bar->m_float_pos.y);
}

// A kept state with a side that is none of the four is taken as floating;
// a missing value keeps what the bar was made with; a kept position off
// the screen is brought back onto it.
POINT CQuarnUiDockBarManager::RestoreState(CQuarnUiDockBar* bar, POINT floatPosition) {
  const LX_UUID id = bar->BarId();
  if (LX_UuidIsNil(id)) return floatPosition;
  const std::wstring section = StateSection(id);
  const CQuarnProfileContext& profile = QuarnApp().ProfileContext();
  int left = 0, top = 0, side = 0;
  if (profile.LoadProfileInt(section.c_str(), L"Left", &left) && profile.LoadProfileInt(section.c_str(), L"Top", &top))
    floatPosition = OnScreen(POINT{left, top}, bar->m_float_size);
  if (profile.LoadProfileInt(section.c_str(), L"Side", &side)) {
    bar->m_floating = !IsSide(static_cast<DWORD>(side));
    if (!bar->m_floating) bar->m_side = static_cast<DWORD>(side);
  }
  bool visible = true;
  if (profile.LoadProfileBool(section.c_str(), L"Visible", &visible) && !visible) ::ShowWindow(bar->m_hWnd, SW_HIDE);
  return floatPosition;
}

void CQuarnUiDockBarManager::Place(CQuarnUiDockBar* bar, POINT floatPosition) {
  bar->m_float_pos = floatPosition;
  if (bar->m_floating) {
    ::SetWindowPos(bar->m_hWnd, nullptr, floatPosition.x, floatPosition.y, bar->m_float_size.cx,
                   bar->m_float_size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  RECT client{};
  HWND main = QuarnApp().MainWnd();
  if (main != nullptr) {
    ::GetClientRect(main, &client);
    ::MapWindowPoints(main, nullptr, reinterpret_cast<POINT*>(&client), 2);
  }
  const bool vertical = bar->m_side == CBRS_ALIGN_LEFT || bar->m_side == CBRS_ALIGN_RIGHT;
  const SIZE size = vertical ? bar->m_vert_size : bar->m_horz_size;
  int x = client.left, y = client.top;
  if (bar->m_side == CBRS_ALIGN_RIGHT) x = client.right - size.cx;
  if (bar->m_side == CBRS_ALIGN_BOTTOM) y = client.bottom - size.cy;
  ::SetWindowPos(bar->m_hWnd, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

CQuarnUiDockBarManager& CQuarnApp::QuarnUiDockBarManager() {
  CQuarnHost& host = *m_host;
  if (host.dock_bars == nullptr) host.dock_bars = new CQuarnUiDockBarManager();
  return *host.dock_bars;
}
