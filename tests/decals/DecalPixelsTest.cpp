// Decals and waves in rendered pixels: each projection, the inside flag,
// the facing test, a wave on a mirror, and a decal moved between renders.
#include <QuarnSdk.h>
#include <ox3objects.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Primitives.h"
#include "VantorTest.h"
#include "decals/VantorDecalUserData.h"
#include "decals/VantorOxDecal.h"
#include "win32/pictures.h"

namespace {

using Bytes = std::vector<unsigned char>;
constexpr double kPi = 3.141592653589793;

// An 8 x 8 BMP of pure red.
void WriteRed(const std::string& path) {
  // 54 bytes of header, then 8 rows of 8 pixels at 3 bytes each. A row is 24 bytes, already a
  // multiple of four, so it needs no padding; another width could.
  Bytes bmp(54 + 8 * 24, 0);
  // Copied with memcpy because offsets such as 2, 10 and 14 are not all multiples of four. The
  // bytes land in the machine's own order, which on Windows is the little-endian order of a BMP.
  const auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bmp[at], &v, 4); };
  bmp[0] = 'B', bmp[1] = 'M';
  put32(2, uint32_t(bmp.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, 8);
  put32(22, 8);
  bmp[26] = 1, bmp[28] = 24;
  // BMP pixels are stored blue, green, red, so the third byte of each triple is the red one.
  for (size_t i = 54; i < bmp.size(); i += 3) bmp[i + 2] = 255;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
}

// Builds an open tube round the z axis, from z = 0 up to height and without caps. The normals
// point outwards.
LX_Mesh CylinderMesh(double radius, double height, int segments = 48) {
  LX_Mesh mesh;
  // Runs one step past the last segment: the seam's two vertices are stored twice, with u = 0 and
  // u = 1, so the last quad does not run backwards through the texture. 48 segments give 98
  // vertices.
  for (int i = 0; i <= segments; ++i) {
    const double a = 2 * kPi * i / segments;
    const LX_3dVector n(std::cos(a), std::sin(a), 0);
    const LX_2dPoint t0(double(i) / segments, 0), t1(double(i) / segments, 1);
    mesh.AppendVertex(LX_3dPoint(0, 0, 0) + n * radius, &n, &t0);
    mesh.AppendVertex(LX_3dPoint(0, 0, height) + n * radius, &n, &t1);
  }
  // Even indices are at the bottom, odd ones at the top. The first quad is 0, 2, 3, 1,
  // counter-clockwise seen from outside, which agrees with the vertex normals.
  for (int i = 0; i < segments; ++i) mesh.AppendQuad(2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1);
  return mesh;
}

class DecalPixelsTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    WriteRed(Home() + "/red.bmp");
    red = win32::ToWindowsPath(Home() + "/red.bmp");
  }
  CQuarnObject* Add(const LX_Mesh& mesh) {
    CQuarnObjectAttributes attributes;
    return doc->AddMeshObject(mesh, &attributes);
  }
  CVantorDecalUserData* Record(CQuarnObject* object) {
    auto* record = new CVantorDecalUserData();
    EXPECT_TRUE(object->AttachAttributeUserData(record));
    return record;
  }
  // Projection 1 is planar, 2 cylindrical, 3 spherical and 4 UV in the cases below. Size, radius,
  // angles and flags are left to the caller.
  CVantorOxDecal* Decal(int projection, LX_3dPoint o, LX_3dVector up, LX_3dVector across) {
    CVantorOxDecal* d = CreateVantorOxDecal(projection);
    d->SetFileName(red.c_str());
    const double po[3] = {o.x, o.y, o.z}, pu[3] = {up.x, up.y, up.z}, pa[3] = {across.x, across.y, across.z};
    d->SetOrigin(po);
    d->SetUpVector(pu);
    d->SetAcrossVector(pa);
    return d;
  }
  // Renders the model from the camera with the raytrace plug-in; the centre
  // pixel and the whole picture.
  Bytes Render(const char* camera, const char* target) {
    const std::string image = Home() + "/render.png";
    Raytrace()->SetSceneChanged(true, true);
    Raytrace()->SetSceneChanged(true, false);
    // The 40 x 30 size appears twice in this script and again in RedAt's indexing; they must
    // change together.
    const std::wstring script = std::wstring(L"_SetView Camera=") + win32::FromUtf8(camera) + L" Target=" +
                                win32::FromUtf8(target) + L" Size=40,30 _Enter _SetCurrentRenderPlugIn " +
                                L"\"Vantor Raytrace 2.0\" -_VantorRenderTo _File \"" +
                                win32::ToWindowsPath(image) + L"\" 40 30";
    EXPECT_TRUE(Host().RunScript(script.c_str(), 0)) << History();
    std::ifstream in(image, std::ios::binary);
    const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    win32::PicturePixels pixels;
    EXPECT_TRUE(win32::DecodePicture(file.data(), file.size(), 3, win32::PixelType::bytes, pixels));
    return pixels.bytes;
  }
  static bool RedAt(const Bytes& picture, int x = 20, int y = 15) {
    if (picture.size() < size_t(40 * 30 * 3)) return false;
    const unsigned char* p = &picture[size_t(y * 40 + x) * 3];
    // The test is relative, so shading may darken the red: 90, 20, 20 passes, while 90, 30, 30
    // fails because 90 is not greater than 90.
    return p[0] > 60 && p[0] > 3 * p[1] && p[0] > 3 * p[2];
  }

  CQuarnDoc* doc = nullptr;
  std::wstring red;
};

