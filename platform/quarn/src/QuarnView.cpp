/*
 * Gives a document's view its window, its coordinate conversions and its frames. The viewport
 * holds the camera and screen port, and its setters have the owning view resize the window and
 * mark the frame stale. Redraw, UpdateFrame and the posted message all lead to DrawFrame, which
 * stops nesting and hands over to DrawFrames. That runs the display channels over an off-screen
 * surface and copies the result to the window. The viewport's wire drawing methods need the
 * pipeline DrawFrames sets for each pass, and return false without one.
 */
#include "quarn/QuarnView.h"

#include "QuarnCurvePoints.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>
#include <vector>

#include "quarn/QuarnApp.h"
#include "quarn/QuarnDisplay.h"
#include "quarn/QuarnDoc.h"
#include "quarn/QuarnGet.h"

namespace {

constexpr wchar_t kViewClass[] = L"QuarnView";
// Posted to a view's window: draw a frame.
constexpr UINT kDrawFrameMessage = WM_APP + 0x3A7;

// The static runs its initialiser once, so the first call's procedure and result hold for the life
// of the module; a failed registration is not tried again.
bool RegisterViewClass(WNDPROC procedure) {
  static const bool registered = [procedure] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = procedure;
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
  // The id is saved across the assignment: the viewport takes the new camera but keeps its own
  // identity, whatever id the argument carries.
  const LX_UUID id = m_view.m_vp.m_viewport_id;
  m_view.m_vp = vp;
  m_view.m_vp.m_viewport_id = id;
  if (m_owner != nullptr) m_owner->SyncWindow();
  return true;
}

// Replaces the whole model view, not just the camera as SetVP does, and again keeps this
// viewport's id. An invalid view changes nothing.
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
  // The unit direction must be straight down world z, within about 4.5e-5 radians. How the view is
  // turned about z does not matter.
  return std::fabs(d.z + 1.0) < 1.0e-9;
}

namespace {

// A whole pixel from a view coordinate: the pixel whose square holds it. A
// coordinate on a pixel's edge takes the pixel after it however the
// arithmetic rounded, as the display's lines do.
bool PixelOf(double v, LONG& pixel) {
  // The nudge turns 11.9999999 into pixel 12, while 11.99 stays in pixel 11.
  const double f = std::floor(v + 1.0e-6);
  // Checked before the cast, since converting a double outside LONG's range is undefined.
  if (!std::isfinite(f) || f < -2147483648.0 || f > 2147483647.0) return false;
  pixel = static_cast<LONG>(f);
  return true;
}

}  // namespace

// The line runs from the near plane to the far plane under the view point. The output is written
// only on success.
bool CQuarnViewport::GetFrustumLine(double viewX, double viewY, LX_Line& line) const {
  LX_Xform toWorld;
  if (!std::isfinite(viewX) || !std::isfinite(viewY) || !VP().GetXform(LX::screen_cs, LX::world_cs, toWorld))
    return false;
  // Screen depth 0 is the near plane, 1 the far plane.
  const LX_Line l(toWorld * LX_3dPoint(viewX, viewY, 0.0), toWorld * LX_3dPoint(viewX, viewY, 1.0));
  if (!l.IsValid()) return false;
  line = l;
  return true;
}

// Goes through camera coordinates instead of straight to the screen, because the sign of the depth
// must be tested before the perspective projection, which would give points behind the camera a
// plausible but wrong position.
bool CQuarnViewport::WorldToView(const LX_3dPoint& world, LX_2dPoint& view) const {
  const LX_Viewport& vp = VP();
  LX_Xform toCamera, toScreen;
  if (!world.IsValid() || !vp.GetXform(LX::world_cs, LX::camera_cs, toCamera) ||
      !vp.GetXform(LX::camera_cs, LX::screen_cs, toScreen))
    return false;
  const LX_3dPoint camera = toCamera * world;
  // The camera looks down its -z axis: a perspective camera sees nothing
  // at or behind its own plane.
  if (vp.IsPerspectiveProjection() && !(camera.z < 0.0)) return false;
  const LX_3dPoint s = toScreen * camera;
  if (!std::isfinite(s.x) || !std::isfinite(s.y)) return false;
  view = LX_2dPoint(s.x, s.y);
  return true;
}

