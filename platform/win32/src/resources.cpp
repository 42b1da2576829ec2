/*
 * Keeps a process-wide list of modules with their in-memory resource tables and answers the Win32
 * resource calls from it. The typed finders and LoadStringW go through Search and hand back
 * pointers into a registered table. FindResourceExW uses Locate instead and caches a small record
 * per type and id, whose address serves as the HRSRC that LoadResource and SizeofResource read.
 * One mutex guards the list, the cache and the version block, but results are used after it is
 * released, so a table must outlive its users and a handle ends with its registration.
 */
#include "win32/resources.h"

#include "version_internal.h"
#include "win32/errors.h"
#include "win32/modules.h"
#include "win32/paths.h"
#include "win32/windowing.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace win32 {

DialogTemplate DialogHeader(int id, std::wstring caption, DWORD style, int cx, int cy) {
  DialogTemplate header;
  header.id = id;
  header.caption = std::move(caption);
  header.style = style;
  header.cx = cx;
  header.cy = cy;
  header.fontName = L"MS Shell Dlg";
  header.fontSize = 8;
  return header;
}

// WS_CHILD and WS_VISIBLE are added to whatever style is passed, so a control that has to start
// hidden needs the bit cleared on the result.
DialogControl ChildControl(int id, const wchar_t* className, const wchar_t* text, DWORD style, int x, int y, int cx,
                           int cy) {
  DialogControl c;
  c.id = id;
  c.className = className;
  c.text = text;
  c.style = style | WS_CHILD | WS_VISIBLE;
  c.x = x;
  c.y = y;
  c.cx = cx;
  c.cy = cy;
  return c;
}
namespace {

// What an HRSRC points to; kept until its module unregisters.
struct FoundResource {
  const void* data = nullptr;
  DWORD size = 0;
};

struct Registration {
  HMODULE module = nullptr;
  // Borrowed, not copied: whoever registers the table keeps it alive and in place, because the
  // finders return pointers into it.
  const ResourceTable* table = nullptr;
  std::vector<BYTE> versionBlock;  // built on first request
  // Keyed by case-folded type text and id. Each record has its own allocation, so the HRSRC made
  // from its address stays put while the map grows.
  std::map<std::tuple<std::wstring, int>, std::unique_ptr<FoundResource>> found;
};

struct Resources {
  std::mutex mutex;
  std::vector<std::unique_ptr<Registration>> modules;  // first registered first
};

// Built on first use, so a module may register from a static initialiser whatever order those run
// in.
Resources& TheResources() {
  static Resources resources;
  return resources;
}

// Runs find over the registrations a lookup covers: one module, or all.
template <typename T, typename Find>
const T* Search(HMODULE module, Find find) {
  Resources& resources = TheResources();
  std::lock_guard lock(resources.mutex);
  for (const auto& registration : resources.modules) {
    if (module != nullptr && registration->module != module) continue;
    if (const T* item = find(*registration->table)) return item;
  }
  return nullptr;
}

template <typename T>
const T* ById(const std::vector<T>& items, int id) {
  auto it = std::find_if(items.begin(), items.end(), [id](const T& item) { return item.id == id; });
  return it != items.end() ? &*it : nullptr;
}

// A resource name or type as an id: MAKEINTRESOURCE or "#123"; -1 otherwise.
int IdOf(LPCWSTR name) {
  if (name == nullptr) return -1;
  if (IS_INTRESOURCE(name)) return static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
  if (name[0] != L'#' || name[1] == 0) return -1;
  long value = 0;
  for (const wchar_t* p = name + 1; *p != 0; ++p) {
    // The size test runs before each digit is added, so value is at most 65535 when multiplied and
    // cannot exceed 655359, which fits a 32-bit long.
    if (*p < L'0' || *p > L'9' || value > 0xFFFF) return -1;
    value = value * 10 + (*p - L'0');
  }
  return static_cast<int>(value);
}

// Finds a resource of one registration: its data and size.
bool Locate(Registration& registration, const std::wstring& typeText, int typeId, int id, FoundResource& out,
            bool executable) {
  const ResourceTable& table = *registration.table;
  switch (typeId) {
    case 16:  // RT_VERSION
      if (!table.hasVersion || id != VS_VERSION_INFO) return false;
      // Built once and then left alone, because handles already given out point into this vector's
      // storage.
      if (registration.versionBlock.empty()) registration.versionBlock = detail::BuildVersionBlock(table.version, executable);
      out = {registration.versionBlock.data(), static_cast<DWORD>(registration.versionBlock.size())};
      return true;
    case 5:  // RT_DIALOG
      if (const auto* dialog = ById(table.dialogs, id)) out = {dialog, sizeof(DialogTemplate)};
      return out.data != nullptr;
    case 4:  // RT_MENU
      if (const auto* menu = ById(table.menus, id)) out = {menu, sizeof(MenuTemplate)};
      return out.data != nullptr;
    case 2:  // RT_BITMAP
      if (const auto* bitmap = ById(table.bitmaps, id)) out = {bitmap, sizeof(ImageResource)};
      return out.data != nullptr;
    case 3:   // RT_ICON
    case 14:  // RT_GROUP_ICON
      if (const auto* icon = ById(table.icons, id)) out = {icon, sizeof(ImageResource)};
      return out.data != nullptr;
    case 6:  // RT_STRING: block id = string id / 16 + 1
      for (const auto& [stringId, text] : table.strings) {
        // String 100 gives 100 / 16 + 1 = 7, and block 7 covers ids 96 to 111. The first string in
        // table order that falls in the block is the one returned.
        if (static_cast<int>(stringId / 16 + 1) == id) {
          out = {&text, sizeof(std::wstring)};
          return true;
        }
      }
      return false;
    default:
      for (const RawResource& raw : table.raw) {
        // Numeric types without a case above arrive here as text such as "#10", so a raw entry has
        // to spell its type that way to match. An entry with no bytes still counts as found, with
        // size 0.
        if (raw.id == id && EqualNoCase(raw.type, typeText)) {
          out = {raw.bytes.data(), static_cast<DWORD>(raw.bytes.size())};
          return true;
        }
      }
      return false;
  }
}

}  // namespace