TEST_F(DecalPixelsTest, EachProjectionMapsWhereItShould) {
  struct Case {
    const char* what;
    std::function<void()> build;
    const char* camera;
    const char* target;
    bool red;
  };
  const Case cases[] = {
      {"planar, no facing test",
       [&] {
         // The origin with the up and across vectors spans the square from (-1,-1) to (1,1), so
         // the centre pixel, aimed at (0,0,0), looks at the middle of the decal.
         CVantorOxDecal* d = Decal(1, {-1, -1, 0}, {0, 2, 0}, {2, 0, 0});
         d->SetWidth(2), d->SetHeight(2), d->SetFlags(2);
         Record(Add(quarnhost::MakePlaneMesh({-2, -2, 0}, {2, 2, 0})))->AppendDecal(d);
       },
       "0,-0.01,6", "0,0,0", true},
      {"planar, the hit faces the decal",
       [&] {
         // The flags are left alone here, so the facing test applies. Across times up, (2,0,0) x
         // (0,2,0), points to +z, where the camera is; the next case looks from -z instead.
         CVantorOxDecal* d = Decal(1, {-1, -1, 0}, {0, 2, 0}, {2, 0, 0});
         d->SetWidth(2), d->SetHeight(2);
         Record(Add(quarnhost::MakePlaneMesh({-2, -2, 0}, {2, 2, 0})))->AppendDecal(d);
       },
       "0,-0.01,6", "0,0,0", true},
      {"planar, seen from behind",
       [&] {
         CVantorOxDecal* d = Decal(1, {-1, -1, 0}, {0, 2, 0}, {2, 0, 0});
         d->SetWidth(2), d->SetHeight(2);
         Record(Add(quarnhost::MakePlaneMesh({-2, -2, 0}, {2, 2, 0})))->AppendDecal(d);
       },
       "0,-0.01,-6", "0,0,0", false},
      {"planar, Backward",
       [&] {
         CVantorOxDecal* d = Decal(1, {-1, -1, 0}, {0, 2, 0}, {2, 0, 0});
         d->SetWidth(2), d->SetHeight(2), d->SetFlags(2), d->SetProjectionDirection(1);
         Record(Add(quarnhost::MakePlaneMesh({-2, -2, 0}, {2, 2, 0})))->AppendDecal(d);
       },
       "0,-0.01,6", "0,0,0", true},
      {"cylindrical, all round",
       [&] {
         // The ray from (0,-6,1) meets the tube at (0,-1,1), a quarter turn from the across vector
         // and half way up the mesh, well inside the full range of azimuths.
         CVantorOxDecal* d = Decal(2, {0, 0, 0}, {0, 0, 1}, {1, 0, 0});
         d->SetRadius(1), d->SetHeight(2), d->SetAzimuthStart(0), d->SetAzimuthStop(float(2 * kPi));
         Record(Add(CylinderMesh(1, 2)))->AppendDecal(d);
       },
       "0,-6,1", "0,0,1", true},
      {"cylindrical, to the inside",
       [&] {
         CVantorOxDecal* d = Decal(2, {0, 0, 0}, {0, 0, 1}, {1, 0, 0});
         // Differs from the case before only in flag 4. The camera still sees the outside of the
         // tube, so no red is expected.
         d->SetRadius(1), d->SetHeight(2), d->SetAzimuthStart(0), d->SetAzimuthStop(float(2 * kPi)), d->SetFlags(4);
         Record(Add(CylinderMesh(1, 2)))->AppendDecal(d);
       },
       "0,-6,1", "0,0,1", false},
      {"spherical, all over",
       [&] {
         CVantorOxDecal* d = Decal(3, {0, 0, 1}, {0, 0, 1}, {1, 0, 0});
         d->SetRadius(1), d->SetAzimuthStart(0), d->SetAzimuthStop(float(2 * kPi));
         d->SetAltitudeStart(float(-kPi / 2)), d->SetAltitudeStop(float(kPi / 2));
         Record(Add(quarnhost::MakeSphereMesh({0, 0, 1}, 1)))->AppendDecal(d);
       },
       "0,-6,1", "0,0,1", true},
      {"UV, by the mesh's texture coordinates",
       [&] { Record(Add(quarnhost::MakePlaneMesh({-2, -2, 0}, {2, 2, 0})))->AppendDecal(Decal(4, {}, {}, {})); },
       "0,-0.01,6", "0,0,0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new document for each case keeps earlier meshes out of the picture. It must be set before
    // build(), whose lambdas read the doc member when they run.
    doc = Host().NewDocument();
    c.build();
    EXPECT_EQ(RedAt(Render(c.camera, c.target)), c.red);
  }
}

TEST_F(DecalPixelsTest, ADecalMovedBetweenRendersMovesInThePicture) {
  CVantorOxDecal* d = Decal(1, {-1, -1, 0}, {0, 2, 0}, {2, 0, 0});
  d->SetWidth(2), d->SetHeight(2), d->SetFlags(2);
  CVantorDecalUserData* record = Record(Add(quarnhost::MakePlaneMesh({-4, -4, 0}, {4, 4, 0})));
  record->AppendDecal(d);
  EXPECT_TRUE(RedAt(Render("0,-0.01,8", "0,0,0")));
  const double away[3] = {1, -1, 0};
  // Moves the decal through the record rather than through d, so the change reaches the one the
  // record holds. The square now covers x from 1 to 3, which leaves the centre pixel.
  record->FirstDecal()->SetOrigin(away);
  const Bytes moved = Render("0,-0.01,8", "0,0,0");
  EXPECT_FALSE(RedAt(moved));
  EXPECT_TRUE(RedAt(moved, 31, 15));   // to the right now
}

TEST_F(DecalPixelsTest, AWaveRipplesAMirror) {
  // A mirror floor before a red ball: the reflection shows the ball, and a
  // wave on the mirror bends it.
  CQuarnObjectAttributes named;
  // The script below picks the objects by these names.
  named.m_name = L"Mirror";
  CQuarnObject* mirror = doc->AddMeshObject(quarnhost::MakePlaneMesh({-4, -4, 0}, {4, 4, 0}), &named);
  named.m_name = L"Ball";
  ASSERT_NE(doc->AddMeshObject(quarnhost::MakeSphereMesh({0, 1, 1}, 0.8), &named), nullptr);
  ASSERT_TRUE(Host().RunScript(L"_SetObjectMaterial Reflectivity=1 Mirror Chrome "
                               L"_SetObjectMaterial Diffuse=255,0,0 Ball Paint",
                               0))
      << History();
  const Bytes still = Render("0,-5,2", "0,0,0");
  auto* wave = new COx3Wave();
  const double centre[3] = {0, 0, 0};
  wave->SetLocation(centre);
  wave->SetWavelength(0.5f);
  wave->SetAmplitude(0.2f);
  Record(mirror)->AppendWave(wave);
  const Bytes rippled = Render("0,-5,2", "0,0,0");
  // With equal sizes, a difference in the next check can only come from pixel values.
  ASSERT_EQ(still.size(), rippled.size());
  EXPECT_NE(still, rippled);
}

}  // namespace
