/*
 * Holds an uncompressed 24- or 32-bit picture in memory and moves it between files, the screen,
 * the clipboard and a printer. The pixels live either in a global memory block behind their header
 * or in a DIB section, and m_header and m_bits point into whichever is in use. Reading decodes a
 * file into a separate picture and swaps it in only on success. Writing picks a format from the
 * name's extension, encodes into a byte vector and hands only a complete encoding to the file
 * functions. The save dialog tells lack of memory from other failures by the thread's last error.
 */
#include "quarn/QuarnDib.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include <stb_image_write.h>

#include "quarn/QuarnApp.h"
#include "quarn/QuarnDirectoryManager.h"
#include "win32/pictures.h"

namespace {

// Bytes in one row, rounded up to the 4-byte boundary that DIB rows need. A 24-bit row of 5 pixels
// has 120 bits: (120 + 31) / 32 = 4 words, so 16 bytes, the last of them padding.
size_t Stride(int width, int bitsPerPixel) { return ((size_t(width) * size_t(bitsPerPixel) + 31) / 32) * 4; }

BITMAPINFOHEADER MakeHeader(int width, int height, int bitsPerPixel) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = height;  // bottom-up
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bitsPerPixel);
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(Stride(width, bitsPerPixel) * size_t(height));
  return header;
}

// ---- Files through the window system's file calls (Windows paths)

bool ReadBytes(const wchar_t* path, std::vector<unsigned char>& bytes) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  // An empty file fails here, and so does one of about 2 GB or more, which keeps the size within
  // the DWORD that ReadFile takes.
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < std::numeric_limits<int>::max();
  if (ok) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    // A read that ends early is a failure too. The vector keeps its new size then, so callers must
    // go by the return value and not by its contents.
    ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size();
  }
  CloseHandle(file);
  return ok;
}

