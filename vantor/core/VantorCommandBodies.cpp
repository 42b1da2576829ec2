// Placeholders of command bodies whose features have not brought them yet
// (see VantorCommandBodies.h). None does any work or claims success: a
// command result is nothing, a bool is false, a dialog is cancelled.
#include "VantorCommandBodies.h"

#include "core/VantorCommandClasses.h"
#include "renderwindow/VantorRenderToCommand.h"

// ---- Bodies named by their features

bool ShowAboutDialog() { return false; }

bool ShowControlBar(CVantorContentTabManager&, int) { return false; }
CQuarnCommand::result RunControlBarCommand(const CQuarnCommandContext&) { return CQuarnCommand::nothing; }

int ShowAmbientDialog(HWND, CVantorOxDoc*) { return 0; }

CDaylightSourceDialog::CDaylightSourceDialog(COx3DaylightSource* source, CWnd* parent)
    : m_pSource(source), m_pParent(parent) {}
CDaylightSourceDialog::~CDaylightSourceDialog() = default;
INT_PTR CDaylightSourceDialog::DoModal() { return IDCANCEL; }

CVantorLightFixtureCommandSettings* GetLightFixtureCommandSettings() { return nullptr; }
bool InsertLightFixture(CVantorLightFixtureCommandSettings*, const CQuarnCommandContext&) { return false; }
bool CreateLightFixtureLights(const CQuarnCommandContext&) { return false; }

bool SetRenderMaterialToDefault(const CQuarnCommandContext&) { return false; }
CQuarnCommand::result SaveTransportModel(const CQuarnCommandContext&) { return CQuarnCommand::nothing; }

bool AddPlantCommand(CVantorPlugIn*, bool) { return false; }
bool EditPlantCommand(CVantorPlugIn*) { return false; }
CQuarnCommand::result CreateRenderTexturesCommand(const CQuarnCommandContext&) { return CQuarnCommand::nothing; }

bool ExportRadiositySolution(const CQuarnCommandContext&, CVantorPlugIn*) { return false; }
bool ImportRadiositySolution(const CQuarnCommandContext&, CVantorPlugIn*) { return false; }
CQuarnCommand::result AskAllowRenderedViewportMode() { return CQuarnCommand::nothing; }

bool ShowRenderArea(const CQuarnCommandContext&, CVantorPlugIn*) { return false; }
int RenderAreaMaskColor = 0;
int RenderAreaUserMaskColor = 0;
int RenderAreaMaskTransparency = 100;

// ---- The help address of the ordinary commands (the help topic table)

bool CVantorCommand::ContextHelpURL(LX_wString&) const { return false; }

// ---- Run functions that are the whole command

CQuarnCommand::result CCommandVantorRPC::RunCommand(const CQuarnCommandContext&) { return nothing; }
CQuarnCommand::result CCommandVantorReport::RunCommand(const CQuarnCommandContext&) { return nothing; }
CQuarnCommand::result CCommandVantorRenderTexture::RunCommand(const CQuarnCommandContext&) { return nothing; }
CQuarnCommand::result CCommandVantorAddDecal::RunCommand(const CQuarnCommandContext&) { return nothing; }
CQuarnCommand::result CCommandVantorEditDecalPlacement::RunCommand(const CQuarnCommandContext&) { return nothing; }
CQuarnCommand::result CCommandVantorTestSetGammaCorrection::RunCommand(const CQuarnCommandContext&) {
  return nothing;
}
CQuarnCommand::result CCommandVantorClearCache::RunCommand(const CQuarnCommandContext&) { return nothing; }
CQuarnCommand::result CCommandVantorOXIImport::RunCommand(const CQuarnCommandContext&) { return nothing; }
CQuarnCommand::result CCommandVantorDisplayLightDome::RunCommand(const CQuarnCommandContext&) { return nothing; }
CQuarnCommand::result CCommandVantorDependencies::RunCommand(const CQuarnCommandContext&) { return nothing; }
CQuarnCommand::result CCommandVantorEditObjectMaterial::RunCommand(const CQuarnCommandContext&) { return nothing; }
CQuarnCommand::result CCommandVantorStartTimer::RunCommand(const CQuarnCommandContext&) { return nothing; }
CQuarnCommand::result CCommandVantorEndTimer::RunCommand(const CQuarnCommandContext&) { return nothing; }
CQuarnCommand::result CCommandVantorDisplayTimer::RunCommand(const CQuarnCommandContext&) { return nothing; }
