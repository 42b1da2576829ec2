// The engine document that stands for one open host document, with a back
// link to the host document and to the render plug-in that made it.
//
// Settings travel between the two: the host's render settings, units and
// background colour into the engine (SyncRenderSettings), the engine's
// ambient light back into the host's render settings
// (WriteAmbientToHostSettings). The scene lists, the view settings and the
// rest of the engine defaults come with the scene translation; what exists
// here is emptying the document's scene.
#pragma once

#include <lattix.h>
#include <ox3objects.h>

class CQuarnDoc;
class CQnOxLight;
class CQnOxMesh;
class CQnRenderPlugIn;

class CQnOxDoc : public COx3Doc {
 public:
  // The render method is the plug-in's default (2 without a plug-in); the
  // host's settings are taken over.
  CQnOxDoc(CQuarnDoc* doc, CQnRenderPlugIn* plugin);
  ~CQnOxDoc() override;

  CQuarnDoc* HostDoc() const { return m_pHostDoc; }
  CQnRenderPlugIn* RenderPlugIn() const { return m_pPlugIn; }
  const LX_ModelRenderSettings& RenderSettings() const { return m_RenderSettings; }

  // Host render settings, units and background colour into the engine;
  // nothing without a host document.
  void SyncRenderSettings();
  // The engine's ambient light into the host document's render settings:
  // grey (ray-trace ambient / 10) for the photometric plug-in, the simple
  // ray-trace ambient colour times its strength for the raytrace plug-in;
  // the settings unchanged without a plug-in.
  void WriteAmbientToHostSettings(CQnRenderPlugIn* plugin);
  // WriteAmbientToHostSettings with the application's current plug-in.
  void WriteSettingsToHost();
  // The engine scale from the host's model units (a document without units
  // is given millimetres); true when the scale changed.
  bool UpdateScale();

  // Empty the engine scene: its meshes, its plants, its lights.
  void DeleteGeometry();
  void DeletePlants();
  void DeleteLights();

  // The engine objects made for the current scene; the document owns them.
  LX_SimpleArray<CQnOxMesh*>& Meshes() { return m_Meshes; }
  LX_SimpleArray<CQnOxLight*>& Lights() { return m_Lights; }

 private:
  CQuarnDoc* m_pHostDoc = nullptr;
  CQnRenderPlugIn* m_pPlugIn = nullptr;
  LX_ModelRenderSettings m_RenderSettings;
  LX_SimpleArray<CQnOxLight*> m_Lights;
  LX_SimpleArray<CQnOxMesh*> m_Meshes;
};
