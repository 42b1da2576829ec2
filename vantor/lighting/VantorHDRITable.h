// The process-wide table of HDR image environments. It is made on first use
// by the application; named environments refer to an entry by its position
// here. Adding entries and storing them in the model come with the HDR
// image environments; what exists here is the list and its lookup.
#pragma once

#include <lattix.h>

class CVantorHDRI;

class CVantorHDRITable {
 public:
  CVantorHDRITable() = default;
  virtual ~CVantorHDRITable();
  CVantorHDRITable(const CVantorHDRITable&) = delete;
  CVantorHDRITable& operator=(const CVantorHDRITable&) = delete;

  int Count() const { return m_Entries.Count(); }
  // The entry at the index; null outside the table.
  CVantorHDRI* At(int index) const;

  LX_SimpleArray<CVantorHDRI*> m_Entries;   // owned
};
