#include "VantorToolTip.h"

// Not built yet: no hint window is made and no control point is found.
CVantorToolTip::CVantorToolTip() = default;
CVantorToolTip::~CVantorToolTip() = default;
bool CVantorToolTip::CreateToolTip(CWnd*) { return false; }
void CVantorToolTip::DestroyToolTip() {}
bool CVantorToolTip::ShowToolTip(bool, const RECT*) { return false; }
bool CVantorToolTip::RecalcSize() { return false; }
void CVantorToolTip::SetText(const wchar_t* text) { m_Text = text; }
int CVantorToolTip::OnCreate(LPCREATESTRUCT) { return 0; }
void CVantorToolTip::OnPaint() {}
void CVantorToolTip::OnMouseMove(UINT, CPoint) {}
void CVantorToolTip::OnDestroy() {}

BEGIN_MESSAGE_MAP(CVantorToolTip, CWnd)
END_MESSAGE_MAP()

RECT GetMonitorWorkArea(const RECT&) { return RECT{}; }
void WorldToScreenPoint(const CQuarnViewport&, const LX_3dPoint&, LX_2dPoint& screen) { screen = LX_2dPoint(); }
int FindNearestScreenPoint(const LX_2dPoint&, const CQuarnViewport&, double&, double, const LX_3dPointArray&) {
  return -1;
}
int FindControlPointUnderCursor(const LX_3dPoint&, const LX_3dPointArray&, CQuarnView*) { return -1; }
void DrawScreenArrow(const LX_Color&, const LX_3dPoint&, const LX_3dVector&, CQuarnDisplayPipeline&) {}
