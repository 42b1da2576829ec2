// Content far from the origin, as a person meets it in quarn: an OBJ file
// with a vertex far out imported, a box typed (out along each axis) or
// moved far out, a plant typed there, a light placed there, a model
// received with plant and RPC records there. Each render, with the
// default light and with a directional light, leaves the far content out
// and names it, renders the rest, and the commands after it run. A box at
// the edge of the range the renderer reaches renders where the same box
// near the origin does, one just beyond it is left out, and a scene near
// the origin renders the same with the edge box beside it.
#include <QuarnSdk.h>
#include <win32/paths.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../objects/RecordFixture.h"
#include "HostTestSupport.h"
#include "Primitives.h"
#include "objects/VantorPlantUserData.h"
#include "objects/VantorRpcUserData.h"

namespace {

namespace fs = std::filesystem;

constexpr char kBeyond[] = " (it lies beyond 1e+12 units from the origin, where the renderer cannot place it)";

// How often the text stands in the output.
int Count(const std::string& output, const std::string& text) {
  int n = 0;
  for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++n;
  return n;
}

bool Reddish(const std::string& rgb) {
  int r = 0, g = 0, b = 0;
  return std::sscanf(rgb.c_str(), "%d,%d,%d", &r, &g, &b) == 3 && r > g + 40 && r > b + 40;
}

// Coordinates as a script gives them.
std::string Xyz(double x, double y, double z) {
  char text[128];
  std::snprintf(text, sizeof text, "%.17g,%.17g,%.17g", x, y, z);
  return text;
}

class HostProgramFarContentTest : public QuarnProgramTest<records::RecordTest> {
 protected:
  static std::string Render(const std::string& file) { return "-_VantorRenderTo _File \"" + file + "\" 32 24 "; }

  // A red box on a grey ground at (x, 0, 0), `size` across, seen from the
  // front left, lit from the right by a directional light: its shadow falls
  // to the left, in sight.
  static std::string BoxScene(double x, double size, const std::string& prefix) {
    const double s = size;
    return "_Box Name=" + prefix + "Ground " + Xyz(x - 20 * s, -20 * s, -s) + " " + Xyz(x + s / 2, 20 * s, 0) +
           " _Box Name=" + prefix + "Box " + Xyz(x - s / 2, -s / 2, 0) + " " + Xyz(x + s / 2, s / 2, s) +
           " _SetObjectMaterial Diffuse=200,40,40 " + prefix + "Box Red ";
  }
  static std::string BoxView(double x, double size) {
    const double s = size;
    return "_SetView View=Perspective Camera=" + Xyz(x - 3 * s, -6 * s, 4 * s) + " Target=" + Xyz(x, 0, s / 2) +
           " Lens=35 Size=32,24 Projection=Perspective _Enter _DirectionalLight " + Xyz(x + 8 * s, -2 * s, 6 * s) +
           " " + Xyz(x, 0, 0) + " ";
  }
};

// Every way far content comes: each render says what it left out, shows
// the red box near the origin, and the run goes on to save the model.
TEST_F(HostProgramFarContentTest, FarContentIsLeftOutAndNamedAndTheRunGoesOn) {
  // An OBJ file whose only triangle reaches far out.
  std::ofstream(Path("far.obj")) << "v 3 3 0\nv 4 3 0\nv 1e26 4 0\nf 1 2 3\n";
  // A model received from elsewhere: a tree record at 3e38 (as the SDK's
  // AddPlantToObject once stored it) and an RPC person at 1e30, each on a
  // small box of its own.
  CQuarnDoc* doc = Host().NewDocument();
  ASSERT_NE(doc, nullptr);
  const auto onBox = [doc](const wchar_t* name, double x, LX_UserData* record) {
    CQuarnObjectAttributes attributes;
    attributes.m_name = name;
    CQuarnMeshObject* box =
        doc->AddMeshObject(quarnhost::MakeBoxMesh(LX_3dPoint(x, 5, 0), LX_3dPoint(x + 0.2, 5.2, 0.2)), &attributes);
    return box != nullptr && box->AttachAttributeUserData(record);
  };
  auto* tree = new CVantorPlantUserData();
  Define(tree->Plant, L"Oak");
  const double treeAt[3] = {3e38, 0, 0};
  ASSERT_EQ(tree->Plant.SetLocation(treeAt), 1);
  ASSERT_TRUE(onBox(L"Tree", 5, tree));
  auto* person = new CVantorRpcUserData();
  person->m_FileName = win32::ToWindowsPath(std::string(VANTOR_PLUGIN_FOLDER) + "/RPC/Person.rpc").c_str();
  person->m_Location = LX_3dPoint(1e30, 0, 0);
  ASSERT_TRUE(onBox(L"Person", 6, person));
  ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(Path("received.qmd")).c_str()));

  const std::string library = win32::ToUtf8(m_Library);
  const struct {
    const char* name;
    std::string opened, commands, line;
  } cases[] = {
      {"an imported OBJ file", "", "_Import \"far.obj\" ", "1 object was not rendered: \"far\"" + std::string(kBeyond)},
      {"a typed box", "", "_Box Name=Far 1e26,0,0 2e26,1,1 ", "1 object was not rendered: \"Far\"" + std::string(kBeyond)},
      {"typed boxes far out along y and z", "", "_Box Name=FarY 0,1e26,0 1,2e26,1 _Box Name=FarZ 0,0,1e26 1,1,2e26 ",
       "2 objects were not rendered: \"FarY\"" + std::string(kBeyond) + "; \"FarZ\"" + kBeyond},
      {"a moved box", "", "_Box Name=Far 3,3,0 4,4,1 _Move Far _Enter 0,0,0 1e26,0,0 ",
       "1 object was not rendered: \"Far\"" + std::string(kBeyond)},
      {"a typed plant", "", "-_VantorPlant \"" + library + "\" \"Oak\" 1e30,0,0 ",
       "1 object with plant or RPC content was not rendered: object "},
      {"a point light", "", "_PointLight Name=Lamp 1e26,0,0 ",
       "1 object was not rendered: \"Lamp\"" + std::string(kBeyond)},
      {"a received model", "_Open \"received.qmd\" ", "",
       "2 objects with plant or RPC content were not rendered: \"Tree\"" + std::string(kBeyond) + "; \"Person\"" +
           kBeyond},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(Path("after.qmd"));
    const QuarnRun run = Quarn(VANTOR_PLUGIN_FOLDER,
                               {"-c", c.opened + "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" _Units Meters " +
                                          "_Box Name=Near -1,-1,0 1,1,2 _SetObjectMaterial Diffuse=200,40,40 Near Red " +
                                          "_SetView View=Perspective Camera=0,-10,6 Target=0,0,1 Lens=35 Size=32,24 "
                                          "Projection=Perspective _Enter " +
                                          c.commands + Render("default.png") + "_DirectionalLight 0,-10,8 0,0,0 " +
                                          Render("directional.png") + "_SaveAs \"after.qmd\""});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    if (run.exit_code != 0) continue;
    EXPECT_EQ(Count(run.output, "Rendered image saved to file"), 2) << run.output;
    EXPECT_EQ(Count(run.output, c.line), 2) << run.output;
    if (c.line.find(kBeyond) == std::string::npos) EXPECT_EQ(Count(run.output, kBeyond), 2) << run.output;
    EXPECT_TRUE(fs::exists(Path("after.qmd"))) << run.output;
    for (const char* image : {"default.png", "directional.png"})
      EXPECT_TRUE(Reddish(PictureRgbAt(Path(image), 16, 12))) << image << " " << PictureRgbAt(Path(image), 16, 12);
  }
}

