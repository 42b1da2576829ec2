/*
 * Describes a kind of plant as kept in a library: its size range, shape settings, materials and
 * image maps. Load and the save methods leave file access to library helpers and pass callbacks
 * that run Read and Write on the record's bytes. Read and Load fill a separate object and assign
 * it at the end, so a failure leaves the definition as it was. Material and map lists are handed
 * out as linked lists of their own, which the caller gives back through the matching release
 * method.
 */
#include "ombrix/Ox3PlantDef.h"

#include "LibraryFile.h"
#include "Serial.h"
#include "ombrix/Ox3WriteBuffer.h"

#include <cmath>
#include <cwchar>

namespace {

constexpr uint32_t kPlantTag = ox3::MakeTag('O', 'P', 'L', 'D');
constexpr uint16_t kPlantVersion = 1;
// Longest text a definition keeps (names, paths, file names).
constexpr std::size_t kMaxText = 511;
// AddMapFileName stops at this count and Read refuses a record above it, so a definition built
// here can be read back.
constexpr std::size_t kMaxMaps = 64;

// Excludes zero, NaN, infinity and anything from a million up.
bool Positive(double v) { return std::isfinite(v) && v > 0 && v < 1e6; }
bool Fraction(double v) { return std::isfinite(v) && v >= 0 && v <= 1; }
// Null passes as a valid text; the material setters store it as empty.
bool Text(const wchar_t* text) { return text == nullptr || std::wcslen(text) <= kMaxText; }

// The library name of a material reference: without folder and extension,
// so that a material-list entry is cut at its first backslash correctly.
std::wstring BareLibraryName(const std::wstring& library) {
  std::wstring name = library;
  const std::size_t slash = name.find_last_of(L"\\/");
  if (slash != std::wstring::npos) name = name.substr(slash + 1);
  const std::size_t dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos && dot > 0) name = name.substr(0, dot);
  return name;
}

// Builds the list in the order of the texts. link points at the slot the next node belongs in,
// first the head and then each node's next, so the first node needs no special case. No texts give
// null, and if memory runs out the list simply ends early.
COx3MapListNode* MakeList(const std::vector<std::wstring>& texts) {
  COx3MapListNode* first = nullptr;
  COx3MapListNode** link = &first;
  for (const std::wstring& text : texts) {
    auto* node = new (std::nothrow) COx3MapListNode{};
    if (node == nullptr) break;
    // The 512 characters hold the longest map name, 511, and its closing null.
    ox3lib::CopyOutText(text, node->fileName, 512);
    node->next = nullptr;
    *link = node;
    link = &node->next;
  }
  return first;
}

void FreeList(COx3MapListNode* list) {
  while (list != nullptr) {
    // Read before the delete, after which the node may not be touched.
    COx3MapListNode* next = list->next;
    delete list;
    list = next;
  }
}

}  // namespace

COx3PlantDef::COx3PlantDef(void*) {}

COx3PlantDef::~COx3PlantDef() = default;

// Returns 1 on success and 0 on failure.
int COx3PlantDef::Load(const wchar_t* itemPath, const wchar_t* library) {
  COx3PlantDef loaded;
  if (!ox3lib::LoadDefinitionWith(1, itemPath, library, [&](const std::string& bytes) {
        return loaded.Read(bytes.data(), int(bytes.size())) > 0;
      }))
    return 0;
  // The definition takes the name and library it was loaded by, in place of those stored in the
  // record.
  loaded.m_name = itemPath;
  loaded.m_library = library;
  *this = loaded;
  return 1;
}

// Save and SaveNew differ only in the replace flag they pass on; Save's last parameter is not
// used.
int COx3PlantDef::Save(const wchar_t* itemPath, const wchar_t* library, const void*) {
  return SaveAs(itemPath, library, true);
}

int COx3PlantDef::SaveNew(const wchar_t* itemPath, const wchar_t* library) { return SaveAs(itemPath, library, false); }

