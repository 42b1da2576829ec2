// The host's render framework.
//
// A render plug-in makes one render job (a CQuarnSdkRenderEx subclass) per
// render request and hands it to the framework with RenderEx (the image is
// shown in a render window) or RenderWindowEx (a region is rendered into a
// view). The framework drives the job through its virtual operations, in
// this order:
//
//   RenderEx        NeedsGeometryRebuild, NeedsLightRebuild; when the
//                   geometry is to be rebuilt, for every visible object of
//                   the document IncludeObjectMeshes, then AddObjectMeshes
//                   for each of its render meshes whatever that answered
//                   (false says that the job does not render the object by
//                   its meshes; a job that turns the object into something
//                   of its own, a plant or RPC content, still needs them);
//                   when the lights are to be rebuilt, AddHostLight for
//                   every visible light (hidden ones too when the render
//                   settings use hidden lights); StartRendering;
//                   NewRenderFrame. The frame gets its window (the caption,
//                   the icon id and the image size given to RenderEx; see
//                   CQuarnSdkRenderFrame), is shown and told to start
//                   (the frame's StartRendering). Then the render loop:
//                   while IsRenderLoopActive answers true, the frame's
//                   window exists and the frame's StopRendering was not
//                   called, the host processes its messages (Wait). When
//                   the loop ends through that StopRendering while the job
//                   still answers true, the view window hears of it
//                   (OnRaytraceEnded). The frame stays open after RenderEx
//                   returns; it forgets the job when the job is deleted.
//   RenderWindowEx  the same up to the lights; StartRendering (false:
//                   render_cancel, nothing else); StartRenderingInWindow; then
//                   the render loop: while IsRenderLoopActive answers true
//                   the host processes its messages (Wait); Escape pressed
//                   in the view during the loop calls StopRendering (once).
//                   After the loop, UpdateRenderInWindow is called once; its
//                   answer false makes the result render_cancel.
//
// A block reference (CQuarnInstanceObject) is asked about first
// (IncludeObjectMeshes with the reference itself); then every visible
// object of its definition is handed over in its place: nested references
// recursively, each other object asked with IncludeObjectMeshes and handed
// with AddObjectMeshes, its meshes moved into the world (an object
// that cannot have a render mesh, such as a point, once with an empty
// mesh, so that a job can render it its own way), its object reference carrying the instance path (see
// CQuarnObjRef::GetInstanceTransformation) and its material resolved along
// that path (CQuarnObjRef::ObjectMaterial).
//
// ProcessGeometryTableEx is the object hand-over alone; a job may call it for
// a pass of its own. An image size of 0 x 0 takes the size of the document's
// render settings while their custom-size flag (m_bCustomImageSize) is on,
// else the active view's client size. ElapsedTime is the duration of the last RenderEx or
// RenderWindowEx in seconds, by the host's clock.
#pragma once

#include <afxext.h>
#include <afxwin.h>

#include <lattix.h>

#include <vector>

#include "quarn/QuarnCommand.h"
#include "quarn/QuarnDib.h"

class CQuarnDoc;
class CQuarnInstanceObject;
class CQuarnLight;
class CQuarnObjRef;
class CQuarnRenderPlugIn;
class CQuarnView;

class CQuarnSdkRender;
class CQuarnSdkRenderViewWnd;

// A render window: a frame with a status bar and one view window (its pane,
// CQuarnSdkRenderViewWnd) that shows the image. The job makes the object
// (NewRenderFrame); the framework then
//   1. hands it the job, the plug-in, the document and the image size and
//      makes its window (CreateRenderFrame). While the window is created
//      (WM_CREATE) the frame makes its status bar, asks CreateRenderViewWnd
//      for the view window object, makes the view's window (a child of the
//      image size, id AFX_IDW_PANE_FIRST, View taken from the job's view)
//      and calls the view's PrepareEngineView;
//   2. shows the window (its first WM_SHOWWINDOW);
//   3. calls StartRendering;
//   4. runs its render loop (see CQuarnSdkRenderEx::RenderEx).
// The window owns the frame object (it is deleted when the window is
// destroyed) and the frame owns its view window object (deleted with the
// frame, unless a derived frame deleted it before).
class CQuarnSdkRenderFrame : public CFrameWnd {
  DECLARE_DYNAMIC(CQuarnSdkRenderFrame)
 public:
  CQuarnSdkRenderFrame();
  explicit CQuarnSdkRenderFrame(CQuarnDoc& doc);
  ~CQuarnSdkRenderFrame() override;

  // A top-level window (owned by the host's main window) with the caption
  // and a view window of the size; false when the window cannot be made.
  // The frame is not shown yet.
  virtual bool CreateRenderFrame(const wchar_t* caption, UINT iconId, SIZE size);
  UINT IconId() const { return m_icon_id; }

