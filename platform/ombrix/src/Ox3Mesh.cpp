/*
 * Stores a triangle mesh in flat arrays and can compute texture coordinates for it from a mapping.
 * A build runs Begin, then AddVertex and AddFace in any order, then End; before End the mesh
 * reports no faces and resolves no surface. The arrays sit behind shared pointers and are replaced
 * rather than refilled, so a reader that holds an earlier one keeps it intact. The second half is
 * the mapping: SharedTexture asks it for the height of the vertices first, then has it turn each
 * vertex into a u, v pair.
 */
#include "ombrix/Ox3Mesh.h"

#include "Allocation.h"
#include "SceneEdits.h"
#include "SurfaceQuery.h"
#include "ombrix/Ox3Doc.h"

#include <algorithm>
#include <cmath>

namespace {
// At this limit, 268,435,456 vertices, even the n * 3 + 1 floats that Begin asks for number
// 805,306,369, which still fits a 32-bit int.
constexpr int kMaxVertices = 1 << 28;

template <class T>
std::shared_ptr<std::vector<T>> NewArray() {
  return std::make_shared<std::vector<T>>();
}
}  // namespace

// The four arrays exist from here on, so the other methods dereference them without a null test. A
// mesh may have no document; with one, it registers here and the destructor takes it out again.
COx3Mesh::COx3Mesh(COx3Doc* doc)
    : COx3Entity(doc),
      m_positions(NewArray<float>()),
      m_normals(NewArray<float>()),
      m_texture(NewArray<float>()),
      m_triangles(NewArray<unsigned int>()) {
  if (doc) doc->AttachMesh(this);
}

// The mesh owns its mapping, so the mapping ends with it.
COx3Mesh::~COx3Mesh() {
  if (m_doc) m_doc->DetachMesh(this);
  delete m_mapping;
}

// Starts a build and drops the previous contents. A count out of range returns 0 and leaves the
// mesh as it was. A memory shortage returns -2 and leaves a mesh with no vertices that is not
// building, so AddVertex, AddFace and End answer 0 until another Begin succeeds.
int COx3Mesh::Begin(int vertexCount, int flags) {
  ox3::NoteSceneEdit();
  if (vertexCount < 0 || vertexCount > kMaxVertices) return 0;
  m_building = false;
  m_complete = false;
  m_vertexCount = 0;
  // Bit 1 asks for normals and bit 2 for texture coordinates; other bits are dropped, so flags 5
  // is kept as 1, normals alone.
  m_flags = flags & 3;
  // New arrays: a render may still read the ones the mesh had.
  std::shared_ptr<std::vector<float>> positions, normals, texture;
  std::shared_ptr<std::vector<unsigned int>> triangles;
  // The members are swapped after all four allocations have succeeded, so an exception can't leave
  // old and new arrays mixed.
  try {
    positions = NewArray<float>();
    normals = NewArray<float>();
    texture = NewArray<float>();
    triangles = NewArray<unsigned int>();
  } catch (const std::bad_alloc&) {
    ox3::CountFailedAllocation();
    ox3::ReportLowMemory();
    return -2;
  }
  m_positions = positions;
  m_normals = normals;
  m_texture = texture;
  m_triangles = triangles;
  // Normals and texture start at zero, which is what a vertex keeps if AddVertex gets none for it.
  // An array that wasn't asked for stays empty, and SharedTexture takes that emptiness to mean the
  // mesh has no normals.
  const std::size_t n = std::size_t(vertexCount);
  // One float of room after the positions for Embree (see SharedPositions).
  if (!ox3::TryGrowFor(*positions, n * 3 + 1) ||
      ((m_flags & 1) && !ox3::TryAssign(*normals, n * 3, 0.0f)) ||
      ((m_flags & 2) && !ox3::TryAssign(*texture, n * 2, 0.0f))) {
    *positions = {};
    *normals = {};
    *texture = {};
    ox3::ReportLowMemory();
    return -2;
  }
  positions->assign(n * 3, 0.0f);  // within the room just made
  // Set last, because AddVertex and AddFace check indices against it and then rely on the arrays
  // being that long.
  m_vertexCount = vertexCount;
  m_building = true;
  return 1;
}

