// The image at three sizes (640 x 360, 1280 x 720, 2560 x 1440): how the
// render scales with the pixels, and how long the finished image takes to
// become the host's 8-bit picture. A generated scene (a ground plane, rows
// of boxes, some of them mirrors, under a point light) is rendered through
// the engine's own calls on every processor; then:
//
// - BM_Render/size: the render, from the start of the raytrace to its last
//   report.
// - BM_HandOver/size: the product's hand-over (the image through its two
//   temporary files into the DIB, the per-pixel records kept), as it runs
//   when the DIB cannot be had beside the engine view.
// - BM_FillDib/size: the picture filled straight from the engine view, as
//   the render window and the window-less render do when memory allows.
// - BM_PixelByPixel/size: the same picture read one pixel at a time
//   (GetPixelChannels), the way every copy went before: the yardstick.
//
// Each reports the process's peak memory during the benchmark (peak_MB).
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/messages.h>
#include <win32/threads.h>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "renderwindow/CreateQuarnDibAndFreeOxView.h"

#include "BenchMeshes.h"

namespace {

using bench::Colored;
using bench::Box;

// A value of /proc/self/status, in megabytes.
double StatusMB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::stod(line.substr(prefix.size())) / 1024.0;
  return 0;
}

// Peak memory since the reset, and what the process held at the reset
// (peak_MB - held_MB is what the benchmark itself took at most).
void ReportMemory(benchmark::State& state, double held) {
  state.counters["peak_MB"] = StatusMB("VmHWM");
  state.counters["held_MB"] = held;
}

// Sets the process's peak of resident memory back to what it holds now
// (Linux allows it), after handing freed memory back; answers that.
double ResetPeakMemory() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusMB("VmRSS");
}

struct Scene {
  COx3Doc doc;
  Colored ground{&doc, 0.6f, 0.6f, 0.55f};
  std::vector<std::unique_ptr<Colored>> boxes;
  COx3PointLight light{&doc, 0};

