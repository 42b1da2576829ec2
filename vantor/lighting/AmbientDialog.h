// The ambient light dialog (template 13023) over the current render
// plug-in's engine document.
//
// Under simple ray tracing (render method 2) it edits the ambient strength
// for simple ray tracing and its colour; under the other methods the
// ray-trace ambient, with two presets ("Architectural" 80 %, "Studio" 5 %)
// beside "Custom". The engine document changes only on OK.
#pragma once

#include <windows.h>

#include "core/VantorDialog.h"

class CVantorOxDoc;
namespace win32 {
struct ResourceTable;
}

#define IDD_AMBIENT 13023
#define IDC_AMBIENT_COLOR_LABEL 13000
#define IDC_AMBIENT_COLOR 1014
#define IDC_AMBIENT_SEPARATOR 1227
#define IDC_AMBIENT_ARCHITECTURAL 13251
#define IDC_AMBIENT_STUDIO 13252
#define IDC_AMBIENT_CUSTOM 13253
#define IDC_AMBIENT_STRENGTH 1146
#define IDC_AMBIENT_PERCENT 1226

class CAmbientDialog : public CVantorDialog {
 public:
  enum Preset { Architectural = 0, Studio = 1, Custom = 2 };

  explicit CAmbientDialog(CWnd* pParentWnd);

  CQuarnUiColorButton m_ColorButton;
  CQuarnUiEditInt m_StrengthEdit;
  int m_nStrength = 0;                 // percent
  int m_nPreset = Architectural;       // the radio group
  CString m_CustomText;                // what was typed under "Custom" last
  CQuarnUiSeparator m_Separator;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnPresetClicked();

  DECLARE_MESSAGE_MAP()

 private:
  // The strength edit and its "%" label take input only under "Custom".
  void EnableStrength();

  CVantorOxDoc* m_pOxDoc = nullptr;
  int m_nMethod = 0;
};

// Runs the dialog modally (null parent: the host's main window); true on OK,
// after the engine values were written back to the host document.
bool ShowAmbientDialog(HWND parent, CVantorOxDoc* doc);

void AddAmbientDialogResources(win32::ResourceTable& table);
