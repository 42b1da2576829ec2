/*
 * Ties each window to its recorder through the window's user data: Create passes the recorder
 * along, Proc stores it at WM_NCCREATE and from then on logs each message before offering it to
 * the handler. Each recorder's mutex_ guards its messages, windows and handler; a separate mutex
 * guards the list of live recorders.
 */
#include "WindowRecorder.h"

namespace {

const wchar_t kClassName[] = L"HeadlessTestRecorder";

void RegisterOnce(WNDPROC proc) {
  static std::once_flag once;
  // A window class name can be registered once per process, so the procedure given by the first
  // call serves all recorders.
  std::call_once(once, [&] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
  });
}

std::mutex& LiveMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<WindowRecorder*>& Live() {
  static std::vector<WindowRecorder*> live;
  return live;
}

}  // namespace

WindowRecorder::WindowRecorder() {
  std::lock_guard lock(LiveMutex());
  Live().push_back(this);
}

void WindowRecorder::DropAllHandlers() {
  std::lock_guard lock(LiveMutex());
  // SetHandler takes the recorder's mutex_ while the list's mutex is held. No code here takes the
  // two in the opposite order, which could deadlock.
  for (WindowRecorder* recorder : Live()) recorder->SetHandler(nullptr);
}

HWND WindowRecorder::Create(DWORD style, HWND parent, int id, const wchar_t* text, RECT rect) {
  RegisterOnce(Proc);
  // Proc runs inside this call and locks mutex_, which is not recursive, so the lock is taken only
  // after it returns.
  HWND window = CreateWindowExW(0, kClassName, text, style, rect.left, rect.top, rect.right - rect.left,
                                rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                nullptr, this);
  std::lock_guard lock(mutex_);
  if (window != nullptr) created_.push_back(window);
  return window;
}

WindowRecorder::~WindowRecorder() {
  {
    std::lock_guard lock(LiveMutex());
    std::erase(Live(), this);
  }
  std::vector<HWND> created;
  {
    std::lock_guard lock(mutex_);
    created = created_;
  }
  // Every window is detached before the first is destroyed, since destroying a parent also sends
  // messages to its children. With zero user data Proc no longer touches this object.
  for (HWND window : created) {
    if (IsWindow(window)) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  }
  for (HWND window : created) {
    // DestroyWindow works only on the thread that made the window; those of other threads stay,
    // detached.
    if (IsWindow(window) && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
      DestroyWindow(window);
  }
}

LRESULT CALLBACK WindowRecorder::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* self = reinterpret_cast<WindowRecorder*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  // The handler is copied under the lock and called outside it, so it may read the messages,
  // replace itself or send messages that come back into Proc.
  Handler handler;
  {
    std::lock_guard lock(self->mutex_);
    self->messages_.push_back(RecordedMessage{window, message, wParam, lParam});
    handler = self->handler_;
  }
  if (handler) {
    // Any value held, even 0, is the answer; an empty optional passes the message on to
    // DefWindowProcW.
    if (auto result = handler(window, message, wParam, lParam)) return *result;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void WindowRecorder::SetHandler(Handler handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

std::vector<RecordedMessage> WindowRecorder::Messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

std::vector<UINT> WindowRecorder::MessagesOf(HWND window) const {
  std::lock_guard lock(mutex_);
  std::vector<UINT> ids;
  for (const auto& m : messages_)
    if (m.window == window) ids.push_back(m.message);
  return ids;
}

std::vector<std::pair<int, int>> WindowRecorder::Commands() const {
  std::lock_guard lock(mutex_);
  std::vector<std::pair<int, int>> commands;
  for (const auto& m : messages_)
    if (m.message == WM_COMMAND) commands.emplace_back(LOWORD(m.wParam), HIWORD(m.wParam));
  return commands;
}

void WindowRecorder::Clear() {
  std::lock_guard lock(mutex_);
  messages_.clear();
}
