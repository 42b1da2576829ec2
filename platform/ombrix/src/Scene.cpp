#include "Scene.h"
#include "SceneContent.h"

#include "ViewImpl.h"
#include "ombrix/Ox3Doc.h"
#include "ombrix/Ox3Environment.h"
#include "ombrix/Ox3Light.h"
#include "ombrix/Ox3Material.h"
#include "ombrix/Ox3Mesh.h"
#include "ombrix/Ox3Toolkit.h"
#include "ombrix/Ox3SceneRange.h"
#include "ombrix/Ox3Wave.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <new>
#include <optional>

#include <oneapi/tbb/global_control.h>

#include <sys/resource.h>

namespace ox3 {

namespace {

SceneMaterial SnapshotMaterial(COx3Material* m, COx3Doc* doc) {
  SceneMaterial out;
  if (!m) return out;
  float c[3];
  m->DiffuseColor(c);
  out.diffuse = Vec3::From(c);
  m->SpecularColor(c);
  out.specular = Vec3::From(c);
  m->TransparentColor(c);
  out.transparent = Vec3::From(c);
  m->TranslucentColor(c);
  out.translucent = Vec3::From(c);
  m->HotspotColor(c);
  out.hotspotColor = Vec3::From(c);
  out.specularReflection = m->SpecularReflection();
  out.transparency = m->Transparency();
  out.translucency = m->Translucency();
  out.ior = m->IOR();
  out.selfLuminance = m->SelfLuminance();
  out.explicitHotspot = m->ExplicitHotspot() != 0;
  out.hotspotIntensity = m->HotspotIntensity();
  out.hotspotSharpness = m->HotspotSharpness();
  out.id = m->Id();
  if (COx3ImageMap* map = m->ImageMapList()) {
    map->Load(m->DontCacheBitmaps() ? nullptr : doc);
    out.texture = map->LoadedImage();
  }
  return out;
}

SceneBackgroundImage SnapshotPicture(COx3BackgroundImageMap* map, bool on, COx3Doc* doc) {
  SceneBackgroundImage out;
  out.on = on && map->FileName(nullptr, 0) > 0;
  if (!out.on) return out;
  map->Load(doc);
  out.image = map->LoadedImage();
  out.projection = map->Projection();
  out.flags = map->Flags();
  out.opacity = map->Opacity();
  map->PlanarScale(out.scale);
  map->PlanarOffset(out.offset);
  map->CylindricalProjectionAngles(out.cyl);
  map->SphericalProjectionAngles(out.sph);
  return out;
}

Vec3 UnitOr(const double v[3], Vec3 fallback) {
  const Vec3 u = Normalize(Vec3::From(v));
  return Length(u) > 0 ? u : fallback;
}

// One Embree device serves every render of the process, so that its
// threads are made once. Embree builds on oneTBB's pool of worker threads,
// which outlives the device: a worker still parked in oneTBB's code when
// the engine library, Embree and oneTBB are unmapped (the host unloading
// the plug-ins) crashes the process. So when this library goes (unloaded,
// or at the end of the process), the device is released and the pool's
// workers are waited for.
class SharedDevice {
 public:
  // How many threads the device builds on. oneTBB, on which Embree builds,
  // starts threads from its own threads and ends the program when the
  // system has no room for one. Under a limit on the process's memory (its
  // address space, or its data, which takes in thread stacks) there may be
  // none: then the device takes no threads of its own and builds on the
  // thread that commits the scene. ThreadSanitizer cannot follow oneTBB's
  // threads either. Otherwise the build takes every processor.
  // Embree's cache of tessellated subdivision surfaces (128 MB of address
  // space, taken when the device is made) is not asked for: the engine
  // gives Embree triangles only, and under a limit those 128 MB are what
  // a render or a radiosity solution would lack.
  static bool UnderMemoryLimit() {
    struct rlimit limit {};
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA})
      if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return true;
    return false;
  }
  static const char* DeviceConfig(bool underMemoryLimit) {
#if defined(__SANITIZE_THREAD__)
    underMemoryLimit = true;
#endif
    return underMemoryLimit ? "threads=1,tessellation_cache_size=0" : "tessellation_cache_size=0";
  }

  SharedDevice() = default;
  SharedDevice(const SharedDevice&) = delete;
  SharedDevice& operator=(const SharedDevice&) = delete;

