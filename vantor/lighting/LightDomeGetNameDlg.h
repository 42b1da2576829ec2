// "Light Dome Name" (template 13034): asks for the name of a light dome the
// light dome manager adds or renames. OK refuses an empty name and, unless
// the name is the proposed one (without regard to case), a name a live
// dome of the table already has.
#pragma once

#include "core/VantorDialog.h"

namespace win32 {
struct ResourceTable;
}

#define IDD_LIGHT_DOME_NAME 13034
#define IDC_LD_NAME 13094

class CLightDomeGetNameDlg : public CVantorDialog {
 public:
  enum { mode_rename = 1, mode_new = 2 };
  // An empty proposal becomes "Unnamed". The table index is that of the
  // dome renamed, -1 for a new dome.
  CLightDomeGetNameDlg(int mode, const wchar_t* proposed, int tableIndex, CWnd* parent);

  // The name entered, without leading and trailing blanks; set by OK.
  const CString& Result() const { return m_Result; }
  const CString& Proposed() const { return m_Proposed; }
  int TableIndex() const { return m_nTableIndex; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  void SelectEdit();

  int m_nMode = mode_new;
  CString m_Proposed;
  int m_nTableIndex = -1;
  CString m_Result;
};

void AddLightDomeGetNameDlgResources(win32::ResourceTable& table);
