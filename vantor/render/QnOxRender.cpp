#include "QnOxRender.h"

#include <new>

#include "core/VantorLocalize.h"
#include "lighting/VantorLightFixtureObjectUserData.h"
#include "render/MeshWelding.h"
#include "render/QnOxDoc.h"
#include "render/QnOxLight.h"
#include "render/QnOxMesh.h"
#include "render/QnRenderPlugIn.h"
#include "render/QnOxViewportRender.h"
#include "render/VantorSceneObjectTranslation.h"
#include "renderwindow/QnOxRenderFrame.h"

namespace {

constexpr int kRadiosityMethod = 1;

// Surface area of a box; 0 for an empty one.
double BoxArea(const LX_BoundingBox& box) {
  if (!box.IsValid()) return 0.0;
  const LX_3dVector d = box.Diagonal();
  return 2.0 * (d.x * d.y + d.y * d.z + d.z * d.x);
}

// The box of a render mesh's vertices; empty when one of them is not
// finite (such a mesh is nowhere the engine can place it).
LX_BoundingBox VertexBox(const LX_Mesh& mesh) {
  LX_BoundingBox box;
  for (const LX_3fPoint& vertex : mesh.m_V)
    if (!box.Set(vertex.ToDouble(), true)) return LX_BoundingBox();
  return box;
}

// Progress lines of the viewport run's end step go to the run's bar, when
// the job still has a run.
class ViewportRunProgress : public CQnRenderProgressTarget {
 public:
  explicit ViewportRunProgress(const CQnOxRender& job) : m_job(job) {}
  void SetProgressText(const wchar_t* text, bool) override {
    if (CQnOxViewportRender* run = m_job.ViewportRun()) run->SetProgressText(text, true);
  }

 private:
  const CQnOxRender& m_job;
};

}  // namespace

CQnOxRender::CQnOxRender(CQuarnDoc* doc, CQnRenderPlugIn* plugin)
    : CQuarnSdkRenderEx(doc, plugin), m_pRenderPlugIn(plugin) {}

CQnOxRender::~CQnOxRender() {
  delete m_pViewportRun;
  m_pViewportRun = nullptr;
}

CQnOxDoc* CQnOxRender::OxDoc() const { return m_pRenderPlugIn != nullptr ? m_pRenderPlugIn->OxDoc() : nullptr; }

CQnOxRenderFrame* CQnOxRender::RenderFrame() const {
  if (m_pRenderFrame != nullptr) return m_pRenderFrame;
  return dynamic_cast<CQnOxRenderFrame*>(Frame());
}

// ---- Rebuild questions

bool CQnOxRender::NeedsGeometryRebuild() {
  CQnOxDoc* doc = OxDoc();
  bool dirty = m_pRenderPlugIn != nullptr && m_pRenderPlugIn->EventWatcher().IsGeometryDirty();
  if (doc != nullptr && doc->UpdateScale()) dirty = true;

  m_nCastsRaytraceShadows = 1;
  if (m_pRenderPlugIn != nullptr && m_pRenderPlugIn->UsesHostRenderSettings() && m_doc != nullptr &&
      m_doc->Properties().RenderSettings().m_shadowmap_style < 1)
    m_nCastsRaytraceShadows = 0;

  if (!dirty) return false;
  if (doc == nullptr) return true;
  if (doc->RenderMethod() != kRadiosityMethod) {
    doc->DeleteGeometry();
    doc->DeletePlants();
    return true;
  }

  // Radiosity: the objects are handed over once only to measure the scene,
  // whose size scales the radiosity mesh. What the scene holds is left to
  // the caller, which knows whether the solution is kept.
  doc->SceneBox() = LX_BoundingBox();
  m_SceneBox = LX_BoundingBox();
  m_nBoundingBoxPass = 1;
  ProcessGeometryTableEx();
  m_nBoundingBoxPass = 0;
  doc->SceneBox() = m_SceneBox;

  double shooterMax = 0, receiverMax = 0, receiverMin = 0, threshold = 0;
  doc->RadiosityMeshParams(&shooterMax, &receiverMax, &receiverMin, &threshold);
  const double length = m_SceneBox.IsValid() ? m_SceneBox.Diagonal().Length() : 0.0;
  if (BoxArea(m_SceneBox) > 0.0 && length > 0.0) {
    const double squared = length * length;
    const CQnOxViewSettings& factors = doc->ViewSettings();
    doc->SetRadiosityMeshParams(factors.m_shooterMax * squared, factors.m_receiverMax * squared,
                                factors.m_receiverMin * squared, threshold);
  }
  return true;
}