// Writes a copy that already carries the target name and library. This object takes them over only
// once the save has succeeded; after a failure it keeps its old ones and the helper's result is
// passed on.
int COx3PlantDef::SaveAs(const wchar_t* itemPath, const wchar_t* library, bool replace) {
  COx3PlantDef saved(*this);
  const int result = ox3lib::SaveDefinitionWith(
      1, itemPath, library,
      [&](COx3WriteBuffer& buffer) {
        saved.m_name = itemPath;
        saved.m_library = library;
        return saved.Write(&buffer) > 0;
      },
      replace);
  if (result <= 0) return result;
  m_name = saved.m_name;
  m_library = saved.m_library;
  return 1;
}

// The field order is the record format and must stay in step with Read. The map count comes before
// the names because Read needs it to know how many follow.
int COx3PlantDef::Write(COx3WriteBuffer* buffer) {
  if (buffer == nullptr) return 0;
  ox3::Writer w;
  w.WStr(m_name);
  w.WStr(m_library);
  w.I32(m_kind);
  w.F64(m_minDiameter);
  w.F64(m_maxDiameter);
  w.F64(m_height);
  w.WStr(m_barkLibrary);
  w.WStr(m_barkMaterial);
  w.WStr(m_leafLibrary);
  w.WStr(m_leafMaterial);
  w.U32(uint32_t(m_maps.size()));
  for (const std::wstring& map : m_maps) w.WStr(map);
  w.I32(m_seed);
  w.F64(m_branching);
  w.F64(m_leafDensity);
  return ox3::WriteRecord(buffer, kPlantTag, kPlantVersion, w.Out());
}

// Applies the same limits as the setters, so a record can't bring in values they would refuse.
int COx3PlantDef::Read(const void* bytes, int size) {
  uint16_t version = 0;
  const unsigned char* payload = nullptr;
  std::size_t payloadSize = 0;
  if (bytes == nullptr || size <= 0 ||
      !ox3::OpenRecord(bytes, std::size_t(size), kPlantTag, &version, &payload, &payloadSize) ||
      version != kPlantVersion)
    return 0;
  ox3::Reader r(payload, payloadSize);
  COx3PlantDef d;
  d.m_name = r.WStr();
  d.m_library = r.WStr();
  d.m_kind = r.I32();
  d.m_minDiameter = r.F64();
  d.m_maxDiameter = r.F64();
  d.m_height = r.F64();
  d.m_barkLibrary = r.WStr();
  d.m_barkMaterial = r.WStr();
  d.m_leafLibrary = r.WStr();
  d.m_leafMaterial = r.WStr();
  // Checked before any name is read: with 10 bytes left, at most 2 names could follow, so a count
  // of 3 is refused at once.
  const uint32_t maps = r.U32();
  // Each name takes at least its four-byte length.
  if (!r.Ok() || maps > kMaxMaps || maps > r.Remaining() / 4) return 0;
  for (uint32_t i = 0; i < maps && r.Ok(); ++i) d.m_maps.push_back(r.WStr());
  d.m_seed = r.I32();
  d.m_branching = r.F64();
  d.m_leafDensity = r.F64();
  if (!r.Ok() || d.m_kind < tree || d.m_kind > groundCover || !Positive(d.m_minDiameter) ||
      !Positive(d.m_maxDiameter) || d.m_minDiameter > d.m_maxDiameter || !Positive(d.m_height) ||
      !Fraction(d.m_branching) || !Fraction(d.m_leafDensity))
    return 0;
  // Lengths are tested on the staging object; these texts may be empty, while a map name may not.
  for (const std::wstring* text : {&d.m_name, &d.m_library, &d.m_barkLibrary, &d.m_barkMaterial, &d.m_leafLibrary,
                                   &d.m_leafMaterial})
    if (text->size() > kMaxText) return 0;
  for (const std::wstring& map : d.m_maps)
    if (map.empty() || map.size() > kMaxText) return 0;
  *this = d;
  return 1;
}

