// The render window used as a person would, in process: pause, the save
// question, the stubborn stop, saving, copying and printing, zoom, scroll,
// point mapping and picking, statistics, exposure and the depth picture.
// The frame renders in the engine's stepped mode (SteppedRender.h), so
// every report comes when the test lets it.
#include <QuarnSdk.h>
#include <win32/clock.h>
#include <win32/gdi_print.h>
#include <win32/htmlhelp.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <thread>
#include <tuple>
#include <string>
#include <vector>

#include "SteppedRender.h"
#include "VantorTest.h"
#include "core/VantorHelpers.h"
#include "render/QnOxDoc.h"
#include "render/VantorOxDoc.h"
#include "renderwindow/ApplyPostEffects.h"
#include "renderwindow/PauseRenderDlg.h"
#include "renderwindow/RenderFrameResources.h"
#include "renderwindow/RenderStatsDlg.h"
#include "renderwindow/SaveImageDlg.h"
#include "renderwindow/ToneOperatorDlg.h"
#include "renderwindow/VantorRenderViewWnd.h"
#include "renderwindow/ZBufferWindow.h"
#include "resources/VantorResourceIds.h"

namespace {

using headless::DialogScript;
using headless::ShownKind;

// Fixture for the in-process window tests. SetUp makes a document with one box and a perspective
// camera, Render runs a stepped job on it and hands back the frame, and the tests then drive that
// frame with window messages as a person would. Modal dialogs are answered by scripts that must be
// queued before the command that opens them, because the command does not return until the dialog
// is closed. What was shown is read afterwards from the log of the scripted user.
class RenderWindowUseTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Host().RunScript(L"_Box -1,-1,0 1,1,2 _SetView View=Perspective Camera=6,-8,5 Target=0,0,1 _Enter"));
    // Some cases of the save-question test leave the prompt switched off, so the setting is put
    // back here rather than relied on from an earlier test.
    ResetPromptSaveRender();
  }

  // Renders the document at the given size and returns the frame the job left. The hook gets the
  // frame at the engine's reports, so a test can act in the middle of a render. With start false
  // the window opens but the render is not started, which is enough for tests of zoom and mapping.
  // The style and plug-in default to an interactive render with the ray tracer.
  SteppedFrame* Render(SIZE size, SteppedFrame::Hook hook = {}, bool start = true,
                       CQuarnCommandContext::COMMAND_STYLE style = CQuarnCommandContext::interactive_ui,
                       CVantorPlugIn* plugin = nullptr) {
    // The job lives only for this call, so a test has just the frame to work with afterwards.
    SteppedJob job(doc, plugin != nullptr ? plugin : Raytrace(), std::move(hook), start);
    job.SetInRenderLoop(true);
    job.RenderEx(CQuarnCommandContext(doc, style), size, L"Vantor Raytrace", IDR_RENDERFRAME);
    return job.frame;
  }
  static CVantorRenderViewWnd* ViewOf(SteppedFrame* frame) { return frame->VantorRenderViewWnd(); }
  static void Command(SteppedFrame* frame, UINT id) { frame->SendMessage(WM_COMMAND, id); }
  static std::wstring Status(SteppedFrame* frame) { return static_cast<const wchar_t*>(frame->StatusText()); }
  // Counts the dialogs of one template since the log was last cleared. A test that counts several
  // rounds has to clear the log between them.
  static int Dialogs(int templateId) {
    int n = 0;
    for (const headless::Shown& s : headless::ScriptedUser::Log(ShownKind::Dialog)) n += s.templateId == templateId;
    return n;
  }
  // A box with the text (and the caption, unless null).
  static bool BoxShown(const wchar_t* caption, const std::wstring& text) {
    // The text must match in full, line breaks included. The caption is compared only when one is
    // given.
    for (const headless::Shown& s : headless::ScriptedUser::Log(ShownKind::MessageBox))
      if ((caption == nullptr || s.caption == caption) && s.text == text) return true;
    return false;
  }
  // The alpha or depth picture laid over the frame's view, or null.
  static HWND Picture(SteppedFrame* frame) {
    // Looks through the frame's direct children only and tells the picture by its window text, not
    // by its window class.
    for (HWND w = ::GetWindow(frame->GetSafeHwnd(), GW_CHILD); w != nullptr; w = ::GetWindow(w, GW_HWNDNEXT))
      if (TextOf(w) == L"CZBufferWindow") return w;
    return nullptr;
  }
  // Gives "left,top,right,bottom", so that one comparison checks four edges and a failure prints
  // the whole rectangle.
  static std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  }
  static std::wstring Folder(int kind) {
    LX_wString folder;
    Host().DirectoryManager().DefaultDirectory(kind, folder);
    return folder.Str();
  }

  CQuarnDoc* doc = nullptr;
};

// ---- Pause, stop and close