  // ---- The render window's operations (defaults of a frame without an
  // engine: a plain view window, nothing to start, stop, copy or save)
  // The view window object, not yet a window; null fails the creation.
  virtual CQuarnSdkRenderViewWnd* CreateRenderViewWnd();
  virtual bool StartRendering();
  virtual bool IsRendering();
  // The host's stop: the framework's render loop ends (see RenderEx).
  virtual void StopRendering();
  virtual bool CopyImageToClipboard();
  virtual bool SaveImageToFile(const wchar_t* fileName);
  // True when the window may close.
  virtual bool QuerySaveImage();
  virtual bool SaveImageAs(bool flag);

  // ---- The status bar (one pane)
  void QuarnSetMessageText(const wchar_t* text);
  CStatusBar& StatusBar() { return m_wndStatusBar; }

  // ---- What the framework hands the frame
  CQuarnSdkRenderViewWnd* RenderViewWnd() const { return m_pRenderViewWnd; }
  // The job while it lives (null once it is deleted).
  CQuarnSdkRender* Render() const { return m_pRender; }
  CQuarnRenderPlugIn* RenderPlugIn() const { return m_pRenderPlugIn; }
  CQuarnDoc* Document() const { return m_pDocument; }
  int ImageWidth() const { return m_nImageWidth; }
  int ImageHeight() const { return m_nImageHeight; }
  // The host's main window, whose caption a render window may borrow.
  HWND QuarnWnd() const { return m_hQuarnWnd; }
  // Nonzero: the window closes without asking to save its image (the
  // render was not started by the person at the screen: a command-line
  // form or batch context).
  int NoSaveQuery() const { return m_bNoSaveQuery; }

  // The render windows that are open (their window exists), oldest first.
  // A frame joins the list when its window is created and leaves it when
  // the window is destroyed.
  static std::vector<CQuarnSdkRenderFrame*> OpenFrames();

 protected:
  void PostNcDestroy() override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnClose();

  DECLARE_MESSAGE_MAP()

  CQuarnSdkRenderViewWnd* m_pRenderViewWnd = nullptr;
  CQuarnSdkRender* m_pRender = nullptr;
  CQuarnRenderPlugIn* m_pRenderPlugIn = nullptr;
  CQuarnDoc* m_pDocument = nullptr;
  int m_nImageWidth = 0;
  int m_nImageHeight = 0;
  HWND m_hQuarnWnd = nullptr;
  // The host's icon slot; the icon in it is destroyed with the frame.
  HICON m_hIcon = nullptr;
  int m_bNoSaveQuery = 0;

 private:
  friend class CQuarnSdkRender;
  friend class CQuarnSdkRenderEx;
  friend class CQuarnSdkRenderViewWnd;

  CStatusBar m_wndStatusBar;
  UINT m_icon_id = 0;
  bool m_bHostStop = false;   // StopRendering asked the render loop to end
};

// The window a render frame shows its image in. The host gives it its frame
// and the viewport settings of the render (View); a render plug-in derives
// from it and overrides the operations below, which the framework and the
// frame call.
class CQuarnSdkRenderViewWnd : public CWnd {
  DECLARE_DYNAMIC(CQuarnSdkRenderViewWnd)
 public:
  explicit CQuarnSdkRenderViewWnd(CQuarnSdkRenderFrame* frame);
  ~CQuarnSdkRenderViewWnd() override;

  // Called once the window exists, before the frame is shown. The default
  // does nothing and answers true.
  virtual bool PrepareEngineView();
  // While it answers true the framework's render loop repaints the window
  // about once a second. The default answers false.
  virtual bool WantsHostRedrawTimer();
  virtual void OnRenderAborted();
  // The framework ended its render loop while the job still rendered (a
  // host stop, see RenderEx).
  virtual void OnRaytraceEnded();
  virtual void OnRenderCompleted();
  // The image as a host DIB; the default has none (false).
  virtual bool BuildImageDib();
  // One pixel of the image (row 0 at the bottom); any output may be null.
  // The default has no image (false).
  virtual bool GetPixelChannels(int x, int y, float color[3], float* alpha, float triple1[3], float triple2[3],
                                float* depth, unsigned short* materialIndex);

  // The host's wires of the frame's document as View sees them, drawn into
  // the DIB (its size is the picture's size). With renderSettings only the
  // kinds the document's render settings switch on (points, curves,
  // isocurves, mesh edges, annotation; the objects of this host's documents
  // are meshes, so only mesh edges have wires), else every visible object's
  // mesh edges. Each wire has its object's display colour. False without a
  // DIB, document or usable view.
  bool DrawWiresInDIB(CQuarnUiDib& dib, bool renderSettings);
  // The same wires as two new 24-bit DIBs of the frame's image size: a
  // coverage DIB (white where a wire is, black elsewhere) and the wires'
  // colours (black elsewhere).
  bool GetWireframeCompositeDIBs(CQuarnUiDib& coverage, CQuarnUiDib& colors, bool renderSettings);

