#include "win32/shell.h"

#include "win32/memory.h"
#include "win32/dialogs.h"
#include "win32/messages.h"
#include "win32/scripted_user.h"
#include "win32/unicode.h"
#include "win32/windowing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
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
  int result = 0;
  {
    std::lock_guard lock(state.mutex);
    state.log.push_back({window, win32::Text(operation), win32::Text(file), win32::Text(parameters),
                         win32::Text(directory), show});
    result = state.result;
  }
  headless::Shown entry;
  entry.kind = headless::ShownKind::Shell;
  entry.owner = window;
  entry.caption = win32::Text(operation);
  entry.text = win32::Text(file);
  entry.answer = win32::Text(parameters);
  entry.result = result;
  headless::ScriptedUser::Notice(std::move(entry));
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(result));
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

// ---- The folder dialog

struct _ITEMIDLIST {
  wchar_t path[MAX_PATH];
};

LPVOID WINAPI CoTaskMemAlloc(SIZE_T size) { return std::malloc(size == 0 ? 1 : size); }
void WINAPI CoTaskMemFree(LPVOID block) { std::free(block); }
void WINAPI ILFree(LPITEMIDLIST list) { CoTaskMemFree(list); }

namespace {

constexpr wchar_t kBrowseClass[] = L"headless.BrowseForFolder";
thread_local std::wstring* t_browse_selection = nullptr;

LRESULT CALLBACK BrowseWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == BFFM_SETSELECTIONW && t_browse_selection != nullptr) {
    // wParam TRUE: lParam is a path; FALSE: an item list.
    const wchar_t* path = wParam ? reinterpret_cast<LPCWSTR>(lParam)
                                 : (lParam ? reinterpret_cast<const ITEMIDLIST*>(lParam)->path : nullptr);
    *t_browse_selection = path != nullptr ? path : L"";
    return TRUE;
  }
  if (message == BFFM_SETSTATUSTEXTW) return TRUE;
  return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterBrowseClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = BrowseWindowProc;
    wc.lpszClassName = kBrowseClass;
    RegisterClassW(&wc);
  });
}

}  // namespace

PIDLIST_ABSOLUTE WINAPI SHBrowseForFolderW(LPBROWSEINFOW info) {
  if (info == nullptr) return nullptr;
  RegisterBrowseClass();
  std::wstring selection;
  std::wstring* saved = t_browse_selection;
  t_browse_selection = &selection;
  HWND window = CreateWindowExW(0, kBrowseClass, L"Browse For Folder", WS_POPUP | WS_CAPTION, 0, 0, 320, 400,
                                info->hwndOwner, nullptr, nullptr, nullptr);
  if (window != nullptr && info->lpfn != nullptr) info->lpfn(window, BFFM_INITIALIZED, 0, info->lParam);
  headless::Shown shown;
  shown.kind = headless::ShownKind::Folder;
  shown.owner = info->hwndOwner;
  if (window != nullptr) {
    wchar_t caption[256] = {};
    GetWindowTextW(window, caption, 256);
    shown.caption = caption;
  }
  shown.text = info->lpszTitle != nullptr ? info->lpszTitle : L"";
  shown.flags = info->ulFlags;
  shown.folder = selection;
  const auto answer = headless::ScriptedUser::TakeFolderAnswer();
  shown.scripted = answer.has_value();
  const bool chosen = answer && !answer->cancel && !answer->paths.empty() && !answer->paths[0].empty() &&
                      answer->paths[0].size() < MAX_PATH;
  shown.result = chosen ? IDOK : IDCANCEL;
  if (chosen) shown.answer = answer->paths[0];
  headless::ScriptedUser::Record(shown);
  if (window != nullptr) DestroyWindow(window);
  t_browse_selection = saved;
  if (!chosen) return nullptr;
  auto* list = static_cast<ITEMIDLIST*>(CoTaskMemAlloc(sizeof(ITEMIDLIST)));
  if (list == nullptr) return nullptr;
  std::fill(std::begin(list->path), std::end(list->path), L'\0');
  std::copy(answer->paths[0].begin(), answer->paths[0].end(), list->path);
  if (info->pszDisplayName != nullptr) {
    const std::wstring& path = answer->paths[0];
    const size_t slash = path.find_last_of(L"\\/", path.size() >= 2 ? path.size() - 2 : 0);
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    while (!name.empty() && (name.back() == L'\\' || name.back() == L'/')) name.pop_back();
    name.resize(std::min<size_t>(name.size(), MAX_PATH - 1));
    std::copy(name.begin(), name.end(), info->pszDisplayName);
    info->pszDisplayName[name.size()] = 0;
  }
  return list;
}

BOOL WINAPI SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path) {
  if (list == nullptr || path == nullptr) return FALSE;
  std::copy(std::begin(list->path), std::end(list->path), path);
  path[MAX_PATH - 1] = 0;
  return path[0] != 0 ? TRUE : FALSE;
}
