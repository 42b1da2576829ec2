#include "quarn/QuarnRenderMeshes.h"

#include <new>
#include <vector>

#include "quarn/QuarnInstance.h"

namespace {

// Blocks cannot nest into themselves; a damaged file still stops here.
constexpr int kMaxNesting = 64;

// A copy of one render mesh, moved into the world when xform is given. Null
// for a mesh without faces or one that cannot be moved.
std::unique_ptr<LX_Mesh> WorldMesh(const LX_Mesh& mesh, const LX_Xform* xform) {
  if (mesh.FaceCount() == 0 || mesh.VertexCount() == 0) return nullptr;
  auto copy = std::make_unique<LX_Mesh>(mesh);
  if (xform != nullptr && !xform->IsIdentity() && !copy->Transform(*xform)) return nullptr;
  // Whoever works on the mesh reads one normal per vertex; the host's own
  // render meshes always carry them, imported ones may not.
  if (!copy->HasVertexNormals()) copy->ComputeVertexNormals();
  return copy;
}

// Appends one reference per render mesh of object (placed by xform, inside
// the blocks of path); answers how many.
int AppendObjectMeshes(const CQuarnObject& object, const std::vector<const CQuarnInstanceObject*>& path,
                       const LX_Xform* xform, LX_ClassArray<CQuarnMeshRef>& meshRefs) {
  LX_SimpleArray<const LX_Mesh*> meshes;
  object.GetMeshes(LX::render_mesh, meshes);
  int appended = 0;
  for (const LX_Mesh* mesh : meshes) {
    if (mesh == nullptr) continue;
    std::unique_ptr<LX_Mesh> copy = WorldMesh(*mesh, xform);
    if (copy == nullptr) continue;
    meshRefs.AppendNew() = CQuarnMeshRef(CQuarnObjRef(&object, path), std::move(copy));
    ++appended;
  }
  return appended;
}

// The visible objects of a block, nested blocks through their own objects,
// each with the instance path that leads to it.
int AppendBlockMeshes(const CQuarnInstanceDefinition& def, std::vector<const CQuarnInstanceObject*>& path,
                      const LX_Xform& xform, LX_ClassArray<CQuarnMeshRef>& meshRefs) {
  if (static_cast<int>(path.size()) > kMaxNesting) return 0;
  int appended = 0;
  for (int i = 0; i < def.ObjectCount(); ++i) {
    const CQuarnObject* object = def.Object(i);
    if (object == nullptr || !object->IsVisible()) continue;
    if (const auto* nested = dynamic_cast<const CQuarnInstanceObject*>(object)) {
      const CQuarnInstanceDefinition* inner = nested->InstanceDefinition();
      if (inner == nullptr) continue;
      path.push_back(nested);
      appended += AppendBlockMeshes(*inner, path, xform * nested->InstanceXform(), meshRefs);
      path.pop_back();
      continue;
    }
    appended += AppendObjectMeshes(*object, path, &xform, meshRefs);
  }
  return appended;
}

}  // namespace

int QuarnGetRenderMeshes(const LX_SimpleArray<const CQuarnObject*>& objects, LX_ClassArray<CQuarnMeshRef>& meshRefs,
                         bool /*okToCreate*/, bool returnAllObjects) {
  // This host keeps the render meshes of every object that has surfaces
  // (made when the object is made or changed), so there is never anything
  // left to create.
  int appended = 0;
  for (const CQuarnObject* object : objects) {
    if (object == nullptr) continue;
    int found = 0;
    if (const auto* instance = dynamic_cast<const CQuarnInstanceObject*>(object)) {
      if (const CQuarnInstanceDefinition* def = instance->InstanceDefinition()) {
        std::vector<const CQuarnInstanceObject*> path{instance};
        found = AppendBlockMeshes(*def, path, instance->InstanceXform(), meshRefs);
      }
    } else {
      found = AppendObjectMeshes(*object, {}, nullptr, meshRefs);
    }
    if (found == 0 && returnAllObjects) {
      meshRefs.AppendNew() = CQuarnMeshRef(CQuarnObjRef(object), nullptr);
      found = 1;
    }
    appended += found;
  }
  return appended;
}
