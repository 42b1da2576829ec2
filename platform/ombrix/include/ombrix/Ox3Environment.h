// The document's surroundings: background, ground plane, haze, the HDR
// image that lights and shows behind the scene, the global reflected
// environment and the sun.
//
// Background colour modes: 0 automatic sky (from the sun and its
// turbidity), 1 solid background colour, 2 two-colour gradient (gradient
// colour 1 at and above the upper angle, gradient colour 2 at and below the
// lower angle), 3 three-colour gradient (background colour at the upper,
// gradient colour 1 at the middle, gradient colour 2 at the lower angle).
// Angles are elevations of the view direction, radians. Clouds are kept as
// settings; the ray tracer does not draw them.
#pragma once

#include "ombrix/Ox3Entity.h"
#include "ombrix/Ox3ImageMap.h"

#include <string>

class COx3View;

class COx3Environment : public COx3Entity {
 public:
  explicit COx3Environment(COx3Doc* doc = nullptr);
  // Copies the settings and the background image map; not the luminance
  // image (see SetBackgroundLuminanceOn).
  COx3Environment(const COx3Environment& other);
  COx3Environment& operator=(const COx3Environment& other);
  ~COx3Environment() override;

  int Write(COx3WriteBuffer* buffer) override;
  // Takes the settings Write wrote. While the environment holds a
  // luminance image (bound by a render), the image keeps the switch,
  // factor, rotation, transparency and blur it was bound with.
  int Read(const void* bytes, int length) override;
  unsigned int EntityTag() const override;
  COx3Entity* Duplicate() const override;

  // Setters answer 1 (0 for a value out of range), colour and vector
  // getters 1. Colours are fractions.
  virtual int SetBackgroundColorMode(int mode);
  virtual int BackgroundColorMode() const;
  virtual int SetBackgroundColor(const float rgb[3]);
  virtual int BackgroundColor(float rgb[3]) const;
  virtual int SetGradientColor2(const float rgb[3]);
  virtual int GradientColor2(float rgb[3]) const;
  virtual int SetGradientColor1(const float rgb[3]);
  virtual int GradientColor1(float rgb[3]) const;
  // Upper, middle and lower angle.
  virtual int SetGradientColorAngles(const float angles[3]);
  virtual int GradientColorAngles(float angles[3]) const;
  // A ground plane at the height (model units) that the ray tracer adds.
  virtual int SetGroundPlaneOn(bool on);
  virtual int GroundPlaneOn() const;
  virtual int SetGroundPlaneHeight(double height);
  virtual double GroundPlaneHeight() const;
  // The ground plane's library material (name up to 512, library up to 260
  // characters); answers > 0 when both are set. Until libraries exist the
  // ground plane renders in a neutral grey.
  virtual int SetGroundPlaneMaterial(const wchar_t* name, const wchar_t* library);
  virtual int GroundPlaneMaterial(wchar_t* name, wchar_t* library) const;
  virtual int SetCloudsOn(bool on);
  virtual int CloudsOn() const;
  virtual int SetCloudSeed(int seed);
  virtual int CloudSeed() const;
  virtual int SetCloudRotation(float radians);
  virtual float CloudRotation() const;
  virtual int SetCloudFlags(int flags);
  virtual int CloudFlags() const;
  virtual int SetCloudSheetScale(const float scale[3]);
  virtual int CloudSheetScale(float scale[3]) const;
  virtual int SetCloudSheetColor(const float rgb[3]);
  virtual int CloudSheetColor(float rgb[3]) const;
  virtual int SetCloudSheetDensity(float density);
  virtual float CloudSheetDensity() const;
  virtual int SetCloudSheetTransparency(float transparency);
  virtual float CloudSheetTransparency() const;
  virtual int SetCloudSheetHorizon(float horizon);
  virtual float CloudSheetHorizon() const;
  virtual int SetCloud3DScale(const float scale[3]);
  virtual int Cloud3DScale(float scale[3]) const;
  virtual int SetCloud3DColor(const float rgb[3]);
  virtual int Cloud3DColor(float rgb[3]) const;
  virtual int SetCloud3DScaleV(float scale);
  virtual float Cloud3DScaleV() const;
  virtual int SetCloud3DNumber(int number);
  virtual int Cloud3DNumber() const;
  // The background image map (BackgroundImageMap) shows behind the scene.
  virtual int SetBackgroundImageOn(bool on);
  virtual int BackgroundImageOn() const;
  // Haze blends what the camera sees towards the haze colour (mode 0) or the
  // background (modes 1 and 2) with distance: the blend is
  // 1 - exp(-strength * distance / haze distance).
  virtual int SetHazeOn(bool on);
  virtual int HazeOn() const;
  virtual int SetHazeColorMode(int mode);
  virtual int HazeColorMode() const;
  virtual int SetHazeDistance(double distance);
  virtual double HazeDistance() const;
  virtual int SetHazeStrength(float strength);
  virtual float HazeStrength() const;
  virtual int SetHazeColor(const float rgb[3]);
  virtual int HazeColor(float rgb[3]) const;
  // Pixels where the camera sees the background get alpha 0.
  virtual int SetAlphaChannelOn(bool on);
  virtual int AlphaChannelOn() const;
  // Reflections and refractions see the background (else black).
  virtual int SetBackgroundReflectionOn(bool on);
  virtual int BackgroundReflectionOn() const;
  virtual int SetAutoSkyWithoutSunOn(bool on);
  virtual int AutoSkyWithoutSunOn() const;
  virtual int SetCloudsWithoutSunOn(bool on);
  virtual int CloudsWithoutSunOn() const;
  // The HDR luminance image: behind the scene, in reflections and as
  // ambient light. The switch alone keeps a held image (or none); the
  // three-argument form hands the environment a view holding the image
  // (which it then owns and deletes) and the factor for its values; switching
  // off with it drops the held view.
  virtual int SetBackgroundLuminanceOn(bool on);
  virtual int BackgroundLuminanceOn() const;
  virtual int SetBackgroundLuminanceRotation(float radians);
  virtual float BackgroundLuminanceRotation() const;
  // 0 the image shows fully behind the scene, 1 it only lights.
  virtual int SetBackgroundLuminanceTransparency(float transparency);
  virtual float BackgroundLuminanceTransparency() const;

