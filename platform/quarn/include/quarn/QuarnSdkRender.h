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
//                   the document IncludeObjectMeshes and, when that answers
//                   true, AddObjectMeshes for each of its render meshes;
//                   when the lights are to be rebuilt, AddHostLight for
//                   every visible light (hidden ones too when the render
//                   settings use hidden lights); StartRendering;
//                   NewRenderFrame. The frame gets its window (the caption,
//                   the icon id and the image size given to RenderEx) and
//                   stays open after RenderEx returns.
//   RenderWindowEx  the same up to the lights; StartRenderingInWindow; then
//                   UpdateRenderInWindow while IsRenderLoopActive answers
//                   true, the host processing its messages between the
//                   calls (Wait).
//
// ProcessGeometryTableEx is the object hand-over alone; a job may call it for
// a pass of its own. An image size of 0 x 0 takes the size of the document's
// render settings. ElapsedTime is the duration of the last RenderEx or
// RenderWindowEx in seconds, by the host's clock.
#pragma once

#include <afxwin.h>

#include <lattix.h>

#include "quarn/QuarnCommand.h"

class CQuarnDoc;
class CQuarnLight;
class CQuarnObjRef;
class CQuarnRenderPlugIn;
class CQuarnView;

// A render window. The framework creates its window after the job made it;
// the window owns the object (it is deleted when the window is destroyed).
class CQuarnSdkRenderFrame : public CWnd {
 public:
  CQuarnSdkRenderFrame();
  ~CQuarnSdkRenderFrame() override;

  // A top-level window with the caption and a client area of the size;
  // false when the window cannot be made.
  virtual bool CreateRenderFrame(const wchar_t* caption, UINT iconId, SIZE size);
  UINT IconId() const { return m_icon_id; }

 protected:
  void PostNcDestroy() override;

 private:
  UINT m_icon_id = 0;
};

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
  // The document's active view when the job was made (null without one).
  CQuarnView* View() const { return m_view; }
  double ElapsedTime() const { return m_elapsed; }
  // The host's text for a result code.
  void RenderReturnCodesToString(int code, LX_wString& text) const;

 protected:
  // The steps both entries share, up to and including the lights.
  void HandOverScene();

  CQuarnDoc* m_doc = nullptr;
  CQuarnRenderPlugIn* m_plugin = nullptr;
  CQuarnView* m_view = nullptr;
  double m_elapsed = 0.0;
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
