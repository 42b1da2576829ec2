// Radiosity solution files (".vtr"): what a render needs without the
// application translating its scene again.
//
// Layout (little-endian):
//   magic      8 bytes "OX3RADIO"
//   version    u32 (2; files of version 1 have no 'DCWV' section)
//   sections   u32, then each section:
//     tag      u32 ('SETT', 'MESH', 'DCWV', 'SOLN', 'STAT', in that order)
//     length   u32, the payload's bytes (at most what the file has left)
//     crc      u32, the CRC-32 of the payload
//     payload
// SETT: the document's own settings record (COx3Doc::Write): scale, render
//   method, ambients, environment, sun and the radiosity settings.
// MESH: u32 mesh count; per mesh its entity settings (COx3Mesh::Write
//   bytes), a material flag and the material's bytes (COx3Material::Write:
//   textures by file name), u32 vertices, u32 flags (1 normals, 2 texture
//   coordinates, as mapped), the positions, normals and texture
//   coordinates as f32, u32 triangles and their vertex indices.
// DCWV: the meshes' decals and waves, as the render mapped them: u32 mesh
//   count (the MESH section's), per mesh u32 decals and each decal's
//   record (COx3Decal::Write bytes), u32 waves and each wave's record
//   (COx3Wave::Write bytes). The document makes each decal (NewDecal), so
//   that an application's own decal classes map as they did.
// SOLN: the solver: its scale, steps, residual, state and parameters, then
//   counted arrays of surfaces (mesh index, reflectance, emission),
//   vertices (position, normal, light and its direct part), elements
//   (corners, (u, v) corners, children, patch, triangle, area, unshot
//   light), patches, source triangles and shared edge midpoints.
// STAT: the statistics (_OX3_RAD_STATS, six values).
// The reader checks the whole file (magic, version, every section's length
// and CRC, every count against the bytes left, every index) before the
// document changes.
#include "Allocation.h"
#include "Files.h"
#include "RadiosityRun.h"
#include "Serial.h"
#include "ViewImpl.h"
#include "ombrix/Ox3Doc.h"
#include "ombrix/Ox3ImageMap.h"
#include "ombrix/Ox3Material.h"
#include "ombrix/Ox3Mesh.h"
#include "ombrix/Ox3View.h"
#include "ombrix/Ox3Wave.h"
#include "ombrix/Ox3WriteBuffer.h"

#include <win32/files.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <new>
#include "win32/fuzzing.h"


