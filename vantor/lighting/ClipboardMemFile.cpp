/*
 * Carries a subclass's data to and from the clipboard as one block of global memory. Copying runs
 * WriteData through a toolkit archive on top of an MFC archive on top of a shared-memory file,
 * then gives the finished block to an OLE data source. Pasting builds the same stack over a locked
 * copy of the clipboard's block and runs ReadData. In both directions the archives must be
 * finished before the memory beneath them is detached, unlocked or freed.
 */
#include "ClipboardMemFile.h"

#include <afxadv.h>

#include <mutex>

#include "core/VtOleDataSource.h"
#include "render/QuarnArchive.h"

namespace {

// Moveable, shared and zero-initialised: what the clipboard takes over.
constexpr UINT kSharedAllocFlags = GMEM_SHARE | GMEM_ZEROINIT | GMEM_MOVEABLE;
constexpr UINT kGrowBytes = 4096;
constexpr int kArchiveBuffer = 4096;

}  // namespace

// With this answer CopyToClipboard stops before it touches the clipboard, so a subclass that only
// reads need not override it.
bool CClipboardMemFile::WriteData(CQuarnDoc&, LX_BinaryArchive&, CQuarnFileWriteOptions) { return false; }

bool CClipboardMemFile::ReadData(CQuarnDoc&, LX_BinaryArchive&, CQuarnFileReadOptions) { return false; }

bool CClipboardMemFile::CopyToClipboard(CLIPFORMAT format) {
  // Zero is also what a failed format registration yields, so a format that could not be
  // registered ends here.
  if (format == 0) return false;
  CQuarnDoc* doc = QuarnApp().ActiveDoc();
  if (doc == nullptr) return false;

  CSharedFile file(kSharedAllocFlags, kGrowBytes);
  bool written = false;
  {
    // The inner scope destroys the toolkit archive first, so that anything it still writes goes
    // into an open MFC archive. Close then flushes the MFC buffer into the file; a block detached
    // before that could lack its last bytes.
    CArchive mfcArchive(&file, CArchive::store, kArchiveBuffer);
    {
      CQuarnArchive archive(mfcArchive, LX::archive_mode::write_model);
      CQuarnFileWriteOptions options;
      PresetFileWriteOptions(options);
      written = WriteData(*doc, archive, options);
    }
    mfcArchive.Close();
  }
  if (!written) return false;  // the file frees its block

  // From here the block belongs to this function, no longer to the file, so every way out must
  // free it or pass it on.
  HGLOBAL block = file.Detach();
  if (block == nullptr) return false;
  CVtOleDataSource* source = CVtOleDataSource::Create();
  if (source == nullptr) {
    ::GlobalFree(block);
    return false;
  }
  source->CacheGlobalData(format, block);  // the source takes the block
  source->SetClipboard();                  // and the clipboard the source
  return true;
}

bool CClipboardMemFile::PasteFromClipboard(CLIPFORMAT format) {
  if (format == 0) return false;
  COleDataObject data;
  if (!data.AttachClipboard()) return false;
  if (!data.IsDataAvailable(format)) return false;
  CQuarnDoc* doc = QuarnApp().ActiveDoc();
  if (doc == nullptr) return false;

  // Asks for global memory only, because the code below locks the block and takes its size.
  FORMATETC formatEtc = {format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  HGLOBAL block = data.GetGlobalData(format, &formatEtc);
  if (block == nullptr) return false;

  bool read = false;
  if (auto* bytes = static_cast<BYTE*>(::GlobalLock(block))) {
    // The file works directly on the locked bytes without copying them. GlobalSize may exceed the
    // size that was asked for, so bytes can follow the data ReadData expects.
    CMemFile file(bytes, static_cast<UINT>(::GlobalSize(block)));
    CArchive mfcArchive(&file, CArchive::load, kArchiveBuffer);
    {
      CQuarnArchive archive(mfcArchive, LX::archive_mode::read);
      CQuarnFileReadOptions options;
      PresetFileReadOptions(options);
      read = ReadData(*doc, archive, options);
    }
    // Abort lets go of the file without flushing or throwing. It and Detach come before the
    // unlock, since both objects point into the locked memory.
    mfcArchive.Abort();
    file.Detach();  // the bytes stay the block's
    ::GlobalUnlock(block);
  }
  // The data object answered a copy of the clipboard's block; it is ours.
  ::GlobalFree(block);
  data.Release();
  return read;
}

namespace {

struct PresetMode {
  int mode;
  bool on;
};

// The modes the transfer sets; the others keep the host's defaults.
constexpr PresetMode kWriteModes[] = {{0, true},   {1, false}, {2, true},  {3, false}, {4, true},
                                      {6, false},  {8, false}, {9, false}, {10, false}};
constexpr PresetMode kReadModes[] = {{0, true},  {1, false}, {2, false}, {4, false},
                                     {5, false}, {6, false}, {7, false}};

}  // namespace

// Starts from fresh defaults, so whatever the caller had set in the options is lost; its own
// settings have to come after this call.
void PresetFileWriteOptions(CQuarnFileWriteOptions& options) {
  options = CQuarnFileWriteOptions();
  for (const PresetMode& m : kWriteModes) options.SetMode(m.mode, m.on);
}

void PresetFileReadOptions(CQuarnFileReadOptions& options) {
  options = CQuarnFileReadOptions();
  for (const PresetMode& m : kReadModes) options.SetMode(m.mode, m.on);
}

// Windows gives the same number for the same name in every process of a session, so two running
// hosts can exchange the data. The result is kept even if it is 0, in which case copying and
// pasting both decline.
CLIPFORMAT GetEnvironmentTreeClipFormat() {
  static std::once_flag once;
  static CLIPFORMAT format = 0;
  std::call_once(once, [] {
    format = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"Vantor 2.0 Environment tree ctrl Clip"));
  });
  return format;
}