bool CQnOxRender::NeedsLightRebuild() {
  CQnOxDoc* doc = OxDoc();
  if (m_pRenderPlugIn != nullptr && m_pRenderPlugIn->EventWatcher().IsLightingDirty()) {
    if (doc != nullptr) doc->DeleteLights();
    return true;
  }
  if (doc != nullptr && m_view != nullptr) ApplyViewToLights(m_view->ActiveViewport().View(), doc);
  return false;
}

// ---- Objects

bool CQnOxRender::IncludeObjectMeshes(const CQuarnObjRef&) { return true; }

bool CQnOxRender::AddObjectMeshes(const CQuarnObjRef& object, const LX_Material& material, const LX_Mesh& mesh) {
  const CQuarnObject* host = object.Object();
  if (host == nullptr) return false;
  // An object that has no render mesh at all (a point in a block) comes
  // with an empty one: there is nothing to translate, and nothing wrong.
  if (mesh.VertexCount() == 0 && !host->IsMeshable(LX::render_mesh)) return false;
  if (mesh.VertexCount() == 0 || mesh.FaceCount() == 0) {
    QuarnApp().Print(
        LocalizeString(L"*Quarn mesh error* Vantor encountered a mesh with %d faces and %d vertices\n", 1533),
        mesh.FaceCount(), mesh.VertexCount());
    return false;
  }

  if (m_nBoundingBoxPass != 0) {
    const LX_BoundingBox box = host->Geometry() != nullptr ? host->Geometry()->BoundingBox() : mesh.BoundingBox();
    // What the render leaves out does not size its radiosity mesh.
    if (!CQnOxDoc::InSceneRange(box)) return true;
    // A flat object (a floor) has no volume but still belongs to the scene.
    if (m_SceneBox.IsValid())
      m_SceneBox.Union(box);
    else
      m_SceneBox = box;
    return true;
  }

  CQnOxDoc* doc = OxDoc();
  if (doc == nullptr) return false;

  // A mesh the engine cannot place renders nowhere near its place: it is
  // left out, and the render says so.
  if (!CQnOxDoc::InSceneRange(VertexBox(mesh))) {
    const CQuarnObject* instance = nullptr;
    LX_Xform xform;
    FindBlockInstance(object, instance, xform);
    doc->NoteObjectLeftOut(host->ModelObjectId(), instance != nullptr ? instance->ModelObjectId() : LX_nil_uuid,
                           LeftOutObjectName(*host, instance), CQnOxDoc::BeyondSceneRangeReason(),
                           CQnOxDoc::LeftOutKind::geometry);
    return false;
  }

  // Radiosity needs connected surfaces: coincident vertices are welded.
  const LX_Mesh* source = &mesh;
  LX_Mesh welded;
  if (doc->RenderMethod() == kRadiosityMethod) {
    LX_SimpleArray<const LX_Mesh*> list;
    list.Append(&mesh);
    if (JoinObjectMeshes(list, welded)) source = &welded;
  }

  CQnOxMesh* oxMesh = NewOxMesh(doc, host->ModelObjectId());
  if (oxMesh == nullptr) return OnMeshFailure();
  if (m_nCastsRaytraceShadows == 0) oxMesh->SetNoRaytraceShadows(1);
  oxMesh->SetFromHostMesh(source, &material, host);
  if (oxMesh->PolygonCount() >= 0) doc->AddPolygonCount(oxMesh->PolygonCount());
  oxMesh->ApplyProperties(object, &mesh);

  // A fixture's object glows for its light, or does not shadow it; the
  // lights are tied to the mesh once they are all in (StartRendering).
  if (CVantorLightFixtureObjectUserData* fixture = GetLightFixtureObjectUserData(host)) {
    const CQuarnObject* instance = nullptr;
    LX_Xform xform;
    FindBlockInstance(object, instance, xform);
    LX_UUID noShadowLightId, glowLightId;
    FixtureObjectLightIds(*fixture, noShadowLightId, glowLightId);
    CLightSourceGlowOrNoShadow entry;
    entry.m_pMesh = oxMesh;
    entry.m_InstanceId = instance != nullptr ? instance->ModelObjectId() : LX_nil_uuid;
    if (LX_UuidIsNotNil(noShadowLightId)) {
      entry.m_LightId = noShadowLightId;
      m_NoShadowList.Append(entry);
    }
    if (LX_UuidIsNotNil(glowLightId)) {
      entry.m_LightId = glowLightId;
      m_GlowList.Append(entry);
    }
  }
  return true;
}

