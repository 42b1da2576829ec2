/*
 * Holds the engine-wide settings, the support folders and the table of numbered strings, and makes
 * the latest constructed toolkit reachable through Current. Init checks the folders and then loads
 * the string files through LoadUnicodeFile, which parses each file completely before merging it
 * into the table. FindFile searches the same folders. Several of the user-interface and host
 * queries here just answer 0 or null.
 */
#include "ombrix/Ox3Toolkit.h"

#include "Files.h"

#include <atomic>
#include <cwchar>

namespace {

std::atomic<COx3Toolkit*> g_current{nullptr};

// 4 MiB, the size limit LoadUnicodeFile passes to ReadWholeFile.
constexpr std::size_t kMaxStringFileBytes = 4u << 20;

// One line of a string file, UTF-16LE code units without the line end.
bool ParseStringLine(const std::u16string& line, std::map<int, std::wstring>& strings) {
  std::size_t i = 0;
  long long id = 0;
  while (i < line.size() && line[i] >= u'0' && line[i] <= u'9') {
    id = id * 10 + (line[i] - u'0');
    // Tested after every digit, so a long run of digits cannot overflow id, and the later cast to
    // int keeps its value.
    if (id > 2147483647LL) return false;
    ++i;
  }
  // A line needs a number from 1 up and then a tab. "12\tHi" stores "Hi" under 12, and "12\t"
  // stores an empty text, but "0\tHi" and "12 Hi" are refused.
  if (i == 0 || id < 1 || i >= line.size() || line[i] != u'\t') return false;
  std::wstring text;
  for (++i; i < line.size(); ++i) {
    char16_t c = line[i];
    // A character beyond the Basic Multilingual Plane is a surrogate pair;
    // a surrogate without its partner is no text.
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= line.size() || line[i + 1] < 0xDC00 || line[i + 1] > 0xDFFF) return false;
      text.push_back(wchar_t(0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(line[i + 1]) - 0xDC00)));
      ++i;
      continue;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) return false;
    if (c == u'\\') {
      // Steps onto the character after the backslash; a backslash that ends the line is an error,
      // as is any escape other than the three below.
      if (++i >= line.size()) return false;
      switch (line[i]) {
        case u'n': c = u'\n'; break;
        case u't': c = u'\t'; break;
        case u'\\': c = u'\\'; break;
        default: return false;
      }
    }
    text.push_back(wchar_t(c));
  }
  // emplace does not overwrite, so an id that occurs twice in the same file makes this false and
  // the whole file is refused.
  return strings.emplace(int(id), std::move(text)).second;
}

// Accepts only an even number of bytes that start with the little-endian byte order mark FF FE.
// The strings map may be partly filled when this returns false, so callers should pass a temporary
// one.
bool ParseStringFile(const std::string& bytes, std::map<int, std::wstring>& strings) {
  if (bytes.size() < 2 || bytes.size() % 2 != 0) return false;
  if (static_cast<unsigned char>(bytes[0]) != 0xFF || static_cast<unsigned char>(bytes[1]) != 0xFE) return false;
  std::vector<std::u16string> lines(1);
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const char16_t c = char16_t(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    if (c == u'\n') {
      // Lines may end in CR LF or in LF alone; the CR is removed here so that it does not become
      // part of the text.
      if (!lines.back().empty() && lines.back().back() == u'\r') lines.back().pop_back();
      lines.emplace_back();
    } else {
      lines.back().push_back(c);
    }
  }
  if (lines.front() != u"OX3UNI 1") return false;
  // Blank lines are skipped, including the empty one left after a final line end. One bad line
  // fails the file.
  for (std::size_t n = 1; n < lines.size(); ++n)
    if (!lines[n].empty() && !ParseStringLine(lines[n], strings)) return false;
  return true;
}

}  // namespace

int COx3FileList::AddItem(const wchar_t* path) {
  if (!path || !*path) return 0;
  m_items.emplace_back(path);
  return 1;
}

int COx3FileList::Count() const { return int(m_items.size()); }

// Rewinds the single position that NextItem advances, so two walks over the same list cannot
// overlap.
const wchar_t* COx3FileList::FirstItem() {
  m_next = 0;
  return NextItem();
}

// The returned pointer belongs to the list and does not survive Empty. Null marks the end.
const wchar_t* COx3FileList::NextItem() {
  if (m_next >= m_items.size()) return nullptr;
  return m_items[m_next++].c_str();
}