void RegisterResources(HMODULE module, const ResourceTable* table) {
  Resources& resources = TheResources();
  std::lock_guard lock(resources.mutex);
  auto registration = std::make_unique<Registration>();
  registration->module = module;
  registration->table = table;
  for (auto& existing : resources.modules) {
    if (existing->module == module) {
      // Replacing in place keeps the module's position in the search order. The old registration
      // is destroyed, and with it the records behind HRSRC values obtained from it.
      existing = std::move(registration);
      return;
    }
  }
  resources.modules.push_back(std::move(registration));
}

// Frees the module's cached records and version block, so its HRSRC values must no longer be used.
// The table itself is left untouched, and an unknown module is ignored.
void UnregisterResources(HMODULE module) {
  Resources& resources = TheResources();
  std::lock_guard lock(resources.mutex);
  auto& modules = resources.modules;
  modules.erase(std::remove_if(modules.begin(), modules.end(), [module](const auto& r) { return r->module == module; }),
                modules.end());
}

const DialogTemplate* FindDialogTemplate(HMODULE module, int id) {
  return Search<DialogTemplate>(module, [id](const ResourceTable& t) { return ById(t.dialogs, id); });
}

const MenuTemplate* FindMenuTemplate(HMODULE module, int id) {
  return Search<MenuTemplate>(module, [id](const ResourceTable& t) { return ById(t.menus, id); });
}

const ImageResource* FindBitmapResource(HMODULE module, int id) {
  return Search<ImageResource>(module, [id](const ResourceTable& t) { return ById(t.bitmaps, id); });
}

const ImageResource* FindIconResource(HMODULE module, int id) {
  return Search<ImageResource>(module, [id](const ResourceTable& t) { return ById(t.icons, id); });
}

// Looks up the single string by its own id, without the block numbering that Locate applies to
// RT_STRING.
const std::wstring* FindStringResource(HMODULE module, UINT id) {
  return Search<std::wstring>(module, [id](const ResourceTable& t) -> const std::wstring* {
    for (const auto& [stringId, text] : t.strings)
      if (stringId == id) return &text;
    return nullptr;
  });
}

const VersionResource* FindVersionResource(HMODULE module) {
  return Search<VersionResource>(module, [](const ResourceTable& t) { return t.hasVersion ? &t.version : nullptr; });
}

}  // namespace win32

int WINAPI LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
  if (buffer == nullptr || bufferMax < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::wstring* text = win32::FindStringResource(instance, id);
  // With a size of 0, buffer is really the address of a pointer: it receives the stored text
  // itself, or null if there is none, and the full length is returned. That text belongs to the
  // table and is read-only.
  if (bufferMax == 0) {
    *reinterpret_cast<const wchar_t**>(buffer) = text != nullptr ? text->c_str() : nullptr;
  } else if (text != nullptr) {
    // One place is kept for the terminator: "Hello" with bufferMax 4 copies "Hel", ends it at
    // index 3 and returns 3.
    const size_t n = std::min(text->size(), static_cast<size_t>(bufferMax - 1));
    std::copy(text->begin(), text->begin() + static_cast<std::ptrdiff_t>(n), buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
  } else {
    buffer[0] = 0;
  }
  if (text == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  return static_cast<int>(text->size());
}

// language is not consulted. The type may be an id or a name, while name has to resolve to an id
// through IdOf.
HRSRC WINAPI FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  const int id = win32::IdOf(name);
  const int typeId = win32::IdOf(type);
  if (id < 0 || type == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // Different spellings of one type share a key: MAKEINTRESOURCE(10), "#10" and "#010" all become
  // "#10".
  std::wstring typeText = typeId >= 0 ? L"#" + std::to_wstring(typeId) : std::wstring(type);
  for (wchar_t& c : typeText) c = win32::FoldCase(c);  // one cache entry whatever the case
  const HMODULE executable = GetModuleHandleW(nullptr);
  win32::Resources& resources = win32::TheResources();
  std::lock_guard lock(resources.mutex);
  for (auto& registration : resources.modules) {
    if (module != nullptr && registration->module != module) continue;
    // Indexing inserts an empty slot when the key is new. A failed Locate must therefore erase it
    // again before the search moves on to the next registration.
    auto& slot = registration->found[{typeText, id}];
    if (!slot) {
      win32::FoundResource found;
      if (!win32::Locate(*registration, typeText, typeId, id, found, registration->module == executable)) {
        registration->found.erase({typeText, id});
        continue;
      }
      slot = std::make_unique<win32::FoundResource>(found);
    }
    return reinterpret_cast<HRSRC>(slot.get());
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HRSRC WINAPI FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  return FindResourceExW(module, type, name, 0);
}

HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource) {
  if (resource == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The handle is the data pointer itself, which is why LockResource returns its argument
  // unchanged. Nothing is copied, so the memory stays owned by the table or the version block.
  return const_cast<void*>(reinterpret_cast<const win32::FoundResource*>(resource)->data);
}

LPVOID WINAPI LockResource(HGLOBAL resource) { return resource; }

DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource) {
  if (resource == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return reinterpret_cast<const win32::FoundResource*>(resource)->size;
}

// There is nothing to release, as LoadResource allocates nothing. FALSE is what Win32 documents
// for success here.
BOOL WINAPI FreeResource(HGLOBAL resource) { return FALSE; }
