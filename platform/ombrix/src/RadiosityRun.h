// The radiosity side of an engine document: its solver, the solution
// published for renders and displays, and the run that calculates on a
// worker thread and reports to the starting thread through a hidden
// window of the view.
#pragma once

#include "Radiosity.h"

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class COx3Doc;
class COx3Mesh;
class COx3View;

namespace ox3 {

struct RadiosityRun;

struct RadiosityState {
  explicit RadiosityState(COx3Doc& document) : doc(document) {}
  ~RadiosityState();
  RadiosityState(const RadiosityState&) = delete;
  RadiosityState& operator=(const RadiosityState&) = delete;

  // Stops a run at once: its worker is waited for and its undelivered
  // records dropped.
  void StopRun();
  // The view is going: a run of it stops, its window goes.
  void ViewGone(COx3View* view);
  // Stops a run and forgets the solution.
  void Discard();
  void Publish(std::shared_ptr<const RadiositySolution> solution);
  std::shared_ptr<const RadiositySolution> Published() const;
  // The hidden window of a view, made on the calling thread.
  HWND WindowFor(COx3View* view);
  int Begin(COx3View* view, OX3_RADIOSITY_CALLBACK callback, void* data, bool fresh);

  COx3Doc& doc;
  std::shared_ptr<RadiositySolver> solver;
  std::shared_ptr<const RadiositySolution> published;  // under doc's indirect mutex
  std::shared_ptr<RadiosityRun> run;
  std::map<COx3View*, HWND> windows;
  int goal = 100;
  int every = 5;
  float ambient = 0;
  float displayExposure = 0;  // 0: taken at the next display
  OX3_RADIOSITY_CALLBACK defaultCallback = nullptr;
  void* defaultData = nullptr;
  std::vector<COx3Mesh*> restoredMeshes;  // meshes a solution file brought; owned
};

}  // namespace ox3
