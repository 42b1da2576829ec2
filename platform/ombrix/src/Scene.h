// What a render sees: a snapshot of the document and the view taken when
// the render starts (so the application may go on using its objects), and
// the Embree scene built from it.
#pragma once

#include "Image.h"
#include "IesFile.h"
#include "Math.h"
#include "RenderImage.h"

#include <embree3/rtcore.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class COx3Decal;
class COx3IndirectLight;
class COx3Light;
class COx3Doc;
class COx3Material;
class COx3Mesh;

namespace ox3 {

// ---- The space rays are traced in

// Whether content reaching `reach` around a point lies inside the range the
// engine renders in (OX3_SCENE_RANGE): finite, and no coordinate beyond it.
// Content outside it is left out of a render's snapshot.
bool InSceneRange(const Vec3& point, float reach = 0);

// How far a ray starts off the surface it leaves, and stops short of the
// point it is sent to, where the largest coordinate of the surface (the
// point and its triangle's corners) is `magnitude`: 2e-5 of it, some 170
// steps of a float there, so that single-precision rounding never has a
// surface shadow itself. It follows the size of the coordinates where the
// ray starts, not the size of the scene: content far out would otherwise
// push every ray near the origin off its surface by more than the
// distances between the surfaces there.
inline float SurfaceOffset(float magnitude) { return 2e-5f * std::max(magnitude, 1e-3f); }

struct SceneMaterial {
  Vec3 diffuse{0.8f, 0.8f, 0.8f};
  Vec3 specular{1, 1, 1};
  Vec3 transparent{1, 1, 1};
  Vec3 translucent{1, 1, 1};
  Vec3 hotspotColor{1, 1, 1};
  float specularReflection = 0;
  float transparency = 0;
  float translucency = 0;
  float ior = 1.5f;
  float selfLuminance = 0;
  bool explicitHotspot = false;
  float hotspotIntensity = 1;
  float hotspotSharpness = 0;
  uint16_t id = 0;
  std::shared_ptr<const Image> texture;
  // Where the texture's alpha is below one half there is no surface: rays
  // and shadows pass (billboards cut out of their pictures).
  bool alphaCutout = false;
};

struct SceneDecal {
  COx3Decal* decal = nullptr;  // its Map is called while rendering
  std::shared_ptr<const Image> image;
  float tileX = 1, tileY = 1, strength = 1, bump = 0, luminance = 0;
  int maskType = 0;
  Vec3 maskColor;
  float maskRange = 0, maskBlur = 0;
};

struct SceneWave {
  Vec3 location;
  float wavelength = 1, amplitude = 0, damping = 0, phase = 0;
};

// An array of a snapshot: shared with the engine mesh it was taken from
// (which never writes into arrays it has handed out, see
// COx3Mesh::SharedPositions), so taking it copies nothing and it stays valid
// however the document changes during the render; or made by the snapshot
// itself (plants, RPC content), which may write into it while it builds
// the snapshot: an array someone else holds is copied first.
template <class T>
class SharedArray {
 public:
  SharedArray() = default;
  SharedArray(std::shared_ptr<const std::vector<T>> items) : m_items(std::move(items)) {}
  SharedArray(std::initializer_list<T> items) : m_items(std::make_shared<std::vector<T>>(items)) {}
  SharedArray(std::vector<T> items) : m_items(std::make_shared<std::vector<T>>(std::move(items))) {}

  std::size_t size() const { return m_items ? m_items->size() : 0; }
  bool empty() const { return size() == 0; }
  std::size_t capacity() const { return m_items ? m_items->capacity() : 0; }
  const T* data() const { return m_items ? m_items->data() : nullptr; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size(); }
  const T& operator[](std::size_t i) const { return (*m_items)[i]; }
  friend bool operator==(const SharedArray& a, const SharedArray& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }
  // The items themselves: two arrays with the same are the same array.
  const std::shared_ptr<const std::vector<T>>& Items() const { return m_items; }

