// Moves data written with the toolkit's chunked archive through the
// clipboard under a private format.
//
// A subclass says what to write (WriteData) and how to read it back
// (ReadData); this class supplies the shared-memory file, the archives, the
// host's active document and the file options, and puts the bytes on the
// clipboard or takes them off it. The object usually lives on the stack for
// one transfer. Every failure answers false; nothing is shown to the user.
#pragma once

#include <QuarnSdk.h>
#include <afxole.h>
#include <lattix.h>

class CClipboardMemFile {
 public:
  CClipboardMemFile() = default;
  virtual ~CClipboardMemFile() = default;
  CClipboardMemFile(const CClipboardMemFile&) = delete;
  CClipboardMemFile& operator=(const CClipboardMemFile&) = delete;

  // Writes what WriteData writes and puts it on the clipboard under the
  // format. False (and the clipboard untouched) for format 0, no active
  // document, a failed WriteData or no memory.
  bool CopyToClipboard(CLIPFORMAT format);
  // Hands the clipboard's data of the format to ReadData and answers what it
  // answered; false, without calling ReadData, when there is no such data or
  // no active document.
  bool PasteFromClipboard(CLIPFORMAT format);

  // The subclass's data; both answer false here.
  virtual bool WriteData(CQuarnDoc& doc, LX_BinaryArchive& archive, CQuarnFileWriteOptions options);
  virtual bool ReadData(CQuarnDoc& doc, LX_BinaryArchive& archive, CQuarnFileReadOptions options);
};

// The file options that go with clipboard transfers and environment files.
void PresetFileWriteOptions(CQuarnFileWriteOptions& options);
void PresetFileReadOptions(CQuarnFileReadOptions& options);

// "Vantor 2.0 Environment tree ctrl Clip", registered on the first call.
CLIPFORMAT GetEnvironmentTreeClipFormat();
