// The plug-in's command set: registration, the checks the commands make
// before they work, the forwarder and the dispatcher by id, and the
// rectangle of the daylight command.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <string>

#include "VantorTest.h"
#include "core/VantorCommandBodies.h"
#include "core/VantorCommandClasses.h"
#include "core/VantorCommandDispatcher.h"
#include "render/RadiosityState.h"
#include "render/VantorOxDoc.h"

namespace {

using VantorCommandsTest = VantorTest;

// The refusal of the strict check. The lenient check puts the name in quotation marks, so a search
// of the history for one text doesn't find the other.
constexpr const wchar_t* kNotCurrent = L"Unable to run command, Vantor is not the current render plug-in";

// A renderer of another maker.
class OtherRenderer : public CQuarnRenderPlugIn {
 public:
  // The id only has to differ from those of the two Vantor plug-ins. MakeCurrent takes it to put
  // this renderer in their place.
  GUID PlugInID() const override { return LX_UUID{0x0BADF00D, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}; }
  const wchar_t* PlugInName() const override { return L"Other Renderer"; }
  const wchar_t* PlugInVersion() const override { return L"1"; }
};

// Runs AddDaylightRectangleLight from a script, as the daylight command does.
class RectangleProbe : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override { return LX_UUID{0x5EC7A961, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}; }
  const wchar_t* EnglishName() const override { return L"TestDaylightRectangle"; }
  result RunCommand(const CQuarnCommandContext& context) override {
    // The command reports success whether or not a light was made, so the tests read index and not
    // the command's result.
    index = AddDaylightRectangleLight(context.Document());
    return success;
  }
  // Neither a light's index nor the -1 of a refused rectangle, so a probe that has not run yet
  // matches no expected outcome. It is not reset between runs.
  int index = -2;
};

// A text that doesn't parse marks the test as failed but does not stop it; the caller then
// compares with whatever id holds.
LX_UUID Uuid(const wchar_t* text) {
  LX_UUID id{};
  EXPECT_TRUE(LX_UuidFromString(text, id)) << text;
  return id;
}

// The two command classes each hold their own m_nHelpId, so both casts are tried. A command of
// neither class gives -1, and so does a null pointer.
int HelpIdOf(const CQuarnCommand* command) {
  if (auto* c = dynamic_cast<const CVantorCommand*>(command)) return c->m_nHelpId;
  if (auto* s = dynamic_cast<const CVantorScriptCommand*>(command)) return s->m_nHelpId;
  return -1;
}

// Goes through the host and not App().SetCurrentIndex, so the tests see how the application
// follows the host's choice of renderer.
bool MakeCurrent(const LX_UUID& id) { return QuarnApp().SetDefaultRenderApp(id); }

}  // namespace