// Vertices may come in any order, and a repeated index overwrites the earlier values. Index 2
// fills floats 6 to 8 of the positions and 4 to 5 of the texture. Normal and texture are optional
// and are ignored unless Begin's flags asked for them; the last parameter is not used. A refused
// point leaves the vertex as it was, at the origin if never set.
int COx3Mesh::AddVertex(int index, const float point[3], const float* normal, const float* texture, const float*) {
  if (!m_building || index < 0 || index >= m_vertexCount || !point) return 0;
  if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2])) return 0;
  const std::size_t i = std::size_t(index);
  std::copy(point, point + 3, m_positions->data() + i * 3);
  if ((m_flags & 1) && normal) std::copy(normal, normal + 3, m_normals->data() + i * 3);
  if ((m_flags & 2) && texture) std::copy(texture, texture + 2, m_texture->data() + i * 2);
  return 1;
}

// Adds a triangle when d equals c, otherwise a quad cut along a to c: 0, 1, 2, 3 becomes 0, 1, 2
// and 0, 2, 3. The result is 0 outside a build and -2 for an index out of range or a lack of
// memory. Indices need only be in range; their vertices may be filled in later.
int COx3Mesh::AddFace(int a, int b, int c, int d) {
  if (!m_building) return 0;
  auto bad = [&](int i) { return i < 0 || i >= m_vertexCount; };
  if (bad(a) || bad(b) || bad(c) || bad(d)) return -2;
  const bool quad = d != c;
  // A closed mesh has about two triangles per vertex: room for them at the
  // first face spares the list its growing copies.
  std::vector<unsigned int>& triangles = *m_triangles;
  // With 1000 vertices the first face asks for 6000 indices, which is 2000 triangles. The first
  // request is capped at 67,108,864 indices.
  std::size_t room = quad ? 6 : 3;
  if (triangles.capacity() == 0)
    room = std::max(room, std::min<std::size_t>(std::size_t(m_vertexCount) * 6, std::size_t(1) << 26));
  // Asked for before either insert, so a shortage can't leave half a quad in the list.
  if (!ox3::TryGrowFor(triangles, room)) {
    ox3::ReportLowMemory();
    return -2;
  }
  triangles.insert(triangles.end(), {unsigned(a), unsigned(b), unsigned(c)});
  if (quad) triangles.insert(triangles.end(), {unsigned(a), unsigned(c), unsigned(d)});
  return 1;
}

// Closes the build. A second End without a new Begin returns 0, and a mesh without faces may still
// be completed.
int COx3Mesh::End() {
  ox3::NoteSceneEdit();
  if (!m_building) return 0;
  m_building = false;
  m_complete = true;
  return 1;
}

int COx3Mesh::VertexCount() const { return m_vertexCount; }
// Counts stored triangles, so a quad counts as two.
int COx3Mesh::FaceCount() const { return m_complete ? int(m_triangles->size() / 3) : 0; }
int COx3Mesh::IsComplete() const { return m_complete ? 1 : 0; }

COx3Material* COx3Mesh::GetMaterialAtRunTime() { return nullptr; }

COx3SpecialEffects* COx3Mesh::SpecialEffectsList() { return nullptr; }

COx3Entity* COx3Mesh::Duplicate() const { return nullptr; }

// Returns 0 when there is nothing to resolve against and -2 when the query scene can't be had;
// otherwise the answer is that of Resolve. The scene comes from the document, so a mesh without
// one can't be resolved.
int COx3Mesh::ResolveSurface(const double point[3], const double normal[3], COx3Surface* surface,
                             const double direction[3]) {
  if (!m_complete || !m_doc || !surface || !point || m_triangles->empty()) return 0;
  ox3::SurfaceQueries* queries = m_doc->SurfaceQueryScene();
  if (!queries) {
    ox3::CountFailedAllocation();
    ox3::ReportLowMemory();
    return -2;
  }
  return queries->Resolve(*m_doc, *this, point, normal, direction, *surface);
}

// Takes ownership of the mapping; null removes the current one.
void COx3Mesh::SetMapping(COx3Mapping* mapping) {
  ox3::NoteSceneEdit();
  // Without this test, setting the same mapping again would delete it and keep the dangling
  // pointer.
  if (mapping == m_mapping) return;
  delete m_mapping;
  m_mapping = mapping;
}

