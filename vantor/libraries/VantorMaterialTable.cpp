/*
 * Hands out ids by appending to an array; a released slot stays null and is not used again until
 * the table is emptied.
 */
#include "VantorMaterialTable.h"

#include <cstring>

CVantorMaterialTable::CVantorMaterialTable() : m_Materials(10) {}

unsigned short CVantorMaterialTable::Add(CVantorMaterial* material) {
  if (material == nullptr || m_Materials.Count() >= kMaxMaterialId) return 0;
  m_Materials.Append(material);
  ++m_nLiveCount;
  return static_cast<unsigned short>(m_Materials.Count());
}

void CVantorMaterialTable::Release(const CVantorMaterial* material, unsigned short id) {
  if (id == 0 || id > m_Materials.Count() || m_Materials[id - 1] != material) return;
  m_Materials[id - 1] = nullptr;
  // After three additions and the release of id 2, the next id is 4; when the last live material
  // goes, numbering starts again at 1.
  if (--m_nLiveCount < 1) Clear();
}

void CVantorMaterialTable::Clear() {
  if (m_Materials.Capacity() > 0)
    std::memset(static_cast<void*>(m_Materials.Array()), 0, sizeof(CVantorMaterial*) * m_Materials.Capacity());
  m_Materials.Empty();
  m_nLiveCount = 0;
}

CVantorMaterialTable& GetVantorMaterialTable() {
  static CVantorMaterialTable table;
  return table;
}
