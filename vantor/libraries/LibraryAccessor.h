// Short-lived access to one library file of a control's content type:
// select a folder and list its definitions or subfolders. Built on the
// stack for one operation; every failure is a return value, never a
// message.
#pragma once

#include <ox3objects.h>

#include <lattix.h>

class CLibraryCtrlHelper;

class CLibraryAccessor {
 public:
  explicit CLibraryAccessor(CLibraryCtrlHelper& owner);
  CLibraryAccessor(const CLibraryAccessor&) = delete;
  CLibraryAccessor& operator=(const CLibraryAccessor&) = delete;
  ~CLibraryAccessor();

  // The engine library of the owner's content type (0 material, 1 plant, 2
  // lighting), chosen on the first call; null for any other type.
  COx3Library* GetLibrary();
  // Selects the library (a file path with extension, or any library
  // reference) and its root; false for an empty argument, another type's or
  // a refused file.
  bool Open(const wchar_t* library);
  // Selects the root, then the folder (normalised; empty for the root).
  // The folder text is kept even when the folder does not exist.
  bool SetFolder(const wchar_t* folder);
  // Appends the names of the selected folder's subfolders or definitions
  // (empty names skipped) to the list; answers how many, or -1 without a
  // library object.
  int ListNames(bool subfolders, LX_ClassArray<LX_wString>& names);

  const LX_wString& CurrentFolder() const { return m_currentFolder; }

 private:
  CLibraryCtrlHelper* m_owner;
  COx3Library* m_selectedLibrary = nullptr;
  COx3MaterialLibrary m_materialLibrary;
  COx3PlantLibrary m_plantLibrary;
  COx3LightingLibrary m_lightingLibrary;
  LX_wString m_currentFolder;
};

// The definition names of one folder of a library file: -1 for an empty
// library path or when the library or the folder cannot be selected.
int ListDefinitionsInFolder(const wchar_t* libraryPath, const wchar_t* folder, CLibraryCtrlHelper& owner,
                            LX_ClassArray<LX_wString>& names);

// A folder text in the form of a folder path: blanks trimmed at both ends,
// every trailing "\" removed, then one "\" appended unless empty.
void NormalizeFolderPath(LX_wString& folder);
