// The ray tracer: camera rays with antialiasing and depth of field, direct
// light from every kind of light with hard or sampled shadows, ambient and
// indirect light, reflection and refraction, textures, decals, waves,
// background, HDR environment, ground plane, haze and clipping planes.
#include "Allocation.h"
#include "LightSampler.h"
#include "Sampling.h"
#include "Scene.h"
#include "ombrix/Ox3Doc.h"
#include "ombrix/Ox3ImageMap.h"
#include "ombrix/Ox3Light.h"
#include "ombrix/Ox3Mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace ox3 {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
enum RayKind { kCamera = 0, kReflection = 1, kRefraction = 2 };

struct Light2 {
  Vec3 direct, indirect;
  Light2& operator+=(const Light2& o) {
    direct += o.direct;
    indirect += o.indirect;
    return *this;
  }
  Light2 operator*(const Vec3& w) const { return {direct * w, indirect * w}; }
};

struct Hit {
  float t = kInfinity;
  int mesh = -1;  // -1 nothing, -2 the ground plane
  int prim = 0;
  float u = 0, v = 0;
};

// The intersection context with what the filter needs to know.
struct Context {
  RTCIntersectContext rtc;
  const Scene* scene;
  bool shadow;             // a shadow query
  bool passTransparent;    // shadow query: transparent meshes let the ray through
  int light;               // the light a shadow query is for
  bool sawTransparent;
  bool radiosity;          // a radiosity visibility query
};

// Embree checks every ray it is handed and aborts the program on one it
// does not take: an origin or direction beyond 1.844e18 or not a number, a
// start or reach that is not a number, a start behind the origin. Rays of
// content inside the scene range never come near it; a ray that fails
// here (a camera placed far beyond the range, a light sample of a light
// that is not finite) is not cast, and finds nothing.
constexpr float kRayLimit = 1.844e18f;

bool Castable(const Vec3& org, const Vec3& dir, float reach) {
  const auto within = [](float v) { return std::fabs(v) <= kRayLimit; };  // false for NaN
  return within(org.x) && within(org.y) && within(org.z) && within(dir.x) && within(dir.y) && within(dir.z) &&
         reach >= 0;
}

// The largest coordinate of a point.
float Magnitude(const Vec3& p) { return MaxAbs(p); }

bool Clipped(const Scene& s, const Vec3& p) {
  for (std::size_t i = 0; i + 3 < s.clipPlanes.size(); i += 4)
    if (s.clipPlanes[i] * p.x + s.clipPlanes[i + 1] * p.y + s.clipPlanes[i + 2] * p.z + s.clipPlanes[i + 3] > 0)
      return true;
  return false;
}

// A cut-out mesh is not there where its texture's alpha is below one half.
bool CutOut(const SceneMesh& m, unsigned prim, float u, float v) {
  if (!m.material.texture || m.texture.empty()) return false;
  const unsigned* tri = &m.triangles[std::size_t(prim) * 3];
  const float w0 = 1 - u - v;
  const float tu = m.texture[tri[0] * 2] * w0 + m.texture[tri[1] * 2] * u + m.texture[tri[2] * 2] * v;
  const float tv = m.texture[tri[0] * 2 + 1] * w0 + m.texture[tri[1] * 2 + 1] * u + m.texture[tri[2] * 2 + 1] * v;
  float rgba[4];
  m.material.texture->Sample(tu, tv, false, rgba);
  return rgba[3] < 0.5f;
}

void Filter(const RTCFilterFunctionNArguments* args) {
  Context* c = reinterpret_cast<Context*>(args->context);
  const Scene& s = *c->scene;
  for (unsigned i = 0; i < args->N; ++i) {
    if (args->valid[i] != -1) continue;
    const unsigned geom = RTCHitN_geomID(args->hit, args->N, i);
    const SceneMesh& mesh = s.meshes[std::size_t(s.meshOfGeometry[geom])];
    if (mesh.material.alphaCutout &&
        CutOut(mesh, RTCHitN_primID(args->hit, args->N, i), RTCHitN_u(args->hit, args->N, i),
               RTCHitN_v(args->hit, args->N, i))) {
      args->valid[i] = 0;
      continue;
    }
    if (!s.clipPlanes.empty()) {
      const float t = RTCRayN_tfar(args->ray, args->N, i);
      const Vec3 p(RTCRayN_org_x(args->ray, args->N, i) + t * RTCRayN_dir_x(args->ray, args->N, i),
                   RTCRayN_org_y(args->ray, args->N, i) + t * RTCRayN_dir_y(args->ray, args->N, i),
                   RTCRayN_org_z(args->ray, args->N, i) + t * RTCRayN_dir_z(args->ray, args->N, i));
      if (Clipped(s, p)) {
        args->valid[i] = 0;
        continue;
      }
    }
    if (!c->shadow) continue;
    bool through = c->radiosity ? !mesh.radiosityShadows : !mesh.castsShadows;
    if (!c->radiosity)
      for (int l : mesh.noShadowLights)
        if (l == c->light) through = true;
    if (!through && mesh.transparent && c->passTransparent) {
      c->sawTransparent = true;
      through = true;
    }
    if (through) args->valid[i] = 0;
  }
}

float Luminance(const Vec3& c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }

// Bilinear lookup in a view's float image (v = 0 at the bottom row).
Vec3 SamplePixelImage(const PixelImage& im, float u, float v) {
  if (im.width <= 0 || im.height <= 0) return {};
  u -= std::floor(u);
  v = Clamp01(v);
  const float fx = u * float(im.width) - 0.5f, fy = v * float(im.height) - 0.5f;
  const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  const float tx = fx - float(x0), ty = fy - float(y0);
  auto at = [&](int x, int y) {
    x = ((x % im.width) + im.width) % im.width;
    y = std::clamp(y, 0, im.height - 1);
    const std::size_t i = (std::size_t(y) * std::size_t(im.width) + std::size_t(x)) * 3;
    return Vec3(im.direct[i] + im.indirect[i], im.direct[i + 1] + im.indirect[i + 1],
                im.direct[i + 2] + im.indirect[i + 2]);
  };
  return Lerp(Lerp(at(x0, y0), at(x0 + 1, y0), tx), Lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx), ty);
}

// Azimuth clockwise from +Y towards +X, in [0, 2 pi).
float Azimuth(const Vec3& d) {
  float a = std::atan2(d.x, d.y);
  if (a < 0) a += 2 * kPi;
  return a;
}

bool AngleRange(float a, float start, float stop, bool wrap, float& t) {
  const float span = stop - start;
  if (std::fabs(span) < 1e-6f) return false;
  float rel = std::fmod(a - start, 2 * kPi);
  if (rel < 0) rel += 2 * kPi;
  t = rel / span;
  return wrap || (t >= 0 && t <= 1);
}

}  // namespace

struct Tracer::Impl {
  const Scene& s;
  RenderStats& stats;
  double scaleMetres = 1.0;
  // The pixel being rendered: the key of its light patterns, and which of
  // its antialias passes runs out of how many that every pixel takes.
  uint64_t pixelKey = 0;
  int pass = 0, passes = 1;

