// Polygon meshes.
//
// LX_Mesh keeps single-precision vertex positions, optional vertex normals,
// texture coordinates, vertex colours and surface curvatures (each either
// empty or one entry per vertex), and faces of four vertex indices; a
// triangle repeats its third index as its fourth. LX_MeshParameters is the
// record of how a model's render meshes are made.
//
// Archive form (Write/Read): one anonymous chunk, version 1.0, holding
// int vertex count, int face count, int normal count, int texture
// coordinate count, int colour count, then the positions (3 floats each),
// normals (3 floats), texture coordinates (2 floats), colours (packed
// 32-bit values) and faces (4 ints each). Counts other than 0 or the vertex
// count, and faces that name vertices outside the mesh, are refused.
//
// Topology and MeshTree (meshtree.h) are made on first use and kept while
// the mesh's vertices and faces stay as they were: any change to them
// (through the members or the arrays) makes the next call build them anew,
// and references taken before stay valid only until then. A copied mesh
// starts without them.
#pragma once

#include <memory>

#include "lattix/color.h"
#include "lattix/geometrybase.h"
#include "lattix/geometry.h"

class LX_BinaryArchive;
class LX_MeshTopology;
class LX_MeshTreeNode;

// What a mesh makes from its vertices and faces on first use. Copies start
// empty: they belong to another mesh.
class LX_MeshCache {
 public:
  LX_MeshCache();
  LX_MeshCache(const LX_MeshCache&);
  LX_MeshCache& operator=(const LX_MeshCache&);
  ~LX_MeshCache();

  struct Data;

 private:
  friend class LX_Mesh;
  std::unique_ptr<Data> m_data;
};

struct LX_3fPoint {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  constexpr LX_3fPoint() = default;
  constexpr LX_3fPoint(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  explicit LX_3fPoint(const LX_3dPoint& p)
      : x(static_cast<float>(p.x)), y(static_cast<float>(p.y)), z(static_cast<float>(p.z)) {}
  LX_3dPoint ToDouble() const { return {x, y, z}; }
  friend bool operator==(const LX_3fPoint& a, const LX_3fPoint& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

struct LX_3fVector {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  constexpr LX_3fVector() = default;
  constexpr LX_3fVector(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  explicit LX_3fVector(const LX_3dVector& v)
      : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z)) {}
  LX_3dVector ToDouble() const { return {x, y, z}; }
  friend bool operator==(const LX_3fVector& a, const LX_3fVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

struct LX_2fPoint {
  float x = 0.0f, y = 0.0f;
  constexpr LX_2fPoint() = default;
  constexpr LX_2fPoint(float x_, float y_) : x(x_), y(y_) {}
  friend bool operator==(const LX_2fPoint& a, const LX_2fPoint& b) { return a.x == b.x && a.y == b.y; }
};

struct LX_SurfaceCurvature {
  double k1 = 0.0, k2 = 0.0;
};

struct LX_MeshFace {
  int vi[4] = {0, 0, 0, 0};

  bool IsTriangle() const { return vi[2] == vi[3]; }
  bool IsQuad() const { return vi[2] != vi[3]; }
  // Every index names a vertex and the corners in use are distinct.
  bool IsValid(int vertex_count) const;
  void Flip();
};

class LX_MeshParameters {
 public:
  bool m_bComputeCurvature = false;
  bool m_bSimplePlanes = false;
  bool m_bRefine = true;
  bool m_bJaggedSeams = false;
  int m_face_type = 0;            // 0 quads and triangles, 1 triangles only
  int m_grid_min_count = 16;
  int m_grid_max_count = 0;
  double m_tolerance = 0.0;
  double m_relative_tolerance = 0.0;
  double m_min_edge_length = 0.0001;
  double m_max_edge_length = 0.0;
  double m_grid_aspect_ratio = 6.0;
  double m_grid_angle = 20.0 * LX_PI / 180.0;
  double m_refine_angle = 20.0 * LX_PI / 180.0;

  bool Write(LX_BinaryArchive& archive) const;
  bool Read(LX_BinaryArchive& archive);

  friend bool operator==(const LX_MeshParameters& a, const LX_MeshParameters& b);
  friend bool operator!=(const LX_MeshParameters& a, const LX_MeshParameters& b) { return !(a == b); }
};

class LX_Mesh : public LX_Geometry {
 public:
  LX_Mesh() = default;
  LX_Mesh(const LX_Mesh&) = default;
  LX_Mesh& operator=(const LX_Mesh&) = default;

  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override;

  LX::object_type ObjectType() const override { return LX::mesh_object; }
  LX_BoundingBox BoundingBox() const override;
  bool IsValid(LX_TextLog* text_log = nullptr) const override;
  // Positions by the transform, normals by its inverse transpose (unitized).
  bool Transform(const LX_Xform& xform) override;
  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;

  int VertexCount() const { return m_V.Count(); }
  int FaceCount() const { return m_F.Count(); }
  int TriangleCount() const;
  int QuadCount() const;
  bool HasVertexNormals() const { return m_V.Count() > 0 && m_N.Count() == m_V.Count(); }
  bool HasTextureCoordinates() const { return m_V.Count() > 0 && m_T.Count() == m_V.Count(); }
  bool HasVertexColors() const { return m_V.Count() > 0 && m_C.Count() == m_V.Count(); }
  bool HasPrincipalCurvatures() const { return m_V.Count() > 0 && m_K.Count() == m_V.Count(); }

  // Every edge (taken between vertex positions, so vertices split for
  // normals or texture coordinates still join) is shared by exactly two
  // faces. An empty mesh is not closed.
  bool IsClosed() const;

  // Appends a vertex and answers its index. Normals and texture coordinates
  // are appended only when given; a mesh keeps them only when every vertex
  // has one.
  int AppendVertex(const LX_3dPoint& point, const LX_3dVector* normal = nullptr,
                   const LX_2dPoint* texture_coordinate = nullptr);
  bool AppendTriangle(int a, int b, int c);
  bool AppendQuad(int a, int b, int c, int d);
  // Area-weighted face normals summed at each vertex; false for a mesh without faces.
  bool ComputeVertexNormals();
  // Appends another mesh; its faces are renumbered.
  bool Append(const LX_Mesh& mesh);
  // Empties every array.
  void Destroy();

  // See the top of this file. Safe to call from several threads at once.
  const LX_MeshTopology& Topology() const;
  // Null for a mesh without faces.
  const LX_MeshTreeNode* MeshTree() const;

  LX_SimpleArray<LX_3fPoint> m_V;
  LX_SimpleArray<LX_3fVector> m_N;
  LX_SimpleArray<LX_2fPoint> m_T;
  LX_SimpleArray<LX_Color> m_C;
  LX_SimpleArray<LX_SurfaceCurvature> m_K;
  LX_SimpleArray<LX_MeshFace> m_F;

 private:
  mutable LX_MeshCache m_cache;
};
