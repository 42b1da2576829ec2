/*
 * Holds the identity of a library row or preview pane as a kind, a light code and four strings,
 * and derives paths from them on demand. The item path and folder path go through the same two
 * helpers, which join folder and name and then settle the final backslash, so folders may be
 * stored with or without one. Clip records carry the same identity between controls: one function
 * writes an item into a record, and the item reads it back, recovering kind and light code from
 * the record's type number. A pane adds a place and a picture, which change independently of the
 * item fields.
 */
#include "LibraryCtrlItem.h"

#include <afx.h>

#include "contentbrowser/LibraryClipRecord.h"
#include "core/VantorLocalize.h"

namespace {

// Applies the trailing rule to a path.
LX_wString Trailing(LX_wString path, bool trailing) {
  // Worked out before either change, and the empty test comes first because an empty path has no
  // last character to read. An empty path stays empty in both modes, so the root never turns into
  // "\".
  const bool ends = !path.IsEmpty() && path[path.Length() - 1] == L'\\';
  if (trailing && !path.IsEmpty() && !ends) path += L"\\";
  if (!trailing && ends) path = path.Left(path.Length() - 1);
  return path;
}

// An empty folder adds no separator, so a root item is just its name; "Trees" and "Trees\" both
// give "Trees\Oak" for the name "Oak".
LX_wString Join(const LX_wString& folder, const LX_wString& name) {
  LX_wString path = folder;
  if (!path.IsEmpty() && path[path.Length() - 1] != L'\\') path += L"\\";
  return path + name;
}

}  // namespace

CLibraryCtrlItem::CLibraryCtrlItem(int kind, const wchar_t* folder, const wchar_t* name)
    : m_name(name != nullptr ? name : L""), m_folder(folder != nullptr ? folder : L""), m_kind(kind) {}

// Delegating first sets the light kind to 18, which FromClipRecord leaves alone for types that are
// not lights.
CLibraryCtrlItem::CLibraryCtrlItem(const CLibraryClipRecord& record) : CLibraryCtrlItem(none, nullptr, nullptr) {
  FromClipRecord(record);
}

// Copies field by field, while the copy constructor is defaulted: a new field must be added here
// too, or assignment will drop it.
CLibraryCtrlItem& CLibraryCtrlItem::operator=(const CLibraryCtrlItem& other) {
  if (this == &other) return *this;
  m_name = other.m_name;
  m_folder = other.m_folder;
  m_libraryPath = other.m_libraryPath;
  m_libraryName = other.m_libraryName;
  m_loaded = other.m_loaded;
  m_kind = other.m_kind;
  m_lightType = other.m_lightType;
  return *this;
}

LX_wString CLibraryCtrlItem::GetItemPath(bool trailing) const { return Trailing(Join(m_folder, m_name), trailing); }

LX_wString CLibraryCtrlItem::GetFolderPath(bool trailing) const {
  // With folder "Trees\" and name "Oak", a folder item gives "Trees\Oak\" and a definition
  // "Trees\" when trailing is set.
  return Trailing(m_kind == folder ? Join(m_folder, m_name) : m_folder, trailing);
}

LX_wString CLibraryCtrlItem::GetLibraryPath(bool withExtension) const {
  if (withExtension) return m_libraryPath;
  const int dot = m_libraryPath.ReverseFind(L'.');
  return dot >= 0 ? m_libraryPath.Left(dot) : m_libraryPath;
}

LX_wString CLibraryCtrlItem::GetLibraryTitle() const {
  if (m_libraryPath.IsEmpty()) return {};
  wchar_t title[_MAX_FNAME] = {};
  _wsplitpath(m_libraryPath, nullptr, nullptr, title, nullptr);
  return LX_wString(title).Left(255);
}

int CLibraryCtrlItem::GetNotifyMode() const { return m_kind == library ? 0 : m_kind == folder ? 1 : 2; }

// Tests strings only, not the kind, so a folder item inside a named library passes as well.
bool CLibraryCtrlItem::HasDefinitionPath() const {
  return !m_libraryName.IsEmpty() && !GetItemPath(false).IsEmpty();
}

