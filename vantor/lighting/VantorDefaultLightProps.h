// The light a model is rendered with when it has no lights of its own: the
// host's default light, casting shadows at intensity 0.75, with the
// product's engine values.
#pragma once

#include <lattix.h>

class CVantorDefaultLightProps {
 public:
  // The host's default light; the soft-shadow samples and jitter of its
  // engine light when the active plug-in has an engine document.
  CVantorDefaultLightProps();
  virtual ~CVantorDefaultLightProps() = default;

  // The host application's default light: a directional light fixed to the
  // camera, falling from above the viewer's left shoulder.
  static LX_Light HostDefaultLight();

  LX_Light m_Light;
  float m_fIntensity = 1.0f;
  float m_fDirectionalIntensity = 3.0f;
  bool m_bSoftShadows = true;
  int m_nSamples = 5;
  float m_fJitter = 1.0f;
};
