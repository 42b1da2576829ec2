// Radiosity solution files around the engine's ".vtr" format: saving and
// restoring a solution (with their progress texts), the two commands that
// do it with a file of the user's choice, and the "Save Radiosity
// Solution" question asked when a model with a solution is saved. The
// record that carries a solution inside the model file is in
// core/VantorDocumentRecords.
//
// Progress texts go to the shared progress dialog while it is up and to
// the command line otherwise, printed as data: each shows one percent
// sign.
#pragma once

#include <QuarnSdk.h>
#include <ox3objects.h>

#include "core/VantorDialog.h"

class CVantorOxDoc;
class CVantorPlugIn;

#define IDD_SAVE_RADIOSITY_QUESTION 11016
#define IDC_SAVE_RADIOSITY_DONT_ASK 1023

class CSaveRadiosityQuestionDialog : public CVantorDialog {
 public:
  explicit CSaveRadiosityQuestionDialog(CWnd* parent);
  BOOL m_bDontAsk = FALSE;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()
};

// The progress callbacks of a save (300..302, -1, -2) and of a restore
// (100..102, 200..202, -1, -2); data is the plug-in.
int SaveRadiosityProgress(_OX3_RAD_CB_INFO* info, void* data);
int RestoreRadiosityProgress(_OX3_RAD_CB_INFO* info, void* data);
// The text a record gives, as shown (empty for none).
CString SaveRadiosityProgressText(const _OX3_RAD_CB_INFO& info);
CString RestoreRadiosityProgressText(const _OX3_RAD_CB_INFO& info);

void AddRadiositySolutionFileResources(win32::ResourceTable& table);
