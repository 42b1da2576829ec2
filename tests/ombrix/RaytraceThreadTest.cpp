// The ray tracer on its own threads: reports arrive in order on the
// raytrace thread, a stop ends the threads with -1, a blocking callback
// holds the render, the thread count does not change the image, and a
// render keeps the meshes it took while their document goes.
#include "OmbrixScene.h"

#include <win32/scripted_user.h>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

using namespace ombrix_test;

namespace {

using namespace std::chrono_literals;

// Collects reports from the raytrace thread; can hold it at the first
// progress report until released.
struct Watcher {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int> stages;
  std::vector<double> fractions;
  std::vector<std::thread::id> threads;
  bool holdAtProgress = false;
  bool holding = false;
  bool released = false;

  static int Callback(int stage, double fraction, void* data) {
    auto* w = static_cast<Watcher*>(data);
    std::unique_lock<std::mutex> lock(w->mutex);
    w->stages.push_back(stage);
    w->fractions.push_back(fraction);
    w->threads.push_back(std::this_thread::get_id());
    if (stage == 1 && w->holdAtProgress && !w->released) {
      w->holding = true;
      w->changed.notify_all();
      w->changed.wait(lock, [w] { return w->released; });
      w->holding = false;
    }
    w->changed.notify_all();
    return 1;
  }

  bool WaitFor(std::function<bool()> done) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, 60s, done);
  }
  bool Ended() { return !stages.empty() && stages.back() <= 2 && stages.back() != 1; }
};

