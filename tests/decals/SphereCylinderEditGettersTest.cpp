// The drags of the sphere and cylinder editor: what each makes of the
// point it ends on (typed, or followed as the pointer moves), the cases
// where a drag must not start, the typed radius with its messages, and the
// orbit's Shift and Ctrl constraints.
#include <QuarnSdk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RoundDecalTestSupport.h"
#include "VantorTest.h"
#include "decals/SphereCylinderEditGetters.h"

namespace {

using namespace rounddecal;

class SphereCylinderEditGettersTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
  }
  void TearDown() override {
    win32::ResetInput();
    VantorTest::TearDown();
  }

  // Runs the body inside a command whose getters read the input.
  CQuarnGet::result Run(const std::wstring& input, const std::function<CQuarnGet::result()>& body) {
    CQuarnGet::result got = CQuarnGet::no_result;
    runner.body = [&] {
      got = body();
      return CQuarnCommand::success;
    };
    Host().ExecuteCommand((L"_RoundDecalRun " + input).c_str());
    return got;
  }

  static std::wstring Typed(const LX_3dPoint& p) {
    wchar_t text[128];
    swprintf(text, 128, L"%.17g,%.17g,%.17g", p.x, p.y, p.z);
    return text;
  }

  CQuarnDoc* doc = nullptr;
  RunBodyCommand runner;
};

TEST(SignedAngleAboutAxis, SignFollowsTheAxisAndZeroVectorsGiveZero) {
  const LX_3dVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1), zero(0, 0, 0);
  struct Case {
    LX_3dVector u, v, n;
    double angle;
  } const cases[] = {
      {x, y, z, kPi / 2},
      {x, y, -z, -kPi / 2},
      {zero, y, z, 0.0},
      {x, zero, z, 0.0},
      {x, -x, z, kPi},
      {x * 3, y * 0.5, z, kPi / 2},
      {x, LX_3dVector(1, -1, 0), z, -kPi / 4},
  };
  for (const Case& c : cases) EXPECT_NEAR(SignedAngleAboutAxis(c.u, c.v, c.n), c.angle, 1e-12);
}

// A state without its control points, or (for move, stretch and radius) no
// document: the drag answers no_result and asks nothing.
TEST_F(SphereCylinderEditGettersTest, DragsThatCannotStartAskNothing) {
  const CVantorEditSphereOrCylinderDecalMapData unbuilt(false);
  const CVantorEditSphereOrCylinderDecalMapData built = SphereState(1, kPi / 2, -kPi / 4, kPi / 4);
  ASSERT_EQ(built.m_ControlPoints.Count(), 14);
  // Each refusal answers no_result and has set no prompt.
  const auto refused = [](const CQuarnGetPoint& getter, CQuarnGet::result r) {
    EXPECT_EQ(r, CQuarnGet::no_result);
    EXPECT_STREQ(getter.CommandPrompt(), L"");
  };
  const auto drags = [&](const CVantorEditSphereOrCylinderDecalMapData& state, bool withOrbitAndRotate) {
    CVantorEditSphereOrCylinderDecalMapMove move(state);
    refused(move, move.MoveCenter(6, LX_3dPoint()));
    CVantorEditSphereOrCylinderDecalMapStretch stretch(state);
    refused(stretch, stretch.StretchHandle(0, LX_3dPoint()));
    CVantorEditSphereOrCylinderDecalMapRadius radius(state);
    refused(radius, radius.AdjustRadius());
    if (withOrbitAndRotate) {
      CVantorEditSphereOrCylinderDecalMapRotate rotate(state);
      refused(rotate, rotate.RotateHandle(11, LX_3dPoint()));
      CVantorEditSphereOrCylinderDecalMapOrbit orbit(state);
      refused(orbit, orbit.OrbitDecal());
    }
  };
  drags(unbuilt, true);
  Host().CloseDocument();
  drags(built, false);
  // Indices a drag does not take.
  doc = Host().NewDocument();
  for (int index : {4, 5, 6, 11, 14}) {
    SCOPED_TRACE(index);
    CVantorEditSphereOrCylinderDecalMapStretch stretch(built);
    refused(stretch, stretch.StretchHandle(index, LX_3dPoint()));
  }
  for (int index : {6, 10, 14}) {
    SCOPED_TRACE(index);
    CVantorEditSphereOrCylinderDecalMapRotate rotate(built);
    refused(rotate, rotate.RotateHandle(index, LX_3dPoint()));
  }
}