namespace ox3 {

namespace {

// Saves a document's radiosity solution to a file and brings it back. Writing gathers each section
// as a byte string in memory, then frames them with lengths and checksums and replaces the target
// in one call. Reading parses the sections into a Staged object first; the document drops its
// geometry and takes the new one after the last check. Meshes must be read before the solution,
// whose surfaces name them by position. Both directions refuse to work during a run, let the
// callback stop them, and answer 1 for success, -1 for a refusal or stop and -2 when memory runs
// out.
constexpr char kMagic[8] = {'O', 'X', '3', 'R', 'A', 'D', 'I', 'O'};
// The version written. The reader takes this one and 1, so a change to any section's layout needs
// a new number and a branch in ReadRadiosityFile.
constexpr uint32_t kVersion = 2;
constexpr uint32_t kSettings = MakeTag('S', 'E', 'T', 'T');
constexpr uint32_t kMeshes = MakeTag('M', 'E', 'S', 'H');
constexpr uint32_t kDecalsAndWaves = MakeTag('D', 'C', 'W', 'V');
constexpr uint32_t kSolution = MakeTag('S', 'O', 'L', 'N');
constexpr uint32_t kStats = MakeTag('S', 'T', 'A', 'T');
// 2147483648 bytes, the limit given for reading a whole file and for writing one section. It is
// below 2^32, so a section's size fits the u32 length field and zlib's uInt.
constexpr std::size_t kMaxFile = std::size_t(1) << 31;

// A mesh a solution file brought, with its own material, decals and waves.
class RestoredMesh : public COx3Mesh {
 public:
  // Starts without a document. ReadRadiosityFile sets it once the file has passed, so a mesh of a
  // refused file was never attached to one.
  RestoredMesh() : COx3Mesh(nullptr) {}
  // Null stands for a mesh saved without a material. WriteRadiosityFile asks through this same
  // method, so a restored mesh can be saved again with the same flag.
  COx3Material* GetMaterialAtRunTime() override { return hasMaterial ? &material : nullptr; }
  COx3Material material;
  bool hasMaterial = false;
  // Owns what AddDecal and AddWave are given as raw pointers; the objects have to live as long as
  // the mesh uses them.
  std::vector<std::unique_ptr<COx3Decal>> decals;
  std::vector<std::unique_ptr<COx3Wave>> waves;
};

// Copies the buffer out, as the COx3WriteBuffer is a local of the caller. An unused buffer gives
// an empty string, which is how a missing material is stored.
std::string Buffered(COx3WriteBuffer& b) {
  return b.BufferSize() > 0 ? std::string(reinterpret_cast<const char*>(b.Buffer()), std::size_t(b.BufferSize()))
                            : std::string();
}

// Twelve bytes, in the order the reading V takes them; the item sizes given to Count in
// ReadSolution rest on this.
void V(Writer& w, const Vec3& v) {
  w.F32(v.x);
  w.F32(v.y);
  w.F32(v.z);
}

// Separate statements fix the order of the three reads. Nothing is checked here: callers test
// r.Ok() and Finite afterwards.
Vec3 V(Reader& r) {
  Vec3 v;
  v.x = r.F32();
  v.y = r.F32();
  v.z = r.F32();
  return v;
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A count of items of at least `each` bytes, checked against what is left.
bool Count(Reader& r, std::size_t each, uint32_t& n) {
  // The count is taken first, so Remaining() covers just the items. Dividing instead of
  // multiplying cannot overflow: with 100 bytes left and items of 12, at most 8 pass. Callers can
  // then resize by n without a damaged count asking for more than the file could fill.
  n = r.U32();
  return r.Ok() && std::size_t(n) <= r.Remaining() / each;
}

// Wraps the caller's callback and remembers a stop. Once the callback has answered 0 it is not
// called again, and further calls of Say answer false.
struct Reported {
  OX3_RADIOSITY_CALLBACK callback;
  void* data;
  bool stopped = false;
  bool Say(int action, float fraction) {
    // Without a callback nothing can stop the work, so this answers true.
    if (!callback || stopped) return !stopped;
    _OX3_RAD_CB_INFO info{};
    info.action = action;
    info.fraction = fraction;
    if (callback(&info, data) == 0) stopped = true;
    return !stopped;
  }
};

// What a file holds, read and checked, before it is applied.
struct Staged {
  // The raw record, kept because it is read twice: into a probe document as a check, then into the
  // real one.
  std::string settings;
  // Held by pointer, so the meshes stay at their addresses while this vector grows and when
  // ownership moves on; the solver's surfaces keep those addresses.
  std::vector<std::unique_ptr<RestoredMesh>> meshes;
  // Declared after the meshes, so it is destroyed before the meshes its surfaces point to.
  std::unique_ptr<RadiositySolver> solver;
};

bool ReadMeshes(Reader& r, Staged& st) {
  uint32_t n = 0;
  // 20 is a lower bound for one mesh's record. It keeps an absurd count out of the loop; the
  // arrays inside are checked on their own.
  if (!Count(r, 20, n)) return false;
  for (uint32_t i = 0; i < n; ++i) {
    // A refusal is treated like a real shortage: the exception reaches ReadRadiosityFile, which
    // counts it, reports -2 and returns -2.
    if (!TakeAllocation()) throw std::bad_alloc();
    auto mesh = std::make_unique<RestoredMesh>();
    const std::string entity = r.Bytes();
    mesh->hasMaterial = r.Bool();
    // Read even when the flag is false, since the writer stores an empty record then; skipping it
    // would put the following fields out of step.
    const std::string material = r.Bytes();
    if (!r.Ok() || mesh->Read(entity.data(), int(entity.size())) <= 0) return false;
    if (mesh->hasMaterial && mesh->material.Read(material.data(), int(material.size()), 0) <= 0) return false;
    uint32_t vertices = 0;
    // A first bound from the positions alone, 12 bytes each. The flags that tell the full size
    // come after the count.
    if (!Count(r, 12, vertices)) return false;
    const uint32_t flags = r.U32();
    // Only bits 1 and 2 are known, so 3 is the largest value accepted.
    if (!r.Ok() || flags > 3) return false;
    // Bytes per vertex with the arrays present: flags 3 gives 12 + 12 + 8 = 32, so 320 bytes left
    // allow 10 vertices. This has to hold before the arrays are sized.
    const std::size_t each = 12 + ((flags & 1) ? 12 : 0) + ((flags & 2) ? 8 : 0);
    if (std::size_t(vertices) > r.Remaining() / each) return false;
    if (mesh->Begin(int(vertices), int(flags)) != 1) return false;
    std::vector<float> pos(std::size_t(vertices) * 3), nrm, tex;
    r.F32s(pos.data(), int(pos.size()));
    if (flags & 1) {
      nrm.resize(std::size_t(vertices) * 3);
      r.F32s(nrm.data(), int(nrm.size()));
    }
    if (flags & 2) {
      tex.resize(std::size_t(vertices) * 2);
      r.F32s(tex.data(), int(tex.size()));
    }
    for (uint32_t v = 0; v < vertices; ++v) {
      for (int k = 0; k < 3; ++k)
        if (!std::isfinite(pos[v * 3 + k])) return false;
      // Null marks an array the file does not have; nrm and tex are empty then and must not be
      // indexed.
      mesh->AddVertex(int(v), &pos[v * 3], (flags & 1) ? &nrm[v * 3] : nullptr, (flags & 2) ? &tex[v * 2] : nullptr,
                      nullptr);
    }
    uint32_t tris = 0;
    if (!Count(r, 12, tris)) return false;
    for (uint32_t t = 0; t < tris; ++t) {
      const uint32_t a = r.U32(), b = r.U32(), c = r.U32();
      if (!r.Ok() || a >= vertices || b >= vertices || c >= vertices) return false;
      // The third corner is passed twice because the file holds triangles and the call takes four
      // corners. The indices are already checked, so any answer but 1 is taken as a lack of
      // memory.
      if (mesh->AddFace(int(a), int(b), int(c), int(c)) != 1) throw std::bad_alloc();
    }
    if (mesh->End() != 1) return false;
    st.meshes.push_back(std::move(mesh));
  }
  // A section must be used up exactly; bytes left over mean that it was not laid out as read here.
  return r.Ok() && r.Remaining() == 0;
}

// The decals and waves of the staged meshes; the document makes the decals.
bool ReadDecalsAndWaves(Reader& r, Staged& st, COx3Doc& doc) {
  uint32_t n = 0;
  // Entries carry no mesh index: the first belongs to the first mesh, and so on. A different count
  // would leave some without a partner.
  if (!Count(r, 8, n) || n != st.meshes.size()) return false;
  for (auto& mesh : st.meshes) {
    uint32_t decals = 0;
    if (!Count(r, 14, decals)) return false;
    for (uint32_t i = 0; i < decals; ++i) {
      const std::string record = r.Bytes();
      // The projection is taken from the record before a decal exists, because NewDecal needs it
      // to choose the object. Zero refuses the file.
      const int projection = COx3Decal::RecordProjection(record.data(), int(record.size()));
      if (!r.Ok() || projection == 0) return false;
      if (!TakeAllocation()) throw std::bad_alloc();
      std::unique_ptr<COx3Decal> decal(doc.NewDecal(projection));
      if (!decal) throw std::bad_alloc();
      if (decal->Read(record.data(), int(record.size())) <= 0) return false;
      // The mesh gets a raw pointer and the next line keeps the owner beside it; moving the
      // unique_ptr does not move the decal.
      mesh->AddDecal(decal.get());
      mesh->decals.push_back(std::move(decal));
    }
    uint32_t waves = 0;
    if (!Count(r, 14, waves)) return false;
    for (uint32_t i = 0; i < waves; ++i) {
      const std::string record = r.Bytes();
      if (!TakeAllocation()) throw std::bad_alloc();
      std::unique_ptr<COx3Wave> wave(new COx3Wave());
      if (!wave) throw std::bad_alloc();
      if (!r.Ok() || wave->Read(record.data(), int(record.size())) <= 0) return false;
      mesh->AddWave(wave.get());
      mesh->waves.push_back(std::move(wave));
    }
  }
  return r.Ok() && r.Remaining() == 0;
}

// Rebuilds the solver from its arrays, in exactly the order WriteRadiosityFile puts them. Each
// index is tested against the size of the array it points into, some only once that size is known.
// The solver reaches st at the very end, so a refused section leaves st.solver empty.
bool ReadSolution(Reader& r, Staged& st) {
  auto s = std::make_unique<RadiositySolver>();
  s->metres = r.F64();
  const int steps = r.I32();
  const float residual = r.F32();
  const bool finished = r.Bool();
  s->lightsShot = r.Bool();
  s->initialEnergy = r.F32();
  s->initialReceivers = r.I32();
  s->addedReceivers = r.I32();
  // Written as !(x > 0) and !(x >= 0) so that a NaN, for which every comparison is false, is
  // refused too.
  if (!r.Ok() || !(s->metres > 0) || !std::isfinite(s->metres) || steps < 0 || !(residual >= 0) ||
      !std::isfinite(s->initialEnergy) || s->initialReceivers < 0 || s->addedReceivers < 0)
    return false;
  uint32_t n = 0;
  // 29 bytes: mesh index 4, reflectance 12, emission 12, flag 1.
  if (!Count(r, 29, n)) return false;
  s->surfaces.resize(n);
  // Kept beside the surfaces because the source triangles below need the mesh's position in
  // st.meshes.
  std::vector<uint32_t> surfaceMesh(n);
  for (uint32_t i = 0; i < n; ++i) {
    surfaceMesh[i] = r.U32();
    s->surfaces[i].reflectance = V(r);
    s->surfaces[i].emission = V(r);
    s->surfaces[i].receives = r.Bool();
    if (!r.Ok() || surfaceMesh[i] >= st.meshes.size() || !Finite(s->surfaces[i].reflectance) ||
        !Finite(s->surfaces[i].emission))
      return false;
    s->surfaces[i].mesh = st.meshes[surfaceMesh[i]].get();
  }
  uint32_t nv = 0;
  // 49 bytes: four vectors of 12 and the flag.
  if (!Count(r, 49, nv)) return false;
  s->vertices.resize(nv);
  for (auto& v : s->vertices) {
    v.p = V(r), v.n = V(r), v.total = V(r), v.direct = V(r);
    v.receives = r.Bool();
    if (!r.Ok() || !Finite(v.p) || !Finite(v.n) || !Finite(v.total) || !Finite(v.direct)) return false;
  }
  uint32_t ne = 0, np = 0, nt = 0;
  // 68 bytes: corners 12, (u, v) pairs 24, children 8, patch 4, triangle 4, area 4, unshot light
  // 12.
  if (!Count(r, 68, ne)) return false;
  s->elements.resize(ne);
  for (uint32_t i = 0; i < ne; ++i) {
    auto& e = s->elements[i];
    for (int& v : e.v) v = r.I32();
    for (auto& uv : e.uv) uv[0] = r.F32(), uv[1] = r.F32();
    e.child[0] = r.I32();
    e.child[1] = r.I32();
    // The patch and triangle indices are only stored here. Their arrays come later in the section,
    // so the range check waits for the loop after the source triangles.
    e.patch = r.I32();
    e.triangle = r.I32();
    e.area = r.F32();
    e.unshot = V(r);
    if (!r.Ok() || !std::isfinite(e.area) || !Finite(e.unshot)) return false;
    for (int v : e.v)
      if (v < 0 || uint32_t(v) >= nv) return false;
    for (const auto& uv : e.uv)
      if (!std::isfinite(uv[0]) || !std::isfinite(uv[1])) return false;
    // Children come after their parent: the trees cannot loop.
    if ((e.child[0] < 0) != (e.child[1] < 0)) return false;
    // With 10 elements, number 5 may have children 6 to 9; 5 itself or 3 is refused. Negative
    // values mark a leaf.
    for (int c : e.child)
      if (c >= 0 && (uint32_t(c) >= ne || uint32_t(c) <= i)) return false;
  }
  // 44 bytes: root 4, centre 12, normal 12, area 4, unshot light 12.
  if (!Count(r, 44, np)) return false;
  s->patches.resize(np);
  for (auto& p : s->patches) {
    p.root = r.I32();
    p.centre = V(r), p.normal = V(r);
    p.area = r.F32();
    p.unshot = V(r);
    if (!r.Ok() || p.root < 0 || uint32_t(p.root) >= ne || !(p.area > 0) || !std::isfinite(p.area) ||
        !Finite(p.centre) || !Finite(p.normal) || !Finite(p.unshot))
      return false;
  }
  if (!Count(r, 12, nt)) return false;
  s->triangles.resize(nt);
  for (auto& t : s->triangles) {
    t.surface = r.I32();
    t.index = r.I32();
    t.root = r.I32();
    // The order of the tests matters: t.surface must be in range before surfaceMesh is indexed
    // with it. t.index counts triangles, so it is held against a third of the mesh's vertex
    // indices.
    if (!r.Ok() || t.surface < 0 || uint32_t(t.surface) >= n || t.root < 0 || uint32_t(t.root) >= ne ||
        t.index < 0 || std::size_t(t.index) >= st.meshes[surfaceMesh[std::size_t(t.surface)]]->Triangles().size() / 3)
      return false;
  }
  // Elements above the patches of a triangle belong to none.
  for (const auto& e : s->elements)
    if (e.patch < -1 || (e.patch >= 0 && uint32_t(e.patch) >= np) || (e.child[0] < 0 && e.patch < 0) ||
        e.triangle < 0 || uint32_t(e.triangle) >= nt)
      return false;
  uint32_t nm = 0;
  if (!Count(r, 12, nm)) return false;
  std::map<std::pair<int, int>, int> midpoints;
  for (uint32_t i = 0; i < nm; ++i) {
    const int a = r.I32(), b = r.I32(), m = r.I32();
    if (!r.Ok() || a < 0 || b < 0 || m < 0 || uint32_t(a) >= nv || uint32_t(b) >= nv || uint32_t(m) >= nv)
      return false;
    // The pair is kept in the order the file has it. If a pair occurs twice, the later entry wins.
    midpoints[{a, b}] = m;
  }
  if (!r.Ok() || r.Remaining() != 0) return false;
  s->RestoreMidpoints(std::move(midpoints));
  // Brings a residual above 1, infinity included, down to 1; negative values and NaN were refused
  // above.
  s->Restore(steps, std::min(residual, 1.0f), finished);
  st.solver = std::move(s);
  return true;
}

}  // namespace

}  // namespace ox3

using namespace ox3;

int COx3Doc::WriteRadiosityFile(const wchar_t* path, OX3_RADIOSITY_CALLBACK callback, void* data, int, int, int) {
  Reported say{callback, data};
  // Needs a solution with at least one step and no run, since a run's worker calculates with this
  // same solver.
  if (!path || !m_radiosity || !m_radiosity->solver || m_radiosity->run || m_radiosity->solver->Steps() == 0)
    return -1;
  const RadiositySolver& s = *m_radiosity->solver;
  if (!say.Say(300, 0)) return -1;
  try {
    if (!TakeAllocation()) throw std::bad_alloc();
    std::map<const COx3Mesh*, uint32_t> index;
    // Gives each mesh its position in m_meshes, the order in which the mesh section is written.
    // The size is taken before the insertion, so the first mesh gets 0.
    for (COx3Mesh* mesh : m_meshes) index.emplace(mesh, uint32_t(index.size()));
    // The surface's pointer is only looked up, not followed, as the mesh behind it may no longer
    // exist.
    for (const auto& surface : s.surfaces)
      if (!index.count(surface.mesh)) return -1;  // a mesh of the solution is gone

    // Sections are built whole in memory because length and CRC stand before the payload. Their
    // order here is the order the reader insists on.
    std::vector<std::pair<uint32_t, std::string>> sections;
    {
      COx3WriteBuffer b;
      if (Write(&b) <= 0) throw std::bad_alloc();
      sections.emplace_back(kSettings, Buffered(b));
    }
    if (!say.Say(301, 0.25f)) return -1;
    {
      Writer w;
      w.U32(uint32_t(m_meshes.size()));
      for (COx3Mesh* mesh : m_meshes) {
        COx3WriteBuffer entity, material;
        if (mesh->Write(&entity) <= 0) throw std::bad_alloc();
        w.Bytes(Buffered(entity));
        COx3Material* m = mesh->GetMaterialAtRunTime();
        w.Bool(m != nullptr);
        if (m && m->Write(&material, 0) <= 0) throw std::bad_alloc();
        w.Bytes(Buffered(material));
        const auto& pos = mesh->Positions();
        const auto& nrm = mesh->Normals();
        const auto& tex = mesh->Texture();
        const uint32_t nv = uint32_t(pos.size() / 3);
        // An array counts only if its size fits the vertices: with 4 vertices, 12 normal floats
        // set bit 1 and 8 texture floats set bit 2, giving 3. The test of nv keeps an empty mesh
        // at 0, where empty arrays would match.
        const uint32_t flags = (nrm.size() == pos.size() && nv ? 1u : 0u) | (tex.size() == nv * 2u && nv ? 2u : 0u);
        w.U32(nv);
        w.U32(flags);
        w.F32s(pos.data(), int(pos.size()));
        if (flags & 1) w.F32s(nrm.data(), int(nrm.size()));
        if (flags & 2) w.F32s(tex.data(), int(tex.size()));
        const auto& tris = mesh->Triangles();
        w.U32(uint32_t(tris.size() / 3));
        for (unsigned t : tris) w.U32(t);
      }
      sections.emplace_back(kMeshes, std::move(w.Out()));
    }
    {
      Writer w;
      w.U32(uint32_t(m_meshes.size()));
      for (COx3Mesh* mesh : m_meshes) {
        w.U32(uint32_t(mesh->DecalCount()));
        for (int i = 0; i < mesh->DecalCount(); ++i) {
          COx3WriteBuffer record;
          if (mesh->Decal(i)->Write(&record) <= 0) throw std::bad_alloc();
          w.Bytes(Buffered(record));
        }
        w.U32(uint32_t(mesh->WaveCount()));
        for (int i = 0; i < mesh->WaveCount(); ++i) {
          COx3WriteBuffer record;
          if (mesh->Wave(i)->Write(&record) <= 0) throw std::bad_alloc();
          w.Bytes(Buffered(record));
        }
      }
      sections.emplace_back(kDecalsAndWaves, std::move(w.Out()));
    }
    if (!say.Say(301, 0.5f)) return -1;
    {
      Writer w;
      // From here on the fields mirror ReadSolution one for one; a field added, dropped or resized
      // must change there too, along with the item size given to Count.
      w.F64(s.metres);
      w.I32(s.Steps());
      w.F32(s.Residual());
      w.Bool(s.Finished());
      w.Bool(s.lightsShot);
      w.F32(s.initialEnergy);
      w.I32(s.initialReceivers);
      w.I32(s.addedReceivers);
      w.U32(uint32_t(s.surfaces.size()));
      for (const auto& sf : s.surfaces) {
        // The check at the top found every surface's mesh in the map, so operator[] does not
        // insert a new entry here.
        w.U32(index[sf.mesh]);
        V(w, sf.reflectance);
        V(w, sf.emission);
        w.Bool(sf.receives);
      }
      w.U32(uint32_t(s.vertices.size()));
      for (const auto& v : s.vertices) {
        V(w, v.p), V(w, v.n), V(w, v.total), V(w, v.direct);
        w.Bool(v.receives);
      }
      w.U32(uint32_t(s.elements.size()));
      for (const auto& e : s.elements) {
        for (int v : e.v) w.I32(v);
        for (const auto& uv : e.uv) w.F32(uv[0]), w.F32(uv[1]);
        w.I32(e.child[0]);
        w.I32(e.child[1]);
        w.I32(e.patch);
        w.I32(e.triangle);
        w.F32(e.area);
        V(w, e.unshot);
      }
      w.U32(uint32_t(s.patches.size()));
      for (const auto& p : s.patches) {
        w.I32(p.root);
        V(w, p.centre), V(w, p.normal);
        w.F32(p.area);
        V(w, p.unshot);
      }
      w.U32(uint32_t(s.triangles.size()));
      for (const auto& t : s.triangles) w.I32(t.surface), w.I32(t.index), w.I32(t.root);
      const auto& mids = s.Midpoints();
      w.U32(uint32_t(mids.size()));
      for (const auto& [key, m] : mids) w.I32(key.first), w.I32(key.second), w.I32(m);
      sections.emplace_back(kSolution, std::move(w.Out()));
    }
    if (!say.Say(301, 0.75f)) return -1;
    {
      // Five integers and a float, 24 bytes. The reader checks that they are present but does not
      // keep them.
      const _OX3_RAD_STATS st = s.Stats();
      Writer w;
      w.I32(st.inputFaces), w.I32(st.shooters), w.I32(st.initialReceivers), w.I32(st.addedReceivers);
      w.I32(st.steps);
      w.F32(st.residual);
      sections.emplace_back(kStats, std::move(w.Out()));
    }
    Writer file;
    file.Raw(kMagic, sizeof kMagic);
    file.U32(kVersion);
    file.U32(uint32_t(sections.size()));
    for (const auto& [tag, bytes] : sections) {
      // Tested before the casts to u32 and uInt below, which would cut a larger size short.
      if (bytes.size() > kMaxFile) return -1;
      file.U32(tag);
      file.U32(uint32_t(bytes.size()));
      file.U32(uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size()))));
      file.Raw(bytes.data(), bytes.size());
    }
    // The first touch of the target: a stop or a failure before this leaves an existing file as it
    // was.
    if (!win32::ReplaceLinuxFile(LocalPath(path), file.Out())) return -1;
  } catch (const std::bad_alloc&) {
    CountFailedAllocation();
    say.Say(-2, 0);
    return -2;
  }
  if (!say.Say(302, 1)) return -1;
  return 1;
}

