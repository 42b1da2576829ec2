/*
 * Carries out the plug-in's test and settings commands: a RunCommand typically finds the
 * application, the current plug-in or its engine document, asks on the command line and writes the
 * answer into those objects. The property loops (reflected environment, beta options, default
 * light) rebuild their prompt from the live values on each pass, store just the option picked and
 * end through LoopResult; several other commands map an unwanted prompt result with GetterResult.
 * The reflected-environment command hands part of its options to two sub-prompts, which share its
 * record of whether anything changed.
 */
#include "VantorTestCommands.h"

#include <afxwin.h>

#include <algorithm>
#include <cmath>

#include "core/VantorApp.h"
#include "core/VantorCommandClasses.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "decals/DecalDisplayConduit.h"
#include "decals/DecalDisplaySettings.h"
#include "libraries/LibraryFiles.h"
#include "libraries/MaterialExportImport.h"
#include "libraries/VantorMaterialEditor.h"
#include "libraries/VantorModalLibBrowserDlg.h"
#include "lighting/LightFixtureLights.h"
#include "lighting/VantorDefaultLightProps.h"
#include "render/VantorOxDoc.h"
#include "render/VantorToolkit.h"

namespace {

// The id starts as nil and the parser's answer is not looked at, so the literal passed in must be
// a well-formed UUID. It is parsed again on each CommandId call.
LX_UUID Uuid(const char* text) {
  LX_UUID id{};
  LX_UuidFromString(text, id);
  return id;
}

// The active plug-in and its engine document, or null after the lenient
// check's message.
CVantorOxDoc* ActiveOxDocOrReport(CVantorPlugIn** plugin = nullptr) {
  CVantorPlugIn* active = VantorApp().GetCurrentPlugIn(true);
  CVantorOxDoc* doc = active != nullptr ? active->OxDoc() : nullptr;
  // One message covers both ways of having no document: no current plug-in, and a plug-in without
  // an engine document.
  if (doc == nullptr)
    QuarnApp().Print(LocalizeString(L"Unable to run command, \"%s\" is not the current render plug-in\n", 161),
                     L"Vantor");
  // Also written when the result is null, so a caller that asks for it can tell a missing plug-in
  // (null) from one that merely has no document.
  if (plugin != nullptr) *plugin = active;
  return doc;
}

// A prompt that loops over options ends with Enter (success) or another
// result; it answers success when anything was changed on the way.
CQuarnCommand::result LoopResult(CQuarnGet::result r, bool changed) {
  // The change flag is tested before the cancel results because earlier picks are already stored
  // and are not rolled back: cancelling after one changed colour answers success, cancelling at
  // the first prompt answers cancel.
  if (r == CQuarnGet::nothing || changed) return CQuarnCommand::success;
  return r == CQuarnGet::cancel || r == CQuarnGet::exit_quarn ? CQuarnCommand::cancel : CQuarnCommand::failure;
}

// For prompts where Enter means that nothing was done: it is passed on as nothing, where
// LoopResult would answer success. A caller must handle the results it wants, such as an option or
// a string, before calling, because here they fall into the default and become failure.
CQuarnCommand::result GetterResult(CQuarnGet::result r) {
  switch (r) {
    case CQuarnGet::nothing:
      return CQuarnCommand::nothing;
    case CQuarnGet::cancel:
    case CQuarnGet::exit_quarn:
      return CQuarnCommand::cancel;
    default:
      return CQuarnCommand::failure;
  }
}

// Radians in one degree: multiplying by it turns degrees into radians (90 gives about 1.5708),
// dividing by it turns radians into degrees.
constexpr double kDegree = 3.14159265358979323846 / 180.0;

LX_Color ToColor(const float rgb[3]) {
  return LX_Color(static_cast<int>(std::lround(rgb[0] * 255.0)), static_cast<int>(std::lround(rgb[1] * 255.0)),
                  static_cast<int>(std::lround(rgb[2] * 255.0)));
}

// Going through ToColor and back does not restore a channel exactly: 0.5 became 128, which is
// about 0.502 of 255. The prompts therefore write back only the colour that was picked and leave
// the others at their stored precision.
void FromColor(const LX_Color& color, float rgb[3]) {
  rgb[0] = static_cast<float>(color.FractionRed());
  rgb[1] = static_cast<float>(color.FractionGreen());
  rgb[2] = static_cast<float>(color.FractionBlue());
}

// A change made through the reflected-environment prompts counts at once:
// the host model is changed, and the current named environment and the
// other plug-in's document take it as a dialog's change does.
void MarkModelChanged(COx3GlobalReflectedEnv& reflected, const CQuarnCommandContext& context) {
  // The cast gives null when the environment has no document or one of another class; only the
  // synchronising is skipped then, and the host's document is still marked.
  if (auto* doc = dynamic_cast<CVantorOxDoc*>(reflected.Document())) doc->SyncChange(1);
  // The document the command was started for goes first; the active one stands in when the context
  // has none. With neither, there is nothing to mark.
  CQuarnDoc* host = context.Document() != nullptr ? context.Document() : QuarnApp().ActiveDoc();
  if (host != nullptr) host->SetModifiedFlag(true);
}

// The background sub-prompt: type, three colours and the gradient angles
// in degrees (the engine keeps radians). Moving the middle angle past the
// upper or lower one takes that one along, so the three stay in order.
CQuarnGet::result EditReflectedBackground(COx3GlobalReflectedEnv& reflected, const CQuarnCommandContext& context,
                                          bool& changed) {
  // The position in this list is the background type itself, 0 to 3, in both directions: it
  // selects the entry shown and is stored as picked. Reordering the entries would change what a
  // choice means.
  const CQuarnCommandOptionValue types[] = {
      LocalizeCommandOptionValue(L"AutomaticSky", 259), LocalizeCommandOptionValue(L"SolidColor", 260),
      LocalizeCommandOptionValue(L"2ColorGradient", 261), LocalizeCommandOptionValue(L"3ColorGradient", 262)};
  for (;;) {
    // Read again on each pass, so the prompt shows what the engine holds after the last pick,
    // including angles that were taken along.
    float rgb[3][3], radians[3];
    for (int i = 0; i < 3; ++i) reflected.BackgroundColor(i, rgb[i]);
    reflected.BackgroundAngles(radians);
    LX_Color colors[3] = {ToColor(rgb[0]), ToColor(rgb[1]), ToColor(rgb[2])};
    double degrees[3];
    for (int i = 0; i < 3; ++i) degrees[i] = radians[i] / kDegree;
    CQuarnGetOption get;
    get.SetCommandPrompt(LocalizeString(L"Background", 257));
    get.AcceptNothing(true);
    // A stored type outside 0 to 3 has no entry, so the nearest one is shown; it replaces the
    // stored type only when this option is picked.
    const int type = get.AddCommandOptionList(LocalizeCommandOptionName(L"Type", 258), 4, types,
                                              std::clamp(reflected.BackgroundType(), 0, 3));
    // The three colour options have to be added directly after one another: the index of the
    // second is not kept, and the distance from the first one serves below as the index into the
    // colour arrays.
    const int color1 = get.AddCommandOptionColor(LocalizeCommandOptionName(L"Color1", 263), &colors[0]);
    get.AddCommandOptionColor(LocalizeCommandOptionName(L"Color2", 264), &colors[1]);
    const int color3 = get.AddCommandOptionColor(LocalizeCommandOptionName(L"Color3", 265), &colors[2]);
    // The upper angle can be entered from the middle one up to 90, the lower one from -90 up to
    // the middle one. Only the middle angle has the full range, because picking it moves its
    // neighbours.
    const int upper = get.AddCommandOptionNumber(LocalizeCommandOptionName(L"UpperAngle", 266), &degrees[0],
                                                 LocalizeString(L"Upper gradient angle", 267), false, degrees[1],
                                                 90.0);
    const int middle = get.AddCommandOptionNumber(LocalizeCommandOptionName(L"MiddleAngle", 268), &degrees[1],
                                                  LocalizeString(L"Middle gradient angle", 269), false, -90.0, 90.0);
    const int lower = get.AddCommandOptionNumber(LocalizeCommandOptionName(L"LowerAngle", 270), &degrees[2],
                                                 LocalizeString(L"Lower gradient angle", 271), false, -90.0,
                                                 degrees[1]);
    const CQuarnGet::result r = get.GetOption();
    // The raw result goes to the caller, which returns to its own options on Enter and ends the
    // command on anything else.
    if (r != CQuarnGet::option || get.Option() == nullptr) return r;
    const int picked = get.OptionIndex();
    if (picked == type) {
      reflected.SetBackgroundType(get.Option()->m_list_option_current);
    } else if (picked >= color1 && picked <= color3) {
      const int i = picked - color1;
      FromColor(colors[i], rgb[i]);
      reflected.SetBackgroundColor(i, rgb[i]);
    } else if (picked == upper || picked == middle || picked == lower) {
      // With upper 45, middle 0 and lower -45, entering 60 for the middle gives 60, 60, -45, and
      // entering -60 gives 45, -60, -60. The other two need no such step, as their limits already
      // stop at the middle angle.
      if (picked == middle) {
        degrees[0] = std::max(degrees[0], degrees[1]);
        degrees[2] = std::min(degrees[2], degrees[1]);
      }
      // The engine takes the three angles as one set, so all of them are converted back to radians
      // whichever was picked.
      const float angles[3] = {float(degrees[0] * kDegree), float(degrees[1] * kDegree),
                               float(degrees[2] * kDegree)};
      reflected.SetBackgroundAngles(angles);
    }
    MarkModelChanged(reflected, context);
    // Set here and nowhere cleared, so a change the calling command made earlier is not forgotten.
    changed = true;
  }
}

// The background-properties sub-prompt: the picture's switch and its file,
// asked with the host's file dialog in script mode.
CQuarnGet::result EditReflectedPicture(COx3GlobalReflectedEnv& reflected, const CQuarnCommandContext& context,
                                       bool& changed) {
  for (;;) {
    // A local copy: the toggle writes the new state into it through the pointer, and the engine
    // receives it only when this option was the one picked.
    bool on = reflected.BackgroundImageOn() != 0;
    CQuarnGetOption get;
    get.SetCommandPrompt(LocalizeString(L"Background properties", 272));
    get.AcceptNothing(true);
    const int onOption =
        get.AddCommandOptionToggle(LocalizeCommandOptionName(L"On", 273), LocalizeCommandOptionValue(L"No", 274),
                                   LocalizeCommandOptionValue(L"Yes", 275), on, &on);
    const int image = get.AddCommandOption(LocalizeCommandOptionName(L"BackgroundImage", 276));
    const CQuarnGet::result r = get.GetOption();
    if (r != CQuarnGet::option) return r;
    if (get.OptionIndex() == onOption) {
      reflected.SetBackgroundImageOn(on);
    } else if (get.OptionIndex() == image) {
      // The dialog is given the stored file name to start from; the buffer is zeroed first, so it
      // holds valid text whatever is copied into it.
      wchar_t current[MAX_PATH] = {};
      reflected.BackgroundImageMap()->FileName(current, MAX_PATH);
      CQuarnGetFileDialog dialog;
      dialog.SetScriptMode(true);
      // A dismissed dialog leads straight back to the prompt, past the marking below, so neither
      // the model nor the change flag is touched.
      if (!dialog.DisplayFileDialog(CQuarnGetFileDialog::open_bitmap_dialog, current, QuarnApp().MainWnd()))
        continue;
      reflected.BackgroundImageMap()->SetFileName(dialog.FileName());
    } else {
      continue;
    }
    MarkModelChanged(reflected, context);
    changed = true;
  }
}

}  // namespace

