// Bodies that the commands and the dispatcher call in the features that own
// them, with the signatures those features give them.
//
// Until a feature brings its body, VantorCommandBodies.cpp holds a
// placeholder that does no work and says so: it prints "<name> is not
// available in this build." with the command it serves (ReportNotAvailable)
// and fails: a body that answers a command result answers failure (3), a
// bool body false, a dialog ends with cancel. A feature that brings a body
// takes its declaration into its own header and its placeholder out of
// VantorCommandBodies.cpp.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>
#include <afxwin.h>

class CVantorOxDoc;
class CVantorPlugIn;

// ---- Lights
// ShowAmbientDialog, ShowLightDomeDialog and ShowLightDomeManagerDialog are
// declared in lighting/AmbientDialog.h, VantorLightDomeDialog.h and
// VantorLightDomeManagerDlg.h; their placeholders are here.
// GetLightFixtureCommandSettings and InsertLightFixture are declared in
// lighting/LightFixtureInsertion.h; CreateLightFixtureLights and
// GlowOrDontShadowCommand in lighting/LightFixtureLights.h.

// ---- Materials and transport
// SaveTransportModel is declared in libraries/DocumentTransport.h.
bool SetRenderMaterialToDefault(const CQuarnCommandContext& context);

// ---- Plants and render textures
bool AddPlantCommand(CVantorPlugIn* plugin, bool interactive);
bool EditPlantCommand(CVantorPlugIn* plugin);
// In objects/RenderTextureCommands.cpp.
CQuarnCommand::result CreateRenderTexturesCommand(const CQuarnCommandContext& context);

// ---- Radiosity
bool ExportRadiositySolution(const CQuarnCommandContext& context, CVantorPlugIn* plugin);
bool ImportRadiositySolution(const CQuarnCommandContext& context, CVantorPlugIn* plugin);
// The command-line question whether views may show the rendered mode.
CQuarnCommand::result AskAllowRenderedViewportMode();

// ---- Light domes
// The light-dome dialog that asked for interactive placement, null while
// none waits. The dialog sets it and runs "_VantorDisplayLightDome", whose
// body (DisplayLightDomePlacement) is in lighting/LightDomePlacement.h.
extern CWnd* LightDomeDialogWaiting;

// ---- Show render area
bool ShowRenderArea(const CQuarnCommandContext& context, CVantorPlugIn* plugin);
// Its settings, kept in the host profile by the command: the mask colour
// (-1: the viewport background), the colour chosen last and the mask
// transparency in percent.
extern int RenderAreaMaskColor;
extern int RenderAreaUserMaskColor;
extern int RenderAreaMaskTransparency;

