// A parallel view straight down on x, y in -5..5 over 100 x 100 pixels:
// ten pixels a unit, the world origin at pixel (50, 50), +y up the screen.
#pragma once

#include <lattix.h>

inline LX_Viewport TenPixelTopViewport() {
  LX_Viewport vp;
  vp.SetProjection(LX::parallel_view);
  vp.SetCameraLocation({0, 0, 10});
  vp.SetCameraDirection({0, 0, -1});
  vp.SetCameraUp(LX_3dVector::YAxis);
  vp.SetFrustum(-5, 5, -5, 5, 1, 100);
  vp.SetScreenPort(0, 100, 100, 0);
  return vp;
}
