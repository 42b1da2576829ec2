// Round decals placed and edited as a person does: a drum selected, the
// Decals page's Add button, a checker picture and the cylindrical style;
// the centre typed, the radius given, then the height handle dragged up
// with the mouse in the Front view; the render shows the band taller and
// the saved record holds the new height. A ball takes a spherical decal the
// same way, and escape in its placement edit leaves it as it was.
#include <QuarnSdk.h>
#include <gtest/gtest.h>
#include <ox3objects.h>

#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "CheckerPicture.h"
#include "HostTestSupport.h"
#include "VantorTest.h"
#include "decals/VantorDecalUserData.h"
#include "decals/VantorOxDecal.h"
#include "win32/paths.h"

namespace {

constexpr double kPi = 3.141592653589793;

class HostProgramRoundDecalTest : public QuarnProgramTest<VantorTest> {
 protected:
  QuarnRun Run(const std::string& commands) {
    return RaytraceRun(commands);
  }
  // The drum (or ball) seen from the front, filling most of the picture.
  static std::string Render(const std::string& file) {
    return "_SetView Camera=0,-40,0 Target=0,0,0 Size=120,120 _Enter "
           "-_VantorRenderTo _File \"" +
           file + "\" 120 120 ";
  }
  // The Front view 240 x 240 pixels over x, z in -12..12: ten pixels a
  // unit, the origin at pixel (120, 120).
  static std::string FrontView() { return "_SetView View=Front Size=240,240 Lens=1 _Enter "; }
  // The Decals page of the selected object, its Add button pressed with
  // the checker picture and the style given; the tokens after it are the
  // placement's input.
  std::string AddDecal(int styleButton) {
    return "-_ScriptedUser _File \"" + Path("checker.png") +
           "\" "
           "-_ScriptedUser _Dialog 139 Click=" +
           std::to_string(styleButton) +
           " Click=1 _Enter "
           "-_ScriptedUser _Dialog \"Decal Properties\" Click=1 _Enter "
           "-_ScriptedUser _Dialog \"Object Properties\" Click=1036 Click=1 "
           "_Enter _PropertiesPage _Decals ";
  }
  // A closed drum of radius 4 about the z axis from z -6 to 6.
  void WriteDrum(const std::string& path) {
    std::ofstream obj(path);
    obj << "o Drum\n";
    const int n = 48;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * kPi * i / n;
      obj << "v " << 4 * std::cos(a) << ' ' << 4 * std::sin(a) << " -6\n";
      obj << "v " << 4 * std::cos(a) << ' ' << 4 * std::sin(a) << " 6\n";
    }
    for (int i = 0; i < n; ++i) {
      const int b0 = 2 * i + 1, t0 = b0 + 1, b1 = (2 * ((i + 1) % n)) + 1, t1 = b1 + 1;
      obj << "f " << b0 << ' ' << b1 << ' ' << t1 << ' ' << t0 << '\n';
    }
  }
  // The rows of a picture whose pixels differ from another's.
  std::array<int, 2> DifferingRows(const std::string& a, const std::string& b) {
    const std::vector<unsigned char> p = PictureRgb(Path(a)), q = PictureRgb(Path(b));
    std::array<int, 2> rows{120, -1};
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 120; ++x) {
        const size_t at = size_t(y * 120 + x) * 3;
        int d = 0;
        for (int c = 0; c < 3; ++c) d += std::abs(int(p.at(at + c)) - int(q.at(at + c)));
        if (d < 24) continue;
        rows = {std::min(rows[0], y), std::max(rows[1], y)};
      }
    return rows;
  }
  // The one decal of the named object in a saved model.
  const CVantorOxDecal* SavedDecal(const std::string& model, const wchar_t* name) {
    if (!Host().OpenDocument(win32::ToWindowsPath(model).c_str())) return nullptr;
    CQuarnObjectIterator it(*Host().ActiveDoc());
    for (const CQuarnObject* object = it.First(); object != nullptr; object = it.Next()) {
      if (!(object->Name() == name)) continue;
      const CVantorDecalUserData* record = CVantorDecalUserData::FindOnObject(object);
      if (record == nullptr || record->FirstDecal() == nullptr) return nullptr;
      return record->FirstDecal();
    }
    return nullptr;
  }
};

