// The test and diagnostic commands: their registration, the settings they
// change, the library search that runs nothing, and the commands whose
// work waits for features not built yet.
#include <QuarnSdk.h>

#include <gtest/gtest.h>
#include <win32/scripted_user.h>

#include <dlfcn.h>

#include <string>

#include "VantorTest.h"
#include "core/VantorTestCommands.h"
#include "lighting/VantorDefaultLightProps.h"
#include "render/VantorOxDoc.h"

namespace {

// Runs the test commands as scripts through the headless host and reads their effects from the
// application object, the plug-ins' environments and the command history. Dialogs and file prompts
// take their answers from a queue, which must be filled before the script starts because a script
// runs to its end in one call. History and dialog log are cleared between steps so that a count or
// a message belongs to the latest run. Some settings live in the application and outlast a case,
// which is why cases set their own starting value and may put the old one back.
class VantorTestCommandsTest : public VantorTest {
 protected:
  // The cases below rely on false for a cancelled dialog or a refused value. Where the exact
  // command result matters, they call ExecuteCommand instead.
  static bool Run(const wchar_t* script) { return Host().RunScript(script, 0); }
  // Gives null when the plug-in or its document is missing, so that a case can assert on one
  // pointer instead of checking the whole chain.
  static COx3Environment* EnvironmentOf(CVantorPlugIn* plugin) {
    return plugin != nullptr && plugin->OxDoc() != nullptr ? plugin->OxDoc()->Environment() : nullptr;
  }
};

TEST_F(VantorTestCommandsTest, TheTestCommandsAreRegisteredInTheirOrderAsHostTestCommands) {
  // The rows stand in the order of registration, which the loop checks; moving a row changes what
  // is tested.
  const struct {
    const wchar_t* name;
    const char* uuid;
  } cases[] = {
      {L"VantorTestDisplayDecals", "51F04B53-E220-4AC7-BC39-5A77F33FB4B1"},
      {L"VantorTestSetLightSourceGlow", "6A65408F-AE68-44C2-9100-B6C9F15A4E34"},
      {L"VantorTestDontShadowLightSource", "94713CEE-25AD-4976-ADAE-1CB0D7BED543"},
      {L"VantorTestFindRpcDlls", "0F74F5C1-80F7-4416-BAEE-096AE9F6AF53"},
      {L"VantorTestDecalSettings", "4596C8B8-405E-4BEC-8C2B-40836E1810EE"},
      {L"VantorTestUseNewRenderPage", "8B92D052-33EF-4D50-A767-6FD35032A4A2"},
      {L"VantorTestLightConvert", "C2EC0B2E-640E-4C57-9C99-BBE9A70520D4"},
      {L"VantorTestMatImport", "D8B0D624-4AA7-46B2-A1E4-DFBD176E5C5B"},
      {L"VantorTestMatExport", "CA1209F7-4B39-4700-B2A6-A96BE78D1588"},
      {L"VantorTest", "E7935A01-90BE-482D-BD6C-F7CCA941567E"},
      {L"VantorTestMaterialEditor", "FA3DF034-D949-4CDC-840F-059800DB12C6"},
      {L"TestEnvBitmap", "C6AC7A62-1690-4433-81B2-EE2F020A1B24"},
      {L"VantorBeta", "3981E0CE-ECE8-4926-9135-7DEC305CA487"},
      {L"VantorOneIsLoaded", "A212A862-6ED9-47E5-A74C-F26154A6DFDD"},
      {L"VantorDefaultLightProp", "88129707-AD4A-4E7C-9ABD-BC924B0DF693"},
      {L"VantorTestGlobalReflectedEnv", "7CF39F47-EF63-41FF-A274-31547629BBCE"},
      {L"VantorTestMatImageMap", "FFFAC5B2-1A46-43EA-BD56-608A89579E55"},
      {L"VantorTestSetBackgroundReflection", "4F302E45-F991-4180-BBFF-3EB7A8638303"},
      {L"VantorTestSetGammaCorrection", "DBFB637E-6823-453B-B6FB-5C139E180CB7"},
  };
  int previous = -1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int index = -1;
    // The search ends at the first match, because a found index is no longer below zero.
    for (int i = 0; i < Host().CommandCount() && index < 0; ++i)
      if (Host().CommandAt(i)->EnglishCommandName() == std::wstring(c.name)) index = i;
    ASSERT_GE(index, 0);
    // Only the relative order counts: other commands may sit between two of these, but each must
    // come after the one in the row before.
    EXPECT_GT(index, previous);
    previous = index;
    const CQuarnCommand* command = Host().CommandAt(index);
    LX_UUID id{};
    ASSERT_TRUE(LX_UuidFromString(c.uuid, id));
    EXPECT_EQ(LX_UuidCompare(command->CommandId(), id), 0);
    EXPECT_EQ(command->Kind(), CQuarnCommand::test_command);
    EXPECT_FALSE(command->IsTransparent());
    EXPECT_FALSE(command->DoNotRepeat());
    // A null plug-in means the command is registered with the host itself and does not belong to
    // one of the two render plug-ins.
    EXPECT_EQ(command->PlugIn(), nullptr);
    LX_wString url;
    EXPECT_FALSE(command->ContextHelpURL(url));
  }
  // Finding the name proves only that some command has it; the cast proves that the export command
  // is an object of the expected class.
  EXPECT_NE(dynamic_cast<const CCommandVnatorTestMatExport*>(Host().FindCommand(L"VantorTestMatExport")), nullptr);
}

