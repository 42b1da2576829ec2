// The point getter driven by the pointer: the views' conversions between
// pixels and the world, constraints on typed and pointed points, the
// getter's moves and what it draws meanwhile, and the pipeline's model
// transforms and blocks.
#include <win32/gdi.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "QuarnTestSupport.h"

namespace {

constexpr COLORREF kBackground = kQuarnTestBackground;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kMark = RGB(250, 200, 0);
constexpr COLORREF kGreen = RGB(0, 200, 0);
constexpr COLORREF kRed = RGB(220, 0, 0);

// One thing the pointer does in a view: a move, a click, or a move and a
// press (down) or a release (up) of the button, with keys held (MK_SHIFT,
// MK_CONTROL).
struct Step {
  const wchar_t* view;
  int x, y;
  bool click = false;
  bool down = false;
  bool up = false;
  UINT keys = 0;
};
std::vector<Step> g_steps;
// The button is held (from a down step to an up step).
bool g_button = false;
// Called after each step with it.
std::function<void(const Step&)> g_after_step;

// A transparent command: the pointer's steps, as the view windows get them
// from a real pointer.
class PointerCommand : public CQuarnCommand {
 public:
  PointerCommand() : CQuarnCommand(1) {}
  LX_UUID CommandId() const override { return LX_nil_uuid; }
  const wchar_t* EnglishName() const override { return L"Pointer"; }
  result RunCommand(const CQuarnCommandContext& context) override {
    const std::vector<Step> steps = g_steps;
    for (const Step& s : steps) {
      CQuarnView* view = context.Document()->FindView(s.view);
      if (view == nullptr) return failure;
      const LPARAM at = MAKELPARAM(s.x, s.y);
      const UINT held = s.keys | (g_button ? MK_LBUTTON : 0);
      SendMessageW(view->Window(), WM_MOUSEMOVE, s.click ? MK_LBUTTON : held, at);
      if (s.click) {
        SendMessageW(view->Window(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(view->Window(), WM_LBUTTONUP, 0, at);
      }
      if (s.down) {
        g_button = true;
        SendMessageW(view->Window(), WM_LBUTTONDOWN, s.keys | MK_LBUTTON, at);
      }
      if (s.up) {
        g_button = false;
        SendMessageW(view->Window(), WM_LBUTTONUP, s.keys, at);
      }
      if (g_after_step) g_after_step(s);
    }
    return success;
  }
};

// Asks for a point with the getter the test gives.
CQuarnGetPoint* g_getter = nullptr;
bool g_on_mouse_up = false;
CQuarnGet::result g_result = CQuarnGet::no_result;
class AskCommand : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override { return LX_nil_uuid; }
  const wchar_t* EnglishName() const override { return L"Ask"; }
  result RunCommand(const CQuarnCommandContext&) override {
    g_result = g_getter->GetPoint(nullptr, g_on_mouse_up);
    return success;
  }
};

PointerCommand g_pointer;
AskCommand g_ask;

// Records every move and draws a mark of its own at the point.
class TrackingGetPoint : public CQuarnGetPoint {
 public:
  struct Move {
    LX_3dPoint point;
    POINT pixel{};
    UINT flags = 0;
    std::wstring view;
  };
  void OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point, const POINT* viewPoint) override {
    moves.push_back({point, viewPoint != nullptr ? *viewPoint : POINT{-1, -1}, flags, vp.Name()});
    CQuarnGetPoint::OnMouseMove(vp, flags, point, viewPoint);
  }
  void DynamicDraw(CQuarnDisplayPipeline& pipeline, const LX_3dPoint& point) override {
    ++draws;
    pipeline.DrawPoint(point, kMark, 3);
  }
  std::vector<Move> moves;
  int draws = 0;
};

// Runs a function in the channels of its mask.
class LambdaConduit : public CQuarnDisplayConduit {
 public:
  using Body = std::function<void(CQuarnDisplayPipeline&, UINT)>;
  LambdaConduit(UINT mask, Body body) : CQuarnDisplayConduit(mask), m_body(std::move(body)) {}
  bool ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel, bool&) override {
    m_body(pipeline, channel);
    return true;
  }

 private:
  Body m_body;
};

// A square in the plane z, from -half to half on x and y.
LX_Mesh Square(double half, double z = 0.0) {
  LX_Mesh mesh;
  mesh.AppendVertex({-half, -half, z});
  mesh.AppendVertex({half, -half, z});
  mesh.AppendVertex({half, half, z});
  mesh.AppendVertex({-half, half, z});
  mesh.AppendQuad(0, 1, 2, 3);
  return mesh;
}

LX_Xform Move(double x, double y, double z) {
  LX_Xform t;
  t.Translation(x, y, z);
  return t;
}

bool Near(const LX_3dPoint& a, const LX_3dPoint& b, double tolerance = 1e-9) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

std::string Text(const LX_3dPoint& p) {
  return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
}

// Three 100 x 100 views of a new document:
//   Top          parallel, straight down on x, y in -5..5: a pixel is a
//                tenth of a unit and (0, 0) is pixel (50, 50);
//   Perspective  from (0, 0, 10) straight down, 90 degrees wide: at z = 0
//                it spans -10..10, at z = 2 it spans -8..8;
//   Front        perspective from (0, -10, 5) looking along +y, 90 degrees
//                wide: the lower half of the view sees the ground.
class QuarnGetPointTest : public QuarnTopViewTest {
 protected:
  void SetUp() override {
    QuarnTopViewTest::SetUp();
    if (HasFatalFailure()) return;
    SetView(L"Perspective", LX::perspective_view, {0, 0, 10}, {0, 0, -1}, LX_3dVector::YAxis, 1.0);
    SetView(L"Front", LX::perspective_view, {0, -10, 5}, {0, 1, 0}, LX_3dVector::ZAxis, 1.0);
    // Right: parallel, from +x looking back at the origin, y in -5..5 to
    // the right and z in -5..5 up: (0, 0, 0) is pixel (50, 50).
    SetView(L"Right", LX::parallel_view, {10, 0, 0}, {-1, 0, 0}, LX_3dVector::ZAxis, 5.0);
    g_steps.clear();
    g_after_step = nullptr;
    g_getter = nullptr;
    g_on_mouse_up = false;
    g_button = false;
    g_result = CQuarnGet::no_result;
  }
  void TearDown() override {
    g_after_step = nullptr;
    App().AppSettings().EnableGridSnap(false);
    QuarnTopViewTest::TearDown();
  }

