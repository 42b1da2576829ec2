// Engine lights. Kinds (LightType): 1 point, 2 spot, 3 rectangular,
// 4 linear, 5 parallel, 6 goniometric, 7 daylight source.
//
// Geometry: points and vectors are model coordinates. Target and direction
// describe one axis: setting the target (with a location) makes the
// direction run from the location to the target, setting the direction
// (with a location and a target) moves the target to location + direction,
// and moving the location of a light with a target turns the direction
// towards that target. A spot or goniometric light points from its
// location to its target; a parallel light's light travels along its
// direction; a
// rectangular light or daylight source is the rectangle centred on its
// location spanned by its length and width vectors (unit) and its length
// and width, shining along its direction; a linear light is the segment of
// its length centred on its location along its length vector.
//
// Strength: in ray tracing (document render method 2) a light gives its
// colour times Intensity (DirectionalIntensity for parallel lights) with no
// distance fall-off. Cone angles are half angles from the axis: full
// strength inside the inner cone, none outside the outer.
//
// The photometric methods (0 and 1) are physical: light arrives as
// illuminance in lux (lumens per square metre), distances are metres (the
// document's scale).
// - Luminous flux: Power (watts, unit flag 1) x kLumensPerWatt x Intensity;
//   with another unit flag Power x Intensity lumens; with a power of 0 the
//   Output in lumens.
// - Point lights shine flux / 4 pi candela every way; goniometric lights
//   the candela of their IES table as given, times Intensity (without a
//   table they are point lights).
// - Spot lights shine a smooth beam, cos^n of the angle from the axis, with
//   n chosen so that the inner cone is the half-intensity angle, normalised
//   to the flux. An outer cone below pi cuts the beam off there; nothing
//   shines behind the light.
// - Rectangular lights and daylight sources are Lambertian: flux / pi
//   candela along their axis, falling with the cosine away from it (a
//   daylight source also times the sky's colour seen through it); linear
//   lights flux / pi^2 candela across their length, falling with the sine
//   of the angle to it.
// - Illuminance falls off with the distance in metres raised to the
//   document value (2, the inverse square law, by default).
// - Parallel lights give DirectionalIntensity x kParallelLux, the sun its
//   Intensity x kSunLux, on a surface facing them. The sky (the sun's sky
//   intensity times its colour) has a luminance of kSkyLuminance candela
//   per square metre. A self-luminous surface of luminance 1 gives off
//   kSelfLuminousExitance lumens per square metre.
// Shadows: soft-shadow samples -1 means hard shadows. Rectangular, linear
// and daylight sources are always sampled over their extent (16 samples
// when no count is given, shared out over a pixel's antialias samples);
// point, spot and goniometric lights with a source
// radius, and parallel lights with a shadow softness, are sampled when the
// view's soft-shadow flag (0x10) is on and the samples are above 0. Jitter
// 0 samples on a regular pattern, 1 fully at random. Shadow intensity 0
// makes shadows vanish, 1 makes them full.
#pragma once

#include "ombrix/Ox3Entity.h"

#include <memory>
#include <string>
#include <vector>

namespace ox3 {
struct IesData;
}
class COx3ImageMap;
class COx3View;

class COx3Light : public COx3Entity {
 public:
  // The photometric constants (see above).
  static constexpr float kLumensPerWatt = 15.0f;  // an incandescent lamp
  static constexpr float kParallelLux = 1000.0f;
  static constexpr float kSunLux = 100000.0f;
  static constexpr float kSkyLuminance = 5000.0f;
  static constexpr float kSelfLuminousExitance = 1000.0f;

  COx3Light(COx3Doc* doc, int flags);
  COx3Light(const COx3Light& other);
  COx3Light& operator=(const COx3Light& other) = default;
  ~COx3Light() override;

  virtual int LightType() const = 0;

