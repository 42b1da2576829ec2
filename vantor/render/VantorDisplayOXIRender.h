// Engine image files (.oxi) and HDR images shown in the render window
// without rendering, and the file dialog that names them for opening and
// for the render window's exports.
//
// The image is read into an engine view of the plug-in's engine document;
// a render job of its own then opens the product's render window through
// the host's render framework and hands it that view, whose image the
// window shows as if a render had just finished (post effects included).
// Nothing of the model is translated for it.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>
#include <lattix.h>

#include "render/VantorOxRender.h"

class COx3Doc;
class COx3View;

class CVantorDisplayOXIRender : public CVantorOxRender {
 public:
  CVantorDisplayOXIRender(CQuarnDoc* doc, CVantorPlugIn* plugin);
  // Deletes the engine view when the job still owns it.
  ~CVantorDisplayOXIRender() override;

  // Nothing is translated: the image is all there is.
  bool NeedsGeometryRebuild() override;
  bool NeedsLightRebuild() override;
  // Starts nothing and leaves the scene's change flags alone: the model was
  // not handed over, so what changed in it must still be translated by the
  // next real render.
  bool StartRendering() override;
  // The product's render frame; it takes the job's engine view to show.
  CQuarnSdkRenderFrame* NewRenderFrame(CQuarnDoc& doc) override;
  // No lights.
  CQnOxLight* NewOxLight(const LX_Light& light, CQnOxDoc* doc) override;

  // Reads the file into a new engine view of the engine document and opens
  // the render window on it: the host's command result (0 shown, 1 no
  // active view, 268435455 a result the framework has no command result
  // for, 3 every failure). A file the engine cannot read prints "Unable to
  // read the image file "<path>"" first. The engine view is deleted on every
  // way out that did not hand it to a window.
  CQuarnCommand::result ShowImage(const CQuarnCommandContext& context, const LX_wString& path, COx3Doc* oxDoc);

  const LX_wString& ImagePath() const { return m_ImagePath; }
  int ImageWidth() const { return m_nImageWidth; }
  int ImageHeight() const { return m_nImageHeight; }
  const CQuarnDib& ImageBitmap() const { return m_ImageBitmap; }
  COx3View* OxView() const { return m_pOxView; }

 private:
  void DeleteOxView();

  LX_wString m_ImagePath;
  int m_nImageWidth = 0;
  int m_nImageHeight = 0;
  CQuarnDib m_ImageBitmap;   // a 24-bit copy of the image read
  COx3View* m_pOxView = nullptr;   // owned until the render frame takes it
};

// Shows an engine image or HDR file in a new render window of the plug-in
// whose engine document is given (else the active one: the current, else
// the first; see CVantorDisplayOXIRender::ShowImage). 3 without an engine
// document, for an empty path or without a plug-in.
CQuarnCommand::result DisplayOXIImage(const LX_wString& path, COx3Doc* oxDoc, const CQuarnCommandContext& context);

// The dialog for an engine image or HDR file. The path is the starting name
// (empty: the last one of its kind in this process) and receives the chosen
// file; false, with nothing changed, when the dialog is cancelled.
bool GetOXIFileName(LX_wString& path, bool open, bool hdr);

// The engine image loader's format number for a file: 1 for ".oxi" (in any
// case), 2 for anything else (Radiance HDR).
int OXIFileFormat(const wchar_t* path);
