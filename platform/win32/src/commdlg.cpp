#include <windows.h>
#include <win32/files.h>

#include "gdi_print_internal.h"

#include <algorithm>
#include <cstddef>
#include <cwctype>
#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

namespace {

thread_local DWORD t_error = 0;

std::wstring FilterText(LPCWSTR filter) {
  // "Text\0*.txt\0All\0*.*\0\0" becomes "Text|*.txt|All|*.*".
  std::wstring text;
  if (filter == nullptr) return text;
  for (const wchar_t* p = filter; *p != 0; p += wcslen(p) + 1) {
    if (!text.empty()) text += L'|';
    text += p;
  }
  return text;
}

size_t NameStart(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? 0 : slash + 1;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(static_cast<wint_t>(c)));
  return text;
}

// The pattern lists of a filter, one per file type, in order.
std::vector<std::wstring> FilterPatterns(LPCWSTR filter) {
  std::vector<std::wstring> patterns;
  if (filter == nullptr) return patterns;
  for (const wchar_t* p = filter; *p != 0;) {
    p += wcslen(p) + 1;   // the description
    if (*p == 0) break;
    patterns.emplace_back(p);
    p += wcslen(p) + 1;
  }
  return patterns;
}

// The extensions a pattern list names ("*.jpg;*.jpeg": jpg, jpeg), in
// order, lower case; `any` tells whether a pattern takes every name
// ("*.*", "*").
std::vector<std::wstring> PatternExtensions(const std::wstring& patterns, bool& any) {
  std::vector<std::wstring> extensions;
  any = false;
  size_t start = 0;
  while (start <= patterns.size()) {
    size_t end = patterns.find(L';', start);
    if (end == std::wstring::npos) end = patterns.size();
    std::wstring pattern = patterns.substr(start, end - start);
    while (!pattern.empty() && pattern.front() == L' ') pattern.erase(pattern.begin());
    while (!pattern.empty() && pattern.back() == L' ') pattern.pop_back();
    if (pattern == L"*" || pattern == L"*.*")
      any = true;
    else if (pattern.size() > 2 && pattern.compare(0, 2, L"*.") == 0 &&
             pattern.find_first_of(L"*?", 2) == std::wstring::npos)
      extensions.push_back(Lower(pattern.substr(2)));
    start = end + 1;
  }
  return extensions;
}

// The name a save dialog accepts for what the user typed, as the Explorer
// dialog makes it when it has a default extension: a name without an
// extension, or with one that no file type of the dialog offers, gets the
// chosen type's first extension (the default extension when that type
// names none, such as "All files"). A caller that asks for no default
// extension gets the name as typed.
std::wstring SaveName(const std::wstring& typed, const OPENFILENAMEW& ofn, DWORD filterIndex) {
  // "name." asks for the name without an extension.
  if (ofn.lpstrDefExt == nullptr || *ofn.lpstrDefExt == 0 || typed.empty() || typed.back() == L'.') return typed;
  const size_t dot = typed.find_last_of(L'.');
  const bool hasExtension = dot != std::wstring::npos && dot >= NameStart(typed);
  const std::vector<std::wstring> types = FilterPatterns(ofn.lpstrFilter);
  if (hasExtension) {
    const std::wstring extension = Lower(typed.substr(dot + 1));
    for (const std::wstring& patterns : types) {
      bool any = false;
      const std::vector<std::wstring> offered = PatternExtensions(patterns, any);
      if (any || std::find(offered.begin(), offered.end(), extension) != offered.end()) return typed;
    }
    // Without file types every typed extension stands.
    if (types.empty()) return typed;
  }
  std::wstring extension = ofn.lpstrDefExt;
  if (filterIndex >= 1 && filterIndex <= types.size()) {
    bool any = false;
    const std::vector<std::wstring> offered = PatternExtensions(types[filterIndex - 1], any);
    if (!offered.empty()) extension = offered.front();
  }
  return typed + L'.' + extension;
}

// The folder a file dialog shows first: the folder of the start name, else
// the initial folder, else the current directory.
std::wstring StartFolder(const OPENFILENAMEW& ofn) {
  if (ofn.lpstrFile != nullptr && ofn.nMaxFile > 0) {
    const std::wstring start(ofn.lpstrFile, wcsnlen(ofn.lpstrFile, ofn.nMaxFile));
    if (const size_t name = NameStart(start); name > 0) return start.substr(0, name - 1);
  }
  if (ofn.lpstrInitialDir != nullptr && *ofn.lpstrInitialDir != 0) return ofn.lpstrInitialDir;
  wchar_t current[MAX_PATH * 4] = {};
  const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(std::size(current)), current);
  return length > 0 && length < std::size(current) ? std::wstring(current) : std::wstring();
}

