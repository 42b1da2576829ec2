/*
 * Holds small helpers for text, library file names, script and address quoting, and settings kept
 * for the process. Most of them depend only on their arguments; the library file names also need
 * the application's support folder, and the save prompt is read from the profile on first use and
 * then answered from g_prompt_save_render.
 */
#include "VantorHelpers.h"

#include <algorithm>
#include <climits>
#include <cwchar>

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "core/VantorProfileValues.h"
#include "render/QnRenderPlugIn.h"

bool LockAspectRatio = false;

namespace {

// Brings whatever size of difference the string class answers down to the promised -1, 0 or 1.
int Sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

// The support folder with a trailing "\".
LX_wString SupportFolderWithSeparator() {
  // An empty folder stays empty, so callers must check for one before they append a name.
  LX_wString folder = VantorApp().m_SupportFolder;
  if (!folder.IsEmpty() && folder.Right(1).CompareNoCase(L"\\") != 0) folder += L"\\";
  return folder;
}

// A folder of that name counts as taken too, since it has attributes as well.
bool PathIsFree(const wchar_t* path) { return ::GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES; }

// The characters EscapeForUrl replaces.
constexpr wchar_t kUrlEscaped[] = L" #$%&/:;<=>?@[\\]^`{|}~";

// "PromptSaveRender": -1 not yet read, else 0 or 1.
int g_prompt_save_render = -1;

}  // namespace

// ---- Strings

int CompareStrings(const wchar_t* a, const wchar_t* b, bool ignoreCase) {
  // Nulls are settled in this branch even for a comparison that heeds case, so the last line only
  // sees two real texts.
  if (a == nullptr || b == nullptr || ignoreCase) {
    if (a == nullptr) return b == nullptr ? 0 : -1;
    if (b == nullptr) return 1;
    return Sign(LX_wString(a).CompareNoCase(b));
  }
  return Sign(LX_wString(a).Compare(b));
}

wchar_t* CopyWideString(wchar_t* destination, size_t size, const wchar_t* source) {
  if (destination == nullptr || size == 0) return destination;
  if (source == nullptr) source = L"";
  // One place is held back for the terminator: with a size of 4, "abcdef" is stored as "abc".
  const size_t length = std::min(std::wcslen(source), size - 1);
  // The move form allows source and destination to overlap, as when a text is copied within its
  // own buffer.
  std::wmemmove(destination, source, length);
  destination[length] = 0;
  return destination;
}

int TextLength(const wchar_t* text) { return text != nullptr ? static_cast<int>(std::wcslen(text)) : 0; }

bool EndsWithNoCase(const LX_wString& text, const wchar_t* ending) {
  const int length = TextLength(ending);
  return length > 0 && text.Length() >= length && text.Right(length).EqualNoCase(ending);
}

// ---- Library files the plug-in makes

bool GetClipboardLibraryFileName(int contentKind, LX_wString& fileName) {
  const wchar_t* extension = contentKind == 1   ? L".mlib"
                             : contentKind == 2 ? L".plib"
                             : contentKind == 4 ? L".lib"
                                                : nullptr;
  const LX_wString& folder = VantorApp().m_SupportFolder;
  if (extension == nullptr || folder.IsEmpty()) return false;
  // The folder is known not to be empty here, which the index of its last character relies on.
  const bool separated = folder[folder.Length() - 1] == L'\\';
  fileName.Format(L"%s%sVantorClipboard%s", folder, separated ? L"" : L"\\", extension);
  return true;
}

// Without a support folder the name would point at the drive's root, so
// there is no name to make.
bool MakeNewLibraryFileName(const wchar_t* extension, LX_wString& path) {
  if (extension == nullptr || *extension == 0 || VantorApp().m_SupportFolder.IsEmpty()) return false;
  const LX_wString folder = SupportFolderWithSeparator();
  const LX_wString base = LocalizeString(L"New Library", 204);
  LX_wString candidate;
  candidate.Format(L"%s%s%s", folder, base, extension);
  // With "New Library.mlib" and "New Library(1).mlib" present, the loop stops at "New
  // Library(2).mlib". The file is not created, so the name is only free as of this check.
  for (int number = 1; !PathIsFree(candidate); ++number) {
    // Stops before the increment could overflow the int.
    if (number == INT_MAX) return false;
    LX_wString name;
    name.Format(L"%s(%d)", base, number);
    candidate.Format(L"%s%s%s", folder, name, extension);
  }
  path = candidate;
  return true;
}