  void SetView(const wchar_t* name, LX::view_projection projection, const LX_3dPoint& camera,
               const LX_3dVector& direction, const LX_3dVector& up, double half) {
    CQuarnView* view = doc_->FindView(name);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->ActiveViewport().SetVP(SquareViewport(projection, camera, direction, up, half)));
  }

  CQuarnView& View(const wchar_t* name) { return *doc_->FindView(name); }
  CQuarnViewport& Viewport(const wchar_t* name) { return View(name).ActiveViewport(); }
  COLORREF Shown(const wchar_t* view, int x, int y) { return win32::ReadSurfacePixel(View(view).Window(), x, y); }

  // Runs "_Ask", then the script's tail, with the getter; answers the
  // getter's result.
  CQuarnGet::result Ask(CQuarnGetPoint& getter, const std::wstring& tail = L"_Pointer") {
    g_getter = &getter;
    App().RunScript((L"_Ask " + tail).c_str(), 0);
    g_getter = nullptr;
    return g_result;
  }
};

TEST_F(QuarnGetPointTest, PixelsMeetPlanesWhereTheirLinesDo) {
  const LX_Plane ground;
  const LX_Plane raised(LX_3dPoint(0, 0, 2), LX_3dVector(0, 0, 1));
  const LX_Plane wall(LX_3dPoint(0, 3, 0), LX_3dVector(0, 1, 0));
  struct Case {
    const wchar_t* view;
    int x, y;
    const LX_Plane* plane;
    bool meets;
    LX_3dPoint expected;
  };
  const Case cases[] = {
      {L"Top", 50, 50, &ground, true, {0, 0, 0}},
      {L"Top", 0, 0, &ground, true, {-5, 5, 0}},
      {L"Top", 75, 20, &ground, true, {2.5, 3, 0}},
      {L"Top", 75, 20, &raised, true, {2.5, 3, 2}},
      {L"Top", 75, 20, &wall, false, {}},   // the line runs along the wall
      {L"Perspective", 50, 50, &ground, true, {0, 0, 0}},
      {L"Perspective", 75, 50, &ground, true, {5, 0, 0}},
      {L"Perspective", 75, 50, &raised, true, {4, 0, 2}},
      {L"Perspective", 50, 0, &ground, true, {0, 10, 0}},
      {L"Front", 50, 75, &ground, true, {0, 0, 0}},
      {L"Front", 50, 50, &ground, false, {}},   // level with the ground
      {L"Front", 50, 25, &ground, false, {}},   // the line meets the ground behind the camera
      {L"Front", 50, 25, &wall, true, {0, 3, 11.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.view, c.view + wcslen(c.view)) << " " << c.x << "," << c.y);
    LX_3dPoint world(99, 99, 99);
    EXPECT_EQ(Viewport(c.view).ViewToWorld(POINT{c.x, c.y}, *c.plane, world), c.meets);
    if (c.meets) EXPECT_TRUE(Near(world, c.expected)) << Text(world);
  }

  // The line under a pixel runs from the near plane to the far plane.
  LX_Line line;
  ASSERT_TRUE(Viewport(L"Top").GetFrustumLine(75, 20, line));
  EXPECT_TRUE(Near(line.from, {2.5, 3, 9})) << Text(line.from);
  EXPECT_TRUE(Near(line.to, {2.5, 3, -90})) << Text(line.to);
  ASSERT_TRUE(Viewport(L"Perspective").GetFrustumLine(75, 50, line));
  EXPECT_TRUE(Near(line.from, {0.5, 0, 9})) << Text(line.from);
  EXPECT_TRUE(Near(line.to, {50, 0, -90}, 1e-6)) << Text(line.to);
  EXPECT_FALSE(Viewport(L"Top").GetFrustumLine(NAN, 20, line));
}

TEST_F(QuarnGetPointTest, WorldPointsAndPixelsConvertBothWays) {
  struct Case {
    const wchar_t* view;
    LX_3dPoint world;
    bool seen;
    POINT pixel;
  };
  const Case cases[] = {
      {L"Top", {0, 0, 0}, true, {50, 50}},
      {L"Top", {2.54, -1.26, 0}, true, {75, 62}},
      {L"Top", {-7, 0, 3}, true, {-20, 50}},   // outside the window, still a pixel
      {L"Top", {0, 0, 50}, true, {50, 50}},    // behind a parallel camera: seen along its axis
      {L"Perspective", {5, 0, 0}, true, {75, 50}},
      {L"Perspective", {0, 4, 2}, true, {50, 25}},
      {L"Perspective", {1, 1, 10}, false, {}},   // in the camera's own plane
      {L"Perspective", {0, 0, 20}, false, {}},   // behind the camera
      {L"Front", {0, 0, 0}, true, {50, 75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.world));
    POINT pixel{-1, -1};
    ASSERT_EQ(Viewport(c.view).WorldToView(c.world, pixel), c.seen);
    if (!c.seen) continue;
    EXPECT_EQ(pixel.x, c.pixel.x);
    EXPECT_EQ(pixel.y, c.pixel.y);
    // A pixel's point on a plane falls back on the pixel.
    LX_3dPoint back;
    ASSERT_TRUE(Viewport(c.view).ViewToWorld(pixel, LX_Plane(c.world, LX_3dVector(0, 0, 1)), back));
    POINT again{-1, -1};
    ASSERT_TRUE(Viewport(c.view).WorldToView(back, again));
    EXPECT_EQ(again.x, pixel.x);
    EXPECT_EQ(again.y, pixel.y);
  }

  // View and screen points through the view's window.
  CQuarnViewport& top = Viewport(L"Top");
  POINT p{12, 34};
  ASSERT_TRUE(top.ViewToScreen(p));
  POINT client{12, 34};
  ClientToScreen(View(L"Top").Window(), &client);
  EXPECT_EQ(p.x, client.x);
  EXPECT_EQ(p.y, client.y);
  ASSERT_TRUE(top.ScreenToView(p));
  EXPECT_EQ(p.x, 12);
  EXPECT_EQ(p.y, 34);
}

