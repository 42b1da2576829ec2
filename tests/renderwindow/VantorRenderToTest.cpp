// Rendering without a window: the render-to command's prompts and errors,
// real renders of a small scene into image files and onto the clipboard,
// the hand-over when the DIB cannot be had, Esc, too little memory, and the
// engine's status callback with the messages that end the command's wait.
#include <QuarnSdk.h>
#include <win32/clipboard.h>
#include <win32/clock.h>
#include <win32/gdi.h>
#include <win32/memory.h>
#include <win32/paths.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "VantorTest.h"
#include "core/VantorStaticSetUp.h"
#include "renderwindow/VantorRenderTo.h"

namespace {

// The command's work behind a command of the test's own, for a host
// without the product's render plug-ins (and so without their commands).
class CTestRenderToCommand : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override {
    LX_UUID id{};
    LX_UuidFromString(L"5E1A0C07-2B1D-4C3E-8A11-9F0D6B2C4E71", id);
    return id;
  }
  const wchar_t* EnglishName() const override { return L"TestRenderTo"; }
  result RunCommand(const CQuarnCommandContext& context) override { return TheVantorRenderTo().Run(context); }
};

class RenderToTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    TheVantorRenderTo().Reset();
    if (LoaderTypes().empty()) return;
    ASSERT_NE(Host().NewDocument(), nullptr);
    ASSERT_TRUE(Host().SetDefaultRenderApp(Raytrace()->PlugInID()));
    ASSERT_TRUE(Host().RunScript(L"_Box Name=Block -1,-1,0 1,1,2 "
                                 L"_PointLight Name=Lamp Watts=100 4,-6,6 "
                                 L"_SetView Camera=6,-8,5 Target=0,0,1 Lens=35 Size=80,60 _Enter",
                                 0));
  }
  void TearDown() override {
    TheVantorRenderTo().Reset();
    win32::FailBitmapCreationAfter(-1);
    win32::ReportPhysicalMemory(0);
    COx3Base::FailAllocation(0);
    COx3Base::FailThreadStartsAfter(-1);
    CQuarnDib::FailEncodingAfter(0);
    win32::ReportFreeAddressSpace(0);
    VantorTest::TearDown();
  }

  // Runs the command with the input: its command-line form, or the form of
  // the person at the screen.
  static CQuarnCommand::result RenderTo(const std::wstring& input, bool scriptForm = true) {
    return Host().ExecuteCommand(((scriptForm ? L"-_VantorRenderTo " : L"_VantorRenderTo ") + input).c_str());
  }
  std::wstring File(const char* name) const { return win32::ToWindowsPath(Home() + "/" + name); }
  static std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }
  static CVantorRenderWithoutWindow& Renderer() { return TheVantorRenderTo().m_Renderer; }

  // The picture in an image file: its size and whether any pixel is not black.
  struct Picture {
    int width = 0, height = 0;
    bool lit = false;
    std::vector<BYTE> bytes;
  };
  static Picture Read(const std::wstring& file) {
    Picture p;
    CQuarnDib dib;
    if (dib.ReadFromFile(file.c_str()) != 1) return p;
    p.width = dib.Width();
    p.height = dib.Height();
    p.bytes.assign(dib.FindDIBBits(), dib.FindDIBBits() + static_cast<size_t>(dib.WidthInBytes()) * p.height);
    for (BYTE b : p.bytes) p.lit = p.lit || b != 0;
    return p;
  }
  static bool ClipboardHoldsAPicture() {
    if (!OpenClipboard(nullptr)) return false;
    const bool has = IsClipboardFormatAvailable(CF_DIB) != FALSE;
    CloseClipboard();
    return has;
  }

};

