// The pick of a control point of a spherical or cylindrical placement in
// a live host: hovering names the point and shows what dragging it does, a
// click on it answers its exact position, clicks elsewhere and disabled
// points are ignored, Enter gives nothing, Escape cancels, and grid snap is
// off while it waits and back as it was afterwards.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VantorTest.h"
#include "decals/SphereCylinderDecalMapConduit.h"

namespace {

constexpr double kPi = LX_PI;

struct PickRun {
  CQuarnGet::result result = CQuarnGet::no_result;
  LX_3dPoint point;
  int picked = -2;
};
const CVantorEditSphereOrCylinderDecalMapData* g_state = nullptr;
bool g_show_guides = true;
CVantorEditSphereOrCylinderGetControlPoint* g_pick = nullptr;
PickRun g_run;

// Picks a control point of g_state.
class PickCommand : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override { return LX_nil_uuid; }
  const wchar_t* EnglishName() const override { return L"PickControlPoint"; }
  result RunCommand(const CQuarnCommandContext&) override {
    CVantorEditSphereOrCylinderGetControlPoint pick(*g_state);
    pick.m_bShowGuides = g_show_guides;
    g_pick = &pick;
    g_run.result = pick.GetControlPoint();
    g_run.point = pick.Point();
    g_run.picked = pick.State().m_PickedIndex;
    g_pick = nullptr;
    return g_run.result == CQuarnGet::cancel ? cancel : success;
  }
};

// What the pick shows while it waits.
struct Waiting {
  int hovered = -2;
  std::wstring hint;
  bool hintShown = false;
  RECT hintWindow{};
  bool gridSnap = true;
  bool circle = false;  // the tracking colour where the rotate circle of point 11 passes
  bool arrow = false;   // the tracking colour where the radius arrow of point 4 reaches
};
std::vector<Waiting> g_waiting;

// Whether a pixel next to (x, y) has the colour (lines on pixel borders
// may fall either side).
bool ColourNear(CQuarnView& view, int x, int y, COLORREF colour) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (view.Display().Pixel(x + dx, y + dy) == colour) return true;
  return false;
}

class LookCommand : public CQuarnCommand {
 public:
  LookCommand() : CQuarnCommand(1) {}
  LX_UUID CommandId() const override { return LX_nil_uuid; }
  const wchar_t* EnglishName() const override { return L"LookAtPick"; }
  result RunCommand(const CQuarnCommandContext& context) override {
    if (g_pick == nullptr) return failure;
    Waiting w;
    w.hovered = g_pick->State().m_PickedIndex;
    w.hint = static_cast<const wchar_t*>(g_pick->ToolTip().Text());
    const HWND hint = g_pick->ToolTip().GetSafeHwnd();
    w.hintShown = hint != nullptr && IsWindowVisible(hint);
    if (hint != nullptr) GetWindowRect(hint, &w.hintWindow);
    w.gridSnap = QuarnApp().AppSettings().GridSnap();
    CQuarnView* top = context.Document()->FindView(L"Top");
    top->Redraw();
    const COLORREF tracking = g_pick->State().m_Colours.m_TrackingColor.ToCOLORREF();
    w.circle = ColourNear(*top, 105, 120, tracking);
    w.arrow = ColourNear(*top, 170, 120, tracking);
    g_waiting.push_back(w);
    return success;
  }
};

PickCommand g_pick_command;
LookCommand g_look_command;

// A sphere of radius 3 about the origin with the decal's centre (point 4)
// on +x at pixel (150, 120) and the rotate handle 11 at (135, 120); the
// altitudes keep points 2 and 3 (at pixel 131) away from both.
class SphereCylinderPickTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(Host().NewDocument(), nullptr);
    ASSERT_TRUE(Run(L"_SetView View=Top Size=240,240 Lens=1 _Enter"));
    state_.SetSphere(L"", LX_Sphere(LX_3dPoint(0, 0, 0), 3), -kPi / 4, kPi / 4, -1.2, 1.2);
    g_state = &state_;
    g_show_guides = true;
    g_run = PickRun();
    g_waiting.clear();
    Host().AppSettings().EnableGridSnap(true);
  }
  void TearDown() override {
    Host().AppSettings().EnableGridSnap(false);
    g_state = nullptr;
    VantorTest::TearDown();
  }
  static bool Run(const std::wstring& script) { return Host().RunScript(script.c_str(), 0); }
  CVantorEditSphereOrCylinderDecalMapData state_{false};
};

