// The sphere and cylinder editor: its entry points, the pick loop's ends,
// the hand-offs to the drags, the fit to the image's proportions, placing
// from scratch, and the decal placement entry points around it.
#include <QuarnSdk.h>
#include <gtest/gtest.h>
#include <ox3objects.h>

#include <cmath>
#include <memory>
#include <string>

#include "CheckerPicture.h"
#include "RoundDecalTestSupport.h"
#include "VantorTest.h"
#include "decals/DecalPlacement.h"
#include "decals/DecalPlacementEditors.h"
#include "decals/MapSphere.h"
#include "decals/SphereCylinderDecalMapEditor.h"
#include "decals/VantorDecalsPage.h"
#include "decals/VantorOxDecal.h"
#include "win32/paths.h"
#include "TopViewport.h"

namespace {

using namespace rounddecal;

class SphereCylinderDecalMapEditorTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(WriteCheckerPng(Home() + "/checker.png", RGB(255, 0, 0), RGB(0, 0, 255)));
    checker = win32::ToWindowsPath(Home() + "/checker.png");
  }

  // Runs the body inside a command whose getters read the input.
  CQuarnCommand::result Run(const std::wstring& input, const std::function<CQuarnCommand::result()>& body) {
    return RunWithInput(runner, input, body);
  }

  CQuarnDoc* doc = nullptr;
  std::wstring checker;
  RunBodyCommand runner;
};

// A sphere turned about its axis by the angle.
LX_Sphere Turned(const LX_Sphere& sphere, double angle) {
  LX_Sphere turned = sphere;
  turned.Rotate(angle, turned.plane.zaxis, turned.Center());
  return turned;
}

void ExpectSameSphere(const LX_Sphere& actual, const LX_Sphere& expected) {
  ExpectNear(actual.Center(), expected.Center());
  ExpectNear(actual.plane.xaxis, expected.plane.xaxis);
  ExpectNear(actual.plane.zaxis, expected.plane.zaxis);
  EXPECT_NEAR(actual.radius, expected.radius, 1e-12);
}

// The wrong kind of editor fails at once and touches nothing.
TEST_F(SphereCylinderDecalMapEditorTest, TheWrongKindFailsUntouched) {
  const LX_Sphere start = WorldSphere(LX_3dPoint(1, 2, 3), 2);
  LX_Sphere sphere = start;
  double a0 = 0.5, a1 = 2.0, b0 = -0.25, b1 = 0.25, h = 3;
  CVantorEditSphereOrCylinderDecalMap cylinderEditor(true);
  EXPECT_EQ(cylinderEditor.EditSphere(L"", sphere, a0, a1, b0, b1), CQuarnCommand::failure);
  CVantorEditSphereOrCylinderDecalMap sphereEditor(false);
  EXPECT_EQ(sphereEditor.EditCylinder(L"", sphere, a0, a1, h), CQuarnCommand::failure);
  ExpectSameSphere(sphere, start);
  EXPECT_EQ(a0, 0.5);
  EXPECT_EQ(a1, 2.0);
  EXPECT_EQ(b0, -0.25);
  EXPECT_EQ(b1, 0.25);
  EXPECT_EQ(h, 3);
}

// Enter at the first prompt hands back the normalised input (the azimuth
// range starting at 0, the sphere turned to match); cancel hands back
// nothing.
TEST_F(SphereCylinderDecalMapEditorTest, EnterHandsBackTheNormalisedInputAndCancelNothing) {
  const LX_Sphere start = WorldSphere(LX_3dPoint(1, 2, 3), 2);
  for (bool cylinder : {false, true}) {
    for (const wchar_t* input : {L"_Enter", L"!"}) {
      SCOPED_TRACE(std::to_string(cylinder) + (input[0] == L'!' ? " cancel" : " enter"));
      const bool enter = input[0] != L'!';
      CVantorEditSphereOrCylinderDecalMap editor(cylinder);
      LX_Sphere sphere = start;
      double a0 = 0.5, a1 = 2.0, b0 = -0.25, b1 = 0.25, h = 3;
      const CQuarnCommand::result r = Run(input, [&] {
        return cylinder ? editor.EditCylinder(L"", sphere, a0, a1, h) : editor.EditSphere(L"", sphere, a0, a1, b0, b1);
      });
      EXPECT_EQ(r, enter ? CQuarnCommand::success : CQuarnCommand::cancel);
      ExpectSameSphere(sphere, enter ? Turned(start, 0.5) : start);
      EXPECT_EQ(a0, enter ? 0.0 : 0.5);
      EXPECT_NEAR(a1, enter ? 1.5 : 2.0, 1e-15);
      EXPECT_EQ(b0, -0.25);
      EXPECT_EQ(h, 3);
    }
  }
}

