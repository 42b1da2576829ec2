/*
 * Shows the live light domes of the application's table in a sorted list and applies the buttons
 * to that table at once. Each list item holds its dome's table index as item data, so handlers go
 * from the selected position through GetDomeAt to the dome. A handler touches the list after the
 * table has accepted the change, and ends with UpdateButtons because selecting an item from code
 * sends no selection message. The environment matters just for the two labels, Edit and Set
 * Current. ShowLightDomeManagerDialog tells the document once, after the dialog closes with OK.
 */
#include "VantorLightDomeManagerDlg.h"

#include "core/VantorApp.h"
#include "core/VantorDialogLocalizer.h"
#include "core/VantorLocalize.h"
#include "lighting/LightDomeGetNameDlg.h"
#include "lighting/VantorLightDome.h"
#include "lighting/VantorLightDomeDialog.h"
#include "lighting/VantorLightDomeTable.h"
#include "lighting/VantorNamedEnvironment.h"

namespace {

// Buttons that act on the selected dome. New and Close are left out, so they stay usable while the
// list is empty or nothing is selected.
constexpr int kDomeButtons[] = {IDC_LDM_RENAME, IDC_LDM_DELETE, IDC_LDM_DUPLICATE, IDC_LDM_EDIT, IDC_LDM_SET_CURRENT};


}  // namespace

BEGIN_MESSAGE_MAP(CVantorLightDomeManagerDlg, CVantorDialog)
  ON_BN_CLICKED(IDC_LDM_NEW, &CVantorLightDomeManagerDlg::OnNew)
  ON_BN_CLICKED(IDC_LDM_RENAME, &CVantorLightDomeManagerDlg::OnRename)
  ON_BN_CLICKED(IDC_LDM_DELETE, &CVantorLightDomeManagerDlg::OnDelete)
  ON_BN_CLICKED(IDC_LDM_DUPLICATE, &CVantorLightDomeManagerDlg::OnDuplicate)
  ON_BN_CLICKED(IDC_LDM_EDIT, &CVantorLightDomeManagerDlg::OnEdit)
  ON_BN_CLICKED(IDC_LDM_SET_CURRENT, &CVantorLightDomeManagerDlg::OnSetCurrent)
  ON_LBN_SELCHANGE(IDC_LDM_LIST, &CVantorLightDomeManagerDlg::OnSelChange)
END_MESSAGE_MAP()

CVantorLightDomeManagerDlg::CVantorLightDomeManagerDlg(CVantorNamedEnvironment* environment, CWnd* parent)
    : CVantorDialog(IDD_LIGHT_DOME_MANAGER, parent), m_pEnvironment(environment) {}

CVantorLightDomeManagerDlg::~CVantorLightDomeManagerDlg() = default;

BOOL CVantorLightDomeManagerDlg::OnInitDialog() {
  CVantorDialogLocalizer localizer(this);
  CVantorDialog::OnInitDialog();
  // Must come before the first AddListItem and UpdateButtons, which work through this list's
  // window.
  m_List.SubclassDlgItem(IDC_LDM_LIST, this);

  EnableResizing(true);
  Resizer().Add(this, IDC_LDM_ENVIRONMENT, 3);
  Resizer().Add(this, IDC_LDM_CURRENT_DOME, 3);
  Resizer().Add(this, IDOK, 10);
  for (int id : {IDC_LDM_NEW, IDC_LDM_RENAME, IDC_LDM_DELETE, IDC_LDM_DUPLICATE, IDC_LDM_EDIT, IDC_LDM_SET_CURRENT})
    Resizer().Add(this, id, 2);
  Resizer().Add(this, IDC_LDM_LIST, 15);
  SetMinimumSizeToCurrent();

  if (const CVantorLightDomeTable* table = VantorApp().GetLightDomeTable()) {
    for (int i = 0; i < table->Count(); ++i) {
      const CVantorLightDome* dome = table->GetAt(i);
      // Deleted domes keep their slot in the table, so they have to be filtered out here.
      if (dome != nullptr && !dome->m_bDeleted && dome->m_nTableIndex >= 0)
        AddListItem(LightDomeName(*dome), dome->m_nTableIndex);
    }
  }

  SetDlgItemText(IDC_LDM_ENVIRONMENT, L"");
  SetDlgItemText(IDC_LDM_CURRENT_DOME, L"");
  if (m_pEnvironment != nullptr) {
    SetDlgItemText(IDC_LDM_ENVIRONMENT, m_pEnvironment->m_Name);
    ShowCurrentDome(EnvironmentDome());
  }
  UpdateButtons();
  return TRUE;
}

