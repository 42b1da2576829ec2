// The engine document: the scene the ray tracer renders. It lists the
// meshes made for it (which it never deletes) and the lights added to it
// (deleting those it was given ownership of), and owns its environment,
// reflected environment and sun.
//
// Render methods: 2 ray tracing, 1 radiosity, 0 photometric ray tracing
// without radiosity. Ambient light: in ray tracing the ambient for simple
// ray tracing times its colour, in the other methods the ray-trace ambient;
// indirect light from a radiosity solution adds through SetIndirectLight.
#pragma once

#include "ombrix/Ox3Base.h"
#include "ombrix/Ox3Radiosity.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ox3 {
class Image;
class KeptGeometry;
struct RadiosityState;
class SurfaceQueries;
}
class COx3Decal;
class COx3Environment;
class COx3GlobalReflectedEnv;
class COx3Light;
class COx3Mesh;
class COx3Plant;
class COx3Rpc;
class COx3Sun;
class COx3View;
class COx3WriteBuffer;

// Indirect light at a surface point (a radiosity solution). Called from the
// ray tracer's threads: it must not change while a view renders.
class COx3IndirectLight {
 public:
  virtual ~COx3IndirectLight() = default;
  // Irradiance arriving at the point with the normal (model coordinates);
  // false when the source has nothing for the point.
  virtual bool Irradiance(const double point[3], const double normal[3], float rgb[3]) const = 0;
  // The light at the barycentric (u, v) of a triangle of a mesh of the
  // document: the irradiance in all and its direct part (lux); false when
  // the source has nothing for that triangle.
  virtual bool SolutionAt(const COx3Mesh* mesh, int triangle, float u, float v, float total[3],
                          float direct[3]) const {
    (void)mesh, (void)triangle, (void)u, (void)v, (void)total, (void)direct;
    return false;
  }
};

class COx3Doc : public COx3Base {
 public:
  COx3Doc();
  COx3Doc(const COx3Doc&) = delete;
  COx3Doc& operator=(const COx3Doc&) = delete;
  ~COx3Doc() override;

  // The document's settings (scale, season, frame, render method, the three
  // ambients, environment, reflected environment and sun) at the buffer's
  // write position; answers the bytes written (> 0) or -2. No geometry and
  // no lights are written.
  virtual int Write(COx3WriteBuffer* buffer);
  // Reads what Write wrote; > 0 on success, 0 for malformed bytes (nothing
  // changes then). Trailing bytes are ignored.
  virtual int Read(const void* bytes, int length);

  // Adds a light (once); flag 1 hands the document its ownership (it deletes
  // the light in RemoveAllLights and its destructor), 0 leaves it with the
  // caller, who must delete it after removing it. Answers 1, 0 for a null
  // light, a light of another document or one already added.
  virtual int AddLight(COx3Light* light, int flag);
  // Takes every light out (deleting the owned ones); meshes forget their
  // glow and no-shadow references to them. Answers the lights removed.
  virtual int RemoveAllLights();
  // Lists a plant in the document (once); the caller keeps it, and a plant
  // leaves the list when it is deleted. 1, 0 for null, a plant of another
  // document or one listed already.
  virtual int AddPlant(COx3Plant* plant);
  // Adds RPC content (configured and loaded) to the scene; the document
  // owns it from then on and deletes it in RemoveAllGeometry and its
  // destructor. Answers its index (0 or more), or -1 for null, an RPC of
  // another document, one added already or one with nothing loaded (the
  // caller keeps it then).
  virtual int AddRpc(COx3Rpc* rpc);

