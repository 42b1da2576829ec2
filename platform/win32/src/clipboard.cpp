/*
 * Keeps one process-wide clipboard: a list of format and handle pairs guarded by a mutex, with the
 * thread that has it open and the window that owns it. A program opens it, empties it to become
 * the owner, sets data and closes it; reading data also needs it open, while asking what is
 * available does not. Text and picture formats that were not set are still offered, and are made
 * when GetClipboardData first asks for them. What is made is kept as a marked entry until new data
 * of the same family or a clearing drops it. The mutex is not recursive, so the helpers expect the
 * caller to hold it and must not call the public functions.
 */
#include "win32/clipboard.h"

#include "gdi_internal.h"
#include "memory_internal.h"
#include "win32/errors.h"
#include "win32/memory.h"
#include "win32/unicode.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace win32 {
namespace {

// The clipboard owns data and releases it through FreeData. data may be null when SetClipboardData
// was given null: the format is then listed, but cannot serve as a source for conversion.
struct Entry {
  UINT format = 0;
  HANDLE data = nullptr;
  bool converted = false;  // made by the clipboard from another text format
};

struct Clipboard {
  std::mutex mutex;
  // Opening belongs to a thread, not to a window: openWindow may be null while the clipboard is
  // open, so this field alone decides.
  std::optional<std::thread::id> openBy;
  HWND openWindow = nullptr;
  HWND owner = nullptr;
  std::vector<Entry> entries;
  DWORD sequence = 0;

  // Points into the vector, so the result is invalid once an entry is added or erased.
  Entry* Find(UINT format) {
    for (Entry& entry : entries)
      if (entry.format == format) return &entry;
    return nullptr;
  }

  bool OpenedHere() const { return openBy && *openBy == std::this_thread::get_id(); }
};

Clipboard& TheClipboard() {
  static Clipboard clipboard;
  return clipboard;
}

bool IsTextFormat(UINT format) { return format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT; }
bool IsPictureFormat(UINT format) { return format == CF_BITMAP || format == CF_DIB; }

// Formats that stand in for each other: each is offered in place of the
// others and converted on demand.
bool SameFamily(UINT a, UINT b) {
  return (IsTextFormat(a) && IsTextFormat(b)) || (IsPictureFormat(a) && IsPictureFormat(b));
}

// How a handle is released depends on its format, so the format must be the one it was stored
// under. A bitmap is a GDI object and would not be released by GlobalFree.
void FreeData(UINT format, HANDLE data) {
  if (data == nullptr) return;
  switch (format) {
    case CF_BITMAP:
    case CF_PALETTE:
    case CF_DSPBITMAP:
      DeleteObject(data);  // the clipboard owns the GDI objects it was given
      return;
    case CF_ENHMETAFILE:
    case CF_DSPENHMETAFILE:
      return;  // no metafiles here
    default:
      if (format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST) return;
      // Only real global memory is freed; a program may have stored some other value under its own
      // format.
      if (IsGlobalHandle(data)) GlobalFree(data);
  }
}

void FreeAll(Clipboard& clipboard) {
  for (const Entry& entry : clipboard.entries) FreeData(entry.format, entry.data);
  clipboard.entries.clear();
}

// The text format that converted formats come from: Unicode first.
const Entry* TextSource(Clipboard& clipboard) {
  for (UINT format : {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT}) {
    const Entry* entry = clipboard.Find(format);
    if (entry != nullptr && !entry->converted && entry->data != nullptr) return entry;
  }
  return nullptr;
}

// The picture format that converted ones come from.
const Entry* PictureSource(Clipboard& clipboard) {
  for (UINT format : {CF_DIB, CF_BITMAP}) {
    const Entry* entry = clipboard.Find(format);
    if (entry != nullptr && !entry->converted && entry->data != nullptr) return entry;
  }
  return nullptr;
}

// The formats offered: those set, then the text and picture formats that
// can be made.
std::vector<UINT> Offered(Clipboard& clipboard) {
  std::vector<UINT> formats;
  // Converted entries are passed over and come back below as formats that can be made. The list
  // thus stays the same whether or not a conversion has already run: with only CF_TEXT (1) set it
  // is 1, 13, 7 before and after.
  for (const Entry& entry : clipboard.entries)
    if (!entry.converted) formats.push_back(entry.format);
  if (TextSource(clipboard) != nullptr) {
    for (UINT format : {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT})
      if (std::find(formats.begin(), formats.end(), format) == formats.end()) formats.push_back(format);
  }
  if (PictureSource(clipboard) != nullptr) {
    for (UINT format : {CF_BITMAP, CF_DIB})
      if (std::find(formats.begin(), formats.end(), format) == formats.end()) formats.push_back(format);
  }
  return formats;
}

// Makes a new global block and leaves the source as it is. Byte text, CF_TEXT and CF_OEMTEXT
// alike, is treated as UTF-8, so changing one into the other copies the bytes. Null means that the
// source could not be locked.
HANDLE Convert(const Entry& source, UINT format) {
  const SIZE_T size = GlobalSize(source.data);
  const void* bytes = GlobalLock(source.data);
  if (bytes == nullptr) return nullptr;
  HANDLE result = nullptr;
  if (format == CF_UNICODETEXT) {
    const char* text = static_cast<const char*>(bytes);
    // The length is bounded by the block size, so text without a terminator is not read past its
    // end. "abc" in a 16 byte block gives 3 characters, and a result of 4 with the terminator.
    const std::wstring wide = FromUtf8(std::string_view(text, strnlen(text, size)));
    result = detail::AllocateGlobal(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t), false);
    if (auto* out = static_cast<wchar_t*>(GlobalLock(result))) {
      std::copy(wide.begin(), wide.end(), out);
      out[wide.size()] = 0;
      GlobalUnlock(result);
    }
  } else {
    std::string narrow;
    if (source.format == CF_UNICODETEXT) {
      const auto* text = static_cast<const wchar_t*>(bytes);
      // The size is in bytes and the search is in characters. If no terminator is found the whole
      // block is the text.
      const size_t count = size / sizeof(wchar_t);
      narrow = ToUtf8(std::wstring_view(text, std::find(text, text + count, L'\0') - text));
    } else {
      const char* text = static_cast<const char*>(bytes);
      narrow.assign(text, strnlen(text, size));
    }
    result = detail::AllocateGlobal(GMEM_MOVEABLE, narrow.size() + 1, false);
    if (auto* out = static_cast<char*>(GlobalLock(result))) {
      std::memcpy(out, narrow.c_str(), narrow.size() + 1);
      GlobalUnlock(result);
    }
  }
  GlobalUnlock(source.data);
  return result;
}

}  // namespace

