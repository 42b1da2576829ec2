// The command forwarder and the dispatcher by id.
//
// Eleven commands hand their work to CVantorApp::RunPlugInCommand with a
// numeric id; the forwarder picks the Vantor render plug-in that runs it
// (making one the host's current renderer first when asked) and passes the
// id to CVantorPlugIn::RunCommandById, a switch over the ids 2 to 27. Most
// ids run a body of the feature that owns it; the bodies that belong to the
// plug-in core are declared here: the sun and environment settings, the
// daylight source command, the library-material update and the radiosity
// render and mode switch.
//
// Bodies answer a bool (true for success) or a host command result; the
// dispatcher passes bools on and turns a command result into true only for
// success. Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>

class CVantorPlugIn;

// Dispatcher ids.
enum VantorCommandId {
  kVantorCmdPlugInHelp = 2,
  kVantorCmdAbout = 3,
  kVantorCmdMaterials = 4,
  kVantorCmdEndTimer = 5,
  kVantorCmdDisplayTimer = 6,
  kVantorCmdStartTimer = 7,
  kVantorCmdUpdateGlMaterials = 8,
  kVantorCmdDocumentProperties = 9,
  kVantorCmdAmbient = 10,
  kVantorCmdSun = 11,
  kVantorCmdEnvironment = 12,
  kVantorCmdTransport = 13,
  kVantorCmdDocumentPropertiesAgain = 14,
  kVantorCmdDaylight = 15,
  kVantorCmdEditPlant = 16,
  kVantorCmdPlant = 17,
  kVantorCmdRadiosityRender = 18,
  kVantorCmdRestoreRadiosity = 19,
  kVantorCmdSaveRadiosity = 20,
  kVantorCmdToggleRadiosityMode = 21,
  kVantorCmdAllowRenderedViewportMode = 22,
  kVantorCmdCreateRenderTexture = 23,
  kVantorCmdShowRenderArea = 24,
  kVantorCmdSetRenderMaterialToDefault = 25,
  kVantorCmdInsertLightFixture = 26,
  kVantorCmdCreateLightFixtureLights = 27,
};

// The engine's sun dialog for the plug-in's engine document, over the
// parent window (scale updated and the document made the toolkit's current
// one first). True when the dialog was confirmed; false without an engine
// document.
bool ShowSunSettings(CVantorPlugIn* plugin, HWND parent);

// Shows the environments page of the content browser (when there is one)
// and writes the engine document's settings back into the host, the
// current named environment and the other plug-in. True.
bool ShowEnvironmentSettings(CVantorPlugIn* plugin);

// The daylight source dialog, then a rectangle for the new daylight light.
// True when a light carrying the daylight data was added; a cancel in the
// dialog or in the rectangle prompts adds nothing.
bool RunDaylightCommand(CVantorPlugIn* plugin, const CQuarnCommandContext& context);

// Asks for a rectangle (three points, corners or vertical; corners first)
// and adds a rectangular light over it to the document's light table,
// shining to the side of width x length. Answers the new light's index, or
// -1 when no rectangle was given (or there is no document).
int AddDaylightRectangleLight(CQuarnDoc* doc);

// One run of the library-material update.
struct CVantorLibraryMaterialUpdate {
  int m_nUpdated = 0;                  // host materials updated
  CVantorPlugIn* m_pPlugIn = nullptr;  // the current render plug-in
  CQuarnDoc* m_pDoc = nullptr;         // the host's active document
  LX_wString m_MaterialName;           // a material to select (none: empty)
  LX_wString m_Library;
};

// Reloads every host material that stands for a library material from its
// library and reports the count: success (and a redraw of the command's
// document) when any was updated, nothing when none was, failure without a
// current render plug-in (with fallBack, without any plug-in: the first
// then stands in for the current one).
CQuarnCommand::result UpdateLibraryMaterials(CVantorLibraryMaterialUpdate& update,
                                             const CQuarnCommandContext& context, bool fallBack = false);
// The materials of the update's document in table order; counts each one
// updated. True.
bool UpdateAllLibraryMaterials(CVantorLibraryMaterialUpdate& update);
// One material: true when it stands for a library material (the plug-in's
// material id, a name and a library), the library material loaded and the
// table took the refreshed copy.
bool UpdateLibraryMaterial(const CQuarnMaterial& material, CVantorLibraryMaterialUpdate& update);

// A render without a raytrace that brings the radiosity solution up to
// date: the "Vantor Radiosity Error" box and failure when the plug-in is
// not in radiosity mode; otherwise the render's result.
CQuarnCommand::result RunRadiosityRender(CVantorPlugIn* plugin, const CQuarnCommandContext& context);

// Switches radiosity mode to the opposite and prints the new state.
void ToggleRadiosityMode(CVantorPlugIn* plugin);