  int SetBackgroundLuminanceOn(int on, COx3View* view, float value);
  COx3View* BackgroundLuminanceView() const;
  float BackgroundLuminanceValue() const;
  // Blur of the image: 0 sharp, 1 a cone of 22.5 degrees, over the samples.
  int SetBackgroundLuminanceBlur(float amount);
  float BackgroundLuminanceBlur() const;
  int SetBackgroundLuminanceBlurSamples(int samples);
  int BackgroundLuminanceBlurSamples() const;

  COx3BackgroundImageMap* BackgroundImageMap();
  const COx3BackgroundImageMap* BackgroundImageMap() const;

 private:
  void DropLuminanceView();

  int m_colorMode = 1;
  float m_background[3] = {1, 1, 1};
  float m_gradient1[3] = {0.75f, 0.75f, 1.0f};
  float m_gradient2[3] = {1, 1, 1};
  float m_angles[3] = {0.7853982f, 0.0f, -0.7853982f};
  bool m_groundOn = false;
  double m_groundHeight = 0.0;
  std::wstring m_groundName, m_groundLibrary;
  bool m_cloudsOn = false;
  int m_cloudSeed = 0;
  float m_cloudRotation = 0.0f;
  int m_cloudFlags = 0;
  float m_cloudSheetScale[3] = {1, 1, 1};
  float m_cloudSheetColor[3] = {1, 1, 1};
  float m_cloudSheetDensity = 0.5f;
  float m_cloudSheetTransparency = 0.5f;
  float m_cloudSheetHorizon = 0.0f;
  float m_cloud3DScale[3] = {1, 1, 1};
  float m_cloud3DColor[3] = {1, 1, 1};
  float m_cloud3DScaleV = 1.0f;
  int m_cloud3DNumber = 0;
  bool m_imageOn = false;
  bool m_hazeOn = false;
  int m_hazeMode = 0;
  double m_hazeDistance = 100.0;
  float m_hazeStrength = 1.0f;
  float m_hazeColor[3] = {0.8f, 0.8f, 0.8f};
  bool m_alphaOn = false;
  bool m_reflectionOn = true;
  bool m_autoSkyWithoutSun = true;
  bool m_cloudsWithoutSun = false;
  bool m_luminanceOn = false;
  float m_luminanceRotation = 0.0f;
  float m_luminanceTransparency = 0.0f;
  float m_luminanceValue = 1.0f;
  float m_luminanceBlur = 0.0f;
  int m_luminanceBlurSamples = 1;
  COx3View* m_luminanceView = nullptr;
  COx3BackgroundImageMap m_image;
};

