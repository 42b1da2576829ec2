#include "RadiosityRenderStep.h"

#include "core/VantorCommands.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "render/QnOxDoc.h"
#include "render/RadiosityState.h"

CVantorRadiosity::CVantorRadiosity(bool forceRecalculation) : m_bForceRecalculation(forceRecalculation) {
  RadiosityNonInteractive = false;
}

CVantorRadiosity::~CVantorRadiosity() = default;

int CVantorRadiosity::Process(const CQuarnCommandContext&, CVantorPlugIn*) {
  ReportNotAvailable(L"Radiosity processing");
  return CQuarnCommand::failure;
}

bool ShowPolygonWarning(HWND, int) { return true; }

bool IsRadiositySolutionOutOfDate(CQnOxDoc* doc, CQnRenderPlugIn* plugin) {
  return doc != nullptr && plugin != nullptr && plugin->IsPhotometric() && ModelChangedSinceRadiosity &&
         doc->RadiosityModelExists() != 0;
}

bool AskRecalculateBeforeRender() {
  const int answer = QuarnMessageBox(
      QuarnApp().MainWnd(),
      LocalizeString(L"The model has changed and the\nradiosity solution does not match.\n\nRecalculate radiosity solution?",
                     1739),
      LocalizeString(L"Vantor", 1738), MB_YESNO | MB_ICONQUESTION);
  return answer == IDYES;
}
