/*
 * Finds where a line segment meets a mesh, as a list of point and overlap events in order along
 * it. A mesh's topology, which merges vertices at one position and numbers the edges between them,
 * and its tree of nested boxes over the faces are built on request and kept in a locked cache
 * until the vertices or faces change. A query walks the tree to gather nearby faces, works out
 * events face by face, sorts them and drops repeats. The topology has to exist before the tree,
 * because hits are labelled with its vertex and edge numbers.
 */
#include "lattix/meshtree.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <tuple>
#include <utility>

#include "lattix/archive.h"
#include "lattix/mesh.h"

namespace {

// Faces a leaf holds at most.
constexpr int kLeafFaces = 4;

uint64_t EdgeKey(int a, int b) {
  // Both directions of an edge give one key: (7, 2) and (2, 7) both put 2 in the high half and 7
  // in the low half.
  if (a > b) std::swap(a, b);
  return (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
}

int CornerCount(const LX_MeshFace& f) { return f.IsTriangle() ? 3 : 4; }

double LargestCoordinate(const LX_BoundingBox& box) {
  if (!box.IsValid()) return 0.0;
  double m = 0.0;
  for (int i = 0; i < 3; ++i) m = std::max({m, std::fabs(box.m_min[i]), std::fabs(box.m_max[i])});
  return m;
}

double LargestCoordinate(const LX_3dPoint& p) { return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}); }

