// A scene as a user makes one, rendered by the engine stand-in at 1280 x
// 720: a scanned-looking mesh of 72,000 triangles on a floor, a mirror ball
// beside it, a point light and a rectangular light, under the automatic
// sky. Three questions, one benchmark each:
//
// - BM_SoftShadows: how many shadow rays a pixel costs (the rectangular
//   light's penumbra is where they go), and how much grain its penumbra
//   has against a render with 16 times the light samples;
// - BM_RenderScaling/threads: the render phase (first tile to last) on 1,
//   2, 4 and 8 threads, and its speed-up over one thread;
// - BM_EdgeAntialias/level: the error along edges (object outlines, the
//   mirrored horizon, hard shadows) against 16 samples per pixel, and the
//   render's time, at each antialiasing level.
//
// Every figure comes with the load average it was taken at.
#include <ox3objects.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "BenchMeshes.h"

namespace {

using bench::Colored;
using bench::Sphere;

constexpr int kWidth = 1280, kHeight = 720;

struct Scene {
  COx3Doc doc;
  Colored floor{&doc, 0.7f, 0.68f, 0.62f};
  Colored stone{&doc, 0.55f, 0.45f, 0.35f};
  Colored mirror{&doc, 0.9f, 0.9f, 0.9f};
  COx3RectangularLight* panel = nullptr;

  Scene() {
    floor.Begin(4, 0);
    const float corners[4][3] = {{-30, -30, 0}, {30, -30, 0}, {30, 30, 0}, {-30, 30, 0}};
    for (int i = 0; i < 4; ++i) floor.AddVertex(i, corners[i], nullptr, nullptr, nullptr);
    floor.AddFace(0, 1, 2, 3);
    floor.End();
    Sphere(stone, -0.6, 0.4, 1.05, 1.0, 150, 240, true);  // 72,000 triangles
    Sphere(mirror, 1.9, -0.2, 0.8, 0.8, 48, 96, false);
    mirror.material.SetSpecularReflection(0.95f);

    auto* lamp = new COx3PointLight(&doc, 0);
    const double at[3] = {5, -5, 7};
    lamp->SetLocation(at);
    lamp->SetIntensity(0.45f);
    doc.AddLight(lamp, 1);

    panel = new COx3RectangularLight(&doc, 0);
    const double where[3] = {-2, -2.5, 4.5}, along[3] = {1, 0, 0}, across[3] = {0, 1, 0}, down[3] = {0, 0, -1};
    panel->SetLocation(where);
    panel->SetLengthVector(along);
    panel->SetWidthVector(across);
    panel->SetLength(2.0);
    panel->SetWidth(1.0);
    panel->SetDirection(down);
    panel->SetIntensity(0.8f);
    doc.AddLight(panel, 1);
    doc.Environment()->SetBackgroundColorMode(0);
  }

