#include "VantorSceneObjectTranslation.h"

#include <memory>
#include <new>

#include <ox3objects.h>

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "core/VantorUnreadRecords.h"
#include "libraries/LibraryFiles.h"
#include "lighting/VantorLightFixtureLightUserData.h"
#include "lighting/VantorLightFixtureObjectUserData.h"
#include "lighting/VantorLightFixtureUserData.h"
#include "objects/VantorPlantUserData.h"
#include "objects/VantorRpcUserData.h"
#include "render/QnOxDoc.h"
#include "render/QnOxRender.h"

namespace {

// The record of the class on the object's attributes, else on its geometry.
template <class T>
T* FindUserData(const CQuarnObject* object, bool geometryToo) {
  if (object == nullptr) return nullptr;
  if (auto* found = dynamic_cast<T*>(object->GetAttributeUserData(T::ClassUuid()))) return found;
  if (!geometryToo || object->Geometry() == nullptr) return nullptr;
  return dynamic_cast<T*>(object->Geometry()->GetUserData(T::ClassUuid()));
}

}  // namespace

// ---- Finding the records

CVantorPlantUserData* GetPlantUserData(const CQuarnObject* object) {
  return FindUserData<CVantorPlantUserData>(object, true);
}

CVantorRpcUserData* GetRpcUserData(const CQuarnObject* object) {
  return FindUserData<CVantorRpcUserData>(object, false);
}

CVantorLightFixtureLightUserData* GetLightFixtureLightUserData(const CQuarnObject* object) {
  return FindUserData<CVantorLightFixtureLightUserData>(object, true);
}

CVantorLightFixtureObjectUserData* GetLightFixtureObjectUserData(const CQuarnObject* object) {
  return FindUserData<CVantorLightFixtureObjectUserData>(object, true);
}

// ---- What the records and the host give

bool FindBlockInstance(const CQuarnObjRef& object, const CQuarnObject*& instance, LX_Xform& xform) {
  instance = object.GetInstanceTransformation(xform);
  if (instance != nullptr) return true;
  xform = LX_Xform::IdentityTransformation;
  return false;
}

const COx3Plant* EmbeddedPlant(const CVantorPlantUserData& plant) {
  return plant.HoldsPlant() ? &plant.Plant : nullptr;
}

void FixtureObjectLightIds(const CVantorLightFixtureObjectUserData& record, LX_UUID& noShadowLightId,
                           LX_UUID& glowLightId) {
  noShadowLightId = record.m_NoShadowLightId;
  glowLightId = record.m_GlowLightId;
}

bool FixtureLight(const CVantorLightFixtureLightUserData& record, LX_Light& light, LX_UUID& lightId) {
  // A record kept as stored by a newer version has no light to give.
  if (record.m_KeptBytes.IsHeld()) {
    lightId = LX_nil_uuid;
    return false;
  }
  light = record.m_Light;
  lightId = record.m_LightId;
  return true;
}

namespace {

// Blocks nest no deeper than this (the host refuses a block that would
// contain itself).
constexpr int kMaxBlockNesting = 64;

bool DefinitionHoldsPlantOrRpc(const CQuarnInstanceObject& reference, int depth) {
  const CQuarnInstanceDefinition* definition = reference.InstanceDefinition();
  if (definition == nullptr || depth > kMaxBlockNesting) return false;
  for (int i = 0; i < definition->ObjectCount(); ++i) {
    const CQuarnObject* object = definition->Object(i);
    if (object == nullptr) continue;
    if (GetPlantUserData(object) != nullptr || GetRpcUserData(object) != nullptr) return true;
    const auto* nested = dynamic_cast<const CQuarnInstanceObject*>(object);
    if (nested != nullptr && DefinitionHoldsPlantOrRpc(*nested, depth + 1)) return true;
  }
  return false;
}

}  // namespace

bool BlockHoldsPlantOrRpc(const CQuarnObject* object) {
  const auto* reference = dynamic_cast<const CQuarnInstanceObject*>(object);
  return reference != nullptr && DefinitionHoldsPlantOrRpc(*reference, 0);
}

