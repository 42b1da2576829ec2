// What the tests of the sphere and cylinder editor share: a command that
// runs a body with the script's input as its getters' answers, and the
// states of a placement about the world axes.
#pragma once

#include <QuarnSdk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "decals/SphereCylinderDecalMapData.h"

namespace rounddecal {

constexpr double kPi = 3.141592653589793;

// "_RoundDecalRun <input...>" runs the body inside a command, so getters
// read the tokens after the name.
class RunBodyCommand : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override { return LX_UUID{0x6C0E51D2, 0x31B4, 0x4A07, {1, 3, 5, 7, 9, 2, 4, 6}}; }
  const wchar_t* EnglishName() const override { return L"RoundDecalRun"; }
  result RunCommand(const CQuarnCommandContext&) override { return body ? body() : failure; }
  std::function<result()> body;
};

inline LX_Sphere WorldSphere(const LX_3dPoint& centre, double radius) { return LX_Sphere(centre, radius); }

inline CVantorEditSphereOrCylinderDecalMapData SphereState(double radius, double a1, double b0, double b1,
                                                           const LX_3dPoint& centre = LX_3dPoint(0, 0, 0)) {
  CVantorEditSphereOrCylinderDecalMapData state(false);
  state.SetSphere(L"", WorldSphere(centre, radius), 0.0, a1, b0, b1);
  return state;
}

inline CVantorEditSphereOrCylinderDecalMapData CylinderState(double radius, double a1, double h,
                                                             const LX_3dPoint& centre = LX_3dPoint(0, 0, 0)) {
  CVantorEditSphereOrCylinderDecalMapData state(true);
  state.SetCylinder(L"", WorldSphere(centre, radius), 0.0, a1, h);
  return state;
}

// The direction of an azimuth in the world x-y plane.
inline LX_3dVector Towards(double azimuth) { return LX_3dVector(std::cos(azimuth), std::sin(azimuth), 0.0); }

inline void ExpectNear(const LX_3dVector& actual, const LX_3dVector& expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}
inline void ExpectNear(const LX_3dPoint& actual, const LX_3dPoint& expected, double tolerance = 1e-9) {
  ExpectNear(LX_3dVector(actual), LX_3dVector(expected), tolerance);
}

}  // namespace rounddecal
