// Test and diagnostic commands for developers and support. Each is made
// once per process by CVantorCommands::AddTestCommands, in the order of the
// declarations below. They are host test commands and answer no help
// address.
#pragma once

#include <QuarnSdk.h>

#include "core/VantorCommands.h"

#define VANTOR_TEST_COMMAND(Class, Name)                                       \
  class Class : public CVantorTestCommand {                                    \
   public:                                                                     \
    Class() : CVantorTestCommand(0, 0, nullptr) {}                             \
    LX_UUID CommandId() const override;                                        \
    const wchar_t* EnglishName() const override { return Name; }               \
    result RunCommand(const CQuarnCommandContext& context) override;           \
  }

// Switches the decal display in rendered views.
VANTOR_TEST_COMMAND(CCommandVantorDisplayDecals, L"VantorTestDisplayDecals");
// Objects that glow with a light, and objects that cast no shadow from it.
VANTOR_TEST_COMMAND(CCommandVantorSetLightSourceGlow, L"VantorTestSetLightSourceGlow");
VANTOR_TEST_COMMAND(CCommandVantorDontShadowLightSource, L"VantorTestDontShadowLightSource");
// Prints where the loader's search finds the RPC libraries, without running
// any code of them.
VANTOR_TEST_COMMAND(CCommandVantorTestFindRpcDlls, L"VantorTestFindRpcDlls");
VANTOR_TEST_COMMAND(CCommandVantorTestDecalSettings, L"VantorTestDecalSettings");
// The application's "Use new render page" switch.
VANTOR_TEST_COMMAND(CCommandVantorTestUseNewRenderPage, L"VantorTestUseNewRenderPage");

// Lists the light fixtures whose model exists only as a ".dwg" drawing
// (ListLightFixtureModels); always succeeds. A host test command with the
// host's own local name and help address.
class CCommandVantorTestLightConvert : public CQuarnTestCommand {
 public:
  CCommandVantorTestLightConvert() : CQuarnTestCommand(0, 0, nullptr) {}
  LX_UUID CommandId() const override;
  const wchar_t* EnglishName() const override { return L"VantorTestLightConvert"; }
  result RunCommand(const CQuarnCommandContext& context) override;
};

// Material transport files in and out.
VANTOR_TEST_COMMAND(CCommandVantorTestMatImport, L"VantorTestMatImport");
VANTOR_TEST_COMMAND(CCommandVnatorTestMatExport, L"VantorTestMatExport");
// The modal library browser, with its mode and double-click options.
VANTOR_TEST_COMMAND(CCommandVantorTest, L"VantorTest");
// The material editor on a library material named on the command line.
VANTOR_TEST_COMMAND(CCommandVantorTestMaterialEditor, L"VantorTestMaterialEditor");
// Two test background images: the environment's and the reflected one's.
VANTOR_TEST_COMMAND(CCommandTestEnvBitmap, L"TestEnvBitmap");
// Gamma, background reflection and bitmap caching of the engine.
VANTOR_TEST_COMMAND(CCommandVantorBeta, L"VantorBeta");
// Whether the earlier generation of the product runs in the process.
VANTOR_TEST_COMMAND(CCommandVantorOneIsLoaded, L"VantorOneIsLoaded");
// The application's default light settings.
VANTOR_TEST_COMMAND(CCommandVantorDefaultLightProp, L"VantorDefaultLightProp");
// The engine document's global reflected environment.
VANTOR_TEST_COMMAND(CCommandTestVantorGlobalReflectedEnv, L"VantorTestGlobalReflectedEnv");
// Loads a material of the transport test library and walks its image maps.
VANTOR_TEST_COMMAND(CCommandVantorTestMatImageMap, L"VantorTestMatImageMap");
// The background reflection of every plug-in's engine environment.
VANTOR_TEST_COMMAND(CCommandVantorTestSetBackgroundReflection, L"VantorTestSetBackgroundReflection");

#undef VANTOR_TEST_COMMAND