namespace {

bool HoldsFixtureLightOrTie(const CQuarnObject& object, bool inBlock, int depth) {
  if (GetLightFixtureObjectUserData(&object) != nullptr) return true;
  if (inBlock && GetLightFixtureLightUserData(&object) != nullptr) return true;
  const auto* reference = dynamic_cast<const CQuarnInstanceObject*>(&object);
  const CQuarnInstanceDefinition* definition = reference != nullptr ? reference->InstanceDefinition() : nullptr;
  if (definition == nullptr || depth > kMaxBlockNesting) return false;
  for (int i = 0; i < definition->ObjectCount(); ++i) {
    const CQuarnObject* inner = definition->Object(i);
    if (inner != nullptr && HoldsFixtureLightOrTie(*inner, true, depth + 1)) return true;
  }
  return false;
}

}  // namespace

bool DocumentHoldsFixtureLightsOrTies(const CQuarnDoc& doc) {
  CQuarnObjectIterator it(doc);
  for (const CQuarnObject* object = it.First(); object != nullptr; object = it.Next())
    if (HoldsFixtureLightOrTie(*object, false, 0)) return true;
  return false;
}

// ---- What a render says of content it leaves out

namespace {

LX_wString Quoted(const wchar_t* text) { return LX_wString(L"\"") + text + L"\""; }

LX_wString FileNotFound(const wchar_t* file) {
  LX_wString reason;
  reason.Format(LocalizeString(L"the file %s was not found", 2725), Quoted(file).Array());
  return reason;
}

LX_wString FileUnreadable(const wchar_t* file) {
  LX_wString reason;
  reason.Format(LocalizeString(L"the file %s could not be read", 2726), Quoted(file).Array());
  return reason;
}


LX_wString NamesNoFile() { return LocalizeString(L"its record names no file", 2732); }

}  // namespace

LX_wString PlantLeftOutReason(const CVantorPlantUserData& plant) {
  if (!plant.HoldsPlant()) return UnreadRecordReason(CVantorPlantUserData::ClassUuid());
  wchar_t name[512] = {}, library[260] = {};
  plant.Plant.Name(name, 512);
  plant.Plant.Library(library, 260);
  if (library[0] == 0) return NamesNoFile();
  // The library the render looked in, found as the render finds it.
  LX_wString itemName, reference, file;
  ResolveModelPlant(name, library, itemName, reference, &file);
  LX_wString reason;
  if (file.IsEmpty()) {
    reason.Format(LocalizeString(L"the library %s was not found", 2780), Quoted(library).Array());
    return reason;
  }
  COx3PlantLibrary definitions;
  if (definitions.SetName(file) != 1) return FileUnreadable(file);
  if (definitions.Locate(name) != 1)
    reason.Format(LocalizeString(L"the library %s holds no plant %s", 2728), Quoted(file).Array(),
                  Quoted(name).Array());
  else
    reason.Format(LocalizeString(L"the plant %s of the library %s could not be read", 2729), Quoted(name).Array(),
                  Quoted(file).Array());
  return reason;
}

LX_wString RpcLeftOutReason(const CVantorRpcUserData& rpc) {
  if (rpc.m_KeptBytes.IsHeld()) return UnreadRecordReason(CVantorRpcUserData::ClassUuid());
  if (rpc.m_FileName.IsEmpty()) return NamesNoFile();
  if (CQuarnFileUtilities::FileExists(rpc.m_FileName)) return FileUnreadable(rpc.m_FileName);
  if (RpcPathIsTaken(rpc.m_FileName)) {
    LX_wString reason;
    reason.Format(LocalizeString(L"the file %s is not a regular file", 2782), Quoted(rpc.m_FileName).Array());
    return reason;
  }
  const LX_wString found = SearchRpcFile(rpc.m_FileName);
  return found.IsEmpty() ? FileNotFound(rpc.m_FileName) : FileUnreadable(found);
}