BOOL FileDialog(LPOPENFILENAMEW ofn, bool save) {
  t_error = 0;
  if (ofn == nullptr || ofn->lStructSize < offsetof(OPENFILENAMEW, pvReserved)) {
    t_error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  headless::Shown shown;
  shown.kind = save ? headless::ShownKind::SaveFile : headless::ShownKind::OpenFile;
  shown.owner = ofn->hwndOwner;
  shown.caption = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? L"Save As" : L"Open");
  shown.text = FilterText(ofn->lpstrFilter);
  shown.flags = ofn->Flags;
  shown.folder = StartFolder(*ofn);
  const auto answer = headless::ScriptedUser::TakeFileAnswer();
  shown.scripted = answer.has_value();
  auto cancel = [&](const std::wstring& error) {
    shown.result = FALSE;
    headless::ScriptedUser::Notice(shown);
    if (!error.empty()) headless::ScriptedUser::ReportError(error, ofn->hwndOwner);
    return FALSE;
  };
  if (!answer || answer->cancel || answer->paths.empty()) return cancel({});

  std::vector<std::wstring> paths = answer->paths;
  const bool multi = paths.size() > 1;
  if (multi && !(ofn->Flags & OFN_ALLOWMULTISELECT))
    return cancel(L"several files answered for the single-file dialog \"" + shown.caption + L"\"");
  // The file type the user chose; the name gets its extension before the
  // dialog checks it, so that the name checked is the name handed back.
  const DWORD filterIndex = answer->filterIndex > 0 ? static_cast<DWORD>(answer->filterIndex) : ofn->nFilterIndex;
  if (save && !multi) paths[0] = SaveName(paths[0], *ofn, filterIndex);
  // What the dialog itself checks before it accepts the names.
  for (const std::wstring& path : paths) {
    if (!save && (ofn->Flags & OFN_FILEMUSTEXIST) && !Exists(path))
      return cancel(L"the file dialog cannot take \"" + path + L"\": the file does not exist");
    if ((ofn->Flags & OFN_PATHMUSTEXIST) && NameStart(path) > 0 && !Exists(path.substr(0, NameStart(path))))
      return cancel(L"the file dialog cannot take \"" + path + L"\": the folder does not exist");
  }
  if (save && (ofn->Flags & OFN_OVERWRITEPROMPT) && Exists(paths[0])) {
    const std::wstring question = paths[0].substr(NameStart(paths[0])) + L" already exists.\nDo you want to replace it?";
    if (MessageBoxW(ofn->hwndOwner, question.c_str(), L"Confirm Save As",
                    MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
      return cancel({});
  }

  std::wstring result;
  WORD offset = 0;
  WORD extension = 0;
  if (!multi) {
    result = paths[0];
    offset = static_cast<WORD>(NameStart(result));
    const size_t dot = result.find_last_of(L'.');
    extension = (dot != std::wstring::npos && dot >= offset) ? static_cast<WORD>(dot + 1) : 0;
  } else {
    const std::wstring folder = paths[0].substr(0, NameStart(paths[0]) > 0 ? NameStart(paths[0]) - 1 : 0);
    result = folder;
    result += L'\0';
    for (const std::wstring& path : paths) {
      if (path.substr(0, NameStart(path) > 0 ? NameStart(path) - 1 : 0) != folder)
        return cancel(L"the files of a multiple selection must share one folder");
      result += path.substr(NameStart(path));
      result += L'\0';
    }
    offset = static_cast<WORD>(folder.size() + 1);
  }
  const size_t needed = result.size() + 1;
  if (ofn->lpstrFile == nullptr || ofn->nMaxFile < needed) {
    if (ofn->lpstrFile != nullptr && ofn->nMaxFile >= 1) ofn->lpstrFile[0] = static_cast<wchar_t>(needed);
    t_error = FNERR_BUFFERTOOSMALL;
    return cancel({});
  }
  std::copy(result.begin(), result.end(), ofn->lpstrFile);
  ofn->lpstrFile[result.size()] = 0;
  ofn->nFileOffset = offset;
  ofn->nFileExtension = extension;
  if (!multi && ofn->lpstrFileTitle != nullptr) {
    const std::wstring title = result.substr(offset);
    if (ofn->nMaxFileTitle > title.size()) {
      std::copy(title.begin(), title.end(), ofn->lpstrFileTitle);
      ofn->lpstrFileTitle[title.size()] = 0;
    }
  }
  ofn->nFilterIndex = filterIndex;
  for (const std::wstring& path : paths) {
    if (!shown.answer.empty()) shown.answer += L'\n';
    shown.answer += path;
  }
  shown.result = TRUE;
  headless::ScriptedUser::Notice(shown);
  return TRUE;
}

}  // namespace

BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW ofn) { return FileDialog(ofn, false); }
BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW ofn) { return FileDialog(ofn, true); }

BOOL WINAPI ChooseColorW(LPCHOOSECOLORW cc) {
  t_error = 0;
  if (cc == nullptr || cc->lStructSize < sizeof(CHOOSECOLORW)) {
    t_error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  headless::Shown shown;
  shown.kind = headless::ShownKind::Color;
  shown.owner = cc->hwndOwner;
  shown.caption = L"Color";
  shown.flags = cc->Flags;
  const auto answer = headless::ScriptedUser::TakeColorAnswer();
  shown.scripted = answer.has_value();
  const bool chosen = answer && !answer->cancel;
  if (chosen) cc->rgbResult = answer->color;
  shown.result = chosen ? static_cast<INT_PTR>(answer->color) : -1;
  headless::ScriptedUser::Notice(shown);
  return chosen ? TRUE : FALSE;
}

DWORD WINAPI CommDlgExtendedError() { return t_error; }

void win32::detail::SetCommDlgError(DWORD error) { t_error = error; }