TEST_F(RenderWindowUseTest, PauseShowsTheDialogAtTheNextReportAndHoldsTheRender) {
  // Both ways out of the dialog are run: OK lets the render go on to "Completed", Cancel ends it
  // as "Raytrace cancelled".
  for (const int button : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(button);
    std::wstring pressedAt, shownAt;
    size_t reportsWhenShown = 0, reportsWhenClosed = 0;
    // Filled by the hook at each report, not only by the return of Render, so that the dialog
    // script can read the frame while Render is still running.
    SteppedFrame* frame = nullptr;
    QueueDialog(DialogScript::ForTemplate(IDD_PAUSE_RENDER)
                    .Call([&](HWND) {
                      shownAt = Status(frame);
                      // The number of reports is taken before and after a wait with the dialog
                      // open. Equal numbers mean that the render stood still meanwhile.
                      reportsWhenShown = frame->texts.size();
                      Host().Wait(500);   // the timer would step the engine if it could
                      reportsWhenClosed = frame->texts.size();
                    })
                    .Click(button));
    frame = Render(SIZE{48, 36}, [&](SteppedFrame& f) {
      frame = &f;
      // An empty pressedAt lets the key through once. Later reports find it filled and leave the
      // render alone.
      if (pressedAt.empty() && Status(&f) == L"Screen grid (100%)") {
        pressedAt = Status(&f);
        // The key is sent, not posted, so the view has handled it when the next line looks at the
        // request.
        ViewOf(&f)->SendMessage(WM_KEYDOWN, VK_PAUSE, 0);
        EXPECT_TRUE(ViewOf(&f)->IsPauseRequested());
      }
    });
    ASSERT_NE(frame, nullptr);
    // Waits for the render to end, but at most 100 times, so a render that hangs fails the checks
    // below instead of blocking the test run.
    for (int i = 0; i < 100 && frame->OxView()->IsRaytracing(); ++i) Host().Wait(100);
    EXPECT_EQ(Dialogs(IDD_PAUSE_RENDER), 1);
    EXPECT_FALSE(ViewOf(frame)->IsPauseRequested());
    // Not at once: the dialog came with the report after the key.
    EXPECT_EQ(shownAt, pressedAt);
    EXPECT_EQ(reportsWhenClosed, reportsWhenShown);
    // The comparison with IDOK makes one line serve both passes: completed after OK, not completed
    // after Cancel.
    EXPECT_EQ(ViewOf(frame)->IsCompleted(), button == IDOK);
    EXPECT_EQ(Status(frame), button == IDOK ? L"Completed" : L"Raytrace cancelled");
    ::SendMessageW(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
    // Without this the second pass would count the first pass's dialog as well and find two.
    headless::ScriptedUser::ClearLog();
  }
}

// The engine on its own thread: a key pressed at its first report brings
// the dialog at the next one, and no report comes while it is open.
TEST_F(RenderWindowUseTest, ThePauseDialogHoldsTheEngineThread) {
  // Stage numbers whose report events are counted. The lambda below adds up how often each one
  // fired, so a report with a stage that is not in this list would go unnoticed.
  const int stages[] = {3, 100, 101, 102, 200, 201, 202, 1, 2, -1};
  auto reports = [&] {
    int n = 0;
    for (int stage : stages) n += headless::ScriptedUser::FireCount(Ox3ReportEventName(stage));
    return n;
  };
  // The key is queued ahead of the engine's first report, which the engine
  // sends to the window next: the window has the key by then, however busy
  // the machine.
  headless::ScriptedUser::OnEvent(Ox3ReportEventName(3), 1, [] {
    const auto frames = CQuarnSdkRenderFrame::OpenFrames();
    // SendNotifyMessageW does not wait when the window belongs to another thread. A plain
    // SendMessageW would hold the caller until the window had handled the key.
    if (!frames.empty())
      ::SendNotifyMessageW(::GetDlgItem(frames.back()->GetSafeHwnd(), AFX_IDW_PANE_FIRST), WM_KEYDOWN, VK_PAUSE, 0);
  });
  // The two start values differ on purpose: if the dialog never opened, the comparison of
  // whenClosed with whenShown would fail instead of passing on two untouched numbers.
  int whenShown = -1, whenClosed = -2;
  QueueDialog(DialogScript::ForTemplate(IDD_PAUSE_RENDER)
                  .Call([&](HWND) {
                    whenShown = reports();
                    // A real sleep on this thread. An engine thread that was not held would have
                    // these 200 ms to send further reports, and whenClosed would come out larger
                    // than whenShown.
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    whenClosed = reports();
                  })
                  .Click(IDOK));
  LX_ModelRenderSettings settings = doc->Properties().RenderSettings();
  // The plug-in's Render takes no size, unlike the fixture's Render, so the 48 x 36 has to come
  // from the document's own settings.
  settings.m_bCustomImageSize = true;
  settings.m_image_width = 48;
  settings.m_image_height = 36;
  ASSERT_TRUE(doc->Properties().SetRenderSettings(settings));
  // This goes through the plug-in instead of a SteppedJob, so no step timer of the test drives the
  // engine. The frame is then looked up among the open ones, as no job hands it over.
  ASSERT_EQ(Raytrace()->Render(CQuarnCommandContext(doc, CQuarnCommandContext::script_ui), false),
            CQuarnCommand::success);
  const auto frames = CQuarnSdkRenderFrame::OpenFrames();
  ASSERT_FALSE(frames.empty());
  // At the report the key came with: the start.
  EXPECT_EQ(whenShown, 1);
  EXPECT_EQ(whenClosed, whenShown);
  EXPECT_EQ(Dialogs(IDD_PAUSE_RENDER), 1);
  auto* frame = dynamic_cast<CVantorRenderFrame*>(frames.back());
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->VantorRenderViewWnd()->IsCompleted());
  ::DestroyWindow(frame->GetSafeHwnd());
}

