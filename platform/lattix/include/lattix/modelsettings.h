// Model-wide settings: render settings, and units with tolerances.
//
// LX_ModelRenderSettings holds the image size, ambient light and background,
// whether hidden lights render, the shadow and antialias settings, and two
// groups of consecutive on/off switches:
// - six scene switches, what a renderer takes from the scene (back faces,
//   textures, bump maps, transparency, reflections, lights). A renderer
//   that needs all of them turns them on with SetSceneSwitches(true).
// - five wireframe switches, which wires are drawn over a rendered image
//   (points, curves, isocurves, mesh edges, annotation).
//
// Archive forms: one anonymous chunk, version 1.0, each, with the fields in
// declaration order.
#pragma once

#include "lattix/color.h"
#include "lattix/geometry.h"
#include "lattix/wstring.h"

class LX_BinaryArchive;

namespace LX {
enum unit_system : int {
  no_unit_system = 0,
  microns = 1,
  millimeters = 2,
  centimeters = 3,
  meters = 4,
  kilometers = 5,
  inches = 8,
  feet = 9,
  miles = 10,
};
// Metres per unit; 1 for no_unit_system, 0 for an unknown value.
double UnitScaleToMeters(unit_system us);
// The factor that turns lengths in one unit system into another (1 when
// either is no_unit_system or unknown).
double UnitScale(unit_system from, unit_system to);
bool IsKnownUnitSystem(int us);
}  // namespace LX

class LX_ModelRenderSettings {
 public:
  static constexpr int SceneSwitchCount = 6;
  static constexpr int WireframeSwitchCount = 5;

  bool AllSceneSwitchesOn() const;
  void SetSceneSwitches(bool on);
  bool AnyWireframeSwitchOn() const;

  bool Write(LX_BinaryArchive& archive) const;
  bool Read(LX_BinaryArchive& archive);

  friend bool operator==(const LX_ModelRenderSettings& a, const LX_ModelRenderSettings& b);
  friend bool operator!=(const LX_ModelRenderSettings& a, const LX_ModelRenderSettings& b) { return !(a == b); }

  bool m_bCustomImageSize = false;
  int m_image_width = 800;
  int m_image_height = 600;
  double m_image_dpi = 72.0;
  LX_Color m_ambient_light{0, 0, 0};
  int m_background_style = 0;    // 0 solid colour, 1 gradient
  LX_Color m_background_color{255, 255, 255};
  LX_Color m_background_bottom_color{160, 160, 160};
  int m_bUseHiddenLights = 0;
  // Scene switches.
  bool m_bRenderBackfaces = true;
  bool m_bRenderTextures = true;
  bool m_bRenderBumps = true;
  bool m_bRenderTransparency = true;
  bool m_bRenderReflections = true;
  bool m_bRenderLights = true;
  // Wireframe switches.
  bool m_bRenderPoints = false;
  bool m_bRenderCurves = false;
  bool m_bRenderIsoparams = false;
  bool m_bRenderMeshEdges = false;
  bool m_bRenderAnnotation = false;
  int m_antialias_style = 1;     // 0 none, 1 normal, 2 best
  int m_shadowmap_style = 1;     // 0 no shadows, 1 shadows
  int m_shadowmap_width = 1000;
  int m_shadowmap_height = 1000;
  double m_shadowmap_offset = 0.75;
};

class LX_ModelUnitsAndTolerances {
 public:
  bool Write(LX_BinaryArchive& archive) const;
  bool Read(LX_BinaryArchive& archive);

  friend bool operator==(const LX_ModelUnitsAndTolerances& a, const LX_ModelUnitsAndTolerances& b);
  friend bool operator!=(const LX_ModelUnitsAndTolerances& a, const LX_ModelUnitsAndTolerances& b) { return !(a == b); }

  LX::unit_system m_unit_system = LX::millimeters;
  double m_absolute_tolerance = 0.001;
  double m_angle_tolerance = LX_PI / 180.0;   // radians
  double m_relative_tolerance = 0.01;
  int m_distance_display_precision = 3;
};