TEST_F(VantorCommandsTest, CommandsAreRegisteredOnceWithTheirTableValues) {
  struct Case {
    const wchar_t* name;
    const wchar_t* uuid;
    CQuarnCommand::command_kind kind;
    bool transparent, doNotRepeat, dynamicDraw;
    int helpId;   // -1: a test command, which has none
  };
  const Case cases[] = {
      {L"VantorRPC", L"F761337D-E4A6-4F98-B05B-FA75D36A769D", CQuarnCommand::ordinary_command, false, false, false, 41},
      {L"VantorAddDecal", L"496E3634-6F26-4D25-8C8E-C2DBFD057432", CQuarnCommand::ordinary_command, false, true, true,
       48},
      {L"VantorTestSetGammaCorrection", L"DBFB637E-6823-453B-B6FB-5C139E180CB7", CQuarnCommand::test_command, false,
       false, false, -1},
      {L"VantorDisplayLightDome", L"82B702BA-3118-439B-991D-1A4B7B61DF2D", CQuarnCommand::test_command, false, true,
       false, -1},
      {L"VantorRenderTo", L"C5C0E36E-91C9-42F1-98ED-CC6C9C71D536", CQuarnCommand::ordinary_command, true, false, false,
       39},
      {L"VantorShowRenderArea", L"96E14C3F-2C33-49B7-8523-91E27649F731", CQuarnCommand::ordinary_command, false, false,
       false, 28},
      {L"VantorDocumentProperties", L"DA565536-8068-41E6-AA7A-D335F5762812", CQuarnCommand::script_command, false,
       false, false, 71},
      {L"VantorEditPlant", L"80228561-881E-4360-976E-97190DE482B2", CQuarnCommand::script_command, false, false, false,
       32},
      {L"VantorDayLight", L"8E4D8C87-F261-418E-B506-FEC122231282", CQuarnCommand::ordinary_command, false, false,
       false, 27},
  };
  // Set before any name is read: the table's commands must answer LocalCommandName with their
  // English name under this language too.
  Host().SetLanguageId(1041);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CQuarnCommand* command = Host().FindCommand(c.name);
    // An assertion, as the checks below use the pointer. It ends the whole test, so later rows are
    // not looked at.
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(LX_UuidCompare(command->CommandId(), Uuid(c.uuid)), 0);
    EXPECT_EQ(command->Kind(), c.kind);
    EXPECT_EQ(command->IsTransparent(), c.transparent);
    EXPECT_EQ(command->DoNotRepeat(), c.doNotRepeat);
    EXPECT_EQ(command->DynamicDraw(), c.dynamicDraw);
    // Two plug-ins are loaded, yet a command names neither as its owner.
    EXPECT_EQ(command->PlugIn(), nullptr);
    EXPECT_EQ(HelpIdOf(command), c.helpId);
    EXPECT_EQ(std::wstring(command->LocalCommandName()), c.name);
    LX_wString url;
    // Only the test commands are held to having no help address; nothing is checked here for the
    // other kinds.
    if (c.kind == CQuarnCommand::test_command) {
      EXPECT_FALSE(command->ContextHelpURL(url));
    }
  }

  // The light test command is the host's own kind of test command: it
  // keeps the host's local name.
  const CQuarnCommand* convert = Host().FindCommand(L"VantorTestLightConvert");
  ASSERT_NE(convert, nullptr);
  EXPECT_EQ(LX_UuidCompare(convert->CommandId(), Uuid(L"C2EC0B2E-640E-4C57-9C99-BBE9A70520D4")), 0);
  EXPECT_EQ(convert->Kind(), CQuarnCommand::test_command);
  EXPECT_EQ(HelpIdOf(convert), -1);
  EXPECT_STREQ(convert->LocalCommandName(), QnLocalizeCommandName(L"VantorTestLightConvert"));

  // Another plug-in of either type makes no second copy of any command.
  const int count = Host().CommandCount();
  // Both creations have to succeed, or the unchanged count below would prove nothing.
  ASSERT_TRUE(App().CreatePlugIn(1));
  ASSERT_TRUE(App().CreatePlugIn(0));
  EXPECT_EQ(Host().CommandCount(), count);
}

TEST_F(VantorCommandsTest, StrictCheckCancelsUnlessVantorIsTheCurrentRenderer) {
  OtherRenderer other;
  // Comes after other is built and before its id goes to MakeCurrent, which has to succeed below.
  Host().LoadRegisteredPlugIns();
  for (const wchar_t* command : {L"_VantorRenderTo", L"_VantorCreateRenderTexture"}) {
    SCOPED_TRACE(command);
    for (bool otherCurrent : {false, true}) {
      if (otherCurrent) {
        ASSERT_TRUE(MakeCurrent(other.PlugInID()));
      }
      // An earlier pass has left the same message in the history, so it is cleared to make sure
      // that this run printed it.
      Host().ClearCommandHistory();
      EXPECT_EQ(Host().ExecuteCommand(command), CQuarnCommand::cancel);
      EXPECT_TRUE(HistoryHas(kNotCurrent));
      EXPECT_EQ(App().CurrentIndex(), -1);   // nobody was made current
    }
    // With Vantor current the command reaches its body (which, with no
    // input to its prompts, may cancel there).
    ASSERT_TRUE(MakeCurrent(VantorPhotometricPlugInId));
    Host().ClearCommandHistory();
    // The result is left unchecked on purpose: a cancel from the prompts looks the same as a
    // cancel from the check, and only the message tells them apart.
    Host().ExecuteCommand(command);
    EXPECT_FALSE(HistoryHas(kNotCurrent));
    // Vantor must not stay current, or the next command in the list would pass the check on its
    // first pass.
    ASSERT_TRUE(MakeCurrent(other.PlugInID()));
  }
}

