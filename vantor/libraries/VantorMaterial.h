// The plug-in's engine material. It adds one thing to the engine material: a
// material id, the material's slot in the process-wide table of live
// materials (entry id - 1). A material loaded from a library hands the id
// to the engine, which writes it into the material channel of a render, so
// that a pixel can be traced back to its library material.
//
// Materials are made only through CreateVantorMaterial, with the engine's
// allocator; deleting one gives its slot back to the table.
#pragma once

#include <ox3objects.h>

#include "libraries/VantorMaterialTable.h"

class CVantorMaterial : public COx3Material {
 public:
  CVantorMaterial() = default;
  CVantorMaterial(const CVantorMaterial&) = delete;
  CVantorMaterial& operator=(const CVantorMaterial&) = delete;
  // Frees the material's slot in the live material table when the slot is
  // still its own.
  ~CVantorMaterial() override;

  // The engine's reload from the stored name and library; on success the
  // material id goes back into the engine material (a load replaces it).
  int Load() override;
  // 0 at once for a null or empty name or library; otherwise the engine's
  // library load, and on success the material id as above.
  int Load(const wchar_t* name, const wchar_t* library) override;

  // 0 when the material is not in the table.
  unsigned short MaterialId() const { return m_nMaterialId; }

 private:
  friend CVantorMaterial* CreateVantorMaterial();

  unsigned short m_nMaterialId = 0;
};

// A new material appended to the live material table: its id is the table's
// count after the append, and the live count grows by one; once every
// 16-bit id is taken, id 0 and no slot. Null, with nothing appended, when
// the engine has no memory for it.
CVantorMaterial* CreateVantorMaterial();
