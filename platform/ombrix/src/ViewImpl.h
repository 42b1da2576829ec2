// The inside of COx3View: its settings, its image and its render.
#pragma once

#include "RenderImage.h"
#include "Scene.h"
#include "ombrix/Ox3View.h"

#include <atomic>
#include <chrono>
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

  // The image, replaced under the mutex; its pixels are written and read
  // under the locks of their tiles (PixelImage::LockTile).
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
//
// The pixels are rendered in tiles, in one pass over them, or in two when
// the antialiasing takes a second look (a pixel compares itself with its
// neighbours, which the first pass has all rendered). A stepped render
// renders a few tiles per step on the caller's thread. Otherwise a pool of
// workers takes tile after tile from a shared counter, while the raytrace
// thread reports about every tenth of a second: for a report the workers
// stop at their next row (the callback may hold the render as long as it
// likes), and go on when it returns. The first of those reports comes
// before the first tile, however fast the render: the workers start held.
class RenderJob {
 public:
  RenderJob(COx3View::Impl& view, OX3_RAYTRACE_CALLBACK callback, void* data, std::unique_ptr<Scene> scene,
            int threads);
  RenderJob(const RenderJob&) = delete;
  RenderJob& operator=(const RenderJob&) = delete;
  ~RenderJob();

  // Does the next piece of work and delivers its report; false after the
  // last report (2, -1 or -2). Throws nothing: memory that runs out
  // anywhere in the render (a report's callback too) ends it with -2.
  bool Step() noexcept;

 private:
  enum class Phase {
    Start, VoxelStart, Voxelize, VoxelEnd, GridStart, Grid, GridEnd, TilesStart, Tiles, Complete, Done
  };
  struct Tile {
    int x0, y0, x1, y1;
  };

  bool StepUnguarded();
  bool StepTiles();
  void Report(int stage, double fraction);
  void FireReportEvent(int stage) noexcept;
  bool Finish(int stage, double fraction) noexcept;
  double Fraction() const;
  // Starts up to m_threads workers; false when not one could be started.
  bool StartWorkers();
  void StopWorkers();
  // Hands the units from m_passBegin to the end of their pass to the workers
  // (held: they stop before their first row, as for a report).
  void StartPass(bool held = false);
  // Stops the workers at their next row (or finds them done); Release lets
  // them go on.
  void Hold();
  void Release();
  void WorkerMain();
  // A worker found no memory: the render is to end as out of memory.
  void RanOutOfMemory();
  void RunUnits(Tracer& tracer, RenderStats& stats);
  // Unit u: tile u % tiles in pass u / tiles. False when it stopped early.
  bool RenderUnit(Tracer& tracer, RenderStats& stats, std::size_t unit);
  bool FirstPass(Tracer& tracer, RenderStats& stats, const Tile& tile);
  bool SecondPass(Tracer& tracer, RenderStats& stats, const Tile& tile);
  bool NeighbourDiffers(int x, int y, float threshold) const;
  // At a row: stops while a report is delivered; false when the render stops.
  bool GoOn(RenderStats& stats);
  void Flush(RenderStats& stats);

  COx3View::Impl& m_view;
  OX3_RAYTRACE_CALLBACK m_callback;
  void* m_data;
  std::unique_ptr<Scene> m_scene;
  int m_threads;
  Phase m_phase = Phase::Start;
  std::shared_ptr<PixelImage> m_image;
  std::vector<Tile> m_tiles;
  int m_passes = 1;
  std::size_t m_passBegin = 0;       // the first unit of the pass under way
  std::atomic<std::size_t> m_unitsDone{0};
  std::size_t m_batch = 1;           // units per step of a stepped render

  // Between the passes: each pixel's luminance after its first look, and
  // whether it took every sample then (rendered region only).
  std::vector<float> m_firstLuminance;
  std::vector<uint8_t> m_complete;

  // Worker pool. A pass is shared out through m_next; m_running counts the
  // workers inside it that are not stopped for a report, m_left those that
  // have found it done.
  std::vector<std::thread> m_workers;
  std::mutex m_poolMutex;
  std::condition_variable m_poolWake, m_poolDone;
  uint64_t m_generation = 0;
  int m_running = 0;
  std::size_t m_left = 0;
  bool m_quit = false;
  std::atomic<bool> m_hold{false};
  std::atomic<bool> m_outOfMemory{false};   // a worker's memory ran out
  std::size_t m_unitsEnd = 0;
  std::atomic<std::size_t> m_next{0};
  std::unique_ptr<Tracer> m_tracer;  // a stepped render's
  RenderStats m_stats;
  std::chrono::steady_clock::time_point m_lastReport;
};

}  // namespace ox3
