#include "VantorOxRender.h"

#include <new>

#include "core/VantorPlugIn.h"
#include "lighting/VantorLight.h"
#include "render/RadiosityDialogs.h"
#include "render/RadiosityRenderStep.h"
#include "render/RadiosityState.h"
#include "core/VantorObjectProperties.h"
#include "core/VantorUnreadRecords.h"
#include "objects/VantorPlantUserData.h"
#include "render/VantorOxDoc.h"
#include "render/VantorSceneObjectTranslation.h"
#include "renderwindow/VantorRenderFrame.h"

namespace {

constexpr int kRadiosityMethod = 1;
// Above this many polygons a first radiosity calculation is slow enough to
// warn about.
constexpr int kRadiosityWarningPolygons = 30000;

}  // namespace

CVantorOxRender::CVantorOxRender(CQuarnDoc* doc, CVantorPlugIn* plugin)
    : CQnOxRender(doc, plugin), m_pVantorPlugIn(plugin) {}

CVantorOxRender::~CVantorOxRender() {
  // The next render adds the block plants again.
  for (CVantorPlantUserData* plant : m_MarkedPlants) plant->AddedToRender = false;
  m_MarkedPlants.Empty();
  m_PlacedReferences.clear();
}

CVantorOxDoc* CVantorOxRender::VantorOxDoc() const {
  return m_pVantorPlugIn != nullptr ? m_pVantorPlugIn->OxDoc() : nullptr;
}

bool CVantorOxRender::IsPhotometric() const { return m_pVantorPlugIn != nullptr && m_pVantorPlugIn->IsPhotometric(); }

// ---- Rebuild questions

int CVantorOxRender::RadiosityDecision() {
  if (m_nRadiosityDecision == 0 || m_nRadiosityDecision == 1) return m_nRadiosityDecision;
  if (!IsPhotometric()) return -1;
  CVantorOxDoc* doc = VantorOxDoc();
  if (doc != nullptr && doc->RenderMethod() == kRadiosityMethod && ModelChangedSinceRadiosity &&
      doc->RadiosityModelExists() != 0)
    return AskRecalculateBeforeRender() ? 1 : 0;
  return -1;
}

void CVantorOxRender::FollowCurrentEnvironment() {
  CQnOxDoc* doc = OxDoc();
  if (doc == nullptr || m_pVantorPlugIn == nullptr || !doc->LightsMadeWith()) return;
  if (!(*doc->LightsMadeWith() == CurrentEnvironmentLights(*doc))) m_pVantorPlugIn->SetSceneChanged(true, false);
}

bool CVantorOxRender::NeedsGeometryRebuild() {
  FollowCurrentEnvironment();
  if (IsPhotometric() && RadiositySolutionCurrent) return false;
  bool rebuild = CQnOxRender::NeedsGeometryRebuild();
  m_nRadiosityDecision = RadiosityDecision();
  if (m_nRadiosityDecision == 0) return false;
  // The lights are about to be made again: fixture lights and the glow and
  // no-shadow ties come from the object hand-over, so it must run too, or
  // they would be lost with the old lights.
  if (!rebuild && m_nRadiosityDecision == -1 && m_pVantorPlugIn != nullptr &&
      m_pVantorPlugIn->EventWatcher().IsLightingDirty() && Document() != nullptr && OxDoc() != nullptr &&
      OxDoc()->RenderMethod() != kRadiosityMethod && DocumentHoldsFixtureLightsOrTies(*Document()))
    rebuild = true;
  if (m_nRadiosityDecision == 1 || rebuild) {
    if (CQnOxDoc* doc = OxDoc()) {
      doc->DeleteGeometry();
      doc->DeletePlants();
    }
    return true;
  }
  return false;
}

void CVantorOxRender::RebuildLights() {
  CQnOxDoc* doc = OxDoc();
  if (doc == nullptr) return;
  doc->DeleteLights();
  doc->SetLightsMadeWith(CurrentEnvironmentLights(*doc));
  AddHdriLights(doc);
  if (m_view != nullptr) AddLightDomeLights(doc, m_view->ActiveViewport().View());
}