LX_wString LeftOutObjectName(const CQuarnObject& object, const CQuarnObject* instance) {
  const auto named = [](const CQuarnObject& o) {
    const LX_wString name = o.Name();
    if (!name.IsEmpty()) return Quoted(name);
    LX_wString id;
    id.Format(LocalizeString(L"object %s", 2730), LX_UuidToString(o.ModelObjectId()).Array());
    return id;
  };
  LX_wString text = named(object);
  if (instance != nullptr && instance != &object) {
    LX_wString inside;
    inside.Format(LocalizeString(L"%s in %s", 2731), text.Array(), named(*instance).Array());
    text = inside;
  }
  return text;
}

// ---- Translation

bool AddPlantObject(CVantorPlantUserData* plant, const CQuarnObjRef& object, CQnOxDoc* doc, bool fromBlockInstance,
                    const LX_Mesh* renderMesh) {
  if (plant == nullptr || object.Object() == nullptr) return false;
  const CQuarnObject* instance = nullptr;
  LX_Xform xform;
  // The record of an object in a block definition belongs to the
  // definition: each instance gets it where the instance puts it.
  if (fromBlockInstance || !FindBlockInstance(object, instance, xform)) xform = LX_Xform::IdentityTransformation;
  return AddPlacedPlant(*plant, xform, doc, renderMesh);
}

bool AddPlacedPlant(CVantorPlantUserData& plant, const LX_Xform& xform, CQnOxDoc* doc, const LX_Mesh* renderMesh) {
  if (xform.IsIdentity()) return AddPlantEntities(plant, doc, renderMesh);
  std::unique_ptr<CVantorPlantUserData> moved(new (std::nothrow) CVantorPlantUserData(plant));
  if (moved == nullptr || !moved->Transform(xform)) return false;
  return AddPlantEntities(*moved, doc, renderMesh);
}

namespace {

// A copy of the record's plant for the engine document; null when out of
// memory.
COx3Plant* NewPlantCopy(const COx3Plant& plant) { return new COx3Plant(plant); }

// A copy of the record's plant whose library is where the model's
// reference leads on this installation (ResolveModelPlant); null when out
// of memory.
COx3Plant* NewResolvedPlant(const COx3Plant& plant) {
  COx3Plant* copy = NewPlantCopy(plant);
  if (copy == nullptr) return nullptr;
  wchar_t name[512] = {}, library[260] = {};
  plant.Name(name, 512);
  plant.Library(library, 260);
  LX_wString itemName, reference;
  if (ResolveModelPlant(name, library, itemName, reference) && reference.Length() < 260) copy->SetLibrary(reference);
  return copy;
}

void AddToScene(CQnOxDoc& doc, COx3Plant* plant) {
  doc.Plants().Append(plant);
  doc.AddPlant(plant);
}

// The unit normal of a triangle: its own plane's, else (a triangle with no
// area) the mesh's normal at its first corner.
bool TriangleNormal(const LX_Mesh& mesh, const LX_MeshFace& face, const LX_3dPoint p[3], LX_3dVector& normal) {
  normal = LX_CrossProduct(p[1] - p[0], p[2] - p[0]);
  if (normal.Unitize()) return true;
  if (!mesh.HasVertexNormals()) return false;
  const LX_3fVector& n = mesh.m_N[face.vi[0]];
  normal = LX_3dVector(n.x, n.y, n.z);
  return normal.Unitize();
}

}  // namespace

