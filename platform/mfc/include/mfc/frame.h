// CFrameWnd: a top-level window that lays out its control bars and its
// pane (the child with id AFX_IDW_PANE_FIRST), shows command prompts in its
// message bar and updates its menus through the command handlers.
//
// - Layout (RecalcLayout, on every WM_SIZE): the control bars (children
//   derived from CControlBar) take the height CalcFixedLayout asks for at
//   the top or bottom of the client area, as their CBRS_ALIGN_ style says;
//   the pane fills the rest.
// - Menus: WM_INITMENUPOPUP runs every item of the popup through the
//   command's update handler (CCmdUI); with m_bAutoMenuEnable an item whose
//   command has no handler at all is disabled.
// - Prompts: WM_MENUSELECT shows GetMessageString of the item in the message
//   bar (the child with id AFX_IDW_STATUS_BAR); leaving the menu shows the
//   idle prompt again. GetMessageString loads the string resource of the
//   command id up to its first '\n'.
// - Commands are offered to the pane first, then to the frame.
// - The frame owns itself: PostNcDestroy deletes it.
#pragma once

#include "mfc/wnd.h"

#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST 0xE8FF
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_PANE_FIRST 0xE900
#define AFX_IDW_PANE_LAST 0xE9FF
// The idle prompt ("Ready") of the message bar.
#define AFX_IDS_IDLEMESSAGE 0xE001

// WM_SETMESSAGESTRING: a prompt for the message bar; wParam a string id,
// or lParam the text itself (wParam 0).
#define WM_SETMESSAGESTRING 0x0362

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  // Menu items whose command has no handler are disabled.
  BOOL m_bAutoMenuEnable = TRUE;

  // A top-level frame (owned by pParentWnd) with the menu resource of that
  // name or id (MAKEINTRESOURCE), when one is given.
  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr, DWORD dwExStyle = 0,
                      CCreateContext* pContext = nullptr);

  // ---- The message bar
  virtual void GetMessageString(UINT nID, CString& rMessage) const;
  void SetMessageText(LPCTSTR lpszText);
  void SetMessageText(UINT nID);
  // The status bar child (AFX_IDW_STATUS_BAR), or null.
  virtual CWnd* GetMessageBar();

  // ---- Layout
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  // The pane child (AFX_IDW_PANE_FIRST), or null.
  CWnd* GetPane() const;

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

 protected:
  void PostNcDestroy() override;

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnClose();
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
  afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()
};

// Mini frame styles (the window style's low word, which a frame does not
// pass on to its window). MFS_SYNCACTIVE: the mini frame is shown active
// whenever its owner is (IsSyncActive).
#define MFS_SYNCACTIVE 0x0100L

// CMiniFrameWnd: a small frame, usually a pop-up owned by another window.
// Create without a class name uses the mini frame's default window class
// ("AfxMiniFrame", registered once). It can be made by its run-time class
// (RUNTIME_CLASS(CMiniFrameWnd)->CreateObject()) like any frame; the window
// owns the object (PostNcDestroy deletes it).
class CMiniFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMiniFrameWnd)
 public:
  CMiniFrameWnd();
  ~CMiniFrameWnd() override;

  virtual BOOL Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd = nullptr, UINT nID = 0);
  using CWnd::CreateEx;
  BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr) override;
  using CFrameWnd::Create;

  // The MFS_ styles given at creation.
  DWORD MiniFrameStyle() const { return m_dwMiniFrameStyle; }
  // With MFS_SYNCACTIVE: whether the owner is the active window (or the
  // mini frame itself is).
  BOOL IsSyncActive() const;

  // The default window class's name.
  static LPCTSTR DefaultClassName();

 private:
  DWORD m_dwMiniFrameStyle = 0;
};