  void Aim(COx3View& view, int width, int height) {
    const double eye[3] = {0.8, -7.5, 2.6}, dir[3] = {-0.4, 7.5, -1.7}, up[3] = {0, 0, 1};
    view.SetCameraLocation(eye);
    view.SetCameraDirection(dir);
    view.SetCameraUp(up);
    view.SetViewAngle(0.75);
    view.SetImageSize(width, height);
  }
};

long PeakMemoryKB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double Load() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

// One whole render: its wall time and its render phase (the report that
// the tiles start to the last report).
// The process's processor time and voluntary context switches (a thread
// that waits for a lock or a condition gives up its processor) from the
// first tile to the end tell how the workers spent the render phase
// whatever else the machine runs.
struct Timing {
  double wall = 0, tiles = 0, tilesCpu = 0;
  long tilesWaits = 0;
  int stats[8] = {};
};

double CpuSeconds(const rusage& u) {
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

Timing Render(COx3View& view) {
  using Clock = std::chrono::steady_clock;
  struct Marks {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    Clock::time_point tilesStart, end;
    rusage tilesUsage{}, endUsage{};
  } marks;
  auto callback = [](int stage, double, void* data) -> int {
    auto* m = static_cast<Marks*>(data);
    std::lock_guard<std::mutex> lock(m->mutex);
    if (stage == 202) {
      m->tilesStart = Clock::now();
      getrusage(RUSAGE_SELF, &m->tilesUsage);
    }
    if (stage == 2 || stage < 0) {
      m->end = Clock::now();
      getrusage(RUSAGE_SELF, &m->endUsage);
      m->done = true;
      m->ended.notify_all();
    }
    return 1;
  };
  Timing t;
  const auto start = Clock::now();
  if (!view.StartRaytrace(callback, &marks, 0, 0, 0, 1, 1)) return t;
  {
    // One wait for the last report (polling would add waits of its own).
    std::unique_lock<std::mutex> lock(marks.mutex);
    marks.ended.wait(lock, [&] { return marks.done; });
  }
  while (view.IsRaytracing()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  std::lock_guard<std::mutex> lock(marks.mutex);
  t.wall = std::chrono::duration<double>(marks.end - start).count();
  t.tiles = std::chrono::duration<double>(marks.end - marks.tilesStart).count();
  t.tilesCpu = CpuSeconds(marks.endUsage) - CpuSeconds(marks.tilesUsage);
  t.tilesWaits = marks.endUsage.ru_nvcsw - marks.tilesUsage.ru_nvcsw;
  view.GetRenderStatistics(t.stats);
  return t;
}

// Tone-mapped colour in steps of 255, row 0 at the bottom.
std::vector<float> Pixels(const COx3View& view, int width, int height) {
  std::vector<float> out(std::size_t(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float* c = &out[(std::size_t(y) * width + x) * 3];
      view.GetPixelChannels(x, y, c, nullptr, nullptr, nullptr, nullptr, nullptr);
      for (int k = 0; k < 3; ++k) c[k] *= 255.0f;
    }
  return out;
}

float Luma(const std::vector<float>& p, int width, int x, int y) {
  const float* c = &p[(std::size_t(y) * width + x) * 3];
  return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
}

double Rms(const std::vector<float>& a, const std::vector<float>& b, const std::vector<bool>& mask) {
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

void BM_SoftShadows(benchmark::State& state) {
  Scene scene;
  COx3View view(&scene.doc, L"bench");
  scene.Aim(view, kWidth, kHeight);
  view.SetAntialias(0);
  Timing t;
  for (auto _ : state) t = Render(view);
  state.counters["shadow_rays/px"] = double(t.stats[6]) / double(std::max(1, t.stats[0]));
  state.counters["rays/px"] = double(t.stats[1] + t.stats[2] + t.stats[3] + t.stats[6]) / double(std::max(1, t.stats[0]));
  state.counters["load"] = Load();

  // The penumbra's grain, once: where the panel's shadow is partial (from
  // 5 to 95 % against a render with 16 times its light samples), away from
  // other edges, the difference to that render.
  const std::vector<float> shaded = Pixels(view, kWidth, kHeight);
  scene.panel->SetShadowIntensity(0.0f);
  Render(view);
  const std::vector<float> unshadowed = Pixels(view, kWidth, kHeight);
  scene.panel->SetShadowIntensity(1.0f);
  scene.panel->SetOn(false);
  Render(view);
  const std::vector<float> unlit = Pixels(view, kWidth, kHeight);
  scene.panel->SetOn(true);
  view.SetLightSamples(16 * view.LightSamples());
  Render(view);
  const std::vector<float> reference = Pixels(view, kWidth, kHeight);
  view.SetLightSamples(view.LightSamples() / 16);
  std::vector<bool> penumbra(std::size_t(kWidth) * kHeight, false);
  long pixels = 0;
  for (int y = 1; y < kHeight - 1; ++y)
    for (int x = 1; x < kWidth - 1; ++x) {
      const float span = Luma(unshadowed, kWidth, x, y) - Luma(unlit, kWidth, x, y);
      if (span < 8.0f) continue;
      float lo = 1e9f, hi = -1e9f;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          lo = std::min(lo, Luma(unshadowed, kWidth, x + dx, y + dy));
          hi = std::max(hi, Luma(unshadowed, kWidth, x + dx, y + dy));
        }
      if (hi - lo >= 6.0f) continue;
      const float f = (Luma(unshadowed, kWidth, x, y) - Luma(reference, kWidth, x, y)) / span;
      if (f < 0.05f || f > 0.95f) continue;
      penumbra[std::size_t(y) * kWidth + x] = true;
      ++pixels;
    }
  state.counters["penumbra_px"] = double(pixels);
  state.counters["penumbra_RMS"] = Rms(shaded, reference, penumbra);
  state.counters["peak_MB"] = double(PeakMemoryKB()) / 1024.0;
}

BENCHMARK(BM_SoftShadows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_RenderScaling(benchmark::State& state) {
  static double oneThread = 0;
  Scene scene;
  COx3View view(&scene.doc, L"bench");
  scene.Aim(view, kWidth, kHeight);
  view.SetAntialias(0);
  const int threads = int(state.range(0));
  view.SetThreadCount(threads);
  double best = 1e30;
  Timing fastest;
  for (auto _ : state) {
    const Timing t = Render(view);
    state.SetIterationTime(t.tiles);
    if (t.tiles < best) fastest = t;
    best = std::min(best, t.tiles);
  }
  if (threads == 1) oneThread = best;
  state.counters["tiles_ms"] = best * 1000;
  if (oneThread > 0) state.counters["speedup"] = oneThread / best;
  // Processors kept busy (at most the thread count: less where workers
  // wait, or where the machine has none to spare), and waits per thread.
  state.counters["busy_cpus"] = fastest.tilesCpu / best;
  state.counters["waits/thread"] = double(fastest.tilesWaits) / double(threads);
  state.counters["load"] = Load();
}

BENCHMARK(BM_RenderScaling)
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

void BM_EdgeAntialias(benchmark::State& state) {
  // The reference: 16 samples in every pixel, once for all levels.
  static std::vector<float> reference;
  static std::vector<bool> edges;
  Scene scene;
  COx3View view(&scene.doc, L"bench");
  scene.Aim(view, kWidth, kHeight);
  if (reference.empty()) {
    view.SetAntialias(5);
    Render(view);
    reference = Pixels(view, kWidth, kHeight);
    // An edge: a pixel whose reference differs from a neighbour's by more
    // than a tenth of the range.
    edges.assign(std::size_t(kWidth) * kHeight, false);
    for (int y = 1; y < kHeight - 1; ++y)
      for (int x = 1; x < kWidth - 1; ++x) {
        const float l = Luma(reference, kWidth, x, y);
        const float step = std::max({std::fabs(l - Luma(reference, kWidth, x + 1, y)),
                                     std::fabs(l - Luma(reference, kWidth, x - 1, y)),
                                     std::fabs(l - Luma(reference, kWidth, x, y + 1)),
                                     std::fabs(l - Luma(reference, kWidth, x, y - 1))});
        edges[std::size_t(y) * kWidth + x] = step > 25.5f;
      }
  }
  view.SetAntialias(int(state.range(0)));
  Timing t;
  for (auto _ : state) t = Render(view);
  state.counters["edge_px"] = double(std::count(edges.begin(), edges.end(), true));
  state.counters["edge_RMS"] = Rms(Pixels(view, kWidth, kHeight), reference, edges);
  state.counters["eye_rays/px"] = double(t.stats[1]) / double(std::max(1, t.stats[0]));
  state.counters["load"] = Load();
}

BENCHMARK(BM_EdgeAntialias)
    ->Arg(0)->Arg(1)->Arg(2)->Arg(3)
    ->ArgName("antialias")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