  ~SharedDevice() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_device == nullptr) return;
    // A device made under a limit on memory has no threads of its own to
    // wait for; letting it go would lift the one-thread limit it put on
    // oneTBB, which then starts workers and ends the program when there is
    // no room for one. It is left to the end of the process.
    if (m_underMemoryLimit) return;
    // A scene that is still alive keeps the device and its task arena:
    // waiting for the pool then would never end. Only an engine view
    // leaked past the library's end leaves one.
    if (m_users != 0) return;
    rtcReleaseDevice(m_device);
    m_device = nullptr;
    if (m_pool) tbb::finalize(*m_pool, std::nothrow);
  }

  // The device with a reference for the caller (a scene); null when Embree
  // cannot make one.
  RTCDevice Acquire() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_device == nullptr) {
      // The handle must exist before the pool's threads are waited for;
      // it is taken before the first use of the pool.
      if (!m_pool) m_pool.emplace(tbb::attach{});
      const bool underMemoryLimit = UnderMemoryLimit();
      m_device = rtcNewDevice(DeviceConfig(underMemoryLimit));
      if (m_device == nullptr) return nullptr;
      m_underMemoryLimit = underMemoryLimit;
    }
    rtcRetainDevice(m_device);
    ++m_users;
    return m_device;
  }

  void Release(RTCDevice device) {
    std::lock_guard<std::mutex> lock(m_mutex);
    rtcReleaseDevice(device);
    --m_users;
  }

 private:
  std::mutex m_mutex;
  RTCDevice m_device = nullptr;
  bool m_underMemoryLimit = false;
  int m_users = 0;  // scenes holding a reference
  std::optional<tbb::task_scheduler_handle> m_pool;
};

SharedDevice g_sharedDevice;

// The photometric strength of a light (see Ox3Light.h): candela for lights
// with a position (per unit of the beam profile), lux for parallel lights.
float PhotometricStrength(const COx3Light& l, SceneLight& L) {
  if (L.kind == 5) return l.DirectionalIntensity() * COx3Light::kParallelLux;
  L.falloff = std::max(0.0f, l.DocumentValue());
  float flux = l.Output();
  if (l.Power() > 0) flux = l.Power() * l.Intensity() * (l.PowerUnit() == 1 ? COx3Light::kLumensPerWatt : 1.0f);
  flux = std::max(0.0f, flux);
  switch (L.kind) {
    case 2: {
      // cos^n beam with half intensity at the inner cone, cut off at the
      // outer cone (and at the plane of the light).
      const double inner = std::clamp(double(l.InnerConeAngle()), 1e-3, kPi / 2 - 1e-3);
      const double n = std::log(0.5) / std::log(std::cos(inner));
      const double cut = std::min(double(std::min(l.OuterConeAngle(), kPi)), double(kPi) / 2);
      const double solid = 2 * kPi * (1 - std::pow(std::max(0.0, std::cos(cut)), n + 1)) / (n + 1);
      L.beam = float(n);
      return solid > 0 ? float(flux / solid) : 0.0f;
    }
    case 3:
    case 7:
      return flux / kPi;
    case 4:
      return flux / (kPi * kPi);
    case 6:
      if (static_cast<const COx3GoniometricLight&>(l).HasDistribution()) return l.Intensity();
      return flux / (4 * kPi);
    default:
      return flux / (4 * kPi);
  }
}

}  // namespace

SceneMaterial MaterialSnapshot(COx3Material* material, COx3Doc* doc) { return SnapshotMaterial(material, doc); }

bool InSceneRange(const Vec3& point, float reach) {
  // In double: a point at the edge plus its reach may pass the largest float.
  const double r = std::fabs(double(reach));
  if (!std::isfinite(r)) return false;
  for (int k = 0; k < 3; ++k)
    if (!Ox3InSceneRange(std::fabs(double(point[k])) + r)) return false;
  return true;
}

namespace {

// Whether every position of a mesh lies in the range.
bool MeshInSceneRange(const SceneMesh& m) {
  for (std::size_t i = 0; i + 2 < m.positions.size(); i += 3)
    if (!InSceneRange(Vec3(m.positions[i], m.positions[i + 1], m.positions[i + 2]))) return false;
  return true;
}

// Whether what a light sends out starts inside the range: the points of its
// extent (parallel lights have no position and always are).
bool LightInSceneRange(const SceneLight& L) {
  if (L.kind == 5) return true;
  return InSceneRange(L.position, std::fabs(L.length) + std::fabs(L.width) + std::fabs(L.radius));
}

}  // namespace