// The list box sorts, so the position AddString returns is the one place where the new item can be
// found. Any negative result becomes -1, which callers may pass straight to SetCurSel to clear the
// selection.
int CVantorLightDomeManagerDlg::AddListItem(const wchar_t* name, int tableIndex) {
  CString text = name != nullptr ? name : L"";
  text.Trim();
  if (text.IsEmpty()) text = LocalizeString(L"*error* unnamed", 654);
  const int position = m_List.AddString(text);
  if (position < 0) return -1;
  m_List.SetItemData(position, static_cast<DWORD_PTR>(tableIndex));
  return position;
}

void CVantorLightDomeManagerDlg::ShowCurrentDome(const CVantorLightDome* dome) {
  SetDlgItemText(IDC_LDM_CURRENT_DOME, L"");
  if (dome != nullptr && dome->m_nTableIndex >= 0) SetDlgItemText(IDC_LDM_CURRENT_DOME, LightDomeName(*dome));
  if (CWnd* label = GetDlgItem(IDC_LDM_CURRENT_DOME)) label->Invalidate();
}

void CVantorLightDomeManagerDlg::UpdateButtons() {
  const bool selected = m_List.GetSafeHwnd() != nullptr && m_List.GetCurSel() != LB_ERR;
  for (int id : kDomeButtons)
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(selected ? TRUE : FALSE);
}

// Positions come from GetCurSel, whose "no selection" value is -1; that gives null here, so
// handlers need no selection check of their own.
CVantorLightDome* CVantorLightDomeManagerDlg::GetDomeAt(int position) const {
  CVantorLightDomeTable* table = VantorApp().GetLightDomeTable();
  if (table == nullptr || position < 0 || position >= m_List.GetCount()) return nullptr;
  return table->GetAt(static_cast<int>(m_List.GetItemData(position)));
}

const CVantorLightDome* CVantorLightDomeManagerDlg::EnvironmentDome() const {
  if (m_pEnvironment == nullptr) return nullptr;
  // The environment's own dome wins over its table index. An own dome without a table index leaves
  // the label blank in ShowCurrentDome.
  if (m_pEnvironment->m_pLightDome != nullptr) return m_pEnvironment->m_pLightDome;
  const CVantorLightDomeTable* table = VantorApp().GetLightDomeTable();
  return table != nullptr ? table->GetAt(m_pEnvironment->m_nLightDomeIndex) : nullptr;
}

// A list box cannot change an item's text in place, and a new name may sort elsewhere, so the item
// is removed and added again. The old position is not valid for this dome afterwards.
void CVantorLightDomeManagerDlg::ReplaceListItem(int position, const wchar_t* name, int tableIndex) {
  m_List.DeleteString(position);
  m_List.SetCurSel(AddListItem(name, tableIndex));
  // The label names the dome the environment uses, which may be the one
  // just renamed.
  ShowCurrentDome(EnvironmentDome());
}

void CVantorLightDomeManagerDlg::OnSelChange() { UpdateButtons(); }