  // The engine's dialogs. Each is modal over the parent, shows the
  // document's settings and, when the person confirms, takes the edited
  // values into the document and answers 1; cancelled, 0 and nothing
  // changes. The view angles (azimuth, altitude, full vertical and half
  // horizontal angle of the view the person looks through, radians) or null
  // show the sky the way the view sees it (a line, id 1099, of the
  // dialogs that take them). Captions and edit fields (switches 0/1,
  // colours "r g b" fractions, angles degrees):
  //   "Environment": 1001 background mode, 1002 background colour, 1003
  //     ground plane, 1004 haze, 1005 clouds, 1006 alpha channel;
  //   "Background Color": 1001 mode, 1002/1007/1008 colours 1 to 3, 1009
  //     gradient angles "upper middle lower";
  //   "Clouds": 1005 on, 1010 seed, 1011 density;
  //   "Background Image": 1012 on, 1013 file;
  //   "Haze": 1004 on, 1014 distance, 1015 strength, 1016 colour;
  //   "Ground Plane": 1003 on, 1017 height;
  //   "Reflected Environment": 1018 on, 1019 colour;
  //   "Sun": 1020 on, 1021 azimuth, 1022 altitude, 1023 intensity;
  //   "Sun Colors": 1024 colour, 1025 sky intensity, 1026 turbidity.
  // Library choices have no browser in the engine: the document's
  // callbacks answer 0 unless a derived document supplies one.
  virtual int UIMaterialLibrary(HWND parent, wchar_t* name, wchar_t* library);
  virtual int UIPlantLibrary(HWND parent, COx3Plant* plant, int flags);
  virtual int UIPlantLibrary(HWND parent, wchar_t* name, wchar_t* library);
  virtual int UIEnvironment(HWND parent, double* viewAngles);
  virtual int UIEnvironmentColor(HWND parent, double* viewAngles);
  virtual int UIEnvironmentClouds(HWND parent);
  virtual int UIEnvironmentImage(HWND parent, double* viewAngles);
  virtual int UIEnvironmentHaze(HWND parent);
  virtual int UIEnvironmentGroundplane(HWND parent);
  virtual int UIReflectedEnvironment(HWND parent, double* viewAngles);
  virtual int UISunSettings(HWND parent);
  virtual int UISunColorsAndProps(HWND parent);

  virtual COx3Environment* Environment();
  // Copies the environment's settings into the document's; 1, 0 for null.
  virtual int SetEnvironment(const COx3Environment* environment);
  virtual COx3GlobalReflectedEnv* ReflectedEnvironment();
  virtual int SetReflectedEnvironment(const COx3GlobalReflectedEnv* environment);
  virtual COx3Sun* Sun();
  virtual int SetSun(const COx3Sun* sun);

  // Metres per model unit (> 0).
  virtual double Scale();
  virtual int SetScale(double scale);
  // The season plants that keep none of their own follow: 0 early spring,
  // 1 spring, 2 late spring, 3 summer, 4 late summer, 5 autumn, 6 winter.
  virtual int Season();
  virtual int SetSeason(int season);
  virtual int RenderMethod();
  virtual int SetRenderMethod(int method);
  virtual int Frame();
  virtual int SetFrame(int frame);
  // Setters answer 1, 0 for a negative value.
  virtual float AmbientForSimpleRaytracing();
  virtual int SetAmbientForSimpleRaytracing(float ambient);
  virtual int AmbientColorForSimpleRaytracing(float rgb[3]);
  virtual int SetAmbientColorForSimpleRaytracing(const float rgb[3]);
  virtual float RaytraceAmbient();
  virtual int SetRaytraceAmbient(float ambient);

  // Solution files (".vtr", layout in RadiosityFile.cpp): what a render
  // needs without translating the application's scene again. Writing
  // reports 300, 301 (fraction), 302 and goes through a temporary file
  // renamed over the target on success; reading reports 200..202, then
  // 100..102 while the scene for visibility is built, and checks the whole
  // file before the document changes: its meshes (owned by the document
  // from then on), settings and solution replace the document's. Both run
  // on the calling thread and answer 1; -1 when the file is refused, cut
  // short or cannot be written, -2 when memory runs out (after a -2
  // report); a callback answer of 0 stops with -1. Extra and reserved
  // arguments are 0.
  virtual int WriteRadiosityFile(const wchar_t* path, OX3_RADIOSITY_CALLBACK callback, void* data, int extra,
                                 int reserved1, int reserved2);
  virtual int ReadRadiosityFile(const wchar_t* path, COx3View* view, OX3_RADIOSITY_CALLBACK callback, void* data,
                                int extra, int reserved);