TEST_F(RenderWindowUseTest, AStopTheEngineIgnoresIsReportedAndClosesAreRepostedAThousandTimes) {
  // -1 says that the hook has not done its part yet. Once the count is stored, later reports
  // return at the first line and the render runs to its end.
  int attempts = -1;
  bool stopped = true;
  SteppedFrame* frame = Render(SIZE{48, 36}, [&](SteppedFrame& f) {
    if (attempts >= 0 || Status(&f) != L"Raytracing (0%)") return;
    // The engine is never stepped while the stop waits: it ignores it.
    f.KillTimer(kStepTimer);
    // The tick count is taken right before the stop, and the stop is expected to give up after
    // exactly 60000 ms, with no tolerance, returning false.
    const DWORD start = ::GetTickCount();
    stopped = ViewOf(&f)->StopRaytrace();
    EXPECT_EQ(::GetTickCount() - start, 60000u);
    EXPECT_EQ(Status(&f), L"Error stopping raytrace");
    // Closing while the engine still ray traces posts the close again.
    f.SendMessage(WM_CLOSE);
    // Lets the posted closes be processed. Each refused close posts the next one until the count
    // reaches 1000, and the window must still be there after that.
    Host().Wait(0);
    attempts = f.CloseAttempts();
    EXPECT_TRUE(::IsWindow(f.GetSafeHwnd()));
    // Starts the stepping again, every 10 ms. Without it the engine would stay where it is and the
    // render could not finish.
    f.SetTimer(kStepTimer, 10, nullptr);
  });
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(stopped);
  EXPECT_EQ(attempts, 1000);
  EXPECT_TRUE(BoxShown(nullptr, L"Error stopping raytrace"));
  ::SendMessageW(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
}

// Calls QuerySaveImage directly for each row of a table and checks three things: whether the
// dialog came, whether the window may close, and what became of the stored prompt setting.
TEST_F(RenderWindowUseTest, TheSaveQuestionIsAskedOnlyForAFinishedUnsavedImage) {
  // What changes the picture after the save.
  enum Change { nothing, effects, tone };
  struct Case {
    const char* name;
    // How the image comes to the question: rendered with the no-question style, saved to a file
    // beforehand, rendered at all, and with the prompt switched on.
    bool noQuestion, saved, started, promptOn;
    Change changedAfterSave;
    int answer;          // 0: no dialog expected
    // dontAsk ticks the box in the dialog, and promptAfter is the setting expected afterwards. In
    // the row "No, don't ask" the box is ticked and No pressed: the window may close and the
    // prompt is off from then on.
    bool dontAsk;
    bool promptAfter;
  };
  const Case cases[] = {
      {"no-question flag", true, false, true, true, nothing, 0, false, true},
      {"saved", false, true, true, true, nothing, 0, false, true},
      {"saved, then post-processed", false, true, true, true, effects, IDNO, false, true},
      {"saved, then exposed", false, true, true, true, tone, IDNO, false, true},
      {"not completed", false, false, false, true, nothing, 0, false, true},
      {"prompt off", false, false, true, false, nothing, 0, false, false},
      {"No", false, false, true, true, nothing, IDNO, false, true},
      {"No, don't ask", false, false, true, true, nothing, IDNO, true, false},
      {"Yes, cancelled save", false, false, true, true, nothing, IDYES, false, true},
      {"Yes, don't ask", false, false, true, true, nothing, IDYES, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows such as "prompt off" leave the setting off, so each row starts from the reset state and
    // then sets its own value.
    ResetPromptSaveRender();
    SetPromptSaveRender(Raytrace(), c.promptOn);
    SteppedFrame* frame = Render(SIZE{24, 18}, {}, c.started,
                                 c.noQuestion ? CQuarnCommandContext::script_ui : CQuarnCommandContext::interactive_ui);
    ASSERT_NE(frame, nullptr);
    if (c.saved) {
      // Saves straight to a file with no dialog, which is what makes the image count as saved.
      ASSERT_TRUE(frame->SaveImageToFile((HomeWindowsPath() + L"\\saved.png").c_str()));
    }
    if (c.changedAfterSave == effects) {
      // Running the effects after the save changes the picture, so the file no longer matches it
      // and the question is expected again. The tone refresh below does the same for the exposure.
      ASSERT_GE(ApplyPostProcessList(frame, frame->WorkingList(), true), 0);
    }
    if (c.changedAfterSave == tone) RefreshToneView(ViewOf(frame));
    if (c.answer != 0) {
      // In this dialog Yes is the OK button and No is the Cancel button, hence the translation of
      // the answer in the click.
      DialogScript script = DialogScript::ForTemplate(IDD_SAVE_IMAGE);
      if (c.dontAsk) script.Check(IDC_SAVE_IMAGE_DONT_ASK);
      script.Click(c.answer == IDYES ? IDOK : IDCANCEL);
      QueueDialog(script);
      // Yes leads on to the file dialog. It is cancelled here, so nothing gets saved and
      // QuerySaveImage must return false to keep the window.
      if (c.answer == IDYES) headless::ScriptedUser::QueueFileCancel();
    }
    // Clears what the preparation above may have logged, so that only dialogs of the question
    // itself are counted.
    headless::ScriptedUser::ClearLog();
    const bool mayClose = frame->QuerySaveImage();
    EXPECT_EQ(Dialogs(IDD_SAVE_IMAGE), c.answer != 0 ? 1 : 0);
    EXPECT_EQ(mayClose, c.answer != IDYES);   // a cancelled save keeps the window
    EXPECT_EQ(GetPromptSaveRender(Raytrace()), c.promptAfter);
    frame->SetClosing(true);
    ::DestroyWindow(frame->GetSafeHwnd());
  }
}

TEST_F(RenderWindowUseTest, HelpInTheSaveQuestionShowsTopic73) {
  SteppedFrame* frame = Render(SIZE{24, 18});
  // The help log is emptied first, so that the size of 1 below stands for this one request.
  win32::ResetHtmlHelpLog();
  HWND dialogWindow = nullptr;
  QueueDialog(DialogScript::ForTemplate(IDD_SAVE_IMAGE)
                  .Call([&](HWND dialog) {
                    dialogWindow = dialog;
                    ::SendMessageW(dialog, WM_HELP, 0, 0);
                  })
                  .Click(IDCANCEL));
  // Cancel means No here, so the window may close. The help request must not have ended the dialog
  // or changed its answer.
  EXPECT_TRUE(frame->QuerySaveImage());
  const std::vector<win32::HtmlHelpRequest> help = win32::HtmlHelpLog();
  ASSERT_EQ(help.size(), 1u);
  // The help must be called for the dialog's window, not for the render frame behind it.
  EXPECT_EQ(help[0].caller, dialogWindow);
  EXPECT_EQ(help[0].data, 73u);
  ::DestroyWindow(frame->GetSafeHwnd());
}

// ---- Saving, copying, printing

TEST_F(RenderWindowUseTest, SavesStartInTheImageFolderAndLeaveTheDialogFolder) {
  SteppedFrame* frame = Render(SIZE{24, 18});
  const std::wstring home = HomeWindowsPath();
  // Two folders take the saves. The third is set as the general dialog folder and must still be
  // set when both saves are done.
  for (const char* sub : {"/a", "/b", "/other"}) ASSERT_EQ(mkdir((Home() + sub).c_str(), 0755), 0);
  Host().DirectoryManager().SetDefaultDirectory(CQuarnDirectoryManager::file_dialogs, (home + L"\\other").c_str());
  const std::wstring caption = TextOf(frame->GetSafeHwnd());

  // A cancelled dialog changes no folder and no caption.
  headless::ScriptedUser::QueueFileCancel();
  Command(frame, ID_RENDER_SAVE_AS);
  EXPECT_EQ(Folder(CQuarnDirectoryManager::file_dialogs), home + L"\\other");
  // No render image has been saved yet, so its folder is still empty. Only a completed save may
  // fill it.
  EXPECT_EQ(Folder(CQuarnDirectoryManager::render_images), L"");
  EXPECT_EQ(TextOf(frame->GetSafeHwnd()), caption);

  headless::ScriptedUser::QueueFileAnswer(home + L"\\a\\first.png");
  Command(frame, ID_RENDER_SAVE_AS);
  headless::ScriptedUser::QueueFileAnswer(home + L"\\b\\second.bmp");
  Command(frame, ID_RENDER_SAVE_AS);
  const std::vector<headless::Shown> dialogs = Shown(ShownKind::SaveFile);
  ASSERT_EQ(dialogs.size(), 3u);
  // Index 2 is the second completed save, because the cancelled dialog at index 0 is logged too.
  EXPECT_EQ(dialogs[2].folder, home + L"\\a");   // where the first save went
  EXPECT_EQ(Folder(CQuarnDirectoryManager::file_dialogs), home + L"\\other");
  EXPECT_EQ(Folder(CQuarnDirectoryManager::render_images), home + L"\\b");
  // The caption names the file last saved, without its folder.
  EXPECT_NE(TextOf(frame->GetSafeHwnd()).find(L": second.bmp"), std::wstring::npos);
  ::DestroyWindow(frame->GetSafeHwnd());
}

// A picture that finds no memory for its encoding says so; the window
// keeps its image, so that a later save writes it.
TEST_F(RenderWindowUseTest, ASaveWithoutMemoryToEncodeThePictureSaysSo) {
  SteppedFrame* frame = Render(SIZE{48, 36});
  const std::wstring home = HomeWindowsPath();
  const std::wstring caption = TextOf(frame->GetSafeHwnd());
  headless::ScriptedUser::QueueFileAnswer(home + L"\\first.png");
  // Arms a single failed encoding. It is armed again for the second save, while the third save
  // further down runs without it and succeeds.
  CQuarnDib::FailEncodingAfter(1);
  Command(frame, ID_RENDER_SAVE_AS);
  // A save from the menu tells the person in a message box, while SaveImageToFile, which runs
  // without a dialog, writes the same sentence to the command history.
  EXPECT_TRUE(BoxShown(L"Save Image", L"There is not enough memory for a 48 x 36 image."));
  EXPECT_EQ(TextOf(frame->GetSafeHwnd()), caption);
  CQuarnDib::FailEncodingAfter(1);
  EXPECT_FALSE(frame->SaveImageToFile((home + L"\\second.png").c_str()));
  EXPECT_TRUE(HistoryHas(L"There is not enough memory for a 48 x 36 image.\n"));
  // A failed save must leave no file behind, not even an empty one.
  for (const char* name : {"/first.png", "/second.png"}) EXPECT_FALSE(std::filesystem::exists(Home() + name));

  EXPECT_TRUE(frame->SaveImageToFile((home + L"\\second.png").c_str()));
  EXPECT_TRUE(std::filesystem::exists(Home() + "/second.png"));
  ::DestroyWindow(frame->GetSafeHwnd());
}

TEST_F(RenderWindowUseTest, WithoutAnImageSaveCopyAndPrintSaySo) {
  // A finished render whose engine view is gone without a DIB: nothing
  // can give the image any more.
  SteppedFrame* frame = Render(SIZE{24, 18});
  ASSERT_NE(frame, nullptr);
  CVantorRenderViewWnd* view = ViewOf(frame);
  // The image can come from the DIB or from the engine view, so both are taken away. DetachOxView
  // gives the view up to the caller, which is why the test deletes it.
  view->ImageDib().DestroyDib();
  delete view->DetachOxView();
  EXPECT_FALSE(frame->SaveImageAs(true));
  // The missing image must be noticed before a file dialog opens, so that nobody picks a name for
  // nothing.
  EXPECT_TRUE(Shown(ShownKind::SaveFile).empty());
  EXPECT_FALSE(frame->SaveImageToFile(L"Z:\\tmp\\never.png"));
  EXPECT_TRUE(HistoryHas(L"Unable to create save bitmap\n"));
  Command(frame, ID_RENDER_COPY);
  EXPECT_TRUE(HistoryHas(L"Unable to create clipboard bitmap\n"));
  EXPECT_TRUE(BoxShown(L"Copy Error", L"Unable to create bitmap"));
  Command(frame, ID_RENDER_PRINT);
  EXPECT_TRUE(BoxShown(L"Print Error", L"Unable to create bitmap"));
  // The print command must give up before it starts a job.
  EXPECT_TRUE(win32::PrintJobs().empty());
  ::DestroyWindow(frame->GetSafeHwnd());
}

// ---- Zoom, scroll, mapping and picking

// The image pixel painted at a client point, row 0 at the top or, with
// flip, at the bottom (row r from the top is row h - 1 - r from the bottom).
TEST_F(RenderWindowUseTest, ClientPointsMapToImagePixelsAtEveryZoom) {
  SteppedFrame* frame = Render(SIZE{48, 36});
  CVantorRenderViewWnd* view = ViewOf(frame);
  struct Case {
    int zoom;
    POINT client;
    POINT image, flipped;   // {-1,-1}: outside the image
  };
  // For zoom 5 the image is 240 x 180 in a 48 x 36 view, so it scrolls to (240 - 48) / 2 = 96 and
  // (180 - 36) / 2 = 72. Client point (10, 10) is then 106 / 5 = 21 and 82 / 5 = 16, and flipped
  // 35 - 16 = 19. At -2 the image is 24 x 18, painted from (12, 9), so (20, 15) becomes (8 * 2, 6
  // * 2) = (16, 12).
  const Case cases[] = {
      {1, {10, 5}, {10, 5}, {10, 30}},
      {1, {0, 0}, {0, 0}, {0, 35}},            // the top row
      {1, {47, 35}, {47, 35}, {47, 0}},        // the bottom row
      {2, {0, 0}, {12, 9}, {12, 26}},          // scrolled to the middle: (24, 18)
      {5, {10, 10}, {21, 16}, {21, 19}},       // scrolled to (96, 72)
      {-2, {20, 15}, {16, 12}, {16, 23}},      // through the centre
      {-2, {0, 0}, {-1, -1}, {-1, -1}},
      {-3, {30, 20}, {42, 24}, {42, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    view->SetZoom(c.zoom);
    for (const bool flip : {false, true}) {
      // The point is both input and output, so each call gets a fresh copy. When the call returns
      // false, the copy must be unchanged.
      POINT p = c.client;
      const POINT expected = flip ? c.flipped : c.image;
      EXPECT_EQ(view->ClientToImagePoint(p, flip), expected.x >= 0);
      if (expected.x >= 0) {
        EXPECT_EQ(p.x, expected.x);
        EXPECT_EQ(p.y, expected.y);
      } else {
        EXPECT_EQ(p.x, c.client.x);   // left as it was
      }
    }
  }

  // At 1:1 in a view larger than the image, the image is painted in the
  // middle.
  view->SetZoom(1);
  // The view becomes 100 pixels larger than the image each way, which leaves a margin of 50 on
  // every side. Client (50, 50) is therefore the first painted pixel, row 35 when flipped, and x =
  // 49 lies beside the image.
  view->SetWindowPos(nullptr, 0, 0, 148, 136, SWP_NOMOVE | SWP_NOZORDER);
  POINT corner{50, 50}, beside{49, 50};
  EXPECT_TRUE(view->ClientToImagePoint(corner, true));
  EXPECT_EQ(corner.x, 0);
  EXPECT_EQ(corner.y, 35);
  EXPECT_FALSE(view->ClientToImagePoint(beside, false));
  ::DestroyWindow(frame->GetSafeHwnd());

  // A window that opened zoomed out shows scroll bars at 1:1: a point maps
  // through the scroll positions, as the image is painted.
  SteppedFrame* tall = Render(SIZE{300, 1100}, {}, false);
  CVantorRenderViewWnd* tallView = ViewOf(tall);
  tallView->SetZoom(1);
  const int left = tallView->HorzPos(), top = tallView->VertPos();
  // Both positions must be above zero. With a scroll position of 0 the checks below would pass
  // even if the mapping ignored scrolling.
  ASSERT_GT(left, 0);
  ASSERT_GT(top, 0);
  for (const POINT client : {POINT{0, 0}, POINT{10, 20}}) {
    POINT p = client, flipped = client;
    ASSERT_TRUE(tallView->ClientToImagePoint(p, false));
    EXPECT_EQ(p.x, client.x + left);
    EXPECT_EQ(p.y, client.y + top);
    ASSERT_TRUE(tallView->ClientToImagePoint(flipped, true));
    // The flipped row is counted from the last of 1100 rows, which is row 1099.
    EXPECT_EQ(flipped.y, 1099 - (client.y + top));
  }
  ::DestroyWindow(tall->GetSafeHwnd());
}

// A window opens at the zoom that fits the screen; the wheel steps from the
// zoom it shows.
TEST_F(RenderWindowUseTest, TheWheelStepsFromTheZoomAWindowOpenedAt) {
  struct Case {
    SIZE size;
    const wchar_t* opened;
    std::vector<int> turns;
    std::vector<std::wstring> shown;   // after each turn
  };
  // The two sizes differ in how they open: 300 x 1100 starts at 1:2 and 48 x 36 at 1:1. A wheel
  // that started from 1:1 regardless would turn the first row's "(1:3)" into "(1:2)".
  const Case cases[] = {
      {{300, 1100}, L"(1:2)", {-120, -120}, {L"(1:3)", L"(1:4)"}},
      {{300, 1100}, L"(1:2)", {120}, {L"(1:1)"}},
      {{48, 36}, L"(1:1)", {-120, 120}, {L"(1:2)", L"(1:1)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.cy);
    SteppedFrame* frame = Render(c.size, {}, false);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(std::wstring(frame->ZoomText()), c.opened);
    std::vector<std::wstring> shown;
    for (const int turn : c.turns) {
      // The turn is a signed 16-bit number in the high word of wParam. The casts through short and
      // WORD keep -120 as 0xFF88 and stop its sign bits from spilling over.
      ViewOf(frame)->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(turn))), 0);
      shown.push_back(std::wstring(frame->ZoomText()));
    }
    EXPECT_EQ(shown, c.shown);
    ::DestroyWindow(frame->GetSafeHwnd());
  }
}

TEST_F(RenderWindowUseTest, TheWheelStepsThroughTheZoomsWithinTen) {
  struct Case {
    int from, delta, to;
  };
  // Zooming out is written as negative numbers, so -2 is 1:2, and the steps pass directly between
  // 1 and -2. The inputs 0 and -1 are treated like a zoom next to 1: 0 goes down to -2 and -1 goes
  // up to 1. The ends at 10 and -10 hold, and a turn of 0 counts as a step down.
  const Case cases[] = {{1, 120, 2},  {1, -120, -2}, {-2, 120, 1},   {-1, 120, 1},  {0, -120, -2},
                        {3, -120, 2}, {10, 120, 10}, {-10, -120, -10}, {-3, 120, -2}, {2, 0, 1}};
  for (const Case& c : cases) EXPECT_EQ(CQnOxRenderViewWnd::WheelZoom(c.from, c.delta), c.to) << c.from << " " << c.delta;

  SteppedFrame* frame = Render(SIZE{48, 36});
  CVantorRenderViewWnd* view = ViewOf(frame);
  // From 1 it takes nine turns to reach -10, so the last three of the twelve must have no effect.
  // One turn back then gives -9 at once, which shows that surplus turns are not stored up.
  for (int i = 0; i < 12; ++i) view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(view->CurrentZoom(), -10);
  view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(view->CurrentZoom(), -9);
  EXPECT_EQ(frame->ZoomText(), L"(1:9)");
  ::DestroyWindow(frame->GetSafeHwnd());
}

TEST_F(RenderWindowUseTest, ScrollBarsPanAndPaintFollowTheZoom) {
  SteppedFrame* frame = Render(SIZE{48, 36});
  CVantorRenderViewWnd* view = ViewOf(frame);
  RECT client{};
  view->GetClientRect(&client);

  view->SetZoom(2);
  // The range is the zoomed image, 48 * 2 by 36 * 2, and the page is the view. SetZoom puts the
  // position in the middle: (96 - 48) / 2 = 24 and (72 - 36) / 2 = 18.
  EXPECT_EQ(view->HorzRange(), 96);
  EXPECT_EQ(view->VertRange(), 72);
  EXPECT_EQ(view->HorzPage(), 48);
  EXPECT_EQ(view->HorzPos(), 24);
  EXPECT_EQ(view->VertPos(), 18);
  RECT now{};
  view->GetClientRect(&now);
  EXPECT_EQ(now.right, client.right);   // the frame made room for the bars
  // The source and destination rectangles are looked at after a paint, so the paint is forced here
  // instead of waiting for the message loop.
  view->UpdateWindow();
  // The scroll position in image pixels is 24 / 2 = 12 and 18 / 2 = 9. The view shows 24 x 18
  // image pixels from there, which ends at 36 and 27.
  EXPECT_EQ(Text(view->SourceRect()), "12,9,36,27");
  EXPECT_EQ(Text(view->DestinationRect()), Text(client));

  // Steps and pages, clamped to the range; the engine view pans along.
  view->SendMessage(WM_HSCROLL, SB_LINEDOWN);
  // One line step moves by 4. The page step that follows would pass the end and stops at 96 - 48 =
  // 48, the largest position.
  EXPECT_EQ(view->HorzPos(), 28);
  view->SendMessage(WM_HSCROLL, SB_PAGEDOWN);
  EXPECT_EQ(view->HorzPos(), 48);
  double x = 0, y = 0;
  view->OxView()->GetPan(&x, &y);
  EXPECT_DOUBLE_EQ(x, 0.5);    // the right edge: e - 2e with e = 0.5, negated
  // The thumb position travels in the high word. At 0 the left edge shows, and the engine's pan is
  // the mirror image of the one at the right edge.
  view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0));
  EXPECT_EQ(view->HorzPos(), 0);
  view->OxView()->GetPan(&x, &y);
  EXPECT_DOUBLE_EQ(x, -0.5);
  EXPECT_EQ(Text(view->SourceRect()), "0,9,24,27");   // drawn at once

  view->SetZoom(-2);
  EXPECT_EQ(view->HorzRange(), 0);
  EXPECT_EQ(view->HorzPos(), 0);
  view->UpdateWindow();
  EXPECT_EQ(Text(view->SourceRect()), "0,0,48,36");
  // The whole image is drawn at 24 x 18 in the middle of the view, from (48 - 24) / 2 = 12 and (36
  // - 18) / 2 = 9.
  EXPECT_EQ(Text(view->DestinationRect()), "12,9,36,27");

  // A window larger than the zoomed image scrolls nowhere.
  view->SetZoom(1);
  // The image at zoom 2 is 96 x 72 and fits into 400 x 300, so the centring sum would be negative
  // and the position has to stay at 0.
  view->SetWindowPos(nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
  view->SetZoom(2);
  EXPECT_EQ(view->HorzPos(), 0);
  EXPECT_EQ(view->VertPos(), 0);
  ::DestroyWindow(frame->GetSafeHwnd());
}

TEST_F(RenderWindowUseTest, APickTakesAValidReleaseOnTheViewAndEndsOnOtherInput) {
  SteppedFrame* frame = Render(SIZE{48, 36});
  CVantorRenderViewWnd* view = ViewOf(frame);
  // At 1:2 a margin lies around the image, so client point (0, 0) is outside it and can serve as
  // the invalid release.
  view->SetZoom(-2);
  const HWND v = view->GetSafeHwnd();
  int x = -1, y = -1;

  const HWND f = frame->GetSafeHwnd();
  // The person acts once the pick waits: the messages come from another
  // thread a moment later.
  auto pick = [&](std::vector<std::tuple<HWND, UINT, WPARAM, LPARAM>> input, bool flip) {
    // The messages are copied into the thread, which posts them in order while PickImagePoint
    // waits on the test's own thread.
    std::thread person([input] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      for (const auto& [window, message, wParam, lParam] : input) ::PostMessageW(window, message, wParam, lParam);
    });
    const int result = view->PickImagePoint(x, y, flip);
    // The thread has to be joined before the lambda returns, since destroying a running
    // std::thread ends the program.
    person.join();
    return result;
  };

  // A release on the frame, one outside the image (the box), a close of
  // the frame and of the view (both refused), then a valid release.
  AnswerMessageBox(IDOK, L"Get Image Point");
  EXPECT_EQ(pick({{f, WM_LBUTTONUP, 0, MAKELPARAM(30, 20)},   // not the view's: not taken
                  {v, WM_LBUTTONUP, 0, MAKELPARAM(0, 0)},
                  {f, WM_CLOSE, 0, 0},
                  {v, WM_CLOSE, 0, 0},
                  {v, WM_LBUTTONUP, 0, MAKELPARAM(20, 15)}},
                 true),
            1);
  // The image is painted from (12, 9) at half size, so client (20, 15) is column 8 * 2 = 16 and
  // row 6 * 2 = 12, which is 35 - 12 = 23 counted from the bottom.
  EXPECT_EQ(x, 16);
  EXPECT_EQ(y, 23);   // image row 12 from the top
  EXPECT_TRUE(BoxShown(L"Get Image Point", L"Invalid point"));
  EXPECT_TRUE(BoxShown(L"Vantor Get Render Image Point", L"Can't close render window while getting a point"));
  // One box for the point outside the image and one for each of the two refused closes. The
  // release on the frame brings none.
  EXPECT_EQ(Shown(ShownKind::MessageBox).size(), 3u);
  EXPECT_TRUE(::IsWindow(frame->GetSafeHwnd()));
  EXPECT_EQ(Status(frame), L"Point picked on bitmap: 16,23");
  EXPECT_FALSE(view->IsPicking());

  // The result tells how the pick ended: 1 for a point, 0 for another mouse button, -1 for a key.
  EXPECT_EQ(pick({{v, WM_RBUTTONDOWN, 0, MAKELPARAM(20, 15)}}, false), 0);
  EXPECT_EQ(pick({{v, WM_KEYDOWN, VK_ESCAPE, 0}}, false), -1);
  MSG msg{};
  EXPECT_TRUE(::PeekMessageW(&msg, v, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));   // the key stays queued
  // A pick that ended without a point clears the status text, including the message of the earlier
  // one.
  EXPECT_TRUE(Status(frame).empty());
  ::DestroyWindow(frame->GetSafeHwnd());
}

// ---- Statistics

TEST_F(RenderWindowUseTest, StatisticsAreTakenOnceAndShownAsFourteenLines) {
  struct Case {
    unsigned int ms;
    const wchar_t* text;
  };
  // 3725500 ms are 3725 whole seconds, that is 1 hour, 2 minutes and 5 seconds. The half second is
  // dropped, and the parts are written without leading zeros.
  for (const Case& c : {Case{3725500, L"1:2:5"}, Case{999, L"0:0:0"}, Case{0, L"0:0:0"}, Case{3600000, L"1:0:0"}})
    EXPECT_EQ(std::wstring(CRenderStatsDlg::TimeText(c.ms)), c.text);

  SteppedFrame* frame = Render(SIZE{48, 36});
  std::vector<std::wstring> shown;
  // One script is used up by each dialog, so two are queued for the two commands below.
  for (int i = 0; i < 2; ++i)
    QueueDialog(DialogScript::ForTemplate(IDD_RENDER_STATS)
                    .Call([&](HWND dialog) { shown.push_back(TextOf(::GetDlgItem(dialog, IDC_RENDER_STATS_TEXT))); })
                    .Click(IDOK));
  Command(frame, ID_RENDER_IMAGE_INFORMATION);
  EXPECT_TRUE(frame->IsWindowVisible());   // shown again after the dialog
  frame->OnRenderEnded();                    // a second end report changes nothing
  Command(frame, ID_RENDER_IMAGE_INFORMATION);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], shown[1]);
  // rfind with position 0 tests whether the text starts with these lines. The render time varies
  // and is left out of the comparison.
  EXPECT_EQ(shown[0].rfind(L"Render resolution: 48 x 36\nRender time: ", 0), 0u) << shown[0];
  // Thirteen line breaks separate fourteen lines, with none after the last.
  EXPECT_EQ(std::count(shown[0].begin(), shown[0].end(), L'\n'), 13);
  // The one mesh is the box from SetUp, whose six sides have two triangles each.
  EXPECT_NE(shown[0].find(L"Mesh count: 1\nMesh face count: 12\n"), std::wstring::npos) << shown[0];
  ::DestroyWindow(frame->GetSafeHwnd());
}

