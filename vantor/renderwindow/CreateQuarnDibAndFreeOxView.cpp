/*
 * Moves an engine view's finished picture into a DIB by way of temporary files, so that FreeOxView
 * can be called before the DIB is allocated. Begin opens the files and makes the row buffers; Run
 * has a worker copy the view into the files while the calling thread waits, then lets go of the
 * view and reads the image file back into the DIB. The per-pixel file stays for GetPixelInfo.
 * Cancel requests are atomic flags that the copy polls, and ConvertViewRows spreads the conversion
 * over several threads.
 */
#include "CreateQuarnDibAndFreeOxView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

#include "core/VantorApp.h"
#include "core/VantorPlugIn.h"
#include "core/VantorStaticSetUp.h"
#include "render/VantorOxDoc.h"
#include "renderwindow/WritingDibDlg.h"
#include "settings/VantorRenderResolution.h"

namespace {

// Lowest byte first, whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
void PutLittleEndian32(BYTE* to, uint32_t value) {
  for (int i = 0; i < 4; ++i) to[i] = static_cast<BYTE>(value >> (8 * i));
}

uint32_t GetLittleEndian32(const BYTE* from) {
  uint32_t value = 0;
  // Each byte is widened to 32 unsigned bits before the shift, as a shift by 24 could otherwise
  // reach the sign bit of an int.
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(from[i]) << (8 * i);
  return value;
}

// One pixel's record of the pixel-data file.
void WritePixelRecord(BYTE* record, const float triple1[3], const float triple2[3], float depth,
                      unsigned short materialIndex) {
  // The record has 16 bytes: 0 to 2 the first triple, 3 to 5 the second, 8 to 11 the depth, 12 and
  // 13 the material index with its low byte first, the rest zero. GetPixelInfo reads at the same
  // offsets, so the two must change together.
  for (int i = 0; i < 3; ++i) {
    record[i] = ChannelToByte(triple1[i]);
    record[3 + i] = ChannelToByte(triple2[i]);
  }
  record[6] = record[7] = 0;
  uint32_t bits = 0;
  // The float's bits are stored, not a converted value, so the depth comes back exactly.
  std::memcpy(&bits, &depth, sizeof bits);
  PutLittleEndian32(record + 8, bits);
  record[12] = static_cast<BYTE>(materialIndex & 0xFF);
  record[13] = static_cast<BYTE>(materialIndex >> 8);
  record[14] = record[15] = 0;
}

bool FileExists(const CString& name) {
  return !name.IsEmpty() && GetFileAttributesW(name) != INVALID_FILE_ATTRIBUTES;
}

// What the user-interface thread and the worker share during Run. It lives
// on the user-interface thread's stack until the worker has ended.
struct HandOverParams {
  CCreateQuarnDibAndFreeOxView* handOver = nullptr;
  int width = 0;
  int height = 0;
  bool alpha = false;
  std::atomic<bool> running{true};
  bool result = false;
};

UINT HandOverThreadProc(LPVOID param) {
  auto* block = static_cast<HandOverParams*>(param);
  if (block == nullptr) return 1;
  const bool result = block->handOver->CopyViewToFiles();
  // The result is stored before the flag is cleared, since Run stops polling as soon as it sees
  // the flag.
  block->result = result;
  block->running.store(false);
  return 0;
}

}  // namespace

CCreateQuarnDibAndFreeOxView::CCreateQuarnDibAndFreeOxView(CQuarnUiDib* dib) : m_pDib(dib) {}

CCreateQuarnDibAndFreeOxView::~CCreateQuarnDibAndFreeOxView() {
  m_ImageRow.clear();
  m_ImageRow.shrink_to_fit();
  // The file has to be closed before it can be deleted, as it was opened without sharing. Abort
  // closes it without throwing, which a destructor needs.
  m_ImageFile.Abort();
  if (FileExists(m_ImageFileName)) DeleteFileW(m_ImageFileName);
  m_bReady = false;
  DeletePixelInfoFile();
  CloseDialog();
}

// ------------------------------------------------------------------ Begin

