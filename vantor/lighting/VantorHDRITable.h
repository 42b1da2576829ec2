// The process-wide table of HDR image environments, made on first use by
// the application for an engine document; named environments refer to an
// entry by its position here. Entries are only appended or all removed
// together, but for the last one given back by the record that made it
// when nothing uses it (no other entry moves). Entry 0 is the default,
// whose dome is named "Default"; it is never written, so saved ids start
// at 1, and a user's entry never lands at index 0 (the default is added
// first to an empty table).
//
// Document form: chunk 0x50000 version 1.0 with the number of entries
// written, then per entry a chunk 0x40008000 version 1.0 around the record
// form. Only entries that are not temporary and that a live named
// environment uses are written. Readers read every entry before the table
// changes.
//
// A stored entry of a version this build does not read is kept as it was
// stored (CVantorKeptTableEntry) when a replacing read takes the table: it
// is no entry of the table, and the next document write puts it back under
// the saved id it had.
#pragma once

#include <lattix.h>

#include <vector>

#include "lighting/VantorKeptTableEntry.h"

class CVantorHDRI;
class CVantorNamedEnvironmentTable;
class CVantorOxDoc;
class CWnd;

class CVantorHDRITable {
 public:
  // The document (may be null) is the one entries are made for; the
  // default entry is added.
  explicit CVantorHDRITable(CVantorOxDoc* doc = nullptr);
  virtual ~CVantorHDRITable();
  CVantorHDRITable(const CVantorHDRITable&) = delete;
  CVantorHDRITable& operator=(const CVantorHDRITable&) = delete;

  int Count() const { return m_Entries.Count(); }
  // The entry at the index; null outside the table.
  CVantorHDRI* At(int index) const;

  // A new record for the table's document (else the current one), its
  // dome named "Default"; not added when it has no dome.
  void AddDefault();
  // A new entry for the document (else the current one), its dome named
  // UniqueName(); answers its index, -1 without an engine document.
  int AddNew(CVantorOxDoc* doc);
  // "Unnamed", else "Unnamed 01", ...: the first no entry's dome carries.
  LX_wString UniqueName() const;
  // The first entry that is not temporary, has a dome and whose dome has
  // the name (without regard to case); -1 for none or an empty name.
  int FindByName(const wchar_t* name) const;
  // Deletes every entry (the kept ones too); with the flag, then the
  // default.
  void Empty(bool addDefault);
  // Deletes entry index when it is the last one, not the default, and no
  // live named environment uses it: the entry a named environment made
  // for itself, given back when the environment never joined its table (a
  // file or a paste refused, a replacement declined).
  void GiveBack(int index);

  // Runs the HDR image dialog over a copy of entry index's dome: -3 index
  // out of range, -4 no entry, -5 a temporary entry, -1 an entry without a
  // dome, -2 cancelled, 0 nothing changed, 1 changes applied.
  int EditEntry(CWnd* parent, int index);

  // The saved id of entry index for a record written outside a document
  // (the clipboard): an entry written with none takes the next number no
  // entry or kept entry holds, which the next document write renumbers.
  // -1 for entry 0 (never written) and outside the table.
  int GiveSavedId(int index);

  bool Write(LX_BinaryArchive& archive);
  bool Read(CVantorOxDoc* doc, bool replace, LX_BinaryArchive& archive);

  LX_SimpleArray<CVantorHDRI*> m_Entries;   // owned
  CVantorOxDoc* m_pOxDoc = nullptr;          // not owned
  // Stored entries this build cannot read; emptied with the table.
  std::vector<CVantorKeptTableEntry> m_Kept;
};

// Whether a live record of the named-environment table uses the entry.
bool IsHDRIInUse(const CVantorNamedEnvironmentTable* environments, int index);