namespace {

std::atomic<uint64_t> g_geometryBuilds{0};

// Above this many triangles a scene built for one render takes Embree's
// quicker build: the time a better structure saves in tracing a render no
// longer pays for its longer build (a kept scene is built once for all the
// renders of an unchanged document either way).
constexpr std::size_t kQuickBuildTriangles = 500000;

}  // namespace

uint64_t GeometryBuildCount() { return g_geometryBuilds.load(std::memory_order_relaxed); }

BuiltGeometry::~BuiltGeometry() {
  if (rtc && commitFailed) return;
  if (rtc) rtcReleaseScene(rtc);
  if (device) g_sharedDevice.Release(device);
}

Scene::~Scene() = default;

bool Scene::Matches(const BuiltGeometry& built, bool filter) const {
  if (built.needsFilter != filter) return false;
  std::size_t k = 0;
  for (const SceneMesh& m : meshes) {
    if (m.positions.size() / 3 == 0 || m.triangles.size() / 3 == 0) continue;
    if (k + 2 > built.arrays.size() || built.arrays[k] != m.positions.Items() ||
        built.arrays[k + 1] != m.triangles.Items())
      return false;
    k += 2;
  }
  return k == built.arrays.size();
}

void Scene::Adopt(std::shared_ptr<const BuiltGeometry> built) {
  m_built = std::move(built);
  device = m_built->device;
  rtc = m_built->rtc;
  meshOfGeometry = m_built->meshOfGeometry;
  needsFilter = m_built->needsFilter;
  epsilon = m_built->epsilon;
}

bool Scene::Build() {
  if (m_built) return true;
  bool filter = !clipPlanes.empty();
  for (const SceneMesh& m : meshes)
    if (!m.castsShadows || !m.radiosityShadows || !m.noShadowLights.empty() || m.transparent ||
        m.material.alphaCutout)
      filter = true;
  if (keep) {
    std::shared_ptr<const BuiltGeometry> kept = keep->Take();
    if (kept && Matches(*kept, filter)) {
      Adopt(std::move(kept));
      return true;
    }
  }

  auto built = std::make_shared<BuiltGeometry>();
  BuiltGeometry& b = *built;
  b.device = g_sharedDevice.Acquire();
  if (!b.device) return false;
  b.rtc = rtcNewScene(b.device);
  if (!b.rtc) return false;
  b.needsFilter = filter;
  if (filter) rtcSetSceneFlags(b.rtc, RTC_SCENE_FLAG_CONTEXT_FILTER_FUNCTION);
  std::size_t total = 0;
  for (const SceneMesh& m : meshes)
    if (m.positions.size() / 3 != 0) total += m.triangles.size() / 3;
  rtcSetSceneBuildQuality(b.rtc, total > kQuickBuildTriangles ? RTC_BUILD_QUALITY_LOW : RTC_BUILD_QUALITY_MEDIUM);
  float extent = 1e-3f;
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    SceneMesh& m = meshes[i];
    const std::size_t nv = m.positions.size() / 3, nt = m.triangles.size() / 3;
    if (nt == 0 || nv == 0) continue;
    if (m.positions.capacity() < m.positions.size() + 1) m.positions.reserve(m.positions.size() + 1);
    RTCGeometry g = rtcNewGeometry(b.device, RTC_GEOMETRY_TYPE_TRIANGLE);
    if (!g) return false;
    // Embree reads the arrays in place, which the built scene holds; it may
    // read the vertices 16 bytes at a time, so the positions keep a float
    // of room after the last one.
    rtcSetSharedGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, m.positions.data(), 0,
                               3 * sizeof(float), nv);
    rtcSetSharedGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, m.triangles.data(), 0,
                               3 * sizeof(unsigned), nt);
    if (rtcGetDeviceError(b.device) != RTC_ERROR_NONE) {
      rtcReleaseGeometry(g);
      return false;
    }
    b.arrays.push_back(m.positions.Items());
    b.arrays.push_back(m.triangles.Items());
    for (float p : m.positions) extent = std::max(extent, std::fabs(p));
    rtcCommitGeometry(g);
    // A commit or an attach that found no memory leaves nothing to render
    // with: its error is read before the geometry is let go.
    const unsigned id =
        rtcGetDeviceError(b.device) == RTC_ERROR_NONE ? rtcAttachGeometry(b.rtc, g) : RTC_INVALID_GEOMETRY_ID;
    const bool attached = id != RTC_INVALID_GEOMETRY_ID && rtcGetDeviceError(b.device) == RTC_ERROR_NONE;
    rtcReleaseGeometry(g);
    if (!attached) return false;
    if (b.meshOfGeometry.size() <= id) b.meshOfGeometry.resize(id + 1, -1);
    b.meshOfGeometry[id] = int(i);
    b.triangles += nt;
  }
  rtcCommitScene(b.rtc);
  b.epsilon = extent * 2e-5f;
  if (rtcGetDeviceError(b.device) != RTC_ERROR_NONE) {
    b.commitFailed = true;
    return false;
  }
  g_geometryBuilds.fetch_add(1, std::memory_order_relaxed);
  if (keep) keep->Keep(built);
  Adopt(std::move(built));
  return true;
}

