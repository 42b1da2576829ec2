#include "Allocation.h"
#include "ViewImpl.h"

#include <win32/scripted_user.h>

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <system_error>

namespace ox3 {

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
// Naming and counting the report takes memory: when there is none, the
// report goes out unannounced rather than end the render's thread.
void RenderJob::FireReportEvent(int stage) noexcept {
  try {
    headless::ScriptedUser::Fire(Ox3ReportEventName(stage));
  } catch (...) {
  }
}

void RenderJob::Report(int stage, double fraction) {
  FireReportEvent(stage);
  if (!m_callback) return;
  if (m_callback(stage, fraction, m_data) == 0) m_view.stopRequested = true;
}

// The last report: the workers are gone, and so is what only the render
// needed (the tracer, what the antialiasing keeps between its passes),
// before it is delivered; the image stays. It needs no memory of its own,
// and nothing its callback throws leaves the render's thread.
bool RenderJob::Finish(int stage, double fraction) noexcept {
  StopWorkers();
  m_phase = Phase::Done;
  m_tracer.reset();
  std::vector<float>().swap(m_firstLuminance);
  std::vector<uint8_t>().swap(m_complete);
  FireReportEvent(stage);
  if (m_callback) {
    try {
      m_callback(stage, fraction, m_data);
    } catch (...) {
    }
  }
  return false;
}

bool RenderJob::Step() noexcept {
  if (m_phase == Phase::Done) return false;
  // A step, or a report's callback, that finds no memory ends the render
  // as out of memory; the end is delivered once the exception is gone.
  try {
    return StepUnguarded();
  } catch (const std::bad_alloc&) {
    CountFailedAllocation();
  } catch (...) {
  }
  if (m_phase == Phase::Done) return false;
  return Finish(-2, 0.0);
}

double RenderJob::Fraction() const {
  const std::size_t units = m_tiles.size() * std::size_t(m_passes);
  return units == 0 ? 0.0 : double(m_unitsDone.load()) / double(units);
}

bool RenderJob::StepUnguarded() {
  if (m_view.stopRequested) return Finish(-1, Fraction());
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
      image->toneKey = m_scene->options.toneKey;
      // Tiles on the image's grid of tile locks, cut to the region rendered.
      constexpr int T = PixelImage::kTile;
      for (int y = c.y0 - c.y0 % T; y < c.y1; y += T)
        for (int x = c.x0 - c.x0 % T; x < c.x1; x += T)
          m_tiles.push_back({std::max(x, c.x0), std::max(y, c.y0), std::min(x + T, c.x1), std::min(y + T, c.y1)});
      m_tracer = std::make_unique<Tracer>(*m_scene, m_stats);
      if (m_tracer->SecondLook()) {
        m_passes = 2;
        m_firstLuminance.assign(image->Count(), 0.0f);
        m_complete.assign(image->Count(), 1);
      }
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
      m_phase = m_tiles.empty() ? Phase::Complete : Phase::TilesStart;
      Report(202, 1.0);
      return true;
    case Phase::TilesStart:
      // The first progress report, before the first tile: the workers are
      // there, held, and go when it has returned.
      m_phase = Phase::Tiles;
      if (!m_view.stepped) {
        // Without a single worker there is nobody to render the tiles: the
        // system had no room for another thread, which is reported as memory.
        if (!StartWorkers()) return Finish(-2, 0.0);
        StartPass(true);
        Hold();
      }
      Report(1, 0.0);
      if (!m_view.stepped) {
        Release();
        m_lastReport = std::chrono::steady_clock::now();
      }
      return true;
    case Phase::Tiles:
      return StepTiles();
    case Phase::Complete:
      return Finish(2, 1.0);
    case Phase::Done:
      break;
  }
  return false;
}