bool CCreateQuarnDibAndFreeOxView::Begin(COx3View* view, bool alpha, CWnd* parent, int width, int height) {
  if (view == nullptr) return false;
  m_pOxView = view;
  m_pParent = parent != nullptr ? parent : QuarnApp().MainFrame();
  // A second Begin on a ready object keeps the open files and only answers whether size and alpha
  // still agree; the view and the parent have been replaced by then.
  if (m_bReady) return width == m_nWidth && height == m_nHeight && alpha == m_bAlpha;
  if (width < 1 || height < 1) return false;
  m_nWidth = width;
  m_nHeight = height;
  m_bAlpha = alpha;
  m_fMinDepth = m_fMaxDepth = 0.0f;

  constexpr UINT kOpenFlags = CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary | CFile::shareExclusive;
  if (MakeTempFileName(m_ImageFileName) && m_ImageFile.Open(m_ImageFileName, kOpenFlags)) AllocImageRow(width, alpha);
  if (MakeTempFileName(m_PixelInfoFileName) && m_PixelInfoFile.Open(m_PixelInfoFileName, kOpenFlags)) {
    m_nPixelInfoRowSize = width * kPixelRecordSize;
    try {
      // When memory is short the buffer stays empty, which IsReady takes as not ready unless the
      // pixel data was dropped.
      m_PixelInfoRow.assign(static_cast<size_t>(m_nPixelInfoRowSize), 0);
    } catch (const std::bad_alloc&) {
      m_PixelInfoRow.clear();
    }
  }
  m_bReady = !m_ImageRow.empty() && IsReady();

  if (m_bReady && m_pParent != nullptr) {
    // The dialog's template is a resource of this library, so the library's module state must be
    // current while it is created.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // The dialog is optional: when it cannot be made the pointer stays null, the progress calls do
    // nothing and the copy still runs.
    m_pDialog = new (std::nothrow) CWritingDibDlg(this, m_pParent);
    if (m_pDialog != nullptr && m_pDialog->Create(IDD_WRITING_DIB, m_pParent)) {
      m_pDialog->CenterWindow();
      m_pDialog->ShowWindow(SW_SHOW);
      m_pDialog->UpdateWindow();
    } else {
      delete m_pDialog;
      m_pDialog = nullptr;
    }
  }
  return m_bReady;
}

bool CCreateQuarnDibAndFreeOxView::MakeTempFileName(CString& name) {
  name.Empty();
  // The folder is made with the first name, and both files share it.
  if (!m_TempFolder.IsValid() && !m_TempFolder.Make(L"vdib")) return false;
  const std::wstring folder = m_TempFolder.PathOf(L"");
  wchar_t file[MAX_PATH + 1] = {};
  // With 0 as the number, GetTempFileNameW picks a free name and creates the empty file, which
  // Begin then opens and truncates.
  if (folder.size() > MAX_PATH || GetTempFileNameW(folder.c_str(), L"vdib", 0, file) == 0) return false;
  name = file;
  return true;
}

bool CCreateQuarnDibAndFreeOxView::AllocImageRow(int width, bool alpha) {
  // File rows are packed, without the padding a DIB row may have: a width of 101 takes 303 bytes
  // without alpha and 404 with it.
  const size_t length = static_cast<size_t>(width) * (alpha ? 4 : 3);
  try {
    m_ImageRow.assign(length, 0);
  } catch (const std::bad_alloc&) {
    m_ImageRow.clear();
    m_nImageRowLength = 0;
    return false;
  }
  m_nImageRowLength = static_cast<int>(length);
  return true;
}

bool CCreateQuarnDibAndFreeOxView::IsReady() const {
  // The image file is needed in any case, the per-pixel file and its buffer only while nobody has
  // asked to drop them.
  if (m_ImageFile.m_hFile == CFile::hFileNull) return false;
  return m_bDropPixelData.load() || (IsPixelInfoFileOpen() && !m_PixelInfoRow.empty());
}

bool CCreateQuarnDibAndFreeOxView::IsPixelInfoFileOpen() const {
  return m_PixelInfoFile.m_hFile != CFile::hFileNull;
}