LX_UUID CCommandVantorDisplayDecals::CommandId() const { return Uuid("51F04B53-E220-4AC7-BC39-5A77F33FB4B1"); }
LX_UUID CCommandVantorSetLightSourceGlow::CommandId() const { return Uuid("6A65408F-AE68-44C2-9100-B6C9F15A4E34"); }
LX_UUID CCommandVantorDontShadowLightSource::CommandId() const {
  return Uuid("94713CEE-25AD-4976-ADAE-1CB0D7BED543");
}
LX_UUID CCommandVantorTestFindRpcDlls::CommandId() const { return Uuid("0F74F5C1-80F7-4416-BAEE-096AE9F6AF53"); }
LX_UUID CCommandVantorTestDecalSettings::CommandId() const { return Uuid("4596C8B8-405E-4BEC-8C2B-40836E1810EE"); }
LX_UUID CCommandVantorTestUseNewRenderPage::CommandId() const {
  return Uuid("8B92D052-33EF-4D50-A767-6FD35032A4A2");
}
// Written as the fields of the id, so no text is parsed; as text it reads
// C2EC0B2E-640E-4C57-9C99-BBE9A70520D4.
LX_UUID CCommandVantorTestLightConvert::CommandId() const {
  return {0xC2EC0B2E, 0x640E, 0x4C57, {0x9C, 0x99, 0xBB, 0xE9, 0xA7, 0x05, 0x20, 0xD4}};
}
LX_UUID CCommandVantorTestMatImport::CommandId() const { return Uuid("D8B0D624-4AA7-46B2-A1E4-DFBD176E5C5B"); }
LX_UUID CCommandVnatorTestMatExport::CommandId() const { return Uuid("CA1209F7-4B39-4700-B2A6-A96BE78D1588"); }
LX_UUID CCommandVantorTest::CommandId() const { return Uuid("E7935A01-90BE-482D-BD6C-F7CCA941567E"); }
LX_UUID CCommandVantorTestMaterialEditor::CommandId() const { return Uuid("FA3DF034-D949-4CDC-840F-059800DB12C6"); }
LX_UUID CCommandTestEnvBitmap::CommandId() const { return Uuid("C6AC7A62-1690-4433-81B2-EE2F020A1B24"); }
LX_UUID CCommandVantorBeta::CommandId() const { return Uuid("3981E0CE-ECE8-4926-9135-7DEC305CA487"); }
LX_UUID CCommandVantorOneIsLoaded::CommandId() const { return Uuid("A212A862-6ED9-47E5-A74C-F26154A6DFDD"); }
LX_UUID CCommandVantorDefaultLightProp::CommandId() const { return Uuid("88129707-AD4A-4E7C-9ABD-BC924B0DF693"); }
LX_UUID CCommandTestVantorGlobalReflectedEnv::CommandId() const {
  return Uuid("7CF39F47-EF63-41FF-A274-31547629BBCE");
}
LX_UUID CCommandVantorTestMatImageMap::CommandId() const { return Uuid("FFFAC5B2-1A46-43EA-BD56-608A89579E55"); }
LX_UUID CCommandVantorTestSetBackgroundReflection::CommandId() const {
  return Uuid("4F302E45-F991-4180-BBFF-3EB7A8638303");
}

