// Soft shadows without visible grain at the default settings: the shipped
// example scene, translated by the product and rendered through its engine
// view, against the same render with 16 times the pixel samples (and so 16
// times the light samples of each pixel), over the penumbra of the
// rectangular light's shadow. The renders run on the engine's threads.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "VantorTest.h"
#include "render/VantorOxDoc.h"
#include "render/VantorOxRender.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;

class TranslateOnly : public CVantorOxRender {
 public:
  using CVantorOxRender::CVantorOxRender;
  CQuarnSdkRenderFrame* NewRenderFrame(CQuarnDoc& doc) override { return new CQuarnSdkRenderFrame(doc); }
};

// Tone-mapped colour, 0..255 per channel, of a width x height image (row 0
// at the bottom).
using Picture = std::vector<float>;

class SoftShadowNoiseTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    // The example's commands without its comment lines; it is plain ASCII.
    std::ifstream in(EXAMPLE_SCENE);
    std::string script, line;
    while (std::getline(in, line))
      if (!line.empty() && line[0] != '#') script += line + "\n";
    ASSERT_FALSE(script.empty());
    ASSERT_TRUE(Host().RunScript(std::wstring(script.begin(), script.end()).c_str(), 0));
    CVantorPlugIn* plugin = Raytrace();
    plugin->EventWatcher().SetAllDirty();
    TranslateOnly job(doc, plugin);
    ASSERT_EQ(job.RenderEx(CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui), SIZE{64, 48},
                           L"Example", 12006),
              CQuarnSdkRender::render_ok);
    int count = 0;
    COx3Light* const* lights = plugin->OxDoc()->LightList(&count);
    for (int i = 0; i < count; ++i)
      if (lights[i] != nullptr && lights[i]->LightType() == 3) rectangle = lights[i];
    ASSERT_NE(rectangle, nullptr);
  }

  // A render of the example's view at the default settings, or at scale
  // times the size averaged down (scale x scale the pixel samples); only
  // the part x0..x1, y0..y1 (fractions, y from the bottom).
  Picture Render(int scale, unsigned seed, double x0 = 0, double y0 = 0, double x1 = 1, double y1 = 1) {
    const int w = kWidth * scale, h = kHeight * scale;
    std::unique_ptr<COx3View> view(CQnOxDoc::CreateOxView(Raytrace()->OxDoc(),
                                                          doc->ActiveView()->ActiveViewport().VP(), w, h, false,
                                                          doc->ActiveView(), -1));
    EXPECT_NE(view, nullptr);
    Picture out(std::size_t(kWidth) * kHeight * 3, 0.0f);
    if (!view) return out;
    view->SetSeed(seed);
    EXPECT_EQ(view->StartRaytrace([](int, double, void*) { return 1; }, nullptr, 1, x0, y0, x1, y1), 1);
    while (view->IsRaytracing()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (int y = int(y0 * kHeight); y < int(std::ceil(y1 * kHeight)) && y < kHeight; ++y)
      for (int x = int(x0 * kWidth); x < int(std::ceil(x1 * kWidth)) && x < kWidth; ++x)
        for (int sy = 0; sy < scale; ++sy)
          for (int sx = 0; sx < scale; ++sx) {
            float c[3] = {0, 0, 0};
            view->GetPixelChannels(x * scale + sx, y * scale + sy, c, nullptr, nullptr, nullptr, nullptr, nullptr);
            for (int k = 0; k < 3; ++k)
              out[(std::size_t(y) * kWidth + x) * 3 + k] += c[k] * 255.0f / float(scale * scale);
          }
    return out;
  }

  static float Luma(const Picture& p, int x, int y) {
    const float* c = &p[(std::size_t(y) * kWidth + x) * 3];
    return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
  }

  static double Rms(const Picture& a, const Picture& b, const std::vector<bool>& mask) {
    double sum = 0;
    long n = 0;
    for (std::size_t i = 0; i < mask.size(); ++i) {
      if (!mask[i]) continue;
      for (int k = 0; k < 3; ++k) {
        const double d = a[i * 3 + k] - b[i * 3 + k];
        sum += d * d;
      }
      n += 3;
    }
    return n > 0 ? std::sqrt(sum / double(n)) : 0.0;
  }

  CQuarnDoc* doc = nullptr;
  COx3Light* rectangle = nullptr;
};

}  // namespace

TEST_F(SoftShadowNoiseTest, ThePenumbraOfTheExamplesRectangularLightIsFreeOfGrain) {
  const Picture shaded = Render(1, 0);
  // Where the rectangle's shadow falls: against the scene without its
  // shadows, and without the light.
  rectangle->SetShadowIntensity(0.0f);
  const Picture unshadowed = Render(1, 0);
  rectangle->SetShadowIntensity(1.0f);
  rectangle->SetOn(false);
  const Picture unlit = Render(1, 0);
  rectangle->SetOn(true);

  // Pixels whose shading the rectangle changes noticeably, where nothing
  // else changes sharply (object edges and the spot light's hard shadow
  // would measure edge antialiasing, not the rectangle's penumbra).
  auto shadowFraction = [&](const Picture& p, int x, int y) {
    return (Luma(unshadowed, x, y) - Luma(p, x, y)) / (Luma(unshadowed, x, y) - Luma(unlit, x, y));
  };
  auto smooth = [&](int x, int y) {
    float lo = 1e9f, hi = -1e9f;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const float l = Luma(unshadowed, x + dx, y + dy);
        lo = std::min(lo, l);
        hi = std::max(hi, l);
      }
    return hi - lo < 6.0f;
  };
  int bx0 = kWidth, by0 = kHeight, bx1 = 0, by1 = 0;
  for (int y = 1; y < kHeight - 1; ++y)
    for (int x = 1; x < kWidth - 1; ++x) {
      if (Luma(unshadowed, x, y) - Luma(unlit, x, y) < 8.0f || !smooth(x, y)) continue;
      const float f = shadowFraction(shaded, x, y);
      if (f < 0.1f || f > 0.9f) continue;
      bx0 = std::min(bx0, x);
      by0 = std::min(by0, y);
      bx1 = std::max(bx1, x + 1);
      by1 = std::max(by1, y + 1);
    }
  ASSERT_LT(bx0, bx1);
  const Picture reference =
      Render(4, 0, double(bx0) / kWidth, double(by0) / kHeight, double(bx1) / kWidth, double(by1) / kHeight);

  std::vector<bool> penumbra(std::size_t(kWidth) * kHeight, false);
  int pixels = 0;
  for (int y = by0; y < by1; ++y)
    for (int x = bx0; x < bx1; ++x) {
      if (x < 1 || y < 1 || x >= kWidth - 1 || y >= kHeight - 1) continue;
      if (Luma(unshadowed, x, y) - Luma(unlit, x, y) < 8.0f || !smooth(x, y)) continue;
      const float f = shadowFraction(reference, x, y);
      if (f < 0.05f || f > 0.95f) continue;
      penumbra[std::size_t(y) * kWidth + x] = true;
      ++pixels;
    }
  ASSERT_GT(pixels, 500);

  const double noise = Rms(shaded, reference, penumbra);
  const Picture reseeded = Render(1, 7, double(bx0) / kWidth, double(by0) / kHeight, double(bx1) / kWidth,
                                  double(by1) / kHeight);
  const double seeds = Rms(shaded, reseeded, penumbra);
  std::cout << "penumbra pixels " << pixels << ", RMS against the reference " << noise << ", between seeds "
            << seeds << " (steps of 255)\n";
  EXPECT_LT(noise, 2.0);
  EXPECT_LT(seeds, 2.0);
}
