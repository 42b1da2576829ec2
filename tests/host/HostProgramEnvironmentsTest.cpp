// Environments end to end: models whose current named environment lights
// the scene with its light dome coloured from a bitmap, or with its HDR
// image entry, are opened by quarn, rendered and saved, then opened,
// rendered and saved again by a second quarn.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "Primitives.h"
#include "VantorTest.h"
#include "lighting/VantorHDRI.h"
#include "lighting/VantorLightDome.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "win32/pictures.h"

namespace {

using Bytes = std::vector<unsigned char>;
constexpr double kPi = 3.141592653589793;

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A 24-bit BMP of w x h pixels coloured by colour(u, v) (v from the top).
template <class Colour>
Bytes Bmp(int w, int h, Colour colour) {
  const int row = (w * 3 + 3) / 4 * 4;
  Bytes bmp(54 + size_t(row * h));
  const auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bmp[at], &v, 4); };
  bmp[0] = 'B', bmp[1] = 'M';
  put32(2, uint32_t(bmp.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, uint32_t(h));
  bmp[26] = 1, bmp[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char rgb[3];
      colour(double(x) / w, double(h - 1 - y) / h, rgb);
      unsigned char* p = &bmp[54 + size_t(y * row + x * 3)];
      p[0] = rgb[2], p[1] = rgb[1], p[2] = rgb[0];
    }
  return bmp;
}

// A flat Radiance picture whose radiance is bright(u, v) (v from the top).
template <class Bright>
Bytes Hdr(int w, int h, Bright bright) {
  std::string text = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(h) + " +X " + std::to_string(w) + "\n";
  Bytes bytes(text.begin(), text.end());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double value = bright(double(x) / w, double(y) / h);
      if (value <= 0) {
        bytes.insert(bytes.end(), {0, 0, 0, 0});
        continue;
      }
      int exponent = 0;
      const double mantissa = std::frexp(value, &exponent) * 256.0;
      const auto m = static_cast<unsigned char>(std::min(255.0, mantissa));
      bytes.insert(bytes.end(), {m, m, m, static_cast<unsigned char>(exponent + 128)});
    }
  return bytes;
}

struct Pixels {
  win32::PicturePixels p;
  const unsigned char* At(int x, int y) const { return &p.bytes[size_t(y * p.width + x) * 3]; }
  int Sum(int x, int y) const { return At(x, y)[0] + At(x, y)[1] + At(x, y)[2]; }
  // Pixels of [x0, x1) x [y0, y1) clearly darker than the lit ground at
  // (litX, litY).
  int Dark(int x0, int x1, int y0, int y1, int litX, int litY) const {
    const int lit = Sum(litX, litY);
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Sum(x, y) * 100 < lit * 85;
    return n;
  }
};

class HostProgramEnvironmentsTest : public QuarnProgramTest<VantorTest> {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    App().SetCurrentIndex(0);
    CVantorNamedEnvironmentTable* table = App().NamedEnvironmentTable();
    table->AddDefault(Raytrace()->OxDoc());
    environment = table->GetCurrent();
    ASSERT_NE(environment, nullptr);
  }
  // Saves the model, then two quarns open, render with the plug-in and
  // save under new names; answers the two renders, checked to be the same
  // as the two saved models are (the first open settles nothing: its save
  // is the model as the second save writes it).
  void RoundTrip(const std::string& plugin, const std::string& view, Pixels& render) {
    const std::string m0 = Path("E0.qmd"), m1 = Path("E1.qmd"), m2 = Path("E2.qmd");
    ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(m0).c_str()));
    const auto run = [&](const std::string& from, const std::string& image, const std::string& to) {
      return RunQuarn({"--home", Path("home"), "--plugins", VANTOR_PLUGIN_FOLDER, "-c",
                       "_Open \"" + from + "\" " + view + " _SetCurrentRenderPlugIn \"" + plugin +
                           "\" -_VantorRenderTo _File \"" + image + "\" 120 90 _SaveAs \"" + to + "\""});
    };
    const QuarnRun first = run(m0, Path("E1.png"), m1);
    ASSERT_EQ(first.exit_code, 0) << first.output;
    const QuarnRun second = run(m1, Path("E2.png"), m2);
    ASSERT_EQ(second.exit_code, 0) << second.output;
    const Bytes a = ReadBytes(Path("E1.png")), b = ReadBytes(Path("E2.png"));
    ASSERT_TRUE(win32::DecodePicture(a.data(), a.size(), 3, win32::PixelType::bytes, render.p));
    Pixels again;
    ASSERT_TRUE(win32::DecodePicture(b.data(), b.size(), 3, win32::PixelType::bytes, again.p));
    EXPECT_EQ(render.p.bytes, again.p.bytes);
    const Bytes saved = ReadBytes(m1);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(ReadBytes(m2), saved);
  }

  CQuarnDoc* doc = nullptr;
  CVantorNamedEnvironment* environment = nullptr;
};