// ---- Exposure

TEST_F(RenderWindowUseTest, ExposureSlidersShowTheToneAndCancelRestoresIt) {
  SteppedFrame* frame = Render(SIZE{24, 18}, {}, true, CQuarnCommandContext::interactive_ui, Photometric());
  ASSERT_NE(frame, nullptr);
  CVantorRenderViewWnd* view = ViewOf(frame);
  COx3View* engine = view->OxView();
  // Sets a known tone to start from. The sliders are expected at 100, 50 and 100 for it, so
  // brightness 0 sits at position 100, while contrast and indirect light are shown as hundredths.
  engine->SetToneBrightness(0.0f);
  engine->SetToneContrast(0.5f);
  engine->SetToneIndirect(1.0f);
  RefreshToneView(view);
  COLORREF before = 0;
  // The pixel is read after the refresh, so that it shows the tone just set. The same pixel is
  // compared again after Cancel.
  view->ImageDib().GetPixel(12, 9, before);

  std::vector<int> positions;
  std::vector<std::wstring> readouts;
  float whileDragging = -1.0f;
  QueueDialog(DialogScript::ForTemplate(IDD_TONE_OPERATOR)
                  .Call([&](HWND dialog) {
                    for (int id : {IDC_TONE_BRIGHTNESS, IDC_TONE_CONTRAST, IDC_TONE_INDIRECT})
                      positions.push_back(static_cast<int>(::SendDlgItemMessageW(dialog, id, TBM_GETPOS, 0, 0)));
                    readouts.push_back(TextOf(::GetDlgItem(dialog, IDC_TONE_BRIGHTNESS_TEXT)));
                    // Dragging the thumb changes nothing yet.
                    HWND slider = ::GetDlgItem(dialog, IDC_TONE_BRIGHTNESS);
                    ::SendMessageW(slider, TBM_SETPOS, TRUE, 180);
                    ::SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 180), reinterpret_cast<LPARAM>(slider));
                    // Read while the thumb is still held at 180. The engine must keep its old
                    // brightness until the slider is let go.
                    whileDragging = engine->ToneBrightness();
                  })
                  .SetPosition(IDC_TONE_BRIGHTNESS, 150)
                  .Call([&](HWND dialog) { readouts.push_back(TextOf(::GetDlgItem(dialog, IDC_TONE_BRIGHTNESS_TEXT))); })
                  .SetPosition(IDC_TONE_CONTRAST, 90)
                  .SetPosition(IDC_TONE_INDIRECT, 20)
                  .Check(IDC_TONE_HIGH_DYNAMIC_RANGE)
                  .Click(IDCANCEL));
  Command(frame, ID_RENDER_EXPOSURE_CONTROL);
  EXPECT_EQ(positions, (std::vector<int>{100, 50, 100}));
  // Position 150 reads "1.00" and position 100 reads "0.00", so 50 positions make up one unit of
  // brightness.
  EXPECT_EQ(readouts, (std::vector<std::wstring>{L"0.00", L"1.00"}));
  EXPECT_EQ(whileDragging, 0.0f);
  EXPECT_EQ(engine->ToneBrightness(), 0.0f);
  EXPECT_EQ(engine->ToneContrast(), 0.5f);
  EXPECT_EQ(engine->ToneIndirect(), 1.0f);
  // The dialog had ticked the high dynamic range box, so Cancel has to bring back the operator as
  // well as the three numbers.
  EXPECT_EQ(engine->ToneOperator(), 0);
  // Starts at a different value from before, so two failed reads could not pass as equal colours.
  COLORREF after = 1;
  view->ImageDib().GetPixel(12, 9, after);
  EXPECT_EQ(after, before);

  // Locked at start: the tone controls wait for the box to be cleared.
  Photometric()->OxDoc()->ViewSettings().m_toneLocked = true;
  // Both flags start at the opposite of what is expected, so a script that did not run would fail
  // the checks.
  bool enabledLocked = true, enabledCleared = false;
  QueueDialog(DialogScript::ForTemplate(IDD_TONE_OPERATOR)
                  .Call([&](HWND dialog) { enabledLocked = ::IsWindowEnabled(::GetDlgItem(dialog, IDC_TONE_CONTRAST)); })
                  .Check(IDC_TONE_LOCK, 0)
                  .Call([&](HWND dialog) { enabledCleared = ::IsWindowEnabled(::GetDlgItem(dialog, IDC_TONE_STANDARD)); })
                  .SetPosition(IDC_TONE_BRIGHTNESS, 150)
                  .Click(IDOK));
  Command(frame, ID_RENDER_EXPOSURE_CONTROL);
  EXPECT_FALSE(enabledLocked);
  EXPECT_TRUE(enabledCleared);
  // OK stores the result in the document's view settings: position 150 is a brightness of 1.0, and
  // the cleared lock is kept too.
  EXPECT_FLOAT_EQ(Photometric()->OxDoc()->ViewSettings().m_toneBrightness, 1.0f);
  EXPECT_FALSE(Photometric()->OxDoc()->ViewSettings().m_toneLocked);
  ::DestroyWindow(frame->GetSafeHwnd());
}

