// The post-process chain's two dialogs.
//
// CPostProcessDialog ("Post Processing", template 13037, resizable) edits a
// render frame's working chain: the installed post-effect plug-ins on the
// left (13115, each item carrying a copy of its UUID), the chain on the
// right (13116, a check list; each item carries its own step, the mark is
// the step's enabled flag). Steps whose plug-in is not installed here are
// not listed and never applied, yet they stay in the chain, after the
// listed steps, with their parameters and flag: a model from another
// machine loses nothing when its chain is edited.
//
// CPostProcessProcessingDlg ("Applying Post Process Filter", template
// 13064) is the modeless window with Cancel and a cycling bar that the
// post-effect image shows while an effect runs long.
//
// User-interface thread only.
#pragma once

#include <afxcmn.h>

#include "core/VantorDialog.h"
#include "renderwindow/VantorPostProcessList.h"

#define IDD_POST_PROCESS 13037
#define IDC_PP_ADD 13054
#define IDC_PP_REMOVE 13055
#define IDC_PP_MOVE_UP 13106
#define IDC_PP_MOVE_DOWN 13107
#define IDC_PP_PROPERTIES 13108
#define IDC_PP_APPLY 13113
#define IDC_PP_INSTALLED 13115
#define IDC_PP_CHAIN 13116

#define IDD_POST_PROCESS_PROGRESS 13064
#define IDC_PP_PROGRESS_TEXT 13100
#define IDC_PP_PROGRESS_BAR 13142

class CVantorRenderFrame;
class CVantorRenderViewWnd;

class CPostProcessDialog : public CVantorDialog {
 public:
  CPostProcessDialog(CVantorRenderViewWnd* view, const CVantorPostProcessList& list, CWnd* parent);
  ~CPostProcessDialog() override;

  // The chain as the dialog holds it (listed steps, then unlisted ones).
  const CVantorPostProcessList& List() const { return m_List; }
  bool IsChanged() const { return m_bChanged; }
  bool IsApplied() const { return m_bApplied; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  afx_msg void OnCheckChanged();
  afx_msg void OnChainSelChange();
  afx_msg void OnProperties();
  afx_msg void OnAdd();
  afx_msg void OnRemove();
  afx_msg void OnMoveUp();
  afx_msg void OnMoveDown();
  afx_msg void OnApply();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  // Lists the step (it must have an id, an owner and a name) at the index
  // (-1: at the end); the item takes the step. Answers the index or -1.
  int AddStepToList(int index, CVantorPostProcessStep* step);
  // The item's step, its enabled flag brought to the item's mark.
  CVantorPostProcessStep* SyncCheck(int index);
  // The dialog's list from the items, then the unlisted steps.
  bool RebuildList();
  bool CommitAndApply(bool keepBackup);
  void UpdateButtons();

 private:
  CVantorRenderFrame* Frame() const;
  // Rebuilds the list, hands it to the frame and applies it with force.
  void ApplyToFrame();
  void Move(int by);
  // The position in the frame's working list of the step of a list item;
  // -1 when there is none.
  int WorkingListPosition(int item) const;
  // Tells the frame that the settings of the item's step open.
  void SignalEditing(CVantorRenderFrame& frame, const CVantorPostProcessStep& step, int item);
  // Shows the step's settings with the dialog hidden.
  bool ShowStepSettings(CVantorPostProcessStep& step);

  CCheckListBox m_ChainList;
  CListBox m_InstalledList;
  CVantorPostProcessList m_List;
  bool m_bChanged = false;
  bool m_bApplied = false;
  CVantorRenderViewWnd* m_pView;   // not owned
  // Steps whose plug-in is not installed, kept as they came.
  CVantorPostProcessList m_Unlisted;
};

class CPostProcessProcessingDlg : public CVantorDialog {
 public:
  CPostProcessProcessingDlg(bool* cancelled, CWnd* parent);

  // Makes the modeless window under the parent given to the constructor.
  BOOL Create();
  void SetProgressText(const wchar_t* text) { m_ProgressText = text; }
  // Advances the bar one step, back to the start after the end.
  void StepProgress();
  int Position();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnOK() override;

 private:
  CStatic m_TextControl;
  CString m_ProgressText;
  bool* m_pCancelled;   // not owned
  CProgressCtrl m_Progress;
  CWnd* m_pParent;
};

// Adds templates 13037 and 13064 to the library's resources.
void AddPostProcessDialogResources(win32::ResourceTable& table);
