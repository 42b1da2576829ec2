// The ground-cover boundary test (OutlineCrossesItself) on outlines of
// many corners, as a user picks them for a ground cover:
//
// - BM_StarOutline/corners: a star of that many corners (every other one
//   pulled in) that does not cross itself, the test's whole walk;
// - BM_CrossedStarOutline/corners: the same star with its last corner
//   pulled across to the far side, so that its two sides cross the star,
//   which the test must find.
//
// The test sweeps the outline once, so the time grows as n log n.
#include <QuarnSdk.h>

#include <benchmark/benchmark.h>

#include <cmath>

#include "objects/PlantPlacement.h"

namespace {

LX_SimpleArray<LX_3dPoint> Star(int corners, bool crossed) {
  LX_SimpleArray<LX_3dPoint> points;
  for (int i = 0; i < corners; ++i) {
    const double angle = 2 * 3.14159265358979323846 * i / corners;
    const double radius = i % 2 == 0 ? 100.0 : 90.0;
    points.Append(LX_3dPoint(radius * std::cos(angle), radius * std::sin(angle), 0));
  }
  // The last corner beyond the far side: its sides cross the star.
  if (crossed) points[corners - 1] = LX_3dPoint(-120, 10, 0);
  points.Append(points[0]);
  return points;
}

void Outline(benchmark::State& state, bool crossed) {
  const LX_SimpleArray<LX_3dPoint> points = Star(static_cast<int>(state.range(0)), crossed);
  const LX_Plane plane;
  for (auto _ : state) {
    const bool crosses = OutlineCrossesItself(points, plane);
    if (crosses != crossed) state.SkipWithError("wrong answer");
    benchmark::DoNotOptimize(crosses);
  }
  state.SetComplexityN(state.range(0));
}

void BM_StarOutline(benchmark::State& state) { Outline(state, false); }
void BM_CrossedStarOutline(benchmark::State& state) { Outline(state, true); }

BENCHMARK(BM_StarOutline)->RangeMultiplier(4)->Range(1000, 64000)->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossedStarOutline)->RangeMultiplier(4)->Range(1000, 64000)->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
