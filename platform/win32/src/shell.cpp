#include "win32/shell.h"

#include "win32/memory.h"
#include "win32/unicode.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace win32 {
namespace {

constexpr int kDefaultResult = 42;

struct ShellState {
  std::mutex mutex;
  std::vector<ShellRequest> log;
  int result = kDefaultResult;
};

ShellState& State() {
  static ShellState state;
  return state;
}

std::wstring Text(LPCWSTR text) { return text != nullptr ? text : L""; }

// The names of a CF_HDROP block, read without leaving the block.
std::vector<std::wstring> DroppedNames(HDROP drop) {
  std::vector<std::wstring> names;
  const SIZE_T size = GlobalSize(drop);
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(drop));
  if (bytes == nullptr) return names;
  DROPFILES header{};
  if (size >= sizeof header) std::memcpy(&header, bytes, sizeof header);
  // A list said to start inside the header holds no names.
  const size_t unit = header.fWide ? sizeof(wchar_t) : 1;
  size_t at = size >= sizeof header && header.pFiles >= sizeof header ? header.pFiles : size;
  std::wstring wide;
  std::string narrow;
  for (; at + unit <= size; at += unit) {
    wchar_t c = 0;
    if (header.fWide) std::memcpy(&c, bytes + at, sizeof c);
    else c = bytes[at];
    if (c != 0) {
      if (header.fWide) wide += c;
      else narrow += static_cast<char>(c);
      continue;
    }
    if (wide.empty() && narrow.empty()) break;  // the empty name ends the list
    names.push_back(header.fWide ? wide : FromUtf8(narrow));
    wide.clear();
    narrow.clear();
  }
  GlobalUnlock(drop);
  return names;  // a name that runs off the end of the block is dropped
}

}  // namespace

std::vector<ShellRequest> ShellLog() {
  ShellState& state = State();
  std::lock_guard lock(state.mutex);
  return state.log;
}

void ResetShellLog() {
  ShellState& state = State();
  std::lock_guard lock(state.mutex);
  state.log.clear();
  state.result = kDefaultResult;
}

void SetShellExecuteResult(int result) {
  ShellState& state = State();
  std::lock_guard lock(state.mutex);
  state.result = result;
}

}  // namespace win32

HINSTANCE WINAPI ShellExecuteW(HWND window, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters,
                               LPCWSTR directory, INT show) {
  win32::ShellState& state = win32::State();
  std::lock_guard lock(state.mutex);
  state.log.push_back({window, win32::Text(operation), win32::Text(file), win32::Text(parameters),
                       win32::Text(directory), show});
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(state.result));
}

UINT WINAPI DragQueryFileW(HDROP drop, UINT index, LPWSTR file, UINT size) {
  const std::vector<std::wstring> names = win32::DroppedNames(drop);
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(names.size());
  if (index >= names.size()) return 0;
  const std::wstring& name = names[index];
  if (file == nullptr) return static_cast<UINT>(name.size());
  if (size == 0) return 0;
  const size_t n = std::min<size_t>(name.size(), size - 1);
  std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n), file);
  file[n] = 0;
  return static_cast<UINT>(n);
}

void WINAPI DragFinish(HDROP drop) { GlobalFree(drop); }
