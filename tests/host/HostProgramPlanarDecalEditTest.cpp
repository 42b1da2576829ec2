// Editing a planar decal's placement as a person does: quarn opens a model
// whose box carries a checker decal on its top, the Decals page's placement
// button starts the editor, and the mouse drags control points in the top
// view: the right edge's middle stretches the checker to the right, a
// corner scales it, the Z handle turned to a typed point at 30 degrees
// turns it; the renders show each. A view saved in the middle of a drag
// shows the dragged point and image; Escape in the middle of a drag keeps
// the decal as it was.
#include <QuarnSdk.h>
#include <gtest/gtest.h>
#include <ox3objects.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CheckerPicture.h"
#include "HostTestSupport.h"
#include "TestMeshes.h"
#include "VantorTest.h"
#include "decals/VantorDecalUserData.h"
#include "decals/VantorOxDecal.h"

namespace {

// The top view is 240 x 240 pixels over x, y in -12..12: ten pixels a
// unit, the world origin at (120, 120). Its render is 120 x 120: five
// pixels a unit, the origin at (60, 60).
constexpr int kRenderWidth = 120;

struct Pixel {
  int x, y;
};
Pixel InRender(double x, double y) { return {int(60 + 5 * x + 0.5), int(60 - 5 * y + 0.5)}; }
Pixel InView(double x, double y) { return {int(120 + 10 * x + 0.5), int(120 - 10 * y + 0.5)}; }
std::string At(Pixel p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

enum class Shade { red, blue, other };

class HostProgramPlanarDecalEditTest : public QuarnProgramTest<VantorTest> {
 protected:
  void SetUp() override {
    QuarnProgramTest<VantorTest>::SetUp();
    ASSERT_TRUE(WriteCheckerPng(Path("checker.png"), RGB(255, 0, 0), RGB(0, 0, 255)));
    CQuarnDoc* doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    CQuarnObjectAttributes named;
    named.m_name = L"Crate";
    CQuarnObject* box = doc->AddMeshObject(BoxMesh(LX_3dPoint(-11.5, -7, 0), LX_3dPoint(11, 9, 1)), &named);
    ASSERT_NE(box, nullptr);
    // The checker on the box's top: 8 wide along x, 4 high along y, from
    // (-8, -6); red at its top left and bottom right.
    CVantorOxDecal* decal = CreateVantorOxDecal(1);
    decal->SetFileName(win32::ToWindowsPath(Path("checker.png")).c_str());
    const double origin[3] = {-8, -6, 1}, up[3] = {0, 1, 0}, across[3] = {1, 0, 0};
    decal->SetOrigin(origin);
    decal->SetUpVector(up);
    decal->SetAcrossVector(across);
    decal->SetWidth(8);
    decal->SetHeight(4);
    decal->SetFlags(decal->Flags() | 2);
    auto* record = new CVantorDecalUserData();
    record->AppendDecal(decal);
    ASSERT_TRUE(box->AttachAttributeUserData(record));
    model_ = Path("decal.qmd");
    ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(model_).c_str()));
  }

  // quarn on the model, the top view shaded and current, then each step.
  QuarnRun Run(const std::vector<std::string>& steps) {
    std::vector<std::string> arguments{"-c", "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" _Open \"" + model_ +
                                                 "\" _SetView View=Top Size=240,240 Lens=1 Display=Shaded _Enter"};
    for (const std::string& step : steps) arguments.insert(arguments.end(), {"-c", step});
    return Quarn(VANTOR_PLUGIN_FOLDER, arguments);
  }
  // The Decals page of the box, its first row's placement button, then
  // what the person does in the editor (ending with Enter or Escape).
  static std::string Edit(const std::string& editing) {
    return "_Select Crate _Enter "
           "-_ScriptedUser _Dialog \"Object Properties\" Select=1031,0 "
           "Click=1037 Click=1 _Enter "
           "_PropertiesPage _Decals " +
           editing;
  }
  // A drag in the top view from one view pixel to another.
  static std::string Drag(Pixel from, Pixel to) {
    const Pixel middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
    return "-_ScriptedUser _Mouse View=\"Top\" Move " + At(from) + " Down " + At(from) +
           " "
           "-_ScriptedUser _Mouse Move " +
           At(middle) + " Move " + At(to) + " Up " + At(to) + " ";
  }
  std::string Render(const std::string& file) {
    return "_SetView View=Top _Enter -_VantorRenderTo _File \"" + Path(file) + "\" 120 120";
  }

