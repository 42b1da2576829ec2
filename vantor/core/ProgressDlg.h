// CProgressDlg: a modeless dialog (template 142) with three centred lines
// of text and no caption bar, used through one shared instance while a
// radiosity solution is restored from a file. Its user makes it with new,
// stores it in the shared pointer, shows it (ShowProgressDialog), sets its
// lines, closes it (CloseProgressDialog) and clears the pointer; the
// dialog deletes itself when its window goes.
#pragma once

#include "core/VantorDialog.h"

#define IDD_PROGRESS_DIALOG 142
#define IDC_PROGRESS_LINE1 1046
#define IDC_PROGRESS_LINE2 1048
#define IDC_PROGRESS_LINE3 1049

class CProgressDlg : public CVantorDialog {
 public:
  CProgressDlg();
  ~CProgressDlg() override;

  CString m_strLine1, m_strLine2, m_strLine3;
  bool m_bClosing = false;
  bool m_bClosed = false;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // Localised, then centred on the parent, or on the desktop when the
  // dialog is as high or as wide as the parent.
  BOOL OnInitDialog() override;
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()
};

// The shared progress dialog, null while none is up; a dialog that is
// deleted (its window went) takes itself out of it.
extern CProgressDlg* g_pProgressDialog;

// Creates the shared dialog's window over the parent (none when null) with
// the caption ("Progress Dialog" when null) and the text as its first line;
// false when the window cannot be made.
bool ShowProgressDialog(HWND parent, const wchar_t* caption, const wchar_t* text);
// Line 1 sets the second line, line 2 the third, any other the first; null
// empties it.
void SetProgressDialogText(const wchar_t* text, int line);
// Destroys the shared dialog's window once (it deletes itself and the
// shared pointer becomes null); called again, it does nothing.
void CloseProgressDialog();

void AddProgressDlgResources(win32::ResourceTable& table);
