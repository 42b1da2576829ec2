// The base of the plug-in's dialog boxes: each is localised with the active
// render plug-in's id, and one with a system menu shows the plug-in's icon
// (group icon 12006) in its caption and in the task switcher.
//
// Derived dialogs call CVantorDialog::OnInitDialog first in their own
// OnInitDialog, then set up their controls.
#pragma once

#include <QuarnSdk.h>

class CVantorDialog : public CQuarnDialog {
  DECLARE_DYNAMIC(CVantorDialog)
 public:
  CVantorDialog(UINT nIDTemplate, CWnd* pParentWnd);
  // Destroys the icon when one was loaded.
  ~CVantorDialog() override;

  // Always TRUE: the focus is left to the window system.
  BOOL OnInitDialog() override;

  // The icon loaded by OnInitDialog; null until then and for dialogs
  // without a system menu.
  HICON Icon() const { return m_hIcon; }

 protected:
  // Draws a splitter's tracking rectangle over the dialog (its last one
  // erased, as the two are drawn inverted), or only erases the last one
  // for null.
  void DrawDragRect(const CRect* rect);

  HICON m_hIcon = nullptr;
  CRect m_drawnDragRect;  // the tracking rectangle as drawn last (empty: none)

  DECLARE_MESSAGE_MAP()
};
