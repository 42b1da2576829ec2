/*
 * Holds a set of faces, each made of an owned surface, a reversal flag and a mesh derived from
 * both. The faces and their data sit in two parallel vectors, matched by index, and a face reaches
 * its surface and mesh through a pointer back to the brep. Whatever replaces or extends the
 * vectors must therefore call Relink afterwards. Copying, transforming and reading build their
 * results aside before they replace the faces, and the archive stores surfaces but not meshes,
 * which are built again on reading.
 */
#include "lattix/brep.h"

#include <new>
#include <utility>

#include "classfunctions.h"
#include "lattix/archive.h"
#include "lattix/error.h"
#include "lattix/xform.h"

namespace {

// Registers the class during static initialization, so that lookups by name or UUID can find it
// and create an instance.
const LX_ClassId g_brep_class_id("LX_Brep", "LX_Geometry", lattix_detail::Create<LX_Brep>, lattix_detail::Copy<LX_Brep>,
                                 "38EFD650-D71F-41F4-8254-82BA5DA50F3E");

// The least a face takes on disk: its flag, its class UUID and the header
// of its surface's chunk.
constexpr uint64_t kMinimumFaceBytes = 1 + 16 + LX_CHUNK_HEADER_SIZE;

// The caller owns the copy. Null means that no surface could be produced, and callers must test
// for it.
LX_Surface* DuplicateSurface(const LX_Surface& surface) {
  return dynamic_cast<LX_Surface*>(surface.DuplicateObject());
}

}  // namespace

// ---- LX_BrepFace ----

const LX_Surface* LX_BrepFace::SurfaceOf() const {
  // A face that is not linked to a brep, or whose index is out of range, has no surface.
  if (m_brep == nullptr || m_face_index < 0 || m_face_index >= m_brep->FaceCount()) return nullptr;
  return m_brep->m_data[static_cast<size_t>(m_face_index)].surface.get();
}

LX_3dVector LX_BrepFace::NormalAt(double s, double t) const {
  const LX_Surface* surface = SurfaceOf();
  if (surface == nullptr) return LX_3dVector::ZeroVector;
  const LX_3dVector n = surface->NormalAt(s, t);
  // The surface knows nothing of the reversal, so the face applies it here.
  return m_bRev ? -n : n;
}

// The mesh type is ignored, since a face has one mesh. The result is null when the surface could
// not be meshed, and the brep keeps ownership.
const LX_Mesh* LX_BrepFace::Mesh(LX::mesh_type) const {
  if (m_brep == nullptr || m_face_index < 0 || m_face_index >= m_brep->FaceCount()) return nullptr;
  return m_brep->m_data[static_cast<size_t>(m_face_index)].mesh.get();
}

// ---- LX_Brep ----

const LX_ClassId* LX_Brep::StaticClassId() { return &g_brep_class_id; }
const LX_ClassId* LX_Brep::ClassId() const { return &g_brep_class_id; }

LX_Brep::LX_Brep(const LX_Brep& src) : LX_Geometry(src) { CopyFaces(src); }

LX_Brep::~LX_Brep() = default;

LX_Brep& LX_Brep::operator=(const LX_Brep& src) {
  if (this == &src) return *this;
  LX_Geometry::operator=(src);
  CopyFaces(src);
  return *this;
}

// Deep-copies surfaces and meshes into local vectors first, so an allocation failure throws while
// the present faces are still intact.
void LX_Brep::CopyFaces(const LX_Brep& src) {
  std::vector<LX_BrepFace> faces;
  std::vector<FaceData> data;
  for (size_t i = 0; i < src.m_data.size(); ++i) {
    FaceData d;
    d.surface.reset(DuplicateSurface(*src.m_data[i].surface));
    if (!d.surface) throw std::bad_alloc();
    if (src.m_data[i].mesh) d.mesh = std::make_unique<LX_Mesh>(*src.m_data[i].mesh);
    data.push_back(std::move(d));
    faces.push_back(src.m_faces[i]);
  }
  m_faces = std::move(faces);
  m_data = std::move(data);
  Relink();
}