bool CVantorOxRender::NeedsLightRebuild() {
  FollowCurrentEnvironment();
  CVantorOxDoc* doc = VantorOxDoc();
  // The document may name the view to render; a region belongs to the view
  // it was drawn in.
  if (m_pRegionRect == nullptr && doc != nullptr && LX_UuidIsNotNil(doc->m_RenderViewId)) {
    if (CQuarnView* view = QuarnApp().LookupView(doc->m_RenderViewId)) m_view = view;
  }
  if (IsPhotometric() && RadiositySolutionCurrent) {
    if (doc != nullptr) doc->DeleteLights();
    return true;
  }
  // The geometry question has asked already when there was a question: the
  // answer stands for the lights too. Keeping the solution keeps the lights
  // it was made with (the shared answer would empty them when they changed).
  m_nRadiosityDecision = RadiosityDecision();
  if (m_nRadiosityDecision == 0) {
    if (doc != nullptr && m_view != nullptr) ApplyViewToLights(m_view->ActiveViewport().View(), doc);
    return false;
  }
  const bool rebuild = CQnOxRender::NeedsLightRebuild();
  if (m_nRadiosityDecision == 1 || rebuild) {
    RebuildLights();
    return true;
  }
  return false;
}

// ---- Objects

namespace {

// Adds what a plant record gives with `add`. When the document refused any
// of it for lying beyond the scene range, the record's other plants go too:
// an object renders whole or not at all. Answers why the record's content
// was left out; empty when it was added.
template <class Add>
LX_wString AddPlantContent(CQnOxDoc& doc, const CVantorPlantUserData& plant, Add add) {
  const int first = doc.Plants().Count(), refused = doc.RangeRefusals();
  const bool added = add();
  if (doc.RangeRefusals() != refused) {
    doc.DeletePlantsFrom(first);
    return CQnOxDoc::BeyondSceneRangeReason();
  }
  return added ? LX_wString() : PlantLeftOutReason(plant);
}

// The same for an RPC record.
template <class Add>
LX_wString AddRpcContent(CQnOxDoc& doc, const CVantorRpcUserData& rpc, Add add) {
  const int refused = doc.RangeRefusals();
  if (add()) return LX_wString();
  return doc.RangeRefusals() != refused ? CQnOxDoc::BeyondSceneRangeReason() : RpcLeftOutReason(rpc);
}

// Whether the reference carries content of its own in place of its block's
// meshes.
bool CarriesPlantOrRpc(const CQuarnObject* reference) {
  return GetPlantUserData(reference) != nullptr || GetRpcUserData(reference) != nullptr;
}

}  // namespace

bool CVantorOxRender::IncludeObjectMeshes(const CQuarnObjRef& object) {
  const CQuarnObject* host = object.Object();
  if (host == nullptr) return true;
  if (CarriesPlantOrRpc(host)) return false;
  for (const CQuarnObject* reference : object.InstancePath())
    if (CarriesPlantOrRpc(reference)) return false;
  return !BlockHoldsPlantOrRpc(host);
}

