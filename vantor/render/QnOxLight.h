// One host light turned into one engine light of the right kind, kept in
// step with the host light and the view it was applied for.
//
// The engine light's class follows the host light's style and the light's
// records: a daylight source or a goniometric (IES) light when the product
// says so (the virtual operations below, which CVantorLight supplies), else
// point, spot, rectangular, linear or parallel. Lights of the camera styles
// live in camera coordinates and move with the view.
//
// Engine light kinds: 0 none, 1 point, 2 spot, 3 rectangular, 4 linear,
// 5 parallel, 6 goniometric, 7 daylight source. Coordinate systems: 0 none,
// 1 world, 2 camera.
//
// Around it, the document-level light operations of a render: the light
// domes of the current named environment, the parallel lights an HDR image
// drives (BuildLightDomeLights, AddLightDomeLights, AddHdriLights) and the
// default light of a scene without lights.
//
// Everything here runs on the user-interface thread.
#pragma once

#include <lattix.h>
#include <ox3objects.h>

#include "render/QnOxDoc.h"

class CQnOxDoc;
class CQuarnLight;
class CVantorHDRI;
class CVantorLightDome;

class CQnOxLight {
 public:
  // Each form keeps a copy of the view; the host light is empty, or a copy
  // of the host object's light, or of the light given. No engine light is
  // made until SetLight.
  CQnOxLight(CQnOxDoc* doc, const LX_ModelView& view);
  CQnOxLight(CQnOxDoc* doc, const LX_ModelView& view, const CQuarnLight& light);
  CQnOxLight(CQnOxDoc* doc, const LX_ModelView& view, const LX_Light& light);
  // With a default view.
  explicit CQnOxLight(CQnOxDoc* doc);
  // Deletes the engine light and the fallback light.
  virtual ~CQnOxLight();
  CQnOxLight(const CQnOxLight&) = delete;
  CQnOxLight& operator=(const CQnOxLight&) = delete;

  // ---- What the product supplies (the base does nothing)
  // True after a successful SetLight.
  virtual bool IsValid() const;
  // The daylight source's settings from the light's records; false when it
  // has none.
  virtual bool ApplyDaylightSettings(const LX_Light& light, COx3Light* oxLight);
  // The goniometric light's distribution from the light's records; false
  // when it has none or the engine cannot load it.
  virtual bool ApplyGoniometricSettings(const LX_Light& light, COx3Light* oxLight);
  virtual bool IsDaylightSource(const LX_Light& light) const;
  virtual bool IsGoniometricLight(const LX_Light& light) const;
  // The engine settings kept with the light, applied before the host
  // light's own values; true.
  virtual bool ApplyLightUserData(const LX_Light& light, int kind, COx3Light* oxLight);

  // (Re)makes the engine light for the light and applies it for the view;
  // false, with no engine light, when the style makes none or a step fails.
  bool SetLight(const LX_Light& light);
  // A new engine light for the light, or null. With record the light, its
  // kind and coordinate system become this object's (and the daylight and
  // goniometric forms are possible).
  COx3Light* MakeEngineLight(const LX_Light& light, bool record);
  // The light's colour, place, switch, shadow, power and the settings of
  // its kind into the engine light; false for a kind without an engine
  // light or a null engine light.
  bool ApplyLight(const LX_Light& light, int kind, COx3Light* oxLight);
  // Keeps the view. A camera light is placed for it at once; a world light
  // only when applyWorldLights is true.
  bool ApplyView(const LX_ModelView& view, bool applyWorldLights);
  // The inner cone angle in radians: atan(tan(spot angle) * hot spot).
  static double HotSpotAngle(const LX_Light& light);
  // The engine light kind and the coordinate system of a host light style.
  static int LightKind(int style);
  static int CoordinateSystem(int style);
  // The document light value that new engine lights take (2.0 without a
  // product document).
  static float DocumentLightValue(const CQnOxDoc* doc);
  // Copies the host light into the caller's object.
  void GetLight(LX_Light& light) const { light = m_Light; }

