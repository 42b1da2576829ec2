#include "LibraryCtrlItem.h"

#include <afx.h>

#include "core/VantorLocalize.h"

namespace {

// Applies the trailing rule to a path.
LX_wString Trailing(LX_wString path, bool trailing) {
  const bool ends = !path.IsEmpty() && path[path.Length() - 1] == L'\\';
  if (trailing && !path.IsEmpty() && !ends) path += L"\\";
  if (!trailing && ends) path = path.Left(path.Length() - 1);
  return path;
}

LX_wString Join(const LX_wString& folder, const LX_wString& name) {
  LX_wString path = folder;
  if (!path.IsEmpty() && path[path.Length() - 1] != L'\\') path += L"\\";
  return path + name;
}

}  // namespace

CLibraryCtrlItem::CLibraryCtrlItem(int kind, const wchar_t* folder, const wchar_t* name)
    : m_name(name != nullptr ? name : L""), m_folder(folder != nullptr ? folder : L""), m_kind(kind) {}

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

void CLibraryCtrlPreviewPaneItem::SetItem(const CLibraryCtrlItem& item) { CLibraryCtrlItem::operator=(item); }

void CLibraryCtrlPreviewPaneItem::Clear() {
  CLibraryCtrlItem::operator=(CLibraryCtrlItem(definition, nullptr, nullptr));
  m_dib.DestroyDib();
}
