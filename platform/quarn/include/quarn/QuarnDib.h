// Host bitmaps: device-independent bitmaps of 24 or 32 bits per pixel.
//
// CQuarnUiDib is the picture itself: its header, its pixel memory, drawing
// into device contexts and the clipboard. CQuarnDib adds files (reading and
// writing image files, the host's save dialog) and printing.
//
// Memory layout. Rows are stored bottom-up (the first row in memory is the
// bottom row of the picture), each row padded to a multiple of 4 bytes
// (WidthInBytes); a pixel is blue, green, red (and alpha with 32 bits).
// FindDIBBits answers the first byte of the first row in memory. Two kinds
// exist:
//   - a DIB section: a GDI bitmap (Bitmap(), selectable into a memory DC)
//     whose pixels this object addresses;
//   - an in-memory DIB: one block of global memory holding the header and
//     the pixels, without a GDI bitmap. It needs no GDI object, so it can be
//     made when GDI cannot make a bitmap, and it fails when global memory
//     cannot be had (win32::FailGlobalAllocAfter).
// Both kinds keep their header (BitmapInfoHeader: size, depth, resolution in
// pixels per metre); the resolution is written into BMP files.
//
// Row numbers of the pixel calls (GetPixel, SetPixel) count rows in memory
// order, as FindDIBBits lays them out: row 0 is the bottom of the picture.
#pragma once

#include <windows.h>

#include <lattix.h>

#include <string>

class CQuarnUiDib {
 public:
  CQuarnUiDib();
  // Copies of the picture (same kind, size, depth, resolution and pixels).
  CQuarnUiDib(const CQuarnUiDib& other);
  CQuarnUiDib& operator=(const CQuarnUiDib& other);
  virtual ~CQuarnUiDib();

  // A new zeroed picture (black, alpha 0) in place of the old one. Depths:
  // 24 and 32 bits; sizes of at least 1 x 1. The palette switch is for the
  // depths that have a colour table; these have none. False (and no
  // picture) when the depth or size is not one of these or memory or the
  // GDI bitmap cannot be had.
  bool CreateDib(int width, int height, int bitsPerPixel, bool dibSection = true, bool palette = false);
  void DestroyDib();
  // Exchanges the pictures of two objects (header, resolution and pixels;
  // nothing else either object keeps). Needs no memory.
  void Swap(CQuarnUiDib& other);
  // The object holds a picture.
  bool HasBitmap() const { return m_bits != nullptr; }
  bool IsDibSection() const { return m_bitmap != nullptr; }

  int Width() const;
  int Height() const;
  int BitsPerPixel() const;
  int WidthInBytes() const;
  // The pixel memory, and its header (null without a picture).
  BYTE* FindDIBBits() const { return m_bits; }
  BITMAPINFOHEADER* BitmapInfoHeader() const { return m_header; }
  const BITMAPINFO* BitmapInfo() const { return reinterpret_cast<const BITMAPINFO*>(m_header); }
  // The GDI bitmap of a DIB section, else null. It stays the object's.
  HBITMAP Bitmap() const { return m_bitmap; }

  // One pixel: its colour and, with 32 bits, its alpha (left alone with 24
  // bits). False outside the picture.
  bool GetPixel(int x, int row, COLORREF& color, BYTE* alpha = nullptr) const;
  bool SetPixel(int x, int row, COLORREF color, BYTE alpha = 255);
  // Every pixel the colour (alpha 255).
  bool Fill(COLORREF color);

  // Draws the picture at its size with its top left corner at (x, y).
  bool Draw(HDC dc, int x, int y, DWORD rop = SRCCOPY) const;
  // Stretches the part of the picture in source (picture coordinates, top
  // row 0; the whole picture when null) over the destination rectangle, with
  // the DC's stretch mode.
  bool Stretch(HDC dc, const RECT& destination, const RECT* source = nullptr, DWORD rop = SRCCOPY) const;

  // Puts a copy of the picture on the clipboard as CF_DIB (the clipboard
  // also offers it as CF_BITMAP). False without a picture, when the
  // clipboard cannot be opened or memory cannot be had.
  bool CopyToClipboard(HWND owner) const;

 protected:
  // Takes a picture made elsewhere (a block or a section with its header).
  void Adopt(HGLOBAL block, HBITMAP section, const BITMAPINFOHEADER& header, BYTE* bits);

 private:
  HGLOBAL m_block = nullptr;   // in-memory DIB: header and pixels
  HBITMAP m_bitmap = nullptr;  // DIB section
  BITMAPINFOHEADER m_sectionHeader{};
  BITMAPINFOHEADER* m_header = nullptr;
  BYTE* m_bits = nullptr;
};

class CQuarnDib : public CQuarnUiDib {
 public:
  CQuarnDib();
  CQuarnDib(const CQuarnDib& other);
  CQuarnDib& operator=(const CQuarnDib& other);
  ~CQuarnDib() override;

  // Reads a BMP, PNG, JPEG, Targa or Radiance HDR file into a DIB section
  // of 24 bits (32 when the file has alpha). 1 on success; 0 when the file
  // cannot be read or is no image of these kinds, and then the picture is
  // left as it was.
  int ReadFromFile(const wchar_t* fileName);

  // Writes the picture in the format of the name's extension: ".bmp",
  // ".png", ".jpg" / ".jpeg" or ".tga". 32-bit pictures keep their alpha
  // in BMP, PNG and Targa files. On success the full path becomes
  // LastSaveName; on failure no partial file is left, and GetLastError
  // says why: ERROR_NOT_SUPPORTED for a name with none of those
  // extensions, ERROR_NOT_ENOUGH_MEMORY when memory for encoding the
  // picture could not be had, ERROR_INVALID_PARAMETER for no picture or
  // no name, else the file system's error.
  bool WriteToFile(const wchar_t* fileName);
  // As WriteToFile, but a link (a reparse point) at the name is never
  // followed: the picture goes to a new file made beside the name, which
  // then takes the name by a rename, so a link there is replaced and what
  // it leads to stays as it was. A folder or a read-only file at the name
  // is refused (ERROR_ACCESS_DENIED). On failure the name is as it was.
  bool WriteToFileNotFollowingLinks(const wchar_t* fileName);
  // Shows the host's save dialog over the parent (the host's main window
  // when null), starting in the host's file-dialog folder, then writes the
  // file. The format follows the extension typed; a name without a known
  // one takes the format of the chosen filter and its extension. With
  // rememberFolder the dialog's folder becomes the host's file-dialog
  // folder (CQuarnDirectoryManager::file_dialogs). False when the dialog
  // was cancelled or the file could not be written (the host says so in a
  // message box: "There is not enough memory for a W x H image." when
  // memory for encoding it could not be had).
  bool WriteToFile(HWND parent, bool rememberFolder);
  // Failure injection: the n-th next picture encoded for a file (1 = the
  // very next) finds no memory for its encoding, once; 0 turns it off.
  static void FailEncodingAfter(int n);
  // The full path of the last file written, or empty.
  const wchar_t* LastSaveName() const { return m_lastSaveName.c_str(); }

  // Prints the picture on one page, as large as fits and centred, keeping
  // its proportions. With showDialog the print dialog asks for the printer
  // (a cancel answers false); otherwise the default printer is used. The
  // job is named after the last saved file, or "Image".
  bool Print(HWND parent, bool showDialog);

 private:
  std::wstring m_lastSaveName;
};
