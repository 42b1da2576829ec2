// The inside of COx3View: its settings, its image and its render.
#pragma once

#include "RenderImage.h"
#include "Scene.h"
#include "ombrix/Ox3View.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ox3 {

class RenderJob;

struct ViewStats {
  std::atomic<uint64_t> pixels{0}, eyeRays{0}, reflectionRays{0}, refractionRays{0}, lightSamples{0},
      shadowRays{0};
  std::atomic<int> triangles{0}, gridKB{0};
  void Reset();
  void Add(const RenderStats& s);
};

}  // namespace ox3

struct COx3View::Impl {
  COx3Doc* doc = nullptr;
  std::wstring name;
  std::wstring imageFileError;   // why the last ReadImageFile failed

  double location[3] = {0, -10, 0};
  double direction[3] = {0, 1, 0};
  double up[3] = {0, 0, 1};
  double angle = 0.8;
  double frustum = 10.0;
  int width = 640;
  int height = 480;
  int projection = 2;
  int antialias = 1;
  float threshold = 0.1f;
  int flags = 0x10;
  int reflectionBounces = 4;
  int transparencyBounces = 6;
  int viewOption = 0;
  int toneOp = 0;
  float brightness = 0.0f;
  float contrast = 0.5f;
  float indirect = 1.0f;
  int toneLock = 0;
  int dof = 0;
  double focal = 10.0;
  float aperture = 8.0f;
  std::vector<std::unique_ptr<COx3ClippingPlane>> clipPlanes;
  int shadowsOn = 1;
  int texturesOn = 1;
  int threads = 0;
  unsigned int seed = 0;
  int lightSamples = 64;
  unsigned channels = ox3::kKeepAll;  // what a render's image keeps
  int zoom = 1;
  double panX = 0, panY = 0;
  bool stepped = false;

  // The image; pixels are written and read under the mutex.
  mutable std::mutex imageMutex;
  std::shared_ptr<ox3::PixelImage> image;

  // The render.
  std::unique_ptr<ox3::RenderJob> job;
  std::thread thread;
  std::atomic<bool> raytracing{false};
  std::atomic<bool> stopRequested{false};
  ox3::ViewStats stats;

  ox3::ToneSettings Tone() const;
  std::shared_ptr<ox3::PixelImage> Image() const {
    std::lock_guard<std::mutex> lock(imageMutex);
    return image;
  }
  // Waits for a finished render's thread.
  void JoinFinished();
};

namespace ox3 {

// Takes the snapshot of the document and the view that a render uses;
// throws std::bad_alloc when memory runs out.
std::unique_ptr<Scene> PrepareScene(COx3View::Impl& view, bool useSubRectangle, double x0, double y0, double x1,
                                    double y1);

// One render of a view: a state machine whose every step does a piece of
// work and delivers one report.
class RenderJob {
 public:
  RenderJob(COx3View::Impl& view, OX3_RAYTRACE_CALLBACK callback, void* data, std::unique_ptr<Scene> scene,
            int threads);
  RenderJob(const RenderJob&) = delete;
  RenderJob& operator=(const RenderJob&) = delete;
  ~RenderJob();

  // Does the next piece of work and delivers its report; false after the
  // last report (2, -1 or -2).
  bool Step();

 private:
  enum class Phase { Start, VoxelStart, Voxelize, VoxelEnd, GridStart, Grid, GridEnd, Tiles, Complete, Done };
  struct Tile {
    int x0, y0, x1, y1;
  };

  bool StepUnguarded();
  void Report(int stage, double fraction);
  void FireReportEvent(int stage);
  bool Finish(int stage, double fraction);
  void StartWorkers();
  void StopWorkers();
  void RunBatch(std::size_t begin, std::size_t end);
  void RunTiles(Tracer& tracer, RenderStats& stats);
  void RenderTile(Tracer& tracer, RenderStats& stats, const Tile& tile);
  void WorkerMain();

  COx3View::Impl& m_view;
  OX3_RAYTRACE_CALLBACK m_callback;
  void* m_data;
  std::unique_ptr<Scene> m_scene;
  int m_threads;
  Phase m_phase = Phase::Start;
  std::shared_ptr<PixelImage> m_image;
  std::vector<Tile> m_tiles;
  std::size_t m_done = 0;
  std::size_t m_batch = 1;

  // Worker pool: each batch of tiles is shared out through m_next.
  std::vector<std::thread> m_workers;
  std::mutex m_poolMutex;
  std::condition_variable m_poolWake, m_poolDone;
  uint64_t m_generation = 0;
  int m_active = 0;
  bool m_quit = false;
  std::size_t m_batchEnd = 0;
  std::atomic<std::size_t> m_next{0};
  std::unique_ptr<Tracer> m_tracer;
  RenderStats m_stats;
};

}  // namespace ox3
