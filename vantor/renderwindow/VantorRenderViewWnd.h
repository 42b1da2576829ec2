// The product's render view window: the shared view window with the
// alpha switch (recorded when the engine view is made), the post-effect
// manager, point picking on the image and the guard that keeps the window
// open while a point is picked. The end of the render (completed or
// aborted) also goes to the frame (CVantorRenderFrame::OnRenderEnded).
#pragma once

#include <VantorPostProcess.h>

#include <memory>

#include "renderwindow/QnOxRenderViewWnd.h"

class CVantorPostProcessImage;
class CVantorRenderFrame;

class CVantorRenderViewWnd : public CQnOxRenderViewWnd {
  DECLARE_DYNAMIC(CVantorRenderViewWnd)
 public:
  explicit CVantorRenderViewWnd(CVantorRenderFrame* frame);
  ~CVantorRenderViewWnd() override;

  bool PrepareEngineView() override;
  void OnRenderAborted() override;
  void OnRenderCompleted() override;
  bool BuildImageDib() override;

  CVantorRenderFrame* VantorRenderFrame() const;
  // The engine environment asks for an alpha channel (recorded when the
  // engine view is made).
  bool Alpha() const { return m_bAlpha; }
  bool IsPicking() const { return m_bPicking; }
  // Lets the user pick a point on the image: 1 with the image point in x
  // and y (row 0 at the top, or at the bottom with flipY), 0 when the pick
  // was ended by another button or key or the window went, -1 for Esc.
  // 0 without an engine view.
  int PickImagePoint(int& x, int& y, bool flipY);
  const POINT& PickedPoint() const { return m_PickedPoint; }
  const LX_wString& Prompt() const { return m_Prompt; }
  bool FlipY() const { return m_bFlipY; }
  CQnMdkPostEffectPlugInManager& PostEffectManager() { return m_PostEffectManager; }
  // The image the post effects work on (this window's DIB).
  CVantorPostProcessImage* PostEffectImage() const { return m_pPostEffectImage.get(); }
  bool IsManagerReady() const { return m_bManagerReady; }

 protected:
  int EngineProjectionOverride() const override;
  // The host view of the frame's viewport id.
  CQuarnView* RenderHostView() const override;

  afx_msg void OnDestroy();
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnClose();
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);

  DECLARE_MESSAGE_MAP()

  // ---- Routes to the post-effect image (see the section at the end of
  // VantorRenderViewWnd.cpp)
  // Hands the manager the post-effect image; records whether it took it.
  virtual void AttachPostEffectImage();
  // Builds the wireframe composite of the post-effect image when its
  // channel is asked for.
  virtual void PrepareWireframeChannel();

  bool m_bAlpha = false;
  bool m_bButtonReleased = true;
  POINT m_PickedPoint{};
  std::unique_ptr<CVantorPostProcessImage> m_pPostEffectImage;
  CQnMdkPostEffectPlugInManager m_PostEffectManager;
  bool m_bManagerReady = false;
  bool m_bPicking = false;
  bool m_bFlipY = false;
  LX_wString m_Prompt;
};