void COx3FileList::Empty() {
  m_items.clear();
  m_next = 0;
}

// The newest toolkit takes over as the current one, even while an older one still exists.
COx3Toolkit::COx3Toolkit() { g_current.store(this); }

COx3Toolkit::~COx3Toolkit() {
  COx3Toolkit* self = this;
  // Clears the current pointer only if it still names this object, so destroying an older toolkit
  // leaves a newer one in place. The local copy is needed because a failed exchange writes the
  // value it found into its first argument.
  g_current.compare_exchange_strong(self, nullptr);
}

COx3Toolkit* COx3Toolkit::Current() { return g_current.load(); }

int COx3Toolkit::UIMaterialLibrary(HWND, wchar_t*, wchar_t*, int) { return 0; }

HWND COx3Toolkit::GetClientAppWindow() { return nullptr; }

int COx3Toolkit::StatusMessage(const wchar_t*) { return 0; }

int COx3Toolkit::FindLibraryFiles(const wchar_t*, COx3FileList*) { return 0; }

// Makes two passes over the folders. "Internal\Stone.mlib" is tried first as
// folder\Internal\Stone.mlib in each one, then as folder\Stone.mlib. A name with a drive or a
// leading slash skips the first pass, and only its last part is looked up; the given path itself
// is not tried. On failure result is left untouched.
int COx3Toolkit::FindFile(const wchar_t* name, wchar_t* result, int resultSize) {
  if (!name || !*name || !result || resultSize < 1) return 0;
  std::wstring base(name);
  const std::size_t slash = base.find_last_of(L"\\/");
  if (slash != std::wstring::npos) base = base.substr(slash + 1);
  // A relative path ("Internal\Stone.mlib") below a folder first.
  const bool relative = slash != std::wstring::npos && base.size() != std::wcslen(name) && name[0] != L'\\' &&
                        name[0] != L'/' && !(name[0] != 0 && name[1] == L':');
  for (const std::wstring& folder : m_folders) {
    if (!relative || folder.empty()) continue;
    std::wstring candidate = folder;
    if (candidate.back() != L'\\' && candidate.back() != L'/') candidate += L'\\';
    candidate += name;
    // The strict comparison leaves room for the terminator. A path that is too long counts as not
    // found here, and the search goes on with the next folder.
    if (ox3::FileExists(ox3::LocalPath(candidate)) && int(candidate.size()) < resultSize) {
      std::wcsncpy(result, candidate.c_str(), std::size_t(resultSize));
      result[resultSize - 1] = 0;
      return 1;
    }
  }
  for (const std::wstring& folder : m_folders) {
    if (folder.empty()) continue;
    std::wstring candidate = folder;
    if (candidate.back() != L'\\' && candidate.back() != L'/') candidate += L'\\';
    candidate += base;
    if (ox3::FileExists(ox3::LocalPath(candidate)) && int(candidate.size()) < resultSize) {
      std::wcsncpy(result, candidate.c_str(), std::size_t(resultSize));
      result[resultSize - 1] = 0;
      return 1;
    }
  }
  return 0;
}

int COx3Toolkit::SelectImageMap(HWND, wchar_t*) { return 0; }

int COx3Toolkit::NewLibraryName(HWND, int, wchar_t*) { return 0; }

int COx3Toolkit::LowMemory() { return 0; }

int COx3Toolkit::NotImplemented(const wchar_t*) { return 0; }

HPALETTE COx3Toolkit::Palette() { return nullptr; }

int COx3Toolkit::Help(int) { return 0; }

int COx3Toolkit::SetGammaCorrectionForSimpleRaytracing(double gamma) {
  // Written as a negation so that NaN is refused too; 10.0 itself is allowed, and a refused value
  // leaves the old gamma.
  if (!(gamma > 0.0) || gamma > 10.0) return 0;
  m_gamma = gamma;
  return 1;
}

int COx3Toolkit::SetPlantPreviewSkyColor(unsigned char red, unsigned char green, unsigned char blue) {
  m_skyColor[0] = red;
  m_skyColor[1] = green;
  m_skyColor[2] = blue;
  return 1;
}