// Clears the clipboard whichever thread has it open, without the check that EmptyClipboard makes.
// The sequence number goes up rather than back to zero, so a reader that compares numbers sees a
// change.
void ResetClipboard() {
  Clipboard& clipboard = TheClipboard();
  std::lock_guard lock(clipboard.mutex);
  FreeAll(clipboard);
  clipboard.openBy.reset();
  clipboard.openWindow = nullptr;
  clipboard.owner = nullptr;
  ++clipboard.sequence;
}

}  // namespace win32

using win32::Clipboard;

BOOL WINAPI OpenClipboard(HWND owner) {
  Clipboard& clipboard = win32::TheClipboard();
  std::lock_guard lock(clipboard.mutex);
  // Only another thread is refused. The same thread may open again, which replaces the window;
  // openings are not counted, so one CloseClipboard ends them all.
  if (clipboard.openBy && !clipboard.OpenedHere()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  clipboard.openBy = std::this_thread::get_id();
  clipboard.openWindow = owner;
  return TRUE;
}

BOOL WINAPI CloseClipboard() {
  Clipboard& clipboard = win32::TheClipboard();
  std::lock_guard lock(clipboard.mutex);
  if (!clipboard.OpenedHere()) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  clipboard.openBy.reset();
  clipboard.openWindow = nullptr;
  return TRUE;
}

BOOL WINAPI EmptyClipboard() {
  Clipboard& clipboard = win32::TheClipboard();
  std::lock_guard lock(clipboard.mutex);
  if (!clipboard.OpenedHere()) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  win32::FreeAll(clipboard);
  // Ownership goes to the window named in OpenClipboard and outlasts CloseClipboard. If that
  // window was null, there is no owner afterwards.
  clipboard.owner = clipboard.openWindow;
  ++clipboard.sequence;
  return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT format, HANDLE data) {
  Clipboard& clipboard = win32::TheClipboard();
  std::lock_guard lock(clipboard.mutex);
  if (!clipboard.OpenedHere()) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  if (format == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  {  // converted formats are made again from the new data
    // This runs before the lookup below. A converted entry of the very format being set is dropped
    // too, so an entry found there was set by a program and its converted flag is rightly false.
    auto& entries = clipboard.entries;
    for (auto it = entries.begin(); it != entries.end();) {
      if (it->converted && win32::SameFamily(it->format, format)) {
        win32::FreeData(it->format, it->data);
        it = entries.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (win32::Entry* entry = clipboard.Find(format)) {
    // Setting the same handle again must not free it, or the entry would hold a dead handle.
    if (entry->data != data) win32::FreeData(format, entry->data);
    entry->data = data;
  } else {
    clipboard.entries.push_back({format, data, false});
  }
  ++clipboard.sequence;
  return data;
}

HANDLE WINAPI GetClipboardData(UINT format) {
  Clipboard& clipboard = win32::TheClipboard();
  std::lock_guard lock(clipboard.mutex);
  if (!clipboard.OpenedHere()) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  // Covers data that was set and conversions made earlier, so a second request gets the same
  // handle. The caller must not free it, as the clipboard does.
  if (const win32::Entry* entry = clipboard.Find(format)) return entry->data;
  if (win32::IsPictureFormat(format)) {
    const win32::Entry* source = win32::PictureSource(clipboard);
    if (source == nullptr) return nullptr;
    HANDLE converted = format == CF_DIB ? win32::gdi::BitmapToDibBlock(static_cast<HBITMAP>(source->data))
                                        : win32::gdi::DibBlockToBitmap(source->data);
    // Stored only after the conversion is done, since adding an entry may move the vector and
    // leave source dangling. The sequence number stays: the contents have not changed for other
    // readers.
    if (converted != nullptr) clipboard.entries.push_back({format, converted, true});
    return converted;
  }
  if (!win32::IsTextFormat(format)) return nullptr;
  const win32::Entry* source = win32::TextSource(clipboard);
  if (source == nullptr) return nullptr;
  HANDLE converted = win32::Convert(*source, format);
  if (converted != nullptr) clipboard.entries.push_back({format, converted, true});
  return converted;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
  Clipboard& clipboard = win32::TheClipboard();
  std::lock_guard lock(clipboard.mutex);
  const std::vector<UINT> offered = win32::Offered(clipboard);
  return std::find(offered.begin(), offered.end(), format) != offered.end() ? TRUE : FALSE;
}

UINT WINAPI EnumClipboardFormats(UINT format) {
  Clipboard& clipboard = win32::TheClipboard();
  std::lock_guard lock(clipboard.mutex);
  if (!clipboard.OpenedHere()) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return 0;
  }
  const std::vector<UINT> offered = win32::Offered(clipboard);
  // Zero is both the end of the list and the failure value. Clearing the error lets the caller
  // tell them apart.
  SetLastError(ERROR_SUCCESS);
  if (format == 0) return offered.empty() ? 0 : offered.front();
  auto it = std::find(offered.begin(), offered.end(), format);
  // With 1, 13, 7 on offer, 0 gives 1, 13 gives 7, and 7 gives 0. A format that is not on offer
  // also ends the walk.
  return it == offered.end() || it + 1 == offered.end() ? 0 : *(it + 1);
}

int WINAPI CountClipboardFormats() {
  Clipboard& clipboard = win32::TheClipboard();
  std::lock_guard lock(clipboard.mutex);
  return static_cast<int>(win32::Offered(clipboard).size());
}

HWND WINAPI GetClipboardOwner() {
  Clipboard& clipboard = win32::TheClipboard();
  std::lock_guard lock(clipboard.mutex);
  return clipboard.owner;
}

HWND WINAPI GetOpenClipboardWindow() {
  Clipboard& clipboard = win32::TheClipboard();
  std::lock_guard lock(clipboard.mutex);
  return clipboard.openBy ? clipboard.openWindow : nullptr;
}

DWORD WINAPI GetClipboardSequenceNumber() {
  Clipboard& clipboard = win32::TheClipboard();
  std::lock_guard lock(clipboard.mutex);
  return clipboard.sequence;
}
