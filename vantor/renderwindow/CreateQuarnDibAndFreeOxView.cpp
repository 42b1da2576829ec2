#include "CreateQuarnDibAndFreeOxView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/VantorApp.h"
#include "core/VantorPlugIn.h"
#include "core/VantorStaticSetUp.h"
#include "render/VantorOxDoc.h"
#include "renderwindow/WritingDibDlg.h"
#include "settings/VantorRenderResolution.h"

namespace {

void PutLittleEndian32(BYTE* to, uint32_t value) {
  for (int i = 0; i < 4; ++i) to[i] = static_cast<BYTE>(value >> (8 * i));
}

uint32_t GetLittleEndian32(const BYTE* from) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(from[i]) << (8 * i);
  return value;
}

// One pixel's record of the pixel-data file.
void WritePixelRecord(BYTE* record, const float triple1[3], const float triple2[3], float depth,
                      unsigned short materialIndex) {
  for (int i = 0; i < 3; ++i) {
    record[i] = ChannelToByte(triple1[i]);
    record[3 + i] = ChannelToByte(triple2[i]);
  }
  record[6] = record[7] = 0;
  uint32_t bits = 0;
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
  block->result = result;
  block->running.store(false);
  return 0;
}

}  // namespace

CCreateQuarnDibAndFreeOxView::CCreateQuarnDibAndFreeOxView(CQuarnUiDib* dib) : m_pDib(dib) {}

CCreateQuarnDibAndFreeOxView::~CCreateQuarnDibAndFreeOxView() {
  m_ImageRow.clear();
  m_ImageRow.shrink_to_fit();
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
      m_PixelInfoRow.assign(static_cast<size_t>(m_nPixelInfoRowSize), 0);
    } catch (const std::bad_alloc&) {
      m_PixelInfoRow.clear();
    }
  }
  m_bReady = !m_ImageRow.empty() && IsReady();

  if (m_bReady && m_pParent != nullptr) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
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
  wchar_t folder[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return false;
  wchar_t file[MAX_PATH + 1] = {};
  if (GetTempFileNameW(folder, L"vdib", 0, file) == 0) return false;
  name = file;
  return true;
}

bool CCreateQuarnDibAndFreeOxView::AllocImageRow(int width, bool alpha) {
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
  if (m_ImageFile.m_hFile == CFile::hFileNull) return false;
  return m_bDropPixelData.load() || (IsPixelInfoFileOpen() && !m_PixelInfoRow.empty());
}

bool CCreateQuarnDibAndFreeOxView::IsPixelInfoFileOpen() const {
  return m_PixelInfoFile.m_hFile != CFile::hFileNull;
}

void CCreateQuarnDibAndFreeOxView::SetCancelAll() {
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
  thread->m_bAutoDelete = FALSE;
  thread->ResumeThread();
  while (block.running.load()) {
    QuarnApp().Wait(0);
    Sleep(1000);
  }
  ::WaitForSingleObject(thread->m_hThread, INFINITE);
  delete thread;
  const bool result = block.result && FreeViewAndCreateDib();
  CloseDialog();
  return result;
}

bool CCreateQuarnDibAndFreeOxView::CopyViewAndCreateDib() { return CopyViewToFiles() && FreeViewAndCreateDib(); }

bool CCreateQuarnDibAndFreeOxView::CopyViewToFiles() {
  if (m_pOxView == nullptr) return false;
  m_bCancelAll.store(false);
  m_bDropPixelData.store(false);
  PostProgressStep();
  bool collect = !m_PixelInfoRow.empty();

  // Both files go on cancel all; the per-pixel file goes on drop.
  auto cancelled = [&]() {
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
    if (GetTickCount() - waitStart >= kEngineWaitLimitMs) return false;
    Sleep(kEnginePollMs);
  }
  if (m_ImageRow.empty()) return false;

  m_fMinDepth = m_fMaxDepth = 0.0f;
  const int step = std::max(1, m_nHeight / 100);
  const int bytesPerPixel = m_bAlpha ? 4 : 3;
  float alphaValue = -1.0f;
  int rows = 0;

  for (int y = 0; y < m_nHeight; ++y) {
    if (cancelled()) return false;
    for (int x = 0; x < m_nWidth; ++x) {
      float color[3] = {0, 0, 0}, triple1[3] = {0, 0, 0}, triple2[3] = {0, 0, 0};
      float depth = 0.0f;
      unsigned short materialIndex = 0;
      if (m_pOxView->GetPixelChannels(x, y, color, m_bAlpha ? &alphaValue : nullptr, triple1, triple2, &depth,
                                      &materialIndex) == 0)
        return false;
      if (depth > 0.0f) {
        m_fMinDepth = m_fMinDepth > 0.0f ? std::min(m_fMinDepth, depth) : depth;
        m_fMaxDepth = std::max(m_fMaxDepth, depth);
      }
      BYTE* pixel = m_ImageRow.data() + static_cast<size_t>(x) * bytesPerPixel;
      pixel[0] = ChannelToByte(color[2]);
      pixel[1] = ChannelToByte(color[1]);
      pixel[2] = ChannelToByte(color[0]);
      if (m_bAlpha) pixel[3] = ChannelToByte(alphaValue);
      if (collect)
        WritePixelRecord(m_PixelInfoRow.data() + static_cast<size_t>(x) * kPixelRecordSize, triple1, triple2, depth,
                         materialIndex);
    }
    if (cancelled()) return false;
    if (!WriteImageRow()) return false;
    if (collect && !WritePixelInfoRow()) return false;
    if (++rows >= step) {
      rows = 0;
      PostProgressStep();
    }
  }
  return true;
}

