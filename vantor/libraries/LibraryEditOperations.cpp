#include "LibraryEditOperations.h"

#include <ox3objects.h>

#include <climits>
#include <cwchar>

#include "core/VantorLocalize.h"
#include "libraries/LibraryAccessor.h"
#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryCtrlItem.h"

bool MakeUniqueName(const CLibraryCtrlHelper& helper, const CLibraryCtrlItem& item, COx3Library* library,
                    bool folderMode, LX_wString& name, const wchar_t* nameToCopy) {
  name.Empty();
  if (library == nullptr || library->SetFolder(L"") < 1) return false;
  LX_wString folder = item.GetFolderPath(true);
  NormalizeFolderPath(folder);
  if (!folder.IsEmpty() && library->SetFolder(folder) < 1) return false;

  LX_ClassArray<LX_wString> taken;
  if (!folderMode && library->FirstDefinition() > 0) {
    do {
      wchar_t current[512];
      std::wmemset(current, 0, 512);
      library->CurrentName(current, 512);
      if (current[0] != 0) taken.Append(LX_wString(current));
    } while (library->Next() > 0);
  }
  auto isFree = [&](const LX_wString& candidate) {
    if (folderMode) {
      library->SetFolder(L"");
      return library->SetFolder(folder + candidate + L"\\") < 1;
    }
    for (const LX_wString& existing : taken)
      if (existing.EqualNoCase(candidate)) return false;
    return true;
  };

  const bool copying = nameToCopy != nullptr && *nameToCopy != 0;
  LX_wString base;
  if (copying) {
    base = nameToCopy;
  } else if (folderMode) {
    base = LocalizeString(L"New Folder", 1350);
  } else {
    base = helper.m_contentType == 1   ? LocalizeString(L"New Plant", 1351)
           : helper.m_contentType == 2 ? LocalizeString(L"New Light", 1352)
                                       : LocalizeString(L"New Material", 1353);
  }
  LX_wString candidate = base;
  for (int number = copying ? 1 : 0; !isFree(candidate); ++number) {
    if (number == INT_MAX) return false;
    if (!copying) {
      candidate.Format(L"%s(%d)", base.Array(), number + 1);
    } else if (number == 1) {
      candidate.Format(LocalizeString(L"Copy of %s", 1355), base.Array());
    } else {
      candidate.Format(LocalizeString(L"Copy (%d) of %s", 1354), number, base.Array());
    }
  }
  name = candidate;
  return true;
}
