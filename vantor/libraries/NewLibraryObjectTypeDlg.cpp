/*
 * Runs a three-way radio choice: start-up turns m_allowed and m_choice into enabled and checked
 * buttons, and OK turns the checked button back into m_choice. The Choice values double as
 * positions in kButtons and m_allowed, so the three orders must stay the same.
 */
#include "libraries/NewLibraryObjectTypeDlg.h"

#include "core/VantorDialogLocalizer.h"

namespace {

const int kButtons[3] = {CNewLibraryObjectTypeDlg::IDC_LIBRARY, CNewLibraryObjectTypeDlg::IDC_FOLDER,
                         CNewLibraryObjectTypeDlg::IDC_DEFINITION};

}  // namespace

BOOL CNewLibraryObjectTypeDlg::OnInitDialog() {
  {
    CVantorDialogLocalizer localizer(this);
    CVantorDialog::OnInitDialog();
  }
  for (int choice = 0; choice < 3; ++choice)
    if (CWnd* button = GetDlgItem(kButtons[choice])) button->EnableWindow(m_allowed[choice] ? TRUE : FALSE);

  // The range test comes first because m_choice is used as an array index. With m_allowed {false,
  // false, true} and a proposal of 7, m_choice becomes 0 and the loop then moves it to 2. If
  // nothing is allowed it stays 0, a checked but disabled button.
  if (m_choice < 0 || m_choice > 2 || !m_allowed[m_choice]) m_choice = library;
  for (int choice = 0; choice < 3 && !m_allowed[m_choice]; ++choice)
    if (m_allowed[choice]) m_choice = choice;
  for (int choice = 0; choice < 3; ++choice)
    CheckDlgButton(kButtons[choice], choice == m_choice ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

// Anything but a checked folder or library button counts as definition. Cancel does not come
// through here, yet m_choice may already differ from the proposal because OnInitDialog corrects
// it.
void CNewLibraryObjectTypeDlg::OnOK() {
  if (IsDlgButtonChecked(IDC_FOLDER) == BST_CHECKED) {
    m_choice = folder;
  } else if (IsDlgButtonChecked(IDC_LIBRARY) == BST_CHECKED) {
    m_choice = library;
  } else {
    m_choice = definition;
  }
  CVantorDialog::OnOK();
}

// ---------------------------------------------------------------- template

void AddNewLibraryObjectTypeDlgResources(win32::ResourceTable& table) {
  using win32::ChildControl;
  win32::DialogTemplate t = win32::DialogHeader(IDD_NEW_LIBRARY_OBJECT_TYPE, L"New",
                                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 150, 76);
  // WS_GROUP on the first radio button and again on OK bounds the group in which checking one
  // button clears the others, so the order of the controls matters.
  t.controls = {
      ChildControl(CNewLibraryObjectTypeDlg::IDC_LIBRARY, L"Button", L"Library",
                   BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 10, 10, 70, 10),
      ChildControl(CNewLibraryObjectTypeDlg::IDC_FOLDER, L"Button", L"&Folder", BS_AUTORADIOBUTTON, 10, 26, 70, 10),
      ChildControl(CNewLibraryObjectTypeDlg::IDC_DEFINITION, L"Button", L"&Definiton", BS_AUTORADIOBUTTON, 10, 42, 70,
                   10),
      ChildControl(IDOK, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 93, 7, 50, 14),
      ChildControl(IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 93, 24, 50, 14),
  };
  table.dialogs.push_back(std::move(t));
}
