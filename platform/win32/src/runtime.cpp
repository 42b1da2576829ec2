/*
 * Holds the process-wide window system state: window classes, windows, per-thread states and
 * timers, all reached through Runtime::Get. The constructor registers the built-in classes and the
 * desktop window, and each thread's state is created when SelfShared first runs on it. The Runtime
 * lookups take no lock themselves, so callers hold rt.mutex around them and around the use of the
 * pointers they return. CallProcedure shows the pattern for calling out: look up under the lock,
 * release it, then run the window procedure.
 */
#include "runtime.h"

#include "gdi_internal.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cwctype>

namespace win32::detail {
namespace {

constexpr uintptr_t kDesktopHandle = 0x10010;
constexpr uintptr_t kFirstWindowHandle = 0x10020;

std::atomic<DWORD> g_nextThreadId{1000};
// 0 means no id has been assigned yet.
thread_local DWORD t_threadId = 0;

// On Linux the initial thread's kernel id equals the process id.
bool IsMainThread() { return static_cast<pid_t>(syscall(SYS_gettid)) == getpid(); }

// The calling thread's state. A plain pointer, so that it stays readable
// for as long as the thread runs, also while its thread-local objects are
// being destroyed. The runtime's thread table owns the state.
thread_local ThreadState* t_state = nullptr;
// The thread's holder (below) has run: a call after it gets a state that
// the runtime keeps.
thread_local bool t_holderGone = false;

// When a thread other than the main thread ends, the windows it still owns
// are destroyed, senders waiting on it get 0, its timers go and its state
// leaves the table. The main thread's state stays with the runtime: at the
// process's end the static destructors of the libraries, which run after
// the thread-local ones, may still destroy windows and send messages.
struct ThreadHolder {
  // Set by SelfShared when a thread other than the main one gets its state; while false, the
  // destructor has nothing to clean up.
  bool holds = false;
  ~ThreadHolder() {
    // Set first, so that a state created by later calls during thread exit does not rely on this
    // holder again.
    t_holderGone = true;
    if (!holds) return;
    // Runs before the lock is taken and while t_state is still set, so code called during window
    // destruction can still reach this thread's state.
    win32::DestroyThreadWindows();
    Runtime& rt = Runtime::Get();
    Lock lock(rt.mutex);
    ThreadState* state = t_state;
    t_state = nullptr;
    if (state == nullptr) return;
    state->alive = false;
    for (auto& sent : state->sent) {
      // Marked done before the wake, so a sender that wakes finds its wait finished. The result is
      // not touched here.
      sent->done = true;
      if (sent->sender) sent->sender->Wake();
    }
    state->sent.clear();
    state->posted.clear();
    // Copied out because erasing the table entry may free the state that contains it.
    const DWORD id = state->id;
    std::erase_if(rt.timers, [&](const Timer& t) { return t.thread == id; });
    rt.threads.erase(id);
  }
};
thread_local ThreadHolder t_holder;

LRESULT CALLBACK DesktopProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// Compares character by character through towlower, so case folding beyond ASCII depends on the C
// locale in effect.
bool SameName(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  return true;
}

// Returns the value before the addition, giving 1000, 1004, 1008 and so on, with no duplicates
// between threads calling at once.
DWORD NewThreadId() { return g_nextThreadId.fetch_add(4); }

DWORD CurrentThreadId() {
  if (t_threadId == 0) t_threadId = NewThreadId();
  return t_threadId;
}

// Has to run before the thread's state is created: SelfShared copies the id into the state and
// uses it as the table key, and neither follows a later change.
void AdoptThreadId(DWORD id) { t_threadId = id; }

// Wakes every waiter and leaves the list as it is, so a woken thread has to check its own
// condition again. The entries are plain pointers and must be removed before their ThreadState is
// freed.
void Waitable::Signal() {
  for (ThreadState* waiter : waiters) waiter->Wake();
}

Runtime& Runtime::Get() {
  // Never destroyed: threads may still use it while the process exits.
  static Runtime* runtime = new Runtime();
  return *runtime;
}

// Runs inside the initialisation of the static in Get, so nothing called from here may call
// Runtime::Get itself.
Runtime::Runtime() {
  auto addClass = [&](const wchar_t* name, WNDPROC proc, int extra, UINT style) {
    auto cls = std::make_shared<WindowClass>();
    cls->name = name;
    // The atom comes from the registered message for the same name, so FindClass can match a class
    // by either one.
    cls->atom = static_cast<ATOM>(RegisterWindowMessageW(name));
    cls->proc = proc;
    cls->wndExtra = extra;
    cls->style = style;
    cls->system = true;
    classes.push_back(cls);
    return cls;
  };
  auto desktopClass = addClass(L"#32769", DesktopProc, 0, 0);
  addClass(DIALOG_CLASS_NAME, DefDlgProcW, DLGWINDOWEXTRA, CS_DBLCLKS | CS_SAVEBITS);
  addClass(WC_BUTTONW, ButtonProc, sizeof(void*), CS_DBLCLKS | CS_PARENTDC);
  addClass(WC_EDITW, EditProc, sizeof(void*), CS_DBLCLKS | CS_PARENTDC);
  // A rich text field behaves as a multi-line edit field here.
  addClass(L"RichEdit20A", EditProc, sizeof(void*), CS_DBLCLKS | CS_PARENTDC);
  addClass(L"RichEdit20W", EditProc, sizeof(void*), CS_DBLCLKS | CS_PARENTDC);
  addClass(WC_STATICW, StaticProc, sizeof(void*), CS_DBLCLKS | CS_PARENTDC);
  addClass(WC_COMBOBOXW, ComboBoxProc, sizeof(void*), CS_DBLCLKS | CS_PARENTDC);
  addClass(WC_LISTBOXW, ListBoxProc, sizeof(void*), CS_DBLCLKS | CS_PARENTDC);
  addClass(PROGRESS_CLASSW, ProgressProc, sizeof(void*), CS_HREDRAW | CS_VREDRAW);
  addClass(TRACKBAR_CLASSW, TrackbarProc, sizeof(void*), CS_HREDRAW | CS_VREDRAW);
  addClass(UPDOWN_CLASSW, UpDownProc, sizeof(void*), CS_HREDRAW | CS_VREDRAW);
  addClass(WC_TABCONTROLW, TabControlProc, sizeof(void*), CS_HREDRAW | CS_VREDRAW);
  addClass(WC_TREEVIEWW, TreeViewProc, sizeof(void*), CS_DBLCLKS);
  addClass(WC_LISTVIEWW, ListViewProc, sizeof(void*), CS_DBLCLKS);
  addClass(TOOLTIPS_CLASSW, ToolTipProc, sizeof(void*), CS_SAVEBITS);

  // The desktop is entered into the table by hand. Its handle, 0x10010, lies below 0x10020 where
  // nextHandle starts, so handles counted upward from there cannot collide with it.
  auto desktopWindow = std::make_unique<Window>();
  desktopWindow->handle = reinterpret_cast<HWND>(kDesktopHandle);
  desktopWindow->cls = desktopClass;
  desktopWindow->proc = DesktopProc;
  desktopWindow->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  desktopWindow->rect = RECT{0, 0, 1920, 1080};
  desktop = desktopWindow->handle;
  // The raw pointer is taken before the move below empties the local, and this-> is needed because
  // the local hides the member.
  this->desktopWindow = desktopWindow.get();
  windows.emplace(kDesktopHandle, std::move(desktopWindow));
  nextHandle = kFirstWindowHandle;
  // Device contexts for BeginPaint and WM_ERASEBKGND come from GDI.
  paintHooks = GdiPaintHooks();
}

Window* Runtime::Find(HWND handle) {
  if (handle == nullptr) return nullptr;
  auto it = windows.find(reinterpret_cast<uintptr_t>(handle));
  return it == windows.end() ? nullptr : it->second.get();
}

// Accepts a class name or an atom, and returns the first match in list order or null.
std::shared_ptr<WindowClass> Runtime::FindClass(LPCWSTR nameOrAtom) {
  if (nameOrAtom == nullptr) return nullptr;
  if (IS_INTRESOURCE(nameOrAtom)) {
    const auto atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(nameOrAtom));
    // The dialog class is registered under an atom chosen at run time, so this fixed one is
    // redirected by name.
    if (atom == 0x8002) return FindClass(DIALOG_CLASS_NAME);
    for (auto& cls : classes)
      if (cls->atom == atom) return cls;
    return nullptr;
  }
  for (auto& cls : classes)
    if (SameName(cls->name, nameOrAtom)) return cls;
  return nullptr;
}

ThreadState& Runtime::Self() { return *SelfShared(); }

// Adds to threads without locking, so the caller holds the mutex. The table's shared_ptr owns the
// state and t_state is just a shortcut to it, which is what lets shared_from_this work.
std::shared_ptr<ThreadState> Runtime::SelfShared() {
  if (t_state == nullptr) {
    auto state = std::make_shared<ThreadState>();
    state->id = CurrentThreadId();
    threads[state->id] = state;
    t_state = state.get();
    if (!IsMainThread() && !t_holderGone) t_holder.holds = true;
  }
  return t_state->shared_from_this();
}

ThreadState* Runtime::Thread(DWORD id) {
  auto it = threads.find(id);
  return it == threads.end() ? nullptr : it->second.get();
}

// Empty when the thread has no timers. Timers due at 500 and 300 give 300, and an overdue one is
// returned with its past time.
std::optional<ULONGLONG> Runtime::NextTimerDue(DWORD thread) {
  std::optional<ULONGLONG> next;
  for (const Timer& timer : timers)
    if (timer.thread == thread && (!next || timer.due < *next)) next = timer.due;
  return next;
}

void Runtime::WakeAll() {
  for (auto& [id, state] : threads) state->Wake();
}

// Returns the live list the window belongs in, not its children. A parent handle that no longer
// resolves falls through to the message-only or desktop list.
std::vector<HWND>& Runtime::Siblings(Window& window) {
  if (window.parent != nullptr) {
    if (Window* parent = Find(window.parent)) return parent->children;
  }
  if (window.messageOnly) return messageOnly;
  return Desktop().children;
}

// Needs WS_VISIBLE on the window and on each ancestor. A parent that cannot be found counts as not
// visible.
bool Runtime::IsVisible(const Window& window) {
  const Window* w = &window;
  while (w != nullptr) {
    if ((w->style & WS_VISIBLE) == 0 || w->messageOnly) return false;
    if (w->parent == nullptr) return true;
    w = Find(w->parent);
  }
  return false;
}

// Treats each rect as relative to its parent: a child at (10, 20) in a top-level window at (100,
// 50) gives (110, 70).
POINT Runtime::ClientOrigin(const Window& window) {
  POINT origin{0, 0};
  const Window* w = &window;
  while (w != nullptr && w->handle != desktop) {
    origin.x += w->rect.left;
    origin.y += w->rect.top;
    w = w->parent ? Find(w->parent) : nullptr;
  }
  return origin;
}

// A window is not its own descendant, and a null ancestor never matches because the walk stops at
// a null parent.
bool Runtime::IsDescendant(HWND ancestor, HWND window) {
  Window* w = Find(window);
  while (w != nullptr && w->parent != nullptr) {
    if (w->parent == ancestor) return true;
    w = Find(w->parent);
  }
  return false;
}

// Yields null when given null or when a parent in the chain is missing.
Window* Runtime::TopLevel(Window* window) {
  while (window != nullptr && window->parent != nullptr) window = Find(window->parent);
  return window;
}

// The procedure runs after the lock is released because it may block, send messages or destroy the
// window, so w is not used past this block. An unknown window gives 0.
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = nullptr;
  {
    Runtime& rt = Runtime::Get();
    Lock lock(rt.mutex);
    Window* w = rt.Find(window);
    if (w == nullptr) return 0;
    proc = w->proc;
  }
  return proc != nullptr ? proc(window, message, wParam, lParam)
                         : DefWindowProcW(window, message, wParam, lParam);
}

// Returns a copy made under the lock. An unknown window and one without text both give an empty
// string.
std::wstring StoredText(HWND window) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  Window* w = rt.Find(window);
  return w ? w->text : std::wstring();
}

void StoreText(HWND window, std::wstring text) {
  Runtime& rt = Runtime::Get();
  Lock lock(rt.mutex);
  if (Window* w = rt.Find(window)) w->text = std::move(text);
}

}  // namespace win32::detail
