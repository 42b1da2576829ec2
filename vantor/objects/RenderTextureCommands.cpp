/*
 * Carries out the render-texture commands, from picking objects to baking and refreshing what
 * shows the result. Creating picks objects, runs the settings dialog, settles a texture file for
 * each object and bakes; its DeleteTexture option hands the same getter to the removal routine
 * instead. The options command changes settings shared with the rest of the plug-in and bakes
 * again the objects that already carry a record. After a successful bake both refresh the display;
 * creating also turns the baked display on and empties the engine documents. A bake result of 0
 * stands for success throughout.
 */
#include "RenderTextureCommands.h"

#include <afxwin.h>

#include <vector>

#include "core/VantorApp.h"
#include "core/VantorCommandBodies.h"
#include "core/VantorCommandClasses.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "decals/VantorDecalUserData.h"
#include "objects/TarskBake.h"
#include "objects/TarskSettings.h"
#include "objects/TarskSettingsDlg.h"
#include "objects/TarskUserData.h"
#include "objects/VantorRenderTextureUserData.h"
#include "render/VantorOxDoc.h"

namespace {

// Surfaces, polysurfaces and meshes.
constexpr unsigned int kBakeableGeometry = 0x200028;
const wchar_t* CreatePrompt() { return LocalizeString(L"Select objects for creating render textures", 206); }
// The id is a parameter because the same words are stored under two text ids, 205 for the removal
// pick and 210 for the create command's toggled prompt.
const wchar_t* RemovePrompt(int textId) {
  return LocalizeString(L"Select objects to remove render textures from", textId);
}

// The engine documents hold the geometry of the last render, made with the
// textures as they were: every object is translated again next time.
void EmptyEngineGeometry() {
  CVantorApp& app = VantorApp();
  for (int i = 0; i < app.PlugInCount(); ++i) {
    CVantorPlugIn* plugin = app.PlugInAt(i);
    // A missing plug-in and one without an engine document both give null here and are skipped.
    CQnOxDoc* oxdoc = plugin != nullptr ? plugin->OxDoc() : nullptr;
    if (oxdoc == nullptr) continue;
    oxdoc->DeleteGeometry();
    oxdoc->DeletePlants();
    plugin->EventWatcher().SetGeometryDirty(true);
  }
}

// The host's wait cursor until the command ends.
class WaitCursor {
 public:
  // SetCursor returns the cursor it replaces, which is kept for the destructor. Restoring there
  // covers every way out of the enclosing scope.
  WaitCursor() : m_hPrevious(::SetCursor(QuarnLoadCursor(QuarnCursor::wait))) {}
  ~WaitCursor() { ::SetCursor(m_hPrevious); }
  // A copy would put the old cursor back a second time when destroyed.
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR m_hPrevious;
};

CQuarnCommand::result ResultOfBake(int bake) {
  return bake == 0 ? CQuarnCommand::success : CQuarnCommand::failure;
}

}  // namespace

bool CVantorGetRenderableObects::CustomGeometryFilter(const CQuarnObject* object, const LX_Geometry*) const {
  if (object == nullptr) return false;
  // In removal mode only the record counts; the three material flags and the meshable test play no
  // part.
  if (m_bRemoval) return GetRenderTextureUserData(object) != nullptr;
  if (!object->IsMeshable(LX::render_mesh)) return false;
  // An index of 0 or more means a material is assigned, and its source picks the flag that
  // decides. Sources other than layer and object are refused whatever the flags say.
  if (object->ObjectMaterial().MaterialIndex() >= 0) {
    switch (object->Attributes().MaterialSource()) {
      case LX::material_from_layer:
        return m_bLayerMaterial;
      case LX::material_from_object:
        return m_bObjectMaterial;
      default:
        return false;
    }
  }
  // Reached only without an assigned material. The create command passes true, true, false, false,
  // so there a bare object is refused while one with a decal can be picked.
  if (CVantorDecalUserData::FindOnObject(object) != nullptr) return m_bObjectMaterial;
  return m_bNoMaterial;
}

