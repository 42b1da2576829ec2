/*
 * Makes viewport render runs that keep the job, document, view and rectangle they are given but
 * refuse to start, and posts the host's main window a registered message for closing the render
 * frame.
 */
#include "ViewportRenderStandIn.h"

#include "render/QnOxRender.h"

CQnOxViewportRender::CQnOxViewportRender(CQnOxRender* job, CQnOxDoc* doc, CQuarnView* view, const RECT& rect)
    : m_pRender(job), m_pOxDoc(doc), m_pView(view), m_TargetRect(rect) {}

CQnOxViewportRender::~CQnOxViewportRender() = default;

bool CQnOxViewportRender::Start() { return false; }

void CQnOxViewportRender::SetProgressText(const wchar_t*, bool) {}

bool CQnOxViewportRender::Finish() { return !m_bCancelled; }

void PostCloseRenderFrame() {
  static const UINT message = RegisterWindowMessageW(L"QuarnSdkRenderCloseRenderFrameMsg");
  if (HWND main = QuarnApp().MainWnd()) PostMessageW(main, message, 0, 0);
}