TEST_F(VantorTestCommandsTest, TestCommandsReachTheirBodies) {
  // Export asks for its file first, import for its options: both cancelled.
  Host().ClearCommandHistory();
  headless::ScriptedUser::QueueFileCancel();
  EXPECT_FALSE(Run(L"_VantorTestMatExport"));
  // A false result could also come from a command that stopped at once. The single logged prompt
  // shows that the command got as far as asking.
  EXPECT_EQ(headless::ScriptedUser::Log(headless::ShownKind::SaveFile).size(), 1u);
  headless::ScriptedUser::QueueDialog(headless::DialogScript::ForTemplate(13045).Click(IDCANCEL));
  EXPECT_FALSE(Run(L"_VantorTestMatImport"));
  EXPECT_EQ(headless::ScriptedUser::Log(headless::ShownKind::Dialog).size(), 1u);
  EXPECT_FALSE(HistoryHas(L"not available"));
  // Emptying the log keeps the import dialog out of the count for the library browser, which again
  // expects exactly one.
  headless::ScriptedUser::ClearLog();
  // The library browser test runs the browser; cancelled, it fails.
  Host().ClearCommandHistory();
  headless::ScriptedUser::QueueDialog(headless::DialogScript::ForTemplate(13058).Click(IDCANCEL));
  EXPECT_FALSE(Run(L"_VantorTest _Enter"));
  EXPECT_FALSE(HistoryHas(L"not available"));
  EXPECT_EQ(headless::ScriptedUser::Log(headless::ShownKind::Dialog).size(), 1u);
  // An empty name fails before the editor is asked for.
  Host().ClearCommandHistory();
  EXPECT_FALSE(Run(L"_VantorTestMaterialEditor Library \"\""));
  EXPECT_FALSE(HistoryHas(L"not available"));
}