void WaitUntilIdle(const COx3View& view) {
  for (int i = 0; i < 6000 && view.IsRaytracing(); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_FALSE(view.IsRaytracing());
}

// Renders the view to its end through the callback, which reports to the
// watcher; answers the last stage.
int RenderToTheEnd(COx3View& view, OX3_RAYTRACE_CALLBACK callback, Watcher& w) {
  EXPECT_EQ(view.StartRaytrace(callback, &w, 0, 0, 0, 1, 1), 1);
  EXPECT_TRUE(w.WaitFor([&] { return w.Ended(); }));
  WaitUntilIdle(view);
  std::lock_guard<std::mutex> lock(w.mutex);
  return w.stages.empty() ? 0 : w.stages.back();
}

// A sphere over a plane under a soft area light, with antialiasing.
struct SoftScene {
  COx3Doc doc;
  ColoredMesh plane{&doc, 0.7f, 0.7f, 0.7f, 1};
  ColoredMesh ball{&doc, 0.2f, 0.5f, 0.9f, 2};
  COx3View view{&doc, L"threads"};
  explicit SoftScene(int width = 96, int height = 64) { Furnish(doc, plane, ball, view, width, height); }

  static void Furnish(COx3Doc& doc, ColoredMesh& plane, ColoredMesh& ball, COx3View& view, int width = 96,
                      int height = 64) {
    Quad(plane, {-6, -6, 0}, {6, -6, 0}, {6, 6, 0}, {-6, 6, 0});
    Sphere(ball, {0, 0, 1}, 1.0, 12, 24);
    auto* light = new COx3RectangularLight(&doc, 0);
    const double at[3] = {2, -1, 4}, along[3] = {1, 0, 0}, across[3] = {0, 1, 0}, down[3] = {0, 0, -1};
    light->SetLocation(at);
    light->SetLengthVector(along);
    light->SetWidthVector(across);
    light->SetLength(1.5);
    light->SetWidth(1.5);
    light->SetDirection(down);
    light->SetSoftShadowSamples(4);
    doc.AddLight(light, 1);
    Aim(view, {0, -8, 4}, {0, 0, 0.8}, 0.8, width, height);
    view.SetAntialias(3);
  }
};

TEST(Ox3RaytraceThreads, StagesArriveInOrderOnTheRaytraceThread) {
  SoftScene s;
  s.view.SetThreadCount(3);
  Watcher w;
  ASSERT_EQ(s.view.StartRaytrace(Watcher::Callback, &w, 0, 0, 0, 1, 1), 1);
  ASSERT_TRUE(w.WaitFor([&] { return w.Ended(); }));
  WaitUntilIdle(s.view);
  std::lock_guard<std::mutex> lock(w.mutex);
  const std::vector<int> head = {3, 100, 101, 102, 200, 201, 202};
  ASSERT_GT(w.stages.size(), head.size() + 1);
  EXPECT_EQ(std::vector<int>(w.stages.begin(), w.stages.begin() + 7), head);
  for (std::size_t i = 7; i + 1 < w.stages.size(); ++i) EXPECT_EQ(w.stages[i], 1);
  EXPECT_EQ(w.stages.back(), 2);
  EXPECT_DOUBLE_EQ(w.fractions[7], 0.0);  // the first progress report comes before the first tile
  EXPECT_DOUBLE_EQ(w.fractions[w.fractions.size() - 2], 1.0);
  for (std::thread::id id : w.threads) {
    EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(id, w.threads.front());  // one raytrace thread reports
  }
  EXPECT_TRUE(s.view.HasImage());
}

TEST(Ox3RaytraceThreads, StopEndsTheThreadsWithMinusOne) {
  SoftScene s(640, 480);  // far more work than the stop lets happen
  s.view.SetAntialias(5);
  s.view.SetThreadCount(4);
  Watcher w;
  ASSERT_EQ(s.view.StartRaytrace(Watcher::Callback, &w, 0, 0, 0, 1, 1), 1);
  ASSERT_TRUE(w.WaitFor([&] { return std::count(w.stages.begin(), w.stages.end(), 1) > 0 || w.Ended(); }));
  EXPECT_EQ(s.view.StopRaytrace(1), 1);
  WaitUntilIdle(s.view);
  std::lock_guard<std::mutex> lock(w.mutex);
  EXPECT_EQ(w.stages.back(), -1);
  int stats[8];
  s.view.GetRenderStatistics(stats);
  EXPECT_LT(stats[0], 640 * 480);
  EXPECT_TRUE(s.view.HasImage());
}

TEST(Ox3RaytraceThreads, CallbackAnswerZeroStops) {
  SoftScene s;
  s.view.SetThreadCount(2);
  struct Once {
    static int Callback(int stage, double, void* data) {
      static_cast<std::atomic<int>*>(data)->store(stage);
      return stage == 1 ? 0 : 1;
    }
  };
  std::atomic<int> last{0};
  ASSERT_EQ(s.view.StartRaytrace(Once::Callback, &last, 0, 0, 0, 1, 1), 1);
  WaitUntilIdle(s.view);
  EXPECT_EQ(last.load(), -1);
}

TEST(Ox3RaytraceThreads, BlockingCallbackHoldsTheRender) {
  // The first progress report comes before the first tile, with the
  // workers started, however fast the render: holding it holds them all.
  SoftScene s(320, 240);
  s.view.SetThreadCount(3);
  Watcher w;
  w.holdAtProgress = true;
  ASSERT_EQ(s.view.StartRaytrace(Watcher::Callback, &w, 0, 0, 0, 1, 1), 1);
  ASSERT_TRUE(w.WaitFor([&] { return w.holding; }));
  int first[8], second[8];
  s.view.GetRenderStatistics(first);
  std::this_thread::sleep_for(200ms);
  s.view.GetRenderStatistics(second);
  EXPECT_EQ(first[0], 0);
  EXPECT_EQ(second[0], first[0]);  // no pixel rendered while the callback holds
  EXPECT_TRUE(s.view.IsRaytracing());
  {
    std::lock_guard<std::mutex> lock(w.mutex);
    w.released = true;
  }
  w.changed.notify_all();
  ASSERT_TRUE(w.WaitFor([&] { return w.Ended(); }));
  WaitUntilIdle(s.view);
  EXPECT_EQ(w.stages.back(), 2);
  s.view.GetRenderStatistics(second);
  EXPECT_EQ(second[0], 320 * 240);
}

TEST(Ox3RaytraceThreads, ThreadCountDoesNotChangeTheImage) {
  // Antialiasing with a fixed count, and with a second look at the pixels
  // whose neighbours differ (which reads what other threads rendered).
  for (const int level : {3, 1}) {
    SCOPED_TRACE(level);
    SoftScene one, many;
    one.view.SetAntialias(level);
    many.view.SetAntialias(level);
    one.view.SetSeed(7);
    many.view.SetSeed(7);
    RenderStepped(one.view);  // the test's own thread
    many.view.SetThreadCount(8);
    Watcher w;
    ASSERT_EQ(many.view.StartRaytrace(Watcher::Callback, &w, 0, 0, 0, 1, 1), 1);
    ASSERT_TRUE(w.WaitFor([&] { return w.Ended(); }));
    WaitUntilIdle(many.view);
    int width = 0, height = 0;
    one.view.GetImageSize(&width, &height);
    int differing = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        float a[4], b[4], da, db;
        one.view.GetPixelChannels(x, y, a, &a[3], nullptr, nullptr, &da, nullptr);
        many.view.GetPixelChannels(x, y, b, &b[3], nullptr, nullptr, &db, nullptr);
        differing += std::memcmp(a, b, sizeof a) != 0 || da != db;
      }
    EXPECT_EQ(differing, 0);
    int statsOne[8], statsMany[8];
    one.view.GetRenderStatistics(statsOne);
    many.view.GetRenderStatistics(statsMany);
    for (int k : {0, 1, 6}) EXPECT_EQ(statsOne[k], statsMany[k]) << "statistic " << k;
  }
  SoftScene one;
  one.view.SetSeed(7);
  RenderStepped(one.view);
  int width = 0, height = 0;
  one.view.GetImageSize(&width, &height);
  // A different seed moves the noise of the soft shadow.
  SoftScene other;
  other.view.SetSeed(8);
  RenderStepped(other.view);
  int changed = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float a[3], b[3];
      one.view.GetPixelChannels(x, y, a, nullptr, nullptr, nullptr, nullptr, nullptr);
      other.view.GetPixelChannels(x, y, b, nullptr, nullptr, nullptr, nullptr, nullptr);
      changed += std::memcmp(a, b, sizeof a) != 0;
    }
  EXPECT_GT(changed, 0);
}

