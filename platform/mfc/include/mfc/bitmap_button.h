// CBitmapButton: an owner-drawn push button that shows bitmaps instead of a
// face: the normal one, and where given, others for the pushed (selected),
// focused and disabled states; a state without its own bitmap shows the
// normal one. The bitmap is drawn at the button's top left corner, at its
// own size; what it does not cover keeps the button face colour. A button
// without a normal bitmap draws only the face.
//
// The bitmaps are public, as in MFC: an application may load them
// (LoadBitmaps, from the bitmap resources of the module that has them) or
// make or attach them itself and repaint the button. The control must have
// the BS_OWNERDRAW style (AutoLoad and SubclassDlgItem of such a control
// keep it; LoadBitmaps does not add it).
#pragma once

#include "mfc/controls.h"
#include "mfc/gdi_objects.h"

class CBitmapButton : public CButton {
  DECLARE_DYNAMIC(CBitmapButton)
 public:
  CBitmapButton() = default;
  ~CBitmapButton() override = default;

  // Loads the bitmaps (0 or null: none for that state); FALSE when the
  // normal bitmap or any named other cannot be loaded. The bitmaps held
  // before are released first.
  BOOL LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel = 0, UINT nIDBitmapResourceFocus = 0,
                   UINT nIDBitmapResourceDisabled = 0);
  BOOL LoadBitmaps(LPCTSTR lpszBitmapResource, LPCTSTR lpszBitmapResourceSel = nullptr,
                   LPCTSTR lpszBitmapResourceFocus = nullptr, LPCTSTR lpszBitmapResourceDisabled = nullptr);
  // Sizes the button to its normal bitmap.
  void SizeToContent();

  CBitmap m_bitmap;          // normal
  CBitmap m_bitmapSel;       // pushed
  CBitmap m_bitmapFocus;     // has the focus
  CBitmap m_bitmapDisabled;  // disabled

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  // Draws the bitmap of the item's state into the item's rectangle.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
};
