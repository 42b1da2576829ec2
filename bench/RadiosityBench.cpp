// Radiosity solve of the engine stand-in: a generated hall of 20 x 20 x 4 m
// with 16 pillars, lit by four point lights, meshed into some ten thousand
// shooting patches and over 50,000 receiving elements. Each iteration is a
// whole calculation through the engine's own calls (StartRadiosity on its
// worker thread, the records pumped on this one) to a fixed number of
// steps. Reports the wall time to the goal, the time of the patch build,
// the mean time of one step, the patch counts and the peak memory.
#include <ox3objects.h>
#include <win32/messages.h>
#include <win32/threads.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class Colored : public COx3Mesh {
 public:
  Colored(COx3Doc* doc, float r, float g, float b) : COx3Mesh(doc) { material.SetColor(r, g, b); }
  COx3Material* GetMaterialAtRunTime() override { return &material; }
  COx3Material material;
};

struct P {
  double x, y, z;
};

// Quads, each (a, b, c, d) counter-clockwise seen from where it faces.
void Quads(COx3Mesh& mesh, const std::vector<std::vector<P>>& quads) {
  mesh.Begin(int(quads.size() * 4), 0);
  int v = 0;
  for (const auto& q : quads) {
    for (const P& p : q) {
      const float f[3] = {float(p.x), float(p.y), float(p.z)};
      mesh.AddVertex(v++, f, nullptr, nullptr, nullptr);
    }
    mesh.AddFace(v - 4, v - 3, v - 2, v - 1);
  }
  mesh.End();
}

// An axis-aligned box, faces outwards (a pillar) or inwards (the hall).
std::vector<std::vector<P>> BoxFaces(P lo, P hi, bool inwards) {
  const P c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                  {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  const int f[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {3, 0, 4, 7}};
  std::vector<std::vector<P>> out;
  for (const auto& q : f) {
    if (inwards) out.push_back({c[q[3]], c[q[2]], c[q[1]], c[q[0]]});
    else out.push_back({c[q[0]], c[q[1]], c[q[2]], c[q[3]]});
  }
  return out;
}

struct Hall {
  COx3Doc doc;
  Colored room{&doc, 0.7f, 0.7f, 0.65f};
  std::vector<std::unique_ptr<Colored>> pillars;
  std::vector<std::unique_ptr<COx3PointLight>> lights;
  Hall() {
    doc.SetScale(1.0);
    doc.SetRenderMethod(1);
    Quads(room, BoxFaces({-10, -10, 0}, {10, 10, 4}, true));
    for (int i = 0; i < 16; ++i) {
      const double x = -7.5 + (i % 4) * 5, y = -7.5 + (i / 4) * 5;
      pillars.push_back(std::make_unique<Colored>(&doc, 0.3f + 0.04f * i, 0.5f, 0.8f - 0.03f * i));
      Quads(*pillars.back(), BoxFaces({x - 0.3, y - 0.3, 0}, {x + 0.3, y + 0.3, 4}, false));
    }
    for (int i = 0; i < 4; ++i) {
      auto light = std::make_unique<COx3PointLight>(&doc, 0);
      const double at[3] = {i % 2 ? 5.0 : -5.0, i / 2 ? 5.0 : -5.0, 3.5};
      light->SetLocation(at);
      light->SetPower(200, 1);
      doc.AddLight(light.get(), 0);
      lights.push_back(std::move(light));
    }
    // Square metres: shooters up to 0.1, receivers up to 0.02, split down
    // to 0.005 where a step's light varies by more than a quarter.
    doc.SetRadiosityMeshParams(0.1, 0.02, 0.005, 0.25);
  }
  ~Hall() { doc.RemoveAllLights(); }
};

struct Timing {
  Clock::time_point start, built, last;
  int steps = 0;
};

int Record(_OX3_RAD_CB_INFO* info, void* data) {
  auto* t = static_cast<Timing*>(data);
  const Clock::time_point now = Clock::now();
  if (info->action == 102) t->built = now;
  if (info->action == 1003) {
    ++t->steps;
    t->last = now;
  }
  return 1;
}

long PeakMemoryKB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_RadiositySolve(benchmark::State& state) {
  Hall hall;
  COx3View view(&hall.doc, L"bench");
  const int goal = int(state.range(0));
  hall.doc.SetRadiositySteps(goal);
  double buildSeconds = 0, stepSeconds = 0;
  int steps = 0;
  for (auto _ : state) {
    Timing t;
    t.start = Clock::now();
    if (hall.doc.StartRadiosity(&view, Record, &t, 0) != 1) {
      state.SkipWithError("the calculation did not start");
      break;
    }
    while (hall.doc.IsCalculatingRadiosity()) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
      win32::PumpMessages();
    }
    win32::PumpMessages();
    if (t.steps == 0) {
      state.SkipWithError("no step was made");
      break;
    }
    buildSeconds += std::chrono::duration<double>(t.built - t.start).count();
    stepSeconds += std::chrono::duration<double>(t.last - t.built).count() / t.steps;
    steps = t.steps;
  }
  _OX3_RAD_STATS stats{};
  hall.doc.RadiosityStats(&stats);
  const double n = double(state.iterations());
  state.counters["steps"] = steps;
  state.counters["build_ms"] = buildSeconds / n * 1000;
  state.counters["step_ms"] = stepSeconds / n * 1000;
  state.counters["shooters"] = stats.shooters;
  state.counters["receivers"] = stats.initialReceivers + stats.addedReceivers;
  state.counters["added"] = stats.addedReceivers;
  state.counters["peak_MB"] = double(PeakMemoryKB()) / 1024.0;
}

BENCHMARK(BM_RadiositySolve)->Arg(20)->ArgName("steps")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
