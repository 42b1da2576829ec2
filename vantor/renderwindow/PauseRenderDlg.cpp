/*
 * Runs a small modal dialog and turns the way it closed into a yes or no for going on; its
 * template must be in the resource table before RunPauseDialog is called.
 */
#include "renderwindow/PauseRenderDlg.h"

#include "core/VantorDialogLocalizer.h"
#include "renderwindow/DialogTemplateControls.h"

CPauseRenderDlg::CPauseRenderDlg(CWnd* pParentWnd) : CVantorDialog(IDD_PAUSE_RENDER, pParentWnd) {}

BOOL CPauseRenderDlg::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  CVantorDialog::OnInitDialog();
  ::MessageBeep(MB_ICONWARNING);
  CenterWindow();
  return TRUE;
}

bool RunPauseDialog(CWnd* parent) {
  // Comes before the dialog is built, so that its template is looked up in this library and not in
  // the host program.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CPauseRenderDlg dialog(parent);
  // Esc and the caption's close box also end in IDCANCEL, so both cancel the render.
  return dialog.DoModal() != IDCANCEL;
}

// ---------------------------------------------------------------- template

void AddPauseRenderDlgResources(win32::ResourceTable& table) {
  win32::DialogTemplate t = win32::DialogHeader(IDD_PAUSE_RENDER, L"Vantor Render Paused",
                                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 150, 62);
  t.controls = {
      DialogControl(-1, L"Static", L"Render Paused", SS_CENTER, 10, 10, 130, 10),
      DialogControl(IDOK, L"Button", L"&Resume", BS_DEFPUSHBUTTON | WS_TABSTOP, 16, 34, 55, 14),
      DialogControl(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 79, 34, 55, 14),
  };
  table.dialogs.push_back(std::move(t));
}
