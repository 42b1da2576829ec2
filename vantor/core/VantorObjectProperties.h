// The render properties of host objects at render time: which properties
// are in effect for an object that may sit inside (nested) block instances,
// what each of them sets on the object's engine entity, the entity's texture
// mapping, and the hand-over of the object's decals and waves.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>
#include <ox3objects.h>

#include <vector>

class CQnOxDoc;
class CQnRenderPlugIn;
class CVantorDecalUserData;
class CVantorObjectUserData;

// Where an object lies: outside blocks (no instance), or inside the
// top-level block instance `instance`, seen through `xform` (from the
// object's definition space into the world), with the nested instance
// references in the host's order: innermost first, each with its own
// transform (from the block it places into the block that holds it). So
// `xform` times the inverses of references 0 to k maps the space the k-th
// reference lives in, where its records are, into the world.
struct CVantorInstanceChain {
  struct Reference {
    const CQuarnObject* object = nullptr;
    LX_Xform xform;
  };
  const CQuarnObject* instance = nullptr;
  LX_Xform xform;
  std::vector<Reference> references;

  bool InInstance() const { return instance != nullptr; }
};

// The chain of an object as the host hands it over: an object reference
// from inside blocks knows its instance path; any other gives the empty
// chain.
CVantorInstanceChain GetInstanceChain(const CQuarnObjRef& object);
// The chain's transform followed by the inverses of the nested references'
// transforms 0 to k: from the space the k-th reference lives in, where its
// records are, into the world.
LX_Xform NestedTransform(const CVantorInstanceChain& chain, std::size_t k);

// The properties in effect for the object placed by the chain. The walk
// runs from the object (seen through the chain's transform) to the
// top-level instance and on through the nested references; the last of
// them with a record wins whole, moved into the world. False, with
// `effective` untouched, when no level carries a record.
bool EffectiveObjectProperties(const CQuarnObject* object, const CVantorInstanceChain& chain,
                               CVantorObjectUserData& effective);

// Sets the properties on the entity: radiosity switches, internal
// reflections, transparency type, mapping (made, updated or removed),
// shadows, self-luminance, break angle, colour, radiosity mesh values and
// the raytrace-only primitive flag. Null properties: internal reflections
// on and, for a mesh made from a closed host mesh, thick transparency;
// nothing else changes.
void ApplyPropertiesToEntity(const CVantorObjectUserData* properties, COx3Entity& entity);

// Builds or updates the texture mapping of an engine mesh from the
// properties (the entity's own mapping when it has one); nothing for an
// entity that is not a mesh or when no mapping can be made.
void ApplyMappingProperties(const CVantorObjectUserData& properties, COx3Entity& entity);

// Hands the decals and waves of the object and of every instance level to
// the entity; copies of them go into the engine document's lists.
void ApplyDecalsAndWaves(const CQuarnObject* object, const CVantorInstanceChain& chain, COx3Entity& entity,
                         CQnOxDoc* doc);

// The whole render-time hand-over for one entity made from a render mesh of
// the object: the effective properties, then decals and waves. False (the
// answer is not used).
bool ApplyVantorObjectProperties(COx3Entity* entity, const CQuarnObject* object, const CVantorInstanceChain& chain,
                                 CQnOxDoc* doc);
bool ApplyVantorObjectProperties(CQnRenderPlugIn& plugin, COx3Entity* entity, const CQuarnObjRef& object,
                                 const LX_Geometry* geometry);
