/*
 * Implements the Win32 module calls on top of the ELF dynamic loader. A process-wide table gives
 * loaded objects made-up HMODULE values and finds them again by their link_map. LoadLibraryExW
 * turns a name into candidate Linux paths, opens one and hands the loader reference to the table;
 * lookups by name, path or address enter objects that something else loaded and own no reference
 * to them. Load counts are kept in the table, with a single loader reference behind them, and
 * FreeLibrary drops an entry only once the loader has let go of the object.
 */
#include "win32/modules.h"

#include "win32/errors.h"
#include "win32/paths.h"
#include "win32/resources.h"
#include "win32/unicode.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

// The dynamic loader runs library constructors while holding its own lock,
// and those constructors call ModuleFromAddress. So the table's mutex is
// never held across dlopen or dlclose (dladdr and dlinfo run no user code).

namespace win32 {
namespace {

// Lies below the range that nextId counts through, so it cannot collide with a library's id.
constexpr uintptr_t kExecutableId = 0x00400000;

struct Module {
  HMODULE id = nullptr;
  // Null for datafile entries, which have no loaded object behind them.
  const link_map* map = nullptr;  // identity of the loaded object
  std::string path;               // absolute Linux path of its file
  // FindByPath compares this one, so a symbolic link and its target count as the same module. It
  // equals path when the file cannot be resolved.
  std::string realPath;
  void* handle = nullptr;  // our own loader reference while loadCount > 0
  // Stays 0 for a module that was only looked up; FreeLibrary then succeeds without changing
  // anything.
  int loadCount = 0;
  bool executable = false;
  bool datafile = false;  // mapped as data: nothing of it was loaded or run
};

// The methods do no locking, so callers hold the mutex around them. A returned Module pointer
// survives growth of the vector, because entries are held by unique_ptr, but not an erase by
// another thread. Copy out what is needed before unlocking.
struct ModuleTable {
  std::mutex mutex;
  std::vector<std::unique_ptr<Module>> modules;
  // Ids are labels, not load addresses. The counter only goes up, so the first library gets
  // 0x10010000 and a freed id is not handed to a later library.
  uintptr_t nextId = 0x10000000;

