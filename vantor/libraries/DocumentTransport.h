// The material transport stream carried inside a model: written into the
// plug-in's document data when a model is saved with transport data, read
// back and extracted beside the model when such a model is opened, and the
// Transport command that saves a copy of the whole model with it.
//
// The document data frame (core/VantorDocumentData.h) decides when a
// stream is written or read; these do the work inside its transport chunk.
// A stream that cannot be extracted is not lost: the engine document keeps
// its bytes (m_KeptTransport) and a later save that carries transport data
// writes them back unchanged, until the Transport command writes a fresh
// stream or a read succeeds.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>
#include <lattix.h>

class CVantorOxDoc;

// Writes one fresh transport stream of the model at the archive's position
// (quiet) and prints what it carried. False when the stream could not be
// written; nothing is shown then.
bool WriteDocumentTransport(CQuarnDoc& doc, CVantorOxDoc& oxdoc, LX_BinaryArchive& archive);
// Writes the stream bytes the engine document kept from a read that could
// not extract them; false when it keeps none or the write fails.
bool WriteKeptDocumentTransport(CVantorOxDoc& oxdoc, LX_BinaryArchive& archive);

// What became of a transport stream that was read.
enum class TransportReadOutcome {
  damaged,     // the rest of the chunk is not one whole stream: nothing read
  extracted,   // read and extracted
  failed,      // a whole stream that the reader refused (kept when opened)
};
// Reads the stream, which fills the rest of the caller's chunk, and
// extracts its definitions and bitmaps into the model's "VantorTransport"
// folder (the model folder when that cannot be made). When the model is
// opened (read mode 1) the engine document takes the transport flag and,
// when it has none yet, the name of the file being opened; it keeps the
// stream's bytes when they could not be read, and drops kept bytes after a
// successful read. True when the stream was read.
bool ReadDocumentTransport(const CQuarnFileReadOptions& options, CQuarnDoc& doc, CVantorOxDoc& oxdoc,
                           LX_BinaryArchive& archive, TransportReadOutcome* outcome = nullptr);
// Materials, plants and bitmaps that the last transport read extracted,
// and that the last transport write carried.
void TransportExtractionCounts(int& materials, int& plants, int& bitmaps);
void TransportWrittenCounts(int& materials, int& plants, int& bitmaps);
// Prints a line for each thing the last transport write did not carry,
// with why: "Not carried, not found: material \"Red\" of the library
// \"Shop\"", "Not carried, not read: material \"Red\" of the library file
// \"C:\\Work\\Shop.mlib\"", "Not carried, not a picture:
// \"C:\\Maps\\notes.png\": not a picture this loader reads (...)".
void PrintTransportNotCarried();
// The same lines as one text (empty when everything was carried).
LX_wString TransportNotCarriedText();
// Prints a line for each picture the last transport read did not place,
// with why: "Not extracted: picture \"CON.bmp\": its name is no plain file
// name of a folder".
void PrintTransportNotExtracted();

// The path a transport read takes the model folder from: the document's
// path, else the file the host began to open, else "<support>\bogus.qmd".
LX_wString TransportModelPath(const CQuarnDoc& doc);
// The folder that receives what a read extracts, ending in a backslash:
// the model path's folder followed by "VantorTransport" (made when
// missing), or that model folder itself when it cannot be made. A path
// without a backslash after its first character has the support folder as
// its folder.
LX_wString TransportExtractionFolder(const wchar_t* modelPath);

// The Transport command: asks for a model file (starting from the name
// chosen last) and saves the whole model there with its transport data. The
// document keeps its modified mark. True when the model was written.
bool SaveTransportModel(const CQuarnCommandContext& context);
// The model file the Transport command chose last; empty at first.
LX_wString& LastTransportModelName();
// The file version the Transport command writes: 3, or the host's own
// version (the number after the last backslash of its registry key) when
// that is larger.
int TransportModelVersion(const wchar_t* hostRegistryKey);
