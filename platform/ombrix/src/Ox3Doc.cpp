/*
 * Keeps the state of one scene: its render settings, plus lists of meshes, lights, plants, RPC
 * content and views held by plain pointer. Objects enter a list through calls such as AddLight or
 * AttachMesh and leave through DetachLight or DetachMesh, while the destructor unlinks those still
 * listed. Write and Read carry the settings, but not the lists, as a versioned record. Many
 * setters call NoteSceneEdit before they check their arguments, so a refused call counts as an
 * edit too. The image cache and the indirect light are each guarded by a mutex of their own.
 */
#include "ombrix/Ox3Doc.h"

#include "RadiosityRun.h"

#include "SceneEdits.h"
#include "Serial.h"
#include "SurfaceQuery.h"
#include "ombrix/Ox3Environment.h"
#include "ombrix/Ox3ImageMap.h"
#include "ombrix/Ox3Light.h"
#include "ombrix/Ox3Mesh.h"
#include "ombrix/Ox3Plant.h"
#include "ombrix/Ox3Rpc.h"
#include "ombrix/Ox3View.h"
#include "ombrix/Ox3WriteBuffer.h"
#include "ViewImpl.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kDocTag = ox3::MakeTag('O', 'D', 'O', 'C');

// An entity's serialised bytes, through a scratch write buffer.
bool Serialise(COx3Entity& entity, std::string& out) {
  COx3WriteBuffer buffer;
  const int n = entity.Write(&buffer);
  // Write's result is the byte count, so zero or less means there is nothing to copy and `out`
  // stays as it was.
  if (n <= 0) return false;
  out.assign(reinterpret_cast<const char*>(buffer.Buffer()), std::size_t(n));
  return true;
}

}  // namespace

COx3Doc::COx3Doc()
    : m_environment(std::make_unique<COx3Environment>(this)),
      m_reflected(std::make_unique<COx3GlobalReflectedEnv>(this)),
      m_sun(std::make_unique<COx3Sun>(this)) {}

// Meshes, lights and views made for the document may outlive it: they
// forget it.
COx3Doc::~COx3Doc() {
  m_radiosity.reset();  // stops a running calculation first
  m_surfaceQueries.reset();
  // The kept geometry is shared, so another holder may keep the object alive; emptying it here
  // releases the mesh data all the same.
  if (m_renderGeometry) m_renderGeometry->Keep(nullptr);
  // Must run while m_meshes is still filled, because it makes each mesh forget the lights before
  // the owned ones are deleted.
  RemoveAllLights();
  // Lights that were registered but not owned are still alive here, and only lose their pointer to
  // the document.
  for (COx3Light* light : m_knownLights) light->SetDocument(nullptr);
  m_knownLights.clear();
  for (COx3Mesh* mesh : m_meshes) mesh->SetDocument(nullptr);
  m_meshes.clear();
  for (COx3Plant* plant : m_plants) {
    plant->SetDocument(nullptr);
    plant->m_listed = false;
  }
  m_plants.clear();
  // Added RPC content belongs to the document.
  for (COx3Rpc* rpc : m_rpcs) delete rpc;
  m_rpcs.clear();
  for (COx3View* view : m_views) view->Internals()->doc = nullptr;
  m_views.clear();
}

// Returns 0 for a null buffer, -2 when a nested object cannot be serialised, and otherwise the
// result of WriteRecord. The three nested objects are serialised first, so a failure among them
// leaves the buffer untouched.
int COx3Doc::Write(COx3WriteBuffer* buffer) {
  if (!buffer) return 0;
  std::string environment, reflected, sun;
  if (!Serialise(*m_environment, environment) || !Serialise(*m_reflected, reflected) || !Serialise(*m_sun, sun))
    return -2;
  ox3::Writer w;
  // The order and width of these fields are the format: Read takes them back in the same sequence.
  // A new field goes at the end, with a higher version number and a matching version test in Read.
  w.F64(m_scale);
  w.I32(m_season);
  w.I32(m_method);
  w.I32(m_frame);
  w.F32(m_ambientSimple);
  w.F32s(m_ambientColor, 3);
  w.F32(m_raytraceAmbient);
  w.Bytes(environment);
  w.Bytes(reflected);
  w.Bytes(sun);
  w.F32(m_colorBleed);
  w.F64s(m_radiosityMesh, 4);
  w.I32(m_daylightMode);
  // These two values live in the radiosity state, not in the document; without one the accessors
  // give 100 steps and an ambient of 0.
  w.I32(RadiositySteps());
  w.F32(RadiosityAmbient());
  return ox3::WriteRecord(buffer, kDocTag, 3, w.Out());
}