TEST_F(RenderWindowUseTest, ExposureWithoutARenderJobKeepsTheViewsSettingsOnly) {
  SteppedFrame* frame = Render(SIZE{24, 18}, {}, true, CQuarnCommandContext::interactive_ui, Photometric());
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->OxRender(), nullptr);   // the job ended with the render
  // Nor is there a plug-in whose engine document belongs to the frame's
  // document: nothing to store the settings in.
  CQuarnRenderPlugIn* plugin = frame->SwapRenderPlugIn(nullptr);
  // Remembered so that the check below can tell that the document's settings were left alone while
  // the view's brightness changed.
  const float before = Photometric()->OxDoc()->ViewSettings().m_toneBrightness;
  QueueDialog(DialogScript::ForTemplate(IDD_TONE_OPERATOR).SetPosition(IDC_TONE_BRIGHTNESS, 150).Click(IDOK));
  EXPECT_EQ(RunExposureControl(ViewOf(frame)), 1);
  EXPECT_FLOAT_EQ(frame->OxView()->ToneBrightness(), 1.0f);
  EXPECT_EQ(Photometric()->OxDoc()->ViewSettings().m_toneBrightness, before);
  // The frame gets its plug-in back before it is destroyed.
  frame->SwapRenderPlugIn(plugin);
  // Without a view there is nothing to set, and the result is -1 instead of the 1 that OK gave
  // above.
  EXPECT_EQ(RunExposureControl(nullptr), -1);
  ::DestroyWindow(frame->GetSafeHwnd());
}

