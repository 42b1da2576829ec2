#include "Allocation.h"
#include "ViewImpl.h"

#include <win32/scripted_user.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

namespace ox3 {

namespace {
constexpr int kTileSize = 32;
}

void ViewStats::Reset() {
  pixels = eyeRays = reflectionRays = refractionRays = lightSamples = shadowRays = 0;
  triangles = 0;
  gridKB = 0;
}

void ViewStats::Add(const RenderStats& s) {
  pixels += s.pixels;
  eyeRays += s.eyeRays;
  reflectionRays += s.reflectionRays;
  refractionRays += s.refractionRays;
  lightSamples += s.lightSamples;
  shadowRays += s.shadowRays;
}

RenderJob::RenderJob(COx3View::Impl& view, OX3_RAYTRACE_CALLBACK callback, void* data, std::unique_ptr<Scene> scene,
                     int threads)
    : m_view(view), m_callback(callback), m_data(data), m_scene(std::move(scene)), m_threads(std::max(1, threads)) {}

RenderJob::~RenderJob() { StopWorkers(); }

// The person at the screen may act at a chosen report (see Ox3View.h).
void RenderJob::FireReportEvent(int stage) { headless::ScriptedUser::Fire(Ox3ReportEventName(stage)); }

void RenderJob::Report(int stage, double fraction) {
  FireReportEvent(stage);
  if (!m_callback) return;
  if (m_callback(stage, fraction, m_data) == 0) m_view.stopRequested = true;
}

// The last report: the workers are gone before it is delivered.
bool RenderJob::Finish(int stage, double fraction) {
  StopWorkers();
  m_phase = Phase::Done;
  FireReportEvent(stage);
  if (m_callback) m_callback(stage, fraction, m_data);
  return false;
}

bool RenderJob::Step() {
  if (m_phase == Phase::Done) return false;
  try {
    return StepUnguarded();
  } catch (const std::bad_alloc&) {
    CountFailedAllocation();
    return Finish(-2, 0.0);
  }
}

bool RenderJob::StepUnguarded() {
  const double fraction = m_tiles.empty() ? 0.0 : double(m_done) / double(m_tiles.size());
  if (m_view.stopRequested) return Finish(-1, fraction);
  switch (m_phase) {
    case Phase::Start:
      m_phase = Phase::VoxelStart;
      Report(3, 0.0);
      return true;
    case Phase::VoxelStart:
      m_phase = Phase::Voxelize;
      Report(100, 0.0);
      return true;
    case Phase::Voxelize:
      if (!m_scene->Build()) return Finish(-2, 0.0);
      if (m_scene->options.photometric) SetPhotometricExposure(*m_scene);
      m_view.stats.triangles = int(std::min<std::size_t>(m_scene->TriangleCount(), 0x7FFFFFFF));
      m_phase = Phase::VoxelEnd;
      Report(101, 1.0);
      return true;
    case Phase::VoxelEnd:
      m_phase = Phase::GridStart;
      Report(102, 1.0);
      return true;
    case Phase::GridStart:
      m_phase = Phase::Grid;
      Report(200, 0.0);
      return true;
    case Phase::Grid: {
      const SceneCamera& c = m_scene->camera;
      auto image = std::make_shared<PixelImage>();
      if (!image->Allocate(c.width, c.height, m_view.channels, m_view.indirect)) return Finish(-2, 0.0);
      image->exposure = m_scene->options.exposure;
      for (int y = c.y0; y < c.y1; y += kTileSize)
        for (int x = c.x0; x < c.x1; x += kTileSize)
          m_tiles.push_back({x, y, std::min(x + kTileSize, c.x1), std::min(y + kTileSize, c.y1)});
      m_image = image;
      {
        std::lock_guard<std::mutex> lock(m_view.imageMutex);
        m_view.image = image;
      }
      m_view.stats.gridKB = int(std::min<std::size_t>(image->Bytes() / 1024, 0x7FFFFFFF));
      m_batch = std::size_t(std::max(1, m_threads * 4));
      m_phase = Phase::GridEnd;
      Report(201, 1.0);
      return true;
    }
    case Phase::GridEnd:
      m_phase = m_tiles.empty() ? Phase::Complete : Phase::Tiles;
      Report(202, 1.0);
      return true;
    case Phase::Tiles: {
      const std::size_t end = std::min(m_tiles.size(), m_done + m_batch);
      const auto started = std::chrono::steady_clock::now();
      RunBatch(m_done, end);
      // Every batch ends with all workers waiting for the report, and the
      // slowest of them (descheduled on a busy machine) holds the others:
      // quick batches grow, so that a report comes about every 50 to 200
      // ms rather than every few tiles. Stepped renders keep theirs fixed.
      if (!m_view.stepped) {
        const auto took = std::chrono::steady_clock::now() - started;
        if (took < std::chrono::milliseconds(50))
          m_batch *= 2;
        else if (took > std::chrono::milliseconds(200) && m_batch > std::size_t(m_threads))
          m_batch /= 2;
      }
      if (m_view.stopRequested) return Finish(-1, double(m_done) / double(m_tiles.size()));
      m_done = end;
      if (m_done == m_tiles.size()) m_phase = Phase::Complete;
      Report(1, double(m_done) / double(m_tiles.size()));
      return true;
    }
    case Phase::Complete:
      return Finish(2, 1.0);
    case Phase::Done:
      break;
  }
  return false;
}

void RenderJob::StartWorkers() {
  if (!m_tracer) m_tracer = std::make_unique<Tracer>(*m_scene, m_stats);
  if (!m_workers.empty() || m_view.stepped) return;
  for (int i = 1; i < m_threads; ++i) m_workers.emplace_back([this] { WorkerMain(); });
}

void RenderJob::StopWorkers() {
  {
    std::lock_guard<std::mutex> lock(m_poolMutex);
    m_quit = true;
  }
  m_poolWake.notify_all();
  for (std::thread& t : m_workers) t.join();
  m_workers.clear();
}

void RenderJob::RunBatch(std::size_t begin, std::size_t end) {
  StartWorkers();
  {
    std::lock_guard<std::mutex> lock(m_poolMutex);
    m_next = begin;
    m_batchEnd = end;
    m_active = int(m_workers.size());
    ++m_generation;
  }
  m_poolWake.notify_all();
  RunTiles(*m_tracer, m_stats);
  m_view.stats.Add(m_stats);
  m_stats = RenderStats();
  std::unique_lock<std::mutex> lock(m_poolMutex);
  m_poolDone.wait(lock, [this] { return m_active == 0; });
}

void RenderJob::WorkerMain() {
  RenderStats stats;
  Tracer tracer(*m_scene, stats);
  uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(m_poolMutex);
  for (;;) {
    m_poolWake.wait(lock, [&] { return m_quit || m_generation != seen; });
    if (m_quit) return;
    seen = m_generation;
    lock.unlock();
    RunTiles(tracer, stats);
    m_view.stats.Add(stats);
    stats = RenderStats();
    lock.lock();
    if (--m_active == 0) m_poolDone.notify_all();
  }
}

void RenderJob::RunTiles(Tracer& tracer, RenderStats& stats) {
  for (;;) {
    if (m_view.stopRequested) return;
    const std::size_t i = m_next.fetch_add(1);
    if (i >= m_batchEnd) return;
    RenderTile(tracer, stats, m_tiles[i]);
  }
}

void RenderJob::RenderTile(Tracer& tracer, RenderStats& stats, const Tile& tile) {
  const int w = tile.x1 - tile.x0;
  std::vector<Tracer::Pixel> row(static_cast<std::size_t>(w));
  PixelImage& im = *m_image;
  for (int y = tile.y0; y < tile.y1; ++y) {
    if (m_view.stopRequested) return;
    for (int x = tile.x0; x < tile.x1; ++x) tracer.RenderPixel(x, y, row[std::size_t(x - tile.x0)]);
    std::lock_guard<std::mutex> lock(m_view.imageMutex);
    for (int x = tile.x0; x < tile.x1; ++x) {
      const Tracer::Pixel& p = row[std::size_t(x - tile.x0)];
      const std::size_t i = std::size_t(y) * std::size_t(im.width) + std::size_t(x);
      im.Put(i, p.direct, p.indirect, p.alpha, p.depth, p.normal, p.albedo, p.material);
    }
  }
  (void)stats;
}

}  // namespace ox3
