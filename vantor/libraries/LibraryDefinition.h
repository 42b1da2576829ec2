// One definition of a control's content type (a material, a plant or a
// light fixture), loaded, edited and saved for one operation. The holder
// counts as loaded while both its library reference and its item path are
// set: a successful load or save sets both, the start of a load empties
// them, a failed save leaves them.
#pragma once

#include <ox3objects.h>

#include <windows.h>

#include <lattix.h>

class CLibraryCtrlHelper;
class CLibraryCtrlItem;

class CLibraryDefinition {
 public:
  // Loads the definition when both strings are given (callers that only
  // save pass null for both).
  CLibraryDefinition(CLibraryCtrlHelper& owner, const wchar_t* itemPath, const wchar_t* library);
  // Loads the definition an item names.
  CLibraryDefinition(CLibraryCtrlHelper& owner, const CLibraryCtrlItem& item);
  CLibraryDefinition(const CLibraryDefinition&) = delete;
  CLibraryDefinition& operator=(const CLibraryDefinition&) = delete;
  ~CLibraryDefinition();

  bool IsLoaded() const { return !m_library.IsEmpty() && !m_itemPath.IsEmpty(); }
  // Item path and library reference (a library path without extension, or
  // a library name).
  bool Load(const wchar_t* itemPath, const wchar_t* library);
  // The item's item path without trailing "\" and its library path without
  // extension.
  bool LoadFromItem(const CLibraryCtrlItem& item);
  bool Save(const wchar_t* library, const wchar_t* itemPath);
  // Saves as a new definition only: 1 saved, -1 a definition of that name
  // is there (kept as it is), 0 failed.
  int SaveNew(const wchar_t* library, const wchar_t* itemPath);
  // The engine's editor of the type (the light fixture properties dialog
  // for lights), changing the holder's engine object in place; true when
  // the user accepted it. Saving is the caller's step.
  bool Edit(HWND parent);

  const LX_wString& Library() const { return m_library; }
  const LX_wString& ItemPath() const { return m_itemPath; }

  COx3Material m_material;
  COx3PlantDef m_plant;
  COx3LuminaireDef m_luminaire;

 private:
  CLibraryCtrlHelper* m_owner;
  LX_wString m_library;
  LX_wString m_itemPath;
};
