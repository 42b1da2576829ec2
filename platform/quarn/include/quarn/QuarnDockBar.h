// Dock bars: the host's dockable control bars and their manager.
//
// CQuarnUiDockBarManager::CreateQuarnDockBar makes a bar of a plug-in's
// run-time class (which must derive from CQuarnUiDockBar and be creatable,
// IMPLEMENT_DYNCREATE), creates its window (owned by the host's main
// window), records what it was asked for, and then asks the bar itself:
// its caption (BarCaption, the window text), its client window
// (CreateBarContents; false destroys the bar and answers null) and its id
// (BarId). The plug-in owns the bar object it receives.
//
// Docking state. A bar is floating (a pop-up at a position, of its
// floating size) or docked along one side of the main window's client area
// (CBRS_ALIGN_LEFT, _TOP, _RIGHT or _BOTTOM; placed at that edge with its
// docked size: the vertical size along the left and right, the horizontal
// one along the top and bottom). There is no docking layout beyond that.
// Every change of a bar with a non-nil id (made, shown, hidden, floated,
// docked) is kept in the host profile under "DockBars\<id>": "Visible"
// (bool), "Side" (int: 0 floating, else the CBRS_ALIGN_ value), "Left" and
// "Top" (ints: the floating position). A bar made again with that id takes
// that state back: the host restores a plug-in's bars where the person
// left them. A bar with the nil id keeps no state.
//
// A bar sent WM_CLOSE (the close button of a floating bar) hides itself,
// as the host's bars do; it can be shown again with ShowDockBar. Its window
// goes only with DestroyWindow or with the bar object.
#pragma once

#include <afxext.h>
#include <afxwin.h>

#include <lattix.h>

#include <vector>

class CQuarnUiDockBar : public CControlBar {
  DECLARE_DYNAMIC(CQuarnUiDockBar)
 public:
  CQuarnUiDockBar();
  ~CQuarnUiDockBar() override;

  // What the host asks of the plug-in's bar once its window exists: the id
  // under which its docking state is kept (nil: none kept), its caption,
  // and its client window (false when that cannot be made).
  virtual LX_UUID BarId() const { return LX_nil_uuid; }
  virtual const wchar_t* BarCaption() const { return L""; }
  virtual bool CreateBarContents() { return true; }
  // The host's idle update of the bar's controls (command-user-interface
  // handlers of the target).
  virtual void OnUpdateCmdUI(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

  // The window exists and is shown.
  bool IsVisible() const;
  bool IsFloating() const { return m_floating; }
  // 0 when floating, else the CBRS_ALIGN_ value of the side it is docked on.
  DWORD DockedSide() const { return m_floating ? 0 : m_side; }
  // Where the bar floats, or floated last while it is docked.
  POINT FloatingPosition() const { return m_float_pos; }
  const LX_UUID& PlugInId() const { return m_plugin_id; }
  UINT DockBarId() const { return m_dock_bar_id; }
  DWORD AllowedAlignment() const { return m_alignment; }
  DWORD BarStyle() const { return m_bar_style; }

  // The sizes the bar takes floating, docked along the left or right
  // (vertical) and along the top or bottom (horizontal); a plug-in sets
  // them when its bar is constructed.
  void SetInitialSizes(SIZE floating, SIZE dockedVertical, SIZE dockedHorizontal);
  SIZE FloatingSize() const { return m_float_size; }
  SIZE DockedSize(bool vertical) const { return vertical ? m_vert_size : m_horz_size; }

 protected:
  afx_msg void OnClose();
  afx_msg void OnDestroy();

  DECLARE_MESSAGE_MAP()

 private:
  friend class CQuarnUiDockBarManager;
  LX_UUID m_plugin_id{};
  bool m_floating = true;
  DWORD m_side = 0;
  POINT m_float_pos{0, 0};
  UINT m_dock_bar_id = 0;
  DWORD m_alignment = 0;
  DWORD m_bar_style = 0;
  SIZE m_float_size{600, 640};
  SIZE m_vert_size{200, 400};
  SIZE m_horz_size{400, 200};
};

class CQuarnUiDockBarManager {
 public:
  struct Request {
    CString class_name;
    LX_UUID plugin_id{};
    bool docked = false;
    UINT dock_bar_id = 0;
    DWORD allowed_alignment = 0;
    POINT position{0, 0};
    DWORD style = 0;
    bool created = false;
  };

  // Null when the class is not a creatable dock bar, the host has no main
  // window, or the window or the bar's contents cannot be made. A bar
  // created docked lies along the left.
  CQuarnUiDockBar* CreateQuarnDockBar(CRuntimeClass* pRuntimeClass, const LX_UUID& plugInId, bool bCreateDocked,
                                      UINT nDockBarId, DWORD dwAllowedAlignment, POINT ptFloatPos, DWORD dwStyle);
  bool ShowDockBar(CQuarnUiDockBar* bar, bool show, bool delay);
  bool FloatDockBar(CQuarnUiDockBar* bar, POINT position, bool delay = false);
  // Docks the bar along a side (one CBRS_ALIGN_ value); false for another
  // value or a bar without a window.
  bool DockDockBar(CQuarnUiDockBar* bar, DWORD side);

  // The live bars, oldest first.
  const std::vector<CQuarnUiDockBar*>& DockBars() const { return m_bars; }
  // Runs each visible bar's idle update against the main window.
  void UpdateDockBars();

  const std::vector<Request>& Requests() const { return m_requests; }
  void ClearRequests() { m_requests.clear(); }

 private:
  friend class CQuarnUiDockBar;
  void Forget(CQuarnUiDockBar* bar);
  // Keeps the bar's docking state in the profile, or takes it back
  // (answering the floating position, the given one when none is kept).
  void SaveState(const CQuarnUiDockBar* bar);
  POINT RestoreState(CQuarnUiDockBar* bar, POINT floatPosition);
  // Moves the window where its docking state puts it.
  void Place(CQuarnUiDockBar* bar, POINT floatPosition);

  std::vector<Request> m_requests;
  std::vector<CQuarnUiDockBar*> m_bars;
};
