// One named environment of the model: a sun, an environment and a
// reflected environment kept under a name, optionally with a light dome,
// and the HDR image environment it uses.
//
// The record holds the engine's own serialised bytes of the three engine
// objects and stores, copies, saves and restores them unchanged; what is
// inside them is the engine's. How the record is captured from and applied
// to an engine document comes with the environments.
//
// Two archive forms:
//   chunk form (documents, environment files): inside a chunk 0x00050000,
//     version 1.0, that the writer's caller begins and Write ends: string
//     name; compressed buffers environment, sun, reflected environment;
//     int sun on; bool has own light dome; int light dome (saved id, or -1);
//     bool light dome on; int alpha channel on; int reserved; int HDR image
//     (saved id, or -1). Read begins and ends the chunk itself.
//   flat form (older documents): chunk version 1.3, then string name; the
//     three compressed buffers; from minor 1 int sun on; from minor 2 the
//     light dome's flat form; from minor 3 bool has own light dome, int
//     light-dome index, bool light dome on, int alpha channel on.
// The light dome and the HDR image are stored by the saved ids their
// tables gave them at the last write (the index itself when the table does
// not exist); reading maps them back (a light dome not found is the table's
// first, an HDR image not found is none).
//
// Readers read into a record just made for the read; they allocate for a
// buffer only what the bytes present can hold.
#pragma once

#include <lattix.h>
#include <ox3objects.h>

class CVantorHDRI;
class CVantorLightDome;
class CVantorOxDoc;

class CVantorNamedEnvironment {
 public:
  CVantorNamedEnvironment() = default;
  virtual ~CVantorNamedEnvironment();
  CVantorNamedEnvironment(const CVantorNamedEnvironment&) = delete;
  CVantorNamedEnvironment& operator=(const CVantorNamedEnvironment&) = delete;

  // Takes the document's sun, environment and reflected environment into
  // the record (comes with the environments).
  void CaptureFromDocument(CVantorOxDoc&) {}

  // The record's own light dome when it has one, else the light-dome
  // table's dome at the record's index; null when neither exists.
  CVantorLightDome* GetLightDome() const;
  // The HDR image table's entry at the record's index, or null.
  CVantorHDRI* GetHDRI() const;

  // Chunk form: writes the fields and ends the chunk the caller began
  // (also after a failed write). True when everything was written.
  bool Write(LX_BinaryArchive& archive) const;
  // Begins the chunk, reads the fields and ends the chunk. False when the
  // chunk is not there, is of another major version or a negative minor
  // (stepped over, nothing read), when a field cannot be read or the chunk
  // does not end cleanly; the fields read before a failure stay.
  bool Read(LX_BinaryArchive& archive);
  // Flat form; WriteFlat writes the record's light dome, or a dome with
  // the product's defaults when it has none. ReadFlat makes the dome read
  // the record's own light dome when the record says it has one.
  bool WriteFlat(LX_BinaryArchive& archive) const;
  bool ReadFlat(LX_BinaryArchive& archive);

  // ---- Fields
  LX_wString m_Name;
  COx3WriteBuffer m_EnvironmentBuffer;   // the engine environment's bytes
  COx3WriteBuffer m_SunBuffer;           // the engine sun's bytes
  int m_nSunOn = 0;
  int m_nAlphaChannelOn = 0;
  int m_nReserved = 0;                   // kept, never interpreted
  int m_nHDRIIndex = 0;
  COx3WriteBuffer m_ReflectedBuffer;     // the reflected environment's bytes
  bool m_bUseLightDome = false;
  int m_nLightDomeIndex = 0;
  CVantorLightDome* m_pLightDome = nullptr;   // owned; null when the table's dome is used
};