  // Datafile entries are skipped because their map is null: a lookup with a null map must not
  // return one of them.
  Module* ByMap(const link_map* map) {
    for (auto& module : modules)
      if (module->map == map && !module->datafile) return module.get();
    return nullptr;
  }
  Module* ById(HMODULE id) {
    for (auto& module : modules)
      if (module->id == id) return module.get();
    return nullptr;
  }
  // Does not look for an existing entry. For loaded objects the caller must try ByMap first under
  // the same lock, or one object would end up with two ids.
  Module* Add(const link_map* map, const std::string& path, bool executable) {
    auto module = std::make_unique<Module>();
    nextId += 0x10000;
    module->id = reinterpret_cast<HMODULE>(executable ? kExecutableId : nextId);
    module->map = map;
    module->path = path;
    char* real = realpath(path.c_str(), nullptr);
    module->realPath = real != nullptr ? real : path;
    std::free(real);
    module->executable = executable;
    modules.push_back(std::move(module));
    return modules.back().get();
  }
};

// Built on the first call, so library constructors can use it before this file's other code has
// run.
ModuleTable& Table() {
  static ModuleTable table;
  return table;
}

std::string ExecutablePath() {
  std::vector<char> buffer(4096);
  // readlink adds no terminator, so the string is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  return n > 0 ? std::string(buffer.data(), static_cast<size_t>(n)) : std::string();
}

// Only prefixes the current directory; links and dots stay as they are. With "/srv" current,
// "lib/a.so" becomes "/srv/lib/a.so".
std::string Absolute(const char* name) {
  if (name == nullptr || *name == 0) return {};
  if (name[0] == '/') return name;
  char cwd[4096];
  return std::string(getcwd(cwd, sizeof cwd) != nullptr ? cwd : "") + "/" + name;
}

// An unresolvable path comes back unchanged, so comparisons fall back to the plain text.
std::string RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  std::string out = real != nullptr ? real : path;
  std::free(real);
  return out;
}

std::wstring BaseName(const std::string& path) { return FromUtf8(path.substr(path.find_last_of('/') + 1)); }

// Enters the main program on first demand. It locks the table's mutex, which is not recursive, so
// it must be called without that lock.
HMODULE ExecutableModule() {
  const link_map* map = _r_debug.r_map;  // the main program heads the list
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  Module* module = table.ByMap(map);
  if (module == nullptr) module = table.Add(map, ExecutablePath(), true);
  return module->id;
}

// The file names a module name stands for: "x.dll" also as "libx.so" and
// "x.so", a name without extension also with ".dll" and those.
std::vector<std::wstring> NameVariants(const std::wstring& file) {
  // The order is the order of preference in Candidates. "core" gives core, core.dll, libcore.so,
  // core.so; "core.dll" gives core.dll, libcore.so, core.so; "core.v2" stays alone, since its dot
  // counts as an extension.
  std::vector<std::wstring> names{file};
  const size_t dot = file.find_last_of(L'.');
  if (dot == std::wstring::npos) {
    names.insert(names.end(), {file + L".dll", L"lib" + file + L".so", file + L".so"});
  } else if (EqualNoCase(std::wstring_view(file).substr(dot), L".dll")) {
    const std::wstring stem = file.substr(0, dot);
    names.insert(names.end(), {L"lib" + stem + L".so", stem + L".so"});
  }
  return names;
}

// "C:x.dll" has no separator, but the colon in second place makes it a path.
bool IsBareName(const std::wstring& name) {
  return name.find_first_of(L"\\/") == std::wstring::npos && !(name.size() >= 2 && name[1] == L':');
}

// Linux paths to try for a module name, in search order.
std::vector<std::string> Candidates(const std::wstring& name) {
  std::vector<std::wstring> dirs;
  std::wstring file;
  if (IsBareName(name)) {
    const std::string exe = ExecutablePath();
    // The folder is turned into a Windows path so that ToLinuxPath below can match file names
    // without regard to case. The program's folder goes before the current directory, and all
    // variants are tried in it first.
    dirs.push_back(ToWindowsPath(exe.substr(0, exe.find_last_of('/') + 1)));
    dirs.push_back(FullWindowsPath(L"."));
    file = name;
  } else {
    const std::wstring full = FullWindowsPath(name);
    const size_t slash = full.find_last_of(L'\\');
    dirs.push_back(full.substr(0, slash + 1));
    file = full.substr(slash + 1);
  }
  std::vector<std::string> out;
  for (std::wstring dir : dirs) {
    if (dir.empty() || dir.back() != L'\\') dir += L'\\';
    for (const std::wstring& variant : NameVariants(file)) {
      // The path need not exist, so callers check it with stat. Different variants, or a program
      // folder that is also the current directory, can give the same path; only the first is kept.
      std::string path = ToLinuxPath(dir + variant);
      if (std::find(out.begin(), out.end(), path) == out.end()) out.push_back(std::move(path));
    }
  }
  return out;
}

// Leaves out objects without an absolute name, such as the main program, whose name is empty. The
// names are copied so that callers can use dlopen after the walk and not from inside the callback.
std::vector<std::string> LoadedObjectPaths() {
  std::vector<std::string> paths;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        if (info->dlpi_name != nullptr && info->dlpi_name[0] == '/')
          static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
        return 0;
      },
      &paths);
  return paths;
}

// Enters a library that is loaded already (linked, or loaded by others).
HMODULE RegisterLoaded(const std::string& path) {
  // RTLD_NOLOAD loads nothing but does take a reference when the object is present. That reference
  // keeps the object alive while its entry is made and is given back afterwards, so the entry has
  // no handle and a load count of 0.
  void* probe = dlopen(path.c_str(), RTLD_NOLOAD | RTLD_LAZY);
  if (probe == nullptr) return nullptr;
  link_map* map = nullptr;
  dlinfo(probe, RTLD_DI_LINKMAP, &map);
  HMODULE id = nullptr;
  {
    ModuleTable& table = Table();
    std::lock_guard lock(table.mutex);
    Module* module = table.ByMap(map);
    if (module == nullptr) module = table.Add(map, Absolute(map->l_name), false);
    id = module->id;
  }
  dlclose(probe);
  return id;
}