bool CQuarnViewport::WorldToView(const LX_3dPoint& world, POINT& view) const {
  LX_2dPoint p;
  // Filled first, so the caller's point stays untouched when x converts and y does not.
  POINT pixel{};
  if (!WorldToView(world, p) || !PixelOf(p.x, pixel.x) || !PixelOf(p.y, pixel.y)) return false;
  view = pixel;
  return true;
}

bool CQuarnViewport::ViewToScreen(POINT& point) const {
  HWND window = m_owner != nullptr ? m_owner->Window() : nullptr;
  return window != nullptr && IsWindow(window) && ClientToScreen(window, &point) != FALSE;
}

bool CQuarnViewport::ScreenToView(POINT& point) const {
  HWND window = m_owner != nullptr ? m_owner->Window() : nullptr;
  return window != nullptr && IsWindow(window) && ScreenToClient(window, &point) != FALSE;
}

bool CQuarnViewport::ViewToWorld(double viewX, double viewY, const LX_Plane& plane, LX_3dPoint& world) const {
  LX_Line line;
  if (!plane.IsValid() || !GetFrustumLine(viewX, viewY, line)) return false;
  // Signed distances of the line's two ends from the plane; opposite signs mean the plane is
  // crossed between the near and far planes.
  const double a = plane.ValueAt(line.from), b = plane.ValueAt(line.to);
  // The tolerance below grows with the line's length, and the negated comparison also rejects NaN.
  const double run = a - b;
  // Parallel: the line keeps its distance from the plane.
  if (!(std::fabs(run) > 1.0e-12 * std::max(1.0, line.Length()))) return false;
  // The distance falls linearly to zero at a / run: distances 3 and -1 give 0.75. Distances 3 and
  // 1 give 1.5, a hit beyond the far plane, which is still accepted.
  const LX_3dPoint p = line.PointAt(a / run);
  if (!p.IsValid()) return false;
  const LX_Viewport& vp = VP();
  // The extended line can also meet the plane behind a perspective camera, where nothing is seen.
  // A parallel view has no such limit, so hits on either side of its camera count.
  if (vp.IsPerspectiveProjection() && !((p - vp.CameraLocation()) * vp.CameraDirection() > 0.0)) return false;
  world = p;
  return true;
}

bool CQuarnViewport::ViewToWorld(const POINT& view, const LX_Plane& plane, LX_3dPoint& world) const {
  return ViewToWorld(static_cast<double>(view.x), static_cast<double>(view.y), plane, world);
}

// The far edges are exclusive: in a port 800 wide, x = 799 is inside and x = 800 is not.
bool CQuarnViewport::IsInView(const POINT& view) const {
  return view.x >= 0 && view.y >= 0 && view.x < VP().ScreenPortWidth() && view.y < VP().ScreenPortHeight();
}

// Null without an owner or between frames, so each drawing method has to test it.
CQuarnDisplayPipeline* CQuarnViewport::Pipeline() const { return m_owner != nullptr ? m_owner->m_pipeline : nullptr; }

LX_Color CQuarnViewport::DrawColor() const {
  const CQuarnDisplayPipeline* pipeline = Pipeline();
  return pipeline != nullptr ? pipeline->DrawColor() : LX_Color();
}

LX_Color CQuarnViewport::SetDrawColor(const LX_Color& color) {
  CQuarnDisplayPipeline* pipeline = Pipeline();
  return pipeline != nullptr ? pipeline->SetDrawColor(color) : LX_Color();
}

namespace {

constexpr int kPointSize = 5, kActivePointSize = 7, kActivePointRing = 11;

}  // namespace

