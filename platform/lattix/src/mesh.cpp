/*
 * Holds a mesh of triangles and quads: builds it vertex by vertex or by joining meshes, checks it,
 * transforms it and stores it in an archive. Faces refer to vertices by index, so vertices must be
 * appended before the faces that use them. Normals, texture coordinates, colours and curvature run
 * parallel to the vertices, and IsValid wants them absent or exactly as long; Append and Transform
 * drop an array they cannot carry on. The archive readers fill a temporary and replace the object
 * at the end, so a failed read changes nothing.
 */
#include "lattix/mesh.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <new>
#include <tuple>
#include <utility>
#include <vector>

#include "lattix/archive.h"
#include "lattix/error.h"
#include "lattix/xform.h"

namespace {

LX_Object* CreateMesh() { return new (std::nothrow) LX_Mesh(); }
bool CopyMesh(const LX_Object* src, LX_Object* dst) {
  auto* s = dynamic_cast<const LX_Mesh*>(src);
  auto* d = dynamic_cast<LX_Mesh*>(dst);
  if (s == nullptr || d == nullptr) return false;
  if (s != d) *d = *s;
  return true;
}

const LX_ClassId g_mesh_class_id("LX_Mesh", "LX_Geometry", CreateMesh, CopyMesh, "7A3F0D26-51C8-4E9B-8B47-2D60C1E9A5F3");

// Reads a count that must be 0 or `vertices`.
bool CountMatches(int count, int vertices) { return count == 0 || count == vertices; }

}  // namespace

// ---- LX_MeshFace ----

bool LX_MeshFace::IsValid(int vertex_count) const {
  for (int i = 0; i < 4; ++i)
    if (vi[i] < 0 || vi[i] >= vertex_count) return false;
  // A triangle stores its third corner twice, so vi[2] == vi[3] is allowed: (0, 1, 2, 2) is a
  // triangle, while (0, 1, 2, 0) fails the next test.
  if (vi[0] == vi[1] || vi[1] == vi[2] || vi[0] == vi[2]) return false;
  if (vi[2] != vi[3] && (vi[3] == vi[0] || vi[3] == vi[1])) return false;
  return true;
}

void LX_MeshFace::Flip() {
  // The first corner stays in place. Triangle (0, 1, 2, 2) becomes (0, 2, 1, 1), where the last
  // slot must follow the new third corner for the face to remain a triangle; quad (0, 1, 2, 3)
  // becomes (0, 3, 2, 1).
  if (IsTriangle()) {
    std::swap(vi[1], vi[2]);
    vi[3] = vi[2];
  } else {
    std::swap(vi[1], vi[3]);
  }
}

// ---- LX_MeshParameters ----

bool operator==(const LX_MeshParameters& a, const LX_MeshParameters& b) {
  return a.m_bComputeCurvature == b.m_bComputeCurvature && a.m_bSimplePlanes == b.m_bSimplePlanes &&
         a.m_bRefine == b.m_bRefine && a.m_bJaggedSeams == b.m_bJaggedSeams && a.m_face_type == b.m_face_type &&
         a.m_grid_min_count == b.m_grid_min_count && a.m_grid_max_count == b.m_grid_max_count &&
         a.m_tolerance == b.m_tolerance && a.m_relative_tolerance == b.m_relative_tolerance &&
         a.m_min_edge_length == b.m_min_edge_length && a.m_max_edge_length == b.m_max_edge_length &&
         a.m_grid_aspect_ratio == b.m_grid_aspect_ratio && a.m_grid_angle == b.m_grid_angle &&
         a.m_refine_angle == b.m_refine_angle;
}

bool LX_MeshParameters::Write(LX_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  // Read takes the fields in this same order, so a change here needs the same change there.
  bool ok = archive.WriteBool(m_bComputeCurvature) && archive.WriteBool(m_bSimplePlanes) &&
            archive.WriteBool(m_bRefine) && archive.WriteBool(m_bJaggedSeams) && archive.WriteInt(m_face_type) &&
            archive.WriteInt(m_grid_min_count) && archive.WriteInt(m_grid_max_count) &&
            archive.WriteDouble(m_tolerance) && archive.WriteDouble(m_relative_tolerance) &&
            archive.WriteDouble(m_min_edge_length) && archive.WriteDouble(m_max_edge_length) &&
            archive.WriteDouble(m_grid_aspect_ratio) && archive.WriteDouble(m_grid_angle) &&
            archive.WriteDouble(m_refine_angle);
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool LX_MeshParameters::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  LX_MeshParameters p;
  bool ok = major == 1 && archive.ReadBool(&p.m_bComputeCurvature) && archive.ReadBool(&p.m_bSimplePlanes) &&
            archive.ReadBool(&p.m_bRefine) && archive.ReadBool(&p.m_bJaggedSeams) &&
            archive.ReadInt(&p.m_face_type) && archive.ReadInt(&p.m_grid_min_count) &&
            archive.ReadInt(&p.m_grid_max_count) && archive.ReadDouble(&p.m_tolerance) &&
            archive.ReadDouble(&p.m_relative_tolerance) && archive.ReadDouble(&p.m_min_edge_length) &&
            archive.ReadDouble(&p.m_max_edge_length) && archive.ReadDouble(&p.m_grid_aspect_ratio) &&
            archive.ReadDouble(&p.m_grid_angle) && archive.ReadDouble(&p.m_refine_angle);
  if (!archive.EndReadChunk()) ok = false;
  if (ok) *this = p;
  return ok;
}

