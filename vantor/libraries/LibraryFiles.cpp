#include "LibraryFiles.h"

#include <QuarnSdk.h>
#include <ombrix/Ox3BuiltInLibraries.h>
#include <ox3objects.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "core/VantorApp.h"
#include "core/VantorHelpers.h"
#include "libraries/LibraryAccessor.h"
#include "libraries/LibraryCtrlHelper.h"
#include "render/VantorToolkit.h"

namespace {

constexpr wchar_t kProbeName[] = L"Vantor$Test$Read$Only.$$$";
constexpr int kFoundPathSize = 520;

bool HasExtension(const LX_wString& name, const wchar_t* extension) {
  const int length = static_cast<int>(std::wcslen(extension));
  return name.Length() >= length && name.Right(length).EqualNoCase(extension);
}

LX_wString FileTitle(const wchar_t* path) {
  wchar_t title[_MAX_FNAME] = {};
  _wsplitpath(path, nullptr, nullptr, title, nullptr);
  return title;
}

// Lists the definitions of a folder of the open library (folder path ""
// or ending with "\"), then its subfolders the same way, depth first.
int ListFolder(CLibraryAccessor& accessor, const LX_wString& reference, const LX_wString& folder) {
  if (!accessor.SetFolder(folder)) return 0;
  LX_ClassArray<LX_wString> names;
  accessor.ListNames(false, names);
  CVantorToolkit* toolkit = VantorApp().Toolkit();
  int printed = 0;
  int number = 0;
  for (const LX_wString& name : names) {
    COx3LuminaireDef fixture;
    if (fixture.Load(folder + name, reference) < 1) continue;
    wchar_t model[260] = {};
    if (fixture.Model(model, 260) < 1 || model[0] == 0) continue;
    wchar_t found[520] = {};
    if (toolkit != nullptr && toolkit->FindFile(LX_wString(model) + L".qmd", found, 520) > 0 && found[0] != 0)
      continue;
    found[0] = 0;
    if (toolkit == nullptr || toolkit->FindFile(LX_wString(model) + L".dwg", found, 520) <= 0 || found[0] == 0)
      continue;
    QuarnApp().Print(L"%2.2d:%s\n", number++, found);
    ++printed;
  }
  LX_ClassArray<LX_wString> subfolders;
  if (!accessor.SetFolder(folder)) return printed;
  accessor.ListNames(true, subfolders);
  for (const LX_wString& sub : subfolders) printed += ListFolder(accessor, reference, folder + sub + L"\\");
  return printed;
}

}  // namespace

LX_ClassArray<CLibraryFileEntry> EnumerateLibraryFiles(const CLibraryCtrlHelper& helper) {
  LX_ClassArray<CLibraryFileEntry> files;
  CVantorToolkit* toolkit = VantorApp().Toolkit();
  if (toolkit == nullptr) return files;
  COx3FileList list;
  toolkit->FindLibraryFiles(LX_wString(L"*") + helper.GetLibraryExtension(), &list);
  LX_wString clipboard;
  const bool hasClipboard = helper.GetClipboardLibraryPath(clipboard);
  for (const wchar_t* item = list.FirstItem(); item != nullptr; item = list.NextItem()) {
    if (*item == 0 || (hasClipboard && clipboard.EqualNoCase(item))) continue;
    CLibraryFileEntry entry;
    entry.path = item;
    entry.name = FileTitle(item);
    files.Append(entry);
  }
  // The product ships no plant library of its own: the engine's, in the
  // support folder's "Internal" folder, is what an installation offers, as
  // the engine's own plant dialog does. It follows the libraries of the
  // search path unless one of them has its file name.
  if (helper.ContentType() == 1) {
    for (const wchar_t* builtIn : kOx3BuiltInLibraries) {
      if (!HasExtension(builtIn, helper.GetLibraryExtension())) continue;
      bool listed = false;
      for (const CLibraryFileEntry& file : files) listed = listed || file.name.EqualNoCase(FileTitle(builtIn));
      wchar_t found[kFoundPathSize] = {};
      const LX_wString name = LX_wString(kOx3BuiltInLibraryFolder) + L"\\" + builtIn;
      if (listed || toolkit->FindFile(name, found, kFoundPathSize) < 1 || found[0] == 0) continue;
      CLibraryFileEntry entry;
      entry.path = found;
      entry.name = FileTitle(found);
      files.Append(entry);
    }
  }
  return files;
}

