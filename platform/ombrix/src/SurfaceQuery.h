// Surface queries (COx3Mesh::ResolveSurface): what the renderer sees at a
// point of a mesh's surface, answered from a scene of the document that is
// built at the first query and kept until the document changes.
//
// The scene is built again after an edit (SceneEdits.h). What the
// application changes behind the engine's back (which material a mesh of
// its own answers at run time) is compared at each query, for the queried
// mesh.
#pragma once

#include "Scene.h"
#include "SceneEdits.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class COx3Doc;
class COx3Material;
class COx3Mesh;
class COx3Surface;

namespace ox3 {

// The scene one document's surface queries look at.
class SurfaceQueries {
 public:
  SurfaceQueries() = default;
  SurfaceQueries(const SurfaceQueries&) = delete;
  SurfaceQueries& operator=(const SurfaceQueries&) = delete;
  ~SurfaceQueries();

  // COx3Mesh::ResolveSurface for a finished mesh of the document: 1, 0
  // when the mesh is not part of the document's scene or the point is not
  // finite, -2 when memory runs out (the scene is dropped then).
  int Resolve(COx3Doc& doc, COx3Mesh& mesh, const double point[3], const double* normal,
              const double* direction, COx3Surface& surface);

  // Forgets the scene (the next query builds it).
  void Drop();

 private:
  struct Entry {
    int index = -1;                        // in the scene's meshes
    const COx3Material* material = nullptr;  // the mesh's material when built
    RTCScene nearest = nullptr;            // the mesh alone, for the nearest-point search
  };

  bool Current(COx3Doc& doc, COx3Mesh& mesh) const;
  int Build(COx3Doc& doc);
  // The mesh's own acceleration structure, made at its first query.
  RTCScene NearestScene(Entry& entry);

  std::unique_ptr<Scene> m_scene;
  std::unique_ptr<Tracer> m_tracer;
  RenderStats m_stats;
  uint64_t m_edits = 0;
  const void* m_indirect = nullptr;
  const void* m_luminance = nullptr;
  std::unordered_map<const COx3Mesh*, Entry> m_meshes;
};

}  // namespace ox3
