// The render view window: the child of the render frame that shows the
// image.
//
// It makes the engine view of the render from the host viewport
// (PrepareEngineView), adds a temporary default light when the scene has
// none, starts the engine's raytrace with a progress callback and an
// optional sub-rectangle (StartRaytrace), turns the engine's reports into
// status texts and repaints, and at the end turns the engine's image into
// a host DIB (BuildImageDib): in memory, or through the file hand-over when
// memory is short. It answers pixel queries on the image.
//
// The engine reports from its raytrace thread through one callback, which
// sends WM_USER+101 (the pause check; the engine waits for the answer) and
// posts WM_USER+100 (stage in wParam, percent in lParam). All of this
// window's state therefore changes on the host's user-interface thread.
//
// The product's view window (CVantorRenderViewWnd) adds the post-effect
// image, the alpha switch and point picking.
#pragma once

#include <QuarnSdk.h>
#include <afxwin.h>

#include <atomic>
#include <memory>

class CQnOxDoc;
class CQnOxLight;
class CQnOxRender;
class CQnOxRenderFrame;
class CQnOxRenderViewWnd;
class CQnOxRenderViewWndCreateQuarnDibAndFreeOxView;
class CQnRenderPlugIn;
class CQuarnView;
class COx3View;

// Window messages of the engine's reports.
constexpr UINT WM_QNOX_RENDER_PROGRESS = WM_USER + 100;
constexpr UINT WM_QNOX_RENDER_PAUSE_CHECK = WM_USER + 101;

class CQnOxRenderViewWnd : public CQuarnSdkRenderViewWnd {
  DECLARE_DYNAMIC(CQnOxRenderViewWnd)
 public:
  explicit CQnOxRenderViewWnd(CQnOxRenderFrame* frame);
  // Removes the temporary light and deletes the engine view; the hand-over
  // deletes its temporary files.
  ~CQnOxRenderViewWnd() override;

  // ---- Host view-window operations
  // Makes the engine view (once) and the temporary light, then fits the
  // frame to the image. True when the engine view exists.
  bool PrepareEngineView() override;
  bool WantsHostRedrawTimer() override;
  void OnRenderAborted() override;
  void OnRaytraceEnded() override;
  void OnRenderCompleted() override;
  bool BuildImageDib() override;
  bool GetPixelChannels(int x, int y, float color[3], float* alpha, float triple1[3], float triple2[3],
                        float* depth, unsigned short* materialIndex) override;

  // ---- The raytrace
  // Starts the engine's raytrace once (a pre-loaded image completes at
  // once); false when it did not start.
  bool StartRaytrace();
  // The engine's fractions (y from the bottom) of a region rectangle in a
  // host view's client area of the given size; false for an empty client.
  static bool RegionFractions(SIZE client, const RECT& region, double& x0, double& y0, double& x1, double& y1);
  // The engine's progress callback; data is the view window.
  static int RenderProgressCallback(int stage, double fraction, void* data);
  // The wait cursor while on; answers the previous state.
  bool SetBusy(bool on);
  bool IsBusy() const { return m_bBusy; }
  // True while the engine view or the hand-over's files hold the pixels.
  bool HasPixelData() const;

  // ---- The temporary default light
  void AddTemporaryLight();
  void RemoveTemporaryLight();
  CQnOxLight* TemporaryLight() const { return m_pTemporaryLight; }

  // ---- The image hand-over through temporary files (memory is short)
  bool HandOverImage(bool alpha, int width, int height);
  // Rebuilds the DIB from the hand-over's image file.
  bool CreateDibFromFile();
  bool IsHandingOver() const { return m_bHandingOver; }
  // The host keeps processing messages while the image is handed over, yet
  // the hand-over's worker reads this window's engine view: a close of the
  // frame then waits. Answers true when a hand-over runs; the close is
  // posted to the frame again once the hand-over has ended.
  bool PostponeCloseDuringHandOver();

  // ---- Stop and pause (see the section at the end of the .cpp)
  // True when this call stopped the raytrace.
  virtual bool StopRaytrace();

  // ---- Display and zoom (see the section at the end of the .cpp)
  // Sets the display zoom (1, 2..10 in, -2..-10 out); false when it is the
  // current one or nothing can be zoomed.
  virtual bool SetZoom(int zoom);
  // The engine view's zoom, or the recorded one without an engine view.
  int CurrentZoom() const;
  // The environment's background colour, or the system window colour.
  COLORREF GetBackgroundColor() const;
  // A scroll of one bar as WM_HSCROLL / WM_VSCROLL asks (SB_ code, and the
  // position for SB_THUMBTRACK): nothing while the engine ray traces; the
  // image is drawn at once and the engine view panned.
  void Scroll(bool vertical, UINT code, UINT trackPosition);
  // The engine view's pan on one axis from a scroll position, so that its
  // own drawing shows what the scroll bars show.
  void PanEngineView(int position, bool vertical);
  // The zoom a wheel turn gives from the zoom shown: forwards (delta > 0)
  // from -1 or -2 to 1, else one up; backwards from 0 or 1 to -2, else one
  // down; never beyond -10 .. 10.
  static int WheelZoom(int recorded, int delta);
  // Maps a client point to the image pixel painted there, through the zoom,
  // the scroll positions and the centring of the paint (row 0 at the top,
  // or at the bottom with flipY); false, point unchanged, outside the image
  // or without an engine view.
  bool ClientToImagePoint(POINT& point, bool flipY) const;
  // The image size of the engine view, or of the hand-over's files.
  bool ImageSize(int& width, int& height) const;
  int HorzPage() const { return m_nHorzPage; }
  int VertPage() const { return m_nVertPage; }
  int HorzRange() const { return m_nHorzRange; }
  int VertRange() const { return m_nVertRange; }
  int HorzPos() const { return m_nHorzPos; }
  int VertPos() const { return m_nVertPos; }