// Compares only the last path component, without regard to case. Known modules come first, then
// the main program, then the loader's own list; within the table the oldest matching entry wins,
// whichever variant it matched.
HMODULE FindByName(const std::wstring& name) {
  const std::vector<std::wstring> variants = NameVariants(name);
  auto matches = [&](const std::string& path) {
    const std::wstring base = BaseName(path);
    return std::any_of(variants.begin(), variants.end(), [&](const std::wstring& v) { return EqualNoCase(base, v); });
  };
  {
    ModuleTable& table = Table();
    std::lock_guard lock(table.mutex);
    for (auto& module : table.modules)
      if (!module->datafile && matches(module->path)) return module->id;
  }
  if (matches(ExecutablePath())) return ExecutableModule();
  for (const std::string& path : LoadedObjectPaths())
    if (matches(path)) return RegisterLoaded(path);
  return nullptr;
}

HMODULE FindByPath(const std::wstring& name) {
  for (const std::string& candidate : Candidates(name)) {
    struct stat st;
    if (stat(candidate.c_str(), &st) != 0) continue;
    // Comparing resolved paths lets a library be found through a link or another spelling of its
    // folder.
    const std::string real = RealPath(candidate);
    {
      ModuleTable& table = Table();
      std::lock_guard lock(table.mutex);
      for (auto& module : table.modules)
        if (!module->datafile && module->realPath == real) return module->id;
    }
    // The lock above has ended by here, as ExecutableModule and RegisterLoaded both take it again.
    if (RealPath(ExecutablePath()) == real) return ExecutableModule();
    for (const std::string& path : LoadedObjectPaths())
      if (RealPath(path) == real) return RegisterLoaded(path);
  }
  return nullptr;
}

// Takes over the handle: the caller must not close it. Loading a library twice leaves loadCount at
// 2 with the first handle kept and the second one closed after unlocking.
HMODULE Register(void* handle) {
  link_map* map = nullptr;
  dlinfo(handle, RTLD_DI_LINKMAP, &map);
  void* extra = nullptr;
  HMODULE id = nullptr;
  {
    ModuleTable& table = Table();
    std::lock_guard lock(table.mutex);
    // The entry may exist already with a count of 0, for example when the library's constructor
    // asked for its own module during dlopen.
    Module* module = table.ByMap(map);
    if (module == nullptr) module = table.Add(map, Absolute(map->l_name), false);
    if (module->handle != nullptr) extra = handle;  // one loader reference is enough
    else module->handle = handle;
    ++module->loadCount;
    id = module->id;
  }
  if (extra != nullptr) dlclose(extra);
  return id;
}

}  // namespace

// Works for any address inside a loaded object, code or data, and enters the object if it is new.
// No load is counted.
HMODULE ModuleFromAddress(const void* address) {
  Dl_info info;
  link_map* map = nullptr;
  if (address == nullptr || dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 ||
      map == nullptr)
    return nullptr;
  // The main program needs its fixed id, and its path comes from /proc because its link_map name
  // is empty.
  if (map == _r_debug.r_map) return ExecutableModule();
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  Module* module = table.ByMap(map);
  if (module == nullptr) module = table.Add(map, Absolute(map->l_name), false);
  return module->id;
}

// Searches in the same order as a load but opens nothing. Folders are passed over, and the result
// is empty when no candidate is a regular file.
std::string ModuleFilePath(std::wstring_view moduleName) {
  if (moduleName.empty()) return {};
  for (const std::string& candidate : Candidates(std::wstring(moduleName))) {
    struct stat st;
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return candidate;
  }
  return {};
}

std::string ModuleLinuxPath(HMODULE id) {
  // Must come before the lock below, which ExecutableModule takes itself.
  if (id == nullptr) id = ExecutableModule();
  ModuleTable& table = Table();
  std::lock_guard lock(table.mutex);
  Module* module = table.ById(id);
  return module != nullptr ? module->path : std::string();
}

}  // namespace win32

