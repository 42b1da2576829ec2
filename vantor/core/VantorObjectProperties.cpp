/*
 * Carries an object's render settings, decals and waves over to its engine entity.
 * GetInstanceChain records the block instance and the nested references that lead to the object.
 * From these EffectiveObjectProperties picks the one settings record that counts, and
 * ApplyPropertiesToEntity writes it. Decals and waves go another way: ApplyDecalsAndWaves adds
 * those of every level instead of choosing one. Both ways use NestedTransform to place what a
 * nested reference carries.
 */
#include "VantorObjectProperties.h"

#include <algorithm>
#include <memory>
#include <new>

#include "decals/VantorDecalUserData.h"
#include "decals/VantorOxDecal.h"
#include "render/QnOxDoc.h"
#include "render/QnOxMesh.h"
#include "render/QnRenderPlugIn.h"
#include "settings/VantorObjectUserData.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
// Tile counts below this are taken as this.
constexpr double kFewestTiles = 0.01;
// The primitive flag of entities that take no part in radiosity.
constexpr int kRaytraceOnlyPrimFlag = 0x200;


// The object's decal record: on its attributes, else on its geometry.
const CVantorDecalUserData* FindDecalUserData(const CQuarnObject* object) {
  return CVantorDecalUserData::FindOnObject(object);
}

// Hands one level's decals and waves to the entity: each decal cloned with
// the entity as its owner, the engine document keeping the clones and the
// wave copies (it deletes them), the mesh mapping them.
void HandOverDecals(const CVantorDecalUserData& record, COx3Entity& entity, CQnOxDoc* doc) {
  // Without a document nothing would keep the clones, so none are made.
  if (doc == nullptr) return;
  for (const CVantorOxDecal* d = record.FirstDecal(); d != nullptr; d = d->NextDecal()) {
    CVantorOxDecal* clone = CloneVantorOxDecal(d, &entity);
    if (clone == nullptr) continue;
    try {
      // The document takes the clone before the entity learns of it. If the list cannot grow, the
      // clone is deleted and skipped, and the entity never points to a deleted decal.
      doc->Decals().Append(clone);
    } catch (const std::bad_alloc&) {
      delete clone;
      continue;
    }
    entity.AddDecal(clone);
  }
  for (const COx3Wave* w = record.FirstWave(); w != nullptr; w = w->Next()) {
    auto* copy = new COx3Wave(*w);
    if (copy == nullptr) continue;
    // The copy must stand alone and not lead on into the record's own list of waves.
    copy->SetNext(nullptr);
    try {
      doc->Waves().Append(copy);
    } catch (const std::bad_alloc&) {
      delete copy;
      continue;
    }
    entity.AddWave(copy);
  }
}

// A transformed copy of a decal record, handed over and discarded.
void HandOverTransformedDecals(const CVantorDecalUserData& record, const LX_Xform& xform, COx3Entity& entity,
                               CQnOxDoc* doc) {
  // The record belongs to the host object and must not change, so a copy is transformed. The copy
  // can go at the end because HandOverDecals clones what it passes on.
  std::unique_ptr<CVantorDecalUserData> copy(LX_New<CVantorDecalUserData>(record));
  if (copy == nullptr) return;
  copy->Transform(xform);
  HandOverDecals(*copy, entity, doc);
}

}  // namespace

// Takes the transforms of references 0 to k off the instance's transform, one after another. For k
// = 1 the result is chain.xform * inverse(references[0].xform) * inverse(references[1].xform). A k
// past the end uses all the references.
LX_Xform NestedTransform(const CVantorInstanceChain& chain, std::size_t k) {
  LX_Xform xform = chain.xform;
  for (std::size_t i = 0; i <= k && i < chain.references.size(); ++i)
    xform = xform * chain.references[i].xform.Inverse();
  return xform;
}

CVantorInstanceChain GetInstanceChain(const CQuarnObjRef& object) {
  CVantorInstanceChain chain;
  LX_SimpleArray<CQuarnNestedReference> nested;
  chain.instance = object.GetInstanceTransformation(chain.xform, &nested);
  // An object outside any block gets an empty chain, so the callers use its own records alone.
  if (chain.instance == nullptr) return {};
  chain.references.reserve(size_t(nested.Count()));
  for (int i = 0; i < nested.Count(); ++i) {
    CVantorInstanceChain::Reference reference;
    reference.object = nested[i].m_object;
    reference.xform = nested[i].m_xform;
    chain.references.push_back(reference);
  }
  return chain;
}

