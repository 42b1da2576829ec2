// The engine document's radiosity calculation: starting, continuing and
// pausing a run, delivering its records on the starting thread, and
// handing out the solution.
#include "Allocation.h"
#include "RadiosityRun.h"
#include "ViewImpl.h"
#include "ombrix/Ox3Doc.h"
#include "ombrix/Ox3Mesh.h"
#include "ombrix/Ox3View.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>
#include <system_error>

namespace ox3 {

namespace {

constexpr UINT kRecordMessage = WM_APP + 0x3A1;
constexpr UINT kWorkMessage = WM_APP + 0x3A2;
std::atomic<bool> g_synchronous{false};

LRESULT CALLBACK RadiosityWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace

struct RadiosityRun {
  RadiosityState* state = nullptr;
  COx3View* view = nullptr;
  HWND window = nullptr;
  DWORD thread = 0;
  OX3_RADIOSITY_CALLBACK callback = nullptr;
  void* data = nullptr;
  std::shared_ptr<RadiositySolver> solver;
  std::unique_ptr<Scene> scene;  // to build from; null when continuing
  RadiositySolver::Params params;
  int goal = 0, every = 5;
  bool building = false;

  // The records not yet delivered, from `first` on. The end of a run (-1,
  // 1002, -2) is what the starting thread waits for, and memory may be
  // what ended it: room for it is always kept (Begin reserves it, and a
  // progress record that would take it is dropped instead), so that no
  // record of the end ever needs memory.
  static constexpr std::size_t kEndRecords = 3;
  std::mutex mutex;
  std::vector<_OX3_RAD_CB_INFO> records;
  std::size_t first = 0;
  std::atomic<bool> pause{false};
  std::atomic<bool> abandoned{false};  // StopRun: nobody waits for the records
  std::thread worker;
  bool delivering = false;
  bool registered = false;

  static bool EndsRun(int action) { return action == -1 || action == 1002 || action == -2; }

  void Push(int action, float fraction = 0) noexcept {
    _OX3_RAD_CB_INFO info{};
    info.action = action;
    info.step = solver ? solver->Steps() : 0;
    info.steps = goal;
    info.fraction = fraction;
    info.residual = solver ? solver->Residual() : 1.0f;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (first == records.size()) {
        records.clear();
        first = 0;
      }
      if (!EndsRun(action) && records.size() + 1 + kEndRecords > records.capacity()) {
        try {
          records.reserve(std::max(records.capacity() * 2, records.size() + 1 + kEndRecords));
        } catch (...) {
          return;  // a progress record less
        }
      }
      if (records.size() == records.capacity()) return;  // never grown here: pushing throws nothing
      records.push_back(info);
    }
    if (PostMessageW(window, kRecordMessage, 0, 0) || !EndsRun(action) || GetCurrentThreadId() == thread) return;
    // The starting thread waits for the end: a worker whose message found
    // no memory tries again while the run is wanted. (On the starting
    // thread the end is delivered when the work stops, see the window.)
    for (int tries = 0; tries < 500 && !abandoned && IsWindow(window); ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (PostMessageW(window, kRecordMessage, 0, 0)) return;
    }
  }

  // The next record to deliver; false when none is waiting.
  bool Take(_OX3_RAD_CB_INFO& info) {
    std::lock_guard<std::mutex> lock(mutex);
    if (first == records.size()) return false;
    info = records[first++];
    return true;
  }

  void DropRecords() {
    std::lock_guard<std::mutex> lock(mutex);
    records.clear();
    first = 0;
  }

  // Work, as the worker's loop and the synchronous steps take it: memory
  // that runs out in a piece of work ends the run with -2.
  bool WorkGuarded() noexcept {
    try {
      return Work();
    } catch (...) {
    }
    Push(-2);
    return false;
  }

