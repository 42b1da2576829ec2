// Ray tracing throughput of the engine stand-in: a generated terrain of
// 320,000 triangles with 24 spheres (55,000 more), lit by two shadowing
// lights (a parallel light and a point light), rendered at 1280 x 720 on
// every processor. Reports the render's wall time, rays per second (eye,
// reflection, refraction and shadow rays) and each benchmark's peak memory.
#include <ox3objects.h>

#include <benchmark/benchmark.h>
#include <embree3/rtcore.h>

#include <algorithm>
#include <limits>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <fstream>
#include <malloc.h>
#include <string>
#include <thread>
#include <vector>

#include "BenchMeshes.h"

namespace {

using bench::Colored;
using bench::Sphere;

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

// The peak memory of one benchmark, not of the process so far: made when
// the benchmark starts, it hands freed memory back to the system and sets
// the high-water mark of resident memory back to what the process holds
// (Linux allows it); MB reads the mark.
class PeakMemory {
 public:
  PeakMemory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
  }
  double MB() const {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
  }
};

void BM_RenderTerrain(benchmark::State& state) {
  const PeakMemory peak;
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
  state.counters["peak_MB"] = peak.MB();
}

BENCHMARK(BM_RenderTerrain)->Arg(0)->Arg(3)->ArgName("antialias")->Unit(benchmark::kMillisecond)->UseRealTime();

// The ceiling: the same eye rays (1 or 4 per pixel, as antialias 0 and 3
// take them) and a shadow ray to each light from every hit, cast by a bare
// Embree loop over the same triangles on the same number of threads, tile
// by tile, with no shading. Each iteration builds the Embree scene and
// casts the rays, as one engine render builds its own.
struct Camera {
  float eye[3], dir[3], right[3], up[3], halfW, halfH;
};

Camera MakeCamera() {
  const float eye[3] = {0, -26, 12}, d[3] = {0, 26, -11};
  const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  Camera c{};
  for (int i = 0; i < 3; ++i) {
    c.eye[i] = eye[i];
    c.dir[i] = d[i] / len;
  }
  // right = dir x z, up = right x dir
  const float r[3] = {c.dir[1], -c.dir[0], 0};
  const float rl = std::sqrt(r[0] * r[0] + r[1] * r[1]);
  for (int i = 0; i < 3; ++i) c.right[i] = r[i] / rl;
  c.up[0] = c.right[1] * c.dir[2] - c.right[2] * c.dir[1];
  c.up[1] = c.right[2] * c.dir[0] - c.right[0] * c.dir[2];
  c.up[2] = c.right[0] * c.dir[1] - c.right[1] * c.dir[0];
  c.halfW = std::tan(0.75f / 2);
  c.halfH = c.halfW * 720.0f / 1280.0f;
  return c;
}