  CQnOxDoc* OxDoc() const { return m_pOxDoc; }
  // The engine light; null before a successful SetLight.
  COx3Light* OxLight() const { return m_pOxLight; }
  COx3Light* FallbackLight() const { return m_pFallbackLight; }
  int Kind() const { return m_nKind; }
  int CoordSystem() const { return m_nCoordSystem; }
  const LX_Light& Light() const { return m_Light; }
  const LX_ModelView& View() const { return m_View; }

 protected:
  LX_Light m_Light;
  COx3Light* m_pOxLight = nullptr;         // owned
  COx3Light* m_pFallbackLight = nullptr;   // owned
  int m_nKind = 0;
  int m_nCoordSystem = 0;
  CQnOxDoc* m_pOxDoc = nullptr;            // not owned
  LX_ModelView m_View;
  int m_nValid = 0;

 private:
  // Makes the fallback light when there is none and applies the light to
  // it; false when it cannot be made or applied.
  bool ApplyFallbackLight(const LX_Light& light);

 public:
  // Set by the render job: the host light object, whether it belongs to a
  // light fixture, and the block instance that holds it.
  LX_UUID m_LightId{};
  bool m_bFixture = false;
  LX_UUID m_InstanceId{};
};

// The default light of a scene without lights (see QnOxLight.cpp); the
// caller adds its engine light to the document and deletes the object when
// the render ends. Null when the document has lights or HDR dome lights, or
// the sun lights the scene, or no engine light could be made.
CQnOxLight* CreateDefaultLight(CQnOxDoc* doc, const LX_ModelView& view);
// ApplyView (view, false) for every light of the document; answers 1.
int ApplyViewToLights(const LX_ModelView& view, CQnOxDoc* doc);
// True when the document has no lights or only parallel ones.
bool AllLightsParallel(CQnOxDoc* doc);

// The lights of a light dome (the current named environment's when dome
// is null), made for the view (the active view's when null): down lights
// into down, up lights into up, the caller owning them. The dome is handed
// their engine lights and places, names and (from its bitmap) colours them.
// Answers the number of lights made, 0 when none could be made, -1 without
// a dome, a view or any dome light.
int BuildLightDomeLights(const LX_ModelView* view, LX_SimpleArray<CQnOxLight*>& down, CQnOxDoc* doc,
                         CVantorLightDome* dome, LX_SimpleArray<CQnOxLight*>& up);
// The current named environment's light-dome lights into the document and
// its light list, with the dome's per-half settings; true when lights were
// added.
bool AddLightDomeLights(CQnOxDoc* doc, const LX_ModelView& view);

// What the current named environment gives a render of the document to
// make lights with: its HDR image entry when the image is on (and the
// document's render method takes images), its light dome when the dome
// takes part.
CQnOxDoc::EnvironmentLights CurrentEnvironmentLights(CQnOxDoc& doc);

// The scratch record of one HDR image light build. Unless built, its
// destructor deletes the view and the lights; once built they belong to the
// document and its environment.
struct CHdriLightSet {
  CHdriLightSet() = default;
  ~CHdriLightSet();
  CHdriLightSet(const CHdriLightSet&) = delete;
  CHdriLightSet& operator=(const CHdriLightSet&) = delete;

  bool m_bBuilt = false;
  COx3View* m_pView = nullptr;
  CVantorLightDome* m_pDome = nullptr;
  LX_SimpleArray<COx3ParallelLight*> m_Lights;
};

// The parallel lights of an HDR image record's light dome, lit by the
// image, into the document (which owns them), and the image as the
// environment's background luminance. Leaves set unbuilt when the image
// cannot be found or read or a light cannot be made.
void BuildHdriLights(CHdriLightSet& set, CQnOxDoc* doc, const CVantorHDRI* record);
// For the photometric methods, the current named environment's HDR image
// lights (BuildHdriLights); otherwise, or when they cannot be built, the
// environment's background luminance goes off. True when built.
bool AddHdriLights(CQnOxDoc* doc);
