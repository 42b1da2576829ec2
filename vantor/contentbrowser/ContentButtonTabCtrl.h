// The row of content buttons of a content control bar and the pages behind
// them, one page per content kind the bar shows.
//
// The control fills the bar's container. Along its top lie small square
// image buttons, one per page and then the help button; below them, in the
// framed pane, exactly one page is shown. Clicking a kind's button brings
// its page forward. A button dragged onto another bar's control moves its
// page there; dragged out of every bar it floats the page in a new bar of
// its own (or floats its bar when that holds only this page).
//
// Pages and buttons are heap objects that delete themselves after their
// windows are destroyed; the control holds raw pointers to them and never
// deletes them. The pages are kept sorted by kind and the buttons in the
// same order, so the page and the button at one index have the same kind.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <lattix.h>

#include "core/TrueColorImageListButton.h"

class CControlBar;
class CQuarnUiThemeDraw;
class CVantorContentPage;

// The kind of the help button.
constexpr int kContentHelpButtonKind = 0xFFFFFF;

// One content button of a button tab control (or its help button).
class CContentButtonTabCtrlButton : public CTrueColorImageListButton {
 public:
  CContentButtonTabCtrlButton() = default;
  ~CContentButtonTabCtrlButton() override = default;

  // Makes the button window of the kind (1, 2, 4, 8 or the help kind) with
  // the control id, images and caption of its kind, 26 x 22 pixels at the
  // parent's top-left corner. False for another kind or when the window
  // cannot be made (the button is then gone: it deletes itself).
  bool CreateKindButton(int kind, CWnd* parent);

  int Kind() const { return m_nKind; }
  const CString& Caption() const { return m_strCaption; }
  bool IsPressed() const { return m_bPressed; }
  bool IsDragging() const { return m_bDragging; }

  // The button's control id, image indices and caption of a kind; false for
  // a kind without a button.
  static bool KindButtonInfo(int kind, UINT& id, int& image, int& disabledImage, CString& caption);

 protected:
  void PostNcDestroy() override;

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);

  // The mouse left the button with the left button down: a drag image of
  // the button's image follows the cursor from now on.
  void StartDrag(CPoint point);
  // The left button came up: whether the drag was handled (the page moved,
  // floated, or went back to its own control). The button may be gone when
  // this answers true.
  bool Drop(CPoint point);

  DECLARE_MESSAGE_MAP()

 private:
  bool m_bPressed = false;
  bool m_bDragging = false;
  bool m_bDeletesItself = true;
  int m_nActiveAtDragStart = -1;
  int m_nKind = 0;
  int m_nImage = -1;
  CString m_strCaption;
};

class CContentButtonTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CContentButtonTabCtrl)
 public:
  CContentButtonTabCtrl();
  ~CContentButtonTabCtrl() override;

  // The kinds whose pages the window makes when it is created (OR of 1, 2,
  // 4, 8); 0xffffff, all four, until set.
  void SetContentMask(int mask) { m_nContentMask = mask; }
  int ContentMask() const { return m_nContentMask; }
  // SetContentMask, then the window over the parent's client area.
  BOOL Create(CWnd* pParent, UINT nID, int contentMask);

  // ---- Lookups
  // The first live content page of the kind, or null.
  CVantorContentPage* FindPage(int kind) const;
  // The OR of the kinds of the content pages (kind 16 ignored); the windows
  // are not tested. It is what a bar saves as the kinds it shows.
  int GetPageKinds() const;
  // Selects and shows the first live content page of the kind; false when
  // no page has it.
  bool ActivatePage(int kind);
  // The page at the index, or null.
  CWnd* GetPage(int index) const;
  int PageCount() const { return m_Pages.Count(); }
  int ActiveIndex() const { return m_nActive; }
  // The active page when it is a live content page, else null.
  CVantorContentPage* ActivePage() const;
  int ButtonCount() const { return m_Buttons.Count(); }
  CContentButtonTabCtrlButton* GetButton(int index) const;
  // The index of the first button with the control id, or -1 when there is
  // none or it is the help button.
  int FindButtonIndex(UINT id) const;
  const CRect& StripRect() const { return m_rcStrip; }
  const CRect& PageRect() const { return m_rcPage; }
  CToolTipCtrl& ToolTip() { return m_ToolTip; }

  // ---- Refreshes
  // Refresh (a, b) on every live content page.
  void RefreshPages(int a, int b);
  // Empties the environment tree of every live content page.
  void ClearEnvironmentTrees();
  // The command-user-interface update of the control's own controls, then
  // of the active page's.
  virtual void UpdateControls(CCmdTarget* pTarget, BOOL bDisableIfNoHandler);

  // ---- Pages
  // A page of the kind with its button, sorted in; false when the control
  // has a page of that kind, for a kind other than 1, 2, 4, 8, or when the
  // page or its button cannot be made.
  bool AddPage(int kind);
  // A page of the other page's kind at the other page's library place;
  // false when this control has that kind already.
  bool AddPageFrom(CVantorContentPage* pOther);
  // Takes the page entry out and destroys the button at the same index (the
  // page window is left alone). A deleted active page selects the same
  // index again. 0 for an index outside the pages, else 1.
  int DeletePage(int index);
  // Takes every entry of the page out of the page list (its own window is
  // going); the buttons stay.
  void RemovePage(CWnd* pPage);

  // ---- Selection
  // Makes the index active and presses its button; answers the previous
  // active index, or -1 (changing nothing) for an index outside the pages.
  int SelectPage(int index);
  // Shows the new active page; a floating bar comes to the top.
  virtual void OnActivePageChanged(int oldIndex, int newIndex);
  // Hides every other live page and shows this one.
  void ShowPage(CWnd* pPage);
  // Lays the control out for its current size and repaints it all.
  void Relayout();
  // Places buttons and pages for a client of that size (the size
  // handler's work without the default processing of a message).
  void Layout(int cx, int cy);

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The tooltip's TTN_SHOW (its tools are windows, so the id is no
  // control id) goes to OnToolTipShow.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 protected:
  CVantorContentPage* CreatePage(int kind, const CString& caption);
  bool CreatePageWindow(CVantorContentPage* pPage, const CString& caption);
  bool AddButton(int kind);

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnToolTipShow(NMHDR* pNotifyStruct, LRESULT* pResult);
  afx_msg void OnUpdateContentButton(CCmdUI* pCmdUI);

  DECLARE_MESSAGE_MAP()

 private:
  void SortPagesAndButtons();
  void PaintPlain(CDC& dc, const CRect* activeButton);

  CToolTipCtrl m_ToolTip;
  int m_nContentMask = 0xFFFFFF;
  int m_nActive = -1;
  LX_SimpleArray<CContentButtonTabCtrlButton*> m_Buttons;
  LX_SimpleArray<CWnd*> m_Pages;
  CRect m_rcStrip;
  CRect m_rcPage;
  CFont m_Font;
  CQuarnUiThemeDraw* m_pThemeDraw = nullptr;  // owned
};

// The first ancestor of the window (from its parent upwards) that is a
// control bar, or null.
CControlBar* FindParentControlBar(CWnd* pWnd);

// The button tab control at a window: the window itself or an ancestor,
// else the first one down the chain of first child windows; null for none.
CContentButtonTabCtrl* FindButtonTabCtrlAt(HWND hWnd);

// The window a floating bar floats in, or null when the bar is docked (or
// no dock bar).
CWnd* FloatingFrameOf(CControlBar* pBar);
