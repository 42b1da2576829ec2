#include "renderwindow/VantorRenderViewWnd.h"

#include "core/VantorLocalize.h"
#include "render/VantorOxDoc.h"
#include "renderwindow/VantorRenderFrame.h"

IMPLEMENT_DYNAMIC(CVantorRenderViewWnd, CQnOxRenderViewWnd)

BEGIN_MESSAGE_MAP(CVantorRenderViewWnd, CQnOxRenderViewWnd)
  ON_WM_DESTROY()
  ON_WM_ACTIVATE()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_SETFOCUS()
  ON_WM_SETCURSOR()
  ON_WM_CLOSE()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CVantorRenderViewWnd::CVantorRenderViewWnd(CVantorRenderFrame* frame) : CQnOxRenderViewWnd(frame) {
  AttachPostEffectImage();
}

CVantorRenderViewWnd::~CVantorRenderViewWnd() = default;

CVantorRenderFrame* CVantorRenderViewWnd::VantorRenderFrame() const {
  return dynamic_cast<CVantorRenderFrame*>(m_pRenderFrame);
}

int CVantorRenderViewWnd::EngineProjectionOverride() const {
  auto* doc = dynamic_cast<CVantorOxDoc*>(OxDoc());
  return doc != nullptr ? doc->m_nProjectionOverride : -1;
}

CQuarnView* CVantorRenderViewWnd::RenderHostView() const {
  CVantorRenderFrame* frame = VantorRenderFrame();
  if (frame == nullptr || LX_UuidIsNil(frame->ViewportId())) return nullptr;
  return QuarnApp().LookupView(frame->ViewportId());
}

bool CVantorRenderViewWnd::PrepareEngineView() {
  const bool prepared = CQnOxRenderViewWnd::PrepareEngineView();
  m_bAlpha = AlphaWanted();
  return prepared;
}

void CVantorRenderViewWnd::OnRenderAborted() {
  CQnOxRenderViewWnd::OnRenderAborted();
  if (CVantorRenderFrame* frame = VantorRenderFrame()) frame->OnRenderEnded();
}

void CVantorRenderViewWnd::OnRenderCompleted() {
  CQnOxRenderViewWnd::OnRenderCompleted();
  if (CVantorRenderFrame* frame = VantorRenderFrame()) frame->OnRenderEnded();
}

bool CVantorRenderViewWnd::BuildImageDib() {
  PrepareWireframeChannel();
  return CQnOxRenderViewWnd::BuildImageDib();
}

// ---- Messages

void CVantorRenderViewWnd::OnDestroy() { CQnOxRenderViewWnd::OnDestroy(); }
void CVantorRenderViewWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CVantorRenderViewWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CVantorRenderViewWnd::OnLButtonDown(UINT, CPoint) { Default(); }

void CVantorRenderViewWnd::OnLButtonUp(UINT, CPoint point) {
  Default();
  m_bButtonReleased = true;
  m_PickedPoint = POINT{point.x, point.y};
}

void CVantorRenderViewWnd::OnSetFocus(CWnd*) { Default(); }

BOOL CVantorRenderViewWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (m_bPicking && nHitTest == HTCLIENT) {
    ::SetCursor(QuarnLoadCursor(QuarnCursor::pick_point));
    return TRUE;
  }
  return CQnOxRenderViewWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CVantorRenderViewWnd::OnClose() {
  if (m_bPicking) {
    QuarnMessageBox(m_hWnd, LocalizeString(L"Can't close render window while getting a point", 1250),
                    LocalizeString(L"Vantor Get Render Image Point", 1251), MB_ICONINFORMATION);
    return;
  }
  Default();
}

void CVantorRenderViewWnd::OnMouseMove(UINT, CPoint) { Default(); }

// ---- The post-effect image
//
// The image that post effects read and write does not exist in this window
// yet: the manager has no image (not ready) and there is no wireframe
// channel to prepare.

void CVantorRenderViewWnd::AttachPostEffectImage() { m_bManagerReady = false; }
void CVantorRenderViewWnd::PrepareWireframeChannel() {}