TEST_F(VantorCommandsTest, LenientCheckTakesTheFirstPlugInWhenNoneIsCurrent) {
  const std::wstring refused = L"Unable to run command, \"Vantor\" is not the current render plug-in";
  ASSERT_EQ(App().CurrentIndex(), -1);
  // Only the missing refusal counts here; how far the command gets after the check is not tested.
  Host().ExecuteCommand(L"_VantorLightFixture");
  EXPECT_FALSE(HistoryHas(refused));

  Host().UnloadPlugIns();   // the plug-ins leave the application's list
  ASSERT_EQ(App().PlugInCount(), 0);
  for (const wchar_t* command : {L"_VantorLightFixture", L"_VantorHelp", L"_VantorShowRenderArea"}) {
    SCOPED_TRACE(command);
    Host().ClearCommandHistory();
    // The lenient check ends in failure, where the strict one ends in cancel.
    EXPECT_EQ(Host().ExecuteCommand(command), CQuarnCommand::failure);
    EXPECT_TRUE(HistoryHas(refused));
  }
}

TEST_F(VantorCommandsTest, RadiosityCommandsNeedThePhotometricPlugIn) {
  // The engine document asked for next has to exist, because the render method is read from it
  // after each run.
  Host().NewDocument();
  CVantorOxDoc* doc = Photometric()->OxDoc();
  ASSERT_NE(doc, nullptr);

  // None is current: the host is asked for the photometric plug-in; two runs
  // switch the mode there and back, each forgetting the solution.
  ASSERT_EQ(App().CurrentIndex(), -1);
  // The starting mode is read and not assumed; the expectations below are worked out from it.
  const bool wasOn = CVantorPlugIn::IsRadiosityMode(Photometric());
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    // Set again before each run, so that finding it false afterwards shows that this very run
    // cleared it.
    RadiositySolutionCurrent = true;
    Host().ClearCommandHistory();
    EXPECT_EQ(Host().ExecuteCommand(L"_VantorSetRadiosityMode"), CQuarnCommand::success);
    // The first run flips the starting mode and the second restores it. With wasOn false this
    // gives true, then false; with wasOn true it gives false, then true.
    const bool on = (run == 0) != wasOn;
    EXPECT_EQ(App().PlugInAt(App().CurrentIndex()), Photometric());
    EXPECT_EQ(doc->RenderMethod(), on ? 1 : 0);
    EXPECT_TRUE(HistoryHas(on ? L"Radiosity mode enabled" : L"Radiosity mode disabled"));
    EXPECT_FALSE(RadiositySolutionCurrent);
  }

  // Setting the mode it has changes nothing; the raytrace plug-in has none.
  RadiositySolutionCurrent = true;
  // After two switches the mode is wasOn again, so this call has nothing to do. It still answers
  // true, and the solution is kept.
  EXPECT_TRUE(CVantorPlugIn::SetRadiosityMode(Photometric(), wasOn));
  EXPECT_TRUE(RadiositySolutionCurrent);
  EXPECT_FALSE(CVantorPlugIn::SetRadiosityMode(Raytrace(), true));

  // A radiosity run without radiosity mode is refused with its box.
  CVantorPlugIn::SetRadiosityMode(Photometric(), false);
  EXPECT_EQ(Host().ExecuteCommand(L"_VantorRadiosity"), CQuarnCommand::failure);
  auto boxes = Shown(headless::ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Vantor Radiosity Error");

  // The raytrace plug-in is current: the box, and the host keeps its renderer.
  ASSERT_TRUE(MakeCurrent(VantorRaytracePlugInId));
  EXPECT_EQ(Host().ExecuteCommand(L"_VantorSetRadiosityMode"), CQuarnCommand::failure);
  boxes = Shown(headless::ShownKind::MessageBox);
  // The list of shown boxes grows over the test: the first is the radiosity error from above, so
  // the new one is at index 1.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].caption, L"Vantor Command Error");
  EXPECT_EQ(boxes[1].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
  // With no renderer current the command switched the host to the photometric plug-in; with the
  // raytrace plug-in current it must leave the choice alone.
  EXPECT_EQ(LX_UuidCompare(Host().GetDefaultRenderApp(), VantorRaytracePlugInId), 0);
  // The radiosity state is global and outlives the fixture, so it is put back for the tests that
  // follow.
  ResetRadiosityState();
}

TEST_F(VantorCommandsTest, DispatcherRunsIdsAndRefusesUnknownOnes) {
  ASSERT_TRUE(MakeCurrent(VantorRaytracePlugInId));
  const CQuarnCommandContext context(Host().ActiveDoc(), CQuarnCommandContext::script_ui);
  // One call by id: the plug-in it is given, the number it must answer, and how many message boxes
  // that call alone may add.
  struct Case {
    int id;
    bool photometric;
    int result;
    const wchar_t* printed;   // null: nothing to check
    int boxes;
  };
  const Case cases[] = {
      {28, false, 0, L"Unknown Vantor command ID( 28)", 0},
      {-1, false, 0, L"Unknown Vantor command ID( -1)", 0},
      {1, false, 0, L"Unknown Vantor command ID( 1)", 0},
      {8, false, 0, L"No vantor materials to update", 0},   // a command result: nothing is not success
      {11, false, 0, nullptr, 0},                            // a bool body: no engine document
      {12, false, 1, nullptr, 0},                            // a bool body: always true
      {9, false, 0, L"DocumentPropertiesPage failed.", 0},   // the host script's answer: no model
      {14, false, 0, L"DocumentPropertiesPage failed.", 0},
      {13, false, 0, nullptr, 0},                            // its file dialog, cancelled
      {22, false, 1, nullptr, 0},                            // the question, without an answer
      {19, false, 0, nullptr, 1},                            // photometric only: refused with the box
      {21, true, 1, L"Radiosity mode disabled", 0},          // no engine document: the mode stays off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Host().ClearCommandHistory();
    // The log of boxes is not cleared between rows, so each row is measured by the difference.
    const size_t boxesBefore = Shown(headless::ShownKind::MessageBox).size();
    // The plug-in is handed over explicitly: the last row runs on the photometric one although the
    // raytrace one is the host's current renderer.
    CVantorPlugIn* plugin = c.photometric ? Photometric() : Raytrace();
    EXPECT_EQ(CVantorPlugIn::RunCommandById(context, plugin, c.id), c.result);
    if (c.printed != nullptr) {
      EXPECT_TRUE(HistoryHas(c.printed)) << History();
    }
    EXPECT_EQ(Shown(headless::ShownKind::MessageBox).size(), boxesBefore + c.boxes);
  }
}

TEST_F(VantorCommandsTest, ForwarderMakesTheFirstPlugInCurrent) {
  ASSERT_EQ(App().CurrentIndex(), -1);
  Host().ExecuteCommand(L"_VantorAbout");
  // The host's default renderer and the application's own index must agree, so both are checked.
  EXPECT_EQ(LX_UuidCompare(Host().GetDefaultRenderApp(), VantorRaytracePlugInId), 0);
  EXPECT_EQ(App().PlugInAt(App().CurrentIndex()), Raytrace());

  // The transport command reports what the forwarder answers.
  Host().UnloadPlugIns();
  // With the plug-ins unloaded there is no first one to make current, so the forwarder has nothing
  // to run the command on.
  EXPECT_EQ(Host().ExecuteCommand(L"_VantorTransport"), CQuarnCommand::failure);
  EXPECT_EQ(Host().ExecuteCommand(L"_VantorSun"), CQuarnCommand::failure);
}

TEST_F(VantorCommandsTest, AssignAndCreateMaterialButtonsAreOn) {
  for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) {
    EXPECT_TRUE(plugin->EnableAssignMaterialButton());
    EXPECT_TRUE(plugin->EnableCreateMaterialButton());
  }
}

