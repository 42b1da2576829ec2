// The engine document that stands for one open host document, with a back
// link to the host document and to the render plug-in that made it.
//
// It owns the engine objects made for the current scene (plants, decals,
// waves, light translations, meshes), the default material of objects
// without a render material, the per-document view settings and a copy of
// the host's render settings. Settings travel between the two documents:
// the host's render settings, units and background colour into the engine
// (SyncRenderSettings), the engine's ambient light back into the host's
// render settings (WriteAmbientToHostSettings and the ambient setters).
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <lattix.h>
#include <ox3objects.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "render/QnOxViewSettings.h"

class CQuarnDoc;
class CQuarnUiDib;
class CQuarnView;
class CQnOxLight;
class CQnOxMesh;
class CQnRenderPlugIn;
class CVantorHDRI;
class CVantorLightDome;

class CQnOxDoc : public COx3Doc {
 public:
  // The render method is the plug-in's default (2 without a plug-in), the
  // sun is off, the host's settings are taken over, the environment gets
  // white and light blue gradient colours over a solid background, and the
  // ambient values are those of the plug-in's kind (ambient for simple ray
  // tracing 0.05 for the raytrace plug-in, ray-trace ambient 0.8 otherwise),
  // written back into the host.
  CQnOxDoc(CQuarnDoc* doc, CQnRenderPlugIn* plugin);
  // Empties the scene (geometry, plants, lights) first.
  ~CQnOxDoc() override;
  CQnOxDoc(const CQnOxDoc&) = delete;
  CQnOxDoc& operator=(const CQnOxDoc&) = delete;

  CQuarnDoc* HostDoc() const { return m_pHostDoc; }
  CQnRenderPlugIn* RenderPlugIn() const { return m_pPlugIn; }
  // The host's render settings as the last SyncRenderSettings found them.
  const LX_ModelRenderSettings& RenderSettings() const { return m_RenderSettings; }

  // ---- Engine operations
  // The engine's own AddLight, AddPlant and AddRpc, for content inside the
  // scene range (InSceneRange). Content beyond it is refused (a light or a
  // plant 0, an RPC -1) and counted in RangeRefusals: a light by the points
  // it shines from (a parallel light has none), a plant by its location
  // and its size, an RPC by its location and the size of its content.
  int AddLight(COx3Light* light, int flag) override;
  int AddPlant(COx3Plant* plant) override;
  int AddRpc(COx3Rpc* rpc) override;
  // The plug-in's own decal of a projection (CreateVantorOxDecal), so that
  // the decals a restored radiosity solution brings map as the ones the
  // scene was rendered with.
  COx3Decal* NewDecal(int projection) override;
  // The engine's setters; a result above 0 also writes the ambient light
  // into the host's render settings for the current plug-in. Each answers
  // the engine's result.
  int SetAmbientForSimpleRaytracing(float ambient) override;
  int SetAmbientColorForSimpleRaytracing(const float rgb[3]) override;
  int SetRaytraceAmbient(float ambient) override;

  // ---- Settings traffic with the host document
  // Host render settings, units and background colour into the engine;
  // nothing without a host document. The engine's background colour takes
  // the host's the first time, and then only when the host's has changed
  // since the settings were last taken (always for a plug-in that follows
  // the host's render settings).
  void SyncRenderSettings();
  // Every engine document of the host document takes the host's render
  // settings as they stand, leaving its engine as it is: the host's colour
  // as it stands is no change to any later SyncRenderSettings. For a
  // document whose state has just been loaded from a model (the colour it
  // renders with is the one its environment was saved with, not the host's
  // saved beside it), and after the plug-in wrote the host's colour itself
  // (only a change of the host's colour from outside replaces the
  // environment's).
  static void TakeHostSettingsAsTheyStand(CQuarnDoc& host);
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

