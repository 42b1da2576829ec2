// The light dome dialog (template 13009): edits a copy of the current named
// environment's light dome, or of a light dome of the table.
//
// Two modes. Environment mode (opened from the environment tree) edits the
// dome the named environment uses; on OK the user chooses whether the
// change updates the named dome of the table or stays with the environment
// as its own dome. Table mode (opened from the light dome manager after
// SetLightDome) edits one dome of the table, name included.
//
// The dialog never changes a table dome or an environment before OK;
// Cancel discards the copy. "Show Light Placement ->>" hands the copy to
// the host command "_VantorDisplayLightDome", which hides the dialog while
// the dome's lights are shown in the views.
#pragma once

#include <QuarnSdk.h>
#include <lattix.h>
#include <quarn/QuarnUiGradientSliderCtrl.h>

#include "core/VantorDialog.h"

class CVantorLightDome;
class CVantorNamedEnvironment;
class CVantorOxDoc;
class CVantorPlugIn;
namespace win32 {
struct ResourceTable;
}

// Dialog template 13009 and its controls.
#define IDD_LIGHT_DOME 13009
#define IDC_LD_NAME_EDIT 13099
#define IDC_LD_NAME_LABEL 13100
#define IDC_LD_USE_DOWN 13230
#define IDC_LD_DOWN_COUNT 13135
#define IDC_LD_BOTTOM_ROW 13081
#define IDC_LD_DOWN_OUTPUT 13049
#define IDC_LD_DOWN_SHADOW 13062
#define IDC_LD_DOWN_SHADOW_SLIDER 13228
#define IDC_LD_DOWN_SOFT 13060
#define IDC_LD_DOWN_SOFTNESS 13068
#define IDC_LD_DOWN_SAMPLES 13069
#define IDC_LD_DOWN_JITTER 13070
#define IDC_LD_DOWN_REFLECTIONS 13082
#define IDC_LD_USE_UP 13231
#define IDC_LD_UP_COUNT 13136
#define IDC_LD_TOP_ROW 13080
#define IDC_LD_UP_OUTPUT 13050
#define IDC_LD_UP_SHADOW 13063
#define IDC_LD_UP_SHADOW_SLIDER 13229
#define IDC_LD_UP_SOFT 13061
#define IDC_LD_UP_SOFTNESS 13071
#define IDC_LD_UP_SAMPLES 1174
#define IDC_LD_UP_JITTER 1179
#define IDC_LD_UP_REFLECTIONS 13083
#define IDC_LD_USE_BITMAP 13042
#define IDC_LD_BITMAP_FILE 13043
#define IDC_LD_BROWSE_BITMAP 13044
#define IDC_LD_SAMPLE_SIZE 13051
#define IDC_LD_SAMPLE_SIZE_LABEL 13052
#define IDC_LD_SHOW_PLACEMENT 13125
#define IDC_LD_HELP 13221
// Labels of the softness, samples and jitter edits of each half.
#define IDC_LD_DOWN_SOFTNESS_LABEL 13072
#define IDC_LD_DOWN_SAMPLES_LABEL 13074
#define IDC_LD_DOWN_JITTER_LABEL 13075
#define IDC_LD_UP_SOFTNESS_LABEL 13073
#define IDC_LD_UP_SAMPLES_LABEL 1177
#define IDC_LD_UP_JITTER_LABEL 1178

class CVantorLightDomeDialog : public CVantorDialog {
 public:
  // For the environment (null: none; the dialog then cannot apply). The
  // copy is made from the application's current light dome when there is
  // one.
  CVantorLightDomeDialog(CVantorNamedEnvironment* environment, CWnd* parent);
  ~CVantorLightDomeDialog() override;

  // Table mode: the copy becomes a copy of the table dome, whose table
  // index the dialog takes.
  void SetLightDome(const CVantorLightDome* dome);

