/*
 * Prompts for a light dome name and closes with OK only when the name passes the checks in OnOK.
 * The constructor settles the proposal, OnInitDialog puts it in the edit, and OnOK either reports
 * a problem and keeps the dialog open or stores the trimmed text and ends it. The result stays
 * empty after Cancel.
 */
#include "LightDomeGetNameDlg.h"

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"
#include "lighting/VantorLightDomeTable.h"

CLightDomeGetNameDlg::CLightDomeGetNameDlg(int mode, const wchar_t* proposed, int tableIndex, CWnd* parent)
    : CVantorDialog(IDD_LIGHT_DOME_NAME, parent),
      m_nMode(mode),
      m_Proposed(proposed != nullptr ? proposed : L""),
      m_nTableIndex(tableIndex) {
  if (m_Proposed.IsEmpty()) m_Proposed = LocalizeString(L"Unnamed", 1446);
}

BOOL CLightDomeGetNameDlg::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  CVantorDialog::OnInitDialog();
  SetDlgItemText(IDC_LD_NAME, m_Proposed);
  SelectEdit();
  return FALSE;  // the focus is in the edit
}

void CLightDomeGetNameDlg::SelectEdit() {
  if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_LD_NAME))) {
    // Selects the whole text, so that typing replaces it, both at the start and after a refused
    // name.
    edit->SetSel(0, -1);
    edit->SetFocus();
  }
}

void CLightDomeGetNameDlg::OnOK() {
  CString name;
  GetDlgItemText(IDC_LD_NAME, name);
  // Trimmed before the test, so a name of blanks alone counts as empty.
  name.Trim();
  if (name.IsEmpty()) {
    QuarnMessageBox(m_hWnd, LocalizeString(L"Light dome name can not be empty", 1447),
                    LocalizeString(L"Name Error", 1448), MB_OK | MB_ICONINFORMATION);
    SelectEdit();
    return;
  }
  const CVantorLightDomeTable* table = VantorApp().GetLightDomeTable();
  // Changing "Dome" to "dome" skips the lookup, which lets a rename alter case alone. Without a
  // table no name is refused as a duplicate.
  if (table != nullptr && name.CompareNoCase(m_Proposed) != 0 && table->FindByName(name) >= 0) {
    // The mode affects only which localized strings are used.
    const bool rename = m_nMode == mode_rename;
    QuarnMessageBox(m_hWnd, LocalizeString(L"Name is already in use, choose another", rename ? 1449 : 1451),
                    LocalizeString(L"Rename Light Dome Error", rename ? 1450 : 1452), MB_OK | MB_ICONINFORMATION);
    SelectEdit();
    return;
  }
  m_Result = name;
  EndDialog(IDOK);
}

void AddLightDomeGetNameDlgResources(win32::ResourceTable& table) {
  win32::DialogTemplate t = win32::DialogHeader(IDD_LIGHT_DOME_NAME, L"Light Dome Name",
                                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 200, 60);
  t.controls = {
      win32::ChildControl(-1, L"Static", L"&Name:", SS_LEFT, 7, 9, 30, 8),
      win32::ChildControl(IDC_LD_NAME, L"Edit", L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 40, 7, 153, 12),
      win32::ChildControl(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 87, 39, 50, 14),
      win32::ChildControl(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 143, 39, 50, 14),
  };
  table.dialogs.push_back(std::move(t));
}
