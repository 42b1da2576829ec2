// The image hand-over: a finished image goes from the engine view into a
// host DIB by way of two temporary files, so that the engine view (and its
// memory) is gone before the DIB is allocated. Callers use it when the DIB
// cannot be had while the engine view still lives.
//
//   1. Begin prepares the two files ("vdib" in a folder of the hand-over's
//      own in the temporary folder: win32::TemporaryFolder) and
//      opens the modeless "Caching Render Information" dialog.
//   2. Run copies the engine view on a worker thread (CopyViewToFiles):
//      every row of the image into the image file, a 16-byte record per
//      pixel into the pixel-data file. The rows go in chunks of a few
//      megabytes, each converted by several threads (ConvertViewRows) and
//      written at once. The user-interface thread keeps the host going
//      meanwhile. Once the worker has ended, the user-interface
//      thread frees the engine view (FreeOxView, the subclass's) and builds
//      the DIB from the image file (FreeViewAndCreateDib): the engine view
//      is only ever deleted on the thread whose handlers read it.
//   3. The pixel-data file stays while the object lives, so that pixel
//      queries (GetPixelInfo) work after the engine view is gone.
//
// Image file: height rows in the engine's row order (row 0, the bottom,
// first), each width pixels of blue, green, red (and alpha), no padding.
// Pixel-data file: one record per pixel in the same order, little-endian:
// triple 1 (3 bytes), triple 2 (3 bytes), 2 zero bytes, the depth (float),
// the material index (16 bits), 2 zero bytes. Channel values become bytes
// through ChannelToByte.
//
// The dialog's two cancels are flags the worker reads at the start and the
// end of every row, and at every pass of its wait for an engine that is
// still ray tracing: cancel all (both files deleted, no DIB, the engine
// view stays) and drop pixel data (the per-pixel file is deleted, the
// image is still handed over). That wait ends after a minute, as a stop
// does: an engine that never stops gives no image. The worker talks to the
// dialog only by posting g_uWritingDibMsg: (0, 0) one progress step,
// (1, 1) the final phase.
#pragma once

#include <QuarnSdk.h>
#include <afxwin.h>
#include <ox3objects.h>
#include <win32/file_replacement.h>

#include <atomic>
#include <functional>
#include <vector>

class CVantorRenderResolution;
class CWritingDibDlg;

class CCreateQuarnDibAndFreeOxView {
 public:
  // Bytes of one per-pixel record.
  static constexpr int kPixelRecordSize = 16;
  // The worker's wait for an engine still ray tracing: a look every 2 s,
  // for at most a minute.
  static constexpr DWORD kEnginePollMs = 2000;
  static constexpr DWORD kEngineWaitLimitMs = 60000;

  // The DIB to build (not owned); nothing is open yet.
  explicit CCreateQuarnDibAndFreeOxView(CQuarnUiDib* dib);
  // Deletes both temporary files and the dialog, whatever the state.
  virtual ~CCreateQuarnDibAndFreeOxView();
  CCreateQuarnDibAndFreeOxView(const CCreateQuarnDibAndFreeOxView&) = delete;
  CCreateQuarnDibAndFreeOxView& operator=(const CCreateQuarnDibAndFreeOxView&) = delete;

  // Prepares the files for an image of the size and opens the dialog over
  // the parent (the host's main window when null). On a hand-over that is
  // ready already: true only for the same size and alpha, nothing touched.
  // False without a view, for a size below 1 x 1, or when a file or a row
  // buffer cannot be had.
  bool Begin(COx3View* view, bool alpha, CWnd* parent, int width, int height);
  // Runs the copy on a worker thread and waits for it, letting the host
  // process its messages once a second; then frees the engine view and
  // builds the DIB on this thread, and closes the dialog. True when the
  // DIB was built.
  bool Run();
  // The worker's part: waits for the engine to end its raytrace and copies
  // every row into the files. True when both files are complete.
  bool CopyViewToFiles();
  // The part after the copy, on the thread that owns the engine view: the
  // view pointer is cleared, FreeOxView frees the view, and the DIB is
  // built from the image file. True when the DIB was built.
  bool FreeViewAndCreateDib();
  // Both parts on the calling thread.
  bool CopyViewAndCreateDib();
  // Rebuilds the DIB from the image file (32 bits with alpha, else 24) and
  // gives it the document's resolution. False without the file, for an
  // empty size, when the DIB cannot be made or a row cannot be read (the
  // DIB is then destroyed).
  bool CreateDibFromFile();
  // One pixel's record; any output may be null. False when the pixel-data
  // file is not open, outside the image, or when its row cannot be read.
  bool GetPixelInfo(int x, int y, BYTE triple1[3], BYTE triple2[3], float* depth, unsigned short* materialIndex);

  // The engine view is done with: the subclass frees it. Called once every
  // row is copied, on the thread that runs FreeViewAndCreateDib (the
  // user-interface thread during Run); the view pointer is null then.
  virtual void FreeOxView() = 0;

