// Rendering into a rectangle of a viewport.
//
// The render job makes one CQnOxViewportRender run when the host asks for
// a render into a view (StartRenderingInWindow). The run builds an engine
// view of the viewport's size, ray traces only the rectangle, shows the
// partial image in the viewport through a display conduit while the engine
// works, and shows a thin red pop-up progress bar just below the rectangle.
// The job's end step copies the finished image (with the host's wires)
// into the run's DIB, which the conduit then shows instead of the partial
// image, and asks the run to Finish, which may play the render-complete
// sound.
//
// Threads. The engine calls ViewportRenderCallback on its raytrace thread.
// The callback only answers there (0 for a cancel or out of memory, which
// it records at once, 1 otherwise) and posts the record to the
// user-interface thread, where the run moves the bar, copies the engine's
// image into the section, redraws the view and gives it the focus back;
// after the copy of a complete pass, a cancel or out of memory it tells the
// job that its render loop is over. The section is written only on that
// thread, so the conduit, which runs there too, never reads a half-copied
// image. Records still queued when the run is torn down are dropped; the
// engine view is deleted (its threads stopped and joined) before the queue
// goes.
#pragma once

#include <QuarnSdk.h>
#include <afxwin.h>

#include <atomic>

class COx3DibSection;
class COx3Doc;
class COx3View;
class CQnOxDoc;
class CQnOxLight;
class CQnOxRender;
class CQnOxViewportRender;
class CQnPopUpProgressWnd;

// Draws the run's image into its viewport's finished frame: the DIB once
// the job has made it, else the section with the partial image.
class CQnRenderWindowDisplayConduit : public CQuarnDisplayConduit {
 public:
  explicit CQnRenderWindowDisplayConduit(CQnOxViewportRender* run);
  bool ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel, bool& terminate) override;

 private:
  CQnOxViewportRender* m_pRun = nullptr;
};

class CQnOxViewportRender {
 public:
  // rect: the rectangle to render, in the view's client pixels.
  CQnOxViewportRender(CQnOxRender* job, CQnOxDoc* doc, CQuarnView* view, const RECT& rect);
  ~CQnOxViewportRender();
  CQnOxViewportRender(const CQnOxViewportRender&) = delete;
  CQnOxViewportRender& operator=(const CQnOxViewportRender&) = delete;

  // Shows the bar, starts the raytrace of the rectangle and enables the
  // conduit; false when the engine does not start (for want of memory or
  // of room for its thread, noted as the render job's failure).
  bool Start();
  // What a run holds for each pixel of its view while it renders, for an
  // engine document (its environment may ask for alpha).
  static ULONGLONG BytesPerPixel(COx3Doc* doc);
  // The bar's text (shown when not empty); with repaint the bar is painted
  // at once. The focus goes back to the view.
  void SetProgressText(const wchar_t* text, bool repaint);
  // The bar's position, fraction 0..1.
  void SetProgressFraction(double fraction);
  // False when the run was cancelled; otherwise plays the render-complete
  // sound when it is on and the run took longer than its minimum, in whole
  // seconds.
  bool Finish();

  // What the user-interface thread does with one engine report.
  void OnProgress(int stage, double fraction);

  CQnOxRender* RenderJob() const { return m_pRender; }
  CQnOxDoc* OxDoc() const { return m_pOxDoc; }
  CQuarnView* HostView() const { return m_pView; }
  COx3View* OxView() const { return m_pOxView; }
  COx3DibSection* ImageSection() const { return m_pImageSection; }
  CQuarnDib& Dib() { return m_Dib; }
  const RECT& TargetRect() const { return m_TargetRect; }
  const RECT& ClientRect() const { return m_ClientRect; }
  // The client size of the view when the run was set up.
  int Width() const { return m_ClientRect.right - m_ClientRect.left; }
  int Height() const { return m_ClientRect.bottom - m_ClientRect.top; }
  void Fractions(double& x0, double& y0, double& x1, double& y1) const { x0 = m_x0, y0 = m_y0, x1 = m_x1, y1 = m_y1; }
  bool IsCancelled() const { return m_bCancelled.load(); }
  bool CompletePassShown() const { return m_bCompletePassShown; }
  bool ConduitOn() const { return m_bConduitOn; }
  CQnRenderWindowDisplayConduit& Conduit() { return m_Conduit; }
  CQnPopUpProgressWnd* ProgressWnd() const { return m_pPopUpProgress; }
  CQnOxLight* TemporaryLight() const { return m_pTemporaryLight; }
  unsigned int StartTick() const { return m_nStartTick; }
  // The finished DIB has not been shown yet (the job shows it once).
  bool IsDibSelected() const { return m_bDibSelected; }
  void DeselectDib() { m_bDibSelected = false; }

  // The rectangle as fractions of a client area for the engine: y counts
  // from the bottom, and the right and top edges reach 16 pixels further,
  // never past 1. False for an empty client area.
  static bool RenderFractions(const RECT& client, const RECT& target, double& x0, double& y0, double& x1,
                              double& y1);
  // The bar's screen rectangle below the target (client coordinates of a
  // view whose client origin is at viewOrigin on the screen): as wide as
  // the target but at least as wide as the text, centred on it, text height
  // + 8 high; kept inside the main window's client area (screen
  // coordinates) by aligning it with the target's left or right edge.
  static RECT ProgressBarRect(const RECT& target, SIZE text, POINT viewOrigin, const RECT& mainClient);

 private:
  friend int ViewportRenderCallback(int stage, double fraction, void* run);
  void OpenProgressBar();
  // Copies the engine's image into the section and redraws the view; true
  // when there was an image to copy.
  bool ShowPartialImage();
  static LRESULT CALLBACK SinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  CQnOxRender* m_pRender = nullptr;
  CQnOxDoc* m_pOxDoc = nullptr;
  CQuarnView* m_pView = nullptr;
  COx3View* m_pOxView = nullptr;               // owned
  COx3DibSection* m_pImageSection = nullptr;   // owned
  CQuarnDib m_Dib;
  RECT m_TargetRect{};
  RECT m_ClientRect{};
  CQnOxLight* m_pTemporaryLight = nullptr;     // owned
  double m_x0 = 0, m_y0 = 0, m_x1 = 1, m_y1 = 1;
  LX_Xform m_ViewportXform;
  std::atomic<bool> m_bCancelled{false};
  bool m_bCompletePassShown = false;
  bool m_bConduitOn = false;
  CQnRenderWindowDisplayConduit m_Conduit;
  CQnPopUpProgressWnd* m_pPopUpProgress = nullptr;   // the window owns it
  unsigned int m_nStartTick = 0;
  bool m_bDibSelected = true;
  // The hidden window the engine's reports are posted to.
  HWND m_hSink = nullptr;
};

// The engine's progress function of a run (data: the run). Called on the
// engine's raytrace thread.
int ViewportRenderCallback(int stage, double fraction, void* run);

// Asks the host to close the render frame of a finished render into a
// viewport.
void PostCloseRenderFrame();