  // One point of a light's pattern at the surface being shaded.
  struct LightSample {
    Vec3 wi, light;      // towards it; what it brings before shadows
    float dist = 0;
    bool front = false;  // lights the front of the surface
  };
  std::vector<LightSample> samples;  // reused: one tracer per thread

  Impl(const Scene& scene, RenderStats& st) : s(scene), stats(st), scaleMetres(scene.options.metres) {}

  // ------------------------------------------------------------ intersection

  bool Intersect(const Vec3& org, const Vec3& dir, float tfar, Hit& hit) const {
    hit = Hit();
    if (s.rtc && Castable(org, dir, tfar)) {
      Context c{};
      rtcInitIntersectContext(&c.rtc);
      if (s.needsFilter) c.rtc.filter = Filter;
      c.scene = &s;
      RTCRayHit rh{};
      rh.ray.org_x = org.x;
      rh.ray.org_y = org.y;
      rh.ray.org_z = org.z;
      rh.ray.dir_x = dir.x;
      rh.ray.dir_y = dir.y;
      rh.ray.dir_z = dir.z;
      rh.ray.tnear = 0;
      rh.ray.tfar = tfar;
      rh.ray.mask = 0xFFFFFFFFu;
      rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
      rtcIntersect1(s.rtc, &c.rtc, &rh);
      // A hit at no finite distance is no place to shade.
      if (rh.hit.geomID != RTC_INVALID_GEOMETRY_ID && std::isfinite(rh.ray.tfar)) {
        hit.t = rh.ray.tfar;
        hit.mesh = s.meshOfGeometry[rh.hit.geomID];
        hit.prim = int(rh.hit.primID);
        hit.u = rh.hit.u;
        hit.v = rh.hit.v;
      }
    }
    const SceneEnvironment& e = s.environment;
    if (e.groundOn && std::fabs(dir.z) > 1e-12f) {
      const float t = (e.groundHeight - org.z) / dir.z;
      if (t > 0 && t < tfar && t < hit.t && !Clipped(s, org + dir * t)) {
        hit = Hit();
        hit.t = t;
        hit.mesh = -2;
      }
    }
    return hit.mesh != -1;
  }

  // The offset off the surface of a triangle of a scene mesh at a point on
  // it (see SurfaceOffset).
  float OffsetOn(int mesh, int prim, const Vec3& P) const {
    float magnitude = Magnitude(P);
    if (mesh >= 0) {
      const SceneMesh& m = s.meshes[std::size_t(mesh)];
      const unsigned* tri = &m.triangles[std::size_t(prim) * 3];
      for (int k = 0; k < 3; ++k)
        magnitude = std::max(magnitude, Magnitude(Vec3(m.positions[tri[k] * 3], m.positions[tri[k] * 3 + 1],
                                                      m.positions[tri[k] * 3 + 2])));
    }
    return SurfaceOffset(magnitude);
  }

  // The reach of a shadow ray that starts `offset` off its surface towards
  // a point `dist` away along dir: short of the point by the offset there.
  // Infinite for a light at no distance (parallel lights, the sky).
  static float ShadowReach(const Vec3& P, const Vec3& dir, float dist, float offset) {
    if (!std::isfinite(dist)) return kInfinity;
    return dist - offset - SurfaceOffset(Magnitude(P + dir * dist));
  }

  // How much of a light arrives along the segment (shadow rays). A segment
  // no longer than nothing has nothing on it.
  Vec3 Transmittance(const Vec3& org, const Vec3& dir, float dist, int light, bool radiosity = false) {
    ++stats.shadowRays;
    if (!(dist > 0)) return {1, 1, 1};
    const SceneEnvironment& e = s.environment;
    if (e.groundOn && std::fabs(dir.z) > 1e-12f) {
      const float t = (e.groundHeight - org.z) / dir.z;
      if (t > 0 && t < dist && !Clipped(s, org + dir * t)) return {};
    }
    if (!s.rtc || !Castable(org, dir, dist)) return {1, 1, 1};
    Context c{};
    rtcInitIntersectContext(&c.rtc);
    if (s.needsFilter) c.rtc.filter = Filter;
    c.scene = &s;
    c.shadow = true;
    c.passTransparent = true;
    c.light = light;
    c.radiosity = radiosity;
    RTCRay ray{};
    ray.org_x = org.x;
    ray.org_y = org.y;
    ray.org_z = org.z;
    ray.dir_x = dir.x;
    ray.dir_y = dir.y;
    ray.dir_z = dir.z;
    ray.tnear = 0;
    ray.tfar = dist;
    ray.mask = 0xFFFFFFFFu;
    rtcOccluded1(s.rtc, &c.rtc, &ray);
    if (ray.tfar < 0) return {};
    if (!c.sawTransparent) return {1, 1, 1};
    // Through transparent meshes: walk every surface on the way.
    Vec3 t(1, 1, 1);
    Vec3 o = org;
    float left = dist;
    for (int guard = 0; guard < 64 && left > 0 && Castable(o, dir, left); ++guard) {
      Context w{};
      rtcInitIntersectContext(&w.rtc);
      w.rtc.filter = Filter;
      w.scene = &s;
      w.shadow = true;
      w.passTransparent = false;
      w.light = light;
      w.radiosity = radiosity;
      RTCRayHit rh{};
      rh.ray.org_x = o.x;
      rh.ray.org_y = o.y;
      rh.ray.org_z = o.z;
      rh.ray.dir_x = dir.x;
      rh.ray.dir_y = dir.y;
      rh.ray.dir_z = dir.z;
      rh.ray.tnear = 0;
      rh.ray.tfar = left;
      rh.ray.mask = 0xFFFFFFFFu;
      rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
      rtcIntersect1(s.rtc, &w.rtc, &rh);
      if (rh.hit.geomID == RTC_INVALID_GEOMETRY_ID || !std::isfinite(rh.ray.tfar)) break;
      const int mesh = s.meshOfGeometry[rh.hit.geomID];
      const SceneMaterial& m = s.meshes[std::size_t(mesh)].material;
      if (!(m.transparency > 0)) return {};
      t *= m.transparent * m.transparency;
      if (t.MaxComponent() < 1e-4f) return {};
      const float step = rh.ray.tfar + OffsetOn(mesh, int(rh.hit.primID), o + dir * rh.ray.tfar);
      o = o + dir * step;
      left -= step;
    }
    return t;
  }

  // -------------------------------------------------------------- background

  Vec3 Sky(const Vec3& d) const {
    const SceneEnvironment& e = s.environment;
    const float tb = float(e.turbidity - 1) / 19.0f;
    Vec3 c;
    if (d.z < 0) {
      c = Lerp(Vec3(0.75f, 0.8f, 0.9f), Vec3(0.32f, 0.3f, 0.27f), Clamp01(-d.z * 8));
    } else {
      const Vec3 zenith = Lerp(Vec3(0.2f, 0.38f, 0.85f), Vec3(0.6f, 0.65f, 0.75f), tb);
      const Vec3 horizon = Lerp(Vec3(0.75f, 0.82f, 1.0f), Vec3(0.9f, 0.9f, 0.9f), tb);
      c = Lerp(horizon, zenith, std::pow(Clamp01(d.z), 0.4f));
    }
    if (e.sunOn) {
      const float cs = Dot(d, e.sunDirection);
      if (cs > 0) c += e.sunColor * (0.5f * std::pow(cs, 32.0f));
    }
    return c * e.skyIntensity;
  }

