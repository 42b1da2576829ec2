// A dockable content control bar: the content pages of one or more content
// kinds behind a row of content buttons.
//
// The host's dock-bar manager makes bars by their run-time class (the
// library's static set-up registers it). A new bar takes the process-wide
// pending bar id as its own (a new UUID when that id is nil) and the pending
// content mask as the kinds it shows (CVantorApp::CreateControlBar and
// RestoreControlBars set both around the creation). Once its window exists
// the host asks for its id, its caption and its contents: one client
// window, the container, whose creation makes the button tab control, whose
// creation makes the pages.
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

// Fills the window's client area with the system button-face colour: the
// WM_PAINT of the bar's container and of the content pages.
void OnPaintButtonFace(CWnd& window);

// The bar's one client window, holding the button tab control.
class CVantorControlBarContainer : public CWnd {
  DECLARE_DYNAMIC(CVantorControlBarContainer)
 public:
  enum { IDC_BUTTON_TAB_CTRL = 102 };

  CVantorControlBarContainer();
  ~CVantorControlBarContainer() override;

  // The kinds whose pages the button tab control makes when the container
  // is created (0xffffff until the bar sets it).
  void SetContentMask(int mask) { m_nContentMask = mask; }
  int ContentMask() const { return m_nContentMask; }
  CContentButtonTabCtrl& TabCtrl() { return m_TabCtrl; }

  // The idle update: the container's own controls, then the button tab
  // control's and its active page's.
  virtual void UpdateControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();

  DECLARE_MESSAGE_MAP()

 private:
  int m_nContentMask = 0xffffff;
  CContentButtonTabCtrl m_TabCtrl;
};

class CVantorControlBar : public CQuarnUiDockBar {
  DECLARE_DYNCREATE(CVantorControlBar)
 public:
  enum { IDC_CONTAINER = 100 };

  CVantorControlBar();
  ~CVantorControlBar() override;

  // What the host asks of the bar: the id under which it keeps the bar's
  // docking state (and the layout saves it), the caption "Vantor", and the
  // container window (false when it cannot be made).
  LX_UUID BarId() const override { return m_BarId; }
  const wchar_t* BarCaption() const override;
  bool CreateBarContents() override;
  // The idle update of the bar, its container, button tab control and
  // active page.
  void OnUpdateCmdUI(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) override;

  // The kinds asked for when the bar was made.
  int ContentMask() const { return m_nContentMask; }
  CVantorControlBarContainer& Container() { return m_Container; }
  CContentButtonTabCtrl& TabCtrl() { return m_Container.TabCtrl(); }

  // The bar closes itself once its last page was dragged away: it is
  // hidden and its window destroyed without its state being saved. True.
  bool CloseBar();
  bool IsClosing() const { return m_bClosing; }
  // Shows the help topic of the active page's kind (materials 201, plants
  // 650, lights 300, environment 4) through the current render plug-in,
  // else the first; nothing without an active live page or a plug-in.
  void ShowHelp();

  // The static set-up enters the class into the run-time class list; the
  // unload takes it out.
  static void RegisterRuntimeClass();
  static void UnregisterRuntimeClass();

 protected:
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);

  DECLARE_MESSAGE_MAP()

 private:
  LX_UUID m_BarId{};
  CVantorControlBarContainer m_Container;
  int m_nContentMask = 0;
  bool m_bClosing = false;
};
