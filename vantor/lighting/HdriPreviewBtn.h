// The owner-drawn button of the HDR image dialog that shows the chosen
// image: a diagonal-cross hatch in the active-border colour with a frame,
// and the image stretched over it, one pixel inside the frame.
//
// The image is read by a temporary engine view of the current render
// plug-in's engine document, as the render reads it, and drawn by that view
// into a 24-bit picture the button keeps; without an engine document
// nothing is read and the button shows the hatch alone.
#pragma once

#include <QuarnSdk.h>
#include <afxwin.h>

class CHdriPreviewBtn : public CButton {
 public:
  CHdriPreviewBtn();
  ~CHdriPreviewBtn() override;
  CHdriPreviewBtn(const CHdriPreviewBtn&) = delete;
  CHdriPreviewBtn& operator=(const CHdriPreviewBtn&) = delete;

  // Shows the image of the file in place of the button's picture. An empty
  // name empties the preview and answers true. A name that is no file is
  // looked up among the product's search folders. After a load, projection
  // becomes 6 (light probe) for a square image and 5 (equirectangular)
  // otherwise; it is left alone when nothing was loaded. True when the image
  // is shown.
  bool SetImage(const wchar_t* fileName, int& projection);
  // Why the last SetImage could not read a file it found, in the picture
  // loader's words; empty when the last call read its file, found none or
  // had no engine document to read it with.
  const CString& LoadError() const { return m_LoadError; }
  const CQuarnUiDib& Picture() const { return m_Picture; }

  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

 protected:
  // Both make the button owner-drawn.
  void PreSubclassWindow() override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The parent's WM_DRAWITEM comes back to the button as DrawItem.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()

 private:
  void MakeOwnerDrawn();

  CQuarnUiDib m_Picture;
  HBRUSH m_hHatch = nullptr;  // owned
  CString m_LoadError;
};
