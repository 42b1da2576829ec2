// The thin pop-up progress bar of a render into a viewport: a mini frame
// owned by the host's main window, painted red, filled by a host progress
// control (id 1025) that shows the render's progress and its text.
//
// It is made by its run-time class and owns itself: destroying the window
// deletes the object.
#pragma once

#include <QuarnSdk.h>
#include <afxwin.h>

class CQnPopUpProgressWnd : public CMiniFrameWnd {
  DECLARE_DYNCREATE(CQnPopUpProgressWnd)
 public:
  CQnPopUpProgressWnd();
  ~CQnPopUpProgressWnd() override;

  // A pop-up mini frame over the rectangle (screen coordinates).
  bool Create(const RECT& rect, CWnd* parent);

  CQuarnUiProgressCtrl m_Progress;

  static constexpr UINT kProgressId = 1025;
  // The colour the frame paints its client area with.
  static constexpr COLORREF kBackground = 0x0000FF;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};
