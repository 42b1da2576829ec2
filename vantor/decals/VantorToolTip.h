// The hint window the placement editors show beside the cursor while it
// rests on a control point, and the screen-space helpers they share:
// projecting model points to view pixels, finding the control point under
// the cursor, and drawing two-headed arrows of a fixed pixel size.
#pragma once

#include <QuarnSdk.h>
#include <afxwin.h>

class CVantorToolTip : public CWnd {
 public:
  CVantorToolTip();
  ~CVantorToolTip() override;

  // Creates the pop-up owned by parent (null: the host's main window);
  // false without a live parent or when the window cannot be made.
  virtual bool CreateToolTip(CWnd* parent);
  virtual void DestroyToolTip();
  // Shows the hint just below the anchor (screen coordinates), kept on the
  // anchor's monitor; hides it with show false. False when nothing is
  // shown.
  virtual bool ShowToolTip(bool show, const RECT* anchor);
  // Measures the text and sizes the window to it; false without a window
  // or text.
  virtual bool RecalcSize();
  void SetText(const wchar_t* text);
  // Shows the text beside the cursor at a view pixel of the viewport (the
  // anchor is the 32-pixel square around it), making the window first when
  // the host has a main window; false when nothing is shown.
  bool ShowAtCursor(const CQuarnViewport& viewport, const POINT* viewPoint, const wchar_t* text);
  const LX_wString& Text() const { return m_Text; }

 protected:
  int OnCreate(LPCREATESTRUCT create);
  void OnPaint();
  void OnMouseMove(UINT flags, CPoint point);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  CFont m_Font;
  CString m_ClassName;
  LX_wString m_Text;
  COLORREF m_TextColor = 0xFF000000;
  COLORREF m_BackColor = 0xFF000000;
  HWND m_hOwner = nullptr;
  int m_Width = 100;
  int m_Height = 50;
  int m_HorzMargin = 4;
  int m_VertMargin = 4;
  RECT m_TextRect{};
  bool m_bSizeDirty = true;
  bool m_bHideOnMouseMove = true;
  bool m_bDestroying = false;
};

// The work area of the monitor that shows r (see the .cpp).
RECT GetMonitorWorkArea(const RECT& r);
// The screen (view pixel) position of a model point in the viewport.
void WorldToScreenPoint(const CQuarnViewport& viewport, const LX_3dPoint& point, LX_2dPoint& screen);
// The index of the point nearest to s on the screen, within tolerance
// pixels (d receives the distance); -1 when none is that near.
int FindNearestScreenPoint(const LX_2dPoint& s, const CQuarnViewport& viewport, double& d, double tolerance,
                           const LX_3dPointArray& points);
// The control point under the cursor's model point in the view, within 10
// pixels; -1 for none.
int FindControlPointUnderCursor(const LX_3dPoint& point, const LX_3dPointArray& points, CQuarnView* view);
// A two-headed arrow 50 pixels long through point along direction.
void DrawScreenArrow(const LX_Color& colour, const LX_3dPoint& point, const LX_3dVector& direction,
                     CQuarnDisplayPipeline& pipeline);