  // Each setter answers 1 (0 for a value out of range); each vector getter
  // answers > 0 when the light has the value (it was set).
  int SetLocation(const double point[3]);
  int GetLocation(double point[3]) const;
  int SetTarget(const double point[3]);
  int GetTarget(double point[3]) const;
  int SetDirection(const double v[3]);
  int GetDirection(double v[3]) const;
  int SetLengthVector(const double v[3]);
  int GetLengthVector(double v[3]) const;
  int SetWidthVector(const double v[3]);
  int GetWidthVector(double v[3]) const;
  int SetLength(double length);
  double Length() const;
  int SetWidth(double width);
  double Width() const;
  int SetSourceRadius(double radius);
  double SourceRadius() const;

  int SetColor(const float rgb[3]);
  int SetColor(float r, float g, float b);
  int Color(float rgb[3]) const;
  int SetOn(bool on);
  bool IsOn() const;
  int SetShadowIntensity(float intensity);  // 0..1
  float ShadowIntensity() const;
  // Power in watts; the unit flag is kept as given (1 watts).
  int SetPower(float watts, int unit);
  float Power() const;
  int PowerUnit() const;
  int SetIntensity(float intensity);
  float Intensity() const;
  // Luminous output, used by the photometric methods when the power is 0.
  int SetOutput(float output);
  float Output() const;
  int SetDirectionalIntensity(float intensity);
  float DirectionalIntensity() const;
  int SetSoftShadowSamples(int samples);
  int SoftShadowSamples() const;
  // Parallel lights: the angular size of the source (0.1 = about 0.3 degree).
  int SetShadowSoftness(float softness);
  float ShadowSoftness() const;
  int SetJitter(float jitter);  // 0..1
  float Jitter() const;
  // Off: the light does not light what reflections and refractions see.
  int SetShowInReflections(bool on);
  bool ShowInReflections() const;
  // The distance fall-off exponent of the photometric methods.
  int SetDocumentValue(float value);
  float DocumentValue() const;
  int SetOuterConeAngle(float radians);
  float OuterConeAngle() const;
  int SetInnerConeAngle(float radians);
  float InnerConeAngle() const;
  // A fixture's dimmer, recorded with the light; the application scales
  // Intensity and Output by it.
  int SetDimmer(float dimmer);
  float Dimmer() const;
  int SetName(const wchar_t* name);
  int Name(wchar_t* buffer, int size = 256) const;

  int Write(COx3WriteBuffer* buffer) override;
  // Reads the settings every light has; the kind's own ones only when the
  // bytes come from a light of this kind.
  int Read(const void* bytes, int length) override;
  // The kind of light (1..7) that wrote the bytes, so that a reader can
  // make a light of that kind to Read them into; 0 when they are not a
  // light's serialised form.
  static int StoredLightType(const void* bytes, int length);
  unsigned int EntityTag() const override;

 protected:
  // Kind-specific settings appended to the serialised form.
  virtual void WriteExtra(std::string& out) const;
  virtual bool ReadExtra(const unsigned char* bytes, std::size_t size);

  void AimAtTarget();

  enum : unsigned {
    HasLocation = 1, HasTarget = 2, HasDirection = 4, HasLengthVector = 8, HasWidthVector = 16
  };

  int m_flags = 0;
  unsigned m_has = 0;
  double m_location[3] = {0, 0, 0};
  double m_target[3] = {0, 0, 0};
  double m_direction[3] = {0, 0, -1};
  double m_lengthVector[3] = {1, 0, 0};
  double m_widthVector[3] = {0, 1, 0};
  double m_length = 1.0;
  double m_width = 1.0;
  double m_sourceRadius = 0.0;
  float m_color[3] = {1, 1, 1};
  bool m_on = true;
  float m_shadowIntensity = 1.0f;
  float m_power = 100.0f;
  int m_powerUnit = 1;
  float m_intensity = 1.0f;
  float m_output = 1.0f;
  float m_directionalIntensity = 1.0f;
  int m_softShadowSamples = -1;
  float m_shadowSoftness = 0.0f;
  float m_jitter = 1.0f;
  bool m_showInReflections = true;
  float m_documentValue = 2.0f;
  float m_outerCone = 0.7853982f;
  float m_innerCone = 0.5235988f;
  float m_dimmer = 1.0f;
  std::wstring m_name;
};

class COx3PointLight : public COx3Light {
 public:
  COx3PointLight(COx3Doc* doc, int flags);
  int LightType() const override;
  COx3Entity* Duplicate() const override;
};