TEST_F(QuarnGetPointTest, MovesReachTheGetterAndItsDrawingLandsInTheViewUntilItEnds) {
  TrackingGetPoint get;
  g_steps = {{L"Top", 20, 30}, {L"Top", 70, 60}, {L"Perspective", 75, 50}, {L"Top", 80, 10, true}};
  std::vector<std::string> seen;
  g_after_step = [&](const Step& s) {
    // The view under the pointer shows the getter's mark there at once.
    std::string probe = Shown(s.view, s.x, s.y) == kMark ? "mark" : "none";
    if (s.x == 70) probe += Shown(L"Top", 20, 30) == kMark ? " old-mark" : " moved";
    seen.push_back(probe);
    EXPECT_EQ(CQuarnGetPoint::WaitingGetPoint(), &get);
  };
  ASSERT_EQ(Ask(get), CQuarnGet::point);
  EXPECT_EQ(seen, (std::vector<std::string>{"mark", "mark moved", "mark", "mark"}));

  struct Expected {
    LX_3dPoint point;
    POINT pixel;
    UINT flags;
    const wchar_t* view;
  };
  const Expected expected[] = {
      {{-3, 2, 0}, {20, 30}, 0, L"Top"},
      {{2, -1, 0}, {70, 60}, 0, L"Top"},
      {{5, 0, 0}, {75, 50}, 0, L"Perspective"},
      {{3, 4, 0}, {80, 10}, MK_LBUTTON, L"Top"},
  };
  ASSERT_EQ(get.moves.size(), std::size(expected));
  for (size_t i = 0; i < get.moves.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Near(get.moves[i].point, expected[i].point)) << Text(get.moves[i].point);
    EXPECT_EQ(get.moves[i].pixel.x, expected[i].pixel.x);
    EXPECT_EQ(get.moves[i].pixel.y, expected[i].pixel.y);
    EXPECT_EQ(get.moves[i].flags, expected[i].flags);
    EXPECT_EQ(get.moves[i].view, expected[i].view);
  }
  EXPECT_GE(get.draws, 4);
  EXPECT_TRUE(Near(get.Point(), {3, 4, 0}));
  LX_3dPoint current;
  ASSERT_TRUE(get.CurrentPoint(current));
  EXPECT_TRUE(Near(current, {3, 4, 0}));

  // The click made its view the active one and the getter's view.
  EXPECT_EQ(get.View(), &View(L"Top"));
  EXPECT_EQ(doc_->ActiveView(), &View(L"Top"));

  // Once the getter has answered, its mark leaves the views.
  EXPECT_EQ(CQuarnGetPoint::WaitingGetPoint(), nullptr);
  EXPECT_EQ(View(L"Top").Display().Pixel(80, 10), kBackground);
  EXPECT_EQ(View(L"Perspective").Display().Pixel(75, 50), kBackground);
}

TEST_F(QuarnGetPointTest, APointerWithoutAStreamEndingInAClickLeavesTheGetterWaiting) {
  TrackingGetPoint get;
  g_steps = {{L"Top", 20, 30}};
  // The moves end; the getter reads on and takes the typed point.
  ASSERT_TRUE(doc_->SetActiveView(&View(L"Perspective")));
  ASSERT_EQ(Ask(get, L"_Pointer 1,2,3"), CQuarnGet::point);
  EXPECT_EQ(get.moves.size(), 1u);
  EXPECT_TRUE(Near(get.Point(), {1, 2, 3}));
  // A move alone makes no view active; the getter's view is the moved-in one.
  EXPECT_EQ(doc_->ActiveView(), &View(L"Perspective"));
  EXPECT_EQ(get.View(), &View(L"Top"));
  // Typed input only: the active view.
  g_steps.clear();
  ASSERT_EQ(Ask(get, L"_Pointer 1,2,3"), CQuarnGet::point);
  EXPECT_EQ(get.View(), &View(L"Perspective"));

  // A cancelled wait answers cancel once the pointer's command returns.
  TrackingGetPoint cancelled;
  g_steps = {{L"Top", 20, 30}};
  g_after_step = [&](const Step&) { cancelled.CancelWait(); };
  EXPECT_EQ(Ask(cancelled, L"_Pointer 1,2,3"), CQuarnGet::cancel);
}

TEST_F(QuarnGetPointTest, PointerInputThatNoGetterWaitsForChangesNothing) {
  CQuarnView& top = View(L"Top");
  top.Redraw();
  const int redraws = top.RedrawCount();
  SendMessageW(top.Window(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 30));
  SendMessageW(top.Window(), WM_LBUTTONUP, 0, MAKELPARAM(20, 30));
  EXPECT_EQ(top.RedrawCount(), redraws);
  EXPECT_EQ(CQuarnGetPoint::WaitingGetPoint(), nullptr);

  // Outside the client area, or in a view of no document, a waiting getter
  // gets nothing either.
  TrackingGetPoint get;
  g_steps = {{L"Top", 150, 30, true}, {L"Top", -3, 30, true}};
  g_after_step = [&](const Step&) {
    TrackingGetPoint stranger;
    EXPECT_FALSE(stranger.MouseMove(top, POINT{20, 30}));   // not the waiting getter
  };
  EXPECT_EQ(Ask(get, L"_Pointer"), CQuarnGet::cancel);   // no more input
  EXPECT_TRUE(get.moves.empty());
  EXPECT_FALSE(get.MouseMove(top, POINT{20, 30}));   // no longer waiting
}

