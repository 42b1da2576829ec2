/*
 * Sets a dialog's localisation id and, unless English texts are kept, has the host localise it.
 */
#include "VantorDialogLocalizer.h"

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"

const LX_UUID VantorEnglishDialogLocalizationId = {
    0xBA1A3FA3, 0xB101, 0x427F, {0xA3, 0x2E, 0xFA, 0xFD, 0x00, 0x89, 0x1F, 0x55}};

CVantorDialogLocalizer::CVantorDialogLocalizer(CQuarnDialog* dialog) : m_pDialog(dialog) {
  if (m_pDialog == nullptr) return;
  if (CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true)) m_pDialog->SetLocalizationId(plugin->PlugInID());
  if (VantorKeepsEnglishTexts()) {
    // Replaces the plug-in's id set just above; Localize is not called on this branch.
    m_pDialog->SetLocalizationId(VantorEnglishDialogLocalizationId);
  } else if (!m_pDialog->Localizer().HasBeenLocalized()) {
    m_pDialog->Localize();
  }
}
