// The exposure of a photometric render. Light there is physical, so a
// room lit by a desk lamp and a square under the sun differ by orders of
// magnitude; the image is to look right in both. Before the first tile a
// fixed coarse grid of camera rays (the same for every image size and
// every part of the image rendered, so a region render matches the full
// one) looks at the surfaces the view sees; the log-average of their
// brightness maps to a middle grey.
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

#include <cmath>
#include <vector>

namespace ox3 {

namespace {
constexpr int kProbeColumns = 48;
constexpr int kProbeRows = 36;
// The display value the log-average brightness maps to (1.0 is white).
constexpr double kKey = 0.32;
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
  if (litByImage) {
    o.exposure = 1.0f / COx3Light::kParallelLux;
    return;
  }
  std::vector<double> exitance;
  exitance.reserve(seen.size());
  double brightest = 0;
  for (const Tracer::Probe& p : seen) {
    const double m = p.reflectance * (p.irradiance + ambient + p.indirect) + p.emission;
    exitance.push_back(m);
    brightest = std::max(brightest, m);
  }
  if (!(brightest > 0)) {
    o.exposure = 1;
    return;
  }
  // Black surfaces must not drag the average to nothing.
  const double floor = brightest * 1e-4;
  double logSum = 0;
  for (double m : exitance) logSum += std::log(std::max(m, floor));
  const double average = std::exp(logSum / double(exitance.size()));
  o.exposure = float(kKey / average);
}

}  // namespace ox3