TEST_F(RenderToTest, RendersTheActiveViewToFilesAndTheClipboard) {
  // From a script: the wait leaves the commands that follow to run.
  const std::wstring first = File("first.bmp");
  ASSERT_TRUE(Host().RunScript((L"-_VantorRenderTo _File " + Quoted(first) + L" 48 40 _ListPlugIns").c_str()));
  EXPECT_TRUE(HistoryHas(L"Command: _ListPlugIns"));
  EXPECT_TRUE(HistoryHas(L"Rendered image saved to file \"" + first + L"\""));
  EXPECT_TRUE(HistoryHas(L"Render status: Completed"));
  EXPECT_FALSE(HistoryHas(L"clipboard"));
  Picture picture = Read(first);
  EXPECT_EQ(picture.width, 48);
  EXPECT_EQ(picture.height, 40);
  EXPECT_TRUE(picture.lit);
  // The run's engine objects went with it; its default light too.
  EXPECT_EQ(Renderer().OxView(), nullptr);
  EXPECT_EQ(Renderer().TemporaryLight(), nullptr);

  // Enter everywhere: the last destination, file and size.
  std::remove(win32::ToLinuxPath(first).c_str());
  Host().ClearCommandHistory();
  ASSERT_EQ(RenderTo(L"_Enter _Enter _Enter _Enter"), CQuarnCommand::success);
  EXPECT_TRUE(HistoryHas(L"Rendered image saved to file \"" + first + L"\""));
  EXPECT_EQ(Read(first).width, 48);

  // Both: a new file and the clipboard.
  const std::wstring both = File("both.png");
  Host().ClearCommandHistory();
  ASSERT_EQ(RenderTo(L"_Both " + Quoted(both) + L" 64 32"), CQuarnCommand::success);
  EXPECT_TRUE(HistoryHas(L"Rendered image copied to Windows clipboard"));
  EXPECT_TRUE(HistoryHas(L"Rendered image saved to file \"" + both + L"\""));
  EXPECT_EQ(Read(both).width, 64);
  EXPECT_TRUE(ClipboardHoldsAPicture());

  // The clipboard at the view's size; the sizes asked for stay the defaults.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  Host().ClearCommandHistory();
  ASSERT_EQ(RenderTo(L"_Clipboard _ViewportResolution"), CQuarnCommand::success);
  EXPECT_TRUE(HistoryHas(L"Rendered image copied to Windows clipboard"));
  EXPECT_FALSE(HistoryHas(L"saved to file"));
  EXPECT_TRUE(ClipboardHoldsAPicture());
  EXPECT_EQ(Renderer().Image().Width(), 80);
  EXPECT_EQ(Renderer().Image().Height(), 60);
  EXPECT_EQ(TheVantorRenderTo().m_nWidth, 64);
  EXPECT_EQ(TheVantorRenderTo().m_nHeight, 32);
  EXPECT_TRUE(TheVantorRenderTo().m_bUseViewportResolution);
}

TEST_F(RenderToTest, TheHandOverGivesTheSameImageWhenTheDibCannotBeHad) {
  const std::wstring direct = File("direct.bmp"), handedOver = File("handover.bmp");
  ASSERT_EQ(RenderTo(L"_File " + Quoted(direct) + L" 48 40"), CQuarnCommand::success);
  win32::FailBitmapCreationAfter(1);
  ASSERT_EQ(RenderTo(L"_File " + Quoted(handedOver) + L" 48 40"), CQuarnCommand::success);
  win32::FailBitmapCreationAfter(-1);
  EXPECT_EQ(Renderer().OxView(), nullptr);

  // Both ways convert the engine's colours alike: the same image, byte for
  // byte.
  const Picture a = Read(direct), b = Read(handedOver);
  ASSERT_FALSE(a.bytes.empty());
  EXPECT_TRUE(a.lit);
  EXPECT_EQ(a.bytes, b.bytes);
}

TEST_F(RenderToTest, EscapeWhileRenderingWritesNothing) {
  const std::wstring file = File("escaped.bmp");
  EXPECT_EQ(RenderTo(L"_File " + Quoted(file) + L" 48 40 !"), CQuarnCommand::cancel);
  EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(HistoryHas(L"Rendered image"));
  EXPECT_EQ(Renderer().OxView(), nullptr);
  // The wait switched the cursor's coordinates off and back on, on this way
  // out as on the next.
  auto coordinates = [] { return QuarnApp().AppSettings().AppearanceSettings(false).m_show_cursor_coordinates; };
  EXPECT_EQ(coordinates(), 1);

  // A later run is not ended by what the stopped one reported.
  ASSERT_EQ(RenderTo(L"_File " + Quoted(file) + L" 48 40"), CQuarnCommand::success);
  EXPECT_EQ(Read(file).width, 48);
  EXPECT_EQ(coordinates(), 1);
}

