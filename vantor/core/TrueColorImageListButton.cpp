/*
 * Draws a button in three layers of choice: a themed background, a classic frame when the theme is
 * off or fails, and an image from an image list on top. Creation forces the owner-draw style,
 * which makes the parent receive WM_DRAWITEM; that message comes back through OnChildNotify and
 * ends in DrawItem.
 */
#include "TrueColorImageListButton.h"

#include <QuarnSdk.h>
#include <quarn/QuarnUiThemeDraw.h>

#include "core/VantorApp.h"

bool CTrueColorImageListButton::CreateButton(int image, int disabledImage, DWORD style, const RECT& rect,
                                             CWnd* parent, UINT id) {
  // The image indices are stored before the window exists, so they are in place for its first
  // drawing.
  m_nImage = image;
  m_nDisabledImage = disabledImage;
  return Create(L"TrueColorImageButton", style | WS_VISIBLE | BS_OWNERDRAW, rect, parent, id) != FALSE;
}

BOOL CTrueColorImageListButton::PreCreateWindow(CREATESTRUCT& cs) {
  // Covers windows that are not made through CreateButton, which would otherwise never ask for
  // drawing.
  cs.style |= BS_OWNERDRAW;
  return CButton::PreCreateWindow(cs);
}

BOOL CTrueColorImageListButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_DRAWITEM) return CButton::OnChildNotify(message, wParam, lParam, pResult);
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  if (pResult != nullptr) *pResult = TRUE;
  return TRUE;
}

void CTrueColorImageListButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (lpDrawItemStruct == nullptr) return;
  CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
  CRect rect(lpDrawItemStruct->rcItem);
  const bool pushed = (GetState() & BST_PUSHED) != 0;
  const bool enabled = IsWindowEnabled() != FALSE;

  int themeState = 1;
  UINT classicFlag = 0;
  // Disabled is tested first and wins over pushed.
  if (!enabled) {
    themeState = 4;
    classicFlag = DFCS_INACTIVE;
  } else if (pushed) {
    themeState = 3;
    classicFlag = DFCS_PUSHED;
  }

  bool drawn = false;
  if (VantorApp().VisualStylesActive()) {
    if (m_nTabLook != 0) {
      CQuarnUiThemeDraw tab(L"TAB", m_hWnd);
      CRect face = rect;
      // A pushed tab reaches one pixel row lower than the button.
      if (pushed) face.bottom += 1;
      drawn = tab.DrawBackground(dc->GetSafeHdc(), 1, pushed ? 3 : 1, face);
    } else {
      CQuarnUiThemeDraw button(L"BUTTON", m_hWnd);
      drawn = button.DrawBackground(dc->GetSafeHdc(), 1, themeState, rect);
    }
  }
  if (!drawn) {
    CRect frame = rect;
    if (m_nTabLook != 0)
      dc->DrawEdge(&frame, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    else
      dc->DrawFrameControl(&frame, DFC_BUTTON, DFCS_BUTTONPUSH | classicFlag);
  }

  if (m_pImageList == nullptr || m_pImageList->GetSafeHandle() == nullptr) return;
  // Without a disabled image (a negative index) a disabled button keeps its normal one.
  const int index = !enabled && m_nDisabledImage >= 0 ? m_nDisabledImage : m_nImage;
  if (index < 0 || index >= m_pImageList->GetImageCount()) return;
  rect.DeflateRect(2, 2);
  IMAGEINFO info{};
  if (!m_pImageList->GetImageInfo(index, &info)) return;
  const int width = info.rcImage.right - info.rcImage.left;
  const int height = info.rcImage.bottom - info.rcImage.top;
  CPoint at = rect.TopLeft();
  // An image 16 wide in a button 24 wide has 20 left after the 2 pixel inset, so it starts at 2 +
  // 2 = 4. An image larger than that space starts at the inset corner.
  if (width < rect.Width()) at.x += (rect.Width() - width) / 2;
  if (height < rect.Height()) at.y += (rect.Height() - height) / 2;
  m_pImageList->Draw(dc, index, at, ILD_TRANSPARENT);
}
