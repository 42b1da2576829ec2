// "Light Fixture Properties" (template 13067): edits a light fixture
// definition of a light library: the model drawn for the fixture, its
// picture, its material (library and name) and whether the fixture is aimed
// when it is inserted ("Prompt for target").
//
// The dialog works on its own copies of the five values and remembers what
// it opened with. OK writes the definition only when a value differs from
// that (the four texts compared without regard to case); an OK that changed
// nothing closes as a cancel, so Run answers false and the caller saves
// nothing. The definition holds at most 511 characters per text: an OK whose
// texts do not fit says so and keeps the dialog open, the definition as it
// was.
//
// The dialog can be sized (never below its first size); the preview grows
// with it and shows the picture stretched inside a frame.
#pragma once

#include <QuarnSdk.h>
#include <ox3objects.h>

#include "core/VantorDialog.h"

#define IDD_LIGHT_FIXTURE_PROPERTIES 13067
#define IDC_LIGHT_FIXTURE_MODEL 13232
#define IDC_LIGHT_FIXTURE_MODEL_BROWSE 13233
#define IDC_LIGHT_FIXTURE_PICTURE_BROWSE 13234
#define IDC_LIGHT_FIXTURE_MATERIAL_BROWSE 13235
#define IDC_LIGHT_FIXTURE_MATERIAL 13237
#define IDC_LIGHT_FIXTURE_PICTURE 13238
#define IDC_LIGHT_FIXTURE_PROMPT_FOR_TARGET 13240
#define IDC_LIGHT_FIXTURE_PREVIEW 13242
#define IDC_LIGHT_FIXTURE_HELP 13221

// The host file dialog kinds the dialog opens.
constexpr int kLightFixtureModelDialogKind = 3;
constexpr int kLightFixturePictureDialogKind = 2;
// The help topic of the dialog.
constexpr int kLightFixtureHelpTopic = 300;

class CVtLightFixturePropDlg : public CVantorDialog {
  DECLARE_DYNCREATE(CVtLightFixturePropDlg)
 public:
  CVtLightFixturePropDlg();
  CVtLightFixturePropDlg(COx3LuminaireDef* luminaireDef, CWnd* parent);
  ~CVtLightFixturePropDlg() override;

  // Runs the dialog over the parent (the host's main window for null),
  // inside the plug-in's module state; true when it was closed with OK and
  // the definition changed.
  static bool Run(HWND parent, COx3LuminaireDef& luminaireDef);

  // The material edit's text: the library, one backslash (none when the
  // library is empty or already ends in one), then the name.
  static LX_wString MaterialPath(const LX_wString& library, const LX_wString& name);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  afx_msg void OnModel();
  afx_msg void OnPicture();
  afx_msg void OnMaterial();
  afx_msg void OnHelp();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  afx_msg void OnPaint();

  DECLARE_MESSAGE_MAP()

 private:
  bool IsChanged() const;
  // The picture emptied, then read from the picture path when there is one.
  void LoadPicture();
  void ShowMaterial();
  void DrawPreview(const DRAWITEMSTRUCT& item);
  // The sizing grip in the client area's lower right corner.
  CRect GripRect() const;

  COx3LuminaireDef* m_pLuminaireDef = nullptr;  // not owned
  LX_wString m_ModelPath;
  LX_wString m_PicturePath;
  LX_wString m_MaterialName;
  LX_wString m_MaterialLibrary;
  int m_bPromptForTarget = 0;
  // The values at opening.
  LX_wString m_OpenModelPath;
  LX_wString m_OpenPicturePath;
  LX_wString m_OpenMaterialName;
  LX_wString m_OpenMaterialLibrary;
  int m_bOpenPromptForTarget = 0;
  CQuarnDib m_Picture;
};

// Adds dialog template 13067 to the library's resources.
void AddLightFixturePropDlgResources(win32::ResourceTable& table);
