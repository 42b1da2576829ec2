// One HDR image environment: an image that surrounds the scene and, through
// a light dome of its own, lights it.
//
// Record form: chunk 0x20000 version 1.0 holding a chunk 0x40008000
// version 1.3 (bool enabled, string file, double multipliers A and B, int
// saved id, bool has own dome, from minor 1 double rotation, double blur
// amount, int blur samples, from minor 2 int projection (only 5 and 6 are
// taken), from minor 3 double transparency (clamped to 0..1)) and a chunk
// 0x40008000 version 1.0 holding the own dome's chunk form when there is
// one.
#pragma once

#include <lattix.h>

class COx3Doc;
class CVantorLightDome;

class CVantorHDRI {
 public:
  // Defaults, with an own dome made for the document (see Reset).
  explicit CVantorHDRI(COx3Doc* doc);
  ~CVantorHDRI();
  CVantorHDRI(const CVantorHDRI&) = delete;
  CVantorHDRI& operator=(const CVantorHDRI&) = delete;

  // Switched off, no file, both multipliers the default for no file; with
  // the record's document (else the current one), a new own dome of 10 x 6
  // down and 5 x 1 up lights, both outputs 5.0 (without one the dome stays
  // as it is).
  void Reset();
  // The multiplier for an image file (the record's own file when none is
  // given): 1.0 for an engine image (".oxi"), else 683.0.
  double DefaultMultiplier(const wchar_t* fileName = nullptr) const;
  bool IsActive() const { return m_pLightDome != nullptr && m_bEnabled; }
  // Every setting of another record, its dome's too (the dome keeps its
  // own name, which names the record); the record is marked modified.
  void TakeSettingsOf(const CVantorHDRI& other);

  // Another file (without regard to case) is a change; when the record had
  // a file, the multipliers become the new file's default. The record is
  // marked modified and changed in every case.
  void SetFileName(const wchar_t* fileName);
  // Answers the value given when nothing changes; else true when it was
  // switched off, false when it was switched on.
  bool SetEnabled(bool enabled);
  // Answer the previous value; a negative blur amount is stored as 0.
  double SetRotation(double radians);
  double SetBlurAmount(double amount);
  // Marks the host's active document modified and has every render plug-in
  // rebuild its lights at the next render.
  void NotifyChanged();

  // The record form; a successful write clears the modified flag. Reading
  // starts from Reset. A record holding a chunk of another major version
  // (its own chunks or its dome's) is stepped over: true, and WasSkipped
  // tells; what was read before is no record of this build's.
  bool Write(LX_BinaryArchive& archive);
  bool Read(LX_BinaryArchive& archive);
  bool WasSkipped() const { return m_bSkipped; }

  // ---- Fields, in this order
  bool m_bModified = false;
  bool m_bEnabled = false;
  double m_dMultiplierA = 683.0;
  double m_dMultiplierB = 683.0;
  double m_dRotation = 0.0;
  double m_dBlurAmount = double(0.1f);
  double m_dTransparency = 0.0;
  int m_nProjection = 7;   // 5 latitude-longitude, 6 light probe, 7 chosen by the image's shape
  int m_nBlurSamples = 8;
  LX_wString m_FileName;
  CVantorLightDome* m_pLightDome = nullptr;   // owned
  COx3Doc* m_pOxDoc = nullptr;                // not owned
  int m_nTableIndex = -1;
  int m_nSavedId = -1;
  bool m_bTemporary = false;

 private:
  // Reads the two chunks inside the record's own.
  bool ReadContent(LX_BinaryArchive& archive);

  bool m_bSkipped = false;
};