bool RenderJob::StepTiles() {
  const std::size_t units = m_tiles.size() * std::size_t(m_passes);
  if (m_view.stepped) {
    m_next = m_unitsDone.load();
    m_unitsEnd = std::min(units, m_unitsDone.load() + m_batch);
    RunUnits(*m_tracer, m_stats);
    if (m_view.stopRequested) return Finish(-1, Fraction());
    if (m_unitsDone == units) m_phase = Phase::Complete;
    Report(1, Fraction());
    return true;
  }
  {
    std::unique_lock<std::mutex> lock(m_poolMutex);
    m_poolDone.wait_until(lock, m_lastReport + std::chrono::milliseconds(100), [this] {
      return m_left == m_workers.size() || m_view.stopRequested || m_outOfMemory.load();
    });
  }
  Hold();
  // A worker that found no memory left its units undone: the render ends
  // there, as out of memory.
  if (m_outOfMemory.load()) return Finish(-2, Fraction());
  if (m_view.stopRequested) return Finish(-1, Fraction());
  // Done when every worker has left the pass (not just when its last tile
  // is done: a worker that stopped for the report before looking for the
  // next tile is still in it).
  bool passDone;
  {
    std::lock_guard<std::mutex> lock(m_poolMutex);
    passDone = m_left == m_workers.size();
  }
  if (passDone && m_unitsEnd == units) m_phase = Phase::Complete;
  Report(1, Fraction());
  m_lastReport = std::chrono::steady_clock::now();
  if (passDone && m_unitsEnd < units) {
    m_passBegin = m_unitsEnd;
    StartPass();
  } else {
    Release();
  }
  return true;
}

