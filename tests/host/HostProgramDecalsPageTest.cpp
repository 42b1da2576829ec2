// The decals page driven through quarn as a person would: a box carrying a
// planar decal, made through the host's interface and saved, is opened and
// selected; the object-properties dialog's Decals page lists the decal, its
// Delete button takes it off the box, and neither the render after it nor
// the saved and reopened model shows the decal again.
#include <QuarnSdk.h>
#include <ox3objects.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "Primitives.h"
#include "VantorTest.h"
#include "decals/VantorDecalUserData.h"
#include "decals/VantorOxDecal.h"
#include "win32/pictures.h"

namespace {

class HostProgramDecalsPageTest : public QuarnProgramTest<VantorTest> {
 protected:
  static std::string Render(const std::string& image) {
    return "_SetView Camera=1,-2,6 Target=1,1,0 Size=160,120 _Enter "
           "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
           "-_VantorRenderTo _File \"" +
           image + "\" 160 120 ";
  }
  // The pixels showing one of the decal image's four colours.
  int DecalPixels(const std::string& path) {
    const std::vector<unsigned char> bytes = ReadBytes(path);
    win32::PicturePixels pixels;
    if (!win32::DecodePicture(bytes.data(), bytes.size(), 3, win32::PixelType::bytes, pixels)) return -1;
    int n = 0;
    for (int i = 0; i < pixels.width * pixels.height; ++i) n += HueOf(&pixels.bytes[size_t(i) * 3]) != other;
    return n;
  }
  static std::string Page(const std::string& actions) {
    return "-_ScriptedUser _Dialog \"Object Properties\" " + actions + " _Enter _PropertiesPage _Decals ";
  }
};

TEST_F(HostProgramDecalsPageTest, DeletingTheDecalOnThePageTakesItOffTheBoxForGood) {
  WriteQuadrants(Path("quad.bmp"));
  CQuarnDoc* doc = Host().NewDocument();
  ASSERT_NE(doc, nullptr);
  CQuarnObjectAttributes named;
  named.m_name = L"Box";
  CQuarnObject* box = doc->AddMeshObject(quarnhost::MakeBoxMesh(LX_3dPoint(0, 0, 0), LX_3dPoint(2, 2, 1)), &named);
  ASSERT_NE(box, nullptr);
  // The image over the whole top face.
  CVantorOxDecal* decal = CreateVantorOxDecal(1);
  decal->SetFileName(win32::ToWindowsPath(Path("quad.bmp")).c_str());
  const double origin[3] = {0, 0, 1}, up[3] = {0, 2, 0}, across[3] = {2, 0, 0};
  decal->SetOrigin(origin);
  decal->SetUpVector(up);
  decal->SetAcrossVector(across);
  decal->SetWidth(2);
  decal->SetHeight(2);
  decal->SetFlags(2);
  auto* record = new CVantorDecalUserData();
  record->AppendDecal(decal);
  ASSERT_TRUE(box->AttachAttributeUserData(record));
  const std::string model = Path("decal.qmd"), saved = Path("plain.qmd");
  ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(model).c_str()));

  const QuarnRun run = Quarn("_Open \"" + model + "\" " + Render(Path("before.png")) + "_Select Box _Enter " +
                             Page("Read=1031 Select=1031,0 Click=1033 Read=1031 Click=1") + Render(Path("after.png")) +
                             "_SaveAs \"" + saved + "\"");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Read 1031: 1 items\n  Planar map: quad.bmp\n")) << run.output;
  EXPECT_TRUE(run.Has("Read 1031: 0 items\n")) << run.output;
  EXPECT_GT(DecalPixels(Path("before.png")), 200);
  EXPECT_EQ(DecalPixels(Path("after.png")), 0);

  // Reopened: the page lists nothing and the render shows no decal.
  const QuarnRun reopened =
      Quarn("_Open \"" + saved + "\" _Select Box _Enter " + Page("Read=1031 Click=1") + Render(Path("reopened.png")));
  ASSERT_EQ(reopened.exit_code, 0) << reopened.output;
  EXPECT_TRUE(reopened.Has("Read 1031: 0 items\n")) << reopened.output;
  EXPECT_EQ(DecalPixels(Path("reopened.png")), 0);
}

}  // namespace
