// The radiosity calculation on its worker thread: records reach the
// starting thread in order through its queue, a pause ends the run, and a
// view deleted mid-run stops it and drops what was not delivered.
#include "OmbrixScene.h"

#include <win32/messages.h>
#include <win32/threads.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace ombrix_test;

namespace {

// What one run delivers, filled by Record through the callback's data pointer. It has no lock,
// since the tests expect every delivery on the thread that started the run.
struct RunLog {
  std::vector<_OX3_RAD_CB_INFO> records;
  COx3Doc* doc = nullptr;
  bool pauseAtThird = false;
  int steps = 0;
  // Must be set before the run starts: a default id matches no running thread, so the first record
  // would already set otherThread.
  std::thread::id thread;
  bool otherThread = false;
};

// The order of the conditions matters: steps counts only records with action 1003, and it counts
// them whether or not a pause is wanted. Because the test is for exactly 3, PauseRadiosity is
// called once, from inside the delivery of the third such record.
int Record(_OX3_RAD_CB_INFO* info, void* data) {
  auto* run = static_cast<RunLog*>(data);
  if (std::this_thread::get_id() != run->thread) run->otherThread = true;
  run->records.push_back(*info);
  if (info->action == 1003 && ++run->steps == 3 && run->pauseAtThird) run->doc->PauseRadiosity(1);
  return 1;
}

struct Scene {
  Scene() {
    doc.SetRenderMethod(1);
    floor = std::make_unique<ColoredMesh>(&doc, 0.6f, 0.6f, 0.6f);
    Quad(*floor, {-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0});
    box = std::make_unique<ColoredMesh>(&doc, 0.8f, 0.2f, 0.2f);
    Box(*box, {-1, -1, 0}, {1, 1, 1});
    light = std::make_unique<COx3PointLight>(&doc, 0);
    const double at[3] = {1, 2, 4};
    light->SetLocation(at);
    doc.AddLight(light.get(), 0);
    doc.SetRadiosityMeshParams(0.5, 0.02, 0.01, 0.3);
    view = std::make_unique<COx3View>(&doc, L"worker");
  }
  // The document is given a raw pointer to a light that the scene owns, so its list is emptied
  // before the members are destroyed.
  ~Scene() { doc.RemoveAllLights(); }
  // Records are delivered inside PumpMessages, so a run makes no visible progress unless this loop
  // turns. The wait ends on new input or after 50 ms, so the condition is checked again even when
  // no message comes. After 120 seconds it returns without failing; the expectations after the
  // call have to notice.
  void PumpWhile(const std::function<bool()>& going) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (going() && std::chrono::steady_clock::now() < end) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      win32::PumpMessages();
    }
  }
  // Declared first so that it is destroyed last, after the view, light and meshes that were built
  // with its address.
  COx3Doc doc;
  std::unique_ptr<ColoredMesh> floor, box;
  std::unique_ptr<COx3PointLight> light;
  std::unique_ptr<COx3View> view;
};

TEST(RadiosityThreadTest, WorkerRecordsArriveInOrderAndAPauseEndsTheRun) {
  Scene s;
  RunLog run;
  run.doc = &s.doc;
  run.thread = std::this_thread::get_id();
  run.pauseAtThird = true;
  s.doc.SetRadiositySteps(500);
  ASSERT_EQ(s.doc.StartRadiosity(s.view.get(), Record, &run, 0), 1);
  EXPECT_EQ(s.doc.IsCalculatingRadiosity(), 1);
  EXPECT_EQ(win32::PendingWork(GetCurrentThreadId()), 1);
  s.PumpWhile([&] { return s.doc.IsCalculatingRadiosity() != 0; });
  EXPECT_FALSE(run.otherThread);
  // Also guards the size() - 2 index below, which would wrap around on an empty list.
  ASSERT_GE(run.records.size(), 4u);
  EXPECT_EQ(run.records.front().action, 100);
  EXPECT_EQ(run.records[run.records.size() - 2].action, -1);
  EXPECT_EQ(run.records.back().action, -2);
  // The pause is asked for at the third delivered step, but the worker may be further on by then,
  // so only a range from 3 to 499 can be expected.
  EXPECT_LT(s.doc.Step(), 500);
  EXPECT_GE(s.doc.Step(), 3);
  EXPECT_EQ(win32::PendingWork(GetCurrentThreadId()), 0);
  EXPECT_EQ(s.doc.RadiosityModelExists(), 1);
}

