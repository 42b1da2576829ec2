// A dockable content control bar: the content pages of one or more content
// kinds behind a row of content buttons.
//
// The host's dock-bar manager makes bars by their run-time class (the
// library's static set-up registers it). A new bar takes the process-wide
// pending bar id as its own (a new UUID when that id is nil) and the pending
// content mask as the kinds it shows (CVantorApp::CreateControlBar and
// RestoreControlBars set both around the creation).
//
// A bar the user closes is only hidden (the host's dock bar does that on
// WM_CLOSE): it stays in the application's list, can be shown again and is
// saved with the layout. When the bar's window is destroyed it adds its
// saved state to the application's bars to save, unless it closed itself
// because its last page was dragged away (CloseBar). The application owns
// the bar objects and deletes them when it goes; a deleted bar leaves the
// application's list and the content tab entries.
#pragma once

#include <QuarnSdk.h>

#include "contentbrowser/ContentButtonTabCtrl.h"

class CVantorControlBar : public CQuarnUiDockBar {
  DECLARE_DYNCREATE(CVantorControlBar)
 public:
  CVantorControlBar();
  ~CVantorControlBar() override;

  const LX_UUID& BarId() const { return m_BarId; }
  // The kinds asked for when the bar was made.
  int ContentMask() const { return m_nContentMask; }
  CContentButtonTabCtrl& TabCtrl() { return m_TabCtrl; }

  // The bar closes itself once its last page was dragged away: it is
  // hidden and its window destroyed without its state being saved. True.
  bool CloseBar();
  bool IsClosing() const { return m_bClosing; }

  // The static set-up enters the class into the run-time class list; the
  // unload takes it out.
  static void RegisterRuntimeClass();
  static void UnregisterRuntimeClass();

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();

  DECLARE_MESSAGE_MAP()

 private:
  LX_UUID m_BarId{};
  int m_nContentMask = 0;
  CContentButtonTabCtrl m_TabCtrl;
  bool m_bClosing = false;
};