// ---- The depth picture

TEST_F(RenderWindowUseTest, TheDepthPictureIsWhiteNearAndBlackWhereNothingWasHit) {
  SteppedFrame* frame = Render(SIZE{48, 36});
  CVantorRenderViewWnd* view = ViewOf(frame);
  Command(frame, ID_RENDER_SHOW_ZBUFFER);
  HWND picture = Picture(frame);
  ASSERT_NE(picture, nullptr);
  auto* window = dynamic_cast<CZBufferWindow*>(CWnd::FromHandlePermanent(picture));
  ASSERT_NE(window, nullptr);
  int white = 0, black = 0;
  const CQuarnUiDib& dib = window->Picture();
  for (int y = 0; y < dib.Height(); ++y)
    for (int x = 0; x < dib.Width(); ++x) {
      COLORREF c = 0;
      dib.GetPixel(x, y, c);
      // A comparison counts as 0 or 1, so these lines tally the pure white and pure black pixels.
      white += c == RGB(255, 255, 255);
      black += c == RGB(0, 0, 0);
      float depth = 0;
      view->OxView()->GetPixelChannels(x, y, nullptr, nullptr, nullptr, nullptr, &depth, nullptr);
      // A negative depth marks a pixel where no object was hit.
      if (depth < 0) {
        EXPECT_EQ(c, RGB(0, 0, 0));
      }
    }
  // Both counts must be above zero, otherwise an all-black picture would satisfy the check in the
  // loop.
  EXPECT_GT(white, 0);
  EXPECT_GT(black, 0);
  // A key takes it away.
  ::PostMessageW(picture, WM_KEYDOWN, VK_SPACE, 0);
  // The key was posted, so it takes effect only when the messages are processed here.
  Host().Wait(0);
  EXPECT_FALSE(::IsWindow(picture));

  // Without an engine view there is nothing to show.
  delete view->DetachOxView();
  Command(frame, ID_RENDER_SHOW_ALPHA);
  EXPECT_EQ(Picture(frame), nullptr);
  ::DestroyWindow(frame->GetSafeHwnd());
}