// One whole record wins; fields of different levels are never mixed. Later levels replace earlier
// ones: the object's own record, then the top-level instance's, then each nested reference's in
// chain order. Without a record at any level the answer is false and effective is left as it was.
bool EffectiveObjectProperties(const CQuarnObject* object, const CVantorInstanceChain& chain,
                               CVantorObjectUserData& effective) {
  const CVantorObjectUserData* own = GetVantorObjectUserData(object);
  if (own == nullptr && chain.InInstance()) own = GetVantorObjectUserData(chain.instance);
  bool found = own != nullptr;
  // A record on a nested reference counts even when neither the object nor
  // the top-level instance has one.
  for (const CVantorInstanceChain::Reference& reference : chain.references)
    found = found || GetVantorObjectUserData(reference.object) != nullptr;
  if (!found) return false;

  // Outside blocks the object's own record is all there is.
  CVantorObjectUserData result;
  if (own != nullptr) result = *own;
  if (own != nullptr && chain.InInstance()) {
    result.Transform(chain.xform);
    // The instance's record replaces the object's and is taken without a transform. That also
    // holds when own was borrowed from the instance above: the transformed copy is dropped here.
    if (const CVantorObjectUserData* top = GetVantorObjectUserData(chain.instance)) result = *top;
  }
  for (std::size_t k = 0; k < chain.references.size(); ++k) {
    const CVantorObjectUserData* nested = GetVantorObjectUserData(chain.references[k].object);
    if (nested == nullptr) continue;
    CVantorObjectUserData placed(*nested);
    placed.Transform(NestedTransform(chain, k));
    // The last reference with a record wins, so with records on references 0 and 2 the one on 2 is
    // used.
    result = placed;
  }
  effective = result;
  return true;
}

// Changes the mesh's existing mapping in place or gives it a new one. Entities that are not meshes
// are left alone.
void ApplyMappingProperties(const CVantorObjectUserData& properties, COx3Entity& entity) {
  auto* mesh = dynamic_cast<COx3Mesh*>(&entity);
  if (mesh == nullptr) return;
  COx3Mapping* mapping = mesh->Mapping();
  const bool made = mapping == nullptr;
  if (made) mapping = new COx3Mapping();
  if (mapping == nullptr) return;

  const double origin[3] = {properties.m_MappingOrigin.x, properties.m_MappingOrigin.y,
                            properties.m_MappingOrigin.z};
  const double axis[3] = {properties.m_MappingZAxis.x, properties.m_MappingZAxis.y, properties.m_MappingZAxis.z};
  const double scale[3] = {properties.m_MappingScale.x, properties.m_MappingScale.y, properties.m_MappingScale.z};
  const double xAxis[3] = {properties.m_MappingXAxis.x, properties.m_MappingXAxis.y, properties.m_MappingXAxis.z};
  mapping->SetProjection(properties.EngineMappingType());
  mapping->SetOrigin(origin);
  mapping->SetAxis(axis);
  mapping->SetScale(scale);
  mapping->SetXAxis(xAxis);
  if (properties.m_nUseMaterialUnits == 0) {
    // Tile counts become angles per tile: 4 tiles around give 2π / 4, a quarter turn. The lower
    // limit keeps a count of 0 or less from dividing by zero or turning the angle negative. With
    // material units on, the mapping's tile values are not set here.
    mapping->SetTileAngles(kTwoPi / std::max(properties.m_dTilesAround, kFewestTiles),
                           kPi / std::max(properties.m_dTilesHeight, kFewestTiles));
    mapping->SetVerticalTiles(properties.m_dTilesVertical);
  }
  // A new mapping is attached only once it is filled in; an existing one is already on the mesh.
  if (made) mesh->SetMapping(mapping);
}

