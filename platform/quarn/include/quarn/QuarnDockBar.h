// Dock bars: the host's dockable control bars and their manager.
//
// CQuarnUiDockBarManager::CreateQuarnDockBar makes a bar of a plug-in's
// run-time class (which must derive from CQuarnUiDockBar and be creatable,
// IMPLEMENT_DYNCREATE), creates its window (owned by the host's main
// window; a floating bar is a 600 x 640 pop-up at the given position, a
// docked one a child of the main window) and records what it was asked
// for. The plug-in owns the bar object it receives. There is no docking
// layout here: "docked" and the alignment are recorded, not acted on.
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

  // The window exists and is shown.
  bool IsVisible() const;
  bool IsFloating() const { return m_floating; }
  const LX_UUID& PlugInId() const { return m_plugin_id; }
  UINT DockBarId() const { return m_dock_bar_id; }
  DWORD AllowedAlignment() const { return m_alignment; }
  DWORD BarStyle() const { return m_bar_style; }

 protected:
  afx_msg void OnClose();

  DECLARE_MESSAGE_MAP()

 private:
  friend class CQuarnUiDockBarManager;
  LX_UUID m_plugin_id{};
  bool m_floating = true;
  UINT m_dock_bar_id = 0;
  DWORD m_alignment = 0;
  DWORD m_bar_style = 0;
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
  // window, or the window cannot be made.
  CQuarnUiDockBar* CreateQuarnDockBar(CRuntimeClass* pRuntimeClass, const LX_UUID& plugInId, bool bCreateDocked,
                                      UINT nDockBarId, DWORD dwAllowedAlignment, POINT ptFloatPos, DWORD dwStyle);
  bool ShowDockBar(CQuarnUiDockBar* bar, bool show, bool delay);
  bool FloatDockBar(CQuarnUiDockBar* bar, POINT position, bool delay = false);

  const std::vector<Request>& Requests() const { return m_requests; }
  void ClearRequests() { m_requests.clear(); }

 private:
  std::vector<Request> m_requests;
};
