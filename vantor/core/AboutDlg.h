// The about box: one picture (bitmap 190) with the product version, the
// build date of the plug-in file and the toolkit version painted over it.
// A click anywhere closes it with OK; Escape with cancel.
#pragma once

#include "core/VantorDialog.h"

// Dialog template 100 (no controls) and the picture.
#define IDD_ABOUTBOX 100
#define IDB_ABOUT 190

class CAboutDlg : public CVantorDialog {
 public:
  explicit CAboutDlg(CWnd* pParentWnd);
  ~CAboutDlg() override;

  // Localises, loads the picture, makes the client area exactly its size
  // and centres the window, and reads the texts.
  BOOL OnInitDialog() override;

  const CString& VersionText() const { return m_strVersion; }
  const CString& BuildDateText() const { return m_strBuildDate; }

 protected:
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  CBitmap m_Bitmap;
  int m_nWidth = 0;
  int m_nHeight = 0;
  CString m_strVersion;
  CString m_strBuildDate;
};

// The about box over the host's main window; true when it ended with OK.
bool ShowAboutDialog();

// Adds template 100 and bitmap 190 to the library's resources.
void AddAboutDlgResources(win32::ResourceTable& table);