// Copied or moved faces still carry the address of the brep they came from. This points them at
// their new owner and renumbers them to match m_data.
void LX_Brep::Relink() {
  for (size_t i = 0; i < m_faces.size(); ++i) {
    m_faces[i].m_brep = this;
    m_faces[i].m_face_index = static_cast<int>(i);
  }
}

std::unique_ptr<LX_Mesh> LX_Brep::MakeFaceMesh(const LX_Surface& surface, bool reversed) {
  auto mesh = std::make_unique<LX_Mesh>();
  if (!surface.CreateMesh(*mesh)) return nullptr;
  if (reversed) {
    // Winding and vertex normals are turned together, otherwise they would disagree about which
    // side is the front.
    for (LX_MeshFace& f : mesh->m_F) f.Flip();
    for (LX_3fVector& n : mesh->m_N) n = LX_3fVector(-n.x, -n.y, -n.z);
  }
  return mesh;
}

const LX_BrepFace* LX_Brep::FaceAt(int index) const {
  return index >= 0 && index < FaceCount() ? &m_faces[static_cast<size_t>(index)] : nullptr;
}

// Takes ownership of the surface even when it is refused, so the caller must not delete it after a
// result of -1. A surface that cannot be meshed is still added, without a mesh. On success the
// result is the new face's index, 0 for the first. Growing the vector can invalidate pointers
// obtained earlier from FaceAt.
int LX_Brep::AddFace(LX_Surface* owned, bool reversed) {
  std::unique_ptr<LX_Surface> surface(owned);
  if (!surface || !surface->IsValid()) return -1;
  FaceData d;
  d.mesh = MakeFaceMesh(*surface, reversed);
  d.surface = std::move(surface);
  LX_BrepFace face;
  face.m_bRev = reversed;
  m_faces.push_back(face);
  m_data.push_back(std::move(d));
  Relink();
  return FaceCount() - 1;
}

bool LX_Brep::FlipFace(int index) {
  if (index < 0 || index >= FaceCount()) return false;
  LX_BrepFace& face = m_faces[static_cast<size_t>(index)];
  FaceData& d = m_data[static_cast<size_t>(index)];
  face.m_bRev = !face.m_bRev;
  // The mesh has the orientation built into it, so it is made again from the surface with the new
  // flag. Pointers to the old mesh become invalid.
  d.mesh = MakeFaceMesh(*d.surface, face.m_bRev);
  return true;
}

void LX_Brep::Destroy() {
  m_faces.clear();
  m_data.clear();
}

LX_BoundingBox LX_Brep::BoundingBox() const {
  LX_BoundingBox box;
  for (const FaceData& d : m_data) box.Union(d.surface->BoundingBox());
  return box;
}

bool LX_Brep::IsValid(LX_TextLog*) const {
  // A brep without faces is not valid, although it can be written and read.
  if (m_data.empty()) return false;
  for (const FaceData& d : m_data)
    if (!d.surface->IsValid()) return false;
  return true;
}

bool LX_Brep::Transform(const LX_Xform& xform) {
  // Every surface is moved on a copy first, so a refusal leaves the brep whole.
  std::vector<std::unique_ptr<LX_Surface>> moved;
  for (const FaceData& d : m_data) {
    std::unique_ptr<LX_Surface> s(DuplicateSurface(*d.surface));
    if (!s) return false;
    if (!s->Transform(xform)) {
      // Only a plane has a fallback when its surface refuses the map; any other refusal ends the
      // call before a face has changed. The corners are taken from the original surface, in order
      // around the rectangle.
      const auto* plane = dynamic_cast<const LX_PlaneSurface*>(d.surface.get());
      if (plane == nullptr) return false;
      // An affine map takes the rectangle to a parallelogram, which the
      // bilinear surface through the moved corners is exactly.
      double s0, s1, t0, t1;
      plane->GetDomain(0, &s0, &s1);
      plane->GetDomain(1, &t0, &t1);
      s.reset(new LX_BilinearSurface(xform * plane->PointAt(s0, t0), xform * plane->PointAt(s1, t0),
                                     xform * plane->PointAt(s1, t1), xform * plane->PointAt(s0, t1)));
      if (!s->IsValid()) return false;
    }
    moved.push_back(std::move(s));
  }
  // A mirror turns each surface's parameters around; the faces keep facing
  // the way the mirrored object does by reversing.
  const bool mirror = xform.Determinant() < 0.0;
  // Nothing was modified before this loop. The flag is updated ahead of the mesh because the mesh
  // is built from it.
  for (size_t i = 0; i < m_data.size(); ++i) {
    if (mirror) m_faces[i].m_bRev = !m_faces[i].m_bRev;
    m_data[i].surface = std::move(moved[i]);
    m_data[i].mesh = MakeFaceMesh(*m_data[i].surface, m_faces[i].m_bRev);
  }
  return LX_Geometry::Transform(xform);
}