TEST(Ox3RaytraceThreads, PixelsReadWhileTheWorkersWriteThem) {
  // The window reads the image while the workers fill it, tile by tile,
  // each under its own tile's lock; what it reads at the end is the render.
  SoftScene one, many(320, 240);
  Aim(one.view, {0, -8, 4}, {0, 0, 0.8}, 0.8, 320, 240);
  one.view.SetAntialias(1);
  many.view.SetAntialias(1);
  RenderStepped(one.view);
  many.view.SetThreadCount(8);
  Watcher w;
  ASSERT_EQ(many.view.StartRaytrace(Watcher::Callback, &w, 0, 0, 0, 1, 1), 1);
  COx3DibSection section(320, 240, 32);
  ASSERT_TRUE(section.IsValid());
  int reads = 0;
  while (many.view.IsRaytracing()) {
    float c[3], nearest, farthest;
    many.view.GetPixelChannels(reads % 320, (reads * 7) % 240, c, nullptr, nullptr, nullptr, nullptr, nullptr);
    many.view.GetDepthRange(&nearest, &farthest);
    if (reads % 8 == 0) many.view.CopyToDibSection(&section, 1);
    ++reads;
  }
  WaitUntilIdle(many.view);
  EXPECT_GT(reads, 0);
  int differing = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      float a[3], b[3];
      one.view.GetPixelChannels(x, y, a, nullptr, nullptr, nullptr, nullptr, nullptr);
      many.view.GetPixelChannels(x, y, b, nullptr, nullptr, nullptr, nullptr, nullptr);
      differing += std::memcmp(a, b, sizeof a) != 0;
    }
  EXPECT_EQ(differing, 0);
}

TEST(Ox3RaytraceThreads, DeletingTheViewStopsAndJoins) {
  auto s = std::make_unique<SoftScene>(640, 480);
  s->view.SetAntialias(5);
  s->view.SetThreadCount(3);
  Watcher w;
  ASSERT_EQ(s->view.StartRaytrace(Watcher::Callback, &w, 0, 0, 0, 1, 1), 1);
  ASSERT_TRUE(w.WaitFor([&] { return !w.stages.empty() && w.stages.back() == 1; }));
  s.reset();  // the view's destructor stops the render and waits for it
  std::lock_guard<std::mutex> lock(w.mutex);
  EXPECT_EQ(w.stages.back(), -1);
}