bool CCreateQuarnDibAndFreeOxView::FreeViewAndCreateDib() {
  if (m_pOxView == nullptr) return false;
  m_pOxView = nullptr;
  FreeOxView();

  try {
    m_ImageFile.SeekToBegin();
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  if (!m_PixelInfoRow.empty()) LoadPixelInfoRow(0);
  return CreateDibFromFile();
}

// ------------------------------------------------------------ DIB and rows

bool CCreateQuarnDibAndFreeOxView::CreateDibFromFile() {
  if (!FileExists(m_ImageFileName) || m_nWidth < 1 || m_nHeight < 1 || m_pDib == nullptr) return false;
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
  const size_t copy = static_cast<size_t>(std::min(m_nImageRowLength, stride));
  const int step = std::max(1, m_nHeight / 100);
  BYTE* bits = m_pDib->FindDIBBits();
  int rows = 0;
  for (int y = 0; y < m_nHeight; ++y) {
    if (!ReadImageRow()) {
      // No half image is left behind.
      m_pDib->DestroyDib();
      return false;
    }
    std::memcpy(bits + static_cast<size_t>(y) * static_cast<size_t>(stride), m_ImageRow.data(), copy);
    if (++rows >= step) {
      rows = 0;
      PostProgressStep();
    }
  }
  SetDibResolution(*m_pDib);
  return true;
}

bool CCreateQuarnDibAndFreeOxView::WriteImageRow() {
  if (m_ImageFile.m_hFile == CFile::hFileNull || m_ImageRow.empty()) return false;
  try {
    m_ImageFile.Write(m_ImageRow.data(), static_cast<UINT>(m_nImageRowLength));
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  return true;
}

bool CCreateQuarnDibAndFreeOxView::WritePixelInfoRow() {
  if (!IsPixelInfoFileOpen() || m_PixelInfoRow.empty()) return false;
  try {
    m_PixelInfoFile.Write(m_PixelInfoRow.data(), static_cast<UINT>(m_nPixelInfoRowSize));
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  return true;
}

bool CCreateQuarnDibAndFreeOxView::ReadImageRow() {
  if (m_ImageFile.m_hFile == CFile::hFileNull || m_ImageRow.empty()) return false;
  try {
    // A short row is a damaged file: no part of it is taken.
    return m_ImageFile.Read(m_ImageRow.data(), static_cast<UINT>(m_nImageRowLength)) ==
           static_cast<UINT>(m_nImageRowLength);
  } catch (CException* e) {
    e->Delete();
  }
  return false;
}

const BYTE* CCreateQuarnDibAndFreeOxView::LoadPixelInfoRow(int row) {
  if (row >= 0 && row == m_nCachedPixelInfoRow && !m_PixelInfoRow.empty()) return m_PixelInfoRow.data();
  m_nCachedPixelInfoRow = -1;
  if (!IsPixelInfoFileOpen() || row < 0 || row >= m_nHeight || m_nPixelInfoRowSize <= 0) return nullptr;
  try {
    if (m_PixelInfoRow.empty()) m_PixelInfoRow.assign(static_cast<size_t>(m_nPixelInfoRowSize), 0);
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
  if (m_pDialog != nullptr && ::IsWindow(m_pDialog->GetSafeHwnd()))
    ::PostMessageW(m_pDialog->GetSafeHwnd(), g_uWritingDibMsg, 0, 0);
}

void CCreateQuarnDibAndFreeOxView::PostProgressStart() {
  if (m_pDialog != nullptr && ::IsWindow(m_pDialog->GetSafeHwnd()))
    ::PostMessageW(m_pDialog->GetSafeHwnd(), g_uWritingDibMsg, 1, 1);
}

void CCreateQuarnDibAndFreeOxView::CloseDialog() {
  if (m_pDialog == nullptr) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (::IsWindow(m_pDialog->GetSafeHwnd())) m_pDialog->DestroyWindow();
  delete m_pDialog;
  m_pDialog = nullptr;
}

// ------------------------------------------------------------- resolution

BYTE ChannelToByte(float value) {
  // In double, value x 255 is exact for every float: the truncation is the
  // same wherever the conversion runs.
  const double scaled = static_cast<double>(value) * 255.0;
  if (!(scaled > 0.0)) return 0;
  if (scaled >= 255.0) return 255;
  return static_cast<BYTE>(scaled);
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
  if (!(perMetre < 2147483647.0)) return false;
  const LONG value = static_cast<LONG>(std::lround(perMetre));
  header->biXPelsPerMeter = value;
  header->biYPelsPerMeter = value;
  return true;
}
