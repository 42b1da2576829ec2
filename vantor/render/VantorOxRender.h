// The product's render job: the shared job, plus plants, RPC objects and
// the lights of light fixtures handed over as objects, the light-dome and
// HDR image lights added with the lights, the product's render frame, and
// for the photometric plug-in the radiosity decision (keep or recalculate a
// solution that no longer matches the model) with the radiosity step before
// the render starts.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include "render/QnOxRender.h"

#include <set>
#include <vector>

class CVantorOxDoc;
class CVantorPlantUserData;
class CVantorPlugIn;

class CVantorOxRender : public CQnOxRender {
 public:
  CVantorOxRender(CQuarnDoc* doc, CVantorPlugIn* plugin);
  // Forgets the block plants added in this render, so the next render adds
  // them again.
  ~CVantorOxRender() override;

  // Nothing is rebuilt while the photometric plug-in's radiosity solution
  // matches the scene; otherwise the shared answer, overruled by the
  // radiosity decision (recalculate: rebuild; keep: nothing).
  bool NeedsGeometryRebuild() override;
  // Renders the engine document's render view when it names one. Lights
  // are rebuilt when the shared answer or the radiosity decision says so,
  // and always while the radiosity solution matches the scene; a rebuild
  // also adds the current environment's HDR image and light-dome lights.
  bool NeedsLightRebuild() override;
  // The radiosity method first runs the radiosity step (a large model only
  // after the warning is accepted); false stops the render.
  bool StartRendering() override;
  // A CVantorRenderFrame for the viewport being rendered, with the job's
  // region.
  CQuarnSdkRenderFrame* NewRenderFrame(CQuarnDoc& doc) override;
  // False for plants, RPC objects and blocks holding them, and for objects
  // inside a block reference (at any level) that carries a plant or RPC
  // record: they are not rendered by their meshes.
  bool IncludeObjectMeshes(const CQuarnObjRef& object) override;
  // The plant and RPC records of the block references an object lies in
  // (each placement once per render, where its outer references put it),
  // plants, fixture lights (while the lights are rebuilt) and RPC objects;
  // everything else the shared way.
  // The meshes of an object that IncludeObjectMeshes keeps out are never
  // translated: when its plant or RPC content cannot be added, the object
  // is noted as left out (the render tells how many).
  // Then each object (and each block reference it lies in) whose unread
  // records would show in the picture is noted with them, unless it is
  // noted as left out already.
  bool AddObjectMeshes(const CQuarnObjRef& object, const LX_Material& material, const LX_Mesh& mesh) override;
  // The shared way; a light whose unread records hold its settings is
  // noted with them, unless it is noted as left out already.
  bool AddHostLight(const CQuarnLight& light) override;
  // A CVantorLight placed for the job's view.
  CQnOxLight* NewOxLight(const LX_Light& light, CQnOxDoc* doc) override;

  // -1 undecided or not a question, 0 keep the solution, 1 recalculate it.
  // Asks the person at most once per render.
  int RadiosityDecision();
  int RadiosityDecisionValue() const { return m_nRadiosityDecision; }

  CVantorPlugIn* VantorPlugIn() const { return m_pVantorPlugIn; }
  CVantorOxDoc* VantorOxDoc() const;
  // The block plants added in this render.
  const LX_SimpleArray<CVantorPlantUserData*>& MarkedPlants() const { return m_MarkedPlants; }

 private:
  bool IsPhotometric() const;
  // Empties the lights and adds the environment's HDR image and light-dome
  // lights.
  void RebuildLights();
  // The document's lights stand for the environment that was current when
  // they were made: once the current one brings another HDR image or light
  // dome (a switch, an import over it), the lights are marked to be made
  // again, as a change of the lights would. Looking at an environment
  // loads the current one back, which leaves them as they are.
  void FollowCurrentEnvironment();
  // The plant and RPC records of the references on the object's instance
  // path, each placement once per render; what cannot be added is noted.
  void AddBlockReferenceContent(const CQuarnObjRef& object);
  // AddObjectMeshes before the unread records are noted.
  bool AddObjectContent(const CQuarnObjRef& object, const LX_Material& material, const LX_Mesh& mesh);
  // Notes the object and the references on its instance path that carry
  // unread records of what the picture shows (UnreadRecordKinds).
  void NoteUnreadRecords(const CQuarnObjRef& object);

  CVantorPlugIn* m_pVantorPlugIn = nullptr;
  int m_nRadiosityDecision = -1;
  // A plant record is listed once it was added in this render: that is its
  // added-this-render mark.
  LX_SimpleArray<CVantorPlantUserData*> m_MarkedPlants;
  // The placements (instance paths down to a reference with a plant or
  // RPC record) whose content this render has handled.
  std::set<std::vector<const CQuarnObject*>> m_PlacedReferences;
};
