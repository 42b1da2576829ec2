#include "quarn/QuarnView.h"

#include <cmath>

#include "quarn/QuarnApp.h"
#include "quarn/QuarnDisplay.h"
#include "quarn/QuarnDoc.h"

namespace {

constexpr wchar_t kViewClass[] = L"QuarnView";

bool RegisterViewClass() {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kViewClass;
    return RegisterClassW(&wc) != 0;
  }();
  return registered;
}

}  // namespace

// ---- CQuarnViewport ----

bool CQuarnViewport::SetVP(const LX_Viewport& vp) {
  if (!vp.IsValid()) return false;
  const LX_UUID id = m_view.m_vp.m_viewport_id;
  m_view.m_vp = vp;
  m_view.m_vp.m_viewport_id = id;
  if (m_owner != nullptr) m_owner->SyncWindow();
  return true;
}

bool CQuarnViewport::SetView(const LX_ModelView& view) {
  if (!view.m_vp.IsValid()) return false;
  const LX_UUID id = m_view.m_vp.m_viewport_id;
  m_view = view;
  m_view.m_vp.m_viewport_id = id;
  if (m_owner != nullptr) m_owner->SyncWindow();
  return true;
}

bool CQuarnViewport::IsPlanView() const {
  const LX_Viewport& vp = m_view.m_vp;
  if (!vp.IsParallelProjection()) return false;
  LX_3dVector d = vp.CameraDirection();
  if (!d.Unitize()) return false;
  return std::fabs(d.z + 1.0) < 1.0e-9;
}

// ---- CQuarnView ----

CQuarnView::CQuarnView(CQuarnDoc* doc, const LX_ModelView& view)
    : m_doc(doc), m_display(std::make_unique<CQuarnDisplay>()) {
  m_viewport.m_view = view;
  m_viewport.m_owner = this;
  if (LX_UuidIsNil(m_viewport.m_view.m_vp.m_viewport_id)) m_viewport.m_view.m_vp.m_viewport_id = LX_CreateUuid();
  if (RegisterViewClass()) {
    HWND parent = QuarnApp().MainWnd();
    const DWORD style = parent != nullptr ? (WS_CHILD | WS_VISIBLE) : WS_POPUP;
    m_window = CreateWindowExW(0, kViewClass, m_viewport.Name(), style, 0, 0, 800, 600, parent, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  }
  SyncWindow();
}

CQuarnView::~CQuarnView() {
  if (m_window != nullptr && IsWindow(m_window)) DestroyWindow(m_window);
}

void CQuarnView::SyncWindow() {
  if (m_window == nullptr || !IsWindow(m_window)) return;
  const LX_Viewport& vp = m_viewport.VP();
  SetWindowPos(m_window, nullptr, 0, 0, vp.ScreenPortWidth(), vp.ScreenPortHeight(),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowTextW(m_window, m_viewport.Name());
}

void CQuarnView::Redraw(int) {
  ++m_redraws;
  if (m_window != nullptr && IsWindow(m_window)) InvalidateRect(m_window, nullptr, FALSE);
}

bool CQuarnView::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  LX_Viewport vp = m_viewport.VP();
  if (!vp.SetScreenPort(0, width, height, 0)) return false;
  return m_viewport.SetVP(vp);
}

void CQuarnView::SetDisplayMode(display_mode mode) {
  m_display_mode = mode;
  Redraw(0);
}

void CQuarnView::DrawFrame() {}

LRESULT CALLBACK CQuarnView::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}