  // The background picture at a direction or screen position; false where
  // it does not cover.
  bool PictureAt(const SceneBackgroundImage& b, const Vec3& d, bool camera, float sx, float sy, float rgba[4]) const {
    if (!b.on || !b.image) return false;
    const bool wrap = (b.flags & 4) != 0;
    float u = 0, v = 0;
    if (b.projection == 0) {
      if (!camera) return false;
      if (b.scale[0] == 0 || b.scale[1] == 0) return false;
      u = (sx - b.offset[0]) / b.scale[0];
      v = (sy - b.offset[1]) / b.scale[1];
      if (!wrap && (u < 0 || u > 1 || v < 0 || v > 1)) return false;
    } else {
      const float* a = b.projection == 1 ? b.cyl : b.sph;
      const float elevation = std::asin(std::clamp(d.z, -1.0f, 1.0f));
      if (!AngleRange(Azimuth(d), a[0], a[1], wrap, u)) return false;
      if (std::fabs(a[3] - a[2]) < 1e-6f) return false;
      v = (elevation - a[2]) / (a[3] - a[2]);
      if (!wrap && (v < 0 || v > 1)) return false;
    }
    b.image->Sample(u, v, wrap, rgba);
    return true;
  }

  Vec3 PlainBackground(const Vec3& d, bool camera, float sx, float sy) const {
    const SceneEnvironment& e = s.environment;
    const float elevation = std::asin(std::clamp(d.z, -1.0f, 1.0f));
    Vec3 c;
    switch (e.mode) {
      case 0:
        c = (e.sunOn || e.autoSkyWithoutSun) ? Sky(d) : e.background;
        break;
      case 2: {
        const float span = e.angles[0] - e.angles[2];
        const float t = span != 0 ? Clamp01((elevation - e.angles[2]) / span) : (elevation >= e.angles[0] ? 1.f : 0.f);
        c = Lerp(e.gradient2, e.gradient1, t);
        break;
      }
      case 3:
        if (elevation >= e.angles[1]) {
          const float span = e.angles[0] - e.angles[1];
          c = Lerp(e.gradient1, e.background, span != 0 ? Clamp01((elevation - e.angles[1]) / span) : 1.0f);
        } else {
          const float span = e.angles[1] - e.angles[2];
          c = Lerp(e.gradient2, e.gradient1, span != 0 ? Clamp01((elevation - e.angles[2]) / span) : 0.0f);
        }
        break;
      default:
        c = e.background;
    }
    float rgba[4];
    if (PictureAt(e.image, d, camera, sx, sy, rgba))
      c = Lerp(c, Vec3(rgba[0], rgba[1], rgba[2]), Clamp01(e.image.opacity * rgba[3]));
    return c;
  }

  Vec3 LuminanceAt(const Vec3& d) const {
    const SceneEnvironment& e = s.environment;
    const PixelImage& im = *e.luminance;
    const float c = std::cos(e.luminanceRotation), sn = std::sin(e.luminanceRotation);
    const Vec3 r(d.x * c - d.y * sn, d.x * sn + d.y * c, d.z);  // turn the image with the rotation
    float u, v;
    if (e.luminanceProjection == 6) {  // angular map looking along +Y, up +Z
      const float fx = r.x, fy = r.z, back = -r.y;
      const float len = std::sqrt(fx * fx + fy * fy);
      const float rr = len > 0 ? std::acos(std::clamp(-back, -1.0f, 1.0f)) / (kPi * len) : 0.0f;
      u = 0.5f + 0.5f * fx * rr;
      v = 0.5f + 0.5f * fy * rr;
    } else {  // latitude-longitude
      u = Azimuth(r) / (2 * kPi);
      v = (std::asin(std::clamp(r.z, -1.0f, 1.0f)) + kPi / 2) / kPi;
    }
    return SamplePixelImage(im, u, v) * e.luminanceValue;
  }

  Vec3 LuminanceBlurred(const Vec3& d, Rng& rng) const {
    const SceneEnvironment& e = s.environment;
    if (e.luminanceBlur <= 0 || e.luminanceBlurSamples <= 1) return LuminanceAt(d);
    Vec3 sum;
    const int n = e.luminanceBlurSamples;
    for (int i = 0; i < n; ++i) {
      float a, b;
      StratifiedSample(i, n, 1.0f, rng, a, b);
      sum += LuminanceAt(SampleCone(d, e.luminanceBlur * kPi / 8, a, b));
    }
    return sum / float(n);
  }

  Vec3 Background(const Vec3& d, int kind, float sx, float sy, Rng& rng) const {
    const SceneEnvironment& e = s.environment;
    if (kind != kCamera) {
      if (e.reflectedOn) {
        float rgba[4];
        if (PictureAt(e.reflectedImage, d, false, 0, 0, rgba)) return {rgba[0], rgba[1], rgba[2]};
        return e.reflectedColor;
      }
      if (!e.reflectionOn) return {};
    }
    if (e.luminance) {
      const Vec3 l = LuminanceBlurred(d, rng);
      if (kind != kCamera) return l;
      return Lerp(l, PlainBackground(d, true, sx, sy), e.luminanceTransparency);
    }
    return PlainBackground(d, kind == kCamera, sx, sy);
  }

  // ------------------------------------------------------------------ lights

  // Whether a light is sampled over its extent: lines, rectangles and
  // daylight openings always; a point light's sphere and a parallel light's
  // cone with soft shadows on and samples set.
  bool Soft(const SceneLight& L) const { return (s.options.flags & 0x10) != 0 && L.samples > 0; }