void CVantorOxRender::AddBlockReferenceContent(const CQuarnObjRef& object) {
  const std::vector<const CQuarnInstanceObject*>& path = object.InstancePath();
  CQnOxDoc* doc = OxDoc();
  if (path.empty() || doc == nullptr) return;
  const CVantorInstanceChain chain = GetInstanceChain(object);
  if (!chain.InInstance() || chain.references.size() + 1 != path.size()) return;
  std::vector<const CQuarnObject*> placement;
  for (std::size_t level = 0; level < path.size(); ++level) {
    const CQuarnObject* reference = path[level];
    placement.push_back(reference);
    CVantorPlantUserData* plant = GetPlantUserData(reference);
    CVantorRpcUserData* rpc = GetRpcUserData(reference);
    if ((plant == nullptr && rpc == nullptr) || !m_PlacedReferences.insert(placement).second) continue;
    // The model's reference keeps its records in the world; a nested one
    // in the block that holds it, placed by the references above it.
    const LX_Xform xform =
        level == 0 ? LX_Xform::IdentityTransformation : NestedTransform(chain, path.size() - 1 - level);
    const LX_UUID id = reference->ModelObjectId();
    const LX_UUID top = level == 0 ? LX_nil_uuid : path[0]->ModelObjectId();
    const CQuarnObject* outer = level == 0 ? nullptr : path[0];
    if (plant != nullptr) {
      const LX_wString leftOut =
          AddPlantContent(*doc, *plant, [&] { return AddPlacedPlant(*plant, xform, doc, nullptr); });
      const bool added = leftOut.IsEmpty();
      if (level == 0) {
        plant->AddedToRender = added;
        if (added) m_MarkedPlants.Append(plant);
      }
      if (!added) doc->NoteObjectLeftOut(id, top, LeftOutObjectName(*reference, outer), leftOut);
    }
    if (rpc != nullptr) {
      const LX_wString leftOut = AddRpcContent(*doc, *rpc, [&] { return AddPlacedRpc(*this, *rpc, xform); });
      if (!leftOut.IsEmpty()) doc->NoteObjectLeftOut(id, top, LeftOutObjectName(*reference, outer), leftOut);
    }
  }
}

bool CVantorOxRender::AddObjectMeshes(const CQuarnObjRef& object, const LX_Material& material, const LX_Mesh& mesh) {
  // The scene box pass only measures: nothing may be added (or marked as
  // added) before the scene is emptied for the real hand-over.
  if (object.Object() == nullptr || m_nBoundingBoxPass != 0)
    return CQnOxRender::AddObjectMeshes(object, material, mesh);
  const bool added = AddObjectContent(object, material, mesh);
  // After the content: an object left out whole is told as such.
  NoteUnreadRecords(object);
  return added;
}

bool CVantorOxRender::AddHostLight(const CQuarnLight& light) {
  const bool added = CQnOxRender::AddHostLight(light);
  if (CQnOxDoc* doc = OxDoc()) {
    const LX_wString reason = UnreadRecordsReason(UnreadRecordKinds(light, true));
    if (!reason.IsEmpty())
      doc->NoteRecordsUnread(light.ModelObjectId(), LX_nil_uuid, LeftOutObjectName(light, nullptr), reason, true);
  }
  return added;
}

void CVantorOxRender::NoteUnreadRecords(const CQuarnObjRef& object) {
  CQnOxDoc* doc = OxDoc();
  const CQuarnObject* host = object.Object();
  if (doc == nullptr || host == nullptr) return;
  const std::vector<const CQuarnInstanceObject*>& path = object.InstancePath();
  // The block references the object lies in carry records for what they
  // place (decals, render properties, fixtures): each is named as its
  // content is (AddBlockReferenceContent), the object under the reference
  // of the model.
  const auto note = [&](const CQuarnObject& carrier, const LX_UUID& instanceId, const CQuarnObject* outer) {
    const LX_wString reason = UnreadRecordsReason(UnreadRecordKinds(carrier, true));
    if (!reason.IsEmpty())
      doc->NoteRecordsUnread(carrier.ModelObjectId(), instanceId, LeftOutObjectName(carrier, outer), reason, false);
  };
  for (std::size_t level = 0; level < path.size(); ++level) {
    if (path[level] == nullptr) continue;
    if (level == 0)
      note(*path[0], LX_nil_uuid, nullptr);
    else if (path[0] != nullptr)
      note(*path[level], path[0]->ModelObjectId(), path[0]);
  }
  const CQuarnObject* instance = nullptr;
  LX_Xform xform;
  const bool inBlock = FindBlockInstance(object, instance, xform);
  note(*host, inBlock && instance != nullptr ? instance->ModelObjectId() : LX_nil_uuid, inBlock ? instance : nullptr);
}

