/*
 * Host lights become engine lights in three steps: MakeEngineLight picks the engine class,
 * ApplyView brings camera lights into world coordinates, and ApplyLight copies the values across;
 * SetLight runs them in that order. The wrapper object owns the engine light it makes, so it must
 * outlive the document's use of that light. Light domes produce such wrappers in batches and let
 * the dome place them. An HDR image instead drives bare parallel lights, held by a scratch set
 * until the document takes them. AddHdriLights has to run before CreateDefaultLight, which reads
 * the dome-lights flag it sets.
 */
#include "QnOxLight.h"

#include <QuarnSdk.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <new>

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "lighting/VantorDefaultLightProps.h"
#include "lighting/VantorHDRI.h"
#include "lighting/VantorLight.h"
#include "lighting/VantorLightDome.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "render/QnOxDoc.h"
#include "render/QnRenderPlugIn.h"
#include "render/VantorOxDoc.h"

namespace {

// Goniometric lights are photometric: only the photometric plug-in, when it
// is the current one, makes them.
bool PhotometricIsCurrent() {
  const CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(false);
  return plugin != nullptr && plugin->Type() == 1;
}

// The current named environment, or null.
CVantorNamedEnvironment* CurrentNamedEnvironment() {
  const CVantorNamedEnvironmentTable* table = VantorApp().NamedEnvironmentTable();
  return table != nullptr ? table->GetCurrent() : nullptr;
}

// The light dome of the current named environment, or null.
CVantorLightDome* CurrentLightDome() {
  const CVantorNamedEnvironment* environment = CurrentNamedEnvironment();
  return environment != nullptr ? environment->GetLightDome() : nullptr;
}

void ToArray(const LX_3dPoint& p, double out[3]) {
  out[0] = p.x;
  out[1] = p.y;
  out[2] = p.z;
}

void ToArray(const LX_3dVector& v, double out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

// Turns the light's direction round (its target follows).
void ReverseDirection(COx3Light* light) {
  double d[3];
  light->GetDirection(d);
  const double reversed[3] = {-d[0], -d[1], -d[2]};
  light->SetDirection(reversed);
}

// Turns a light's direction about the up axis by the angle.
void TurnAboutUp(COx3Light* light, double radians) {
  // A plain rotation in the x-y plane that leaves z alone: (1, 0, 0) turned by pi/2 becomes (0, 1,
  // 0). Turning by the negative angle undoes it, which BuildHdriLights relies on.
  double d[3];
  light->GetDirection(d);
  const double c = std::cos(radians), sn = std::sin(radians);
  const double turned[3] = {d[0] * c - d[1] * sn, d[0] * sn + d[1] * c, d[2]};
  light->SetDirection(turned);
}

// Room for the engine's reason a picture cannot be read.
constexpr int kPictureReasonLength = 256;

// Compares from the end: for "a.OXI" and ".oxi" the lengths are 5 and 4, so the comparison starts
// at index 1. The length test must come first, because n - m is unsigned and would wrap for a
// short text.
bool EndsWithNoCase(const wchar_t* text, const wchar_t* tail) {
  const size_t n = wcslen(text), m = wcslen(tail);
  if (n < m) return false;
  for (size_t i = 0; i < m; ++i)
    if (std::towlower(text[n - m + i]) != std::towlower(tail[i])) return false;
  return true;
}

}  // namespace

// ------------------------------------------------------------------ light

CQnOxLight::CQnOxLight(CQnOxDoc* doc, const LX_ModelView& view) : m_pOxDoc(doc), m_View(view) {}

CQnOxLight::CQnOxLight(CQnOxDoc* doc, const LX_ModelView& view, const CQuarnLight& light)
    : m_Light(light.Light()), m_pOxDoc(doc), m_View(view) {}

CQnOxLight::CQnOxLight(CQnOxDoc* doc, const LX_ModelView& view, const LX_Light& light)
    : m_Light(light), m_pOxDoc(doc), m_View(view) {}

CQnOxLight::CQnOxLight(CQnOxDoc* doc) : m_pOxDoc(doc) {}

// Either pointer may be null here. Neither light is taken out of the document first, so the
// document must no longer use them.
CQnOxLight::~CQnOxLight() {
  delete m_pOxLight;
  delete m_pFallbackLight;
}

bool CQnOxLight::IsValid() const { return m_nValid != 0; }
// With these base answers a light is neither daylight nor goniometric, so kinds 6 and 7 arise only
// in a derived class that overrides the two Is... tests.
bool CQnOxLight::ApplyDaylightSettings(const LX_Light&, COx3Light*) { return false; }
bool CQnOxLight::ApplyGoniometricSettings(const LX_Light&, COx3Light*) { return false; }
bool CQnOxLight::IsDaylightSource(const LX_Light&) const { return false; }
bool CQnOxLight::IsGoniometricLight(const LX_Light&) const { return false; }
bool CQnOxLight::ApplyLightUserData(const LX_Light&, int, COx3Light*) { return true; }

// Answers by style alone, so 6 and 7 never come from here. ApplyFallbackLight depends on that to
// end its recursion. An unlisted style gives 0, for which MakeEngineLight returns null.
int CQnOxLight::LightKind(int style) {
  switch (style) {
    case LX::camera_directional_light:
    case LX::world_directional_light:
      return 5;
    case LX::camera_point_light:
    case LX::world_point_light:
      return 1;
    case LX::camera_spot_light:
    case LX::world_spot_light:
      return 2;
    case LX::world_linear_light:
      return 4;
    case LX::world_rectangular_light:
      return 3;
    default:
      return 0;
  }
}

// Only system 2 makes ApplyView transform the light. An unlisted style gives 0 and is treated
// there like a world light.
int CQnOxLight::CoordinateSystem(int style) {
  switch (style) {
    case LX::camera_directional_light:
    case LX::camera_point_light:
    case LX::camera_spot_light:
      return 2;
    case LX::world_directional_light:
    case LX::world_point_light:
    case LX::world_spot_light:
    case LX::world_linear_light:
    case LX::world_rectangular_light:
      return 1;
    default:
      return 0;
  }
}

float CQnOxLight::DocumentLightValue(const CQnOxDoc* doc) {
  // The cast of a null document is null as well, so no separate test is needed.
  const auto* product = dynamic_cast<const CVantorOxDoc*>(doc);
  return product != nullptr ? product->m_fDocumentLightValue : 2.0f;
}

// The hot spot is a fraction of the cone's radius, not of its angle: a spot angle of 45 degrees
// with a hot spot of 0.5 gives atan(0.5), about 26.6 degrees, and not 22.5. The formula holds for
// spot angles below 90 degrees, where the tangent is still positive.
double CQnOxLight::HotSpotAngle(const LX_Light& light) {
  return std::atan(std::tan(light.SpotAngleRadians()) * light.HotSpot());
}

bool CQnOxLight::SetLight(const LX_Light& light) {
  // Cleared before anything can fail, so that an early return leaves the object invalid even if an
  // earlier SetLight had succeeded.
  m_nValid = m_nKind = m_nCoordSystem = 0;
  m_Light = light;
  delete m_pOxLight;
  m_pOxLight = nullptr;
  // A fallback light belongs to the light it was made for.
  delete m_pFallbackLight;
  m_pFallbackLight = nullptr;

  m_pOxLight = MakeEngineLight(light, true);
  if (m_pOxLight == nullptr) return false;
  // Daylight and goniometric lights leave MakeEngineLight before it sets the samples, so they get
  // the -1 here. Parallel lights keep the sample count they were made with.
  if (m_nKind != 5) m_pOxLight->SetSoftShadowSamples(-1);
  if (m_nKind == 6 && PhotometricIsCurrent()) {
    // Made with record false, so that m_nKind stays 6 while the fallback takes the plain kind of
    // the light's style.
    m_pFallbackLight = MakeEngineLight(light, false);
    if (m_pFallbackLight == nullptr) {
      delete m_pOxLight;
      m_pOxLight = nullptr;
      return false;
    }
  }
  // The source radius is a twentieth of the direction's length: a length of 10 gives 0.5. The
  // lower bound of 0.01 keeps it at 0.0005 or more when the direction is zero.
  if (m_nKind == 2) m_pOxLight->SetSourceRadius(std::max(light.Direction().Length(), 0.01) * 0.05);
  // The new engine light carries none of the host light's values yet, so world lights must be
  // applied too; with false they would be passed over.
  if (ApplyView(m_View, true)) {
    m_nValid = 1;
    return true;
  }
  delete m_pOxLight;
  m_pOxLight = nullptr;
  m_nValid = m_nKind = m_nCoordSystem = 0;
  return false;
}

// With record false no member changes and only the style counts, which is what a fallback light
// needs. The caller owns the result.
COx3Light* CQnOxLight::MakeEngineLight(const LX_Light& light, bool record) {
  const int kind = LightKind(light.Style());
  if (record) {
    m_Light = light;
    m_nKind = kind;
    m_nCoordSystem = CoordinateSystem(light.Style());
    if (IsDaylightSource(light)) {
      m_nKind = 7;
      return new COx3DaylightSource(m_pOxDoc, 0);
    }
    // When the photometric plug-in is not current, a goniometric light falls through to the engine
    // light of its style and keeps that style's kind.
    if (IsGoniometricLight(light) && PhotometricIsCurrent()) {
      m_nKind = 6;
      return new COx3GoniometricLight(m_pOxDoc, 0);
    }
  }
  COx3Light* made = nullptr;
  switch (kind) {
    case 1:
      made = new COx3PointLight(m_pOxDoc, 0);
      break;
    case 2:
      made = new COx3SpotLight(m_pOxDoc, 0);
      break;
    case 3:
      made = new COx3RectangularLight(m_pOxDoc, 0);
      break;
    case 4:
      made = new COx3LinearLight(m_pOxDoc, 0);
      break;
    case 5:
      made = new COx3ParallelLight(m_pOxDoc, 0);
      if (made != nullptr) {
        // Starting values for a parallel light. ApplyLight later replaces the shadow intensity
        // with the host light's own; jitter, samples and softness stay unless the light's user
        // data changes them.
        made->SetShadowIntensity(0.5f);
        made->SetJitter(0.0f);
        made->SetSoftShadowSamples(40);
        made->SetShadowSoftness(0.3f);
      }
      break;
    default:
      return nullptr;
  }
  if (made == nullptr) return nullptr;
  if (kind != 5) made->SetSoftShadowSamples(-1);
  made->SetDocumentValue(DocumentLightValue(m_pOxDoc));
  return made;
}

// The kind is passed in rather than read from m_nKind, because a fallback light is applied with
// its style's kind while the object itself is of kind 6 or 7.
bool CQnOxLight::ApplyLight(const LX_Light& light, int kind, COx3Light* oxLight) {
  if (oxLight == nullptr) return false;
  // Without a document the light is set up as for ray tracing.
  const bool raytracing = m_pOxDoc == nullptr || m_pOxDoc->RenderMethod() == 2;
  // The current plug-in can change after the light was made, so a goniometric light is then
  // applied by its style instead.
  if (kind == 6 && !PhotometricIsCurrent()) kind = LightKind(light.Style());
  // This comes first so that the host light's values below win wherever both set the same
  // property. Its answer is not used.
  ApplyLightUserData(light, kind, oxLight);

  const LX_Color diffuse = light.Diffuse();
  oxLight->SetColor(float(diffuse.FractionRed()), float(diffuse.FractionGreen()), float(diffuse.FractionBlue()));
  double location[3];
  ToArray(light.Location(), location);
  oxLight->SetLocation(location);
  oxLight->SetOn(light.IsEnabled());
  oxLight->SetShadowIntensity(float(light.ShadowIntensity()));
  // A host light with zero or negative watts gets 100.
  oxLight->SetPower(light.PowerWatts() > 0 ? float(light.PowerWatts()) : 100.0f, 1);

  switch (kind) {
    case 1:
      break;
    case 2: {
      double target[3];
      // The target lies one full direction vector from the location, so the direction's length
      // sets the distance: location (0, 0, 5) and direction (0, 0, -5) give the origin.
      ToArray(light.Location() + light.Direction(), target);
      oxLight->SetTarget(target);
      if (raytracing) {
        oxLight->SetOuterConeAngle(float(light.SpotAngleRadians()));
        oxLight->SetInnerConeAngle(float(HotSpotAngle(light)));
      } else {
        // Outside ray tracing the spot angle becomes the inner cone and the outer cone opens to
        // pi; the hot spot is not used.
        oxLight->SetOuterConeAngle(float(LX_PI));
        oxLight->SetInnerConeAngle(float(light.SpotAngleRadians()));
      }
      break;
    }
    case 5: {
      double direction[3];
      ToArray(light.Direction(), direction);
      oxLight->SetDirection(direction);
      break;
    }
    case 3:
    case 4:
    case 7: {
      // The host location is a corner, while the engine location set here is the centre, half a
      // width and half a length away. A corner at the origin with width (4, 0, 0) and length (0,
      // 2, 0) gives (2, 1, 0). This replaces the location set above for all kinds.
      const double w = light.Width().Length(), l = light.Length().Length();
      const LX_3dVector unitWidth = light.Width().UnitVector(), unitLength = light.Length().UnitVector();
      double v[3];
      ToArray(light.Location() + unitWidth * (w * 0.5) + unitLength * (l * 0.5), v);
      oxLight->SetLocation(v);
      oxLight->SetWidth(w);
      oxLight->SetLength(l);
      // The two vectors differ in scale: the length vector goes over as a unit vector, the width
      // vector with its full length w.
      ToArray(unitLength, v);
      oxLight->SetLengthVector(v);
      ToArray(unitWidth * w, v);
      oxLight->SetWidthVector(v);
      ToArray(light.Direction().UnitVector(), v);
      oxLight->SetDirection(v);
      if (kind == 7) {
        ApplyDaylightSettings(light, oxLight);
        // SetLight makes a fallback only for kind 6, so a daylight source gets its own here, on
        // the first application.
        ApplyFallbackLight(light);
      }
      break;
    }
    case 6: {
      if (ApplyFallbackLight(light)) {
        double v[3];
        // Each value is copied only when the fallback answers that it has one; otherwise the
        // goniometric light keeps what it had.
        if (m_pFallbackLight->GetLocation(v) > 0) oxLight->SetLocation(v);
        if (m_pFallbackLight->GetTarget(v) > 0) oxLight->SetTarget(v);
        if (m_pFallbackLight->GetLengthVector(v) > 0) oxLight->SetLengthVector(v);
        if (m_pFallbackLight->GetWidthVector(v) > 0) oxLight->SetWidthVector(v);
        if (m_pFallbackLight->GetDirection(v) > 0) oxLight->SetDirection(v);
        oxLight->SetWidth(m_pFallbackLight->Width());
        oxLight->SetSourceRadius(m_pFallbackLight->SourceRadius());
      }
      // Applied after the fallback's geometry, so that the light's own records have the last word.
      ApplyGoniometricSettings(light, oxLight);
      break;
    }
    default:
      // The common values above have already been written by now; only the settings of a kind are
      // missing.
      return false;
  }
  return true;
}

// The fallback light is made on first need and follows the light on every
// application, also one made beforehand by SetLight: its geometry is what a
// goniometric light copies.
bool CQnOxLight::ApplyFallbackLight(const LX_Light& light) {
  // The recursion is one level deep: ApplyLight calls back here only for kinds 6 and 7, which
  // LightKind does not answer. A style without an engine light leaves the pointer null and the
  // answer false.
  if (m_pFallbackLight == nullptr) m_pFallbackLight = MakeEngineLight(light, false);
  return m_pFallbackLight != nullptr && ApplyLight(light, LightKind(light.Style()), m_pFallbackLight);
}

bool CQnOxLight::ApplyView(const LX_ModelView& view, bool applyWorldLights) {
  m_View = view;
  if (m_nCoordSystem == 2) {
    // The transform works on a copy. m_Light stays in camera coordinates, so each new view starts
    // from the original and changes do not pile up.
    LX_Light world(m_Light);
    LX_Xform xform;
    if (!world.GetLightXform(m_View.m_vp, LX::world_cs, xform) || !world.Transform(xform)) return false;
    return ApplyLight(world, m_nKind, m_pOxLight);
  }
  if (!applyWorldLights) return true;
  return ApplyLight(m_Light, m_nKind, m_pOxLight);
}

// ------------------------------------------------------------------ document

CQnOxLight* CreateDefaultLight(CQnOxDoc* doc, const LX_ModelView& view) {
  // The dome-lights test covers HDR image lights, which go into the document without entries in
  // Lights().
  if (doc == nullptr || doc->Lights().Count() > 0 || doc->DomeLightsPresent()) return nullptr;
  COx3Sun* sun = doc->Sun();
  bool sunSwitchedOff = false;
  if (sun != nullptr && sun->IsOn()) {
    const CQnRenderPlugIn* plugin = doc->RenderPlugIn();
    // A sun that is on lights the scene by itself, except where the plug-in uses the host's render
    // settings; there the default light takes its place.
    if (plugin == nullptr || !plugin->UsesHostRenderSettings()) return nullptr;
    sun->SetOn(false);
    sunSwitchedOff = true;
  }
  const CVantorDefaultLightProps* props = VantorApp().GetDefaultLight();
  CVantorLight* light = props != nullptr ? new (std::nothrow) CVantorLight(doc, view) : nullptr;
  if (light != nullptr && light->SetLight(props->m_Light) && light->IsValid()) {
    COx3Light* oxLight = light->OxLight();
    // These must follow SetLight, which makes the engine light and gives it values that the
    // default light's properties replace.
    oxLight->SetIntensity(props->m_fIntensity);
    oxLight->SetDirectionalIntensity(props->m_fDirectionalIntensity);
    if (props->m_bSoftShadows) {
      // A negative sample count means 5, while zero is kept as it is. A jitter that is not
      // positive becomes 1.
      oxLight->SetSoftShadowSamples(props->m_nSamples < 0 ? 5 : props->m_nSamples);
      oxLight->SetJitter(props->m_fJitter > 0 ? props->m_fJitter : 1.0f);
    } else {
      oxLight->SetSoftShadowSamples(-1);
    }
    // On success the sun stays off; nothing here switches it on again.
    return light;
  }
  delete light;
  // Only a sun that was switched off for the default light goes on again.
  if (sunSwitchedOff) sun->SetOn(true);
  return nullptr;
}

int ApplyViewToLights(const LX_ModelView& view, CQnOxDoc* doc) {
  if (doc == nullptr) return 1;
  // Passing false leaves world lights alone, so only camera lights are placed anew. A light that
  // fails does not stop the others.
  for (CQnOxLight* light : doc->Lights())
    if (light != nullptr) light->ApplyView(view, false);
  return 1;
}

// An empty list passes because the loop finds nothing against it; a null entry counts as not
// parallel.
bool AllLightsParallel(CQnOxDoc* doc) {
  if (doc == nullptr) return true;
  if (doc->Lights().Count() < 0) return false;
  for (const CQnOxLight* light : doc->Lights())
    if (light == nullptr || light->Kind() != 5) return false;
  return true;
}

// ------------------------------------------------------------------ light domes

int BuildLightDomeLights(const LX_ModelView* view, LX_SimpleArray<CQnOxLight*>& down, CQnOxDoc* doc,
                         CVantorLightDome* dome, LX_SimpleArray<CQnOxLight*>& up) {
  if (dome == nullptr) {
    if (CurrentNamedEnvironment() == nullptr) return -1;
    dome = CurrentLightDome();
    if (dome == nullptr) return -1;
  }
  if (view == nullptr) {
    const CQuarnView* active = QuarnApp().ActiveView();
    if (active == nullptr) return -1;
    view = &active->ActiveViewport().View();
  }
  down.Empty();
  up.Empty();
  int d = 0, u = 0;
  if (!dome->LightCounts(d, u) || d + u < 1) return -1;
  down.Reserve(d);
  up.Reserve(u);
  LX_SimpleArray<COx3Light*> engineLights(d + u);
  LX_Light directional;
  // The world style matters: ApplyViewToLights passes over such lights, so the places given by the
  // dome survive a change of view. The host light copy does not learn those places.
  directional.SetStyle(LX::world_directional_light);
  for (int i = 0; i < d + u; ++i) {
    CVantorLight* light = new (std::nothrow) CVantorLight(doc, *view, directional);
    if (light == nullptr) continue;
    // A light that fails is left out, so the totals can be smaller than the dome's counts. Down
    // lights come before up lights in engineLights.
    if (light->SetLight(LX_Light(directional)) && light->IsValid()) {
      (i < d ? down : up).Append(light);
      engineLights.Append(light->OxLight());
    } else {
      delete light;
    }
  }
  if (down.Count() == 0 && up.Count() == 0) return 0;
  // The dome gets its lights before it is asked to place and name them, and they are placed before
  // the bitmap colours them.
  dome->SetLightArray(engineLights.Array(), engineLights.Count());
  dome->PlaceLights(engineLights);
  dome->NameLights();
  // A copy is trimmed, so the dome's own file name keeps its blanks.
  LX_wString bitmap = dome->m_BitmapFile;
  bitmap.TrimLeft();
  bitmap.TrimRight();
  if (dome->m_bUseBitmap && bitmap.IsNotEmpty()) {
    COx3ImageMap map;
    map.SetFileName(bitmap);
    int width = 0, height = 0;
    wchar_t reason[kPictureReasonLength] = {};
    if (map.GetInfo(&width, &height, reason, kPictureReasonLength) > 0 && width > 0 && height > 0)
      dome->SetColorFromImageMap(&map, dome->m_dBitmapSampleSize);
    else if (doc != nullptr)
      doc->NotePictureRefused(bitmap, reason, true);
  }
  return engineLights.Count();
}

// The dome takes part only if the environment uses it and at least one half is on. False also
// covers a dome for which no light could be made.
bool AddLightDomeLights(CQnOxDoc* doc, const LX_ModelView& view) {
  const CVantorNamedEnvironment* environment = CurrentNamedEnvironment();
  if (doc == nullptr || environment == nullptr || !environment->m_bUseLightDome) return false;
  CVantorLightDome* dome = CurrentLightDome();
  if (dome == nullptr || !(dome->m_bUseDownLights || dome->m_bUseUpLights)) return false;
  LX_SimpleArray<CQnOxLight*> down, up;
  if (BuildLightDomeLights(&view, down, doc, dome, up) <= 0) return false;
  // The output is shared among the lights actually made: an output of 1 over 8 down lights gives
  // each 0.125, so the half's total does not depend on their number.
  const float perDown = down.Count() > 0 ? dome->m_fDownOutput / float(down.Count()) : 0.0f;
  const float perUp = up.Count() > 0 ? dome->m_fUpOutput / float(up.Count()) : 0.0f;
  for (const bool isDown : {true, false}) {
    LX_SimpleArray<CQnOxLight*>& half = isDown ? down : up;
    const bool used = isDown ? dome->m_bUseDownLights : dome->m_bUseUpLights;
    const float output = isDown ? perDown : perUp;
    for (CQnOxLight* light : half) {
      COx3Light* oxLight = light->OxLight();
      // Both halves were built whatever the switches say, so the lights of an unused half are
      // deleted here.
      if (!used || oxLight == nullptr) {
        delete light;
        continue;
      }
      // Replaces the power that SetLight applied, so that it does not add to the share set below.
      oxLight->SetPower(0.0f, 1);
      oxLight->SetIntensity(output);
      oxLight->SetOutput(output);
      // The dome's lights are parallel: the engine lights them by their
      // directional intensity, which must carry the share too.
      oxLight->SetDirectionalIntensity(output);
      oxLight->SetShadowIntensity(dome->ShadowIntensity(isDown));
      oxLight->SetSoftShadowSamples(dome->SoftShadows(isDown) ? dome->ShadowSamples(isDown) : 0);
      if (oxLight->LightType() == 5) oxLight->SetShadowSoftness(dome->ShadowSoftness(isDown));
      oxLight->SetJitter(dome->ShadowJitter(isDown));
      oxLight->SetShowInReflections(dome->Reflections(isDown));
      // The document gets the engine light for rendering and the wrapper for its light list. The
      // wrapper still owns the engine light.
      doc->AddLight(oxLight, 0);
      doc->Lights().Append(light);
    }
  }
  // The dome lets go of the array: some of its lights may be deleted by now, and the array itself
  // was local to BuildLightDomeLights.
  dome->SetLightArray(nullptr, 0);
  return true;
}

// ------------------------------------------------------------------ HDR images

CHdriLightSet::~CHdriLightSet() {
  // The early returns of BuildHdriLights depend on this to free whatever was made up to that
  // point.
  if (!m_bBuilt) {
    delete m_pView;
    for (COx3ParallelLight* light : m_Lights) delete light;
  }
  // The dome copy only placed the lights; nothing keeps it.
  delete m_pDome;
}

// Fills the set step by step and hands nothing to the document until every step that can fail is
// behind it.
void BuildHdriLights(CHdriLightSet& set, CQnOxDoc* doc, const CVantorHDRI* record) {
  if (doc == nullptr || record == nullptr || record->m_pLightDome == nullptr || record->m_FileName.IsEmpty()) return;
  LX_wString path = record->m_FileName;
  // The recorded path is tried as it stands, and only then is the file searched for.
  if (!CQuarnFileUtilities::FileExists(path)) {
    LX_wString found;
    if (!FindVantorFile(record->m_FileName, found)) {
      doc->NotePictureRefused(record->m_FileName, LocalizeString(L"the file was not found", 1974), true);
      return;
    }
    path = found;
  }
  set.m_pView = new COx3View(doc, L"ReadLumFile");
  if (set.m_pView == nullptr) return;
  if (set.m_pView->ReadImageFile(path, EndsWithNoCase(path, L".oxi") ? 1 : 2) <= 0) {
    wchar_t reason[kPictureReasonLength] = {};
    set.m_pView->ImageFileError(reason, kPictureReasonLength);
    doc->NotePictureRefused(path, reason, true);
    return;
  }

  // The copy positions the lights; the settings per half are the record's.
  const CVantorLightDome& settings = *record->m_pLightDome;
  set.m_pDome = new CVantorLightDome(doc);
  if (set.m_pDome == nullptr) return;
  CVantorLightDome& dome = *set.m_pDome;
  // Only the engine part of the dome is copied. The outputs and the other settings per half are
  // therefore read from settings below, not from the copy.
  static_cast<COx3LightDome&>(dome) = settings;
  dome.SetVert(dome.Vert());
  dome.SetHorz(dome.Horz());
  dome.SetUpVert(dome.UpVert());
  dome.SetUpHorz(dome.UpHorz());
  // Down lights take the indexes from 0 to d - 1 and up lights the rest: 3 by 8 below and 1 by 4
  // above give 24 and 4.
  const int d = dome.Vert() * dome.Horz(), u = dome.UpVert() * dome.UpHorz();
  set.m_Lights.Reserve(d + u);
  const float perDown = d > 0 ? settings.m_fDownOutput / float(d) : 0.0f;
  const float perUp = u > 0 ? settings.m_fUpOutput / float(u) : 0.0f;
  for (int i = 0; i < d + u; ++i) {
    COx3ParallelLight* light = new COx3ParallelLight(doc, 1);
    if (light == nullptr) return;
    set.m_Lights.Append(light);
    const bool isDown = i < d;
    light->SetShadowIntensity(settings.ShadowIntensity(isDown));
    light->SetSoftShadowSamples(settings.SoftShadows(isDown) ? settings.ShadowSamples(isDown) : 0);
    light->SetShadowSoftness(settings.ShadowSoftness(isDown));
    light->SetJitter(settings.ShadowJitter(isDown));
    light->SetShowInReflections(settings.Reflections(isDown));
    light->SetPower(0.0f, 1);
    light->SetIntensity(isDown ? perDown : perUp);
    light->SetOutput(isDown ? perDown : perUp);
  }
  // The dome takes base class pointers, so the same lights are listed again in the same order. The
  // set keeps the ownership.
  LX_SimpleArray<COx3Light*> lights(set.m_Lights.Count());
  for (COx3ParallelLight* light : set.m_Lights) lights.Append(light);
  dome.SetLightArray(lights.Array(), lights.Count());
  dome.PositionLights();
  dome.NameLights();

  int projection = record->m_nProjection;
  if (projection == 7) {
    int width = 0, height = 0;
    set.m_pView->GetImageSize(&width, &height);
    // Projection 7 is settled by the picture's shape: 1024 by 1024 gives 6, 2048 by 1024 gives 5.
    projection = width == height ? 6 : 5;
  }
  set.m_pView->SetProjection(projection);
  double m1 = record->m_dMultiplierA, m2 = record->m_dMultiplierB;
  // A multiplier below 1, such as 0 or 0.5, is replaced by the record's default.
  if (m1 < 1) m1 = record->DefaultMultiplier();
  if (m2 < 1) m2 = record->DefaultMultiplier();

  // The engine turns the background image by the rotation; the lights
  // gather the image in its own frame and are turned back with it, so that
  // turning the image turns its light and shadows as well as the background.
  const double rotation = record->m_dRotation;
  for (COx3Light* light : lights) {
    // Reversed, a direction points to where its light comes from, which is where the image is
    // read. With a rotation of pi/2, (0, 1, 0) is reversed to (0, -1, 0) and turned to (1, 0, 0);
    // the loop after the reading brings it back to (0, 1, 0).
    ReverseDirection(light);
    if (rotation != 0) TurnAboutUp(light, rotation);
  }
  const float luminance = dome.SetLuminanceFromView(set.m_pView, m1, m2, 0.002, 0.002, 100, 100);
  // The dome lets go of the local array before any return below.
  dome.SetLightArray(nullptr, 0);
  // An image whose light is beyond what a light can carry would render
  // the scene black: it lights nothing, and the render says why.
  if (!(luminance > 0)) {
    // The negated comparison also catches a luminance that is not a number. The lights are still
    // reversed at this point, but none is in the document yet and the unbuilt set deletes them.
    doc->NotePictureRefused(path, LocalizeString(L"its values are too large to light a scene", 2795), true);
    return;
  }
  for (COx3Light* light : lights) {
    if (rotation != 0) TurnAboutUp(light, -rotation);
    ReverseDirection(light);
  }
  for (COx3Light* light : lights) doc->AddLight(light, 1);

  COx3Environment* environment = doc->Environment();
  if (environment != nullptr) {
    // The environment takes over the view with the image. Without an environment nobody would hold
    // it, so it is deleted; either way the set's pointer is cleared.
    environment->SetBackgroundLuminanceOn(1, set.m_pView, luminance);
    environment->SetBackgroundLuminanceRotation(float(record->m_dRotation));
    environment->SetBackgroundLuminanceBlur(float(record->m_dBlurAmount));
    environment->SetBackgroundLuminanceBlurSamples(record->m_nBlurSamples);
    environment->SetBackgroundLuminanceTransparency(float(record->m_dTransparency));
  } else {
    delete set.m_pView;
  }
  set.m_pView = nullptr;
  // From here on the set's destructor leaves the lights to the document. The flag must not be set
  // before they have been handed over.
  set.m_bBuilt = true;
  doc->SetDomeLightsPresent(true);
}

namespace {

// The HDR image entry of the current environment whose image a render of
// the document lights with, or null.
CVantorHDRI* LightingImage(CQnOxDoc& doc) {
  const CVantorNamedEnvironment* environment = CurrentNamedEnvironment();
  CVantorHDRI* record = environment != nullptr ? environment->GetHDRI() : nullptr;
  // A document that renders by method 2 gets no image lights, even if the image is on.
  if (doc.RenderMethod() == 2 || record == nullptr || record->m_pLightDome == nullptr || !record->m_bEnabled)
    return nullptr;
  return record;
}

}  // namespace

CQnOxDoc::EnvironmentLights CurrentEnvironmentLights(CQnOxDoc& doc) {
  CQnOxDoc::EnvironmentLights lights;
  lights.image = LightingImage(doc);
  const CVantorNamedEnvironment* environment = CurrentNamedEnvironment();
  // The dome is reported whatever the render method, unlike the image.
  if (environment != nullptr && environment->m_bUseLightDome) lights.dome = CurrentLightDome();
  return lights;
}

bool AddHdriLights(CQnOxDoc* doc) {
  if (doc == nullptr) return false;
  // Cleared first, so that a render without image lights does not inherit the flag from an earlier
  // one and miss its default light.
  doc->SetDomeLightsPresent(false);
  CVantorHDRI* record = LightingImage(*doc);
  bool built = false;
  if (record != nullptr) {
    CHdriLightSet set;
    BuildHdriLights(set, doc, record);
    built = set.m_bBuilt;
    // The mark stays on after a failed build, so the record still counts as changed.
    if (built) record->m_bModified = false;
  }
  if (!built && doc->Environment() != nullptr) doc->Environment()->SetBackgroundLuminanceOn(0, nullptr, 1.0f);
  return built;
}
