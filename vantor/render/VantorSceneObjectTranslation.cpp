#include "VantorSceneObjectTranslation.h"

#include <memory>
#include <new>

#include <ox3objects.h>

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

const COx3Plant* EmbeddedPlant(const CVantorPlantUserData&) { return nullptr; }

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

// ---- Translation

bool AddPlantObject(CVantorPlantUserData* plant, const CQuarnObjRef& object, CQnOxDoc* doc, bool fromBlockInstance,
                    const LX_Mesh* renderMesh) {
  if (plant == nullptr || object.Object() == nullptr) return false;
  const CQuarnObject* instance = nullptr;
  LX_Xform xform;
  if (!fromBlockInstance && FindBlockInstance(object, instance, xform) && !xform.IsIdentity()) {
    // The record belongs to the block definition: the instance gets a
    // moved copy, and the record stays where the definition has it.
    std::unique_ptr<CVantorPlantUserData> moved(new (std::nothrow) CVantorPlantUserData(*plant));
    if (moved == nullptr || !moved->Transform(xform)) return false;
    return AddPlantEntities(*moved, doc, renderMesh);
  }
  return AddPlantEntities(*plant, doc, renderMesh);
}

// Ground cover (one plant per triangle of the render mesh) needs the engine
// plant's ground-cover settings, which the engine does not have yet; every
// plant is added as one plant.
bool AddPlantEntities(CVantorPlantUserData& plant, CQnOxDoc* doc, const LX_Mesh*) {
  const COx3Plant* embedded = EmbeddedPlant(plant);
  if (doc == nullptr || embedded == nullptr) return false;
  COx3Plant* copy = new COx3Plant(*embedded);   // the engine allocator answers null when out of memory
  if (copy == nullptr) return false;
  doc->Plants().Append(copy);
  doc->AddPlant(copy);
  return true;
}

// The engine has no RPC object to configure from the record; nothing is
// added.
bool AddRpcObject(CQnOxRender&, CVantorRpcUserData*, const LX_Geometry*) { return false; }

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