TEST_F(VantorCommandsTest, DaylightRectangleBecomesARectangularLight) {
  // The expected light is a corner and the two edge vectors that start from it.
  struct Case {
    const wchar_t* input;
    bool added;
    LX_3dPoint location;
    LX_3dVector length, width;
  };
  // In the first row the corners 0,0,3 and 4,2,3 differ by 4 in x and 2 in y, which become length
  // and width. In the second the third point 5,3,0 lies 5 along the first edge; that part is
  // dropped and 0,3,0 remains. In the vertical row only the height 2 of the point 9,9,2 counts.
  const Case cases[] = {
      {L"0,0,3 4,2,3", true, {0, 0, 3}, {4, 0, 0}, {0, 2, 0}},                    // corners first
      {L"_ThreePoint 0,0,0 2,0,0 5,3,0", true, {0, 0, 0}, {2, 0, 0}, {0, 3, 0}},  // height at right angles
      {L"_Vertical 1,1,0 1,4,0 9,9,2", true, {1, 1, 0}, {0, 3, 0}, {0, 0, 2}},
      {L"0,0,0 0,5,0", false, {}, {}, {}},   // no area
      {L"0,0,0 !", false, {}, {}, {}},
      {L"0,0,0 here", false, {}, {}, {}},
  };
  RectangleProbe probe;
  CQuarnDoc* doc = Host().NewDocument();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    // A new light goes to the end of the table, so the count before the run is the index it must
    // get. A refused rectangle must leave the count as it was.
    const int lights = doc->LightTable().LightCount();
    Host().RunScript((std::wstring(L"_TestDaylightRectangle ") + c.input).c_str());
    if (!c.added) {
      EXPECT_EQ(probe.index, -1);
      EXPECT_EQ(doc->LightTable().LightCount(), lights);
      continue;
    }
    // An assertion, because the index is used to read the table on the next line.
    ASSERT_EQ(probe.index, lights);
    const LX_Light& light = doc->LightTable()[probe.index].Light();
    EXPECT_EQ(light.Style(), LX::world_rectangular_light);
    EXPECT_EQ(light.Location(), c.location);
    EXPECT_EQ(light.Length(), c.length);
    EXPECT_EQ(light.Width(), c.width);
    // The order of the factors decides the side that is lit. For the first row (0,2,0) x (4,0,0)
    // is (0,0,-8), which becomes (0,0,-1), so the light shines down; swapped, it would shine up.
    LX_3dVector direction = LX_CrossProduct(c.width, c.length);
    direction.Unitize();
    EXPECT_EQ(light.Direction(), direction);
  }
}