// ---- Names of library items

const LX_wString& GetNameSeparator() {
  static const LX_wString separator(L" : ");
  return separator;
}

bool StripMaterialNamePrefix(LX_wString& name) {
  if (name.IsEmpty()) return false;
  const LX_wString& separator = GetNameSeparator();
  const int at = name.Find(separator);
  // Only the first separator counts: "Lib : Wood : Oak" becomes "Wood : Oak". A name without one
  // stays whole and still answers true.
  if (at >= 0) name = name.Mid(at + separator.Length());
  return true;
}

// ---- Web and help addresses

LX_wString& EscapeForUrl(LX_wString& text, bool keepPathCharacters) {
  LX_wString escaped;
  escaped.Reserve(text.Length());
  for (int i = 0; i < text.Length(); ++i) {
    const wchar_t c = text[i];
    const bool path = c == L':' || c == L'\\';
    // wcschr also finds the terminator of its list, so a zero character would count as listed
    // without the separate test.
    if (std::wcschr(kUrlEscaped, c) == nullptr || c == 0 || (path && keepPathCharacters)) {
      escaped += c;
      continue;
    }
    LX_wString code;
    // Every listed character is below 0x80, so two digits are enough: "#" becomes "%23".
    // Characters outside the list, accented letters included, pass unchanged.
    code.Format(L"%%%02X", static_cast<unsigned int>(c));
    escaped += code;
  }
  // Assigned only after the loop, which reads the original text by index while the result grows.
  text = escaped;
  return text;
}

// ---- Host scripts

LX_wString QuoteForScript(const wchar_t* text) {
  LX_wString quoted(L"\"");
  for (const wchar_t* c = text != nullptr ? text : L""; *c != 0; ++c) {
    // The text a"b comes out as "a""b"; null gives an empty pair of quotes.
    if (*c == L'"') quoted += L'"';
    quoted += *c;
  }
  quoted += L'"';
  return quoted;
}

// ---- Process-wide settings

void SetLockAspectRatio(bool lock) { LockAspectRatio = lock; }

bool GetPromptSaveRender(CQnRenderPlugIn* plugin) {
  if (g_prompt_save_render < 0) {
    // Set before the profile is tried, so that without a plug-in or profile context the answer is
    // on, and that answer is kept as well.
    g_prompt_save_render = 1;
    if (plugin != nullptr && plugin->ProfileContext() != nullptr) {
      CString section;
      bool on = true;
      LoadVantorProfileBool(*plugin->ProfileContext(), VantorApp().GetProfileSection(section), L"PromptSaveRender", on);
      g_prompt_save_render = on ? 1 : 0;
    }
  }
  return g_prompt_save_render != 0;
}

bool SetPromptSaveRender(CQnRenderPlugIn* plugin, bool on) {
  // Must come before the new value is stored; on first use it also loads the profile value, so the
  // answer is the saved setting.
  const bool previous = GetPromptSaveRender(plugin);
  g_prompt_save_render = on ? 1 : 0;
  if (plugin != nullptr && plugin->ProfileContext() != nullptr) {
    CString section;
    plugin->ProfileContext()->SaveProfileBool(VantorApp().GetProfileSection(section), L"PromptSaveRender", on);
  }
  return previous;
}

void ResetPromptSaveRender() { g_prompt_save_render = -1; }

std::vector<CQuarnObject*> SelectedObjects() {
  std::vector<CQuarnObject*> objects;
  CQuarnObjectIterator it;
  // Restricts the iteration to selected objects; lights have to be asked for separately on the
  // next line.
  it.EnableSelectedFilter();
  it.IncludeLights();
  for (CQuarnObject* object = it.First(); object != nullptr; object = it.Next()) objects.push_back(object);
  return objects;
}
