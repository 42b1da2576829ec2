// The document-wide records that other parts of the plug-in keep in the
// model's plug-in data: light domes, HDR image environments, named
// environments, the render resolution, the texture
// baking (Tarsk) settings, the transport data and the radiosity solution.
//
// The document data frame (VantorDocumentData.h) calls these at the place
// of each record. Each writes and reads the record's layout in full; what a
// record holds in memory is what its owner's class holds today, so fields
// that class does not keep yet are written with their empty value and
// dropped when read. They belong with their owners' classes
// (CVantorLightDome, CVantorLightDomeTable, CVantorHDRI, CVantorHDRITable,
// CVantorNamedEnvironment, CVantorNamedEnvironmentTable,
// CVantorRenderResolution, the Tarsk settings, the
// material transport and the radiosity solution files) and move there as
// those grow.
//
// Table readers read every entry before they change the table: a damaged
// or truncated record answers false and leaves the table as it was.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>
#include <lattix.h>

#include <vector>

class CVantorHDRI;
class CVantorHDRITable;
class CVantorLightDome;
class CVantorLightDomeTable;
class CVantorNamedEnvironment;
class CVantorNamedEnvironmentTable;
class CVantorOxDoc;
class CVantorPlugIn;
class CVantorRenderResolution;

// Chunk type codes of the document data.
constexpr unsigned int VANTOR_DOCUMENT_CHUNK = 0x00020000u;    // the frame's outer chunk; an HDR image record
constexpr unsigned int VANTOR_TRANSPORT_CHUNK = 0x00010000u;   // the transport data
constexpr unsigned int VANTOR_TABLE_CHUNK = 0x00050000u;       // a table's count; a named environment

// ---- Light domes
// Chunk form: anonymous chunk, version 1.1.
bool WriteLightDomeChunk(const CVantorLightDome& dome, LX_BinaryArchive& archive);
// Into a dome just made; false when the chunk is not there, is not of
// major version 1, cannot be read or an engine setter refuses a value.
bool ReadLightDomeChunk(CVantorLightDome& dome, LX_BinaryArchive& archive);
// Flat form of the older document data: version 1.4, no chunk.
bool WriteLightDomeFlat(const CVantorLightDome& dome, LX_BinaryArchive& archive);
bool ReadLightDomeFlat(CVantorLightDome& dome, LX_BinaryArchive& archive);

// Gives the live domes saved ids 0, 1, ... (deleted ones -1) and writes
// them; a named environment then refers to its dome by that id.
bool WriteLightDomeTable(CVantorLightDomeTable& table, LX_BinaryArchive& archive);
// With replace the table's domes give way to the stored ones (a table left
// empty gets a "Default" dome); without it a stored dome whose name a live
// dome has lends that dome its saved id, the others are appended.
bool ReadLightDomeTable(CVantorLightDomeTable& table, CVantorOxDoc* doc, bool replace, LX_BinaryArchive& archive);
// Older form; a null table writes an empty one, so that the fields after
// it stay where the reader looks for them.
bool WriteLightDomeTableOld(const CVantorLightDomeTable* table, LX_BinaryArchive& archive);
bool ReadLightDomeTableOld(CVantorLightDomeTable& table, bool replace, LX_BinaryArchive& archive);

// ---- HDR image environments
bool WriteHDRIRecord(CVantorHDRI& hdri, LX_BinaryArchive& archive);
bool ReadHDRIRecord(CVantorHDRI& hdri, LX_BinaryArchive& archive);
// Entry 0 is the table's default and is never written; of the others those
// that are not temporary and that a named environment uses get saved ids
// 1, 2, ... and are written.
bool WriteHDRITable(CVantorHDRITable& table, const CVantorNamedEnvironmentTable* environments,
                    LX_BinaryArchive& archive);
bool ReadHDRITable(CVantorHDRITable& table, CVantorOxDoc* doc, bool replace, LX_BinaryArchive& archive);

// ---- Named environments
// The records' own forms are CVantorNamedEnvironment's Write, Read,
// WriteFlat and ReadFlat. Table readers read every record before the table
// changes; with replace the stored records take the table's place, without
// it those whose names the table has are dropped.
bool WriteNamedEnvironmentTable(const CVantorNamedEnvironmentTable& table, LX_BinaryArchive& archive);
bool ReadNamedEnvironmentTable(CVantorNamedEnvironmentTable& table, CVantorOxDoc* doc, bool replace,
                               LX_BinaryArchive& archive);
bool WriteNamedEnvironmentTableOld(const CVantorNamedEnvironmentTable& table, LX_BinaryArchive& archive);
bool ReadNamedEnvironmentTableOld(CVantorNamedEnvironmentTable& table, bool replace, LX_BinaryArchive& archive);

// ---- The render resolution
// The minor version and the six fields; the caller writes the major
// version 1 in front.
bool WriteRenderResolution(LX_BinaryArchive& archive, const CVantorRenderResolution& record);
// Reads the major and minor version and the fields; the record changes
// only when everything was read.
bool ReadRenderResolution(LX_BinaryArchive& archive, CVantorRenderResolution& record);

// ---- Texture baking (Tarsk) document settings
bool WriteTarskDocumentSettings(LX_BinaryArchive& archive);
// Applies what it read when the read options carry mode 1 or 2 and all
// four values were read.
bool ReadTarskDocumentSettings(LX_BinaryArchive& archive, const CQuarnFileReadOptions& options);
// A folder or prefix that is given and not empty, and a counter of 0 or
// more, replace the current one.
void SetTarskDocumentSettings(const wchar_t* folder, int nextSequence, const wchar_t* prefix, int nextDefaultName);

// ---- Transport data
// The material transport stream is not extracted yet. A model opened with
// one keeps the stream's bytes in its engine document (m_KeptTransport),
// and wherever the document data writes transport data those bytes are
// written back unchanged, so the content stays in the model.
//
// Writes the engine document's kept stream; false when it keeps none or a
// write fails.
bool WriteDocumentTransport(CQuarnDoc& doc, CVantorOxDoc& oxdoc, LX_BinaryArchive& archive);
// What became of a transport stream that was read.
enum class TransportReadOutcome {
  damaged,   // it could not be read, or is not one whole stream
  kept,      // the engine document keeps it
  dropped,   // read and dropped: the model was not opened
};
// Reads the stream, which fills the rest of the caller's chunk and must be
// one whole stream (CTransportContentRecord::IsWholeStream), and empties
// the last-read lists. When the model is opened (read mode 1) the engine
// document keeps the bytes, takes the transport flag and, when it has no
// transport file name yet, the name of the file being opened. Answers
// whether the content was extracted: false.
bool ReadDocumentTransport(const CQuarnFileReadOptions& options, CQuarnDoc& doc, CVantorOxDoc& oxdoc,
                           LX_BinaryArchive& archive, TransportReadOutcome* outcome = nullptr);
// Materials, plants and bitmaps that the last transport read extracted.
void TransportExtractionCounts(int& materials, int& plants, int& bitmaps);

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