  // What the render shows at a point of the box's top given in the
  // decal's first frame (from its origin along x and y): a 3 x 3 block's
  // mean.
  Shade ShadeAt(const std::string& file, double a, double b) {
    const std::vector<unsigned char> rgb = PictureRgb(Path(file));
    const Pixel p = InRender(-8 + a, -6 + b);
    double c[3] = {};
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        for (int k = 0; k < 3; ++k) c[k] += rgb.at(size_t((p.y + dy) * kRenderWidth + p.x + dx) * 3 + size_t(k)) / 9.0;
    if (c[0] > 60 && c[0] > 2 * c[1] && c[0] > 2 * c[2]) return Shade::red;
    if (c[2] > 60 && c[2] > 2 * c[0] && c[2] > 2 * c[1]) return Shade::blue;
    return Shade::other;
  }

  std::string model_;
};

TEST_F(HostProgramPlanarDecalEditTest, DragsStretchScaleAndTurnTheCheckerInTheRender) {
  // The right edge's middle (0, -4) goes 40 pixels (4 units) right; the top
  // right corner (4, -2) then goes along its diagonal to (10, 0); the Z
  // handle, 1.5 out along x from the origin corner, is turned to a typed
  // point at 30 degrees.
  const QuarnRun run = Run({
      Render("before.png"),
      Edit(Drag(InView(0, -4), InView(4, -4)) + "_Enter"),
      Render("stretched.png"),
      Edit(Drag(InView(4, -2), InView(10, 0)) + "_Enter"),
      Render("scaled.png"),
      Edit("-_ScriptedUser _Mouse View=\"Top\" Move " + At(InView(-6.5, -6)) + " Click " + At(InView(-6.5, -6)) +
           " -6.700962,-5.25,1 _Enter"),
      Render("turned.png"),
  });
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Command: _VantorEditDecalPlacement")) << run.output;

  // Points of the first frame: 8 x 4, then 12 x 4, 18 x 6, and 18 x 6
  // turned by 30 degrees about its origin corner.
  struct Probe {
    double a, b;
    Shade before, stretched, scaled, turned;
  } const probes[] = {
      {1, 3.5, Shade::red, Shade::red, Shade::red, Shade::blue},    // top left, turned into the bottom left
      {7, 1, Shade::red, Shade::red, Shade::blue, Shade::other},    // bottom right, then bottom left
      {10, 1, Shade::other, Shade::red, Shade::red, Shade::other},  // new on the right
      {10, 3.5, Shade::other, Shade::blue, Shade::blue, Shade::other},
      {16, 5, Shade::other, Shade::other, Shade::blue, Shade::other},       // the corner's reach
      {-0.77, 5.33, Shade::other, Shade::other, Shade::other, Shade::red},  // turned in: top left
      {11.62, 7.87, Shade::other, Shade::other, Shade::other, Shade::red},  // and bottom right
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(std::to_string(p.a) + "," + std::to_string(p.b));
    EXPECT_EQ(ShadeAt("before.png", p.a, p.b), p.before);
    EXPECT_EQ(ShadeAt("stretched.png", p.a, p.b), p.stretched);
    EXPECT_EQ(ShadeAt("scaled.png", p.a, p.b), p.scaled);
    EXPECT_EQ(ShadeAt("turned.png", p.a, p.b), p.turned);
  }
}