bool CQuarnViewport::DrawLine(const LX_3dPoint& from, const LX_3dPoint& to) {
  CQuarnDisplayPipeline* pipeline = Pipeline();
  return pipeline != nullptr && pipeline->DrawLine(from, to, pipeline->WireColor().ToCOLORREF());
}

bool CQuarnViewport::DrawPoint(const LX_3dPoint& point) {
  CQuarnDisplayPipeline* pipeline = Pipeline();
  return pipeline != nullptr && pipeline->DrawPoint(point, pipeline->WireColor().ToCOLORREF(), kPointSize);
}

bool CQuarnViewport::DrawActivePoint(const LX_3dPoint& point) {
  CQuarnDisplayPipeline* pipeline = Pipeline();
  if (pipeline == nullptr) return false;
  const COLORREF color = pipeline->WireColor().ToCOLORREF();
  return pipeline->DrawPoint(point, color, kActivePointSize) && pipeline->DrawPointRing(point, color, kActivePointRing);
}

namespace {

constexpr int kCircleSegments = 48;

// Draws the circle as chords of 7.5 degrees; the last step reaches the full turn and closes it.
bool DrawCircleWires(CQuarnDisplayPipeline& pipeline, const LX_Circle& circle, COLORREF color) {
  bool drawn = true;
  LX_3dPoint from = circle.PointAt(0.0);
  for (int i = 1; i <= kCircleSegments; ++i) {
    const LX_3dPoint to = circle.PointAt(2.0 * LX_PI * i / kCircleSegments);
    // The call stands before "&& drawn", so one failed chord does not stop the rest from being
    // drawn.
    drawn = pipeline.DrawLine(from, to, color) && drawn;
    from = to;
  }
  return drawn;
}

}  // namespace

bool CQuarnViewport::DrawCone(const LX_Cone& cone) {
  CQuarnDisplayPipeline* pipeline = Pipeline();
  if (pipeline == nullptr || !cone.IsValid()) return false;
  const COLORREF color = pipeline->WireColor().ToCOLORREF();
  const LX_Circle base = cone.BaseCircle();
  bool drawn = DrawCircleWires(*pipeline, base, color);
  // Four straight sides, at 0, 90, 180 and 270 degrees round the base, join it to the apex.
  for (int i = 0; i < 4; ++i) drawn = pipeline->DrawLine(cone.ApexPoint(), base.PointAt(LX_PI / 2.0 * i), color) && drawn;
  return drawn;
}

bool CQuarnViewport::DrawCylinder(const LX_Cylinder& cylinder) {
  CQuarnDisplayPipeline* pipeline = Pipeline();
  // The two heights place the end circles, so an infinite cylinder has nothing to draw.
  if (pipeline == nullptr || !cylinder.IsValid() || !cylinder.IsFinite()) return false;
  const COLORREF color = pipeline->WireColor().ToCOLORREF();
  const LX_Circle bottom = cylinder.CircleAt(cylinder.height[0]), top = cylinder.CircleAt(cylinder.height[1]);
  bool drawn = DrawCircleWires(*pipeline, bottom, color) && DrawCircleWires(*pipeline, top, color);
  for (int i = 0; i < 4; ++i) {
    const double angle = LX_PI / 2.0 * i;
    drawn = pipeline->DrawLine(bottom.PointAt(angle), top.PointAt(angle), color) && drawn;
  }
  return drawn;
}

// ---- CQuarnView ----

