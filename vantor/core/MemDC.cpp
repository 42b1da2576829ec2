#include "MemDC.h"

CMemDC::CMemDC(CDC* pDC) : m_pDC(pDC) {
  m_bMemDC = pDC != nullptr && !pDC->IsPrinting();
  if (pDC == nullptr) return;
  if (!m_bMemDC) {
    // Printing: draw on the target itself.
    m_hDC = pDC->m_hDC;
    m_hAttribDC = pDC->m_hAttribDC;
    m_bPrinting = pDC->m_bPrinting;
    return;
  }
  pDC->GetClipBox(&m_rect);
  CreateCompatibleDC(pDC);
  m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height());
  m_oldBitmap = SelectObject(&m_bitmap);
  SetWindowOrg(m_rect.left, m_rect.top);
}

CMemDC::~CMemDC() {
  if (m_pDC == nullptr) return;
  if (m_bMemDC) {
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    SelectObject(m_oldBitmap);
  } else {
    // The handles are the target's: they are not this object's to delete.
    m_hDC = m_hAttribDC = nullptr;
  }
}
