#include "VantorMaterial.h"

#include <new>

// A material that outlived an emptying of the table finds its id beyond the
// count or another material in its slot, and leaves the table alone.
CVantorMaterial::~CVantorMaterial() { GetVantorMaterialTable().Release(this, m_nMaterialId); }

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
  auto* material = new CVantorMaterial();
  if (material == nullptr) return nullptr;
  try {
    material->m_nMaterialId = GetVantorMaterialTable().Add(material);
  } catch (const std::bad_alloc&) {
    delete material;   // not in the table: its id is 0
    return nullptr;
  }
  return material;
}