// Gives the mesh's own coordinates when no mapping applies, and also when memory runs out, so a
// shortage costs the mapping but not the result. Otherwise it maps every vertex afresh on each
// call.
std::shared_ptr<const std::vector<float>> COx3Mesh::SharedTexture() const {
  if (!m_mapping || m_mapping->Projection() == 0 || !m_complete || m_vertexCount == 0) return m_texture;
  const std::vector<float>& positions = *m_positions;
  const std::vector<float>& ownNormals = *m_normals;
  const std::vector<unsigned int>& triangles = *m_triangles;
  const std::size_t n = std::size_t(m_vertexCount);
  // Without normals of its own the mesh's vertices take the area-weighted
  // normals of their triangles (the box projection picks faces by them).
  std::vector<double> normals;
  if (ownNormals.empty() && m_mapping->Projection() == 1) {
    if (!ox3::TryAssign(normals, n * 3, 0.0)) return m_texture;
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
      const unsigned* tri = &triangles[t];
      double e1[3], e2[3];
      // Widened to double before subtracting, which keeps small edges far from the origin
      // accurate.
      for (int k = 0; k < 3; ++k) {
        e1[k] = double(positions[tri[1] * 3 + unsigned(k)]) - positions[tri[0] * 3 + unsigned(k)];
        e2[k] = double(positions[tri[2] * 3 + unsigned(k)]) - positions[tri[0] * 3 + unsigned(k)];
      }
      // The cross product is twice the triangle's area long, and adding it unnormalised gives the
      // area weighting. Edges (2,0,0) and (0,3,0) give (0,0,6) for an area of 3.
      const double face[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                              e1[0] * e2[1] - e1[1] * e2[0]};
      for (int corner = 0; corner < 3; ++corner)
        for (int k = 0; k < 3; ++k) normals[tri[corner] * 3 + unsigned(k)] += face[k];
    }
  }
  // New coordinates each time: a render may still read the last ones.
  std::shared_ptr<std::vector<float>> mapped;
  try {
    mapped = NewArray<float>();
  } catch (const std::bad_alloc&) {
    ox3::CountFailedAllocation();
    return m_texture;
  }
  if (!ox3::TryAssign(*mapped, n * 2, 0.0f)) return m_texture;

  // A pass of its own, because projection 6 needs the full height range before the first vertex
  // can be mapped. The first vertex seeds both ends.
  double heightMin = 0, heightMax = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double p[3] = {positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]};
    const double h = m_mapping->Height(p);
    if (i == 0 || h < heightMin) heightMin = h;
    if (i == 0 || h > heightMax) heightMax = h;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const double p[3] = {positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]};
    double normal[3];
    const double* np = nullptr;
    // The mesh's own normals win over the computed ones. With neither, Map gets null.
    if (!ownNormals.empty()) {
      for (int k = 0; k < 3; ++k) normal[k] = ownNormals[i * 3 + std::size_t(k)];
      np = normal;
    } else if (!normals.empty()) {
      np = &normals[i * 3];
    }
    double uv[2];
    m_mapping->Map(p, np, heightMin, heightMax, uv);
    (*mapped)[i * 2] = float(uv[0]);
    (*mapped)[i * 2 + 1] = float(uv[1]);
  }
  // Stored once fully filled; whoever holds the previous array still has it unchanged.
  m_mappedTexture = mapped;
  return m_mappedTexture;
}

// ------------------------------------------------------------------ mapping

namespace {

constexpr double kPiD = 3.141592653589793;

bool Finite3(const double v[3]) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }
double Dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// The negated test also catches NaN. On failure the vector is left as it was, so callers must
// check the result before treating it as a unit vector.
bool Unit3(double v[3]) {
  const double l = std::sqrt(Dot3(v, v));
  if (!(l > 0) || !std::isfinite(l)) return false;
  for (int k = 0; k < 3; ++k) v[k] /= l;
  return true;
}
void Copy3(const double from[3], double to[3]) {
  for (int k = 0; k < 3; ++k) to[k] = from[k];
}

}  // namespace

