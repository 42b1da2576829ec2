// An owner-drawn push button that shows one image of an image list, drawn
// with the visual-style theme when styles are on and as a classic button
// otherwise. With the tab look it is drawn as a tab of a tab strip.
#pragma once

#include <afxcmn.h>

class CTrueColorImageListButton : public CButton {
 public:
  CTrueColorImageListButton() = default;
  ~CTrueColorImageListButton() override = default;

  // Stores the two image indices and makes the button window, visible and
  // owner-drawn, with the caption "TrueColorImageButton".
  virtual bool CreateButton(int image, int disabledImage, DWORD style, const RECT& rect, CWnd* parent, UINT id);

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

  void SetImageList(CImageList* list) { m_pImageList = list; }
  void SetImages(int image, int disabledImage) {
    m_nImage = image;
    m_nDisabledImage = disabledImage;
  }
  void SetTabLook(int tabLook) { m_nTabLook = tabLook; }

 protected:
  // The parent's WM_DRAWITEM comes back to the button as DrawItem.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  CImageList* m_pImageList = nullptr;  // not owned
  int m_nImage = -1;
  int m_nDisabledImage = -1;  // -1: the normal image also when disabled
  int m_nTabLook = 0;
};