// The fit to the image: the side that is relatively too long gives way,
// the decal's middle stays, and neither a full turn nor a half turn of
// altitude is exceeded.
TEST_F(SphereCylinderDecalMapEditorTest, FitImageAspectRatio) {
  const LX_Sphere start = WorldSphere(LX_3dPoint(0, 0, 0), 1);
  struct Case {
    const char* name;
    bool cylinder;
    double a1, b1, h;
    int width, height;
    double fittedA1, fittedB1, fittedH, turn;
  } const cases[] = {
      {"cylinder taller than the image", true, kPi / 2, 0, 1, 200, 100, 2, 0, 1, (kPi / 2 - 2) / 2},
      {"cylinder wider than the image", true, kPi / 2, 0, 1, 100, 100, kPi / 2, 0, kPi / 2, 0},
      {"cylinder past a full turn", true, kPi / 2, 0, 10, 200, 100, 2 * kPi, 0, kPi, (kPi / 2 - 2 * kPi) / 2},
      {"sphere past a half turn of altitude", false, 3 * kPi / 2, kPi / 4, 0, 64, 64, kPi, kPi / 2, 0, kPi / 4},
      {"sphere taller than the image", false, kPi / 2, kPi / 4, 0, 200, 100, kPi, kPi / 4, 0, -kPi / 4},
      {"no image", true, kPi / 2, 0, 1, -1, -1, kPi / 2, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVantorEditSphereOrCylinderDecalMap editor(c.cylinder);
    CVantorEditSphereOrCylinderDecalMapData& state = editor.State();
    if (c.cylinder)
      state.SetCylinder(L"", start, 0, c.a1, c.h);
    else
      state.SetSphere(L"", start, 0, c.a1, -c.b1, c.b1);
    state.m_ImageWidth = c.width;
    state.m_ImageHeight = c.height;
    editor.FitImageAspectRatio();
    EXPECT_EQ(state.m_AzimuthStart, 0.0);
    EXPECT_NEAR(state.m_AzimuthStop, c.fittedA1, 1e-12);
    EXPECT_NEAR(state.m_AltitudeStart, -c.fittedB1, 1e-12);
    EXPECT_NEAR(state.m_AltitudeStop, c.fittedB1, 1e-12);
    EXPECT_NEAR(state.m_Height, c.fittedH, 1e-12);
    ExpectSameSphere(state.m_Sphere, Turned(start, c.turn));
    EXPECT_EQ(state.m_ControlPoints.Count(), 14);
  }
}

// UseImageAspectRatio is offered only when asked for and the image can be
// read; an option not offered is input the pick cannot take.
TEST_F(SphereCylinderDecalMapEditorTest, TheAspectOptionNeedsTheOfferAndAReadableImage) {
  struct Case {
    bool offer;
    bool readable;
  } const cases[] = {{true, true}, {false, true}, {true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offer) + std::to_string(c.readable));
    CVantorEditSphereOrCylinderDecalMap editor(true);
    editor.m_bOfferImageAspect = c.offer;
    const std::wstring image = c.readable ? checker : HomeWindowsPath() + L"\\missing.png";
    LX_Sphere sphere = WorldSphere(LX_3dPoint(0, 0, 0), 1);
    double a0 = 0, a1 = kPi / 2, h = 1;
    const CQuarnCommand::result r =
        Run(L"_UseImageAspectRatio _Enter", [&] { return editor.EditCylinder(image.c_str(), sphere, a0, a1, h); });
    const bool offered = c.offer && c.readable;
    EXPECT_EQ(editor.CanUseImageAspectRatio(), offered);
    EXPECT_EQ(editor.State().m_ImageWidth, c.readable ? 16 : -1);
    EXPECT_EQ(r, offered ? CQuarnCommand::success : CQuarnCommand::cancel);
    // The square image makes the decal as high as it is long.
    EXPECT_NEAR(h, offered ? kPi / 2 : 1, 1e-12);
    EXPECT_EQ(editor.State().m_ImageFileName, LX_wString(image.c_str()));
  }
}

