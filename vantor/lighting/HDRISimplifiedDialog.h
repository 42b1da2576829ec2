// The HDR image dialog (template 13065) over one entry of the HDR image
// table and a copy of the entry's own dome. Its controls come with the
// environment dialogs; until then it has OK and Cancel and changes nothing.
#pragma once

#include <windows.h>

#include "core/VantorDialog.h"

class CVantorHDRI;
class CVantorLightDome;
namespace win32 {
struct ResourceTable;
}

#define IDD_HDRI_SIMPLIFIED 13065

class CHDRISimplifiedDialog : public CVantorDialog {
 public:
  CHDRISimplifiedDialog(CVantorHDRI& record, CVantorLightDome& dome, CWnd* parent);
  // Whether OK left values that differ from those the dialog opened with.
  bool Changed() const { return false; }

 private:
  CVantorHDRI& m_Record;
  CVantorLightDome& m_Dome;   // not owned
};

void AddHDRISimplifiedDialogResources(win32::ResourceTable& table);
