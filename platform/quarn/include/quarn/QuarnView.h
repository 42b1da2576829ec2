// Views of a document.
//
// A CQuarnView is one view window: a real window of the window table
// (a child of the host's main window when there is one) whose size follows
// its viewport's screen port, and its viewport, which holds the model view
// (camera, projection, target, name). Each view has a display (see
// quarn/QuarnDisplay.h): Redraw draws a frame into it and shows it in the
// window. What changes the picture without asking to see it (the host's
// commands that add or change objects, a change of the viewport or of the
// display mode) only invalidates the frame: it is drawn when its pixels are
// next read (UpdateFrame, the display's pixels, a saved view image), once
// however many changes came before. The redraw count lets tests see that a
// view was asked to draw.
//
// Coordinates. "View" points are the view window's client pixels, (0, 0) at
// the top left, x to the right and y down; a pixel's whole-number point is
// where the viewport's screen transform puts it (the view's centre pixel
// shows the camera's axis). "Screen" points are pixels of the window
// table's screen, as ClientToScreen gives them. The view window takes the
// pointer's moves, presses and releases (WM_MOUSEMOVE, WM_LBUTTONDOWN/UP)
// and hands them to the point getter that waits for input, if one does; the
// getter picks at the press or at the release (see quarn/QuarnGet.h).
#pragma once

#include <windows.h>

#include <lattix.h>

#include <atomic>
#include <memory>

class CQuarnDoc;
class CQuarnDisplay;
class CQuarnDisplayPipeline;
class CQuarnDisplayEngine;
class CQuarnView;

class CQuarnViewport {
 public:
  const LX_Viewport& VP() const { return m_view.m_vp; }
  // The viewport id stays the view's own.
  bool SetVP(const LX_Viewport& vp);
  const LX_ModelView& View() const { return m_view; }
  bool SetView(const LX_ModelView& view);
  const LX_UUID& ViewportId() const { return m_view.m_vp.m_viewport_id; }
  const wchar_t* Name() const { return m_view.m_name; }
  const LX_3dPoint& Target() const { return m_view.m_target; }
  void SetTarget(const LX_3dPoint& target) { m_view.m_target = target; }
  // A parallel view looking straight down the world z axis.
  bool IsPlanView() const;

  // The line of world points under a view pixel, from where it meets the
  // near plane to where it meets the far plane. False for a pixel that maps
  // to no line (a viewport that is not valid, a value that is not finite).
  bool GetFrustumLine(double viewX, double viewY, LX_Line& line) const;
  // The view pixel a world point falls on: the pixel whose square holds it
  // (a point may fall outside the window). False for a point behind a
  // perspective camera, or one that maps to no pixel.
  bool WorldToView(const LX_3dPoint& world, POINT& view) const;
  // The same without rounding: the point in view coordinates.
  bool WorldToView(const LX_3dPoint& world, LX_2dPoint& view) const;
  // Between view and screen points, through the view's window; false when
  // the viewport has no window.
  bool ViewToScreen(POINT& point) const;
  bool ScreenToView(POINT& point) const;
  // Where the pixel's line meets a plane. False when the line runs along
  // the plane, or meets it only behind a perspective camera.
  bool ViewToWorld(const POINT& view, const LX_Plane& plane, LX_3dPoint& world) const;
  bool ViewToWorld(double viewX, double viewY, const LX_Plane& plane, LX_3dPoint& world) const;
  // Whether a view point lies in the view's client area.
  bool IsInView(const POINT& view) const;
  // The view that owns the viewport (null for one outside a view).
  CQuarnView* ParentView() const { return m_owner; }

  // Drawing into the frame the owning view is drawing (a conduit's channel
  // or a getter's feedback), through that frame's pipeline: its draw colour
  // (the object colour while one is pushed), model transform and the
  // channel's depth test. Outside a frame nothing is drawn (false; the
  // colour calls answer black).
  LX_Color DrawColor() const;
  // Answers the previous draw colour.
  LX_Color SetDrawColor(const LX_Color& color);
  bool DrawLine(const LX_3dPoint& from, const LX_3dPoint& to);
  bool DrawPoint(const LX_3dPoint& point);
  // The point a getter is at: a larger square ringed by an outline.
  bool DrawActivePoint(const LX_3dPoint& point);
  // Wires of a cone (its base circle and four lines from the apex to it)
  // and of a cylinder (its end circles and four lines joining them); false
  // for a shape that is not valid.
  bool DrawCone(const LX_Cone& cone);
  bool DrawCylinder(const LX_Cylinder& cylinder);
  // A circle or an arc as a polyline fine enough to look round; false for
  // one that is not valid.
  bool DrawCircle(const LX_Circle& circle);
  // Any curve (lines, polylines, polycurves, arcs) in the draw colour.
  bool DrawCurve(const LX_Curve& curve);
  bool DrawArc(const LX_Arc& arc);
  // A surface's wires: its outline and wireDensity iso curves each way
  // between; false for a surface that cannot be drawn.
  bool DrawSurface(const LX_Surface& surface, int wireDensity = 1);