bool IsFolderReadOnly(const wchar_t* folder) {
  if (folder == nullptr || *folder == 0) return false;
  LX_wString path = folder;
  if (path[path.Length() - 1] != L'\\') path += L"\\";
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
  path += kProbeName;
  HANDLE probe = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    DeleteFileW(path);
    return false;
  }
  // A probe file left by someone else is not ours to truncate or delete:
  // opening it for writing tells as much.
  if (GetLastError() == ERROR_FILE_EXISTS) {
    probe = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
      CloseHandle(probe);
      return false;
    }
  }
  return true;
}

bool IsLibraryFolderReadOnly(const wchar_t* path, LX_wString* folder) {
  if (path == nullptr) return false;
  const LX_wString text = path;
  const int slash = text.ReverseFind(L'\\');
  if (slash <= 0) return false;
  const LX_wString found = text.Left(slash);
  if (folder != nullptr) *folder = found;
  return IsFolderReadOnly(found);
}

LX_wString ModelLibraryReference(const wchar_t* reference) {
  const std::wstring text = reference != nullptr ? reference : L"";
  const bool fullPath =
      (text.size() >= 2 && text[1] == L':') || (!text.empty() && (text[0] == L'\\' || text[0] == L'/'));
  bool climbs = false;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find_first_of(L"\\/", start), text.size());
    climbs |= text.compare(start, end - start, L"..") == 0;
    start = end + 1;
  }
  if (!fullPath && !climbs) return text.c_str();
  const std::size_t cut = text.find_last_of(L"\\/:");
  const std::wstring name = cut == std::wstring::npos ? text : text.substr(cut + 1);
  if (name.empty() || name == L"..") return L"";
  LX_wString file = name.c_str();
  if (!HasExtension(file, L".mlib")) file += L".mlib";
  CVantorToolkit* toolkit = VantorApp().Toolkit();
  wchar_t found[kFoundPathSize] = {};
  if (toolkit == nullptr || toolkit->FindFile(file, found, kFoundPathSize) < 1 || found[0] == 0) return name.c_str();
  // A path that names the library found stays as the model wrote it.
  LX_wString named = text.c_str();
  if (!HasExtension(named, L".mlib")) named += L".mlib";
  if (named.EqualNoCase(found)) return text.c_str();
  const LX_wString path = found;
  return path.Left(path.Length() - 5);
}

bool ResolveModelMaterial(const wchar_t* name, const wchar_t* library, LX_wString& itemName, LX_wString& reference) {
  itemName = name != nullptr ? name : L"";
  reference = library != nullptr ? library : L"";
  if (!StripMaterialNamePrefix(itemName) || !StripMaterialNamePrefix(reference)) return false;
  reference = ModelLibraryReference(reference);
  return itemName.IsNotEmpty() && reference.IsNotEmpty();
}

int ListLightFixtureModels() {
  CLibraryCtrlHelper helper(2);
  int printed = 0;
  for (const CLibraryFileEntry& file : EnumerateLibraryFiles(helper)) {
    CLibraryAccessor accessor(helper);
    if (!accessor.Open(file.path)) continue;
    const int dot = file.path.ReverseFind(L'.');
    const LX_wString reference = dot >= 0 ? file.path.Left(dot) : file.path;
    printed += ListFolder(accessor, reference, L"");
  }
  return printed;
}
