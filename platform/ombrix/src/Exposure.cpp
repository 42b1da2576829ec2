// The exposure of a photometric render. Light there is physical, so a
// room lit by a desk lamp and a square under the sun differ by orders of
// magnitude; the image is to look right in both. Before the first tile a
// fixed coarse grid of camera rays (the same for every image size and
// every part of the image rendered, so a region render matches the full
// one) looks at the surfaces the view sees; the log-average of their
// brightness maps to a middle grey. Surface queries have no camera: their
// pre-pass looks at points spread evenly over the scene's surfaces.
//
// A view lit by an environment image (the luminance background and the
// dome lights gathered from it) is exposed as the image itself is: the
// image is a photograph of the surroundings, its values what a camera
// exposed for them shows. Its lights give kParallelLux lux for each unit
// of light gathered, so 1 / kParallelLux shows a white surface facing an
// even image of value v as v, beside the background showing v, as in ray
// tracing. Metering the surfaces instead would pull a sunny yard and a
// dull one to the same grey and lose the image's own brightness.
#include "ombrix/Ox3Light.h"
#include "Scene.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ox3 {

namespace {
constexpr int kProbeColumns = 48;
constexpr int kProbeRows = 36;
// The display value the log-average brightness maps to (1.0 is white).
constexpr double kKey = 0.32;
}  // namespace

namespace {

// Sets the ambient of method 0 and the exposure from what the pre-pass saw.
void Meter(Scene& scene, const std::vector<Tracer::Probe>& seen) {
  SceneOptions& o = scene.options;
  const bool litByImage = scene.environment.luminance != nullptr;
  if (seen.empty()) {
    o.exposure = litByImage ? 1.0f / COx3Light::kParallelLux : 1.0f;
    return;
  }
  double meanIrradiance = 0;
  for (const Tracer::Probe& p : seen) meanIrradiance += p.irradiance;
  meanIrradiance /= double(seen.size());
  const float ambient = float(o.ambientFraction * meanIrradiance);
  o.ambient = Vec3(ambient, ambient, ambient);
  std::vector<double> exitance;
  exitance.reserve(seen.size());
  double brightest = 0;
  for (const Tracer::Probe& p : seen) {
    const double m = p.reflectance * (p.irradiance + ambient + p.indirect) + p.emission;
    exitance.push_back(m);
    brightest = std::max(brightest, m);
  }
  if (!(brightest > 0)) {
    o.exposure = litByImage ? 1.0f / COx3Light::kParallelLux : 1.0f;
    return;
  }
  // Black surfaces must not drag the average to nothing.
  const double floor = brightest * 1e-4;
  double logSum = 0;
  for (double m : exitance) logSum += std::log(std::max(m, floor));
  const double average = std::exp(logSum / double(exitance.size()));
  if (!litByImage) {
    o.exposure = float(kKey / average);
    return;
  }
  // The image's own brightness stays. The high dynamic range operator
  // (v / (1 + v)) brings surfaces that would show brighter than the key
  // down to it: their log-average is scaled to the value it compresses to
  // the key.
  o.exposure = 1.0f / COx3Light::kParallelLux;
  const double shown = average * double(o.exposure), compressed = kKey / (1.0 - kKey);
  if (shown > compressed && std::isfinite(shown)) o.toneKey = float(compressed / shown);
}

double TriangleArea(const SceneMesh& m, std::size_t t) {
  const unsigned* tri = &m.triangles[t * 3];
  auto pos = [&](unsigned i) { return Vec3(m.positions[i * 3], m.positions[i * 3 + 1], m.positions[i * 3 + 2]); };
  const double a = 0.5 * double(Length(Cross(pos(tri[1]) - pos(tri[0]), pos(tri[2]) - pos(tri[0]))));
  return std::isfinite(a) ? a : 0.0;
}

}  // namespace

void SetPhotometricExposure(Scene& scene) {
  RenderStats stats;
  Tracer tracer(scene, stats);
  std::vector<Tracer::Probe> seen;
  seen.reserve(kProbeColumns * kProbeRows);
  for (int y = 0; y < kProbeRows; ++y)
    for (int x = 0; x < kProbeColumns; ++x) {
      Tracer::Probe p;
      if (tracer.ProbeSurface((float(x) + 0.5f) / kProbeColumns, (float(y) + 0.5f) / kProbeRows, p))
        seen.push_back(p);
    }
  Meter(scene, seen);
}

void SetSurfaceExposure(Scene& scene) {
  // As many points as the camera's pre-pass takes, each standing for an
  // equal share of the meshes' area: the k-th lies where the running sum of
  // the triangles' areas passes (k + 1/2) shares, at a point of that
  // triangle from an even two-dimensional sequence.
  constexpr int kPoints = kProbeColumns * kProbeRows;
  double total = 0;
  for (const SceneMesh& m : scene.meshes)
    for (std::size_t t = 0; t < m.triangles.size() / 3; ++t) total += TriangleArea(m, t);
  RenderStats stats;
  Tracer tracer(scene, stats);
  std::vector<Tracer::Probe> seen;
  seen.reserve(kPoints);
  if (total > 0) {
    const double share = total / kPoints;
    double before = 0;
    int k = 0;
    for (std::size_t mi = 0; mi < scene.meshes.size() && k < kPoints; ++mi) {
      const SceneMesh& m = scene.meshes[mi];
      for (std::size_t t = 0; t < m.triangles.size() / 3 && k < kPoints; ++t) {
        before += TriangleArea(m, t);
        while (k < kPoints && (double(k) + 0.5) * share < before) {
          float a = float(std::fmod(0.5 + k * 0.7548776662466927, 1.0));
          float b = float(std::fmod(0.5 + k * 0.5698402909980532, 1.0));
          if (a + b > 1) {
            a = 1 - a;
            b = 1 - b;
          }
          Tracer::Probe p;
          if (tracer.ProbeSurfacePoint(int(mi), int(t), a, b, p)) seen.push_back(p);
          ++k;
        }
      }
    }
  }
  Meter(scene, seen);
}

}  // namespace ox3
