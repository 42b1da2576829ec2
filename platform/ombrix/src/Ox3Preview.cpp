// The material and plant previews: small fixed scenes traced by the
// renderer's own tracer, pixel by pixel, with a fixed seed, so that the same
// calls always give the same picture. The caller waits for the picture.
#include "ombrix/Ox3Preview.h"

#include "PlantShape.h"
#include "RenderImage.h"
#include "Scene.h"
#include "ombrix/Ox3DibSection.h"
#include "ombrix/Ox3Material.h"
#include "ombrix/Ox3PlantDef.h"
#include "ombrix/Ox3Toolkit.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <string>
#include <system_error>
#include <thread>

namespace ox3 {

namespace {

constexpr uint32_t kPreviewSeed = 7;

// The client size of the preview's window; false when it is empty.
bool ClientSize(HWND window, int& width, int& height) {
  RECT client{};
  if (!IsWindow(window) || !GetClientRect(window, &client)) return false;
  width = client.right - client.left;
  height = client.bottom - client.top;
  return width > 0 && height > 0;
}

// Looks from eye at target; fit is the full angle the narrower side of the
// picture covers.
void SetCamera(Scene& s, int width, int height, const Vec3& eye, const Vec3& target, float fit) {
  SceneCamera& c = s.camera;
  c.location = eye;
  c.direction = Normalize(target - eye);
  c.right = Normalize(Cross(c.direction, Vec3(0, 0, 1)));
  c.up = Cross(c.right, c.direction);
  float tanWidth = std::tan(fit / 2);
  if (width > height) tanWidth *= float(width) / float(height);
  c.angle = 2 * std::atan(tanWidth);
  c.projection = 2;
  c.width = width;
  c.height = height;
  c.x0 = 0;
  c.y0 = 0;
  c.x1 = width;
  c.y1 = height;
}

void SetOptions(Scene& s, float ambient) {
  SceneOptions& o = s.options;
  o.antialias = 3;  // four samples in every pixel: smooth edges, same cost everywhere
  o.threshold = 0.1f;
  o.flags = 0x10;   // soft shadows
  o.reflectionBounces = 3;
  o.transparencyBounces = 4;
  o.method = 2;
  o.ambient = Vec3(ambient, ambient, ambient);
  o.metres = 1.0;
  o.seed = kPreviewSeed;
  o.lightSamples = 16;
}

SceneMesh& AddMesh(Scene& s, const SceneMaterial& material) {
  SceneMesh& m = s.meshes.emplace_back();
  m.material = material;
  m.transparent = material.transparency > 0;
  return m;
}

// Every mesh gets its (zero) glow for each light, as the tracer reads it.
void FinishMeshes(Scene& s) {
  for (SceneMesh& m : s.meshes) {
    m.glow.assign(s.lights.size(), 0.0f);
    m.positions.reserve(m.positions.size() + 1);  // Embree's padding
  }
}

ToneSettings PreviewTone() {
  ToneSettings tone;
  if (const COx3Toolkit* toolkit = COx3Toolkit::Current()) tone.gamma = toolkit->GammaCorrectionForSimpleRaytracing();
  return tone;
}

void PutPixel(COx3DibSection& picture, int x, int y, const unsigned char rgb[3]) {
  unsigned char* p = picture.Bits() + std::size_t(y) * std::size_t(picture.WidthInBytes()) + std::size_t(x) * 3;
  p[0] = rgb[2];
  p[1] = rgb[1];
  p[2] = rgb[0];
}

// Traces the scene into the picture (24 bits, the camera's size). With a
// backdrop, what the camera does not see shows the backdrop's bytes exactly
// (the scene's environment must then keep alpha).
bool TraceHere(Scene& s, COx3DibSection& picture, const unsigned char* backdrop) {
  if (!s.Build()) return false;
  RenderStats stats;
  Tracer tracer(s, stats);
  const ToneCurve curve(PreviewTone());
  Tracer::Pixel pixel;
  for (int y = 0; y < s.camera.height; ++y)
    for (int x = 0; x < s.camera.width; ++x) {
      tracer.RenderPixel(x, y, pixel);
      float c[3];
      unsigned char rgb[3];
      if (backdrop == nullptr) {
        curve.Map(pixel.direct, pixel.indirect, c);
        for (int k = 0; k < 3; ++k) rgb[k] = ToByte(c[k]);
      } else {
        // The light of the covered part alone, blended over the backdrop.
        const float a = Clamp01(pixel.alpha);
        if (a > 0) {
          float direct[3], indirect[3];
          for (int k = 0; k < 3; ++k) {
            direct[k] = pixel.direct[k] / a;
            indirect[k] = pixel.indirect[k] / a;
          }
          curve.Map(direct, indirect, c);
          for (int k = 0; k < 3; ++k) rgb[k] = ToByte(a * c[k] + (1 - a) * float(backdrop[k]) / 255.0f);
        } else {
          for (int k = 0; k < 3; ++k) rgb[k] = backdrop[k];
        }
      }
      PutPixel(picture, x, y, rgb);
    }
  return true;
}

// Building a scene leaves Embree's and oneTBB's thread-local state on the
// thread that builds it. The engine's libraries may be unloaded while the
// calling thread (the host's user-interface thread) lives on, and state of
// an unloaded library must not stay behind on a live thread: the preview is
// traced on a thread of its own, which ends with it.
bool Trace(Scene& s, COx3DibSection& picture, const unsigned char* backdrop) {
  bool traced = false;
  std::exception_ptr failure;
  try {
    std::thread worker([&] {
      try {
        traced = TraceHere(s, picture, backdrop);
      } catch (...) {
        failure = std::current_exception();
      }
    });
    worker.join();
  } catch (const std::system_error&) {
    return false;  // no thread to trace on
  }
  if (failure) std::rethrow_exception(failure);
  return traced;
}

// ------------------------------------------------------------ material

void AddSphere(Scene& s, const SceneMaterial& material, const Vec3& centre, float radius) {
  constexpr int kLon = 48, kLat = 24;
  SceneMesh& m = AddMesh(s, material);
  for (int j = 0; j <= kLat; ++j) {
    const float lat = -kPi / 2 + kPi * float(j) / kLat;
    for (int i = 0; i <= kLon; ++i) {  // the seam twice, for the texture
      const float lon = 2 * kPi * float(i) / kLon;
      const Vec3 n(std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat));
      const Vec3 p = centre + n * radius;
      m.positions.insert(m.positions.end(), {p.x, p.y, p.z});
      m.normals.insert(m.normals.end(), {n.x, n.y, n.z});
      m.texture.insert(m.texture.end(), {float(i) / kLon, float(j) / kLat});
    }
  }
  for (int j = 0; j < kLat; ++j)
    for (int i = 0; i < kLon; ++i) {
      const unsigned a = unsigned(j * (kLon + 1) + i), b = a + 1;
      const unsigned c = a + unsigned(kLon + 1), d = c + 1;
      if (j > 0) m.triangles.insert(m.triangles.end(), {a, b, d});
      if (j < kLat - 1) m.triangles.insert(m.triangles.end(), {a, d, c});
    }
}

// A floor of square checks of the side, light and dark, over +-extent.
void AddCheckerFloor(Scene& s, float side, float extent) {
  SceneMaterial light, dark;
  light.diffuse = Vec3(0.75f, 0.75f, 0.75f);
  dark.diffuse = Vec3(0.3f, 0.3f, 0.3f);
  const int n = std::max(1, int(std::ceil(extent / side)));
  for (int colour = 0; colour < 2; ++colour) {
    SceneMesh& m = AddMesh(s, colour == 0 ? light : dark);
    for (int j = -n; j < n; ++j)
      for (int i = -n; i < n; ++i) {
        if (((i + j) & 1) != colour) continue;
        const float x0 = float(i) * side, y0 = float(j) * side, x1 = x0 + side, y1 = y0 + side;
        const unsigned base = unsigned(m.positions.size() / 3);
        m.positions.insert(m.positions.end(), {x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0});
        for (int k = 0; k < 4; ++k) m.normals.insert(m.normals.end(), {0, 0, 1});
        m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
      }
  }
}

bool RenderMaterial(COx3Material& material, COx3Doc* doc, int scaleType, COx3DibSection& picture) {
  const float radius = 0.25f * float(1 << std::clamp(scaleType, 0, 2));
  constexpr float kCheck = 0.25f;
  Scene s;
  SetOptions(s, 0.2f);
  SetCamera(s, picture.Width(), picture.Height(), Vec3(0, -3.6f * radius, 1.9f * radius),
            Vec3(0, 0, 0.85f * radius), 0.95f);

  SceneLight light;
  light.kind = 1;
  light.position = Vec3(-2.5f * radius, -3.0f * radius, 5.0f * radius);
  light.radius = 0.6f * radius;
  light.samples = 16;
  light.radiance = Vec3(1, 1, 1);
  s.lights.push_back(light);

  SceneEnvironment& e = s.environment;
  e.mode = 2;  // sky gradient: pale at the horizon, blue above
  e.gradient1 = Vec3(0.42f, 0.6f, 0.86f);
  e.gradient2 = Vec3(0.86f, 0.89f, 0.93f);
  e.angles[0] = 0.6f;
  e.angles[1] = 0.0f;
  e.angles[2] = -0.1f;

  AddSphere(s, MaterialSnapshot(&material, doc), Vec3(0, 0, radius), radius);
  AddCheckerFloor(s, kCheck, 10 * radius);
  FinishMeshes(s);
  return Trace(s, picture, nullptr);
}

// --------------------------------------------------------------- plant

// The camera on the plant from the front, a little above, near enough
// that the plant fills the picture's height or width, whichever it meets
// first.
void FramePlant(Scene& s, const PlantShape& shape, int width, int height) {
  const Vec3 lo = Vec3::From(shape.bounds[0]), hi = Vec3::From(shape.bounds[1]);
  const Vec3 centre = (lo + hi) * 0.5f;
  const Vec3 half = (hi - lo) * 0.5f;
  const float across = std::max({half.x, half.y, 1e-3f}), up = std::max(half.z, 1e-3f);
  constexpr float kFit = 0.7f;  // the narrower side's angle
  const float tanNarrow = std::tan(kFit / 2);
  const float tanWidth = width > height ? tanNarrow * float(width) / float(height) : tanNarrow;
  const float tanHeight = tanWidth * float(height) / float(width);
  constexpr float kMargin = 1.1f;
  const float distance = across + kMargin * std::max(up / tanHeight, across / tanWidth);
  const Vec3 toward = Normalize(Vec3(0, 1, -0.15f));
  SetCamera(s, width, height, centre - toward * distance, centre, kFit);
}

void SkyColor(unsigned char rgb[3]) {
  if (const COx3Toolkit* toolkit = COx3Toolkit::Current()) {
    toolkit->PlantPreviewSkyColor(rgb);
    return;
  }
  COx3Toolkit defaults;
  defaults.PlantPreviewSkyColor(rgb);
}

bool RenderPlant(const PlantLook& look, COx3DibSection& picture) {
  Scene s;
  SetOptions(s, 0.3f);
  FramePlant(s, look.shape, picture.Width(), picture.Height());
  SceneLight sun;
  sun.kind = 5;
  sun.axis = Normalize(Vec3(0.45f, 0.6f, -0.75f));
  sun.radiance = Vec3(0.9f, 0.9f, 0.88f);
  s.lights.push_back(sun);
  SceneEnvironment& e = s.environment;
  e.mode = 1;
  e.background = Vec3(0, 0, 0);
  e.alphaOn = true;
  for (const PlantPart& part : look.shape.parts) {
    SceneMesh& m = AddMesh(s, part.kind == PlantPart::bark ? look.bark : look.leaves);
    m.positions = part.positions;
    m.normals = part.normals;
    m.triangles = part.triangles;
  }
  FinishMeshes(s);
  unsigned char sky[3];
  SkyColor(sky);
  return Trace(s, picture, sky);
}

// The edges of every triangle as one-pixel lines, in the colour of the
// part's material, over the sky colour.
bool DrawPlantWireframe(const PlantLook& look, COx3DibSection& picture) {
  Scene s;
  const int w = picture.Width(), h = picture.Height();
  FramePlant(s, look.shape, w, h);
  const SceneCamera& c = s.camera;
  const float tanWidth = std::tan(c.angle / 2), tanHeight = tanWidth * float(h) / float(w);

  unsigned char sky[3];
  SkyColor(sky);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) PutPixel(picture, x, y, sky);

