#include "VantorMaterial.h"

#include <new>

CVantorMaterial::~CVantorMaterial() {
  CVantorMaterialTable& table = GetVantorMaterialTable();
  const int id = m_nMaterialId;
  // A material that outlived an emptying of the table finds its id beyond
  // the count or another material in its slot, and leaves the table alone.
  if (id == 0 || id > table.m_Materials.Count() || table.m_Materials[id - 1] != this) return;
  table.m_Materials[id - 1] = nullptr;
  if (--table.m_nLiveCount < 1) {
    table.Clear();
    table.m_nLiveCount = 0;
  }
}

int CVantorMaterial::Load() {
  const int result = COx3Material::Load();
  if (result > 0) SetId(m_nMaterialId);
  return result;
}

int CVantorMaterial::Load(const wchar_t* name, const wchar_t* library) {
  if (name == nullptr || *name == 0 || library == nullptr || *library == 0) return 0;
  const int result = COx3Material::Load(name, library);
  if (result > 0) SetId(m_nMaterialId);
  return result;
}

CVantorMaterial* CreateVantorMaterial() {
  CVantorMaterialTable& table = GetVantorMaterialTable();
  auto* material = new CVantorMaterial();
  if (material == nullptr) return nullptr;
  try {
    table.m_Materials.Append(material);
  } catch (const std::bad_alloc&) {
    delete material;   // not in the table yet: its id is 0
    return nullptr;
  }
  material->m_nMaterialId = static_cast<unsigned short>(table.m_Materials.Count());
  ++table.m_nLiveCount;
  return material;
}