// This command and the next share one worker; the flag selects the glow for true and the shadow
// setting for false.
CQuarnCommand::result CCommandVantorSetLightSourceGlow::RunCommand(const CQuarnCommandContext& context) {
  return GlowOrDontShadowCommand(context, true);
}
CQuarnCommand::result CCommandVantorDontShadowLightSource::RunCommand(const CQuarnCommandContext& context) {
  return GlowOrDontShadowCommand(context, false);
}

// Yes, No or Toggle; Enter keeps the display as it is. Always succeeds.
CQuarnCommand::result CCommandVantorDisplayDecals::RunCommand(const CQuarnCommandContext& context) {
  const bool on = DecalDisplayConduitEnabled();
  CQuarnGetOption get;
  get.SetCommandPrompt(LocalizeString(L"Display decals in rendered views", 402));
  get.SetCommandPromptDefault(on ? LocalizeString(L"Yes", 403) : LocalizeString(L"No", 404));
  get.AcceptNothing(true);
  const int yes = get.AddCommandOption(LocalizeCommandOptionName(L"Yes", 405));
  const int no = get.AddCommandOption(LocalizeCommandOptionName(L"No", 406));
  const int toggle = get.AddCommandOption(LocalizeCommandOptionName(L"Toggle", 407));
  if (get.GetOption() == CQuarnGet::nothing || get.Option() == nullptr) return success;
  // Starts as the present state, so an index that matches none of the three options changes
  // nothing. The setter below is called in each of these cases, also when Yes is picked while the
  // display is already on.
  bool wanted = on;
  if (get.OptionIndex() == yes)
    wanted = true;
  else if (get.OptionIndex() == no)
    wanted = false;
  else if (get.OptionIndex() == toggle)
    wanted = !on;
  SetDecalDisplayConduitEnabled(wanted, context.Document());
  return success;
}

