// How the size of a rendered image was chosen beyond the host's render
// settings: in pixels or as a printed size, the print unit, the resolution
// preset, the custom resolution and the printed width and height. Every
// product engine document owns one.
//
// Stored form (toolkit archive: 4-byte ints, 8-byte doubles):
//   int    major version 1   (written by the caller just before Write;
//                             read by Read itself)
//   int    minor version 0   (a later minor version is read as 0)
//   int    mode, int units, int preset
//   double custom resolution, double print width, double print height
#pragma once

#include <lattix.h>

class CVantorRenderResolution {
 public:
  CVantorRenderResolution() = default;

  // The localised name of a preset ("Custom", "Display", the printer
  // qualities); empty for a preset outside 1 to 5.
  static LX_wString PresetName(int preset);
  // The preset's pixels per inch while the units are 0, else pixels per
  // millimetre (any other units count as millimetres); preset 1 is the
  // custom resolution unchanged; -1.0 for a preset outside 1 to 5.
  double PresetResolution(int preset) const;

  // The minor version and the six fields; false at the first failed write.
  bool Write(LX_BinaryArchive& archive) const;
  // The major and minor version and the six fields. All or nothing: a
  // record that cannot be read whole (or has a major version other than 1)
  // leaves this one unchanged and answers false.
  bool Read(LX_BinaryArchive& archive);

  int m_nMode = 0;                    // 0 pixels, else a printed size
  int m_nUnits = 0;                   // 0 inches, 1 millimetres
  int m_nPreset = 2;                  // 1 custom, 2 display, 3..5 printer qualities
  double m_dCustomResolution = 72.0;  // pixels per unit
  double m_dWidth = 8.0;
  double m_dHeight = 10.0;
};
