// The product's render light: the light translation with the product's
// records brought into the engine light. A light with daylight user data
// becomes a daylight source, one with goniometric user data an IES light
// (for the photometric plug-in), and a light with light user data takes the
// engine settings kept there before its host values are applied.
#pragma once

#include "render/QnOxLight.h"

class CVantorLight : public CQnOxLight {
 public:
  using CQnOxLight::CQnOxLight;

  // The daylight record's obstruction into the daylight source.
  bool ApplyDaylightSettings(const LX_Light& light, COx3Light* oxLight) override;
  // The goniometric record's IES file, loaded by the engine light.
  bool ApplyGoniometricSettings(const LX_Light& light, COx3Light* oxLight) override;
  bool IsDaylightSource(const LX_Light& light) const override;
  bool IsGoniometricLight(const LX_Light& light) const override;
  // The light record's engine settings, then the document light value (the
  // document's, or the record's own value when it asks for that). The kind
  // is not used.
  bool ApplyLightUserData(const LX_Light& light, int kind, COx3Light* oxLight) override;
};