class COx3SpotLight : public COx3Light {
 public:
  COx3SpotLight(COx3Doc* doc, int flags);
  int LightType() const override;
  COx3Entity* Duplicate() const override;
};

class COx3RectangularLight : public COx3Light {
 public:
  COx3RectangularLight(COx3Doc* doc, int flags);
  int LightType() const override;
  COx3Entity* Duplicate() const override;
};

class COx3LinearLight : public COx3Light {
 public:
  COx3LinearLight(COx3Doc* doc, int flags);
  int LightType() const override;
  COx3Entity* Duplicate() const override;
};

class COx3ParallelLight : public COx3Light {
 public:
  COx3ParallelLight(COx3Doc* doc, int flags);
  int LightType() const override;
  COx3Entity* Duplicate() const override;
};

// A light whose strength per direction comes from an IES LM-63 candela
// table. Vertical angle 0 points along the light's axis; horizontal angle 0
// lies along its width vector. In ray tracing the table is scaled so that
// its brightest direction gives Intensity.
class COx3GoniometricLight : public COx3Light {
 public:
  COx3GoniometricLight(COx3Doc* doc, int flags);
  COx3GoniometricLight(const COx3GoniometricLight& other);
  ~COx3GoniometricLight() override;
  int LightType() const override;
  COx3Entity* Duplicate() const override;

  // Names the IES file and, when load is not 0, reads it (through the
  // toolkit when the name does not open). Answers 1 when the table was
  // read, 0 when the file is missing or malformed (the light keeps its
  // previous table). A light without a table shines equally everywhere.
  int SetDistributionFile(const wchar_t* fileName, int load);
  int DistributionFile(wchar_t* buffer, int size = 260) const;
  int HasDistribution() const;
  std::shared_ptr<const ox3::IesData> Distribution() const;

 protected:
  void WriteExtra(std::string& out) const override;
  bool ReadExtra(const unsigned char* bytes, std::size_t size) override;

 private:
  std::wstring m_file;
  std::shared_ptr<const ox3::IesData> m_table;
};

// A window that lets the sky in: a rectangle whose every point shines with
// the sky's brightness seen through it, reduced by the obstruction (0 none,
// 1 the view is fully blocked).
class COx3DaylightSource : public COx3Light {
 public:
  COx3DaylightSource(COx3Doc* doc, int flags);
  int LightType() const override;
  COx3Entity* Duplicate() const override;

  int SetObstructed(double obstruction);
  double Obstructed() const;

 protected:
  void WriteExtra(std::string& out) const override;
  bool ReadExtra(const unsigned char* bytes, std::size_t size) override;

 private:
  double m_obstructed = 0.0;
};

// A light dome: a named set of lights spread over a sphere around the scene,
// down lights (Horz x Vert) over its upper half shining down and up lights
// (UpHorz x UpVert) over its lower half shining up. The dome positions,
// names and colours the lights it is given (SetLightArray) but does not own
// them.
//
// Light values: the luminance step treats the image's values as radiance
// and the multipliers as luminous efficacy (lumens per watt); the engine's
// unit of light is 683 of them, so a multiplier of 683 lights the scene with
// the image's own brightness.
class COx3LightDome : public COx3Base {
 public:
  COx3LightDome();
  // Copies the dome's settings (name, sphere, counts); not the light array.
  COx3LightDome(const COx3LightDome& other);
  COx3LightDome& operator=(const COx3LightDome& other);
  ~COx3LightDome() override;

  // The largest count the dome takes, and the most lights it lays out on
  // one half.
  static constexpr int kMaxCount = 10000;