void CCreateQuarnDibAndFreeOxView::SetCancelAll() {
  // Cancelling all also sets the drop flag. Nothing is deleted here: the copying thread removes
  // the files when it next polls.
  m_bCancelAll.store(true);
  m_bDropPixelData.store(true);
}

void CCreateQuarnDibAndFreeOxView::SetDropPixelData() { m_bDropPixelData.store(true); }

bool CCreateQuarnDibAndFreeOxView::IsCancelRequested(bool all) const {
  return all ? m_bCancelAll.load() : m_bDropPixelData.load();
}

// -------------------------------------------------------------------- Run

bool CCreateQuarnDibAndFreeOxView::Run() {
  if (m_pOxView == nullptr || !m_bReady) return false;
  HandOverParams block;
  block.handOver = this;
  block.width = m_nWidth;
  block.height = m_nHeight;
  block.alpha = m_bAlpha;
  // The thread object is kept so that the worker can be waited for to its
  // end: none of it may still run when the library goes.
  CWinThread* thread = AfxBeginThread(HandOverThreadProc, &block, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  if (thread == nullptr) {
    CloseDialog();
    return false;
  }
  // The thread starts suspended so that this is set before it runs; otherwise a quick worker could
  // delete its own thread object before the wait below uses the handle.
  thread->m_bAutoDelete = FALSE;
  thread->ResumeThread();
  // The flag is looked at about once a second, so Run may return up to about a second after the
  // copy has ended.
  while (block.running.load()) {
    QuarnApp().Wait(0);
    Sleep(1000);
  }
  ::WaitForSingleObject(thread->m_hThread, INFINITE);
  delete thread;
  // Only a complete copy lets go of the view. The DIB is made here on the calling thread, after
  // the worker has ended, so the two never use the image file together.
  const bool result = block.result && FreeViewAndCreateDib();
  CloseDialog();
  return result;
}

// The same two stages on the calling thread, without a worker.
bool CCreateQuarnDibAndFreeOxView::CopyViewAndCreateDib() { return CopyViewToFiles() && FreeViewAndCreateDib(); }

bool CCreateQuarnDibAndFreeOxView::CopyViewToFiles() {
  if (m_pOxView == nullptr) return false;
  m_bCancelAll.store(false);
  m_bDropPixelData.store(false);
  PostProgressStep();
  // Without a record buffer only the image is copied. During the copy this can change from true to
  // false but not back.
  bool collect = !m_PixelInfoRow.empty();

  // Both files go on cancel all; the per-pixel file goes on drop.
  auto cancelled = [&]() {
    // Tested first, because SetCancelAll sets both flags. True tells the copy to stop; a mere drop
    // answers false and the image goes on alone.
    if (m_bCancelAll.load()) {
      DeleteImageFile();
      DeletePixelInfoFile();
      return true;
    }
    if (collect && m_bDropPixelData.load()) {
      collect = false;
      DeletePixelInfoFile();
    }
    return false;
  };

  // An engine that was told to stop may still be finishing its raytrace.
  const DWORD waitStart = GetTickCount();
  while (m_pOxView->IsRaytracing() != 0) {
    if (cancelled()) return false;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32 ms.
    if (GetTickCount() - waitStart >= kEngineWaitLimitMs) return false;
    Sleep(kEnginePollMs);
  }
  // The row buffer serves here only as a sign that Begin got its memory; the pixels go through the
  // chunk buffers below.
  if (m_ImageRow.empty()) return false;

  // The rows go in chunks: each chunk is converted by several threads
  // into memory, then written to each file at once. The cancels are still
  // read before every band of a few rows.
  m_fMinDepth = m_fMaxDepth = 0.0f;
  // This gives roughly a hundred progress steps for a tall picture: 1080 rows post one every 10
  // rows, 108 in all. Fewer than 200 rows post one each.
  const int step = std::max(1, m_nHeight / 100);
  const size_t rowBytes = static_cast<size_t>(m_nImageRowLength);
  const size_t recordBytes = static_cast<size_t>(m_nWidth) * kPixelRecordSize;
  // About 4 MiB a chunk for pixels and records together, but at least one row. At a width of 1920
  // without alpha, a row takes 5760 + 30720 = 36480 bytes, which gives 114 rows.
  const int chunkRows = std::max(1, std::min(m_nHeight, static_cast<int>((size_t(4) << 20) / (rowBytes + recordBytes))));
  std::vector<BYTE> pixels, records;
  try {
    pixels.resize(rowBytes * static_cast<size_t>(chunkRows));
    if (collect) records.resize(recordBytes * static_cast<size_t>(chunkRows));
  } catch (const std::bad_alloc&) {
    return false;
  }
  ViewRowsTarget target;
  target.pixels = pixels.data();
  target.stride = rowBytes;
  target.alpha = m_bAlpha;
  // Asked for separately, so that the depth range is still gathered once the records are dropped.
  // The target lives across the chunks, and its range grows with each.
  target.depthRange = true;
  auto stopRequested = [this]() { return m_bCancelAll.load(); };
  int rows = 0;

  for (int y = 0; y < m_nHeight; y += chunkRows) {
    if (cancelled()) return false;
    const int count = std::min(chunkRows, m_nHeight - y);
    // Set anew for each chunk, since a drop request may have switched collecting off in the
    // meantime.
    target.records = collect ? records.data() : nullptr;
    if (!ConvertViewRows(*m_pOxView, m_nWidth, y, count, target, stopRequested)) {
      m_fMinDepth = target.minDepth;
      m_fMaxDepth = target.maxDepth;
      // A cancel is told apart from an engine that could not answer.
      cancelled();
      return false;
    }
    m_fMinDepth = target.minDepth;
    m_fMaxDepth = target.maxDepth;
    // Asked again before writing: a drop that came during the conversion closes the per-pixel file
    // and clears collect, so the record write below is passed over instead of failing the copy.
    if (cancelled()) return false;
    if (!WriteImageRows(pixels.data(), count)) return false;
    if (collect && !WritePixelInfoRows(records.data(), count)) return false;
    // The counter carries over between chunks: with a step of 10, a chunk of 114 rows posts 11
    // times and leaves 4 rows for the next.
    for (int r = 0; r < count; ++r)
      if (++rows >= step) {
        rows = 0;
        PostProgressStep();
      }
  }
  return true;
}

bool CCreateQuarnDibAndFreeOxView::FreeViewAndCreateDib() {
  if (m_pOxView == nullptr) return false;
  // Cleared first, so that a second call returns false at once.
  m_pOxView = nullptr;
  FreeOxView();

  try {
    m_ImageFile.SeekToBegin();
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  // Puts row 0 in the buffer, which the copy itself did not fill. The answer can be ignored,
  // because GetPixelInfo loads the row it needs.
  if (!m_PixelInfoRow.empty()) LoadPixelInfoRow(0);
  return CreateDibFromFile();
}

// ------------------------------------------------------------ DIB and rows

bool CCreateQuarnDibAndFreeOxView::CreateDibFromFile() {
  if (!FileExists(m_ImageFileName) || m_nWidth < 1 || m_nHeight < 1 || m_pDib == nullptr) return false;
  // The old bitmap goes before the new one is made, so that both are not held together.
  if (m_pDib->HasBitmap()) m_pDib->DestroyDib();
  if (!m_pDib->CreateDib(m_nWidth, m_nHeight, m_bAlpha ? 32 : 24, true, false)) return false;
  if (m_ImageFile.m_hFile != CFile::hFileNull) {
    try {
      m_ImageFile.SeekToBegin();
    } catch (CException* e) {
      e->Delete();
    }
  }
  PostProgressStart();

  const int stride = m_pDib->WidthInBytes();
  const size_t rowLength = static_cast<size_t>(m_nImageRowLength);
  // The DIB's rows may be padded: with rounding to four bytes, a width of 101 at 24 bits has 303
  // bytes in the file and 304 in the DIB, and 303 are copied.
  const size_t copy = std::min(rowLength, static_cast<size_t>(stride));
  const int step = std::max(1, m_nHeight / 100);
  BYTE* bits = m_pDib->FindDIBBits();
  // Rows come in chunks of about a megabyte; where the DIB's rows are as
  // long as the file's, straight into the DIB.
  const bool direct = rowLength == static_cast<size_t>(stride);
  // About 1 MiB a chunk: rows of 5760 bytes give 182 rows. The division relies on a row length
  // above 0, which AllocImageRow sets for any valid width.
  const int chunkRows = std::max(1, std::min(m_nHeight, static_cast<int>((size_t(1) << 20) / rowLength)));
  std::vector<BYTE> chunk;
  if (!direct) {
    try {
      chunk.resize(rowLength * static_cast<size_t>(chunkRows));
    } catch (const std::bad_alloc&) {
      m_pDib->DestroyDib();
      return false;
    }
  }
  int rows = 0;
  for (int y = 0; y < m_nHeight; y += chunkRows) {
    const int count = std::min(chunkRows, m_nHeight - y);
    // Row y of the file becomes row y in the DIB's memory; nothing is turned over here.
    BYTE* to = bits + static_cast<size_t>(y) * static_cast<size_t>(stride);
    if (!ReadImageRows(direct ? to : chunk.data(), count)) {
      // No half image is left behind.
      m_pDib->DestroyDib();
      return false;
    }
    // Runs for direct reads too, because the progress steps are counted here.
    for (int r = 0; r < count; ++r) {
      if (!direct)
        std::memcpy(to + static_cast<size_t>(r) * static_cast<size_t>(stride),
                    chunk.data() + static_cast<size_t>(r) * rowLength, copy);
      if (++rows >= step) {
        rows = 0;
        PostProgressStep();
      }
    }
  }
  // The answer is ignored: a picture without a resolution is still complete.
  SetDibResolution(*m_pDib);
  return true;
}

bool CCreateQuarnDibAndFreeOxView::WriteImageRows(const BYTE* rows, int count) {
  if (m_ImageFile.m_hFile == CFile::hFileNull || m_ImageRow.empty() || count < 1) return false;
  // A failed write, such as on a full disk, throws. It becomes false here, so the exception does
  // not leave the worker's thread procedure.
  try {
    m_ImageFile.Write(rows, static_cast<UINT>(static_cast<size_t>(m_nImageRowLength) * static_cast<size_t>(count)));
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  return true;
}

bool CCreateQuarnDibAndFreeOxView::WritePixelInfoRows(const BYTE* rows, int count) {
  if (!IsPixelInfoFileOpen() || m_PixelInfoRow.empty() || count < 1) return false;
  try {
    m_PixelInfoFile.Write(rows,
                          static_cast<UINT>(static_cast<size_t>(m_nPixelInfoRowSize) * static_cast<size_t>(count)));
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  return true;
}

bool CCreateQuarnDibAndFreeOxView::ReadImageRows(BYTE* rows, int count) {
  if (m_ImageFile.m_hFile == CFile::hFileNull || m_ImageRow.empty() || count < 1) return false;
  const UINT length = static_cast<UINT>(static_cast<size_t>(m_nImageRowLength) * static_cast<size_t>(count));
  try {
    // A short read is a damaged file: no part of it is taken.
    return m_ImageFile.Read(rows, length) == length;
  } catch (CException* e) {
    e->Delete();
  }
  return false;
}

const BYTE* CCreateQuarnDibAndFreeOxView::LoadPixelInfoRow(int row) {
  // Lookups along one row read the file once. The pointer returned holds until another row is
  // loaded or the pixel data is deleted.
  if (row >= 0 && row == m_nCachedPixelInfoRow && !m_PixelInfoRow.empty()) return m_PixelInfoRow.data();
  // Marked as holding no row before the read, because a failed or short read can leave the buffer
  // half overwritten; only a full read sets the number again.
  m_nCachedPixelInfoRow = -1;
  if (!IsPixelInfoFileOpen() || row < 0 || row >= m_nHeight || m_nPixelInfoRowSize <= 0) return nullptr;
  try {
    if (m_PixelInfoRow.empty()) m_PixelInfoRow.assign(static_cast<size_t>(m_nPixelInfoRowSize), 0);
    // Calculated in 64 bits: a picture of 40000 x 40000 has rows of 640000 bytes and a file of
    // 25.6 GB.
    const ULONGLONG offset = static_cast<ULONGLONG>(row) * static_cast<ULONGLONG>(m_nPixelInfoRowSize);
    if (m_PixelInfoFile.Seek(static_cast<LONGLONG>(offset), CFile::begin) != offset) return nullptr;
    if (m_PixelInfoFile.Read(m_PixelInfoRow.data(), static_cast<UINT>(m_nPixelInfoRowSize)) !=
        static_cast<UINT>(m_nPixelInfoRowSize))
      return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
  m_nCachedPixelInfoRow = row;
  return m_PixelInfoRow.data();
}

bool CCreateQuarnDibAndFreeOxView::GetPixelInfo(int x, int y, BYTE triple1[3], BYTE triple2[3], float* depth,
                                                unsigned short* materialIndex) {
  if (!IsPixelInfoFileOpen()) return false;
  if (x < 0 || x >= m_nWidth || y < 0 || y >= m_nHeight) return false;
  const BYTE* row = LoadPixelInfoRow(y);
  if (row == nullptr) return false;
  const BYTE* record = row + static_cast<size_t>(x) * kPixelRecordSize;
  // Each output may be null when it is not wanted, and none is touched when the answer is false.
  if (triple1 != nullptr) std::memcpy(triple1, record, 3);
  if (triple2 != nullptr) std::memcpy(triple2, record + 3, 3);
  if (depth != nullptr) {
    const uint32_t bits = GetLittleEndian32(record + 8);
    std::memcpy(depth, &bits, sizeof bits);
  }
  if (materialIndex != nullptr)
    *materialIndex = static_cast<unsigned short>(record[12] | (static_cast<unsigned>(record[13]) << 8));
  return true;
}

void CCreateQuarnDibAndFreeOxView::DeleteImageFile() {
  m_ImageFile.Abort();
  if (FileExists(m_ImageFileName)) DeleteFileW(m_ImageFileName);
  // Without the image file Run has to refuse. DeletePixelInfoFile leaves this flag alone, since
  // the image can be finished without per-pixel data.
  m_bReady = false;
}

void CCreateQuarnDibAndFreeOxView::DeletePixelInfoFile() {
  m_PixelInfoFile.Abort();
  m_PixelInfoRow.clear();
  m_PixelInfoRow.shrink_to_fit();
  m_nCachedPixelInfoRow = -1;
  if (FileExists(m_PixelInfoFileName)) DeleteFileW(m_PixelInfoFileName);
}

// ---------------------------------------------------------------- dialog

void CCreateQuarnDibAndFreeOxView::PostProgressStep() {
  // Posted, not sent: the worker calls this too and must not wait for the user-interface thread,
  // which may be asleep in Run's loop.
  if (m_pDialog != nullptr && ::IsWindow(m_pDialog->GetSafeHwnd()))
    ::PostMessageW(m_pDialog->GetSafeHwnd(), g_uWritingDibMsg, 0, 0);
}

void CCreateQuarnDibAndFreeOxView::PostProgressStart() {
  // The parameters 1, 1 mark the start of reading back, where the steps post 0, 0.
  if (m_pDialog != nullptr && ::IsWindow(m_pDialog->GetSafeHwnd()))
    ::PostMessageW(m_pDialog->GetSafeHwnd(), g_uWritingDibMsg, 1, 1);
}

void CCreateQuarnDibAndFreeOxView::CloseDialog() {
  if (m_pDialog == nullptr) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The window may already be gone, but the object is still owned here. The pointer is cleared at
  // the end so that the destructor can call this again.
  if (::IsWindow(m_pDialog->GetSafeHwnd())) m_pDialog->DestroyWindow();
  delete m_pDialog;
  m_pDialog = nullptr;
}

// ------------------------------------------------------------- resolution

BYTE ChannelToByte(float value) {
  // In double, value x 255 is exact for every float: the truncation is the
  // same wherever the conversion runs.
  const double scaled = static_cast<double>(value) * 255.0;
  // Written as a negated test so that a NaN gives 0 as well as zero and negative values.
  if (!(scaled > 0.0)) return 0;
  if (scaled >= 255.0) return 255;
  // The fraction is cut off, not rounded: 0.5 gives 127.5 and so 127.
  return static_cast<BYTE>(scaled);
}

namespace {

// Rows a thread asks the engine for at once: a band's floats (about 11 a
// pixel) stay within a few megabytes even for the widest image.
constexpr int kBandRows = 8;

// One thread's share of a conversion: its own scratch and depth range.
struct BandWorker {
  // Kept from band to band, so that bands of the same size need no new memory.
  std::vector<float> color, alpha, triple1, triple2, depth;
  std::vector<unsigned short> material;
  float minDepth = 0.0f, maxDepth = 0.0f;
  bool failed = false;
};

bool ConvertBand(COx3View& view, int width, int y, int rows, const ViewRowsTarget& target, BandWorker& w) {
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(rows);
  const bool wantDepth = target.records != nullptr || target.depthRange;
  w.color.resize(target.pixels != nullptr ? n * 3 : 0);
  w.alpha.resize(target.pixels != nullptr && target.alpha ? n : 0);
  w.triple1.resize(target.records != nullptr ? n * 3 : 0);
  w.triple2.resize(target.records != nullptr ? n * 3 : 0);
  w.depth.resize(wantDepth ? n : 0);
  w.material.resize(target.records != nullptr ? n : 0);
  auto data = [](auto& v) { return v.empty() ? nullptr : v.data(); };
  // Several threads call this at once on the same view, each for other rows, so the engine's
  // function has to bear that. Buffers that are not wanted are passed as null.
  if (view.GetPixelRows(y, rows, data(w.color), data(w.alpha), data(w.triple1), data(w.triple2), data(w.depth),
                        data(w.material)) == 0)
    return false;
  const int bytesPerPixel = target.alpha ? 4 : 3;
  for (int r = 0; r < rows; ++r) {
    const size_t first = static_cast<size_t>(r) * static_cast<size_t>(width);
    if (target.pixels != nullptr) {
      BYTE* pixel = target.pixels + static_cast<size_t>(y + r) * target.stride;
      const float* c = w.color.data() + first * 3;
      for (int x = 0; x < width; ++x, pixel += bytesPerPixel, c += 3) {
        // The engine's channels are stored in reverse, blue first as a DIB wants them: 1.0, 0.5,
        // 0.0 becomes 0, 127, 255.
        pixel[0] = ChannelToByte(c[2]);
        pixel[1] = ChannelToByte(c[1]);
        pixel[2] = ChannelToByte(c[0]);
        if (target.alpha) pixel[3] = ChannelToByte(w.alpha[first + static_cast<size_t>(x)]);
      }
    }
    if (wantDepth)
      for (int x = 0; x < width; ++x) {
        const float depth = w.depth[first + static_cast<size_t>(x)];
        // Only depths above 0 count, and a minimum of 0 means that none has been seen yet: 0, 5, 3
        // gives the range 3 to 5.
        if (depth > 0.0f) {
          w.minDepth = w.minDepth > 0.0f ? std::min(w.minDepth, depth) : depth;
          w.maxDepth = std::max(w.maxDepth, depth);
        }
      }
    if (target.records != nullptr) {
      // The literal 16 here, in the step below and in ConvertViewRows must stay equal to
      // kPixelRecordSize, by which the caller sizes the buffer.
      BYTE* record = target.records + static_cast<size_t>(y + r) * static_cast<size_t>(width) * 16;
      for (int x = 0; x < width; ++x, record += 16) {
        const size_t i = first + static_cast<size_t>(x);
        WritePixelRecord(record, &w.triple1[i * 3], &w.triple2[i * 3], w.depth[i], w.material[i]);
      }
    }
  }
  return true;
}

}  // namespace

bool ConvertViewRows(COx3View& view, int width, int y0, int rows, ViewRowsTarget& target,
                     const std::function<bool()>& cancelled) {
  // No rows at all is a success; a negative count, or rows without a width, is a failure.
  if (width < 1 || rows < 1) return rows == 0;
  // The target's rows are addressed from y0: shift the pointers so that
  // ConvertBand can use the engine's row numbers.
  ViewRowsTarget shifted = target;
  // With y0 = 114 and a stride of 5760 the pointer moves back 656640 bytes, so that row 114 lands
  // at the start of the buffer.
  if (shifted.pixels != nullptr) shifted.pixels -= static_cast<ptrdiff_t>(y0) * static_cast<ptrdiff_t>(target.stride);
  if (shifted.records != nullptr) shifted.records -= static_cast<ptrdiff_t>(y0) * width * 16;

  // Rounded up, so that the last band may be short: 114 rows make 15 bands, the last with 2 rows.
  const int bands = (rows + kBandRows - 1) / kBandRows;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // At most 8 threads and no more than there are bands. hardware_concurrency may answer 0 for
  // unknown, which counts as 1.
  const int threads = static_cast<int>(std::min<unsigned>({cores, 8u, static_cast<unsigned>(bands)}));
  std::vector<BandWorker> workers(static_cast<size_t>(threads));
  std::atomic<int> next{0};
  std::atomic<bool> stop{false};
  auto work = [&](BandWorker& w) {
    for (;;) {
      if (stop.load()) return;
      // Each band number goes to exactly one thread, and bands cover separate rows, so the output
      // needs no lock.
      const int band = next.fetch_add(1);
      if (band >= bands) return;
      // The callback runs on the pool's threads as well as the caller's, so it must bear calls
      // from several at once.
      if (cancelled && cancelled()) {
        stop.store(true);
        w.failed = true;
        return;
      }
      const int y = y0 + band * kBandRows;
      if (!ConvertBand(view, width, y, std::min(kBandRows, y0 + rows - y), shifted, w)) {
        stop.store(true);
        w.failed = true;
        return;
      }
    }
  };
  std::vector<std::thread> pool;
  try {
    // Starts at 1 because the calling thread takes the first worker itself. The references hold
    // because the vector of workers is not resized afterwards.
    for (int t = 1; t < threads; ++t) pool.emplace_back(work, std::ref(workers[static_cast<size_t>(t)]));
  } catch (const std::system_error&) {
    // Fewer threads: the ones running and this one share the bands.
  } catch (const std::bad_alloc&) {
    // The same, when starting one more takes memory there is not.
  }
  work(workers[0]);
  // The workers' ranges and failure marks may be read only after every thread has ended.
  for (std::thread& t : pool) t.join();

  bool ok = true;
  for (const BandWorker& w : workers) {
    ok = ok && !w.failed;
    if (w.minDepth > 0.0f) {
      // Merged into what the target already holds, so that calls for successive chunks build one
      // range for the whole picture.
      target.minDepth = target.minDepth > 0.0f ? std::min(target.minDepth, w.minDepth) : w.minDepth;
      target.maxDepth = std::max(target.maxDepth, w.maxDepth);
    }
  }
  return ok;
}

bool SetDibResolution(CQuarnUiDib& dib) {
  BITMAPINFOHEADER* header = dib.BitmapInfoHeader();
  if (header == nullptr) return false;
  CVantorApp& app = VantorApp();
  if (app.CurrentIndex() >= app.PlugInCount()) return false;
  CVantorPlugIn* plugin = app.GetCurrentPlugIn(true);
  CVantorOxDoc* doc = plugin != nullptr ? plugin->OxDoc() : nullptr;
  const CVantorRenderResolution* record = doc != nullptr ? doc->RenderResolution() : nullptr;
  if (record == nullptr) return false;
  const double resolution = record->PresetResolution(record->m_nPreset);
  // A preset without a resolution leaves the header as it is.
  if (!(resolution > 0.0)) return false;
  // Any units but 0 (inches) count as millimetres, as for the preset.
  const double perMetre = resolution * (record->m_nUnits != 0 ? 1000.0 : 39.37007874015748);
  // Keeps the value within a LONG before the rounding.
  if (!(perMetre < 2147483647.0)) return false;
  // 300 per inch gives 11811 per metre, and 12 per millimetre gives 12000.
  const LONG value = static_cast<LONG>(std::lround(perMetre));
  header->biXPelsPerMeter = value;
  header->biYPelsPerMeter = value;
  return true;
}
