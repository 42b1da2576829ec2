// The run of a render into a rectangle of a viewport, as the render job
// drives it.
//
// Rendering into the viewport (the engine view of the viewport's size, the
// partial image drawn through a display conduit, the pop-up progress bar)
// is not part of this build yet: a run is made but does not start, so the
// job deletes it and the host reports the render as cancelled. What the job
// asks of a run that did start is here so that its end step keeps its
// shape.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>

class COx3DibSection;
class COx3View;
class CQnOxDoc;
class CQnOxRender;

class CQnOxViewportRender {
 public:
  CQnOxViewportRender(CQnOxRender* job, CQnOxDoc* doc, CQuarnView* view, const RECT& rect);
  ~CQnOxViewportRender();
  CQnOxViewportRender(const CQnOxViewportRender&) = delete;
  CQnOxViewportRender& operator=(const CQnOxViewportRender&) = delete;

  // Starts the raytrace into the rectangle; false when it does not start.
  bool Start();
  // The progress bar's text.
  void SetProgressText(const wchar_t* text, bool repaint);
  // False when the run was cancelled.
  bool Finish();

  CQnOxDoc* OxDoc() const { return m_pOxDoc; }
  CQuarnView* HostView() const { return m_pView; }
  COx3View* OxView() const { return m_pOxView; }
  COx3DibSection* ImageSection() const { return m_pImageSection; }
  CQuarnDib& Dib() { return m_Dib; }
  // The client size of the view when the run was set up.
  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }
  // The image DIB is still selected into a device context of the display.
  bool IsDibSelected() const { return m_bDibSelected; }
  void DeselectDib() { m_bDibSelected = false; }

 private:
  CQnOxRender* m_pRender = nullptr;
  CQnOxDoc* m_pOxDoc = nullptr;
  CQuarnView* m_pView = nullptr;
  COx3View* m_pOxView = nullptr;
  COx3DibSection* m_pImageSection = nullptr;
  CQuarnDib m_Dib;
  RECT m_TargetRect{};
  int m_nWidth = 0;
  int m_nHeight = 0;
  bool m_bDibSelected = false;
  bool m_bCancelled = false;
};

// Asks the host to close the render frame of a finished render into a
// viewport.
void PostCloseRenderFrame();