  // The light towards P from the point (a, b) of the unit square over the
  // light's extent: direction, distance and the light arriving (before
  // shadows). False when the light does not reach P.
  bool SampleLight(const SceneLight& L, const Vec3& P, float a, float b, Vec3& wi, float& dist, Vec3& li) const {
    const bool soft = Soft(L);
    li = L.radiance;
    switch (L.kind) {
      case 5: {  // parallel (and the sun)
        Vec3 toLight = -L.axis;
        if (soft && L.softness > 0) toLight = SampleCone(toLight, L.softness * 0.0524f, a, b);
        wi = toLight;
        dist = kInfinity;
        return true;
      }
      case 3:
      case 7: {  // rectangle and daylight source
        const Vec3 q = L.position + L.lengthAxis * ((a - 0.5f) * L.length) + L.widthAxis * ((b - 0.5f) * L.width);
        const Vec3 d = q - P;
        dist = Length(d);
        if (!(dist > 0)) return false;
        wi = d / dist;
        const float cosL = -Dot(wi, L.axis);
        if (cosL <= 0) return false;
        if (L.kind == 7) li = Sky(wi) * (1.0f - L.obstructed) * L.radiance;
        li *= cosL;
        break;
      }
      case 4: {  // linear
        const Vec3 q = L.position + L.lengthAxis * ((a - 0.5f) * L.length);
        const Vec3 d = q - P;
        dist = Length(d);
        if (!(dist > 0)) return false;
        wi = d / dist;
        if (s.options.photometric) {
          const float along = Dot(wi, L.lengthAxis);
          li *= std::sqrt(std::max(0.0f, 1 - along * along));
        }
        break;
      }
      default: {  // point, spot, goniometric
        Vec3 q = L.position;
        if (soft && L.radius > 0) {
          float x, y;
          ConcentricDisk(a, b, x, y);
          Vec3 t, bt;
          MakeFrame(Normalize(P - q), t, bt);
          q += (t * x + bt * y) * L.radius;
        }
        const Vec3 d = q - P;
        dist = Length(d);
        if (!(dist > 0)) return false;
        wi = d / dist;
        const Vec3 out = -wi;  // from the light towards P
        if (L.kind == 2 && L.beam >= 0) {
          const float c = Dot(out, L.axis);
          if (c <= 0 || c <= L.cosOuter) return false;
          li *= std::pow(c, L.beam);
        } else if (L.kind == 2) {
          const float c = Dot(out, L.axis);
          if (c <= L.cosOuter) return false;
          if (c < L.cosInner) {
            const float t = (c - L.cosOuter) / (L.cosInner - L.cosOuter);
            li *= t * t * (3 - 2 * t);
          }
        } else if (L.kind == 6 && L.ies) {
          const float theta = std::acos(std::clamp(Dot(out, L.axis), -1.0f, 1.0f)) * (180.0f / kPi);
          const Vec3 side = Cross(L.axis, L.widthAxis);
          float phi = std::atan2(Dot(out, side), Dot(out, L.widthAxis)) * (180.0f / kPi);
          if (phi < 0) phi += 360;
          li *= float(L.ies->Candela(theta, phi)) * L.iesScale;
        }
      }
    }
    if (L.falloff > 0 && std::isfinite(dist)) {
      const float metres = std::max(dist * float(scaleMetres), 0.01f);
      li *= 1.0f / std::pow(metres, L.falloff);
    }
    return !li.IsBlack();
  }

  // ----------------------------------------------------------------- shading

  struct Surface {
    Vec3 P, Ng, N, faceNormal;
    float offset = 0;  // how far rays leaving the surface start off it
    bool hasUV = false;
    float tu = 0, tv = 0;
    bool entering = true;
    const SceneMesh* mesh = nullptr;
    const SceneMaterial* material = nullptr;
  };

  void MakeSurface(const Hit& hit, const Vec3& org, const Vec3& dir, Surface& sf) const {
    sf.P = org + dir * hit.t;
    if (hit.mesh == -2) {
      sf.Ng = sf.N = sf.faceNormal = Vec3(0, 0, 1);
      sf.material = &s.environment.ground;
      sf.hasUV = true;
      sf.tu = sf.P.x;
      sf.tv = sf.P.y;
    } else {
      const SceneMesh& m = s.meshes[std::size_t(hit.mesh)];
      sf.mesh = &m;
      sf.material = &m.material;
      const unsigned* tri = &m.triangles[std::size_t(hit.prim) * 3];
      auto pos = [&](unsigned i) { return Vec3(m.positions[i * 3], m.positions[i * 3 + 1], m.positions[i * 3 + 2]); };
      const Vec3 p0 = pos(tri[0]), p1 = pos(tri[1]), p2 = pos(tri[2]);
      sf.Ng = Normalize(Cross(p1 - p0, p2 - p0));
      if (Length(sf.Ng) == 0) sf.Ng = -dir;
      sf.faceNormal = sf.Ng;
      const float w0 = 1 - hit.u - hit.v, w1 = hit.u, w2 = hit.v;
      sf.N = sf.Ng;
      if (!m.normals.empty()) {
        auto nrm = [&](unsigned i) { return Vec3(m.normals[i * 3], m.normals[i * 3 + 1], m.normals[i * 3 + 2]); };
        const Vec3 n = Normalize(nrm(tri[0]) * w0 + nrm(tri[1]) * w1 + nrm(tri[2]) * w2);
        if (Length(n) > 0) sf.N = n;
      }
      if (!m.texture.empty()) {
        sf.hasUV = true;
        sf.tu = m.texture[tri[0] * 2] * w0 + m.texture[tri[1] * 2] * w1 + m.texture[tri[2] * 2] * w2;
        sf.tv = m.texture[tri[0] * 2 + 1] * w0 + m.texture[tri[1] * 2 + 1] * w1 + m.texture[tri[2] * 2 + 1] * w2;
      }
    }
    sf.offset = OffsetOn(hit.mesh, hit.prim, sf.P);
    sf.entering = Dot(sf.Ng, dir) < 0;
    if (!sf.entering) sf.Ng = -sf.Ng;
    if (Dot(sf.N, dir) > 0) sf.N = -sf.N;
  }

  // Decals, textures and waves: the surface colour and normal at the point.
  void Texture(Surface& sf, const Vec3& dir, int prim, Vec3& albedo, Vec3& emission) const {
    const SceneMaterial& m = *sf.material;
    albedo = m.diffuse;
    if (!s.options.textures) return;
    if (m.texture && sf.hasUV) {
      float t[4];
      m.texture->Sample(sf.tu, sf.tv, true, t);
      albedo *= Vec3(t[0], t[1], t[2]);
    }
    if (!sf.mesh) return;
    for (const SceneDecal& d : sf.mesh->decals) {
      if (!d.image) continue;
      COx3HitRecord hr{};
      sf.P.To(hr.point);
      dir.To(hr.direction);
      sf.faceNormal.To(hr.faceNormal);
      sf.N.To(hr.normal);
      hr.texture[0] = sf.tu;
      hr.texture[1] = sf.tv;
      hr.hasTexture = sf.hasUV ? 1 : 0;
      hr.entity = sf.mesh->source;
      hr.face = prim;
      double point[3], uv[2] = {0, 0}, axes[3][3] = {};
      sf.P.To(point);
      int reserved = 0;
      if (d.decal->Map(point, nullptr, &hr, uv, axes, reserved) <= 0) continue;
      const float u = float(uv[0]) * d.tileX, v = float(uv[1]) * d.tileY;
      float rgba[4];
      d.image->Sample(u, v, true, rgba);
      const Vec3 c(rgba[0], rgba[1], rgba[2]);
      float a = 1;
      if (d.maskType == 1) {
        const float dist = Length(c - d.maskColor);
        a = dist < d.maskRange ? 0 : (d.maskBlur > 0 ? Clamp01((dist - d.maskRange) / d.maskBlur) : 1.0f);
      } else if (d.maskType == 2) {
        a = rgba[3];
      }
      albedo = Lerp(albedo, c, Clamp01(d.strength * a));
      if (d.luminance > 0) emission += c * (d.luminance * a);
      if (d.bump > 0 && a > 0) {
        const float du = 1.0f / float(d.image->width), dv = 1.0f / float(d.image->height);
        auto h = [&](float x, float y) {
          float t[4];
          d.image->Sample(x, y, true, t);
          return Luminance(Vec3(t[0], t[1], t[2]));
        };
        const float gx = (h(u + du, v) - h(u - du, v)) * 0.5f * float(d.image->width) / 64.0f;
        const float gy = (h(u, v + dv) - h(u, v - dv)) * 0.5f * float(d.image->height) / 64.0f;
        const Vec3 ax = Vec3::From(axes[0]), ay = Vec3::From(axes[1]);
        const Vec3 n = Normalize(sf.N - (ax * gx + ay * gy) * (d.bump * a));
        if (Length(n) > 0) sf.N = n;
      }
    }
    for (const SceneWave& w : sf.mesh->waves) {
      const Vec3 r = sf.P - w.location;
      const float dist = Length(r);
      if (!(dist > 0) || !(w.wavelength > 0)) continue;
      const float k = 2 * kPi / w.wavelength;
      const float slope = w.amplitude * std::exp(-w.damping * dist) *
                          (k * std::cos(k * dist + w.phase) - w.damping * std::sin(k * dist + w.phase));
      const Vec3 radial = r / dist;
      const Vec3 tangent = radial - sf.N * Dot(radial, sf.N);
      const Vec3 n = Normalize(sf.N - tangent * slope);
      if (Length(n) > 0) sf.N = n;
    }
  }

