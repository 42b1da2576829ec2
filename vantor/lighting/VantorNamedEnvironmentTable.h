// The process-wide table of named environments and the index of the
// current one: the environment whose settings are loaded in the current
// render plug-in's engine document. Records keep their place while the
// program runs (deleting marks a record deleted); only Empty removes them.
// The current index is not saved; readers clamp it (below 0 or past the
// end counts as 0).
//
// Document form: chunk 0x50000 version 1.0 with the number of live
// records, then per live record a chunk 0x40008000 version 1.0 around a
// chunk 0x50000 version 1.0 holding the record's chunk form. Older form:
// chunk version 1.0, the number of live records, each record's flat form.
// Environment file ".vtenv": exactly one chunk 0x50000 version 1.0 holding
// one record's chunk form.
//
// Readers read every record before the table changes: a damaged table
// answers false and leaves the table as it was. With replace the stored
// records take the table's place (when there are any) and record 0 is
// loaded into the engine document, so that the model opens on it; without
// it records whose names the table has are dropped.
//
// A stored record of a version this build does not read is no environment
// of the table: a replacing read keeps it as it was stored
// (CVantorKeptTableEntry), and the next document write puts it back. It is
// not offered to the user, and neither the older form nor an environment
// file carries it.
#pragma once

#include <lattix.h>

#include <vector>

#include "lighting/VantorKeptTableEntry.h"

class CVantorNamedEnvironment;
class CVantorOxDoc;
class CVantorPlugIn;

class CVantorNamedEnvironmentTable {
 public:
  CVantorNamedEnvironmentTable();
  ~CVantorNamedEnvironmentTable();
  CVantorNamedEnvironmentTable(const CVantorNamedEnvironmentTable&) = delete;
  CVantorNamedEnvironmentTable& operator=(const CVantorNamedEnvironmentTable&) = delete;

  // Deletes every record (the kept ones too) and makes index 0 current.
  void Empty();
  // An empty table gets a first record from the document (captured from it
  // when there is one), current.
  void AddDefault(CVantorOxDoc* doc);
  int Count() const { return m_Environments.Count(); }
  int GetCurrentIndex() const;
  CVantorNamedEnvironment* GetCurrent() const;
  CVantorNamedEnvironment* GetAt(int index) const;
  // "Unnamed", else "Unnamed 01", ...: the first that no record, deleted
  // ones included, carries (without regard to case).
  LX_wString GetUniqueName() const;
  // The first live record with the name, without regard to case; -1 for
  // none or an empty name.
  int FindByName(const wchar_t* name) const;
  // A new record captured from the document, appended; -1 for a null
  // document.
  int AddFromDocument(CVantorOxDoc* doc);
  // Takes the record, sets its table index; -1 for null.
  int Append(CVantorNamedEnvironment* record);
  // Appends a pasted record under a new name: "Copy of  name", then
  // "Copy of  (2) name", ... (a record without a name gets GetUniqueName).
  int AddCopy(CVantorNamedEnvironment* record);
  // Marks the record deleted; the current one and a bad index are refused
  // with a message.
  bool Delete(int index);
  // Loads record index into the current engine document and makes it
  // current; the current index again does nothing unless forced.
  bool MakeCurrent(int index, bool force = false);
  // The one way a stored environment gets into an engine document, for
  // every caller (a switch, a look that loads the current one back after,
  // the report): loads record index into the plug-in's document, makes it
  // current and passes the change on (the record takes the document's
  // settings, the other plug-in's document a copy). False, with nothing
  // changed, without a record there or a document. What a render made
  // from the environment is no stored setting and stays as the render
  // left it: the engine keeps the HDR image it holds with its values, and
  // a render makes its lights again once the current environment's image
  // or light dome is not the one they were made with.
  bool Load(int index, CVantorPlugIn& plugin);

  bool Write(LX_BinaryArchive& archive) const;
  bool Read(CVantorOxDoc* doc, bool replace, LX_BinaryArchive& archive);
  bool WriteOld(LX_BinaryArchive& archive) const;
  // Records are made for the current engine document; a replacing read
  // loads record 0 into the document being read (the current one when none
  // is given).
  bool ReadOld(bool replace, LX_BinaryArchive& archive, CVantorOxDoc* readInto = nullptr);

  // Writes record index to a ".vtenv" file the user chooses.
  bool Export(int index);
  // Why an import took nothing from the file the user chose.
  enum class ImportRefusal { none, unopened, damaged, newer };
  // Reads a record from a ".vtenv" file the user chooses: a new name is
  // appended (its index answered); a name the table has is, when the user
  // agrees, put in that record's place (replacedIndex; -1 answered).
  // refusal, when given, tells a file that could not be opened or read
  // (and why) apart from a dialog cancelled or a replacement declined
  // (none); file, when given, takes the file chosen.
  int Import(int& replacedIndex, ImportRefusal* refusal = nullptr, LX_wString* file = nullptr);

  int m_nCurrent = 0;
  LX_SimpleArray<CVantorNamedEnvironment*> m_Environments;   // owned
  // Stored records this build cannot read.
  std::vector<CVantorKeptTableEntry> m_Kept;
};

// The render plug-in whose engine document holds the current environment:
// the plug-in at the application's current index clamped to 0, or null.
CVantorPlugIn* ClampedCurrentPlugIn();

// Makes the environment of a tree item current for the object's life and
// the previous one current again afterwards.
class CVantorTempCurrentEnvironment {
 public:
  explicit CVantorTempCurrentEnvironment(int index);
  ~CVantorTempCurrentEnvironment();
  CVantorTempCurrentEnvironment(const CVantorTempCurrentEnvironment&) = delete;
  CVantorTempCurrentEnvironment& operator=(const CVantorTempCurrentEnvironment&) = delete;

  bool IsValid() const;
  // The requested environment, or null when it could not be made current.
  CVantorNamedEnvironment* Environment() const { return m_pRecord; }
  CVantorPlugIn* PlugIn() const { return m_pPlugIn; }
  CVantorOxDoc* OxDoc() const { return m_pOxDoc; }
  CVantorNamedEnvironmentTable* Table() const { return m_pTable; }

 private:
  CVantorPlugIn* m_pPlugIn = nullptr;
  CVantorOxDoc* m_pOxDoc = nullptr;
  CVantorNamedEnvironmentTable* m_pTable = nullptr;
  CVantorNamedEnvironment* m_pPrevious = nullptr;
  CVantorNamedEnvironment* m_pRecord = nullptr;
  int m_nIndex = -1;
  int m_nPreviousIndex = -1;
};