  auto project = [&](const float* p, float& px, float& py) {
    const Vec3 v = Vec3(p[0], p[1], p[2]) - c.location;
    const float z = Dot(v, c.direction);
    if (!(z > 1e-6f)) return false;
    px = (Dot(v, c.right) / (z * tanWidth) + 1) * 0.5f * float(w);
    py = (Dot(v, c.up) / (z * tanHeight) + 1) * 0.5f * float(h);
    return std::isfinite(px) && std::isfinite(py);
  };
  const ToneSettings tone = PreviewTone();
  for (const PlantPart& part : look.shape.parts) {
    const SceneMaterial& m = part.kind == PlantPart::bark ? look.bark : look.leaves;
    float lit[3], none[3] = {0, 0, 0}, out[3];
    m.diffuse.To(lit);
    ToneMap(tone, lit, none, out);
    const unsigned char rgb[3] = {ToByte(out[0]), ToByte(out[1]), ToByte(out[2])};
    for (std::size_t t = 0; t + 2 < part.triangles.size(); t += 3)
      for (int k = 0; k < 3; ++k) {
        const unsigned a = part.triangles[t + std::size_t(k)], b = part.triangles[t + std::size_t((k + 1) % 3)];
        float ax, ay, bx, by;
        if (!project(&part.positions[a * 3], ax, ay) || !project(&part.positions[b * 3], bx, by)) continue;
        const float steps = std::min(std::ceil(std::max(std::fabs(bx - ax), std::fabs(by - ay))), float(4 * (w + h)));
        for (int i = 0; i <= int(steps); ++i) {
          const float f = steps > 0 ? float(i) / steps : 0.0f;
          const int x = int(std::floor(ax + (bx - ax) * f)), y = int(std::floor(ay + (by - ay) * f));
          if (x >= 0 && y >= 0 && x < w && y < h) PutPixel(picture, x, y, rgb);
        }
      }
  }
  return true;
}

