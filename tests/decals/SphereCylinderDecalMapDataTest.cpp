// The editing state of spherical and cylindrical placements: its control
// points and frame arcs, the azimuth range made to start at 0 with the
// decal kept in place, copies, the guides the size handles move along,
// and what it draws into a real view.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "decals/SphereCylinderDecalMapData.h"

namespace {

constexpr double kPi = LX_PI;
const double kR2 = std::sqrt(2.0), kR3 = std::sqrt(3.0), kH = std::sqrt(0.5);

std::string Text(const LX_3dPoint& p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}
::testing::AssertionResult Near(const LX_3dPoint& a, const LX_3dPoint& b, double tolerance = 1e-9) {
  if (a.DistanceTo(b) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Text(a) << " is not " << Text(b);
}

LX_Sphere WorldSphere(const LX_3dPoint& centre, double radius) { return LX_Sphere(centre, radius); }

// The state of the host's settings: a fresh host per test.
class SphereCylinderStateTest : public VantorTest {};

TEST_F(SphereCylinderStateTest, AFreshStateHasNoPointsAndNoGuides) {
  for (bool cylinder : {false, true}) {
    SCOPED_TRACE(cylinder);
    const CVantorEditSphereOrCylinderDecalMapData state(cylinder);
    EXPECT_EQ(state.m_ControlPoints.Count(), 0);
    EXPECT_FALSE(state.HasControlPoints());
    EXPECT_EQ(state.m_FrameArcs.Count(), 0);
    EXPECT_EQ(state.m_PickedIndex, -1);
    EXPECT_EQ(state.m_ImageWidth, -1);
    EXPECT_EQ(state.m_ImageHeight, -1);
    EXPECT_EQ(state.m_AltitudeStart, cylinder ? 0.0 : -kPi / 4);
    for (bool enabled : state.m_Enabled) EXPECT_TRUE(enabled);
    LX_Arc arc;
    LX_Line line;
    LX_RevSurface band;
    EXPECT_FALSE(state.GetHeightGuide(arc, line, 2));
    EXPECT_FALSE(state.GetCornerGuideSurface(band, 7));
  }
}

TEST_F(SphereCylinderStateTest, TheDefaultRangeOnAUnitSphere) {
  CVantorEditSphereOrCylinderDecalMapData state(false);
  state.SetSphereGeometry(WorldSphere({0, 0, 0}, 1.0), state.m_AzimuthStart, state.m_AzimuthStop, state.m_AltitudeStart,
                          state.m_AltitudeStop);
  ASSERT_EQ(state.m_ControlPoints.Count(), 14);
  const LX_3dPoint p4(std::cos(kPi / 4), std::sin(kPi / 4), 0);
  EXPECT_TRUE(Near(state.m_ControlPoints[4], p4));
  EXPECT_TRUE(Near(state.m_ControlPoints[5], p4 * 1.25));
  EXPECT_TRUE(Near(state.m_ControlPoints[11], p4 / 2));
  EXPECT_TRUE(Near(state.m_ControlPoints[13], {0, 0, 0.5}));
  EXPECT_EQ(state.BuildControlPoints(), 14);
}

// Every point of one sphere and one cylinder placement, worked out by hand.
TEST_F(SphereCylinderStateTest, AllFourteenPoints) {
  const LX_3dPoint c(1, 2, 3);
  const struct {
    const char* what;
    bool cylinder;
    double a1, b0, b1, h;
    LX_3dPoint points[14];
  } cases[] = {
      {"sphere of radius 2, azimuth 0..pi, altitude -pi/6..pi/3",
       false,
       kPi,
       -kPi / 6,
       kPi / 3,
       0,
       {{3, 2, 3},
        {-1, 2, 3},
        {1, 3, 3 + kR3},
        {1, 2 + kR3, 2},
        {1, 4, 3},
        {1, 4.5, 3},
        c,
        {0, 2, 3 + kR3},
        {2, 2, 3 + kR3},
        {1 - kR3, 2, 2},
        {1 + kR3, 2, 2},
        {1, 3, 3},
        {0, 2, 3},
        {1, 2, 4}}},
      {"cylinder of radius 2, azimuth 0..pi/2, height 4",
       true,
       kPi / 2,
       0,
       0,
       4,
       {{3, 2, 3},
        {1, 4, 3},
        {1 + kR2, 2 + kR2, 5},
        {1 + kR2, 2 + kR2, 1},
        {1 + kR2, 2 + kR2, 3},
        {1 + 1.25 * kR2, 2 + 1.25 * kR2, 3},
        c,
        {1, 4, 5},
        {3, 2, 5},
        {1, 4, 1},
        {3, 2, 1},
        {1 + kH, 2 + kH, 3},
        {1 - kH, 2 + kH, 3},
        {1, 2, 4}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    CVantorEditSphereOrCylinderDecalMapData state(k.cylinder);
    if (k.cylinder)
      state.SetCylinder(L"C:\\decal.png", WorldSphere(c, 2), 0, k.a1, k.h);
    else
      state.SetSphere(L"C:\\decal.png", WorldSphere(c, 2), 0, k.a1, k.b0, k.b1);
    ASSERT_EQ(state.m_ControlPoints.Count(), 14);
    for (int i = 0; i < 14; ++i) EXPECT_TRUE(Near(state.m_ControlPoints[i], k.points[i])) << "point " << i;
    // A cylinder keeps the three edge arcs and no altitudes, a sphere six
    // arcs and no height.
    EXPECT_EQ(state.m_FrameArcs.Count(), k.cylinder ? 3 : 6);
    EXPECT_EQ(state.m_AltitudeStart, k.b0);
    EXPECT_EQ(state.m_AltitudeStop, k.b1);
    EXPECT_EQ(state.m_Height, k.h);
    for (int i = 0; i < state.m_FrameArcs.Count(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(state.m_FrameArcs[i].IsValid());
    }
    // The edges end at the corners; the meridians run from b0 up to b1.
    EXPECT_TRUE(Near(state.m_FrameArcs[0].EndPoint(), k.points[7]));
    EXPECT_TRUE(Near(state.m_FrameArcs[2].StartPoint(), k.points[10]));
    if (!k.cylinder) {
      EXPECT_TRUE(Near(state.m_FrameArcs[3].StartPoint(), k.points[10]));
      EXPECT_TRUE(Near(state.m_FrameArcs[5].EndPoint(), k.points[7]));
      EXPECT_TRUE(Near(state.m_FrameArcs[4].EndPoint(), k.points[2]));
    }
    // The sprites stand on the centre and the three rotate handles.
    EXPECT_TRUE(Near(state.m_Sprites.m_BasePoint, c));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Near(state.m_Sprites.m_Cones[i].plane.origin, k.points[11 + i]));
  }
}

// A range that does not start at 0 is made to by turning the frame: the
// decal stays where it was on the sphere.
TEST_F(SphereCylinderStateTest, TheAzimuthRangeStartsAtZeroAndTheDecalStaysPut) {
  for (bool cylinder : {false, true}) {
    SCOPED_TRACE(cylinder);
    CVantorEditSphereOrCylinderDecalMapData state(cylinder);
    const LX_Sphere sphere = WorldSphere({0, 0, 0}, 1.0);
    if (cylinder)
      state.SetCylinder(L"C:\\decal.png", sphere, 0.5, 2.0, 1.0);
    else
      state.SetSphere(L"C:\\decal.png", sphere, 0.5, 2.0, -0.2, 0.6);
    EXPECT_EQ(state.m_ImageFileName, LX_wString(L"C:\\decal.png"));
    EXPECT_EQ(state.m_AzimuthStart, 0.0);
    EXPECT_NEAR(state.m_AzimuthStop, 1.5, 1e-15);
    EXPECT_TRUE(Near(LX_3dPoint(state.m_Sphere.plane.xaxis), {std::cos(0.5), std::sin(0.5), 0}));
    EXPECT_TRUE(Near(LX_3dPoint(state.m_Sphere.plane.zaxis), {0, 0, 1}));
    EXPECT_TRUE(Near(state.m_ControlPoints[0], {std::cos(0.5), std::sin(0.5), 0}));
    EXPECT_TRUE(Near(state.m_ControlPoints[1], {std::cos(2.0), std::sin(2.0), 0}));
    EXPECT_TRUE(Near(state.m_ControlPoints[4], {std::cos(1.25), std::sin(1.25), 0}));
  }
  // A range that starts at 0 leaves the frame as it was.
  CVantorEditSphereOrCylinderDecalMapData state(false);
  LX_Sphere tilted(LX_Plane(LX_3dPoint(0, 0, 0), LX_3dVector(0, 1, 0), LX_3dVector(0, 0, 1)), 2);
  state.SetSphereGeometry(tilted, 0, 1, -0.1, 0.1);
  EXPECT_EQ(state.m_Sphere.plane.xaxis, tilted.plane.xaxis);
}

TEST_F(SphereCylinderStateTest, CopiesTakeEverythingAndTakingOverGeometryOnlyTheGeometry) {
  CVantorEditSphereOrCylinderDecalMapData source(true);
  source.SetCylinder(L"C:\\a.png", WorldSphere({1, 1, 1}, 3), 0, 2, 5);
  source.m_ImageWidth = 200;
  source.m_ImageHeight = 100;
  source.m_Enabled[5] = false;
  source.m_PickedIndex = 7;

  const CVantorEditSphereOrCylinderDecalMapData copy(source);
  EXPECT_TRUE(copy.m_bCylinder);
  EXPECT_EQ(copy.m_ImageFileName, LX_wString(L"C:\\a.png"));
  EXPECT_EQ(copy.m_ImageWidth, 200);
  EXPECT_EQ(copy.m_ImageHeight, 100);
  EXPECT_FALSE(copy.m_Enabled[5]);
  EXPECT_EQ(copy.m_PickedIndex, 7);
  EXPECT_EQ(copy.m_Height, 5);
  ASSERT_EQ(copy.m_ControlPoints.Count(), 14);
  EXPECT_TRUE(Near(copy.m_ControlPoints[2], source.m_ControlPoints[2], 0));
  EXPECT_EQ(copy.m_FrameArcs.Count(), 3);
  CVantorEditSphereOrCylinderDecalMapData self(source);
  const CVantorEditSphereOrCylinderDecalMapData& alias = self;
  self = alias;
  EXPECT_EQ(self.m_ImageFileName, LX_wString(L"C:\\a.png"));

  // Taking over a finished drag: the geometry only.
  CVantorEditSphereOrCylinderDecalMapData editor(true);
  editor.SetCylinder(L"C:\\b.png", WorldSphere({0, 0, 0}, 1), 0, 1, 1);
  editor.m_Enabled[2] = false;
  editor.m_PickedIndex = 3;
  editor.CopyGeometryFrom(source);
  EXPECT_TRUE(Near(editor.m_Sphere.Center(), {1, 1, 1}));
  EXPECT_EQ(editor.m_Sphere.Radius(), 3);
  EXPECT_EQ(editor.m_AzimuthStop, 2);
  EXPECT_EQ(editor.m_Height, 5);
  EXPECT_TRUE(Near(editor.m_ControlPoints[2], source.m_ControlPoints[2]));
  EXPECT_EQ(editor.m_ImageFileName, LX_wString(L"C:\\b.png"));
  EXPECT_EQ(editor.m_ImageWidth, -1);
  EXPECT_FALSE(editor.m_Enabled[2]);
  EXPECT_TRUE(editor.m_Enabled[5]);
  EXPECT_EQ(editor.m_PickedIndex, 3);

  // Kinds differ: nothing changes.
  CVantorEditSphereOrCylinderDecalMapData sphere(false);
  sphere.SetSphere(L"C:\\c.png", WorldSphere({0, 0, 0}, 1), 0, 1, -0.5, 0.5);
  sphere.CopyGeometryFrom(source);
  EXPECT_EQ(sphere.m_Sphere.Radius(), 1);
  EXPECT_EQ(sphere.m_AzimuthStop, 1);
  EXPECT_EQ(sphere.m_AltitudeStop, 0.5);
  EXPECT_EQ(sphere.m_FrameArcs.Count(), 6);
}

TEST_F(SphereCylinderStateTest, WidthGuidesAreTheHalvesOfTheMiddleCircle) {
  CVantorEditSphereOrCylinderDecalMapData state(false);
  state.SetSphereGeometry(WorldSphere({0, 0, 0}, 1), 0, kPi / 2, -kPi / 4, kPi / 4);
  const auto onEquator = [](double a) { return LX_3dPoint(std::cos(a), std::sin(a), 0); };
  const double gap = 0.00005;
  const struct {
    int index;
    LX_3dPoint start, through, end;
  } cases[] = {
      // From the decal's centre through azimuth 0 to just short of across.
      {0, onEquator(kPi / 4), onEquator(0), onEquator(kPi / 4 + kPi - gap)},
      // The same turned half a turn: through azimuth pi.
      {1, onEquator(kPi / 4 + kPi), onEquator(kPi), onEquator(kPi / 4 - gap)},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.index);
    LX_Arc arc;
    state.GetWidthGuide(k.index, arc);
    ASSERT_TRUE(arc.IsValid());
    EXPECT_TRUE(Near(arc.StartPoint(), k.start));
    EXPECT_TRUE(Near(arc.EndPoint(), k.end));
    LX_3dPoint closest;
    ASSERT_TRUE(arc.ClosestPointTo(k.through, closest));
    EXPECT_TRUE(Near(closest, k.through));
    // The decal's stop point 1 lies on guide 1 only.
    ASSERT_TRUE(arc.ClosestPointTo(state.m_ControlPoints[1], closest));
    EXPECT_EQ(Near(closest, state.m_ControlPoints[1], 1e-6), k.index == 1);
  }
}

TEST_F(SphereCylinderStateTest, HeightGuidesAreLinesOnCylindersAndArcsOnSpheres) {
  CVantorEditSphereOrCylinderDecalMapData cylinder(true);
  cylinder.SetCylinderGeometry(WorldSphere({0, 0, 0}, 2), 0, kPi / 2, 4);
  const LX_3dPoint* p = cylinder.m_ControlPoints.Array();
  const struct {
    int index;
    LX_3dPoint from, to;
  } lines[] = {{2, p[2], p[4]}, {3, p[4], p[3]}, {7, p[9], p[7]}, {10, p[9], p[7]}};
  for (const auto& k : lines) {
    SCOPED_TRACE(k.index);
    LX_Arc arc;
    LX_Line line;
    EXPECT_FALSE(cylinder.GetHeightGuide(arc, line, k.index));
    EXPECT_TRUE(Near(line.from, k.from));
    EXPECT_TRUE(Near(line.to, k.to));
  }

  CVantorEditSphereOrCylinderDecalMapData sphere(false);
  sphere.SetSphereGeometry(WorldSphere({0, 0, 0}, 2), 0, kPi / 2, -0.4, 0.6);
  const LX_3dPoint* q = sphere.m_ControlPoints.Array();
  const struct {
    int index;
    LX_3dPoint start, through, end;
  } arcs[] = {
      {2, {0, 0, 2}, q[2], q[4]},
      {3, {0, 0, -2}, q[3], q[4]},
      {8, {0, 0, 2}, q[7], q[1]},
  };
  for (const auto& k : arcs) {
    SCOPED_TRACE(k.index);
    LX_Arc arc;
    LX_Line line;
    ASSERT_TRUE(sphere.GetHeightGuide(arc, line, k.index));
    ASSERT_TRUE(arc.IsValid());
    EXPECT_NEAR(arc.Radius(), 2, 1e-9);
    EXPECT_TRUE(Near(arc.Center(), {0, 0, 0}));
    EXPECT_TRUE(Near(arc.StartPoint(), k.start));
    EXPECT_TRUE(Near(arc.EndPoint(), k.end));
    LX_3dPoint closest;
    ASSERT_TRUE(arc.ClosestPointTo(k.through, closest));
    EXPECT_TRUE(Near(closest, k.through));
  }
}

// The band a corner moves on: only corners have one; it lies on the
// corner's side of the decal's centre, above or below the middle line, and
// a cylinder's is as tall as a full turn at the larger of the image's and
// the decal's proportions.
TEST_F(SphereCylinderStateTest, CornerBandsLieOnTheCornersSide) {
  CVantorEditSphereOrCylinderDecalMapData sphere(false);
  sphere.SetSphereGeometry(WorldSphere({0, 0, 0}, 2), 0, kPi / 2, -0.4, 0.6);
  for (int index : {-1, 0, 4, 6, 11, 13, 14}) {
    LX_RevSurface band;
    EXPECT_FALSE(sphere.GetCornerGuideSurface(band, index)) << index;
  }
  const double m = kPi / 4;
  for (int index = 7; index <= 10; ++index) {
    SCOPED_TRACE(index);
    LX_RevSurface band;
    ASSERT_TRUE(sphere.GetCornerGuideSurface(band, index));
    const bool top = index <= 8, stopSide = index == 7 || index == 9;
    double s0, s1, t0, t1;
    ASSERT_TRUE(band.GetDomain(0, &s0, &s1));
    ASSERT_TRUE(band.GetDomain(1, &t0, &t1));
    for (double s : {s0 + (s1 - s0) * 0.1, (s0 + s1) / 2, s1 - (s1 - s0) * 0.1})
      for (double t : {t0 + (t1 - t0) * 0.1, (t0 + t1) / 2, t1 - (t1 - t0) * 0.1}) {
        const LX_3dPoint x = band.PointAt(s, t);
        EXPECT_NEAR(x.DistanceTo({0, 0, 0}), 2, 1e-9);
        EXPECT_EQ(x.z > 0, top);
        // Azimuth measured from the decal's centre: (0, pi) on the stop side.
        double side = std::atan2(x.y, x.x) - m;
        side = std::remainder(side, 2 * kPi);
        EXPECT_EQ(side > 0, stopSide) << side;
      }
  }

  const struct {
    const char* what;
    int width, height;
    double h;
    double halfBand;  // pi R k, R = 1, span pi/2
  } cylinders[] = {
      {"image size not read: ratio 1", -1, -1, 1, kPi},
      {"taller decal than image", 200, 100, 4, 8},
      {"image taller than the decal", 100, 400, 1, 4 * kPi},
  };
  for (const auto& k : cylinders) {
    SCOPED_TRACE(k.what);
    CVantorEditSphereOrCylinderDecalMapData cylinder(true);
    cylinder.m_ImageWidth = k.width;
    cylinder.m_ImageHeight = k.height;
    cylinder.SetCylinderGeometry(WorldSphere({0, 0, 0}, 1), 0, kPi / 2, k.h);
    for (int index : {7, 9}) {
      LX_RevSurface band;
      ASSERT_TRUE(cylinder.GetCornerGuideSurface(band, index));
      const LX_BoundingBox box = band.BoundingBox();
      EXPECT_NEAR(box.m_max.z - box.m_min.z, k.halfBand, 1e-6);
      EXPECT_NEAR(index == 7 ? box.m_min.z : box.m_max.z, 0, 1e-6);
    }
  }
}

// ---- Drawing into a view

// Runs a function over the overlay of each frame.
class OverlayConduit : public CQuarnDisplayConduit {
 public:
  explicit OverlayConduit(std::function<void(CQuarnDisplayPipeline&)> body)
      : CQuarnDisplayConduit(channel_overlay), m_body(std::move(body)) {
    Enable();
  }
  bool ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT, bool&) override {
    m_body(pipeline);
    return true;
  }

 private:
  std::function<void(CQuarnDisplayPipeline&)> m_body;
};

// A document whose Top view is 240 x 240 pixels over x, y in -12..12: ten
// pixels a unit, the origin at pixel (120, 120).
class SphereCylinderDrawTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(Host().NewDocument(), nullptr);
    ASSERT_TRUE(Host().RunScript(L"_SetView View=Top Size=240,240 Lens=1 _Enter", 0));
    view_ = Host().ActiveDoc()->FindView(L"Top");
    ASSERT_NE(view_, nullptr);
  }
  // The pixel at (x, y) once the state has been drawn by the function.
  COLORREF Drawn(const std::function<void(CQuarnDisplayPipeline&)>& draw, int x, int y) {
    OverlayConduit conduit(draw);
    view_->Redraw();
    return view_->Display().Pixel(x, y);
  }
  bool Marked(const std::function<void(CQuarnDisplayPipeline&)>& draw, int x, int y, COLORREF colour) {
    return Drawn(draw, x, y) == colour;
  }
  CQuarnView* view_ = nullptr;
};