  // Whether the shadow rays to the light's probes let the same light
  // through, and that light; false where a probe lies beyond the surface's
  // horizon (the horizon crosses the light: no probe speaks for it).
  template <class Response, class Through>
  bool ProbesAgree(const SceneLight& L, const Surface& sf, const Vec3& N, float lightDiffuse,
                   const Response& response, const Through& through, Vec3& common) {
    float u[4], v[4];
    const int probes = LightProbes(L, u, v);
    for (int k = 0; k < probes; ++k) {
      LightSample ls;
      Vec3 li;
      if (!SampleLight(L, sf.P, u[k], v[k], ls.wi, ls.dist, li)) return false;
      const float cosN = Dot(N, ls.wi);
      if (response(ls.wi, cosN, lightDiffuse).IsBlack()) return false;
      ls.front = cosN > 0;
      const Vec3 t = through(ls);
      if (k == 0)
        common = t;
      else if (t.x != common.x || t.y != common.y || t.z != common.z)
        return false;
    }
    return probes > 0;
  }

  // The light a surface point receives and sends back, as both the
  // shading of a ray and a surface query take it: each light's direct light
  // (sampled over the light's extent, with its shadows) times the surface's
  // response to it is added to out.direct; the ambient light, the indirect
  // light and a radiosity solution's light, reflected diffusely, become
  // out.indirect. response(wi, cosN, lightDiffuse) answers what the surface
  // sends back of one unit of light arriving from wi (black: nothing);
  // lightDiffuse is the weight the lights' diffuse part takes there (0
  // where a radiosity solution holds it).
  template <class Response>
  void Illuminate(const Hit& hit, const Surface& sf, const Vec3& albedo, float diffuseWeight, int kind,
                  const Response& response, Light2& out) {
    const Vec3 N = sf.N;
    const Vec3 offsetOut = sf.P + sf.Ng * sf.offset;
    // A radiosity solution: its light at the point, and whether it stands
    // for the lights' diffuse light too.
    float solutionTotal[3] = {0, 0, 0}, solutionDirect[3] = {0, 0, 0};
    const bool solution = s.indirect && sf.mesh &&
                          s.indirect->SolutionAt(sf.mesh->source, hit.prim, hit.u, hit.v, solutionTotal, solutionDirect);
    const float lightDiffuse = solution && s.options.radiosityDiffuse ? 0.0f : diffuseWeight;
    for (std::size_t lightIndex = 0; lightIndex < s.lights.size(); ++lightIndex) {
      const SceneLight& L = s.lights[lightIndex];
      if (kind != kCamera && !L.inReflections) continue;
      const int count = LightSampleCount(L, sf.P, Soft(L), s.options.lightSamples);
      // What reflections and refractions see is dimmed and blurred by the
      // surfaces on the way: a quarter of the samples do there.
      int n = count > 1 ? LightSamplesPerPass(count, passes) : 1;
      if (kind != kCamera) n = std::max(1, n / 4);
      const LightPattern pattern(pixelKey, int(lightIndex));
      const bool shadowed = s.options.shadows && L.shadowIntensity > 0;
      // The light each point of the pattern brings before shadows.
      samples.clear();
      bool lit = false;
      for (int i = 0; i < n; ++i) {
        LightSample& ls = samples.emplace_back();
        float a = 0.5f, b = 0.5f;
        if (count > 1) pattern.Point(uint32_t(pass * n + i), n, L.jitter, a, b);
        Vec3 li;
        if (!SampleLight(L, sf.P, a, b, ls.wi, ls.dist, li)) continue;
        ++stats.lightSamples;
        const float cosN = Dot(N, ls.wi);
        ls.light = response(ls.wi, cosN, lightDiffuse) * li;
        ls.front = cosN > 0;
        lit = lit || !ls.light.IsBlack();
      }
      Vec3 sum;
      if (!shadowed || !lit) {
        for (const LightSample& ls : samples) sum += ls.light;
      } else {
        auto through = [&](const LightSample& ls) {
          const Vec3 from = ls.front ? offsetOut : sf.P - sf.Ng * sf.offset;
          const Vec3 tr = Transmittance(from, ls.wi, ShadowReach(sf.P, ls.wi, ls.dist, sf.offset), int(lightIndex));
          return Vec3(1, 1, 1) - (Vec3(1, 1, 1) - tr) * L.shadowIntensity;
        };
        // The light's outline first (see LightSampler.h); more probes than
        // samples would cost more than they save.
        Vec3 common;
        const bool agree = n > 4 && ProbesAgree(L, sf, N, lightDiffuse, response, through, common);
        for (const LightSample& ls : samples)
          if (!ls.light.IsBlack()) sum += agree ? ls.light * common : ls.light * through(ls);
      }
      out.direct += sum / float(n);
    }
    // Ambient and indirect light.
    Vec3 ambient = s.options.ambient;
    if (solution) {
      ambient += Vec3::From(solutionTotal);
      if (!s.options.radiosityDiffuse) ambient = ambient - Vec3::From(solutionDirect);
    } else if (s.indirect) {
      double p[3], nn[3];
      float e[3];
      sf.P.To(p);
      N.To(nn);
      if (s.indirect->Irradiance(p, nn, e)) ambient += Vec3::From(e);
    }
    out.indirect = albedo * ambient * diffuseWeight;
  }