// Without room for the worker thread (an address-space or a process
// limit) the run takes its steps on the starting thread, to the same end.
TEST(RadiosityThreadTest, WithoutRoomForTheWorkerTheRunStepsOnTheStartingThread) {
  // Holds the number of records of each pass, not of steps: index 0 with a worker, index 1
  // without.
  int steps[2] = {0, 0};
  for (const bool room : {true, false}) {
    SCOPED_TRACE(room ? "a worker" : "no worker");
    Scene s;
    RunLog run;
    run.doc = &s.doc;
    run.thread = std::this_thread::get_id();
    s.doc.SetRadiositySteps(6);
    COx3Base::FailThreadStartsAfter(room ? -1 : 0);
    const int started = s.doc.StartRadiosity(s.view.get(), Record, &run, 0);
    // Restored before the assertion, which returns from the test on failure and would otherwise
    // leave thread starts failing for later tests.
    COx3Base::FailThreadStartsAfter(-1);
    ASSERT_EQ(started, 1);
    s.PumpWhile([&] { return s.doc.IsCalculatingRadiosity() != 0; });
    EXPECT_FALSE(run.otherThread);
    ASSERT_GE(run.records.size(), 2u);
    EXPECT_EQ(run.records.front().action, 100);
    EXPECT_EQ(run.records[run.records.size() - 2].action, 1002);   // done, then the engine's end
    EXPECT_EQ(s.doc.Step(), 6);
    EXPECT_EQ(win32::PendingWork(GetCurrentThreadId()), 0);
    steps[room ? 0 : 1] = static_cast<int>(run.records.size());
  }
  EXPECT_EQ(steps[0], steps[1]);
}

TEST(RadiosityThreadTest, DeletingTheViewStopsTheRunAndDropsItsRecords) {
  Scene s;
  RunLog run;
  run.doc = &s.doc;
  run.thread = std::this_thread::get_id();
  // Large enough that the run is still going when the view is deleted after two steps.
  s.doc.SetRadiositySteps(100000);
  ASSERT_EQ(s.doc.StartRadiosity(s.view.get(), Record, &run, 0), 1);
  s.PumpWhile([&] { return run.steps < 2; });
  s.view.reset();  // mid-run
  EXPECT_EQ(s.doc.IsCalculatingRadiosity(), 0);
  EXPECT_EQ(win32::PendingWork(GetCurrentThreadId()), 0);
  const std::size_t delivered = run.records.size();
  // Gives a worker that was still alive time to post, so that the pump after it would deliver the
  // late record and change the count.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  win32::PumpMessages();
  EXPECT_EQ(run.records.size(), delivered);  // nothing after the view went
  EXPECT_EQ(s.doc.RadiosityModelExists(), 1);  // the finished steps stay
}

TEST(RadiosityThreadTest, TheDocumentsEndStopsARunningCalculation) {
  auto s = std::make_unique<Scene>();
  RunLog run;
  run.doc = &s->doc;
  run.thread = std::this_thread::get_id();
  s->doc.SetRadiositySteps(100000);
  ASSERT_EQ(s->doc.StartRadiosity(s->view.get(), Record, &run, 0), 1);
  s->PumpWhile([&] { return run.steps < 1; });
  // Removing the geometry is what ends the run here; the document itself goes only with s.reset()
  // below, while the run log is still alive to take a stray record.
  s->doc.RemoveAllGeometry();
  EXPECT_EQ(s->doc.IsCalculatingRadiosity(), 0);
  EXPECT_EQ(s->doc.RadiosityModelExists(), 0);
  ASSERT_EQ(s->doc.StartRadiosity(s->view.get(), Record, &run, 0), 0);  // nothing left to solve
  s.reset();
  win32::PumpMessages();
  EXPECT_EQ(win32::PendingWork(GetCurrentThreadId()), 0);
}

}  // namespace
