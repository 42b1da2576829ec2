// Lights as a model keeps them.
//
// A light has a style (where it lives and what kind it is), an on switch,
// colours, intensity, power in watts, location and direction, the length
// and width vectors of linear and rectangular lights, a spot angle (the
// half angle of the cone, stored in degrees), a hot spot (0..1, the share
// of the cone at full strength), a shadow intensity (0..1), and its index,
// id and name in the model's light table. Camera styles keep location and
// direction in camera coordinates; GetLightXform maps them to the world.
//
// Archive form: one anonymous chunk, version 1.0, with the fields in
// declaration order.
#pragma once

#include "lattix/color.h"
#include "lattix/geometrybase.h"
#include "lattix/geometry.h"
#include "lattix/uuid.h"
#include "lattix/viewport.h"
#include "lattix/wstring.h"

class LX_BinaryArchive;

namespace LX {
enum light_style : int {
  unknown_light_style = 0,
  camera_directional_light = 4,
  camera_point_light = 5,
  camera_spot_light = 6,
  world_directional_light = 7,
  world_point_light = 8,
  world_spot_light = 9,
  ambient_light = 10,
  world_linear_light = 11,
  world_rectangular_light = 12,
};
}  // namespace LX

class LX_Light : public LX_Geometry {
 public:
  LX_Light() = default;
  LX_Light(const LX_Light&) = default;
  LX_Light& operator=(const LX_Light&) = default;

  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override;

  LX::object_type ObjectType() const override { return LX::light_object; }
  LX_BoundingBox BoundingBox() const override;
  bool IsValid(LX_TextLog* text_log = nullptr) const override;
  bool Transform(const LX_Xform& xform) override;
  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;

  bool Enable(bool on = true) { const bool was = m_bOn; m_bOn = on; return was; }
  bool IsEnabled() const { return m_bOn; }

  LX::light_style Style() const { return m_style; }
  void SetStyle(LX::light_style style) { m_style = style; }
  bool IsPointLight() const;
  bool IsDirectionalLight() const;
  bool IsSpotLight() const;
  bool IsLinearLight() const { return m_style == LX::world_linear_light; }
  bool IsRectangularLight() const { return m_style == LX::world_rectangular_light; }
  // camera_cs for the camera styles, world_cs otherwise.
  LX::coordinate_system CoordinateSystem() const;
  // The transform from the light's coordinate system to dest for a viewport.
  bool GetLightXform(const LX_Viewport& viewport, LX::coordinate_system dest, LX_Xform& xform) const;

  const LX_3dPoint& Location() const { return m_location; }
  void SetLocation(const LX_3dPoint& p) { m_location = p; }
  const LX_3dVector& Direction() const { return m_direction; }
  void SetDirection(const LX_3dVector& v) { m_direction = v; }
  const LX_3dVector& Length() const { return m_length; }
  void SetLength(const LX_3dVector& v) { m_length = v; }
  const LX_3dVector& Width() const { return m_width; }
  void SetWidth(const LX_3dVector& v) { m_width = v; }

  LX_Color Ambient() const { return m_ambient; }
  LX_Color Diffuse() const { return m_diffuse; }
  LX_Color Specular() const { return m_specular; }
  void SetAmbient(LX_Color c) { m_ambient = c; }
  void SetDiffuse(LX_Color c) { m_diffuse = c; }
  void SetSpecular(LX_Color c) { m_specular = c; }

  double Intensity() const { return m_intensity; }
  void SetIntensity(double intensity);        // clamped to 0..1
  double PowerWatts() const { return m_watts; }
  void SetPowerWatts(double watts);           // negative becomes 0
  double SpotAngleRadians() const;
  double SpotAngleDegrees() const { return m_spot_angle; }
  bool SetSpotAngleRadians(double radians);   // 0 < angle <= pi/2
  bool SetSpotAngleDegrees(double degrees);   // 0 < angle <= 90
  double HotSpot() const { return m_hotspot; }
  bool SetHotSpot(double hotspot);            // 0..1
  double ShadowIntensity() const { return m_shadow_intensity; }
  void SetShadowIntensity(double intensity);  // clamped to 0..1

  int LightIndex() const { return m_light_index; }
  void SetLightIndex(int index) { m_light_index = index; }
  const LX_UUID& ModelObjectId() const { return m_light_id; }
  const LX_wString& LightName() const { return m_light_name; }
  void SetLightName(const wchar_t* name) { m_light_name = name; }

  bool m_bOn = true;
  LX::light_style m_style = LX::world_point_light;
  double m_intensity = 1.0;
  double m_watts = 0.0;
  int m_light_index = 0;
  LX_UUID m_light_id{};
  LX_wString m_light_name;
  LX_Color m_ambient{0, 0, 0};
  LX_Color m_diffuse{255, 255, 255};
  LX_Color m_specular{255, 255, 255};
  LX_3dPoint m_location;
  LX_3dVector m_direction{0.0, 0.0, -1.0};
  LX_3dVector m_length;
  LX_3dVector m_width;
  double m_spot_angle = 45.0;
  double m_hotspot = 1.0;
  double m_shadow_intensity = 1.0;
};