TEST_F(VantorCommandsTest, ShowRenderAreaSettingsLiveInTheCommandProfile) {
  CQuarnCommand* command = Host().FindCommand(L"VantorShowRenderArea");
  ASSERT_NE(command, nullptr);
  CQuarnProfileContext pc;
  const wchar_t* section = L"Commands\\VantorShowRenderArea";
  command->LoadProfile(section, pc);   // nothing saved: the values stay
  // Relies on the value that the program starts with, which is why the end of this test restores
  // it.
  EXPECT_EQ(RenderAreaMaskTransparency, 100);

  // The three values differ from those set before the second load, so a setting that was not saved
  // or not read shows. The -1 also checks that a negative colour survives the profile.
  RenderAreaMaskColor = -1;
  RenderAreaUserMaskColor = 0x00336699;
  RenderAreaMaskTransparency = 40;
  command->SaveProfile(section, pc);
  // Overwritten after the save, so that the values found below can only have come from the load.
  RenderAreaMaskColor = RenderAreaUserMaskColor = 0;
  RenderAreaMaskTransparency = 100;
  command->LoadProfile(section, pc);
  EXPECT_EQ(RenderAreaMaskColor, -1);
  EXPECT_EQ(RenderAreaUserMaskColor, 0x00336699);
  EXPECT_EQ(RenderAreaMaskTransparency, 40);
  // These settings are globals, not members of the fixture; left changed, they would reach later
  // tests.
  RenderAreaMaskColor = RenderAreaUserMaskColor = 0;
  RenderAreaMaskTransparency = 100;
}