// Moving the centre keeps the radius, the frame and the angles; the drag
// shows the working state through its own conduit, without control points.
TEST_F(SphereCylinderEditGettersTest, MovingTheCentreKeepsEverythingElse) {
  const CVantorEditSphereOrCylinderDecalMapData state = SphereState(2, kPi / 2, -kPi / 4, kPi / 4);
  CVantorEditSphereOrCylinderDecalMapMove move(state);
  EXPECT_EQ(Run(L"1,0,0", [&] { return move.MoveCenter(6, state.m_ControlPoints[6]); }), CQuarnGet::point);
  const CVantorEditSphereOrCylinderDecalMapData& w = move.WorkingState();
  ExpectNear(w.m_Sphere.Center(), LX_3dPoint(1, 0, 0));
  EXPECT_EQ(w.m_Sphere.radius, 2.0);
  ExpectNear(w.m_Sphere.plane.xaxis, LX_3dVector::XAxis);
  ExpectNear(w.m_Sphere.plane.zaxis, LX_3dVector::ZAxis);
  EXPECT_EQ(w.m_AzimuthStop, kPi / 2);
  EXPECT_EQ(w.m_AltitudeStart, -kPi / 4);
  EXPECT_EQ(w.m_AltitudeStop, kPi / 4);
  ExpectNear(w.m_ControlPoints[4], LX_3dPoint(1 + 2 * std::cos(kPi / 4), 2 * std::sin(kPi / 4), 0));
  EXPECT_EQ(move.DraggedIndex(), 6);
  ASSERT_NE(move.DragConduit(), nullptr);
  EXPECT_EQ(move.DragConduit()->m_pDragGetter, &move);
  EXPECT_EQ(move.DragConduit()->m_pState, &move.WorkingState());
  EXPECT_FALSE(move.DragConduit()->m_bDrawControlPoints);
  EXPECT_TRUE(move.DragConduit()->m_bDrawAxisSprites);
  EXPECT_STREQ(move.CommandPrompt(), L"Center point");
  // The starting state never changes.
  ExpectNear(move.StartState().m_Sphere.Center(), LX_3dPoint(0, 0, 0));
}