  // ---- The space the engine renders in
  // Whether content that spans the box renders in its place: the box is
  // valid (finite) and lies inside the engine's scene range
  // (OX3_SCENE_RANGE, model units). The one check of every kind of
  // content a render hands the engine.
  static bool InSceneRange(const LX_BoundingBox& box);
  // Why content beyond the range is left out of a render.
  static LX_wString BeyondSceneRangeReason();
  // How often the document refused content for lying beyond the range: a
  // caller that compares it before and after adding content learns why
  // the content was refused.
  int RangeRefusals() const { return m_nRangeRefusals; }

  // ---- The scene
  // Removes the engine geometry and deletes the decals, the waves and the
  // meshes (plants stay); the polygon count drops to 0.
  void DeleteGeometry();
  // Deletes the plants; DeletePlantsFrom those from the index on (the
  // plants added since the list held that many).
  void DeletePlants();
  void DeletePlantsFrom(int first);
  // Removes the engine lights and deletes the light translations.
  void DeleteLights();
  // The first mesh of the scene made for the host object, or null.
  CQnOxMesh* FindMesh(const LX_UUID& objectId) const;

  // ---- What the scene lacks, told at every render of it
  // A picture that cannot be used, with the loader's reason. Pictures of
  // the geometry (textures, decals) are forgotten with the geometry, those
  // of the lights (HDR image, light-dome bitmap) with the lights.
  void NotePictureRefused(const wchar_t* file, const wchar_t* reason, bool ofLights);
  // An object that the render leaves out, by its id and the id of the
  // block reference it lies in (nil outside blocks), with how the note
  // names it and why it is left out; each is counted once. What it is
  // words the note (objects with plant or RPC content only are told as
  // such). Forgotten with the geometry, a light with the lights.
  enum class LeftOutKind { content, geometry, light };
  void NoteObjectLeftOut(const LX_UUID& objectId, const LX_UUID& instanceId, const wchar_t* name,
                         const wchar_t* reason, LeftOutKind kind = LeftOutKind::content);
  // An object whose records this build holds unread (UnreadRecordKinds):
  // the object renders, but what those records hold is left out. Noted
  // as NoteObjectLeftOut notes, and only when the object is not noted
  // already: an object is named once. Forgotten with the geometry, an
  // object's light with the lights.
  void NoteRecordsUnread(const LX_UUID& objectId, const LX_UUID& instanceId, const wchar_t* name,
                         const wchar_t* reason, bool ofLight);
  // Objects noted, left out or with records unread.
  int ObjectsLeftOut() const { return static_cast<int>(m_LeftOut.size()); }
  // One line for each refused picture (by file, once), one line with the
  // objects left out and one with the objects whose unread records are
  // left out: each their number, then the first few by name with their
  // reasons and the number of the others.
  void PrintSceneNotes() const;
  // The objects left out that the note names; the others are counted.
  static constexpr int kLeftOutNamed = 3;
  struct LeftOutObject {
    LX_UUID object, instance;
    std::wstring name, reason;
    LeftOutKind kind = LeftOutKind::content;
    bool unread = false;   // the object renders, its unread records do not
  };

  // A new engine view of the document for a host viewport: the document's
  // view settings, the viewport's camera and lens, an image of at least
  // 32 x 32 pixels, the projection (1 for a parallel viewport; otherwise
  // the override, -1 meaning perspective) and, with a host view, the
  // clipping planes that clip its viewport. A preview gets the cheap
  // options. Null when the view cannot be made; the caller owns the view.
  static COx3View* CreateOxView(CQnOxDoc* doc, const LX_Viewport& viewport, int width, int height, bool preview,
                                CQuarnView* view, int projectionOverride);