CQuarnCommand::result CCommandVantorTestDecalSettings::RunCommand(const CQuarnCommandContext&) {
  return EditDecalDisplaySettings();
}

CQuarnCommand::result CCommandVantorTestMatImport::RunCommand(const CQuarnCommandContext& context) {
  return ImportMaterialFile(context);
}
CQuarnCommand::result CCommandVnatorTestMatExport::RunCommand(const CQuarnCommandContext& context) {
  return ExportMaterialFile(context);
}

// Interactive: the engine's own dialog. Scripted: the whole option tree,
// each change applied at once.
CQuarnCommand::result CCommandTestVantorGlobalReflectedEnv::RunCommand(const CQuarnCommandContext& context) {
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  if (plugin == nullptr) {
    AfxMessageBox(L"Unable to locate Vnator plug-in", MB_OK);
    return failure;
  }
  CVantorOxDoc* doc = plugin->OxDoc();
  if (doc == nullptr) {
    AfxMessageBox(L"Unable to locate Vnator document associated\nwith plug-in", MB_OK);
    return failure;
  }
  // The engine's dialog answers zero for the case passed on as cancel. The rest of the function is
  // reached only when the command is not interactive.
  if (context.IsInteractive())
    return doc->UIReflectedEnvironment(QuarnApp().MainWnd(), nullptr) != 0 ? success : cancel;

  COx3GlobalReflectedEnv* reflected = doc->ReflectedEnvironment();
  if (reflected == nullptr) {
    QuarnApp().Print(L"Error getting reflected environment control\n");
    return failure;
  }
  // Both sub-prompts receive this by reference, so cancelling the main options after a change made
  // inside a sub-prompt still answers success.
  bool changed = false;
  for (;;) {
    bool on = reflected->IsOn() != 0, clouds = reflected->CloudsOn() != 0;
    float rgb[3];
    reflected->Color(rgb);
    LX_Color color = ToColor(rgb);
    CQuarnGetOption get;
    get.SetCommandPrompt(LocalizeString(L"Global reflected environment options", 277));
    get.AcceptNothing(true);
    const int onOption =
        get.AddCommandOptionToggle(LocalizeCommandOptionName(L"On", 278), LocalizeCommandOptionValue(L"No", 279),
                                   LocalizeCommandOptionValue(L"Yes", 280), on, &on);
    const int colorOption = get.AddCommandOptionColor(LocalizeCommandOptionName(L"Color", 281), &color);
    const int cloudsOption = get.AddCommandOptionToggle(LocalizeCommandOptionName(L"Clouds", 282),
                                                        LocalizeCommandOptionValue(L"No", 283),
                                                        LocalizeCommandOptionValue(L"Yes", 284), clouds, &clouds);
    const int backgroundOption = get.AddCommandOption(LocalizeCommandOptionName(L"Background", 285));
    const int pictureOption = get.AddCommandOption(CQuarnCommandOptionName(L"BackgroundProperties"));
    const CQuarnGet::result r = get.GetOption();
    if (r != CQuarnGet::option) return LoopResult(r, changed);
    const int picked = get.OptionIndex();
    // Stays at nothing for the options handled directly in this loop, so the test at the end of
    // the pass sends them round again.
    CQuarnGet::result sub = CQuarnGet::nothing;
    if (picked == onOption) {
      reflected->SetOn(on);
    } else if (picked == colorOption) {
      FromColor(color, rgb);
      reflected->SetColor(rgb);
    } else if (picked == cloudsOption) {
      reflected->SetCloudsOn(clouds);
    } else if (picked == backgroundOption) {
      sub = EditReflectedBackground(*reflected, context, changed);
    } else if (picked == pictureOption) {
      sub = EditReflectedPicture(*reflected, context, changed);
    } else {
      continue;
    }
    // The sub-prompts mark the model and set the flag for each of their own picks. Doing it here
    // for them too would mark the model as changed when a sub-prompt was merely opened and left
    // again.
    if (picked != backgroundOption && picked != pictureOption) {
      MarkModelChanged(*reflected, context);
      changed = true;
    }
    // A sub-prompt ended by Enter returns to the options; any other end
    // ends the command.
    if (sub != CQuarnGet::nothing) return LoopResult(sub, changed);
  }
}