// Parses and checks everything in locals and assigns to the document only at the end, so a record
// refused with 0 leaves all the settings unchanged.
int COx3Doc::Read(const void* bytes, int length) {
  ox3::NoteSceneEdit();
  uint16_t version = 0;
  const unsigned char* payload = nullptr;
  std::size_t size = 0;
  if (length <= 0 || !ox3::OpenRecord(bytes, std::size_t(length), kDocTag, &version, &payload, &size) ||
      version < 1 || version > 3)
    return 0;
  ox3::Reader r(payload, size);
  const double scale = r.F64();
  const int season = r.I32(), method = r.I32(), frame = r.I32();
  const float ambientSimple = r.F32();
  float ambientColor[3];
  r.F32s(ambientColor, 3);
  const float raytraceAmbient = r.F32();
  const std::string environment = r.Bytes(), reflected = r.Bytes(), sun = r.Bytes();
  // Version 1 had no radiosity settings: they keep their values.
  float colorBleed = m_colorBleed;
  double radiosityMesh[4] = {m_radiosityMesh[0], m_radiosityMesh[1], m_radiosityMesh[2], m_radiosityMesh[3]};
  int daylightMode = m_daylightMode;
  // Versions 1 and 2 do not carry these two, so the current values are kept for them.
  int steps = RadiositySteps();
  float radiosityAmbient = RadiosityAmbient();
  if (version >= 2) {
    colorBleed = r.F32();
    r.F64s(radiosityMesh, 4);
    daylightMode = r.I32();
    // Version 2 stored 0 (off) and 1 (on); both read as exterior.
    if (version == 2 && daylightMode == 0) daylightMode = 1;
    // Runs after the version 2 mapping: a stored 0 has become 1 and passes, while a stored 2
    // passes only in version 3. The negated range test also refuses a NaN colour bleed.
    if (!(colorBleed >= 0 && colorBleed <= 1) || daylightMode < 1 || daylightMode > (version == 2 ? 1 : 2))
      return 0;
    for (double v : radiosityMesh)
      if (!std::isfinite(v)) return 0;
  }
  if (version >= 3) {
    steps = r.I32();
    radiosityAmbient = r.F32();
    if (steps < 1 || !(radiosityAmbient >= 0) || !std::isfinite(radiosityAmbient)) return 0;
  }
  // The reader's state is tested once, after the last field, which covers every read above.
  // Comparisons are written as !(x > 0) because NaN fails each comparison and is refused that way;
  // infinity needs the separate isfinite test.
  if (!r.Ok() || !(scale > 0) || !std::isfinite(scale) || season < 0 || season > 6 || method < 0 || method > 2 ||
      !(ambientSimple >= 0) || !std::isfinite(ambientSimple) || !(raytraceAmbient >= 0) ||
      !std::isfinite(raytraceAmbient))
    return 0;
  for (float c : ambientColor)
    if (!(c >= 0) || !std::isfinite(c)) return 0;
  // The nested records are read into temporaries, so that a bad sun record cannot leave a new
  // environment already in place.
  COx3Environment env;
  COx3GlobalReflectedEnv ref;
  COx3Sun s;
  if (!env.Read(environment.data(), int(environment.size())) || !ref.Read(reflected.data(), int(reflected.size())) ||
      !s.Read(sun.data(), int(sun.size())))
    return 0;
  // Nothing below refuses the record any more.
  m_scale = scale;
  m_season = season;
  m_method = method;
  m_frame = frame;
  m_ambientSimple = ambientSimple;
  for (int i = 0; i < 3; ++i) m_ambientColor[i] = ambientColor[i];
  m_raytraceAmbient = raytraceAmbient;
  m_colorBleed = colorBleed;
  for (int i = 0; i < 4; ++i) m_radiosityMesh[i] = radiosityMesh[i];
  m_daylightMode = daylightMode;
  // These setters create the radiosity state when there is none yet, so after a successful Read it
  // exists.
  SetRadiositySteps(steps);
  SetRadiosityAmbient(radiosityAmbient);
  *m_environment = env;
  *m_reflected = ref;
  *m_sun = s;
  return 1;
}

