#include "LibraryFiles.h"

#include <QuarnSdk.h>
#include <ombrix/Ox3BuiltInLibraries.h>
#include <ox3objects.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "core/VantorApp.h"
#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "libraries/LibraryAccessor.h"
#include "libraries/LibraryCtrlHelper.h"
#include "render/VantorToolkit.h"

namespace {

constexpr wchar_t kProbeName[] = L"Vantor$Test$Read$Only.$$$";
constexpr int kFoundPathSize = 520;
// Room for the picture loader's reason a file is not a picture.
constexpr int kPictureReasonLength = 256;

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

namespace {

// "C:..." or "\\..." or "/...": a reference that names one place whatever
// the search folders.
bool IsFullReference(const std::wstring& text) {
  return (text.size() >= 2 && text[1] == L':') || (!text.empty() && (text[0] == L'\\' || text[0] == L'/'));
}

// A part of the reference is "..".
bool ClimbsUp(const std::wstring& text) {
  bool climbs = false;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find_first_of(L"\\/", start), text.size());
    climbs |= text.compare(start, end - start, L"..") == 0;
    start = end + 1;
  }
  return climbs;
}

// The last part of a reference (after its last "\", "/" or ":").
std::wstring LastPart(const std::wstring& text) {
  const std::size_t cut = text.find_last_of(L"\\/:");
  return cut == std::wstring::npos ? text : text.substr(cut + 1);
}

LX_wString WithExtension(const wchar_t* text, const wchar_t* extension) {
  LX_wString file = text;
  if (!HasExtension(file, extension)) file += extension;
  return file;
}

// The full path the toolkit's search finds for a name (in the search
// folders and below them; a name with folders that is not found there is
// looked for by its file name); empty when it finds none.
LX_wString SearchedFile(const wchar_t* name) {
  CVantorToolkit* toolkit = VantorApp().Toolkit();
  wchar_t found[kFoundPathSize] = {};
  if (toolkit == nullptr || toolkit->FindFile(name, found, kFoundPathSize) < 1 || found[0] == 0) return L"";
  return found;
}

}  // namespace

LX_wString ModelLibraryReference(const wchar_t* reference) {
  const std::wstring text = reference != nullptr ? reference : L"";
  if (!IsFullReference(text) && !ClimbsUp(text)) return text.c_str();
  const std::wstring name = LastPart(text);
  if (name.empty() || name == L"..") return L"";
  const LX_wString found = SearchedFile(WithExtension(name.c_str(), L".mlib"));
  if (found.IsEmpty()) return name.c_str();
  // A path that names the library found stays as the model wrote it.
  if (WithExtension(text.c_str(), L".mlib").EqualNoCase(found)) return text.c_str();
  return found.Left(found.Length() - 5);
}

namespace {

// Names quoted and joined by ", ": at most a screen line's worth, the rest
// counted.
std::wstring QuotedList(const LX_ClassArray<LX_wString>& names) {
  constexpr int kShown = 12;
  std::wstring text;
  for (int i = 0; i < names.Count() && i < kShown; ++i)
    text += (i > 0 ? L", \"" : L"\"") + std::wstring(names[i].Array()) + L"\"";
  if (names.Count() > kShown) text += L" and " + std::to_wstring(names.Count() - kShown) + L" more";
  return text;
}

}  // namespace

