// The material transport stream: the library content a model uses (engine
// materials, plant definitions and every bitmap they and the model's decals
// need), carried from one installation to another. The same stream is a
// stand-alone ".vtmat" file (material export and import) and the transport
// record inside the plug-in's document data.
//
// Layout, through the toolkit archive (chunks, wide strings, compressed
// buffers):
//   "Vantor 2.0 material file"            8-bit string
//   0x00010000 body
//     0x00040000 version 1.0
//     0x00020000 material record:  0x00050000 { 1.0, key, name, library,
//                                   compressed COx3Material bytes }, 0x80060000
//     0x000A0000 plant record:     0x000B0000 { 1.0, key, name, library,
//                                   compressed COx3PlantDef bytes }, 0x800C0000
//     0x00070000 bitmap record:    0x00080000 { 1.0, full path, 32-bit count,
//                                   count raw bytes }, 0x80090000
//     0x80030000 end of records
// Records come in this order: the host materials, then per object the plant
// definition's materials and the plant, then the environment's ground plane
// material, then the bitmaps. A definition key ("<library title>\<name>")
// is written once per kind.
//
// One CVantorExportMaterials is one write or one read. The last written and
// last read key and bitmap lists are kept process-wide (TransportWriteContent
// and TransportReadContent) for the callers' summaries. A written bitmap
// counts when its bytes went into the stream, a read one when its file is
// in the destination folder. The writer finds each library material as the
// render finds it (ResolveModelMaterial), and each picture as the render
// finds it (FindModelPicture); what it cannot find or read, and a file
// that is not a picture, is listed as not carried, for the callers to
// tell.
#pragma once

#include <lattix.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "core/VantorStatic.h"

class CQuarnDoc;
class CQuarnMaterial;
class COx3Doc;
class COx3Material;
class COx3WriteBuffer;
class CLibraryCtrlHelper;
class CLibraryDefinition;
class CVantorPlantUserData;
namespace win32 {
class FileReplacement;
}

// The material transport file named last, empty at first. Built by the
// library's static set-up, destroyed at unload.
extern constinit VantorStatic<LX_wString> LastMaterialTransferFileName;

constexpr unsigned int TRANSPORT_BODY = 0x00010000u;
constexpr unsigned int TRANSPORT_MATERIAL_RECORD = 0x00020000u;
constexpr unsigned int TRANSPORT_VERSION = 0x00040000u;
constexpr unsigned int TRANSPORT_MATERIAL_DATA = 0x00050000u;
constexpr unsigned int TRANSPORT_BITMAP_RECORD = 0x00070000u;
constexpr unsigned int TRANSPORT_BITMAP_DATA = 0x00080000u;
constexpr unsigned int TRANSPORT_PLANT_RECORD = 0x000A0000u;
constexpr unsigned int TRANSPORT_PLANT_DATA = 0x000B0000u;
constexpr unsigned int TRANSPORT_END_OF_RECORDS = 0x80030000u;
constexpr unsigned int TRANSPORT_MATERIAL_END = 0x80060000u;
constexpr unsigned int TRANSPORT_BITMAP_END = 0x80090000u;
constexpr unsigned int TRANSPORT_PLANT_END = 0x800C0000u;

// The open file of a run and the scratch buffer bitmap contents pass
// through.
class CTransportFile {
 public:
  CTransportFile();
  ~CTransportFile();
  CTransportFile(const CTransportFile&) = delete;
  CTransportFile& operator=(const CTransportFile&) = delete;

  // Closes an open file, then opens the path "rb" (reading) or "wb". On
  // failure, unless quiet, the "Error writing file" warning with the
  // system's text for the error; false.
  bool Open(const wchar_t* path, bool quiet, bool forReading);
  // Like Open for writing, but the file is replaced as every save replaces
  // one (win32/file_replacement.h): the bytes go to a new temporary file
  // beside the path, which only Commit puts in place of the path (of the
  // file a link names), so that a write that fails half way leaves the
  // earlier file as it was. Failures name the path, not the temporary file.
  bool OpenReplacement(const wchar_t* path, bool quiet);
  // Puts the written file in place of the path; on failure (and unless
  // quiet) the same warning as Open, the earlier file kept. Without a
  // replacement open, false.
  bool Commit(bool quiet);
  // Closes the file; a replacement that was not committed is removed.
  void Close();
  FILE* Handle() const { return m_fp; }
  // Grows the scratch buffer to at least count bytes; false when it cannot.
  bool Reserve(unsigned int count);
  COx3WriteBuffer& Scratch() { return *m_pScratch; }

 private:
  COx3WriteBuffer* m_pScratch;
  FILE* m_fp = nullptr;
  std::unique_ptr<win32::FileReplacement> m_pReplacement;  // the file being written, else null
  LX_wString m_Target;                                    // the file it replaces
};

class CVantorExportMaterials {
 public:
  CVantorExportMaterials();
  virtual ~CVantorExportMaterials();
  CVantorExportMaterials(const CVantorExportMaterials&) = delete;
  CVantorExportMaterials& operator=(const CVantorExportMaterials&) = delete;

