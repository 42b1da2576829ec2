// Post effects and the EPix export on a full HD render. A generated scene
// (a ground plane and rows of boxes under a point light, seen in
// perspective so that depth varies across the image) is rendered once at
// 1920 x 1080 through the engine's own calls; then:
//
// - BM_PostEffectChain: "Glow", "Depth Fog" and "Colour Balance" run by the
//   post-process library's manager, one after the other, over a fresh copy
//   of the render's pixels (the copy is not timed). The goal is under one
//   second for the whole chain.
// - BM_Glow/radius: the glow alone at radius 4 and 32; its blur is
//   separable with running sums, so the two take the same time.
// - BM_EPixWrite: the render written as an EPix file (three images and the
//   camera and material blocks) through the product's writer.
//
// The image the effects see is this file's own: the render's 24-bit pixels
// and its depth, as the render window hands them over.
#include <VantorPostProcess.h>
#include <ox3objects.h>
#include <postprocess/ColourBalanceEffect.h>
#include <postprocess/DepthFogEffect.h>
#include <postprocess/GlowEffect.h>
#include <win32/messages.h>
#include <win32/threads.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "renderwindow/EPixExport.h"

#include "BenchMeshes.h"

namespace {

using bench::Colored;
using bench::Box;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

bool Is(const LX_UUID& a, const LX_UUID& b) { return LX_UuidCompare(a, b) == 0; }

struct Render {
  COx3Doc doc;
  Colored ground{&doc, 0.6f, 0.6f, 0.55f};
  std::vector<std::unique_ptr<Colored>> boxes;
  COx3PointLight light{&doc, 0};
  COx3View view{&doc, L"bench"};
  bool ok = false;

  Render() {
    doc.SetScale(1.0);
    Box(ground, -50, -50, -0.1, 50, 50, 0);
    for (int i = 0; i < 24; ++i) {
      const double x = -10 + (i % 6) * 4, y = 2 + (i / 6) * 8;
      // Some boxes white enough to glow.
      const float bright = i % 5 == 0 ? 1.0f : 0.4f;
      boxes.push_back(std::make_unique<Colored>(&doc, bright, 0.4f + 0.02f * i, bright * 0.8f));
      Box(*boxes.back(), x - 1, y - 1, 0, x + 1, y + 1, 1 + i % 3);
    }
    const double at[3] = {0, 5, 12};
    light.SetLocation(at);
    light.SetPower(3000, 1);
    doc.AddLight(&light, 0);
    const double eye[3] = {0, -12, 4}, direction[3] = {0, 1, -0.2}, up[3] = {0, 0, 1};
    view.SetCameraLocation(eye);
    view.SetCameraDirection(direction);
    view.SetCameraUp(up);
    view.SetViewAngle(1.0);
    view.SetImageSize(kWidth, kHeight);
    auto callback = [](int, double, void*) -> int { return 1; };
    if (view.StartRaytrace(callback, nullptr, 0, 0, 0, 1, 1) != 1) return;
    while (view.IsRaytracing()) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
      win32::PumpMessages();
    }
    win32::PumpMessages();
    ok = view.HasImage() != 0;
  }
  ~Render() { doc.RemoveAllLights(); }
};

Render& TheRender() {
  static Render render;
  return render;
}