  void reserve(std::size_t n) { Edit().reserve(n); }
  void push_back(const T& item) { Edit().push_back(item); }
  void insert(const T* at, std::initializer_list<T> items) {
    const std::size_t offset = std::size_t(at - data());
    std::vector<T>& v = Edit();
    v.insert(v.begin() + std::ptrdiff_t(offset), items);
  }
  void assign(const T* first, const T* last) { Edit().assign(first, last); }

 private:
  std::vector<T>& Edit() {
    // Items held only here were made as a writable vector (here or by
    // the mesh), so writing to them is sound.
    if (!m_items || m_items.use_count() != 1) {
      m_items = m_items ? std::make_shared<std::vector<T>>(*m_items) : std::make_shared<std::vector<T>>();
    }
    return const_cast<std::vector<T>&>(*m_items);
  }

  std::shared_ptr<const std::vector<T>> m_items;
};

struct SceneMesh {
  const COx3Mesh* source = nullptr;
  // The positions keep room for one float more than they hold: Embree
  // reads them in place, 16 bytes at a time.
  SharedArray<float> positions, normals, texture;
  SharedArray<unsigned> triangles;
  SceneMaterial material;
  std::vector<SceneDecal> decals;
  std::vector<SceneWave> waves;
  int transparencyType = 0;
  bool castsShadows = true;
  bool radiosityShadows = true;   // blocks light in a radiosity solution
  bool internalReflections = true;
  bool transparent = false;
  Vec3 emission;                  // the entity's self-luminance
  std::vector<float> glow;        // per scene light
  std::vector<int> noShadowLights;
};

struct SceneLight {
  int kind = 1;
  Vec3 position, axis{0, 0, -1}, lengthAxis{1, 0, 0}, widthAxis{0, 1, 0};
  float length = 1, width = 1, radius = 0;
  Vec3 radiance{1, 1, 1};
  float shadowIntensity = 1;
  int samples = -1;
  float softness = 0, jitter = 1;
  float cosOuter = -1, cosInner = -1;
  float falloff = 0;              // distance exponent (photometric methods)
  float beam = -1;                // photometric spot: cos^beam profile (-1: the ray-trace cones)
  std::shared_ptr<const IesData> ies;
  float iesScale = 0;
  float obstructed = 0;
  bool inReflections = true;          // lights what reflections and refractions see
  const COx3Light* source = nullptr;  // null for the sun
};

struct SceneBackgroundImage {
  bool on = false;
  std::shared_ptr<const Image> image;
  int projection = 0, flags = 3;
  float opacity = 1;
  float scale[2] = {1, 1}, offset[2] = {0, 0}, cyl[4] = {}, sph[4] = {};
};

struct SceneEnvironment {
  int mode = 1;
  Vec3 background{1, 1, 1}, gradient1, gradient2;
  float angles[3] = {0.785f, 0, -0.785f};
  SceneBackgroundImage image;
  bool groundOn = false;
  float groundHeight = 0;
  SceneMaterial ground;
  bool hazeOn = false;
  int hazeMode = 0;
  float hazeDistance = 100, hazeStrength = 1;
  Vec3 hazeColor;
  bool alphaOn = false, reflectionOn = true;
  std::shared_ptr<const PixelImage> luminance;
  int luminanceProjection = 5;
  float luminanceValue = 1, luminanceRotation = 0, luminanceTransparency = 0, luminanceBlur = 0;
  int luminanceBlurSamples = 1;
  bool sunOn = false, autoSkyWithoutSun = true;
  Vec3 sunDirection{0, 0, 1}, sunColor{1, 1, 1};
  float skyIntensity = 1;
  int turbidity = 2;
  bool reflectedOn = false;
  Vec3 reflectedColor;
  SceneBackgroundImage reflectedImage;
};

struct SceneCamera {
  Vec3 location, direction{0, 1, 0}, up{0, 0, 1}, right{1, 0, 0};
  float angle = 0.8f, frustum = 10;
  int projection = 2;
  int width = 1, height = 1;
  int x0 = 0, y0 = 0, x1 = 1, y1 = 1;  // pixels rendered (x1, y1 exclusive)
  bool dof = false;
  float focal = 1, lensRadius = 0;
  // How far along the direction a parallel camera's rays start from its
  // location (the location is then where they start): depths and haze add
  // it back.
  float start = 0;
};

struct SceneOptions {
  int antialias = 0;
  float threshold = 0.1f;
  int flags = 0;
  int reflectionBounces = 4, transparencyBounces = 6;
  bool shadows = true, textures = true;
  int method = 2;
  Vec3 ambient;
  double metres = 1.0;  // metres per model unit
  uint32_t seed = 0;
  int lightSamples = 64;  // the most samples of one light at a point over a pixel
  // Photometric methods (0 and 1): light in lux, self-luminance scaled to
  // lm/m2; the image stores light times the exposure the pre-pass found.
  bool photometric = false;
  float emissionScale = 1;
  float exposure = 1;
  // What the high dynamic range tone operator multiplies the image's light
  // by before it compresses it (see PixelImage::toneKey).
  float toneKey = 1;
  float ambientFraction = 0;  // of the mean direct illuminance (method 0)
  bool radiosityDiffuse = false;  // method 1: diffuse light from the solution
};

// The Embree scene of a snapshot's meshes. It reads the meshes' arrays in
// place and holds them, so it stays valid as long as it lives; another
// snapshot whose meshes have the same arrays (in the same order) and the
// same need of filtering renders with it unchanged.
struct BuiltGeometry {
  BuiltGeometry() = default;
  BuiltGeometry(const BuiltGeometry&) = delete;
  BuiltGeometry& operator=(const BuiltGeometry&) = delete;
  ~BuiltGeometry();

