// An off-screen device context for painting without flicker: drawing goes
// into a bitmap of the target's clip box, in the target's coordinates, and
// the destructor copies it to the target in one step. Over a printing
// context it draws straight into the target.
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

// The nearest integer, halves away from zero.
inline int RoundToInt(double x) { return x > 0.0 ? static_cast<int>(x + 0.5) : static_cast<int>(x - 0.5); }

// The profile section of the active render plug-in (CVantorApp::
// GetProfileSection); answers the string.
CString& GetCurrentProfileSection(CString& section);
