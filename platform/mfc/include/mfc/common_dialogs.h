// The common dialogs of MFC: CFileDialog and CColorDialog over the
// window system's file and colour dialogs (answered by the scripted user).
//
// CFileDialog takes an MFC filter ("Text (*.txt)|*.txt|All|*.*||") and hands
// the dialog its own file buffer (4096 characters); m_ofn may be changed
// before DoModal (lpstrInitialDir, lpstrTitle, nFilterIndex, Flags, or
// lpstrFile and nMaxFile for a larger buffer). DoModal answers IDOK or
// IDCANCEL; the names chosen are read with GetPathName and its kin, and
// those of a multiple selection with GetStartPosition / GetNextPathName.
#pragma once

#include <vector>

#include "mfc/dialog.h"

class CCommonDialog : public CDialog {
  DECLARE_DYNAMIC(CCommonDialog)
 public:
  explicit CCommonDialog(CWnd* pParentWnd = nullptr);
  ~CCommonDialog() override;

 protected:
  // The owner for the dialog: the parent given, else the main window.
  HWND OwnerWindow() const;
};

class CFileDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFileDialog)
 public:
  explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);
  ~CFileDialog() override;

  INT_PTR DoModal() override;

  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  CString GetFolderPath() const;
  BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
  // Multiple selection: a position before the first name, then each name.
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& pos) const;

  OPENFILENAMEW m_ofn{};

 protected:
  BOOL m_bOpenFileDialog;

 private:
  CString m_strFilter;   // with '\0' between the parts
  CString m_strDefExt;
  std::vector<wchar_t> m_szFileName;
  // The names of the last answer (one for a single selection).
  std::vector<CString> m_paths;
};

class CColorDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CColorDialog)
 public:
  explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
  ~CColorDialog() override;

  INT_PTR DoModal() override;
  COLORREF GetColor() const { return m_cc.rgbResult; }
  void SetCurrentColor(COLORREF clr) { m_cc.rgbResult = clr; }
  // The sixteen custom colours, kept for the process.
  static COLORREF* PASCAL GetSavedCustomColors();

  CHOOSECOLORW m_cc{};
};