// A bare name is looked up in the third folder given to Init, while a name containing a slash is
// used as it stands. Ids already in the table are overwritten by the new file.
int COx3Toolkit::LoadUnicodeFile(const wchar_t* name) {
  if (!name || !*name) return 0;
  std::wstring path(name);
  if (path.find_first_of(L"\\/") == std::wstring::npos) {
    if (m_folders[2].empty()) return 0;
    std::wstring folder = m_folders[2];
    if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    path = folder + path;
  }
  std::string bytes;
  if (!ox3::ReadWholeFile(ox3::LocalPath(path), kMaxStringFileBytes, bytes)) return 0;
  // Parsed into a separate map, so a malformed file leaves m_strings unchanged.
  std::map<int, std::wstring> strings;
  if (!ParseStringFile(bytes, strings)) return 0;
  for (auto& [id, text] : strings) m_strings[id] = std::move(text);
  return 1;
}

// All three folders must exist before anything is changed. A failed repeat call restores the
// earlier folders and strings and leaves m_initialized as it was.
int COx3Toolkit::Init(const wchar_t* supportFolder, const wchar_t* binFolder, const wchar_t* uniFolder) {
  const wchar_t* folders[3] = {supportFolder, binFolder, uniFolder};
  for (const wchar_t* folder : folders)
    if (!folder || !*folder || !ox3::DirExists(ox3::LocalPath(folder))) return 0;
  // The string files are read through the new UNI folder; a failure puts
  // the toolkit back as it was.
  std::wstring previousFolders[3] = {m_folders[0], m_folders[1], m_folders[2]};
  std::map<int, std::wstring> previousStrings = m_strings;
  // Has to come before the loop below, because LoadUnicodeFile finds these bare file names through
  // m_folders[2].
  for (int i = 0; i < 3; ++i) m_folders[i] = folders[i];
  // All three files must load. When two of them define the same id, the later file's text stays.
  for (const wchar_t* file : {L"ox3.uni", L"ox_city.uni", L"lumnote.uni"}) {
    if (LoadUnicodeFile(file) > 0) continue;
    for (int i = 0; i < 3; ++i) m_folders[i] = previousFolders[i];
    m_strings = std::move(previousStrings);
    return 0;
  }
  m_initialized = true;
  return 1;
}

// Index 0 is the support folder, 1 the bin folder and 2 the string-file folder; any other index
// gives an empty string.
const wchar_t* COx3Toolkit::Folder(int which) const {
  return which >= 0 && which < 3 ? m_folders[which].c_str() : L"";
}

int COx3Toolkit::IsInitialized() const { return m_initialized ? 1 : 0; }

void COx3Toolkit::SetHeapGenerateExceptions(int on) { m_heapExceptions = on; }

int COx3Toolkit::HeapGenerateExceptions() const { return m_heapExceptions; }

int COx3Toolkit::SetHelpFileName(const wchar_t* fileName) {
  m_helpFile = fileName ? fileName : L"";
  return 1;
}

const wchar_t* COx3Toolkit::HelpFileName() const { return m_helpFile.c_str(); }

// An unknown id gives an empty string, not null. The pointer refers to the table's own text, so a
// later load that replaces the id can invalidate it.
const wchar_t* COx3Toolkit::EngineString(int id) const {
  const auto it = m_strings.find(id);
  return it != m_strings.end() ? it->second.c_str() : L"";
}

int COx3Toolkit::EngineStringCount() const { return int(m_strings.size()); }

// Only the pointer is kept, so the picker must outlive its use by UIColorPicker; installing null
// removes it.
void COx3Toolkit::InstallColorPicker(COx3ColorPicker* picker) { m_colorPicker = picker; }

COx3ColorPicker* COx3Toolkit::ColorPicker() const { return m_colorPicker; }

int COx3Toolkit::UIColorPicker(HWND parent, float rgb[3]) {
  return m_colorPicker && rgb ? m_colorPicker->PickColor(parent, rgb) : 0;
}

double COx3Toolkit::GammaCorrectionForSimpleRaytracing() const { return m_gamma; }

int COx3Toolkit::SetBitmapCachingOn(int on) {
  m_bitmapCaching = on ? 1 : 0;
  return 1;
}

int COx3Toolkit::BitmapCachingOn() const { return m_bitmapCaching; }

void COx3Toolkit::PlantPreviewSkyColor(unsigned char rgb[3]) const {
  rgb[0] = m_skyColor[0];
  rgb[1] = m_skyColor[1];
  rgb[2] = m_skyColor[2];
}

void COx3Toolkit::SetCurrentDocument(COx3Doc* doc) { m_currentDoc = doc; }

COx3Doc* COx3Toolkit::CurrentDocument() const { return m_currentDoc; }

int COx3ColorPicker::PickColor(HWND, float*) { return 0; }
