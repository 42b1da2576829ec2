// Which of a red and blue checker's colours a shown pixel is: shaded views
// light the picture, so the colour is told by which channel dominates.
#pragma once

#include <windows.h>

enum class Shade { red, blue, other };

inline Shade ShadeOf(COLORREF c) {
  const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  if (r > 80 && r > 2 * g && r > 2 * b) return Shade::red;
  if (b > 80 && b > 2 * r && b > 2 * g) return Shade::blue;
  return Shade::other;
}
