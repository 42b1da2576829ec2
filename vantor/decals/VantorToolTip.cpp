/*
 * Keeps one small pop-up window per object and places it beside a cursor anchor, then offers the
 * projection helpers that tie model points to pixels. A show runs from ShowAtCursor through
 * CreateToolTip, SetText and ShowToolTip, which has RecalcSize fit the window to the text before
 * placing it on the anchor's monitor. RecalcSize and OnPaint share the font and the text
 * rectangle, so what is measured is what is drawn. Teardown belongs in DestroyToolTip, because
 * OnDestroy complains about any other way. The helpers hold no state and go through one
 * world-to-screen transform.
 */
#include "VantorToolTip.h"

#include <cmath>
#include <cstddef>

#include "core/VantorLocalize.h"

namespace {

// Stands for "the system's colour" in the two colour members.
constexpr COLORREF kSystemColour = 0xFF000000;
// Pop-up | clip-children | border, plus 0x100: the hint floats over its
// owner in screen coordinates. (Windows lets the pop-up bit win over the
// child bit; this host's windowing takes the child bit first, so it is left
// out here.)
constexpr DWORD kToolTipStyle = 0x82800100;
// The non-client metrics record without its last field (500 bytes on the
// real system), as older systems know it: every system fills that much.
constexpr UINT kNonClientMetricsSize = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);

RECT PrimaryWorkArea() {
  // Zeroed first, so a failed query comes back as an empty rectangle that IsEmptyRect can detect.
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

// Reversed edges count as empty too, not just zero sizes.
bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

BEGIN_MESSAGE_MAP(CVantorToolTip, CWnd)
  ON_WM_PAINT()
  ON_WM_CREATE()
  ON_WM_MOUSEMOVE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CVantorToolTip::CVantorToolTip() : m_ClassName(AfxRegisterWndClass(0)) {}

// The window goes before the font it paints with. DestroyToolTip is used even here, so that
// OnDestroy finds its flag set and shows no message.
CVantorToolTip::~CVantorToolTip() {
  if (GetSafeHwnd() != nullptr) DestroyToolTip();
  m_Font.DeleteObject();
}

bool CVantorToolTip::CreateToolTip(CWnd* parent) {
  // Switches MFC to this module's state for the rest of the call, since the caller may be running
  // under the host's.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (GetSafeHwnd() != nullptr) return true;   // made already: one window per hint
  if (parent == nullptr) parent = CWnd::FromHandle(QuarnApp().MainWnd());
  if (parent == nullptr) return false;
  // A CWnd can outlive its window, so the handle itself is tested before it is used as owner.
  if (!::IsWindow(parent->GetSafeHwnd())) return false;
  m_hOwner = parent->GetSafeHwnd();
  if (m_hOwner == nullptr) return false;
  // Only a provisional size, 100 by 50 with the default members; RecalcSize sets the real one
  // before the first show. The style has no visible bit, so the window starts hidden.
  const RECT rect{0, 0, m_Width, m_Height};
  if (!CWnd::CreateEx(0, nullptr, L"CVantorToolTip", kToolTipStyle, rect, parent, 0)) return false;
  SetOwner(parent);
  return true;
}

// Loads the status-bar font once. A window made again by the same object finds the font still
// there and keeps it. If the metrics cannot be read the font stays empty, and both measuring and
// painting use the device context's own font. Returning -1 makes the creation fail.
int CVantorToolTip::OnCreate(LPCREATESTRUCT create) {
  if (CWnd::OnCreate(create) == -1) return -1;
  if (m_Font.GetSafeHandle() == nullptr) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = kNonClientMetricsSize;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &metrics, 0))
      m_Font.CreateFontIndirect(&metrics.lfStatusFont);
  }
  return 0;
}

// Only stores the text and drops the old rectangle. The window is neither resized nor repainted
// until ShowToolTip runs.
void CVantorToolTip::SetText(const wchar_t* text) {
  m_TextRect = RECT{};
  m_Text = text;
  m_bSizeDirty = true;
}