namespace {

// A parallel camera's rays all run along its direction, so where along it
// they start changes nothing a render shows, as long as they start before
// everything they could meet. Starting them at the camera itself would
// make its distance set their precision: a single-precision origin 3e8
// units away steps by tens of units, far more than a pixel, and the points
// the rays hit are as far off. They start just before the scene instead,
// worked out in double precision; the distance skipped is kept so that
// depth and haze still measure from the camera.
void StartParallelRaysBeforeTheScene(Scene& s, const double location[3], const double direction[3]) {
  SceneCamera& c = s.camera;
  if (c.projection != 1) return;
  const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                  direction[2] * direction[2]);
  if (!(length > 0) || !std::isfinite(length)) return;
  const double d[3] = {direction[0] / length, direction[1] / length, direction[2] / length};
  auto along = [&](double x, double y, double z) {
    return (x - location[0]) * d[0] + (y - location[1]) * d[1] + (z - location[2]) * d[2];
  };
  double nearest = std::numeric_limits<double>::infinity(), farthest = -nearest, magnitude = 0;
  for (const SceneMesh& m : s.meshes)
    for (std::size_t i = 0; i + 2 < m.positions.size(); i += 3) {
      const double x = m.positions[i], y = m.positions[i + 1], z = m.positions[i + 2];
      const double t = along(x, y, z);
      nearest = std::min(nearest, t);
      farthest = std::max(farthest, t);
      magnitude = std::max({magnitude, std::fabs(x), std::fabs(y), std::fabs(z)});
    }
  const SceneEnvironment& e = s.environment;
  if (e.groundOn && std::fabs(d[2]) > 1e-12) {
    // The distance to the ground plane changes evenly across the beam, so
    // its corners hold the nearest: a beam that meets the plane at all
    // before the camera's own plane starts there.
    const float halfW = c.frustum * 0.5f, halfH = halfW * float(c.height) / float(c.width);
    double least = std::numeric_limits<double>::infinity();
    bool ahead = false;
    for (const float sx : {-1.0f, 1.0f})
      for (const float sy : {-1.0f, 1.0f}) {
        const double z = location[2] + double(c.right.z) * sx * halfW + double(c.up.z) * sy * halfH;
        const double t = (double(e.groundHeight) - z) / d[2];
        least = std::min(least, t);
        ahead = ahead || t > 0;
      }
    if (ahead) nearest = std::min(nearest, std::max(least, 0.0));
    magnitude = std::max(magnitude, std::fabs(double(e.groundHeight)));
  }
  if (!std::isfinite(nearest)) return;
  // Far enough before the scene that nothing of it is passed, near enough
  // that the origin's precision is the scene's own.
  const double margin = std::max(farthest - nearest, 0.0) + 1e-3 * magnitude + 1e-6;
  const double skip = nearest - margin;
  if (!(skip > 0)) return;
  const double start[3] = {location[0] + d[0] * skip, location[1] + d[1] * skip, location[2] + d[2] * skip};
  c.location = Vec3::From(start);
  c.start = float(skip);
}

}  // namespace