  // The dome being edited (owned by the dialog); null when there is none.
  CVantorLightDome* LightDomeCopy() const { return m_pCopy; }
  CVantorNamedEnvironment* Environment() const { return m_pEnvironment; }
  // The table index of the edited table dome; -1 in environment mode.
  int TableIndex() const { return m_nTableIndex; }
  bool IsTableMode() const { return m_nTableIndex >= 0; }

  // How ApplyControls ends.
  enum class Apply { copy_only, environment_own, table };
  // The controls into the copy, and then (unless copy_only) the copy into
  // the environment's own dome or into the table. False without a copy or
  // an environment, or when the table refuses.
  bool ApplyControls(Apply how);
  // Whether any control differs from what LoadControls put there: the name
  // exactly, the bitmap file without regard to case.
  bool IsModified();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  afx_msg void OnDestroy();
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnUseBitmap();
  afx_msg void OnSoftShadows();
  afx_msg void OnBrowseBitmap();
  afx_msg void OnShowPlacement();
  afx_msg void OnHelp();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnDownShadowKillFocus();
  afx_msg void OnUpShadowKillFocus();

  DECLARE_MESSAGE_MAP()

 private:
  // The values of the controls, as data exchange takes them.
  struct Values {
    CString name;  // table mode only
    int useDown = 0, useUp = 0;
    int downCount = 0, upCount = 0;
    int bottomRow = 0, topRow = 0;
    double downOutput = 0, upOutput = 0;
    int downShadow = 0, upShadow = 0;
    int downSoft = 0, upSoft = 0;
    double downSoftness = 0, upSoftness = 0;
    int downSamples = 0, upSamples = 0;
    int downJitter = 0, upJitter = 0;
    int downReflections = 0, upReflections = 0;
    int useBitmap = 0;
    double sampleSize = 0;
    CString bitmapFile;
  };
  // What the controls show, for change detection: texts, check states and
  // the numbers as typed (not a number for text that is none).
  struct Shown {
    CString name, bitmapFile;
    int checks[9] = {};
    double numbers[13] = {};
  };

  void SubclassControls();
  void LoadControls();
  void EnableControls();
  bool SoftShadowsAllowed() const;
  Shown ReadControls() const;
  void SyncSliderFromEdit(CQuarnUiEditInt& edit, CQuarnUiGradientSliderCtrl& slider);
  void SelectNameEdit();
  bool SaveTableDome();
  bool SaveEnvironmentDome();

  CVantorNamedEnvironment* m_pEnvironment = nullptr;  // not owned
  CVantorPlugIn* m_pPlugIn = nullptr;                 // not owned
  CVantorLightDome* m_pCopy = nullptr;                // owned
  int m_nTableIndex = -1;
  CString m_NameText;  // as shown
  CString m_DomeName;  // the dome's own name
  Values m_Values;     // data exchange
  Shown m_Snapshot;    // as loaded

  CQuarnUiEditInt m_DownCount, m_UpCount, m_DownShadow, m_UpShadow;
  CQuarnUiEditInt m_DownSamples, m_UpSamples, m_DownJitter, m_UpJitter;
  CQuarnUiEditReal m_DownOutput, m_UpOutput, m_DownSoftness, m_UpSoftness, m_SampleSize;
  CQuarnUiGradientSliderCtrl m_DownSlider, m_UpSlider;
};

// Runs the dialog over the host's main window for the environment's light
// dome; after OK the engine document's lighting is marked dirty and its
// settings are written back. Returns 1.
int ShowLightDomeDialog(CVantorOxDoc* doc, CVantorNamedEnvironment* environment);

// The dome's name (empty when the engine has none).
CString LightDomeName(const CVantorLightDome& dome);

// After a light dome changed: the document's plug-in rebuilds its lights
// at the next render, and the document's settings go to the host, to the
// current named environment and to the other plug-in.
void LightDomeChangedInDocument(CVantorOxDoc* doc);

// Templates 13009, and the manager's 13032 and 13034.
void AddLightDomeDialogResources(win32::ResourceTable& table);