  // One piece of work with its records; false after the last.
  bool Work() {
    if (building) {
      building = false;
      Push(100);
      float last = -1;
      const bool built = solver->Build(std::move(scene), params, [&](float f) {
        if (f - last >= 0.1f || f >= 1.0f) {
          last = f;
          Push(101, f);
        }
      });
      if (!built) {
        // Memory ran out, unless there was nothing to calculate: that
        // calculation is done.
        if (solver->NothingToSolve()) Push(1002);
        Push(-2);
        return false;
      }
      Push(102);
      return true;
    }
    if (pause) {
      Push(-1);
      Push(-2);
      return false;
    }
    if (solver->NeedsScene()) {
      // A solution read from a file: its scene for visibility first.
      Push(100);
      const bool built = solver->BuildPendingScene();
      Push(101, 1);
      if (!built) {
        Push(-2);
        return false;
      }
      Push(102);
      return true;
    }
    const int result = solver->Step([this] { return pause.load(); });
    if (result == -2) {
      Push(-2);
      return false;
    }
    if (result == 0) {
      Push(-1);
      Push(-2);
      return false;
    }
    std::shared_ptr<const RadiositySolution> solution;
    try {
      solution = solver->Publish();
    } catch (const std::bad_alloc&) {
      Push(-2);
      return false;
    }
    state->Publish(std::move(solution));
    const bool last = solver->Steps() >= goal || solver->Residual() < kRadiosityResidualFloor;
    Push(1003);
    if (solver->Steps() % every == 0 || last) Push(1001);
    if (last) {
      Push(1002);
      Push(-2);
      return false;
    }
    return true;
  }