// A drag ended with Enter before any move keeps the state; a hand-off
// refuses the indices its drag does not take, and a drag that cannot start
// fails.
TEST_F(SphereCylinderDecalMapEditorTest, HandOffsTakeOverOnlyAFinishedDrag) {
  using HandOff = std::function<CQuarnCommand::result(CVantorEditSphereOrCylinderDecalMap&)>;
  const LX_3dPoint at;
  const HandOff stretch0 = [&](auto& e) { return e.StretchSize(0, at); };
  const HandOff radius = [&](auto& e) { return e.AdjustRadius(); };
  const HandOff orbit = [&](auto& e) { return e.OrbitDecal(); };
  const HandOff move = [&](auto& e) { return e.MoveCenter(6, at); };
  const HandOff rotate = [&](auto& e) { return e.RotateAboutAxis(12, at); };
  for (const HandOff& handOff : {stretch0, radius, orbit, move, rotate}) {
    CVantorEditSphereOrCylinderDecalMap editor(false);
    editor.State().SetSphere(L"", WorldSphere(LX_3dPoint(1, 1, 1), 2), 0, 1, -0.5, 0.5);
    const CVantorEditSphereOrCylinderDecalMapData before = editor.State();
    EXPECT_EQ(Run(L"_Enter", [&] { return handOff(editor); }), CQuarnCommand::success);
    ExpectSameSphere(editor.State().m_Sphere, before.m_Sphere);
    EXPECT_EQ(editor.State().m_AzimuthStop, 1);
    EXPECT_EQ(editor.State().m_AltitudeStop, 0.5);
    // Cancel abandons the drag alone.
    EXPECT_EQ(Run(L"!", [&] { return handOff(editor); }), CQuarnCommand::cancel);
    ExpectSameSphere(editor.State().m_Sphere, before.m_Sphere);
  }
  CVantorEditSphereOrCylinderDecalMap editor(false);
  editor.State().SetSphere(L"", WorldSphere(LX_3dPoint(1, 1, 1), 2), 0, 1, -0.5, 0.5);
  for (int index : {-1, 4, 5, 6, 11, 14}) EXPECT_EQ(editor.StretchSize(index, at), CQuarnCommand::failure) << index;
  for (int index : {-1, 10, 14}) EXPECT_EQ(editor.RotateAboutAxis(index, at), CQuarnCommand::failure) << index;
  EXPECT_EQ(editor.MoveCenter(14, at), CQuarnCommand::failure);
  Host().CloseDocument();
  EXPECT_EQ(editor.MoveCenter(6, at), CQuarnCommand::failure);
  EXPECT_EQ(editor.AdjustRadius(), CQuarnCommand::failure);
}

// The loop with the mouse in a view: a press on the radius handle picks
// it, the drag follows the pointer and takes the release; Enter before any
// move keeps the state and returns to the pick, and so does Escape in the
// middle of the drag, which abandons what the drag had done.
TEST_F(SphereCylinderDecalMapEditorTest, TheLoopPicksAndDragsWithTheMouse) {
  // The Top view 100 x 100 pixels over x, y in -5..5: ten pixels a unit,
  // the origin at pixel (50, 50). The radius handle of a sphere of radius
  // 2 about the origin lies at (1.41, 1.41): pixel (64, 36).
  CQuarnView* top = doc->FindView(L"Top");
  ASSERT_NE(top, nullptr);
  ASSERT_TRUE(top->ActiveViewport().SetVP(TenPixelTopViewport()));
  struct Case {
    const wchar_t* drag;
    double radius;
  } const cases[] = {
      // The release comes at the pick prompt again, where it picks nothing.
      {L"_Enter -_ScriptedUser _Mouse Up 64,36", 2},
      {L"-_ScriptedUser _Mouse Move 68,32 Move 71,29 Up 71,29", 2.1 * std::sqrt(2.0)},
      {L"-_ScriptedUser _Mouse Move 68,32 Move 71,29 ! -_ScriptedUser _Mouse Up 71,29", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drag);
    CVantorEditSphereOrCylinderDecalMap editor(false);
    LX_Sphere sphere = WorldSphere(LX_3dPoint(0, 0, 0), 2);
    double a0 = 0, a1 = kPi / 2, b0 = -kPi / 4, b1 = kPi / 4;
    const std::wstring input =
        L"-_ScriptedUser _Mouse View=Top Move 60,45 Down 64,36 " + std::wstring(c.drag) + L" _Enter";
    EXPECT_EQ(Run(input, [&] { return editor.EditSphere(L"", sphere, a0, a1, b0, b1); }), CQuarnCommand::success);
    EXPECT_NEAR(sphere.radius, c.radius, 1e-9);
    ExpectNear(sphere.Center(), LX_3dPoint(0, 0, 0));
    EXPECT_EQ(a1, kPi / 2);
    EXPECT_EQ(b1, kPi / 4);
  }
}

