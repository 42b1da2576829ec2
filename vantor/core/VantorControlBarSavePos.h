// The saved state of one content control bar: its id, the content kinds it
// shows (bit mask: 1 materials, 2 plants, 4 lights, 8 environments) and the
// kind of its active page. A nil record has the nil id and both ints 0.
#pragma once

#include <lattix.h>

class CVantorControlBarSavePos {
 public:
  LX_UUID m_BarId{};
  int m_nContentMask = 0;
  int m_nActivePage = 0;

  bool IsNil() const { return LX_UuidIsNil(m_BarId) && m_nContentMask == 0 && m_nActivePage == 0; }
};
