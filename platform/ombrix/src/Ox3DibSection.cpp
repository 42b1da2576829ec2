/*
 * Holds a zero-filled pixel buffer for a 24 or 32 bit image and wraps it in a GDI bitmap on first
 * request. The constructor records the dimensions only once the buffer is allocated. The bitmap is
 * made over the object's own pixels, kept for later calls and deleted by the destructor.
 */
#include "ombrix/Ox3DibSection.h"

#include "Allocation.h"

#include <windows.h>

COx3DibSection::COx3DibSection(int width, int height, int depth) {
  if (depth == -1) depth = 32;
  if (width < 1 || height < 1 || width > 32768 || height > 32768 || (depth != 24 && depth != 32)) return;
  // Rows are padded to a multiple of four bytes, as GDI expects: 5 pixels at 24 bits take 15
  // bytes, giving a stride of 16.
  const int stride = ((width * depth / 8) + 3) & ~3;
  if (!ox3::TryAssign(m_bits, std::size_t(stride) * std::size_t(height), (unsigned char)0)) return;
  m_width = width;
  m_height = height;
  m_depth = depth;
  m_stride = stride;
}

COx3DibSection::~COx3DibSection() {
  if (m_bitmap != nullptr) DeleteObject(m_bitmap);
}

int COx3DibSection::Width() const { return m_width; }
int COx3DibSection::Height() const { return m_height; }
int COx3DibSection::BitsPerPixel() const { return m_depth; }
int COx3DibSection::WidthInBytes() const { return m_stride; }
unsigned char* COx3DibSection::Bits() { return m_bits.empty() ? nullptr : m_bits.data(); }
const unsigned char* COx3DibSection::Bits() const { return m_bits.empty() ? nullptr : m_bits.data(); }
int COx3DibSection::IsValid() const { return m_bits.empty() ? 0 : 1; }
HBITMAP COx3DibSection::Bitmap() const {
  if (!IsValid()) return nullptr;
  if (m_bitmap != nullptr) return m_bitmap;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = m_width;
  info.bmiHeader.biHeight = m_height;  // bottom-up, as the pixels are
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = WORD(m_depth);
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = DWORD(m_stride) * DWORD(m_height);
  m_bitmap = win32::CreateDIBSectionOnMemory(&info, const_cast<unsigned char*>(Bits()));
  return m_bitmap;
}
