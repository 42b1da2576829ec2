// How the size of a rendered image was chosen beyond the host's render
// settings: in pixels or as a printed size, the print unit, the resolution
// preset, the custom resolution and the printed width and height. Every
// product engine document owns one.
#pragma once

class CVantorRenderResolution {
 public:
  int m_nMode = 0;                    // 0 pixels, else a printed size
  int m_nUnits = 0;                   // 0 inches, 1 millimetres
  int m_nPreset = 2;                  // 1 custom, 2 display, 3..5 printer qualities
  double m_dCustomResolution = 72.0;  // pixels per unit
  double m_dWidth = 8.0;
  double m_dHeight = 10.0;
};