LX_wString TellMissingLibraryMaterial(const wchar_t* name, const wchar_t* library) {
  LX_wString item, reference;
  if (!ResolveModelMaterial(name, library, item, reference)) return L"a library material needs a name and a library";
  CLibraryCtrlHelper helper(0);
  const LX_wString file = SearchedFile(WithExtension(reference, L".mlib"));
  if (file.IsEmpty()) {
    // Where the search looked, and the libraries it finds there.
    std::wstring folders;
    if (const CVantorToolkit* toolkit = VantorApp().Toolkit()) {
      const std::vector<LX_wString> searched = toolkit->SearchFolders(true);
      for (size_t i = 0; i < searched.size(); ++i)
        folders += (i == 0 ? L"\"" : i + 1 == searched.size() ? L" or \"" : L", \"") +
                   std::wstring(searched[i].Array()) + L"\"";
    }
    LX_ClassArray<LX_wString> libraries;
    for (const CLibraryFileEntry& entry : EnumerateLibraryFiles(helper)) libraries.Append(entry.name);
    std::wstring text = L"no material library \"" + std::wstring(reference.Array()) + L"\" is in " +
                        (folders.empty() ? std::wstring(L"no search folder") : folders) + L" or below them";
    text += libraries.Count() > 0 ? L"; the material libraries there are " + QuotedList(libraries)
                                  : std::wstring(L"; there are no material libraries there");
    return text.c_str();
  }
  // The library is there: what its folder holds.
  const int cut = item.ReverseFind(L'\\');
  LX_wString folder = cut >= 0 ? item.Left(cut) : LX_wString();
  std::wstring text = L"the material library \"" + std::wstring(reference.Array()) + L"\" (\"" +
                      std::wstring(file.Array()) + L"\") has no material \"" + std::wstring(item.Array()) + L"\"";
  CLibraryAccessor accessor(helper);
  if (!accessor.Open(file)) return (text + L"; the library cannot be read").c_str();
  // The folder part by part, as the library browser opens it; the first
  // part that is not there is told with the folders beside it.
  LX_wString reached;
  for (int from = 0; from < folder.Length();) {
    int to = folder.Find(L'\\', from);
    if (to < 0) to = folder.Length();
    const LX_wString part = folder.Mid(from, to - from);
    LX_ClassArray<LX_wString> subfolders;
    if (accessor.SetFolder(reached)) accessor.ListNames(true, subfolders);
    bool there = false;
    for (const LX_wString& sub : subfolders) there = there || sub.EqualNoCase(part);
    if (!there) {
      text += L"; it has no folder \"" + std::wstring((reached + part).Array()) + L"\"";
      if (subfolders.Count() > 0)
        text += (reached.IsEmpty() ? std::wstring(L", its folders are ")
                                   : L", the folders of \"" + std::wstring(reached.Left(reached.Length() - 1).Array()) +
                                         L"\" are ") +
                QuotedList(subfolders);
      return text.c_str();
    }
    reached += part + L"\\";
    from = to + 1;
  }
  LX_ClassArray<LX_wString> materials, subfolders;
  if (accessor.SetFolder(reached)) accessor.ListNames(false, materials);
  const std::wstring where =
      folder.IsEmpty() ? std::wstring(L"; its top folder holds ") : L"; its folder \"" + std::wstring(folder.Array()) + L"\" holds ";
  text += where + (materials.Count() > 0 ? QuotedList(materials) : std::wstring(L"no material"));
  // A folder of folders: the materials are below them.
  if (materials.Count() == 0 && accessor.SetFolder(reached) && accessor.ListNames(true, subfolders) > 0)
    text += L", only the folders " + QuotedList(subfolders);
  return text.c_str();
}

bool ResolveModelMaterial(const wchar_t* name, const wchar_t* library, LX_wString& itemName, LX_wString& reference,
                          LX_wString* file) {
  if (file != nullptr) file->Empty();
  itemName = name != nullptr ? name : L"";
  reference = library != nullptr ? library : L"";
  if (!StripMaterialNamePrefix(itemName) || !StripMaterialNamePrefix(reference)) return false;
  reference = ModelLibraryReference(reference);
  if (file != nullptr && reference.IsNotEmpty()) *file = SearchedFile(WithExtension(reference.Array(), L".mlib"));
  return itemName.IsNotEmpty() && reference.IsNotEmpty();
}

