/*
 * Answers shell calls inside the process: ShellExecuteW logs its request and returns a preset
 * result, dropped-file blocks are built and read back, paths and item lists are converted both
 * ways, and shortcuts are stored as small text files. SHBrowseForFolderW creates a window, lets
 * the caller's callback talk to it, then takes the choice from ScriptedUser. The folder browser,
 * the shell link and the ID list array share one item encoding, which PathOfList decodes. Task
 * blocks come from CoTaskMemAlloc and go back through CoTaskMemFree; dropped-file blocks and ID
 * list arrays are global memory. One mutex guards the launch log and result.
 */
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
#include <atomic>
#include <malloc.h>
#include <mutex>

namespace win32 {
namespace {

// ShellExecute callers take a value above 32 as success, so a test that sets nothing sees its
// launches succeed.
constexpr int kDefaultResult = 42;

struct ShellState {
  // Guards both log and result; take it before touching either one.
  std::mutex mutex;
  std::vector<ShellRequest> log;
  int result = kDefaultResult;
};

// The state is built on first use, so a call made during another file's static initialization
// still finds it ready.
ShellState& State() {
  static ShellState state;
  return state;
}

// Building a std::wstring from a null pointer is undefined, so null becomes an empty string. The
// log therefore cannot tell a null argument from an empty one.
std::wstring Text(LPCWSTR text) { return text != nullptr ? text : L""; }

// The names of a CF_HDROP block, read without leaving the block.
std::vector<std::wstring> DroppedNames(HDROP drop) {
  std::vector<std::wstring> names;
  // The block's real size bounds every read below; the offset in the header is checked against it
  // rather than believed.
  const SIZE_T size = GlobalSize(drop);
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(drop));
  if (bytes == nullptr) return names;
  DROPFILES header{};
  // A block shorter than the header leaves the zeroed header in place, and the start offset then
  // becomes size, so the loop never runs.
  if (size >= sizeof header) std::memcpy(&header, bytes, sizeof header);
  // A list said to start inside the header holds no names.
  const size_t unit = header.fWide ? sizeof(wchar_t) : 1;
  size_t at = size >= sizeof header && header.pFiles >= sizeof header ? header.pFiles : size;
  std::wstring wide;
  std::string narrow;
  // Walks one character at a time, two or four bytes for wide text depending on wchar_t and one
  // byte for narrow text. The test on at + unit keeps a partial last character from being read.
  for (; at + unit <= size; at += unit) {
    wchar_t c = 0;
    // The list may start at any byte offset, so the character is copied out instead of read
    // through a possibly misaligned pointer.
    if (header.fWide) std::memcpy(&c, bytes + at, sizeof c);
    else c = bytes[at];
    if (c != 0) {
      if (header.fWide) wide += c;
      else narrow += static_cast<char>(c);
      continue;
    }
    if (wide.empty() && narrow.empty()) break;  // the empty name ends the list
    // Narrow names are collected as raw bytes and decoded only when complete, because one UTF-8
    // character may span several bytes.
    names.push_back(header.fWide ? wide : FromUtf8(narrow));
    wide.clear();
    narrow.clear();
  }
  GlobalUnlock(drop);
  return names;  // a name that runs off the end of the block is dropped
}

}  // namespace

// Returns a copy made under the lock, so the caller can walk it while other threads go on
// launching.
std::vector<ShellRequest> ShellLog() {
  ShellState& state = State();
  std::lock_guard lock(state.mutex);
  return state.log;
}

// Restores the default result as well as emptying the log, so a result set by one test does not
// leak into the next.
void ResetShellLog() {
  ShellState& state = State();
  std::lock_guard lock(state.mutex);
  state.log.clear();
  state.result = kDefaultResult;
}

// Applies to every later ShellExecuteW call until it is set again or ResetShellLog runs.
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
    // The log entry and the result are handled under one lock. The scope closes before Notice is
    // called, so whatever Notice runs can take this non-recursive mutex again, for example through
    // ShellLog.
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
  // Widening through INT_PTR first gives the integer the width of a handle before it is
  // reinterpreted as one.
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(result));
}