// The file is replaced when the handle closes (win32/file_replacement.h):
// a failed write leaves the old file, or none, as it was.
bool WriteBytes(const wchar_t* path, const std::vector<unsigned char>& bytes) {
  if (bytes.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  // CloseHandle stands first so that the handle is closed even when the write failed. Its own
  // result counts as well, because the file is replaced at the close.
  return CloseHandle(file) != FALSE && ok;
}

// A new file beside the name, written and then renamed onto the name: a
// link at the name is replaced, never followed. CREATE_NEW makes a file of
// its own or fails, so the bytes never go through a link either.
bool WriteBytesNotFollowingLinks(const wchar_t* path, const std::vector<unsigned char>& bytes) {
  if (bytes.empty()) return false;
  static std::atomic<unsigned> made{0};
  const std::wstring name = path;
  std::wstring temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 64 && file == INVALID_HANDLE_VALUE; ++attempt) {
    wchar_t suffix[32] = {};
    // The suffix joins the low 16 bits of the process id and of a counter shared by all calls:
    // process 0x1234 at count 5 gives ".12340005.tmp". Both parts wrap, so a name can already be
    // taken, and the loop then tries the next.
    swprintf(suffix, std::size(suffix), L".%04x%04x.tmp", static_cast<unsigned>(GetCurrentProcessId()) & 0xFFFF,
             made.fetch_add(1) & 0xFFFF);
    temporary = name + suffix;
    file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Only a name already in use is worth another try; an error such as a missing folder would
    // come back for each of the 64 names.
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  // The handle was opened without sharing, so it has to be closed before the rename or the delete
  // below can touch the file.
  ok = CloseHandle(file) != FALSE && ok;
  ok = ok && MoveFileExW(temporary.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) {
    // DeleteFileW can set an error of its own, so the one that explains the failure is kept across
    // it.
    const DWORD error = GetLastError();
    DeleteFileW(temporary.c_str());
    SetLastError(error);
  }
  return ok;
}

// ---- Formats

enum class Format { unknown, bmp, png, jpeg, tga };

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// A dot counts only after the last separator, so "C:\pics.old\image" has no extension. The
// comparison is in lower case: "A.JPG" is a JPEG.
Format FormatOfName(const std::wstring& name) {
  const size_t slash = name.find_last_of(L"\\/");
  const size_t dot = name.find_last_of(L'.');
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return Format::unknown;
  const std::wstring ext = Lower(name.substr(dot));
  if (ext == L".bmp") return Format::bmp;
  if (ext == L".png") return Format::png;
  if (ext == L".jpg" || ext == L".jpeg") return Format::jpeg;
  if (ext == L".tga") return Format::tga;
  return Format::unknown;
}

// Encodings to fail for want of memory (failure injection): counts down
// to the one that fails; 0 is off.
std::atomic<int> g_encodingFailureCountdown{0};

// Set to 3, the counter goes 3, 2, 1, 0 and the third call returns false; after that it rests at 0
// and calls succeed. When another thread changes the counter in between, compare_exchange_weak
// loads the new value into n and the loop tries again.
bool TakeEncoding() {
  int n = g_encodingFailureCountdown.load();
  while (n > 0)
    if (g_encodingFailureCountdown.compare_exchange_weak(n, n - 1)) return n != 1;
  return true;
}

// The encoder's output. The encoder is C code: nothing may be thrown
// through it, so a block that cannot be had stops the appending instead.
struct EncodedBytes {
  std::vector<unsigned char> bytes;
  bool outOfMemory = false;
};

void AppendTo(void* context, void* data, int size) {
  auto* out = static_cast<EncodedBytes*>(context);
  // The encoder may go on calling after a failed append. Dropping the later blocks keeps a gap out
  // of the output, and EncodeUnguarded looks at the flag once the encoder returns.
  if (out->outOfMemory) return;
  const auto* p = static_cast<const unsigned char*>(data);
  try {
    out->bytes.insert(out->bytes.end(), p, p + size);
  } catch (const std::bad_alloc&) {
    out->outOfMemory = true;
  } catch (const std::length_error&) {
    out->outOfMemory = true;
  }
}

// The picture top row first, RGB or RGBA.
std::vector<unsigned char> TopDownPixels(const CQuarnUiDib& dib, int channels) {
  const int w = dib.Width(), h = dib.Height(), from = dib.BitsPerPixel() / 8;
  std::vector<unsigned char> out(size_t(w) * size_t(h) * size_t(channels));
  size_t i = 0;
  for (int y = 0; y < h; ++y) {
    // The picture is stored bottom-up, so output row 0 is the last row in memory. Starting each
    // row from its own offset also skips the padding.
    const BYTE* row = dib.FindDIBBits() + size_t(h - 1 - y) * size_t(dib.WidthInBytes());
    for (int x = 0; x < w; ++x, row += from) {
      // DIB pixels run blue, green, red, while the encoders take red first. A 24-bit picture asked
      // for four channels gets an alpha of 255, fully opaque.
      out[i++] = row[2];
      out[i++] = row[1];
      out[i++] = row[0];
      if (channels == 4) out[i++] = from == 4 ? row[3] : 255;
    }
  }
  return out;
}

// The picture's bytes in the format (a valid picture, a known format);
// false when memory for the encoding cannot be had.
bool EncodeUnguarded(const CQuarnUiDib& dib, Format format, std::vector<unsigned char>& bytes) {
  const int w = dib.Width(), h = dib.Height();
  if (format == Format::bmp) {
    // A BMP file is the memory layout itself behind a file header: 14 bytes, then 40 of picture
    // header, then the padded rows from the bottom up. No pixel needs converting.
    const BITMAPINFOHEADER& header = *dib.BitmapInfoHeader();
    const size_t image = size_t(dib.WidthInBytes()) * size_t(h);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = static_cast<DWORD>(file.bfOffBits + image);
    BITMAPINFOHEADER info = header;
    info.biSizeImage = static_cast<DWORD>(image);
    bytes.resize(file.bfOffBits + image);
    std::memcpy(bytes.data(), &file, sizeof file);
    std::memcpy(bytes.data() + sizeof file, &info, sizeof info);
    std::memcpy(bytes.data() + file.bfOffBits, dib.FindDIBBits(), image);
    return true;
  }
  // JPEG has no alpha channel and gets three channels even from a 32-bit picture; PNG and TGA keep
  // the alpha.
  const int channels = (format != Format::jpeg && dib.BitsPerPixel() == 32) ? 4 : 3;
  const std::vector<unsigned char> pixels = TopDownPixels(dib, channels);
  EncodedBytes out;
  // For a valid picture the encoder fails only when its memory cannot be
  // had.
  int ok = 0;
  switch (format) {
    case Format::png: ok = stbi_write_png_to_func(AppendTo, &out, w, h, channels, pixels.data(), w * channels); break;
    case Format::jpeg: ok = stbi_write_jpg_to_func(AppendTo, &out, w, h, channels, pixels.data(), 90); break;
    case Format::tga:
      // Written uncompressed with the top row first and the top-left origin
      // flag: some readers ignore the origin of a bottom-up file and show it
      // upside down.
      stbi_write_tga_with_rle = 0;
      ok = stbi_write_tga_to_func(AppendTo, &out, w, h, channels, pixels.data());
      // The pixels follow an 18-byte header, bottom row first. The size test makes sure they are
      // all there before rows change places: a height of 5 swaps rows 0 and 4, then 1 and 3, and
      // leaves row 2.
      if (ok && !out.outOfMemory && out.bytes.size() >= 18 + size_t(w) * size_t(h) * size_t(channels)) {
        std::vector<unsigned char>& bytes = out.bytes;
        const size_t row = size_t(w) * size_t(channels);
        for (size_t top = 0, bottom = size_t(h) - 1; top < bottom; ++top, --bottom)
          std::swap_ranges(bytes.begin() + 18 + top * row, bytes.begin() + 18 + (top + 1) * row,
                           bytes.begin() + 18 + bottom * row);
        // Bit 0x20 of the descriptor, byte 17 of a TGA header, says that the first stored row is
        // the top one. It must change together with the row order.
        bytes[17] |= 0x20;
      }
      break;
    default: break;
  }
  if (!ok || out.outOfMemory) return false;
  bytes = std::move(out.bytes);
  return true;
}

// Turns a memory failure, real or injected, into false. Both handlers are empty so that they share
// the cleanup below, which gives the memory back and does not just clear the vector.
bool Encode(const CQuarnUiDib& dib, Format format, std::vector<unsigned char>& bytes) {
  bytes.clear();
  if (!TakeEncoding()) return false;
  try {
    return EncodeUnguarded(dib, format, bytes);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  bytes.clear();
  bytes.shrink_to_fit();
  return false;
}

// An absolute name still means the same file after the current directory changes. When the buffer
// is too small GetFullPathNameW returns the length it needs, so a result not below the buffer's
// size falls back to the name as given.
std::wstring FullPath(const wchar_t* name) {
  wchar_t buffer[MAX_PATH * 4] = {};
  const DWORD length = GetFullPathNameW(name, static_cast<DWORD>(std::size(buffer)), buffer, nullptr);
  return length > 0 && length < std::size(buffer) ? std::wstring(buffer) : std::wstring(name);
}

std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring FileNameOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The save dialog's file types, each a format the encoder writes; the
// first is the one the dialog starts with.
constexpr wchar_t kSaveFilter[] =
    L"Windows Bitmap (*.bmp)\0*.bmp\0JPEG (*.jpg;*.jpeg)\0*.jpg;*.jpeg\0PNG (*.png)\0*.png\0"
    L"Targa (*.tga)\0*.tga\0";

}  // namespace

// ---- CQuarnUiDib

CQuarnUiDib::CQuarnUiDib() = default;

// Assignment begins with DestroyDib, so the handles must already be null when it runs.
CQuarnUiDib::CQuarnUiDib(const CQuarnUiDib& other) { *this = other; }

// Makes a deep copy in the same kind of storage. If its memory cannot be had, this picture ends up
// empty and does not keep its old contents. The resolution is copied by hand because CreateDib
// writes a fresh header with zeros there.
CQuarnUiDib& CQuarnUiDib::operator=(const CQuarnUiDib& other) {
  if (this == &other) return *this;
  DestroyDib();
  if (!other.HasBitmap()) return *this;
  if (CreateDib(other.Width(), other.Height(), other.BitsPerPixel(), other.IsDibSection())) {
    std::memcpy(m_bits, other.m_bits, size_t(WidthInBytes()) * size_t(Height()));
    m_header->biXPelsPerMeter = other.m_header->biXPelsPerMeter;
    m_header->biYPelsPerMeter = other.m_header->biYPelsPerMeter;
  }
  return *this;
}

CQuarnUiDib::~CQuarnUiDib() { DestroyDib(); }

// The old picture is gone even when the call fails. Only 24 and 32 bits are accepted, which lets
// the rest of the code assume 3 or 4 bytes a pixel.
bool CQuarnUiDib::CreateDib(int width, int height, int bitsPerPixel, bool dibSection, bool) {
  DestroyDib();
  if (width < 1 || height < 1 || (bitsPerPixel != 24 && bitsPerPixel != 32)) return false;
  const size_t stride = Stride(width, bitsPerPixel);
  // Dividing keeps the test itself from overflowing; the image size must fit the DWORD in
  // biSizeImage. A 32-bit picture 40000 wide has a stride of 160000, so at most 26843 rows pass.
  if (stride > std::numeric_limits<DWORD>::max() / size_t(height)) return false;
  const BITMAPINFOHEADER header = MakeHeader(width, height, bitsPerPixel);
  if (dibSection) {
    BITMAPINFO info{};
    info.bmiHeader = header;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section == nullptr || bits == nullptr) {
      if (section != nullptr) DeleteObject(section);
      return false;
    }
    Adopt(nullptr, section, header, static_cast<BYTE*>(bits));
    return true;
  }
  // Header and pixels share one block, in the order Adopt expects. GPTR zeroes the memory, so a
  // new picture is black with an alpha of 0.
  HGLOBAL block = GlobalAlloc(GPTR, sizeof(BITMAPINFOHEADER) + stride * size_t(height));
  if (block == nullptr) return false;
  auto* start = static_cast<BYTE*>(GlobalLock(block));
  std::memcpy(start, &header, sizeof header);
  Adopt(block, nullptr, header, start + sizeof(BITMAPINFOHEADER));
  return true;
}

