// The alpha and depth pictures of the render window ("Show &Alpha", "Show
// &ZBuffer"): a borderless pop-up laid exactly over the view window's
// client area that shows the rendered image's alpha channel or depth
// buffer as grey levels, with the view's zoom and scroll (the source and
// destination rectangles of the view's last paint). Depth is white at the
// nearest hit and black at the farthest and where nothing was hit.
//
// The values come from the engine view, so the picture can be made only
// while the view window still has one. The pop-up goes at the first key
// press, mouse button press, wheel turn or loss of focus; once its picture
// was made, the object deletes itself when its window is gone.
//
// User-interface thread only.
#pragma once

#include <QuarnSdk.h>
#include <afxwin.h>

class CQnOxRenderFrame;
class CVantorRenderViewWnd;

class CZBufferWindow : public CWnd {
 public:
  enum mode : int { depth_mode = 0, alpha_mode = 1 };

  CZBufferWindow(CQnOxRenderFrame* frame, CVantorRenderViewWnd* view);
  ~CZBufferWindow() override;

  void SetMode(int mode) { m_nMode = mode; }
  int Mode() const { return m_nMode; }
  // Creates the pop-up over the view's client area and shows it; false when
  // the frame, the view or the picture is missing (the caller then deletes
  // the object).
  bool Show();

  float NearestDepth() const { return m_fNearestDepth; }
  float FarthestDepth() const { return m_fFarthestDepth; }
  const CQuarnUiDib& Picture() const { return m_Picture; }
  bool IsReady() const { return m_bReady; }

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  void PostNcDestroy() override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnPaint();
  afx_msg void OnKillFocus(CWnd* pNewWnd);

  DECLARE_MESSAGE_MAP()

 private:
  // Replaces the copied pixels with the grey levels; false without an
  // engine image.
  bool MakePicture();

  int m_nMode = depth_mode;
  CQnOxRenderFrame* m_pFrame = nullptr;      // not owned
  CVantorRenderViewWnd* m_pView = nullptr;   // not owned
  float m_fNearestDepth = 0.0f;
  float m_fFarthestDepth = 0.0f;
  float m_fDepthScale = 0.0f;
  RECT m_ClientRect{};
  CQuarnUiDib m_Picture;
  bool m_bReady = false;
};