// Writes the face count, then for each face its flag, its surface's class UUID and the surface
// itself. Read depends on this order and uses the UUID to choose which class to create.
bool LX_Brep::Write(LX_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  bool ok = archive.WriteInt(FaceCount());
  for (size_t i = 0; ok && i < m_data.size(); ++i) {
    const LX_Surface& surface = *m_data[i].surface;
    ok = archive.WriteBool(m_faces[i].m_bRev) && archive.WriteUuid(surface.ClassId()->Uuid()) &&
         surface.Write(archive);
  }
  // The chunk is closed even after a failed write, to keep begin and end paired.
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool LX_Brep::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  // Faces are gathered in a local brep, so a damaged record leaves this object's faces as they
  // were.
  LX_Brep read;
  int count = 0;
  bool ok = major == 1 && archive.ReadInt(&count);
  // Checks the count against the bytes left before any face is read. The negative test comes first
  // because the cast would turn -1 into a huge number; the 64-bit product cannot overflow for a
  // 32-bit count.
  if (ok && (count < 0 || static_cast<uint64_t>(count) * kMinimumFaceBytes > archive.CurrentChunkRemaining())) {
    LX_ERROR("brep face count claims more faces than the record holds");
    ok = false;
  }
  for (int i = 0; ok && i < count; ++i) {
    bool reversed = false;
    LX_UUID class_uuid{};
    ok = archive.ReadBool(&reversed) && archive.ReadUuid(class_uuid);
    if (!ok) break;
    const LX_ClassId* id = LX_ClassId::ClassId(class_uuid);
    // A registered UUID is not enough: it could name a class that is not a surface, so the base
    // chain is checked before anything is created.
    if (id == nullptr || !id->IsDerivedFrom(LX_Surface::StaticClassId())) {
      LX_ERROR("brep face holds a surface of a kind this toolkit does not know");
      ok = false;
      break;
    }
    std::unique_ptr<LX_Object> created(id->Create());
    auto* surface = dynamic_cast<LX_Surface*>(created.get());
    ok = surface != nullptr && surface->Read(archive) && surface->IsValid();
    if (!ok) {
      LX_ERROR("brep face surface is damaged");
      break;
    }
    // Until here created owns the object and frees it on failure. AddFace takes ownership next, so
    // keeping both owners would delete it twice.
    created.release();
    ok = read.AddFace(surface, reversed) >= 0;
  }
  if (!archive.EndReadChunk()) ok = false;
  if (!ok) return false;
  m_faces = std::move(read.m_faces);
  m_data = std::move(read.m_data);
  // The moved faces still point at the local brep, which is about to go out of scope.
  Relink();
  return true;
}

// Appends to the list without clearing it and returns how many were added. The pointers belong to
// the brep and end when a face is flipped or transformed, or the brep is destroyed.
int LX_Brep::GetMeshes(LX::mesh_type, LX_SimpleArray<const LX_Mesh*>& meshes) const {
  int added = 0;
  for (const FaceData& d : m_data) {
    if (!d.mesh || d.mesh->FaceCount() == 0) continue;
    meshes.Append(d.mesh.get());
    ++added;
  }
  return added;
}
