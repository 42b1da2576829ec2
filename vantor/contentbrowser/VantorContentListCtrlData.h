// One entry of the content list and of its folder combo: a library file, a
// folder inside a library, a definition stored in a library, or a built-in
// light kind. The same record is the list's current location, each entry of
// its Back history and each library file found on the search path.
//
// Item types are the clip record's codes (LibraryClipRecord.h), plus 0 for
// the list's top level (a location only, never an entry).
#pragma once

#include <lattix/wstring.h>

#include <cstdint>

struct CLibraryClipRecord;

class CVantorContentListCtrlData {
 public:
  // The top level of the list (the list of libraries).
  static constexpr int kTopLevel = 0;

  explicit CVantorContentListCtrlData(int type) : m_nType(type) {}
  CVantorContentListCtrlData(const CVantorContentListCtrlData&) = default;
  CVantorContentListCtrlData& operator=(const CVantorContentListCtrlData&) = default;
  ~CVantorContentListCtrlData() = default;

  // The text after the last backslash, or the whole text; null empties it.
  void SetNameFromPath(const wchar_t* text);
  void SetFolder(const wchar_t* text) { m_sFolder = text; }
  void SetLibraryPath(const wchar_t* text) { m_sLibraryPath = text; }
  void SetLibraryName(const wchar_t* text) { m_sLibraryName = text; }

  // The index of the type's image in every content image list: 14 for
  // types without an image (0, 18). Point Light takes 10 and Directional
  // Light 9, and no type uses 13.
  int GetImageIndex() const { return ImageIndexOfType(m_nType); }
  static int ImageIndexOfType(int type);

  bool IsLibrary() const { return IsLibraryType(m_nType); }
  bool IsFolder() const { return IsFolderType(m_nType); }
  bool IsDefinition() const { return IsDefinitionType(m_nType); }
  bool IsBuiltInLight() const { return IsBuiltInLightType(m_nType); }
  static bool IsLibraryType(int type) { return type == 1 || type == 4 || type == 7; }
  static bool IsFolderType(int type) { return type == 2 || type == 5 || type == 8; }
  static bool IsDefinitionType(int type) { return type == 3 || type == 6 || (type >= 9 && type <= 17); }
  static bool IsBuiltInLightType(int type) { return type >= 10 && type <= 17; }

  // The type of a new entry of a content kind (1, 2, 4) at a level (0
  // library, 1 folder, any other definition); 18 for other kinds.
  static int TypeOfKind(int kind, int level);
  // The content kind (1, 2, 4) of an item type; 16 for 0, 18 and others.
  static int KindOfType(int type);

  // Type, name and the three strings of a clip record; the name keeps only
  // its last path part. Image index and indent keep their values.
  void FromClipData(const CLibraryClipRecord& clip);

  std::int32_t m_nType;
  LX_wString m_sName;
  LX_wString m_sFolder;
  LX_wString m_sLibraryPath;
  LX_wString m_sLibraryName;
  std::int32_t m_nImageIndex = -1;
  std::int32_t m_nIndent = 1;
};