// Makes a picture of the window's client size and renders into it; the
// previous picture goes either way.
template <class Render>
int UpdatePicture(HWND window, std::unique_ptr<COx3DibSection>& picture, Render render) {
  picture.reset();
  int width = 0, height = 0;
  if (!ClientSize(window, width, height)) return 0;
  try {
    std::unique_ptr<COx3DibSection> made(new COx3DibSection(width, height, 24));
    if (!made || !made->IsValid()) return 0;
    if (!render(*made)) return 0;
    picture = std::move(made);
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

}  // namespace

}  // namespace ox3

// ------------------------------------------------------------------ classes

struct COx3MaterialPreview::Impl {
  HWND window = nullptr;
  COx3Doc* doc = nullptr;
  std::unique_ptr<COx3Material> material;
  int scaleType = 0;
  std::unique_ptr<COx3DibSection> picture;
};

COx3MaterialPreview::COx3MaterialPreview() : m_impl(std::make_unique<Impl>()) {}
COx3MaterialPreview::~COx3MaterialPreview() = default;

int COx3MaterialPreview::Init(HWND window, COx3Doc* doc) {
  if (!IsWindow(window) || doc == nullptr) return 0;
  m_impl->window = window;
  m_impl->doc = doc;
  return 1;
}

int COx3MaterialPreview::SetMaterial(const COx3Material* material) {
  m_impl->material.reset();
  if (material == nullptr) return 0;
  m_impl->material.reset(new COx3Material(*material));
  return m_impl->material ? 1 : 0;
}

