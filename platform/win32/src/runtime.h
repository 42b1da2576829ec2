// Internal state of the window and message system.
//
// One mutex guards the window table, the classes, the thread queues, the
// timers and the waitable kernel objects. Window procedures, hooks and
// callbacks are never called while it is held, and no Window pointer is
// kept across an unlock: code looks windows up again by handle.
#pragma once

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace win32::detail {

using Lock = std::unique_lock<std::mutex>;
using SteadyTime = std::chrono::steady_clock::time_point;

struct ThreadState;

struct SentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;
  std::shared_ptr<ThreadState> sender;  // null when nobody waits for the result
};

// The message side of one thread.
struct ThreadState : std::enable_shared_from_this<ThreadState> {
  DWORD id = 0;
  bool alive = true;
  bool hasQueue = false;  // made by the first message call, as on the home platform
  std::condition_variable cv;
  uint64_t generation = 0;  // moves on everything that may give the thread work
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  bool quit = false;
  int quitCode = 0;
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  DWORD lastTime = 0;
  POINT lastPos{};

  void Wake() {
    ++generation;
    cv.notify_all();
  }
};

struct Timer {
  HWND window = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  DWORD thread = 0;
  ULONGLONG due = 0;
};

struct ScrollBar {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  int track = 0;
  bool enabled = true;
};

struct WindowClass {
  std::wstring name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::wstring menuName;
  LPCWSTR menuId = nullptr;  // a numeric menu resource id
  bool system = false;
  std::vector<BYTE> extra;
  int windows = 0;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  HWND parent = nullptr;  // child windows only; the desktop holds top-level windows
  HWND owner = nullptr;   // top-level windows only
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect{};    // relative to the parent's client area (screen for top-level)
  RECT normal{};  // the restored rectangle while minimised or maximised
  std::wstring text;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  std::vector<BYTE> extra;
  std::vector<std::pair<std::wstring, HANDLE>> props;
  DWORD thread = 0;
  std::vector<HWND> children;  // z-order, top first
  HMENU menu = nullptr;
  HMENU systemMenu = nullptr;
  RECT update{};
  bool dirty = false;  // the update region is not empty
  bool erase = false;
  uint32_t beginPaints = 0;  // BeginPaint calls so far
  bool destroying = false;
  bool dialogEnded = false;
  INT_PTR dialogResult = 0;
  bool hiddenByOwner = false;
  bool messageOnly = false;
  HICON iconSmall = nullptr;
  HICON iconBig = nullptr;
  ScrollBar hscroll;
  ScrollBar vscroll;
};

// A kernel object threads can wait on (state guarded by the runtime mutex).
class Waitable : public KernelObject {
 public:
  virtual bool Signaled(DWORD thread) const = 0;
  virtual void Acquire(DWORD thread) {}
  // Wakes every thread waiting on the object (lock held).
  void Signal();
  std::vector<ThreadState*> waiters;
};

class Runtime {
 public:
  static Runtime& Get();

  std::mutex mutex;

  // ---- lock held for everything below
  Window* Find(HWND handle);
  Window& Desktop() { return *desktopWindow; }
  HWND desktop = nullptr;
  std::unordered_map<uintptr_t, std::unique_ptr<Window>> windows;
  std::vector<HWND> messageOnly;
  uintptr_t nextHandle = 0;

  std::vector<std::shared_ptr<WindowClass>> classes;
  std::shared_ptr<WindowClass> FindClass(LPCWSTR nameOrAtom);

  std::unordered_map<DWORD, std::shared_ptr<ThreadState>> threads;
  // The calling thread's state, made on first use.
  ThreadState& Self();
  std::shared_ptr<ThreadState> SelfShared();
  ThreadState* Thread(DWORD id);

  std::vector<Timer> timers;
  UINT_PTR nextTimerId = 1;
  std::optional<ULONGLONG> NextTimerDue(DWORD thread);

  HWND foreground = nullptr;
  PaintHooks paintHooks;
  // Results of ended dialogs whose windows are gone (newest last).
  std::deque<std::pair<HWND, INT_PTR>> endedDialogs;

  // Wakes every thread (the clock moved).
  void WakeAll();

  // The list a window sits in: its parent's children or the desktop's.
  std::vector<HWND>& Siblings(Window& window);
  // It and all its ancestors have WS_VISIBLE.
  bool IsVisible(const Window& window);
  // Screen position of the window's client origin.
  POINT ClientOrigin(const Window& window);
  bool IsDescendant(HWND ancestor, HWND window);
  // The top-level window a window belongs to.
  Window* TopLevel(Window* window);

 private:
  Runtime();
  Window* desktopWindow = nullptr;
};

DWORD CurrentThreadId();
// Gives the calling thread the id a CreateThread caller has announced.
void AdoptThreadId(DWORD id);
DWORD NewThreadId();
// Called when a CreateThread thread ends, before its handle is signalled.
void ThreadEnding();

// Calls the window's procedure on the calling thread (no lock held).
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Processes the messages other threads sent to `self` (lock held; released
// around each call). Answers whether there were any.
bool ServiceSent(Lock& lock, ThreadState& self);
// Blocks until the thread may have work: something posted, sent, a timer
// due, the clock moved. In fake time an idle thread with a timer pending
// moves the clock to that timer after a short real-time slice. `deadline`
// bounds the wait in real time. Lock held.
void WaitForWork(Lock& lock, ThreadState& self, std::optional<SteadyTime> deadline = std::nullopt);
// Whether a posted message, WM_QUIT, a WM_PAINT or a due timer is waiting
// (lock held).
bool HasInput(ThreadState& self, DWORD mask = QS_ALLINPUT);
// The real-time slice a fake-time sleep or idle of `virtualMs` grants other
// threads.
std::chrono::microseconds FakeSlice(ULONGLONG virtualMs);
// Fake time: moves the virtual clock to at least `ms` (no lock needed).
void AdvanceFakeClockTo(ULONGLONG ms);
void AdvanceFakeClockBy(ULONGLONG ms);

// The stored text of a window, without messages.
std::wstring StoredText(HWND window);
void StoreText(HWND window, std::wstring text);

// Waits on kernel objects, optionally also for messages (MsgWait...).
DWORD WaitForObjects(DWORD count, const HANDLE* handles, bool waitAll, DWORD ms, bool messages, DWORD mask);

// Sends WM_PAINT to the window now if it needs painting.
void PaintNow(HWND window);

// The group (WS_GROUP) a dialog control belongs to, in z-order.
std::vector<HWND> DialogGroup(HWND control);

// Case-insensitive equality of names.
bool SameName(std::wstring_view a, std::wstring_view b);

// The system classes (controls, dialog) and their procedures.
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ProgressProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TrackbarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UpDownProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TreeViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ToolTipProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TabControlProc(HWND, UINT, WPARAM, LPARAM);

// Calls the WH_CBT hooks of the calling thread.
LRESULT CallCbtHooks(int code, WPARAM wParam, LPARAM lParam);

// Menus: the system menu of a window and destroying a window's menus.
void DestroyWindowMenus(HMENU menu, HMENU systemMenu);

}  // namespace win32::detail
