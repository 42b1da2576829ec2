// The document-wide records that other parts of the plug-in keep in the
// model's plug-in data: the texture baking (Tarsk) settings and the
// radiosity solution. (The render resolution, the light-dome,
// HDR image and named-environment tables write and read themselves.)
//
// The document data frame (VantorDocumentData.h) calls these at the place
// of each record. Each writes and reads the record's layout in full; what a
// record holds in memory is what its owner's class holds today, so fields
// that class does not keep yet are written with their empty value and
// dropped when read. They belong with their owners' classes
// (the Tarsk settings and the radiosity solution files) and move there as
// those grow.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>
#include <lattix.h>

#include <vector>

#include "core/VantorArchiveChunks.h"

class CVantorOxDoc;
class CVantorPlugIn;

// ---- Texture baking (Tarsk) document settings
bool WriteTarskDocumentSettings(LX_BinaryArchive& archive);
// Hands what it read, when all four values were read, to
// TakeStoredTarskDocumentSettings.
bool ReadTarskDocumentSettings(LX_BinaryArchive& archive, const CQuarnFileReadOptions& options);
// A folder or prefix that is given and not empty, and a counter of 0 or
// more, replace the current one.
void SetTarskDocumentSettings(const wchar_t* folder, int nextSequence, const wchar_t* prefix, int nextDefaultName);
// Where a model keeps its baked textures: the folder its settings name,
// when that lies inside the model's folder (links followed), and the text
// it named. Both empty when it names none that is inside.
struct ModelBakingFolder {
  LX_wString folder;  // full form
  LX_wString named;   // as stored, with "\" as the separator
  // None was taken because the folder, written inside the model's folder,
  // is reached through a link that leads out of it.
  bool leadsOut = false;
};
// The folder a model's settings name (stored), resolved against the
// model's folder: a relative folder (what models are saved with when their
// baking folder lies in their folder; "" and "." are the model's folder
// itself, and named ".") lies below it; a full one is taken when it lies inside, else
// it is looked for at the same place below the model's folder (the
// shortest tail of it that is a folder there), for a model moved with its
// folder. Nothing that leads out of the model's folder is taken ("..",
// links, other drives); one written inside it that a link there leads out
// of is marked leadsOut, for the notice to say so.
ModelBakingFolder ResolveStoredBakingFolder(const wchar_t* stored, const wchar_t* modelFolder);
// The settings a model file stores, as SetTarskDocumentSettings takes
// them, except the folder and the prefix: a model may be anyone's, and the
// baking writes image files into the folder without asking. The folder the
// model names is resolved (ResolveStoredBakingFolder) against the folder
// of the file being read, and noted in the application for the opening's
// end; the settings are applied when the read options carry mode 1 or 2.
// A folder that is not found inside is not taken: the current folder stays
// (for a model being opened, its own folder) and the application's baking
// folder notice says so (that it is a link leading out, when it is), to
// be told once when the opening ends; for a model being opened (mode 1),
// the folder it named is kept for saving it again
// (TarskDocumentFolderToSave). A prefix that is not a plain part of a file
// name (IsPlainPrefix) is not taken either, with a line in the same
// notice. Each plug-in's data holds the settings: the notice is made anew
// by each read, so it is told once.
void TakeStoredTarskDocumentSettings(const wchar_t* folder, int nextSequence, const wchar_t* prefix,
                                     int nextDefaultName, const CQuarnFileReadOptions& options);
// The folder a model's Tarsk settings are saved with: relative to the
// model when it lies in the model's folder ("" for that folder itself), by
// the names it is written with (a link inside the model's folder to
// another folder inside it stays the link);
// else the document's folder, or, while that is the one taken in place of
// the folder the opened model named, what it named (a model opened and
// saved unchanged keeps its bytes).
LX_wString TarskDocumentFolderToSave();

// The transport data is read and written by libraries/DocumentTransport.h.

// ---- The radiosity solution
// Whether the solution of the document is stored with the model: not for
// a copy, a small file, a template, a write that is not the whole document
// (modes 0, 8, 10, or mode 2 missing), nor for a document without a
// radiosity solution in render method 1, nor for the photometric plug-in's
// solution once the model changed since it was made.
bool AskSaveRadiositySolution(CVantorOxDoc& doc, CVantorPlugIn& plugin, const CQuarnFileWriteOptions& options);
// The engine's solution file for the document written to / read from the
// path. The engine cannot write or read solution files yet: both answer
// false.
bool SaveRadiositySolution(CVantorOxDoc& doc, CVantorPlugIn& plugin, const wchar_t* path);
bool RestoreRadiositySolution(CVantorOxDoc& doc, CVantorPlugIn& plugin, const wchar_t* path);
// The bytes of the solution to store, through a temporary "vtr_" file that
// is deleted again; false when none is to be stored or it could not be
// saved or read.
bool CollectRadiositySolution(CVantorOxDoc& doc, CVantorPlugIn& plugin, const CQuarnFileWriteOptions& options,
                              std::vector<unsigned char>& bytes);
// Has-solution bool and, when true, the solution as a compressed buffer.
// A solution that cannot be collected is written as none; only a failed
// archive write answers false.
bool WriteRadiosityRecord(CVantorOxDoc& doc, CVantorPlugIn& plugin, LX_BinaryArchive& archive,
                          const CQuarnFileWriteOptions& options);
// The compressed solution after its presence flag. Without restore the
// bytes are read and dropped; with it they are restored through a
// temporary file. A solution whose bytes were read but that cannot be
// restored is announced in one line and not kept (the model can compute it
// again): false, with consumed set, so that the frame reads on. False
// without it for a damaged buffer.
bool ReadRadiosityRecord(LX_BinaryArchive& archive, CVantorPlugIn& plugin, bool restore, CVantorOxDoc& doc,
                         bool* consumed = nullptr);
