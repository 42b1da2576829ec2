// Radiosity processing inside the plug-in: the radiosity command in a
// scripted run, Process's result table, an interactive run driven through
// its dialog, the save and restore commands with their files, the record
// of the model file, the question before a save, and the progress texts.
// The engine calculates without threads here: each pump of the queue is a
// step.
#include <QuarnSdk.h>
#include <win32/dialogs.h>
#include <win32/paths.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <fstream>
#include <string>

#include "TemporaryFolderOverride.h"
#include "VantorTest.h"
#include "core/VantorCommandBodies.h"
#include "core/VantorDocumentRecords.h"
#include "decals/VantorOxDecal.h"
#include "render/QnOxMesh.h"
#include "render/RadiosityDialogs.h"
#include "render/RadiosityModlessDlg.h"
#include "render/RadiosityRenderStep.h"
#include "render/RadiositySolutionFiles.h"
#include "render/RadiosityState.h"
#include "render/VantorOxDoc.h"

using headless::DialogScript;
using headless::ScriptedUser;
using headless::ShownKind;
using headless::UserAction;

namespace {

// Every test starts with a small lit scene and synchronous calculation, but with radiosity mode
// off and no solution. Solve() takes it from there to a finished solution, and the tests then look
// at the engine document, the global progress and dirty flags, and the log of scripted dialogs.
class RadiosityProcessTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    COx3Doc::SetRadiositySynchronous(true);
    ASSERT_NE(Host().NewDocument(), nullptr);
    ASSERT_TRUE(Host().SetDefaultRenderApp(Photometric()->PlugInID()));
    ASSERT_TRUE(Host().RunScript(L"_Plane Name=Floor -4,-4,0 4,4,0 "
                                 L"_Box Name=Block -1,-1,0 1,1,2 "
                                 L"_PointLight Name=Lamp Watts=100 2,-3,4 "
                                 L"_SetView Camera=6,-8,5 Target=0,0,1 Lens=35 Size=80,60 _Enter",
                                 0));
  }
  void TearDown() override {
    // Static and global state outlives the test, so it is put back here for the next one.
    COx3Doc::SetRadiositySynchronous(false);
    RenderInProgress = false;
    VantorTest::TearDown();
  }
  static CVantorOxDoc* Doc() { return Photometric()->OxDoc(); }
  // Counts from the last ClearLog(), so a test that expects an exact number clears the log first
  // or counts from its own start.
  static int DialogsShown(int templateId) {
    int n = 0;
    for (const auto& s : ScriptedUser::Log(ShownKind::Dialog)) n += s.templateId == templateId;
    return n;
  }
  // Matches a part of the box's text, so callers give just the words that identify the message.
  static int BoxesWith(const std::wstring& text) {
    int n = 0;
    for (const auto& s : ScriptedUser::Log(ShownKind::MessageBox)) n += s.text.find(text) != std::wstring::npos;
    return n;
  }
  // Makes a solution through the command, as a script would.
  void Solve() {
    // The mode has to come first: without it Process ends in failure, as a test below shows. The
    // command works as a switch, so Solve() expects the mode to be off when it is called.
    ASSERT_EQ(Host().ExecuteCommand(L"_VantorSetRadiosityMode"), CQuarnCommand::success);
    Doc()->SetRadiositySteps(6);
    ASSERT_EQ(Host().ExecuteCommand(L"-_VantorRadiosity"), CQuarnCommand::success) << History();
    // A failed ASSERT ends this helper but not the test that called it.
    ASSERT_EQ(Doc()->RadiosityModelExists(), 1);
  }
  // Gives the Windows form of the path, for commands and file dialogs. Where a test opens the same
  // file with a standard stream it uses Home() directly.
  std::wstring File(const char* name) const { return win32::ToWindowsPath(Home() + "/" + name); }
};

TEST_F(RadiosityProcessTest, ScriptedCommandCalculatesAndLeavesTheSceneClean) {
  Solve();
  EXPECT_EQ(Doc()->Step(), 6);
  EXPECT_EQ(DialogsShown(IDD_RADIOSITY), 1);
  const auto dialogs = ScriptedUser::Log(ShownKind::Dialog);
  EXPECT_EQ(dialogs.back().result, IDOK);  // ended itself when the engine stopped
  EXPECT_FALSE(Photometric()->EventWatcher().IsGeometryDirty());
  EXPECT_FALSE(ModelChangedSinceRadiosity);
  // Entries 0 and 2 both end at the six steps that Solve() asked for; the dialog test below
  // compares its steps bar with entry 2.
  EXPECT_EQ(RadiosityProgressState[0], 6);
  EXPECT_EQ(RadiosityProgressState[2], 6);
  // The command calculates the solution without going on to render an image.
  EXPECT_FALSE(HistoryHas(L"Rendering")) << History();
  EXPECT_EQ(Doc()->IsCalculatingRadiosity(), 0);
}