  // The plane points are picked on in this view when nothing else
  // constrains them: the world x-y plane for perspective views; for a
  // parallel view the world plane its camera direction is most nearly
  // square to: x-y for top, bottom and plan views, z-x for front and back,
  // y-z for left and right (equal parts: x-y before z-x before y-z).
  LX_Plane ConstructionPlane() const;

 private:
  friend class CQuarnView;
  // The pipeline of the frame being drawn, or null.
  CQuarnDisplayPipeline* Pipeline() const;
  LX_ModelView m_view;
  class CQuarnView* m_owner = nullptr;
};

class CQuarnView {
 public:
  ~CQuarnView();
  CQuarnView(const CQuarnView&) = delete;
  CQuarnView& operator=(const CQuarnView&) = delete;

  CQuarnViewport& ActiveViewport() { return m_viewport; }
  const CQuarnViewport& ActiveViewport() const { return m_viewport; }
  CQuarnViewport& MainViewport() { return m_viewport; }
  CQuarnDoc* Document() const { return m_doc; }
  HWND GetSafeHwnd() const { return m_window; }
  HWND Window() const { return m_window; }
  // Draws a frame and shows it in the window. Called on another thread than
  // the window's, the frame is posted to the window's thread and drawn when
  // that thread next processes its messages.
  void Redraw(int flags = 0);
  // The frame no longer shows the document as it is: drawn again by the
  // next UpdateFrame, not now. Safe on any thread.
  void Invalidate();
  // Draws the frame now when it was invalidated since the last one. On the
  // window's thread only; elsewhere, and inside a frame, it does nothing.
  void UpdateFrame();
  // Whether the frame shows the document as it is (nothing invalidated it
  // since it was drawn).
  bool IsFrameCurrent() const { return !m_stale; }
  // Redraws asked on the view's own thread and frames posted to it.
  int RedrawCount() const { return m_redraws; }
  // Makes the viewport's screen port (and the window) this size in pixels.
  bool SetSize(int width, int height);

  enum display_mode { wireframe_display = 0, shaded_display = 1 };
  display_mode DisplayMode() const { return m_display_mode; }
  // Invalidates the frame: the next one is drawn in the new mode.
  void SetDisplayMode(display_mode mode);

  // The display the view's frames are drawn into.
  CQuarnDisplay& Display() { return *m_display; }

  // The host's kind of view: 0 a model view (every view this host makes),
  // 1 a page layout view.
  enum view_type { model_view = 0, page_view = 1 };
  int ViewType() const { return m_view_type; }

  // What draws the view's frames and keeps the display materials and
  // bitmaps they use; every view has one.
  CQuarnDisplayEngine* DisplayEngine();

 private:
  friend class CQuarnDoc;
  friend class CQuarnViewport;
  friend class CQuarnSdkRenderEx;
  CQuarnView(CQuarnDoc* doc, const LX_ModelView& view);
  void SyncWindow();
  void DrawFrame();
  // The frames of one DrawFrame (one more for each asked while drawing).
  void DrawFrames();
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Hands a pointer message to the waiting point getter.
  void OnMouse(UINT message, WPARAM wParam, LPARAM lParam);

  CQuarnDoc* m_doc = nullptr;
  CQuarnViewport m_viewport;
  HWND m_window = nullptr;
  int m_redraws = 0;
  display_mode m_display_mode = wireframe_display;
  int m_view_type = model_view;
  std::unique_ptr<CQuarnDisplayEngine> m_engine;
  std::unique_ptr<CQuarnDisplay> m_display;
  // The pipeline of the frame being drawn (null between frames).
  CQuarnDisplayPipeline* m_pipeline = nullptr;
  bool m_drawing = false;
  bool m_draw_again = false;
  std::atomic<bool> m_frame_posted{false};
  std::atomic<bool> m_stale{false};
  // Escape keys the window received (the render framework watches them).
  int m_escapes = 0;
};