int COx3MaterialPreview::SetPreviewScaleType(int type) {
  if (type < 0 || type > 2) return 0;
  m_impl->scaleType = type;
  return 1;
}

int COx3MaterialPreview::PreviewScaleType() const { return m_impl->scaleType; }

int COx3MaterialPreview::Update(int) {
  Impl& d = *m_impl;
  if (d.doc == nullptr || !d.material) {
    d.picture.reset();
    return 0;
  }
  return ox3::UpdatePicture(d.window, d.picture, [&](COx3DibSection& picture) {
    return ox3::RenderMaterial(*d.material, d.doc, d.scaleType, picture);
  });
}

HBITMAP COx3MaterialPreview::PreviewDibSection() const {
  return m_impl->picture ? m_impl->picture->Bitmap() : nullptr;
}

const COx3DibSection* COx3MaterialPreview::Picture() const { return m_impl->picture.get(); }

struct COx3PlantPreview::Impl {
  HWND window = nullptr;
  COx3Doc* doc = nullptr;
  std::unique_ptr<COx3PlantDef> plant;
  int method = 2;
  std::unique_ptr<COx3DibSection> picture;
};

COx3PlantPreview::COx3PlantPreview() : m_impl(std::make_unique<Impl>()) {}
COx3PlantPreview::~COx3PlantPreview() = default;

int COx3PlantPreview::Init(HWND window, COx3Doc* doc) {
  if (!IsWindow(window) || doc == nullptr) return 0;
  m_impl->window = window;
  m_impl->doc = doc;
  return 1;
}

int COx3PlantPreview::SetRenderMethod(int method) {
  if (method != 1 && method != 2) return 0;
  m_impl->method = method;
  return 1;
}

int COx3PlantPreview::RenderMethod() const { return m_impl->method; }

int COx3PlantPreview::SetPlantDef(const COx3PlantDef* plant) {
  m_impl->plant.reset();
  if (plant == nullptr) return 0;
  m_impl->plant.reset(new COx3PlantDef(*plant));
  return m_impl->plant ? 1 : 0;
}

int COx3PlantPreview::Update(int) {
  Impl& d = *m_impl;
  if (d.doc == nullptr || !d.plant) {
    d.picture.reset();
    return 0;
  }
  return ox3::UpdatePicture(d.window, d.picture, [&](COx3DibSection& picture) {
    // A preview shows the plant in summer, in full detail and unpruned.
    const ox3::PlantLook look = ox3::MakePlantLook(*d.plant, d.doc);
    return d.method == 1 ? ox3::DrawPlantWireframe(look, picture) : ox3::RenderPlant(look, picture);
  });
}

HBITMAP COx3PlantPreview::PreviewDibSection() const {
  return m_impl->picture ? m_impl->picture->Bitmap() : nullptr;
}

const COx3DibSection* COx3PlantPreview::Picture() const { return m_impl->picture.get(); }
