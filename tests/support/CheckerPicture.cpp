/*
 * Paints the cells straight into the memory of a 32-bit DIB section, saves it as a PNG and returns
 * whether that worked.
 */
#include "CheckerPicture.h"

#include <win32/gdi.h>

bool WriteCheckerPng(const std::string& linuxPath, COLORREF first, COLORREF second) {
  constexpr int n = 16;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = n;
  info.bmiHeader.biHeight = -n;   // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) return false;
  auto* pixels = static_cast<DWORD*>(bits);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const COLORREF c = (x < n / 2) == (y < n / 2) ? first : second;
      // The pixel holds red in bits 16 to 23, COLORREF in its low byte, so 0x000000FF is stored as
      // 0x00FF0000.
      pixels[y * n + x] = (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | GetBValue(c);
    }
  const bool saved = win32::SaveBitmapAsPng(bitmap, linuxPath);
  ::DeleteObject(bitmap);
  return saved;
}
