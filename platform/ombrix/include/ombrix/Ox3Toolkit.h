// The application's side of the engine: folders, switches, and the callbacks
// through which the engine asks the application for windows, files, images,
// help and what to do when memory runs out.
//
// The most recently constructed toolkit is the process's toolkit
// (COx3Toolkit::Current); the engine calls it for every texture, IES or HDR
// file it cannot open by its own name.
#pragma once

#include "ombrix/Ox3Base.h"

#include <map>
#include <string>
#include <vector>

class COx3Doc;

// A list of full file paths that the toolkit fills for the engine.
class COx3FileList : public COx3Base {
 public:
  int AddItem(const wchar_t* path);
  int Count() const;
  // The first and the following paths; null at the end.
  const wchar_t* FirstItem();
  const wchar_t* NextItem();
  void Empty();

 private:
  std::vector<std::wstring> m_items;
  std::size_t m_next = 0;
};

// The application's colour chooser, through which the engine's dialogs ask
// the user for a colour. The engine's own answer: nothing chosen (0).
class COx3ColorPicker {
 public:
  virtual ~COx3ColorPicker() = default;
  // rgb: three fractions 0..1, the colour to start from; on 1 the chosen
  // colour is written back.
  virtual int PickColor(HWND parent, float rgb[3]);
};

class COx3Toolkit : public COx3Base {
 public:
  COx3Toolkit();
  ~COx3Toolkit() override;

  static COx3Toolkit* Current();

  // The engine's callbacks, in the engine's order. The engine's own answers
  // are the base implementations.
  virtual int UIMaterialLibrary(HWND parent, wchar_t* name, wchar_t* library, int size);
  virtual HWND GetClientAppWindow();
  virtual int StatusMessage(const wchar_t* text);
  virtual int FindLibraryFiles(const wchar_t* pattern, COx3FileList* list);
  // Finds a file the engine could not open by its name: writes the full path
  // (at most resultSize characters with the terminator) and answers 1, or 0.
  // The engine looks in the support, Bin and UNI folders given to Init.
  virtual int FindFile(const wchar_t* name, wchar_t* result, int resultSize);
  virtual int SelectImageMap(HWND parent, wchar_t* fileName);
  virtual int NewLibraryName(HWND parent, int kind, wchar_t* name);
  // Called when the engine runs out of memory in a call of the application's
  // thread, before that call answers -2. The engine's answer: 0.
  virtual int LowMemory();
  virtual int NotImplemented(const wchar_t* text);
  virtual HPALETTE Palette();
  virtual int Help(int helpId);
  virtual int SetGammaCorrectionForSimpleRaytracing(double gamma);
  virtual int SetPlantPreviewSkyColor(unsigned char red, unsigned char green, unsigned char blue);
  // Reads one of the engine's string files: a name with a folder is a path,
  // a bare name a file of the UNI folder. 1 when the file was read (its
  // strings then replace those of the same ids), 0 when it is missing,
  // unreadable or damaged; the strings stay as they were then.
  //
  // String files are UTF-16LE text with a byte-order mark. The first line
  // is "OX3UNI 1"; every other line that is not empty is
  //     <id><TAB><text>
  // with a decimal id from 1 to 2147483647, each id at most once per file.
  // In the text "\n", "\t" and "\\" stand for a line end, a tab and a
  // backslash. Lines end with LF or CR LF. A file holds at most 4 MB.
  virtual int LoadUnicodeFile(const wchar_t* name);

  // The support, Bin and UNI folders. Each must be an existing folder, and
  // the UNI folder must hold the engine's string files "ox3.uni",
  // "ox_city.uni" and "lumnote.uni", which are read here. 1 on success; 0
  // otherwise, with the toolkit unchanged (still uninitialised when it was).
  int Init(const wchar_t* supportFolder, const wchar_t* binFolder, const wchar_t* uniFolder);
  // The folder given to Init: 0 support, 1 Bin, 2 UNI ("" for others).
  const wchar_t* Folder(int which) const;
  int IsInitialized() const;

  // The engine allocator never throws; the switch is kept for the application.
  void SetHeapGenerateExceptions(int on);
  int HeapGenerateExceptions() const;

  int SetHelpFileName(const wchar_t* fileName);
  const wchar_t* HelpFileName() const;

  // An engine string read from the string files, or "" for an unknown id.
  const wchar_t* EngineString(int id) const;
  int EngineStringCount() const;

  // The application's colour chooser for the engine's dialogs (not owned;
  // null: none). UIColorPicker asks it and answers 0 without one.
  void InstallColorPicker(COx3ColorPicker* picker);
  COx3ColorPicker* ColorPicker() const;
  int UIColorPicker(HWND parent, float rgb[3]);

  // Gamma applied to the tone-mapped colour of ray-traced images; > 0.
  double GammaCorrectionForSimpleRaytracing() const;
  int SetBitmapCachingOn(int on);
  int BitmapCachingOn() const;
  void PlantPreviewSkyColor(unsigned char rgb[3]) const;

  void SetCurrentDocument(COx3Doc* doc);
  COx3Doc* CurrentDocument() const;

 private:
  std::wstring m_folders[3];
  bool m_initialized = false;
  int m_heapExceptions = 1;
  std::wstring m_helpFile;
  double m_gamma = 1.0;
  int m_bitmapCaching = 1;
  unsigned char m_skyColor[3] = {54, 227, 252};
  COx3Doc* m_currentDoc = nullptr;
  std::map<int, std::wstring> m_strings;
  COx3ColorPicker* m_colorPicker = nullptr;
};