// ---- LX_Mesh ----

const LX_ClassId* LX_Mesh::StaticClassId() { return &g_mesh_class_id; }
const LX_ClassId* LX_Mesh::ClassId() const { return &g_mesh_class_id; }

LX_BoundingBox LX_Mesh::BoundingBox() const {
  LX_BoundingBox box;
  for (const LX_3fPoint& p : m_V) box.Set(p.ToDouble(), true);
  return box;
}

bool LX_Mesh::IsValid(LX_TextLog*) const {
  const int n = m_V.Count();
  if (n == 0 || m_F.Count() == 0) return false;
  if (!CountMatches(m_N.Count(), n) || !CountMatches(m_T.Count(), n) || !CountMatches(m_C.Count(), n) ||
      !CountMatches(m_K.Count(), n))
    return false;
  for (const LX_MeshFace& f : m_F)
    if (!f.IsValid(n)) return false;
  return true;
}

int LX_Mesh::TriangleCount() const {
  int count = 0;
  for (const LX_MeshFace& f : m_F)
    if (f.IsTriangle()) ++count;
  return count;
}

int LX_Mesh::QuadCount() const { return m_F.Count() - TriangleCount(); }

bool LX_Mesh::IsClosed() const {
  if (m_V.Count() == 0 || m_F.Count() == 0) return false;
  // Vertices at one position are one topological vertex: sorted by
  // position, each run of equal positions gets one id.
  const size_t n = static_cast<size_t>(m_V.Count());
  auto key = [this](int i) { return std::make_tuple(m_V[i].x, m_V[i].y, m_V[i].z); };
  std::vector<int> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<int>(i);
  std::sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
  std::vector<int> top(n);
  int id = -1;
  for (size_t i = 0; i < n; ++i) {
    // In sorted order, not being less than the one before means being equal. Positions A, B, A at
    // indices 0, 1, 2 with A < B put the two A's next to each other and give top = {0, 1, 0}.
    if (i == 0 || key(order[i - 1]) < key(order[i])) ++id;
    top[static_cast<size_t>(order[i])] = id;
  }
  // Every edge between two topological vertices must be used exactly twice.
  std::vector<uint64_t> edges;
  edges.reserve(static_cast<size_t>(m_F.Count()) * 4);
  for (const LX_MeshFace& f : m_F) {
    if (!f.IsValid(m_V.Count())) return false;
    const int corners = f.IsTriangle() ? 3 : 4;
    for (int i = 0; i < corners; ++i) {
      uint32_t a = static_cast<uint32_t>(top[static_cast<size_t>(f.vi[i])]);
      uint32_t b = static_cast<uint32_t>(top[static_cast<size_t>(f.vi[(i + 1) % corners])]);
      // A side whose ends share a position has no length and joins nothing.
      if (a == b) continue;
      // With the lower id first, a side from 5 to 2 and its neighbour's from 2 to 5 give one key,
      // so sorting puts them together.
      if (a > b) std::swap(a, b);
      edges.push_back((uint64_t(a) << 32) | b);
    }
  }
  if (edges.empty()) return false;
  std::sort(edges.begin(), edges.end());
  for (size_t i = 0; i < edges.size();) {
    size_t j = i;
    while (j < edges.size() && edges[j] == edges[i]) ++j;
    // One use marks an open border, three or more a place where several sheets meet. The direction
    // of the sides is not compared.
    if (j - i != 2) return false;
    i = j;
  }
  return true;
}

// Returns the new vertex's index for use in faces. A normal or texture coordinate has to be given
// for every vertex or for none, otherwise the array lengths part and IsValid fails.
int LX_Mesh::AppendVertex(const LX_3dPoint& point, const LX_3dVector* normal, const LX_2dPoint* tc) {
  m_V.Append(LX_3fPoint(point));
  if (normal != nullptr) m_N.Append(LX_3fVector(*normal));
  if (tc != nullptr) m_T.Append(LX_2fPoint(static_cast<float>(tc->x), static_cast<float>(tc->y)));
  return m_V.Count() - 1;
}

