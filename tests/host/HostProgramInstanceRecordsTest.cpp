// Object render records on block instances, end to end: a model made
// through the host's interface holds a box whose own record makes it glow
// red and cast no shadow, an instance whose record makes its block's plain
// box glow green, and a nested block whose inner reference maps a
// four-colour picture onto a tile; quarn opens and renders it from above.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "Primitives.h"
#include "VantorTest.h"
#include "settings/VantorObjectUserData.h"
#include "win32/pictures.h"

namespace {

using Bytes = std::vector<unsigned char>;
constexpr double kPi = 3.141592653589793;


// The rendered top view: world x to the right, world y up, its scale and
// centre measured on the red box.
struct TopView {
  win32::PicturePixels pixels;
  double scale = 0, cx = 0, cy = 0;
  const unsigned char* At(int x, int y) const { return &pixels.bytes[size_t(y * pixels.width + x) * 3]; }
  const unsigned char* World(double x, double y) const {
    return At(int(cx + x * scale + 0.5), int(cy - y * scale + 0.5));
  }
  int Brightness(double x, double y) const {
    const unsigned char* p = World(x, y);
    return p[0] + p[1] + p[2];
  }
};

LX_Xform Move(double x, double y, double z) {
  LX_Xform xform;
  xform.Translation(x, y, z);
  return xform;
}

class HostProgramInstanceRecordsTest : public QuarnProgramTest<VantorTest> {
 protected:
  CQuarnObject* Add(const LX_Mesh& mesh, int material, const wchar_t* name) {
    CQuarnObjectAttributes attributes;
    attributes.m_name = name;
    attributes.m_material_index = material;
    attributes.SetMaterialSource(LX::material_from_object);
    return doc->AddMeshObject(mesh, &attributes);
  }
  int Material(const wchar_t* name, LX_Color diffuse, const std::wstring& bitmap = L"") {
    LX_Material material;
    material.SetMaterialName(name);
    material.SetDiffuse(diffuse);
    if (!bitmap.empty()) material.AddTexture(bitmap.c_str(), LX_Texture::bitmap_texture);
    return doc->MaterialTable().AddMaterial(material);
  }
  int Block(const wchar_t* name, const CQuarnObject* object) {
    LX_InstanceDefinition idef;
    idef.SetName(name);
    LX_SimpleArray<const CQuarnObject*> objects;
    objects.Append(object);
    return doc->InstanceDefinitionTable().AddInstanceDefinition(idef, objects);
  }
  // Records as the object pages make them: copies of objects take them
  // along (into blocks too).
  static CVantorObjectUserData* NewRecord() {
    auto* record = new CVantorObjectUserData();
    record->m_userdata_copycount = 1;
    return record;
  }
  static CVantorObjectUserData* Glow(LX_Color color) {
    auto* record = NewRecord();
    record->m_fSelfLuminance = 1.0f;
    record->m_SelfLuminanceColor = color;
    return record;
  }

