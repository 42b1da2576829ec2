// Ray tracing throughput of the engine stand-in: a generated terrain of
// 320,000 triangles with 24 spheres (55,000 more), lit by two shadowing
// lights (a parallel light and a point light), rendered at 1280 x 720 on
// every processor. Reports the render's wall time, rays per second (eye,
// reflection, refraction and shadow rays) and the process's peak memory.
#include <ox3objects.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

class Colored : public COx3Mesh {
 public:
  Colored(COx3Doc* doc, float r, float g, float b) : COx3Mesh(doc) { material.SetColor(r, g, b); }
  COx3Material* GetMaterialAtRunTime() override { return &material; }
  COx3Material material;
};

double Height(double x, double y) {
  return 0.6 * std::sin(x * 0.45) * std::cos(y * 0.35) + 0.25 * std::sin(x * 1.7 + y * 1.3);
}

void Terrain(COx3Mesh& mesh, int n, double size) {
  mesh.Begin((n + 1) * (n + 1), 0);
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const double x = (i / double(n) - 0.5) * size, y = (j / double(n) - 0.5) * size;
      const float p[3] = {float(x), float(y), float(Height(x, y))};
      mesh.AddVertex(j * (n + 1) + i, p, nullptr, nullptr, nullptr);
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = j * (n + 1) + i;
      mesh.AddFace(a, a + 1, a + n + 2, a + n + 1);
    }
  mesh.End();
}

void Sphere(COx3Mesh& mesh, double cx, double cy, double cz, double r, int rings, int segments) {
  mesh.Begin((rings + 1) * (segments + 1), 1);
  for (int k = 0; k <= rings; ++k)
    for (int s = 0; s <= segments; ++s) {
      const double th = M_PI * k / rings, ph = 2 * M_PI * s / segments;
      const float n[3] = {float(std::sin(th) * std::cos(ph)), float(std::sin(th) * std::sin(ph)), float(std::cos(th))};
      const float p[3] = {float(cx + r * n[0]), float(cy + r * n[1]), float(cz + r * n[2])};
      mesh.AddVertex(k * (segments + 1) + s, p, n, nullptr, nullptr);
    }
  for (int k = 0; k < rings; ++k)
    for (int s = 0; s < segments; ++s) {
      const int a = k * (segments + 1) + s, b = a + segments + 1;
      mesh.AddFace(a, b, b + 1, a + 1);
    }
  mesh.End();
}

struct Scene {
  COx3Doc doc;
  Colored terrain{&doc, 0.55f, 0.6f, 0.45f};
  std::vector<std::unique_ptr<Colored>> balls;
  Scene() {
    Terrain(terrain, 400, 40.0);
    for (int i = 0; i < 24; ++i) {
      const double x = -15 + (i % 6) * 6.0, y = -8 + (i / 6) * 6.0;
      auto ball = std::make_unique<Colored>(&doc, 0.2f + 0.03f * i, 0.3f, 0.8f - 0.02f * i);
      if (i % 4 == 0) ball->material.SetSpecularReflection(0.5f);
      Sphere(*ball, x, y, Height(x, y) + 1.0, 1.0, 32, 36);
      balls.push_back(std::move(ball));
    }
    auto* sun = new COx3ParallelLight(&doc, 0);
    const double dir[3] = {-0.4, 0.6, -0.7};
    sun->SetDirection(dir);
    sun->SetDirectionalIntensity(0.8f);
    doc.AddLight(sun, 1);
    auto* lamp = new COx3PointLight(&doc, 0);
    const double at[3] = {4, -6, 6};
    lamp->SetLocation(at);
    lamp->SetIntensity(0.5f);
    doc.AddLight(lamp, 1);
    doc.Environment()->SetBackgroundColorMode(0);
  }
};

long PeakMemoryKB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_RenderTerrain(benchmark::State& state) {
  Scene scene;
  COx3View view(&scene.doc, L"bench");
  const double eye[3] = {0, -26, 12}, dir[3] = {0, 26, -11}, up[3] = {0, 0, 1};
  view.SetCameraLocation(eye);
  view.SetCameraDirection(dir);
  view.SetCameraUp(up);
  view.SetViewAngle(0.75);
  view.SetImageSize(1280, 720);
  view.SetAntialias(int(state.range(0)));
  int stats[8] = {};
  double rays = 0;
  for (auto _ : state) {
    std::atomic<bool> done{false};
    auto callback = [](int stage, double, void* data) -> int {
      if (stage == 2 || stage < 0) static_cast<std::atomic<bool>*>(data)->store(true);
      return 1;
    };
    if (!view.StartRaytrace(callback, &done, 0, 0, 0, 1, 1)) {
      state.SkipWithError("the render did not start");
      break;
    }
    while (view.IsRaytracing()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    view.GetRenderStatistics(stats);
    rays += double(stats[1]) + stats[2] + stats[3] + stats[6];
  }
  state.counters["triangles"] = stats[5];
  state.counters["rays/s"] = benchmark::Counter(rays, benchmark::Counter::kIsRate);
  state.counters["shadow_rays"] = stats[6];
  state.counters["peak_MB"] = double(PeakMemoryKB()) / 1024.0;
}

BENCHMARK(BM_RenderTerrain)->Arg(0)->Arg(3)->ArgName("antialias")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
