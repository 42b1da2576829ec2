// The render plug-in's block of document data in the host's model file.
//
// Current form (version 2.0): int 2, int 0, then one chunk (0x00020000,
// version 1.1) holding, each in a chunk of its own and in this order, the
// render parameters, the engine document, the light domes, the HDR images,
// an empty chunk, the post-process list, the render resolution, the named
// environments, the Tarsk settings, the transport data (chunk 0x00010000)
// and the radiosity solution.
//
// Older form (version 1.20, written for files of the older host versions):
// the same settings one after the other without chunks, each group present
// from a minor version on; it is read in every minor version from 0 to 20.
//
// The blocks are read into the plug-in's engine document and the
// process-wide tables; what is read is applied only when the host's read
// options carry mode 1 (open) or mode 2 (import with the document's
// settings). Each record is read whole before it is applied, so a damaged
// record changes nothing of its own. In the current form every record has
// a chunk of its own: a damaged or refused record is stepped over, the
// records after it are still read and applied, and the reader answers
// false; only a broken frame (a chunk missing or cut short) ends the
// reading. In the older form a damaged record ends the reading of the
// groups after it.
//
// Everything here runs on the host's user-interface thread, inside the
// host's document callbacks of CVantorPlugIn.
#pragma once

#include <QuarnSdk.h>
#include <lattix.h>

class CVantorOxDoc;
class CVantorPlugIn;

// True when the whole block was written; a failed write ends the writing,
// with the chunks already begun closed.
bool WriteDocumentDataV2(CVantorPlugIn& plugin, CVantorOxDoc& oxdoc, CQuarnDoc& doc, LX_BinaryArchive& archive,
                         const CQuarnFileWriteOptions& options);
// The older form, minor version 20. Once the render resolution is written
// the answer is true, whatever becomes of the last three groups.
bool WriteDocumentDataV1(CVantorPlugIn& plugin, CVantorOxDoc& oxdoc, CQuarnDoc& doc, LX_BinaryArchive& archive,
                         const CQuarnFileWriteOptions& options);
// The transport chunk of the current form. Transport data is written while
// the plug-in's transport-save request is set (a fresh stream), and also
// when a model that was opened with transport data is saved again under
// the same name (with an information box unless the host saves without
// asking): a fresh stream, or the stream the model came with when that
// could not be extracted. A save that writes none clears the document's
// transport flag, except for a copy, a backup, a small file or a file for
// an older host.
bool WriteTransportChunk(CVantorPlugIn& plugin, CVantorOxDoc& oxdoc, CQuarnDoc& doc, LX_BinaryArchive& archive,
                         const CQuarnFileWriteOptions& options);

// The block after its two version ints. True when every item was read;
// the document takes the others' settings (CVantorApp::UpdateFromOxDoc)
// after an applied read whose frame was sound, also when an item failed,
// and after a broken frame when an item before the break was read.
bool ReadDocumentDataV2(CVantorPlugIn& plugin, CVantorOxDoc& oxdoc, CQuarnDoc& doc, LX_BinaryArchive& archive,
                        const CQuarnFileReadOptions& options);
bool ReadDocumentDataV1(CVantorPlugIn& plugin, CVantorOxDoc& oxdoc, CQuarnDoc& doc, LX_BinaryArchive& archive,
                        const CQuarnFileReadOptions& options, int minor);