void BM_BareEmbree(benchmark::State& state) {
  const PeakMemory peak;
  Scene scene;
  const int samples = state.range(0) == 0 ? 1 : 4;
  const int width = 1280, height = 720, tile = 32;
  const int threads = std::max(1u, std::thread::hardware_concurrency());
  const Camera cam = MakeCamera();
  const float sunDir[3] = {0.4f, -0.6f, 0.7f};  // towards the parallel light
  const float lamp[3] = {4, -6, 6};
  RTCDevice device = rtcNewDevice(nullptr);
  double rays = 0;
  for (auto _ : state) {
    RTCScene rtc = rtcNewScene(device);
    rtcSetSceneBuildQuality(rtc, RTC_BUILD_QUALITY_MEDIUM);
    std::vector<const COx3Mesh*> meshes{&scene.terrain};
    for (const auto& b : scene.balls) meshes.push_back(b.get());
    for (const COx3Mesh* m : meshes) {
      const auto& p = m->Positions();
      const auto& t = m->Triangles();
      RTCGeometry g = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
      auto* v = static_cast<float*>(
          rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), p.size() / 3));
      auto* i = static_cast<unsigned*>(
          rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), t.size() / 3));
      std::copy(p.begin(), p.end(), v);
      std::copy(t.begin(), t.end(), i);
      rtcCommitGeometry(g);
      rtcAttachGeometry(rtc, g);
      rtcReleaseGeometry(g);
    }
    rtcCommitScene(rtc);
    std::atomic<int> next{0};
    std::atomic<uint64_t> cast{0};
    const int tilesX = (width + tile - 1) / tile, tiles = tilesX * ((height + tile - 1) / tile);
    auto work = [&] {
      uint64_t mine = 0;
      RTCIntersectContext ctx;
      for (int k; (k = next.fetch_add(1)) < tiles;) {
        const int x0 = (k % tilesX) * tile, y0 = (k / tilesX) * tile;
        for (int y = y0; y < std::min(y0 + tile, height); ++y)
          for (int x = x0; x < std::min(x0 + tile, width); ++x)
            for (int s = 0; s < samples; ++s) {
              const float su = samples == 1 ? 0.5f : 0.25f + 0.5f * float(s & 1);
              const float sv = samples == 1 ? 0.5f : 0.25f + 0.5f * float(s >> 1);
              const float fx = 2 * (x + su) / width - 1, fy = 2 * (y + sv) / height - 1;
              RTCRayHit rh{};
              float d[3];
              for (int c = 0; c < 3; ++c) d[c] = cam.dir[c] + cam.right[c] * fx * cam.halfW + cam.up[c] * fy * cam.halfH;
              rh.ray.org_x = cam.eye[0];
              rh.ray.org_y = cam.eye[1];
              rh.ray.org_z = cam.eye[2];
              rh.ray.dir_x = d[0];
              rh.ray.dir_y = d[1];
              rh.ray.dir_z = d[2];
              rh.ray.tfar = std::numeric_limits<float>::infinity();
              rh.ray.mask = 0xFFFFFFFFu;
              rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
              rtcInitIntersectContext(&ctx);
              rtcIntersect1(rtc, &ctx, &rh);
              ++mine;
              if (rh.hit.geomID == RTC_INVALID_GEOMETRY_ID) continue;
              const float p[3] = {cam.eye[0] + d[0] * rh.ray.tfar * 0.9999f, cam.eye[1] + d[1] * rh.ray.tfar * 0.9999f,
                                  cam.eye[2] + d[2] * rh.ray.tfar * 0.9999f};
              for (int l = 0; l < 2; ++l) {
                RTCRay r{};
                r.org_x = p[0];
                r.org_y = p[1];
                r.org_z = p[2];
                if (l == 0) {
                  r.dir_x = sunDir[0];
                  r.dir_y = sunDir[1];
                  r.dir_z = sunDir[2];
                  r.tfar = std::numeric_limits<float>::infinity();
                } else {
                  r.dir_x = lamp[0] - p[0];
                  r.dir_y = lamp[1] - p[1];
                  r.dir_z = lamp[2] - p[2];
                  r.tfar = 0.999f;
                }
                r.tnear = 1e-3f;
                r.mask = 0xFFFFFFFFu;
                rtcInitIntersectContext(&ctx);
                rtcOccluded1(rtc, &ctx, &r);
                ++mine;
              }
            }
      }
      cast += mine;
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    rtcReleaseScene(rtc);
    rays += double(cast);
  }
  rtcReleaseDevice(device);
  state.counters["rays/s"] = benchmark::Counter(rays, benchmark::Counter::kIsRate);
  state.counters["peak_MB"] = peak.MB();
}

BENCHMARK(BM_BareEmbree)->Arg(0)->Arg(3)->ArgName("antialias")->Unit(benchmark::kMillisecond)->UseRealTime();

// Surface queries as a texture bake makes them: one per texel of a 512 x
// 512 texture laid over the first ball (points and normals on its surface,
// looked at along the normal), the scene built at the first query and kept.
// A second run times the first query after an edit of the document (the
// scene built again: snapshot, Embree scene, the ball's own structure).
void BM_SurfaceQueries(benchmark::State& state) {
  const PeakMemory peak;
  Scene scene;
  Colored& ball = *scene.balls[0];
  const double cx = -15, cy = -8, cz = Height(cx, cy) + 1.0;
  constexpr int kSide = 512;
  COx3Surface surface;
  const double probe[3] = {cx, cy, cz + 1}, up[3] = {0, 0, 1};
  if (ball.ResolveSurface(probe, up, &surface, up) != 1) {
    state.SkipWithError("the query failed");
    return;
  }
  double queries = 0, sum = 0;
  for (auto _ : state) {
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) {
        const double th = M_PI * (j + 0.5) / kSide, ph = 2 * M_PI * (i + 0.5) / kSide;
        const double n[3] = {std::sin(th) * std::cos(ph), std::sin(th) * std::sin(ph), std::cos(th)};
        const double p[3] = {cx + n[0], cy + n[1], cz + n[2]};
        ball.ResolveSurface(p, n, &surface, n);
        float c[3];
        surface.DiffuseReflectionColor(c);
        sum += c[0];
      }
    queries += double(kSide) * kSide;
  }
  benchmark::DoNotOptimize(sum);
  state.counters["queries/s"] = benchmark::Counter(queries, benchmark::Counter::kIsRate);
  state.counters["peak_MB"] = peak.MB();
}

BENCHMARK(BM_SurfaceQueries)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SurfaceSceneRebuild(benchmark::State& state) {
  const PeakMemory peak;
  Scene scene;
  Colored& ball = *scene.balls[0];
  const double cx = -15, cy = -8, cz = Height(cx, cy) + 1.0;
  const double p[3] = {cx, cy, cz + 1}, up[3] = {0, 0, 1};
  COx3Surface surface;
  float shade = 0.5f;
  for (auto _ : state) {
    shade = 1.0f - shade;  // an edit: the next query builds the scene again
    ball.material.SetSpecularReflection(shade * 0.1f);
    if (ball.ResolveSurface(p, up, &surface, up) != 1) {
      state.SkipWithError("the query failed");
      break;
    }
  }
  state.counters["peak_MB"] = peak.MB();
}

BENCHMARK(BM_SurfaceSceneRebuild)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
