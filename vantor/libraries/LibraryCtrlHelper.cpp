#include "LibraryCtrlHelper.h"

#include <ox3objects.h>

#include "core/VantorApp.h"
#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "libraries/LibraryAccessor.h"
#include "libraries/LibraryCtrlItem.h"
#include "libraries/LibraryEditOperations.h"
#include "render/VantorToolkit.h"

const wchar_t* CLibraryCtrlHelper::GetLibraryExtension() const {
  switch (m_contentType) {
    case 1: return L".plib";
    case 2: return L".llib";
    default: return L".mlib";
  }
}

int CLibraryCtrlHelper::GetContentKind() const {
  switch (m_contentType) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 4;
    default: return 16;
  }
}

bool CLibraryCtrlHelper::GetClipboardLibraryPath(LX_wString& path) const {
  return GetClipboardLibraryFileName(GetContentKind(), path);
}

// The "User" library is created with Create (0): the search may have
// missed an existing one (the toolkit remembers names it did not find), and
// that one must keep its definitions.
bool CLibraryCtrlHelper::ProposeNewUserDefinition(LX_wString& libraryPath, LX_wString& libraryName,
                                                  const CLibraryCtrlHelper& helper, LX_wString& definitionName) {
  libraryName = LocalizeString(L"User", 949);
  const int type = helper.m_contentType;
  definitionName = type == 1   ? LocalizeString(L"New Plant", 1351)
                   : type == 2 ? LocalizeString(L"New Light", 1352)
                               : LocalizeString(L"New Material", 948);
  CVantorToolkit* toolkit = VantorApp().Toolkit();
  if (toolkit == nullptr) return false;
  const LX_wString fileName = LX_wString(LocalizeString(L"User", 949)) + helper.GetLibraryExtension();

  COx3FileList found;
  if (toolkit->FindLibraryFiles(fileName, &found) <= 0) {
    LX_wString folder = VantorApp().m_SupportFolder;
    while (!folder.IsEmpty() && folder[folder.Length() - 1] == L'\\') folder = folder.Left(folder.Length() - 1);
    if (folder.IsEmpty()) return false;
    const LX_wString path = folder + L"\\" + fileName;
    CLibraryAccessor accessor(const_cast<CLibraryCtrlHelper&>(helper));
    if (COx3Library* library = accessor.GetLibrary()) {
      library->SetName(path);
      library->Create(0);
    }
    toolkit->EmptyCachedLists();
    if (toolkit->FindLibraryFiles(path, &found) <= 0) return false;
  }
  const wchar_t* first = found.FirstItem();
  if (first == nullptr || *first == 0) return false;
  CLibraryAccessor accessor(const_cast<CLibraryCtrlHelper&>(helper));
  if (!accessor.Open(first)) return false;
  libraryPath = first;

  CLibraryCtrlItem item(CLibraryCtrlItem::definition, L"", definitionName);
  item.m_libraryPath = libraryPath;
  item.m_libraryName = libraryName;
  LX_wString proposal;
  if (!MakeUniqueName(helper, item, accessor.GetLibrary(), false, proposal, nullptr)) return false;
  definitionName = proposal;
  return true;
}