// The segment's parameter interval inside the box grown by reach; false
// when it misses.
bool SegmentMeetsBox(const LX_Line& line, const LX_BoundingBox& box, double reach) {
  if (!box.IsValid()) return false;
  double lo = 0.0, hi = 1.0;
  const LX_3dVector d = line.Direction();
  for (int i = 0; i < 3; ++i) {
    const double bmin = box.m_min[i] - reach, bmax = box.m_max[i] + reach;
    // There is no movement along this axis: the start alone decides, and the division below would
    // be by zero.
    if (d[i] == 0.0) {
      if (line.from[i] < bmin || line.from[i] > bmax) return false;
      continue;
    }
    // The segment is between the box's two planes on this axis from t0 to t1. From x = -1 with d =
    // 4 and a box from 0 to 1, without reach, that is 0.25 to 0.5. The box is met if the three
    // intervals and 0..1 have a common part.
    double t0 = (bmin - line.from[i]) / d[i], t1 = (bmax - line.from[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    if (lo > hi) return false;
  }
  return true;
}

double SegmentDistance(const LX_3dPoint& p, const LX_3dPoint& a, const LX_3dPoint& b) {
  return LX_Line(a, b).DistanceTo(p);
}

}  // namespace

// ---- LX_MeshTopology ----

LX_MeshTopology::LX_MeshTopology(const LX_Mesh* mesh) : m_mesh(mesh) {
  if (mesh == nullptr) return;
  const int n = mesh->VertexCount();
  // Vertices at one position are one topological vertex.
  std::vector<int> order(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
  auto key = [mesh](int i) { return std::make_tuple(mesh->m_V[i].x, mesh->m_V[i].y, mesh->m_V[i].z); };
  // The sort is stable, so the lowest mesh index leads its run and becomes the vertex that stands
  // for the position in m_topv_vertex.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
  m_topv_map.SetCount(n);
  for (int i = 0; i < n; ++i) {
    const int v = order[static_cast<size_t>(i)];
    if (i == 0 || key(order[static_cast<size_t>(i - 1)]) < key(v)) {
      m_topv_vertex.Append(v);
      ++m_topv_count;
    }
    m_topv_map[v] = m_topv_count - 1;
  }
  // Every side of every face, sorted by the pair of topological vertices
  // it joins: each run of one pair is one edge.
  struct Side {
    uint64_t key;
    int face;
    int corner;
  };
  std::vector<Side> sides;
  m_topf.SetCount(mesh->FaceCount());
  for (int f = 0; f < mesh->FaceCount(); ++f) {
    LX_MeshTopologyFace& tf = m_topf[f];
    for (int i = 0; i < 4; ++i) {
      tf.m_topei[i] = -1;
      tf.m_reve[i] = false;
    }
    const LX_MeshFace& face = mesh->m_F[f];
    if (!face.IsValid(n)) continue;
    const int corners = CornerCount(face);
    for (int i = 0; i < corners; ++i) {
      const int a = m_topv_map[face.vi[i]], b = m_topv_map[face.vi[(i + 1) % corners]];
      if (a == b) continue;
      sides.push_back({EdgeKey(a, b), f, i});
      // The edge stores its lower vertex first, so a side running from 5 to 2 is marked reversed.
      tf.m_reve[i] = a > b;
    }
  }
  // Edges are numbered in key order, which leaves m_edge_keys sorted as TopEdge's binary search
  // needs.
  std::stable_sort(sides.begin(), sides.end(), [](const Side& a, const Side& b) { return a.key < b.key; });
  for (size_t i = 0; i < sides.size(); ++i) {
    if (i == 0 || sides[i - 1].key != sides[i].key) {
      LX_MeshTopologyEdge& edge = m_tope.AppendNew();
      edge.m_topvi[0] = static_cast<int>(sides[i].key >> 32);
      edge.m_topvi[1] = static_cast<int>(sides[i].key & 0xFFFFFFFFu);
      m_edge_keys.emplace_back(sides[i].key, m_tope.Count() - 1);
    }
    const int e = m_tope.Count() - 1;
    ++m_tope[e].m_topf_count;
    m_topf[sides[i].face].m_topei[sides[i].corner] = e;
  }
}

const LX_MeshTreeNode* LX_MeshTopology::MeshTree() const { return m_mesh ? m_mesh->MeshTree() : nullptr; }

int LX_MeshTopology::TopVertexOf(int mesh_vertex_index) const {
  const int* v = m_topv_map.At(mesh_vertex_index);
  return v ? *v : -1;
}

int LX_MeshTopology::TopEdge(int topv0, int topv1) const {
  const uint64_t k = EdgeKey(topv0, topv1);
  // Edge indices start at 0, so a pair with -1 sorts just before the real entry for k and the
  // search lands on that entry.
  auto it = std::lower_bound(m_edge_keys.begin(), m_edge_keys.end(), std::make_pair(k, -1));
  return it != m_edge_keys.end() && it->first == k ? it->second : -1;
}

LX_3dPoint LX_MeshTopology::TopVertexPoint(int topv_index) const {
  const int* v = m_topv_vertex.At(topv_index);
  if (v == nullptr || m_mesh == nullptr) return LX_3dPoint();
  return m_mesh->m_V[*v].ToDouble();
}

// ---- LX_MeshTree ----

LX_MeshTree::LX_MeshTree(const LX_Mesh& mesh, const LX_MeshTopology& topology) : m_mesh(mesh), m_topology(topology) {
  std::vector<LX_BoundingBox> boxes(static_cast<size_t>(mesh.FaceCount()));
  for (int f = 0; f < mesh.FaceCount(); ++f) {
    const LX_MeshFace& face = mesh.m_F[f];
    // Invalid faces stay out of the tree, so a query does not report them; boxes is still indexed
    // by face number.
    if (!face.IsValid(mesh.VertexCount())) continue;
    for (int i = 0; i < CornerCount(face); ++i)
      boxes[static_cast<size_t>(f)].Set(mesh.m_V[face.vi[i]].ToDouble(), true);
    m_order.push_back(f);
  }
  if (!m_order.empty()) Build(0, static_cast<int>(m_order.size()), boxes);
}

LX_MeshTreeNode* LX_MeshTree::Build(int begin, int end, const std::vector<LX_BoundingBox>& boxes) {
  // The vector owns the nodes through pointers, so node stays good when the recursive calls make
  // the vector grow.
  m_nodes.push_back(std::make_unique<LX_MeshTreeNode>());
  LX_MeshTreeNode* node = m_nodes.back().get();
  node->m_mesh = &m_mesh;
  node->m_topology = &m_topology;
  LX_BoundingBox centres;
  for (int i = begin; i < end; ++i) {
    const LX_BoundingBox& b = boxes[static_cast<size_t>(m_order[static_cast<size_t>(i)])];
    node->m_bbox.Union(b);
    centres.Set(b.Center(), true);
  }
  if (end - begin <= kLeafFaces) {
    // A leaf points into m_order, which therefore must not change size once building starts; later
    // partitioning moves entries in other ranges.
    node->m_faces = m_order.data() + begin;
    node->m_face_count = end - begin;
    return node;
  }
  const LX_3dVector extent = centres.Diagonal();
  const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
  // Splitting by count leaves neither half empty, even if the centres coincide, so the recursion
  // ends. Nine faces give 4 and 5, and the 5 give 2 and 3.
  const int mid = (begin + end) / 2;
  std::nth_element(m_order.begin() + begin, m_order.begin() + mid, m_order.begin() + end, [&](int a, int b) {
    return boxes[static_cast<size_t>(a)].Center()[axis] < boxes[static_cast<size_t>(b)].Center()[axis];
  });
  node->m_down[0] = Build(begin, mid, boxes);
  node->m_down[1] = Build(mid, end, boxes);
  return node;
}

// ---- LX_MeshTreeNode ----

void LX_MeshTreeNode::Collect(const LX_Line& line, double reach, std::vector<int>& faces) const {
  if (!SegmentMeetsBox(line, m_bbox, reach)) return;
  for (int i = 0; i < m_face_count; ++i) faces.push_back(m_faces[i]);
  for (const LX_MeshTreeNode* down : m_down)
    if (down) down->Collect(line, reach, faces);
}

namespace {

// Works out one face's events for IntersectLine.
class FaceHits {
 public:
  FaceHits(const LX_Mesh& mesh, const LX_MeshTopology& topology, const LX_Line& line, double tol, double overlap_tol)
      : m_mesh(mesh), m_top(topology), m_line(line), m_d(line.Direction()), m_tol(tol), m_overlap_tol(overlap_tol) {}

  // Loads the face into m_face, m_corners and m_P, which the private methods read, so one object
  // handles one face at a time. Point hits go straight to events; overlaps are gathered first,
  // since pieces may need joining.
  void Add(int f, std::vector<LX_CMX_EVENT>& events) {
    const LX_MeshFace& face = m_mesh.m_F[f];
    m_face = f;
    m_corners = CornerCount(face);
    for (int i = 0; i < m_corners; ++i) m_P[i] = m_mesh.m_V[face.vi[i]].ToDouble();
    std::vector<std::pair<double, double>> overlaps;
    const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int k = 0; k < m_corners - 2; ++k) Triangle(triangles[k], events, overlaps);
    // A quad's two halves give pieces of one overlap that meet at the diagonal.
    std::sort(overlaps.begin(), overlaps.end());
    const double len = m_d.Length();
    for (size_t i = 0; i < overlaps.size();) {
      double lo = overlaps[i].first, hi = overlaps[i].second;
      size_t j = i + 1;
      // Parameters times len are distances. With len 10 and m_tol 0.01, pieces 0.2..0.5 and
      // 0.5005..0.8 are 0.005 apart and become 0.2..0.8.
      for (; j < overlaps.size() && (overlaps[j].first - hi) * len <= m_tol; ++j) hi = std::max(hi, overlaps[j].second);
      i = j;
      // An overlap no longer than the tolerance counts as a single point at its middle.
      if ((hi - lo) * len <= m_tol) {
        events.push_back(PointEvent(0.5 * (lo + hi)));
        continue;
      }
      LX_CMX_EVENT e;
      e.m_type = LX_CMX_EVENT::cmx_overlap;
      e.m_M[0] = MeshPoint(lo);
      e.m_M[1] = MeshPoint(hi);
      e.m_C[0] = lo;
      e.m_C[1] = hi;
      events.push_back(e);
    }
  }

 private:
  void Triangle(const int (&c)[3], std::vector<LX_CMX_EVENT>& events,
                std::vector<std::pair<double, double>>& overlaps) {
    const LX_3dPoint &a = m_P[c[0]], &b = m_P[c[1]], &cc = m_P[c[2]];
    LX_3dVector n = LX_CrossProduct(b - a, cc - a);
    if (!n.Unitize()) return;
    const double d0 = n * (m_line.from - a), d1 = n * (m_line.to - a);
    if (std::fabs(d0) <= m_overlap_tol && std::fabs(d1) <= m_overlap_tol) {
      // The segment lies in the triangle's plane: clip it by the three sides.
      double lo = 0.0, hi = 1.0;
      for (int i = 0; i < 3; ++i) {
        const LX_3dPoint& e0 = m_P[c[i]];
        const LX_3dPoint& e1 = m_P[c[(i + 1) % 3]];
        LX_3dVector inward = LX_CrossProduct(n, e1 - e0);
        if (!inward.Unitize()) return;
        // f0 + slope * u is how far inside this side the segment is, widened by m_tol. f0 = -1 and
        // slope = 4 reach zero at u = 0.25; a rising value sets where the overlap begins, a
        // falling one where it ends.
        const double f0 = inward * (m_line.from - e0) + m_tol, slope = inward * m_d;
        if (slope == 0.0) {
          if (f0 < 0.0) return;
          continue;
        }
        const double u = -f0 / slope;
        if (slope > 0.0) lo = std::max(lo, u); else hi = std::min(hi, u);
        if (lo > hi) return;
      }
      overlaps.emplace_back(lo, hi);
      return;
    }
    if (d0 == d1) return;   // parallel, off the plane
    if ((d0 > m_tol && d1 > m_tol) || (d0 < -m_tol && d1 < -m_tol)) return;
    // The signed distance changes linearly, so d0 = 3 and d1 = -1 cross at 3 / 4 = 0.75. Clamping
    // handles an end that stops within tolerance of the plane: 2 and 0.001 give about 1.0005,
    // taken as 1.
    const double u = std::clamp(d0 / (d0 - d1), 0.0, 1.0);
    const LX_3dPoint x = m_line.PointAt(u);
    for (int i = 0; i < 3; ++i) {
      const LX_3dPoint& e0 = m_P[c[i]];
      const LX_3dPoint& e1 = m_P[c[(i + 1) % 3]];
      LX_3dVector inward = LX_CrossProduct(n, e1 - e0);
      if (!inward.Unitize() || inward * (x - e0) < -m_tol) return;
    }
    events.push_back(PointEvent(u));
  }

  LX_CMX_EVENT PointEvent(double u) const {
    LX_CMX_EVENT e;
    e.m_type = LX_CMX_EVENT::cmx_point;
    e.m_M[0] = MeshPoint(u);
    e.m_C[0] = u;
    return e;
  }

  // The point at line parameter u on this face, with its component and its
  // corner weights.
  LX_MESH_POINT MeshPoint(double u) const {
    LX_MESH_POINT m;
    m.m_P = m_line.PointAt(u);
    m.m_mesh = &m_mesh;
    m.m_face_index = m_face;
    Weights(m.m_P, m.m_t);
    const LX_MeshFace& face = m_mesh.m_F[m_face];
    // Corners are tried before sides, because a point at a corner also lies on both sides there.
    // Faces around one vertex must name the same component for IntersectLine to recognise their
    // hits as one.
    int best = -1;
    double nearest = m_tol;
    for (int i = 0; i < m_corners; ++i) {
      const double d = m.m_P.DistanceTo(m_P[i]);
      if (d <= nearest) {
        nearest = d;
        best = i;
      }
    }
    if (best >= 0) {
      m.m_ci = LX_COMPONENT_INDEX(LX_COMPONENT_INDEX::meshtop_vertex, m_top.TopVertexOf(face.vi[best]));
      return m;
    }
    nearest = m_tol;
    for (int i = 0; i < m_corners; ++i) {
      const double d = SegmentDistance(m.m_P, m_P[i], m_P[(i + 1) % m_corners]);
      if (d <= nearest) {
        nearest = d;
        best = i;
      }
    }
    const LX_MeshTopologyFace* tf = m_top.m_topf.At(m_face);
    // A side without an edge has -1 here, and the point is then labelled with the face.
    if (best >= 0 && tf != nullptr && tf->m_topei[best] >= 0) {
      m.m_ci = LX_COMPONENT_INDEX(LX_COMPONENT_INDEX::meshtop_edge, tf->m_topei[best]);
      return m;
    }
    m.m_ci = LX_COMPONENT_INDEX(LX_COMPONENT_INDEX::mesh_face, m_face);
    return m;
  }

  // Corner weights of p: barycentric in the half of the face that holds it.
  void Weights(const LX_3dPoint& p, double (&t)[4]) const {
    for (double& w : t) w = 0.0;
    const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    // Both halves of a quad are tried and the one that p is least outside of wins, the first on a
    // tie. Weights 1.2, -0.2, 0 count as 0.2 outside; weights with no negative count as 0.
    double best_outside = HUGE_VAL;
    for (int k = 0; k < m_corners - 2; ++k) {
      const int* c = triangles[k];
      const LX_3dPoint &a = m_P[c[0]], &b = m_P[c[1]], &cc = m_P[c[2]];
      const LX_3dVector n = LX_CrossProduct(b - a, cc - a);
      const double area = n * n;
      if (!(area > 0.0)) continue;
      // n is as long as twice the triangle's area, so dividing by n * n gives each corner's share
      // of the whole, and a weight turns negative when p is beyond the side opposite its corner.
      double w[3] = {(n * LX_CrossProduct(b - p, cc - p)) / area, (n * LX_CrossProduct(cc - p, a - p)) / area, 0.0};
      w[2] = 1.0 - w[0] - w[1];
      const double outside = -std::min({w[0], w[1], w[2], 0.0});
      if (outside < best_outside) {
        best_outside = outside;
        for (double& x : t) x = 0.0;
        for (int i = 0; i < 3; ++i) t[c[i]] = w[i];
      }
    }
  }

  const LX_Mesh& m_mesh;
  const LX_MeshTopology& m_top;
  const LX_Line& m_line;
  const LX_3dVector m_d;
  const double m_tol;
  const double m_overlap_tol;
  int m_face = -1;
  int m_corners = 0;
  LX_3dPoint m_P[4];
};

}  // namespace

int LX_MeshTreeNode::IntersectLine(const LX_Line& line, LX_SimpleArray<LX_CMX_EVENT>& events, double tolerance,
                                   double overlapTolerance) const {
  if (m_mesh == nullptr || m_topology == nullptr || !line.IsValid()) return 0;
  // Distances below what the numbers can resolve would lose hits that lie
  // exactly on a vertex or an edge to rounding.
  const double scale =
      std::max({1.0, LargestCoordinate(m_bbox), LargestCoordinate(line.from), LargestCoordinate(line.to)});
  // At a scale of 1000 this is about 1.4e-11. A smaller tolerance passed in, zero included, is
  // raised to it.
  const double rounding = 64.0 * DBL_EPSILON * scale;
  const double tol = std::max(tolerance, rounding);
  const double overlap_tol = std::max(overlapTolerance, rounding);
  std::vector<int> faces;
  // The wider tolerance is used for the box test so that neither kind of hit loses its face here.
  Collect(line, std::max(tol, overlap_tol), faces);
  // Going by face number makes ties come out the same whatever shape the tree has.
  std::sort(faces.begin(), faces.end());
  std::vector<LX_CMX_EVENT> found;
  FaceHits hits(*m_mesh, *m_topology, line, tol, overlap_tol);
  for (int f : faces) hits.Add(f, found);
  std::stable_sort(found.begin(), found.end(),
                   [](const LX_CMX_EVENT& a, const LX_CMX_EVENT& b) { return a.m_C[0] < b.m_C[0]; });
  // One event per vertex or edge that faces share, and one per crossing of
  // a face (a quad's diagonal is met by both its halves).
  const double len = line.Length();
  std::vector<LX_CMX_EVENT> kept;
  for (const LX_CMX_EVENT& e : found) {
    bool same = false;
    // The first of a group of repeats is kept. Six triangles around a vertex the segment goes
    // through yield six events labelled with that vertex, and one survives. Overlaps are kept
    // without this test.
    if (e.m_type == LX_CMX_EVENT::cmx_point) {
      for (const LX_CMX_EVENT& k : kept) {
        if (k.m_type != LX_CMX_EVENT::cmx_point) continue;
        const LX_COMPONENT_INDEX &a = e.m_M[0].m_ci, &b = k.m_M[0].m_ci;
        const bool on_shared_part =
            a.m_type == LX_COMPONENT_INDEX::meshtop_vertex || a.m_type == LX_COMPONENT_INDEX::meshtop_edge;
        const bool shared = a.m_type == b.m_type && a.m_index == b.m_index && on_shared_part;
        const bool again = e.m_M[0].m_face_index == k.m_M[0].m_face_index && a.m_type == b.m_type &&
                           std::fabs(e.m_C[0] - k.m_C[0]) * len <= tol;
        if (shared || again) {
          same = true;
          break;
        }
      }
    }
    if (!same) kept.push_back(e);
  }
  for (const LX_CMX_EVENT& e : kept) events.Append(e);
  return static_cast<int>(kept.size());
}

// ---- The mesh's own topology and tree ----

struct LX_MeshCache::Data {
  // Held while the fields below are checked, built or dropped, so threads asking the same mesh at
  // once build one copy.
  std::mutex lock;
  // What the mesh was when they were made.
  int vertex_count = -1;
  int face_count = -1;
  uint32_t crc = 0;
  std::unique_ptr<LX_MeshTopology> topology;
  std::unique_ptr<LX_MeshTree> tree;
  bool tree_made = false;
};

LX_MeshCache::LX_MeshCache() : m_data(std::make_unique<Data>()) {}
// Nothing is copied: a topology points to the mesh it was made from, so the new mesh has to build
// its own.
LX_MeshCache::LX_MeshCache(const LX_MeshCache&) : m_data(std::make_unique<Data>()) {}
LX_MeshCache& LX_MeshCache::operator=(const LX_MeshCache&) {
  std::lock_guard<std::mutex> guard(m_data->lock);
  m_data->topology.reset();
  m_data->tree.reset();
  m_data->tree_made = false;
  m_data->vertex_count = m_data->face_count = -1;
  return *this;
}
LX_MeshCache::~LX_MeshCache() = default;

namespace {

// Keeps d in step with mesh: drops what was made from other vertices or
// faces. Called with d's lock held.
void Refresh(LX_MeshCache::Data& d, const LX_Mesh& mesh) {
  // The checksum covers the raw vertices and faces, so edits are noticed without being announced,
  // at the cost of reading both arrays on each request. Normals and colours play no part.
  uint32_t crc = LX_CRC32(0, mesh.m_V.SizeOfArray(), mesh.m_V.Array());
  crc = LX_CRC32(crc, mesh.m_F.SizeOfArray(), mesh.m_F.Array());
  if (d.topology && d.vertex_count == mesh.VertexCount() && d.face_count == mesh.FaceCount() && d.crc == crc) return;
  d.tree.reset();
  d.tree_made = false;
  d.topology = std::make_unique<LX_MeshTopology>(&mesh);
  d.vertex_count = mesh.VertexCount();
  d.face_count = mesh.FaceCount();
  d.crc = crc;
}

}  // namespace

// The reference outlives the lock and holds until the mesh is assigned to, destroyed, or asked
// again after an edit.
const LX_MeshTopology& LX_Mesh::Topology() const {
  LX_MeshCache::Data& d = *m_cache.m_data;
  std::lock_guard<std::mutex> guard(d.lock);
  Refresh(d, *this);
  return *d.topology;
}

const LX_MeshTreeNode* LX_Mesh::MeshTree() const {
  LX_MeshCache::Data& d = *m_cache.m_data;
  std::lock_guard<std::mutex> guard(d.lock);
  // Refresh is called directly because Topology would lock the same mutex a second time.
  Refresh(d, *this);
  if (!d.tree_made) {
    d.tree = std::make_unique<LX_MeshTree>(*this, *d.topology);
    d.tree_made = true;
  }
  return d.tree->Root();
}