  // ---- The dialog's requests (user-interface thread)
  // Stop, delete both files, build no DIB.
  void SetCancelAll();
  // Stop collecting per-pixel records and delete their file.
  void SetDropPixelData();
  // The cancel-all flag (all true) or the drop-pixel-data flag.
  bool IsCancelRequested(bool all) const;

  // ---- State
  // The image file is open, and the pixel-data file is open with its row
  // buffer unless pixel data is dropped.
  bool IsReady() const;
  bool Ready() const { return m_bReady; }
  COx3View* OxView() const { return m_pOxView; }
  CWritingDibDlg* Dialog() const { return m_pDialog; }
  CQuarnUiDib* TargetDib() const { return m_pDib; }
  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }
  bool Alpha() const { return m_bAlpha; }
  // The range of the positive depths met by the copy (0 when none).
  float MinDepth() const { return m_fMinDepth; }
  float MaxDepth() const { return m_fMaxDepth; }
  const CString& ImageFileName() const { return m_ImageFileName; }
  const CString& PixelInfoFileName() const { return m_PixelInfoFileName; }
  bool IsPixelInfoFileOpen() const;

 protected:
  // A new unique name with the prefix "vdib" (the system makes the empty
  // file) in the hand-over's own folder of the temporary folder ("vdib.",
  // made at the first call, removed with the object); false when there is
  // none.
  bool MakeTempFileName(CString& name);
  bool AllocImageRow(int width, bool alpha);
  // count rows at once, from the data given (image rows: the row length
  // each; pixel-data rows: the row size each). False when the file is
  // closed or the write fails.
  bool WriteImageRows(const BYTE* rows, int count);
  bool WritePixelInfoRows(const BYTE* rows, int count);
  // The next count image rows into the buffer; false when the file is
  // closed, the read is short or fails.
  bool ReadImageRows(BYTE* rows, int count);
  // The row's records, from the cache when it holds the row; null when the
  // file is closed, the row is outside the image or cannot be read.
  const BYTE* LoadPixelInfoRow(int row);
  // Closes and deletes the file (ready is cleared with the image file).
  void DeleteImageFile();
  void DeletePixelInfoFile();
  void PostProgressStep();
  void PostProgressStart();
  // Destroys the dialog's window and deletes the dialog.
  void CloseDialog();

 private:
  CWritingDibDlg* m_pDialog = nullptr;   // owned
  CWnd* m_pParent = nullptr;
  COx3View* m_pOxView = nullptr;
  bool m_bReady = false;
  // Set on the user-interface thread, read by the worker at every row.
  std::atomic<bool> m_bCancelAll{false};
  std::atomic<bool> m_bDropPixelData{false};
  CQuarnUiDib* m_pDib = nullptr;
  float m_fMinDepth = 0.0f;
  float m_fMaxDepth = 0.0f;
  int m_nWidth = 0;
  int m_nHeight = 0;
  bool m_bAlpha = false;
  // Holds both files; it goes after them.
  win32::TemporaryFolder m_TempFolder;
  CString m_ImageFileName;
  CFile m_ImageFile;
  std::vector<BYTE> m_ImageRow;
  int m_nImageRowLength = 0;
  CString m_PixelInfoFileName;
  CFile m_PixelInfoFile;
  int m_nPixelInfoRowSize = 0;
  std::vector<BYTE> m_PixelInfoRow;
  int m_nCachedPixelInfoRow = -1;
};

// The one conversion of an engine channel value to a byte, used by every
// copy of an engine image into a DIB and by the hand-over's files, so that
// an image is the same byte for byte whichever way it went: trunc(value x
// 255) of the value clamped to 0..1.
BYTE ChannelToByte(float value);

// Where ConvertViewRows puts a band of an engine image.
struct ViewRowsTarget {
  // Blue, green, red (and alpha with alpha) per pixel, rows stride bytes
  // apart; null for none.
  BYTE* pixels = nullptr;
  size_t stride = 0;
  bool alpha = false;
  // The per-pixel records (the hand-over's pixel-data file), rows width x
  // 16 bytes apart; null for none.
  BYTE* records = nullptr;
  // The range of the positive depths met, widened by every conversion when
  // depthRange is set (0: none yet).
  bool depthRange = false;
  float minDepth = 0.0f;
  float maxDepth = 0.0f;
};

// Converts rows y0 .. y0 + rows - 1 of an engine view (width pixels each)
// through ChannelToByte into the target. Several threads each take bands
// of a few rows and read each band from the engine at once (its tone
// settings taken once, its image locked once), so that a copy of a whole
// image is one pass over its rows. False when the engine cannot answer a
// band, or when cancelled (asked before every band) answers true.
bool ConvertViewRows(COx3View& view, int width, int y0, int rows, ViewRowsTarget& target,
                     const std::function<bool()>& cancelled = {});

// The DIB's resolution (pixels per metre, both ways) from the render
// resolution of the current plug-in's engine document (the first plug-in
// when none is current). False, with the DIB unchanged, without a DIB,
// plug-in, engine document or resolution record, or for a preset without a
// resolution.
bool SetDibResolution(CQuarnUiDib& dib);