// The scripted reflected-environment prompts: angles typed in degrees are
// kept in radians, in order; a missing picture file changes nothing; every
// change marks the model changed.
TEST_F(VantorTestCommandsTest, ScriptedReflectedEnvironmentTakesDegreesAndKeepsRadians) {
  CQuarnDoc* doc = Host().NewDocument();
  ASSERT_NE(doc, nullptr);
  CVantorPlugIn* plugin = App().GetCurrentPlugIn(true);
  ASSERT_NE(plugin, nullptr);
  ASSERT_NE(plugin->OxDoc(), nullptr);
  COx3GlobalReflectedEnv& reflected = *plugin->OxDoc()->ReflectedEnvironment();
  // Assigning a default object resets the plug-in's live settings in place, so the reference stays
  // usable for the rest of the case.
  reflected = COx3GlobalReflectedEnv();
  constexpr double kDegree = 3.14159265358979323846 / 180.0;
  // The rows depend on each other, since the settings are not reset between them. After the first
  // row the angles are 60, 10 and -20; a middle angle of 70 lifts the upper one to 70 and leaves
  // -20. The refused rows must then show the values of the row before them.
  const struct {
    const wchar_t* options;
    bool succeeds;
    double upper, middle, lower;  // degrees afterwards
  } cases[] = {
      {L"UpperAngle=60 MiddleAngle=10 LowerAngle=-20", true, 60, 10, -20},
      {L"MiddleAngle=70", true, 70, 70, -20},   // takes the upper angle along
      {L"MiddleAngle=-40", true, 70, -40, -40},  // and the lower one
      {L"UpperAngle=-50", false, 70, -40, -40},  // below the middle angle: refused
      {L"LowerAngle=-95", false, 70, -40, -40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    // The flag is cleared before each run, so a set flag afterwards can only come from this run.
    doc->SetModifiedFlag(false);
    const std::wstring script = std::wstring(L"-_VantorTestGlobalReflectedEnv Background ") + c.options + L" _Enter _Enter";
    EXPECT_EQ(Run(script.c_str()), c.succeeds);
    float angles[3];
    reflected.BackgroundAngles(angles);
    // The angles are kept as floats: 60 degrees is about 1.0472 radians, where neighbouring floats
    // lie about 1e-7 apart, so an exact comparison with the double would fail.
    EXPECT_NEAR(angles[0], c.upper * kDegree, 1e-6);
    EXPECT_NEAR(angles[1], c.middle * kDegree, 1e-6);
    EXPECT_NEAR(angles[2], c.lower * kDegree, 1e-6);
    if (c.succeeds) EXPECT_TRUE(doc->IsModified());
  }

  ASSERT_TRUE(Run(L"-_VantorTestGlobalReflectedEnv On=Yes Clouds=Yes Color=255,0,0 Background Type=3ColorGradient "
                  L"Color2=0,255,0 _Enter _Enter"));
  EXPECT_TRUE(reflected.IsOn());
  EXPECT_TRUE(reflected.CloudsOn());
  EXPECT_EQ(reflected.BackgroundType(), 3);
  float rgb[3];
  reflected.Color(rgb);
  // Colours are typed from 0 to 255 and kept from 0 to 1, so the typed 255 reads back as exactly
  // 1.
  EXPECT_EQ(rgb[0], 1.0f);
  EXPECT_EQ(rgb[1], 0.0f);
  // Background colours are indexed from zero, so Color2 of the script is found at index 1.
  reflected.BackgroundColor(1, rgb);
  EXPECT_EQ(rgb[1], 1.0f);
  EXPECT_EQ(rgb[0], 0.0f);

  Host().ClearCommandHistory();
  // The command succeeds even though the picture is missing: the image switch is turned on, the
  // user is told, and the file name stays empty.
  EXPECT_TRUE(Run(L"-_VantorTestGlobalReflectedEnv BackgroundProperties On=Yes BackgroundImage "
                  L"\"/no/such/folder/sky.png\" _Enter _Enter"));
  EXPECT_TRUE(HistoryHas(L"File not found: /no/such/folder/sky.png"));
  EXPECT_TRUE(reflected.BackgroundImageOn());
  wchar_t name[260] = {};
  reflected.BackgroundImageMap()->FileName(name, 260);
  EXPECT_EQ(std::wstring(name), L"");
  reflected = COx3GlobalReflectedEnv();
}

TEST_F(VantorTestCommandsTest, EnterKeepsTheNewRenderPageSwitch) {
  // The application starts with this switch on. Starting from off shows that Enter keeps the
  // present value and does not fall back to the default.
  App().m_bUseNewRenderPage = false;
  EXPECT_EQ(Host().ExecuteCommand(L"_VantorTestUseNewRenderPage _Enter"), CQuarnCommand::nothing);
  EXPECT_FALSE(App().m_bUseNewRenderPage);
  ASSERT_TRUE(Run(L"_VantorTestUseNewRenderPage _Yes"));
  EXPECT_TRUE(App().m_bUseNewRenderPage);
  ASSERT_TRUE(Run(L"_VantorTestUseNewRenderPage _No"));
  EXPECT_FALSE(App().m_bUseNewRenderPage);
  App().m_bUseNewRenderPage = true;  // the application outlives the test
}

TEST_F(VantorTestCommandsTest, DefaultLightIntensityKeepsTheLightPagesConversions) {
  CVantorDefaultLightProps* props = App().GetDefaultLight();
  ASSERT_NE(props, nullptr);
  props->m_fIntensity = 2.5f;
  // 2.5 shows as 50; entering that 50 stores 2.525.
  ASSERT_TRUE(Run(L"_VantorDefaultLightProp _LightIntensity 50 _Enter"));
  EXPECT_FLOAT_EQ(props->m_fIntensity, 2.525f);
  ASSERT_TRUE(Run(L"_VantorDefaultLightProp _ShadowIntensity 40 _Jitter 50 _UseSoftShadows _Enter"));
  // The shadow intensity is a plain percentage, 40 giving 0.4, while the jitter of 50 below gives
  // 0.505 and not 0.5. That is the same extra hundredth that turns 2.5 into 2.525 above.
  EXPECT_DOUBLE_EQ(props->m_Light.ShadowIntensity(), 0.4);
  EXPECT_FLOAT_EQ(props->m_fJitter, 0.505f);
  // Naming the option without a value leaves soft shadows off here, so it acts as a switch and not
  // as a request to turn them on.
  EXPECT_FALSE(props->m_bSoftShadows);
  EXPECT_FALSE(Run(L"_VantorDefaultLightProp _Hardness 101"));
}

TEST_F(VantorTestCommandsTest, BackgroundReflectionChangesBothPlugIns) {
  Host().NewDocument();
  COx3Environment* raytrace = EnvironmentOf(Raytrace());
  COx3Environment* photometric = EnvironmentOf(Photometric());
  ASSERT_NE(raytrace, nullptr);
  ASSERT_NE(photometric, nullptr);
  // Both values are set in turn, so at least one pass has to change the setting, whatever it was
  // before.
  for (bool on : {true, false}) {
    ASSERT_TRUE(Run(on ? L"_VantorTestSetBackgroundReflection _Enabled=_Yes"
                       : L"_VantorTestSetBackgroundReflection _Enabled=_No"));
    EXPECT_EQ(raytrace->BackgroundReflectionOn() != 0, on);
    EXPECT_EQ(photometric->BackgroundReflectionOn() != 0, on);
  }
}

TEST_F(VantorTestCommandsTest, GammaAndTheTestBackgroundsNeedAnEngineDocument) {
  Host().ClearCommandHistory();
  // This run comes before NewDocument on purpose: with no engine document the command must fail
  // and say why.
  EXPECT_FALSE(Run(L"_TestEnvBitmap"));
  EXPECT_TRUE(HistoryHas(L"Unable to run command, \"Vantor\" is not the current render plug-in"));

  Host().NewDocument();
  ASSERT_TRUE(Run(L"_TestEnvBitmap"));
  COx3Environment* environment = EnvironmentOf(Raytrace());
  ASSERT_NE(environment, nullptr);
  EXPECT_TRUE(environment->BackgroundImageOn());
  wchar_t file[260] = {};
  environment->BackgroundImageMap()->FileName(file, 260);
  // Only the file's own name is looked for, because the folder in front of it depends on where the
  // tests run.
  EXPECT_NE(std::wstring(file).find(L"TestEnvGradient.bmp"), std::wstring::npos) << file;

  ASSERT_TRUE(Run(L"_VantorTestSetGammaCorrection 2.2"));
  EXPECT_DOUBLE_EQ(Raytrace()->OxToolkit()->GammaCorrectionForSimpleRaytracing(), 2.2);
  EXPECT_FALSE(Run(L"_VantorTestSetGammaCorrection 0.5"));
}

TEST_F(VantorTestCommandsTest, TheRpcLibrarySearchFindsAFileWithoutRunningIt) {
  wchar_t previous[MAX_PATH] = {};
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, previous), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(win32::ToWindowsPath(OX3RPC_FIXTURE_FOLDER).c_str()));
  Host().ClearCommandHistory();
  testing::internal::CaptureStdout();
  const bool ran = Run(L"_VantorTestFindRpcDlls");
  const std::string printed = testing::internal::GetCapturedStdout();
  // The current folder belongs to the whole process. It is restored before the result is asserted,
  // so a failed search does not leave later tests in the fixture folder.
  ASSERT_TRUE(SetCurrentDirectoryW(previous));
  ASSERT_TRUE(ran);
  EXPECT_TRUE(HistoryHas(L"Dll Location: ")) << History();
  EXPECT_TRUE(HistoryHas(L"libox3rpc.so\n")) << History();
  EXPECT_TRUE(HistoryHas(L"QNMDK.10.V40.SDKDEBUG.DLL Location: NOT FOUND\n"));
  EXPECT_TRUE(HistoryHas(L"QNMDK.10.V40.DEVDEBUG.DLL Location: NOT FOUND\n"));
  // The fixture library prints this text when its start-up code runs. Its absence rules out that
  // the search loaded the file and freed it again, which the check below could not see.
  EXPECT_EQ(printed.find("start-up code ran"), std::string::npos);
  // With RTLD_NOLOAD the call opens nothing and returns a handle only for a library already in the
  // process, so null shows that the search left none loaded.
  EXPECT_EQ(dlopen((std::string(OX3RPC_FIXTURE_FOLDER) + "/libox3rpc.so").c_str(), RTLD_NOLOAD | RTLD_LAZY), nullptr);
}

}  // namespace
