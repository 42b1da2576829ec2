// The engine document that stands for one open host document, with a back
// link to the host document and to the render plug-in that made it.
//
// The scene lists, the view settings and the settings traffic between host
// and engine come with the scene translation; what exists here is emptying
// the document's scene.
#pragma once

#include <ox3objects.h>

class CQuarnDoc;
class CQnRenderPlugIn;

class CQnOxDoc : public COx3Doc {
 public:
  CQnOxDoc(CQuarnDoc* doc, CQnRenderPlugIn* plugin);
  ~CQnOxDoc() override;

  CQuarnDoc* HostDoc() const { return m_pHostDoc; }
  CQnRenderPlugIn* RenderPlugIn() const { return m_pPlugIn; }

  // Empty the engine scene: its meshes, its plants, its lights.
  void DeleteGeometry();
  void DeletePlants();
  void DeleteLights();

 private:
  CQuarnDoc* m_pHostDoc = nullptr;
  CQnRenderPlugIn* m_pPlugIn = nullptr;
};