TEST_F(QuarnGetPointTest, ConstraintsTakeTypedAndPointedPoints) {
  const LX_Plane raised(LX_3dPoint(0, 0, 2), LX_3dVector(0, 0, 1));
  const LX_Plane slope(LX_3dPoint(0, 0, 0), LX_3dVector(1, 0, 1));
  struct Case {
    const char* what;
    const LX_Plane* plane;   // null: none
    std::vector<Step> steps;
    const wchar_t* typed;
    LX_3dPoint expected;
  };
  const Case cases[] = {
      {"typed onto a raised plane", &raised, {}, L"1,2,3", {1, 2, 2}},
      {"typed onto a slope", &slope, {}, L"1,0,1", {0, 0, 0}},
      {"typed without a constraint", nullptr, {}, L"1,0,1", {1, 0, 1}},
      {"clicked from above onto a raised plane", &raised, {{L"Top", 70, 30, true}}, L"", {2, 2, 2}},
      {"clicked in perspective onto a raised plane", &raised, {{L"Perspective", 75, 50, true}}, L"", {4, 0, 2}},
      {"clicked from above onto a slope", &slope, {{L"Top", 70, 50, true}}, L"", {2, 0, -2}},
      // The horizontal camera's line runs along the raised plane: its point
      // at the target's depth (the world origin's, y = 0) is taken onto the
      // plane.
      {"clicked along the plane", &raised, {{L"Front", 70, 50, true}}, L"", {4, 0, 2}},
      // Without a constraint the ground takes the pointer; above the
      // horizon the point at the target's depth stands in.
      {"clicked on the ground", nullptr, {{L"Front", 50, 75, true}}, L"", {0, 0, 0}},
      {"clicked above the horizon", nullptr, {{L"Front", 50, 25, true}}, L"", {0, 0, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CQuarnGetPoint get;
    if (c.plane != nullptr) ASSERT_TRUE(get.Constrain(*c.plane));
    g_steps = c.steps;
    ASSERT_EQ(Ask(get, std::wstring(L"_Pointer ") + c.typed), CQuarnGet::point);
    EXPECT_TRUE(Near(get.Point(), c.expected, 1e-9)) << Text(get.Point());
  }

  // Cleared, typed points are taken as given again; a plane that is not
  // valid changes nothing.
  CQuarnGetPoint get;
  ASSERT_TRUE(get.Constrain(raised));
  LX_Plane broken;
  broken.zaxis = LX_3dVector(0, 0, 0);
  EXPECT_FALSE(get.Constrain(broken));
  g_steps.clear();
  ASSERT_EQ(Ask(get, L"_Pointer 1,1,1"), CQuarnGet::point);
  EXPECT_TRUE(Near(get.Point(), {1, 1, 2}));
  get.ClearConstraints();
  ASSERT_EQ(Ask(get, L"_Pointer 1,1,1"), CQuarnGet::point);
  EXPECT_TRUE(Near(get.Point(), {1, 1, 1}));
}

TEST_F(QuarnGetPointTest, SurfaceConstraintsTakeTypedAndPointedPoints) {
  // A 4 x 4 rectangle at z = 1 from the origin's corner, and a twisted
  // patch whose far corner is lifted to z = 2.
  const LX_PlaneSurface flat(LX_Plane(LX_3dPoint(0, 0, 1), LX_3dVector(1, 0, 0), LX_3dVector(0, 1, 0)), 4, 4);
  const LX_BilinearSurface twisted({0, 0, 0}, {4, 0, 0}, {4, 4, 2}, {0, 4, 0});
  ASSERT_FALSE(twisted.IsPlanar());
  struct Case {
    const char* what;
    const LX_Surface* surface;
    std::vector<Step> steps;
    const wchar_t* typed;
    LX_3dPoint expected;
  };
  const Case cases[] = {
      {"typed onto the rectangle", &flat, {}, L"1,1,5", {1, 1, 1}},
      {"typed beyond its edge", &flat, {}, L"-3,1,5", {0, 1, 1}},
      {"clicked from above", &flat, {{L"Top", 70, 30, true}}, L"", {2, 2, 1}},
      {"clicked in perspective", &flat, {{L"Perspective", 60, 40, true}}, L"", {1.8, 1.8, 1}},
      {"clicked beside the rectangle", &flat, {{L"Top", 20, 50, true}}, L"", {0, 0, 1}},
      {"clicked from above on the twisted patch", &twisted, {{L"Top", 70, 30, true}}, L"", {2, 2, 0.5}},
      {"typed onto the twisted patch", &twisted, {}, L"0,0,-3", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CQuarnGetPoint get;
    ASSERT_TRUE(get.Constrain(*c.surface));
    g_steps = c.steps;
    ASSERT_EQ(Ask(get, std::wstring(L"_Pointer ") + c.typed), CQuarnGet::point);
    EXPECT_TRUE(Near(get.Point(), c.expected, 1e-6)) << Text(get.Point());
  }

  // In perspective the twisted patch is met where the pixel's line meets
  // it: the point lies on the patch and under the pixel.
  CQuarnGetPoint get;
  ASSERT_TRUE(get.Constrain(twisted));
  g_steps = {{L"Perspective", 62, 35, true}};
  ASSERT_EQ(Ask(get), CQuarnGet::point);
  const LX_3dPoint p = get.Point();
  double s = 0, t = 0;
  ASSERT_TRUE(twisted.GetClosestPoint(p, &s, &t));
  EXPECT_LT(twisted.PointAt(s, t).DistanceTo(p), 1e-6) << Text(p);
  LX_2dPoint pixel;
  ASSERT_TRUE(Viewport(L"Perspective").WorldToView(p, pixel));
  EXPECT_NEAR(pixel.x, 62, 1e-6);
  EXPECT_NEAR(pixel.y, 35, 1e-6);

  // A surface that is not valid changes nothing; a plane replaces the
  // surface.
  const LX_BilinearSurface flatline({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0});
  EXPECT_FALSE(get.Constrain(flatline));
  ASSERT_TRUE(get.Constrain(LX_Plane(LX_3dPoint(0, 0, 7), LX_3dVector(0, 0, 1))));
  g_steps.clear();
  ASSERT_EQ(Ask(get, L"_Pointer 1,1,1"), CQuarnGet::point);
  EXPECT_TRUE(Near(get.Point(), {1, 1, 7}));
}

TEST_F(QuarnGetPointTest, TheBaseDrawsALineFromItsPointAndAMarkerAndShowsTheDistance) {
  CQuarnGetPoint get;
  get.SetCommandPrompt(L"Next point");
  LX_3dPoint base;
  EXPECT_FALSE(get.BasePoint(base));
  get.DrawLineFromPoint(LX_3dPoint(-4, 0, 0), true);   // pixel (10, 50)
  ASSERT_TRUE(get.BasePoint(base));
  EXPECT_TRUE(Near(base, {-4, 0, 0}));
  g_steps = {{L"Top", 90, 50}};
  std::vector<COLORREF> line, off;
  g_after_step = [&](const Step&) {
    for (int x : {12, 30, 50, 70, 90}) line.push_back(Shown(L"Top", x, 50));
    for (int x : {30, 70}) off.push_back(Shown(L"Top", x, 40));
    off.push_back(Shown(L"Top", 96, 50));   // beyond the marker
    // The distance from the base to the pointer.
    EXPECT_EQ(std::wstring(App().CommandPrompt()), L"Next point (distance 8)");
  };
  EXPECT_EQ(Ask(get), CQuarnGet::cancel);
  EXPECT_EQ(line, std::vector<COLORREF>(5, kBlack));
  EXPECT_EQ(off, std::vector<COLORREF>(3, kBackground));
}

TEST_F(QuarnGetPointTest, ModelTransformsMoveWhatIsDrawnAndTheSceneBox) {
  LX_BoundingBox scene;
  bool popped_too_far = true;
  LambdaConduit conduit(CQuarnDisplayConduit::channel_bounding_box | CQuarnDisplayConduit::channel_overlay |
                            CQuarnDisplayConduit::channel_frame_buffer,
                        [&](CQuarnDisplayPipeline& p, UINT channel) {
                          if (channel == CQuarnDisplayConduit::channel_bounding_box) {
                            p.PushModelTransform(Move(40, 0, 0));
                            p.AddToSceneBoundingBox(LX_BoundingBox({0, 0, 0}, {1, 1, 1}));
                            p.PopModelTransform();
                            return;
                          }
                          if (channel == CQuarnDisplayConduit::channel_frame_buffer) {
                            scene = p.SceneBoundingBox();
                            return;
                          }
                          p.PushModelTransform(Move(2, 0, 0));
                          p.PushModelTransform(Move(0, 1, 0));
                          p.DrawPoint({0, 0, 0}, kMark, 3);    // at (2, 1): pixel (70, 40)
                          p.DrawLine({-1, -2, 0}, {1, -2, 0}, kRed);   // from (1, -1) to (3, -1)
                          p.PopModelTransform();
                          p.DrawPoint({0, 0, 0}, kGreen, 3);   // at (2, 0): pixel (70, 50)
                          p.PopModelTransform();
                          p.DrawPoint({0, 0, 0}, kBlack, 3);   // at the origin
                          popped_too_far = p.PopModelTransform();
                          p.PushModelTransform(Move(-3, 0, 0));   // left pushed: dropped after the conduit
                        });
  conduit.Enable();
  CQuarnView& top = View(L"Top");
  top.Redraw();
  EXPECT_EQ(Shown(L"Top", 70, 40), kMark);
  EXPECT_EQ(Shown(L"Top", 70, 50), kGreen);
  EXPECT_EQ(Shown(L"Top", 50, 50), kBlack);
  EXPECT_EQ(Shown(L"Top", 65, 60), kRed);
  EXPECT_EQ(Shown(L"Top", 65, 70), kBackground);
  EXPECT_FALSE(popped_too_far);
  ASSERT_TRUE(scene.IsValid());
  EXPECT_TRUE(scene.IsPointIn({40.5, 0.5, 0.5}));
  EXPECT_FALSE(scene.IsPointIn({0.5, 0.5, 0.5}));

  // The next frame starts with no transform left over.
  top.Redraw();
  EXPECT_EQ(Shown(L"Top", 50, 50), kBlack);
  EXPECT_EQ(Shown(L"Top", 20, 50), kBackground);
}

TEST_F(QuarnGetPointTest, BlocksAreDrawnInTheirColoursWhereTheTransformPutsThem) {
  // Block "Inner": a red square of half size 1. Block "Outer": a green
  // square of half size 1 and Inner moved 3 to the left.
  auto add = [&](double half, COLORREF color, const LX_Xform* move = nullptr) {
    CQuarnObjectAttributes a;
    a.m_color = LX_Color::FromCOLORREF(color);
    a.m_color_source = LX::color_from_object;
    LX_Mesh mesh = Square(half);
    if (move != nullptr) mesh.Transform(*move);
    return doc_->AddMeshObject(mesh, &a);
  };
  CQuarnInstanceDefinitionTable& table = doc_->InstanceDefinitionTable();
  LX_InstanceDefinition inner_record, outer_record;
  inner_record.m_name = L"Inner";
  outer_record.m_name = L"Outer";
  LX_SimpleArray<const CQuarnObject*> inner_objects, outer_objects;
  inner_objects.Append(add(1, kRed));
  const int inner = table.AddInstanceDefinition(inner_record, inner_objects);
  ASSERT_GE(inner, 0);
  outer_objects.Append(add(1, kGreen));
  outer_objects.Append(table.CreateInstanceObject(inner, Move(-3, 0, 0)));
  const int outer = table.AddInstanceDefinition(outer_record, outer_objects);
  ASSERT_GE(outer, 0);
  const CQuarnInstanceDefinition& block = table[outer];
  ASSERT_TRUE(block.BoundingBox().IsPointIn({-3.5, 0, 0}));

  // The fixture's conduit: the block's box in the scene, the block drawn in
  // the drawing channel, moved 2 to the right (and 1 up by a model
  // transform in the second round).
  bool drawn = false;
  bool lifted = false;
  const LX_Xform right = Move(2, 0, 0);
  LambdaConduit conduit(CQuarnDisplayConduit::channel_bounding_box | CQuarnDisplayConduit::channel_draw,
                        [&](CQuarnDisplayPipeline& p, UINT channel) {
                          if (lifted) p.PushModelTransform(Move(0, 1, 0));
                          if (channel == CQuarnDisplayConduit::channel_bounding_box) {
                            LX_BoundingBox box = block.BoundingBox();
                            box.Transform(right);
                            p.AddToSceneBoundingBox(box);
                          } else {
                            drawn = p.DrawInstanceDefinition(block, &right);
                          }
                          if (lifted) p.PopModelTransform();
                        });
  conduit.Enable();
  CQuarnView& top = View(L"Top");
  struct Probe {
    int x, y;
    COLORREF wire, shaded;
  };
  // The green square spans x 1..3, pixels 60..80; the red one -2..0,
  // pixels 30..50; both y -1..1, pixels 40..60. (Shaded, a pixel is filled
  // when its centre is inside: pixel 80 is not.)
  const Probe flat[] = {
      {60, 45, kGreen, kGreen}, {80, 45, kGreen, kBackground}, {79, 45, kBackground, kGreen}, {70, 45, kBackground, kGreen},
      {30, 45, kRed, kRed},     {40, 45, kBackground, kRed}, {20, 45, kBackground, kBackground},
  };
  for (const CQuarnView::display_mode mode : {CQuarnView::wireframe_display, CQuarnView::shaded_display}) {
    top.SetDisplayMode(mode);
    lifted = false;
    top.Redraw();
    EXPECT_TRUE(drawn);
    for (const Probe& probe : flat) {
      const COLORREF want = mode == CQuarnView::wireframe_display ? probe.wire : probe.shaded;
      const COLORREF got = Shown(L"Top", probe.x, probe.y);
      if (mode == CQuarnView::shaded_display && want != kBackground)
        EXPECT_NE(got, kBackground) << "shaded at " << probe.x << "," << probe.y;   // lit, so not the exact colour
      else
        EXPECT_EQ(got, want) << "mode " << mode << " at " << probe.x << "," << probe.y;
    }
    // One unit up by the model transform: pixels 30..50 in y.
    lifted = true;
    top.Redraw();
    EXPECT_EQ(Shown(L"Top", 60, 55), kBackground);
    EXPECT_NE(Shown(L"Top", 60, 35), kBackground);
    EXPECT_EQ(Shown(L"Top", 60, 58), kBackground);
  }

  // A deleted block draws nothing.
  ASSERT_TRUE(table.DeleteInstanceDefinition(outer, true));
  top.Redraw();
  EXPECT_FALSE(drawn);
}


TEST_F(QuarnGetPointTest, TheButtonPicksAtThePressOrWithOnMouseUpAtTheRelease) {
  // Press at (-3, 2), drag over (-1, 2), release at (2, 2).
  const std::vector<Step> drag = {
      {L"Top", 20, 30, false, true}, {L"Top", 40, 30}, {L"Top", 70, 30, false, false, true}};
  struct Case {
    bool onMouseUp;
    LX_3dPoint picked;
    std::vector<UINT> moveFlags;
  };
  const Case cases[] = {
      // The press picks; what the pointer does after it changes nothing.
      {false, {-3, 2, 0}, {0}},
      // The press changes nothing; moves go on with the button; the
      // release picks.
      {true, {2, 2, 0}, {0, MK_LBUTTON, MK_LBUTTON}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.onMouseUp);
    TrackingGetPoint get;
    g_steps = drag;
    g_on_mouse_up = c.onMouseUp;
    ASSERT_EQ(Ask(get), CQuarnGet::point);
    EXPECT_TRUE(Near(get.Point(), c.picked)) << Text(get.Point());
    std::vector<UINT> flags;
    for (const TrackingGetPoint::Move& m : get.moves) flags.push_back(m.flags);
    EXPECT_EQ(flags, c.moveFlags);
    EXPECT_FALSE(get.PicksOnMouseUp());   // only while it waits
  }

  // A release alone picks for a getter that waits for it (the press went
  // to the getter before), and a press alone leaves it waiting.
  TrackingGetPoint get;
  g_on_mouse_up = true;
  g_steps = {{L"Top", 70, 30, false, true}};
  EXPECT_EQ(Ask(get, L"_Pointer 1,1,1"), CQuarnGet::point);
  EXPECT_TRUE(Near(get.Point(), {1, 1, 1}));
  g_steps = {{L"Top", 70, 30, false, false, true}};
  EXPECT_EQ(Ask(get), CQuarnGet::point);
  EXPECT_TRUE(Near(get.Point(), {2, 2, 0}));
}

TEST_F(QuarnGetPointTest, LinesCirclesSpheresAndTheConstructionPlaneTakePointedAndTypedPoints) {
  using Constrain = std::function<bool(CQuarnGetPoint&)>;
  const LX_Line xAxis({0, 0, 0}, {1, 0, 0});
  const LX_Line raisedY({0, -1, 2}, {0, 1, 2});
  const LX_Circle ground(LX_Plane(), 2);
  const LX_Circle level(LX_Plane(LX_3dPoint(0, 0, 5), LX_3dVector(0, 0, 1)), 2);
  const LX_Sphere ball(LX_3dPoint(0, 0, 0), 2);
  const double r5 = 1 / std::sqrt(5.0);
  // The constraint onto a shape of the test (which outlives the table).
  auto held = [](const auto& shape) -> Constrain { return [&shape](CQuarnGetPoint& g) { return g.Constrain(shape); }; };
  // The construction-plane constraint with a base point.
  auto onPlane = [](LX_3dPoint base, bool throughBase) -> Constrain {
    return [base, throughBase](CQuarnGetPoint& g) {
      g.SetBasePoint(base);
      return g.ConstrainToConstructionPlane(throughBase);
    };
  };
  struct Case {
    const char* what;
    Constrain constrain;
    std::vector<Step> steps;
    const wchar_t* typed;
    LX_3dPoint expected;
  };
  const Case cases[] = {
      {"line, from above", held(xAxis), {{L"Top", 70, 30, true}}, L"", {2, 0, 0}},
      {"line, typed", held(xAxis), {}, L"3,4,5", {3, 0, 0}},
      // The pixel's line through (5, 0, 0) passes the raised line where it
      // crosses y = 0.
      {"line, in perspective", held(raisedY), {{L"Perspective", 75, 50, true}}, L"", {0, 0, 2}},
      {"circle, from above", held(ground), {{L"Top", 70, 30, true}}, L"", {std::sqrt(2.0), std::sqrt(2.0), 0}},
      {"circle, typed", held(ground), {}, L"0,3,7", {0, 2, 0}},
      // The camera's axis runs along the circle's plane and through the
      // circle: where it first crosses it.
      {"circle, along its plane", held(level), {{L"Front", 50, 50, true}}, L"", {0, -2, 5}},
      // Along the plane, passing beside the circle: its nearest point.
      {"circle, along its plane beside it", held(level), {{L"Front", 75, 50, true}}, L"", {4 * r5, -2 * r5, 5}},
      {"sphere, from above", held(ball), {{L"Top", 60, 50, true}}, L"", {1, 0, std::sqrt(3.0)}},
      {"sphere, missed from above", held(ball), {{L"Top", 80, 50, true}}, L"", {2, 0, 0}},
      {"sphere, missed in perspective", held(ball), {{L"Perspective", 75, 50, true}}, L"", {4 * r5, 0, 2 * r5}},
      {"sphere, typed", held(ball), {}, L"0,0,5", {0, 0, 2}},
      // Unconstrained, a side view picks on its own construction plane.
      {"nothing, from the right", nullptr, {{L"Right", 75, 20, true}}, L"", {0, 2.5, 3}},
      {"construction plane through the base", onPlane({0, 0, 2}, true), {{L"Top", 70, 30, true}}, L"", {2, 2, 2}},
      {"construction plane, typed", onPlane({0, 0, 2}, true), {}, L"1,1,7", {1, 1, 2}},
      {"construction plane of its own", onPlane({0, 0, 2}, false), {{L"Top", 70, 30, true}}, L"", {2, 2, 0}},
      {"construction plane of the side view", onPlane({4, 0, 0}, true), {{L"Right", 75, 20, true}}, L"", {4, 2.5, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(doc_->SetActiveView(&View(L"Top")));
    CQuarnGetPoint get;
    if (c.constrain) ASSERT_TRUE(c.constrain(get));
    g_steps = c.steps;
    ASSERT_EQ(Ask(get, std::wstring(L"_Pointer ") + c.typed), CQuarnGet::point);
    EXPECT_TRUE(Near(get.Point(), c.expected, 1e-9)) << Text(get.Point());
  }

  // What is not valid is refused and the constraint before stays.
  CQuarnGetPoint get;
  ASSERT_TRUE(get.Constrain(xAxis));
  EXPECT_FALSE(get.Constrain(LX_Line({1, 1, 1}, {1, 1, 1})));
  EXPECT_FALSE(get.Constrain(LX_Circle(LX_Plane(), 0)));
  EXPECT_FALSE(get.Constrain(LX_Sphere(LX_3dPoint(0, 0, 0), -1)));
  g_steps.clear();
  ASSERT_EQ(Ask(get, L"_Pointer 3,4,5"), CQuarnGet::point);
  EXPECT_TRUE(Near(get.Point(), {3, 0, 0}));

  // A typed point with no single nearest point cancels with a message.
  ASSERT_TRUE(get.Constrain(ball));
  EXPECT_EQ(Ask(get, L"_Pointer 0,0,0"), CQuarnGet::cancel);
  EXPECT_TRUE(HistoryHas(L"The point 0,0,0 has no single closest point on the sphere the point is held to."));
  ASSERT_TRUE(get.Constrain(ground));
  EXPECT_EQ(Ask(get, L"_Pointer 0,0,4"), CQuarnGet::cancel);
  EXPECT_TRUE(HistoryHas(L"The point 0,0,4 has no single closest point on the circle the point is held to."));
}

TEST_F(QuarnGetPointTest, TheConstructionPlaneFacesTheCameraOfParallelViews) {
  struct Case {
    LX::view_projection projection;
    LX_3dVector direction;
    LX_3dVector normal;
  };
  const Case cases[] = {
      {LX::parallel_view, {0, 0, -1}, {0, 0, 1}},      // top
      {LX::parallel_view, {0, 0, 1}, {0, 0, 1}},       // bottom
      {LX::parallel_view, {0, 1, 0}, {0, 1, 0}},       // front
      {LX::parallel_view, {0, -1, 0}, {0, 1, 0}},      // back
      {LX::parallel_view, {-1, 0, 0}, {1, 0, 0}},      // right
      {LX::parallel_view, {1, -3, -1}, {0, 1, 0}},     // mostly from the front
      {LX::parallel_view, {1, 1, -1}, {0, 0, 1}},      // even: x-y first
      {LX::perspective_view, {0, 1, 0}, {0, 0, 1}},    // perspective: the ground
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(LX_3dPoint(c.direction.x, c.direction.y, c.direction.z)));
    LX_3dVector up = std::fabs(c.direction.z) > 0.9 ? LX_3dVector::YAxis : LX_3dVector::ZAxis;
    SetView(L"Right", c.projection, {0, 0, 0}, c.direction, up, 5.0);
    const LX_Plane plane = Viewport(L"Right").ConstructionPlane();
    EXPECT_TRUE(plane.IsValid());
    EXPECT_TRUE(Near(LX_3dPoint(plane.Normal().x, plane.Normal().y, plane.Normal().z),
                     LX_3dPoint(c.normal.x, c.normal.y, c.normal.z)));
    EXPECT_TRUE(Near(plane.Origin(), {0, 0, 0}));
  }
}

TEST_F(QuarnGetPointTest, SnapPointsAndTheGridTakeMousePointsOnly) {
  // Top: pixel (x, y) is world ((x - 50) / 10, (50 - y) / 10, 0).
  const LX_3dPoint a(2, 2, 0), b(2.5, 2, 0), c(1.6, 2, 0), onAxis(2, 0, 0);
  const LX_Line xAxis({0, 0, 0}, {1, 0, 0});
  const LX_Plane raised(LX_3dPoint(0, 0, 2), LX_3dVector(0, 0, 1));
  struct Case {
    const char* what;
    std::vector<LX_3dPoint> snaps;
    bool grid;
    std::function<bool(CQuarnGetPoint&)> constrain;
    Step step;
    const wchar_t* typed;
    LX_3dPoint expected;
  };
  const Step none{nullptr, 0, 0};
  const Case cases[] = {
      {"the nearer snap", {a, b}, false, nullptr, {L"Top", 78, 30, true}, L"", b},
      {"the other nearer snap", {a, b}, false, nullptr, {L"Top", 72, 30, true}, L"", a},
      {"too far from both", {a, b}, false, nullptr, {L"Top", 86, 30, true}, L"", {3.6, 2, 0}},
      {"a tie goes to the first added", {a, c}, false, nullptr, {L"Top", 68, 30, true}, L"", a},
      {"a tie the other way round", {c, a}, false, nullptr, {L"Top", 68, 30, true}, L"", c},
      {"ten pixels away", {a}, false, nullptr, {L"Top", 80, 30, true}, L"", a},
      {"eleven pixels away", {a}, false, nullptr, {L"Top", 70, 41, true}, L"", {2, 0.9, 0}},
      // Measured from the constrained point, not from the pointer.
      {"after the constraint", {onAxis}, false, [&](CQuarnGetPoint& g) { return g.Constrain(xAxis); },
       {L"Top", 72, 10, true}, L"", onAxis},
      {"typed points are not snapped", {a}, false, nullptr, none, L"2.1,2,0", {2.1, 2, 0}},
      {"the grid", {}, true, nullptr, {L"Top", 77, 34, true}, L"", {3, 2, 0}},
      {"a snap before the grid", {b}, true, nullptr, {L"Top", 77, 34, true}, L"", b},
      {"no grid with a constraint", {}, true, [&](CQuarnGetPoint& g) { return g.Constrain(raised); },
       {L"Top", 77, 34, true}, L"", {2.7, 1.6, 2}},
      {"the grid of a side view", {}, true, nullptr, {L"Right", 77, 24, true}, L"", {0, 3, 3}},
      {"no grid for typed points", {}, true, nullptr, none, L"2.1,2,0", {2.1, 2, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    App().AppSettings().EnableGridSnap(k.grid);
    CQuarnGetPoint get;
    for (const LX_3dPoint& p : k.snaps) get.AddSnapPoint(p);
    EXPECT_EQ(get.SnapPointCount(), static_cast<int>(k.snaps.size()));
    if (k.constrain) ASSERT_TRUE(k.constrain(get));
    g_steps.clear();
    if (k.step.view != nullptr) g_steps.push_back(k.step);
    ASSERT_EQ(Ask(get, std::wstring(L"_Pointer ") + k.typed), CQuarnGet::point);
    EXPECT_TRUE(Near(get.Point(), k.expected, 1e-9)) << Text(get.Point());
  }

  // Cleared, the snap points take nothing.
  App().AppSettings().EnableGridSnap(false);
  CQuarnGetPoint get;
  get.AddSnapPoint(a);
  get.ClearSnapPoints();
  EXPECT_EQ(get.SnapPointCount(), 0);
  g_steps = {{L"Top", 72, 30, true}};
  ASSERT_EQ(Ask(get), CQuarnGet::point);
  EXPECT_TRUE(Near(get.Point(), {2.2, 2, 0}));

  // SetPoint puts the answer and the current point onto a point exactly.
  get.SetPoint(b);
  EXPECT_TRUE(Near(get.Point(), b, 0));
  LX_3dPoint current;
  ASSERT_TRUE(get.CurrentPoint(current));
  EXPECT_TRUE(Near(current, b, 0));
}

TEST_F(QuarnGetPointTest, APointGetterAnswersNumbersAndNothingOnlyWhenAsked) {
  struct Case {
    const char* what;
    bool number, zero, nothing;
    const wchar_t* input;
    CQuarnGet::result result;
    double value;
  };
  const Case cases[] = {
      {"a number not asked for", false, true, false, L"5", CQuarnGet::cancel, 0},
      {"a number", true, true, false, L"5", CQuarnGet::number, 5},
      {"a negative number", true, false, false, L"-2.5", CQuarnGet::number, -2.5},
      {"zero not accepted", true, false, false, L"0", CQuarnGet::cancel, 0},
      {"a point among numbers", true, true, false, L"1,2,3", CQuarnGet::point, 0},
      {"Enter, nothing accepted", false, true, true, L"_Enter", CQuarnGet::nothing, 0},
      {"Enter, nothing not accepted", true, true, false, L"_Enter", CQuarnGet::cancel, 0},
      {"cancelled", true, true, true, L"!", CQuarnGet::cancel, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CQuarnGetPoint get;
    if (c.number) get.AcceptNumber(true, c.zero);
    get.AcceptNothing(c.nothing);
    ASSERT_EQ(Ask(get, c.input), c.result);
    if (c.result == CQuarnGet::number) EXPECT_EQ(get.Number(), c.value);
    if (c.result == CQuarnGet::point) EXPECT_TRUE(Near(get.Point(), {1, 2, 3}));
  }
  EXPECT_TRUE(HistoryHas(L"Invalid input \"5\": a point x,y,z is expected."));
}

TEST_F(QuarnGetPointTest, CirclesArcsSurfacesAndScreenLinesAppearInTheFrame) {
  // A circle of radius 3 about the origin in green, a 4 x 4 rectangle from
  // (-4, -4) in red with one iso curve each way (wireDensity), a line of
  // pixels along row 95 and a quarter arc of radius 4.5 in the mark colour.
  const LX_Circle circle(LX_Plane(), 3);
  const LX_PlaneSurface rectangle(LX_Plane(LX_3dPoint(-4, -4, 0), LX_3dVector(1, 0, 0), LX_3dVector(0, 1, 0)), 4, 4);
  LX_Arc arc;
  const bool arcs = arc.Create(LX_Circle(LX_Plane(), 4.5), 0.0, LX_PI / 2);
  int density = 1;
  std::vector<bool> drawn;
  LambdaConduit conduit(CQuarnDisplayConduit::channel_draw, [&](CQuarnDisplayPipeline& p, UINT) {
    CQuarnViewport& vp = p.Viewport();
    vp.SetDrawColor(LX_Color::FromCOLORREF(kGreen));
    drawn = {vp.DrawCircle(circle), p.Draw2dLine(5, 95, 40, 95, kMark)};
    p.PushObjectColor(LX_Color::FromCOLORREF(kRed));
    drawn.push_back(vp.DrawSurface(rectangle, density));
    p.PopObjectColor();
    vp.SetDrawColor(LX_Color::FromCOLORREF(kMark));
    if (arcs) drawn.push_back(vp.DrawArc(arc));
    // What is not valid draws nothing.
    drawn.push_back(!vp.DrawCircle(LX_Circle(LX_Plane(), 0)));
    drawn.push_back(!vp.DrawArc(LX_Arc()));
  });
  conduit.Enable();
  CQuarnView& top = View(L"Top");
  top.Redraw();
  EXPECT_EQ(drawn, std::vector<bool>(arcs ? 6 : 5, true));
  struct Probe {
    int x, y;
    COLORREF color;
  };
  const Probe probes[] = {
      {80, 50, kGreen}, {50, 20, kGreen}, {65, 35, kBackground},
      {5, 95, kMark},   {40, 95, kMark},  {20, 95, kMark},  {41, 95, kBackground}, {4, 95, kBackground},
      // The outline at x = -4 and x = 0, the iso curves at x, y = -2.
      {10, 70, kRed},   {50, 80, kRed},   {30, 85, kRed},   {40, 70, kRed},   {15, 85, kBackground},
  };
  for (const Probe& probe : probes)
    EXPECT_EQ(Shown(L"Top", probe.x, probe.y), probe.color) << probe.x << "," << probe.y;

  // Without iso curves the outline only.
  density = 0;
  top.Redraw();
  EXPECT_EQ(Shown(L"Top", 10, 70), kRed);
  EXPECT_EQ(Shown(L"Top", 30, 85), kBackground);

  // Outside a frame nothing is drawn.
  EXPECT_FALSE(Viewport(L"Top").DrawCircle(circle));
  EXPECT_FALSE(Viewport(L"Top").DrawSurface(rectangle));

  if (!arcs) GTEST_SKIP() << "the toolkit makes no arcs here yet";
  EXPECT_EQ(Shown(L"Top", 95, 50), kMark);
  EXPECT_EQ(Shown(L"Top", 50, 5), kMark);
  EXPECT_EQ(Shown(L"Top", 5, 50), kBackground);
}

TEST_F(QuarnGetPointTest, ADragShowsTheConduitsAndTheFeedbackInTheFrameAFileIsSavedFrom) {
  // A drag getter that starts its conduit at the first move, as the
  // editors' drag getters do: the conduit adds a far box to the scene and
  // draws a green point at (-3, -3) in the drawing channel.
  int boxes = 0;
  LambdaConduit conduit(CQuarnDisplayConduit::channel_bounding_box | CQuarnDisplayConduit::channel_draw,
                        [&](CQuarnDisplayPipeline& p, UINT channel) {
                          if (channel == CQuarnDisplayConduit::channel_bounding_box) {
                            ++boxes;
                            p.AddToSceneBoundingBox(LX_BoundingBox({-3, -3, -500}, {-3, -3, -400}));
                            return;
                          }
                          p.DrawPoint({-3, -3, -450}, kGreen, 3);
                        });
  class DragGetPoint : public TrackingGetPoint {
   public:
    explicit DragGetPoint(CQuarnDisplayConduit& conduit) : m_conduit(conduit) {}
    void OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point, const POINT* viewPoint) override {
      m_conduit.Enable();
      TrackingGetPoint::OnMouseMove(vp, flags, point, viewPoint);
    }

   private:
    CQuarnDisplayConduit& m_conduit;
  } get(conduit);
  const std::string file = Home() + "/drag.png";
  std::vector<COLORREF> seen;
  g_steps = {{L"Top", 20, 30, false, true}, {L"Top", 60, 40}};
  g_after_step = [&](const Step& s) {
    if (s.down) return;
    // What SaveViewImage saves: the frame as it stands, brought up to date.
    View(L"Top").UpdateFrame();
    ASSERT_TRUE(win32::SaveWindowAsPng(View(L"Top").Window(), file));
    seen = {Shown(L"Top", 20, 80), Shown(L"Top", 60, 40), Shown(L"Top", 20, 30)};
  };
  g_on_mouse_up = true;
  EXPECT_EQ(Ask(get, L"_Pointer !"), CQuarnGet::cancel);
  // The conduit's point (its depth far beyond the view's own far plane) and
  // the getter's mark at the pointer; not the mark where the drag began.
  EXPECT_EQ(seen, (std::vector<COLORREF>{kGreen, kMark, kBackground}));
  EXPECT_GE(boxes, 2);
  EXPECT_TRUE(std::ifstream(file).good());
  conduit.Disable();
}

}  // namespace
