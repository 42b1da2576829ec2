// The process-wide table of named environments: the records, the index of
// the current one, and the engine documents that have seen the table.
#pragma once

#include <lattix.h>

class CVantorNamedEnvironment;
class CVantorOxDoc;

class CVantorNamedEnvironmentTable {
 public:
  CVantorNamedEnvironmentTable();
  ~CVantorNamedEnvironmentTable();
  CVantorNamedEnvironmentTable(const CVantorNamedEnvironmentTable&) = delete;
  CVantorNamedEnvironmentTable& operator=(const CVantorNamedEnvironmentTable&) = delete;

  // Deletes every record, empties both lists and makes index 0 current.
  void Empty();
  // Registers an engine document with the table (once); an empty table
  // gets its first environment from that document. False only when that
  // environment cannot be made.
  bool AddDefault(CVantorOxDoc* doc);
  int Count() const { return m_Environments.Count(); }

  int m_nCurrent = 0;
  LX_SimpleArray<CVantorNamedEnvironment*> m_Environments;   // owned
  LX_SimpleArray<CVantorOxDoc*> m_Documents;                 // not owned
};
