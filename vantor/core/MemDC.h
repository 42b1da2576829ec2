// CMemDC: an off-screen device context for painting without flicker. It
// takes the target's clip box, paints into a compatible bitmap with the
// target's coordinates, and copies the bitmap to the target when it goes.
// For a printing context it draws straight to the target.
#pragma once

#include <afxwin.h>

class CMemDC : public CDC {
 public:
  explicit CMemDC(CDC* pDC);
  ~CMemDC() override;
  CMemDC(const CMemDC&) = delete;
  CMemDC& operator=(const CMemDC&) = delete;

  CMemDC* operator->() { return this; }
  operator CMemDC*() { return this; }
  const CRect& Rect() const { return m_rect; }
  bool OffScreen() const { return m_bMemDC; }

 private:
  CBitmap m_bitmap;
  CBitmap* m_oldBitmap = nullptr;
  CDC* m_pDC = nullptr;
  CRect m_rect;
  bool m_bMemDC = false;
};
