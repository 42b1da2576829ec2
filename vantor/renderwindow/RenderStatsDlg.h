// "Render Statistics" (I&mage Information): the facts the render frame took
// when its render ended, as fourteen lines of text in a read-only rich text
// field: image size, render time (h:m:s), the engine document's counts and
// the engine's ray and memory counters. The dialog can be resized; the text
// grows with it and the Close button keeps the lower right corner.
#pragma once

#include "core/VantorDialog.h"
#include "renderwindow/VantorRenderFrame.h"

// Dialog template 13048 and its text field.
#define IDD_RENDER_STATS 13048
#define IDC_RENDER_STATS_TEXT 13144

class CRenderStatsDlg : public CVantorDialog {
 public:
  CRenderStatsDlg(const RenderStatistics& statistics, CWnd* pParentWnd);

  // The render time as "h:m:s" without leading zeros or fraction.
  static CString TimeText(unsigned int milliseconds);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // Registers the controls with the resizer, then fills the text.
  BOOL OnInitDialog() override;

 private:
  CQuarnUiRichEditCtrl m_Text;
  RenderStatistics m_Statistics;
};

// Adds dialog template 13048 to the library's resources.
void AddRenderStatsDlgResources(win32::ResourceTable& table);