// Refuses a null light, a light of another document and one already listed. A nonzero flag hands
// ownership to the document, and RemoveAllLights then deletes the light.
int COx3Doc::AddLight(COx3Light* light, int flag) {
  ox3::NoteSceneEdit();
  if (!light || (light->Document() && light->Document() != this)) return 0;
  for (const LightEntry& e : m_lights)
    if (e.light == light) return 0;
  m_lights.push_back({light, flag != 0});
  // Mirrors m_lights entry for entry, so that LightList can hand out a plain array of pointers;
  // both must change together.
  m_lightPointers.push_back(light);
  if (!light->Document()) {
    light->SetDocument(this);
    RegisterLight(light);
  }
  return 1;
}

// Returns how many lights were listed, owned or not. Lights that are not owned stay registered and
// keep their document.
int COx3Doc::RemoveAllLights() {
  ox3::NoteSceneEdit();
  std::vector<LightEntry> lights;
  // The lists are emptied before any light is deleted, so a DetachLight call made during the loop
  // finds no entry to erase and cannot disturb the iteration.
  lights.swap(m_lights);
  m_lightPointers.clear();
  for (const LightEntry& e : lights) {
    // Comes before the delete, so that no mesh is left with a pointer to a freed light.
    for (COx3Mesh* mesh : m_meshes) mesh->ForgetLight(e.light);
    if (e.owned) delete e.light;
  }
  return int(lights.size());
}

// Plants are never owned: there is no ownership flag as in AddLight, and the destructor only
// unlinks them.
int COx3Doc::AddPlant(COx3Plant* plant) {
  ox3::NoteSceneEdit();
  if (!plant || (plant->Document() && plant->Document() != this)) return 0;
  if (std::find(m_plants.begin(), m_plants.end(), plant) != m_plants.end()) return 0;
  m_plants.push_back(plant);
  plant->SetDocument(this);
  plant->m_listed = true;
  return 1;
}

// Clears the listed mark even if the plant was not in the list, and leaves the plant's document
// pointer alone.
void COx3Doc::DetachPlant(COx3Plant* plant) {
  ox3::NoteSceneEdit();
  const auto it = std::find(m_plants.begin(), m_plants.end(), plant);
  if (it != m_plants.end()) m_plants.erase(it);
  if (plant != nullptr) plant->m_listed = false;
}

// The known lights may include ones never added to the scene; the destructor walks this list to
// clear their document pointers. Null and repeated lights are ignored.
void COx3Doc::RegisterLight(COx3Light* light) {
  if (light && std::find(m_knownLights.begin(), m_knownLights.end(), light) == m_knownLights.end())
    m_knownLights.push_back(light);
}

// Neither deletes the light nor clears its document pointer. Meshes are told to forget it even
// when it was only registered and never added.
void COx3Doc::DetachLight(COx3Light* light) {
  ox3::NoteSceneEdit();
  const auto known = std::find(m_knownLights.begin(), m_knownLights.end(), light);
  if (known != m_knownLights.end()) m_knownLights.erase(known);
  const auto it = std::find_if(m_lights.begin(), m_lights.end(), [&](const LightEntry& e) { return e.light == light; });
  if (it != m_lights.end()) {
    m_lights.erase(it);
    // The find result is used without a check because a light in m_lights is also in
    // m_lightPointers.
    m_lightPointers.erase(std::find(m_lightPointers.begin(), m_lightPointers.end(), light));
  }
  for (COx3Mesh* mesh : m_meshes) mesh->ForgetLight(light);
}

