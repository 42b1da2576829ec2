// One named environment of the model: a sun, an environment and a
// reflected environment kept under a name, optionally with a light dome,
// and the HDR image environment it uses.
//
// What the record holds beyond its light-dome and HDR image links, and how
// it is captured from and applied to an engine document, comes with the
// environments.
#pragma once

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
  // the record (its fields come with the environments).
  void CaptureFromDocument(CVantorOxDoc&) {}

  // The record's own light dome when it has one, else the light-dome
  // table's dome at the record's index; null when neither exists.
  CVantorLightDome* GetLightDome() const;
  // The HDR image table's entry at the record's index, or null.
  CVantorHDRI* GetHDRI() const;

  bool m_bUseLightDome = false;
  int m_nLightDomeIndex = 0;
  int m_nHDRIIndex = 0;
  CVantorLightDome* m_pLightDome = nullptr;   // owned; null when the table's dome is used
};
