// One HDR image environment: an image that surrounds the scene and, through
// a light dome of its own, lights it.
//
// Its storage in the model, its table operations and its dialog come with
// the HDR image environments; what exists here is the record the render
// bridge reads.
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

  // Switched off, no file, both multipliers the default for no file; with a
  // document, a new own dome of 10 x 6 down and 5 x 1 up lights, both
  // outputs 5.0 (without one the dome stays as it is).
  void Reset();
  // The multiplier for an image file (the record's own file when none is
  // given): 1.0 for an engine image (".oxi"), else 683.0.
  double DefaultMultiplier(const wchar_t* fileName = nullptr) const;
  bool IsActive() const { return m_pLightDome != nullptr && m_bEnabled; }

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
};
