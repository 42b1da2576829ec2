// "Light Fixture Properties": shows a light fixture definition (model,
// picture, material, material library, aim on insertion) modally. In this
// build the dialog shows the definition and changes nothing in it.
#pragma once

#include <ox3objects.h>

#include "core/VantorDialog.h"

// Dialog template 13067 and its controls.
#define IDD_LIGHT_FIXTURE_PROPERTIES 13067
#define IDC_LIGHT_FIXTURE_MODEL 13068
#define IDC_LIGHT_FIXTURE_IMAGE 13069
#define IDC_LIGHT_FIXTURE_MATERIAL 13070
#define IDC_LIGHT_FIXTURE_MATERIAL_LIBRARY 13071
#define IDC_LIGHT_FIXTURE_AIMED 13072

class CVtLightFixturePropDlg : public CVantorDialog {
 public:
  CVtLightFixturePropDlg(COx3LuminaireDef& fixture, CWnd* parent);

  // Runs the dialog over the parent (the host's main window for null),
  // inside the plug-in's module state; true when it was closed with OK.
  static bool Run(HWND parent, COx3LuminaireDef& fixture);

 protected:
  BOOL OnInitDialog() override;

 private:
  COx3LuminaireDef& m_fixture;
};

// Adds dialog template 13067 to the library's resources.
void AddLightFixturePropDlgResources(win32::ResourceTable& table);