TEST_F(RadiosityProcessTest, ProcessAnswersByTheSolutionTheRenderAndTheForce) {
  Solve();
  const CQuarnCommandContext script(Host().ActiveDoc(), CQuarnCommandContext::script_ui);
  struct Case {
    const char* name;
    bool renderInProgress, force;
    int result;
    bool dialog, calculates;
  };
  // A current solution is recalculated only when forced. A render that finds one returns nothing
  // without a dialog, while the command opens the dialog to show it. The command ends with cancel
  // even after a recalculation; the forced render ends with success so that it can go on.
  const Case cases[] = {
      {"render with a current solution", true, false, CQuarnCommand::nothing, false, false},
      {"the command on a solution shows it", false, false, CQuarnCommand::cancel, true, false},
      {"a forced render recalculates", true, true, CQuarnCommand::success, true, true},
      {"the command forced recalculates", false, true, CQuarnCommand::cancel, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUser::ClearLog();
    // Three differs both from the six steps of Solve() and from the marker 7, so entry 0 tells
    // whether this round calculated.
    Doc()->SetRadiositySteps(3);
    RenderInProgress = c.renderInProgress;
    // The marker: an entry that still holds 7 after Process was not written, so no calculation
    // took place.
    for (int& v : RadiosityProgressState) v = 7;
    CVantorRadiosity radiosity(c.force);
    EXPECT_EQ(radiosity.Process(script, Photometric()), c.result);
    EXPECT_EQ(DialogsShown(IDD_RADIOSITY), c.dialog ? 1 : 0);
    EXPECT_EQ(RadiosityProgressState[0], c.calculates ? 3 : 7);
    EXPECT_EQ(Doc()->RadiosityModelExists(), 1);
    EXPECT_EQ(Doc()->IsCalculatingRadiosity(), 0);
  }
}

TEST_F(RadiosityProcessTest, QuestionsFailuresAndWarningsOfProcess) {
  const CQuarnCommandContext script(Host().ActiveDoc(), CQuarnCommandContext::script_ui);
  {
    // Every situation has its own block, so its trace ends with it. They build on each other: this
    // one needs the mode still off, and the later ones need it on.
    SCOPED_TRACE("not in radiosity mode");
    CVantorRadiosity radiosity;
    EXPECT_EQ(radiosity.Process(script, Photometric()), CQuarnCommand::failure);
    EXPECT_TRUE(HistoryHas(L"Vantor Radiosity error: Can not process radiosity soluton, radiosity mode not set"));
  }
  ASSERT_EQ(Host().ExecuteCommand(L"_VantorSetRadiosityMode"), CQuarnCommand::success);
  // No must end the render and leave no solution; Enter takes the default answer, which makes one.
  for (const bool answerNo : {true, false}) {
    SCOPED_TRACE(answerNo ? "No at the question" : "Enter at the question");
    // Without a solution the render has to ask. The second round also starts from none, whatever
    // the first left behind.
    Doc()->RemoveAllGeometry();
    ASSERT_EQ(Doc()->RadiosityModelExists(), 0);
    // A render translates the scene and reaches the question.
    Doc()->SetRadiositySteps(2);
    const std::wstring image = File(answerNo ? "no.png" : "yes.png");
    // The answer to the question is the last word of the script line, after the image's width and
    // height.
    const auto result = Host().ExecuteCommand(
        (L"-_VantorRenderTo _File \"" + image + L"\" 40 30 " + (answerNo ? L"_No" : L"_Enter")).c_str());
    EXPECT_EQ(result, answerNo ? CQuarnCommand::failure : CQuarnCommand::success) << History();
    EXPECT_EQ(Doc()->RadiosityModelExists(), answerNo ? 0 : 1);
  }
  {
    SCOPED_TRACE("the sun alone");
    // The lamp goes first, so that the sun is the one light left. Nothing is prepared for this
    // refusal: there is no view and no dialog.
    Doc()->RemoveAllLights();
    Doc()->Sun()->SetOn(true);
    ScriptedUser::ClearLog();
    CVantorRadiosity radiosity(true);
    EXPECT_EQ(radiosity.Process(script, Photometric()), CQuarnCommand::failure);
    EXPECT_TRUE(HistoryHas(L"Radiosity calculation can not be performed with the sun on and no other lights in the "
                           L"scene.\n"));
    EXPECT_EQ(radiosity.OxView(), nullptr);
    EXPECT_EQ(DialogsShown(IDD_RADIOSITY), 0);
    // Left on, the sun would still be part of the scene in the next block, which is about parallel
    // lights.
    Doc()->Sun()->SetOn(false);
  }
  {
    SCOPED_TRACE("parallel lights only");
    // The lamp was removed in the block above, so this light, pointing straight down, is alone in
    // the scene.
    COx3ParallelLight parallel(Doc(), 0);
    const double down[3] = {0, 0, -1};
    parallel.SetDirection(down);
    Doc()->AddLight(&parallel, 0);
    ScriptedUser::ClearLog();
    RenderInProgress = false;
    CVantorRadiosity radiosity(true);
    // This is a warning and not a refusal: the box appears once and the calculation still runs, so
    // the result is the command's usual cancel and not failure.
    EXPECT_EQ(radiosity.Process(script, Photometric()), CQuarnCommand::cancel);
    EXPECT_EQ(BoxesWith(L"objects will appear black."), 1);
    Doc()->RemoveAllLights();
  }
}

// The engine's next allocation fails once the radiosity dialog is made:
// the dialog comes before the calculation's first piece of work (the
// patches), which then finds no memory.
HHOOK g_failAtDialogHook = nullptr;
// A hook procedure gets no user data, so its handle has to be a global for CallNextHookEx.
LRESULT CALLBACK FailAtTheRadiosityDialog(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    const auto* cbt = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
    const CREATESTRUCTW* create = cbt != nullptr ? cbt->lpcs : nullptr;
    // The order of the tests matters. A window's name may be null, and its class may be an atom in
    // place of a string, so IS_INTRESOURCE has to come before a wstring is built from the pointer.
    if (create != nullptr && create->lpszName != nullptr && std::wstring(create->lpszName) == L"Radiosity" &&
        !IS_INTRESOURCE(create->lpszClass) && std::wstring(create->lpszClass) == DIALOG_CLASS_NAME)
      COx3Base::FailAllocation(1);
  }
  // Passing on the next hook's answer lets the dialog be created; a nonzero return would prevent
  // it.
  return CallNextHookEx(g_failAtDialogHook, code, wParam, lParam);
}

