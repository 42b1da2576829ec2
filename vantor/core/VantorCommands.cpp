/*
 * Creates the plug-in's command objects and holds the checks that run functions make before they
 * work. AddCommands drives the creation: it starts with the test commands, goes on to the commands
 * that suit either plug-in type, and ends with the radiosity group, which needs a plug-in of type
 * 1. Small templates tie each object to its help id and make repeated calls harmless, since an
 * object that exists is not made again. The command bases later use that id to show help through
 * the active plug-in.
 */
#include "VantorCommands.h"

#include "core/VantorApp.h"
#include "core/VantorCommandClasses.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "core/VantorTestCommands.h"

CQuarnCommand* g_pAddDecalCommand = nullptr;
CQuarnCommand* g_pEditDecalPlacementCommand = nullptr;

// ---- Command bases

namespace {

// Shows a help topic through the active plug-in; nothing without plug-ins.
void ShowCommandHelp(int helpId) {
  // With true the lookup falls back to the first plug-in, so help still opens while another
  // renderer is current.
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  if (plugin == nullptr) return;
  plugin->DisplayHelp(QuarnApp().MainWnd(), helpId);
}

}  // namespace

const wchar_t* CVantorCommand::LocalCommandName() const { return LocalizeCommandName(EnglishCommandName()); }

void CVantorCommand::DoHelp() const { ShowCommandHelp(m_nHelpId); }

// The same body is written for each of the three bases because they derive from different host
// classes and share no base of the plug-in's own. A change to the naming rule belongs in
// LocalizeCommandName, or the three drift apart.
const wchar_t* CVantorTestCommand::LocalCommandName() const { return LocalizeCommandName(EnglishCommandName()); }

const wchar_t* CVantorScriptCommand::LocalCommandName() const { return LocalizeCommandName(EnglishCommandName()); }

void CVantorScriptCommand::DoHelp() const { ShowCommandHelp(m_nHelpId); }

// ---- Checks

bool IsVantorRenderPlugInCurrent() {
  const CVantorApp& app = VantorApp();
  const int index = app.CurrentIndex();
  // The index is checked at both ends before PlugInAt gets it: with two plug-ins, 0 and 1 go on to
  // the null test, while -1 or 2 leads to the message.
  if (index >= 0 && index < app.PlugInCount() && app.PlugInAt(index) != nullptr) return true;
  QuarnApp().Print(LocalizeString(L"Unable to run command, Vantor is not the current render plug-in\n", 1826));
  return false;
}

CVantorPlugIn* ActivePlugInOrReport() {
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  if (plugin == nullptr)
    QuarnApp().Print(LocalizeString(L"Unable to run command, \"%s\" is not the current render plug-in\n", 161),
                     L"Vantor");
  return plugin;
}

void ShowPhotometricNotCurrentBox() {
  QuarnMessageBox(QuarnApp().MainWnd(),
                  LocalizeString(L"Vantor Photometric plug-in is not\nthe current render plug-in.  Select\n"
                                 L"\"Vantor Photometric\" from the\n\"Render/Current Renderer\" menu.",
                                 1727),
                  LocalizeString(L"Vantor Command Error", 950), MB_OK | MB_ICONEXCLAMATION);
}

bool ReportNotAvailable(const wchar_t* name) {
  // The name is passed as an argument, not as the format, so a percent sign in it prints as it is.
  QuarnApp().Print(L"%s is not available in this build.\n", name);
  return false;
}

CVantorPlugIn* RadiosityPlugInOrReport(bool photometricOnly) {
  CVantorApp& app = VantorApp();
  // A lambda because the lookup is made twice: the current index has to be read afresh after the
  // host was asked to change its renderer.
  auto current = [&app]() -> CVantorPlugIn* {
    const int index = app.CurrentIndex();
    return index >= 0 && index < app.PlugInCount() ? app.PlugInAt(index) : nullptr;
  };
  CVantorPlugIn* plugin = current();
  if (plugin == nullptr) {
    QuarnApp().SetDefaultRenderApp(VantorPhotometricPlugInId);
    plugin = current();
    // The second lookup, not the request itself, tells whether the switch worked. A plug-in of
    // another type counts as failure here even without photometricOnly.
    if (plugin == nullptr || plugin->Type() != 1) {
      QuarnApp().Print(LocalizeString(L"Unable to run command, \"%s\" is not the current render plug-in\n", 160),
                       L"Vantor Photometric");
      return nullptr;
    }
  }
  // A plug-in just switched to has type 1 and passes, so the box appears only when a plug-in of
  // another type was current from the start.
  if (photometricOnly && plugin->Type() != 1) {
    ShowPhotometricNotCurrentBox();
    return nullptr;
  }
  return plugin;
}

// ---- Registration