// Takes ownership of the block or the section, and DestroyDib later frees whichever is set. A
// block must arrive locked, since it is unlocked there. With a section, m_header points to the
// copy inside this object.
void CQuarnUiDib::Adopt(HGLOBAL block, HBITMAP section, const BITMAPINFOHEADER& header, BYTE* bits) {
  DestroyDib();
  m_block = block;
  m_bitmap = section;
  m_sectionHeader = header;
  // A block holds its header right before the pixels.
  m_header = block != nullptr ? reinterpret_cast<BITMAPINFOHEADER*>(bits - sizeof(BITMAPINFOHEADER)) : &m_sectionHeader;
  m_bits = bits;
}

// Trades the pictures without copying pixels. A swapped header pointer of a section would still
// point into the other object and dangle once that one is destroyed, so it is set again on both
// sides.
void CQuarnUiDib::Swap(CQuarnUiDib& other) {
  std::swap(m_block, other.m_block);
  std::swap(m_bitmap, other.m_bitmap);
  std::swap(m_sectionHeader, other.m_sectionHeader);
  std::swap(m_header, other.m_header);
  std::swap(m_bits, other.m_bits);
  // A section's header lives in its object.
  if (m_bitmap != nullptr) m_header = &m_sectionHeader;
  if (other.m_bitmap != nullptr) other.m_header = &other.m_sectionHeader;
}

