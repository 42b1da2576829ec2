// The engine's previews at the size a library window shows them, 128 x 128:
// the person waits for each one on the user-interface thread, so each is
// timed as one synchronous Update (the picture made, the scene built and
// traced on the calling thread).
//
// - BM_MaterialPreview/scale: a glossy red material on the sphere, at the
//   three scale types (the larger spheres stand on more checks).
// - BM_PlantPreview/method: the default tree definition, rendered (2) and
//   as wireframe (1).
#include <ox3objects.h>
#include <windows.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int kSide = 128;

HWND PreviewWindow() {
  static HWND window = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, kSide, kSide, nullptr, nullptr, nullptr,
                                       nullptr);
  return window;
}

void BM_MaterialPreview(benchmark::State& state) {
  COx3Toolkit toolkit;
  COx3Doc doc;
  COx3Material material;
  material.SetColor(0.8f, 0.1f, 0.1f);
  material.SetSpecularReflection(0.3f);
  COx3MaterialPreview preview;
  preview.Init(PreviewWindow(), &doc);
  preview.SetMaterial(&material);
  preview.SetPreviewScaleType(int(state.range(0)));
  for (auto _ : state) {
    if (preview.Update(1) != 1) state.SkipWithError("the preview did not render");
    benchmark::DoNotOptimize(preview.PreviewDibSection());
  }
}
BENCHMARK(BM_MaterialPreview)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_PlantPreview(benchmark::State& state) {
  COx3Toolkit toolkit;
  COx3Doc doc;
  COx3PlantDef plant;
  COx3PlantPreview preview;
  preview.Init(PreviewWindow(), &doc);
  preview.SetRenderMethod(int(state.range(0)));
  preview.SetPlantDef(&plant);
  for (auto _ : state) {
    if (preview.Update(1) != 1) state.SkipWithError("the preview did not render");
    benchmark::DoNotOptimize(preview.PreviewDibSection());
  }
}
BENCHMARK(BM_PlantPreview)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