// The library browser test: the mode and double-click choices and the last
// library and item chosen of each kind are kept for the process; the
// browser starts at the last choice of its kind.
CQuarnCommand::result CCommandVantorTest::RunCommand(const CQuarnCommandContext&) {
  static bool browseMaterials = true;
  static bool editOnDoubleClick = true;
  // Both arrays are indexed by kind, 0 for materials and 1 for plants, the same number the browser
  // is given. Switching the mode to and fro thus brings back the earlier selection of that kind.
  static LX_wString lastLibrary[2];
  static LX_wString lastItem[2];
  const CQuarnCommandOptionValue modes[] = {CQuarnCommandOptionValue(L"Materials"), CQuarnCommandOptionValue(L"Plants")};
  const CQuarnCommandOptionValue clicks[] = {CQuarnCommandOptionValue(L"Edit"), CQuarnCommandOptionValue(L"Return")};
  for (;;) {
    CQuarnGetOption get;
    get.SetCommandPrompt(L"Browse options");
    get.AcceptNothing(true);
    const int mode = get.AddCommandOptionList(CQuarnCommandOptionName(L"Mode"), 2, modes, browseMaterials ? 0 : 1);
    const int click =
        get.AddCommandOptionList(CQuarnCommandOptionName(L"OnDoubleClick"), 2, clicks, editOnDoubleClick ? 0 : 1);
    const CQuarnGet::result r = get.GetOption();
    if (r == CQuarnGet::option && get.Option() != nullptr) {
      // Both lists have the choice that means true at position 0 (Materials, Edit), so one test
      // serves whichever list was picked.
      const bool first = get.Option()->m_list_option_current == 0;
      if (get.OptionIndex() == mode) browseMaterials = first;
      if (get.OptionIndex() == click) editOnDoubleClick = first;
      continue;
    }
    // Enter alone goes on to the browser; a picked option has already led back to the prompt, and
    // any other result ends the command.
    if (r != CQuarnGet::nothing) return GetterResult(r);
    const int kind = browseMaterials ? 0 : 1;
    // The browser works on copies, and these replace the kept choice only after it succeeds, so a
    // browser that was left without a choice does not spoil the next starting point.
    LX_wString library = lastLibrary[kind], item = lastItem[kind];
    if (!ShowModalLibBrowser(nullptr, library, kind, !editOnDoubleClick, item)) return failure;
    lastLibrary[kind] = library;
    lastItem[kind] = item;
    QuarnApp().Print(browseMaterials ? L"Browser returned material: %s\\%s\n" : L"Browser returned plant: %s\\%s\n",
                     library.Array(), item.Array());
    return success;
  }
}

CQuarnCommand::result CCommandVantorTestMaterialEditor::RunCommand(const CQuarnCommandContext&) {
  LX_wString texts[2];
  for (LX_wString& text : texts) {
    CQuarnGetString get;
    get.SetCommandPrompt(L"Material library");
    const CQuarnGet::result r = get.GetString();
    // Anything but a string, Enter included, ends the command before the editor is opened.
    if (r != CQuarnGet::string) return GetterResult(r);
    text = get.String();
  }
  // A string result can still be empty; the editor is called only with two texts that have
  // content.
  if (texts[0].IsEmpty() || texts[1].IsEmpty()) return failure;
  // The editor's own result (loaded, confirmed) is for the person to see.
  EditLibraryMaterial(texts[0], texts[1]);
  return success;
}

// ---- Built here

// Only the search: the file is mapped as data, so no code of whatever file
// of that name the search meets first is run.
CQuarnCommand::result CCommandVantorTestFindRpcDlls::RunCommand(const CQuarnCommandContext&) {
  // A name that is not found is reported and the loop goes on, so the command succeeds whatever
  // the search finds.
  for (const wchar_t* name : {L"ox3rpc.dll", L"qnmdk.10.v40.sdkdebug.dll", L"qnmdk.10.v40.devdebug.dll"}) {
    HMODULE module = ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module != nullptr) {
      wchar_t path[MAX_PATH] = {};
      ::GetModuleFileNameW(module, path, MAX_PATH);
      ::FreeLibrary(module);
      QuarnApp().Print(L"Dll Location: %s\n", path);
    } else {
      // The name points at a literal, so the upper-case form is made in a copy; the line then
      // reads, for example, "OX3RPC.DLL Location: NOT FOUND".
      LX_wString upper = name;
      upper.MakeUpper();
      QuarnApp().Print(L"%s Location: NOT FOUND\n", upper.Array());
    }
  }
  return success;
}