// ---- Statistics of a stopped render

TEST_F(RenderWindowUseTest, AStoppedRenderKeepsTheCountsTakenAtTheStop) {
  bool pressed = false;
  SteppedFrame* frame = Render(SIZE{48, 36}, [&](SteppedFrame& f) {
    const std::wstring status = Status(&f);
    // The stop comes at the very start of ray tracing, so that pixels are certain to be left over.
    // The flag keeps later reports from sending the key again.
    if (!pressed && status == L"Raytracing (0%)") {
      pressed = true;
      ViewOf(&f)->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    }
  });
  ASSERT_NE(frame, nullptr);
  for (int i = 0; i < 100 && frame->OxView()->IsRaytracing(); ++i) Host().Wait(100);
  ASSERT_TRUE(pressed);
  EXPECT_EQ(Status(frame), L"Raytrace cancelled");
  std::wstring shown;
  QueueDialog(DialogScript::ForTemplate(IDD_RENDER_STATS)
                  .Call([&](HWND dialog) { shown = TextOf(::GetDlgItem(dialog, IDC_RENDER_STATS_TEXT)); })
                  .Click(IDOK));
  Command(frame, ID_RENDER_IMAGE_INFORMATION);
  EXPECT_EQ(shown.rfind(L"Render resolution: 48 x 36\n", 0), 0u) << shown;
  const size_t at = shown.find(L"Number of pixels rendered: ");
  ASSERT_NE(at, std::wstring::npos) << shown;
  int stats[8] = {};
  ASSERT_TRUE(frame->OxView()->GetRenderStatistics(stats));
  // 27 is the length of the label including its last space, so the number is read from right
  // behind it.
  EXPECT_EQ(std::stoi(shown.substr(at + 27)), stats[0]);
  // Fewer pixels than the full 1728 proves that the counts come from the stopped render and not
  // from a finished one.
  EXPECT_LT(stats[0], 48 * 36);
  ::DestroyWindow(frame->GetSafeHwnd());
}

// ---- The view's progress and image

