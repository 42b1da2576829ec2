// CDialog: dialog boxes built from the dialog templates of the modules'
// resource tables (win32/resources.h).
//
// The template is looked up by id in the module that has it
// (AfxFindResourceHandle). The dialog window ("#32770") is made with the
// template's style, caption and size (dialog units through MapDialogRect),
// then its controls, each with the template's class, id, text and style
// (plus WS_CHILD) as they stand; then WM_INITDIALOG runs OnInitDialog.
//
// DoModal disables the owner, shows the dialog and hands it to the scripted
// user (headless::ScriptedUser::RunModal), which drives it until EndDialog
// is called, in a modal loop that gives the messages posted to the dialog's
// windows to PreTranslateMessage first and sends the dialog WM_KICKIDLE
// (MSGF_DIALOGBOX) whenever it has run out of messages; then the owner is enabled again, the window destroyed and the
// result answered (-1 when the template is missing or the window could not
// be made; IDCANCEL for a dialog nobody scripted).
#pragma once

#include "mfc/wnd.h"

// The modal loop has run out of messages (wParam MSGF_DIALOGBOX).
#ifndef WM_KICKIDLE
#define WM_KICKIDLE 0x036A
#endif
#ifndef MSGF_DIALOGBOX
#define MSGF_DIALOGBOX 0
#endif

namespace win32 {
struct DialogTemplate;
}
typedef const win32::DialogTemplate* LPCDLGTEMPLATE;
class CFont;

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  // A name "#123" stands for the id 123 (templates have numeric ids).
  explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Modeless: makes the dialog (shown when the template has WS_VISIBLE).
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);
  // Modal over a template of the caller's.
  BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);

  virtual INT_PTR DoModal();
  void EndDialog(int nResult);

  virtual BOOL OnInitDialog();
  virtual void OnSetFont(CFont* pFont) {}
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void SetDefID(UINT nID);
  DWORD GetDefID() const;
  void MapDialogRect(LPRECT lpRect) const;

  UINT m_nIDHelp = 0;
  LPCTSTR m_lpszTemplateName = nullptr;  // MAKEINTRESOURCE of the id
  CWnd* m_pParentWnd = nullptr;

 protected:
  // IDOK: UpdateData(TRUE), then EndDialog(IDOK) unless a check failed.
  virtual void OnOK();
  virtual void OnCancel();
  afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
  // The idle turn of the modal loop: the update handlers (ON_UPDATE_COMMAND_UI)
  // of the dialog and its owners enable and check its controls.
  afx_msg LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);

  // Makes the window and its controls from the template and runs
  // WM_INITDIALOG; FALSE when it could not.
  BOOL CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst);
  LPCDLGTEMPLATE FindTemplate() const;
  int TemplateId() const;

  LPCDLGTEMPLATE m_lpDialogTemplate = nullptr;
  INT_PTR m_nModalResult = -1;
  BOOL m_bInModal = FALSE;
  CString m_strTemplateName;

  DECLARE_MESSAGE_MAP()
};