// Null means that no record was found and chooses the defaults: internal reflections on, and
// transparency type 2 for a closed host mesh.
void ApplyPropertiesToEntity(const CVantorObjectUserData* properties, COx3Entity& entity) {
  if (properties == nullptr) {
    entity.SetAllowInternalReflections(1);
    const auto* mesh = dynamic_cast<const CQnOxMesh*>(&entity);
    if (mesh != nullptr && mesh->HostMeshClosed()) entity.SetTransparencyType(2);
    return;
  }
  const CVantorObjectUserData& p = *properties;
  if (p.m_nExcludeFromRadiosity > 0) entity.SetRaytraceOnly(1);
  if (p.m_nNoRadiosityShadows != 0) entity.SetNoRadiosityShadows(1);
  if (p.m_nNonEmitter != 0) entity.SetNonEmitting(1);
  if (p.m_nNonReceiver != 0) entity.SetNonReceiving(1);
  entity.SetAllowInternalReflections(p.m_nAllowInternalReflections);
  // Any style other than 1 or 2 becomes 0.
  entity.SetTransparencyType(p.m_nTransparencyStyle == 1 ? 1 : p.m_nTransparencyStyle == 2 ? 2 : 0);
  if (p.m_nMappingKind >= 1 && p.m_nMappingKind <= 4) {
    ApplyMappingProperties(p, entity);
  } else if (auto* mesh = dynamic_cast<COx3Mesh*>(&entity)) {
    // A kind outside 1 to 4 means no mapping, so one the mesh already had is taken off.
    mesh->SetMapping(nullptr);
  }
  entity.SetNoRaytraceShadows(p.m_nCastShadows == 0 ? 1 : 0);
  const LX_Color& color = p.m_SelfLuminanceColor;
  entity.SetSelfLuminance(p.m_fSelfLuminance, float(color.FractionRed()), float(color.FractionGreen()),
                          float(color.FractionBlue()));
  // The angle is capped at a full turn, and 0 is passed when the record does not use a break
  // angle.
  entity.SetBreakAngle(p.m_nUseBreakAngle != 0 ? std::min(p.m_dBreakAngle, kTwoPi) : 0.0);
  entity.SetColor(color.Red(), color.Green(), color.Blue(), color.Alpha());

  // The entity keeps each radiosity mesh value the record leaves unset.
  double shooterMax = 0, receiverMax = 0, receiverMin = 0, threshold = 0;
  // The setter takes all four values at once, so the current ones are read first and only those
  // the record gives are replaced. A negative value means unset, while 0 counts as given. If only
  // m_dReceiverMax is 0 or more, the other three go back as they were read.
  entity.RadiosityMeshParams(&shooterMax, &receiverMax, &receiverMin, &threshold);
  bool any = false;
  auto take = [&any](double value, double& into) {
    if (value >= 0) {
      into = value;
      any = true;
    }
  };
  take(p.m_dShooterMax, shooterMax);
  take(p.m_dReceiverMax, receiverMax);
  take(p.m_dReceiverMin, receiverMin);
  take(p.m_dSubdivisionThreshold, threshold);
  if (any) entity.SetRadiosityMeshParams(shooterMax, receiverMax, receiverMin, threshold);

  // The flag is added to those already set, so the entity's other primitive flags stay.
  if (p.m_nExcludeFromRadiosity > 0) entity.SetPrimFlags(entity.PrimFlags() | kRaytraceOnlyPrimFlag);
}

// Unlike the settings, the levels add up: an object in a block can receive its own decals, the
// top-level instance's and those of each nested reference. The object's own are moved by the whole
// instance transform, the instance's are taken as they stand, and a nested reference's are moved
// by NestedTransform for its place in the chain.
void ApplyDecalsAndWaves(const CQuarnObject* object, const CVantorInstanceChain& chain, COx3Entity& entity,
                         CQnOxDoc* doc) {
  const CVantorDecalUserData* own = FindDecalUserData(object);
  if (chain.InInstance()) {
    if (own != nullptr) HandOverTransformedDecals(*own, chain.xform, entity, doc);
    if (const CVantorDecalUserData* top = FindDecalUserData(chain.instance)) HandOverDecals(*top, entity, doc);
  } else if (own != nullptr) {
    HandOverDecals(*own, entity, doc);
  }
  for (std::size_t k = 0; k < chain.references.size(); ++k) {
    if (const CVantorDecalUserData* nested = FindDecalUserData(chain.references[k].object))
      HandOverTransformedDecals(*nested, NestedTransform(chain, k), entity, doc);
  }
}

bool ApplyVantorObjectProperties(COx3Entity* entity, const CQuarnObject* object, const CVantorInstanceChain& chain,
                                 CQnOxDoc* doc) {
  if (entity == nullptr) return false;
  CVantorObjectUserData effective;
  const bool found = EffectiveObjectProperties(object, chain, effective);
  // When no record was found, null is passed rather than the untouched record, so that the entity
  // gets the defaults for objects without one.
  ApplyPropertiesToEntity(found ? &effective : nullptr, *entity);
  ApplyDecalsAndWaves(object, chain, *entity, doc);
  return false;
}

// Works out the chain from the object reference, takes the plug-in's engine document and leaves
// the rest to the other overload.
bool ApplyVantorObjectProperties(CQnRenderPlugIn& plugin, COx3Entity* entity, const CQuarnObjRef& object,
                                 const LX_Geometry* /*geometry*/) {
  return ApplyVantorObjectProperties(entity, object.Object(), GetInstanceChain(object), plugin.OxDoc());
}