TEST_F(RenderWindowUseTest, ARegionBecomesEngineFractionsCappedAtTheImageEdge) {
  struct Case {
    SIZE client;
    RECT region;
    bool used;
    double x0, y0, x1, y1;
  };
  // Fractions are counted from the bottom left, and 16 pixels are added at the right and the top.
  // In the first row x runs from 20 / 200 = 0.1 to (100 + 16) / 200 = 0.58. Its lower edge is 1 -
  // 60 / 100 = 0.4, and its upper edge 0.9 + 0.16 = 1.06 is cut to 1.0.
  const Case cases[] = {
      {{200, 100}, {20, 10, 100, 60}, true, 0.1, 0.4, 0.58, 1.0},     // the top pushed past the edge
      {{200, 100}, {150, 50, 200, 100}, true, 0.75, 0.0, 1.0, 0.66},  // the right edge reached
      {{200, 100}, {0, 40, 50, 90}, true, 0.0, 0.1, 0.33, 0.76},
      {{0, 100}, {0, 0, 10, 10}, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    double x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    ASSERT_EQ(CQnOxRenderViewWnd::RegionFractions(c.client, c.region, x0, y0, x1, y1), c.used);
    // A view without width cannot be divided by, so the call reports false and its outputs are not
    // looked at.
    if (!c.used) continue;
    EXPECT_DOUBLE_EQ(x0, c.x0);
    EXPECT_DOUBLE_EQ(y0, c.y0);
    EXPECT_DOUBLE_EQ(x1, c.x1);
    EXPECT_DOUBLE_EQ(y1, c.y1);
  }
}

TEST_F(RenderWindowUseTest, ProgressRepaintsAtMostEveryThreeSecondsButAlwaysAtTheEnd) {
  SteppedFrame* frame = Render(SIZE{24, 18});
  CVantorRenderViewWnd* view = ViewOf(frame);
  const HWND v = view->GetSafeHwnd();
  // Each step: time passed, the stage reported, whether the view must be
  // repainted.
  struct Step {
    DWORD after;
    int stage;
    bool repaint;
  };
  // After the first repaint 1000 ms and then 1999 ms more pass, 2999 in all, and nothing is
  // repainted. One more millisecond makes 3000 and repaints. Stage 2 repaints after just 10 ms,
  // because the end does not wait for the interval.
  const Step steps[] = {{3000, 1, true}, {1000, 1, false}, {1999, 1, false}, {1, 1, true}, {10, 2, true}};
  for (const Step& step : steps) {
    // Paints whatever is still pending, so that an update region found after the message can only
    // come from the message.
    view->UpdateWindow();
    ASSERT_FALSE(::GetUpdateRect(v, nullptr, FALSE));
    win32::Clock::Advance(step.after);
    view->SendMessage(WM_QNOX_RENDER_PROGRESS, static_cast<WPARAM>(step.stage), 50);
    EXPECT_EQ(::GetUpdateRect(v, nullptr, FALSE) != FALSE, step.repaint) << step.after << " " << step.stage;
  }
  ::DestroyWindow(frame->GetSafeHwnd());
}

TEST_F(RenderWindowUseTest, MeshEdgesAreDrawnIntoTheImage) {
  std::vector<COLORREF> pixels[2];
  for (const bool edges : {false, true}) {
    LX_ModelRenderSettings settings = doc->Properties().RenderSettings();
    settings.m_bRenderMeshEdges = edges;
    // The setting has to be in the document before the render starts, as each pass renders the
    // scene anew.
    ASSERT_TRUE(doc->Properties().SetRenderSettings(settings));
    SteppedFrame* frame = Render(SIZE{48, 36});
    ASSERT_NE(frame, nullptr);
    const CQuarnDib& dib = ViewOf(frame)->ImageDib();
    ASSERT_TRUE(dib.HasBitmap());
    for (int y = 0; y < dib.Height(); ++y)
      for (int x = 0; x < dib.Width(); ++x) {
        COLORREF c = 0;
        dib.GetPixel(x, y, c);
        // The flag serves as the index: 0 holds the plain image and 1 the one with edges.
        pixels[edges].push_back(c);
      }
    ::DestroyWindow(frame->GetSafeHwnd());
  }
  ASSERT_EQ(pixels[0].size(), pixels[1].size());
  int differing = 0;
  for (size_t i = 0; i < pixels[0].size(); ++i) differing += pixels[0][i] != pixels[1][i];
  EXPECT_GT(differing, 0);
  EXPECT_LT(differing, static_cast<int>(pixels[0].size()) / 2);   // wires, not a different image
}

// ---- Alpha and depth pictures of a made engine image

// Writes an engine image file of w x h pixels (row 0 at the bottom) with a
// grey colour and the given alpha and depth per pixel.
bool WriteEngineImage(const std::string& path, int w, int h, const std::vector<float>& alpha,
                      const std::vector<float>& depth) {
  // The whole file is put together in memory first, because its last four bytes are a checksum
  // over everything before them.
  std::vector<unsigned char> bytes;
  auto u32 = [&](uint32_t v) {
    // Lowest byte first, whatever the byte order of the machine.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  auto f32 = [&](float f) {
    uint32_t v = 0;
    // Copies the bits of the float unchanged. A cast would convert the value to an integer
    // instead.
    std::memcpy(&v, &f, 4);
    u32(v);
  };
  auto tag = [](const char* t) {
    // The first letter goes into the lowest byte, so that u32 writes the four letters in reading
    // order.
    return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 |
           uint32_t(uint8_t(t[3])) << 24;
  };
  for (char c : std::string("OX3IMAGE")) bytes.push_back(static_cast<unsigned char>(c));
  for (uint32_t v : {1u, uint32_t(w), uint32_t(h), 3u}) u32(v);
  u32(0);
  for (float f : {0.0f, 0.5f, 1.0f}) f32(f);
  for (const char* t : {"DRCT", "ALPH", "DPTH"}) {
    u32(tag(t));
    // The colour channel has three floats per pixel and the other two have one. Two letters are
    // compared because "DPTH" begins with D as well.
    u32(t[0] == 'D' && t[1] == 'R' ? 3 : 1);
    u32(1);
  }
  // The channels follow one another as whole planes, in the order of the table above: all colours,
  // then all alphas, then all depths. Alpha and depth must therefore hold exactly w * h values
  // each.
  for (int i = 0; i < w * h * 3; ++i) f32(0.5f);
  for (float a : alpha) f32(a);
  for (float d : depth) f32(d);
  // A CRC-32 worked out bit by bit: it starts with all bits set and is written inverted. The term
  // in brackets is all ones when the lowest bit is set and zero otherwise, which takes the place
  // of a branch.
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  u32(~crc);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed first, even after a short write. A failing close counts as a failure too,
  // since buffered data may be written only then.
  return std::fclose(f) == 0 && written;
}

TEST_F(RenderWindowUseTest, AlphaAndDepthPicturesShowTheEngineChannelsAsGreyLevels) {
  // Every row repeats four pixels: near, far, missed, near; the alpha of
  // each alongside.
  const float alphaPattern[4] = {1.5f, -0.5f, 0.5f, 1.0f};
  struct Case {
    const char* name;
    int mode;
    float depth[4];
    int grey[4];
  };
  // Depth goes from white at the nearest to black at the farthest: 2 gives 255, 5 gives 0, and the
  // missed pixel is black. With a single depth there is no range to spread, and everything is
  // black. Alpha is held between 0 and 1 first, so 1.5 gives 255 and -0.5 gives 0, while 0.5 * 255
  // = 127.5 is cut to 127.
  const Case cases[] = {
      {"two depths", CZBufferWindow::depth_mode, {2, 5, -1, 2}, {255, 0, 0, 255}},
      {"one depth", CZBufferWindow::depth_mode, {3, 3, -1, 3}, {0, 0, 0, 0}},
      {"alpha", CZBufferWindow::alpha_mode, {2, 5, -1, 2}, {255, 0, 127, 255}},
  };
  // A normal render comes first, because it supplies the view, its size and the engine document
  // that the made image needs.
  SteppedFrame* frame = Render(SIZE{48, 36});
  ASSERT_NE(frame, nullptr);
  CVantorRenderViewWnd* view = ViewOf(frame);
  const int w = view->ImageDib().Width(), h = view->ImageDib().Height();
  COx3Doc* engineDoc = view->OxView()->Document();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> alpha, depth;
    for (int i = 0; i < w * h; ++i) {
      // i % w is the column, so the pattern begins anew in every row, whatever the width.
      alpha.push_back(alphaPattern[i % w % 4]);
      depth.push_back(c.depth[i % w % 4]);
    }
    const std::string file = Home() + "/made.oxi";
    // The file is written through the native path and read back through the Windows form of the
    // same folder.
    ASSERT_TRUE(WriteEngineImage(file, w, h, alpha, depth));
    auto* made = new COx3View(engineDoc, L"made");
    ASSERT_EQ(made->ReadImageFile((HomeWindowsPath() + L"\\made.oxi").c_str(), 1), 1);
    // Puts the made image in the place of the rendered one, so that the picture window reads its
    // channels. The test does not delete it.
    view->SetOxView(made, true);
    auto* window = new CZBufferWindow(frame, view);   // deletes itself once its window is gone
    window->SetMode(c.mode);
    ASSERT_TRUE(window->Show());
    const CQuarnUiDib& dib = window->Picture();
    ASSERT_EQ(dib.Width(), w);
    ASSERT_EQ(dib.Height(), h);
    const BYTE* bits = dib.FindDIBBits();
    // The first and the last row suffice, as all rows are alike, and eight columns cover the
    // pattern twice. Rows are found with WidthInBytes, which includes any padding at their end.
    for (int y : {0, h - 1})
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(bits[y * dib.WidthInBytes() + x * (dib.BitsPerPixel() / 8)], c.grey[x % 4]) << x << "," << y;
    ::DestroyWindow(window->GetSafeHwnd());
  }
  ::DestroyWindow(frame->GetSafeHwnd());
}

}  // namespace