  Light2 Shade(const Hit& hit, const Vec3& org, const Vec3& dir, int reflLeft, int transLeft, int kind, Rng& rng,
               Tracer::Pixel* primary) {
    Surface sf;
    MakeSurface(hit, org, dir, sf);
    const SceneMaterial& m = *sf.material;
    Vec3 albedo, emission;
    Texture(sf, dir, hit.prim, albedo, emission);
    const Vec3 N = sf.N;
    if (primary) {
      primary->depth = hit.t + s.camera.start;
      primary->material = m.id;
      for (int i = 0; i < 3; ++i) {
        primary->normal[i] = N[i] * 0.5f + 0.5f;
        primary->albedo[i] = Clamp01(albedo[i]);
      }
    }
    Light2 out;
    out.direct = (emission + albedo * m.selfLuminance) * s.options.emissionScale;
    if (sf.mesh) {
      out.direct += sf.mesh->emission * s.options.emissionScale;
      for (std::size_t i = 0; i < s.lights.size() && i < sf.mesh->glow.size(); ++i)
        out.direct += s.lights[i].radiance * sf.mesh->glow[i];
    }
    // One surface sends back at most what reaches it: the mirror part r
    // reflects first, of the rest the part t passes through and what is
    // left is diffuse. Where the surface bends light (a closed transparent
    // mesh), the light passing through is itself split at the interface by
    // Fresnel's law, so glass reflects little face-on and much at grazing
    // angles, and all of it beyond the critical angle.
    auto unit = [](const Vec3& c) { return Vec3(Clamp01(c.x), Clamp01(c.y), Clamp01(c.z)); };
    const float r = Clamp01(m.specularReflection), t = Clamp01(m.transparency);
    const float diffuseWeight = (1 - r) * (1 - t);
    const Vec3 R = Reflect(dir, N);
    const bool bends = t > 0 && sf.mesh && sf.mesh->transparencyType == 2;
    const float eta = sf.entering ? 1.0f / m.ior : m.ior;
    Vec3 bent = dir;
    float fresnel = 0;
    if (bends) {
      const float cosi = std::min(1.0f, std::fabs(Dot(dir, N)));
      const float sin2 = eta * eta * (1 - cosi * cosi);
      if (sin2 >= 1 || !Refract(dir, N, eta, bent)) {
        fresnel = 1;
      } else {
        const float cost = std::sqrt(1 - sin2);
        const float rs = (eta * cosi - cost) / (eta * cosi + cost);
        const float rp = (cosi - eta * cost) / (cosi + eta * cost);
        fresnel = Clamp01(0.5f * (rs * rs + rp * rp));
      }
    }
    const float interface = (1 - r) * t * fresnel;  // reflected at the interface
    const float through = (1 - r) * t * (1 - fresnel);
    const Vec3 mirror = unit(m.specular) * r + Vec3(1, 1, 1) * interface;
    float exponent = 0, highlight = 0;
    Vec3 highlightColor;
    if (m.explicitHotspot) {
      exponent = std::max(1.0f, m.hotspotSharpness);
      highlight = m.hotspotIntensity;
      highlightColor = m.hotspotColor;
    } else if (r > 0) {
      exponent = 8 + 400 * r;
      highlight = r;
      highlightColor = unit(m.specular);
    }
    // The interface reflects the lights as a smooth mirror does.
    const float sheen = m.explicitHotspot ? 0.0f : interface;
    const Vec3 offsetOut = sf.P + sf.Ng * sf.offset;
    // Diffuse light and the highlight from the front, translucency from
    // behind.
    Illuminate(hit, sf, albedo, diffuseWeight, kind,
               [&](const Vec3& wi, float cosN, float lightDiffuse) {
                 Vec3 c;
                 if (cosN > 0) {
                   c = albedo * (lightDiffuse * cosN);
                   if (highlight > 0 || sheen > 0) {
                     const float rl = Dot(R, wi);
                     if (rl > 0) {
                       if (highlight > 0) c += highlightColor * (highlight * std::pow(rl, exponent));
                       if (sheen > 0) c += Vec3(sheen, sheen, sheen) * std::pow(rl, 408.0f);
                     }
                   }
                 } else if (m.translucency > 0) {
                   c = m.translucent * (m.translucency * -cosN);
                 }
                 return c;
               },
               out);
    // Light is exposed here; what reflections and refractions bring is
    // exposed already, and the background is display colour.
    out.direct *= s.options.exposure;
    out.indirect *= s.options.exposure;
    // Reflection, from the mirror part and the interface; inside a mesh
    // that keeps no internal reflections the interface's part is lost, not
    // sent back in.
    const bool keepsInterface = sf.entering || !sf.mesh || sf.mesh->internalReflections;
    const Vec3 reflected = keepsInterface ? mirror : unit(m.specular) * r;
    if (!reflected.IsBlack() && reflLeft > 0) {
      ++stats.reflectionRays;
      const Light2 in = Trace(offsetOut, R, reflLeft - 1, transLeft, kReflection, rng, nullptr, 0, 0);
      out += in * reflected;
    }
    // Transmission: bent where the mesh is closed, straight through where
    // it is open.
    if (through > 0 && transLeft > 0) {
      ++stats.refractionRays;
      const Light2 in =
          Trace(sf.P - sf.Ng * sf.offset, bent, reflLeft, transLeft - 1, kRefraction, rng, nullptr, 0, 0);
      out += in * (unit(m.transparent) * through);
    }
    return out;
  }

  Light2 Trace(const Vec3& org, const Vec3& dir, int reflLeft, int transLeft, int kind, Rng& rng,
               Tracer::Pixel* primary, float sx, float sy) {
    Hit hit;
    if (!Intersect(org, dir, kInfinity, hit)) {
      if (primary) primary->alpha = s.environment.alphaOn ? 0.0f : 1.0f;
      return {Background(dir, kind, sx, sy, rng), {}};
    }
    Light2 l = Shade(hit, org, dir, reflLeft, transLeft, kind, rng, primary);
    const SceneEnvironment& e = s.environment;
    if (kind == kCamera && e.hazeOn) {
      const float f = 1.0f - std::exp(-e.hazeStrength * (hit.t + s.camera.start) / e.hazeDistance);
      const Vec3 haze = e.hazeMode == 0 ? e.hazeColor : PlainBackground(dir, false, sx, sy);
      l.direct = Lerp(l.direct, haze, f);
      l.indirect *= 1 - f;
    }
    if (primary) primary->alpha = 1.0f;
    return l;
  }

  // ------------------------------------------------------ photometric probes