// Mid-drag views: turning the Z handle shows the circle it runs on in the
// tracking colour; Escape there goes back to the pick. Stretching the right
// edge shows the image, paled by the drag transparency, already over the
// new part; Escape there gives up the whole edit and the decal stays as it
// was.
TEST_F(HostProgramPlanarDecalEditTest, MidDragTheViewShowsTheDragAndEscapeKeepsTheDecal) {
  // The cursor is taken a little beyond the circle, so that the handle on it
  // shows beside the cursor's own marker.
  const Pixel handle = InView(-7, -6), quarter = InView(-8, -4.4), turned = InView(-8, -5);
  const Pixel from = InView(0, -4), to = InView(4, -4);
  const QuarnRun run = Run({
      Render("before.png"),
      Edit("-_ScriptedUser _Mouse View=\"Top\" Move " + At(handle) + " Down " + At(handle) + " " +
           "-_ScriptedUser _Mouse Move " + At(quarter) + " -_SaveViewImage View=Top \"" + Path("turning.png") +
           "\" ! -_ScriptedUser _Mouse Move " + At(from) + " Down " + At(from) + " -_ScriptedUser _Mouse Move " +
           At(to) + " -_SaveViewImage View=Top \"" + Path("stretching.png") + "\" !"),
      Render("after.png"),
  });
  EXPECT_NE(run.exit_code, 0);
  EXPECT_TRUE(run.Has("Command: _VantorEditDecalPlacement")) << run.output;
  EXPECT_EQ(Differing("before.png", "after.png"), "0");

  const auto picture = [&](const std::string& file) {
    std::vector<unsigned char> rgb = PictureRgb(Path(file));
    EXPECT_EQ(rgb.size(), size_t(240 * 240 * 3));
    rgb.resize(240 * 240 * 3);
    return rgb;
  };
  const auto channel = [](const std::vector<unsigned char>& rgb, Pixel p, int k) {
    return int(rgb[size_t(p.y * 240 + p.x) * 3 + size_t(k)]);
  };
  // The handle, one unit out, runs on a circle of ten pixels about the
  // origin corner, drawn in the tracking colour all round; the handle
  // itself shows in the selected-object colour where it was dragged.
  const std::vector<unsigned char> turning = picture("turning.png");
  const Pixel o = InView(-8, -6);
  int ring = 0, quadrants[4] = {};
  for (int y = o.y - 13; y <= o.y + 13; ++y)
    for (int x = o.x - 13; x <= o.x + 13; ++x) {
      const int dx = x - o.x, dy = y - o.y, d2 = dx * dx + dy * dy;
      if (d2 < 8 * 8 || d2 > 12 * 12) continue;
      if (channel(turning, {x, y}, 0) < 240 || channel(turning, {x, y}, 1) < 240 || channel(turning, {x, y}, 2) < 240)
        continue;
      ++ring;
      ++quadrants[(dx >= 0 ? 0 : 1) + (dy >= 0 ? 0 : 2)];
    }
  EXPECT_GE(ring, 30);
  for (int q : quadrants) EXPECT_GE(q, 5);
  int yellow = 0;
  for (int y = turned.y - 2; y <= turned.y + 2; ++y)
    for (int x = turned.x - 2; x <= turned.x + 2; ++x)
      yellow +=
          channel(turning, {x, y}, 0) > 200 && channel(turning, {x, y}, 1) > 200 && channel(turning, {x, y}, 2) < 80;
  EXPECT_GE(yellow, 4);

  const std::vector<unsigned char> stretching = picture("stretching.png");
  const Pixel red = InView(2, -5), blue = InView(2, -2.5), outside = InView(6, -5);
  EXPECT_GT(channel(stretching, red, 0), channel(stretching, red, 2) + 20);
  EXPECT_GT(channel(stretching, blue, 2), channel(stretching, blue, 0) + 20);
  EXPECT_LT(std::abs(channel(stretching, outside, 0) - channel(stretching, outside, 2)), 10);
}

}  // namespace
