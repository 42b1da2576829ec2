#include "QnOxDoc.h"

#include <QuarnSdk.h>

#include "core/VantorApp.h"
#include "core/VantorPlugIn.h"
#include "render/QnOxLight.h"
#include "render/QnOxMesh.h"
#include "render/QnRenderPlugIn.h"

CQnOxDoc::CQnOxDoc(CQuarnDoc* doc, CQnRenderPlugIn* plugin) : m_pHostDoc(doc), m_pPlugIn(plugin) {
  SetRenderMethod(plugin != nullptr ? plugin->DefaultRenderMethod(true) : 2);
  SyncRenderSettings();
}

CQnOxDoc::~CQnOxDoc() {
  DeleteGeometry();
  DeletePlants();
  DeleteLights();
}

void CQnOxDoc::SyncRenderSettings() {
  if (m_pHostDoc == nullptr) return;
  UpdateScale();
  m_RenderSettings = m_pHostDoc->Properties().RenderSettings();
  const LX_Color& background = m_RenderSettings.m_background_color;
  const float rgb[3] = {static_cast<float>(background.FractionRed()), static_cast<float>(background.FractionGreen()),
                        static_cast<float>(background.FractionBlue())};
  COx3Environment* environment = Environment();
  if (environment == nullptr) return;
  if (m_pPlugIn != nullptr && m_pPlugIn->UsesHostRenderSettings()) environment->SetBackgroundColorMode(1);
  environment->SetBackgroundColor(rgb);
}

void CQnOxDoc::WriteAmbientToHostSettings(CQnRenderPlugIn* plugin) {
  LX_ModelRenderSettings settings = m_pHostDoc != nullptr ? m_pHostDoc->Properties().RenderSettings() : m_RenderSettings;
  if (plugin != nullptr) {
    if (plugin->IsPhotometric()) {
      const double grey = RaytraceAmbient() / 10.0;
      settings.m_ambient_light.SetFractionalRGB(grey, grey, grey);
    } else {
      float rgb[3] = {1.0f, 1.0f, 1.0f};
      AmbientColorForSimpleRaytracing(rgb);
      const double strength = AmbientForSimpleRaytracing();
      settings.m_ambient_light.SetFractionalRGB(strength * rgb[0], strength * rgb[1], strength * rgb[2]);
    }
  }
  if (m_pHostDoc != nullptr) m_pHostDoc->Properties().SetRenderSettings(settings);
}

void CQnOxDoc::WriteSettingsToHost() { WriteAmbientToHostSettings(VantorApp().PlugInAt(VantorApp().CurrentIndex())); }

bool CQnOxDoc::UpdateScale() {
  if (m_pHostDoc == nullptr) return false;
  LX_ModelUnitsAndTolerances units = m_pHostDoc->Properties().UnitsAndTolerances();
  if (units.m_unit_system == LX::no_unit_system) {
    units.m_unit_system = LX::millimeters;
    m_pHostDoc->Properties().SetUnitsAndTolerances(units);
  }
  const double factor = LX::UnitScaleToMeters(units.m_unit_system);
  if (Scale() == factor) return false;
  SetScale(factor);
  return true;
}

// Each mesh takes itself out of the list as it is deleted.
void CQnOxDoc::DeleteGeometry() {
  while (m_Meshes.Count() > 0) {
    CQnOxMesh* mesh = m_Meshes[m_Meshes.Count() - 1];
    delete mesh;
    if (m_Meshes.Count() > 0 && m_Meshes[m_Meshes.Count() - 1] == mesh) m_Meshes.Remove();
  }
  RemoveAllGeometry();
}

// The scene has no plants yet.
void CQnOxDoc::DeletePlants() {}

void CQnOxDoc::DeleteLights() {
  RemoveAllLights();
  for (CQnOxLight* light : m_Lights) delete light;
  m_Lights.Empty();
}
