// Texture baking: the channel conversion, the two passes over an image with
// a surface of known colours, and the bake of host objects through the
// engine.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "TestMeshes.h"
#include "VantorTest.h"
#include "objects/TarskBake.h"
#include "objects/TarskSettings.h"
#include "objects/TarskUserData.h"
#include "render/VantorOxDoc.h"

namespace {

// ---- The channel conversion

struct ChannelCase {
  double value, gamma;
  int byte;
};

TEST(TarskChannelByteTest, TruncatesClampsAndRefusesNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const ChannelCase cases[] = {
      {1.1, 1.5, 255},   // above white is white, not wrapped around
      {0.5, 1.0, 127},   // truncated, not rounded
      {0.5, 1.5, 90},    // 0.3536 * 255 = 90.16
      {1.0, 1.5, 255},   {0.0, 1.5, 0},     {inf, 1.0, 255},
      {nan, 1.0, 0},     {nan, 1.5, 0},
      {-1.0, 1.0, 0},    // negative light is no light
      {-1.0, 1.5, 0},    // pow gives NaN here
      {0.25, 0.5, 127},  // 0.5 * 255 = 127.5
  };
  for (const ChannelCase& c : cases)
    EXPECT_EQ(int(TarskChannelByte(c.value, c.gamma)), c.byte) << c.value << " at gamma " << c.gamma;
}

// ---- The passes

struct PassCase {
  int faces, perPass;
  std::vector<std::pair<int, int>> passes;
};

TEST(TarskFacePassesTest, SplitsIntoPassesOfAtMostTheLimit) {
  const PassCase cases[] = {
      {0, 5, {{0, 0}}},
      {1, 5, {{0, 1}}},
      {5, 5, {{0, 5}}},
      {6, 5, {{0, 5}, {5, 1}}},
      {10, 5, {{0, 5}, {5, 5}}},
      {11, 5, {{0, 5}, {5, 5}, {10, 1}}},
      {3, 1, {{0, 1}, {1, 1}, {2, 1}}},
      // White is index 0xFFFFFF: a pass of that many faces never uses it.
      {0xFFFFFF, kTarskFacesPerPass, {{0, 0xFFFFFF}}},
      {0x1000000, kTarskFacesPerPass, {{0, 0xFFFFFF}, {0xFFFFFF, 1}}},
  };
  for (const PassCase& c : cases) EXPECT_EQ(TarskFacePasses(c.faces, c.perPass), c.passes) << c.faces;
  // A limit above what the index colours hold is brought down to it.
  EXPECT_EQ(TarskFacePasses(0x1000000, 0x7FFFFFFF).size(), 2u);
}

// Colours of the fake surface, one per face.
const float kFaceColors[][3] = {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}};

class TarskTexelsTest : public HeadlessTest {
 protected:
  // The image as rows of letters, top row first: R, B, G for the faces'
  // colours, W for white, . for any other colour.
  static std::vector<std::string> Letters(const CQuarnDib& image) {
    std::vector<std::string> rows;
    for (int row = image.Height() - 1; row >= 0; --row) {
      std::string line;
      for (int x = 0; x < image.Width(); ++x) {
        COLORREF c = 0;
        EXPECT_TRUE(image.GetPixel(x, row, c));
        line += c == RGB(255, 0, 0)     ? 'R'
                : c == RGB(0, 0, 255)   ? 'B'
                : c == RGB(0, 255, 0)   ? 'G'
                : c == RGB(255, 255, 255) ? 'W'
                                        : '.';
      }
      rows.push_back(line);
    }
    return rows;
  }

  // Bakes with the faces' flat colours at gamma 1; notes the faces asked.
  bool Bake(CQuarnDib& image, const std::vector<TarskUvTriangle>& layout, LX_Color fill,
            int perPass = kTarskFacesPerPass) {
    const TarskTexelColor color = [this](int face, double, double, float rgb[3]) {
      asked.insert(face);
      for (int k = 0; k < 3; ++k) rgb[k] = kFaceColors[face % 3][k];
      return true;
    };
    return TarskBakeTexels(image, layout, fill, 1.0, color, perPass);
  }

  // Two triangles of the quad from (u0, v0) to (u1, v1): face 0 below the
  // diagonal from the bottom left to the top right corner, face 1 above it.
  static std::vector<TarskUvTriangle> Quad(float u0, float v0, float u1, float v1) {
    return {TarskUvTriangle{{{u0, v0}, {u1, v0}, {u1, v1}}}, TarskUvTriangle{{{u0, v0}, {u1, v1}, {u0, v1}}}};
  }

