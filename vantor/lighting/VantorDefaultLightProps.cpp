/*
 * Builds the fallback light and asks a temporary engine light for its sample count and jitter;
 * without a plug-in, an engine document or a valid engine light, the members keep their initial 5
 * samples and jitter of 1.0.
 */
#include "VantorDefaultLightProps.h"

#include <QuarnSdk.h>

#include <new>

#include "core/VantorApp.h"
#include "core/VantorPlugIn.h"
#include "lighting/VantorLight.h"
#include "render/VantorOxDoc.h"

LX_Light CVantorDefaultLightProps::HostDefaultLight() {
  LX_Light light;
  light.SetStyle(LX::camera_directional_light);
  light.SetDirection(LX_3dVector(1.0, -1.0, -3.0));
  light.SetDiffuse(LX_Color(255, 255, 255));
  light.SetIntensity(1.0);
  return light;
}

CVantorDefaultLightProps::CVantorDefaultLightProps() : m_Light(HostDefaultLight()) {
  m_Light.SetShadowIntensity(0.75);
  const CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  if (plugin == nullptr || plugin->OxDoc() == nullptr) return;
  LX_ModelView view;
  // The light is fixed to the camera, so the active view is handed along; without one, a default
  // view takes its place.
  if (const CQuarnView* active = QuarnApp().ActiveView()) view = active->ActiveViewport().View();
  CVantorLight* light = new (std::nothrow) CVantorLight(plugin->OxDoc(), view);
  if (light == nullptr) return;
  if (light->SetLight(m_Light) && light->IsValid()) {
    m_nSamples = light->OxLight()->SoftShadowSamples();
    m_fJitter = light->OxLight()->Jitter();
  }
  delete light;
}
