/*
 * Translates between item type codes, content kinds and image indices, and fills a record from a
 * clip record or a path. The types run in blocks of three per kind (library, folder, definition),
 * with the built-in lights after them.
 */
#include "VantorContentListCtrlData.h"

#include "LibraryClipRecord.h"

void CVantorContentListCtrlData::SetNameFromPath(const wchar_t* text) {
  const LX_wString path(text);
  // Without a backslash ReverseFind gives -1, so Mid starts at 0 and keeps the whole text.
  m_sName = path.Mid(path.ReverseFind(L'\\') + 1);
}

int CVantorContentListCtrlData::ImageIndexOfType(int type) {
  switch (type) {
    case 1:
    case 2:
      return 0;
    case 3:
      return 1;
    case 4:
    case 5:
    case 6:
      return 2;
    case 7:
    case 8:
      return 3;
    case 9:
      return 4;
    case 10:
      return 5;
    case 11:
      return 6;
    case 12:
      return 7;
    case 13:
      return 8;
    case 14:
      return 10;
    case 15:
      return 9;
    case 16:
      return 11;
    case 17:
      return 12;
    default:
      return 14;
  }
}

int CVantorContentListCtrlData::TypeOfKind(int kind, int level) {
  int base = 0;
  switch (kind) {
    case 1:
      base = 1;
      break;
    case 2:
      base = 4;
      break;
    case 4:
      base = 7;
      break;
    default:
      return 18;
  }
  // Kind 2 at level 1 gives 4 + 1 = 5, a plant folder; level 7 counts as a definition and gives 6.
  return base + (level == 0 ? 0 : level == 1 ? 1 : 2);
}

int CVantorContentListCtrlData::KindOfType(int type) {
  if (type >= 1 && type <= 3) return 1;
  if (type >= 4 && type <= 6) return 2;
  if (type >= 7 && type <= 17) return 4;
  return 16;
}

void CVantorContentListCtrlData::FromClipData(const CLibraryClipRecord& clip) {
  m_nType = clip.itemType;
  SetNameFromPath(clip.Name());
  SetFolder(clip.Folder());
  SetLibraryPath(clip.LibraryPath());
  SetLibraryName(clip.LibraryName());
}