  std::set<int> asked;
};

// An 8 x 6 image, the quad from texel corner (1, 1) to (7, 5): a texel
// takes the face its centre lies in (no centre lies on the diagonal), the
// texels around the quad keep the fill colour. Baked in one pass and with
// each face in a pass of its own.
TEST_F(TarskTexelsTest, TexelsTakeTheFaceTheirCentreLiesIn) {
  const std::vector<std::string> golden = {
      "WWWWWWWW",  //
      "WBBBBBRW",  //
      "WBBBBRRW",  //
      "WBBRRRRW",  //
      "WBRRRRRW",  //
      "WWWWWWWW",  //
  };
  for (int perPass : {kTarskFacesPerPass, 1}) {
    CQuarnDib image;
    ASSERT_TRUE(image.CreateDib(8, 6, 24));
    ASSERT_TRUE(Bake(image, Quad(1 / 8.f, 1 / 6.f, 7 / 8.f, 5 / 6.f), LX_Color(255, 255, 255), perPass));
    EXPECT_EQ(Letters(image), golden) << perPass << " faces per pass";
    EXPECT_EQ(asked, (std::set<int>{0, 1}));
  }
}

// The fill colour goes where no triangle covers a texel centre: around the
// layout, and on a texel only touched by a triangle's corner.
TEST_F(TarskTexelsTest, UncoveredTexelsGetTheFillColour) {
  struct Case {
    const char* name;
    std::vector<TarskUvTriangle> layout;
    LX_Color fill;
    int perPass;
    std::vector<std::string> letters;
  };
  const Case cases[] = {
      {"no triangles", {}, LX_Color(255, 255, 255), kTarskFacesPerPass, {"WWWW", "WWWW"}},
      {"no triangles, grey fill", {}, LX_Color(9, 9, 9), kTarskFacesPerPass, {"....", "...."}},
      {"whole image", Quad(0, 0, 1, 1), LX_Color(9, 9, 9), kTarskFacesPerPass, {"BBBR", "BRRR"}},
      {"three columns", Quad(0, 0, 0.75f, 1), LX_Color(255, 255, 255), kTarskFacesPerPass, {"BBRW", "BRRW"}},
      {"three columns in passes", Quad(0, 0, 0.75f, 1), LX_Color(255, 255, 255), 1, {"BBRW", "BRRW"}},
      // Texture coordinates beyond 0 .. 1 fall outside the image.
      {"off the image", Quad(1.5f, 1.5f, 2, 2), LX_Color(255, 255, 255), kTarskFacesPerPass, {"WWWW", "WWWW"}},
      {"partly off", Quad(0.5f, -1, 3, 0.5f), LX_Color(255, 255, 255), kTarskFacesPerPass, {"WWWW", "WWBB"}},
  };
  for (const Case& c : cases) {
    CQuarnDib image;
    ASSERT_TRUE(image.CreateDib(4, 2, 24));
    ASSERT_TRUE(Bake(image, c.layout, c.fill, c.perPass)) << c.name;
    EXPECT_EQ(Letters(image), c.letters) << c.name;
  }
  CQuarnDib grey;
  ASSERT_TRUE(grey.CreateDib(1, 1, 24));
  ASSERT_TRUE(Bake(grey, {}, LX_Color(10, 20, 30)));
  COLORREF c = 0;
  ASSERT_TRUE(grey.GetPixel(0, 0, c));
  EXPECT_EQ(c, RGB(10, 20, 30));
}

// The colour is asked at the texel's centre: weights that give back the
// centre's texture coordinate from the corners' coordinates.
TEST_F(TarskTexelsTest, ColourIsAskedAtTheTexelCentre) {
  const std::vector<TarskUvTriangle> layout = {TarskUvTriangle{{{0, 0}, {2, 0}, {0, 2}}}};
  CQuarnDib image;
  ASSERT_TRUE(image.CreateDib(5, 3, 24));
  const TarskTexelColor uv = [&](int face, double s, double t, float rgb[3]) {
    const TarskUvTriangle& f = layout[size_t(face)];
    const double w = 1 - s - t;
    rgb[0] = float(s * f.uv[0].x + t * f.uv[1].x + w * f.uv[2].x);
    rgb[1] = float(s * f.uv[0].y + t * f.uv[1].y + w * f.uv[2].y);
    rgb[2] = 0;
    return true;
  };
  ASSERT_TRUE(TarskBakeTexels(image, layout, LX_Color(255, 255, 255), 1.0, uv));
  for (int row = 0; row < 3; ++row)
    for (int x = 0; x < 5; ++x) {
      COLORREF c = 0;
      ASSERT_TRUE(image.GetPixel(x, row, c));
      EXPECT_EQ(int(GetRValue(c)), int((x + 0.5) / 5 * 255)) << x << ", " << row;
      EXPECT_EQ(int(GetGValue(c)), int((row + 0.5) / 3 * 255)) << x << ", " << row;
    }
}

