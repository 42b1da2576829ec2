#include "VantorLightDomeTable.h"

#include "lighting/VantorLightDome.h"

CVantorLightDomeTable::~CVantorLightDomeTable() {
  for (CVantorLightDome* dome : m_Domes) delete dome;
}

CVantorLightDome* CVantorLightDomeTable::At(int index) const {
  CVantorLightDome* const* entry = m_Domes.At(index);
  return entry != nullptr ? *entry : nullptr;
}
