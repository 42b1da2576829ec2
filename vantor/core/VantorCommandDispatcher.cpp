/*
 * Turns numeric command ids into work on a Vantor render plug-in, and carries out radiosity mode,
 * the sun and environment settings, the daylight light and the reload of library materials.
 * Control enters at CVantorApp::RunPlugInCommand, which settles on a plug-in, and goes on to the
 * switch in CVantorPlugIn::RunCommandById, which calls the bodies below or in other features.
 * Scene work goes through the plug-in's engine document, which may be absent. The radiosity
 * functions work through flags shared with the render code, so the order in which those are set
 * and restored matters.
 */
#include "VantorCommandDispatcher.h"

#include <afxwin.h>
#include <ox3objects.h>

#include <memory>

#include "core/AboutDlg.h"
#include "core/VantorApp.h"
#include "contentbrowser/VantorContentTabManager.h"
#include "core/VantorCommandBodies.h"
#include "core/VantorCommands.h"
#include "core/VantorLocalize.h"
#include "core/VantorMaterialHelpers.h"
#include "core/VantorPlugIn.h"
#include "libraries/DocumentTransport.h"
#include "lighting/LightFixtureInsertion.h"
#include "lighting/AmbientDialog.h"
#include "lighting/DaylightSourceDialog.h"
#include "lighting/LightFixtureLights.h"
#include "lighting/VantorDaylightUserData.h"
#include "render/RadiosityState.h"
#include "render/VantorOxDoc.h"

namespace {

// Shared by the three failure points of RunPlugInCommand, each passing its own string number; the
// %s takes the name picked there.
const wchar_t* const kNotCurrentText = L"Unable to run command, \"%s\" is not the current render plug-in\n";

// The plug-in at the application's current index, when that index names one.
CVantorPlugIn* CurrentVantorPlugIn(const CVantorApp& app) {
  // Null here means that no Vantor plug-in is current. With two plug-ins, indexes 0 and 1 give
  // one, while -1 and 2 give null.
  const int index = app.CurrentIndex();
  if (index < 0 || index >= app.PlugInCount()) return nullptr;
  return app.PlugInAt(index);
}

// The engine document made the toolkit's current one, its scale taken from
// the host's units.
void PrepareOxDoc(CVantorPlugIn* plugin, CVantorOxDoc* doc) {
  doc->UpdateScale();
  // Without a toolkit the scale is still updated and only the switch of the current document is
  // left out.
  if (COx3Toolkit* toolkit = plugin->OxToolkit()) toolkit->SetCurrentDocument(doc);
}

// A script of the host run from a dispatcher id; its own messages report
// how it went.
bool RunHostScript(const wchar_t* script, int echoMode) {
  // The script's result is dropped, so the three timer ids answer 1 whatever the script did.
  QuarnApp().RunScript(script, echoMode);
  return true;
}

// The document properties page of the host: the host's own script, whose
// answer is the command's (a host without that page says so and fails).
bool RunDocumentPropertiesScript() { return QuarnApp().RunScript(L"! _DocumentPropertiesPage _Render", 0); }

}  // namespace

// ---- The forwarder

