// Render meshes of a list of objects, as the host hands them to a plug-in
// that works on meshes outside a render (texture baking, exports).
#pragma once

#include <lattix.h>

#include <memory>

#include "quarn/QuarnObject.h"

// One render mesh of an object: the object (with the instance path of an
// object inside a block), its render material and a copy of the mesh in
// world coordinates, with vertex normals (made from the faces when the
// object's mesh has none) and with texture coordinates when the object's
// mesh has them (the host's boxes, planes, spheres and surfaces do; an
// imported mesh when its file gave them).
class CQuarnMeshRef {
 public:
  CQuarnMeshRef() = default;
  CQuarnMeshRef(const CQuarnObjRef& object, std::unique_ptr<LX_Mesh> mesh)
      : m_object(object), m_mesh(std::move(mesh)) {}

  const CQuarnObjRef& ObjRef() const { return m_object; }
  const CQuarnObject* Object() const { return m_object.Object(); }
  // The object's render material (see CQuarnObjRef::ObjectMaterial).
  const LX_Material& Material() const { return m_object.ObjectMaterial(); }
  // Null for a default-made reference and for an object without mesh
  // listed with returnAllObjects.
  const LX_Mesh* Mesh() const { return m_mesh.get(); }

 private:
  CQuarnObjRef m_object;
  std::unique_ptr<LX_Mesh> m_mesh;
};

// Appends to meshRefs one reference per render mesh of each listed object,
// in list order (an object with several meshes gives several references,
// a block instance one per mesh of the visible objects of its block).
// okToCreate: make render meshes for objects that have none yet (with the
// document's mesh settings; this host keeps every object's render meshes
// from the start, so there is never one to make); returnAllObjects: a
// listed object that gives no mesh still gets one reference, without mesh
// (Mesh() null). Null
// objects are skipped, and so are meshes without faces. A block's objects
// come with their instance path (CQuarnObjRef::InstancePath) and their
// meshes moved into the world. Answers the number of references appended.
int QuarnGetRenderMeshes(const LX_SimpleArray<const CQuarnObject*>& objects, LX_ClassArray<CQuarnMeshRef>& meshRefs,
                         bool okToCreate, bool returnAllObjects);