// A solution that finds no memory ends the command that asked for it with
// the memory line, the radiosity command and a render alike; nothing of
// the calculation runs on, and the next solution is made.
TEST_F(RadiosityProcessTest, ASolutionWithoutMemoryEndsItsCommandWithTheMemoryLine) {
  ASSERT_EQ(Host().ExecuteCommand(L"_VantorSetRadiosityMode"), CQuarnCommand::success);
  Doc()->SetRadiositySteps(4);
  const std::wstring image = File("no-memory.png");
  // The same shortage is met on two paths: the radiosity command itself, and a render whose Enter
  // agrees to make the solution first.
  const std::wstring commands[] = {L"-_VantorRadiosity", L"-_VantorRenderTo _File \"" + image + L"\" 40 30 _Enter"};
  for (const std::wstring& command : commands) {
    SCOPED_TRACE(std::string(command.begin(), command.end()));
    // Otherwise the memory line left by the first command would satisfy the check for the second.
    Host().ClearCommandHistory();
    // Installed for this thread alone and for one command, so dialogs made later do not set off
    // the failure.
    g_failAtDialogHook = ::SetWindowsHookExW(WH_CBT, FailAtTheRadiosityDialog, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(g_failAtDialogHook, nullptr);
    const CQuarnCommand::result result = Host().ExecuteCommand(command.c_str());
    ::UnhookWindowsHookEx(g_failAtDialogHook);
    // Clears a failure that was armed but not used up, which would otherwise hit a later
    // allocation.
    COx3Base::FailAllocation(0);
    EXPECT_EQ(result, CQuarnCommand::failure) << History();
    EXPECT_TRUE(HistoryHas(L"There is not enough memory for the radiosity solution.\n")) << History();
    EXPECT_FALSE(HistoryHas(L"Rendered image saved")) << History();
    EXPECT_EQ(Doc()->IsCalculatingRadiosity(), 0);
    EXPECT_EQ(Doc()->RadiosityModelExists(), 0);
  }
  EXPECT_FALSE(std::ifstream(win32::ToLinuxPath(image)).good());
  // Run without the hook, the same command has to succeed, so the failed runs left nothing that
  // blocks a new calculation.
  EXPECT_EQ(Host().ExecuteCommand(L"-_VantorRadiosity"), CQuarnCommand::success) << History();
  EXPECT_EQ(Doc()->RadiosityModelExists(), 1);
}

TEST_F(RadiosityProcessTest, InteractiveRunRefineAndClose) {
  Solve();  // the scene translated
  Doc()->SetRadiositySteps(3);
  const CQuarnCommandContext person(Host().ActiveDoc(), CQuarnCommandContext::interactive_ui);
  // Without worker threads the run has reached its goal of three steps by
  // the time the person acts; the dialog stays open for them.
  bool closeEnabled = false, refineEnabled = false, stopEnabled = true;
  int stepAtStop = 0;
  DialogScript script = DialogScript::ForTemplate(IDD_RADIOSITY);
  auto enabled = [](HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != 0; };
  // The actions run in this order: look at the buttons once the goal is reached, refine, wait for
  // the refinement to end, then close.
  script.actions = {
      UserAction::Call([&](HWND dialog) {
        stepAtStop = Doc()->Step();
        stopEnabled = enabled(dialog, IDC_RADIOSITY_STOP);
        closeEnabled = enabled(dialog, IDCANCEL);
        refineEnabled = enabled(dialog, IDC_RADIOSITY_REFINE);
      }),
      UserAction::Click(IDC_RADIOSITY_REFINE),
      UserAction::Call([&](HWND) {
        // The refinement advances while messages are pumped. The limit of 1000 makes a run that
        // does not end fail the checks below rather than hang the test.
        for (int guard = 0; Doc()->IsCalculatingRadiosity() && guard < 1000; ++guard) win32::PumpMessages();
      }),
      UserAction::Click(IDCANCEL),
  };
  // Queued first, because Process opens the dialog itself and returns after it has closed.
  ScriptedUser::QueueDialog(script);
  CVantorRadiosity radiosity(true);
  EXPECT_EQ(radiosity.Process(person, Photometric()), CQuarnCommand::cancel);
  EXPECT_EQ(stepAtStop, 3);
  EXPECT_FALSE(stopEnabled);
  EXPECT_TRUE(closeEnabled);
  EXPECT_TRUE(refineEnabled);
  // Refine adds the goal once more to what is done: 3 + 3 = 6.
  EXPECT_EQ(Doc()->Step(), 6);  // refined for another goal
  EXPECT_FALSE(Photometric()->EventWatcher().IsGeometryDirty());
  EXPECT_EQ(Doc()->IsCalculatingRadiosity(), 0);

  // A dialog opened again shows where the run got to.
  int shownStep = -1;
  DialogScript again = DialogScript::ForTemplate(IDD_RADIOSITY);
  again.actions = {UserAction::Call([&](HWND dialog) {
                     // FromHandlePermanent gives null for a window that has no object of its own.
                     // shownStep then stays at -1 and the checks fail.
                     auto* d = static_cast<CRadiosityModlessDlg*>(CWnd::FromHandlePermanent(dialog));
                     if (d != nullptr) shownStep = d->m_StepsBar.GetPos();
                   }),
                   UserAction::Click(IDCANCEL)};
  ScriptedUser::QueueDialog(again);
  // Not forced, so the dialog opens on the existing solution without calculating again.
  CVantorRadiosity reopened;
  EXPECT_EQ(reopened.Process(person, Photometric()), CQuarnCommand::cancel);
  EXPECT_EQ(shownStep, RadiosityProgressState[2]);
  EXPECT_GT(shownStep, 0);
}

// The dialog goes left of the view, or right of it when the left side
// would leave the work area, and stays inside the work area's other edges.
TEST_F(RadiosityProcessTest, DialogSitsBesideTheViewInsideTheWorkArea) {
  // With a solution present, the unforced Process in the loop opens the dialog without a new
  // calculation.
  Solve();
  CQuarnView* view = Host().ActiveDoc()->ActiveView();
  ASSERT_NE(view, nullptr);
  HWND window = view->Window();
  CRect work;
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const CQuarnCommandContext person(Host().ActiveDoc(), CQuarnCommandContext::interactive_ui);
  enum Left { kLeftOfView, kRightOfView, kRightEdge };
  enum Top { kBelowViewTop, kBottomEdge, kTopEdge };
  // The dialog is expected 10 pixels beside the view and 5 below its top. A view at x = 20 would
  // need the dialog to start at 10 - w, off the screen, so it moves to the right at 430. With both
  // sides blocked it sits against the right edge of the work area, over the view.
  const struct {
    const char* name;
    CRect view;  // screen
    Left left;
    Top top;
  } cases[] = {
      {"room on the left", CRect(900, 300, 1300, 600), kLeftOfView, kBelowViewTop},
      {"no room on the left", CRect(20, 300, 420, 600), kRightOfView, kBelowViewTop},
      {"no room on either side", CRect(20, 300, work.right - 20, 600), kRightEdge, kBelowViewTop},
      {"low view", CRect(900, work.bottom - 30, 1300, work.bottom + 200), kLeftOfView, kBottomEdge},
      {"high view", CRect(900, work.top - 100, 1300, 600), kLeftOfView, kTopEdge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRect at = c.view;
    // MoveWindow takes a child's position in its parent's coordinates, while the table is in
    // screen coordinates. The count of 2 converts both corners of the rectangle.
    if (HWND parent = ::GetParent(window)) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&at), 2);
    ASSERT_TRUE(::MoveWindow(window, at.left, at.top, at.Width(), at.Height(), FALSE));
    CRect placed;
    DialogScript script = DialogScript::ForTemplate(IDD_RADIOSITY);
    script.actions = {UserAction::Call([&](HWND dialog) { ::GetWindowRect(dialog, &placed); }),
                      UserAction::Click(IDCANCEL)};
    ScriptedUser::QueueDialog(script);
    CVantorRadiosity radiosity;
    EXPECT_EQ(radiosity.Process(person, Photometric()), CQuarnCommand::cancel);
    const int w = placed.Width(), h = placed.Height();
    ASSERT_GT(w, 0);
    const int left = c.left == kLeftOfView ? c.view.left - 10 - w
                     : c.left == kRightOfView ? c.view.right + 10
                                              : work.right - w;
    // For the high view, 5 below its top is still 95 above the work area, so the dialog stops at
    // the work area's top. For the low view it is 25 above the bottom edge, so the dialog is
    // raised until it fits.
    const int top = c.top == kBelowViewTop ? c.view.top + 5 : c.top == kBottomEdge ? work.bottom - h : work.top;
    EXPECT_EQ(placed.left, left);
    EXPECT_EQ(placed.top, top);
  }
}