int CVantorApp::RunPlugInCommand(int type, int commandId, const CQuarnCommandContext& context, bool makeCurrent) {
  // Type -1 accepts whichever Vantor plug-in is current. The name serves only the messages and
  // plays no part in the choice.
  const wchar_t* name = type == -1 ? L"Vantor" : L"Vantor Photometric";
  CQuarnApp& host = QuarnApp();

  // A Vantor plug-in that is already current stays, even when its type is not the one asked for;
  // RunCommandById then turns the radiosity ids away from a plug-in that is not type 1.
  if (makeCurrent && CurrentVantorPlugIn(*this) == nullptr) {
    if (type == -1) {
      // An index of -1 stands for no choice yet and falls back to plug-in 0. A null plug-in ends
      // the run with 0 and no message.
      CVantorPlugIn* wanted = PlugInAt(m_nCurrentIndex == -1 ? 0 : m_nCurrentIndex);
      if (wanted == nullptr) return 0;
      host.SetDefaultRenderApp(wanted->PlugInID());
      // Success is judged by reading the host's default renderer back, and the id of either kind
      // of Vantor plug-in passes, not just the wanted one.
      if (!IsVantorPlugInUuid(host.GetDefaultRenderApp())) {
        host.Print(LocalizeString(kNotCurrentText, 159), name);
        return 0;
      }
    } else {
      host.SetDefaultRenderApp(GetRenderPlugInUuid(type));
      // Looked up again after the switch: this passes only when the application's index now names
      // a plug-in of the requested type.
      const CVantorPlugIn* current = CurrentVantorPlugIn(*this);
      if (current == nullptr || current->Type() != type) {
        host.Print(LocalizeString(kNotCurrentText, 160), name);
        return 0;
      }
    }
  }

  CVantorPlugIn* target = CurrentVantorPlugIn(*this);
  // Without a current plug-in the command can still run on plug-in 0, which is not made current by
  // this. Type 0 is excepted: with an index of -1 and makeCurrent false, type -1 runs on plug-in
  // 0, while type 0 prints the message and answers 0.
  if (target == nullptr && type != 0 && m_nCurrentIndex == -1) target = PlugInAt(0);
  if (target == nullptr) {
    host.Print(LocalizeString(kNotCurrentText, 161), name);
    return 0;
  }
  return CVantorPlugIn::RunCommandById(context, target, commandId);
}

// ---- The dispatcher

int CVantorPlugIn::RunCommandById(const CQuarnCommandContext& context, CVantorPlugIn* plugin, int commandId) {
  CQuarnApp& host = QuarnApp();
  if (plugin == nullptr) return 0;
  // The range test relies on the four radiosity ids staying consecutive in the enum, 18 to 21.
  // Another id placed between them would be limited to type 1 plug-ins as well.
  const bool radiosityId = commandId >= kVantorCmdRadiosityRender && commandId <= kVantorCmdToggleRadiosityMode;
  if (radiosityId && plugin->Type() != 1) {
    ShowPhotometricNotCurrentBox();
    return 0;
  }

  switch (commandId) {
    case kVantorCmdPlugInHelp:
      return plugin->OnDisplayPlugInHelp(host.MainWnd());
    case kVantorCmdAbout:
      return ShowAboutDialog();
    case kVantorCmdMaterials: {
      CVantorContentTabManager* manager = VantorApp().ContentTabManager();
      return manager != nullptr && ShowControlBar(*manager, 1);
    }
    case kVantorCmdEndTimer:
      return RunHostScript(L" _VantorEndTimer", 1);
    case kVantorCmdDisplayTimer:
      return RunHostScript(L" _VantorDisplayTimer", 1);
    case kVantorCmdStartTimer:
      return RunHostScript(L" _VantorStartTimer", 1);
    case kVantorCmdUpdateGlMaterials: {
      CVantorLibraryMaterialUpdate update;
      // A run that finds no Vantor material answers nothing, not success, and so comes out as 0
      // here.
      return UpdateLibraryMaterials(update, context) == CQuarnCommand::success;
    }
    case kVantorCmdDocumentProperties:
    case kVantorCmdDocumentPropertiesAgain:
      return RunDocumentPropertiesScript();
    case kVantorCmdAmbient:
      return ShowAmbientDialog(nullptr, plugin->OxDoc());
    case kVantorCmdSun:
      return ShowSunSettings(plugin, host.MainWnd());
    case kVantorCmdEnvironment:
      return ShowEnvironmentSettings(plugin);
    case kVantorCmdTransport:
      return SaveTransportModel(context);
    case kVantorCmdDaylight:
      return RunDaylightCommand(plugin, context);
    case kVantorCmdEditPlant:
      return EditPlantCommand(plugin);
    case kVantorCmdPlant:
      return AddPlantCommand(plugin, context.IsInteractive());
    case kVantorCmdRadiosityRender:
      return RunRadiosityRender(plugin, context) == CQuarnCommand::success;
    case kVantorCmdRestoreRadiosity:
      return ImportRadiositySolution(context, plugin);
    case kVantorCmdSaveRadiosity:
      return ExportRadiositySolution(context, plugin);
    case kVantorCmdToggleRadiosityMode:
      // The toggle has no result to pass on; the line it prints tells which mode was reached.
      ToggleRadiosityMode(plugin);
      return 1;
    case kVantorCmdAllowRenderedViewportMode:
      return AskAllowRenderedViewportMode() == CQuarnCommand::success;
    case kVantorCmdCreateRenderTexture:
      return CreateRenderTexturesCommand(context) == CQuarnCommand::success;
    case kVantorCmdShowRenderArea:
      return ShowRenderArea(context, plugin);
    case kVantorCmdSetRenderMaterialToDefault:
      return SetRenderMaterialToDefault(context);
    case kVantorCmdInsertLightFixture:
      return InsertLightFixture(GetLightFixtureCommandSettings(), context);
    case kVantorCmdCreateLightFixtureLights:
      return CreateLightFixtureLights(context);
    default:
      host.Print(LocalizeString(L"Unknown Vantor command ID( %d)\n", 956), commandId);
      return 0;
  }
}

