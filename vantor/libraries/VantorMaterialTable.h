// The process-wide table of live plug-in materials: the material whose
// engine material id is k stands at entry k - 1 (entries may be null). The
// materials themselves and their registration come with the library
// browsing.
#pragma once

#include <lattix.h>

class CVantorMaterial;

class CVantorMaterialTable {
 public:
  // Ten empty slots.
  CVantorMaterialTable();

  // Every slot of the capacity null and the count 0; the live count stays.
  void Clear();

  LX_SimpleArray<CVantorMaterial*> m_Materials;   // not owned
  int m_nLiveCount = 0;
};

// The table, made on first use.
CVantorMaterialTable& GetVantorMaterialTable();
