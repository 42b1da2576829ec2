// The product's engine toolkit: the engine calls back through it for the
// main window, status texts, files it cannot find by itself, library file
// lists, image-map selection, low memory and help. The application keeps one
// for the process, made by the first plug-in that loads and shared by both.
//
// Both file searches visit the same folders, in this order: the open
// model's folder (the document-folder override when one is set; nothing for
// an untitled model), its "VantorTransport" folder when the model's folder
// exists, the library folder (only with localised libraries on and when it
// is not the support folder), the support folder, the library folders
// (FindFile: then the extra support folders and the folder of each
// language's libraries), and the current directory.
//
// Everything here runs on the host's user-interface thread (the engine
// calls back from the calls the plug-in makes into it); nothing is locked.
#pragma once

#include <lattix.h>

#include <vector>

#include "render/QnOxToolkit.h"

class CVantorToolkit : public CQnOxToolkit {
 public:
  // One library entry of the engine's file lists (none are kept).
  class CLibRec {
   public:
    LX_wString m_Folder;
    LX_wString m_FileName;
  };

  // Bitmap caching on and the plant preview sky colour 54, 227, 252.
  CVantorToolkit();
  ~CVantorToolkit() override;

  // ---- The engine's callbacks
  int UIMaterialLibrary(HWND parent, wchar_t* name, wchar_t* library, int size) override;
  // The host's main window.
  HWND GetClientAppWindow() override;
  // Prints the text as a line of the host's command line; 1.
  int StatusMessage(const wchar_t* text) override;
  // A pattern "*.ext" (or "*ext", or "*"): every file of each search folder
  // that matches, collected once, added to the list unless it holds a file
  // of the same name already; -1 when any was found, else 0. Any other
  // pattern names one file: FindFile's answer, the path added as before.
  int FindLibraryFiles(const wchar_t* pattern, COx3FileList* list) override;
  // A file by name (or path): an existing full path as it is, an existing
  // relative one as its full path; else the name in each search folder and
  // its subfolders (to any depth), then, for a path, its file name the same
  // way. 1 with the full path in the result (at most
  // resultSize characters with the terminator), or 0. Names not found are
  // remembered and not searched for again until EmptyCachedLists.
  int FindFile(const wchar_t* name, wchar_t* result, int resultSize) override;
  // The host's bitmap dialog over the window (the main window for null),
  // starting from the name in the buffer (MAX_PATH + 1 characters). 1 with
  // the chosen name in the buffer when the engine can load the image; a file
  // it cannot load gives the "Vantor File Error" box and 0.
  int SelectImageMap(HWND parent, wchar_t* fileName) override;
  int NewLibraryName(HWND parent, int kind, wchar_t* name) override;
  // While a render runs (the application's rendering flag) a
  // CMemoryException, which the render operation catches; otherwise the
  // "Vantor is out of memory!" box, and 0.
  int LowMemory() override;
  int NotImplemented(const wchar_t* text) override;
  // No palette.
  HPALETTE Palette() override;
  // The plug-in's help at the topic that stands for the engine's help id
  // (the start page for ids without one); 1.
  int Help(int helpId) override;
  // The engine's operation; the gamma it keeps is written to the active
  // plug-in's profile section as "GammaCorrectionForSimpleRaytracing".
  int SetGammaCorrectionForSimpleRaytracing(double gamma) override;
  // The engine's operation; the colour is kept when the engine accepts it.
  int SetPlantPreviewSkyColor(unsigned char red, unsigned char green, unsigned char blue) override;
  int LoadUnicodeFile(const wchar_t* name) override;

  // ---- Own operations
  // Empties both lists: the next searches look for every name again (after
  // the folders or the document changed).
  void EmptyCachedLists();
  const LX_ClassArray<CLibRec>& LibraryRecords() const { return m_LibRecs; }
  LX_ClassArray<LX_wString>& NamesNotFound() { return m_NamesNotFound; }
  // The colour last accepted by SetPlantPreviewSkyColor: red, green, blue.
  const unsigned char* PlantPreviewSky() const { return m_PlantPreviewSky; }
  // The plug-in's help topic for an engine help id (0 for an unknown id).
  static int HelpTopicForEngineHelpId(int helpId);
  // The search folders in order, each ending with "\" (forFindFile adds
  // the extra support folders and the language library folders).
  std::vector<LX_wString> SearchFolders(bool forFindFile) const;

 private:
  // FindFile's search; subfolders false looks in the search folders only.
  int Search(const wchar_t* name, wchar_t* result, int resultSize, bool subfolders);
  bool FindInFolders(const LX_wString& name, bool subfolders, LX_wString& found) const;
  bool NotFoundBefore(const LX_wString& name) const;

  unsigned char m_PlantPreviewSky[3] = {54, 227, 252};
  LX_ClassArray<CLibRec> m_LibRecs;
  LX_ClassArray<LX_wString> m_NamesNotFound;
};

// A "Support" value that lists several folders separated by ";": the first
// becomes the application's support folder, the others its extra support
// folders (leading spaces and ";" of each entry skipped; other spaces stay).
// False, with nothing changed, when the list names no folder. The text is
// consumed.
bool ParseSupportFolderList(LX_wString& list);