  // A new dome has 6 rings of 10 down lights and 1 ring of 5 up lights, so
  // that it lights a scene as it comes. Setters answer 1, 0 for a value the
  // dome does not take (counts are 0 to kMaxCount).
  virtual int SetName(const wchar_t* name);
  virtual int Name(wchar_t* buffer, int size = 256) const;
  virtual int SetHorz(int count);
  virtual int Horz() const;
  virtual int SetVert(int count);
  virtual int Vert() const;
  virtual int SetUpHorz(int count);
  virtual int UpHorz() const;
  virtual int SetUpVert(int count);
  virtual int UpVert() const;
  // The lights of the dome, down lights first; entries may be null. Null or
  // a count of 0 forgets them. Answers 1.
  virtual int SetLightArray(COx3Light* const* lights, int count);
  virtual COx3Light* const* LightArray(int* count) const;
  // The engine's own layout: Vert rings of Horz lights over the upper half
  // (with two or more, the lowest on the horizon and the highest half a
  // spacing below the zenith; a single ring at 45 degrees), UpVert rings of
  // UpHorz lights evenly over the lower half, every light at the
  // centre with its target on the far side, so that its light travels from
  // its place on the sphere through the centre. Answers the lights placed;
  // 0 when a half has more than kMaxCount lights.
  virtual int PositionLights();
  // Names the lights "<dome> Down n" and "<dome> Up n" (n from 1). Answers
  // the lights named.
  virtual int NameLights();
  // Each light takes the average colour of the image around the direction
  // its light comes from (the image read as latitude-longitude, u along the
  // azimuth clockwise from +Y, v from the bottom); the sample window spans
  // sampleSize / 8 of the image's width and height (at least a pixel).
  // Answers the lights coloured, 0 when the image cannot be read.
  virtual int SetColorFromImageMap(COx3ImageMap* imageMap, double sampleSize);
  // Lights the dome from the image of a view (its projection 6 an angular
  // map, else latitude-longitude). Here each light's direction points at
  // the part of the image it stands for (the opposite of the way its light
  // travels). Every pixel of the image gives its radiance times the solid
  // angle it covers to the three lights nearest its direction, the nearer
  // taking more and a light it meets taking all (a pixel larger than a cell
  // of a grid of samplesU x samplesV cells of longitude and latitude in
  // parts no larger than a cell, each from its own direction); the shares
  // of a direction above the horizon are scaled so that together they give
  // a horizontal surface what the direction gives it. So the lights carry
  // the image's light to the ground alike wherever a small bright source
  // sits. A light's colour and directional intensity become the light it
  // gathered (radiance x solid angle / pi, times lightMultiplier / 683).
  // Pixels that are not finite give nothing. A light that gathered nothing
  // is switched off, and so are the dimmest lights whose light, all of them
  // together, is no more than lightFloor of what the dome gives any surface
  // they light (judged over an even spread of the surface's facings), so
  // that a bright light elsewhere (a sun on the horizon) never puts out the
  // lights that light a surface it barely reaches. Answers the factor for the
  // image's values as a background: imageMultiplier / 683, at least
  // valueFloor; 0, changing no light, when the view has no image, the dome
  // no lights, or the lights together would give a surface more light
  // (DirectionalIntensity x kParallelLux) than a float holds.
  virtual float SetLuminanceFromView(COx3View* view, double lightMultiplier, double imageMultiplier,
                                     double lightFloor, double valueFloor, int samplesU, int samplesV);
  // The same as PositionLights and NameLights.
  virtual int PositionLightsI();
  virtual int NameLightsI();
  // Of the last luminance step: the mean directional intensity the lights
  // gathered (0 before any step), and the unit direction the strongest
  // light's light comes from (answers 0, leaving direction, before any
  // step).
  virtual float GetLuminanceMapAverageIntensity() const;
  virtual int GetLuminanceMapMaxIntensityDirection(double direction[3]) const;

 protected:
  wchar_t m_name[256] = {};
  double m_center[3] = {0, 0, 0};
  double m_radius = 5.0;
  double m_luminance = 0.0;  // the last answer of SetLuminanceFromView
  int m_horz = 10, m_vert = 6, m_upHorz = 5, m_upVert = 1;
  int m_samplesU = 0, m_samplesV = 0;  // the grid of the last luminance step
  float m_meanIntensity = 0.0f;        // the last step's mean, and where its strongest light comes from
  double m_strongest[3] = {0, 0, 0};
  bool m_hasStrongest = false;
  int m_reserved[2] = {};
  std::vector<COx3Light*> m_lights;
};
