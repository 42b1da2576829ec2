#include "VantorMaterialTable.h"

#include <cstring>

CVantorMaterialTable::CVantorMaterialTable() : m_Materials(10) {}

void CVantorMaterialTable::Clear() {
  if (m_Materials.Capacity() > 0)
    std::memset(static_cast<void*>(m_Materials.Array()), 0, sizeof(CVantorMaterial*) * m_Materials.Capacity());
  m_Materials.Empty();
}

CVantorMaterialTable& GetVantorMaterialTable() {
  static CVantorMaterialTable table;
  return table;
}