// Leaves the object empty, so a second call does nothing. m_header is cleared with the handles
// because the size getters answer 0 by it.
void CQuarnUiDib::DestroyDib() {
  if (m_block != nullptr) {
    GlobalUnlock(m_block);
    GlobalFree(m_block);
  }
  if (m_bitmap != nullptr) DeleteObject(m_bitmap);
  m_block = nullptr;
  m_bitmap = nullptr;
  m_header = nullptr;
  m_bits = nullptr;
  m_sectionHeader = BITMAPINFOHEADER{};
}

int CQuarnUiDib::Width() const { return m_header != nullptr ? m_header->biWidth : 0; }
int CQuarnUiDib::Height() const { return m_header != nullptr ? std::abs(m_header->biHeight) : 0; }
int CQuarnUiDib::BitsPerPixel() const { return m_header != nullptr ? m_header->biBitCount : 0; }
int CQuarnUiDib::WidthInBytes() const {
  return m_header != nullptr ? static_cast<int>(Stride(m_header->biWidth, m_header->biBitCount)) : 0;
}

// The row is in memory order, so row 0 is the bottom line of the picture. Outside the picture
// color stays untouched, and a 24-bit picture leaves alpha untouched too.
bool CQuarnUiDib::GetPixel(int x, int row, COLORREF& color, BYTE* alpha) const {
  if (!HasBitmap() || x < 0 || row < 0 || x >= Width() || row >= Height()) return false;
  const int bytes = BitsPerPixel() / 8;
  const BYTE* p = m_bits + size_t(row) * size_t(WidthInBytes()) + size_t(x) * size_t(bytes);
  color = RGB(p[2], p[1], p[0]);
  if (alpha != nullptr && bytes == 4) *alpha = p[3];
  return true;
}