// A rendered image that does not reach a destination says which; the
// other destination still gets it.
TEST_F(RenderToTest, AnImageThatMissesADestinationSaysWhich) {
  // A folder already has the file's name.
  const std::wstring unwritable = File("taken.bmp");
  ASSERT_TRUE(std::filesystem::create_directory(win32::ToLinuxPath(unwritable)));
  const std::wstring fileLine =
      L"Unable to save the rendered image to file \"" + unwritable + L"\": access is denied.\n";
  const std::wstring clipboardLine = L"Unable to copy the rendered image to the clipboard\n";
  struct Case {
    const char* name;
    std::wstring input;
    bool clipboardHeld;   // by another program
    CQuarnCommand::result result;
    std::wstring said, notSaid;
  };
  const Case cases[] = {
      {"a file that cannot be written", L"_File " + Quoted(unwritable) + L" 48 40", false, CQuarnCommand::failure,
       fileLine, L"Rendered image"},
      {"both, the file cannot be written", L"_Both " + Quoted(unwritable) + L" 48 40", false,
       CQuarnCommand::success, fileLine, L"saved to file"},
      {"the clipboard held by another program", L"_Clipboard 48 40", true, CQuarnCommand::failure, clipboardLine,
       L"Rendered image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host().ClearCommandHistory();
    std::promise<void> opened, release;
    std::thread holder;
    if (c.clipboardHeld) {
      holder = std::thread([&] {
        const BOOL open = OpenClipboard(nullptr);
        opened.set_value();
        release.get_future().wait();
        if (open) CloseClipboard();
      });
      opened.get_future().wait();
    }
    EXPECT_EQ(RenderTo(c.input), c.result);
    if (holder.joinable()) {
      release.set_value();
      holder.join();
    }
    EXPECT_TRUE(HistoryHas(c.said)) << History();
    EXPECT_FALSE(HistoryHas(c.notSaid)) << History();
    EXPECT_FALSE(HistoryHas(L"Unable to create render bitmap"));
  }
}

// A render the machine has no memory for says so and is no cancel: refused
// before it starts when the machine or what is left of the process's
// address space is too small for the picture, ended when the engine runs
// out of memory for its pixels, and told when the picture cannot be
// encoded for its file.
TEST_F(RenderToTest, NotEnoughMemorySaysHowLargeAnImageItWasFor) {
  struct Case {
    const char* name;
    ULONGLONG machine;       // 0: the real machine
    ULONGLONG addressSpace;  // free address space; 0: the real process's
    bool engineRunsOut;      // the engine's pixel buffers cannot be had
    bool encodingFails;      // no memory to encode the picture for its file
    std::wstring input;
    CQuarnCommand::result result;
    const wchar_t* said;
    bool rendered;           // a render was started
  };
  const std::wstring file = Quoted(File("memory.png"));
  const Case cases[] = {
      {"fits", 1 << 20, 1 << 20, false, false, L"_Clipboard 48 40", CQuarnCommand::success,
       L"Rendered image copied to Windows clipboard", true},
      {"too large for the machine", 1 << 20, 0, false, false, L"_Clipboard 640 480", CQuarnCommand::failure,
       L"There is not enough memory for a 640 x 480 image.\n", false},
      {"too large for the address space left", 0, 1 << 20, false, false, L"_File " + file + L" 640 480",
       CQuarnCommand::failure, L"There is not enough memory for a 640 x 480 image.\n", false},
      {"the engine runs out", 0, 0, true, false, L"_Clipboard 48 40", CQuarnCommand::failure,
       L"There is not enough memory for a 48 x 40 image.\n", true},
      {"the picture cannot be encoded", 0, 0, false, true, L"_File " + file + L" 48 40", CQuarnCommand::failure,
       L"There is not enough memory for a 48 x 40 image.\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host().ClearCommandHistory();
    win32::ReportPhysicalMemory(c.machine);
    win32::ReportFreeAddressSpace(c.addressSpace);
    if (c.engineRunsOut)
      headless::ScriptedUser::OnEvent(Ox3ReportEventName(200), headless::ScriptedUser::FireCount(Ox3ReportEventName(200)) + 1,
                                      [] { COx3Base::FailAllocation(1); });
    if (c.encodingFails) CQuarnDib::FailEncodingAfter(1);
    EXPECT_EQ(RenderTo(c.input), c.result);
    COx3Base::FailAllocation(0);
    CQuarnDib::FailEncodingAfter(0);
    EXPECT_TRUE(HistoryHas(c.said)) << History();
    EXPECT_FALSE(HistoryHas(L"Unable to")) << History();
    EXPECT_EQ(HistoryHas(L"Render status"), c.rendered) << History();
    EXPECT_EQ(Renderer().OxView(), nullptr);
    EXPECT_EQ(GetFileAttributesW(File("memory.png").c_str()), INVALID_FILE_ATTRIBUTES);
  }
}

// The engine's render workers alive now.
int RenderWorkers() {
  int count = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name == kOx3WorkerThreadName) ++count;
  }
  return count;
}