CQnOxMesh* CQnOxRender::NewOxMesh(CQnOxDoc* doc, const LX_UUID& objectId) {
  return new CQnOxMesh(doc, objectId);   // the engine allocator answers null when out of memory
}

bool CQnOxRender::OnMeshFailure() {
  if (CQnOxDoc* doc = OxDoc()) {
    doc->DeleteGeometry();
    doc->DeletePlants();
  }
  // The meshes the lists point at are gone with the geometry.
  m_GlowList.Empty();
  m_NoShadowList.Empty();
  if (m_pRenderPlugIn != nullptr) m_pRenderPlugIn->SetAllDirty(true);
  const LX_wString text = LocalizeString(L"Out of memory", 1531);
  const LX_wString caption = LocalizeString(L"Quarn Render", 1532);
  QuarnMessageBox(QuarnApp().MainWnd(), text.Array(), caption.Array(), MB_OK | MB_ICONERROR);
  return false;
}

// ---- Lights

bool CQnOxRender::AddHostLight(const CQuarnLight& light) {
  CQnOxDoc* doc = OxDoc();
  const int refused = doc != nullptr ? doc->RangeRefusals() : 0;
  if (AddLightObject(light.Light(), light.ModelObjectId(), false, 1.0f, LX_nil_uuid)) return true;
  if (doc != nullptr && doc->RangeRefusals() != refused)
    doc->NoteObjectLeftOut(light.ModelObjectId(), LX_nil_uuid, LeftOutObjectName(light, nullptr),
                           CQnOxDoc::BeyondSceneRangeReason(), CQnOxDoc::LeftOutKind::light);
  return false;
}

CQnOxLight* CQnOxRender::NewOxLight(const LX_Light& light, CQnOxDoc* doc) {
  if (m_view == nullptr) return nullptr;
  return new (std::nothrow) CQnOxLight(doc, m_view->ActiveViewport().View(), light);
}

bool CQnOxRender::AddLightObject(const LX_Light& light, const LX_UUID& lightId, bool fixtureLight, float dimmer,
                                 const LX_UUID& instanceId) {
  CQnOxDoc* doc = OxDoc();
  if (doc == nullptr) return false;
  CQnOxLight* lightObject = NewOxLight(light, doc);
  if (lightObject == nullptr) return false;
  LX_Light copy;
  lightObject->GetLight(copy);
  if (!lightObject->SetLight(copy) || !lightObject->IsValid()) {
    delete lightObject;
    return false;
  }
  COx3Light* oxLight = lightObject->OxLight();
  if (fixtureLight && oxLight != nullptr && dimmer >= 0.0f && dimmer != 1.0f) {
    oxLight->SetDimmer(dimmer);
    oxLight->SetIntensity(oxLight->Intensity() * dimmer);
    oxLight->SetOutput(oxLight->Output() * dimmer);
  }
  if (doc->AddLight(oxLight, 0) <= 0) {
    delete lightObject;
    return false;
  }
  lightObject->m_LightId = lightId;
  lightObject->m_bFixture = fixtureLight;
  lightObject->m_InstanceId = instanceId;
  doc->Lights().Append(lightObject);
  return true;
}

