#include "renderwindow/QnOxRenderViewWndHandOver.h"

#include <ox3objects.h>

#include "renderwindow/QnOxRenderViewWnd.h"

CQnOxRenderViewWndCreateQuarnDibAndFreeOxView::CQnOxRenderViewWndCreateQuarnDibAndFreeOxView(
    CQnOxRenderViewWnd* owner)
    : CCreateQuarnDibAndFreeOxView(owner != nullptr ? &owner->ImageDib() : nullptr), m_pOwner(owner) {}

void CQnOxRenderViewWndCreateQuarnDibAndFreeOxView::FreeOxView() {
  if (m_pOwner != nullptr) delete m_pOwner->DetachOxView();
}

// ---- The view window's run of the hand-over

bool CQnOxRenderViewWnd::HandOverImage(bool alpha, int width, int height) {
  if (m_pHandOver == nullptr) return false;
  if (m_pOxView == nullptr) return CreateDibFromFile();
  if (!m_pHandOver->Begin(m_pOxView, alpha, this, width, height)) return false;
  // The copy runs on a worker thread while this thread keeps the host
  // responsive with the wait cursor showing; the engine view is freed and
  // the DIB built on this thread after it.
  const bool busy = SetBusy(true);
  m_bHandingOver = true;
  const bool result = m_pHandOver->Run();
  m_bHandingOver = false;
  SetBusy(busy);
  m_fMinimumDepth = m_pHandOver->MinDepth();
  m_fMaximumDepth = m_pHandOver->MaxDepth();
  if (result) SetZoom(m_nFitZoom);
  if (m_bClosePostponed) {
    m_bClosePostponed = false;
    // Posted: the caller of this function still uses the window.
    if (m_pRenderFrame != nullptr && ::IsWindow(m_pRenderFrame->GetSafeHwnd())) m_pRenderFrame->PostMessage(WM_CLOSE);
  }
  return result;
}

bool CQnOxRenderViewWnd::PostponeCloseDuringHandOver() {
  if (!m_bHandingOver) return false;
  m_bClosePostponed = true;
  return true;
}

bool CQnOxRenderViewWnd::CreateDibFromFile() {
  if (m_pHandOver == nullptr || !m_pHandOver->CreateDibFromFile()) return false;
  SetDibResolution();
  return true;
}
