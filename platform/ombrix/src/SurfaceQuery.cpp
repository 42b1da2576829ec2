#include "SurfaceQuery.h"

#include "Allocation.h"
#include "Sampling.h"
#include "ViewImpl.h"
#include "ombrix/Ox3Doc.h"
#include "ombrix/Ox3Environment.h"
#include "ombrix/Ox3Material.h"
#include "ombrix/Ox3Mesh.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace ox3 {

namespace {

std::atomic<uint64_t> g_edits{0};

// The nearest point of one mesh to a query point. Where faces meet (the
// edge of a box) several lie at the same distance: the face turned most
// towards the query's normal wins, so the point takes that face's texture
// coordinates and decals.
struct Nearest {
  const SceneMesh* mesh = nullptr;
  Vec3 point, normal;
  bool hasNormal = false;
  float tolerance = 0;
  int prim = -1;
  float distance = std::numeric_limits<float>::infinity();
  float facing = -2;
  float u = 0, v = 0;
};

// The point of triangle (a, b, c) nearest to p, as the weights of b and c.
void ClosestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c, float& wb, float& wc) {
  const Vec3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = Dot(ab, ap), d2 = Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) {  // corner a
    wb = wc = 0;
    return;
  }
  const Vec3 bp = p - b;
  const float d3 = Dot(ab, bp), d4 = Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) {  // corner b
    wb = 1;
    wc = 0;
    return;
  }
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) {  // edge ab
    wb = d1 / (d1 - d3);
    wc = 0;
    return;
  }
  const Vec3 cp = p - c;
  const float d5 = Dot(ab, cp), d6 = Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) {  // corner c
    wb = 0;
    wc = 1;
    return;
  }
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) {  // edge ac
    wb = 0;
    wc = d2 / (d2 - d6);
    return;
  }
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {  // edge bc
    wc = (d4 - d3) / ((d4 - d3) + (d5 - d6));
    wb = 1 - wc;
    return;
  }
  const float denom = 1 / (va + vb + vc);  // inside
  wb = vb * denom;
  wc = vc * denom;
}

bool VisitTriangle(RTCPointQueryFunctionArguments* args) {
  Nearest& q = *static_cast<Nearest*>(args->userPtr);
  const SceneMesh& m = *q.mesh;
  const unsigned* tri = &m.triangles[std::size_t(args->primID) * 3];
  auto pos = [&](unsigned i) { return Vec3(m.positions[i * 3], m.positions[i * 3 + 1], m.positions[i * 3 + 2]); };
  const Vec3 a = pos(tri[0]), b = pos(tri[1]), c = pos(tri[2]);
  const Vec3 face = Normalize(Cross(b - a, c - a));
  if (Length(face) == 0) return false;  // no area: nothing to see there
  float wb = 0, wc = 0;
  ClosestOnTriangle(q.point, a, b, c, wb, wc);
  if (!std::isfinite(wb) || !std::isfinite(wc)) return false;
  const Vec3 on = a * (1 - wb - wc) + b * wb + c * wc;
  const float distance = Length(on - q.point);
  const float facing = q.hasNormal ? Dot(face, q.normal) : 0.0f;
  const bool closer = distance < q.distance - q.tolerance;
  const bool asClose = distance <= q.distance + q.tolerance;
  if (!(closer || (asClose && facing > q.facing))) return false;
  q.prim = int(args->primID);
  q.distance = std::min(distance, q.distance);
  q.facing = facing;
  q.u = wb;
  q.v = wc;
  const float radius = q.distance + q.tolerance;
  if (radius < args->query->radius) {
    args->query->radius = radius;
    return true;
  }
  return false;
}

bool Finite3(const double* v) { return v && std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// A unit vector from v; zero for null, not finite or of no length.
Vec3 UnitOf(const double* v) {
  if (!Finite3(v)) return {};
  const Vec3 u = Normalize(Vec3::From(v));
  return std::isfinite(u.x) && std::isfinite(u.y) && std::isfinite(u.z) ? u : Vec3();
}

uint64_t PointKey(const Vec3& p, uint32_t seed) {
  uint32_t bits[3];
  std::memcpy(&bits[0], &p.x, 4);
  std::memcpy(&bits[1], &p.y, 4);
  std::memcpy(&bits[2], &p.z, 4);
  return MixBits(MixBits(MixBits(uint64_t(seed) ^ bits[0]) ^ bits[1]) ^ bits[2]);
}

const void* LuminanceImage(COx3Doc& doc) {
  COx3Environment* env = doc.Environment();
  if (!env || !env->BackgroundLuminanceOn() || !env->BackgroundLuminanceView()) return nullptr;
  return env->BackgroundLuminanceView()->Internals()->Image().get();
}

}  // namespace

void NoteSceneEdit() { g_edits.fetch_add(1, std::memory_order_relaxed); }
uint64_t SceneEditCount() { return g_edits.load(std::memory_order_relaxed); }

SurfaceQueries::~SurfaceQueries() { Drop(); }

void SurfaceQueries::Drop() {
  for (auto& item : m_meshes)
    if (item.second.nearest) rtcReleaseScene(item.second.nearest);
  m_meshes.clear();
  m_tracer.reset();
  m_scene.reset();
  m_indirect = nullptr;
  m_luminance = nullptr;
}

bool SurfaceQueries::Current(COx3Doc& doc, COx3Mesh& mesh) const {
  if (!m_scene || m_edits != SceneEditCount() || m_indirect != doc.IndirectLight().get() ||
      m_luminance != LuminanceImage(doc))
    return false;
  const auto it = m_meshes.find(&mesh);
  return it == m_meshes.end() || it->second.material == mesh.GetMaterialAtRunTime();
}