// The render's pixels and depth as the effects see them.
class BenchImage : public IQnMdkPostEffectImage {
 public:
  explicit BenchImage(const COx3View& view) : m_section(kWidth, kHeight, 24), m_depth(size_t(kWidth) * kHeight) {
    view.CopyToDibSection(&m_section, 1);
    m_pixels.assign(m_section.Bits(), m_section.Bits() + size_t(m_section.WidthInBytes()) * kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        view.GetPixelChannels(x, y, nullptr, nullptr, nullptr, nullptr, &m_depth[size_t(y) * kWidth + x], nullptr);
    view.GetDepthRange(&m_near, &m_far);
  }
  // A fresh copy of the render's pixels.
  void Reset() { std::memcpy(m_section.Bits(), m_pixels.data(), m_pixels.size()); }

  bool IsChannelAvailable(const LX_UUID& channel) const override {
    return Is(channel, kPostEffectChannelDepth) || Is(channel, kPostEffectChannelRed) ||
           Is(channel, kPostEffectChannelGreen) || Is(channel, kPostEffectChannelBlue);
  }
  bool GetChannelRange(const LX_UUID& channel, float& minimum, float& maximum) const override {
    if (!Is(channel, kPostEffectChannelDepth)) return false;
    minimum = m_near;
    maximum = m_far;
    return true;
  }
  bool GetPixelFast(int x, int y, float& red, float& green, float& blue) const override {
    const unsigned char* p = Pixel(x, y);
    blue = p[0] / 255.0f;
    green = p[1] / 255.0f;
    red = p[2] / 255.0f;
    return true;
  }
  bool GetChannelValue(const LX_UUID& channel, int x, int y, float& value) const override {
    if (!Is(channel, kPostEffectChannelDepth) || x < 0 || y < 0 || x >= kWidth || y >= kHeight) return false;
    value = m_depth[size_t(y) * kWidth + x];
    return true;
  }
  bool GetChannelValues(const LX_UUID* channels, int x, int y, float* values, int count) const override {
    for (int i = 0; i < count; ++i)
      if (!GetChannelValue(channels[i], x, y, values[i])) return false;
    return true;
  }
  void* GetBits() const override { return const_cast<unsigned char*>(m_section.Bits()); }
  int Width() const override { return kWidth; }
  int Height() const override { return kHeight; }
  int BytesPerRow() const override { return m_section.WidthInBytes(); }
  int BitsPerPixel() const override { return 24; }
  bool YAxisFlag() const override { return true; }
  int GetImageFormat() const override { return 0; }
  int BeginProcessing(const wchar_t*) override { return 1; }
  void EndProcessing() override {}
  void ReportProgress(int, float) override {}
  bool IsCancelled() override { return false; }
  bool PickPointOnImage(int&, int&, const wchar_t*) override { return false; }
  bool SetChannelValue(const LX_UUID&, int, int) override { return false; }
  bool UpdatePreview() override { return false; }
  bool SupportsPreview() const override { return false; }
  bool IsBatchProcessing() const override { return true; }

 private:
  const unsigned char* Pixel(int x, int y) const {
    return m_section.Bits() + size_t(y) * m_section.WidthInBytes() + size_t(x) * 3;
  }
  COx3DibSection m_section;
  std::vector<unsigned char> m_pixels;
  std::vector<float> m_depth;
  float m_near = 0, m_far = 0;
};

void Set(CQnMdkPostEffectPlugInManager& manager, const LX_UUID& id, const std::vector<unsigned char>& block) {
  manager.SetPlugInParameters(id, block.data(), int(block.size()));
  manager.SetPlugInOn(id, true);
}

void RunTimed(benchmark::State& state, CQnMdkPostEffectPlugInManager& manager, BenchImage& image) {
  manager.SetImage(&image);
  for (auto _ : state) {
    state.PauseTiming();
    image.Reset();
    state.ResumeTiming();
    manager.RunPlugIns();
  }
  state.counters["Mpixels/s"] = benchmark::Counter(double(kWidth) * kHeight * double(state.iterations()) / 1e6,
                                                   benchmark::Counter::kIsRate);
}

void BM_PostEffectChain(benchmark::State& state) {
  Render& render = TheRender();
  if (!render.ok) return state.SkipWithError("the render did not finish");
  BenchImage image(render.view);
  CQnMdkPostEffectPlugInManager manager;
  Set(manager, kGlowEffectId, CGlowEffect::Block({0.8f, 8, 1.0f}));
  Set(manager, kDepthFogEffectId, CDepthFogEffect::Block({0.2f, 1.0f, RGB(200, 210, 230)}));
  Set(manager, kColourBalanceEffectId, CColourBalanceEffect::Block({1.1f, 1.0f, 0.9f}));
  RunTimed(state, manager, image);
}

void BM_Glow(benchmark::State& state) {
  Render& render = TheRender();
  if (!render.ok) return state.SkipWithError("the render did not finish");
  BenchImage image(render.view);
  CQnMdkPostEffectPlugInManager manager;
  Set(manager, kGlowEffectId, CGlowEffect::Block({0.8f, int(state.range(0)), 1.0f}));
  RunTimed(state, manager, image);
}

void BM_EPixWrite(benchmark::State& state) {
  Render& render = TheRender();
  if (!render.ok) return state.SkipWithError("the render did not finish");
  char folder[] = "/tmp/epixbenchXXXXXX";
  if (mkdtemp(folder) == nullptr) return state.SkipWithError("no temporary folder");
  const std::string file = std::string(folder) + "/render.epx";
  // The product writes Windows paths: drive Z: is the root.
  std::wstring path = L"Z:";
  for (char c : file) path += c == '/' ? L'\\' : wchar_t(c);
  EPixExport exporter(&render.doc, &render.view);
  long bytes = 0;
  for (auto _ : state) {
    if (!exporter.Write(path.c_str())) return state.SkipWithError("the EPix file was not written");
    state.PauseTiming();
    if (FILE* f = std::fopen(file.c_str(), "rb")) {
      std::fseek(f, 0, SEEK_END);
      bytes = std::ftell(f);
      std::fclose(f);
    }
    state.ResumeTiming();
  }
  state.counters["file_MB"] = double(bytes) / (1024.0 * 1024.0);
  std::remove(file.c_str());
  rmdir(folder);
}

BENCHMARK(BM_PostEffectChain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Glow)->Arg(4)->Arg(32)->ArgName("radius")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EPixWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