// A worker that finds no memory for its tracer ends the render as out of
// memory (-2) while the other workers go on as far as they got; nothing
// ends the process, and the next render has the memory again.
TEST(Ox3RaytraceThreads, AWorkerWithoutMemoryEndsTheRenderWithMinusTwo) {
  SoftScene s;
  s.view.SetThreadCount(3);
  struct FailAtTheTiles {
    // The tiles' workers start after the report that the grid is laid: the
    // next engine allocation is the first worker's tracer.
    static int Callback(int stage, double fraction, void* data) {
      if (stage == 202) COx3Base::FailAllocation(1);
      return Watcher::Callback(stage, fraction, data);
    }
  };
  Watcher w;
  ASSERT_EQ(s.view.StartRaytrace(FailAtTheTiles::Callback, &w, 0, 0, 0, 1, 1), 1);
  ASSERT_TRUE(w.WaitFor([&] { return w.Ended(); }));
  WaitUntilIdle(s.view);
  COx3Base::FailAllocation(0);
  {
    std::lock_guard<std::mutex> lock(w.mutex);
    EXPECT_EQ(w.stages.back(), -2);
  }
  Watcher again;
  EXPECT_EQ(RenderToTheEnd(s.view, Watcher::Callback, again), 2);
}

// Memory that runs out where a report goes out (its callback, or the
// scripted user counting the report) ends the render with -2, delivered
// once; the raytrace thread never dies of it, and the next render runs.
TEST(Ox3RaytraceThreads, AReportWithoutMemoryEndsTheRenderWithMinusTwoOnce) {
  SoftScene s;
  s.view.SetThreadCount(3);
  struct ThrowAt {
    static int Progress(int stage, double fraction, void* data) {
      Watcher::Callback(stage, fraction, data);
      if (stage == 1) throw std::bad_alloc();
      return 1;
    }
    static int End(int stage, double fraction, void* data) {
      Watcher::Callback(stage, fraction, data);
      if (stage == 2) throw std::bad_alloc();
      return 1;
    }
  };
  // Counting the report of the end finds no memory either.
  headless::ScriptedUser::OnEvent(Ox3ReportEventName(-2), 0, [] { throw std::bad_alloc(); });
  Watcher w;
  EXPECT_EQ(RenderToTheEnd(s.view, ThrowAt::Progress, w), -2);
  EXPECT_EQ(std::count(w.stages.begin(), w.stages.end(), 1), 1);
  EXPECT_EQ(std::count(w.stages.begin(), w.stages.end(), -2), 1);
  // A callback that throws at the last report ends nothing more.
  Watcher last;
  EXPECT_EQ(RenderToTheEnd(s.view, ThrowAt::End, last), 2);
  headless::ScriptedUser::Reset();
  EXPECT_TRUE(s.view.HasImage());
  Watcher again;
  EXPECT_EQ(RenderToTheEnd(s.view, Watcher::Callback, again), 2);
}

TEST(Ox3RaytraceThreads, ARunningRenderKeepsWhatItTookOfAClosedDocument) {
  SoftScene reference;
  RenderStepped(reference.view);
  int width = 0, height = 0;
  reference.view.GetImageSize(&width, &height);

  // The same scene, with its document and meshes free to go before the view.
  auto doc = std::make_unique<COx3Doc>();
  auto plane = std::make_unique<ColoredMesh>(doc.get(), 0.7f, 0.7f, 0.7f, 1);
  auto ball = std::make_unique<ColoredMesh>(doc.get(), 0.2f, 0.5f, 0.9f, 2);
  COx3View view(doc.get(), L"closing");
  SoftScene::Furnish(*doc, *plane, *ball, view);
  view.SetThreadCount(8);
  Watcher w;
  w.holdAtProgress = true;
  ASSERT_EQ(view.StartRaytrace(Watcher::Callback, &w, 0, 0, 0, 1, 1), 1);
  ASSERT_TRUE(w.WaitFor([&] { return w.holding; }));
  // Mid-render: the ball is started over, then everything goes.
  ASSERT_EQ(ball->Begin(3, 0), 1);
  ball.reset();
  plane.reset();
  doc.reset();
  {
    std::lock_guard<std::mutex> lock(w.mutex);
    w.released = true;
    w.changed.notify_all();
  }
  ASSERT_TRUE(w.WaitFor([&] { return w.Ended(); }));
  WaitUntilIdle(view);
  EXPECT_EQ(w.stages.back(), 2);
  int differing = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float a[3], b[3];
      reference.view.GetPixelChannels(x, y, a, nullptr, nullptr, nullptr, nullptr, nullptr);
      view.GetPixelChannels(x, y, b, nullptr, nullptr, nullptr, nullptr, nullptr);
      differing += std::memcmp(a, b, sizeof a) != 0;
    }
  EXPECT_EQ(differing, 0);
}

}  // namespace