  RTCDevice device = nullptr;
  RTCScene rtc = nullptr;
  // Embree's commit found no memory. Its build may then have been left
  // half begun, and releasing the scene would end the program from inside
  // Embree: the scene is left, with the device it holds.
  bool commitFailed = false;
  std::vector<int> meshOfGeometry;
  bool needsFilter = false;
  float epsilon = 1e-4f;
  std::size_t triangles = 0;
  // The positions and triangles of each mesh, in order.
  std::vector<std::shared_ptr<const void>> arrays;
};

// What the renders of one document keep between them: the last Embree
// scene built for it. A render of the document reuses it while the
// document's meshes are the ones it was built from.
class KeptGeometry {
 public:
  std::shared_ptr<const BuiltGeometry> Take() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_built;
  }
  void Keep(std::shared_ptr<const BuiltGeometry> built) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_built = std::move(built);
  }

 private:
  mutable std::mutex m_mutex;  // a render builds on its own thread
  std::shared_ptr<const BuiltGeometry> m_built;
};

// Embree scenes built in this process (the statistics of a render count
// the triangles it renders, built or kept).
uint64_t GeometryBuildCount();

struct RenderStats {
  uint64_t pixels = 0, eyeRays = 0, reflectionRays = 0, refractionRays = 0, lightSamples = 0, shadowRays = 0;
};

class Scene {
 public:
  Scene() = default;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  // Builds the acceleration structure, or takes the one kept for the
  // document when its meshes are the same; false when memory runs out.
  bool Build();
  std::size_t TriangleCount() const { return m_built ? m_built->triangles : 0; }

  SceneCamera camera;
  SceneOptions options;
  SceneEnvironment environment;
  std::vector<SceneMesh> meshes;
  std::vector<SceneLight> lights;
  std::vector<double> clipPlanes;  // four per plane
  std::shared_ptr<const COx3IndirectLight> indirect;
  // Where the document's renders keep their Embree scene (null: the scene
  // is built for this snapshot alone).
  std::shared_ptr<KeptGeometry> keep;