CQuarnCommand::result RemoveRenderTexturesFromObjects(const CQuarnCommandContext& context, CQuarnGetObject& getter) {
  std::vector<const CQuarnObject*> objects;
  // Objects already picked by the caller's getter are used first; the user is asked only when this
  // leaves the list empty.
  for (int i = 0; i < getter.ObjectCount(); ++i)
    if (const CQuarnObject* object = getter.Object(i).Object()) objects.push_back(object);
  if (objects.empty()) {
    // The last argument switches on removal mode, so only objects carrying a render-texture record
    // can be picked.
    CVantorGetRenderableObects get(true, true, false, true);
    get.SetCommandPrompt(RemovePrompt(205));
    get.SetGeometryFilter(kBakeableGeometry);
    get.EnableGroupSelect(true);
    get.GetObjects(1, 0);
    if (get.CommandResult() != CQuarnCommand::success) return get.CommandResult();
    for (int i = 0; i < get.ObjectCount(); ++i)
      if (const CQuarnObject* object = get.Object(i).Object()) objects.push_back(object);
  }
  if (objects.empty()) return CQuarnCommand::nothing;

  // The command's own document comes first, the active one stands in when there is none, and both
  // may be missing, hence the null tests below.
  CQuarnDoc* doc = context.Document() != nullptr ? context.Document() : QuarnApp().ActiveDoc();
  if (doc != nullptr) doc->UnselectAll();
  // Every object is tried, even after one failed.
  bool removed = true;
  // The call stands left of the && on purpose: the other way round, the first failure would stop
  // all later calls. With results true, false, true all three objects are handled and the command
  // reports failure.
  for (const CQuarnObject* object : objects) removed = RemoveRenderTexture(object, true, false) && removed;
  if (doc != nullptr) doc->Redraw();
  return removed ? CQuarnCommand::success : CQuarnCommand::failure;
}

CQuarnCommand::result CreateRenderTexturesCommand(const CQuarnCommandContext& context) {
  CVantorGetRenderableObects get(true, true, false, false);
  get.SetCommandPrompt(CreatePrompt());
  get.SetGeometryFilter(kBakeableGeometry);
  get.EnableGroupSelect(true);
  bool deleteTexture = false;
  // The getter writes the toggle into deleteTexture through the pointer, so the loop below can
  // read the new value as soon as an option is reported.
  get.AddCommandOptionToggle(LocalizeCommandOptionName(L"DeleteTexture", 207),
                             LocalizeCommandOptionValue(L"No", 208), LocalizeCommandOptionValue(L"Yes", 209),
                             deleteTexture, &deleteTexture);
  get.GetObjects(1, 0);
  // Changing the option ends the pick with an option result; the prompt is switched to suit the
  // new value and picking goes on with the same getter.
  while (get.Result() == CQuarnGet::option) {
    get.SetCommandPrompt(deleteTexture ? RemovePrompt(210)
                                       : LocalizeString(L"Select objects for creating render textures", 211));
    get.GetObjects(1, 0);
  }
  if (get.CommandResult() != CQuarnCommand::success) return get.CommandResult();

  // Handing over the getter lets the removal work on the objects already picked without asking
  // again.
  if (deleteTexture) return RemoveRenderTexturesFromObjects(context, get);

  if (get.ObjectCount() < 1) return CQuarnCommand::nothing;
  LX_SimpleArray<const CQuarnObject*> kept;
  for (int i = 0; i < get.ObjectCount(); ++i) {
    const CQuarnObject* object = get.Object(i).Object();
    // Drops references without an object, so the dialog, the file naming and the bake receive no
    // null entries.
    if (object != nullptr && object->IsMeshable(LX::render_mesh)) kept.Append(object);
  }
  if (kept.Count() == 0) {
    const wchar_t* text = LocalizeString(L"None of the selected objects are render meshable.", 212);
    // A message box would hold up a script, so scripted runs get the same text on the command
    // line.
    if (context.IsInteractive())
      QuarnMessageBox(QuarnApp().MainWnd(), text, LocalizeString(L"Vantor Create Render Texture", 213), 0);
    else
      QuarnApp().Print(L"%s\n", text);
    return CQuarnCommand::failure;
  }

  CQuarnDoc* doc = context.Document() != nullptr ? context.Document() : QuarnApp().ActiveDoc();
  CTarskSettingsDlg dialog;
  // The dialog's list is filled from kept in the same order, so an index into one means the same
  // object in the other; TextureFileForObject below is called with such an index.
  dialog.m_Objects = kept;
  INT_PTR answer = IDCANCEL;
  {
    // MFC has to look for the dialog's resources in this module and not in the host program. The
    // braces end that state as soon as the dialog closes.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    answer = dialog.DoModal();
  }
  if (doc != nullptr) {
    // Done before the answer is looked at, so the selection is cleared after a cancel too.
    doc->UnselectAll();
    doc->Redraw();
  }
  // A cancelled dialog has taken back the records it made.
  if (answer != IDOK) return CQuarnCommand::cancel;

  QuarnApp().SetCommandPrompt(L"Creating Render Textures...");
  WaitCursor wait;
  // Every object's texture file is settled before the bake starts.
  for (int i = 0; i < kept.Count(); ++i) TextureFileForObject(i, dialog);

  TarskBakeOptions options(doc);
  // Unlike the regenerate option further down, this bake does not ask for a reset. Scripted runs
  // also set it to quiet.
  options.m_bReset = false;
  options.m_bQuiet = !context.IsInteractive();
  const int bake = BakeRenderTextures(options, kept);
  // Only a successful bake turns the display on and drops the engine geometry; after a failure the
  // conduit, the views and the engine documents are left alone.
  if (bake == 0) {
    VantorApp().TarskConduit().Enable();
    RefreshViewDisplayEngines(nullptr);
    if (doc != nullptr) doc->Regen();
    EmptyEngineGeometry();
  }
  return ResultOfBake(bake);
}