void CVantorLightDomeManagerDlg::OnNew() {
  if (CVantorLightDomeTable* table = VantorApp().GetLightDomeTable()) {
    // An empty base makes UniqueName start from the localized "Unnamed".
    const LX_wString proposed = table->UniqueName(L"");
    CLightDomeGetNameDlg dialog(CLightDomeGetNameDlg::mode_new, proposed, -1, this);
    if (dialog.DoModal() == IDOK) {
      const int index = table->AddNamed(dialog.Result());
      // AddNamed gives -1 for an empty name, a name a live dome holds, or no current document; the
      // list then stays as it is.
      if (index >= 0) m_List.SetCurSel(AddListItem(dialog.Result(), index));
    }
  }
  UpdateButtons();
}

void CVantorLightDomeManagerDlg::OnRename() {
  const int position = m_List.GetCurSel();
  CVantorLightDome* dome = GetDomeAt(position);
  CVantorLightDomeTable* table = VantorApp().GetLightDomeTable();
  if (dome != nullptr && table != nullptr && !dome->m_bDeleted) {
    const CString old = LightDomeName(*dome);
    const int index = dome->m_nTableIndex;
    CLightDomeGetNameDlg dialog(CLightDomeGetNameDlg::mode_rename, old, index, this);
    // Names are compared without case, so going from "Studio" to "studio" counts as no change.
    if (dialog.DoModal() == IDOK && dialog.Result().CompareNoCase(old) != 0) {
      // The new name is set on a copy and goes through Modify, which refuses a name held by
      // another live dome and leaves the table dome untouched in that case.
      CVantorLightDome renamed(*dome);
      renamed.SetName(dialog.Result());
      if (table->Modify(index, renamed)) ReplaceListItem(position, dialog.Result(), index);
    }
  }
  UpdateButtons();
}

void CVantorLightDomeManagerDlg::OnDelete() {
  const int position = m_List.GetCurSel();
  CVantorLightDomeTable* table = VantorApp().GetLightDomeTable();
  // The table refuses to delete a dome that an environment refers to by index, and shows the
  // message itself.
  if (table != nullptr && GetDomeAt(position) != nullptr &&
      table->Delete(static_cast<int>(m_List.GetItemData(position)))) {
    m_List.DeleteString(position);
    const int count = m_List.GetCount();
    // Selects the item that moved up into the gap, or the new last one. Deleting position 2 of 3
    // leaves a count of 2, so position 1 is selected; deleting position 0 selects 0 again.
    if (count > 0) m_List.SetCurSel(position < count ? position : count - 1);
  }
  UpdateButtons();
}

void CVantorLightDomeManagerDlg::OnDuplicate() {
  const CVantorLightDome* dome = GetDomeAt(m_List.GetCurSel());
  CVantorLightDomeTable* table = VantorApp().GetLightDomeTable();
  if (dome != nullptr && table != nullptr) {
    CString base;
    base.Format(LocalizeString(L"Copy of %s", 655), static_cast<const wchar_t*>(LightDomeName(*dome)));
    // The copy of "Studio" is proposed as "Copy of Studio", and UniqueName finds a free name from
    // there.
    const LX_wString name = table->UniqueName(base);
    const int index = table->AddNamed(name);
    if (index >= 0) {
      m_List.SetCurSel(AddListItem(name, index));
      // AddNamed appends a pointer to the table, so the source dome stays where it was and can
      // still be read here.
      if (CVantorLightDome* copy = table->GetAt(index)) {
        *copy = *dome;
        // The assignment also brought over the source's index and name. Both must be put back, or
        // two slots would claim the same index and name.
        copy->m_nTableIndex = index;
        copy->SetName(name);
        copy->m_bDeleted = false;
      }
    }
  }
  UpdateButtons();
}

