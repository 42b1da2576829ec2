// The render window driven through quarn as a person would: the scripts in
// tests/renderwindow/scripts render the example scene into a window and
// save, copy, print, zoom, pause, stop and adjust its image and pick points
// on it. The files they
// write are checked with ImageMagick's identify and compare.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

std::string Script(const std::string& name) { return std::string(RENDER_WINDOW_SCRIPTS) + "/" + name; }

class HostProgramRenderWindowTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  // Runs quarn in the test's folder on the example scene and the scripts
  // (or commands after -c).
  QuarnRun Run(const std::vector<std::string>& steps) const {
    return Quarn(VANTOR_PLUGIN_FOLDER, {EXAMPLE_SCENE}, steps);
  }

  double Mean(const std::string& file) const { return PictureValue(Path(file), "mean"); }
  double Pixel(const std::string& file, int x, int y) const {
    return PictureValue(Path(file), "p{" + std::to_string(x) + "," + std::to_string(y) + "}.r");
  }
  double Maximum(const std::string& file) const { return PictureValue(Path(file), "maxima.r"); }
  double Minimum(const std::string& file) const { return PictureValue(Path(file), "minima.r"); }
  std::string Read(const std::string& file) const { return ReadText(Path(file)); }
};

TEST_F(HostProgramRenderWindowTest, TheImageIsSavedCopiedAndPrintedAndTheSaveQuestionRemembersItsAnswer) {
  ASSERT_EQ(mkdir(Path("saved").c_str(), 0755), 0);
  const QuarnRun run = Run({Script("save-copy-print.qs")});
  ASSERT_EQ(run.exit_code, 0) << run.output;

  for (const char* file : {"saved/image.png", "saved/image.jpg", "image.bmp", "image.tga", "clipboard.png"})
    EXPECT_EQ(Size(file), "160x120") << file;
  for (const char* file : {"image.bmp", "image.tga", "clipboard.png"})
    EXPECT_EQ(Differing("saved/image.png", file), "0") << file;
  EXPECT_EQ(Size("job1-page1.png"), "850x1100");
  // The image is in the middle of the page; the corners stay white.
  EXPECT_GT(Pixel("job1-page1.png", 0, 0), 0.99);
  EXPECT_LT(Pixel("job1-page1.png", 425, 700), 0.99);

  // The second save dialog starts where the first one saved.
  const size_t second = run.Where("Save file dialog \"Save Image\" in");
  ASSERT_NE(second, std::string::npos) << run.output;
  EXPECT_NE(run.output.find("saved\" answer", run.output.find("Save file dialog", second + 1)), std::string::npos)
      << run.output;
  EXPECT_TRUE(run.Has(": image.jpg\n")) << run.output;
  // The second window asked and was told not to ask again; the third did
  // not ask.
  const size_t asked = run.Where("Log: Dialog 135 \"Rendering Finished\" -> 7");
  ASSERT_NE(asked, std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Dialog 135", asked + 20), std::string::npos) << run.output;

  // The next run remembers: its window closes without the question.
  const QuarnRun next = Run({"-c", "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" -_RenderSettings Width=40 "
                                   "Height=30 _Enter _Render -_UseRenderWindow _Close -_ScriptedUser _Log"});
  ASSERT_EQ(next.exit_code, 0) << next.output;
  EXPECT_FALSE(next.Has("Dialog 135")) << next.output;
  EXPECT_TRUE(next.Has("The render window is closed.")) << next.output;
}

TEST_F(HostProgramRenderWindowTest, ExitClosesTheOpenWindowsWithTheSaveQuestionAnsweredFromTheQueue) {
  const std::string render =
      "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" -_RenderSettings Width=40 Height=30 _Enter _Render ";
  const QuarnRun run = Run({"-c", render + "-_ScriptedUser _Dialog 135 Check=1023 Click=2 _Enter _Exit"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  // The answer "Don't ask again" was taken at the exit: the next run does
  // not ask.
  const QuarnRun next = Run({"-c", render + "-_UseRenderWindow _Close -_ScriptedUser _Log"});
  ASSERT_EQ(next.exit_code, 0) << next.output;
  EXPECT_FALSE(next.Has("Dialog 135")) << next.output;
}

TEST_F(HostProgramRenderWindowTest, AWindowIsLookedAtPausedAndStopped) {
  const QuarnRun run = Run({Script("pause-zoom-depth.qs")});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Render resolution: 160 x 120\nRender time: ")) << run.output;
  EXPECT_TRUE(run.Has("Screen grid memory: ")) << run.output;
  EXPECT_TRUE(run.Has("(2:1): Unnamed-")) << run.output;
  EXPECT_TRUE(run.Has("(1:1): Unnamed-")) << run.output;

  // The depth picture: the nearest hit white, the sky black.
  EXPECT_EQ(Size("zbuffer.png"), "160x120");
  EXPECT_DOUBLE_EQ(Maximum("zbuffer.png"), 1.0);
  EXPECT_DOUBLE_EQ(Minimum("zbuffer.png"), 0.0);
  EXPECT_NE(Differing("zbuffer.png", "image.png"), "0");   // a key took the picture away
  // Each snapshot names what it shows as the person sees it.
  EXPECT_TRUE(run.Has("Snapshot of the picture laid over the render window \"Vantor Raytrace 2.0 (1:1): Unnamed-"))
      << run.output;
  EXPECT_TRUE(run.Has("Snapshot of the render window \"Vantor Raytrace 2.0 (1:1): Unnamed-")) << run.output;
  EXPECT_FALSE(run.Has("CZBufferWindow")) << run.output;

  // Paused and resumed: completed, the pause dialog seen; paused and
  // cancelled, and stopped with Esc: cancelled, with a partial image.
  const size_t resumed = run.Where("Log: Dialog 13049 \"Vantor Render Paused\" -> 1");
  ASSERT_NE(resumed, std::string::npos) << run.output;
  EXPECT_NE(run.output.rfind("Status: Completed", resumed), std::string::npos) << run.output;
  const size_t cancelled = run.output.find("Status: Raytrace cancelled", resumed);
  ASSERT_NE(cancelled, std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Status: Raytrace cancelled", cancelled + 1), std::string::npos) << run.output;

  // The render stopped at its first report of tiles shows the rows
  // rendered by then (tile by tile from the bottom) as the complete render
  // shows them, all but the edges a second look would refine; the rest of
  // the image is black.
  EXPECT_EQ(Size("partial.png"), "400x300");
  const std::vector<unsigned char> partial = PictureRgb(Path("partial.png"));
  const std::vector<unsigned char> complete = PictureRgb(Path("complete.png"));
  ASSERT_EQ(partial.size(), size_t(400 * 300 * 3));
  ASSERT_EQ(complete.size(), partial.size());
  size_t rendered = 0, same = 0;
  for (size_t i = 0; i < partial.size(); i += 3) {
    const unsigned char* pixel = &partial[i];
    if (pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0) continue;
    ++rendered;
    same += std::equal(pixel, pixel + 3, &complete[i]) ? 1 : 0;
  }
  EXPECT_GT(rendered, 0u) << "nothing of the render shows";
  EXPECT_LT(rendered, size_t(400 * 300)) << "the render was not stopped";
  EXPECT_GE(same, rendered * 98 / 100) << same << " of " << rendered << " pixels as the complete render shows them";
}

TEST_F(HostProgramRenderWindowTest, ExposureMovesTheImageAndTravelsWithTheModel) {
  const QuarnRun run = Run({Script("exposure.qs")});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Read 1000:\n0.00\nRead 1000:\n-1.00\n")) << run.output;
  EXPECT_LT(Mean("darker.png"), Mean("before.png") - 0.05);
  EXPECT_EQ(Differing("darker.png", "cancelled.png"), "0");

  const QuarnRun reopened =
      Run({"-c", "_Open exposure.qmd -_RenderSettings Width=160 Height=120 _Enter "
                 "_SetCurrentRenderPlugIn \"Vantor Photometric 2.0\" -_Render -_UseRenderWindow _SaveImage reopened.png"});
  ASSERT_EQ(reopened.exit_code, 0) << reopened.output;
  EXPECT_EQ(Differing("darker.png", "reopened.png"), "0");
}

// Exposure over a post-processed image keeps the effects in the picture
// that is saved, after OK and after Cancel.
TEST_F(HostProgramRenderWindowTest, ExposureKeepsThePostEffects) {
  const QuarnRun run = Run({Script("exposure-effects.qs")});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(Differing("plain.png", "fog.png"), "0");
  EXPECT_EQ(Differing("fog.png", "exposed.png"), "0");
  EXPECT_EQ(Differing("fog.png", "cancelled.png"), "0");
}

// Colour Balance's pick takes the person's click on the view's top row:
// the click is not refused, and the gains are those of that pixel of the
// saved picture (white).
TEST_F(HostProgramRenderWindowTest, APickedNeutralPointSetsTheColourBalance) {
  const QuarnRun run = Run({Script("pick-neutral-point.qs")});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("A click at 100,0 waits for the render view to ask for a point.")) << run.output;
  EXPECT_FALSE(run.Has("Invalid point")) << run.output;
  // The click was taken.
  EXPECT_TRUE(run.Has("Log: no answers are queued.")) << run.output;

  float gains[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    const std::string label = "Read 2330" + std::to_string(i + 1) + ":\n";
    const size_t at = run.Where(label);
    ASSERT_NE(at, std::string::npos) << run.output;
    gains[i] = std::stof(run.output.substr(at + label.size()));
  }
  // The top row's pixel from the saved picture; the gains bring each
  // channel to the pixel's mean (8-bit values against the render's own).
  double rgb[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i)
    rgb[i] = PictureValue(Path("plain.png"), "p{100,0}." + std::string(1, "rgb"[i]));
  const double mean = (rgb[0] + rgb[1] + rgb[2]) / 3.0;
  for (int i = 0; i < 3; ++i) {
    ASSERT_GT(rgb[i], 0.05) << i;
    EXPECT_NEAR(gains[i], mean / rgb[i], 0.03) << i;
  }
}

TEST_F(HostProgramRenderWindowTest, BadInputIsRefusedAndChangesNothing) {
  struct Case {
    const char* commands;
    const char* message;
  };
  const Case cases[] = {
      {"-_UseRenderWindow _Status", "No render window is open."},
      {"-_ScriptedUser _MessageBox Perhaps", "\"Perhaps\" is no message box button"},
      {"-_ScriptedUser _Dialog 135 Click=x _Enter", "the dialog action \"Click=x\" is malformed"},
      {"-_ScriptedUser _Dialog 135 Wave=1 _Enter", "\"Wave\" is none of the dialog actions"},
      {"-_ScriptedUser _Dialog 135 SelectItem=13129 _Enter", "the dialog action \"SelectItem=13129\" is malformed"},
      {"-_ScriptedUser _Dialog 135 Key=tree,F2 _Enter", "the dialog action \"Key=tree,F2\" is malformed"},
      {"-_ScriptedUser _Drag Control=13129 Path=Metals Drop", "_Drag Control=<id> Item=\"<path>\"|<x>,<y> Drop|Cancel"},
      {"-_ScriptedUser _Drag Control=13129 Item=Metals Throw", "a drag ends with Drop or Cancel"},
      {"-_ScriptedUser _Drag Control=13170 12;40 Drop", "_Drag Control=<id> Item=\"<path>\"|<x>,<y> Drop|Cancel"},
      {"-_ScriptedUser _Key Pause Stage=x", "Stage=<n>"},
      {"-_ScriptedUser _Print Copies=0 _Enter", "Copies=<1..999>"},
      {"-_ScriptedUser _Juggle", "\"_Juggle\" is none of"},
      {"-_SaveClipboardImage x.png", "The clipboard holds no image."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commands);
    const QuarnRun run = Run({"-c", c.commands});
    EXPECT_NE(run.exit_code, 0) << run.output;
    EXPECT_TRUE(run.Has(c.message)) << run.output;
  }

  // On a window: a grayed item, an unknown action, a save into a missing
  // folder (the dialog does not take it) and one onto a folder of the
  // image's name (the host's box after the replace question), neither
  // leaving a file or changing the caption, and a cancelled print (nothing
  // printed).
  ASSERT_EQ(mkdir(Path("blocked").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(Path("blocked/image.png").c_str(), 0755), 0);
  const QuarnRun window = Run(
      {"-c",
       "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" -_RenderSettings Width=40 Height=30 _Enter -_Render "
       "-_UseRenderWindow _Menu \"Image>Exposure Control...\" -_UseRenderWindow _Juggle "
       "-_ScriptedUser _File \"missing/image.png\" -_UseRenderWindow _Menu \"File>Save As...\" "
       "-_ScriptedUser _File \"blocked/image.png\" -_ScriptedUser _MessageBox Yes "
       "-_UseRenderWindow _Menu \"File>Save As...\" "
       "-_ScriptedUser _Print _Cancel -_UseRenderWindow _Menu \"File>Print\" -_SavePrintedPages . "
       "-_UseRenderWindow _Click 40,5 -_UseRenderWindow _Click 5 -_ScriptedUser _Log "
       "-_UseRenderWindow _SaveImage \"missing/image.png\" -_UseRenderWindow _SaveImage \"image.gif\" "
       "-_UseRenderWindow _SaveImage \"missing/image.gif\" -_UseRenderWindow _SaveImage \"blocked/image.png\" "
       "-_UseRenderWindow _SaveImage \"image.xyz\" "
       "-_UseRenderWindow _Status"});
  EXPECT_NE(window.exit_code, 0) << window.output;
  EXPECT_TRUE(window.Has("the menu item \"Image>Exposure Control...\" is grayed")) << window.output;
  EXPECT_TRUE(window.Has("\"_Juggle\" is none of")) << window.output;
  EXPECT_TRUE(window.Has("Unable to write the image file")) << window.output;
  EXPECT_TRUE(window.Has("No page was printed since the last time.")) << window.output;
  EXPECT_TRUE(window.Has("the point 40,5 is outside the render view (40 x 30)")) << window.output;
  EXPECT_TRUE(window.Has("a click goes to <x>,<y>, not \"5\"")) << window.output;
  EXPECT_FALSE(window.Has("queued click")) << window.output;
  EXPECT_TRUE(window.Has("(1:1): Unnamed-")) << window.output;
  // A save by name says why it was not done, each its own reason: a name
  // of no picture type says so after a save into a missing folder, and
  // before its own folder is looked at.
  const std::string notSaved = "UseRenderWindow: the image was not saved; nothing was done.\n";
  EXPECT_TRUE(window.Has("missing\" does not exist.\n" + notSaved)) << window.output;
  const std::string noPictureType = "\": its name ends in none of .bmp, .jpg, .jpeg, .png and .tga.\n" + notSaved;
  const size_t gif = window.Where("\\image.gif" + noPictureType);
  ASSERT_NE(gif, std::string::npos) << window.output;
  EXPECT_EQ(window.output.rfind("\\missing\\image.gif", gif), std::string::npos) << window.output;
  EXPECT_TRUE(window.Has("\\missing\\image.gif" + noPictureType)) << window.output;
  EXPECT_EQ(window.output.find("does not exist."), window.output.rfind("does not exist.")) << window.output;
  EXPECT_TRUE(window.Has("blocked\\image.png\": access is denied.\n" + notSaved)) << window.output;
  EXPECT_TRUE(window.Has("image.xyz\": its name ends in none of .bmp, .jpg, .jpeg, .png and .tga.\n" + notSaved))
      << window.output;
  struct stat st {};
  EXPECT_NE(stat(Path("missing/image.png").c_str(), &st), 0);
  ASSERT_EQ(stat(Path("blocked/image.png").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

}  // namespace