CQuarnView::CQuarnView(CQuarnDoc* doc, const LX_ModelView& view)
    : m_doc(doc), m_display(std::make_unique<CQuarnDisplay>()) {
  // The members are set directly, so SyncWindow runs just once, at the end, when the window
  // exists.
  m_viewport.m_view = view;
  m_viewport.m_owner = this;
  m_display->m_owner = this;
  // A view that arrives with an id keeps it; only a nil one is replaced.
  if (LX_UuidIsNil(m_viewport.m_view.m_vp.m_viewport_id)) m_viewport.m_view.m_vp.m_viewport_id = LX_CreateUuid();
  if (RegisterViewClass(&CQuarnView::WindowProc)) {
    HWND parent = QuarnApp().MainWnd();
    // With no main window to sit in, the view gets a popup without WS_VISIBLE: it can still be
    // sized and drawn to, but does not appear.
    const DWORD style = parent != nullptr ? (WS_CHILD | WS_VISIBLE) : WS_POPUP;
    m_window = CreateWindowExW(0, kViewClass, m_viewport.Name(), style, 0, 0, 800, 600, parent, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    // Messages sent during creation arrive before this pointer is stored, so WindowProc gives them
    // the default handling.
    if (m_window != nullptr) SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  SyncWindow();
}

// Made on first use and owned by the view, so later calls return the same engine.
CQuarnDisplayEngine* CQuarnView::DisplayEngine() {
  if (!m_engine) m_engine = std::make_unique<CQuarnDisplayEngine>(*this);
  return m_engine.get();
}

CQuarnView::~CQuarnView() {
  if (m_window != nullptr && IsWindow(m_window)) {
    // Cleared before DestroyWindow, which sends messages at once; they must not reach an object
    // being destroyed.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    DestroyWindow(m_window);
  }
}

// Brings the window's size and title in line with the viewport, replacing the 800 by 600 it was
// created with. The window keeps its position.
void CQuarnView::SyncWindow() {
  if (m_window == nullptr || !IsWindow(m_window)) return;
  const LX_Viewport& vp = m_viewport.VP();
  SetWindowPos(m_window, nullptr, 0, 0, vp.ScreenPortWidth(), vp.ScreenPortHeight(),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowTextW(m_window, m_viewport.Name());
  // The window shows the frames as they are drawn; a WM_PAINT has nothing
  // to add (see WindowProc), so none is left waiting.
  ValidateRect(m_window, nullptr);
  // Only marks the frame; a later UpdateFrame or Redraw draws it. Several changes in a row
  // therefore cost one frame.
  if (m_doc != nullptr) Invalidate();
}

// Draws at once on the window's own thread and posts a message from any other. Without a window
// the request is only counted.
void CQuarnView::Redraw(int) {
  if (m_window == nullptr || !IsWindow(m_window)) {
    ++m_redraws;
    return;
  }
  if (GetWindowThreadProcessId(m_window, nullptr) != GetCurrentThreadId()) {
    // One posted frame at a time: later asks before it is drawn join it.
    if (!m_frame_posted.exchange(true)) PostMessageW(m_window, kDrawFrameMessage, 0, 0);
    return;
  }
  // Requests from other threads are counted when their message is handled, so those that joined
  // one posted frame count once.
  ++m_redraws;
  DrawFrame();
}

void CQuarnView::Invalidate() { m_stale = true; }

// Draws only a stale frame, and only on the window's thread outside a running frame; otherwise it
// returns at once and leaves the mark set.
void CQuarnView::UpdateFrame() {
  // The flag first: the display's readers ask for every line they draw.
  if (!m_stale || m_window == nullptr || !IsWindow(m_window) ||
      GetWindowThreadProcessId(m_window, nullptr) != GetCurrentThreadId() || m_drawing)
    return;
  DrawFrame();
}

bool CQuarnView::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  // Works on a copy, so a refused screen port leaves the viewport as it was. SetVP then resizes
  // the window.
  LX_Viewport vp = m_viewport.VP();
  if (!vp.SetScreenPort(0, width, height, 0)) return false;
  return m_viewport.SetVP(vp);
}

// The new mode shows with the next frame; nothing is drawn here.
void CQuarnView::SetDisplayMode(display_mode mode) {
  m_display_mode = mode;
  Invalidate();
}

void CQuarnView::DrawFrame() {
  if (m_window == nullptr || !IsWindow(m_window)) return;
  if (m_drawing) {
    // Asked from inside a frame (a conduit): draw once more afterwards.
    m_draw_again = true;
    return;
  }
  // Set before any channel runs, so a nested request takes the branch above instead of recursing.
  m_drawing = true;
  // A frame that finds no memory (its surface, a conduit's drawing) is not
  // shown: the view keeps its last frame and draws again when next asked.
  // Whoever asked for the redraw goes on.
  try {
    DrawFrames();
  } catch (const std::bad_alloc&) {
    // Unwinding has already destroyed the pipeline, a local of DrawFrames, so the pointer would
    // dangle.
    m_pipeline = nullptr;
    // DrawFrames cleared the mark when it began; without setting it again UpdateFrame would take
    // the old frame for current.
    m_stale = true;
  }
  m_drawing = false;
}

void CQuarnView::DrawFrames() {
  do {
    // Both flags are cleared before drawing, not after, so a redraw or Invalidate asked for during
    // the frame is not lost.
    m_draw_again = false;
    m_stale = false;
    const int width = m_viewport.VP().ScreenPortWidth(), height = m_viewport.VP().ScreenPortHeight();
    // Leaves the outer loop too, so nothing is copied and the window keeps what it showed.
    if (!m_display->SetSize(width, height)) break;
    bool shaded = m_display_mode == shaded_display;
    // The first pass uses the view's own mode. If it was not shaded and the pipeline then reports
    // that shading is required, a second pass draws the whole frame again with shading on.
    for (int pass = 0; pass < 2; ++pass) {
      CQuarnDisplayPipeline pipeline(*this, *m_display);
      pipeline.m_shaded = shaded;
      pipeline.m_attributes.m_bShadeSurfaces = shaded;
      if (m_doc != nullptr) pipeline.m_scene_box = m_doc->ZoomExtentsBoundingBox();
      m_display->m_drawn = 0;
      // Counts passes, not shown frames: a frame that needs the second pass adds two, while the
      // drawn count above starts again with each pass.
      ++m_display->m_frames;
      m_pipeline = &pipeline;
      // Visits the channels from the lowest bit up, so the numeric order of the channel bits is
      // the order in which they run.
      for (UINT bit = 1; bit <= CQuarnDisplayConduit::channel_all; bit <<= 1) {
        // These two run with the objects (see quarn/QuarnDisplay.h).
        if (bit == CQuarnDisplayConduit::channel_pre_draw_objects || bit == CQuarnDisplayConduit::channel_draw_object)
          continue;
        pipeline.RunChannel(bit);
        // Fitting waits for this channel, so that what it adds to the bounding box is taken into
        // account.
        if (bit == CQuarnDisplayConduit::channel_bounding_box) pipeline.FitFrameViewport();
        if (bit == CQuarnDisplayConduit::channel_draw) pipeline.DrawFeedback();
        if (bit == CQuarnDisplayConduit::channel_frame_setup) {
          // The frame starts after its set-up: background, then the objects.
          const LX_Color background = QuarnApp().AppSettings().AppearanceSettings().m_viewport_background_color;
          // Surface pixels are 0x00RRGGBB, the reverse of COLORREF's byte order: red 255, green
          // 128, blue 0 becomes 0xFF8000.
          const DWORD clear = (DWORD(background.Red()) << 16) | (DWORD(background.Green()) << 8) |
                              DWORD(background.Blue());
          std::fill_n(m_display->m_bits, std::size_t(width) * std::size_t(height), clear);
          // Each pixel starts at the farthest depth, so no depth from an earlier frame or pass can
          // hide this one's objects.
          std::fill(m_display->m_depth.begin(), m_display->m_depth.end(), FLT_MAX);
          pipeline.RunChannel(CQuarnDisplayConduit::channel_pre_draw_objects);
          pipeline.DrawObjects();
        }
      }
      // The pipeline dies at the end of this pass, so the viewport's drawing methods must stop
      // finding it.
      m_pipeline = nullptr;
      // Everything is run again for the second pass, channels included, so code hooked to a
      // channel can be called twice for one shown frame.
      if (shaded || !pipeline.ShadingRequired()) break;
      shaded = true;
    }
    // Show the frame.
    if (HDC dc = GetDC(m_window)) {
      // Copied only after the last pass, so an unshaded first pass that had to be repeated is
      // never seen.
      BitBlt(dc, 0, 0, width, height, m_display->FrameBufferDC(), 0, 0, SRCCOPY);
      ReleaseDC(m_window, dc);
    }
    ValidateRect(m_window, nullptr);
  } while (m_draw_again);
}

// The view is found through the window's user data; before that is set and after the destructor
// clears it, each message gets default handling.
LRESULT CALLBACK CQuarnView::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* view = reinterpret_cast<CQuarnView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (view != nullptr) {
    switch (message) {
      case kDrawFrameMessage:
        // Cleared before drawing: a request from another thread during this frame then posts a new
        // message instead of being swallowed.
        view->m_frame_posted = false;
        ++view->m_redraws;
        view->DrawFrame();
        return 0;
      case WM_KEYDOWN:
        // Only counted here; the key still goes on to the default handling.
        if (wParam == VK_ESCAPE) ++view->m_escapes;
        break;
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
        view->OnMouse(message, wParam, lParam);
        return 0;
      case WM_PAINT: {
        // The surface keeps the last frame; there is nothing to draw again.
        PAINTSTRUCT ps;
        // The pair is needed even with nothing to draw: it validates the window, and without it
        // Windows would keep sending WM_PAINT.
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
      }
      case WM_ERASEBKGND:
        // Claims the background is erased, so nothing is painted over the shown frame.
        return 1;
      default:
        break;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Passes the mouse to a waiting point getter, if there is one. The halves are sign-extended, so
// 0xFFFF becomes -1 and IsInView rejects it, where an unsigned reading would give 65535.
void CQuarnView::OnMouse(UINT message, WPARAM wParam, LPARAM lParam) {
  // The pixel is two signed 16-bit halves of lParam, as Windows packs it.
  const POINT pixel{static_cast<LONG>(static_cast<short>(LOWORD(lParam))),
                    static_cast<LONG>(static_cast<short>(HIWORD(lParam)))};
  CQuarnGetPoint* get = CQuarnGetPoint::WaitingGetPoint();
  if (get == nullptr || !m_viewport.IsInView(pixel)) return;
  const UINT flags = static_cast<UINT>(wParam);
  // The getter decides whether the press or the release picks.
  if (message == WM_LBUTTONDOWN) get->MouseButtonDown(*this, pixel, flags | MK_LBUTTON);
  else if (message == WM_LBUTTONUP) get->MouseButtonUp(*this, pixel, flags);
  else get->MouseMove(*this, pixel, flags);
}

namespace {

// Segments of a whole circle; an arc takes its share, at least a few.
constexpr int kRoundSegments = 96;
// Segments of each iso curve of a surface.
constexpr int kSurfaceSegments = 32;

// Fewer than two points draw nothing and return false. After a failed segment the remaining ones
// are still drawn.
bool DrawPolyline(CQuarnDisplayPipeline& pipeline, const std::vector<LX_3dPoint>& points, COLORREF color) {
  bool drawn = points.size() >= 2;
  for (size_t i = 1; i < points.size(); ++i) drawn = pipeline.DrawLine(points[i - 1], points[i], color) && drawn;
  return drawn;
}

std::vector<LX_3dPoint> CirclePoints(const LX_Circle& circle, double start, double end) {
  const double sweep = end - start;
  // In proportion to the sweep, rounded up: 1 radian gives 15.3, so 16 segments. An arc of 0.1
  // radian would get 2 and is raised to 4.
  const int segments = std::max(4, static_cast<int>(std::ceil(kRoundSegments * sweep / (2.0 * LX_PI))));
  std::vector<LX_3dPoint> points;
  points.reserve(segments + 1);
  // Runs one past the segment count so that both ends are included; a full circle thus repeats its
  // first point and closes.
  for (int i = 0; i <= segments; ++i) points.push_back(circle.PointAt(start + sweep * i / segments));
  return points;
}

}  // namespace

bool CQuarnViewport::DrawCircle(const LX_Circle& circle) {
  CQuarnDisplayPipeline* pipeline = Pipeline();
  if (pipeline == nullptr || !circle.IsValid()) return false;
  return DrawPolyline(*pipeline, CirclePoints(circle, 0.0, 2.0 * LX_PI), pipeline->WireColor().ToCOLORREF());
}

bool CQuarnViewport::DrawArc(const LX_Arc& arc) {
  CQuarnDisplayPipeline* pipeline = Pipeline();
  if (pipeline == nullptr || !arc.IsValid()) return false;
  return DrawPolyline(*pipeline, CirclePoints(arc, arc.StartAngle(), arc.EndAngle()),
                      pipeline->WireColor().ToCOLORREF());
}

bool CQuarnViewport::DrawSurface(const LX_Surface& surface, int wireDensity) {
  CQuarnDisplayPipeline* pipeline = Pipeline();
  double s0 = 0.0, s1 = 0.0, t0 = 0.0, t1 = 0.0;
  // Both parameter domains are needed, since the iso curves are spaced evenly in parameter, not in
  // length.
  if (pipeline == nullptr || !surface.IsValid() || !surface.GetDomain(0, &s0, &s1) || !surface.GetDomain(1, &t0, &t1))
    return false;
  const COLORREF color = pipeline->WireColor().ToCOLORREF();
  // The outline is the first and last iso curve each way; wireDensity more
  // lie evenly between.
  const int curves = std::max(0, wireDensity) + 2;
  bool drawn = true;
  for (int dir = 0; dir < 2; ++dir) {
    for (int k = 0; k < curves; ++k) {
      std::vector<LX_3dPoint> points;
      points.reserve(kSurfaceSegments + 1);
      for (int i = 0; i <= kSurfaceSegments; ++i) {
        // With a wireDensity of 1 there are three curves, at 0, 0.5 and 1 across. There are at
        // least two curves, so the divisor is never zero.
        const double along = double(i) / kSurfaceSegments, across = double(k) / (curves - 1);
        // The first direction holds s fixed and runs along t; the second swaps them.
        const double s = s0 + (s1 - s0) * (dir == 0 ? across : along);
        const double t = t0 + (t1 - t0) * (dir == 0 ? along : across);
        points.push_back(surface.PointAt(s, t));
      }
      drawn = DrawPolyline(*pipeline, points, color) && drawn;
    }
  }
  return drawn;
}

LX_Plane CQuarnViewport::ConstructionPlane() const {
  // Perspective views pick on the ground; a parallel view on the world
  // plane that faces its camera most squarely (ties go to x-y, then z-x).
  const LX_Viewport& vp = VP();
  if (!vp.IsParallelProjection()) return LX_Plane::World_xy;
  const LX_3dVector d = vp.CameraDirection();
  const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
  // Sizes are compared without sign, so opposite cameras share a plane: direction (3, -5, 2) fails
  // here and takes the z-x plane below, as (3, 5, 2) would.
  if (az >= ax && az >= ay) return LX_Plane::World_xy;
  if (ay >= ax) return LX_Plane::World_zx;
  return LX_Plane::World_yz;
}

bool CQuarnViewport::DrawCurve(const LX_Curve& curve) {
  CQuarnDisplayPipeline* pipeline = Pipeline();
  if (pipeline == nullptr) return false;
  // The curve is not checked here; if fewer than two points come back, DrawPolyline reports false.
  const std::vector<LX_3dPoint> points = quarn_detail::CurvePoints(curve);
  return DrawPolyline(*pipeline, points, pipeline->WireColor().ToCOLORREF());
}
