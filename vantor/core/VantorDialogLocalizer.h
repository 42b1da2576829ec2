// Localises a dialog of the plug-in as its OnInitDialog begins: construct
// one on the stack first thing, before the host dialog base's own
// OnInitDialog runs. All the work happens in the constructor.
//
// It gives the dialog the active render plug-in's id as its localisation id;
// under the host's language 1041 the dialog gets the fixed id
// {BA1A3FA3-B101-427F-A32E-FAFD00891F55} instead and is not localised, under
// any other language the host localises it once.
#pragma once

#include <QuarnSdk.h>

// The localisation id of dialogs under language 1041.
extern const LX_UUID VantorEnglishDialogLocalizationId;

class CVantorDialogLocalizer {
 public:
  explicit CVantorDialogLocalizer(CQuarnDialog* dialog);
  CVantorDialogLocalizer(const CVantorDialogLocalizer&) = delete;
  CVantorDialogLocalizer& operator=(const CVantorDialogLocalizer&) = delete;

 private:
  CQuarnDialog* m_pDialog = nullptr;
};
