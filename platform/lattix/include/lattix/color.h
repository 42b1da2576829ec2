// Colours.
//
// One packed 32-bit value laid out like a COLORREF with an alpha byte on
// top: 0xAABBGGRR. Alpha 0 is opaque, 255 fully transparent. The packed
// value converts to and from unsigned int (and so COLORREF). Fractions are
// the bytes divided by 255; setting from fractions clamps to 0..1 and rounds.
#pragma once

#include <win32/types.h>

class LX_Color {
 public:
  LX_Color() = default;                                        // black, opaque
  LX_Color(unsigned int packed) : m_color(packed) {}           // 0xAABBGGRR
  LX_Color(int red, int green, int blue, int alpha = 0) { SetRGBA(red, green, blue, alpha); }

  operator unsigned int() const { return m_color; }
  COLORREF ToCOLORREF() const { return m_color & 0x00FFFFFFu; }
  static LX_Color FromCOLORREF(COLORREF c) { return LX_Color(static_cast<unsigned int>(c & 0x00FFFFFFu)); }

  int Red() const { return static_cast<int>(m_color & 0xFFu); }
  int Green() const { return static_cast<int>((m_color >> 8) & 0xFFu); }
  int Blue() const { return static_cast<int>((m_color >> 16) & 0xFFu); }
  int Alpha() const { return static_cast<int>((m_color >> 24) & 0xFFu); }
  double FractionRed() const { return Red() / 255.0; }
  double FractionGreen() const { return Green() / 255.0; }
  double FractionBlue() const { return Blue() / 255.0; }
  double FractionAlpha() const { return Alpha() / 255.0; }

  // Components are clamped to 0..255. SetRGB keeps the alpha byte.
  void SetRGB(int red, int green, int blue);
  void SetRGBA(int red, int green, int blue, int alpha);
  void SetAlpha(int alpha);
  void SetFractionalRGB(double red, double green, double blue);
  void SetFractionalRGBA(double red, double green, double blue, double alpha);
  void SetFractionalAlpha(double alpha);

  friend bool operator==(const LX_Color& a, const LX_Color& b) { return a.m_color == b.m_color; }
  friend bool operator!=(const LX_Color& a, const LX_Color& b) { return a.m_color != b.m_color; }

 private:
  unsigned int m_color = 0;
};