// Takes 0 to 7 except 3. Code 0 switches the mapping off: SharedTexture then returns the mesh's
// own coordinates.
int COx3Mapping::SetProjection(int code) {
  ox3::NoteSceneEdit();
  if (code < 0 || code > 7 || code == 3) return 0;
  m_projection = code;
  return 1;
}
int COx3Mapping::Projection() const { return m_projection; }

int COx3Mapping::SetOrigin(const double point[3]) {
  ox3::NoteSceneEdit();
  if (!point || !Finite3(point)) return 0;
  Copy3(point, m_origin);
  return 1;
}
int COx3Mapping::Origin(double point[3]) const {
  Copy3(m_origin, point);
  return 1;
}

// Stored at the length given; Height and Map normalise their own copies, so a zero vector must be
// kept out here.
int COx3Mapping::SetAxis(const double zAxis[3]) {
  ox3::NoteSceneEdit();
  if (!zAxis || !Finite3(zAxis) || Dot3(zAxis, zAxis) == 0) return 0;
  Copy3(zAxis, m_axis);
  return 1;
}
int COx3Mapping::Axis(double zAxis[3]) const {
  Copy3(m_axis, zAxis);
  return 1;
}

// Needn't be perpendicular to the z axis, since Map removes the part that runs along it.
int COx3Mapping::SetXAxis(const double xAxis[3]) {
  ox3::NoteSceneEdit();
  if (!xAxis || !Finite3(xAxis) || Dot3(xAxis, xAxis) == 0) return 0;
  Copy3(xAxis, m_xAxis);
  return 1;
}
int COx3Mapping::XAxis(double xAxis[3]) const {
  Copy3(m_xAxis, xAxis);
  return 1;
}

// Map divides by these, hence no zeros. They are lengths per texture repeat: 10 units at a scale
// of 4 give 2.5. A negative scale mirrors the texture.
int COx3Mapping::SetScale(const double scale[3]) {
  ox3::NoteSceneEdit();
  if (!scale || !Finite3(scale) || scale[0] == 0 || scale[1] == 0 || scale[2] == 0) return 0;
  Copy3(scale, m_scale);
  return 1;
}
int COx3Mapping::Scale(double scale[3]) const {
  Copy3(m_scale, scale);
  return 1;
}

// The angles one tile covers, in radians: pi / 2 around puts four tiles on the full circle.
int COx3Mapping::SetTileAngles(double around, double latitude) {
  ox3::NoteSceneEdit();
  if (!(around > 0) || !(latitude > 0) || !std::isfinite(around) || !std::isfinite(latitude)) return 0;
  m_tileAround = around;
  m_tileLatitude = latitude;
  return 1;
}
int COx3Mapping::TileAngles(double* around, double* latitude) const {
  if (around) *around = m_tileAround;
  if (latitude) *latitude = m_tileLatitude;
  return 1;
}

// The number of repeats over the mesh's whole height, used by projection 6.
int COx3Mapping::SetVerticalTiles(double tiles) {
  ox3::NoteSceneEdit();
  if (!(tiles > 0) || !std::isfinite(tiles)) return 0;
  m_verticalTiles = tiles;
  return 1;
}
double COx3Mapping::VerticalTiles() const { return m_verticalTiles; }

// Signed distance from the origin along the unit axis, the same quantity as lz in Map, so the
// range SharedTexture collects fits the heights used there. With origin (0,0,1) and axis (0,0,5),
// the point (3,4,6) has height 5.
double COx3Mapping::Height(const double point[3]) const {
  double z[3];
  Copy3(m_axis, z);
  if (!Unit3(z)) return 0;
  const double d[3] = {point[0] - m_origin[0], point[1] - m_origin[1], point[2] - m_origin[2]};
  const double h = Dot3(d, z);
  return std::isfinite(h) ? h : 0;
}