CQuarnCommand::result CCommandVantorRenderTexture::RunCommand(const CQuarnCommandContext& context) {
  CTarskDisplayConduit& conduit = VantorApp().TarskConduit();
  CQuarnDoc* doc = context.Document() != nullptr ? context.Document() : QuarnApp().ActiveDoc();
  // The toggle needs a plain bool to write to, so it works on a copy of the conduit's state; the
  // loop below carries a change over to the conduit.
  bool display = conduit.IsEnabled();

  CQuarnGetOption get;
  get.SetCommandPrompt(LocalizeString(L"Render texture options", 1213));
  get.AcceptNothing(true);
  // Gamma and AutoUpdate are given the addresses of the shared settings, so a change reaches them
  // directly and cancelling afterwards does not put the old value back.
  get.AddCommandOptionNumber(LocalizeCommandOptionName(L"GammaCorrection", 1214), &TarskGamma,
                             LocalizeString(L"Gamma correction", 1215), false, kTarskGammaMin, kTarskGammaMax);
  get.AddCommandOptionToggle(LocalizeCommandOptionName(L"AutoUpdate", 1216),
                             LocalizeCommandOptionValue(L"Disabled", 1217),
                             LocalizeCommandOptionValue(L"Enabled", 1218), TarskAutoUpdate, &TarskAutoUpdate);
  const int displayOption = get.AddCommandOptionToggle(
      LocalizeCommandOptionName(L"Display", 1219), LocalizeCommandOptionValue(L"Disable", 1220),
      LocalizeCommandOptionValue(L"Enable", 1221), display, &display);
  const int regenerateOption = get.AddCommandOption(LocalizeCommandOptionName(L"RegenerateTextures", 1222));

  bool chosen = false;
  // The loop ends in three ways: cancelling returns at once, Enter returns without baking, and
  // RegenerateTextures breaks out to the bake below.
  for (;;) {
    const CQuarnGet::result r = get.GetOption();
    if (get.CommandResult() != CQuarnCommand::success) return get.CommandResult();
    // Enter counts as success only if some option was chosen before it; otherwise the command
    // reports that nothing was done.
    if (r == CQuarnGet::nothing) return chosen ? CQuarnCommand::success : CQuarnCommand::nothing;
    if (r != CQuarnGet::option) continue;
    chosen = true;
    if (get.OptionIndex() == displayOption) {
      // The conduit is switched, and the document regenerated, only when the toggle really differs
      // from its present state.
      if (display != conduit.IsEnabled()) {
        if (display)
          conduit.Enable();
        else
          conduit.Disable();
        if (doc != nullptr) doc->Regen();
      }
    }
    if (get.OptionIndex() == regenerateOption) break;
  }

  LX_SimpleArray<const CQuarnObject*> objects;
  if (doc != nullptr) {
    // Locked objects are included along with normal ones, because their baked textures have to be
    // renewed as well.
    CQuarnObjectIterator it(*doc, CQuarnObjectIterator::normal_objects | CQuarnObjectIterator::locked_objects,
                            CQuarnObjectIterator::active_objects);
    for (CQuarnObject* object = it.First(); object != nullptr; object = it.Next()) {
      CTarskUserData* record = GetTarskUserData(*object);
      // Objects without a record have never been set up for baking and are passed over.
      if (record == nullptr) continue;
      record->m_bNeedsRebake = false;
      objects.Append(object);
    }
  }
  QuarnApp().SetCommandPrompt(LocalizeString(L"Creating Vantor Render Textures...", 1223));
  // Every object is translated again (reset), the others too: they shade
  // the baked ones.
  TarskBakeOptions options(doc);
  options.m_bReset = true;
  const int bake = BakeRenderTextures(options, objects);
  // The prompt is cleared whether or not the bake succeeded.
  QuarnApp().SetCommandPrompt(L"");
  if (bake == 0) {
    RefreshViewDisplayEngines(nullptr);
    if (doc != nullptr) doc->Regen();
  }
  return ResultOfBake(bake);
}