bool CQuarnUiDib::SetPixel(int x, int row, COLORREF color, BYTE alpha) {
  if (!HasBitmap() || x < 0 || row < 0 || x >= Width() || row >= Height()) return false;
  const int bytes = BitsPerPixel() / 8;
  BYTE* p = m_bits + size_t(row) * size_t(WidthInBytes()) + size_t(x) * size_t(bytes);
  p[0] = GetBValue(color);
  p[1] = GetGValue(color);
  p[2] = GetRValue(color);
  if (bytes == 4) p[3] = alpha;
  return true;
}

// Going through SetPixel leaves the row padding alone; a 32-bit picture becomes fully opaque.
bool CQuarnUiDib::Fill(COLORREF color) {
  if (!HasBitmap()) return false;
  for (int row = 0; row < Height(); ++row)
    for (int x = 0; x < Width(); ++x) SetPixel(x, row, color, 255);
  return true;
}

bool CQuarnUiDib::Draw(HDC dc, int x, int y, DWORD rop) const {
  const RECT destination{x, y, x + Width(), y + Height()};
  return Stretch(dc, destination, nullptr, rop);
}

// The source is measured from the top left, and null means the whole picture. For a height of 100
// and a source from 10 to 30, the origin passed on is 100 - 30 = 70 rows from the bottom.
bool CQuarnUiDib::Stretch(HDC dc, const RECT& destination, const RECT* source, DWORD rop) const {
  if (!HasBitmap() || dc == nullptr) return false;
  RECT from = source != nullptr ? *source : RECT{0, 0, Width(), Height()};
  const int sw = from.right - from.left, sh = from.bottom - from.top;
  if (sw <= 0 || sh <= 0) return false;
  // The source origin of a bottom-up DIB is its lower-left corner.
  const int sy = Height() - from.bottom;
  return StretchDIBits(dc, destination.left, destination.top, destination.right - destination.left,
                       destination.bottom - destination.top, from.left, sy, sw, sh, m_bits, BitmapInfo(),
                       DIB_RGB_COLORS, rop) != 0;
}

// The block is complete before the clipboard is opened, so lack of memory leaves the clipboard's
// old contents in place. Either kind of storage ends up as header and pixels in one block, as
// CF_DIB needs.
bool CQuarnUiDib::CopyToClipboard(HWND owner) const {
  if (!HasBitmap()) return false;
  const size_t image = size_t(WidthInBytes()) * size_t(Height());
  HGLOBAL block = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + image);
  if (block == nullptr) return false;
  auto* start = static_cast<BYTE*>(GlobalLock(block));
  BITMAPINFOHEADER header = *m_header;
  header.biSizeImage = static_cast<DWORD>(image);
  std::memcpy(start, &header, sizeof header);
  std::memcpy(start + sizeof header, m_bits, image);
  GlobalUnlock(block);
  if (!OpenClipboard(owner)) {
    GlobalFree(block);
    return false;
  }
  EmptyClipboard();
  // After a success the system owns the block; it may be freed here only when the call failed.
  const bool ok = SetClipboardData(CF_DIB, block) != nullptr;
  if (!ok) GlobalFree(block);
  CloseClipboard();
  return ok;
}

// ---- CQuarnDib

