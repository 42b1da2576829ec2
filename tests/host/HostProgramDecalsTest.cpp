// Decals and light records end to end: a model made through the host's
// interface with decals on a plane, a cylinder and a sphere and a spot light
// whose record asks for soft shadows is opened by quarn, its plane mirrored
// as a copy, rendered and saved; a second quarn renders and saves it again.
#include <QuarnSdk.h>
#include <ox3objects.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "Primitives.h"
#include "VantorTest.h"
#include "decals/VantorDecalUserData.h"
#include "decals/VantorOxDecal.h"
#include "lighting/VantorLightUserData.h"
#include "win32/pictures.h"

namespace {

using Bytes = std::vector<unsigned char>;
constexpr double kPi = 3.141592653589793;

// An open cylinder about the z axis: its side with outward normals.
LX_Mesh CylinderMesh(const LX_3dPoint& base, double radius, double height, int segments = 48) {
  LX_Mesh mesh;
  for (int i = 0; i <= segments; ++i) {
    const double a = 2 * kPi * i / segments;
    const LX_3dVector n(std::cos(a), std::sin(a), 0);
    mesh.AppendVertex(base + n * radius, &n);
    mesh.AppendVertex(base + n * radius + LX_3dVector(0, 0, height), &n);
  }
  for (int i = 0; i < segments; ++i) mesh.AppendQuad(2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1);
  return mesh;
}

void Set(CVantorOxDecal& d, const std::wstring& file, LX_3dPoint o, LX_3dVector up, LX_3dVector across) {
  d.SetFileName(file.c_str());
  const double po[3] = {o.x, o.y, o.z}, pu[3] = {up.x, up.y, up.z}, pa[3] = {across.x, across.y, across.z};
  d.SetOrigin(po);
  d.SetUpVector(pu);
  d.SetAcrossVector(pa);
}

void AddDecal(CQuarnObject& object, CVantorOxDecal* decal) {
  auto* record = new CVantorDecalUserData();
  record->AppendDecal(decal);
  ASSERT_TRUE(object.AttachAttributeUserData(record));
}


struct Image {
  win32::PicturePixels pixels;
  const unsigned char* At(int x, int y) const { return &pixels.bytes[size_t(y * pixels.width + x) * 3]; }
  // The box of the decal-coloured pixels within [x0, x1) x [y0, y1).
  bool DecalBox(int x0, int x1, int y0, int y1, int box[4]) const {
    box[0] = x1, box[1] = y1, box[2] = x0 - 1, box[3] = y0 - 1;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (HueOf(At(x, y)) != other) {
          box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
          box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
        }
    return box[2] >= box[0] && box[3] >= box[1];
  }
  int Count(int x0, int x1, int y0, int y1, bool decal) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += (HueOf(At(x, y)) != other) == decal;
    return n;
  }
};

class HostProgramDecalsTest : public QuarnProgramTest<VantorTest> {
 protected:
  static std::string View(const std::string& image) {
    return "_SetView Camera=3,-8,10 Target=3,1,0 Size=160,120 _Enter _SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
           "-_VantorRenderTo _File \"" + image + "\" 160 120 ";
  }
  bool Decode(const std::string& path, Image& image) {
    const Bytes bytes = ReadBytes(path);
    return win32::DecodePicture(bytes.data(), bytes.size(), 3, win32::PixelType::bytes, image.pixels);
  }
};

