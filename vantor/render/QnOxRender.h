// One render request: the job that the host's render framework drives, from
// the hand-over of the scene to the render window that shows the image. The
// render plug-in makes it with NewOxRender, sets the render flag, the region
// and the in-render-loop flag, calls RenderEx or RenderWindowEx and deletes
// it.
//
// The job turns what the framework hands it into entries of the plug-in's
// engine document, which lives on between renders: the rebuild questions
// come first and empty only what the event watcher's dirty flags say has
// changed, so an unchanged scene is not translated again. Render meshes
// become engine meshes with their materials and the objects' render
// properties, host lights become light objects in the document's light list.
// Meshes of light fixtures are collected in two lists (glow, no shadow) and
// tied to their lights once every light is in, at StartRendering, which
// also clears the dirty flags.
//
// For the radiosity render method the geometry question first runs a pass
// of its own over the objects that only gathers the scene's bounding box,
// from which the radiosity mesh parameters are scaled.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>

#include "render/RenderJobEnd.h"

class CQnOxDoc;
class CQnOxLight;
class CQnOxMesh;
class CQnOxRenderFrame;
class CQnOxViewportRender;
class CQnRenderPlugIn;

class CQnOxRender : public CQuarnSdkRenderEx {
 public:
  // A mesh that shows a light's source glowing, or casts no shadow from it.
  // The light is named by the host light object's id and the id of the
  // block instance that holds it (nil when none).
  class CLightSourceGlowOrNoShadow {
   public:
    CQnOxMesh* m_pMesh = nullptr;   // not owned: the engine document's
    LX_UUID m_LightId{};
    LX_UUID m_InstanceId{};
  };

  CQnOxRender(CQuarnDoc* doc, CQnRenderPlugIn* plugin);
  // Deletes the viewport run.
  ~CQnOxRender() override;

  // ---- What the framework asks and hands over
  // True when the geometry must be translated again: a geometry flag is
  // dirty or the model's scale changed. The engine document's geometry and
  // plants are emptied then (for the radiosity method the caller decides;
  // the scene box pass runs instead). Also decides whether meshes cast
  // ray-traced shadows (off when a plug-in that follows the host's render
  // settings finds shadows off there).
  bool NeedsGeometryRebuild() override;
  // True when the lights must be added again (a lighting flag is dirty):
  // the document's lights are emptied. Otherwise the lights already in the
  // document are placed for the job's view.
  bool NeedsLightRebuild() override;
  // The light as a light object of the engine document (not a fixture
  // light, dimmer 1, no block instance).
  bool AddHostLight(const CQuarnLight& light) override;
  // A viewport run: stops its raytrace, or once that has ended asks the
  // host to close its render frame. Nothing without a run.
  void StopRendering() override;
  // A render into a rectangle of the view: makes and starts the viewport
  // run; false (and no run) when it does not start.
  bool StartRenderingInWindow(CQuarnView* view, const RECT& rect) override;
  // Ties the collected fixture meshes to their lights, empties both lists
  // and clears the ten dirty flags; true.
  bool StartRendering() override;
  // A new CQnOxRenderFrame for the document with the job's region.
  CQuarnSdkRenderFrame* NewRenderFrame(CQuarnDoc& doc) override;
  // False once a viewport run has existed and is gone, and without a view;
  // else the in-render-loop flag.
  bool IsRenderLoopActive() override;
  // Brings a finished viewport run's bitmap up to date and answers the
  // run's Finish; true without a run.
  bool UpdateRenderInWindow() override;
  bool IncludeObjectMeshes(const CQuarnObjRef& object) override;
  // One render mesh of an object into one engine mesh (see the .cpp). False
  // for a missing object, an empty mesh (with a line on the command line)
  // and when no engine mesh can be made (OnMeshFailure).
  bool AddObjectMeshes(const CQuarnObjRef& object, const LX_Material& material, const LX_Mesh& mesh) override;

  // ---- Factories
  // A new engine mesh for the document and the host object's id, listed in
  // the document; null when out of memory.
  virtual CQnOxMesh* NewOxMesh(CQnOxDoc* doc, const LX_UUID& objectId);
  // A new light object for the light, placed for the job's view; null
  // without a view or memory.
  virtual CQnOxLight* NewOxLight(const LX_Light& light, CQnOxDoc* doc);