CQuarnDib::CQuarnDib() = default;
CQuarnDib::CQuarnDib(const CQuarnDib& other) : CQuarnUiDib(other), m_lastSaveName(other.m_lastSaveName) {}
CQuarnDib& CQuarnDib::operator=(const CQuarnDib& other) {
  if (this == &other) return *this;
  CQuarnUiDib::operator=(other);
  m_lastSaveName = other.m_lastSaveName;
  return *this;
}
CQuarnDib::~CQuarnDib() = default;

// Returns 1 for a picture and 0 for a failure. This object changes only in the final Swap, so a
// failed read keeps the picture it had.
int CQuarnDib::ReadFromFile(const wchar_t* fileName) {
  if (fileName == nullptr || *fileName == 0) return 0;
  std::vector<unsigned char> bytes;
  if (!ReadBytes(fileName, bytes)) return 0;
  // The shared loader checks the picture's claims before it decodes.
  win32::PictureInfo info;
  if (!win32::ReadPictureInfo(bytes.data(), bytes.size(), info)) return 0;
  // Two channels (grey and alpha) or four become a 32-bit picture, other counts a 24-bit one, so a
  // plain grey file is held in colour.
  const int wanted = (info.channels == 2 || info.channels == 4) ? 4 : 3;
  win32::PicturePixels decoded;
  if (!win32::DecodePicture(bytes.data(), bytes.size(), wanted, win32::PixelType::bytes, decoded)) return 0;
  const int w = decoded.width, h = decoded.height;
  CQuarnUiDib picture;
  const bool made = picture.CreateDib(w, h, wanted * 8, true);
  if (made) {
    for (int y = 0; y < h; ++y) {
      // The decoder gives the top row first and red first; a DIB wants both the other way round.
      BYTE* row = picture.FindDIBBits() + size_t(h - 1 - y) * size_t(picture.WidthInBytes());
      const unsigned char* from = decoded.bytes.data() + size_t(y) * size_t(w) * size_t(wanted);
      for (int x = 0; x < w; ++x, row += wanted, from += wanted) {
        row[0] = from[2];
        row[1] = from[1];
        row[2] = from[0];
        if (wanted == 4) row[3] = from[3];
      }
    }
  }
  if (!made) return 0;
  Swap(picture);
  return 1;
}

