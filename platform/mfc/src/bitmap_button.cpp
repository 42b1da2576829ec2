/*
 * Shows a button as a bitmap chosen by its state. LoadBitmaps must have loaded the main bitmap
 * first; it gives SizeToContent its measure and stands in for a state that has no bitmap of its
 * own. Drawing starts with WM_DRAWITEM, which OnChildNotify hands to DrawItem.
 */
#include "mfc/bitmap_button.h"

#include "mfc/gdi.h"

IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

namespace {

// Loads one optional bitmap: a missing name (0 / null) is no failure.
bool LoadOptional(CBitmap& bitmap, LPCTSTR name) {
  if (name == nullptr) return true;
  return bitmap.LoadBitmap(name) != FALSE;
}

}  // namespace

BOOL CBitmapButton::LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel, UINT nIDBitmapResourceFocus,
                                UINT nIDBitmapResourceDisabled) {
  // An id of 0 has to become a null name, which LoadOptional accepts as not wanted; for the main
  // bitmap it makes the load fail.
  auto name = [](UINT id) -> LPCTSTR { return id != 0 ? MAKEINTRESOURCEW(id) : nullptr; };
  return LoadBitmaps(name(nIDBitmapResource), name(nIDBitmapResourceSel), name(nIDBitmapResourceFocus),
                     name(nIDBitmapResourceDisabled));
}

BOOL CBitmapButton::LoadBitmaps(LPCTSTR lpszBitmapResource, LPCTSTR lpszBitmapResourceSel,
                                LPCTSTR lpszBitmapResourceFocus, LPCTSTR lpszBitmapResourceDisabled) {
  // The old bitmaps go first, so a failed load does not bring them back.
  m_bitmap.DeleteObject();
  m_bitmapSel.DeleteObject();
  m_bitmapFocus.DeleteObject();
  m_bitmapDisabled.DeleteObject();
  if (lpszBitmapResource == nullptr || !m_bitmap.LoadBitmap(lpszBitmapResource)) return FALSE;
  bool ok = LoadOptional(m_bitmapSel, lpszBitmapResourceSel);
  // The load stands before "&& ok" so that it is tried even after an earlier one failed.
  ok = LoadOptional(m_bitmapFocus, lpszBitmapResourceFocus) && ok;
  ok = LoadOptional(m_bitmapDisabled, lpszBitmapResourceDisabled) && ok;
  return ok ? TRUE : FALSE;
}

void CBitmapButton::SizeToContent() {
  BITMAP info{};
  if (m_bitmap.GetSafeHandle() == nullptr || m_bitmap.GetBitmap(&info) == 0) return;
  SetWindowPos(nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CBitmapButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult != nullptr) *pResult = TRUE;
    return TRUE;
  }
  return CButton::OnChildNotify(message, wParam, lParam, pResult);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT draw) {
  if (draw == nullptr || draw->hDC == nullptr) return;
  CBitmap* bitmap = &m_bitmap;
  // A state without a bitmap falls through to the next: pressed and focused with only a focus
  // bitmap loaded draws that one.
  if ((draw->itemState & ODS_SELECTED) && m_bitmapSel.GetSafeHandle() != nullptr)
    bitmap = &m_bitmapSel;
  else if ((draw->itemState & ODS_FOCUS) && m_bitmapFocus.GetSafeHandle() != nullptr)
    bitmap = &m_bitmapFocus;
  else if ((draw->itemState & ODS_DISABLED) && m_bitmapDisabled.GetSafeHandle() != nullptr)
    bitmap = &m_bitmapDisabled;

  // The background is filled first, since the bitmap is drawn unstretched and may be smaller than
  // the item.
  const RECT& item = draw->rcItem;
  ::FillRect(draw->hDC, &item, ::GetSysColorBrush(COLOR_BTNFACE));
  BITMAP info{};
  if (bitmap->GetSafeHandle() == nullptr || bitmap->GetBitmap(&info) == 0) return;
  HDC memory = ::CreateCompatibleDC(draw->hDC);
  if (memory == nullptr) return;
  // The previous object is selected back before the DC is deleted, which frees the bitmap for
  // other use.
  HGDIOBJ old = ::SelectObject(memory, bitmap->GetSafeHandle());
  ::BitBlt(draw->hDC, item.left, item.top, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
}