void CVantorLightDomeManagerDlg::OnEdit() {
  const int position = m_List.GetCurSel();
  const CVantorLightDome* dome = GetDomeAt(position);
  if (m_pEnvironment != nullptr && dome != nullptr) {
    // Name and index are taken before the dialog runs, because OK changes the table dome in place.
    const CString before = LightDomeName(*dome);
    const int index = dome->m_nTableIndex;
    CVantorLightDomeDialog dialog(m_pEnvironment, this);
    dialog.SetLightDome(dome);
    if (dialog.DoModal() == IDOK) {
      const CVantorLightDome* edited = GetDomeAt(position);
      if (edited != nullptr) {
        const CString after = LightDomeName(*edited);
        // Compared exactly, unlike in OnRename, so a change of case alone also updates the list
        // text.
        if (after.Compare(before) != 0) ReplaceListItem(position, after, index);
      }
    }
  }
  UpdateButtons();
}

void CVantorLightDomeManagerDlg::OnSetCurrent() {
  const CVantorLightDome* dome = GetDomeAt(m_List.GetCurSel());
  // Choosing the index the environment already has does nothing.
  if (m_pEnvironment != nullptr && dome != nullptr && dome->m_nTableIndex >= 0 &&
      dome->m_nTableIndex != m_pEnvironment->m_nLightDomeIndex) {
    m_pEnvironment->SetLightDomeIndex(dome->m_nTableIndex);
    ShowCurrentDome(dome);
  }
  UpdateButtons();
}

int ShowLightDomeManagerDialog(CVantorOxDoc* doc, CVantorNamedEnvironment* environment) {
  // Switches MFC to this module's state so that the dialog is looked up in this module's resources
  // and not the host's.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CVantorLightDomeManagerDlg dialog(environment, CWnd::FromHandle(QuarnApp().MainWnd()));
  // Close (OK) passes the changes on even when nothing changed; Esc does not.
  if (dialog.DoModal() == IDOK) LightDomeChangedInDocument(doc);
  return 1;
}

void AddLightDomeManagerDlgResources(win32::ResourceTable& table) {
  win32::DialogTemplate t = win32::DialogHeader(IDD_LIGHT_DOME_MANAGER, L"Light Dome Manager",
                                                WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 240, 170);
  const DWORD button = BS_PUSHBUTTON | WS_TABSTOP;
  // LBS_NOTIFY is needed for OnSelChange to be called, and SS_NOPREFIX shows an ampersand in a
  // name as typed. Close carries IDOK, which is what ShowLightDomeManagerDialog tests for. The
  // list ends at 33 + 130 = 163, level with the bottom of Close at 149 + 14.
  t.controls = {
      win32::ChildControl(-1, L"Static", L"Active environment:", SS_LEFT, 7, 7, 70, 8),
      win32::ChildControl(IDC_LDM_ENVIRONMENT, L"Static", L"", SS_LEFT | SS_NOPREFIX, 80, 7, 153, 8),
      win32::ChildControl(-1, L"Static", L"Current light dome", SS_LEFT, 7, 19, 70, 8),
      win32::ChildControl(IDC_LDM_CURRENT_DOME, L"Static", L"", SS_LEFT | SS_NOPREFIX, 80, 19, 153, 8),
      win32::ChildControl(IDC_LDM_LIST, L"ListBox", L"",
                          LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 33,
                          166, 130),
      win32::ChildControl(IDC_LDM_NEW, L"Button", L"&New", button, 183, 33, 50, 14),
      win32::ChildControl(IDC_LDM_RENAME, L"Button", L"&Rename", button, 183, 51, 50, 14),
      win32::ChildControl(IDC_LDM_DELETE, L"Button", L"&Delete", button, 183, 69, 50, 14),
      win32::ChildControl(IDC_LDM_DUPLICATE, L"Button", L"D&uplicate", button, 183, 87, 50, 14),
      win32::ChildControl(IDC_LDM_EDIT, L"Button", L"&Edit...", button, 183, 105, 50, 14),
      win32::ChildControl(IDC_LDM_SET_CURRENT, L"Button", L"&Set Current", button, 183, 123, 50, 14),
      win32::ChildControl(IDOK, L"Button", L"&Close", BS_DEFPUSHBUTTON | WS_TABSTOP, 183, 149, 50, 14),
  };
  table.dialogs.push_back(std::move(t));
}