  void Unregister() {
    if (!registered) return;
    registered = false;
    win32::AddPendingWork(thread, -1);
  }
};

namespace {

// Delivers what a run has queued, one record at a time in order; a record
// that arrives while the callback runs waits for it to return.
void Deliver(RadiosityState* state) {
  std::shared_ptr<RadiosityRun> run = state->run;
  if (!run || run->delivering) return;
  for (;;) {
    _OX3_RAD_CB_INFO info{};
    if (!run->Take(info)) return;
    if (info.action == -2) {
      // The engine has stopped before the callback hears it.
      if (run->worker.joinable()) run->worker.join();
      run->Unregister();
      state->run.reset();
    }
    run->delivering = true;
    if (run->callback) run->callback(&info, run->data);
    run->delivering = false;
    if (info.action == -2 || state->run != run) return;
  }
}

LRESULT CALLBACK RadiosityWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<RadiosityState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (state && message == kRecordMessage) {
    Deliver(state);
    return 0;
  }
  if (state && message == kWorkMessage) {
    std::shared_ptr<RadiosityRun> run = state->run;
    if (run && !run->worker.joinable() && reinterpret_cast<RadiosityRun*>(lParam) == run.get()) {
      // The last piece of work is delivered at once: its records need no
      // message that memory may have been short for.
      if (run->WorkGuarded()) PostMessageW(window, kWorkMessage, 0, lParam);
      else Deliver(state);
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

const wchar_t kWindowClass[] = L"Ox3RadiosityReports";

}  // namespace

RadiosityState::~RadiosityState() {
  StopRun();
  for (auto& [view, window] : windows) DestroyWindow(window);
  windows.clear();
  for (COx3Mesh* mesh : restoredMeshes) delete mesh;
}

void RadiosityState::StopRun() {
  std::shared_ptr<RadiosityRun> r = run;
  if (!r) return;
  r->pause = true;
  r->abandoned = true;
  if (r->worker.joinable()) r->worker.join();
  r->DropRecords();
  r->Unregister();
  run.reset();
}

void RadiosityState::ViewGone(COx3View* view) {
  if (run && run->view == view) StopRun();
  const auto it = windows.find(view);
  if (it != windows.end()) {
    DestroyWindow(it->second);
    windows.erase(it);
  }
}

void RadiosityState::Discard() {
  StopRun();
  solver.reset();
  Publish(nullptr);
}

void RadiosityState::Publish(std::shared_ptr<const RadiositySolution> solution) {
  std::lock_guard<std::mutex> lock(doc.m_indirectMutex);
  published = solution;
  doc.m_indirect = std::move(solution);
}

std::shared_ptr<const RadiositySolution> RadiosityState::Published() const {
  std::lock_guard<std::mutex> lock(doc.m_indirectMutex);
  return published;
}

HWND RadiosityState::WindowFor(COx3View* view) {
  const auto it = windows.find(view);
  if (it != windows.end() && IsWindow(it->second)) return it->second;
  WNDCLASSW wc{};
  wc.lpfnWndProc = RadiosityWindowProc;
  wc.lpszClassName = kWindowClass;
  RegisterClassW(&wc);  // fails harmlessly once the class exists
  HWND window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (!window) return nullptr;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  windows[view] = window;
  return window;
}

int RadiosityState::Begin(COx3View* view, OX3_RADIOSITY_CALLBACK callback, void* data, bool fresh) {
  if (!view || view->Document() != &doc || doc.RenderMethod() == 2) return 0;
  if (!fresh && (!solver || solver->Finished())) return 0;
  if (fresh && doc.PrepDocumentForRadiosity() == 0) return 0;
  StopRun();
  auto r = std::make_shared<RadiosityRun>();
  r->state = this;
  r->view = view;
  r->callback = callback;
  r->data = data;
  r->every = every;
  r->thread = GetCurrentThreadId();
  r->params.colorBleed = doc.ColorBleed();
  doc.RadiosityMeshParams(&r->params.shooterMax, &r->params.receiverMax, &r->params.receiverMin,
                          &r->params.threshold);
  r->params.daylightMode = doc.RadiosityDaylightMode();
  r->params.seed = view->Seed();
  try {
    r->records.reserve(64);
    if (fresh) {
      r->scene = PrepareScene(*view->Internals(), false, 0, 0, 1, 1);
      r->solver = std::make_shared<RadiositySolver>();
      r->building = true;
      r->goal = goal;
    } else {
      r->solver = solver;
      r->goal = solver->Steps() + goal;
      if (solver->NeedsScene() && !solver->HasPendingScene())
        solver->SetSceneToBuild(PrepareScene(*view->Internals(), false, 0, 0, 1, 1));
      solver->SetParams(r->params);
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  r->window = WindowFor(view);
  if (!r->window) return 0;
  if (fresh) {
    Discard();
    solver = r->solver;
    displayExposure = 0;
  }
  run = r;
  r->registered = true;
  win32::AddPendingWork(r->thread, 1);
  // Without room for the worker (an address-space or a process limit) the
  // run takes its steps on the starting thread, as in synchronous mode.
  bool threaded = !g_synchronous && TakeThreadStart();
  if (threaded) {
    RadiosityRun* raw = r.get();
    try {
      r->worker = std::thread([raw] {
        while (raw->WorkGuarded()) {
        }
      });
    } catch (const std::system_error&) {
      threaded = false;
    } catch (const std::bad_alloc&) {
      threaded = false;
    }
  }
  if (!threaded) PostMessageW(r->window, kWorkMessage, 0, reinterpret_cast<LPARAM>(r.get()));
  return 1;
}

}  // namespace ox3

using ox3::RadiosityState;

void COx3Doc::SetRadiositySynchronous(bool on) { ox3::g_synchronous = on; }

static RadiosityState& State(COx3Doc& doc, std::unique_ptr<RadiosityState>& state) {
  if (!state) state = std::make_unique<RadiosityState>(doc);
  return *state;
}

int COx3Doc::StartRadiosity(COx3View* view, OX3_RADIOSITY_CALLBACK callback, void* data, int) {
  return State(*this, m_radiosity).Begin(view, callback, data, true);
}

int COx3Doc::ContinueRadiosity(COx3View* view, OX3_RADIOSITY_CALLBACK callback, void* data) {
  RadiosityState& s = State(*this, m_radiosity);
  if (!callback) {
    callback = s.defaultCallback;
    data = s.defaultData;
  }
  return s.Begin(view, callback, data, false);
}

int COx3Doc::PauseRadiosity(int) {
  if (!m_radiosity || !m_radiosity->run) return 0;
  m_radiosity->run->pause = true;
  return 1;
}

int COx3Doc::DisplayRadiosity(OX3_RADIOSITY_DISPLAY_CALLBACK callback, void* data) {
  if (!m_radiosity || !callback) return 0;
  const auto solution = m_radiosity->Published();
  if (!solution) return 0;
  if (!(m_radiosity->displayExposure > 0)) m_radiosity->displayExposure = solution->exposure;
  const float exposure = m_radiosity->displayExposure;
  const std::size_t leaves = solution->leafCorners.size() / 9;
  for (std::size_t i = 0; i < leaves; ++i) {
    double corners[9];
    float colors[9];
    for (int k = 0; k < 9; ++k) {
      corners[k] = solution->leafCorners[i * 9 + std::size_t(k)];
      colors[k] = std::clamp(solution->leafExitance[i * 9 + std::size_t(k)] * exposure, 0.0f, 1.0f);
    }
    if (callback(corners, colors, data) == 0) return 0;
  }
  return 1;
}

int COx3Doc::DisplayRadiosity(COx3RadiosityDisplay* display) {
  if (!display || !m_radiosity || !m_radiosity->Published()) return 0;
  if (display->BeginDisplay() == 0) return 0;
  const int result = DisplayRadiosity(
      [](const double c[9], const float k[9], void* d) {
        return static_cast<COx3RadiosityDisplay*>(d)->AddTriangle(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7],
                                                                   c[8], k[0], k[1], k[2], k[3], k[4], k[5], k[6],
                                                                   k[7], k[8]);
      },
      display);
  display->EndDisplay();
  return result;
}

int COx3Doc::ReCalibrateRadiosityDisplay() {
  if (!m_radiosity) return 0;
  const auto solution = m_radiosity->Published();
  if (!solution) return 0;
  m_radiosity->displayExposure = solution->exposure;
  return 1;
}

int COx3Doc::SetRadiosityCallback(OX3_RADIOSITY_CALLBACK callback, void* data) {
  RadiosityState& s = State(*this, m_radiosity);
  s.defaultCallback = callback;
  s.defaultData = data;
  return 1;
}

int COx3Doc::IsCalculatingRadiosity() { return m_radiosity && m_radiosity->run ? 1 : 0; }

int COx3Doc::Step() {
  const auto solution = m_radiosity ? m_radiosity->Published() : nullptr;
  return solution ? solution->stats.steps : 0;
}

int COx3Doc::SetStep(int every) {
  if (every < 1) return 0;
  State(*this, m_radiosity).every = every;
  return 1;
}

int COx3Doc::SetRadiositySteps(int steps) {
  if (steps < 1) return 0;
  State(*this, m_radiosity).goal = steps;
  return 1;
}

int COx3Doc::RadiositySteps() { return m_radiosity ? m_radiosity->goal : 100; }

int COx3Doc::SetRadiosityAmbient(float ambient) {
  if (!(ambient >= 0) || !std::isfinite(ambient)) return 0;
  State(*this, m_radiosity).ambient = ambient;
  return 1;
}

float COx3Doc::RadiosityAmbient() { return m_radiosity ? m_radiosity->ambient : 0.0f; }

int COx3Doc::RadiosityStats(_OX3_RAD_STATS* stats) {
  if (!stats) return 0;
  *stats = _OX3_RAD_STATS{};
  const auto solution = m_radiosity ? m_radiosity->Published() : nullptr;
  if (!solution) return 0;
  *stats = solution->stats;
  return 1;
}

int COx3Doc::PrepDocumentForRadiosity() {
  long long faces = 0;
  for (COx3Mesh* mesh : m_meshes)
    if (mesh->IsComplete() && !mesh->RaytraceOnly()) faces += static_cast<long long>(mesh->Triangles().size() / 3);
  return int(std::min<long long>(faces, 0x7FFFFFFF));
}

// ---- The display object's base

int COx3RadiosityDisplay::BeginDisplay() { return 1; }
int COx3RadiosityDisplay::AddTriangle(double, double, double, double, double, double, double, double, double,
                                      float, float, float, float, float, float, float, float, float) {
  return 1;
}
int COx3RadiosityDisplay::EndDisplay() { return 1; }
// The engine keeps no picture of a displayed solution.
int COx3RadiosityDisplay::ReadPixel(int, int, float*) { return 0; }
int COx3RadiosityDisplay::SetView(COx3View* view) {
  m_view = view;
  return 1;
}
COx3View* COx3RadiosityDisplay::View() const { return m_view; }
int COx3RadiosityDisplay::SetWindow(HWND window) {
  m_window = window;
  return 1;
}
HWND COx3RadiosityDisplay::Window() const { return m_window; }
int COx3RadiosityDisplay::SetDisplayMode(int mode) {
  if (mode < 0 || mode > 1) return 0;
  m_mode = mode;
  return 1;
}
int COx3RadiosityDisplay::DisplayMode() const { return m_mode; }
int COx3RadiosityDisplay::SetBackgroundColor(float r, float g, float b) {
  m_background[0] = r;
  m_background[1] = g;
  m_background[2] = b;
  return 1;
}
int COx3RadiosityDisplay::BackgroundColor(float rgb[3]) const {
  if (!rgb) return 0;
  for (int i = 0; i < 3; ++i) rgb[i] = m_background[i];
  return 1;
}