  Scene() {
    doc.SetScale(1.0);
    Box(ground, -50, -50, -0.1, 50, 50, 0);
    for (int i = 0; i < 24; ++i) {
      const double x = -10 + (i % 6) * 4, y = 2 + (i / 6) * 8;
      boxes.push_back(std::make_unique<Colored>(&doc, 0.3f + 0.02f * i, 0.4f, 0.7f - 0.02f * i));
      if (i % 4 == 0) boxes.back()->material.SetSpecularReflection(0.6f);
      Box(*boxes.back(), x - 1, y - 1, 0, x + 1, y + 1, 1 + i % 3);
    }
    const double at[3] = {0, 5, 12};
    light.SetLocation(at);
    light.SetPower(3000, 1);
    doc.AddLight(&light, 0);
  }
  ~Scene() { doc.RemoveAllLights(); }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

int Height(int width) { return width * 9 / 16; }

// Renders the scene at the size into the view; false when the render did
// not finish with an image.
bool RenderInto(COx3View& view, int width) {
  const double eye[3] = {0, -12, 4}, direction[3] = {0, 1, -0.2}, up[3] = {0, 0, 1};
  view.SetCameraLocation(eye);
  view.SetCameraDirection(direction);
  view.SetCameraUp(up);
  view.SetViewAngle(1.0);
  view.SetImageSize(width, Height(width));
  auto callback = [](int, double, void*) -> int { return 1; };
  if (view.StartRaytrace(callback, nullptr, 0, 0, 0, 1, 1) != 1) return false;
  while (view.IsRaytracing()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    win32::PumpMessages();
  }
  win32::PumpMessages();
  return view.HasImage() != 0;
}

// The finished render of the size, kept for the copies; one at a time, so
// that a benchmark's memory holds the render it copies and no other.
COx3View* Rendered(int width) {
  static std::unique_ptr<COx3View> view;
  static int rendered = 0;
  if (rendered != width || !view) {
    view.reset();
    rendered = width;
    view = std::make_unique<COx3View>(&TheScene().doc, L"bench");
    if (!RenderInto(*view, width)) view.reset();
  }
  return view.get();
}

// A hand-over whose engine view outlives it: every iteration copies the
// same render.
class KeepingHandOver : public CCreateQuarnDibAndFreeOxView {
 public:
  using CCreateQuarnDibAndFreeOxView::CCreateQuarnDibAndFreeOxView;
  void FreeOxView() override {}
};

void Sizes(benchmark::internal::Benchmark* b) {
  for (int width : {640, 1280, 2560}) b->Arg(width);
  b->ArgName("width")->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_Render(benchmark::State& state) {
  const int width = int(state.range(0));
  TheScene();
  const double held = ResetPeakMemory();
  for (auto _ : state) {
    COx3View view(&TheScene().doc, L"bench");
    if (!RenderInto(view, width)) {
      state.SkipWithError("the render failed");
      break;
    }
  }
  state.counters["Mpixels/s"] =
      benchmark::Counter(double(width) * Height(width) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
  ReportMemory(state, held);
}
BENCHMARK(BM_Render)->Apply(Sizes);

void BM_HandOver(benchmark::State& state) {
  const int width = int(state.range(0));
  COx3View* view = Rendered(width);
  if (view == nullptr) {
    state.SkipWithError("the render failed");
    return;
  }
  const double held = ResetPeakMemory();
  for (auto _ : state) {
    CQuarnUiDib dib;
    KeepingHandOver handOver(&dib);
    if (!handOver.Begin(view, false, nullptr, width, Height(width)) || !handOver.CopyViewAndCreateDib()) {
      state.SkipWithError("the hand-over failed");
      break;
    }
    benchmark::DoNotOptimize(dib.FindDIBBits());
  }
  ReportMemory(state, held);
}
BENCHMARK(BM_HandOver)->Apply(Sizes);

void BM_FillDib(benchmark::State& state) {
  const int width = int(state.range(0));
  COx3View* view = Rendered(width);
  if (view == nullptr) {
    state.SkipWithError("the render failed");
    return;
  }
  const double held = ResetPeakMemory();
  for (auto _ : state) {
    CQuarnUiDib dib;
    ViewRowsTarget target;
    if (!dib.CreateDib(width, Height(width), 24, true, false)) {
      state.SkipWithError("no DIB");
      break;
    }
    target.pixels = dib.FindDIBBits();
    target.stride = size_t(dib.WidthInBytes());
    if (!ConvertViewRows(*view, width, 0, Height(width), target)) {
      state.SkipWithError("the copy failed");
      break;
    }
    benchmark::DoNotOptimize(dib.FindDIBBits());
  }
  ReportMemory(state, held);
}
BENCHMARK(BM_FillDib)->Apply(Sizes);

void BM_PixelByPixel(benchmark::State& state) {
  const int width = int(state.range(0)), height = Height(width);
  COx3View* view = Rendered(width);
  if (view == nullptr) {
    state.SkipWithError("the render failed");
    return;
  }
  const double held = ResetPeakMemory();
  for (auto _ : state) {
    CQuarnUiDib dib;
    if (!dib.CreateDib(width, height, 24, true, false)) {
      state.SkipWithError("no DIB");
      break;
    }
    for (int y = 0; y < height; ++y) {
      BYTE* pixel = dib.FindDIBBits() + size_t(y) * size_t(dib.WidthInBytes());
      for (int x = 0; x < width; ++x, pixel += 3) {
        float c[3];
        view->GetPixelChannels(x, y, c, nullptr, nullptr, nullptr, nullptr, nullptr);
        pixel[0] = ChannelToByte(c[2]);
        pixel[1] = ChannelToByte(c[1]);
        pixel[2] = ChannelToByte(c[0]);
      }
    }
    benchmark::DoNotOptimize(dib.FindDIBBits());
  }
  ReportMemory(state, held);
}
BENCHMARK(BM_PixelByPixel)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
