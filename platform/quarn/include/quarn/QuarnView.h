// Views of a document.
//
// A CQuarnView is one view window: a real window of the window table
// (a child of the host's main window when there is one) whose size follows
// its viewport's screen port, and its viewport, which holds the model view
// (camera, projection, target, name). Redraw and the redraw count let tests
// see that a view was asked to draw.
#pragma once

#include <windows.h>

#include <lattix.h>

class CQuarnDoc;

class CQuarnViewport {
 public:
  const LX_Viewport& VP() const { return m_view.m_vp; }
  // The viewport id stays the view's own.
  bool SetVP(const LX_Viewport& vp);
  const LX_ModelView& View() const { return m_view; }
  bool SetView(const LX_ModelView& view);
  const LX_UUID& ViewportId() const { return m_view.m_vp.m_viewport_id; }
  const wchar_t* Name() const { return m_view.m_name; }
  const LX_3dPoint& Target() const { return m_view.m_target; }
  void SetTarget(const LX_3dPoint& target) { m_view.m_target = target; }
  // A parallel view looking straight down the world z axis.
  bool IsPlanView() const;

 private:
  friend class CQuarnView;
  LX_ModelView m_view;
  class CQuarnView* m_owner = nullptr;
};

class CQuarnView {
 public:
  ~CQuarnView();
  CQuarnView(const CQuarnView&) = delete;
  CQuarnView& operator=(const CQuarnView&) = delete;

  CQuarnViewport& ActiveViewport() { return m_viewport; }
  const CQuarnViewport& ActiveViewport() const { return m_viewport; }
  CQuarnViewport& MainViewport() { return m_viewport; }
  CQuarnDoc* Document() const { return m_doc; }
  HWND GetSafeHwnd() const { return m_window; }
  HWND Window() const { return m_window; }
  void Redraw(int flags = 0);
  int RedrawCount() const { return m_redraws; }
  // Makes the viewport's screen port (and the window) this size in pixels.
  bool SetSize(int width, int height);

 private:
  friend class CQuarnDoc;
  friend class CQuarnViewport;
  CQuarnView(CQuarnDoc* doc, const LX_ModelView& view);
  void SyncWindow();

  CQuarnDoc* m_doc = nullptr;
  CQuarnViewport m_viewport;
  HWND m_window = nullptr;
  int m_redraws = 0;
};
