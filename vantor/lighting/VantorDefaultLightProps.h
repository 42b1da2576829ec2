// The light a model is rendered with when it has no lights of its own: the
// host's default light, casting shadows at intensity 0.75.
#pragma once

#include <lattix.h>

class CVantorDefaultLightProps {
 public:
  CVantorDefaultLightProps() = default;
  virtual ~CVantorDefaultLightProps() = default;

  LX_Light m_Light;
  double m_dShadowIntensity = 0.75;
};
