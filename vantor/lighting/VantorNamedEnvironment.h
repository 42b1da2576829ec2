// One named environment of the model: a sun, an environment and a
// reflected environment kept under a name, optionally with a light dome.
//
// What the record holds beyond its light-dome switch, and how it is captured
// from and applied to an engine document, comes with the environments.
#pragma once

class CVantorOxDoc;

class CVantorNamedEnvironment {
 public:
  CVantorNamedEnvironment() = default;
  virtual ~CVantorNamedEnvironment() = default;

  // Takes the document's sun, environment and reflected environment into
  // the record (its fields come with the environments).
  void CaptureFromDocument(CVantorOxDoc&) {}

  bool m_bUseLightDome = false;
};
