// "Vantor Render Paused": the modal dialog the Pause key brings up at the
// engine's next progress report. The engine's raytrace thread waits inside
// the report while it is open. Resume (the default button) lets the render
// go on; Cancel cancels it.
#pragma once

#include "core/VantorDialog.h"

// Dialog template 13049.
#define IDD_PAUSE_RENDER 13049

class CPauseRenderDlg : public CVantorDialog {
 public:
  explicit CPauseRenderDlg(CWnd* pParentWnd);

 protected:
  // Localised; sounds the warning beep and centres the dialog on its parent.
  BOOL OnInitDialog() override;
};

// Runs the pause dialog over the parent; false only when the user chose
// Cancel (a dialog that cannot be made counts as Resume).
bool RunPauseDialog(CWnd* parent);

// Adds dialog template 13049 to the library's resources.
void AddPauseRenderDlgResources(win32::ResourceTable& table);
