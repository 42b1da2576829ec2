/*
 * Saves a document's materials, plants and bitmaps into an archive chunk and brings them back when
 * a file is read. Both directions run through CVantorExportMaterials, and the counts and refusal
 * lists are then taken from two shared records, one for the last write and one for the last read,
 * so they must be asked for after the run. A stream that fails to extract while a file is opened
 * is kept on the engine document as raw bytes, which WriteKeptDocumentTransport can write out
 * unchanged.
 */
#include "DocumentTransport.h"

#include <vector>

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "libraries/MaterialTransferFile.h"
#include "libraries/TransportContentRecord.h"
#include "render/VantorOxDoc.h"

namespace {

LX_wString WithBackslash(const LX_wString& folder) {
  LX_wString result = folder;
  const int length = result.Length();
  if (length == 0 || result[length - 1] != L'\\') result += L"\\";
  return result;
}

void Counts(const VantorStatic<CTransportContentRecord>& record, int& materials, int& plants, int& bitmaps) {
  // Zeroed before the test, so a record that was never made reports three zeros instead of leaving
  // the caller's values.
  materials = plants = bitmaps = 0;
  if (!record.IsConstructed()) return;
  materials = record->m_Materials.Count();
  plants = record->m_Plants.Count();
  bitmaps = record->m_Bitmaps.Count();
}

}  // namespace

// ---- Writing

bool WriteDocumentTransport(CQuarnDoc& doc, CVantorOxDoc& oxdoc, LX_BinaryArchive& archive) {
  CVantorExportMaterials run;
  if (!run.Write(&oxdoc, &doc, archive, true)) return false;
  int materials = 0, plants = 0, bitmaps = 0;
  // Valid only after the run above, which fills the record these counts come from. A failed write
  // returns earlier and prints nothing.
  TransportWrittenCounts(materials, plants, bitmaps);
  LX_wString text;
  text.Format(LocalizeString(L"Vantor transport saved %d materials, %d plants and %d bitmaps", 529), materials, plants,
              bitmaps);
  QuarnApp().Print(L"%s\n", text.Array());
  PrintTransportNotCarried();
  return true;
}

bool WriteKeptDocumentTransport(CVantorOxDoc& oxdoc, LX_BinaryArchive& archive) {
  const std::vector<unsigned char>& kept = oxdoc.m_KeptTransport;
  // False also when there is nothing kept, so the caller can tell that no bytes were written.
  return !kept.empty() && archive.WriteByte(kept.size(), kept.data());
}

// ---- Reading

LX_wString TransportModelPath(const CQuarnDoc& doc) {
  // Falls back from the document's own path to the file being opened, then to a placeholder name
  // in the support folder. The last one only serves to give TransportExtractionFolder a folder to
  // cut out.
  LX_wString path = doc.GetPathName() != nullptr ? doc.GetPathName() : L"";
  if (path.IsEmpty()) path = VantorApp().m_FileBeingOpened;
  if (path.IsEmpty()) path = VantorApp().m_SupportFolder + L"\\bogus.qmd";
  return path;
}

LX_wString TransportExtractionFolder(const wchar_t* modelPath) {
  const LX_wString path = modelPath != nullptr ? modelPath : L"";
  const int last = path.ReverseFind(L'\\');
  // For C:\Jobs\a.qmd the last backslash is at index 7, so the first 8 characters, C:\Jobs\, are
  // the folder. A path with no backslash, or only a leading one, uses the support folder.
  const LX_wString folder = WithBackslash(last >= 1 ? path.Left(last + 1) : VantorApp().m_SupportFolder);
  const LX_wString extraction = folder + LocalizeString(L"VantorTransport", 530);
  // If the subfolder cannot be made, files go directly into the parent folder. Either result ends
  // in a backslash, ready for a file name.
  return CreateFolderIfMissing(extraction) ? WithBackslash(extraction) : folder;
}

bool ReadDocumentTransport(const CQuarnFileReadOptions& options, CQuarnDoc& doc, CVantorOxDoc& oxdoc,
                           LX_BinaryArchive& archive, TransportReadOutcome* outcome) {
  // Set before anything can fail, so the early return below reports damage without further code.
  if (outcome != nullptr) *outcome = TransportReadOutcome::damaged;
  // Drops the previous read's content, so its counts and refusals are not reported for this one.
  if (TransportReadContent.IsConstructed()) TransportReadContent->Empty();
  // The stream is the rest of the caller's chunk. It is taken whole first,
  // so that a stream the reader refuses can still be kept and written back
  // as it came, and the reader cannot read past it.
  std::vector<unsigned char> stream;
  // A stream refused here returns before the engine document is touched, so its kept bytes and
  // file name stay as they were.
  if (!archive.ReadChunkRemainder(stream) || !CTransportContentRecord::IsWholeStream(stream.data(), stream.size()))
    return false;

  CVantorExportMaterials run;
  run.m_DestinationFolder = TransportExtractionFolder(TransportModelPath(doc));
  run.m_ImportLibraryName.Empty();   // every definition goes back into its own library
  run.m_bOverwriteImportLibrary = false;
  run.m_bOverwriteBitmaps = false;
  run.m_bChangeNames = false;

  // Only in this mode does the engine document's own transport state change; otherwise the
  // definitions are read and the kept bytes stay.
  const bool opened = options.Mode(1);
  if (opened) {
    oxdoc.m_bTransportChanged = true;
    oxdoc.SetTransportFileName(VantorApp().m_FileBeingOpened);
  }
  LX_MemoryArchive memory(stream.data(), stream.size(), LX::archive_mode::read);
  const bool read = run.Read(memory, &oxdoc, &doc, true);
  PrintTransportNotExtracted();
  // The stream is moved only now because the memory archive was built on its bytes. Success clears
  // the kept copy, as the definitions have been read in; failure stores the whole stream for a
  // later save.
  if (opened) {
    if (read)
      oxdoc.m_KeptTransport.clear();
    else
      oxdoc.m_KeptTransport = std::move(stream);
  }
  if (outcome != nullptr) *outcome = read ? TransportReadOutcome::extracted : TransportReadOutcome::failed;
  return read;
}

void TransportExtractionCounts(int& materials, int& plants, int& bitmaps) {
  Counts(TransportReadContent, materials, plants, bitmaps);
}

void TransportWrittenCounts(int& materials, int& plants, int& bitmaps) {
  Counts(TransportWriteContent, materials, plants, bitmaps);
}

// Builds one line for each item the last write left out. The result is empty when nothing was left
// out or nothing has been written yet, and PrintTransportNotCarried then prints nothing.
LX_wString TransportNotCarriedText() {
  LX_wString text;
  if (!TransportWriteContent.IsConstructed()) return text;
  for (const LX_wString& left : TransportWriteContent->m_NotCarried) {
    LX_wString line;
    line.Format(L"Not carried, %s\n", left.Array());
    text += line;
  }
  return text;
}

void PrintTransportNotExtracted() {
  // ReadDocumentTransport calls this after failed reads too, so the refused items are listed
  // whatever the outcome.
  if (!TransportReadContent.IsConstructed()) return;
  for (const LX_wString& refused : TransportReadContent->m_NotExtracted)
    QuarnApp().Print(L"Not extracted: %s\n", refused.Array());
}

void PrintTransportNotCarried() {
  const LX_wString text = TransportNotCarriedText();
  if (text.IsNotEmpty()) QuarnApp().PrintText(text);
}