bool RenderJob::StartWorkers() {
  m_workers.reserve(std::size_t(m_threads));
  // A thread the system cannot make (an address-space or a process limit)
  // leaves the render to the workers made before it.
  for (int i = 0; i < m_threads && TakeThreadStart(); ++i) {
    try {
      m_workers.emplace_back([this] {
        // Named, so that a person looking at the process's threads sees
        // whose they are.
        pthread_setname_np(pthread_self(), kOx3WorkerThreadName);
        WorkerMain();
      });
    } catch (const std::system_error&) {
      break;
    } catch (const std::bad_alloc&) {
      break;
    }
  }
  return !m_workers.empty();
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

void RenderJob::StartPass(bool held) {
  {
    std::lock_guard<std::mutex> lock(m_poolMutex);
    m_next = m_passBegin;
    m_unitsEnd = m_passBegin + m_tiles.size();
    m_running = int(m_workers.size());
    m_left = 0;
    m_hold = held;
    ++m_generation;
  }
  m_poolWake.notify_all();
}

void RenderJob::Hold() {
  std::unique_lock<std::mutex> lock(m_poolMutex);
  m_hold = true;
  m_poolDone.wait(lock, [this] { return m_running == 0; });
}

void RenderJob::Release() {
  {
    std::lock_guard<std::mutex> lock(m_poolMutex);
    m_hold = false;
  }
  m_poolWake.notify_all();
}

void RenderJob::WorkerMain() {
  RenderStats stats;
  // Memory may run out here as anywhere in the render: the worker then
  // takes no more units, keeps to the pool's protocol (so that nobody
  // waits for it) and the render ends as out of memory.
  std::optional<Tracer> tracer;
  try {
    tracer.emplace(*m_scene, stats);
  } catch (const std::bad_alloc&) {
    RanOutOfMemory();
  }
  uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(m_poolMutex);
  for (;;) {
    m_poolWake.wait(lock, [&] { return m_quit || m_generation != seen; });
    if (m_quit) return;
    seen = m_generation;
    lock.unlock();
    if (tracer) {
      try {
        RunUnits(*tracer, stats);
      } catch (const std::bad_alloc&) {
        RanOutOfMemory();
      }
    }
    lock.lock();
    --m_running;
    ++m_left;
    m_poolDone.notify_all();
  }
}

void RenderJob::RanOutOfMemory() {
  CountFailedAllocation();
  m_outOfMemory.store(true);
  m_poolDone.notify_all();
}

void RenderJob::Flush(RenderStats& stats) {
  m_view.stats.Add(stats);
  stats = RenderStats();
}

bool RenderJob::GoOn(RenderStats& stats) {
  if (m_view.stopRequested || m_outOfMemory.load()) return false;
  if (m_hold.load(std::memory_order_acquire)) {
    // Counted before the report goes out, and nothing more until it returns.
    Flush(stats);
    std::unique_lock<std::mutex> lock(m_poolMutex);
    if (--m_running == 0) m_poolDone.notify_all();
    m_poolWake.wait(lock, [this] { return !m_hold || m_quit; });
    ++m_running;
    if (m_quit) return false;
  }
  return !m_view.stopRequested && !m_outOfMemory.load();
}

void RenderJob::RunUnits(Tracer& tracer, RenderStats& stats) {
  for (;;) {
    if (!GoOn(stats)) break;
    const std::size_t unit = m_next.fetch_add(1);
    if (unit >= m_unitsEnd) break;
    if (!RenderUnit(tracer, stats, unit)) break;
    Flush(stats);
    m_unitsDone.fetch_add(1);
  }
  Flush(stats);
}

bool RenderJob::RenderUnit(Tracer& tracer, RenderStats& stats, std::size_t unit) {
  const Tile& tile = m_tiles[unit % m_tiles.size()];
  return unit < m_tiles.size() ? FirstPass(tracer, stats, tile) : SecondPass(tracer, stats, tile);
}

namespace {

// Into the channels the image keeps; a pixel read back has what they hold
// (the indirect light added into the direct where it is not kept apart).
void WritePixel(PixelImage& im, std::size_t i, const Tracer::Pixel& p) {
  im.Put(i, p.direct, p.indirect, p.alpha, p.depth, p.normal, p.albedo, p.material);
}

Tracer::Pixel ReadPixel(const PixelImage& im, std::size_t i) {
  Tracer::Pixel p;
  std::memcpy(p.direct, &im.direct[i * 3], sizeof p.direct);
  std::memcpy(p.indirect, im.Indirect(i), sizeof p.indirect);
  std::memcpy(p.normal, im.Normal(i), sizeof p.normal);
  std::memcpy(p.albedo, im.Albedo(i), sizeof p.albedo);
  p.alpha = im.Alpha(i);
  p.depth = im.Depth(i);
  p.material = im.Material(i);
  return p;
}

}  // namespace

bool RenderJob::FirstPass(Tracer& tracer, RenderStats& stats, const Tile& tile) {
  PixelImage& im = *m_image;
  const bool second = m_passes > 1;
  Tracer::Pixel row[PixelImage::kTile];
  for (int y = tile.y0; y < tile.y1; ++y) {
    if (!GoOn(stats)) return false;
    const std::size_t first = std::size_t(y) * std::size_t(im.width);
    for (int x = tile.x0; x < tile.x1; ++x) {
      Tracer::FirstLook look;
      tracer.RenderPixel(x, y, row[x - tile.x0], second ? &look : nullptr);
      if (second) {
        m_firstLuminance[first + std::size_t(x)] = look.luminance;
        m_complete[first + std::size_t(x)] = look.complete ? 1 : 0;
      }
    }
    // The tile's own lock: only a reader of this tile can be waiting.
    const auto lock = im.LockTile(tile.x0, y);
    for (int x = tile.x0; x < tile.x1; ++x) WritePixel(im, first + std::size_t(x), row[x - tile.x0]);
  }
  return true;
}

bool RenderJob::NeighbourDiffers(int x, int y, float threshold) const {
  const SceneCamera& c = m_scene->camera;
  const std::size_t width = std::size_t(m_image->width);
  const float own = m_firstLuminance[std::size_t(y) * width + std::size_t(x)];
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if ((dx == 0 && dy == 0) || nx < c.x0 || ny < c.y0 || nx >= c.x1 || ny >= c.y1) continue;
      if (std::fabs(m_firstLuminance[std::size_t(ny) * width + std::size_t(nx)] - own) > threshold) return true;
    }
  return false;
}

bool RenderJob::SecondPass(Tracer& tracer, RenderStats& stats, const Tile& tile) {
  PixelImage& im = *m_image;
  const float threshold = tracer.Threshold();
  Tracer::Pixel row[PixelImage::kTile];
  bool refined[PixelImage::kTile];
  for (int y = tile.y0; y < tile.y1; ++y) {
    if (!GoOn(stats)) return false;
    const std::size_t first = std::size_t(y) * std::size_t(im.width);
    bool any = false;
    for (int x = tile.x0; x < tile.x1; ++x) {
      const std::size_t i = first + std::size_t(x);
      refined[x - tile.x0] = !m_complete[i] && NeighbourDiffers(x, y, threshold);
      if (!refined[x - tile.x0]) continue;
      // Only this thread writes the tile, so its pixels read without the lock.
      row[x - tile.x0] = ReadPixel(im, i);
      tracer.RefinePixel(x, y, row[x - tile.x0]);
      any = true;
    }
    if (!any) continue;
    const auto lock = im.LockTile(tile.x0, y);
    for (int x = tile.x0; x < tile.x1; ++x)
      if (refined[x - tile.x0]) WritePixel(im, first + std::size_t(x), row[x - tile.x0]);
  }
  return true;
}

}  // namespace ox3