bool LX_Mesh::AppendTriangle(int a, int b, int c) {
  LX_MeshFace f;
  f.vi[0] = a;
  f.vi[1] = b;
  f.vi[2] = c;
  // Repeating the third corner marks a triangle. The face is checked against the vertices present
  // now, and a refused one leaves the mesh as it was.
  f.vi[3] = c;
  if (!f.IsValid(m_V.Count())) return false;
  m_F.Append(f);
  return true;
}

bool LX_Mesh::AppendQuad(int a, int b, int c, int d) {
  LX_MeshFace f;
  f.vi[0] = a;
  f.vi[1] = b;
  f.vi[2] = c;
  f.vi[3] = d;
  if (!f.IsValid(m_V.Count())) return false;
  m_F.Append(f);
  return true;
}

bool LX_Mesh::ComputeVertexNormals() {
  const int n = m_V.Count();
  if (n == 0 || m_F.Count() == 0) return false;
  std::vector<LX_3dVector> sum(static_cast<size_t>(n));
  for (const LX_MeshFace& f : m_F) {
    if (!f.IsValid(n)) continue;
    const LX_3dPoint a = m_V[f.vi[0]].ToDouble(), b = m_V[f.vi[1]].ToDouble();
    const LX_3dPoint c = m_V[f.vi[2]].ToDouble(), d = m_V[f.vi[3]].ToDouble();
    // The product keeps its natural length, twice the area for a triangle, so larger faces weigh
    // more in the sum. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1), length 1 for an area of
    // 0.5. A quad uses its two diagonals.
    const LX_3dVector normal = f.IsTriangle() ? LX_CrossProduct(b - a, c - a) : LX_CrossProduct(c - a, d - b);
    const int corners = f.IsTriangle() ? 3 : 4;
    for (int i = 0; i < corners; ++i) sum[static_cast<size_t>(f.vi[i])] += normal;
  }
  m_N.SetCount(n);
  for (int i = 0; i < n; ++i) {
    LX_3dVector v = sum[static_cast<size_t>(i)];
    // The sum is zero for a vertex no valid face uses, or where opposite faces cancel; the Z axis
    // then stands in so that m_N holds a unit vector.
    if (!v.Unitize()) v = LX_3dVector::ZAxis;
    m_N[i] = LX_3fVector(v);
  }
  return true;
}

bool LX_Mesh::Append(const LX_Mesh& mesh) {
  if (&mesh == this) {
    // Appending straight from this mesh would read arrays while they grow and may move, so a copy
    // serves as the source.
    const LX_Mesh copy(mesh);
    return Append(copy);
  }
  const int base = m_V.Count();
  // An attribute survives if both meshes have it, or if the incoming one has it and this mesh has
  // no vertices yet. Otherwise its array is emptied below, since it would cover just part of the
  // vertices.
  const bool normals = (base == 0 || HasVertexNormals()) && mesh.HasVertexNormals();
  const bool tcs = (base == 0 || HasTextureCoordinates()) && mesh.HasTextureCoordinates();
  const bool colors = (base == 0 || HasVertexColors()) && mesh.HasVertexColors();
  m_V.Append(mesh.m_V.Count(), mesh.m_V.Array());
  if (normals) m_N.Append(mesh.m_N.Count(), mesh.m_N.Array()); else m_N.Empty();
  if (tcs) m_T.Append(mesh.m_T.Count(), mesh.m_T.Array()); else m_T.Empty();
  if (colors) m_C.Append(mesh.m_C.Count(), mesh.m_C.Array()); else m_C.Empty();
  m_K.Empty();
  for (LX_MeshFace f : mesh.m_F) {
    // With 8 vertices already here, the incoming triangle (0, 1, 2, 2) becomes (8, 9, 10, 10).
    for (int& i : f.vi) i += base;
    m_F.Append(f);
  }
  return true;
}

void LX_Mesh::Destroy() {
  m_V.Empty();
  m_N.Empty();
  m_T.Empty();
  m_C.Empty();
  m_K.Empty();
  m_F.Empty();
}

bool LX_Mesh::Transform(const LX_Xform& xform) {
  for (LX_3fPoint& p : m_V) p = LX_3fPoint(xform * p.ToDouble());
  if (m_N.Count() > 0) {
    // Normals go through the inverse transpose, which keeps them perpendicular to the surface
    // under uneven scaling: doubling x takes (1, 1, 0) to (0.5, 1, 0) before it is made unit
    // length, whereas the plain transform would give (2, 1, 0).
    LX_Xform normal_xform = xform.Inverse();
    normal_xform.Transpose();
    for (LX_3fVector& n : m_N) {
      LX_3dVector v = normal_xform * n.ToDouble();
      v.Unitize();
      n = LX_3fVector(v);
    }
  }
  // A mirror turns the faces inside out; reversing their corners keeps each
  // face facing the way its (transformed) normals point.
  if (xform.Determinant() < 0)
    for (LX_MeshFace& f : m_F) f.Flip();
  m_K.Empty();
  return LX_Geometry::Transform(xform);
}

