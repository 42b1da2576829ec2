/*
 * Puts up a small pop-up frame whose client area is filled by a progress control, which OnCreate
 * makes while Create is still running.
 */
#include "render/QnPopUpProgressWnd.h"

IMPLEMENT_DYNCREATE(CQnPopUpProgressWnd, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CQnPopUpProgressWnd, CMiniFrameWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
END_MESSAGE_MAP()

CQnPopUpProgressWnd::CQnPopUpProgressWnd() = default;
CQnPopUpProgressWnd::~CQnPopUpProgressWnd() = default;

bool CQnPopUpProgressWnd::Create(const RECT& rect, CWnd* parent) {
  return CMiniFrameWnd::Create(static_cast<LPCTSTR>(nullptr), L"CQnPopUpProgressWnd",
                               WS_POPUP | WS_CLIPCHILDREN | WS_BORDER | MFS_SYNCACTIVE, rect, parent, 0u) != FALSE;
}

int CQnPopUpProgressWnd::OnCreate(LPCREATESTRUCT cs) {
  // The base class must set up the frame first. An answer of -1 makes the window creation fail, so
  // that Create answers false.
  if (CMiniFrameWnd::OnCreate(cs) == -1) return -1;
  CRect client;
  GetClientRect(&client);
  // Style 1: the progress control's smooth bar.
  if (!m_Progress.Create(WS_CHILD | WS_VISIBLE | 1, client, this, kProgressId)) return -1;
  return 0;
}

void CQnPopUpProgressWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // A COLORREF holds its bytes as 0x00BBGGRR, so 0x0000FF is pure red.
  dc.FillSolidRect(&client, kBackground);
}
