// The process-wide table of light domes. It is made on first use by the
// application; named environments refer to a dome by its position here.
// Adding, naming and storing domes in the model come with the light domes;
// what exists here is the list and its lookup.
#pragma once

#include <lattix.h>

class CVantorLightDome;

class CVantorLightDomeTable {
 public:
  CVantorLightDomeTable() = default;
  virtual ~CVantorLightDomeTable();
  CVantorLightDomeTable(const CVantorLightDomeTable&) = delete;
  CVantorLightDomeTable& operator=(const CVantorLightDomeTable&) = delete;

  int Count() const { return m_Domes.Count(); }
  // The dome at the index; null outside the table.
  CVantorLightDome* At(int index) const;

  LX_SimpleArray<CVantorLightDome*> m_Domes;   // owned
};