// The ways a person renders the active view (80 x 60), each a command:
// render-to, the render window, a region of it in the window and a region
// rendered into the view itself.
struct RenderPath {
  const char* name;
  std::wstring command;
  const wchar_t* done;   // the line of a finished render
};

std::vector<RenderPath> RenderPaths(const std::wstring& file) {
  return {
      {"render-to", L"-_VantorRenderTo _File \"" + file + L"\" 80 60", L"Rendered image saved to file"},
      {"the render window", L"-_Render", L"Rendering finished."},
      {"a region in the render window", L"-_RenderWindow Window=Yes 10,10 70,50", L"Rendering finished."},
      {"a region in the view", L"-_RenderWindow Window=No 10,10 70,50", L"Rendering finished."},
  };
}

// The render windows a path left open.
void CloseRenderWindows() {
  for (CQuarnSdkRenderFrame* frame : CQuarnSdkRenderFrame::OpenFrames())
    if (::IsWindow(frame->GetSafeHwnd())) frame->DestroyWindow();
}

// What a failed render leaves: one line that says why, the command failed,
// no window and no host text about the render.
void ExpectEndedWith(const std::wstring& history, CQuarnCommand::result result, const wchar_t* why) {
  EXPECT_EQ(result, CQuarnCommand::failure);
  EXPECT_NE(history.find(why), std::wstring::npos) << history;
  for (const wchar_t* other : {L"Rendering finished.", L"Rendering failed.", L"Rendering cancelled."})
    EXPECT_EQ(history.find(other), std::wstring::npos) << history;
  EXPECT_TRUE(CQuarnSdkRenderFrame::OpenFrames().empty());
}

// A render the system has no room for threads for (an address-space or a
// process limit) says why and ends only its command, on every path; with
// room for some of its workers it renders on them (render-to's picture is
// the same), and without a limit on one per processor.
TEST_F(RenderToTest, ARenderWithoutRoomForItsThreadsSaysWhyAndEndsOnlyTheCommand) {
  struct Case {
    const char* name;
    int threadStarts;   // the engine threads the system has room for; -1 no limit
    bool renders;
    int workers;        // seen rendering; 0 for no render
  };
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const Case cases[] = {
      {"no raytrace thread", 0, false, 0},
      {"no worker", 1, false, 0},
      {"one worker", 2, true, 1},
      {"no limit", -1, true, cores},
  };
  const std::wstring file = File("threads.bmp");
  for (const RenderPath& path : RenderPaths(file)) {
    std::vector<BYTE> image;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(path.name) + ", " + c.name);
      Host().ClearCommandHistory();
      std::remove(win32::ToLinuxPath(file).c_str());
      std::atomic<int> workers{0};
      const std::wstring progress = Ox3ReportEventName(1);
      headless::ScriptedUser::OnEvent(progress, headless::ScriptedUser::FireCount(progress) + 1,
                                      [&workers] { workers = RenderWorkers(); });
      COx3Base::FailThreadStartsAfter(c.threadStarts);
      const CQuarnCommand::result result = Host().ExecuteCommand(path.command.c_str());
      COx3Base::FailThreadStartsAfter(-1);
      if (c.renders) {
        EXPECT_EQ(result, CQuarnCommand::success);
        EXPECT_TRUE(HistoryHas(path.done)) << History();
      } else {
        ExpectEndedWith(History(), result, L"There is not enough memory for a 80 x 60 image.\n");
      }
      EXPECT_EQ(workers.load(), c.workers);
      EXPECT_EQ(Renderer().OxView(), nullptr);
      CloseRenderWindows();
      const Picture picture = Read(file);
      if (picture.width == 0) continue;
      // Fewer workers, the same image.
      if (!image.empty()) EXPECT_EQ(picture.bytes, image);
      image = picture.bytes;
    }
  }
}