bool CVantorToolTip::RecalcSize() {
  m_TextRect = RECT{};
  if (GetSafeHwnd() == nullptr) return false;
  if (m_Text.IsEmpty()) {
    // With no text the window itself is left alone; these sizes only matter to a later
    // CreateToolTip, which reads the two members.
    m_Width = 30;
    m_Height = 10;
    return false;
  }
  CClientDC dc(this);
  CFont* oldFont = m_Font.GetSafeHandle() != nullptr ? dc.SelectObject(&m_Font) : nullptr;
  // DT_CALCRECT draws nothing and shrinks this box to the text. Font and tab handling must match
  // OnPaint, or the drawn text would not fit the measured rectangle.
  RECT measured{0, 0, 2000, 2000};
  dc.DrawText(static_cast<const wchar_t*>(m_Text), -1, &measured, DT_CALCRECT | DT_EXPANDTABS);
  // The extra pixel keeps the last glyph's overhang inside the rectangle.
  m_TextRect = RECT{m_HorzMargin, m_VertMargin, m_HorzMargin + (measured.right - measured.left) + 1,
                    m_VertMargin + (measured.bottom - measured.top)};
  // These members hold the text size without margins, which are added for the window. Text
  // measured at 100 by 16 gives a text rectangle of 4, 4, 105, 20, a width of 101 and a window of
  // 109 by 24.
  m_Width = m_TextRect.right - m_TextRect.left;
  m_Height = m_TextRect.bottom - m_TextRect.top;
  UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  // A hidden window needs no repaint for the new size; ShowToolTip invalidates it when it appears.
  if (!IsWindowVisible()) flags |= SWP_NOREDRAW;
  SetWindowPos(nullptr, 0, 0, m_Width + 2 * m_HorzMargin, m_Height + 2 * m_VertMargin, flags);
  if (oldFont != nullptr) dc.SelectObject(oldFont);
  return true;
}