TEST_F(SphereCylinderPickTest, HoveringAPointNamesItShowsItsDragAndAClickThereTakesItExactly) {
  ASSERT_TRUE(state_.m_ControlPoints[4].DistanceTo({3, 0, 0}) < 1e-12);
  ASSERT_TRUE(state_.m_ControlPoints[11].DistanceTo({1.5, 0, 0}) < 1e-12);
  // Near point 4, on it (the hint stays), on point 11, then away from every point.
  ASSERT_TRUE(
      Run(L"_PickControlPoint -_ScriptedUser _Mouse View=Top Move 147,122 _LookAtPick "
          L"-_ScriptedUser _Mouse Move 150,120 _LookAtPick "
          L"-_ScriptedUser _Mouse Move 136,119 _LookAtPick "
          L"-_ScriptedUser _Mouse Move 60,60 _LookAtPick "
          L"-_ScriptedUser _Mouse Click 148,121"));
  ASSERT_EQ(g_waiting.size(), 4u);
  const struct {
    int hovered;
    const wchar_t* hint;
    bool circle, arrow;
  } expected[] = {
      {4, L"Adjust radius", false, true},
      {4, L"Adjust radius", false, true},
      {11, L"Rotate over Z axis", true, false},
      {-1, L"Rotate over Z axis", false, false},
  };
  for (size_t i = 0; i < g_waiting.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g_waiting[i].hovered, expected[i].hovered);
    EXPECT_EQ(g_waiting[i].circle, expected[i].circle);
    EXPECT_EQ(g_waiting[i].arrow, expected[i].arrow);
    EXPECT_FALSE(g_waiting[i].gridSnap);
    if (expected[i].hovered >= 0) EXPECT_EQ(g_waiting[i].hint, expected[i].hint);
  }
  // Resting on one point the hint stays where it first showed; off every
  // point it is hidden.
  EXPECT_TRUE(g_waiting[0].hintShown);
  EXPECT_TRUE(g_waiting[1].hintShown);
  EXPECT_EQ(g_waiting[1].hintWindow.left, g_waiting[0].hintWindow.left);
  EXPECT_EQ(g_waiting[1].hintWindow.top, g_waiting[0].hintWindow.top);
  EXPECT_NE(g_waiting[2].hintWindow.left, g_waiting[1].hintWindow.left);
  EXPECT_FALSE(g_waiting[3].hintShown);
  // The click a pixel off lands on the point itself.
  EXPECT_EQ(g_run.result, CQuarnGet::point);
  EXPECT_EQ(g_run.picked, 4);
  EXPECT_EQ(g_run.point, state_.m_ControlPoints[4]);
  EXPECT_TRUE(Host().AppSettings().GridSnap());
}

// Without guides the radius arrow goes, the rotate circle stays.
TEST_F(SphereCylinderPickTest, RotateCirclesShowEvenWithoutGuides) {
  g_show_guides = false;
  EXPECT_FALSE(
      Run(L"_PickControlPoint -_ScriptedUser _Mouse View=Top Move 150,120 _LookAtPick "
          L"-_ScriptedUser _Mouse Move 135,120 _LookAtPick !"));
  ASSERT_EQ(g_waiting.size(), 2u);
  EXPECT_EQ(g_waiting[0].hovered, 4);
  EXPECT_FALSE(g_waiting[0].arrow);
  EXPECT_EQ(g_waiting[1].hovered, 11);
  EXPECT_TRUE(g_waiting[1].circle);
}

// Whatever point the getter answers, the pick puts it onto the hovered
// control point exactly (a typed point too).
TEST_F(SphereCylinderPickTest, AnyPointWhileAControlPointIsHoveredBecomesThatPoint) {
  ASSERT_TRUE(Run(L"_PickControlPoint -_ScriptedUser _Mouse View=Top Move 136,119 3.2,0.1,0"));
  EXPECT_EQ(g_run.result, CQuarnGet::point);
  EXPECT_EQ(g_run.picked, 11);
  EXPECT_EQ(g_run.point, state_.m_ControlPoints[11]);
}

TEST_F(SphereCylinderPickTest, ClicksAwayFromThePointsAndDisabledPointsAreIgnored) {
  // Point 12 (pixel (120, 105)) has no enabled point within the snap
  // distance, so the click lands on it and finds it switched off.
  state_.m_Enabled[12] = false;
  g_state = &state_;
  // Away from everything, then on the disabled point, then Enter.
  ASSERT_TRUE(
      Run(L"_PickControlPoint -_ScriptedUser _Mouse View=Top Click 60,60 "
          L"-_ScriptedUser _Mouse Click 120,105 _LookAtPick _Enter"));
  ASSERT_EQ(g_waiting.size(), 1u);
  EXPECT_EQ(g_waiting[0].hovered, -1);
  EXPECT_EQ(g_waiting[0].hint, L"");
  EXPECT_EQ(g_run.result, CQuarnGet::nothing);
  EXPECT_EQ(g_run.picked, -1);
  EXPECT_TRUE(Host().AppSettings().GridSnap());
}

TEST_F(SphereCylinderPickTest, EnterGivesNothingAndEscapeCancelsBothRestoringGridSnap) {
  const struct {
    const wchar_t* script;
    bool ok;
    CQuarnGet::result result;
  } cases[] = {
      {L"_PickControlPoint _LookAtPick _Enter", true, CQuarnGet::nothing},
      {L"_PickControlPoint -_ScriptedUser _Mouse View=Top Move 150,120 _LookAtPick !", false, CQuarnGet::cancel},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.script, k.script + std::wcslen(k.script)));
    g_waiting.clear();
    g_run = PickRun();
    EXPECT_EQ(Run(k.script), k.ok);
    EXPECT_EQ(g_run.result, k.result);
    EXPECT_EQ(g_run.picked, -1);
    ASSERT_EQ(g_waiting.size(), 1u);
    EXPECT_FALSE(g_waiting[0].gridSnap);
    EXPECT_TRUE(Host().AppSettings().GridSnap());
  }
}

TEST_F(SphereCylinderPickTest, WithoutADocumentThereIsNothingToPick) {
  Host().CloseDocument();
  ASSERT_EQ(Host().ActiveDoc(), nullptr);
  CVantorEditSphereOrCylinderGetControlPoint pick(state_);
  EXPECT_EQ(pick.GetControlPoint(), CQuarnGet::nothing);
  EXPECT_EQ(pick.State().m_PickedIndex, -1);
  EXPECT_TRUE(Host().AppSettings().GridSnap());
}

}  // namespace