std::unique_ptr<Scene> PrepareScene(COx3View::Impl& view, bool useSub, double x0, double y0, double x1, double y1) {
  COx3Doc* doc = view.doc;
  auto scene = std::make_unique<Scene>();
  Scene& s = *scene;
  s.keep = doc->RenderGeometry();

  // Camera.
  SceneCamera& c = s.camera;
  c.location = Vec3::From(view.location);
  c.direction = UnitOr(view.direction, Vec3(0, 1, 0));
  Vec3 up = UnitOr(view.up, Vec3(0, 0, 1));
  c.right = Normalize(Cross(c.direction, up));
  if (Length(c.right) == 0) {
    Vec3 t, b;
    MakeFrame(c.direction, t, b);
    c.right = t;
  }
  c.up = Cross(c.right, c.direction);
  c.angle = float(view.angle);
  c.frustum = float(view.frustum);
  c.projection = view.projection == 1 ? 1 : 2;
  c.width = view.width;
  c.height = view.height;
  c.x0 = 0;
  c.y0 = 0;
  c.x1 = view.width;
  c.y1 = view.height;
  if (useSub) {
    auto clampFraction = [](double f) { return std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0; };
    c.x0 = int(std::floor(clampFraction(std::min(x0, x1)) * view.width));
    c.x1 = int(std::ceil(clampFraction(std::max(x0, x1)) * view.width));
    c.y0 = int(std::floor(clampFraction(std::min(y0, y1)) * view.height));
    c.y1 = int(std::ceil(clampFraction(std::max(y0, y1)) * view.height));
  }
  const double metres = doc->Scale() > 0 ? doc->Scale() : 1.0;
  c.dof = (view.dof != 0 || (view.flags & 0x80)) && c.projection == 2 && view.aperture > 0;
  if (c.dof) {
    // A 35 mm camera's 24 mm film side spans the image's narrower side.
    const double narrower = double(std::min(view.width, view.height)) / double(view.width);
    const double lensMm = 12.0 / (std::tan(std::max(view.angle, 1e-3) * 0.5) * narrower);
    c.lensRadius = float(lensMm / (2.0 * view.aperture) * 0.001 / metres);
    c.focal = float(view.focal > 0 ? view.focal : 1.0);
  }

  // Options.
  SceneOptions& o = s.options;
  o.antialias = view.antialias;
  o.threshold = view.threshold;
  o.flags = view.flags;
  o.reflectionBounces = std::max(0, view.reflectionBounces);
  o.transparencyBounces = std::max(0, view.transparencyBounces);
  o.shadows = view.shadowsOn != 0;
  o.textures = view.texturesOn != 0;
  o.method = doc->RenderMethod();
  o.metres = metres;
  o.seed = view.seed;
  o.lightSamples = view.lightSamples;
  o.photometric = o.method != 2;
  s.indirect = doc->IndirectLight();
  if (!o.photometric) {
    float ac[3];
    doc->AmbientColorForSimpleRaytracing(ac);
    o.ambient = Vec3::From(ac) * doc->AmbientForSimpleRaytracing();
  } else {
    // The ambient stands for the indirect light method 0 leaves out; a
    // solution (method 1) brings its own. The pre-pass turns the fraction
    // into light.
    o.emissionScale = COx3Light::kSelfLuminousExitance;
    if (o.method == 1 && s.indirect) {
      o.radiosityDiffuse = (view.flags & 0x400) == 0;
    } else {
      o.ambientFraction = std::max(0.0f, doc->RaytraceAmbient()) / 10.0f;
      s.indirect = nullptr;
    }
  }
  for (const auto& plane : view.clipPlanes) {
    double e[4];
    plane->PlaneEquation(e);
    s.clipPlanes.insert(s.clipPlanes.end(), e, e + 4);
  }

  // Lights, then the sun.
  int lightCount = 0;
  COx3Light* const* lights = doc->LightList(&lightCount);
  std::vector<const COx3Light*> sources;
  for (int i = 0; i < lightCount; ++i) {
    const COx3Light* l = lights[i];
    if (!l || !l->IsOn()) continue;
    SceneLight L;
    L.source = l;
    L.kind = l->LightType();
    double v[3];
    l->GetLocation(v);
    L.position = Vec3::From(v);
    double d[3];
    l->GetDirection(d);
    L.axis = UnitOr(d, Vec3(0, 0, -1));
    double target[3];
    if ((L.kind == 2 || L.kind == 6) && l->GetTarget(target) > 0) {
      const Vec3 a = Normalize(Vec3::From(target) - L.position);
      if (Length(a) > 0) L.axis = a;
    }
    l->GetLengthVector(v);
    L.lengthAxis = UnitOr(v, Vec3(1, 0, 0));
    l->GetWidthVector(v);
    Vec3 w = Vec3::From(v);
    w = Normalize(w - L.lengthAxis * Dot(w, L.lengthAxis));
    if (Length(w) == 0) w = Normalize(Cross(L.axis, L.lengthAxis));
    if (Length(w) == 0) {
      Vec3 t, b;
      MakeFrame(L.lengthAxis, t, b);
      w = t;
    }
    L.widthAxis = w;
    L.length = float(l->Length());
    L.width = float(l->Width());
    L.radius = float(l->SourceRadius());
    float color[3];
    l->Color(color);
    float strength = L.kind == 5 ? l->DirectionalIntensity() : l->Intensity();
    if (o.photometric) strength = PhotometricStrength(*l, L);
    L.radiance = Vec3::From(color) * strength;
    L.shadowIntensity = l->ShadowIntensity();
    L.samples = l->SoftShadowSamples();
    L.softness = l->ShadowSoftness();
    L.jitter = l->Jitter();
    L.inReflections = l->ShowInReflections();
    const float outer = std::min(l->OuterConeAngle(), kPi);
    L.cosOuter = std::cos(outer);
    if (L.beam < 0) {
      L.cosInner = std::cos(std::min(l->InnerConeAngle(), outer));
      if (L.cosInner <= L.cosOuter) L.cosInner = L.cosOuter + 1e-4f;
    }
    if (L.kind == 6) {
      L.ies = static_cast<const COx3GoniometricLight*>(l)->Distribution();
      if (L.ies && L.ies->maxCandela > 0) L.iesScale = o.photometric ? 1.0f : float(1.0 / L.ies->maxCandela);
    }
    if (L.kind == 7) L.obstructed = float(static_cast<const COx3DaylightSource*>(l)->Obstructed());
    // A light the tracer cannot place lights nothing.
    if (!LightInSceneRange(L)) continue;
    s.lights.push_back(L);
    sources.push_back(l);
  }
  COx3Sun* sun = doc->Sun();
  SceneEnvironment& e = s.environment;
  if (sun && sun->IsOn()) {
    double d[3];
    sun->GetDirection(d);
    float color[3];
    sun->Color(color);
    e.sunOn = true;
    e.sunDirection = Normalize(Vec3::From(d));
    e.sunColor = Vec3::From(color);
    e.skyIntensity = sun->SkyIntensity();
    e.turbidity = sun->Turbidity();
    SceneLight L;
    L.kind = 5;
    L.axis = -e.sunDirection;
    L.radiance = e.sunColor * (sun->Intensity() * (o.photometric ? COx3Light::kSunLux : 1.0f));
    if (e.sunDirection.z > 0) s.lights.push_back(L);
  } else if (sun) {
    e.skyIntensity = sun->SkyIntensity();
    e.turbidity = sun->Turbidity();
  }

  // Environment.
  COx3Environment* env = doc->Environment();
  float col[3];
  e.mode = env->BackgroundColorMode();
  env->BackgroundColor(col);
  e.background = Vec3::From(col);
  env->GradientColor1(col);
  e.gradient1 = Vec3::From(col);
  env->GradientColor2(col);
  e.gradient2 = Vec3::From(col);
  env->GradientColorAngles(e.angles);
  e.image = SnapshotPicture(env->BackgroundImageMap(), env->BackgroundImageOn() != 0, doc);
  e.groundOn = env->GroundPlaneOn() != 0;
  e.groundHeight = float(env->GroundPlaneHeight());
  e.ground.diffuse = Vec3(0.5f, 0.5f, 0.5f);
  e.hazeOn = env->HazeOn() != 0;
  e.hazeMode = env->HazeColorMode();
  e.hazeDistance = float(env->HazeDistance());
  e.hazeStrength = env->HazeStrength();
  env->HazeColor(col);
  e.hazeColor = Vec3::From(col);
  e.alphaOn = env->AlphaChannelOn() != 0;
  e.reflectionOn = env->BackgroundReflectionOn() != 0;
  e.autoSkyWithoutSun = env->AutoSkyWithoutSunOn() != 0;
  if (env->BackgroundLuminanceOn() && env->BackgroundLuminanceView()) {
    COx3View::Impl* lum = env->BackgroundLuminanceView()->Internals();
    e.luminance = lum->Image();
    e.luminanceProjection = lum->projection == 6 ? 6 : 5;
    e.luminanceValue = env->BackgroundLuminanceValue();
    e.luminanceRotation = env->BackgroundLuminanceRotation();
    e.luminanceTransparency = env->BackgroundLuminanceTransparency();
    e.luminanceBlur = env->BackgroundLuminanceBlur();
    e.luminanceBlurSamples = env->BackgroundLuminanceBlurSamples();
  }
  if (COx3GlobalReflectedEnv* reflected = doc->ReflectedEnvironment(); reflected && reflected->IsOn()) {
    e.reflectedOn = true;
    reflected->Color(col);
    e.reflectedColor = Vec3::From(col);
    e.reflectedImage = SnapshotPicture(reflected->BackgroundImageMap(), reflected->BackgroundImageOn() != 0, doc);
  }

  // Meshes.
  for (COx3Mesh* mesh : doc->Meshes()) {
    if (!mesh->IsComplete() || mesh->FaceCount() == 0) continue;
    SceneMesh m;
    m.source = mesh;
    // The mesh's own arrays (with Embree's padding), shared, not copied.
    m.positions = SharedArray<float>(mesh->SharedPositions());
    m.normals = SharedArray<float>(mesh->SharedNormals());
    m.texture = SharedArray<float>(mesh->SharedTexture());
    m.triangles = SharedArray<unsigned>(mesh->SharedTriangles());
    m.material = SnapshotMaterial(mesh->GetMaterialAtRunTime(), doc);
    m.transparencyType = mesh->TransparencyType();
    m.castsShadows = mesh->NoRaytraceShadows() == 0;
    m.radiosityShadows = mesh->NoRadiosityShadows() == 0;
    m.internalReflections = mesh->AllowInternalReflections() != 0;
    m.transparent = m.material.transparency > 0;
    float lc[3];
    const float lum = mesh->SelfLuminance(lc);
    m.emission = Vec3::From(lc) * lum;
    m.glow.assign(s.lights.size(), 0.0f);
    for (std::size_t i = 0; i < sources.size(); ++i) {
      m.glow[i] = mesh->LightSourceGlow(sources[i]);
      if (!mesh->ShadowsLightSource(sources[i])) m.noShadowLights.push_back(int(i));
    }
    for (int i = 0; i < mesh->DecalCount(); ++i) {
      COx3Decal* decal = mesh->Decal(i);
      if (!decal) continue;
      SceneDecal d;
      d.decal = decal;
      decal->Load(doc);
      d.image = decal->LoadedImage();
      d.tileX = decal->TileX();
      d.tileY = decal->TileY();
      d.strength = decal->Strength();
      d.bump = decal->Bump();
      d.luminance = decal->Luminance();
      d.maskType = decal->MaskType();
      decal->MaskColor(col);
      d.maskColor = Vec3::From(col);
      d.maskRange = decal->MaskRange();
      d.maskBlur = decal->MaskBlur();
      // Let the decal prepare its mapping here, on the application's
      // thread, before the render threads call it.
      COx3HitRecord probe{};
      probe.normal[2] = probe.faceNormal[2] = 1;
      probe.direction[2] = -1;
      probe.entity = mesh;
      double point[3] = {0, 0, 0}, uv[2], axes[3][3];
      int reserved = 0;
      decal->Map(point, nullptr, &probe, uv, axes, reserved);
      m.decals.push_back(std::move(d));
    }
    for (int i = 0; i < mesh->WaveCount(); ++i) {
      const COx3Wave* w = mesh->Wave(i);
      if (!w) continue;
      SceneWave sw;
      double p[3];
      w->Location(p);
      sw.location = Vec3::From(p);
      sw.wavelength = float(w->Wavelength());
      sw.amplitude = w->Amplitude();
      sw.damping = w->Damping();
      sw.phase = w->Phase();
      m.waves.push_back(sw);
    }
    s.meshes.push_back(std::move(m));
  }
  AddPlantMeshes(s, *doc);
  AddRpcMeshes(s, *doc);
  // What lies beyond the range cannot be rendered in its place (the
  // application leaves it out and says so; this keeps it from the tracer
  // whoever made it).
  std::erase_if(s.meshes, [](const SceneMesh& m) { return !MeshInSceneRange(m); });
  StartParallelRaysBeforeTheScene(s, view.location, view.direction);
  return scene;
}

}  // namespace ox3