// (a) No lights: the light dome of the current environment, coloured from
// a bitmap red over half the azimuths and blue over the other half.
TEST_F(HostProgramEnvironmentsTest, ALightDomeColouredFromABitmapLightsEachSideInItsColour) {
  WriteFile(Path("sides.bmp"), Bmp(64, 32, [](double u, double, unsigned char rgb[3]) {
              rgb[0] = u < 0.5 ? 255 : 0, rgb[1] = 0, rgb[2] = u < 0.5 ? 0 : 255;
            }));
  CQuarnObjectAttributes named;
  named.m_name = L"Ball";
  ASSERT_NE(doc->AddMeshObject(quarnhost::MakeSphereMesh(LX_3dPoint(0, 0, 0), 1.0), &named), nullptr);
  environment->m_bUseLightDome = true;
  CVantorLightDome* dome = environment->GetLightDome();
  ASSERT_NE(dome, nullptr);
  dome->SetHorz(12);
  dome->SetVert(3);
  dome->SetUpHorz(12);
  dome->SetUpVert(1);
  dome->m_bUseBitmap = true;
  dome->m_BitmapFile = win32::ToWindowsPath(Path("sides.bmp")).c_str();
  Pixels render;
  RoundTrip("Vantor Raytrace 2.0", "_SetView Camera=0,-6,0 Target=0,0,0 Size=120,90 _Enter", render);
  if (render.p.bytes.empty()) return;
  // The camera looks along +y: +x is on the right.
  const unsigned char* right = render.At(60 + 20, 45);
  const unsigned char* left = render.At(60 - 20, 45);
  EXPECT_GT(right[0], right[2] + 10) << int(right[0]) << "," << int(right[2]);
  EXPECT_GT(left[2], left[0] + 10) << int(left[0]) << "," << int(left[2]);
  // The dome's output is shared among its lights: facing both halves, the
  // ball's middle takes a part of each, far from burnt out.
  const unsigned char* middle = render.At(60, 45);
  EXPECT_LT(int(std::max(middle[0], middle[2])), 200) << int(middle[0]) << "," << int(middle[2]);
}

// (b) A box on a ground plane lit by the current environment's HDR image
// entry, an image bright only toward +X: the box's shadow falls toward -X.
// (c) The same entry turned by pi: the light comes from -X and the shadow
// falls toward +X.
TEST_F(HostProgramEnvironmentsTest, AnHDRImageLightsFromItsBrightSide) {
  for (const bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned by pi" : "as drawn");
    if (turned) {
      TearDown();
      SetUp();
    }
    // The picture is read as latitude-longitude, its azimuth clockwise from
    // +Y: +X is a quarter across; the bright patch is 20 to 40 degrees up.
    WriteFile(Path("east.hdr"), Hdr(64, 32, [](double u, double v) {
                return u >= 0.2 && u < 0.3 && v >= 0.27 && v < 0.39 ? 40.0 : 0.02;
              }));
    CQuarnObjectAttributes named;
    named.m_name = L"Ground";
    ASSERT_NE(doc->AddMeshObject(quarnhost::MakePlaneMesh(LX_3dPoint(-6, -6, 0), LX_3dPoint(6, 6, 0)), &named),
              nullptr);
    named.m_name = L"Box";
    ASSERT_NE(doc->AddMeshObject(quarnhost::MakeBoxMesh(LX_3dPoint(-0.5, -0.5, 0), LX_3dPoint(0.5, 0.5, 1)), &named),
              nullptr);
    CVantorHDRI* hdri = environment->GetHDRI();
    ASSERT_NE(hdri, nullptr);
    hdri->SetFileName(win32::ToWindowsPath(Path("east.hdr")).c_str());
    hdri->SetEnabled(true);
    if (turned) hdri->SetRotation(kPi);
    Pixels render;
    RoundTrip("Vantor Photometric 2.0", "_SetView Camera=0,-6,6 Target=0,0,0 Size=120,90 _Enter", render);
    if (render.p.bytes.empty()) continue;
    // The ground in front of the box is lit, and bright as the image
    // lights it (as ray tracing shows it); left (-X) and right (+X) of the
    // box, one side lies in its shadow.
    EXPECT_GT(render.Sum(60, 84), 450) << render.Sum(60, 84);
    const int left = render.Dark(24, 44, 38, 52, 60, 84), right = render.Dark(76, 96, 38, 52, 60, 84);
    if (turned)
      EXPECT_GT(right, left + 20) << left << " " << right;
    else
      EXPECT_GT(left, right + 20) << left << " " << right;

    // The image is the background: looking from above the box toward +X,
    // 30 degrees up, the bright patch fills the view; turned, that side of
    // the sky is dim.
    const std::string sky = Path("sky.png");
    const QuarnRun look =
        RunQuarn({"--home", Path("home"), "--plugins", VANTOR_PLUGIN_FOLDER, "-c",
                  "_Open \"" + Path("E2.qmd") + "\" _SetView Camera=0,0,3 Target=10,0,8.77 Size=120,90 _Enter "
                  "_SetCurrentRenderPlugIn \"Vantor Photometric 2.0\" -_VantorRenderTo _File \"" + sky + "\" 120 90"});
    ASSERT_EQ(look.exit_code, 0) << look.output;
    const Bytes bytes = ReadBytes(sky);
    Pixels background;
    ASSERT_TRUE(win32::DecodePicture(bytes.data(), bytes.size(), 3, win32::PixelType::bytes, background.p));
    if (turned)
      EXPECT_LT(background.Sum(60, 45), 150) << background.Sum(60, 45);
    else
      EXPECT_GT(background.Sum(60, 45), 720) << background.Sum(60, 45);
  }
}

}  // namespace
