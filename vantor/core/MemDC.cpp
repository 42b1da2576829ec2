#include "core/MemDC.h"

#include "core/VantorApp.h"

CMemDC::CMemDC(CDC* pDC) : m_pDC(pDC) {
  m_bMemDC = pDC != nullptr && !pDC->IsPrinting();
  if (pDC == nullptr) return;
  if (!m_bMemDC) {
    // Printing: draw into the printer's context itself.
    m_hDC = pDC->m_hDC;
    m_hAttribDC = pDC->m_hAttribDC;
    m_bPrinting = pDC->m_bPrinting;
    return;
  }
  pDC->GetClipBox(&m_rect);
  if (!CreateCompatibleDC(pDC) || !m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height())) {
    // Nothing off screen can be had: draw into the target.
    if (m_hDC != nullptr) DeleteDC();
    m_bMemDC = false;
    m_hDC = pDC->m_hDC;
    m_hAttribDC = pDC->m_hAttribDC;
    return;
  }
  m_oldBitmap = SelectObject(&m_bitmap);
  SetWindowOrg(m_rect.left, m_rect.top);
}

CMemDC::~CMemDC() {
  if (m_bMemDC) {
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    SelectObject(m_oldBitmap);
    return;
  }
  // The target's handles were only borrowed.
  m_hDC = nullptr;
  m_hAttribDC = nullptr;
}

CString& GetCurrentProfileSection(CString& section) { return VantorApp().GetProfileSection(section); }