LX_wString ModelPlantLibraryReference(const wchar_t* reference, LX_wString* file) {
  const std::wstring text = reference != nullptr ? reference : L"";
  const wchar_t* extension = COx3Library::Extension(1);
  if (file != nullptr) file->Empty();
  if (text.empty()) return L"";
  const LX_wString named = WithExtension(text.c_str(), extension);
  LX_wString found;
  if (IsFullReference(text)) {
    // The file the model names, where it is there; else (a model saved on
    // another installation, or moved) the library of its file name in the
    // search folders.
    if (CQuarnFileUtilities::FileExists(named)) found = named;
    else if (const std::wstring last = LastPart(text); !last.empty() && last != L"..")
      found = SearchedFile(WithExtension(last.c_str(), extension));
    if (found.IsNotEmpty() && !found.EqualNoCase(named)) {
      if (file != nullptr) *file = found;
      return found.Left(found.Length() - static_cast<int>(std::wcslen(extension)));
    }
  } else if (ClimbsUp(text)) {
    // Never above the search folders: the file name is looked for in them.
    const std::wstring last = LastPart(text);
    if (last.empty() || last == L"..") return text.c_str();
    found = SearchedFile(WithExtension(last.c_str(), extension));
    if (found.IsEmpty()) return text.c_str();
    if (file != nullptr) *file = found;
    return found.Left(found.Length() - static_cast<int>(std::wcslen(extension)));
  } else {
    // "Internal\Ombrix Plants", "Trees": the search folders and below them,
    // as the engine looks.
    found = SearchedFile(named);
  }
  if (file != nullptr) *file = found;
  return text.c_str();
}

LX_wString ShortLibraryReference(const wchar_t* path, int contentType) {
  const LX_wString text = path != nullptr ? path : L"";
  const wchar_t* extension = COx3Library::Extension(contentType);
  if (!IsFullReference(text.Array()) || *extension == 0) return text;
  // A list's item names its library by the path without the extension.
  const LX_wString file = WithExtension(text, extension);
  // The deepest folder the library lies in gives the shortest reference.
  const CVantorApp& app = VantorApp();
  std::vector<LX_wString> folders{app.m_SupportFolder};
  if (app.m_bUseLocalizedLibraries) folders.push_back(app.m_LibraryFolder);
  for (const LX_wString& folder : app.m_LibraryFolders) folders.push_back(folder);
  LX_wString best;
  for (LX_wString folder : folders) {
    if (folder.IsEmpty()) continue;
    if (folder[folder.Length() - 1] != L'\\') folder += L"\\";
    if (file.Length() > folder.Length() && file.Left(folder.Length()).EqualNoCase(folder) &&
        folder.Length() > best.Length())
      best = folder;
  }
  if (best.IsEmpty()) return text;
  const LX_wString below = file.Mid(best.Length());
  const LX_wString reference = below.Left(below.Length() - static_cast<int>(std::wcslen(extension)));
  // Only a reference that finds this very file: the search visits the
  // model's folder first, where another library may answer to it.
  if (reference.IsEmpty() || ClimbsUp(reference.Array()) || !SearchedFile(below).EqualNoCase(file)) return text;
  return reference;
}

bool ResolveModelPlant(const wchar_t* name, const wchar_t* library, LX_wString& itemName, LX_wString& reference,
                       LX_wString* file) {
  itemName = name != nullptr ? name : L"";
  reference = ModelPlantLibraryReference(library, file);
  return itemName.IsNotEmpty() && reference.IsNotEmpty();
}

ModelPicture FindModelPicture(const wchar_t* name, LX_wString& path, LX_wString& reason) {
  path.Empty();
  reason.Empty();
  if (name == nullptr || *name == 0 || !theApp.IsConstructed()) return ModelPicture::missing;
  path = SearchedFile(name);
  if (path.IsEmpty()) return ModelPicture::missing;
  // The engine's own check, which reads the file's structure with the
  // picture loader and the engine's limits: what it refuses, the render
  // refuses too.
  COx3ImageMap map;
  int width = 0, height = 0;
  wchar_t why[kPictureReasonLength] = {};
  if (map.SetFileName(path) <= 0) {
    reason = LocalizeString(L"its path is longer than a picture's path may be", 2840);
    return ModelPicture::notPicture;
  }
  if (map.GetInfo(&width, &height, why, kPictureReasonLength) > 0 && width > 0 && height > 0)
    return ModelPicture::picture;
  reason = why[0] != 0 ? why : LocalizeString(L"it could not be read", 2841);
  return ModelPicture::notPicture;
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