  CQuarnSdkRenderFrame* RenderFrame() const { return m_pRenderFrame; }

  // The viewport settings of the render.
  LX_ModelView View;

 protected:
  // The frame owns the object: nothing is deleted here.
  void PostNcDestroy() override;

  // Esc asks the frame to stop rendering (StopRendering).
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);

  DECLARE_MESSAGE_MAP()

  CQuarnSdkRenderFrame* m_pRenderFrame = nullptr;
};

// The host's wires (see CQuarnSdkRenderViewWnd::DrawWiresInDIB) of a
// document as a view sees them, scaled to width x height, drawn into a DIB
// of that size.
bool QuarnRenderDrawWiresInDIB(CQuarnDoc* doc, const LX_ModelView& view, int width, int height, CQuarnUiDib& dib,
                               bool renderSettings);

class CQuarnSdkRender {
 public:
  enum RenderReturnCodes {
    render_ok = 0,
    render_cancel = 1,            // the job declined to start
    render_no_active_view = 2,    // nothing to render from
    render_failed = 3,            // no render frame, or its window failed
  };

  CQuarnSdkRender(CQuarnDoc* doc, CQuarnRenderPlugIn* plugin);
  virtual ~CQuarnSdkRender();
  CQuarnSdkRender(const CQuarnSdkRender&) = delete;
  CQuarnSdkRender& operator=(const CQuarnSdkRender&) = delete;

  // ---- What the framework asks and hands the job (defaults: rebuild
  // everything, take everything, start, no frame)
  virtual bool NeedsGeometryRebuild() { return true; }
  virtual bool NeedsLightRebuild() { return true; }
  virtual bool IncludeObjectMeshes(const CQuarnObjRef& object) { return true; }
  virtual bool AddObjectMeshes(const CQuarnObjRef& object, const LX_Material& material, const LX_Mesh& mesh) {
    return true;
  }
  virtual bool AddHostLight(const CQuarnLight& light) { return true; }
  virtual bool StartRendering() { return true; }
  // A new render window for the document (not yet a window), or null.
  virtual CQuarnSdkRenderFrame* NewRenderFrame(CQuarnDoc& doc) { return nullptr; }
  virtual bool StartRenderingInWindow(CQuarnView* view, const RECT& rect) { return false; }
  virtual bool UpdateRenderInWindow() { return false; }
  virtual bool IsRenderLoopActive() { return false; }
  virtual void StopRendering() {}

  // Hands every visible object's render meshes to the job; answers how many
  // meshes were handed over.
  int ProcessGeometryTableEx();

  CQuarnDoc* Document() const { return m_doc; }
  CQuarnRenderPlugIn* PlugIn() const { return m_plugin; }
  // The document's active view when the job was made (null without one);
  // a job may pick another view to render (m_view) before the lights are
  // handed over.
  CQuarnView* View() const { return m_view; }
  // The command context of the running RenderEx or RenderWindowEx (the
  // last one once it returned; a default context before).
  const CQuarnCommandContext& Context() const { return m_context; }
  // The render window made for this job while both live, else null.
  CQuarnSdkRenderFrame* Frame() const { return m_frame; }
  double ElapsedTime() const { return m_elapsed; }
  // The host's text for a result code.
  void RenderReturnCodesToString(int code, LX_wString& text) const;

 protected:
  // The steps both entries share, up to and including the lights.
  void HandOverScene();
  // The objects of a reference's block, moved by xform into the world;
  // path ends with the reference.
  int HandOverInstance(const CQuarnInstanceObject& reference, std::vector<const CQuarnInstanceObject*>& path,
                       const LX_Xform& xform);

  CQuarnDoc* m_doc = nullptr;
  CQuarnRenderPlugIn* m_plugin = nullptr;
  CQuarnView* m_view = nullptr;
  double m_elapsed = 0.0;
  CQuarnCommandContext m_context;

 private:
  friend class CQuarnSdkRenderFrame;
  friend class CQuarnSdkRenderEx;
  // The frame made for this job while both live (each forgets the other
  // when it is deleted).
  CQuarnSdkRenderFrame* m_frame = nullptr;
};

class CQuarnSdkRenderEx : public CQuarnSdkRender {
 public:
  CQuarnSdkRenderEx(CQuarnDoc* doc, CQuarnRenderPlugIn* plugin);
  ~CQuarnSdkRenderEx() override;

  RenderReturnCodes RenderEx(const CQuarnCommandContext& context, SIZE size, const wchar_t* caption, UINT iconId);
  RenderReturnCodes RenderWindowEx(const CQuarnCommandContext& context, CQuarnView* view, const RECT& rect,
                                   bool inWindow);

 private:
  RenderReturnCodes RenderExSteps(const CQuarnCommandContext& context, SIZE size, const wchar_t* caption,
                                  UINT iconId);
};