  // Direct illuminance at a surface point: every light (in a radiosity
  // solution parallel lights are left out and only the meshes that block
  // solution light cast shadows), with the sky through every opening when
  // asked.
  // offset: how far shadow rays start off the surface.
  Vec3 Irradiance(const Vec3& P, const Vec3& Ng, const Vec3& N, float offset, bool radiosity, bool sky, Rng& rng) {
    Vec3 sum;
    const Vec3 from = P + Ng * offset;
    for (std::size_t i = 0; i < s.lights.size(); ++i) {
      const SceneLight& L = s.lights[i];
      if (radiosity && L.kind == 5 && L.source != nullptr) continue;
      const bool area = L.kind == 3 || L.kind == 4 || L.kind == 7;
      const int n = area ? (L.samples > 0 ? L.samples : 16) : 1;
      Vec3 acc;
      for (int k = 0; k < n; ++k) {
        Vec3 wi, li;
        float dist, a = 0.5f, b = 0.5f;
        StratifiedSample(k, n, L.jitter, rng, a, b);
        if (!SampleLight(L, P, a, b, wi, dist, li)) continue;
        const float cosN = Dot(N, wi);
        if (cosN <= 0) continue;
        if (radiosity || (s.options.shadows && L.shadowIntensity > 0)) {
          const Vec3 tr = Transmittance(from, wi, ShadowReach(P, wi, dist, offset), int(i), radiosity);
          const float strength = radiosity ? 1.0f : L.shadowIntensity;
          li *= Vec3(1, 1, 1) - (Vec3(1, 1, 1) - tr) * strength;
        }
        acc += li * cosN;
      }
      sum += acc / float(n);
    }
    if (sky) {
      // Cosine-weighted directions over the hemisphere: each carries pi / n
      // of the sky's luminance.
      constexpr int kSky = 64;
      Vec3 t, b;
      MakeFrame(N, t, b);
      Vec3 acc;
      for (int k = 0; k < kSky; ++k) {
        float a, c;
        StratifiedSample(k, kSky, 0.0f, rng, a, c);
        float x, y;
        ConcentricDisk(a, c, x, y);
        const float z = std::sqrt(std::max(0.0f, 1 - x * x - y * y));
        const Vec3 d = Normalize(t * x + b * y + N * z);
        if (d.z <= 0) continue;  // the ground blocks the sky
        if (Transmittance(from, d, kInfinity, -1, true).IsBlack()) continue;
        acc += Sky(d);
      }
      sum += acc * (kPi / float(kSky) * COx3Light::kSkyLuminance);
    }
    return sum;
  }

  bool Probe(float fx, float fy, Tracer::Probe& out) {
    const SceneCamera& c = s.camera;
    Rng rng = Rng::ForPixel(0, 0, s.options.seed);
    Vec3 org, dir;
    CameraRay(fx * float(c.width), fy * float(c.height), rng, org, dir);
    Hit hit;
    if (!Intersect(org, dir, kInfinity, hit)) return false;
    ProbeHit(hit, org, dir, rng, out);
    return true;
  }

  // The probe of a surface the ray (org, dir) hit.
  void ProbeHit(const Hit& hit, const Vec3& org, const Vec3& dir, Rng& rng, Tracer::Probe& out) {
    Surface sf;
    MakeSurface(hit, org, dir, sf);
    Vec3 albedo, emission;
    Texture(sf, dir, hit.prim, albedo, emission);
    const SceneMaterial& m = *sf.material;
    const float diffuse = (1 - m.specularReflection) * (1 - m.transparency);
    Vec3 glow = emission + albedo * m.selfLuminance;
    if (sf.mesh) glow += sf.mesh->emission;
    out.emission = Luminance(glow) * s.options.emissionScale;
    out.reflectance = Luminance(albedo) * diffuse;
    float total[3], direct[3];
    const bool solution = s.indirect && sf.mesh &&
                          s.indirect->SolutionAt(sf.mesh->source, hit.prim, hit.u, hit.v, total, direct);
    out.irradiance = solution && s.options.radiosityDiffuse
                         ? 0.0f
                         : Luminance(Irradiance(sf.P, sf.Ng, sf.N, sf.offset, false, false, rng));
    out.indirect = 0;
    if (solution)
      out.indirect = Luminance(Vec3::From(total) - (s.options.radiosityDiffuse ? Vec3() : Vec3::From(direct)));
  }

  // ---------------------------------------------------------- surface points

  // A hit at the barycentric (u, v) of a triangle of a scene mesh, seen
  // along dir, and the ray origin that puts it there; false for a triangle
  // that is not there.
  bool HitAt(int mesh, int prim, float u, float v, Hit& hit, Vec3& org) const {
    if (mesh < 0 || std::size_t(mesh) >= s.meshes.size()) return false;
    const SceneMesh& m = s.meshes[std::size_t(mesh)];
    if (prim < 0 || std::size_t(prim) >= m.triangles.size() / 3) return false;
    const unsigned* tri = &m.triangles[std::size_t(prim) * 3];
    auto pos = [&](unsigned i) { return Vec3(m.positions[i * 3], m.positions[i * 3 + 1], m.positions[i * 3 + 2]); };
    org = pos(tri[0]) * (1 - u - v) + pos(tri[1]) * u + pos(tri[2]) * v;
    hit = Hit();
    hit.t = 0;
    hit.mesh = mesh;
    hit.prim = prim;
    hit.u = u;
    hit.v = v;
    return true;
  }

  // The triangle's geometric normal (zero for a degenerate one).
  Vec3 FaceNormal(int mesh, int prim) const {
    const SceneMesh& m = s.meshes[std::size_t(mesh)];
    const unsigned* tri = &m.triangles[std::size_t(prim) * 3];
    auto pos = [&](unsigned i) { return Vec3(m.positions[i * 3], m.positions[i * 3 + 1], m.positions[i * 3 + 2]); };
    return Normalize(Cross(pos(tri[1]) - pos(tri[0]), pos(tri[2]) - pos(tri[0])));
  }

  bool Look(int mesh, int prim, float u, float v, const Vec3& dir, Tracer::Look& out) {
    Hit hit;
    Vec3 org;
    if (!HitAt(mesh, prim, u, v, hit, org)) return false;
    Surface sf;
    MakeSurface(hit, org, dir, sf);
    Vec3 albedo, emission;
    Texture(sf, dir, hit.prim, albedo, emission);
    const SceneMaterial& m = *sf.material;
    const float diffuseWeight = (1 - m.specularReflection) * (1 - m.transparency);
    // Only what the surface reflects diffusely: no highlight, no light
    // through it from behind, nothing it gives off.
    Light2 light;
    Illuminate(hit, sf, albedo, diffuseWeight, kCamera,
               [&](const Vec3&, float cosN, float lightDiffuse) {
                 return cosN > 0 ? albedo * (lightDiffuse * cosN) : Vec3();
               },
               light);
    out.albedo = albedo;
    out.diffuse = (light.direct + light.indirect) * s.options.exposure;
    out.material = &m;
    return true;
  }

  // ------------------------------------------------------------------- camera

  void CameraRay(float fx, float fy, Rng& rng, Vec3& org, Vec3& dir) const {
    const SceneCamera& c = s.camera;
    const float w = float(c.width), h = float(c.height);
    const float x = 2 * fx / w - 1, y = 2 * fy / h - 1;
    // The angle and the frustum extent run across the image's width; the
    // height follows the image's aspect.
    if (c.projection == 1) {
      const float halfW = c.frustum * 0.5f, halfH = halfW * h / w;
      org = c.location + c.right * (x * halfW) + c.up * (y * halfH);
      dir = c.direction;
      return;
    }
    const float halfW = std::tan(c.angle * 0.5f), halfH = halfW * h / w;
    org = c.location;
    dir = Normalize(c.direction + c.right * (x * halfW) + c.up * (y * halfH));
    if (c.dof && c.lensRadius > 0) {
      const float along = Dot(dir, c.direction);
      const Vec3 focus = org + dir * (c.focal / along);
      float lx, ly;
      ConcentricDisk(rng.Next(), rng.Next(), lx, ly);
      org = org + c.right * (lx * c.lensRadius) + c.up * (ly * c.lensRadius);
      dir = Normalize(focus - org);
    }
  }
};