bool CVantorOxRender::AddObjectContent(const CQuarnObjRef& object, const LX_Material& material, const LX_Mesh& mesh) {
  const CQuarnObject* host = object.Object();
  CQnOxDoc* doc = OxDoc();
  const CQuarnObject* instance = nullptr;
  LX_Xform xform;
  const bool inBlock = FindBlockInstance(object, instance, xform);
  const LX_UUID instanceId = inBlock && instance != nullptr ? instance->ModelObjectId() : LX_nil_uuid;

  // What the block references on the way carry comes with the first object
  // handed over from under them, whatever that object is.
  AddBlockReferenceContent(object);

  if (CVantorPlantUserData* plant = GetPlantUserData(host)) {
    // A display curve comes with an empty mesh: the plant then stands at
    // its location (a ground cover covers its own tile), not on triangles.
    const LX_Mesh* renderMesh = mesh.FaceCount() > 0 ? &mesh : nullptr;
    if (doc == nullptr) return false;
    const LX_wString leftOut =
        AddPlantContent(*doc, *plant, [&] { return AddPlantObject(plant, object, doc, false, renderMesh); });
    if (leftOut.IsEmpty()) return true;
    doc->NoteObjectLeftOut(host->ModelObjectId(), instanceId, LeftOutObjectName(*host, instance), leftOut);
    return false;
  }

  if (m_pVantorPlugIn != nullptr && m_pVantorPlugIn->EventWatcher().IsLightingDirty()) {
    bool handled = false;
    const int refused = doc != nullptr ? doc->RangeRefusals() : 0;
    const bool added = AddFixtureLight(*this, object, handled);
    if (handled && !added && doc != nullptr && doc->RangeRefusals() != refused)
      doc->NoteObjectLeftOut(host->ModelObjectId(), instanceId, LeftOutObjectName(*host, instance),
                             CQnOxDoc::BeyondSceneRangeReason(), CQnOxDoc::LeftOutKind::light);
    if (handled) return added;
  }

  // An object with RPC content is not rendered by its meshes: its content
  // stands in their place, and when that could not be added the render
  // says so.
  if (CVantorRpcUserData* rpc = GetRpcUserData(host); rpc != nullptr && doc != nullptr) {
    const LX_wString leftOut = AddRpcContent(*doc, *rpc, [&] { return AddRpcObject(*this, rpc, object); });
    if (leftOut.IsEmpty()) return true;
    doc->NoteObjectLeftOut(host->ModelObjectId(), instanceId, LeftOutObjectName(*host, instance), leftOut);
    return false;
  }

  // Nor is an object in a reference that carries plant or RPC content.
  if (!IncludeObjectMeshes(object)) return false;
  return CQnOxRender::AddObjectMeshes(object, material, mesh);
}

CQnOxLight* CVantorOxRender::NewOxLight(const LX_Light& light, CQnOxDoc* doc) {
  if (m_view == nullptr) return nullptr;
  return new (std::nothrow) CVantorLight(doc, m_view->ActiveViewport().View(), light);
}

// ---- Starting

bool CVantorOxRender::StartRendering() {
  CVantorOxDoc* doc = VantorOxDoc();
  if (doc != nullptr && doc->RenderMethod() == kRadiosityMethod) {
    if (doc->PolygonCount() > kRadiosityWarningPolygons && doc->RadiosityModelExists() == 0 &&
        !ShowPolygonWarning(QuarnApp().MainWnd(), doc->PolygonCount()))
      return false;
    CVantorRadiosity radiosity(m_nRadiosityDecision == 1);
    const int result = radiosity.Process(CQuarnCommandContext(m_doc, Context().CommandStyle()), m_pVantorPlugIn);
    // A solution that ran out of memory ends the render with that reason.
    if (radiosity.OutOfMemory()) Failure().NoteReason(CVantorRadiosity::OutOfMemoryText());
    if (result != CQuarnCommand::success && result != CQuarnCommand::nothing) return false;
  }
  return CQnOxRender::StartRendering();
}

CQuarnSdkRenderFrame* CVantorOxRender::NewRenderFrame(CQuarnDoc& doc) {
  CVantorRenderFrame* frame = new CVantorRenderFrame(doc);
  if (m_view != nullptr) frame->SetViewportId(m_view->ActiveViewport().ViewportId());
  frame->SetRenderFrameRect(m_pRegionRect);
  return frame;
}
