/*
 * Shows how far a long hand-over has come and passes the user's two cancel requests back to it
 * through m_pHandOver. Progress arrives as g_uWritingDibMsg, which WindowProc takes before the
 * message map; that message also sets m_bFinalPhase, the flag OnCancel obeys. The dialog's layout
 * is built in code at the end and entered in the resource table.
 */
#include "WritingDibDlg.h"

#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"
#include "core/VantorStaticSetUp.h"
#include "renderwindow/CreateQuarnDibAndFreeOxView.h"

BEGIN_MESSAGE_MAP(CWritingDibDlg, CVantorDialog)
  ON_WM_SETCURSOR()
  ON_BN_CLICKED(IDC_CANCEL_POST_PROCESS_DATA, &CWritingDibDlg::OnCancelPostProcessData)
END_MESSAGE_MAP()

CWritingDibDlg::CWritingDibDlg(CCreateQuarnDibAndFreeOxView* handOver, CWnd* pParentWnd)
    : CVantorDialog(IDD_WRITING_DIB, pParentWnd), m_pHandOver(handOver) {}

CWritingDibDlg::~CWritingDibDlg() = default;

void CWritingDibDlg::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_WRITING_DIB_PROGRESS, m_Progress);
}

LRESULT CWritingDibDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // While g_uWritingDibMsg is 0 it would equal WM_NULL, so the first test keeps that message from
  // counting as progress.
  if (message != 0 && message == g_uWritingDibMsg) {
    // Without an attached bar only the drawing is skipped; the phase change below must still be
    // noted.
    if (::IsWindow(m_Progress.GetSafeHwnd())) {
      if (wParam == 0) m_Progress.StepIt();
      else if (wParam == 1) m_Progress.SetPos(0);
    }
    // Looked at whatever wParam is: (0, 1) steps the bar and also starts the final phase, but
    // leaves the buttons enabled.
    if (lParam == 1) m_bFinalPhase = true;
    if (wParam == 1 && lParam == 1) {
      if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->EnableWindow(FALSE);
      if (CWnd* drop = GetDlgItem(IDC_CANCEL_POST_PROCESS_DATA)) drop->EnableWindow(FALSE);
      SetDlgItemText(IDC_WRITING_DIB_TEXT, LocalizeString(L"Creating final bitmap, this should not take long.", 1592));
    }
    return 0;
  }
  return CVantorDialog::WindowProc(message, wParam, lParam);
}

BOOL CWritingDibDlg::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  CVantorDialog::OnInitDialog();
  // These calls send messages to the control, so they must follow the base OnInitDialog, from
  // which MFC runs the data exchange that attaches m_Progress.
  m_Progress.SetRange(0, 100);
  m_Progress.SetStep(1);
  return TRUE;
}

BOOL CWritingDibDlg::OnSetCursor(CWnd*, UINT, UINT) {
  HCURSOR wait = ::LoadCursorW(nullptr, IDC_WAIT);
  if (::GetCursor() != wait) ::SetCursor(wait);
  // TRUE ends the processing of WM_SETCURSOR, so the child controls do not put their own cursor
  // back.
  return TRUE;
}

void CWritingDibDlg::OnCancelPostProcessData() {
  if (m_pHandOver != nullptr) m_pHandOver->SetDropPixelData();
  // The request cannot be taken back, and the dialog stays open while the hand-over goes on.
  if (CWnd* drop = GetDlgItem(IDC_CANCEL_POST_PROCESS_DATA)) drop->EnableWindow(FALSE);
}

void CWritingDibDlg::OnCancel() {
  if (m_bFinalPhase) return;
  // The message box runs its own message loop, so WindowProc still gets progress meanwhile. No is
  // the default button, so a stray Enter cancels nothing.
  const int answer = ::MessageBoxW(GetSafeHwnd(), LocalizeString(L"Are you sure you want to cancel", 1593),
                                   LocalizeString(L"Vantor Cancel Final Bitmap", 1594),
                                   MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
  // The final phase may have begun while the question was up.
  if (answer != IDYES || m_bFinalPhase) return;
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->EnableWindow(FALSE);
  if (CWnd* drop = GetDlgItem(IDC_CANCEL_POST_PROCESS_DATA)) drop->EnableWindow(FALSE);
  if (m_pHandOver != nullptr) m_pHandOver->SetCancelAll();
  // EndDialog merely hides a modeless dialog; destroying it stays with the hand-over.
  EndDialog(IDCANCEL);
}

// ---------------------------------------------------------------- template

namespace {

constexpr auto Control = win32::ChildControl;

win32::DialogTemplate MakeWritingDibDialog() {
  win32::DialogTemplate t = win32::DialogHeader(IDD_WRITING_DIB, L"Caching Render Information",
                                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 298, 153);
  // The text has an id because WindowProc replaces it later; the labels with -1 are not looked up.
  // The right edges agree: 10 + 278 and 158 + 130 are both 288, which leaves a margin of 10 in the
  // width of 298.
  t.controls = {
      Control(-1, L"Static", L"", SS_ICON, 10, 10, 20, 20),
      Control(IDC_WRITING_DIB_TEXT, L"Static",
              L"Not enough RAM to create final bitmap.  Render information is being saved to the disk so memory can "
              L"be freed.  This may take several minutes.",
              SS_LEFT, 40, 10, 248, 34),
      Control(IDC_WRITING_DIB_PROGRESS, L"msctls_progress32", L"", WS_BORDER, 10, 50, 278, 12),
      Control(IDCANCEL, L"Button", L"Cancel Spooling...", BS_PUSHBUTTON | WS_TABSTOP, 10, 72, 130, 14),
      Control(IDC_CANCEL_POST_PROCESS_DATA, L"Button", L"Cancel Post Process Data...", BS_PUSHBUTTON | WS_TABSTOP,
              158, 72, 130, 14),
      Control(-1, L"Static",
              L"Canceling spooling will stop writing spool and post process information until you try to save the "
              L"image.",
              SS_LEFT, 10, 96, 278, 20),
      Control(-1, L"Static",
              L"Canceling post process data will allow you to save the file and make this spooling process faster.",
              SS_LEFT, 10, 122, 278, 20),
  };
  return t;
}

}  // namespace

void AddWritingDibDlgResources(win32::ResourceTable& table) { table.dialogs.push_back(MakeWritingDibDialog()); }