// Moves the point into the mapping's own frame and projects it there. The height range matters to
// projection 6 and the normal to projection 1. If no frame can be made, uv stays 0, 0.
void COx3Mapping::Map(const double point[3], const double* normal, double heightMin, double heightMax,
                      double uv[2]) const {
  uv[0] = uv[1] = 0;
  // The frame: z, x made perpendicular to z (any perpendicular when the x
  // axis runs along z), y = z cross x.
  double z[3], x[3], y[3];
  Copy3(m_axis, z);
  if (!Unit3(z)) return;
  Copy3(m_xAxis, x);
  const double along = Dot3(x, z);
  for (int k = 0; k < 3; ++k) x[k] -= along * z[k];
  if (!Unit3(x)) {
    // Starts from the model's x axis, or from its y axis when z lies close to x, so that enough is
    // left after the part along z is removed.
    const double a[3] = {std::fabs(z[0]) > 0.9 ? 0.0 : 1.0, std::fabs(z[0]) > 0.9 ? 1.0 : 0.0, 0.0};
    const double da = Dot3(a, z);
    for (int k = 0; k < 3; ++k) x[k] = a[k] - da * z[k];
    if (!Unit3(x)) return;
  }
  y[0] = z[1] * x[2] - z[2] * x[1];
  y[1] = z[2] * x[0] - z[0] * x[2];
  y[2] = z[0] * x[1] - z[1] * x[0];

  const double d[3] = {point[0] - m_origin[0], point[1] - m_origin[1], point[2] - m_origin[2]};
  const double lx = Dot3(d, x), ly = Dot3(d, y), lz = Dot3(d, z);
  const double theta = std::atan2(ly, lx);   // -pi .. pi
  double u = 0, v = 0;
  switch (m_projection) {
    // Box: the largest component of the normal picks the face, with ties going to z and then to x.
    // A local normal of (0.1, -0.9, 0.3) picks y, so u comes from lx and v from lz. Signs are
    // ignored, and without a normal the z face is used.
    case 1: {
      double n[3] = {0, 0, 1};
      if (normal) {
        const double nl[3] = {Dot3(normal, x), Dot3(normal, y), Dot3(normal, z)};
        if (Finite3(nl)) Copy3(nl, n);
      }
      const double ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
      if (az >= ax && az >= ay) {
        u = lx / m_scale[0];
        v = ly / m_scale[1];
      } else if (ax >= ay) {
        u = ly / m_scale[1];
        v = lz / m_scale[2];
      } else {
        u = lx / m_scale[0];
        v = lz / m_scale[2];
      }
      break;
    }
    case 2:
      u = lx / m_scale[0];
      v = ly / m_scale[1];
      break;
    // Cylinder by arc length, so the scale stays a distance: local (0, 2, 3) with scales of 1
    // gives u = pi / 2 * 2, about 3.14, and v = 3.
    case 4:
      u = theta * std::hypot(lx, ly) / m_scale[0];
      v = lz / m_scale[2];
      break;
    case 5: {
      const double r = std::sqrt(lx * lx + ly * ly + lz * lz);
      // Rounding can push the ratio just past 1, where asin would give NaN. A point at the centre
      // gets latitude 0.
      const double latitude = r > 0 ? std::asin(std::clamp(lz / r, -1.0, 1.0)) : 0.0;
      u = theta * r / m_scale[0];
      v = latitude * r / m_scale[1];
      break;
    }
    // Cylinder by tile counts. For heights 2 to 6 and 3 vertical tiles, lz = 5 gives v = 0.75 * 3
    // = 2.25. A mesh with no height extent gets v = 0 instead of a division by zero.
    case 6:
      u = (theta + kPiD) / m_tileAround;
      v = heightMax > heightMin ? (lz - heightMin) / (heightMax - heightMin) * m_verticalTiles : 0.0;
      break;
    // Sphere by angle: both angles are shifted to start at 0 before being divided by the tile's
    // angle, so distance from the centre has no effect.
    case 7: {
      const double r = std::sqrt(lx * lx + ly * ly + lz * lz);
      const double latitude = r > 0 ? std::asin(std::clamp(lz / r, -1.0, 1.0)) : 0.0;
      u = (theta + kPiD) / m_tileAround;
      v = (latitude + kPiD / 2) / m_tileLatitude;
      break;
    }
    default:
      return;
  }
  uv[0] = std::isfinite(u) ? u : 0.0;
  uv[1] = std::isfinite(v) ? v : 0.0;
}