// Parses the block afresh on each call, so no state is kept between queries. Index 0xFFFFFFFF asks
// for the number of names, and a null buffer asks for a name's length without its terminator, so a
// caller must allocate one more character than it is told.
UINT WINAPI DragQueryFileW(HDROP drop, UINT index, LPWSTR file, UINT size) {
  const std::vector<std::wstring> names = win32::DroppedNames(drop);
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(names.size());
  if (index >= names.size()) return 0;
  const std::wstring& name = names[index];
  if (file == nullptr) return static_cast<UINT>(name.size());
  // Without this return, size - 1 below would wrap to a huge unsigned value and the copy would run
  // past the buffer.
  if (size == 0) return 0;
  // One place is kept for the terminator: an 8-character name and a 5-character buffer give 4
  // copied characters and a return value of 4.
  const size_t n = std::min<size_t>(name.size(), size - 1);
  std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n), file);
  file[n] = 0;
  return static_cast<UINT>(n);
}

// Frees the block itself, so the handle must not be queried or freed again afterwards.
void WINAPI DragFinish(HDROP drop) { GlobalFree(drop); }

// ---- Item lists

LPVOID WINAPI CoTaskMemAlloc(SIZE_T size) { return std::malloc(size == 0 ? 1 : size); }
// Takes only blocks from the malloc family, which CoTaskMemAlloc and the task allocator both use.
// Null is allowed, as free ignores it.
void WINAPI CoTaskMemFree(LPVOID block) { std::free(block); }
void WINAPI ILFree(LPITEMIDLIST list) { CoTaskMemFree(list); }