bool AddPlantEntities(CVantorPlantUserData& plant, CQnOxDoc* doc, const LX_Mesh* renderMesh) {
  const COx3Plant* embedded = EmbeddedPlant(plant);
  if (doc == nullptr || embedded == nullptr) return false;
  std::unique_ptr<COx3Plant> first(NewResolvedPlant(*embedded));
  if (first == nullptr) return false;
  // A plant whose definition cannot be found would render as nothing: it
  // is left out (and the render says so).
  if (first->GetInfo() < 1) return false;

  if (renderMesh == nullptr || !first->IsGroundcover()) {
    AddToScene(*doc, first.release());
    return true;
  }

  // A ground cover: one plant on each triangle, its tile the triangle
  // measured in the triangle's plane from its first corner along its
  // first edge, in metres.
  const double scale = doc->Scale();
  const int vertexCount = renderMesh->VertexCount();
  for (const LX_MeshFace& face : renderMesh->m_F) {
    if (!face.IsTriangle() || !face.IsValid(vertexCount)) continue;
    const LX_3dPoint p[3] = {renderMesh->m_V[face.vi[0]].ToDouble(), renderMesh->m_V[face.vi[1]].ToDouble(),
                             renderMesh->m_V[face.vi[2]].ToDouble()};
    LX_3dVector x = p[1] - p[0];
    LX_3dVector n;
    if (!x.Unitize() || !TriangleNormal(*renderMesh, face, p, n)) continue;
    LX_3dVector y = LX_CrossProduct(n, x);
    if (!y.Unitize()) continue;
    COx3Plant* tile = NewPlantCopy(*first);
    if (tile == nullptr) continue;
    const double location[3] = {p[0].x, p[0].y, p[0].z};
    const double ax[3] = {x.x, x.y, x.z}, ay[3] = {y.x, y.y, y.z};
    tile->SetLocation(location);
    tile->SetAxes(ax, ay);
    tile->SetGroundcoverTileType(3);
    tile->SetGroundcoverTriangleCoord(0, 0, ((p[1] - p[0]) * x) * scale);
    tile->SetGroundcoverTriangleCoord(0, 1, ((p[1] - p[0]) * y) * scale);
    tile->SetGroundcoverTriangleCoord(1, 0, ((p[2] - p[0]) * x) * scale);
    tile->SetGroundcoverTriangleCoord(1, 1, ((p[2] - p[0]) * y) * scale);
    AddToScene(*doc, tile);
  }
  QuarnApp().SetCommandPrompt(L"");
  return true;
}

bool AddRpcObject(CQnOxRender& job, CVantorRpcUserData* rpc, const CQuarnObjRef& object) {
  if (rpc == nullptr) return false;
  // Content inside a block stands where the instance puts it; the record
  // itself stays as the definition has it.
  const CQuarnObject* instance = nullptr;
  LX_Xform xform;
  if (!FindBlockInstance(object, instance, xform)) xform = LX_Xform::IdentityTransformation;
  return AddPlacedRpc(job, *rpc, xform);
}

bool AddPlacedRpc(CQnOxRender& job, const CVantorRpcUserData& rpc, const LX_Xform& xform) {
  CQnOxDoc* doc = job.OxDoc();
  if (doc == nullptr) return false;
  std::unique_ptr<CVantorRpcUserData> moved;
  if (!xform.IsIdentity()) {
    moved.reset(new (std::nothrow) CVantorRpcUserData(rpc));
    if (moved == nullptr || !moved->Transform(xform)) return false;
  }
  auto* engineRpc = new COx3Rpc(doc);   // the engine allocator answers null when out of memory
  if (engineRpc == nullptr) return false;
  if (ResolveRpcFile(*engineRpc, moved != nullptr ? *moved : rpc) && doc->AddRpc(engineRpc) >= 0) return true;
  delete engineRpc;
  return false;
}

bool AddFixtureLight(CQnOxRender& job, const CQuarnObjRef& object, bool& handled) {
  handled = false;
  CVantorLightFixtureLightUserData* record = GetLightFixtureLightUserData(object.Object());
  const CQuarnObject* instance = nullptr;
  LX_Xform xform;
  if (record == nullptr || !FindBlockInstance(object, instance, xform)) return false;
  handled = true;
  // The instance's fixture record says whether the fixture is on and how
  // far it is dimmed; an instance without one is on and not dimmed.
  const CVantorLightFixtureUserData* fixture = GetLightFixtureUserData(instance);
  if (fixture != nullptr && !fixture->m_bOn) return true;
  const float dimmer = fixture != nullptr ? fixture->m_fDimmer : 1.0f;
  LX_Light light;
  LX_UUID lightId;
  if (!FixtureLight(*record, light, lightId)) return false;
  light.Transform(xform);
  const LX_UUID instanceId = instance != nullptr ? instance->ModelObjectId() : LX_nil_uuid;
  return job.AddLightObject(light, lightId, true, dimmer, instanceId);
}