TEST_F(HostProgramDecalsTest, DecalsAndASoftSpotLightSurviveMirrorRenderAndSave) {
  WriteQuadrants(Path("quad.bmp"));
  const std::wstring image = win32::ToWindowsPath(Path("quad.bmp"));
  CQuarnDoc* doc = Host().NewDocument();
  ASSERT_NE(doc, nullptr);
  CQuarnObjectAttributes named;
  named.m_name = L"Floor";
  ASSERT_NE(doc->AddMeshObject(quarnhost::MakePlaneMesh(LX_3dPoint(-4, -5, -0.05), LX_3dPoint(10, 6, -0.05)), &named),
            nullptr);
  named.m_name = L"P";
  CQuarnObject* plane = doc->AddMeshObject(quarnhost::MakePlaneMesh(LX_3dPoint(0, 2, 0), LX_3dPoint(2, 4, 0)), &named);
  named.m_name = L"C";
  CQuarnObject* cylinder = doc->AddMeshObject(CylinderMesh(LX_3dPoint(1.5, -1.5, 0), 0.8, 1.5), &named);
  named.m_name = L"S";
  CQuarnObject* sphere = doc->AddMeshObject(quarnhost::MakeSphereMesh(LX_3dPoint(4.5, -1.5, 0.8), 0.8), &named);
  ASSERT_TRUE(plane && cylinder && sphere);

  CVantorOxDecal* planar = CreateVantorOxDecal(1);
  Set(*planar, image, LX_3dPoint(0, 2, 0), LX_3dVector(0, 2, 0), LX_3dVector(2, 0, 0));
  planar->SetWidth(2);
  planar->SetHeight(2);
  planar->SetProjectionDirection(0);
  AddDecal(*plane, planar);
  CVantorOxDecal* wrapped = CreateVantorOxDecal(2);
  Set(*wrapped, image, LX_3dPoint(1.5, -1.5, 0), LX_3dVector(0, 0, 1), LX_3dVector(0, -1, 0));
  wrapped->SetRadius(0.8);
  wrapped->SetHeight(1.5);
  wrapped->SetAzimuthStart(float(-kPi / 4));
  wrapped->SetAzimuthStop(float(kPi / 4));
  AddDecal(*cylinder, wrapped);
  CVantorOxDecal* patch = CreateVantorOxDecal(3);
  Set(*patch, image, LX_3dPoint(4.5, -1.5, 0.8), LX_3dVector(0, 0, 1), LX_3dVector(0, -1, 0));
  patch->SetRadius(0.8);
  patch->SetAzimuthStart(float(-kPi / 3));
  patch->SetAzimuthStop(float(kPi / 3));
  patch->SetAltitudeStart(-0.3f);
  patch->SetAltitudeStop(0.9f);
  AddDecal(*sphere, patch);

  // The spot light, its record asking for 16 soft-shadow samples.
  LX_Light spot;
  spot.SetStyle(LX::world_spot_light);
  spot.SetLocation(LX_3dPoint(3, -6, 8));
  spot.SetDirection(LX_3dVector(0, 5, -8));
  spot.SetSpotAngleDegrees(60);
  spot.SetDiffuse(LX_Color(255, 255, 255));
  const CQuarnLight light(spot);
  auto* record = new CVantorLightUserData(Raytrace(), light);
  std::unique_ptr<COx3Light> settings(record->CreateOxLight());
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(record->LoadOxLight(settings.get()));
  settings->SetSoftShadowSamples(16);
  settings->SetSourceRadius(0.6);
  record->StoreOxLight(settings.get());
  ASSERT_TRUE(spot.AttachUserData(record));
  ASSERT_GE(doc->LightTable().AddLight(spot, nullptr), 0);
  const std::string m0 = Path("M0.qmd"), m1 = Path("M1.qmd"), m2 = Path("M2.qmd");
  ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(m0).c_str()));

  const QuarnRun first = Quarn("_Open \"" + m0 + "\" _Mirror Copy=Yes P 3,0,0 3,1,0 " + View(Path("A.png")) +
                               "_SaveAs \"" + m1 + "\"");
  ASSERT_EQ(first.exit_code, 0) << first.output;
  const QuarnRun second = Quarn("_Open \"" + m1 + "\" " + View(Path("B.png")) + "_SaveAs \"" + m2 + "\"");
  ASSERT_EQ(second.exit_code, 0) << second.output;

  Image a, b;
  ASSERT_TRUE(Decode(Path("A.png"), a));
  ASSERT_TRUE(Decode(Path("B.png"), b));
  EXPECT_EQ(a.pixels.bytes, b.pixels.bytes);
  // The models differ in one byte: the mirrored copy's decal record was a
  // copy when M1 was saved (copy count 2), and reading counts it anew (1).
  // Opened, rendered and saved once more, the model is the same byte for
  // byte.
  const Bytes saved1 = ReadBytes(m1), saved2 = ReadBytes(m2);
  ASSERT_FALSE(saved1.empty());
  ASSERT_EQ(saved1.size(), saved2.size());
  std::vector<size_t> differ;
  for (size_t i = 0; i < saved1.size(); ++i)
    if (saved1[i] != saved2[i]) differ.push_back(i);
  ASSERT_EQ(differ.size(), 1u);
  EXPECT_EQ(saved1[differ[0]], 2);
  EXPECT_EQ(saved2[differ[0]], 1);
  const QuarnRun third = Quarn("_Open \"" + m2 + "\" " + View(Path("C.png")) + "_SaveAs \"" + Path("M3.qmd") + "\"");
  ASSERT_EQ(third.exit_code, 0) << third.output;
  EXPECT_EQ(ReadBytes(Path("M3.qmd")), saved2);

  // The plane's decal in the upper left, its mirrored copy in the upper
  // right: the same four colours, left and right swapped.
  const int w = a.pixels.width, h = a.pixels.height;
  int left[4], right[4];
  ASSERT_TRUE(a.DecalBox(0, w / 2, 0, h / 2, left));
  ASSERT_TRUE(a.DecalBox(w / 2, w, 0, h / 2, right));
  const auto quadrant = [&](const int box[4], double fx, double fy) {
    return HueOf(a.At(box[0] + int(fx * (box[2] - box[0])), box[1] + int(fy * (box[3] - box[1]))));
  };
  std::vector<Hue> seen;
  for (double fy : {0.25, 0.75})
    for (double fx : {0.25, 0.75}) {
      SCOPED_TRACE(std::to_string(fx) + "," + std::to_string(fy));
      const Hue original = quadrant(left, fx, fy);
      EXPECT_NE(original, other);
      EXPECT_EQ(quadrant(right, 1 - fx, fy), original);
      seen.push_back(original);
    }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()) - seen.begin(), 4);
  // The cylinder's quarter and the sphere's patch in the lower half, with
  // their plain material around them.
  EXPECT_GT(a.Count(0, w / 2, h / 2, h, true), 30);
  EXPECT_GT(a.Count(w / 2, w, h / 2, h, true), 30);
  // A penumbra: floor pixels between shadow and light along the cylinder's
  // shadow edge.
  int between = 0;
  for (int y = h / 2; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = a.At(x, y);
      if (HueOf(p) == other && std::abs(p[0] - p[2]) < 8 && p[0] > 40 && p[0] < 110) ++between;
    }
  EXPECT_GT(between, 10);
}

}  // namespace