  // The radiosity calculation (Ox3Radiosity.h). StartRadiosity discards
  // the solution and calculates a new one for RadiositySteps steps through
  // the view's camera-free snapshot of the document; ContinueRadiosity goes
  // on with the solution for another RadiositySteps. Both answer 1 when the
  // calculation started, 0 without a view of this document or without
  // anything to solve (Continue: without a solution). The calculation runs
  // on a worker thread; its records are posted to a hidden window of the
  // view on the calling thread and delivered there to the callback one at
  // a time in order (a record arriving while the callback runs waits until
  // it returns). Deleting the view stops the run and drops undelivered
  // records. In the synchronous mode (tests) there is no worker: each pump
  // of the calling thread's queue advances the work by one step, with the
  // same records; so does a run whose worker the system has no room for
  // (an address-space or a process limit). A running calculation is
  // stopped by a new start, by
  // RemoveAllGeometry (which also discards the solution; RemoveAllLights
  // keeps it) and by the document's end.
  virtual int StartRadiosity(COx3View* view, OX3_RADIOSITY_CALLBACK callback, void* data, int flags);
  virtual int ContinueRadiosity(COx3View* view, OX3_RADIOSITY_CALLBACK callback, void* data);
  // Asks a running calculation to stop within its step (records -1, -2);
  // 1 when one was running, else 0. Does not wait.
  virtual int PauseRadiosity(int how);
  // The solution's element triangles, on the calling thread: through a
  // callback (corners in metres, colours 0..1 through the display's
  // exposure) or a display object (BeginDisplay, AddTriangle each,
  // EndDisplay). 1, 0 without a solution or when the callback stops.
  virtual int DisplayRadiosity(OX3_RADIOSITY_DISPLAY_CALLBACK callback, void* data);
  virtual int DisplayRadiosity(COx3RadiosityDisplay* display);
  // Takes the display's exposure from the current solution again (it is
  // taken at the first display of a calculation).
  virtual int ReCalibrateRadiosityDisplay();
  // The callback ContinueRadiosity uses when given none.
  virtual int SetRadiosityCallback(OX3_RADIOSITY_CALLBACK callback, void* data);
  virtual int IsCalculatingRadiosity();
  // Steps done by the solution; SetStep sets how many steps pass between
  // display records (1001), 1 or more (5 by default).
  virtual int Step();
  virtual int SetStep(int every);
  // The goal of steps of a calculation (1 or more; 100 by default).
  virtual int SetRadiositySteps(int steps);
  virtual int RadiositySteps();
  // Kept with the document for the application (0 or more).
  virtual int SetRadiosityAmbient(float ambient);
  virtual float RadiosityAmbient();
  // 1 and the statistics of the solution; 0 (and zeros) without one.
  virtual int RadiosityStats(_OX3_RAD_STATS* stats);
  // Checks the document can be solved: answers the triangles a solution
  // would take in (0: nothing to solve).
  virtual int PrepDocumentForRadiosity();
  // Without worker threads (tests): see StartRadiosity.
  static void SetRadiositySynchronous(bool on);

  // Radiosity settings: colour bleed (0..1; values outside are clamped),
  // the mesh parameters (shooter maximum, receiver maximum, receiver
  // minimum as areas in model units squared, and the subdivision threshold,
  // 0.5 at first; negative values leave the engine to choose) and the
  // daylight mode (1 exterior, 2 interior; 0 of older documents reads as
  // 1). Setters answer 1, 0 for a value out of range.
  virtual int SetColorBleed(float bleed);
  virtual float ColorBleed();
  virtual int SetRadiosityMeshParams(double shooterMax, double receiverMax, double receiverMin, double threshold);
  virtual int RadiosityMeshParams(double* shooterMax, double* receiverMax, double* receiverMin, double* threshold);
  virtual int SetRadiosityDaylightMode(int mode);
  virtual int RadiosityDaylightMode();

  // Takes every mesh out of the document (they are not deleted); answers
  // how many.
  virtual int RemoveAllGeometry();
  // A new mesh for this document (engine allocator), or null.
  virtual COx3Mesh* NewMesh();
  // A new empty decal of a projection (1..5) for this document's meshes,
  // made with the engine allocator; null for another projection or
  // without memory. An application whose decals are of its own classes
  // answers them here, so that the decals a solution file brings map as
  // the ones it was made with.
  virtual COx3Decal* NewDecal(int projection);

