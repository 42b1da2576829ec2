// A dockable content control bar: the content pages of one or more content
// kinds behind a row of content buttons.
//
// The host's dock-bar manager makes bars by their run-time class (the
// library's static set-up registers it). A new bar takes the process-wide
// pending bar id as its own (a new UUID when that id is nil) and the pending
// content mask as the kinds it shows (CVantorApp::CreateControlBar and
// RestoreControlBars set both around the creation).
//
// When the bar closes it adds its saved state to the application's bars to
// save, leaves the application's list, and deletes itself.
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

  // The static set-up enters the class into the run-time class list; the
  // unload takes it out.
  static void RegisterRuntimeClass();
  static void UnregisterRuntimeClass();

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnClose();
  void PostNcDestroy() override;

  DECLARE_MESSAGE_MAP()

 private:
  LX_UUID m_BarId{};
  int m_nContentMask = 0;
  CContentButtonTabCtrl m_TabCtrl;
  bool m_bDeleteWhenDestroyed = false;
};
