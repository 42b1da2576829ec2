#include "QnOxMaterial.h"

#include <cmath>

#include "render/QnRenderPlugIn.h"

namespace {

void Fractions(const LX_Color& color, float rgb[3]) {
  rgb[0] = static_cast<float>(color.FractionRed());
  rgb[1] = static_cast<float>(color.FractionGreen());
  rgb[2] = static_cast<float>(color.FractionBlue());
}

}  // namespace

float HostShineToHotspotSharpness(double shine) {
  // The host's own curve: the divisor 65348 and the factor that goes with
  // it map shine 255 to exactly 300 before the final + 1.
  const double ratio = shine / 255.0;
  const float g = static_cast<float>(std::sqrt((1.0 - ratio * ratio) / 65348.0 * 90000.0));
  const float sharpness = static_cast<float>(300.0 - static_cast<double>(g) * 255.63265246996528);
  return static_cast<float>(static_cast<double>(sharpness) + 1.0);
}

void LxMaterialToOxMaterial(const LX_Material& hostMaterial, COx3Material& engineMaterial,
                            const CQnRenderPlugIn* plugin) {
  const double t = hostMaterial.Transparency();
  const double h = hostMaterial.Shine();
  const double maxShine = LX_Material::MaxShine();
  float diffuse[3], specular[3];
  Fractions(hostMaterial.Diffuse(), diffuse);
  Fractions(hostMaterial.Specular(), specular);

  engineMaterial.SetTransparency(static_cast<float>(t));
  const bool followsHost = plugin == nullptr || plugin->UsesHostRenderSettings();
  if (!followsHost) {
    engineMaterial.SetColor(diffuse);
    engineMaterial.SetSpecularColor(specular);
    engineMaterial.SetSpecularReflection(static_cast<float>(h / maxShine));
    return;
  }

  engineMaterial.SetDiffuseColor(diffuse);
  // What light passes through takes the surface's colour less and less as
  // the material gets more transparent: a fully transparent one is white.
  float through[3];
  for (int i = 0; i < 3; ++i) through[i] = static_cast<float>(diffuse[i] + (1.0 - diffuse[i]) * t);
  engineMaterial.SetTransparentColor(through);
  engineMaterial.SetTranslucentColor(through);
  engineMaterial.SetExplicitHotspot(h > 0 ? 1 : 0);
  engineMaterial.SetHotspotIntensity(1.0f);
  if (h > 0) {
    engineMaterial.SetHotspotSharpness(HostShineToHotspotSharpness(h));
    engineMaterial.SetHotspotIntensity(static_cast<float>(2.0 * h / maxShine));
  } else {
    engineMaterial.SetHotspotSharpness(0.0f);
  }
  engineMaterial.SetHotspotColor(specular);
  engineMaterial.SetSpecularReflection(0.0f);
  engineMaterial.SetIOR(1.0f);
}