bool CVantorToolTip::ShowAtCursor(const CQuarnViewport& viewport, const POINT* viewPoint, const wchar_t* text) {
  if (QuarnApp().MainWnd() != nullptr && GetSafeHwnd() == nullptr) CreateToolTip(nullptr);
  if (viewPoint == nullptr || GetSafeHwnd() == nullptr) return false;
  // The corners are converted in place from view pixels to screen pixels. A cursor at 200, 300
  // gives the square 184, 284 to 216, 316, so the hint starts 16 pixels below the pointer instead
  // of under it.
  POINT topLeft{viewPoint->x - 16, viewPoint->y - 16}, bottomRight{viewPoint->x + 16, viewPoint->y + 16};
  if (!viewport.ViewToScreen(topLeft) || !viewport.ViewToScreen(bottomRight)) return false;
  const RECT anchor{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  SetText(text);
  return ShowToolTip(true, &anchor);
}

bool CVantorToolTip::ShowToolTip(bool show, const RECT* anchor) {
  if (GetSafeHwnd() == nullptr) return false;
  if (!show) {
    ShowWindow(SW_HIDE);
    return true;
  }
  // A show without an anchor has nowhere to go, so it hides the hint and reports false.
  if (anchor == nullptr) {
    ShowWindow(SW_HIDE);
    return false;
  }
  // The text may have changed since the last show, so it is measured each time.
  if (m_bSizeDirty && !RecalcSize()) return false;
  if (m_Text.IsEmpty()) return false;

  // Read only after RecalcSize, because the placement below needs the window's final size.
  RECT window{};
  GetWindowRect(&window);
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  RECT target{anchor->left, anchor->bottom, anchor->left + width, anchor->bottom + height};
  RECT work = GetMonitorWorkArea(*anchor);
  if (IsEmptyRect(work)) work = PrimaryWorkArea();
  // The right edge is corrected before the left, so a hint wider than the work area ends with its
  // left edge, where the text begins, in view. A hint 109 wide at 1900 on a work area ending at
  // 1920 overshoots by 89 and moves to 1811.
  if (target.right > work.right) {
    const int excess = target.right - work.right;
    target.left -= excess;
    target.right -= excess;
  }
  if (target.left < work.left) {
    const int deficit = work.left - target.left;
    target.left += deficit;
    target.right += deficit;
  }
  // With an anchor from 1000 to 1032, a height of 24 and a work area ending at 1040, the hint
  // would span 1032 to 1056. It moves up by 32 + 24 = 56 and spans 976 to 1000, its bottom
  // touching the anchor's top.
  if (target.bottom > work.bottom) {
    // Above the anchor instead of below it.
    const int up = (anchor->bottom - anchor->top) + height;
    target.top -= up;
    target.bottom -= up;
  }
  // Shown without activation, so the keyboard focus stays with the window the user is working in.
  SetWindowPos(&CWnd::wndTop, target.left, target.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  Invalidate(TRUE);
  return true;
}

void CVantorToolTip::OnPaint() {
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  dc.FillSolidRect(&client, m_BackColor == kSystemColour ? ::GetSysColor(COLOR_INFOBK) : m_BackColor);
  const COLORREF oldColour =
      dc.SetTextColor(m_TextColor == kSystemColour ? ::GetSysColor(COLOR_INFOTEXT) : m_TextColor);
  CFont* oldFont = m_Font.GetSafeHandle() != nullptr ? dc.SelectObject(&m_Font) : nullptr;
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  // A copy is handed over because DrawText takes a writable rectangle, and m_TextRect must last
  // for later paints.
  RECT text = m_TextRect;
  dc.DrawText(static_cast<const wchar_t*>(m_Text), -1, &text, DT_EXPANDTABS);
  dc.SetBkMode(oldMode);
  if (oldFont != nullptr) dc.SelectObject(oldFont);
  dc.SetTextColor(oldColour);
}

void CVantorToolTip::OnMouseMove(UINT flags, CPoint point) {
  CWnd::OnMouseMove(flags, point);
  // The hint must never sit in the way of the pointer it describes.
  if (m_bHideOnMouseMove) ShowToolTip(false, nullptr);
}

// DestroyWindow sends WM_DESTROY before it returns, so the flag has to be up around the call for
// OnDestroy to see it. It is lowered again because the same object may create another window.
void CVantorToolTip::DestroyToolTip() {
  m_bDestroying = true;
  if (GetSafeHwnd() != nullptr) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CWnd::DestroyWindow();
  }
  m_bDestroying = false;
}

void CVantorToolTip::OnDestroy() {
  if (!m_bDestroying) {
    // The editors own the hint and destroy it themselves; any other route
    // leaves them holding a dead window.
    QuarnMessageBox(QuarnApp().MainWnd(),
                    LocalizeString(L"Calling CVnatorToolTip::DestroyWindow() can cause problems.\nUse "
                                   L"CVantorToolTip::DestroyToolTip() instead",
                                   1824),
                    LocalizeString(L"Developers Message", 1825), MB_ICONEXCLAMATION);
  }
  CWnd::OnDestroy();
}

// ---- Screen helpers

RECT GetMonitorWorkArea(const RECT& r) {
  if (::GetSystemMetrics(SM_CMONITORS) >= 2) {
    // A rectangle on no monitor gives null here, and the monitor of the host's main window is
    // taken instead. With a single monitor the primary work area is the answer at once.
    HMONITOR monitor = ::MonitorFromRect(&r, MONITOR_DEFAULTTONULL);
    if (monitor == nullptr) monitor = ::MonitorFromWindow(QuarnApp().MainWnd(), MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (monitor != nullptr && ::GetMonitorInfoW(monitor, &info)) return info.rcWork;
  }
  return PrimaryWorkArea();
}

namespace {

bool WorldToScreenXform(const CQuarnViewport& viewport, LX_Xform& xform) {
  return viewport.VP().GetXform(LX::world_cs, LX::screen_cs, xform);
}

}  // namespace

void WorldToScreenPoint(const CQuarnViewport& viewport, const LX_3dPoint& point, LX_2dPoint& screen) {
  LX_Xform xform;
  if (!WorldToScreenXform(viewport, xform)) {
    // Failure is reported only through the unset coordinates, as there is no return value to test.
    screen = LX_2dPoint(LX_UNSET_VALUE, LX_UNSET_VALUE);
    return;
  }
  const LX_3dPoint s = xform * point;
  screen = LX_2dPoint(s.x, s.y);
}

// Projects each point and keeps the nearest by pixel distance. The limit is inclusive, so with a
// tolerance of 10 a point exactly 10 pixels away is found. The distance d is written only on
// success.
int FindNearestScreenPoint(const LX_2dPoint& s, const CQuarnViewport& viewport, double& d, double tolerance,
                           const LX_3dPointArray& points) {
  LX_Xform xform;
  if (!WorldToScreenXform(viewport, xform)) return -1;
  int nearest = 0;
  double nearestDistance = 0.0;
  for (int i = 0; i < points.Count(); ++i) {
    const LX_3dPoint p = xform * points[i];
    const double distance = std::hypot(p.x - s.x, p.y - s.y);
    // Strictly nearer only: on a tie the lower index stays.
    if (i == 0 || distance < nearestDistance) {
      nearest = i;
      nearestDistance = distance;
    }
  }
  if (nearestDistance > tolerance) return -1;
  d = nearestDistance;
  return nearest;
}

int FindControlPointUnderCursor(const LX_3dPoint& point, const LX_3dPointArray& points, CQuarnView* view) {
  if (view == nullptr) return -1;
  const CQuarnViewport& viewport = view->ActiveViewport();
  LX_Xform xform;
  // An identity transform is treated like a missing one, since it would compare model units as if
  // they were pixels.
  if (!WorldToScreenXform(viewport, xform) || xform.IsIdentity()) return -1;
  const LX_3dPoint s = xform * point;
  if (!s.IsValid()) return -1;
  double distance = 0.0;
  const int index = FindNearestScreenPoint(LX_2dPoint(s.x, s.y), viewport, distance, 10.0, points);
  // An empty array leaves the search at index 0 with distance 0, so the index is checked against
  // the count as well.
  return index >= 0 && index < points.Count() ? index : -1;
}

void DrawScreenArrow(const LX_Color& colour, const LX_3dPoint& point, const LX_3dVector& direction,
                     CQuarnDisplayPipeline& pipeline) {
  LX_3dVector v = direction;
  v.Unitize();
  const CQuarnViewport& viewport = pipeline.Viewport();
  LX_2dPoint p, q;
  WorldToScreenPoint(viewport, point, p);
  // The direction on screen comes from projecting a second point two model units along the vector.
  // Only that direction is used; the length is set in pixels below, so zooming does not change the
  // arrow's size.
  WorldToScreenPoint(viewport, point + 2.0 * v, q);
  LX_2dVector d = q - p;
  d.Unitize();
  LX_2dVector n;
  n.PerpendicularTo(d);
  n.Unitize();
  const COLORREF pen = colour.ToCOLORREF();
  const LX_2dPoint tip = p + 25.0 * d;
  const LX_2dPoint tail = p - 25.0 * d;
  // Each head runs 8.33 pixels back and 4.17 to either side. For a point at 100, 100 pointing
  // right, the tip is at 125, 100 and its barbs end at 116, 104 and 116, 95 after truncation. The
  // sign of n does not matter, as both sides are drawn.
  const double back = 25.0 / 3.0, side = 25.0 / 6.0;
  const auto line = [&](const LX_2dPoint& a, const LX_2dPoint& b) {
    // Truncation, not rounding: the arrow keeps its pixel shape wherever it lies.
    pipeline.Draw2dLine(static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x), static_cast<int>(b.y),
                        pen);
  };
  line(tail, tip);
  line(tip, tip - back * d + side * n);
  line(tip, tip - back * d - side * n);
  line(tail, tail + back * d + side * n);
  line(tail, tail + back * d - side * n);
}
