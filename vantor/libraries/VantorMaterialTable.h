// The process-wide table of live plug-in materials: the material whose
// engine material id is k stands at entry k - 1 (entries may be null). The
// materials themselves and their registration come with the library
// browsing.
//
// Ids are 16 bits wide. Once 65535 ids have been handed out since the table
// was last emptied, a further material gets id 0 and no slot: an id that
// wrapped would name another material's slot.
#pragma once

#include <lattix.h>

class CVantorMaterial;

class CVantorMaterialTable {
 public:
  // The largest id a material can have.
  static constexpr int kMaxMaterialId = 0xFFFF;

  // Ten empty slots.
  CVantorMaterialTable();

  // Appends the material and counts it live; answers its id, the count
  // after the append. 0, with nothing appended or counted, for a null
  // material or when every id is taken. The append may throw when memory
  // runs out; nothing is counted then.
  unsigned short Add(CVantorMaterial* material);
  // Gives the material's slot back when entry id - 1 still holds it; when
  // no live material is left the table is emptied. Nothing happens for id 0
  // or an id beyond the count (the material outlived an emptying).
  void Release(const CVantorMaterial* material, unsigned short id);
  // Every slot of the capacity null, the count 0 and the live count 0:
  // materials that outlive this find their slots gone and leave the table
  // alone.
  void Clear();

  LX_SimpleArray<CVantorMaterial*> m_Materials;   // not owned
  int m_nLiveCount = 0;
};

// The table, made on first use.
CVantorMaterialTable& GetVantorMaterialTable();