CQuarnCommand::result CCommandVantorTestUseNewRenderPage::RunCommand(const CQuarnCommandContext&) {
  CVantorApp& app = VantorApp();
  CQuarnGetOption get;
  get.SetCommandPrompt(L"Use new Vantor render page");
  get.SetCommandPromptDefault(app.m_bUseNewRenderPage ? L"Yes" : L"No");
  get.AcceptNothing(true);
  const int yes = get.AddCommandOption(CQuarnCommandOptionName(L"Yes"));
  get.AddCommandOption(CQuarnCommandOptionName(L"No"));
  const CQuarnGet::result r = get.GetOption();
  if (r == CQuarnGet::option) {
    // The index of No is not kept: with two options in the prompt, a pick other than Yes can only
    // be No.
    app.m_bUseNewRenderPage = get.OptionIndex() == yes;
    return success;
  }
  // Enter arrives here as well: it leaves the setting as it is and answers nothing, not success.
  return GetterResult(r);
}

// The installation writes the two test images into the support folder.
CQuarnCommand::result CCommandTestEnvBitmap::RunCommand(const CQuarnCommandContext&) {
  CVantorOxDoc* doc = ActiveOxDocOrReport();
  if (doc == nullptr) return failure;
  LX_wString folder = VantorApp().m_SupportFolder;
  // The emptiness test must come first, as the last character is read through Length() - 1.
  // "C:\Support" becomes "C:\Support\", while an empty folder stays empty and leaves bare file
  // names without a leading backslash.
  if (folder.IsNotEmpty() && folder[folder.Length() - 1] != L'\\') folder += L"\\";
  // The two environments are handled independently: if the engine document lacks one, the other
  // still gets its image, and the command succeeds in either case.
  if (COx3Environment* environment = doc->Environment()) {
    environment->SetBackgroundImageOn(true);
    environment->BackgroundImageMap()->SetFileName(folder + L"TestEnvGradient.bmp");
  }
  if (COx3GlobalReflectedEnv* reflected = doc->ReflectedEnvironment()) {
    reflected->SetBackgroundImageOn(true);
    reflected->BackgroundImageMap()->SetFileName(folder + L"TestEnvChecker.bmp");
  }
  return success;
}

CQuarnCommand::result CCommandVantorBeta::RunCommand(const CQuarnCommandContext&) {
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  COx3Toolkit* toolkit = plugin != nullptr ? plugin->OxToolkit() : nullptr;
  CVantorOxDoc* doc = plugin != nullptr ? plugin->OxDoc() : nullptr;
  COx3Environment* environment = doc != nullptr ? doc->Environment() : nullptr;
  // The pointers above are chained so that a missing plug-in or document ends up as null here; one
  // test then covers all of them before the first prompt.
  if (toolkit == nullptr || environment == nullptr) return failure;
  bool changed = false;
  for (;;) {
    // The prompt writes a picked option into these copies through their pointers. Below, only the
    // option whose index was picked is stored, so the other settings are not written at all.
    double gamma = toolkit->GammaCorrectionForSimpleRaytracing();
    bool reflection = environment->BackgroundReflectionOn() != 0;
    bool caching = toolkit->BitmapCachingOn() != 0;
    CQuarnGetOption get;
    get.SetCommandPrompt(LocalizeString(L"Vantor beta options", 232));
    get.AcceptNothing(true);
    const int gammaOption = get.AddCommandOptionNumber(
        LocalizeCommandOptionName(L"GammaCorrection", 233), &gamma,
        LocalizeString(L"Gamma correction for simple raytracing", 234), false, 1.0, 1.23432101234321e308);
    const int reflectionOption = get.AddCommandOptionToggle(
        LocalizeCommandOptionName(L"BackgroundReflection", 235), LocalizeCommandOptionValue(L"Off", 236),
        LocalizeCommandOptionValue(L"On", 237), reflection, &reflection);
    const int cachingOption = get.AddCommandOptionToggle(LocalizeCommandOptionName(L"BitmapCache", 238),
                                                         LocalizeCommandOptionValue(L"Off", 239),
                                                         LocalizeCommandOptionValue(L"On", 240), caching, &caching);
    const CQuarnGet::result r = get.GetOption();
    if (r != CQuarnGet::option) return LoopResult(r, changed);
    if (get.OptionIndex() == gammaOption) toolkit->SetGammaCorrectionForSimpleRaytracing(gamma);
    if (get.OptionIndex() == reflectionOption) environment->SetBackgroundReflectionOn(reflection);
    if (get.OptionIndex() == cachingOption) toolkit->SetBitmapCachingOn(caching ? 1 : 0);
    changed = true;
  }
}

