// One named environment of the model: a sun, an environment and a
// reflected environment kept under a name, with the light dome and the HDR
// image environment that go with them.
//
// The record holds the engine's own serialised bytes of the three engine
// objects and stores, copies, saves and restores them unchanged; what is
// inside them is the engine's.
//
// Two archive forms:
//   chunk form (documents, environment files): inside a chunk 0x00050000,
//     version 1.0, that the writer's caller begins and Write ends: string
//     name; compressed buffers environment, sun, reflected environment;
//     int sun on; bool has own light dome; int light dome (saved id, or -1);
//     bool light dome on; int alpha channel on; int reserved; int HDR image
//     (saved id, or -1); on the clipboard and in environment files then the
//     HDR image entry's record form (chunk 0x00020000, see VantorHDRI.h),
//     which a reader that does not know it steps over with the chunk's
//     end. Read begins and ends the chunk itself; a chunk of another major
//     version is stepped over and counts as read.
//   flat form (older documents): chunk version 1.3, then string name; the
//     three compressed buffers; from minor 1 int sun on; from minor 2 the
//     light dome's flat form; from minor 3 bool has own light dome, int
//     light-dome index, bool light dome on, int alpha channel on.
// The light dome and the HDR image are stored by the saved ids their
// tables gave them at the last write (the index itself when the table does
// not exist); reading maps them back (a light dome not found is the table's
// first, an HDR image not found is none). A saved id names an entry of the
// model it was written in only: a record joining another model takes the
// image settings it carries, never the entry an id happens to name there.
//
// Readers allocate for a buffer only what the bytes present can hold.
#pragma once

#include <lattix.h>
#include <ox3objects.h>

#include <memory>

class CVantorHDRI;
class CVantorLightDome;
class CVantorOxDoc;

class CVantorNamedEnvironment {
 public:
  // Empty buffers, light-dome index 0, named with the table's first free
  // "Unnamed" name, with an HDR image entry of its own made for the
  // document (-1 when none could be made).
  explicit CVantorNamedEnvironment(CVantorOxDoc* doc);
  virtual ~CVantorNamedEnvironment();
  CVantorNamedEnvironment(const CVantorNamedEnvironment&) = delete;
  // Every field but the own light dome and the engine document; buffers
  // grow to the source's size and keep what lies beyond it.
  CVantorNamedEnvironment& operator=(const CVantorNamedEnvironment& other);

  // Takes the document's sun, environment and reflected environment (and
  // the sun's and the alpha channel's switches) into the record; what the
  // document lacks leaves its buffer as it was.
  void CaptureFromDocument(CVantorOxDoc& doc);
  // Loads the record into the document: each object from its buffer (when
  // the buffer holds bytes), with the record's switches.
  void LoadIntoDocument(CVantorOxDoc& doc) const;

  // The record's own light dome when it has one, else the light-dome
  // table's dome at the record's index; null when neither exists.
  CVantorLightDome* GetLightDome() const;
  // The HDR image table's entry at the record's index, or null.
  CVantorHDRI* GetHDRI() const;
  // After a read of a record that joins the table as a new environment (a
  // paste, an import): the entry the record made for itself (own) takes
  // the HDR image settings the record carried, and the record keeps its
  // own, so that no two environments share one. A record from an older
  // writer carries none and names its entry only by the saved id of the
  // model it came from: it takes no image of this model's entries, and
  // when the entry of that id here has one, says on the command line that
  // it comes without an image.
  void KeepOwnHDRI(int own);
  // Answers the previous index; a new index drops the own light dome.
  int SetLightDomeIndex(int index);
  // The environment's bytes from outside (the scripting object); when the
  // record is the current one, the current engine document takes them.
  // False without a current engine document or memory.
  bool SetEnvironmentBuffer(const unsigned char* bytes, int length);

  // Chunk form: writes the fields and ends the chunk the caller began
  // (also after a failed write). True when everything was written. For a
  // record that leaves the model (the clipboard, an environment file),
  // withImage adds its HDR image entry's record form after the fields,
  // where readers that do not know it step over it with the chunk's end.
  bool Write(LX_BinaryArchive& archive, bool withImage = false) const;
  // Begins the chunk, reads the fields (and an HDR image record carried
  // after them) and ends the chunk. A chunk of another major version or a
  // negative minor is stepped over: true, with nothing read (see
  // WasSkipped). False when the chunk is not there, a field or a carried
  // image record cannot be read or the chunk does not end cleanly; the
  // fields read before a failure stay.
  bool Read(LX_BinaryArchive& archive);
  // Whether the last Read stepped over a chunk of another version.
  bool WasSkipped() const { return m_bSkipped; }
  // Flat form; WriteFlat writes the record's light dome, or a dome with
  // the product's defaults when it has none. ReadFlat makes the dome read
  // the record's own light dome when the record says it has one.
  bool WriteFlat(LX_BinaryArchive& archive) const;
  bool ReadFlat(LX_BinaryArchive& archive);

  // ---- Fields, in this order
  LX_wString m_Name;
  COx3WriteBuffer m_EnvironmentBuffer;   // the engine environment's bytes
  COx3WriteBuffer m_SunBuffer;           // the engine sun's bytes
  int m_nSunOn = 0;
  int m_nAlphaChannelOn = 0;
  int m_nReserved = 0;                   // kept, never interpreted
  int m_nHDRIIndex = 0;
  COx3WriteBuffer m_ReflectedBuffer;     // the reflected environment's bytes
  bool m_bDeleted = false;
  int m_nTableIndex = -1;
  CVantorLightDome* m_pLightDome = nullptr;   // owned; null when the table's dome is used
  CVantorOxDoc* m_pOxDoc = nullptr;           // not owned
  int m_nLightDomeIndex = 0;
  bool m_bUseLightDome = false;               // the light dome's lights take part in rendering

 private:
  // Reads the HDR image record a writer put after the fields, if any.
  bool ReadCarriedHDRI(LX_BinaryArchive& archive);

  bool m_bSkipped = false;
  int m_nMadeHDRIIndex = -1;   // the entry the constructor made
  // The HDR image settings the last Read found after the fields; null when
  // there were none (or of a version this build does not read).
  std::unique_ptr<CVantorHDRI> m_pCarriedHDRI;
};