// ---- Radiosity mode

bool CVantorPlugIn::IsRadiosityMode(const CVantorPlugIn* plugin) {
  // Only type 1 has a radiosity mode, and render method 1 in its engine document marks it as on. A
  // null plug-in or a missing document reads as off, so callers need no checks of their own.
  if (plugin == nullptr || plugin->Type() != 1) return false;
  CVantorOxDoc* doc = plugin->OxDoc();
  return doc != nullptr && doc->RenderMethod() == 1;
}

// Answers whether the plug-in is in the asked mode afterwards; false means that there was no type
// 1 plug-in or no engine document to set it on.
bool CVantorPlugIn::SetRadiosityMode(CVantorPlugIn* plugin, bool on) {
  if (plugin == nullptr || plugin->Type() != 1) return false;
  CVantorOxDoc* doc = plugin->OxDoc();
  if (doc == nullptr) return false;
  const int method = on ? 1 : 0;
  // Asking for the mode already set must not reach the clearing below, or it would throw away the
  // geometry and a finished solution for nothing.
  if (doc->RenderMethod() == method) return true;
  // The lights go below too: the next render must add them again.
  plugin->SetAllDirty(true);
  // The watcher holds its own lighting flag, raised in addition to the plug-in's dirty state
  // because the lights are deleted as well.
  plugin->EventWatcher().SetLightingDirty(true);
  doc->DeleteGeometry();
  doc->DeletePlants();
  doc->DeleteLights();
  doc->RemoveAllGeometry();
  doc->RemoveAllLights();
  // The solution belonged to the geometry just deleted, so it is neither current nor outdated.
  // RunRadiosityRender reads the second flag when it judges its result.
  RadiositySolutionCurrent = false;
  ModelChangedSinceRadiosity = false;
  doc->SetRenderMethod(method);
  return true;
}

// The mode is read again after the switch instead of being assumed, so a plug-in that has no
// engine document is reported as disabled.
void ToggleRadiosityMode(CVantorPlugIn* plugin) {
  CVantorPlugIn::SetRadiosityMode(plugin, !CVantorPlugIn::IsRadiosityMode(plugin));
  const bool enabled = CVantorPlugIn::IsRadiosityMode(plugin);
  QuarnApp().Print(LocalizeString(L"Radiosity mode %s\n", 953),
                   enabled ? LocalizeString(L"enabled", 954) : LocalizeString(L"disabled", 955));
}

// The host's Render callbacks set RenderInProgress; cleared here, the
// radiosity processing brings the solution up to date and the render ends
// without a raytrace.
CQuarnCommand::result RunRadiosityRender(CVantorPlugIn* plugin, const CQuarnCommandContext& context) {
  if (!CVantorPlugIn::IsRadiosityMode(plugin)) {
    QuarnMessageBox(QuarnApp().MainWnd(), LocalizeString(L"Radiosity not enabled, command will not run", 951),
                    LocalizeString(L"Vantor Radiosity Error", 952), MB_OK | MB_ICONINFORMATION);
    return CQuarnCommand::failure;
  }
  // The earlier value is kept because it may already be true; it goes back after the run, before
  // the result is looked at, so both success and failure restore it.
  const bool saved = RenderInProgress;
  RenderInProgress = false;
  // True only for the span of RunRender, so that a later ordinary render is not taken for a
  // radiosity-only one.
  RadiosityOnlyRun = true;
  const CQuarnCommand::result run = plugin->RunRender(context, false, nullptr);
  RadiosityOnlyRun = false;
  RenderInProgress = saved;
  // A run that ended for a reason (a solution without memory) has told it.
  if (run != CQuarnCommand::success) return run;
  // The run renders nothing: it succeeded when a current solution came of it.
  CVantorOxDoc* doc = plugin->OxDoc();
  // Both conditions are needed: a solution that exists while the model has changed since it was
  // made still counts as failure.
  const bool current = doc != nullptr && doc->RadiosityModelExists() != 0 && !ModelChangedSinceRadiosity;
  return current ? CQuarnCommand::success : CQuarnCommand::failure;
}

