// The light dome manager (template 13032): the named light domes of the
// table, and which one an environment uses.
//
// The list shows every live dome of the table by name, sorted by the list
// box itself; each item carries the dome's table index, so list positions
// and table indexes differ. New, Rename, Delete, Duplicate and Edit...
// work on the table at once (the table is the user's library of domes);
// Set Current changes which dome the environment uses.
#pragma once

#include <afxwin.h>

#include "core/VantorDialog.h"

class CVantorLightDome;
class CVantorNamedEnvironment;
class CVantorOxDoc;
namespace win32 {
struct ResourceTable;
}

#define IDD_LIGHT_DOME_MANAGER 13032
#define IDC_LDM_LIST 13011
#define IDC_LDM_NEW 13087
#define IDC_LDM_RENAME 13088
#define IDC_LDM_DELETE 13055
#define IDC_LDM_DUPLICATE 13090
#define IDC_LDM_EDIT 13095
#define IDC_LDM_SET_CURRENT 13096
#define IDC_LDM_ENVIRONMENT 13097
#define IDC_LDM_CURRENT_DOME 13098

class CVantorLightDomeManagerDlg : public CVantorDialog {
 public:
  // For the environment (null: Edit... and Set Current do nothing).
  CVantorLightDomeManagerDlg(CVantorNamedEnvironment* environment, CWnd* parent);
  ~CVantorLightDomeManagerDlg() override;

  // Adds the name (blanks around it removed; "*error* unnamed" when
  // nothing remains) with the table index as item data; the new position,
  // -1 when the list refused it.
  int AddListItem(const wchar_t* name, int tableIndex);
  // Label 13098 shows the dome's name, or nothing for no dome or one that
  // is in no table.
  void ShowCurrentDome(const CVantorLightDome* dome);
  // The buttons that need a dome are enabled while one is selected.
  void UpdateButtons();
  // The table dome of a list position; null outside the list or the table.
  CVantorLightDome* GetDomeAt(int position) const;

 protected:
  BOOL OnInitDialog() override;

  afx_msg void OnNew();
  afx_msg void OnRename();
  afx_msg void OnDelete();
  afx_msg void OnDuplicate();
  afx_msg void OnEdit();
  afx_msg void OnSetCurrent();
  afx_msg void OnSelChange();

  DECLARE_MESSAGE_MAP()

 private:
  // The dome the environment uses: its own, else the table's.
  const CVantorLightDome* EnvironmentDome() const;
  // Replaces the item at the position by the name (same table index) and
  // selects it.
  void ReplaceListItem(int position, const wchar_t* name, int tableIndex);

  CVantorNamedEnvironment* m_pEnvironment = nullptr;  // not owned
  CListBox m_List;
};

// Runs the manager over the host's main window for the environment; closing
// it with Close writes the engine document's settings back. Returns 1.
int ShowLightDomeManagerDialog(CVantorOxDoc* doc, CVantorNamedEnvironment* environment);

void AddLightDomeManagerDlgResources(win32::ResourceTable& table);