  // Set by Build.
  RTCDevice device = nullptr;
  RTCScene rtc = nullptr;
  std::vector<int> meshOfGeometry;
  bool needsFilter = false;
  // SurfaceOffset at the largest coordinate of the scene's meshes: the
  // tolerance of a surface query's search for the nearest point. Rays
  // take the offset of where they start.
  float epsilon = 1e-4f;

 private:
  bool Matches(const BuiltGeometry& built, bool filter) const;
  void Adopt(std::shared_ptr<const BuiltGeometry> built);

  std::shared_ptr<const BuiltGeometry> m_built;
};

// Renders pixels of a built scene. One per worker thread.
class Tracer {
 public:
  Tracer(const Scene& scene, RenderStats& stats);
  struct Pixel {
    float direct[3], indirect[3], alpha, depth, normal[3], albedo[3];
    uint16_t material;
  };
  // A pixel's first look: its first samples, and every sample where those
  // differ by more than the view's threshold. With first given, what a
  // second look needs: the pixel's luminance and whether it took them all.
  struct FirstLook {
    float luminance = 0;
    bool complete = true;
  };
  void RenderPixel(int x, int y, Pixel& out, FirstLook* first = nullptr);
  // Whether the view's antialiasing takes a second look at the pixels that
  // stopped at their first samples, and the luminance difference to a
  // neighbour beyond which a pixel takes the rest of its samples.
  bool SecondLook() const;
  float Threshold() const;
  // The rest of the samples of a pixel that stopped at its first ones,
  // averaged with what out holds of those.
  void RefinePixel(int x, int y, Pixel& out);

  // The first surface the camera sees through the fraction (fx, fy) of the
  // view (y from the bottom): its direct illuminance, diffuse reflectance
  // (luminance), emitted exitance and the solution's irradiance there, in
  // unexposed units. False where the camera sees the background.
  struct Probe {
    float irradiance = 0, reflectance = 0, emission = 0, indirect = 0;
  };
  bool ProbeSurface(float fx, float fy, Probe& out);
  // The same of the point at the barycentric (u, v) of triangle prim of
  // scene mesh `mesh`, seen straight on; false for a triangle that is not
  // there or has no area.
  bool ProbeSurfacePoint(int mesh, int prim, float u, float v, Probe& out);

  // What a surface query sees at the barycentric (u, v) of triangle prim
  // of scene mesh `mesh`, looking along the unit direction dir (towards
  // the surface): the diffuse colour there (the material's, with its
  // texture and decals) and the light the surface sends back diffusely,
  // lit as the surface a camera ray meets is lit and exposed as a pixel
  // is. key scrambles the light samples (a point's key keeps its answer
  // the same). False for a triangle that is not there.
  struct Look {
    Vec3 albedo, diffuse;
    const SceneMaterial* material = nullptr;
  };
  bool LookAtSurface(int mesh, int prim, float u, float v, const Vec3& dir, uint64_t key, Look& out);

  // The direct light a radiosity solution takes from the scene's lights
  // (parallel lights left out, the sun in), and with sky true the sky
  // through every opening, at a point and normal (model coordinates).
  // Shadows by the meshes that block light in a solution.
  // reach: the largest coordinate of the surface about the point (see
  // SurfaceOffset).
  Vec3 RadiosityIrradiance(const Vec3& point, const Vec3& normal, float reach, bool sky, uint32_t seed);
  // True when nothing that blocks solution light lies between a and b.
  bool RadiosityVisible(const Vec3& a, const Vec3& b);

 private:
  struct Impl;
  struct PixelSampler;
  std::shared_ptr<Impl> m_impl;
};

// The surface record a render takes of a material (its texture loaded
// through the document's cache when a document is given).
SceneMaterial MaterialSnapshot(COx3Material* material, COx3Doc* doc);

// Before the first tile of a photometric render: traces the fixed coarse
// pre-pass, sets the ambient of method 0 and the exposure.
void SetPhotometricExposure(Scene& scene);
// The same for a scene without a camera (surface queries): the pre-pass
// looks at points spread evenly over the area of the scene's meshes.
void SetSurfaceExposure(Scene& scene);

}  // namespace ox3
