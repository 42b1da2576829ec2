/*
 * Asks a yes/no question with a check box and hands back both answers. The box goes through
 * DoDataExchange: into the dialog when it opens, so a caller can preset m_nDontAskAgain, and back
 * when either button ends it. DoModal returns IDYES or IDNO, not IDOK or IDCANCEL.
 */
#include "renderwindow/SaveImageDlg.h"

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorPlugIn.h"
#include "renderwindow/DialogTemplateControls.h"

namespace {
constexpr int kSaveImageHelpTopic = 73;
}

BEGIN_MESSAGE_MAP(CSaveImageDlg, CVantorDialog)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CSaveImageDlg::CSaveImageDlg(CWnd* pParentWnd) : CVantorDialog(IDD_SAVE_IMAGE, pParentWnd) {}

void CSaveImageDlg::DoDataExchange(CDataExchange* pDX) {
  CVantorDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_SAVE_IMAGE_DONT_ASK, m_nDontAskAgain);
}

BOOL CSaveImageDlg::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  return CVantorDialog::OnInitDialog();
}

// The base OnOK isn't called because it would end the dialog with IDOK. The box is read first,
// while its window still exists.
void CSaveImageDlg::OnOK() {
  UpdateData(TRUE);
  EndDialog(IDYES);
}

// Esc and the caption's close button arrive here too, so they count as No and still store the
// check box.
void CSaveImageDlg::OnCancel() {
  UpdateData(TRUE);
  EndDialog(IDNO);
}

BOOL CSaveImageDlg::OnHelpInfo(HELPINFO*) {
  if (CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true))
    plugin->DisplayHelp(m_hWnd != nullptr ? m_hWnd : QuarnApp().MainWnd(), kSaveImageHelpTopic);
  return TRUE;
}

// ---------------------------------------------------------------- template

void AddSaveImageDlgResources(win32::ResourceTable& table) {
  win32::DialogTemplate t = win32::DialogHeader(IDD_SAVE_IMAGE, L"Rendering Finished",
                                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 186, 78);
  t.controls = {
      DialogControl(-1, L"Static", L"Rendering is finished.\nDo you want to save the image?", SS_LEFT, 10, 8, 166,
                    20),
      DialogControl(IDC_SAVE_IMAGE_DONT_ASK, L"Button", L"Don't ask this question again.",
                    BS_AUTOCHECKBOX | WS_TABSTOP, 10, 34, 166, 10),
      DialogControl(IDOK, L"Button", L"&Yes", BS_DEFPUSHBUTTON | WS_TABSTOP, 36, 56, 50, 14),
      DialogControl(IDCANCEL, L"Button", L"&No", BS_PUSHBUTTON | WS_TABSTOP, 100, 56, 50, 14),
  };
  table.dialogs.push_back(std::move(t));
}
