/*
 * Runs one shared modeless dialog with three text lines through free functions that work on
 * g_pProgressDialog. ShowProgressDialog needs an object already stored there and gives it a
 * window; closing destroys the window, which deletes the object, and the destructor then clears
 * the pointer. Nothing may use the dialog after its window has gone.
 */
#include "ProgressDlg.h"

#include "core/VantorDialogLocalizer.h"

CProgressDlg* g_pProgressDialog = nullptr;

BEGIN_MESSAGE_MAP(CProgressDlg, CVantorDialog)
END_MESSAGE_MAP()

CProgressDlg::CProgressDlg() : CVantorDialog(IDD_PROGRESS_DIALOG, nullptr) {}

// The shared pointer never names a dialog that is gone: a second close
// through it finds nothing to close.
CProgressDlg::~CProgressDlg() {
  if (g_pProgressDialog == this) g_pProgressDialog = nullptr;
}

void CProgressDlg::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_PROGRESS_LINE1, m_strLine1);
  DDX_Text(pDX, IDC_PROGRESS_LINE2, m_strLine2);
  DDX_Text(pDX, IDC_PROGRESS_LINE3, m_strLine3);
}

BOOL CProgressDlg::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  CVantorDialog::OnInitDialog();
  CRect dialog, around;
  GetWindowRect(&dialog);
  HWND parent = ::GetParent(GetSafeHwnd());
  if (parent == nullptr) parent = ::GetWindow(GetSafeHwnd(), GW_OWNER);
  if (parent != nullptr) ::GetWindowRect(parent, &around);
  if (parent == nullptr || dialog.Height() >= around.Height() || dialog.Width() >= around.Width())
    ::GetWindowRect(::GetDesktopWindow(), &around);
  // Half the parent's size less half the dialog's: a parent at 100 that is 800 wide and a dialog
  // 240 wide give a left edge of 100 + 400 - 120 = 380.
  const int left = around.left + around.Width() / 2 - dialog.Width() / 2;
  const int top = around.top + around.Height() / 2 - dialog.Height() / 2;
  MoveWindow(left, top, dialog.Width(), dialog.Height(), FALSE);
  return TRUE;
}

// The last call the window makes on its object, so deleting here is in order; the dialog must
// therefore have been made with new.
void CProgressDlg::PostNcDestroy() { delete this; }

bool ShowProgressDialog(HWND parent, const wchar_t* caption, const wchar_t* text) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CProgressDlg* dialog = g_pProgressDialog;
  // A dialog that already has a window is refused, so one object never gets a second window.
  if (dialog == nullptr || ::IsWindow(dialog->GetSafeHwnd())) return false;
  if (!dialog->Create(IDD_PROGRESS_DIALOG, parent != nullptr ? CWnd::FromHandle(parent) : nullptr)) return false;
  dialog->SetWindowText(caption != nullptr ? caption : L"Progress Dialog");
  dialog->m_strLine1 = text != nullptr ? text : L"";
  dialog->m_strLine2.Empty();
  dialog->m_strLine3.Empty();
  dialog->UpdateData(FALSE);
  dialog->ShowWindow(SW_SHOW);
  // Paints at once, without waiting for the caller to return to a message loop.
  dialog->UpdateWindow();
  return true;
}

void SetProgressDialogText(const wchar_t* text, int line) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CProgressDlg* dialog = g_pProgressDialog;
  if (dialog == nullptr) return;
  // The member is set along with the control, so that a later data exchange does not bring back
  // the old text.
  CString& target = line == 1 ? dialog->m_strLine2 : line == 2 ? dialog->m_strLine3 : dialog->m_strLine1;
  target = text != nullptr ? text : L"";
  if (::IsWindow(dialog->GetSafeHwnd())) {
    const int id = line == 1 ? IDC_PROGRESS_LINE2 : line == 2 ? IDC_PROGRESS_LINE3 : IDC_PROGRESS_LINE1;
    dialog->SetDlgItemText(id, target);
  }
}

void CloseProgressDialog() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CProgressDlg* dialog = g_pProgressDialog;
  if (dialog == nullptr || dialog->m_bClosed) return;
  // Both flags are set before the window goes, so a call that arrives during the destruction
  // returns early.
  dialog->m_bClosing = dialog->m_bClosed = true;
  if (::IsWindow(dialog->GetSafeHwnd())) {
    dialog->DestroyWindow();  // deletes the dialog
  }
}

namespace {

win32::DialogControl Line(int id, int y) {
  win32::DialogControl c;
  c.id = id;
  c.className = L"Static";
  c.style = SS_CENTER | WS_CHILD | WS_VISIBLE;
  c.x = 7;
  c.y = y;
  c.cx = 147;
  c.cy = 8;
  return c;
}

}  // namespace

void AddProgressDlgResources(win32::ResourceTable& table) {
  win32::DialogTemplate t = win32::DialogHeader(IDD_PROGRESS_DIALOG, L"", 0x800000C0, 161, 41);
  t.controls = {Line(IDC_PROGRESS_LINE1, 6), Line(IDC_PROGRESS_LINE2, 16), Line(IDC_PROGRESS_LINE3, 26)};
  table.dialogs.push_back(t);
}