TEST_F(RadiosityProcessTest, SaveAndRestoreCommandsGoThroughSolutionFiles) {
  Solve();
  _OX3_RAD_STATS before{};
  Doc()->RadiosityStats(&before);
  // The answer to the file dialog has to be waiting before the command asks for it.
  ScriptedUser::QueueFileAnswer(File("room.vtr"));
  EXPECT_EQ(Host().ExecuteCommand(L"_VantorSaveRadiosity"), CQuarnCommand::success) << History();
  EXPECT_TRUE(HistoryHas(L"Solution 100% completed")) << History();
  // A doubled percent sign would mean that format text reached the history unconverted.
  EXPECT_FALSE(HistoryHas(L"%%"));

  // Restored into a document emptied of its scene.
  Doc()->RemoveAllGeometry();
  ScriptedUser::QueueFileAnswer(File("room.vtr"));
  EXPECT_EQ(Host().ExecuteCommand(L"_VantorRestoreRadiosity"), CQuarnCommand::success) << History();
  EXPECT_EQ(Doc()->RadiosityModelExists(), 1);
  _OX3_RAD_STATS after{};
  Doc()->RadiosityStats(&after);
  // Steps and first receivers are compared with the values taken before the save; the scene was
  // emptied in between, so they have to come from the file.
  EXPECT_EQ(after.steps, before.steps);
  EXPECT_EQ(after.initialReceivers, before.initialReceivers);
  EXPECT_TRUE(RadiositySolutionCurrent);
  EXPECT_FALSE(Photometric()->EventWatcher().IsGeometryDirty());

  // A damaged copy: refused, everything marked for a new translation.
  std::string bytes;
  {
    std::ifstream in(Home() + "/room.vtr", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Flips a single bit in the middle of the file; its length and its start stay as they were.
  bytes[bytes.size() / 2] ^= 0x20;
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the restore opens it.
  std::ofstream(Home() + "/bad.vtr", std::ios::binary) << bytes;
  ScriptedUser::QueueFileAnswer(File("bad.vtr"));
  EXPECT_EQ(Host().ExecuteCommand(L"_VantorRestoreRadiosity"), CQuarnCommand::failure);
  // A refused file must not leave the old state marked as current: the dirty geometry makes the
  // next run translate the scene again.
  EXPECT_FALSE(RadiositySolutionCurrent);
  EXPECT_TRUE(Photometric()->EventWatcher().IsGeometryDirty());

  // Without radiosity mode the save refuses; the restore switches it on.
  ASSERT_EQ(Host().ExecuteCommand(L"_VantorSetRadiosityMode"), CQuarnCommand::success);
  // The mode was on since Solve(), so the command just above switched it off.
  ScriptedUser::ClearLog();
  EXPECT_EQ(Host().ExecuteCommand(L"_VantorSaveRadiosity"), CQuarnCommand::failure);
  EXPECT_EQ(BoxesWith(L"Radiosity mode not set."), 1);
  ScriptedUser::QueueFileAnswer(File("room.vtr"));
  EXPECT_EQ(Host().ExecuteCommand(L"_VantorRestoreRadiosity"), CQuarnCommand::success);
  EXPECT_EQ(Doc()->RenderMethod(), 1);

  // The raytrace plug-in cannot switch radiosity mode on: the restore says
  // so to a person (silent in a script) and asks for no file.
  for (const auto style : {CQuarnCommandContext::interactive_ui, CQuarnCommandContext::script_ui}) {
    ScriptedUser::ClearLog();
    const CQuarnCommandContext context(Host().ActiveDoc(), style);
    // The refusal comes before the file question, so no answer is queued here and the log must
    // show no open dialog.
    EXPECT_FALSE(ImportRadiositySolution(context, Raytrace()));
    EXPECT_EQ(BoxesWith(L"Unable to enable radiosity mode."), style == CQuarnCommandContext::interactive_ui ? 1 : 0);
    EXPECT_TRUE(ScriptedUser::Log(ShownKind::OpenFile).empty());
  }
}

// The decals a solution file brings back are the plug-in's own, as the
// scene was rendered with them: a planar decal maps with its own plane and
// keeps the side it projects to.
TEST_F(RadiosityProcessTest, RestoredDecalsAreThePlugInsOwn) {
  Solve();
  ASSERT_GE(Doc()->Meshes().Count(), 1);
  CVantorOxDecal* decal = CreateVantorOxDecal(1);
  ASSERT_NE(decal, nullptr);
  // A chosen side, which is read back from the restored decal at the end.
  decal->SetProjectionDirection(1);
  // The decal is entered twice, in the document's list and on the mesh that carries it.
  Doc()->Decals().Append(decal);
  ASSERT_EQ(Doc()->Meshes()[0]->AddDecal(decal), 1);
  ScriptedUser::QueueFileAnswer(File("room.vtr"));
  ASSERT_EQ(Host().ExecuteCommand(L"_VantorSaveRadiosity"), CQuarnCommand::success) << History();
  // Removes the scene with its decals, so what is examined below was built from the file.
  Doc()->RemoveAllGeometry();
  ScriptedUser::QueueFileAnswer(File("room.vtr"));
  ASSERT_EQ(Host().ExecuteCommand(L"_VantorRestoreRadiosity"), CQuarnCommand::success) << History();
  // The cast reaches the Meshes() of the engine's base class, which returns a vector of plain
  // meshes; the plug-in's own class has a different Meshes(), the one used above.
  const std::vector<COx3Mesh*>& meshes = static_cast<COx3Doc*>(Doc())->Meshes();
  ASSERT_GE(meshes.size(), 1u);
  const COx3Mesh& restored = *meshes[0];
  ASSERT_EQ(restored.DecalCount(), 1);
  // The type is what is tested: a decal restored as another class would give null here.
  const auto* planar = dynamic_cast<const CVantorPlanarOxDecal*>(restored.Decal(0));
  ASSERT_NE(planar, nullptr);
  EXPECT_EQ(planar->ProjectionDirection(), 1);
}

TEST_F(RadiosityProcessTest, AskSaveRadiositySolutionOverModesPromptAndAnswers) {
  Solve();
  CQuarnFileWriteOptions save = CQuarnFileWriteOptions::ForSave();
  struct Case {
    const char* name;
    // ~2 is -3, so it can be confused neither with -1 for none nor with a mode to switch on, which
    // is 0 or higher.
    int mode;  // a write mode switched on (-1 none), or ~2 to switch mode 2 off
    bool prompt, outOfDate;
    int answer;  // IDOK, IDCANCEL or 0 (no question)
    bool dontAsk;
    bool stored, promptAfter;
  };
  // The first five cases decide without a question: four by the write modes and one because the
  // model has changed. With the prompt off the solution is stored silently. Ticking the box turns
  // the prompt off even when the answer is No, and a message tells how to get it back.
  const Case cases[] = {
      {"mode 0", 0, true, false, 0, false, false, true},
      {"mode 8", 8, true, false, 0, false, false, true},
      {"mode 10", 10, true, false, 0, false, false, true},
      {"without mode 2", ~2, true, false, 0, false, false, true},
      {"out of date", -1, true, true, 0, false, false, true},
      {"prompt off", -1, false, false, 0, false, true, false},
      {"Yes", -1, true, false, IDOK, false, true, true},
      {"No", -1, true, false, IDCANCEL, false, false, true},
      {"Don't ask and No", -1, true, false, IDCANCEL, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUser::ClearLog();
    // Each case changes its own copy, so a mode switched on or off does not carry over to the
    // next.
    CQuarnFileWriteOptions options = save;
    if (c.mode >= 0) options.SetMode(c.mode, true);
    if (c.mode == ~2) options.SetMode(2, false);
    App().SetPromptSaveRadiosity(c.prompt);
    ModelChangedSinceRadiosity = c.outOfDate;
    // A dialog is queued just for the cases that should ask; the count below then shows whether
    // the question came up.
    if (c.answer != 0) {
      DialogScript script = DialogScript::ForTemplate(IDD_SAVE_RADIOSITY_QUESTION);
      if (c.dontAsk) script.actions.push_back(UserAction::Check(IDC_SAVE_RADIOSITY_DONT_ASK));
      script.actions.push_back(UserAction::Click(c.answer));
      ScriptedUser::QueueDialog(script);
    }
    EXPECT_EQ(AskSaveRadiositySolution(*Doc(), *Photometric(), options), c.stored);
    EXPECT_EQ(DialogsShown(IDD_SAVE_RADIOSITY_QUESTION), c.answer != 0 ? 1 : 0);
    EXPECT_EQ(App().GetPromptSaveRadiosity(), c.promptAfter);
    EXPECT_EQ(BoxesWith(L"save prompt back on."), c.dontAsk ? 1 : 0);
  }
  // A global that TearDown does not reset.
  ModelChangedSinceRadiosity = false;
}

TEST_F(RadiosityProcessTest, RecordThroughAMemoryArchive) {
  const std::string tmp = Home() + "/tmp";
  ASSERT_TRUE(win32::MakeLinuxFolders(tmp));
  // The temporary folder is the test's own while this object lives, so the folders counted at the
  // end can come from nowhere else.
  const TemporaryFolderOverride ownTemporaryFolder(tmp);
  // What a program killed while it wrote a record left: the record's next
  // temporary folder removes it.
  ASSERT_TRUE(win32::MakeLinuxFolders(tmp + "/vtr_.Qx7a2B"));
  chmod((tmp + "/vtr_.Qx7a2B").c_str(), 0700);
  std::ofstream(tmp + "/vtr_.Qx7a2B/solution.vtr") << "cut short";
  Solve();
  // With the prompt off the solution is stored without a question, so no dialog has to be queued.
  App().SetPromptSaveRadiosity(false);
  CQuarnFileWriteOptions options = CQuarnFileWriteOptions::ForSave();
  LX_MemoryArchive written(LX::archive_mode::write);
  ASSERT_TRUE(WriteRadiosityRecord(*Doc(), *Photometric(), written, options));
  const auto* start = static_cast<const unsigned char*>(written.Buffer());
  // A copy of the archive's buffer; each block below reads it from the start, and the damaged one
  // alters a further copy.
  const std::vector<unsigned char> bytes(start, start + written.SizeOfBuffer());
  ASSERT_GT(bytes.size(), 100u);
  {
    SCOPED_TRACE("restore false consumes the buffer");
    LX_MemoryArchive in(bytes.data(), bytes.size(), LX::archive_mode::read);
    bool has = false;
    // The leading flag says whether a record follows. The caller reads it, and ReadRadiosityRecord
    // starts right after it.
    ASSERT_TRUE(in.ReadBool(&has));
    ASSERT_TRUE(has);
    Doc()->SetRadiositySteps(99);
    EXPECT_TRUE(ReadRadiosityRecord(in, *Photometric(), false, *Doc()));
    EXPECT_EQ(Doc()->Step(), 6);
  }
  {
    SCOPED_TRACE("restore true brings the solution back");
    // Emptied first, so that the solution found afterwards can come from the record alone.
    Doc()->RemoveAllGeometry();
    LX_MemoryArchive in(bytes.data(), bytes.size(), LX::archive_mode::read);
    bool has = false;
    ASSERT_TRUE(in.ReadBool(&has));
    EXPECT_TRUE(ReadRadiosityRecord(in, *Photometric(), true, *Doc()));
    EXPECT_EQ(Doc()->Step(), 6);
    EXPECT_EQ(Doc()->RadiosityModelExists(), 1);
  }
  {
    SCOPED_TRACE("a flipped byte fails the CRC");
    std::vector<unsigned char> bad = bytes;
    // The third byte from the end is hit, so the leading flag still reads well and the failure has
    // to come from ReadRadiosityRecord.
    bad[bad.size() - 3] ^= 0x11;
    LX_MemoryArchive in(bad.data(), bad.size(), LX::archive_mode::read);
    bool has = false;
    ASSERT_TRUE(in.ReadBool(&has));
    EXPECT_FALSE(ReadRadiosityRecord(in, *Photometric(), true, *Doc()));
  }
  // Counts names that begin with vtr_: rfind from position 0 can match only at the start. Zero
  // covers both the folder planted above and those used by the writes and reads of this test.
  int leftovers = 0;
  if (DIR* dir = opendir(tmp.c_str())) {
    while (dirent* e = readdir(dir)) leftovers += std::string(e->d_name).rfind("vtr_", 0) == 0;
    closedir(dir);
  }
  EXPECT_EQ(leftovers, 0);
}

TEST_F(RadiosityProcessTest, ProgressTextsShowOnePercentSign) {
  struct Case {
    bool save;
    int action;
    float fraction;
    const wchar_t* text;
  };
  // Percentages are cut off and not rounded, so 0.427 gives 42, and they have at least two digits,
  // so 0.05 gives 05. A leading \r returns to the start of the line, so each figure overwrites the
  // last. For an unknown action, saving prints nothing and restoring prints the number.
  const Case cases[] = {
      {true, 300, 0, L"Solution 00% completed"},
      {true, 301, 0.427f, L"\rSolution 42% completed"},
      {true, 302, 1, L"\nSolution 100% completed\n"},
      {true, -1, 0, L"File save aborted\n"},
      {true, -2, 0, L"Out of memory\n"},
      {true, 7, 0, L""},
      {false, 100, 0, L"Voxelizing 00% completed\n"},
      {false, 101, 0.05f, L"\rVoxelizing 05% completed"},
      {false, 102, 1, L"\nVoxelizing completed\n"},
      {false, 200, 0, L"\nSolution 00% completed"},
      {false, 201, 0.5f, L"\rSolution 50% completed"},
      {false, 202, 1, L"\nDone reading solution\n"},
      {false, -1, 0, L"Radiosity file restore aborted\n"},
      {false, -2, 0, L"Out of memory\n"},
      {false, 42, 0, L"\npInfo->action(42)\n"},
  };
  for (const Case& c : cases) {
    _OX3_RAD_CB_INFO info{};
    info.action = c.action;
    info.fraction = c.fraction;
    const CString text = c.save ? SaveRadiosityProgressText(info) : RestoreRadiosityProgressText(info);
    EXPECT_EQ(std::wstring(text.GetString()), std::wstring(c.text)) << c.action;
  }
  // Texts with a percent sign go out as data.
  _OX3_RAD_CB_INFO info{};
  info.action = 301;
  info.fraction = 0.5f;
  // The result tells the engine whether to go on: 1 after a progress message, 0 once memory has
  // run out.
  EXPECT_EQ(SaveRadiosityProgress(&info, nullptr), 1);
  EXPECT_TRUE(HistoryHas(L"Solution 50% completed")) << History();
  info.action = -2;
  EXPECT_EQ(SaveRadiosityProgress(&info, nullptr), 0);
}

}  // namespace