  // ---- Shared with the product's job
  // Translates the light (NewOxLight, SetLight) and adds its engine light
  // to the engine document. A fixture light with a dimmer of 0 or more
  // other than 1 has the engine light dimmed (intensity and output scaled).
  // The light object records the ids and joins the document's light list.
  // False, with nothing added, when any step fails.
  bool AddLightObject(const LX_Light& light, const LX_UUID& lightId, bool fixtureLight, float dimmer,
                      const LX_UUID& instanceId);
  // No engine mesh could be made: the engine document's geometry and plants
  // are emptied, every geometry flag is set (so the next render translates
  // everything again) and "Out of memory" is shown. False.
  bool OnMeshFailure();
  // Ties the entry's mesh to the first light object of the engine document
  // recorded with the entry's light and instance ids.
  void ApplyGlowOrNoShadow(const CLightSourceGlowOrNoShadow& entry, bool glow);

  // ---- State
  CQnRenderPlugIn* RenderPlugIn() const { return m_pRenderPlugIn; }
  // The plug-in's engine document, or null.
  CQnOxDoc* OxDoc() const;
  // The render frame of the request: the one set, else the frame the
  // framework made for this job while it lives; null otherwise.
  CQnOxRenderFrame* RenderFrame() const;
  void SetRenderFrame(CQnOxRenderFrame* frame) { m_pRenderFrame = frame; }

  // The flag the host passed to Render or RenderWindow; the render view
  // window hands it to CreateOxView.
  virtual int RenderFlag() const { return m_nRenderFlag; }
  void SetRenderFlag(int flag) { m_nRenderFlag = flag; }
  // The region of a region render, or null (not owned).
  const RECT* RegionRect() const { return m_pRegionRect; }
  void SetRegionRect(const RECT* rect) { m_pRegionRect = rect; }
  // True while RenderEx or RenderWindowEx runs; the render view window and
  // the viewport run clear it when their render ends.
  bool InRenderLoop() const { return m_nInRenderLoop != 0; }
  void SetInRenderLoop(bool on) { m_nInRenderLoop = on ? 1 : 0; }

  bool IsBoundingBoxPass() const { return m_nBoundingBoxPass != 0; }
  const LX_BoundingBox& SceneBox() const { return m_SceneBox; }
  bool CastsRaytraceShadows() const { return m_nCastsRaytraceShadows != 0; }
  LX_SimpleArray<CLightSourceGlowOrNoShadow>& GlowList() { return m_GlowList; }
  LX_SimpleArray<CLightSourceGlowOrNoShadow>& NoShadowList() { return m_NoShadowList; }

  // Why the render failed, when it did: the render window, its view and
  // the viewport run note the first reason they meet (a picture the
  // machine cannot hold, an engine out of memory or without room for its
  // threads); the plug-in's render function ends the command with it.
  CRenderFailure& Failure() { return m_Failure; }
  const CRenderFailure& Failure() const { return m_Failure; }

  CQnOxViewportRender* ViewportRun() const { return m_pViewportRun; }
  bool ViewportRunStarted() const { return m_bViewportRunStarted; }
  void SetViewportRunStarted(bool started) { m_bViewportRunStarted = started; }

 protected:
  CQnRenderPlugIn* m_pRenderPlugIn = nullptr;
  CQnOxRenderFrame* m_pRenderFrame = nullptr;   // not owned: the frame window owns itself
  int m_nRenderFlag = 0;
  const RECT* m_pRegionRect = nullptr;
  bool m_bViewportRunStarted = false;
  int m_nInRenderLoop = 0;
  int m_nBoundingBoxPass = 0;
  LX_BoundingBox m_SceneBox;
  int m_nCastsRaytraceShadows = 1;
  CQnOxViewportRender* m_pViewportRun = nullptr;   // owned
  bool m_bViewportRunExisted = false;
  LX_SimpleArray<CLightSourceGlowOrNoShadow> m_GlowList;
  LX_SimpleArray<CLightSourceGlowOrNoShadow> m_NoShadowList;
  CRenderFailure m_Failure;
};