CQuarnCommand::result CCommandVantorOneIsLoaded::RunCommand(const CQuarnCommandContext&) {
  // Asks only whether the module is already loaded in this process; it neither loads it nor adds a
  // reference, so there is nothing to release.
  const bool loaded = ::GetModuleHandleW(L"Vantor_MBCS.dll") != nullptr;
  QuarnMessageBox(QuarnApp().MainWnd(), loaded ? L"Vantor 1.1 found running!" : L"Vantor 1.1 NOT FOUND!",
                  L"VantorOneIsLoaded", MB_OK | MB_SYSTEMMODAL | MB_ICONINFORMATION);
  return success;
}

// The shown values and the stored ones keep the conversions the light page
// uses: an intensity of 2.5 shows 50, and 50 entered stores 2.525.
CQuarnCommand::result CCommandVantorDefaultLightProp::RunCommand(const CQuarnCommandContext&) {
  CVantorDefaultLightProps* props = VantorApp().GetDefaultLight();
  if (props == nullptr) return failure;
  bool changed = false;
  for (;;) {
    // Everything shown is worked out anew from the stored properties on each pass, so after a pick
    // the prompt displays the value as it was really stored.
    LX_Light& light = props->m_Light;
    LX_Color color = light.Diffuse();
    int shadow = static_cast<int>(std::clamp(light.ShadowIntensity(), 0.0, 1.0) * 100.0);
    // Adding 0.5 before the floor rounds to the nearest percent: a hot spot of 0.126 gives 12.6,
    // then 13.1, and shows 13.
    int hardness = std::min(100, static_cast<int>(std::floor(std::clamp(light.HotSpot(), 0.0, 1.0) * 100.0 + 0.5)));
    int intensity = static_cast<int>(props->m_fIntensity * 100.0f * 0.2f);
    // Rounding matters because the factor lies just under 100/3: an intensity of 1.5 gives
    // 49.999998, which shows as 50 but would be cut to 49 by a plain cast.
    int output = static_cast<int>(std::lround(props->m_fDirectionalIntensity * 33.333332));
    bool soft = props->m_bSoftShadows;
    int samples = props->m_nSamples;
    // Values beyond 0 to 1 show as 0 or 100. The factor 100.5 still lands on 100 for exactly 1,
    // since 100.5 is cut to 100; a stored 0.505 gives about 50.75 and shows 50.
    int jitter = props->m_fJitter < 0.0f ? 0 : props->m_fJitter > 1.0f ? 100 : static_cast<int>(props->m_fJitter * 100.5);

    CQuarnGetOption get;
    get.SetCommandPrompt(LocalizeString(L"Default light properties", 241));
    get.AcceptNothing(true);
    const int colorOption = get.AddCommandOptionColor(LocalizeCommandOptionName(L"Color", 242), &color,
                                                      LocalizeString(L"Default light color", 243));
    const int shadowOption = get.AddCommandOptionInteger(LocalizeCommandOptionName(L"ShadowIntensity", 244), &shadow,
                                                         LocalizeString(L"Shadow intensity", 245), 0, 100);
    const int hardnessOption = get.AddCommandOptionInteger(LocalizeCommandOptionName(L"Hardness", 246), &hardness,
                                                           LocalizeString(L"Spotlight hardness", 247), 0, 100);
    const int intensityOption = get.AddCommandOptionInteger(LocalizeCommandOptionName(L"LightIntensity", 248),
                                                            &intensity, LocalizeString(L"Light intensity", 249), 0, 100);
    const int outputOption = get.AddCommandOptionInteger(LocalizeCommandOptionName(L"Output", 1701), &output,
                                                         LocalizeString(L"Output", 1702), 0, 100);
    const int softOption = get.AddCommandOptionToggle(LocalizeCommandOptionName(L"UseSoftShadows", 250),
                                                      LocalizeCommandOptionValue(L"No", 251),
                                                      LocalizeCommandOptionValue(L"Yes", 252), soft, &soft);
    const int samplesOption = get.AddCommandOptionInteger(LocalizeCommandOptionName(L"Samples", 253), &samples,
                                                          LocalizeString(L"Samples", 254), 0);
    const int jitterOption = get.AddCommandOptionInteger(LocalizeCommandOptionName(L"Jitter", 255), &jitter,
                                                         LocalizeString(L"Jitter", 256), 0);
    const CQuarnGet::result r = get.GetOption();
    if (r != CQuarnGet::option) return LoopResult(r, changed);
    const int picked = get.OptionIndex();
    // Only the picked setting is stored, because the shown integers are coarser than the stored
    // values. Writing all of them back would shift untouched settings: an intensity of 2.5, shown
    // as 50, would turn into 2.525.
    if (picked == colorOption) light.SetDiffuse(color);
    if (picked == shadowOption) light.SetShadowIntensity(std::clamp(shadow, 0, 100) / 100.0);
    if (picked == hardnessOption) light.SetHotSpot(std::clamp(hardness, 0, 100) / 100.0);
    // The extra half puts the stored value in the middle of its step, so cutting it off for
    // display gives back the number entered: 50 stores 2.525, which makes 50.5 and shows 50.
    // Without it, float error could show one less.
    if (picked == intensityOption) props->m_fIntensity = static_cast<float>((intensity + 0.5) * 5.0 / 100.0);
    // The inverse of the factor used for display: 50 stores about 1.5, and the rounding above
    // turns that into 50 again.
    if (picked == outputOption) props->m_fDirectionalIntensity = static_cast<float>(output / 33.333332);
    if (picked == softOption) props->m_bSoftShadows = soft;
    if (picked == samplesOption) props->m_nSamples = samples;
    // Stored half a step higher, as for the light intensity: 50 becomes 0.505 and 0 becomes 0.005,
    // which show as 50 and 0 again. An entry of 100 becomes 1.005, which the display holds at 100.
    if (picked == jitterOption) props->m_fJitter = static_cast<float>((jitter + 0.5) / 100.0);
    changed = true;
  }
}