void CQnOxRender::ApplyGlowOrNoShadow(const CLightSourceGlowOrNoShadow& entry, bool glow) {
  CQnOxDoc* doc = OxDoc();
  if (doc == nullptr || entry.m_pMesh == nullptr) return;
  for (CQnOxLight* light : doc->Lights()) {
    if (light == nullptr || LX_UuidCompare(light->m_LightId, entry.m_LightId) != 0 ||
        LX_UuidCompare(light->m_InstanceId, entry.m_InstanceId) != 0)
      continue;
    if (COx3Light* oxLight = light->OxLight()) {
      if (glow)
        entry.m_pMesh->SetLightSourceGlow(oxLight, 1.0f);
      else
        entry.m_pMesh->DontShadowLightSource(oxLight);
    }
    return;
  }
}

// ---- Starting

bool CQnOxRender::StartRendering() {
  // What the scene lacks is told at every render, whether it was
  // translated for this one or kept from an earlier one.
  if (CQnOxDoc* doc = OxDoc()) doc->PrintSceneNotes();
  for (const CLightSourceGlowOrNoShadow& entry : m_GlowList) ApplyGlowOrNoShadow(entry, true);
  m_GlowList.Empty();
  for (const CLightSourceGlowOrNoShadow& entry : m_NoShadowList) ApplyGlowOrNoShadow(entry, false);
  m_NoShadowList.Empty();
  if (m_pRenderPlugIn != nullptr) m_pRenderPlugIn->EventWatcher().ClearDirtyFlags();
  return true;
}

CQuarnSdkRenderFrame* CQnOxRender::NewRenderFrame(CQuarnDoc& doc) {
  CQnOxRenderFrame* frame = new CQnOxRenderFrame(doc);
  frame->SetRenderFrameRect(m_pRegionRect);
  return frame;
}

// ---- Rendering into a viewport

bool CQnOxRender::StartRenderingInWindow(CQuarnView* view, const RECT& rect) {
  delete m_pViewportRun;
  m_pViewportRun = nullptr;
  // A view whose picture the machine cannot hold is refused before the
  // run takes anything.
  RECT client{};
  if (view != nullptr && view->Window() != nullptr && ::GetClientRect(view->Window(), &client) &&
      !EnoughMemoryForImage(client.right - client.left, client.bottom - client.top,
                            CQnOxViewportRender::BytesPerPixel(OxDoc()))) {
    m_Failure.NoteOutOfMemory(client.right - client.left, client.bottom - client.top);
    return false;
  }
  m_pViewportRun = new (std::nothrow) CQnOxViewportRender(this, OxDoc(), view, rect);
  if (m_pViewportRun == nullptr) return false;
  if (!m_pViewportRun->Start()) {
    delete m_pViewportRun;
    m_pViewportRun = nullptr;
    return false;
  }
  return true;
}

bool CQnOxRender::IsRenderLoopActive() {
  if (m_pViewportRun != nullptr) m_bViewportRunExisted = true;
  if ((m_bViewportRunExisted && m_pViewportRun == nullptr) || m_view == nullptr) return false;
  return m_nInRenderLoop != 0;
}

bool CQnOxRender::UpdateRenderInWindow() {
  if (m_pViewportRun == nullptr) return true;
  CQnOxViewportRender& run = *m_pViewportRun;
  if (m_bViewportRunStarted) {
    ViewportRunProgress progress(*this);
    if (UpdateDisplayBitmap(run.ImageSection(), run.OxDoc(), run.OxView(), run.HostView(), &run.Dib(), &progress,
                            run.Width(), run.Height()) &&
        run.IsDibSelected()) {
      run.DeselectDib();
      run.SetProgressText(LocalizeString(L"Completed", 1534), true);
      if (run.HostView() != nullptr) run.HostView()->Redraw(0);
    }
  }
  return run.Finish();
}

void CQnOxRender::StopRendering() {
  if (m_pViewportRun == nullptr) return;
  COx3View* view = m_pViewportRun->OxView();
  if (view != nullptr && view->IsRaytracing())
    view->StopRaytrace(0);
  else
    PostCloseRenderFrame();
}