  CQuarnDoc* doc = nullptr;
};

TEST_F(HostProgramInstanceRecordsTest, RecordsOnInstancesRenderFromEveryLevel) {
  WriteQuadrants(Path("quad.bmp"));
  doc = Host().NewDocument();
  ASSERT_NE(doc, nullptr);
  const int grey = Material(L"Grey", LX_Color(200, 200, 200));
  const int black = Material(L"Black", LX_Color(0, 0, 0));
  const int picture = Material(L"Picture", LX_Color(255, 255, 255), win32::ToWindowsPath(Path("quad.bmp")));
  ASSERT_NE(Add(quarnhost::MakePlaneMesh(LX_3dPoint(-8, -8, 0), LX_3dPoint(8, 8, 0)), grey, L"Floor"), nullptr);
  LX_Light lamp;
  lamp.SetStyle(LX::world_point_light);
  lamp.SetLocation(LX_3dPoint(0, 0, 3));
  lamp.SetDiffuse(LX_Color(255, 255, 255));
  ASSERT_GE(doc->LightTable().AddLight(lamp, nullptr), 0);

  // The red box: its own record, inside a block placed at x -3 .. -2. Lit
  // from above the origin, it would shadow the floor out to x -4.5.
  CQuarnObject* redBox = Add(quarnhost::MakeBoxMesh(LX_3dPoint(0, 0, 0), LX_3dPoint(1, 1, 1)), black, L"Red");
  ASSERT_NE(redBox, nullptr);
  CVantorObjectUserData* redGlow = Glow(LX_Color(255, 0, 0));
  redGlow->m_nCastShadows = 0;
  ASSERT_TRUE(redBox->AttachAttributeUserData(redGlow));
  const int glowBlock = Block(L"Glow", redBox);
  ASSERT_GE(glowBlock, 0);
  ASSERT_NE(doc->InstanceDefinitionTable().CreateInstanceObject(glowBlock, Move(-3, -0.5, 0)), nullptr);

  // The plain box, green through its instance's record, at y 2.5 .. 3.5.
  const int plainBlock =
      Block(L"Plain", Add(quarnhost::MakeBoxMesh(LX_3dPoint(0, 0, 0), LX_3dPoint(1, 1, 1)), black, L"Plain"));
  ASSERT_GE(plainBlock, 0);
  CQuarnInstanceObject* greenInstance =
      doc->InstanceDefinitionTable().CreateInstanceObject(plainBlock, Move(-0.5, 2.5, 0));
  ASSERT_NE(greenInstance, nullptr);
  ASSERT_TRUE(greenInstance->AttachAttributeUserData(Glow(LX_Color(0, 255, 0))));

  // The tile (0 .. 2 square) in block "Tile"; block "Board" holds a
  // reference to it whose record maps the picture a quarter turn from the
  // tile's axes; the board's instance turns it another quarter and moves
  // it to x -1 .. 1, y -4 .. -2.
  const int tileBlock =
      Block(L"Tile", Add(quarnhost::MakePlaneMesh(LX_3dPoint(0, 0, 0.01), LX_3dPoint(2, 2, 0.01)), picture, L"Tile"));
  ASSERT_GE(tileBlock, 0);
  CQuarnInstanceObject* inner = doc->InstanceDefinitionTable().CreateInstanceObject(tileBlock, Move(0, 0, 0));
  ASSERT_NE(inner, nullptr);
  CVantorObjectUserData* mapping = NewRecord();
  mapping->m_nMappingKind = 1;
  mapping->m_MappingOrigin = LX_3dPoint(2, 0, 0);
  mapping->m_MappingXAxis = LX_3dVector(0, 1, 0);
  mapping->m_MappingYAxis = LX_3dVector(-1, 0, 0);
  mapping->m_MappingZAxis = LX_3dVector(0, 0, 1);
  mapping->m_MappingScale = LX_3dVector(2, 2, 2);
  ASSERT_TRUE(inner->AttachAttributeUserData(mapping));
  const int boardBlock = Block(L"Board", inner);
  ASSERT_GE(boardBlock, 0);
  LX_Xform turn;
  turn.Rotation(kPi / 2, LX_3dVector(0, 0, 1), LX_3dPoint(1, 1, 0));
  ASSERT_NE(doc->InstanceDefinitionTable().CreateInstanceObject(boardBlock, Move(-1, -4, 0) * turn), nullptr);

  const std::string model = Path("records.qmd"), image = Path("records.png");
  ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(model).c_str()));
  const QuarnRun run = RunQuarn({"--home", Path("home"), "--plugins", VANTOR_PLUGIN_FOLDER, "-c",
                                 "_Open \"" + model +
                                     "\" _SetView Camera=0,0,40 Target=0,0,0 Lens=100 Size=200,200 _Enter "
                                     "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" -_VantorRenderTo _File \"" +
                                     image + "\" 200 200"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::ifstream in(image, std::ios::binary);
  const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  TopView view;
  ASSERT_TRUE(win32::DecodePicture(bytes.data(), bytes.size(), 3, win32::PixelType::bytes, view.pixels));
  const int w = view.pixels.width, h = view.pixels.height;

  // The red box's top, x -3 .. -2, measured along its middle row.
  int left = w, right = -1;
  for (int x = 0; x < w; ++x)
    if (HueOf(view.At(x, h / 2)) == red) left = std::min(left, x), right = std::max(right, x);
  ASSERT_GT(right - left, 4) << "no red box in the middle row";
  view.scale = (right - left + 1) / 1.0;
  view.cx = left - -3 * view.scale;
  view.cy = h / 2.0;

  // No shadow: the floor beyond the red box is about as bright as the
  // floor as far from the lamp on the other side (a shadow would leave it
  // a fraction of that).
  for (double x : {-3.4, -4.0}) {
    SCOPED_TRACE(x);
    EXPECT_GT(view.Brightness(x, 0), view.Brightness(-x, 0) * 9 / 10);
  }
  // The block's plain box glows green.
  EXPECT_EQ(HueOf(view.World(0, 3)), green);
  // The picture turned twice a quarter: upside down on the tile.
  EXPECT_EQ(HueOf(view.World(-0.5, -2.5)), yellow);
  EXPECT_EQ(HueOf(view.World(0.5, -2.5)), blue);
  EXPECT_EQ(HueOf(view.World(-0.5, -3.5)), green);
  EXPECT_EQ(HueOf(view.World(0.5, -3.5)), red);
}

}  // namespace