int COx3Doc::ReadRadiosityFile(const wchar_t* path, COx3View* view, OX3_RADIOSITY_CALLBACK callback, void* data,
                               int, int) {
  Reported say{callback, data};
  // The view must show this document, because the scene for further refinement is prepared from it
  // at the end.
  if (!path || (view && view->Document() != this)) return -1;
  if (m_radiosity && m_radiosity->run) return -1;
  if (!say.Say(200, 0)) return -1;
  // Outside the try and owning everything read, so each early return frees the partial result.
  Staged st;
  try {
    if (!TakeAllocation()) throw std::bad_alloc();
    std::string bytes;
    if (!ReadWholeFile(LocalPath(path), kMaxFile, bytes)) return -1;
    Reader r(bytes.data(), bytes.size());
    char magic[8] = {};
    r.Raw(magic, sizeof magic);
    const uint32_t version = r.U32();
    const uint32_t count = r.U32();
    // Files of version 1 carry no decals and no waves.
    const bool decorated = version == kVersion;
    // A file too short for the header fails r.Ok(). The section count is fixed by the version: 4
    // for version 1, 5 for the current one.
    if (!r.Ok() || std::memcmp(magic, kMagic, sizeof magic) != 0 || (version != 1 && !decorated) ||
        count != (decorated ? 5u : 4u))
      return -1;
    std::vector<uint32_t> order = {kSettings, kMeshes, kSolution, kStats};
    // Position 2 lies between the meshes and the solution. Holding each tag against this list also
    // rules out missing and repeated sections.
    if (decorated) order.insert(order.begin() + 2, kDecalsAndWaves);
    std::map<uint32_t, std::string> payload;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t tag = r.U32(), length = r.U32(), crc = r.U32();
      // The length is held against the bytes left before the resize, so a damaged length cannot
      // ask for a huge buffer.
      if (!r.Ok() || tag != order[i] || length > r.Remaining()) return -1;
      // This name hides the outer one: here it is the section's own payload, while r goes on over
      // the whole file.
      std::string& bytes = payload[tag];
      bytes.resize(length);
      r.Raw(bytes.data(), length);
      // The CRC covers the payload alone, not tag or length. A mismatch can be let through by
      // ChecksumsPassedOver(), so the parsers check every count and index themselves and must not
      // rely on it.
      if (uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), uInt(length))) != crc &&
          !win32::ChecksumsPassedOver())
        return -1;
    }
    if (!r.Ok() || r.Remaining() != 0) return -1;
    if (!say.Say(201, 0.25f)) return -1;
    // A throwaway document tries the settings, so a bad record is found while this document is
    // still unchanged.
    COx3Doc probe;
    if (probe.Read(payload[kSettings].data(), int(payload[kSettings].size())) <= 0) return -1;
    st.settings = payload[kSettings];
    Reader meshes(payload[kMeshes].data(), payload[kMeshes].size());
    if (!ReadMeshes(meshes, st)) return -1;
    if (decorated) {
      Reader decorations(payload[kDecalsAndWaves].data(), payload[kDecalsAndWaves].size());
      if (!ReadDecalsAndWaves(decorations, st, *this)) return -1;
    }
    if (!say.Say(201, 0.5f)) return -1;
    Reader solution(payload[kSolution].data(), payload[kSolution].size());
    if (!ReadSolution(solution, st)) return -1;
    if (!say.Say(201, 0.75f)) return -1;
    Reader stats(payload[kStats].data(), payload[kStats].size());
    // Steps over the statistics to prove the section's size: nothing may be missing or left over.
    for (int i = 0; i < 5; ++i) stats.I32();
    stats.F32();
    if (!stats.Ok() || stats.Remaining() != 0) return -1;
    // The last point where the callback can stop the reading; the document has not changed yet.
    if (!say.Say(202, 1)) return -1;

    // Checked: the document takes it all.
    std::shared_ptr<const RadiositySolution> solved = st.solver->Publish();
    // The solution to publish was made just before this, so running out of memory there still
    // leaves the old geometry in place.
    RemoveAllGeometry();
    // The answer is not tested: the probe has accepted these same bytes.
    Read(st.settings.data(), int(st.settings.size()));
    RadiosityState& state = m_radiosity ? *m_radiosity : *(m_radiosity = std::make_unique<RadiosityState>(*this));
    for (auto& mesh : st.meshes) {
      mesh->SetDocument(this);
      AttachMesh(mesh.get());
      // Ownership passes to the state's list. The solver's surfaces hold the same addresses, so
      // the meshes must not be copied or replaced here.
      state.restoredMeshes.push_back(mesh.release());
    }
    state.solver = std::move(st.solver);
    // The previous exposure belonged to another solution; zero has the next display take a new
    // one.
    state.displayExposure = 0;
    state.Publish(std::move(solved));
  } catch (const std::bad_alloc&) {
    CountFailedAllocation();
    say.Say(-2, 0);
    return -2;
  }
  // The scene for visibility, so that the solution can be refined.
  if (view) {
    say.Say(100, 0);
    try {
      // The solver only stores the scene here; BuildPendingScene does the costly part later. A
      // shortage of memory is counted but not returned: the solution is already in place, and the
      // result stays 1.
      m_radiosity->solver->SetSceneToBuild(PrepareScene(*view->Internals(), false, 0, 0, 1, 1));
    } catch (const std::bad_alloc&) {
      CountFailedAllocation();
    }
    say.Say(101, 1);
    say.Say(102, 1);
  }
  return 1;
}