  // ---- Data of the current scene
  // The engine material for host objects without a render material.
  COx3Material& DefaultMaterial() { return m_DefaultMaterial; }
  // Bounding box and polygon count of the scene being translated.
  LX_BoundingBox& SceneBox() { return m_SceneBox; }
  int PolygonCount() const { return m_nPolygonCount; }
  void SetPolygonCount(int count) { m_nPolygonCount = count; }
  void AddPolygonCount(int count) { m_nPolygonCount += count; }
  // HDR image light-dome lights are in the document.
  bool DomeLightsPresent() const { return m_bDomeLightsPresent; }
  void SetDomeLightsPresent(bool present) { m_bDomeLightsPresent = present; }
  // What of the current named environment the document's lights were made
  // with: its HDR image entry and its light dome, each null when it took
  // no part (see CurrentEnvironmentLights); nothing before the first time
  // the lights were made.
  struct EnvironmentLights {
    const CVantorHDRI* image = nullptr;
    const CVantorLightDome* dome = nullptr;
    bool operator==(const EnvironmentLights&) const = default;
  };
  const std::optional<EnvironmentLights>& LightsMadeWith() const { return m_LightsMadeWith; }
  void SetLightsMadeWith(const EnvironmentLights& made) { m_LightsMadeWith = made; }
  CQnOxViewSettings& ViewSettings() { return m_ViewSettings; }
  const CQnOxViewSettings& ViewSettings() const { return m_ViewSettings; }

  // The engine objects made for the current scene; the document owns them.
  LX_SimpleArray<COx3Plant*>& Plants() { return m_Plants; }
  LX_SimpleArray<COx3Decal*>& Decals() { return m_Decals; }
  LX_SimpleArray<COx3Wave*>& Waves() { return m_Waves; }
  LX_SimpleArray<CQnOxMesh*>& Meshes() { return m_Meshes; }
  LX_SimpleArray<CQnOxLight*>& Lights() { return m_Lights; }

 private:
  CQuarnDoc* m_pHostDoc = nullptr;
  CQnRenderPlugIn* m_pPlugIn = nullptr;
  COx3Material m_DefaultMaterial;
  LX_BoundingBox m_SceneBox;
  int m_nPolygonCount = 0;
  bool m_bDomeLightsPresent = false;
  std::optional<EnvironmentLights> m_LightsMadeWith;
  bool m_bRenderSettingsTaken = false;   // SyncRenderSettings has run
  CQnOxViewSettings m_ViewSettings;
  LX_ModelRenderSettings m_RenderSettings;
  LX_SimpleArray<COx3Plant*> m_Plants;
  LX_SimpleArray<COx3Decal*> m_Decals;
  LX_SimpleArray<COx3Wave*> m_Waves;
  LX_SimpleArray<CQnOxLight*> m_Lights;
  LX_SimpleArray<CQnOxMesh*> m_Meshes;

  struct RefusedPicture {
    std::wstring file, reason;
    bool ofLights = false;
  };
  std::vector<RefusedPicture> m_RefusedPictures;
  std::vector<LeftOutObject> m_LeftOut;
  int m_nRangeRefusals = 0;

  bool IsNoted(const LX_UUID& objectId, const LX_UUID& instanceId) const;
};

// The progress line of a render for the engine's stage code and the
// percentage: "Raytracing (40%)", "Voxellizing (100%)", "Completed", ...;
// empty for a stage it does not know.
void FormatRenderProgressText(int stage, int percent, CQnRenderPlugIn* plugin, LX_wString& text);

// What shows the progress line of a render into a viewport.
class CQnRenderProgressTarget {
 public:
  virtual ~CQnRenderProgressTarget() = default;
  virtual void SetProgressText(const wchar_t* text, bool repaint) = 0;
};

// Copies the engine view's finished image into the host bitmap of a render
// into a viewport (with alpha when the environment's alpha channel is on)
// and draws the host's wires over it when the host's render settings ask
// for any. True at once when the bitmap holds an image already; false when
// the view has no image or size, the image section is null or the bitmap
// cannot be made. The progress target (may be null) shows what happens.
bool UpdateDisplayBitmap(COx3DibSection* section, CQnOxDoc* doc, COx3View* view, CQuarnView* hostView,
                         CQuarnUiDib* bitmap, CQnRenderProgressTarget* progress, int width, int height);
