// Mesh topology and mesh trees: which vertices, edges and faces of a mesh
// meet, and where a line meets a mesh.
//
// LX_MeshTopology joins the mesh vertices that share a position into one
// topological vertex (vertices split for normals or texture coordinates
// join again), lists the edges between topological vertices and, per face,
// its edges. LX_Mesh::Topology makes it on first use.
//
// LX_MeshTreeNode is a box tree over a mesh's faces; LX_Mesh::MeshTree
// makes it on first use. IntersectLine finds where a line segment meets the
// faces:
//   - a point event (cmx_point) where the segment crosses a face, kind
//     meshtop_vertex when the point lies within the tolerance of a vertex,
//     meshtop_edge when within it of an edge, mesh_face inside the face;
//   - an overlap event (cmx_overlap) where the segment lies in a face's
//     plane (within overlapTolerance) and runs across the face: the two
//     points where it enters and leaves.
// A point on a vertex or an edge that faces share is reported once.
// Quads are taken as two triangles; their diagonal is no edge. Events are
// ordered along the segment.
//
// Tolerances are distances. A tolerance of 0 (or less) takes the rounding
// of the numbers involved: a few units in the last place of the mesh's
// largest coordinate.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "lattix/arrays.h"
#include "lattix/boundingbox.h"
#include "lattix/geometry.h"
#include "lattix/plane.h"

class LX_Mesh;

// Names one component of a geometry.
struct LX_COMPONENT_INDEX {
  enum TYPE {
    invalid_type = 0,
    mesh_vertex = 11,      // m_index: a vertex of the mesh
    meshtop_vertex = 12,   // m_index: a topological vertex
    meshtop_edge = 13,     // m_index: a topological edge
    mesh_face = 14,        // m_index: a face of the mesh
  };

  LX_COMPONENT_INDEX() = default;
  LX_COMPONENT_INDEX(TYPE type, int index) : m_type(type), m_index(index) {}

  bool IsSet() const { return m_type != invalid_type && m_index >= 0; }

  TYPE m_type = invalid_type;
  int m_index = -1;
};

// A point on a mesh: where it is, which component it lies on, and its
// weights on the corners of the face it lies on (m_t[i] for the face's
// vi[i]; a triangle's m_t[3] is 0).
struct LX_MESH_POINT {
  LX_3dPoint m_P;
  LX_COMPONENT_INDEX m_ci;
  double m_t[4] = {0.0, 0.0, 0.0, 0.0};
  int m_face_index = -1;
  const LX_Mesh* m_mesh = nullptr;
};

// Where a line meets a mesh. m_C holds the line parameters of the points
// (0 at the line's from, 1 at its to); a point event uses m_M[0] and m_C[0]
// only.
struct LX_CMX_EVENT {
  enum TYPE { no_cmx_event = 0, cmx_point = 1, cmx_overlap = 2 };

  TYPE m_type = no_cmx_event;
  LX_MESH_POINT m_M[2];
  double m_C[2] = {0.0, 0.0};
};

struct LX_MeshTopologyEdge {
  int m_topvi[2] = {-1, -1};   // its topological vertices, smaller first
  int m_topf_count = 0;         // faces that use it
};

struct LX_MeshTopologyFace {
  int m_topei[4] = {-1, -1, -1, -1};   // edges in corner order (a triangle's m_topei[3] is -1)
  bool m_reve[4] = {false, false, false, false};   // edge runs from the higher vertex to the lower
};

class LX_MeshTopology {
 public:
  LX_MeshTopology() = default;
  // The topology of mesh, which must outlive it. Faces that are not valid
  // get no edges.
  explicit LX_MeshTopology(const LX_Mesh* mesh);

  const LX_Mesh* Mesh() const { return m_mesh; }
  // The mesh's tree (null without a mesh).
  const class LX_MeshTreeNode* MeshTree() const;

  int TopVertexCount() const { return m_topv_count; }
  int TopEdgeCount() const { return m_tope.Count(); }
  int TopFaceCount() const { return m_topf.Count(); }
  // The topological vertex of a mesh vertex, or -1.
  int TopVertexOf(int mesh_vertex_index) const;
  // The edge between two topological vertices, or -1.
  int TopEdge(int topv0, int topv1) const;
  LX_3dPoint TopVertexPoint(int topv_index) const;
  bool IsValid() const { return m_mesh != nullptr; }

  LX_SimpleArray<int> m_topv_map;                 // mesh vertex -> topological vertex
  LX_SimpleArray<int> m_topv_vertex;              // topological vertex -> its first mesh vertex
  LX_SimpleArray<LX_MeshTopologyEdge> m_tope;
  LX_SimpleArray<LX_MeshTopologyFace> m_topf;

 private:
  const LX_Mesh* m_mesh = nullptr;
  int m_topv_count = 0;
  std::vector<std::pair<uint64_t, int>> m_edge_keys;   // sorted: vertex pair -> edge
};

class LX_MeshTreeNode {
 public:
  // Appends the events where the segment line meets the mesh (see the top
  // of this file) and answers how many were appended. An invalid line
  // appends nothing.
  int IntersectLine(const LX_Line& line, LX_SimpleArray<LX_CMX_EVENT>& events, double tolerance = 0.0,
                    double overlapTolerance = 0.0) const;

  const LX_BoundingBox& BoundingBox() const { return m_bbox; }
  const LX_MeshTreeNode* Down(int i) const { return (i == 0 || i == 1) ? m_down[i] : nullptr; }
  // A leaf's faces (empty for an inner node).
  int FaceCount() const { return m_face_count; }
  const LX_Mesh* Mesh() const { return m_mesh; }

 private:
  friend class LX_MeshTree;
  void Collect(const LX_Line& line, double reach, std::vector<int>& faces) const;

  LX_BoundingBox m_bbox;
  const LX_MeshTreeNode* m_down[2] = {nullptr, nullptr};
  const int* m_faces = nullptr;
  int m_face_count = 0;
  const LX_Mesh* m_mesh = nullptr;
  const LX_MeshTopology* m_topology = nullptr;
};

// The tree's storage: the nodes and the face order they point into.
class LX_MeshTree {
 public:
  // Builds the tree of mesh (and its topology), which must outlive it.
  LX_MeshTree(const LX_Mesh& mesh, const LX_MeshTopology& topology);
  LX_MeshTree(const LX_MeshTree&) = delete;
  LX_MeshTree& operator=(const LX_MeshTree&) = delete;

  // The root; null for a mesh without faces.
  const LX_MeshTreeNode* Root() const { return m_nodes.empty() ? nullptr : m_nodes.front().get(); }

 private:
  LX_MeshTreeNode* Build(int begin, int end, const std::vector<LX_BoundingBox>& boxes);

  const LX_Mesh& m_mesh;
  const LX_MeshTopology& m_topology;
  std::vector<int> m_order;
  std::vector<std::unique_ptr<LX_MeshTreeNode>> m_nodes;
};
