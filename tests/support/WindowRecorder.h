// Windows of a test class that record every message they receive. A
// handler may answer a message itself; everything else goes to
// DefWindowProc.
#pragma once

#include <windows.h>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

struct RecordedMessage {
  HWND window = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

class WindowRecorder {
 public:
  using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

  WindowRecorder();
  // Detaches the windows it made and destroys those of the calling thread.
  ~WindowRecorder();
  WindowRecorder(const WindowRecorder&) = delete;
  WindowRecorder& operator=(const WindowRecorder&) = delete;

  // A window of the recording class on the calling thread; a child window
  // when style has WS_CHILD (id is then its control id).
  HWND Create(DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr, int id = 0, const wchar_t* text = L"",
              RECT rect = RECT{10, 20, 410, 320});

  void SetHandler(Handler handler);
  // Drops the handlers of every live recorder. A handler usually captures
  // the test body's locals, so once the body has ended (before the windows
  // are destroyed at tear-down) none may run.
  static void DropAllHandlers();
  std::vector<RecordedMessage> Messages() const;
  // The message ids one window received, in order.
  std::vector<UINT> MessagesOf(HWND window) const;
  // (control id, notification code) of every WM_COMMAND received.
  std::vector<std::pair<int, int>> Commands() const;
  void Clear();

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  mutable std::mutex mutex_;
  std::vector<RecordedMessage> messages_;
  std::vector<HWND> created_;
  Handler handler_;
};