const wchar_t* CLibraryCtrlItem::GetLightKindHint() const {
  switch (m_lightType) {
    case lightFixture:
    case noLightKind: return nullptr;
    case 10: return LocalizeString(L"Double click or drag and drop to insert daylight light source", 1381);
    case 11: return LocalizeString(L"Double click or drag and drop to insert goniometric light", 1382);
    case 12: return LocalizeString(L"Double click or drag and drop to insert a light dome object", 1383);
    case 13: return LocalizeString(L"Double click or drag and drop to insert linear light", 1384);
    case 14: return LocalizeString(L"Double click or drag and drop to insert point light", 1385);
    case 15: return LocalizeString(L"Double click or drag and drop to insert directional light", 1386);
    case 16: return LocalizeString(L"Double click or drag and drop to insert rectangular light", 1387);
    case 17: return LocalizeString(L"Double click or drag and drop to insert spotlight", 1388);
    default: return LocalizeString(L"Create Light", 1389);
  }
}

void CLibraryCtrlItem::FromClipRecord(const CLibraryClipRecord& record) {
  switch (record.itemType) {
    case kClipMaterialLibrary:
    case kClipPlantLibrary:
    case kClipLightLibrary: m_kind = library; break;
    case kClipMaterialFolder:
    case kClipPlantFolder:
    case kClipLightFolder: m_kind = folder; break;
    case kClipMaterial:
    case kClipPlant: m_kind = definition; break;
    default:
      // Clip types in this range double as light kind codes, so type 12 becomes a definition with
      // light kind 12.
      if (record.itemType >= kClipLightFixture && record.itemType <= kClipSpotlight) {
        m_kind = definition;
        m_lightType = record.itemType;
      } else {
        m_kind = none;
      }
      break;
  }
  // The strings are taken even when the kind came out as none; the loaded flag is not touched.
  m_name = LX_wString(record.Name());
  m_folder = LX_wString(record.Folder());
  m_libraryPath = LX_wString(record.LibraryPath());
  m_libraryName = LX_wString(record.LibraryName());
}

void FillClipRecordFromItem(const CLibraryCtrlItem& item, int itemType, int listIndex, HWND sourceWindow,
                            HTREEITEM treeItem, CLibraryClipRecord& record) {
  record.itemType = itemType;
  record.listIndex = listIndex;
  record.listIndex2 = listIndex;
  // Keeps only the low 32 bits of the handle, so on a 64-bit build the value identifies the row
  // but is not a full pointer.
  record.treeItem = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(treeItem));
  record.sourceWindow = WindowHandleId(sourceWindow);
  CLibraryClipRecord::SetName(item.m_name, record);
  CLibraryClipRecord::SetString(record.folder, CLibraryClipRecord::kNameUnits, item.m_folder);
  CLibraryClipRecord::SetString(record.libraryPath, CLibraryClipRecord::kLibraryUnits, item.GetLibraryPath(true));
  CLibraryClipRecord::SetString(record.libraryName, CLibraryClipRecord::kLibraryUnits, item.m_libraryName);
  record.fromLibraryControl = 1;
}

// The kind is not compared: a folder and a definition with the same paths count as equal, as do
// two items whose paths are all empty.
bool SameLibraryItem(const CLibraryCtrlItem& a, const CLibraryCtrlItem& b) {
  return a.GetLibraryPath(true).EqualNoCase(b.GetLibraryPath(true)) &&
         a.GetItemPath(false).EqualNoCase(b.GetItemPath(false));
}

CLibraryCtrlPreviewPaneItem::CLibraryCtrlPreviewPaneItem() : CLibraryCtrlItem(none, nullptr, nullptr) {}

CLibraryCtrlPreviewPaneItem::CLibraryCtrlPreviewPaneItem(const CLibraryCtrlItem& item)
    : CLibraryCtrlItem(item) {}

CLibraryCtrlPreviewPaneItem& CLibraryCtrlPreviewPaneItem::operator=(const CLibraryCtrlPreviewPaneItem& other) {
  if (this == &other) return *this;
  CLibraryCtrlItem::operator=(other);
  m_paneIndex = other.m_paneIndex;
  m_dib = other.m_dib;
  m_paneRect = other.m_paneRect;
  m_menuPoint = other.m_menuPoint;
  return *this;
}

// The qualified call assigns the base part alone, so the pane keeps its index, rectangle and old
// picture until it is rendered again.
void CLibraryCtrlPreviewPaneItem::SetItem(const CLibraryCtrlItem& item) { CLibraryCtrlItem::operator=(item); }

void CLibraryCtrlPreviewPaneItem::Clear() {
  // The temporary item also empties the library path and name and resets the light kind to 18, so
  // HasDefinitionPath answers false for a cleared pane.
  CLibraryCtrlItem::operator=(CLibraryCtrlItem(definition, nullptr, nullptr));
  m_dib.DestroyDib();
}