// Placing: the centre, then the radius and direction dragged out on the
// construction plane, then the edit loop.
TEST_F(SphereCylinderDecalMapEditorTest, PlacingFromScratch) {
  for (bool cylinder : {false, true}) {
    SCOPED_TRACE(cylinder);
    CVantorEditSphereOrCylinderDecalMap editor(cylinder);
    EXPECT_EQ(
        Run(L"1,2,0 1,5,0 _Enter", [&] { return cylinder ? editor.PlaceCylinder(L"") : editor.PlaceSphere(L""); }),
        CQuarnCommand::success);
    const CVantorEditSphereOrCylinderDecalMapData& state = editor.State();
    ExpectNear(state.m_Sphere.Center(), LX_3dPoint(1, 2, 0));
    EXPECT_NEAR(state.m_Sphere.radius, 3, 1e-12);
    EXPECT_NEAR(state.m_AzimuthStop, kPi / 2, 1e-12);
    // The decal faces the cursor.
    ExpectNear(state.m_ControlPoints[4], LX_3dPoint(1, 5, 0));
    EXPECT_NEAR(state.m_AltitudeStop, cylinder ? 0 : kPi / 4, 1e-12);
    EXPECT_NEAR(state.m_Height, cylinder ? 3 * kPi / 2 : 0, 1e-12);
  }
  CVantorEditSphereOrCylinderDecalMap editor(false);
  EXPECT_EQ(Run(L"!", [&] { return editor.PlaceSphere(L""); }), CQuarnCommand::cancel);
  EXPECT_EQ(Run(L"1,2,0 !", [&] { return editor.PlaceSphere(L""); }), CQuarnCommand::cancel);
}

// ---- The decal placement entry points

class DecalPlacementEditorsTest : public SphereCylinderDecalMapEditorTest {
 protected:
  void SetUp() override {
    SphereCylinderDecalMapEditorTest::SetUp();
    decal.reset(CreateVantorOxDecal(2));
    decal->SetFileName(checker.c_str());
  }
  void TearDown() override {
    decal.reset();
    SphereCylinderDecalMapEditorTest::TearDown();
  }
  std::unique_ptr<CVantorOxDecal> decal;
};

// An unchanged cylinder comes back at float precision, its base circle on
// the edited sphere's equator moved down by half the height.
TEST_F(DecalPlacementEditorsTest, ACylinderComesBackAtFloatPrecision) {
  LX_Plane base;
  base.CreateFromNormal(LX_3dPoint(1, 2, 3), LX_3dVector::ZAxis);
  LX_Cylinder cylinder(LX_Circle(base, 2), 3.3);
  float a0 = 0.0f, a1 = 1.3f;
  bool ok = false;
  Run(L"_Enter", [&] {
    ok = EditCylinderDecalPlacement(decal.get(), cylinder, a0, a1, false);
    return CQuarnCommand::success;
  });
  ASSERT_TRUE(ok);
  EXPECT_EQ(cylinder.Height(), 3.299999952316284);
  EXPECT_EQ(cylinder.height[0], 0.0);
  ExpectNear(cylinder.circle.Center(), LX_3dPoint(1, 2, 3), 1e-6);
  EXPECT_NEAR(cylinder.circle.radius, 2, 1e-12);
  EXPECT_EQ(a0, 0.0f);
  EXPECT_EQ(a1, 1.3f);
}

