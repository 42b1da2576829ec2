/*
 * Packs a colour into one integer with red in the lowest byte, then green, blue and alpha. Inputs
 * out of range are clamped, and setters for only some channels keep the bits of the others.
 */
#include "lattix/color.h"

#include <cmath>

namespace {

// The result is unsigned because shifting an alpha of 128 or more by 24 would not fit in a signed
// int.
unsigned int ClampByte(int v) { return static_cast<unsigned int>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

unsigned int FractionToByte(double f) {
  if (!(f > 0.0)) return 0;   // also NaN
  if (f >= 1.0) return 255;
  // Rounds to the nearest byte: 0.5 gives 127.5, stored as 128.
  return static_cast<unsigned int>(std::lround(f * 255.0));
}

}  // namespace

void LX_Color::SetRGB(int red, int green, int blue) { SetRGBA(red, green, blue, Alpha()); }

void LX_Color::SetRGBA(int red, int green, int blue, int alpha) {
  m_color = ClampByte(red) | (ClampByte(green) << 8) | (ClampByte(blue) << 16) | (ClampByte(alpha) << 24);
}

void LX_Color::SetAlpha(int alpha) { m_color = (m_color & 0x00FFFFFFu) | (ClampByte(alpha) << 24); }

void LX_Color::SetFractionalRGB(double red, double green, double blue) {
  m_color = (m_color & 0xFF000000u) | FractionToByte(red) | (FractionToByte(green) << 8) | (FractionToByte(blue) << 16);
}

void LX_Color::SetFractionalRGBA(double red, double green, double blue, double alpha) {
  SetFractionalRGB(red, green, blue);
  SetFractionalAlpha(alpha);
}

void LX_Color::SetFractionalAlpha(double alpha) {
  m_color = (m_color & 0x00FFFFFFu) | (FractionToByte(alpha) << 24);
}