TEST_F(HostProgramRoundDecalTest, ACylindricalDecalIsPlacedAndItsHeightDraggedUp) {
  ASSERT_TRUE(WriteCheckerPng(Path("checker.png"), RGB(255, 255, 255), RGB(0, 0, 0)));
  WriteDrum(Path("drum.obj"));
  // The centre at the origin, the radius 4.2 towards the camera: the decal
  // spans a quarter turn facing -y, as high as it is long (6.6).
  // Typed points go onto the active view's construction plane: the
  // perspective view's (the world x-y plane) while the decal is placed.
  const std::string place = "_Import \"" + Path("drum.obj") + "\" " + FrontView() +
                            "_SetView View=Perspective _Enter _Select Drum _Enter " + AddDecal(1042) +
                            "0,0,0 0,-4.2,0 ";
  // The top height handle sits 3.3 above the decal's centre (pixel 120, 87);
  // dragged up to 7 above it, the height becomes 14.
  const std::string drag =
      "-_ScriptedUser _Mouse View=Front Move 120,88 Down 120,87 "
      "-_ScriptedUser _Mouse Move 120,70 Move 120,60 Up 120,50 ";
  const QuarnRun placed = Run(place + "_Enter " + Render(Path("placed.png")));
  ASSERT_EQ(placed.exit_code, 0) << placed.output;
  const QuarnRun dragged =
      Run(place + drag + "_Enter " + Render(Path("dragged.png")) + "_SaveAs \"" + Path("drum.qmd") + "\"");
  ASSERT_EQ(dragged.exit_code, 0) << dragged.output;
  const QuarnRun plain = Run("_Import \"" + Path("drum.obj") + "\" " + Render(Path("plain.png")));
  ASSERT_EQ(plain.exit_code, 0) << plain.output;

  // The band reaches higher and lower than the placed one did.
  const std::array<int, 2> before = DifferingRows("plain.png", "placed.png");
  const std::array<int, 2> after = DifferingRows("plain.png", "dragged.png");
  ASSERT_GT(before[1] - before[0], 10);
  EXPECT_LT(after[0], before[0] - 8);
  EXPECT_GT(after[1], before[1] + 8);

  const CVantorOxDecal* decal = SavedDecal(Path("drum.qmd"), L"Drum");
  ASSERT_NE(decal, nullptr);
  EXPECT_EQ(decal->Projection(), 2);
  EXPECT_NEAR(decal->Height(), 14, 1e-4);
  EXPECT_NEAR(decal->Radius(), 4.2, 1e-5);
  EXPECT_EQ(decal->AzimuthStart(), 0.0f);
  EXPECT_NEAR(decal->AzimuthStop(), kPi / 2, 1e-6);
  double origin[3], up[3];
  decal->Origin(origin);
  decal->UpVector(up);
  EXPECT_NEAR(origin[2], -7, 1e-4);
  EXPECT_NEAR(up[2] / std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]), 1, 1e-9);
}

TEST_F(HostProgramRoundDecalTest, ASphericalDecalIsPlacedAndEscapeInItsEditKeepsIt) {
  ASSERT_TRUE(WriteCheckerPng(Path("checker.png"), RGB(255, 255, 255), RGB(0, 0, 0)));
  const QuarnRun add = Run("_Sphere Name=Ball 0,0,0 3 _Select Ball _Enter " + AddDecal(1013) + "0,0,0 0,-3,0 _Enter " +
                           Render(Path("ball.png")) + "_SaveAs \"" + Path("ball.qmd") + "\"");
  ASSERT_EQ(add.exit_code, 0) << add.output;
  EXPECT_TRUE(add.Has("Command: _VantorAddDecal")) << add.output;
  {
    const CVantorOxDecal* decal = SavedDecal(Path("ball.qmd"), L"Ball");
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(decal->Projection(), 3);
    EXPECT_NEAR(decal->Radius(), 3, 1e-6);
    EXPECT_EQ(decal->AzimuthStart(), 0.0f);
    EXPECT_EQ(decal->AzimuthStop(), static_cast<float>(kPi / 2));
    EXPECT_EQ(decal->AltitudeStart(), static_cast<float>(-kPi / 4));
    EXPECT_EQ(decal->AltitudeStop(), static_cast<float>(kPi / 4));
    // Turned so that the decal's middle faces the point given (-y).
    double across[3];
    decal->AcrossVector(across);
    const double length = std::sqrt(across[0] * across[0] + across[1] * across[1] + across[2] * across[2]);
    EXPECT_NEAR(across[0] / length, std::cos(5 * kPi / 4), 1e-6);
    EXPECT_NEAR(across[1] / length, std::sin(5 * kPi / 4), 1e-6);
  }

  // The placement edit cancelled at its first prompt: the command does not
  // succeed, and the ball renders as before.
  // A cancelled command ends its script, so the render is a script of its
  // own.
  const QuarnRun edit =
      Quarn(VANTOR_PLUGIN_FOLDER, {"-c",
                                   "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" _Open \"" + Path("ball.qmd") +
                                       "\" _Select Ball _Enter "
                                       "-_ScriptedUser _Dialog \"Object Properties\" Select=1031,0 "
                                       "Click=1037 "
                                       "Click=1 _Enter _PropertiesPage _Decals !",
                                   "-c", Render(Path("kept.png")) + "_SaveAs \"" + Path("kept.qmd") + "\""});
  EXPECT_TRUE(edit.Has("Command: _VantorEditDecalPlacement")) << edit.output;
  EXPECT_EQ(Differing("ball.png", "kept.png"), "0");
  const CVantorOxDecal* kept = SavedDecal(Path("kept.qmd"), L"Ball");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->AzimuthStop(), static_cast<float>(kPi / 2));
  EXPECT_NEAR(kept->Radius(), 3, 1e-6);
}

}  // namespace