COx3Environment* COx3Doc::Environment() { return m_environment.get(); }

// Assigns into the existing object instead of replacing it, so pointers obtained from
// Environment() stay valid. Passing that same object back succeeds without a copy.
int COx3Doc::SetEnvironment(const COx3Environment* environment) {
  ox3::NoteSceneEdit();
  if (!environment) return 0;
  if (environment != m_environment.get()) *m_environment = *environment;
  return 1;
}

COx3GlobalReflectedEnv* COx3Doc::ReflectedEnvironment() { return m_reflected.get(); }

int COx3Doc::SetReflectedEnvironment(const COx3GlobalReflectedEnv* environment) {
  ox3::NoteSceneEdit();
  if (!environment) return 0;
  if (environment != m_reflected.get()) *m_reflected = *environment;
  return 1;
}

COx3Sun* COx3Doc::Sun() { return m_sun.get(); }

int COx3Doc::SetSun(const COx3Sun* sun) {
  ox3::NoteSceneEdit();
  if (!sun) return 0;
  if (sun != m_sun.get()) {
    *m_sun = *sun;
  }
  return 1;
}

double COx3Doc::Scale() { return m_scale; }
int COx3Doc::SetScale(double scale) {
  ox3::NoteSceneEdit();
  // Zero must be kept out because OxToModel divides by the scale.
  if (!(scale > 0) || !std::isfinite(scale)) return 0;
  m_scale = scale;
  return 1;
}
int COx3Doc::Season() { return m_season; }
// Seven plant seasons: early spring, spring, late spring, summer, late
// summer, autumn and winter.
int COx3Doc::SetSeason(int season) {
  ox3::NoteSceneEdit();
  if (season < 0 || season > 6) return 0;
  m_season = season;
  return 1;
}
int COx3Doc::RenderMethod() { return m_method; }
int COx3Doc::SetRenderMethod(int method) {
  ox3::NoteSceneEdit();
  if (method < 0 || method > 2) return 0;
  m_method = method;
  return 1;
}
int COx3Doc::Frame() { return m_frame; }
int COx3Doc::SetFrame(int frame) {
  ox3::NoteSceneEdit();
  m_frame = frame;
  return 1;
}
float COx3Doc::AmbientForSimpleRaytracing() { return m_ambientSimple; }
int COx3Doc::SetAmbientForSimpleRaytracing(float ambient) {
  ox3::NoteSceneEdit();
  if (!(ambient >= 0) || !std::isfinite(ambient)) return 0;
  m_ambientSimple = ambient;
  return 1;
}
int COx3Doc::AmbientColorForSimpleRaytracing(float rgb[3]) {
  if (!rgb) return 0;
  for (int i = 0; i < 3; ++i) rgb[i] = m_ambientColor[i];
  return 1;
}
// All three channels are checked before the first is stored, so a refused colour never leaves a
// mixture of old and new.
int COx3Doc::SetAmbientColorForSimpleRaytracing(const float rgb[3]) {
  ox3::NoteSceneEdit();
  if (!rgb) return 0;
  for (int i = 0; i < 3; ++i)
    if (!(rgb[i] >= 0) || !std::isfinite(rgb[i])) return 0;
  for (int i = 0; i < 3; ++i) m_ambientColor[i] = rgb[i];
  return 1;
}
float COx3Doc::RaytraceAmbient() { return m_raytraceAmbient; }
int COx3Doc::SetRaytraceAmbient(float ambient) {
  ox3::NoteSceneEdit();
  if (!(ambient >= 0) || !std::isfinite(ambient)) return 0;
  m_raytraceAmbient = ambient;
  return 1;
}