// The rotate handles turn the frame about the local Z (11) and Y (13) axes.
TEST_F(SphereCylinderEditGettersTest, RotateHandlesTurnTheFrameAboutTheirAxis) {
  const CVantorEditSphereOrCylinderDecalMapData state = SphereState(2, kPi / 2, -kPi / 4, kPi / 4);
  struct Case {
    int index;
    LX_3dPoint typed;
    LX_3dVector xaxis, zaxis;
    const wchar_t* prompt;
  } const cases[] = {
      {11, LX_3dPoint(Towards(3 * kPi / 4) * 1.0), Towards(kPi / 2), LX_3dVector::ZAxis, L"Rotate over Z axis"},
      {13, LX_3dPoint(Towards(kPi / 4) * 1.0), LX_3dVector(0.5, -0.5, -std::sqrt(0.5)), Towards(kPi / 4),
       L"Rotate over Y axis"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    CVantorEditSphereOrCylinderDecalMapRotate rotate(state);
    EXPECT_EQ(Run(Typed(c.typed), [&] { return rotate.RotateHandle(c.index, state.m_ControlPoints[c.index]); }),
              CQuarnGet::point);
    const LX_Sphere& s = rotate.WorkingState().m_Sphere;
    ExpectNear(s.plane.xaxis, c.xaxis);
    ExpectNear(s.plane.zaxis, c.zaxis);
    EXPECT_EQ(s.radius, 2.0);
    ExpectNear(s.Center(), LX_3dPoint(0, 0, 0));
    EXPECT_NEAR(rotate.RotationCircle().radius, 1.0, 1e-12);
    EXPECT_STREQ(rotate.CommandPrompt(), c.prompt);
  }
}

// Width and height handles: the decal widens about its centre, which stays
// where it was; a sphere's altitudes stay symmetric; a cylinder's height is
// twice the distance from the middle line.
TEST_F(SphereCylinderEditGettersTest, SideHandlesStretchWidthAndHeight) {
  struct Case {
    const char* name;
    bool cylinder;
    int index;
    LX_3dPoint typed;
    double a1, b1, h;
    double xAzimuth;
  } const cases[] = {
      {"start side out", false, 0, LX_3dPoint(Towards(-kPi / 4)), kPi, kPi / 4, 0, -kPi / 4},
      {"start side in", false, 0, LX_3dPoint(Towards(kPi / 8)), kPi / 4, kPi / 4, 0, kPi / 8},
      {"stop side out", false, 1, LX_3dPoint(Towards(3 * kPi / 4)), kPi, kPi / 4, 0, -kPi / 4},
      {"cylinder width", true, 0, LX_3dPoint(Towards(-kPi / 4)), kPi, 0, 1, -kPi / 4},
      {"sphere top", false, 2, LX_3dPoint(std::cos(kPi / 3) * Towards(kPi / 4) + LX_3dVector(0, 0, std::sin(kPi / 3))),
       kPi / 2, kPi / 3, 0, 0},
      {"sphere bottom", false, 3,
       LX_3dPoint(std::cos(kPi / 6) * Towards(kPi / 4) - LX_3dVector(0, 0, std::sin(kPi / 6))), kPi / 2, kPi / 6, 0, 0},
      {"cylinder top", true, 2, LX_3dPoint(Towards(kPi / 4) + LX_3dVector(0, 0, 3)), kPi / 2, 0, 6, 0},
      {"cylinder bottom", true, 3, LX_3dPoint(Towards(kPi / 4) - LX_3dVector(0, 0, 0.25)), kPi / 2, 0, 0.5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CVantorEditSphereOrCylinderDecalMapData state =
        c.cylinder ? CylinderState(1, kPi / 2, 1) : SphereState(1, kPi / 2, -kPi / 4, kPi / 4);
    CVantorEditSphereOrCylinderDecalMapStretch stretch(state);
    EXPECT_EQ(Run(Typed(c.typed), [&] { return stretch.StretchHandle(c.index, state.m_ControlPoints[c.index]); }),
              CQuarnGet::point);
    EXPECT_TRUE(stretch.IsSideHandle());
    const CVantorEditSphereOrCylinderDecalMapData& w = stretch.WorkingState();
    EXPECT_EQ(w.m_AzimuthStart, 0.0);
    EXPECT_NEAR(w.m_AzimuthStop, c.a1, 1e-9);
    EXPECT_NEAR(w.m_AltitudeStart, -c.b1, 1e-9);
    EXPECT_NEAR(w.m_AltitudeStop, c.b1, 1e-9);
    EXPECT_NEAR(w.m_Height, c.h, 1e-9);
    ExpectNear(w.m_Sphere.plane.xaxis, Towards(c.xAzimuth));
    // The decal's centre stays at azimuth pi/4 of the starting frame.
    ExpectNear(w.m_ControlPoints[4], LX_3dPoint(Towards(kPi / 4)));
  }
}

// A corner takes width and height from the point, then the starting
// proportions win back: the side stretched more relative to them decides.
// A cursor on the middle plane gives a cylinder the height 0.1 first.
TEST_F(SphereCylinderEditGettersTest, CornersKeepTheStartingProportions) {
  const double k = 1 / (kPi / 2);  // the cylinder's height over its arc length
  struct Case {
    const char* name;
    bool cylinder;
    int index;
    LX_3dPoint cursor;
    double a1, b1, h;
  } const cases[] = {
      // Just beyond the centre: the height 0.1 is kept and the span follows.
      {"cylinder, middle plane, narrow", true, 7, LX_3dPoint(Towards(kPi / 4 + 0.05)), 0.1 / k, 0, 0.1},
      // Further out: the width is kept and the height follows it.
      {"cylinder, middle plane, wide", true, 9, LX_3dPoint(Towards(kPi / 4 + 0.5)), 1.0, 0, 1.0 * k},
      {"cylinder, start side, tall", true, 8, LX_3dPoint(Towards(kPi / 4 - 0.25)) + LX_3dVector(0, 0, 1), 2.0 / k, 0,
       2.0},
      // A sphere (altitude range over span 1): tall wins, wide wins.
      {"sphere, stop side, tall", false, 7,
       LX_3dPoint(std::cos(kPi / 3) * Towards(kPi / 4 + kPi / 8) + LX_3dVector(0, 0, std::sin(kPi / 3))), 2 * kPi / 3,
       kPi / 3, 0},
      {"sphere, start side, wide", false, 10,
       LX_3dPoint(std::cos(0.1) * Towards(kPi / 4 - 0.5) - LX_3dVector(0, 0, std::sin(0.1))), 1.0, 0.5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CVantorEditSphereOrCylinderDecalMapData state =
        c.cylinder ? CylinderState(1, kPi / 2, 1) : SphereState(1, kPi / 2, -kPi / 4, kPi / 4);
    CVantorEditSphereOrCylinderDecalMapStretch stretch(state);
    stretch.AcceptNothing(true);
    EXPECT_EQ(Run(L"_Enter", [&] { return stretch.StretchHandle(c.index, state.m_ControlPoints[c.index]); }),
              CQuarnGet::nothing);
    EXPECT_FALSE(stretch.IsSideHandle());
    EXPECT_STREQ(stretch.CommandPrompt(), L"Adjust decal size");
    stretch.Track(c.cursor);
    const CVantorEditSphereOrCylinderDecalMapData& w = stretch.WorkingState();
    EXPECT_NEAR(w.m_AzimuthStop, c.a1, 1e-9);
    EXPECT_NEAR(w.m_AltitudeStart, -c.b1, 1e-9);
    EXPECT_NEAR(w.m_AltitudeStop, c.b1, 1e-9);
    EXPECT_NEAR(w.m_Height, c.h, 1e-9);
    // The middle stays put.
    ExpectNear(w.m_ControlPoints[4], LX_3dPoint(Towards(kPi / 4)));
  }
}

// The radius: typed as a radius or (after the option) a diameter; a value
// that is not positive is refused with a message and asked again. A
// cylinder's height keeps its proportion to the arc length.
TEST_F(SphereCylinderEditGettersTest, TypedRadiusAndDiameter) {
  struct Case {
    const char* name;
    bool cylinder;
    const wchar_t* input;
    double radius, h;
    int refused;
    const wchar_t* prompt;  // the mode the value was typed in
  } const cases[] = {
      {"diameter", false, L"_Diameter 4", 2, 0, 0, L"Diameter"},
      {"zero, then 3", false, L"0 3", 3, 0, 1, L"Radius"},
      {"diameter -1, back to radius 2.5", false, L"_Diameter -1 _Radius 2.5", 2.5, 0, 1, L"Radius"},
      {"cylinder", true, L"2", 2, 2, 0, L"Radius"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host().ClearCommandHistory();
    for (int i = 0; i < c.refused; ++i) AnswerMessageBox(IDOK, L"Invalid Radius");
    const CVantorEditSphereOrCylinderDecalMapData state =
        c.cylinder ? CylinderState(1, kPi / 2, 1) : SphereState(1, kPi / 2, -kPi / 4, kPi / 4);
    CVantorEditSphereOrCylinderDecalMapRadius radius(state);
    EXPECT_EQ(Run(c.input, [&] { return radius.AdjustRadius(); }), CQuarnGet::point);
    const CVantorEditSphereOrCylinderDecalMapData& w = radius.WorkingState();
    EXPECT_NEAR(w.m_Sphere.radius, c.radius, 1e-12);
    EXPECT_NEAR(w.m_Height, c.h, 1e-12);
    EXPECT_EQ(w.m_AzimuthStop, kPi / 2);
    ExpectNear(radius.Point(), LX_3dPoint(Towards(kPi / 4) * c.radius));
    int boxes = 0;
    for (const headless::Shown& s : Shown(headless::ShownKind::MessageBox)) {
      if (s.caption != L"Invalid Radius") continue;
      ++boxes;
      EXPECT_EQ(s.text, L"Value must be greater than 0.0");
      EXPECT_EQ(s.flags & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    }
    EXPECT_EQ(boxes, c.refused);
    // The prompt names the mode the value was typed in.
    EXPECT_STREQ(radius.CommandPrompt(), c.prompt);
  }
}

// Shift orbits the decal's centre round the equator, Ctrl over the poles;
// releasing them returns to the free orbit over the sphere.
TEST_F(SphereCylinderEditGettersTest, OrbitFollowsTheCursorOrItsCircle) {
  const CVantorEditSphereOrCylinderDecalMapData state = SphereState(1, kPi / 2, -kPi / 4, kPi / 4);
  CVantorEditSphereOrCylinderDecalMapOrbit orbit(state);
  orbit.AcceptNothing(true);
  EXPECT_EQ(Run(L"_Enter", [&] { return orbit.OrbitDecal(); }), CQuarnGet::nothing);
  EXPECT_STREQ(orbit.CommandPrompt(), L"Orbit, press Shift to rotate around equator or Ctrl to rotate over poles");
  EXPECT_EQ(orbit.DragConduit(), nullptr);
  const LX_3dPoint cursor = orbit.WorkingState().m_Sphere.PointAt(1.2, 0.5);
  const auto centre = [&] { return orbit.WorkingState().m_ControlPoints[4]; };

  win32::SetKeyDown(VK_SHIFT, true);
  orbit.Track(cursor);
  EXPECT_EQ(orbit.ConstraintMode(), 1);
  ExpectNear(centre(), LX_3dPoint(Towards(1.2)));
  win32::SetKeyDown(VK_SHIFT, false);

  win32::SetKeyDown(VK_CONTROL, true);
  orbit.Track(orbit.WorkingState().m_Sphere.PointAt(kPi / 4 + 0.2, 0.6));
  EXPECT_EQ(orbit.ConstraintMode(), 2);
  EXPECT_NEAR(std::atan2(centre().y, centre().x), kPi / 4, 1e-9);
  EXPECT_GT(centre().z, 0.3);
  win32::SetKeyDown(VK_CONTROL, false);

  orbit.Track(cursor);
  EXPECT_EQ(orbit.ConstraintMode(), 0);
  ExpectNear(centre(), cursor);
  // The angles never change in an orbit.
  EXPECT_EQ(orbit.WorkingState().m_AzimuthStop, kPi / 2);
  EXPECT_EQ(orbit.WorkingState().m_AltitudeStop, kPi / 4);
  // A cursor at the centre changes nothing.
  const LX_3dPoint before = centre();
  orbit.Track(LX_3dPoint(0, 0, 0));
  ExpectNear(centre(), before);
}

// While placing, the cursor on the construction plane drags out the radius
// and the decal turns to face it; a cylinder's height follows at the
// image's proportions (1 while the image's size is unknown).
TEST_F(SphereCylinderEditGettersTest, PlacingDragsOutTheRadius) {
  for (bool cylinder : {false, true}) {
    SCOPED_TRACE(cylinder);
    const CVantorEditSphereOrCylinderDecalMapData state =
        cylinder ? CylinderState(1, kPi / 2, 1, LX_3dPoint(1, 2, 0))
                 : SphereState(1, kPi / 2, -kPi / 4, kPi / 4, LX_3dPoint(1, 2, 0));
    CVantorEditSphereOrCylinderDecalMapOrbit orbit(state);
    orbit.m_bPlacing = true;
    EXPECT_EQ(Run(L"1,5,0", [&] { return orbit.OrbitDecal(); }), CQuarnGet::point);
    const CVantorEditSphereOrCylinderDecalMapData& w = orbit.WorkingState();
    EXPECT_NEAR(w.m_Sphere.radius, 3, 1e-12);
    ExpectNear(w.m_ControlPoints[4], LX_3dPoint(1, 5, 0));
    EXPECT_NEAR(w.m_Height, cylinder ? 3 * kPi / 2 : 0.0, 1e-12);
    EXPECT_NEAR(orbit.StartState().m_Sphere.radius, 3, 1e-12);
  }
}

}  // namespace