// The other ways a render starts reach the same translation: the render
// window, a rectangle of the view, and a radiosity render of the
// photometric plug-in (whose processing draws the far box in the view)
// each leave the far box out and say so.
TEST_F(HostProgramFarContentTest, EveryRenderPathLeavesItOutAndNamesIt) {
  const QuarnRun run = Quarn(
      VANTOR_PLUGIN_FOLDER,
      {"-c", "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" _Box Name=Near -1,-1,0 1,1,2 "
             "_Box Name=Far 1e26,0,0 2e26,1,1 _SetView View=Perspective Camera=0,-10,6 Target=0,0,1 Lens=35 "
             "Size=32,24 Projection=Perspective _Enter _Render _RenderWindow View=Perspective 4,4 28,20 "
             "_SetCurrentRenderPlugIn \"Vantor Photometric 2.0\" _VantorSetRadiosityMode _PointLight 2,-3,4 " +
                 Render("radiosity.png") + "_Yes _SaveAs \"after.qmd\""});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(Count(run.output, "Rendering finished."), 2) << run.output;
  EXPECT_EQ(Count(run.output, "Rendered image saved to file"), 1) << run.output;
  EXPECT_EQ(Count(run.output, "1 object was not rendered: \"Far\"" + std::string(kBeyond)), 3) << run.output;
  EXPECT_TRUE(fs::exists(Path("after.qmd"))) << run.output;
}

// The edge of the range: a box a thousandth of the range across, its far
// side at the edge, renders as the same box near the origin does; moved
// past the edge it is left out; and near the origin the scene renders the
// same with that box beside it, far out of sight.
TEST_F(HostProgramFarContentTest, ABoxAtTheEdgeOfTheRangeRendersInItsPlace) {
  const double size = 1e9, edge = 1e12 - size / 2;
  const QuarnRun run = Quarn(
      VANTOR_PLUGIN_FOLDER,
      {"-c", "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " + BoxScene(0, 1, "Near") + BoxView(0, 1) +
                 Render("near.png") + BoxScene(edge, size, "Edge") + Render("beside.png") + "_New " +
                 BoxScene(edge, size, "Edge") + BoxView(edge, size) + Render("edge.png") +
                 "_Move EdgeBox EdgeGround _Enter 0,0,0 " + Xyz(size, 0, 0) + " " + Render("beyond.png")});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(Count(run.output, "Rendered image saved to file"), 4) << run.output;
  EXPECT_EQ(Count(run.output, "not rendered"), 1) << run.output;
  EXPECT_EQ(Count(run.output, "2 objects were not rendered: "), 1) << run.output;
  EXPECT_TRUE(run.Has("\"EdgeBox\"" + std::string(kBeyond)) && run.Has("\"EdgeGround\"" + std::string(kBeyond)))
      << run.output;

  EXPECT_TRUE(Reddish(PictureRgbAt(Path("near.png"), 16, 12))) << PictureRgbAt(Path("near.png"), 16, 12);
  EXPECT_TRUE(Reddish(PictureRgbAt(Path("edge.png"), 16, 12))) << PictureRgbAt(Path("edge.png"), 16, 12);
  const int differing = std::stoi(Differing("near.png", "edge.png"));
  EXPECT_LE(differing, 8) << "of 768 pixels";
  EXPECT_EQ(Differing("near.png", "beside.png"), "0");
  EXPECT_FALSE(Reddish(PictureRgbAt(Path("beyond.png"), 16, 12))) << PictureRgbAt(Path("beyond.png"), 16, 12);
}

}  // namespace
