#include "VantorHDRITable.h"

#include "lighting/VantorHDRI.h"

CVantorHDRITable::~CVantorHDRITable() {
  for (CVantorHDRI* entry : m_Entries) delete entry;
}

CVantorHDRI* CVantorHDRITable::At(int index) const {
  CVantorHDRI* const* entry = m_Entries.At(index);
  return entry != nullptr ? *entry : nullptr;
}
