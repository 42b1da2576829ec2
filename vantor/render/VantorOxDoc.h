// The engine document of the product's two render plug-ins.
//
// On top of the engine document base it answers the engine's library
// callbacks with the product's library browser, keeps the product's
// per-document render settings (radiosity background colour, the view to
// render, the projection override, the document light value, the transport
// file, the render resolution), and after every successful change of
// environment, sun, scale, season, ambient, colour bleed or radiosity
// parameters, made by an engine dialog or a setter, it synchronises: the
// ambient light goes back into the host's render settings, the host
// document is marked modified, the current named environment takes the
// environment and the other plug-in's engine document takes a copy of this
// one, so that both plug-ins and the host show one set of settings.
//
// It also writes and reads the two records the plug-in's document data
// keeps for it: the render parameters and the engine document's own bytes.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <memory>
#include <vector>

#include "render/QnOxDoc.h"

class CVantorPlugIn;
class CVantorRenderResolution;

class CVantorOxDoc : public CQnOxDoc {
 public:
  CVantorOxDoc(CQuarnDoc* doc, CVantorPlugIn* plugin);
  // Empties the process-wide decal display box.
  ~CVantorOxDoc() override;
  CVantorOxDoc(const CVantorOxDoc&) = delete;

  // Copies the other document's engine settings, view settings, render
  // resolution, render view, projection override and document light into
  // this one; this document keeps its render method, and when the two
  // methods differ also its ambient values. Nothing when other is this
  // document.
  CVantorOxDoc& operator=(CVantorOxDoc& other);

  // ---- Engine callbacks: library choices
  // The product's library browser for materials (plants) over the parent,
  // starting at the buffers' library and item; on OK the chosen item and
  // library go into the buffers and the answer is 1, else 0 and both stay.
  int UIMaterialLibrary(HWND parent, wchar_t* name, wchar_t* library) override;
  int UIPlantLibrary(HWND parent, wchar_t* name, wchar_t* library) override;
  int UIPlantLibrary(HWND parent, COx3Plant* plant, int flags) override;

  // ---- Engine dialogs and setters, each followed by the synchronisation
  // The environment dialogs take the view angles of the active view when
  // the caller gives none, and none at all when the active view is a plan
  // view (see RunEnvironmentDialog).
  int UIEnvironment(HWND parent, double* viewAngles) override;
  int UIEnvironmentColor(HWND parent, double* viewAngles) override;
  int UIEnvironmentClouds(HWND parent) override;
  int UIEnvironmentImage(HWND parent, double* viewAngles) override;
  int UIEnvironmentHaze(HWND parent) override;
  int UIEnvironmentGroundplane(HWND parent) override;
  int UIReflectedEnvironment(HWND parent, double* viewAngles) override;
  // Also marks the photometric plug-in's radiosity solution out of date
  // when its document computes radiosity.
  int UISunSettings(HWND parent) override;
  COx3Environment* Environment() override;
  int SetEnvironment(const COx3Environment* environment) override;
  COx3Sun* Sun() override;
  int SetSun(const COx3Sun* sun) override;
  int SetScale(double scale) override;
  int SetSeason(int season) override;
  int SetAmbientForSimpleRaytracing(float ambient) override;
  int SetAmbientColorForSimpleRaytracing(const float rgb[3]) override;
  int SetRaytraceAmbient(float ambient) override;
  int SetColorBleed(float bleed) override;
  int SetRadiosityMeshParams(double shooterMax, double receiverMax, double receiverMin, double threshold) override;
  int SetRadiosityDaylightMode(int mode) override;

  // The engine dialog of a kind: 0 environment, 1 environment colour,
  // 2 clouds, 3 background image, 4 haze, 5 ground plane, 6 reflected
  // environment; then the synchronisation and, after a confirmed kind 0 or
  // 1, the host's ambient colour (the unscaled ambient colour for simple ray
  // tracing) and background colour (the environment's). Answers the
  // dialog's result.
  int RunEnvironmentDialog(int kind, HWND parent, double* viewAngles);
  // Runs the synchronisation for the result of a change made elsewhere
  // (light-dome and ambient dialogs): nothing for 0 or during a
  // synchronisation of this document. Without updateOthers the named
  // environment and the other plug-in's document are left alone. Answers
  // the result.
  int SyncChange(int result, bool updateOthers = true);

  // ---- Records of the plug-in's document data
  // The render parameters: anonymous chunk, version 1.1.
  bool WriteRenderParameters(LX_BinaryArchive& archive);
  // Reads the render parameters; the view settings go into scratch (a copy
  // of the document's view settings first) for ReadEngineDocument, the
  // product settings into this document, the radiosity method and the
  // aspect ratio lock where they belong. A missing, damaged or truncated
  // record answers false and changes nothing.
  bool ReadRenderParameters(LX_BinaryArchive& archive, CQnOxViewSettings& scratch);
  // The engine document's own bytes: anonymous chunk, version 1.0, a bool
  // and, when it is true, a compressed buffer.
  bool WriteEngineDocument(LX_BinaryArchive& archive);
  // Reads the engine document's bytes into this document and takes the
  // scratch view settings with them, without synchronising. A damaged
  // record answers false and changes nothing.
  bool ReadEngineDocument(LX_BinaryArchive& archive, const CQnOxViewSettings& scratch);

  // ---- Product settings
  CVantorPlugIn* VantorPlugIn() const { return m_pVantorPlugIn; }
  LX_Color m_RadiosityBackgroundColor{0, 0, 0};
  bool m_bRadiosityWireframe = false;
  LX_UUID m_RenderViewId{};        // nil: the active view
  int m_nProjectionOverride = -1;  // -1: the view's own projection
  bool m_bDocumentLightDefault = false;
  float m_fDocumentLightValue = 2.0f;
  // The synchronisation's guards: set while it runs (and while the engine
  // bytes are read), they stop a second synchronisation of this document.
  bool m_bInUpdate = false;
  bool m_bSyncing = false;
  bool m_bTransportChanged = false;
  // The transport stream the opened model carried when it could not be
  // extracted, as read: written back in its place by a later save with
  // transport data. Empty when there is none.
  std::vector<unsigned char> m_KeptTransport;
  const LX_wString& TransportFileName() const { return m_TransportFileName; }
  // Only a first name is taken.
  void SetTransportFileName(const wchar_t* name);
  // Null only when it could not be allocated.
  CVantorRenderResolution* RenderResolution() const { return m_pRenderResolution.get(); }

 private:
  CVantorPlugIn* m_pVantorPlugIn = nullptr;
  LX_wString m_TransportFileName;
  std::unique_ptr<CVantorRenderResolution> m_pRenderResolution;
};