int COx3PlantDef::Name(wchar_t* buffer, int size) const { return ox3lib::CopyOutText(m_name, buffer, size); }
int COx3PlantDef::Library(wchar_t* buffer, int size) const { return ox3lib::CopyOutText(m_library, buffer, size); }

int COx3PlantDef::SetKind(int kind) {
  if (kind < tree || kind > groundCover) return 0;
  m_kind = kind;
  return 1;
}
int COx3PlantDef::GetKind() const { return m_kind; }

// Set as a pair so that the minimum can't end up above the maximum; equal values are allowed.
int COx3PlantDef::SetDiameters(double minimum, double maximum) {
  if (!Positive(minimum) || !Positive(maximum) || minimum > maximum) return 0;
  m_minDiameter = minimum;
  m_maxDiameter = maximum;
  return 1;
}
double COx3PlantDef::MinimumDiameter() const { return m_minDiameter; }
double COx3PlantDef::MaximumDiameter() const { return m_maxDiameter; }

int COx3PlantDef::SetHeight(double height) {
  if (!Positive(height)) return 0;
  m_height = height;
  return 1;
}
double COx3PlantDef::Height() const { return m_height; }

// Both texts are checked before either is stored. Null clears a part, and a material lacking
// either part is left out of PlantMaterialList.
int COx3PlantDef::SetBarkMaterial(const wchar_t* library, const wchar_t* itemPath) {
  if (!Text(library) || !Text(itemPath)) return 0;
  m_barkLibrary = library != nullptr ? library : L"";
  m_barkMaterial = itemPath != nullptr ? itemPath : L"";
  return 1;
}

int COx3PlantDef::SetLeafMaterial(const wchar_t* library, const wchar_t* itemPath) {
  if (!Text(library) || !Text(itemPath)) return 0;
  m_leafLibrary = library != nullptr ? library : L"";
  m_leafMaterial = itemPath != nullptr ? itemPath : L"";
  return 1;
}

// Refuses empty names, as Read does. Duplicates are kept, in the order added.
int COx3PlantDef::AddMapFileName(const wchar_t* fileName) {
  if (fileName == nullptr || *fileName == 0 || !Text(fileName) || m_maps.size() >= kMaxMaps) return 0;
  m_maps.emplace_back(fileName);
  return 1;
}
void COx3PlantDef::EmptyMapFileNames() { m_maps.clear(); }

int COx3PlantDef::SetSeed(int seed) {
  m_seed = seed;
  return 1;
}
int COx3PlantDef::Seed() const { return m_seed; }

int COx3PlantDef::SetBranching(double branching) {
  if (!Fraction(branching)) return 0;
  m_branching = branching;
  return 1;
}
double COx3PlantDef::Branching() const { return m_branching; }

int COx3PlantDef::SetLeafDensity(double density) {
  if (!Fraction(density)) return 0;
  m_leafDensity = density;
  return 1;
}
double COx3PlantDef::LeafDensity() const { return m_leafDensity; }

// Gives up to two entries, bark before leaf. Library "libs/Bark.dat" with item "Oak" becomes
// "Bark\:Oak".
COx3MapListNode* COx3PlantDef::PlantMaterialList() const {
  std::vector<std::wstring> entries;
  auto add = [&entries](const std::wstring& library, const std::wstring& item) {
    if (!library.empty() && !item.empty()) entries.push_back(BareLibraryName(library) + L"\\:" + item);
  };
  add(m_barkLibrary, m_barkMaterial);
  add(m_leafLibrary, m_leafMaterial);
  return MakeList(entries);
}

// Frees every node, so pass the head of the list and don't use it afterwards; null is fine.
void COx3PlantDef::ReleasePlantMaterialList(COx3MapListNode* list) { FreeList(list); }

// The names are copied, so the list stays valid when the definition changes or goes away.
COx3MapListNode* COx3PlantDef::PlantMapList() const { return MakeList(m_maps); }

void COx3PlantDef::ReleasePlantMapList(COx3MapListNode* list) { FreeList(list); }