namespace {

// Each command object is a function-local static of its own instantiation:
// made the first time its line of AddCommands runs and never again in the
// process, with its help id stored right after construction. The statics
// are destroyed at process exit (or when the library unloads) in the
// reverse order of their construction, which takes them out of the host's
// command table.
template <class Command>
void AddCommand(int helpId) {
  static Command command;
  // The comma expression stores the id and yields true, which makes the assignment part of a
  // static's initialisation: it runs once for each Command type, after the object above exists. A
  // later call with another id for the same type changes nothing.
  static const bool helpIdSet = (command.m_nHelpId = helpId, true);
  (void)helpIdSet;
}

template <class Command>
void AddTestCommand() {
  // Takes no help id, so it also fits classes without an m_nHelpId field, such as those built on
  // CVantorTestCommand.
  static Command command;
}

// The two decal commands live on the heap in the application's pointers.
template <class Command>
void AddHeapCommand(CQuarnCommand*& pointer, int helpId) {
  // The pointer does the work of the static in AddCommand: once it is set, a call for a second
  // plug-in leaves the existing object in place.
  if (pointer != nullptr) return;
  auto* command = new Command();
  command->m_nHelpId = helpId;
  pointer = command;
}

}  // namespace

void CVantorCommands::AddTestCommands(CVantorPlugIn*) {
  AddTestCommand<CCommandVantorDisplayDecals>();
  AddTestCommand<CCommandVantorSetLightSourceGlow>();
  AddTestCommand<CCommandVantorDontShadowLightSource>();
  AddTestCommand<CCommandVantorTestFindRpcDlls>();
  AddTestCommand<CCommandVantorTestDecalSettings>();
  AddTestCommand<CCommandVantorTestUseNewRenderPage>();
  AddTestCommand<CCommandVantorTestLightConvert>();
  AddTestCommand<CCommandVantorTestMatImport>();
  AddTestCommand<CCommandVnatorTestMatExport>();
  AddTestCommand<CCommandVantorTest>();
  AddTestCommand<CCommandVantorTestMaterialEditor>();
  AddTestCommand<CCommandTestEnvBitmap>();
  AddTestCommand<CCommandVantorBeta>();
  AddTestCommand<CCommandVantorOneIsLoaded>();
  AddTestCommand<CCommandVantorDefaultLightProp>();
  AddTestCommand<CCommandTestVantorGlobalReflectedEnv>();
  AddTestCommand<CCommandVantorTestMatImageMap>();
  AddTestCommand<CCommandVantorTestSetBackgroundReflection>();
}

void CVantorCommands::AddCommands(CVantorPlugIn* plugin) {
  AddTestCommands(plugin);

  AddCommand<CCommandVantorRPC>(41);
  AddCommand<CCommandVantorReport>(28);
  AddCommand<CCommandVantorRenderTexture>(26);

  AddHeapCommand<CCommandVantorAddDecal>(g_pAddDecalCommand, 48);
  AddHeapCommand<CCommandVantorEditDecalPlacement>(g_pEditDecalPlacementCommand, 48);

  AddTestCommand<CCommandVantorTestSetGammaCorrection>();
  AddCommand<CCommandVantorLightFixture>(706);
  AddCommand<CCommandVantorCreateLightFixture>(706);
  AddCommand<CCommandVantorSetRenderMaterialToDefault>(44);
  AddCommand<CCommandVantorShowRenderRect>(28);
  AddCommand<CCommandVantorCreateRenderTexture>(26);
  AddCommand<CCommandVantorClearCache>(24);
  AddCommand<CCommandVantorOXIImport>(21);
  AddTestCommand<CCommandVantorDisplayLightDome>();
  AddCommand<CCommandVantorRenderTo>(39);
  AddTestCommand<CCommandVantorDependencies>();
  AddCommand<CCommandVantorEditObjectMaterial>(31);
  AddCommand<CCommandVantorControlBar>(25);
  AddCommand<CCommandVantorHelp>(0);
  AddCommand<CCommandVantorAbout>(0);
  AddCommand<CCommandVantorMaterials>(36);
  AddCommand<CCommandVantorStartTimer>(0);
  AddCommand<CCommandVantorEndTimer>(0);
  AddCommand<CCommandVantorDisplayTimer>(0);
  AddCommand<CCommandVantorUpdateGlMaterials>(47);
  AddCommand<CCommandVantorDocumentProperties>(71);
  AddCommand<CCommandVantorAmbient>(19);
  AddCommand<CCommandVantorSun>(2);
  AddCommand<CCommandVantorEnv>(4);
  AddCommand<CCommandVantorTransport>(46);
  AddCommand<CCommandVantorPlant>(37);
  AddCommand<CCommandVantorEditPlant>(32);

  // The type test comes last so that the commands above never depend on it. If the first call
  // brings a plug-in of another type, it stops here; a later call with type 1 finds everything
  // above already made and adds just the five below.
  if (plugin == nullptr || plugin->Type() != 1) return;
  AddCommand<CCommandVantorRadiosity>(38);
  AddCommand<CCommandVantorSaveRadiosity>(42);
  AddCommand<CCommandVantorRestoreRadiosity>(42);
  AddCommand<CCommandVantorSetRadiosityMode>(43);
  AddCommand<CCommandVantorDayLight>(27);
}