// A tracer's working memory is the engine's own: the failure hook reaches
// it as a machine without memory would, with std::bad_alloc.
Tracer::Tracer(const Scene& scene, RenderStats& stats)
    : m_impl(TakeAllocation() ? std::make_shared<Impl>(scene, stats) : throw std::bad_alloc()) {}

bool Tracer::ProbeSurface(float fx, float fy, Probe& out) { return m_impl->Probe(fx, fy, out); }

bool Tracer::ProbeSurfacePoint(int mesh, int prim, float u, float v, Probe& out) {
  Impl& t = *m_impl;
  Hit hit;
  Vec3 org;
  if (!t.HitAt(mesh, prim, u, v, hit, org)) return false;
  const Vec3 n = t.FaceNormal(mesh, prim);
  if (Length(n) == 0) return false;
  Rng rng = Rng::ForPixel(0, 0, t.s.options.seed);
  t.ProbeHit(hit, org, -n, rng, out);
  return true;
}

bool Tracer::LookAtSurface(int mesh, int prim, float u, float v, const Vec3& dir, uint64_t key, Look& out) {
  Impl& t = *m_impl;
  t.pixelKey = key;
  t.pass = 0;
  t.passes = 1;
  return t.Look(mesh, prim, u, v, dir, out);
}

Vec3 Tracer::RadiosityIrradiance(const Vec3& point, const Vec3& normal, float reach, bool sky, uint32_t seed) {
  Rng rng = Rng::ForPixel(int(seed & 0xFFFF), int(seed >> 16), m_impl->s.options.seed);
  return m_impl->Irradiance(point, normal, normal, SurfaceOffset(std::max(reach, Magnitude(point))), true, sky, rng);
}

bool Tracer::RadiosityVisible(const Vec3& a, const Vec3& b) {
  const Vec3 d = b - a;
  const float dist = Length(d);
  if (!(dist > 0)) return true;
  return !m_impl->Transmittance(a, d / dist, dist, -1, true).IsBlack();
}

namespace {

// Antialiasing level: the samples a pixel takes, and how many it takes
// before it looks whether it needs the rest.
constexpr int kSamples[6] = {1, 4, 8, 4, 8, 16};
constexpr int kFirst[6] = {1, 2, 4, 4, 8, 16};

}  // namespace

struct Tracer::PixelSampler {
  Impl& t;
  const Scene& s;
  int px, py, total, first, stride = 1;

  PixelSampler(Impl& tracer, int x, int y) : t(tracer), s(tracer.s), px(x), py(y) {
    const int level = std::clamp(s.options.antialias, 0, 5);
    total = kSamples[level];
    first = s.options.threshold < 0 ? total : kFirst[level];
    t.passes = first;
    t.pixelKey = MixBits((uint64_t(uint32_t(px)) << 32) ^ uint64_t(uint32_t(py)) ^
                         (uint64_t(s.options.seed) * 0x2545F4914F6CDD1Dull));
    // Spread the samples: visit the strata with a stride coprime to their count.
    for (int c = std::max(1, int(float(total) * 0.618f)); c < total; ++c)
      if (std::gcd(c, total) == 1) {
        stride = c;
        break;
      }
  }

  // Sample i of the pixel; info receives its first surface.
  Light2 Take(int i, Rng& rng, Pixel& info) {
    t.pass = i;
    float su = 0.5f, sv = 0.5f;
    if (total > 1) StratifiedSample((i * stride) % total, total, 1.0f, rng, su, sv);
    Vec3 org, dir;
    const float fx = float(px) + su, fy = float(py) + sv;
    t.CameraRay(fx, fy, rng, org, dir);
    ++t.stats.eyeRays;
    info = Pixel{};
    info.depth = -1;
    return t.Trace(org, dir, s.options.reflectionBounces, s.options.transparencyBounces, kCamera, rng, &info,
                   fx / float(s.camera.width), fy / float(s.camera.height));
  }
};

void Tracer::RenderPixel(int px, int py, Pixel& out, FirstLook* look) {
  Impl& t = *m_impl;
  const Scene& s = t.s;
  PixelSampler sampler(t, px, py);
  Rng rng = Rng::ForPixel(px, py, s.options.seed);
  out = Pixel{};
  out.depth = -1;
  Vec3 direct, indirect;
  float alpha = 0;
  float lo = kInfinity, hi = -kInfinity;
  int taken = 0;
  for (int i = 0; i < sampler.total; ++i) {
    if (i == sampler.first && (hi - lo) <= s.options.threshold) break;
    Pixel info;
    const Light2 l = sampler.Take(i, rng, info);
    if (i == 0) {
      out.depth = info.depth;
      out.material = info.material;
      for (int k = 0; k < 3; ++k) {
        out.normal[k] = info.normal[k];
        out.albedo[k] = info.albedo[k];
      }
    }
    direct += l.direct;
    indirect += l.indirect;
    alpha += info.alpha;
    const float y = Luminance(l.direct + l.indirect);
    lo = std::min(lo, std::min(y, 1.0f));
    hi = std::max(hi, std::min(y, 1.0f));
    ++taken;
  }
  const float inv = 1.0f / float(taken);
  (direct * inv).To(out.direct);
  (indirect * inv).To(out.indirect);
  out.alpha = alpha * inv;
  if (look) {
    look->luminance = std::min(Luminance((direct + indirect) * inv), 1.0f);
    look->complete = taken == sampler.total;
  }
  ++t.stats.pixels;
}

bool Tracer::SecondLook() const {
  const Scene& s = m_impl->s;
  const int level = std::clamp(s.options.antialias, 0, 5);
  return s.options.threshold >= 0 && kFirst[level] < kSamples[level];
}

float Tracer::Threshold() const { return m_impl->s.options.threshold; }

void Tracer::RefinePixel(int px, int py, Pixel& out) {
  Impl& t = *m_impl;
  PixelSampler sampler(t, px, py);
  if (sampler.first >= sampler.total) return;
  // The first samples drew from the pixel's own generator; the rest draw
  // from a second one of the pixel's, so that neither depends on the other
  // having run.
  Rng rng(MixBits(t.pixelKey ^ 0xA0761D6478BD642Full));
  Vec3 direct = Vec3::From(out.direct) * float(sampler.first);
  Vec3 indirect = Vec3::From(out.indirect) * float(sampler.first);
  float alpha = out.alpha * float(sampler.first);
  for (int i = sampler.first; i < sampler.total; ++i) {
    Pixel info;
    const Light2 l = sampler.Take(i, rng, info);
    direct += l.direct;
    indirect += l.indirect;
    alpha += info.alpha;
  }
  const float inv = 1.0f / float(sampler.total);
  (direct * inv).To(out.direct);
  (indirect * inv).To(out.indirect);
  out.alpha = alpha * inv;
}

}  // namespace ox3