  // The lights added, and their count.
  virtual COx3Light* const* LightList(int* count);
  // A view of this document is ray tracing.
  virtual int IsRaytracing();
  virtual int IsRendering();

  // Model units and the engine's metres.
  virtual float ModelToOx(double value);
  virtual float ModelToOx(float value);
  virtual double OxToModel(double value);
  double GetUnitScale();

  // Meshes, triangles, lights, plants, decals and waves in the scene.
  int DocumentStats(int stats[6]);
  int MeshCount() const;

  // Drops the images the document keeps for its maps.
  void FreeGlobalBitmaps();

  // 1 when the document holds a radiosity solution (from the first
  // finished step of a calculation, or read from a file) or another source
  // of indirect light, else 0.
  virtual int RadiosityModelExists();

  void SetIndirectLight(std::shared_ptr<const COx3IndirectLight> source);
  std::shared_ptr<const COx3IndirectLight> IndirectLight() const;

  // Engine bookkeeping.
  void AttachMesh(COx3Mesh* mesh);
  void DetachMesh(COx3Mesh* mesh);
  void RegisterLight(COx3Light* light);
  void DetachLight(COx3Light* light);
  void DetachPlant(COx3Plant* plant);
  void AttachView(COx3View* view);
  void DetachView(COx3View* view);
  const std::vector<COx3Mesh*>& Meshes() const { return m_meshes; }
  const std::vector<COx3Plant*>& PlantList() const { return m_plants; }
  const std::vector<COx3Rpc*>& Rpcs() const { return m_rpcs; }
  // The scene the surface queries of the document's meshes look at
  // (COx3Mesh::ResolveSurface); null when memory runs out.
  ox3::SurfaceQueries* SurfaceQueryScene();
  // Where the renders of the document keep their ray-tracing structure
  // between them (an unchanged document is not built again); null when
  // memory runs out.
  std::shared_ptr<ox3::KeptGeometry> RenderGeometry();
  // Images read for the document's maps, keyed by file path (thread-safe).
  std::shared_ptr<const ox3::Image> CachedImage(const std::string& path) const;
  void CacheImage(const std::string& path, std::shared_ptr<const ox3::Image> image);

 private:
  struct LightEntry {
    COx3Light* light;
    bool owned;
  };

  double m_scale = 1.0;
  int m_season = 1;
  int m_method = 2;
  int m_frame = 0;
  float m_ambientSimple = 0.1f;
  float m_ambientColor[3] = {1, 1, 1};
  float m_raytraceAmbient = 0.1f;
  float m_colorBleed = 1.0f;
  // The threshold starts at the engine's own choice, in the range a
  // settings page accepts.
  double m_radiosityMesh[4] = {-1, -1, -1, 0.5};
  int m_daylightMode = 1;
  std::unique_ptr<COx3Environment> m_environment;
  std::unique_ptr<COx3GlobalReflectedEnv> m_reflected;
  std::unique_ptr<COx3Sun> m_sun;
  std::vector<COx3Mesh*> m_meshes;
  std::vector<COx3Plant*> m_plants;
  std::vector<COx3Rpc*> m_rpcs;   // owned
  std::vector<LightEntry> m_lights;
  std::vector<COx3Light*> m_lightPointers;
  std::vector<COx3Light*> m_knownLights;
  std::vector<COx3View*> m_views;
  std::shared_ptr<const COx3IndirectLight> m_indirect;
  mutable std::mutex m_indirectMutex;
  std::unique_ptr<ox3::RadiosityState> m_radiosity;
  friend struct ox3::RadiosityState;
  mutable std::mutex m_cacheMutex;
  std::map<std::string, std::shared_ptr<const ox3::Image>> m_images;
  std::unique_ptr<ox3::SurfaceQueries> m_surfaceQueries;
  std::shared_ptr<ox3::KeptGeometry> m_renderGeometry;
};