// ---- Sun and environment

bool ShowSunSettings(CVantorPlugIn* plugin, HWND parent) {
  CVantorOxDoc* doc = plugin != nullptr ? plugin->OxDoc() : nullptr;
  if (doc == nullptr) return false;
  PrepareOxDoc(plugin, doc);
  return doc->UISunSettings(parent) != 0;
}

bool ShowEnvironmentSettings(CVantorPlugIn* plugin) {
  CVantorOxDoc* doc = plugin != nullptr ? plugin->OxDoc() : nullptr;
  // Without an engine document the page still opens; only this preparation and the synchronisation
  // below are left out.
  if (doc != nullptr) PrepareOxDoc(plugin, doc);
  if (CVantorContentTabManager* manager = VantorApp().ContentTabManager()) ShowControlBar(*manager, 8);
  // The synchronisation keeps its own guards: it does nothing while one of
  // this document runs.
  if (doc != nullptr) doc->SyncChange(1, true);
  return true;
}

// ---- Daylight

bool RunDaylightCommand(CVantorPlugIn* plugin, const CQuarnCommandContext& context) {
  if (plugin == nullptr) return false;
  // Declared outside the block because it is the one value that must outlive the dialog and its
  // daylight source.
  float obstruction = 0.0f;
  {
    // MFC must look for the dialog's resources in this module. The macro restores the previous
    // module state at the closing brace, before the host's rectangle prompts begin.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    std::unique_ptr<COx3DaylightSource> source(new COx3DaylightSource(plugin->OxDoc(), 0));
    if (source == nullptr) return false;
    CDaylightSourceDialog dialog(source.get(), CWnd::FromHandle(QuarnApp().MainWnd()));
    if (dialog.DoModal() != IDOK) return false;
    obstruction = static_cast<float>(source->Obstructed());
  }
  auto userData = std::make_unique<CVantorDaylightUserData>();
  userData->m_fObstruction = obstruction;

  CQuarnDoc* doc = context.Document();
  const int index = AddDaylightRectangleLight(doc);
  if (index < 0) return false;
  // The table hands out its lights read-only; the user data goes onto the
  // light object the table keeps.
  auto* light = const_cast<CQuarnLight*>(doc->LightTable().Light(index));
  if (light == nullptr || !light->Light().AttachUserData(userData.get())) return false;
  // The light owns the user data once it is attached, so the pointer must let go or the data would
  // be deleted twice. When attaching fails, the pointer still owns the data and frees it.
  userData.release();
  doc->Redraw();
  return true;
}

