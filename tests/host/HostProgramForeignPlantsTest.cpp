// Plants and RPC content that came with a model, end to end: a model made
// in this process (a floor, a tree standing on a small tagged mesh and an
// RPC person on another, their records attached as another program would
// have left them) is saved; quarn opens and renders it. The tree and the
// red person show where their records put them, their tagged meshes do
// not, and nothing is reported left out.
#include <QuarnSdk.h>
#include <ombrix/RpcFile.h>
#include <win32/paths.h>
#include <win32/pictures.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../objects/RecordFixture.h"
#include "HostTestSupport.h"
#include "Primitives.h"
#include "objects/VantorPlantUserData.h"
#include "objects/VantorRpcUserData.h"

namespace {

using Bytes = std::vector<unsigned char>;

class HostProgramForeignPlantsTest : public QuarnProgramTest<records::RecordTest> {
 protected:
  // A render of the model from the front: the floor from y -6 to 6 seen
  // from y -30, 3 up.
  win32::PicturePixels RenderModel(const std::string& model, const std::string& image, QuarnRun& run) const {
    run = Quarn(VANTOR_PLUGIN_FOLDER,
                {"-c", "_Open \"" + model +
                           "\" _SetView Camera=0,-30,3 Target=0,0,2 Lens=50 Size=240,160 _Enter "
                           "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" -_VantorRenderTo _File \"" +
                           image + "\" 240 160"});
    win32::PicturePixels pixels;
    std::ifstream in(image, std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(win32::DecodePicture(bytes.data(), bytes.size(), 3, win32::PixelType::bytes, pixels));
    return pixels;
  }
  // How many pixels of the columns [x0, x1) differ clearly between two
  // renders, and how many of them are red in the first.
  static void Compare(const win32::PicturePixels& a, const win32::PicturePixels& b, int x0, int x1, int& differing,
                      int& red) {
    differing = red = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = x0; x < x1; ++x) {
        const unsigned char* p = &a.bytes[size_t(y * a.width + x) * 3];
        const unsigned char* q = &b.bytes[size_t(y * b.width + x) * 3];
        if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30) ++differing;
        if (p[0] > 150 && p[1] < 80 && p[2] < 80) ++red;
      }
  }
};

TEST_F(HostProgramForeignPlantsTest, PlantsAndRpcContentFromAModelRender) {
  // A red person, 1 m wide and 2 m tall.
  ox3::RpcContent content;
  content.name = L"Person";
  content.width = 1;
  content.height = 2;
  content.vertices = {-0.5, 0, 0, 0.5, 0, 0, 0.5, 0, 2, -0.5, 0, 2};
  content.faces = {0, 1, 2, 0, 2, 3};
  content.imageWidth = content.imageHeight = 4;
  for (int i = 0; i < 16; ++i) content.rgba.insert(content.rgba.end(), {230, 20, 20, 255});
  std::string rpcBytes;
  ASSERT_TRUE(ox3::WriteRpcFile(content, ox3::RpcImageCoding::raw, rpcBytes));
  std::ofstream(Path("Person.rpc"), std::ios::binary) << rpcBytes;

  CQuarnDoc* doc = Host().NewDocument();
  ASSERT_NE(doc, nullptr);
  LX_ModelUnitsAndTolerances units = doc->Properties().UnitsAndTolerances();
  units.m_unit_system = LX::meters;
  doc->Properties().SetUnitsAndTolerances(units);
  LX_Material grey;
  grey.SetMaterialName(L"Grey");
  grey.SetDiffuse(LX_Color(160, 160, 160));
  CQuarnObjectAttributes floorAttributes;
  floorAttributes.m_material_index = doc->MaterialTable().AddMaterial(grey);
  floorAttributes.SetMaterialSource(LX::material_from_object);
  ASSERT_NE(doc->AddMeshObject(quarnhost::MakePlaneMesh(LX_3dPoint(-10, -6, 0), LX_3dPoint(10, 6, 0)), &floorAttributes),
            nullptr);
  LX_Light sun;
  sun.SetStyle(LX::world_directional_light);
  sun.SetDirection(LX_3dVector(0, 0.3, -1));   // short shadows straight back
  sun.SetDiffuse(LX_Color(255, 255, 255));
  ASSERT_GE(doc->LightTable().AddLight(sun, nullptr), 0);
  const std::string blank = Path("blank.qmd");
  ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(blank).c_str()));

  // The tree at x -4, the person at x 4, each on a small mesh of its own.
  auto* tree = new CVantorPlantUserData();
  Define(tree->Plant, L"Oak");
  const double treeAt[3] = {-4, 0, 0};
  tree->Plant.SetLocation(treeAt);
  tree->Plant.SetDiameter(5.0);
  CQuarnMeshObject* treeBase = doc->AddMeshObject(quarnhost::MakeBoxMesh(LX_3dPoint(-4.1, -0.1, 0), LX_3dPoint(-3.9, 0.1, 0.2)));
  ASSERT_NE(treeBase, nullptr);
  ASSERT_TRUE(treeBase->AttachAttributeUserData(tree));
  auto* person = new CVantorRpcUserData();
  person->m_FileName = win32::ToWindowsPath(Path("Person.rpc")).c_str();
  person->m_Location = LX_3dPoint(4, 0, 0);
  CQuarnMeshObject* personBase = doc->AddMeshObject(quarnhost::MakeBoxMesh(LX_3dPoint(3.9, -0.1, 0), LX_3dPoint(4.1, 0.1, 0.2)));
  ASSERT_NE(personBase, nullptr);
  ASSERT_TRUE(personBase->AttachAttributeUserData(person));
  const std::string model = Path("foreign.qmd");
  ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(model).c_str()));

  QuarnRun blankRun, run;
  const win32::PicturePixels without = RenderModel(blank, Path("blank.png"), blankRun);
  ASSERT_EQ(blankRun.exit_code, 0) << blankRun.output;
  const win32::PicturePixels with = RenderModel(model, Path("foreign.png"), run);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_FALSE(run.Has("not rendered")) << run.output;
  ASSERT_EQ(with.width, without.width);
  ASSERT_EQ(with.height, without.height);

  // The tree fills the left part of the picture, the person the right;
  // the middle stays the floor.
  const int w = with.width;
  int differing = 0, red = 0;
  Compare(with, without, 0, w * 2 / 5, differing, red);
  EXPECT_GT(differing, 200) << "no tree";
  Compare(with, without, w * 3 / 5, w, differing, red);
  EXPECT_GT(red, 100) << "no person";
  Compare(with, without, w * 9 / 20, w * 11 / 20, differing, red);
  EXPECT_LT(differing, 20);
}

}  // namespace