CQuarnCommand::result CCommandVantorTestMatImageMap::RunCommand(const CQuarnCommandContext&) {
  COx3Material material;
  if (material.Load(L"Carbon Fiber Twill", L"V2_transport_test") == 0) return failure;
  int count = 0;
  // The bound of 1000 ends the walk even if the list should lead back into itself.
  for (COx3ImageMap* map = material.ImageMapList(); map != nullptr && count < 1000; map = map->NextImageMap()) ++count;
  return success;
}

CQuarnCommand::result CCommandVantorTestSetBackgroundReflection::RunCommand(const CQuarnCommandContext&) {
  LX_SimpleArray<CVantorPlugIn*> plugins;
  CVantorApp& app = VantorApp();
  // The count is tested first, as the first plug-in is used right after it; without one, or when
  // it has no engine document, the command fails before asking.
  if (app.GetPlugIns(plugins) == 0 || plugins[0]->OxDoc() == nullptr) return failure;
  COx3Environment* first = plugins[0]->OxDoc()->Environment();
  // The first plug-in supplies the state shown, but the answer goes to all of them, so plug-ins
  // that differed before agree afterwards.
  bool on = first != nullptr && first->BackgroundReflectionOn() != 0;
  CQuarnGetOption get;
  get.SetCommandPrompt(LocalizeString(L"Set background reflection", 291));
  get.AddCommandOptionToggle(LocalizeCommandOptionName(L"Enabled", 292), LocalizeCommandOptionValue(L"No", 293),
                             LocalizeCommandOptionValue(L"Yes", 294), on, &on);
  const CQuarnGet::result r = get.GetOption();
  // There is no loop here: a pick of the toggle is applied at once, and any other result leaves
  // all plug-ins as they were.
  if (r != CQuarnGet::option) return GetterResult(r);
  for (CVantorPlugIn* plugin : plugins) {
    // A plug-in without a document or environment is passed over here, but the loop below still
    // reports a scene change to it.
    CVantorOxDoc* doc = plugin->OxDoc();
    if (COx3Environment* environment = doc != nullptr ? doc->Environment() : nullptr)
      environment->SetBackgroundReflectionOn(on);
  }
  // A pass of its own, so that all environments already hold the new value when the first plug-in
  // is told that its scene changed.
  for (CVantorPlugIn* plugin : plugins) plugin->SetSceneChanged(true, true);
  return success;
}

CQuarnCommand::result CCommandVantorTestLightConvert::RunCommand(const CQuarnCommandContext&) {
  // The listing returns nothing to check, so the command has no failing case.
  ListLightFixtureModels();
  return success;
}

CQuarnCommand::result CCommandVantorTestSetGammaCorrection::RunCommand(const CQuarnCommandContext&) {
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  COx3Toolkit* toolkit = plugin != nullptr ? plugin->OxToolkit() : nullptr;
  if (toolkit == nullptr) return failure;
  CQuarnGetNumber get;
  get.SetCommandPrompt(LocalizeString(L"Gamma correction for simple raytracing", 234));
  get.SetDefaultNumber(toolkit->GammaCorrectionForSimpleRaytracing());
  get.SetLowerLimit(1.0);
  get.AcceptNothing(true);
  const CQuarnGet::result r = get.GetNumber();
  // Enter is accepted beside a number and also goes on to the assignment and the scene marking;
  // only other results, such as cancel, leave the toolkit alone.
  if (r != CQuarnGet::number && r != CQuarnGet::nothing) return GetterResult(r);
  toolkit->SetGammaCorrectionForSimpleRaytracing(get.Number());
  CVantorApp& app = VantorApp();
  // The value is set on the current plug-in's toolkit, yet the scene is marked as changed for all
  // of the application's plug-ins, skipping empty entries.
  for (int i = 0; i < app.PlugInCount(); ++i)
    if (CVantorPlugIn* p = app.PlugInAt(i)) p->SetSceneChanged(true, true);
  return success;
}