// On every path a picture the machine has no memory for is refused before
// the render starts, and one the engine runs out of memory for ends the
// render there; either says so and fails the command.
TEST_F(RenderToTest, EveryPathSaysWhenThereIsNoMemoryForItsPicture) {
  for (const RenderPath& path : RenderPaths(File("memory.bmp"))) {
    for (const bool engineRunsOut : {false, true}) {
      SCOPED_TRACE(std::string(path.name) + (engineRunsOut ? ", the engine runs out" : ", too large"));
      Host().ClearCommandHistory();
      const int started = headless::ScriptedUser::FireCount(Ox3ReportEventName(3));
      if (engineRunsOut) {
        headless::ScriptedUser::OnEvent(Ox3ReportEventName(200),
                                        headless::ScriptedUser::FireCount(Ox3ReportEventName(200)) + 1,
                                        [] { COx3Base::FailAllocation(1); });
      } else {
        win32::ReportFreeAddressSpace(64 * 1024);
      }
      const CQuarnCommand::result result = Host().ExecuteCommand(path.command.c_str());
      COx3Base::FailAllocation(0);
      win32::ReportFreeAddressSpace(0);
      ExpectEndedWith(History(), result, L"There is not enough memory for a 80 x 60 image.\n");
      EXPECT_EQ(headless::ScriptedUser::FireCount(Ox3ReportEventName(3)) - started, engineRunsOut ? 1 : 0);
      EXPECT_EQ(GetFileAttributesW(File("memory.bmp").c_str()), INVALID_FILE_ATTRIBUTES);
      CloseRenderWindows();
    }
  }
}

// Input that ends the command before anything is rendered.
struct PromptCase {
  const char* name;
  const wchar_t* input;
  CQuarnCommand::result result;
  const wchar_t* printed;
};

class RenderToPromptTest : public RenderToTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(RenderToPromptTest, EndsBeforeRendering) {
  const PromptCase& c = GetParam();
  EXPECT_EQ(RenderTo(c.input), c.result);
  if (*c.printed) {
    EXPECT_TRUE(HistoryHas(c.printed)) << History();
  }
  EXPECT_FALSE(HistoryHas(L"Render status"));
  EXPECT_EQ(Renderer().OxView(), nullptr);
  EXPECT_FALSE(Renderer().Image().HasBitmap());
}

INSTANTIATE_TEST_SUITE_P(
    Input, RenderToPromptTest,
    ::testing::Values(PromptCase{"CancelAtDestination", L"!", CQuarnCommand::cancel, L""},
                      PromptCase{"CancelAtFileName", L"_File !", CQuarnCommand::cancel, L""},
                      PromptCase{"NoFileName", L"_File _Enter", CQuarnCommand::failure,
                                 L"No file name was given for the rendered image; nothing was rendered.\n"},
                      PromptCase{"CancelAtWidth", L"_File \"x.bmp\" !", CQuarnCommand::cancel, L""},
                      PromptCase{"WidthAboveTheLimit", L"_Clipboard 10001", CQuarnCommand::cancel, L"out of range"},
                      PromptCase{"HeightAboveTheLimit", L"_Clipboard 64 10001", CQuarnCommand::cancel,
                                 L"out of range"},
                      PromptCase{"NoHeight", L"_Clipboard 64 0", CQuarnCommand::cancel, L"out of range"},
                      // A file that could not be written after the render
                      // is refused before it.
                      PromptCase{"MissingFolder", L"_File \"Z:\\no such folder\\x.bmp\" 48 40",
                                 CQuarnCommand::failure, L"The folder \"Z:\\no such folder\" does not exist.\n"},
                      PromptCase{"MissingFolderForBoth", L"_Both \"Z:\\no such folder\\x.bmp\" 48 40",
                                 CQuarnCommand::failure, L"The folder \"Z:\\no such folder\" does not exist.\n"}),
    [](const auto& info) { return info.param.name; });