// A triangle whose texture corners lie on one line covers nothing, even
// where its corners taken to texel corners would enclose texel centres: the
// face drawn before it keeps those texels, and its colour is never asked.
TEST_F(TarskTexelsTest, DegenerateTrianglesAreSkipped) {
  // (0, 0), (5.4, 2.6), (10.8, 5.2) in texels of a 16 x 16 image: on one
  // line, but (0, 0), (5, 3), (11, 5) after rounding, which holds the
  // centre (7.5, 3.5).
  const float u = 5.4f / 16, v = 2.6f / 16;
  const TarskUvTriangle line{{{0, 0}, {u, v}, {2 * u, 2 * v}}};
  const TarskUvTriangle nan{{{0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {0, 1}}};
  std::vector<TarskUvTriangle> layout = Quad(0, 0, 1, 1);
  layout.push_back(line);
  layout.push_back(nan);
  CQuarnDib image;
  ASSERT_TRUE(image.CreateDib(16, 16, 24));
  ASSERT_TRUE(Bake(image, layout, LX_Color(255, 255, 255)));
  EXPECT_EQ(asked, (std::set<int>{0, 1}));
  COLORREF c = 0;
  ASSERT_TRUE(image.GetPixel(7, 3, c));
  EXPECT_EQ(c, RGB(255, 0, 0));

  // Alone, the line leaves every texel to the fill colour.
  asked.clear();
  ASSERT_TRUE(Bake(image, {line, nan}, LX_Color(255, 255, 255)));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(Letters(image), std::vector<std::string>(16, std::string(16, 'W')));
}

// Where the surface cannot say what it shows, the texel gets the fill.
TEST_F(TarskTexelsTest, UnknownSurfaceGivesTheFillColour) {
  CQuarnDib image;
  ASSERT_TRUE(image.CreateDib(4, 2, 24));
  const TarskTexelColor none = [](int, double, double, float*) { return false; };
  ASSERT_TRUE(TarskBakeTexels(image, Quad(0, 0, 1, 1), LX_Color(0, 255, 0), 1.0, none));
  EXPECT_EQ(Letters(image), std::vector<std::string>(2, "GGGG"));
}

// No device context without a DIB section: nothing is baked.
TEST_F(TarskTexelsTest, ImageWithoutDeviceContextIsRefused) {
  CQuarnDib memory;
  ASSERT_TRUE(memory.CreateDib(4, 4, 24, false));
  EXPECT_FALSE(Bake(memory, Quad(0, 0, 1, 1), LX_Color(255, 255, 255)));
  CQuarnDib empty;
  EXPECT_FALSE(Bake(empty, Quad(0, 0, 1, 1), LX_Color(255, 255, 255)));
}

// ---- The bake of host objects

// A box whose six faces each have a cell of their own in texture space:
// a grid of three columns and two rows, the faces in the order bottom,
// top, front (-y), right (+x), back (+y), left (-x) from the bottom left
// cell. On the top face u follows x and v follows y.
LX_Mesh AtlasBoxMesh(const LX_3dPoint& lo, const LX_3dPoint& hi) {
  const LX_3dPoint p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                           {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  const LX_3dVector normals[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
  const double corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  LX_Mesh mesh;
  for (int f = 0; f < 6; ++f) {
    int v[4];
    for (int i = 0; i < 4; ++i) {
      const LX_2dPoint uv((f % 3 + corner[i][0]) / 3.0, (f / 3 + corner[i][1]) / 2.0);
      v[i] = mesh.AppendVertex(p[faces[f][i]], &normals[f], &uv);
    }
    mesh.AppendQuad(v[0], v[1], v[2], v[3]);
  }
  return mesh;
}

class TarskBakeHostTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ResetTarskSettings();
    doc_ = Host().NewDocument();
    ASSERT_NE(doc_, nullptr);
    ASSERT_NE(Raytrace(), nullptr);
    ASSERT_TRUE(Host().SetDefaultRenderApp(Raytrace()->PlugInID()));
    LX_ModelRenderSettings settings = doc_->Properties().RenderSettings();
    settings.m_bCustomImageSize = true;
    settings.m_image_width = 16;
    settings.m_image_height = 12;
    ASSERT_TRUE(doc_->Properties().SetRenderSettings(settings));
  }
  void TearDown() override {
    ResetTarskSettings();
    VantorTest::TearDown();
  }

  // A light-grey atlas box with a record naming <home>/<name>.png.
  CQuarnObject* AddBakedBox(const wchar_t* name, const LX_3dPoint& lo, const LX_3dPoint& hi, int width, int height,
                            bool visible = true) {
    LX_Material material;
    material.SetMaterialName(name);
    material.SetDiffuse(LX_Color(200, 200, 200));
    CQuarnObjectAttributes attributes;
    attributes.m_name = name;
    attributes.m_material_index = doc_->MaterialTable().AddMaterial(material);
    attributes.SetMaterialSource(LX::material_from_object);
    attributes.SetVisible(visible);
    CQuarnObject* box = doc_->AddMeshObject(AtlasBoxMesh(lo, hi), &attributes);
    if (box == nullptr) return nullptr;
    auto* record = new CTarskUserData();
    record->m_nWidth = width;
    record->m_nHeight = height;
    record->m_FileName = LX_wString(HomeWindowsPath().c_str()) + L"\\" + name;
    record->m_Extension = L".png";
    if (!box->AttachAttributeUserData(record)) {
      delete record;
      return nullptr;
    }
    return box;
  }

  std::string FileOf(const wchar_t* name) const { return Home() + "/" + std::string(name, name + wcslen(name)) + ".png"; }
  std::wstring WindowsFileOf(const wchar_t* name) const { return HomeWindowsPath() + L"\\" + name + L".png"; }

  static std::vector<unsigned char> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  int Bake(std::vector<const CQuarnObject*> list, bool quiet = false) {
    TarskBakeOptions options(doc_);
    options.m_bQuiet = quiet;
    LX_SimpleArray<const CQuarnObject*> objects;
    for (const CQuarnObject* object : list) objects.Append(object);
    return BakeRenderTextures(options, objects);
  }

  // Mean brightness (0 .. 255) of the texels around (x, y), x counted from
  // the left and y from the bottom.
  static double Brightness(const CQuarnDib& image, int x, int y, int radius = 2) {
    double sum = 0;
    int n = 0;
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) {
        COLORREF c = 0;
        if (!image.GetPixel(x + dx, y + dy, c)) continue;
        sum += (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3.0;
        ++n;
      }
    return n > 0 ? sum / n : -1;
  }

  CQuarnDoc* doc_ = nullptr;
};

// Under a spotlight from above, with a sphere between the light and the
// box: the top face is brighter than the bottom one, and the sphere's
// shadow darkens the top face where it falls. Nothing was rendered before:
// the bake brings the engine document up to date with the lights and the
// objects first. The texture has the record's size.
TEST_F(TarskBakeHostTest, BakesLightAndShadowIntoTheTexture) {
  CQuarnObject* box = AddBakedBox(L"Crate", LX_3dPoint(-2, -2, 0), LX_3dPoint(2, 2, 1), 256, 128);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(Host().RunScript(L"_Sphere Name=Ball 1,0,2.5 0.6 _SpotLight Angle=40 0,0,8 0,0,0", 0));
  const CQuarnObject* ball = doc_->FindObjectByName(L"Ball");
  ASSERT_NE(ball, nullptr);
  CQnOxDoc* oxDoc = Raytrace()->OxDoc();
  ASSERT_NE(oxDoc, nullptr);
  EXPECT_EQ(oxDoc->FindMesh(box->ModelObjectId()), nullptr);
  EXPECT_EQ(oxDoc->Lights().Count(), 0);

  ASSERT_EQ(Bake({box}), 0) << History();
  EXPECT_NE(oxDoc->FindMesh(box->ModelObjectId()), nullptr);
  EXPECT_NE(oxDoc->FindMesh(ball->ModelObjectId()), nullptr);
  EXPECT_EQ(oxDoc->Lights().Count(), 1);
  // The next render still translates what changed.
  EXPECT_TRUE(Raytrace()->EventWatcher().IsGeometryDirty());
  CQuarnDib image;
  ASSERT_EQ(image.ReadFromFile(WindowsFileOf(L"Crate").c_str()), 1);
  EXPECT_EQ(image.Width(), 256);
  EXPECT_EQ(image.Height(), 128);

  // The top face's cell: x 85 .. 170, y 0 .. 64 texels; the shadow falls
  // around x = 1.27 on the face (u 0.82 of the cell), the lit probe at
  // x = -1.2 (u 0.2); both at y = 0 (v 0.5).
  const double lit = Brightness(image, 85 + 17, 32);
  const double shadow = Brightness(image, 85 + 70, 32);
  const double bottom = Brightness(image, 42, 32);
  EXPECT_GT(lit, shadow + 40) << "lit " << lit << ", shadow " << shadow;
  EXPECT_GT(lit, bottom + 40) << "lit " << lit << ", bottom " << bottom;

  // A reset empties the engine document first; every object is translated
  // again, so the texture still carries the sphere's shadow.
  const std::vector<unsigned char> first = FileBytes(FileOf(L"Crate"));
  TarskBakeOptions reset(doc_);
  reset.m_bReset = true;
  ASSERT_EQ(BakeOneObject(reset, box), 0);
  EXPECT_NE(oxDoc->FindMesh(ball->ModelObjectId()), nullptr);
  EXPECT_EQ(FileBytes(FileOf(L"Crate")), first);
}

// An object that the scene's hand-over leaves out (a hidden one) is
// translated by itself and then baked.
TEST_F(TarskBakeHostTest, TranslatesAnObjectTheEngineDoesNotHoldYet) {
  ASSERT_TRUE(Host().RunScript(L"_SpotLight Angle=40 0,0,8 0,0,0", 0));
  CQuarnObject* box = AddBakedBox(L"Hidden", LX_3dPoint(-1, -1, 0), LX_3dPoint(1, 1, 1), 32, 16, false);
  ASSERT_NE(box, nullptr);
  ASSERT_FALSE(box->IsVisible());
  CQnOxDoc* oxDoc = Raytrace()->OxDoc();
  ASSERT_NE(oxDoc, nullptr);

  ASSERT_EQ(Bake({box}), 0) << History();
  EXPECT_NE(oxDoc->FindMesh(box->ModelObjectId()), nullptr);
  CQuarnDib image;
  ASSERT_EQ(image.ReadFromFile(WindowsFileOf(L"Hidden").c_str()), 1);
  EXPECT_EQ(image.Width(), 32);
  EXPECT_EQ(image.Height(), 16);
  // The top face (cell x 10 .. 21) faces the light; the bottom (x 0 .. 10)
  // does not.
  EXPECT_GT(Brightness(image, 16, 4, 1), Brightness(image, 5, 4, 1) + 40);
}

// What the bake refuses: a list without records, a record of a size
// outside 1 .. 4096, and a texture file that cannot be written. Each
// message is left out when quiet.
TEST_F(TarskBakeHostTest, RefusalsAreReportedUnlessQuiet) {
  CQuarnObject* plain = AddColoredMeshObject(*doc_, L"Plain", BoxMesh(LX_3dPoint(0, 0, 0), LX_3dPoint(1, 1, 1)),
                                             LX_Color(200, 0, 0));
  ASSERT_NE(plain, nullptr);
  for (bool quiet : {false, true}) {
    Host().ClearCommandHistory();
    EXPECT_EQ(Bake({plain, nullptr}, quiet), 3);
    EXPECT_EQ(HistoryHas(L"No renderable objects specified"), !quiet) << History();
  }

  // Hostile sizes are skipped before anything is made: nothing written.
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{100000, 16}, Size{16, 100000}, Size{0, 16}, Size{-5, -5}, Size{4097, 1}}) {
    CQuarnObject* hostile = AddBakedBox(L"Hostile", LX_3dPoint(3, 0, 0), LX_3dPoint(4, 1, 1), size.width, size.height);
    ASSERT_NE(hostile, nullptr);
    EXPECT_EQ(Bake({hostile}), 0) << size.width << " x " << size.height;
    EXPECT_EQ(::GetFileAttributesW(WindowsFileOf(L"Hostile").c_str()), INVALID_FILE_ATTRIBUTES);
  }

  CQuarnObject* lost = AddBakedBox(L"Lost", LX_3dPoint(5, 0, 0), LX_3dPoint(6, 1, 1), 8, 8);
  ASSERT_NE(lost, nullptr);
  GetTarskUserData(*lost)->m_FileName = LX_wString(HomeWindowsPath().c_str()) + L"\\no such folder\\Lost";
  for (bool quiet : {false, true}) {
    Host().ClearCommandHistory();
    EXPECT_EQ(Bake({lost}, quiet), 3);
    EXPECT_EQ(HistoryHas(L"no such folder\\Lost.png"), !quiet) << History();
  }
}

}  // namespace