// A cylinder without height edits a sphere (the square image's fit gives
// the sphere's answer: a half turn of azimuth for a half turn of
// altitude); escape leaves every value as it was.
TEST_F(DecalPlacementEditorsTest, AFlatCylinderEditsItsSphereAndEscapeKeepsValues) {
  LX_Plane base;
  base.CreateFromNormal(LX_3dPoint(0, 0, 1), LX_3dVector::ZAxis);
  LX_Cylinder cylinder;
  cylinder.circle = LX_Circle(base, 2);
  float a0 = 0.0f, a1 = static_cast<float>(kPi / 2);
  bool ok = true;
  Run(L"!", [&] {
    ok = EditCylinderDecalPlacement(decal.get(), cylinder, a0, a1, false);
    return CQuarnCommand::success;
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(a1, static_cast<float>(kPi / 2));
  Run(L"_UseImageAspectRatio _Enter", [&] {
    ok = EditCylinderDecalPlacement(decal.get(), cylinder, a0, a1, false);
    return CQuarnCommand::success;
  });
  ASSERT_TRUE(ok);
  EXPECT_NEAR(a1, kPi, 1e-6);
  EXPECT_EQ(cylinder.Height(), 0.0);
  ExpectNear(cylinder.circle.Center(), LX_3dPoint(0, 0, 1));
}

// A new cylinder that is not placed leaves the start values.
TEST_F(DecalPlacementEditorsTest, ANewCylinderNotPlacedLeavesItsStartValues) {
  LX_Cylinder cylinder;
  float a0 = 1.0f, a1 = 2.0f;
  bool ok = true;
  Run(L"!", [&] {
    ok = NewCylinderDecalPlacement(decal.get(), cylinder, a0, a1);
    return CQuarnCommand::success;
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(a0, 0.0f);
  EXPECT_EQ(a1, static_cast<float>(kPi));
  ExpectNear(cylinder.circle.Center(), LX_3dPoint(0, 0, -2.5));
  EXPECT_EQ(cylinder.circle.radius, 5);
  EXPECT_EQ(cylinder.Height(), 5);
}

// Editing a round decal's placement from its record: Enter writes the
// placement back with its azimuth range starting at 0 and the decal where
// it was; escape changes nothing.
TEST_F(DecalPlacementEditorsTest, ARoundDecalsRecordIsEditedInPlace) {
  CVantorDecalsPage page(Raytrace());
  for (int projection : {2, 3}) {
    for (const wchar_t* input : {L"!", L"_Enter"}) {
      const bool enter = input[0] != L'!';
      SCOPED_TRACE(std::to_string(projection) + (enter ? " enter" : " cancel"));
      std::unique_ptr<CVantorOxDecal> round(CreateVantorOxDecal(projection));
      round->SetFileName(checker.c_str());
      const double origin[3] = {1, 2, 3}, up[3] = {0, 0, 2}, across[3] = {3, 0, 0};
      round->SetOrigin(origin);
      round->SetUpVector(up);
      round->SetAcrossVector(across);
      round->SetRadius(2);
      round->SetHeight(3);
      round->SetAzimuthStart(0.5f);
      round->SetAzimuthStop(2.0f);
      round->SetAltitudeStart(-0.25f);
      round->SetAltitudeStop(0.25f);
      const std::unique_ptr<CVantorOxDecal> before(CloneVantorOxDecal(round.get(), nullptr));
      bool edited = !enter;
      Run(input, [&] {
        edited = EditRoundDecalPlacement(round.get(), &page, projection == 2);
        return CQuarnCommand::success;
      });
      EXPECT_EQ(edited, enter);
      if (!enter) {
        EXPECT_TRUE(EqualVantorOxDecals(round.get(), before.get()));
        continue;
      }
      double o[3], a[3], u[3];
      round->Origin(o);
      round->AcrossVector(a);
      round->UpVector(u);
      ExpectNear(LX_3dPoint(o), LX_3dPoint(1, 2, 3), 1e-6);
      ExpectNear(LX_3dVector(a).UnitVector(), Towards(0.5), 1e-6);
      ExpectNear(LX_3dVector(u).UnitVector(), LX_3dVector::ZAxis, 1e-6);
      EXPECT_EQ(round->AzimuthStart(), 0.0f);
      EXPECT_NEAR(round->AzimuthStop(), 1.5f, 1e-6);
      EXPECT_EQ(round->Radius(), 2);
      EXPECT_EQ(round->Height(), 3);
      if (projection == 3) EXPECT_EQ(round->AltitudeStop(), 0.25f);
    }
  }
}

TEST_F(SphereCylinderDecalMapEditorTest, TheMappingSphereGetterIsMadeWithTheHostsColours) {
  auto sphere = std::make_unique<CMapSphere>();
  EXPECT_EQ(sphere->m_ActiveLayerColor, Host().AppSettings().ActiveLayerColor());
  EXPECT_EQ(sphere->m_TrackingColor, Host().AppSettings().TrackingColor());
  EXPECT_EQ(sphere->m_Stage, 0);
  EXPECT_EQ(sphere->m_Flag, 0);
  EXPECT_EQ(sphere->m_Circle.radius, 0.0);
  EXPECT_EQ(sphere->m_Red, LX_Color(255, 0, 0));
  EXPECT_EQ(sphere->m_Blue, LX_Color(0, 0, 255));
  sphere.reset();
}

}  // namespace