  // ---- State
  CQnOxRenderFrame* OxRenderFrame() const;
  CQnOxRender* OxRender() const;
  CQnRenderPlugIn* OxRenderPlugIn() const;
  CQnOxDoc* OxDoc() const;
  COx3View* OxView() const { return m_pOxView; }
  // Hands the window an engine view (it takes ownership; a view it had is
  // deleted). With preLoaded the view holds a finished image and no
  // raytrace runs.
  void SetOxView(COx3View* view, bool preLoaded);
  // The engine view without deleting it (the caller takes ownership).
  COx3View* DetachOxView();
  CQuarnDib& ImageDib() { return m_ImageDib; }
  const CQuarnDib& ImageDib() const { return m_ImageDib; }
  bool HasDib() const { return m_ImageDib.HasBitmap(); }
  // The picture shown is the one last saved: set by a save, cleared by
  // every build of the DIB (the render's end, post effects, exposure).
  bool IsImageSaved() const { return m_bImageSaved; }
  void SetImageSaved() { m_bImageSaved = true; }
  CQnOxRenderViewWndCreateQuarnDibAndFreeOxView* HandOver() const { return m_pHandOver.get(); }

  bool IsStarted() const { return m_bStarted; }
  bool IsAborted() const { return m_bAborted; }
  bool IsCompleted() const { return m_bCompleted; }
  bool IsStopped() const { return m_bStopped; }
  bool IsStoppable() const { return m_bStoppable; }
  bool IsStopPending() const { return m_bStopPending; }
  bool IsPreLoaded() const { return m_bPreLoaded; }
  bool IsPauseRequested() const { return m_bPauseRequested; }
  int FitZoom() const { return m_nFitZoom; }
  void SetFitZoom(int zoom) { m_nFitZoom = zoom; }
  int RecordedZoom() const { return m_nRecordedZoom; }
  void RecordZoom(int zoom) { m_nRecordedZoom = zoom; }
  DWORD RepaintInterval() const { return m_nRepaintInterval; }
  float MinimumDepth() const { return m_fMinimumDepth; }
  float MaximumDepth() const { return m_fMaximumDepth; }
  const RECT& SourceRect() const { return m_SourceRect; }
  const RECT& DestinationRect() const { return m_DestinationRect; }

 protected:
  // The projection override handed to the engine view of a whole-view
  // render; -1 lets the viewport decide.
  virtual int EngineProjectionOverride() const;
  // The host view whose clipping planes and focus the engine view takes;
  // null for a frame that renders no particular viewport.
  virtual CQuarnView* RenderHostView() const;
  // The engine environment asks for an alpha channel.
  bool AlphaWanted() const;
  // Stops a running raytrace and answers the engine's reports until it has
  // ended (the engine view may be deleted afterwards).
  void EndEngineRaytrace();
  // Clears the render job's in-render-loop flag: the framework's render
  // loop ends.
  void TellRenderLoopOver();
  // The render job's failure: no memory for the frame's image (or no room
  // for the engine's threads).
  void NoteOutOfMemory();
  // Copies the engine image into the DIB made for it.
  void FillDibFromEngineView(bool alpha, int width, int height);
  // Draws the host's wires into the DIB when the render settings ask for
  // them.
  void DrawWires();
  // The DIB's resolution from the document's resolution record.
  void SetDibResolution();

  // Draws the image at the current zoom and scroll positions and records
  // the source and destination rectangles.
  void PaintImage(CDC& dc);

  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg LRESULT OnRenderProgress(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPauseCheck(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

  CQnOxLight* m_pTemporaryLight = nullptr;   // owned
  COx3View* m_pOxView = nullptr;             // owned
  bool m_bLightRemoved = false;
  bool m_bStarted = false;
  bool m_bAborted = false;
  bool m_bCompleted = false;
  CQuarnDib m_ImageDib;
  int m_nFitZoom = 1;
  int m_nHorzPage = 0, m_nVertPage = 0;
  int m_nHorzRange = 0, m_nVertRange = 0;
  int m_nHorzPos = 0, m_nVertPos = 0;
  bool m_bZoomChanging = false;
  int m_nRecordedZoom = 1;
  DWORD m_nLastRepaintTick = 0;
  DWORD m_nRepaintInterval = 3000;
  bool m_bStopped = false;
  bool m_bStoppable = true;
  bool m_bStopPending = false;
  int m_nStopAttempts = 0;
  bool m_bPreLoaded = false;
  std::unique_ptr<CQnOxRenderViewWndCreateQuarnDibAndFreeOxView> m_pHandOver;
  float m_fMinimumDepth = 0.0f;
  float m_fMaximumDepth = 0.0f;
  bool m_bBusy = false;
  // A file hand-over runs: its worker alone uses the engine view.
  bool m_bHandingOver = false;
  // The frame was asked to close during the hand-over.
  bool m_bClosePostponed = false;
  bool m_bPauseRequested = false;
  bool m_bImageSaved = false;
  HCURSOR m_hWaitCursor = nullptr;
  RECT m_SourceRect{};
  RECT m_DestinationRect{};
  // The window the engine's reports go to while it ray traces (read by the
  // engine's thread).
  std::atomic<HWND> m_hEngineTarget{nullptr};
};