int AddDaylightRectangleLight(CQuarnDoc* doc) {
  if (doc == nullptr) return -1;
  CArgsQuarnGetPlane args;
  args.SetAllowThreePoint(true);
  args.SetAllowCorners(true);
  args.SetAllowVertical(true);
  args.SetGetMode(CArgsQuarnGetPlane::corners_mode);
  // Each mode has its own prompts. Three-point and vertical ask for location, width and height;
  // two opposite corners already fix the rectangle, so corners mode has no third prompt.
  args.SetFirstPointPrompt(CArgsQuarnGetPlane::three_point_mode, LocalizeString(L"Location", 902));
  args.SetFirstPointPrompt(CArgsQuarnGetPlane::corners_mode, LocalizeString(L"Location", 903));
  args.SetFirstPointPrompt(CArgsQuarnGetPlane::vertical_mode, LocalizeString(L"Location", 904));
  args.SetSecondPointPrompt(CArgsQuarnGetPlane::three_point_mode, LocalizeString(L"Width", 905));
  args.SetSecondPointPrompt(CArgsQuarnGetPlane::corners_mode, LocalizeString(L"Other corner for light", 907));
  args.SetSecondPointPrompt(CArgsQuarnGetPlane::vertical_mode, LocalizeString(L"Width", 908));
  args.SetThirdPointPrompt(CArgsQuarnGetPlane::three_point_mode, LocalizeString(L"Height", 906));
  args.SetThirdPointPrompt(CArgsQuarnGetPlane::vertical_mode, LocalizeString(L"Height", 909));
  LX_3dPoint corners[4];
  if (QuarnGetRectangle(args, corners) != CQuarnCommand::success) return -1;

  // The corners are taken as running round the rectangle, so 1 and 3 are the neighbours of 0. For
  // (0,0,0), (4,0,0), (4,2,0), (0,2,0) the length is (4,0,0) and the width (0,2,0).
  const LX_3dVector length = corners[1] - corners[0];
  const LX_3dVector width = corners[3] - corners[0];
  // The order of the operands decides the side that is lit. In the example above the product is
  // (0,0,-8), which becomes (0,0,-1), so the light shines down; swapped operands would turn it up.
  LX_3dVector direction = LX_CrossProduct(width, length);
  direction.Unitize();
  LX_Light light;
  light.SetStyle(LX::world_rectangular_light);
  light.SetLocation(corners[0]);
  light.SetWidth(width);
  light.SetLength(length);
  light.SetDirection(direction);
  return doc->LightTable().AddLight(light);
}

// ---- Library materials

CQuarnCommand::result UpdateLibraryMaterials(CVantorLibraryMaterialUpdate& update,
                                             const CQuarnCommandContext& context, bool fallBack) {
  // Reset so that a struct used for a second run does not carry the earlier count into the
  // message.
  update.m_nUpdated = 0;
  update.m_pPlugIn = VantorApp().GetCurrentPlugIn(fallBack);
  if (update.m_pPlugIn == nullptr) return CQuarnCommand::failure;
  // The materials come from the host's active document, whatever document the context names; the
  // context only decides which one is redrawn.
  update.m_pDoc = QuarnApp().ActiveDoc();
  UpdateAllLibraryMaterials(update);
  // A missing active document ends here too, since the walk then returns at once and leaves the
  // count at zero.
  if (update.m_nUpdated == 0) {
    QuarnApp().Print(LocalizeString(L"No vantor materials to update\n", 910));
    return CQuarnCommand::nothing;
  }
  QuarnApp().Print(LocalizeString(L"%d Vantor materials updated\n", 911), update.m_nUpdated);
  if (CQuarnDoc* doc = context.Document()) doc->Redraw(2);
  return CQuarnCommand::success;
}

// The answer is true even without a document, so the count in the struct is the real outcome.
bool UpdateAllLibraryMaterials(CVantorLibraryMaterialUpdate& update) {
  if (update.m_pDoc == nullptr) return true;
  const CQuarnMaterialTable& table = update.m_pDoc->MaterialTable();
  for (int i = 0; i < table.MaterialCount(); ++i)
    if (UpdateLibraryMaterial(table[i], update)) ++update.m_nUpdated;
  return true;
}

bool UpdateLibraryMaterial(const CQuarnMaterial& material, CVantorLibraryMaterialUpdate& update) {
  const int index = material.MaterialIndex();
  // A negative index marks the host's default material, which has no table entry to modify.
  // Deleted entries can still turn up in the walk and are passed over.
  if (index < 0 || material.IsDeleted() || update.m_pDoc == nullptr) return false;
  // The table's entry is read-only here, so the changes are made on a copy. Starting from the
  // host's material keeps the settings that the conversion does not write.
  LX_Material copy(material);
  if (!IsVantorPlugInUuid(copy.MaterialPlugInUuid())) return false;
  COx3Material engineMaterial;
  if (!LoadLibraryMaterialOf(copy, engineMaterial)) return false;
  OxMaterialToLxMaterial(engineMaterial, copy);
  // A table that refuses the copy has not updated the material.
  return update.m_pDoc->MaterialTable().ModifyMaterial(copy, index, false);
}