// What reflections see instead of the environment when it is on: its
// picture (when its image is on and readable) or else its colour.
//
// It also keeps a background of its own, set as the environment's is: a
// type (0 automatic sky, 1 solid colour, 2 two-colour gradient, 3
// three-colour gradient), three colours (the solid colour is colour 1; a
// two-colour gradient runs from colour 1 at the upper angle to colour 2 at
// the lower; a three-colour one has colour 2 at the middle angle and colour
// 3 at the lower), the three angles (elevations, radians, upper >= middle
// >= lower, each within -pi/2..pi/2) and clouds. These are settings for its
// dialog and records; the ray tracer does not draw them.
//
// Records: version 1 holds the switch, the colour and the picture; version
// 2, written now, adds the background and clouds after them. Both read.
class COx3GlobalReflectedEnv : public COx3Entity {
 public:
  explicit COx3GlobalReflectedEnv(COx3Doc* doc = nullptr);
  COx3GlobalReflectedEnv(const COx3GlobalReflectedEnv& other);
  COx3GlobalReflectedEnv& operator=(const COx3GlobalReflectedEnv& other);

  int Write(COx3WriteBuffer* buffer) override;
  int Read(const void* bytes, int length) override;
  unsigned int EntityTag() const override;
  COx3Entity* Duplicate() const override;

  int SetOn(bool on);
  int IsOn() const;
  int SetColor(const float rgb[3]);
  int Color(float rgb[3]) const;
  int SetBackgroundImageOn(bool on);
  int BackgroundImageOn() const;
  COx3BackgroundImageMap* BackgroundImageMap();
  const COx3BackgroundImageMap* BackgroundImageMap() const;

  int SetCloudsOn(bool on);
  int CloudsOn() const;
  int SetBackgroundType(int type);  // 0..3
  int BackgroundType() const;
  // Colour 1, 2 or 3 (index 0..2).
  int SetBackgroundColor(int index, const float rgb[3]);
  int BackgroundColor(int index, float rgb[3]) const;
  // Upper, middle and lower angle; refused unless ordered and within
  // -pi/2..pi/2.
  int SetBackgroundAngles(const float angles[3]);
  int BackgroundAngles(float angles[3]) const;

 private:
  bool m_on = false;
  float m_color[3] = {0.5f, 0.5f, 0.5f};
  bool m_imageOn = false;
  COx3BackgroundImageMap m_image;
  bool m_cloudsOn = false;
  int m_backgroundType = 1;
  float m_backgroundColors[3][3] = {{0.5f, 0.5f, 0.5f}, {0.75f, 0.75f, 1.0f}, {1, 1, 1}};
  float m_backgroundAngles[3] = {0.7853982f, 0.0f, -0.7853982f};
};

// The sun: a parallel light from its azimuth (radians clockwise from +Y,
// the north, towards +X) and altitude (radians above the horizon), with the
// sky it brightens. Turbidity 2 is a clear sky; higher values whiten it.
class COx3Sun : public COx3Entity {
 public:
  explicit COx3Sun(COx3Doc* doc = nullptr);
  COx3Sun(const COx3Sun& other) = default;
  COx3Sun& operator=(const COx3Sun& other) = default;

  int Write(COx3WriteBuffer* buffer) override;
  int Read(const void* bytes, int length) override;
  unsigned int EntityTag() const override;
  COx3Entity* Duplicate() const override;

  virtual int SetOn(bool on);
  virtual int IsOn() const;
  virtual int SetIntensity(float intensity);
  virtual float Intensity() const;
  virtual int SetSkyIntensity(float intensity);
  virtual float SkyIntensity() const;
  virtual int SetTurbidity(int turbidity);  // 1..20
  virtual int Turbidity() const;
  virtual int SetAzimuth(double radians);
  virtual double Azimuth() const;
  virtual int SetAltitude(double radians);  // -pi/2..pi/2
  virtual double Altitude() const;
  virtual int SetColor(const float rgb[3]);
  virtual int Color(float rgb[3]) const;
  // Unit vector from the scene towards the sun; 1.
  int GetDirection(double v[3]) const;

 private:
  bool m_on = false;
  float m_intensity = 1.0f;
  float m_skyIntensity = 1.0f;
  int m_turbidity = 2;
  double m_azimuth = 3.9269908;   // south-west
  double m_altitude = 0.7853982;  // 45 degrees
  float m_color[3] = {1.0f, 0.95f, 0.85f};
};
