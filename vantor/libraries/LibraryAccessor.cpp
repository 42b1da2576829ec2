/*
 * Opens one library file through the engine object that fits the owner's content type, and walks
 * one folder of it. Open comes first, SetFolder then moves on from the root, and ListNames reads
 * whatever folder the engine object has selected. ListDefinitionsInFolder runs the three in that
 * order on an accessor of its own.
 */
#include "LibraryAccessor.h"

#include <cwchar>

#include "libraries/LibraryCtrlHelper.h"

CLibraryAccessor::CLibraryAccessor(CLibraryCtrlHelper& owner) : m_owner(&owner) {}

CLibraryAccessor::~CLibraryAccessor() = default;

COx3Library* CLibraryAccessor::GetLibrary() {
  if (m_selectedLibrary == nullptr) {
    switch (m_owner->m_contentType) {
      case 0: m_selectedLibrary = &m_materialLibrary; break;
      case 1: m_selectedLibrary = &m_plantLibrary; break;
      case 2: m_selectedLibrary = &m_lightingLibrary; break;
      default: break;
    }
  }
  return m_selectedLibrary;
}

bool CLibraryAccessor::Open(const wchar_t* library) {
  COx3Library* engine = GetLibrary();
  if (library == nullptr || *library == 0 || engine == nullptr) return false;
  // Only a negative answer refuses the name; zero still passes here, while a folder must be
  // selected with an answer above zero.
  if (engine->SetName(library) < 0) return false;
  m_currentFolder.Empty();
  return engine->SetFolder(L"") > 0;
}

bool CLibraryAccessor::SetFolder(const wchar_t* folder) {
  COx3Library* engine = GetLibrary();
  // When even the root cannot be selected, the folder text of the last call stays as it was.
  if (engine == nullptr || engine->SetFolder(L"") < 1) return false;
  m_currentFolder.Empty();
  LX_wString normalised = folder != nullptr ? folder : L"";
  NormalizeFolderPath(normalised);
  if (normalised.IsEmpty()) return true;
  m_currentFolder = normalised;
  return engine->SetFolder(normalised) > 0;
}

int CLibraryAccessor::ListNames(bool subfolders, LX_ClassArray<LX_wString>& names) {
  COx3Library* engine = GetLibrary();
  if (engine == nullptr) return -1;
  if ((subfolders ? engine->FirstSubfolder() : engine->FirstDefinition()) <= 0) return 0;
  int count = 0;
  do {
    wchar_t name[512];
    std::wmemset(name, 0, 512);
    engine->CurrentName(name, 512);
    // Names are appended behind what the list already holds, so the count covers this call alone.
    if (name[0] != 0) {
      names.Append(LX_wString(name));
      ++count;
    }
  } while (engine->Next() > 0);
  return count;
}

int ListDefinitionsInFolder(const wchar_t* libraryPath, const wchar_t* folder, CLibraryCtrlHelper& owner,
                            LX_ClassArray<LX_wString>& names) {
  if (libraryPath == nullptr || *libraryPath == 0) return -1;
  CLibraryAccessor accessor(owner);
  if (!accessor.Open(libraryPath) || !accessor.SetFolder(folder)) return -1;
  return accessor.ListNames(false, names);
}

void NormalizeFolderPath(LX_wString& folder) {
  folder.TrimLeftAndRight();
  // With two trailing backslashes "Woods\Oak\\" becomes "Woods\Oak\"; backslashes alone shrink to
  // nothing and so mean the root.
  int end = folder.Length();
  while (end > 0 && folder[end - 1] == L'\\') --end;
  folder = folder.Left(end);
  if (!folder.IsEmpty()) folder += L"\\";
}