TEST_F(RenderToTest, MissingViewAndEngineDocumentAreReported) {
  // Command-line form: on the command line.
  Host().CloseDocument();
  EXPECT_EQ(RenderTo(L"_Clipboard 48 40"), CQuarnCommand::failure);
  EXPECT_TRUE(HistoryHas(L"Can't find active Quarn view\n"));
  // The person at the screen: the error box.
  EXPECT_EQ(RenderTo(L"_Clipboard 48 40", false), CQuarnCommand::failure);
  auto boxes = Shown(headless::ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Vantor Render To");
  EXPECT_EQ(boxes[0].text, L"Can't find active Quarn view");
  EXPECT_EQ(boxes[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));

  ASSERT_NE(Host().NewDocument(), nullptr);
  Raytrace()->DeleteOxDoc();
  EXPECT_EQ(RenderTo(L"_Clipboard 48 40"), CQuarnCommand::failure);
  EXPECT_TRUE(HistoryHas(L"Can't find active Vantor document\n"));
}

TEST_F(RenderToTest, ThePersonAtTheScreenChoosesTheFileInTheSaveDialog) {
  headless::ScriptedUser::QueueFileCancel();
  EXPECT_EQ(RenderTo(L"_File", false), CQuarnCommand::cancel);
  ASSERT_EQ(Shown(headless::ShownKind::SaveFile).size(), 1u);

  // A name without an image extension gets the chosen type's.
  headless::ScriptedUser::QueueFileAnswer(File("picked"));
  ASSERT_EQ(RenderTo(L"_File 48 40", false), CQuarnCommand::success);
  EXPECT_EQ(Read(File("picked.bmp")).width, 48);
}

class RenderToWithoutPlugInsTest : public RenderToTest {
 protected:
  std::vector<int> LoaderTypes() const override { return {}; }
};

TEST_F(RenderToWithoutPlugInsTest, NoPlugInIsReported) {
  ASSERT_NE(Host().NewDocument(), nullptr);
  CTestRenderToCommand command;
  EXPECT_EQ(Host().ExecuteCommand(L"-_TestRenderTo _Clipboard 48 40"), CQuarnCommand::failure);
  EXPECT_TRUE(HistoryHas(L"Can't find active Vantor plug-in\n"));
}

// The engine's status callback, called as the engine would.
TEST_F(RenderToTest, StatusLinesAndTheMessagesThatEndTheWait) {
  CVantorRenderWithoutWindow renderer;
  auto taken = [](UINT message) {
    MSG msg{};
    int n = 0;
    while (PeekMessageW(&msg, nullptr, message, message, PM_REMOVE)) ++n;
    return n;
  };
  Host().ClearCommandHistory();
  EXPECT_EQ(CVantorRenderWithoutWindow::RenderToStatus(202, 1.0, &renderer), 1);
  EXPECT_EQ(CVantorRenderWithoutWindow::RenderToStatus(1, 0.25, &renderer), 1);  // too soon after
  win32::Clock::Advance(3001);
  EXPECT_EQ(CVantorRenderWithoutWindow::RenderToStatus(1, 0.4, &renderer), 1);
  EXPECT_EQ(CVantorRenderWithoutWindow::RenderToStatus(1, 0.5, &renderer), 1);  // too soon after
  EXPECT_EQ(History(), L"Render status: Screen grid (100%)\nRender status: Raytracing (40%)\n");
  EXPECT_EQ(taken(g_uRenderToCompleteMsg) + taken(g_uRenderToStoppedMsg), 0);

  EXPECT_EQ(CVantorRenderWithoutWindow::RenderToStatus(2, 1.0, &renderer), 1);  // always printed
  EXPECT_TRUE(HistoryHas(L"Render status: Completed\n"));
  EXPECT_EQ(taken(g_uRenderToCompleteMsg), 1);
  EXPECT_EQ(CVantorRenderWithoutWindow::RenderToStatus(-1, 0.5, &renderer), 1);
  EXPECT_EQ(CVantorRenderWithoutWindow::RenderToStatus(-2, 0.0, &renderer), 1);
  EXPECT_EQ(taken(g_uRenderToStoppedMsg), 2);
  EXPECT_EQ(taken(g_uRenderToCompleteMsg), 0);
}

}  // namespace