  // ---- Entry points (true on success)
  bool WriteFile(COx3Doc* oxdoc, const wchar_t* path, CQuarnDoc* doc, bool quiet);
  bool Write(COx3Doc* oxdoc, CQuarnDoc* doc, LX_BinaryArchive& archive, bool quiet);
  bool ReadFile(bool quiet, CQuarnDoc* doc, COx3Doc* oxdoc, const wchar_t* path);
  bool Read(LX_BinaryArchive& archive, COx3Doc* oxdoc, CQuarnDoc* doc, bool quiet);

  // ---- Helpers of the run
  // Index of the bitmap (found as the render finds it, FindModelPicture)
  // in the run's list, appended when new; -1 for an empty or unfound name,
  // and for a file that the picture loader does not read as a picture,
  // which is noted in m_NotCarried: only pictures are carried. Every
  // picture the writer collects (host material textures, decals, library
  // material maps, plant maps, backgrounds) comes through here.
  int AddBitmap(const wchar_t* name);
  int FindMaterialKey(const wchar_t* key) const;
  bool AddMaterialKey(const wchar_t* key);
  bool AddPlantKey(const wchar_t* key);

  // ---- Run state
  CQuarnDoc* m_pDoc = nullptr;
  COx3Doc* m_pOxDoc = nullptr;
  LX_wString m_FileName;
  LX_ClassArray<LX_wString> m_MaterialKeys;
  LX_ClassArray<LX_wString> m_PlantKeys;
  LX_ClassArray<LX_wString> m_Bitmaps;
  // Writer: what the model renders with and the run did not carry, each
  // once, with why: not found ("not found: material \"Red\" of the library
  // \"Shop\""), found but not read, by the file found ("not read: material
  // \"Red\" of the library file \"C:\\Work\\Shop.mlib\""), or a file named as a
  // picture that is not one ("not a picture: \"C:\\Maps\\notes.png\": not a
  // picture this loader reads ...").
  LX_ClassArray<LX_wString> m_NotCarried;
  // Reader: each material, plant and picture of the stream that was not
  // placed, and why ("picture \"CON.bmp\": its name names no file of a
  // folder", "material \"Metals\Gold\": its record is damaged").
  LX_ClassArray<LX_wString> m_NotExtracted;
  LX_wString m_DestinationFolder;
  LX_wString m_ImportLibraryName;
  bool m_bOverwriteBitmaps = true;
  bool m_bChangeNames = true;
  bool m_bHasDestination = false;
  bool m_bOverwriteImportLibrary = true;

 protected:
  // ---- Writing (MaterialTransferWrite.cpp)
  bool WriteHostMaterial(LX_BinaryArchive& archive, const CQuarnMaterial& material);
  bool WriteMaterialRecord(LX_BinaryArchive& archive, COx3Material& material);
  bool WritePlant(LX_BinaryArchive& archive, const CVantorPlantUserData& plant);
  bool WriteBitmapRecord(LX_BinaryArchive& archive, const wchar_t* path, bool& carried);
  // Loads the material as the render finds it; one that does not load is
  // noted in m_NotCarried. True when it loaded.
  bool LoadRenderedMaterial(const wchar_t* name, const wchar_t* library, COx3Material& material);
  // A definition (kind "material" or "plant") that did not load: by the
  // library file found, when one was (file), else by the library the
  // model names.
  void NoteNotLoaded(const wchar_t* kind, const wchar_t* name, const wchar_t* library, const wchar_t* file);
  void NoteNotCarried(const LX_wString& text);

  // ---- Reading (MaterialTransferRead.cpp)
  // contentType 0 material, 1 plant. Each record that is not placed is
  // noted in m_NotExtracted with why; the run goes on with the next
  // record.
  bool ReadDefinitionRecord(LX_BinaryArchive& archive, int contentType);
  bool ReadBitmapRecord(LX_BinaryArchive& archive);
  // True when the definition is in a library now (saved, or kept there);
  // otherwise false with why.
  bool PlaceDefinition(CLibraryCtrlHelper& helper, CLibraryDefinition& definition, const wchar_t* key,
                       const wchar_t* name, const wchar_t* library, LX_wString& why);
  // "material \"Metals\Gold\": why", or "a material record: why" for a
  // record whose name cannot be read.
  void NoteNotExtracted(const wchar_t* kind, const wchar_t* name, const wchar_t* why);
  bool SaveDefinitionInFolder(const wchar_t* targetLibrary, const wchar_t* targetName, CLibraryCtrlHelper& helper,
                              CLibraryDefinition& definition, const wchar_t* libraryFile);
  void RenameAfterRead(bool runSucceeded);

  CTransportFile m_File;
};

// "<library title>\<name>": the title is the library path after its last
// backslash and before its last full stop. Leaves key unchanged when the
// name is empty.
void MakeDefinitionKey(LX_wString& key, const wchar_t* library, const wchar_t* name);
// A file name of one of the engine's five built-in libraries becomes
// "Internal\<name>"; true then.
bool MapBuiltInLibraryName(LX_wString& fileName);
// The warning box over the host's main window, caption "Vantor"; its
// result. While a route is set (a run on a worker thread), the text goes
// through the route instead, which shows it on the user-interface thread.
int ShowTransportWarning(const wchar_t* text);
void SetTransportWarningRoute(std::function<int(const wchar_t*)> route);
// True when the folder exists or one level of it could be created.
bool CreateFolderIfMissing(const wchar_t* path);