TEST_F(SphereCylinderDrawTest, TheOrbitLineNeedsBothItsEndsAndThePickedPointStandsOut) {
  // Radius 3 with the decal's centre on +x: point 4 at (3, 0), 5 at
  // (3.75, 0), 11 at (1.5, 0).
  CVantorEditSphereOrCylinderDecalMapData state(false);
  state.SetSphereGeometry(LX_Sphere({0, 0, 0}, 3), -kPi / 4, kPi / 4, -0.5, 0.5);
  ASSERT_TRUE(Near(state.m_ControlPoints[4], {3, 0, 0}));
  const COLORREF active = state.m_Colours.m_ActiveLayerColor.ToCOLORREF();
  const COLORREF selected = state.m_Colours.m_SelectedColor.ToCOLORREF();
  ASSERT_NE(active, selected);
  const auto points = [&](CQuarnDisplayPipeline& pipeline) { state.DrawControlPoints(pipeline); };
  ASSERT_NE(Drawn([](CQuarnDisplayPipeline&) {}, 142, 120), active);
  const struct {
    const char* what;
    int disabled;
    bool line;
  } cases[] = {
      {"both enabled", -1, true}, {"11 disabled", 11, false}, {"5 disabled", 5, false}, {"another disabled", 4, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    for (bool& e : state.m_Enabled) e = true;
    if (k.disabled >= 0) state.m_Enabled[k.disabled] = false;
    // Between 11 and 4, away from every point.
    EXPECT_EQ(Marked(points, 142, 120, active), k.line);
  }
  for (bool& e : state.m_Enabled) e = true;
  EXPECT_TRUE(Marked(points, 150, 120, active));  // point 4
  state.m_PickedIndex = 4;
  EXPECT_TRUE(Marked(points, 150, 120, selected));
  state.m_Enabled[4] = false;
  EXPECT_NE(Drawn(points, 150, 120), selected);
}

TEST_F(SphereCylinderDrawTest, FullTurnLinesOnlyStandInForSwitchedOffSizeHandles) {
  const LX_Color colour(10, 200, 30);
  const COLORREF rgb = colour.ToCOLORREF();
  const struct {
    const char* what;
    bool cylinder;
    double span;
    std::vector<int> disabled;
    bool lines;
  } cases[] = {
      {"sphere, full turn, handles on", false, 2 * kPi, {}, false},
      {"sphere, full turn, handles off", false, 2 * kPi, {0, 1, 2, 3}, true},
      {"sphere, full turn, one handle on", false, 2 * kPi, {0, 1, 2}, false},
      {"sphere, three quarters, handles off", false, 1.5 * kPi, {0, 1, 2, 3}, false},
      {"cylinder, full turn, handles on", true, 2 * kPi, {}, false},
      {"cylinder, full turn, handles off", true, 2 * kPi, {0, 1, 2, 3}, true},
      // (Not three quarters: its stop edge would lie on the probe.)
      {"cylinder, five eighths, handles off", true, 1.25 * kPi, {0, 1, 2, 3}, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    CVantorEditSphereOrCylinderDecalMapData state(k.cylinder);
    int x = 120, y = 105;
    if (k.cylinder) {
      // The axis along world x, so the lines along the side show from the
      // top: those a quarter turn from the frame's x axis (world y) run
      // along y = 0, where nothing else is at (-1, 0).
      const LX_Plane frame(LX_3dPoint(0, 0, 0), LX_3dVector(0, 1, 0), LX_3dVector(0, 0, 1));
      state.SetCylinderGeometry(LX_Sphere(frame, 3), 0, k.span, 4);
      x = 110, y = 120;
    } else {
      // The meridian at a quarter turn runs along world y.
      state.SetSphereGeometry(LX_Sphere({0, 0, 0}, 3), 0, k.span, -kPi / 4, kPi / 4);
    }
    for (int i : k.disabled) state.m_Enabled[i] = false;
    const auto frame = [&](CQuarnDisplayPipeline& pipeline) { state.DrawFrame(pipeline, colour); };
    EXPECT_EQ(Marked(frame, x, y, rgb), k.lines);
    // The outline itself is always there: the middle circle crosses +x
    // (sphere) or the start edge runs along y = 3 (cylinder).
    EXPECT_TRUE(k.cylinder ? Marked(frame, 120, 90, rgb) : Marked(frame, 150, 120, rgb));
  }
}

}  // namespace