int SurfaceQueries::Build(COx3Doc& doc) {
  Drop();
  // The scene a query looks at is the one a fresh view of the document
  // renders (shadows, textures and soft shadows on), without its camera.
  try {
    if (!TakeAllocation()) throw std::bad_alloc();
    COx3View::Impl view;
    view.doc = &doc;
    m_scene = PrepareScene(view, false, 0, 0, 1, 1);
    if (!m_scene->Build()) throw std::bad_alloc();
    if (m_scene->options.photometric) SetSurfaceExposure(*m_scene);
    m_tracer = std::make_unique<Tracer>(*m_scene, m_stats);
    m_meshes.reserve(doc.Meshes().size());
    for (std::size_t i = 0; i < m_scene->meshes.size(); ++i) {
      const COx3Mesh* source = m_scene->meshes[i].source;
      if (!source || m_meshes.count(source)) continue;
      Entry entry;
      entry.index = int(i);
      m_meshes.emplace(source, entry);
    }
    for (COx3Mesh* mesh : doc.Meshes()) {
      const auto it = m_meshes.find(mesh);
      if (it != m_meshes.end()) it->second.material = mesh->GetMaterialAtRunTime();
    }
  } catch (const std::bad_alloc&) {
    CountFailedAllocation();
    Drop();
    ReportLowMemory();
    return -2;
  }
  // Taken after the build: what the build itself made (the materials of
  // plants grown for it) is part of the scene already.
  m_edits = SceneEditCount();
  m_indirect = doc.IndirectLight().get();
  m_luminance = LuminanceImage(doc);
  return 1;
}

RTCScene SurfaceQueries::NearestScene(Entry& entry) {
  if (entry.nearest) return entry.nearest;
  SceneMesh& m = m_scene->meshes[std::size_t(entry.index)];
  RTCScene rtc = rtcNewScene(m_scene->device);
  if (!rtc) return nullptr;
  RTCGeometry g = rtcNewGeometry(m_scene->device, RTC_GEOMETRY_TYPE_TRIANGLE);
  if (!g) {
    rtcReleaseScene(rtc);
    return nullptr;
  }
  // The scene's own arrays (with Embree's padding, see Scene::Build).
  rtcSetSharedGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, m.positions.data(), 0,
                             3 * sizeof(float), m.positions.size() / 3);
  rtcSetSharedGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, m.triangles.data(), 0,
                             3 * sizeof(unsigned), m.triangles.size() / 3);
  rtcCommitGeometry(g);
  rtcAttachGeometry(rtc, g);
  rtcReleaseGeometry(g);
  rtcCommitScene(rtc);
  if (rtcGetDeviceError(m_scene->device) != RTC_ERROR_NONE) {
    rtcReleaseScene(rtc);
    return nullptr;
  }
  entry.nearest = rtc;
  return rtc;
}

int SurfaceQueries::Resolve(COx3Doc& doc, COx3Mesh& mesh, const double point[3], const double* normal,
                            const double* direction, COx3Surface& surface) {
  if (!Finite3(point)) return 0;
  if (!Current(doc, mesh)) {
    const int built = Build(doc);
    if (built != 1) return built;
  }
  const auto it = m_meshes.find(&mesh);
  if (it == m_meshes.end()) return 0;  // not rendered: nothing to see
  Entry& entry = it->second;
  RTCScene nearest = NearestScene(entry);
  if (!nearest) {
    CountFailedAllocation();
    Drop();
    ReportLowMemory();
    return -2;
  }

  // The point is the mesh's (the application computed it from the same
  // triangles, in single precision): the nearest point of the mesh is
  // where it looks.
  Nearest q;
  q.mesh = &m_scene->meshes[std::size_t(entry.index)];
  q.point = Vec3::From(point);
  q.normal = UnitOf(normal);
  q.hasNormal = Length(q.normal) > 0;
  q.tolerance = 4 * m_scene->epsilon;
  RTCPointQuery query{};
  query.x = q.point.x;
  query.y = q.point.y;
  query.z = q.point.z;
  query.radius = std::numeric_limits<float>::infinity();
  RTCPointQueryContext context;
  rtcInitPointQueryContext(&context);
  rtcPointQuery(nearest, &query, &context, VisitTriangle, &q);
  if (q.prim < 0) return 0;  // only triangles without area

  // Looking along -direction; without one, straight on along the normal,
  // else along the face's normal.
  Vec3 towardsEye = UnitOf(direction);
  if (Length(towardsEye) == 0) towardsEye = q.normal;
  if (Length(towardsEye) == 0) {
    const SceneMesh& m = *q.mesh;
    const unsigned* tri = &m.triangles[std::size_t(q.prim) * 3];
    auto pos = [&](unsigned i) { return Vec3(m.positions[i * 3], m.positions[i * 3 + 1], m.positions[i * 3 + 2]); };
    towardsEye = Normalize(Cross(pos(tri[1]) - pos(tri[0]), pos(tri[2]) - pos(tri[0])));
  }
  Tracer::Look look;
  if (!m_tracer->LookAtSurface(entry.index, q.prim, q.u, q.v, -towardsEye,
                               PointKey(q.point, m_scene->options.seed), look))
    return 0;

  const SceneMaterial& m = *look.material;
  look.diffuse.To(surface.m_diffuse);
  m.specular.To(surface.m_specular);
  m.transparent.To(surface.m_transparent);
  surface.m_specularReflectance = m.specularReflection;
  surface.m_transparency = m.transparency;
  surface.m_ior = m.ior;
  surface.m_selfLuminance = m.selfLuminance;
  return 1;
}

}  // namespace ox3