namespace {

// The picture's bytes in the format of the name's extension. False, with
// the error that says why (each failure its own, never one left from an
// earlier call): ERROR_INVALID_PARAMETER for no picture or no name,
// ERROR_NOT_SUPPORTED for an extension of no format written,
// ERROR_NOT_ENOUGH_MEMORY for no memory for the encoding.
bool EncodeForName(const CQuarnDib& dib, const wchar_t* fileName, std::vector<unsigned char>& bytes) {
  if (!dib.HasBitmap() || fileName == nullptr || *fileName == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const Format format = FormatOfName(fileName);
  if (format == Format::unknown) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
  if (Encode(dib, format, bytes)) return true;
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return false;
}

}  // namespace

// The picture is encoded before the file is opened, so an unknown extension or lack of memory
// leaves an existing file alone. The name is remembered only after a successful write.
bool CQuarnDib::WriteToFile(const wchar_t* fileName) {
  std::vector<unsigned char> bytes;
  if (!EncodeForName(*this, fileName, bytes) || !WriteBytes(fileName, bytes)) return false;
  m_lastSaveName = FullPath(fileName);
  return true;
}

bool CQuarnDib::WriteToFileNotFollowingLinks(const wchar_t* fileName) {
  std::vector<unsigned char> bytes;
  if (!EncodeForName(*this, fileName, bytes)) return false;
  const std::wstring path = FullPath(fileName);
  if (!WriteBytesNotFollowingLinks(path.c_str(), bytes)) return false;
  m_lastSaveName = path;
  return true;
}

// False covers a cancelled dialog as well as a failed write, but only the write shows a message.
// The folder is remembered before writing, so it stays chosen even if the write fails.
bool CQuarnDib::WriteToFile(HWND parent, bool rememberFolder) {
  if (!HasBitmap()) return false;
  CQuarnDirectoryManager& folders = QuarnApp().DirectoryManager();
  LX_wString startFolder;
  folders.DefaultDirectory(CQuarnDirectoryManager::file_dialogs, startFolder);
  std::vector<wchar_t> file(4096, L'\0');
  // Only the file name of the last save is proposed, as the folder comes from the directory
  // manager. One place in the buffer is left for the closing zero.
  const std::wstring start = FileNameOf(m_lastSaveName);
  start.copy(file.data(), std::min(start.size(), file.size() - 1));

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = parent != nullptr ? parent : QuarnApp().MainWnd();
  ofn.lpstrFilter = kSaveFilter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = startFolder.IsEmpty() ? nullptr : static_cast<const wchar_t*>(startFolder);
  ofn.lpstrTitle = L"Save Image";
  // The dialog gives a name typed without a picture extension the chosen
  // type's before it asks about an existing file: the name it asked about
  // is the name written.
  ofn.lpstrDefExt = L"bmp";
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
  if (!GetSaveFileNameW(&ofn)) return false;
  std::wstring path = file.data();
  if (path.empty()) return false;
  path = FullPath(path.c_str());
  if (rememberFolder) folders.SetDefaultDirectory(CQuarnDirectoryManager::file_dialogs, FolderOf(path).c_str());
  if (WriteToFile(path.c_str())) return true;
  std::wstring text = L"Unable to write the image file\n" + path;
  if (::GetLastError() == ERROR_NOT_ENOUGH_MEMORY)
    text = L"There is not enough memory for a " + std::to_wstring(Width()) + L" x " + std::to_wstring(Height()) +
           L" image.";
  QuarnMessageBox(ofn.hwndOwner, text.c_str(), L"Save Image", MB_OK | MB_ICONEXCLAMATION);
  return false;
}

// n is the number of the encoding that fails, 1 being the next one; 0 or less turns this off.
void CQuarnDib::FailEncodingAfter(int n) { g_encodingFailureCountdown.store(n > 0 ? n : 0); }

bool CQuarnDib::Print(HWND parent, bool showDialog) {
  if (!HasBitmap()) return false;
  PRINTDLGW pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = parent != nullptr ? parent : QuarnApp().MainWnd();
  pd.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | (showDialog ? 0 : PD_RETURNDEFAULT);
  if (!PrintDlgW(&pd) || pd.hDC == nullptr) {
    // The two handles are the caller's to free, even when no device context came back.
    if (pd.hDevMode != nullptr) GlobalFree(pd.hDevMode);
    if (pd.hDevNames != nullptr) GlobalFree(pd.hDevNames);
    return false;
  }
  HDC dc = pd.hDC;
  const std::wstring name = m_lastSaveName.empty() ? std::wstring(L"Image") : FileNameOf(m_lastSaveName);
  DOCINFOW info{};
  info.cbSize = sizeof info;
  info.lpszDocName = name.c_str();
  bool ok = StartDocW(dc, &info) > 0;
  if (ok) {
    ok = StartPage(dc) > 0;
    if (ok) {
      // As large as the page allows, proportions kept, centred.
      const int pageWidth = GetDeviceCaps(dc, HORZRES), pageHeight = GetDeviceCaps(dc, VERTRES);
      // The smaller ratio fits both directions. A 1000 x 500 picture on a 4000 x 3000 page gets
      // min(4, 6) = 4, so it prints 4000 x 2000 with 500 above and below.
      const double scale = std::min(double(pageWidth) / Width(), double(pageHeight) / Height());
      const int w = std::max(1, int(Width() * scale)), h = std::max(1, int(Height() * scale));
      const int x = (pageWidth - w) / 2, y = (pageHeight - h) / 2;
      SetStretchBltMode(dc, HALFTONE);
      ok = Stretch(dc, RECT{x, y, x + w, y + h});
      // EndPage stands first so that a failed Stretch cannot skip it: a page that was started has
      // to be ended.
      ok = EndPage(dc) > 0 && ok;
    }
    // A started document needs one of the two: EndDoc sends it, AbortDoc drops a job that failed
    // part of the way.
    if (ok) {
      ok = EndDoc(dc) > 0;
    } else {
      AbortDoc(dc);
    }
  }
  DeleteDC(dc);
  if (pd.hDevMode != nullptr) GlobalFree(pd.hDevMode);
  if (pd.hDevNames != nullptr) GlobalFree(pd.hDevNames);
  return ok;
}