// Tries three routes in order: keep only the file for the data flags, answer a bare name from what
// is loaded, then search the disk. A name with a folder skips the second route, but dlopen still
// recognises a loaded file and Register finds its entry again.
HMODULE WINAPI LoadLibraryExW(LPCWSTR fileName, HANDLE file, DWORD flags) {
  if (fileName == nullptr || *fileName == 0) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  const std::wstring name = fileName;
  if (flags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {
    // Found by the same search, but only its file is kept: no code of it
    // is loaded or run, and GetModuleHandle does not find it.
    const std::string path = win32::ModuleFilePath(name);
    if (path.empty()) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    win32::ModuleTable& table = win32::Table();
    std::lock_guard lock(table.mutex);
    // Each call adds an entry of its own, so loading one file twice as data gives two ids, and
    // each needs its own FreeLibrary.
    win32::Module* module = table.Add(nullptr, win32::Absolute(path.c_str()), false);
    module->datafile = true;
    module->loadCount = 1;
    return module->id;
  }
  if (win32::IsBareName(name)) {
    // A module loaded already answers itself, with one more reference.
    if (HMODULE loaded = win32::FindByName(name)) {
      const std::string path = win32::ModuleLinuxPath(loaded);
      // If another thread unloaded the library since FindByName, dlopen answers null here and the
      // search below loads it afresh.
      if (void* handle = dlopen(path.c_str(), RTLD_NOLOAD | RTLD_NOW)) return win32::Register(handle);
      // The main program stays loaded for the life of the process, so its id can be returned
      // without a counted reference.
      if (loaded == win32::ExecutableModule()) return loaded;
    }
  }
  // RTLD_NOW makes a missing function fail the load instead of the first call to it. RTLD_LOCAL
  // keeps the library's symbols from satisfying libraries loaded later.
  const int mode = ((flags & DONT_RESOLVE_DLL_REFERENCES) ? RTLD_LAZY : RTLD_NOW) | RTLD_LOCAL;
  bool sawFile = false;
  std::string reason;
  for (const std::string& candidate : win32::Candidates(name)) {
    struct stat st;
    // A file that exists but cannot be opened as a library does not end the search; the next
    // candidate still gets its chance.
    if (stat(candidate.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    sawFile = true;
    if (void* handle = dlopen(candidate.c_str(), mode)) return win32::Register(handle);
    // Has to be read before the next dl call, which could replace or clear the message. The report
    // below shows the last failure.
    const char* error = dlerror();
    reason = error != nullptr ? error : "unknown error";
  }
  if (sawFile) {
    std::fprintf(stderr, "LoadLibrary(\"%s\"): %s\n", win32::ToUtf8(name).c_str(), reason.c_str());
    SetLastError(ERROR_BAD_EXE_FORMAT);
  } else {
    SetLastError(ERROR_MOD_NOT_FOUND);
  }
  return nullptr;
}

HMODULE WINAPI LoadLibraryW(LPCWSTR fileName) { return LoadLibraryExW(fileName, nullptr, 0); }

// Counts down under the lock, closes the library outside it, then locks again to remove the entry
// if the object is really gone.
BOOL WINAPI FreeLibrary(HMODULE id) {
  void* handle = nullptr;
  std::string path;
  {
    win32::ModuleTable& table = win32::Table();
    std::lock_guard lock(table.mutex);
    win32::Module* module = table.ById(id);
    if (module == nullptr) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return FALSE;
    }
    // A count going from 2 to 1 ends here, and only the step from 1 to 0 goes on. A count of 0 is
    // left alone, so it cannot become negative.
    if (module->loadCount == 0 || --module->loadCount > 0) return TRUE;
    if (module->datafile) {
      auto& modules = table.modules;
      modules.erase(std::remove_if(modules.begin(), modules.end(), [&](const auto& m) { return m->id == id; }),
                    modules.end());
      return TRUE;
    }
    handle = module->handle;
    // Cleared before unlocking, so that a load on another thread stores its own handle in the
    // entry and does not rely on the one about to be closed.
    module->handle = nullptr;
    path = module->path;
  }
  dlclose(handle);
  // While the object remains loaded its entry stays too, so its id keeps working and a later load
  // finds it again.
  if (void* probe = dlopen(path.c_str(), RTLD_NOLOAD | RTLD_LAZY)) {  // still in use elsewhere
    dlclose(probe);
    return TRUE;
  }
  {
    win32::ModuleTable& table = win32::Table();
    std::lock_guard lock(table.mutex);
    auto& modules = table.modules;
    // Another thread may have loaded the library again since the first lock; the count and handle
    // tests spare its entry.
    modules.erase(std::remove_if(modules.begin(), modules.end(),
                                 [&](const auto& m) { return m->id == id && m->loadCount == 0 && !m->handle; }),
                  modules.end());
  }
  win32::UnregisterResources(id);  // in case the library did not
  return TRUE;
}

// Copies the module's fields under the lock and asks the loader outside it. Small integers in
// place of a name (ordinals) are refused, because ELF symbols are found by name.
FARPROC WINAPI GetProcAddress(HMODULE id, LPCSTR procName) {
  if (procName == nullptr || IS_INTRESOURCE(procName)) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  if (id == nullptr) id = win32::ExecutableModule();
  void* handle = nullptr;
  const link_map* map = nullptr;
  std::string path;
  bool executable = false;
  {
    win32::ModuleTable& table = win32::Table();
    std::lock_guard lock(table.mutex);
    win32::Module* module = table.ById(id);
    if (module == nullptr) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    handle = module->handle;
    map = module->map;
    path = module->path;
    executable = module->executable;
  }
  void* probe = nullptr;
  // A module without a reference of its own gets one for the length of this call.
  if (handle == nullptr) {
    probe = executable ? dlopen(nullptr, RTLD_LAZY) : dlopen(path.c_str(), RTLD_NOLOAD | RTLD_LAZY);
    handle = probe;
  }
  void* symbol = handle != nullptr ? dlsym(handle, procName) : nullptr;
  if (symbol != nullptr) {  // only the module's own symbols, not its dependencies'
    // dlsym also searches dependencies: asking a module for "malloc" can find the C library's. The
    // owner's link_map then differs from the module's and the symbol is dropped. A datafile entry
    // has a null map, so no symbol passes for it.
    Dl_info info;
    link_map* owner = nullptr;
    if (dladdr1(symbol, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0 || owner != map)
      symbol = nullptr;
  }
  // The returned pointer is not kept alive by this call; it is good only while something else
  // holds the module.
  if (probe != nullptr) dlclose(probe);
  if (symbol == nullptr) SetLastError(ERROR_PROC_NOT_FOUND);
  return reinterpret_cast<FARPROC>(symbol);
}

// Adds no load count, so the result must not be paired with FreeLibrary. A null name means the
// main program, but an empty one fails.
HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName) {
  if (moduleName == nullptr) return win32::ExecutableModule();
  const std::wstring name = moduleName;
  HMODULE found = name.empty() ? nullptr : (win32::IsBareName(name) ? win32::FindByName(name) : win32::FindByPath(name));
  if (found == nullptr) SetLastError(ERROR_MOD_NOT_FOUND);
  return found;
}

// With the address flag, moduleName is any address inside the module and is not read as text. On
// failure *module is set to null.
BOOL WINAPI GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module) {
  if (module == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *module = (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) ? win32::ModuleFromAddress(moduleName)
                                                             : GetModuleHandleW(moduleName);
  if (*module == nullptr) SetLastError(ERROR_MOD_NOT_FOUND);
  return *module != nullptr ? TRUE : FALSE;
}

DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  const std::string path = win32::ModuleLinuxPath(module);
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  const std::wstring name = win32::ToWindowsPath(path);
  if (fileName == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // The terminator needs a place too. With size 4, "Z:\a.so" is cut to "Z:\" and 4 is returned; a
  // name that fits returns at most size - 1, so a result equal to size means it was cut.
  if (name.size() >= size) {
    std::copy(name.begin(), name.begin() + (size - 1), fileName);
    fileName[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::copy(name.begin(), name.end(), fileName);
  fileName[name.size()] = 0;
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(name.size());
}

BOOL WINAPI DisableThreadLibraryCalls(HMODULE module) { return TRUE; }
