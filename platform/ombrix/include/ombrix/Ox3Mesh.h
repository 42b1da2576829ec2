// An engine mesh: vertices with optional normals and texture coordinates,
// and triangles or quads. A mesh made for a document is listed in it (and
// rendered) from construction until it is deleted or the document's
// RemoveAllGeometry; the document never deletes it.
#pragma once

#include "ombrix/Ox3Entity.h"

#include <vector>

class COx3Material;

// A chain of shading effects an application hangs on a mesh. The ray tracer
// of this engine applies none yet; the record only travels with the mesh.
class COx3SpecialEffects : public COx3Base {};

class COx3Mesh : public COx3Entity {
 public:
  explicit COx3Mesh(COx3Doc* doc);
  COx3Mesh(const COx3Mesh&) = delete;
  COx3Mesh& operator=(const COx3Mesh&) = delete;
  ~COx3Mesh() override;

  // Starts the mesh over with room for vertexCount vertices. Flags: 1 the
  // vertices carry normals, 2 texture coordinates. Answers 1, 0 for a
  // negative count, -2 when memory runs out.
  int Begin(int vertexCount, int flags);
  // Sets vertex index (0 .. vertexCount-1): its position, its normal and
  // texture coordinate when the flags ask for them (null otherwise). The
  // last argument is reserved. Answers 1, 0 for a bad index or before Begin.
  int AddVertex(int index, const float point[3], const float* normal, const float* texture,
                const float* reserved);
  // Adds a face by its four vertex indices; d == c makes a triangle, a quad
  // is split along a-c. Answers 1, -2 for an index outside the vertices
  // (or when memory runs out).
  int AddFace(int a, int b, int c, int d);
  // Finishes the mesh; it renders from now on. Answers 1, 0 without Begin.
  int End();

  int VertexCount() const;
  // Triangles of the finished mesh.
  int FaceCount() const;
  int IsComplete() const;

  // The material the ray tracer uses; null means the engine's default grey.
  virtual COx3Material* GetMaterialAtRunTime();
  // The mesh's special effects, or null (the engine's own meshes have none).
  virtual COx3SpecialEffects* SpecialEffectsList();

  // Meshes are not duplicated (null); Write/Read carry the render switches
  // of COx3Entity, not the geometry.
  COx3Entity* Duplicate() const override;

  // The mesh's arrays (engine use).
  const std::vector<float>& Positions() const { return m_positions; }
  const std::vector<float>& Normals() const { return m_normals; }
  const std::vector<float>& Texture() const { return m_texture; }
  const std::vector<unsigned int>& Triangles() const { return m_triangles; }

 private:
  bool m_building = false;
  bool m_complete = false;
  int m_flags = 0;
  int m_vertexCount = 0;
  std::vector<float> m_positions;
  std::vector<float> m_normals;
  std::vector<float> m_texture;
  std::vector<unsigned int> m_triangles;
};
