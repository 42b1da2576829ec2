// The process-wide table of light domes. It is made on first use by the
// application; named environments refer to a dome by its position here.
// Domes are never removed while the program runs: deleting marks a dome
// deleted, and look-ups and document writes skip it. Entry 0 is a dome
// named "Default", made with the table and whenever a replacing read
// leaves it empty.
//
// Document form: chunk 0x50000 version 1.0 with the number of live domes,
// then per live dome a chunk 0x40008000 version 1.0 around the dome's chunk
// form. Writing numbers the live domes with saved ids 0, 1, ... (deleted
// ones -1), and named environments store those ids. Older form: chunk
// version 1.0, the number of live domes, each in its flat form.
//
// Readers read every dome before the table changes: a damaged table
// answers false and leaves the table as it was. With replace the stored
// domes take the table's place (when there are any); without it a stored
// dome whose name a live dome has lends that dome its saved id, and the
// others are appended.
//
// A stored dome of a version this build does not read is kept as it was
// stored (CVantorKeptTableEntry) when a replacing read takes the table: it
// is not in the list of domes, and the next document write puts it back
// under the saved id it had. The older form cannot carry it.
#pragma once

#include <lattix.h>

#include <vector>

#include "lighting/VantorKeptTableEntry.h"

class CVantorLightDome;
class CVantorOxDoc;

class CVantorLightDomeTable {
 public:
  CVantorLightDomeTable();
  virtual ~CVantorLightDomeTable();
  CVantorLightDomeTable(const CVantorLightDomeTable&) = delete;
  CVantorLightDomeTable& operator=(const CVantorLightDomeTable&) = delete;

  int Count() const { return m_Domes.Count(); }
  // The dome at the index (deleted or not); null outside the table.
  CVantorLightDome* GetAt(int index) const;
  CVantorLightDome* At(int index) const { return GetAt(index); }

  // Appends a "Default" dome for the current engine document; null when it
  // cannot be made.
  CVantorLightDome* AddDefault();
  // Sets the dome's table index and appends it; -1 for null.
  int Append(CVantorLightDome* dome);
  // The first live dome with the name, without regard to case; -1 for none
  // or an empty name.
  int FindByName(const wchar_t* name) const;
  void DeleteAll();
  // The base ("Unnamed" when empty), else the base with " 01", " 02", ...:
  // the first that no dome, deleted ones included, carries.
  LX_wString UniqueName(const wchar_t* base) const;
  // A new dome of that name for the current engine document; -1 for an
  // empty or used name, or without an engine document.
  int AddNamed(const wchar_t* name);
  // Dome index becomes a copy of the source (keeping its index); refused
  // with a message for a bad index, a deleted dome or a name another live
  // dome has.
  bool Modify(int index, const CVantorLightDome& source);
  // Marks the dome deleted; refused with a message for a bad index or a
  // dome that a named environment (deleted or not) refers to.
  bool Delete(int index);

  bool Write(LX_BinaryArchive& archive);
  bool Read(CVantorOxDoc* doc, bool replace, LX_BinaryArchive& archive);
  bool WriteOld(LX_BinaryArchive& archive) const;
  bool ReadOld(bool replace, LX_BinaryArchive& archive);

  LX_SimpleArray<CVantorLightDome*> m_Domes;   // owned
  // Stored domes this build cannot read; emptied with the table.
  std::vector<CVantorKeptTableEntry> m_Kept;
};