// Out-of-range values are clamped, so 1.7 becomes 1, whereas Read refuses them. NaN needs its own
// test because clamp would let it through. A run copies this setting when it begins, so a change
// made meanwhile waits for the next start or continue.
int COx3Doc::SetColorBleed(float bleed) {
  if (std::isnan(bleed)) return 0;
  m_colorBleed = std::clamp(bleed, 0.0f, 1.0f);
  return 1;
}
float COx3Doc::ColorBleed() { return m_colorBleed; }
int COx3Doc::SetRadiosityMeshParams(double shooterMax, double receiverMax, double receiverMin, double threshold) {
  const double values[4] = {shooterMax, receiverMax, receiverMin, threshold};
  for (double v : values)
    if (!std::isfinite(v)) return 0;
  // The array order is shared with RadiosityMeshParams and with the saved record.
  for (int i = 0; i < 4; ++i) m_radiosityMesh[i] = values[i];
  return 1;
}
int COx3Doc::RadiosityMeshParams(double* shooterMax, double* receiverMax, double* receiverMin, double* threshold) {
  if (shooterMax) *shooterMax = m_radiosityMesh[0];
  if (receiverMax) *receiverMax = m_radiosityMesh[1];
  if (receiverMin) *receiverMin = m_radiosityMesh[2];
  if (threshold) *threshold = m_radiosityMesh[3];
  return 1;
}
int COx3Doc::SetRadiosityDaylightMode(int mode) {
  if (mode < 1 || mode > 2) return 0;
  m_daylightMode = mode;
  return 1;
}
int COx3Doc::RadiosityDaylightMode() { return m_daylightMode; }

// Unlinks the meshes without deleting them, except those restored from a solution, and deletes all
// RPC content. The result counts the listed meshes only.
int COx3Doc::RemoveAllGeometry() {
  ox3::NoteSceneEdit();
  if (m_surfaceQueries) m_surfaceQueries->Drop();
  if (m_renderGeometry) m_renderGeometry->Keep(nullptr);
  std::vector<COx3Mesh*> restored;
  if (m_radiosity) {
    // Stops a running calculation and withdraws its solution before the meshes go.
    m_radiosity->Discard();
    restored.swap(m_radiosity->restoredMeshes);
  }
  std::vector<COx3Mesh*> meshes;
  // Taking the list out first means that a DetachMesh call made meanwhile cannot alter the vector
  // being walked. Restored meshes are deleted only after this loop, so one that is also listed is
  // still alive when it is unlinked.
  meshes.swap(m_meshes);
  for (COx3Mesh* mesh : meshes) {
    mesh->SetDocument(nullptr);
    mesh->RemoveDecalsAndWaves();
  }
  // The meshes a solution file brought belong to the document.
  for (COx3Mesh* mesh : restored) delete mesh;
  std::vector<COx3Rpc*> rpcs;
  rpcs.swap(m_rpcs);
  for (COx3Rpc* rpc : rpcs) delete rpc;
  return int(meshes.size());
}

COx3Mesh* COx3Doc::NewMesh() { return new COx3Mesh(this); }

// Gives null for a projection outside 1 to 5. The document keeps no record of the decal, so the
// caller has to look after it.
COx3Decal* COx3Doc::NewDecal(int projection) {
  if (projection < 1 || projection > 5) return nullptr;
  COx3Decal* decal = new COx3Decal();
  if (decal) decal->SetProjection(projection);
  return decal;
}

// The array belongs to the document, and adding or removing a light may invalidate it. With no
// lights the result is null and the count 0.
COx3Light* const* COx3Doc::LightList(int* count) {
  if (count) *count = int(m_lightPointers.size());
  return m_lightPointers.empty() ? nullptr : m_lightPointers.data();
}

int COx3Doc::IsRaytracing() {
  for (COx3View* view : m_views)
    if (view->IsRaytracing()) return 1;
  return 0;
}

// Covers ray tracing only; a radiosity run is reported by IsCalculatingRadiosity.
int COx3Doc::IsRendering() { return IsRaytracing(); }

float COx3Doc::ModelToOx(double value) { return float(value * m_scale); }
// Multiplies in double and rounds once at the end. With a scale of 0.5, a model length of 10
// becomes 5, and OxToModel turns 5 back into 10.
float COx3Doc::ModelToOx(float value) { return float(double(value) * m_scale); }
double COx3Doc::OxToModel(double value) { return value / m_scale; }
double COx3Doc::GetUnitScale() { return m_scale; }

