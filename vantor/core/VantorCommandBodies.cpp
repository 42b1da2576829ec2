// Command bodies that are the whole command and belong to no feature
// folder (see VantorCommandBodies.h).
#include "VantorCommandBodies.h"

#include "core/VantorApp.h"
#include "core/VantorCommandClasses.h"
#include "core/VantorPlugIn.h"
#include "lighting/AmbientDialog.h"
#include "render/VantorDisplayOXIRender.h"
#include "render/VantorOxDoc.h"
#include "renderwindow/VantorRenderToCommand.h"

// ---- Run functions that are the whole command

// Asks for an engine image or HDR file, starting from the one chosen last,
// and shows it in a render window of the active plug-in (the current one,
// else the first): a Vantor renderer need not be the current one.
CQuarnCommand::result CCommandVantorOXIImport::RunCommand(const CQuarnCommandContext& context) {
  if (!GetOXIFileName(m_LastFileName, true, false)) return CQuarnCommand::cancel;
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  COx3Doc* oxDoc = plugin != nullptr ? plugin->OxDoc() : nullptr;
  if (oxDoc == nullptr) {
    QuarnApp().Print(L"Unable to show \"%s\": no Vantor render plug-in has a document open.\n", m_LastFileName.Array());
    return CQuarnCommand::failure;
  }
  return DisplayOXIImage(m_LastFileName, oxDoc, context);
}
