#include "mfc/bitmap_button.h"

#include "mfc/gdi.h"

IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

BOOL CBitmapButton::LoadBitmaps(UINT, UINT, UINT, UINT) { return FALSE; }
BOOL CBitmapButton::LoadBitmaps(LPCTSTR, LPCTSTR, LPCTSTR, LPCTSTR) { return FALSE; }
void CBitmapButton::SizeToContent() {}

BOOL CBitmapButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return CButton::OnChildNotify(message, wParam, lParam, pResult);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT) {}