bool LX_Mesh::Write(LX_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  const int n = m_V.Count();
  // An optional count is written as 0 or n, the two values Read accepts. Curvature is not stored.
  const int normals = HasVertexNormals() ? n : 0;
  const int tcs = HasTextureCoordinates() ? n : 0;
  const int colors = HasVertexColors() ? n : 0;
  bool ok = archive.WriteInt(n) && archive.WriteInt(m_F.Count()) && archive.WriteInt(normals) &&
            archive.WriteInt(tcs) && archive.WriteInt(colors);
  // The points go out as one run of floats, which relies on a point being three packed floats and
  // nothing else.
  if (ok && n > 0) ok = archive.WriteFloat(static_cast<size_t>(n) * 3, &m_V.Array()->x);
  if (ok && normals > 0) ok = archive.WriteFloat(static_cast<size_t>(n) * 3, &m_N.Array()->x);
  if (ok && tcs > 0) ok = archive.WriteFloat(static_cast<size_t>(n) * 2, &m_T.Array()->x);
  for (int i = 0; ok && i < colors; ++i) ok = archive.WriteColor(m_C[i]);
  if (ok && m_F.Count() > 0) ok = archive.WriteInt(static_cast<size_t>(m_F.Count()) * 4, m_F.Array()->vi);
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool LX_Mesh::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  LX_Mesh m;
  int n = 0, faces = 0, normals = 0, tcs = 0, colors = 0;
  bool ok = major == 1 && archive.ReadInt(&n) && archive.ReadInt(&faces) && archive.ReadInt(&normals) &&
            archive.ReadInt(&tcs) && archive.ReadInt(&colors);
  if (ok) {
    ok = n >= 0 && faces >= 0 && CountMatches(normals, n) && CountMatches(tcs, n) && CountMatches(colors, n);
    // Nothing is allocated for more than the chunk can hold.
    const uint64_t needed = static_cast<uint64_t>(n) * 12 + static_cast<uint64_t>(normals) * 12 +
                            static_cast<uint64_t>(tcs) * 8 + static_cast<uint64_t>(colors) * 4 +
                            static_cast<uint64_t>(faces) * 16;
    // Eight vertices with normals and six faces need 96 + 96 + 96 = 288 bytes. ok is tested first
    // because a negative count would wrap in the casts above and make the sum meaningless.
    if (ok && needed > archive.CurrentChunkRemaining()) {
      LX_ERROR("mesh counts claim more data than the record holds");
      ok = false;
    }
  }
  if (ok && n > 0) {
    m.m_V.SetCount(n);
    ok = archive.ReadFloat(static_cast<size_t>(n) * 3, &m.m_V.Array()->x);
  }
  if (ok && normals > 0) {
    m.m_N.SetCount(n);
    ok = archive.ReadFloat(static_cast<size_t>(n) * 3, &m.m_N.Array()->x);
  }
  if (ok && tcs > 0) {
    m.m_T.SetCount(n);
    ok = archive.ReadFloat(static_cast<size_t>(n) * 2, &m.m_T.Array()->x);
  }
  if (ok && colors > 0) {
    m.m_C.SetCount(n);
    for (int i = 0; ok && i < colors; ++i) ok = archive.ReadColor(m.m_C[i]);
  }
  if (ok && faces > 0) {
    m.m_F.SetCount(faces);
    ok = archive.ReadInt(static_cast<size_t>(faces) * 4, m.m_F.Array()->vi);
    for (int i = 0; ok && i < faces; ++i) {
      // A loaded face is tested for range but not for repeated corners; IsClosed and
      // ComputeVertexNormals call IsValid on the face for that.
      for (int v : m.m_F[i].vi)
        if (v < 0 || v >= n) ok = false;
    }
    if (!ok) LX_ERROR("mesh face names a vertex outside the mesh");
  }
  if (!archive.EndReadChunk()) ok = false;
  if (!ok) return false;
  m_V = std::move(m.m_V);
  m_N = std::move(m.m_N);
  m_T = std::move(m.m_T);
  m_C = std::move(m.m_C);
  // The record holds no curvature, and the old values belong to the replaced vertices.
  m_K.Empty();
  m_F = std::move(m.m_F);
  return true;
}