int COx3Doc::DocumentStats(int stats[6]) {
  if (!stats) return 0;
  int faces = 0, decals = 0, waves = 0;
  for (COx3Mesh* mesh : m_meshes) {
    faces += mesh->FaceCount();
    decals += mesh->DecalCount();
    waves += mesh->WaveCount();
  }
  stats[0] = int(m_meshes.size());
  stats[1] = faces;
  // Counts added lights only, not those that are merely registered.
  stats[2] = int(m_lights.size());
  stats[3] = int(m_plants.size());
  stats[4] = decals;
  stats[5] = waves;
  return 1;
}

int COx3Doc::MeshCount() const { return int(m_meshes.size()); }

void COx3Doc::FreeGlobalBitmaps() {
  ox3::NoteSceneEdit();
  std::lock_guard<std::mutex> lock(m_cacheMutex);
  // Drops only the cache's references; an image still held elsewhere lives until its last holder
  // lets go.
  m_images.clear();
}

int COx3Doc::RadiosityModelExists() {
  // The lock is needed because a radiosity worker replaces m_indirect from its own thread after
  // each step.
  std::lock_guard<std::mutex> lock(m_indirectMutex);
  return m_indirect ? 1 : 0;
}

// Replaces only the light source used for rendering. The solution that DisplayRadiosity and
// RadiosityStats read is kept apart and does not change.
void COx3Doc::SetIndirectLight(std::shared_ptr<const COx3IndirectLight> source) {
  ox3::NoteSceneEdit();
  std::lock_guard<std::mutex> lock(m_indirectMutex);
  m_indirect = std::move(source);
}

// Returns a shared copy, so the caller's solution stays alive when a later step publishes a new
// one.
std::shared_ptr<const COx3IndirectLight> COx3Doc::IndirectLight() const {
  std::lock_guard<std::mutex> lock(m_indirectMutex);
  return m_indirect;
}

void COx3Doc::AttachMesh(COx3Mesh* mesh) {
  ox3::NoteSceneEdit();
  if (mesh && std::find(m_meshes.begin(), m_meshes.end(), mesh) == m_meshes.end()) m_meshes.push_back(mesh);
}

void COx3Doc::DetachMesh(COx3Mesh* mesh) {
  ox3::NoteSceneEdit();
  const auto it = std::find(m_meshes.begin(), m_meshes.end(), mesh);
  if (it != m_meshes.end()) m_meshes.erase(it);
  // The kept structure holds the mesh's arrays: let them go with it.
  if (m_renderGeometry) m_renderGeometry->Keep(nullptr);
}

void COx3Doc::AttachView(COx3View* view) {
  if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void COx3Doc::DetachView(COx3View* view) {
  // A run started for this view is stopped, and its worker joined, before the view leaves the
  // list.
  if (m_radiosity) m_radiosity->ViewGone(view);
  const auto it = std::find(m_views.begin(), m_views.end(), view);
  if (it != m_views.end()) m_views.erase(it);
}

// Created on first use. The result is null if there is no memory for it, so callers must check.
ox3::SurfaceQueries* COx3Doc::SurfaceQueryScene() {
  if (!m_surfaceQueries) m_surfaceQueries.reset(new (std::nothrow) ox3::SurfaceQueries);
  return m_surfaceQueries.get();
}

std::shared_ptr<ox3::KeptGeometry> COx3Doc::RenderGeometry() {
  if (!m_renderGeometry) m_renderGeometry.reset(new (std::nothrow) ox3::KeptGeometry);
  return m_renderGeometry;
}

// A miss gives null. The lock is not held between this call and CacheImage, so two threads may
// both miss and load the same path; the later store then replaces the earlier one.
std::shared_ptr<const ox3::Image> COx3Doc::CachedImage(const std::string& path) const {
  std::lock_guard<std::mutex> lock(m_cacheMutex);
  const auto it = m_images.find(path);
  return it == m_images.end() ? nullptr : it->second;
}

void COx3Doc::CacheImage(const std::string& path, std::shared_ptr<const ox3::Image> image) {
  std::lock_guard<std::mutex> lock(m_cacheMutex);
  m_images[path] = std::move(image);
}
