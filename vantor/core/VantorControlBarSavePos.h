// The saved state of one content control bar: its id, the content kinds it
// shows (bit mask: 1 materials, 2 plants, 4 lights, 8 environments) and the
// kind of its active page. A nil record has the nil id and both ints 0.
#pragma once

#include <lattix.h>

class CVantorControlBar;

class CVantorControlBarSavePos {
 public:
  LX_UUID m_BarId{};
  int m_nContentMask = 0;
  int m_nActivePage = 0;
  // The bar the record was taken from, while that bar is one of the
  // application's (never saved): two bars may carry one id, and each is
  // saved once.
  const CVantorControlBar* m_pBar = nullptr;

  bool IsNil() const { return LX_UuidIsNil(m_BarId) && m_nContentMask == 0 && m_nActivePage == 0; }
};