namespace win32 {
namespace {

// char16_t keeps each unit at two bytes whatever the width of wchar_t, so the marker always fills
// 10 bytes, its zero included.
constexpr char16_t kFileSystemMarker[5] = {u'*', u'F', u'S', u'*', 0};
// Byte offsets within one item. The first two bytes hold the item's total size, so the marker
// covers bytes 2 to 11 and none of the fields below overlap; bytes that no field covers stay zero.
constexpr size_t kMarkerAt = 2;
constexpr size_t kKindAt = 18;
constexpr size_t kSubKindAt = 22;
constexpr size_t kNameLengthAt = 46;
constexpr size_t kNameAt = 54;

// Writes the low byte first whatever the host's byte order, and needs no alignment: 258 is stored
// as 2, 1, 0, 0. The unsigned copy makes the shifts well defined for negative values such as -1.
void PutLe32(BYTE* at, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>(v >> (8 * i));
}

// Inverse of PutLe32. Assembling in uint32_t keeps the shift by 24 from overflowing a signed int.
int32_t Le32(const BYTE* at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(at[i]) << (8 * i);
  return static_cast<int32_t>(v);
}

// The components of a Windows path: "Z:", "tmp", "a.rpc".
std::vector<std::string> Components(const std::wstring& path) {
  std::vector<std::string> parts;
  std::wstring part;
  for (wchar_t c : path) {
    // Both slashes separate, and the empty parts between or around them are dropped, so Z:\\tmp/
    // gives just Z: and tmp.
    if (c == L'\\' || c == L'/') {
      if (!part.empty()) parts.push_back(ToUtf8(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(ToUtf8(part));
  return parts;
}

// The bytes of one file-system item for a component.
std::vector<BYTE> FileSystemItem(const std::string& name) {
  // The size is the fixed part, the UTF-8 name and one zero byte: tmp makes 54 + 3 + 1 = 58 bytes.
  std::vector<BYTE> item(kNameAt + name.size() + 1, 0);
  // The size must fit in 16 bits. Callers keep paths below MAX_PATH, so even four UTF-8 bytes per
  // character stay far under 65535.
  const auto count = static_cast<USHORT>(item.size());
  item[0] = static_cast<BYTE>(count & 0xff);
  item[1] = static_cast<BYTE>(count >> 8);
  std::memcpy(item.data() + kMarkerAt, kFileSystemMarker, sizeof kFileSystemMarker);
  PutLe32(item.data() + kKindAt, -1);
  PutLe32(item.data() + kSubKindAt, -1);
  PutLe32(item.data() + kNameLengthAt, static_cast<int32_t>(name.size()));
  std::memcpy(item.data() + kNameAt, name.data(), name.size());
  return item;
}

// A list of the items' bytes with its terminator, from the task allocator.
LPITEMIDLIST ListOf(const std::vector<std::vector<BYTE>>& items) {
  // Starts at 2 for the zero size field that ends the list; the readers stop on it.
  size_t size = 2;
  for (const auto& item : items) size += item.size();
  auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(size));
  if (bytes == nullptr) return nullptr;
  size_t at = 0;
  for (const auto& item : items) {
    std::memcpy(bytes + at, item.data(), item.size());
    at += item.size();
  }
  bytes[at] = bytes[at + 1] = 0;
  return reinterpret_cast<LPITEMIDLIST>(bytes);
}

USHORT CountOf(const BYTE* item) { return static_cast<USHORT>(item[0] | item[1] << 8); }

// The name of a file-system item, or nothing for any other item.
bool FileSystemName(const BYTE* item, std::wstring& name) {
  const size_t count = CountOf(item);
  // The size test comes first, since it ensures the item is long enough to hold the marker and the
  // length field read after it.
  if (count < kNameAt + 1 || std::memcmp(item + kMarkerAt, kFileSystemMarker, sizeof kFileSystemMarker) != 0)
    return false;
  const int32_t length = Le32(item + kNameLengthAt);
  // The name and its closing zero must both fit in the item: with a size of 58, lengths 1 to 3
  // pass and 4 is refused.
  if (length <= 0 || static_cast<size_t>(length) > count - kNameAt - 1) return false;
  name = FromUtf8(std::string_view(reinterpret_cast<const char*>(item + kNameAt), static_cast<size_t>(length)));
  return true;
}

// The path of a list of file-system items; empty for any other list.
std::wstring PathOfList(PCIDLIST_ABSOLUTE list) {
  if (list == nullptr) return {};
  std::wstring path;
  const auto* at = reinterpret_cast<const BYTE*>(list);
  // Each item's own size leads to the next one, and a size of zero ends the walk. A single item of
  // another kind empties the whole result, so callers never get a partial path.
  for (USHORT count = CountOf(at); count != 0; at += count, count = CountOf(at)) {
    std::wstring name;
    if (!FileSystemName(at, name)) return {};
    if (!path.empty()) path += L'\\';
    path += name;
  }
  if (path.size() == 2 && path[1] == L':') path += L'\\';  // a drive alone is its root
  return path;
}

}  // namespace
}  // namespace win32

// Returns a list the caller must release with ILFree or CoTaskMemFree. Null comes back for a null
// or empty path, for 260 characters or more, for a path made only of separators, and when
// allocation fails.
PIDLIST_ABSOLUTE WINAPI ILCreateFromPathW(LPCWSTR path) {
  if (path == nullptr || path[0] == 0 || std::wcslen(path) >= MAX_PATH) return nullptr;
  std::vector<std::vector<BYTE>> items;
  for (const std::string& part : win32::Components(path)) items.push_back(win32::FileSystemItem(part));
  if (items.empty()) return nullptr;
  return win32::ListOf(items);
}

// Counts bytes including the two-byte terminator: the items for Z: and tmp give 57 + 58 + 2 = 117.
// A null list is 0, while an empty one is 2.
UINT WINAPI ILGetSize(PCUIDLIST_RELATIVE list) {
  if (list == nullptr) return 0;
  const auto* bytes = reinterpret_cast<const BYTE*>(list);
  size_t size = 0;
  for (USHORT count = win32::CountOf(bytes); count != 0; count = win32::CountOf(bytes + size)) size += count;
  return static_cast<UINT>(size + 2);
}

// The buffer must have room for MAX_PATH characters, as no size is passed. It is set to an empty
// string first, so a FALSE return does not leave old text behind.
BOOL WINAPI SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path) {
  if (path == nullptr) return FALSE;
  path[0] = 0;
  const std::wstring found = win32::PathOfList(list);
  if (found.empty() || found.size() >= MAX_PATH) return FALSE;
  std::copy(found.begin(), found.end(), path);
  path[found.size()] = 0;
  return TRUE;
}

namespace {

constexpr wchar_t kBrowseClass[] = L"headless.BrowseForFolder";
// Points at the selection string of the browse call now running on this thread, and is null when
// there is none. It is thread-local because a window's messages are handled on the thread that
// created it.
thread_local std::wstring* t_browse_selection = nullptr;

LRESULT CALLBACK BrowseWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The pointer is null outside a browse call, and the message then falls through to the default
  // handling. A null path sent with wParam TRUE reaches PathOfList as a null list and clears the
  // selection.
  if (message == BFFM_SETSELECTIONW && t_browse_selection != nullptr) {
    // wParam TRUE: lParam is a path; FALSE: an item list.
    const wchar_t* path = wParam ? reinterpret_cast<LPCWSTR>(lParam)
                                 : nullptr;
    *t_browse_selection = path != nullptr ? path : win32::PathOfList(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam));
    return TRUE;
  }
  // Accepted so the callback sees success, but the text is not kept.
  if (message == BFFM_SETSTATUSTEXTW) return TRUE;
  return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterBrowseClass() {
  // Window classes are registered per process, so concurrent first calls must register this one a
  // single time.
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
  // A callback may open another browse on the same thread; the inner call puts this pointer back
  // so that the outer one keeps collecting its own selection.
  std::wstring* saved = t_browse_selection;
  t_browse_selection = &selection;
  HWND window = CreateWindowExW(0, kBrowseClass, L"Browse For Folder", WS_POPUP | WS_CAPTION, 0, 0, 320, 400,
                                info->hwndOwner, nullptr, nullptr, nullptr);
  // The callback runs before anything is recorded, since this is where it may send a starting
  // selection or change the caption; both are read back below.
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
  // Takes the scripted answer only after the callback has run. No answer counts as a cancel, and
  // shown.scripted tells that case from a scripted cancel.
  const auto answer = headless::ScriptedUser::TakeFolderAnswer();
  shown.scripted = answer.has_value();
  // An empty path or one of MAX_PATH characters or more is also treated as a cancel.
  const bool chosen = answer && !answer->cancel && !answer->paths.empty() && !answer->paths[0].empty() &&
                      answer->paths[0].size() < MAX_PATH;
  shown.result = chosen ? IDOK : IDCANCEL;
  if (chosen) shown.answer = answer->paths[0];
  headless::ScriptedUser::Notice(shown);
  if (window != nullptr) DestroyWindow(window);
  // Restored after DestroyWindow, so messages sent during destruction still find a live string,
  // and before selection goes out of scope.
  t_browse_selection = saved;
  if (!chosen) return nullptr;
  PIDLIST_ABSOLUTE list = ILCreateFromPathW(answer->paths[0].c_str());
  if (list == nullptr) return nullptr;
  if (info->pszDisplayName != nullptr) {
    const std::wstring& path = answer->paths[0];
    const size_t slash = path.find_last_of(L"\\/", path.size() >= 2 ? path.size() - 2 : 0);
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    while (!name.empty() && (name.back() == L'\\' || name.back() == L'/')) name.pop_back();
    // The caller's display buffer holds MAX_PATH characters, terminator included.
    name.resize(std::min<size_t>(name.size(), MAX_PATH - 1));
    std::copy(name.begin(), name.end(), info->pszDisplayName);
    info->pszDisplayName[name.size()] = 0;
  }
  return list;
}


// ---- The task allocator

const IID IID_IMalloc = {0x00000002, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IShellLinkW = {0x000214F9, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const CLSID CLSID_ShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace win32 {
namespace {

const IID kIIDUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// Read only by SHGetMalloc; CoTaskMemAlloc and CoTaskMemFree keep working when it is false.
std::atomic<bool> g_allocatorAvailable{true};

// IMalloc over the same heap as CoTaskMemAlloc, so a block from either can be freed through the
// other.
class TaskAllocator final : public IMalloc {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = riid == IID_IMalloc || riid == kIIDUnknown ? this : nullptr;
    return *object != nullptr ? S_OK : E_NOINTERFACE;
  }
  // One object for the process: references are not counted.
  ULONG AddRef() override { return 2; }
  // The constant counts match an object with static storage: no number of Release calls destroys
  // it.
  ULONG Release() override { return 1; }
  void* Alloc(SIZE_T size) override { return CoTaskMemAlloc(size); }
  void* Realloc(void* block, SIZE_T size) override { return std::realloc(block, size == 0 ? 1 : size); }
  void Free(void* block) override { CoTaskMemFree(block); }
  // The C library reports the usable size, which may be larger than the size asked for.
  SIZE_T GetSize(void* block) override { return block != nullptr ? malloc_usable_size(block) : static_cast<SIZE_T>(-1); }
  // Minus one is IMalloc's answer for being unable to tell who allocated a block.
  int DidAlloc(void*) override { return -1; }
  void HeapMinimize() override {}
};

TaskAllocator g_taskAllocator;

constexpr char kShortcutHeader[] = "[QuarnShortcut]\n";
constexpr char kShortcutTarget[] = "Target=";
// Applies to reading. The longest target WriteShortcutFile accepts, 259 characters at up to four
// bytes each plus 24 bytes of framing, stays well below it.
constexpr size_t kShortcutLimit = 4096;

std::string ShortcutText(const std::wstring& target) {
  return std::string(kShortcutHeader) + kShortcutTarget + ToUtf8(target) + "\n";
}

// The target a shortcut file's text names; empty when the text is not one.
std::wstring ShortcutTargetOf(const std::string& text) {
  const std::string header(kShortcutHeader);
  const std::string key(kShortcutTarget);
  if (text.compare(0, header.size(), header) != 0) return {};
  const size_t at = header.size();
  // Comparing at this position cannot throw, because the header matched and the text is thus at
  // least that long.
  if (text.compare(at, key.size(), key) != 0) return {};
  const size_t end = text.find('\n', at);
  // The first newline after the key must be the file's last byte, so extra lines or a missing line
  // end reject the file.
  if (end == std::string::npos || end + 1 != text.size()) return {};
  // For the target Z:\a the key starts at 16 and the newline is at 27, so the value starts at 23
  // and is 27 - 16 - 7 = 4 bytes long.
  const std::wstring target = FromUtf8(std::string_view(text).substr(at + key.size(), end - at - key.size()));
  if (target.empty() || target.size() >= MAX_PATH) return {};
  for (wchar_t c : target)
    if (c < 0x20 || c == 0x7f) return {};
  return target;
}

bool ReadSmallFile(const std::wstring& path, std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // The one spare byte reveals an oversized file: reading 4097 bytes means it is over the limit,
  // without asking for its size.
  char buffer[kShortcutLimit + 1];
  DWORD read = 0;
  const BOOL ok = ReadFile(file, buffer, sizeof buffer, &read, nullptr);
  CloseHandle(file);
  if (!ok || read > kShortcutLimit) return false;
  bytes.assign(buffer, read);
  return true;
}

bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // Closing can report a write error that came late, so its result counts towards success.
  const BOOL closed = CloseHandle(file);
  return ok && closed && written == bytes.size();
}

// The shell link object: a target path, kept in the stand-in's shortcut
// file form.
class ShellLink final : public IShellLinkW, public IPersistFile {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    // Each interface has its own base subobject, so the cast must name the right one. IUnknown is
    // answered through IShellLinkW every time, which gives the object one stable identity.
    if (riid == IID_IShellLinkW || riid == kIIDUnknown) *object = static_cast<IShellLinkW*>(this);
    else if (riid == IID_IPersistFile) *object = static_cast<IPersistFile*>(this);
    else *object = nullptr;
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_references; }
  // The count is copied before the delete because the member is gone afterwards.
  ULONG Release() override {
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
  }

  // Truncates to fit and always terminates. With no target set it writes an empty string and
  // returns S_FALSE, which still passes a SUCCEEDED test.
  HRESULT GetPath(LPWSTR file, int size, WIN32_FIND_DATAW*, DWORD) override {
    if (file == nullptr || size <= 0) return E_INVALIDARG;
    const size_t n = std::min<size_t>(m_target.size(), static_cast<size_t>(size) - 1);
    std::copy(m_target.begin(), m_target.begin() + static_cast<std::ptrdiff_t>(n), file);
    file[n] = 0;
    return m_target.empty() ? S_FALSE : S_OK;
  }
  // The caller owns the new list and frees it through the task allocator.
  HRESULT GetIDList(PIDLIST_ABSOLUTE* list) override {
    if (list == nullptr) return E_POINTER;
    *list = m_target.empty() ? nullptr : ILCreateFromPathW(m_target.c_str());
    if (m_target.empty()) return S_FALSE;
    return *list != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT SetIDList(PCIDLIST_ABSOLUTE list) override {
    const std::wstring path = PathOfList(list);
    if (path.empty()) return E_INVALIDARG;
    m_target = path;
    return S_OK;
  }
  HRESULT SetPath(LPCWSTR file) override {
    if (file == nullptr || file[0] == 0 || std::wcslen(file) >= MAX_PATH) return E_INVALIDARG;
    m_target = file;
    return S_OK;
  }
  // Only checks that the target exists; it does not search for a moved file or change the target.
  HRESULT Resolve(HWND, DWORD) override {
    if (m_target.empty()) return E_FAIL;
    return GetFileAttributesW(m_target.c_str()) != INVALID_FILE_ATTRIBUTES ? S_OK : E_FAIL;
  }

  HRESULT Load(LPCWSTR fileName, DWORD) override {
    std::string bytes;
    if (fileName == nullptr || !ReadSmallFile(fileName, bytes)) return E_FAIL;
    const std::wstring target = ShortcutTargetOf(bytes);
    if (target.empty()) return E_FAIL;
    // Assigned only after the file has parsed, so a failed Load keeps the earlier target.
    m_target = target;
    return S_OK;
  }
  HRESULT Save(LPCWSTR fileName, BOOL) override {
    if (fileName == nullptr || m_target.empty()) return E_FAIL;
    return WriteWholeFile(fileName, ShortcutText(m_target)) ? S_OK : E_FAIL;
  }

 private:
  // Starts at one for the creator, who must release that reference.
  ULONG m_references = 1;
  std::wstring m_target;
};

}  // namespace

void SetShellAllocatorAvailable(bool available) { g_allocatorAvailable = available; }

bool WriteShortcutFile(const std::wstring& linkPath, const std::wstring& targetPath) {
  if (targetPath.empty() || targetPath.size() >= MAX_PATH) return false;
  return WriteWholeFile(linkPath, ShortcutText(targetPath));
}

// Builds one global block: a count, an offset for the parent and for each item, then the lists
// themselves. Returns null for no paths, for a path that is empty, too long or only separators,
// and when memory runs out. The caller owns the unlocked block.
HGLOBAL MakeShellIdListArray(const std::vector<std::wstring>& paths) {
  if (paths.empty()) return nullptr;
  // The folder of the first path is the parent of every item under it.
  std::wstring folder = paths[0];
  const size_t slash = folder.find_last_of(L"\\/");
  folder = slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
  std::vector<std::vector<BYTE>> lists;
  const auto listBytes = [](const std::vector<std::string>& parts) {
    std::vector<BYTE> bytes;
    for (const std::string& part : parts) {
      const std::vector<BYTE> item = FileSystemItem(part);
      bytes.insert(bytes.end(), item.begin(), item.end());
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
  };
  const std::vector<std::string> parentParts = Components(folder);
  bool allUnder = !parentParts.empty();
  std::vector<std::vector<std::string>> itemParts;
  for (const std::wstring& path : paths) {
    if (path.empty() || path.size() >= MAX_PATH) return nullptr;
    std::vector<std::string> parts = Components(path);
    if (parts.empty()) return nullptr;
    // The length test must come first: it keeps std::equal within parts, and it refuses the parent
    // folder itself, which would leave an empty relative list. Names are compared without regard
    // to case.
    const bool under = parts.size() > parentParts.size() &&
                       std::equal(parentParts.begin(), parentParts.end(), parts.begin(),
                                  [](const std::string& a, const std::string& b) {
                                    return EqualNoCase(FromUtf8(a), FromUtf8(b));
                                  });
    allUnder = allUnder && under;
    itemParts.push_back(std::move(parts));
  }
  // Items under one folder are relative to it; else the parent is the
  // desktop and each item keeps its whole path.
  lists.push_back(listBytes(allUnder ? parentParts : std::vector<std::string>()));
  for (auto& parts : itemParts) {
    if (allUnder) parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(parentParts.size()));
    lists.push_back(listBytes(parts));
  }
  // One UINT for the count plus one offset per list, the parent's included. For Z:\tmp\a and
  // Z:\tmp\b that is 4 * (1 + 3) = 16, so the parent starts at 16 and, being 117 bytes long, puts
  // the first item at 133.
  const size_t header = sizeof(UINT) * (1 + lists.size());
  size_t size = header;
  for (const auto& list : lists) size += list.size();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (block == nullptr) return nullptr;
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  if (bytes == nullptr) {
    GlobalFree(block);
    return nullptr;
  }
  // Counts the items only, so there is one more offset than this number says.
  const UINT count = static_cast<UINT>(paths.size());
  std::memcpy(bytes, &count, sizeof count);
  size_t at = header;
  for (size_t i = 0; i < lists.size(); ++i) {
    const UINT offset = static_cast<UINT>(at);
    std::memcpy(bytes + sizeof(UINT) * (1 + i), &offset, sizeof offset);
    std::memcpy(bytes + at, lists[i].data(), lists[i].size());
    at += lists[i].size();
  }
  GlobalUnlock(block);
  return block;
}

HGLOBAL MakeDropFiles(const std::vector<std::wstring>& paths) {
  // Starts at one for the extra zero that ends the list; each path adds its length and its own
  // zero. Two 4-character paths need 1 + 5 + 5 = 11 characters.
  size_t units = 1;
  for (const std::wstring& path : paths) units += path.size() + 1;
  const size_t size = sizeof(DROPFILES) + units * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (block == nullptr) return nullptr;
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  if (bytes == nullptr) {
    GlobalFree(block);
    return nullptr;
  }
  DROPFILES header{};
  // The names follow the header directly, which is the lowest offset DroppedNames accepts.
  header.pFiles = sizeof(DROPFILES);
  header.fWide = TRUE;
  std::memcpy(bytes, &header, sizeof header);
  auto* names = reinterpret_cast<wchar_t*>(bytes + sizeof(DROPFILES));
  for (const std::wstring& path : paths) {
    std::copy(path.begin(), path.end(), names);
    names += path.size();
    *names++ = 0;
  }
  *names = 0;
  GlobalUnlock(block);
  return block;
}

}  // namespace win32

HRESULT WINAPI SHGetMalloc(LPMALLOC* malloc) {
  if (malloc == nullptr) return E_POINTER;
  *malloc = nullptr;
  // The out pointer has already been cleared, so a caller that ignores the failure does not keep
  // an old value.
  if (!win32::g_allocatorAvailable) return E_FAIL;
  *malloc = &win32::g_taskAllocator;
  return S_OK;
}

HRESULT WINAPI CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  if (clsid != CLSID_ShellLink || (context & CLSCTX_INPROC_SERVER) == 0) return REGDB_E_CLASSNOTREG;
  auto* link = new win32::ShellLink;
  const HRESULT result = link->QueryInterface(iid, object);
  // Drops the creation reference. After a successful QueryInterface the caller holds the only one
  // left; after a failed one this deletes the object.
  link->Release();
  return result;
}
