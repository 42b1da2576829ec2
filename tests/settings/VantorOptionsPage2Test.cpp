// The Sounds page of the host's Options dialog, opened through the host's
// OptionsPage command and driven through its rows: what it shows for the
// application's sound settings, the placeholder text of the sound-file row,
// the wave file dialog, "Play" and what apply stores.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <win32/scripted_user.h>
#include <win32/sound.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "core/VantorApp.h"
#include "settings/VantorOptionsPage2.h"

namespace {

using headless::DialogScript;
using headless::ScriptedUser;

// Drives the Sounds page while the host's Options dialog is open and compares its rows with the
// application's sound settings. A test first writes the settings through Sound(), then OnPage
// queues a dialog script, runs the host command and hands the live page to the test's callback.
// What the callback reads goes into locals, which are checked once the command has returned and OK
// or Cancel has taken effect. The script has to be queued before the command runs, because the
// command returns only after the dialog has ended.
constexpr const wchar_t* kPlaceholder = L"No sound file specified";

// A short RIFF WAVE file (8 kHz, 16 bit, one sample).
void WriteWave(const std::string& path) {
  std::vector<uint8_t> wave;
  // Writes the low byte first, as RIFF requires: put(8000, 4) appends 40 1F 00 00 in hex.
  auto put = [&wave](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) wave.push_back(uint8_t(value >> (8 * i)));
  };
  // Copies exactly four characters without a terminator, so the text must have at least four; "fmt
  // " needs its trailing space.
  auto tag = [&wave](const char* text) { wave.insert(wave.end(), text, text + 4); };
  tag("RIFF");
  // The RIFF size counts what follows it: 4 for "WAVE", 8 + 16 for the format chunk and 8 + 4 for
  // the data chunk, 40 in all, in a file of 48 bytes.
  put(4 + 8 + 16 + 8 + 4, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(8000, 4);
  // Bytes per second must agree with the other fields: 8000 samples of 2 bytes in one channel make
  // 16000.
  put(16000, 4);
  put(2, 2);
  put(16, 2);
  tag("data");
  put(4, 4);
  put(0, 4);
  // The temporary stream closes at the end of this statement, so the file is complete when the
  // function returns. A failure to open or write is not reported here.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wave.data()),
                                              static_cast<std::streamsize>(wave.size()));
}

class VantorOptionsPage2Test : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_TRUE(Host().SetDefaultRenderApp(Raytrace()->PlugInID()));
    // Cleared for each test, so the count of one sound expected after "Play" covers that test
    // alone.
    win32::ResetSoundLog();
  }
  CVantorRenderCompleteSound& Sound() { return App().RenderCompleteSound(); }

  // Opens the Options dialog on the Sounds page, runs `act` with the page
  // and ends the dialog with `end` (IDOK or IDCANCEL).
  CQuarnCommand::result OnPage(const std::function<void(CVantorOptionsPage2&)>& act, int end = IDOK) {
    // Set only when the callback is about to run. Without it, a dialog that never showed the page
    // would leave the callback's checks silently skipped.
    bool found = false;
    ScriptedUser::QueueDialog(DialogScript::ForCaption(L"Options")
                                  .Page(L"Vantor>Sounds")
                                  .Call([&](HWND dialog) {
                                    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr;
                                         child = ::GetWindow(child, GW_HWNDNEXT)) {
                                      // Both tests are needed: a page that is not showing is
                                      // passed over, and other visible children have different
                                      // titles.
                                      if (!::IsWindowVisible(child) || TextOf(child) != L"Sounds") continue;
                                      // FromHandlePermanent gives only the object already attached
                                      // to the window. A temporary wrapper would be a plain CWnd,
                                      // and the cast to the page class would fail.
                                      auto* page = dynamic_cast<CVantorOptionsPage2*>(CWnd::FromHandlePermanent(child));
                                      if (page == nullptr) continue;
                                      found = true;
                                      act(*page);
                                    }
                                  })
                                  .Click(end));
    const CQuarnCommand::result result = Host().ExecuteCommand(L"_OptionsPage _Vantor");
    // An EXPECT and not an ASSERT, because a fatal gtest assertion cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(found);
    return result;
  }
};

TEST_F(VantorOptionsPage2Test, ThePageShowsTheSettingsAndApplyStoresThem) {
  struct Case {
    const wchar_t* file;
    bool enabled;
    int minimum;
    int shownCheck;
    const wchar_t* shownFile;
    bool previewEnabled;
    bool storedEnabled;  // OK without changes
  };
  // The first row is the special one: sound is enabled but there is no file, so the box shows
  // unchecked and a plain OK stores false. In the last row a minimum of 0 must survive unchanged.
  const Case cases[] = {
      {L"", true, 30000, 0, kPlaceholder, false, false},
      {L"", false, 5, 0, kPlaceholder, false, false},
      {L"C:\\Sounds\\done.wav", true, 60, 1, L"C:\\Sounds\\done.wav", true, true},
      {L"C:\\Sounds\\done.wav", false, 0, 0, L"C:\\Sounds\\done.wav", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Sound().m_SoundFile = c.file;
    Sound().m_bEnabled = c.enabled;
    Sound().m_nMinimumRenderTime = c.minimum;
    int check = -1;
    std::wstring shownFile, shownMinimum;
    // Starts as the opposite of the expected value, so the check below can pass only if the
    // callback has read the button.
    bool preview = !c.previewEnabled;
    EXPECT_EQ(OnPage([&](CVantorOptionsPage2& page) {
                check = page.m_Enabled.GetCheck();
                shownFile = page.m_SoundFile.Text();
                shownMinimum = page.m_MinimumTime.Text();
                preview = page.m_Preview.IsEnabled();
              }),
              CQuarnCommand::success);
    EXPECT_EQ(check, c.shownCheck);
    EXPECT_EQ(shownFile, c.shownFile);
    EXPECT_EQ(shownMinimum, std::to_wstring(c.minimum));
    EXPECT_EQ(preview, c.previewEnabled);
    // The placeholder is never stored as a file name.
    EXPECT_EQ(std::wstring(Sound().m_SoundFile), c.file);
    EXPECT_EQ(Sound().m_bEnabled, c.storedEnabled);
    EXPECT_EQ(Sound().m_nMinimumRenderTime, c.minimum);
  }
}

TEST_F(VantorOptionsPage2Test, ThePlaceholderGivesWayWhileTheFileIsEditedAndComesBackWhenLeftEmpty) {
  Sound().m_SoundFile = L"";
  std::wstring editing, after;
  bool previewAfter = true;
  EXPECT_EQ(OnPage([&](CVantorOptionsPage2& page) {
              // Focus starts the editing, and the placeholder must be gone by then, or the user
              // would be typing into it.
              page.m_SoundFile.SetFocus();
              editing = page.m_SoundFile.Text();
              // Moving the focus to another row ends the editing with nothing typed, which brings
              // the placeholder back.
              page.m_MinimumTime.SetFocus();
              after = page.m_SoundFile.Text();
              previewAfter = page.m_Preview.IsEnabled();
            }),
            CQuarnCommand::success);
  EXPECT_EQ(editing, L"");
  EXPECT_EQ(after, kPlaceholder);
  EXPECT_FALSE(previewAfter);
  // OK was clicked while the placeholder was showing, yet the stored name is still empty.
  EXPECT_TRUE(Sound().m_SoundFile.IsEmpty());
}

TEST_F(VantorOptionsPage2Test, AMinimumTimeBelowZeroIsStoredAsZero) {
  struct Case {
    const wchar_t* typed;
    int stored;
  };
  for (const Case& c : {Case{L"-5", 0}, Case{L"60", 60}, Case{L"0", 0}}) {
    SCOPED_TRACE(c.typed);
    // Differs from each expected value, so an apply that stored nothing would fail in all three
    // cases.
    Sound().m_nMinimumRenderTime = 30000;
    // Typed straight into the box: the list's own limits do not stand in
    // the way of apply's.
    EXPECT_EQ(OnPage([&](CVantorOptionsPage2& page) { ::SetWindowTextW(page.m_MinimumTime.GetSafeHwnd(), c.typed); }),
              CQuarnCommand::success);
    EXPECT_EQ(Sound().m_nMinimumRenderTime, c.stored);
  }
}

TEST_F(VantorOptionsPage2Test, AFileChosenWithTheWaveFilterEnablesPlayWhichPlaysIt) {
  const std::string folder = Home() + "/sounds";
  // The folder must exist first, since an output stream creates the file but not its directories.
  win32::MakeLinuxFolders(folder);
  WriteWave(folder + "/done.wav");
  const std::wstring path = win32::ToWindowsPath(folder + "/done.wav");
  Sound().m_SoundFile = L"";
  Sound().m_bEnabled = false;
  bool previewBefore = true, previewAfter = false;
  // Queued before the page opens, because the browse button's file dialog takes its answer while
  // the callback is still running.
  ScriptedUser::QueueFileAnswer(path);
  ScriptedUser::ClearLog();
  EXPECT_EQ(OnPage([&](CVantorOptionsPage2& page) {
              previewBefore = page.m_Preview.IsEnabled();
              page.m_SoundFile.SetFocus();
              // Inside the lambda a failed ASSERT leaves only the callback; the script still goes
              // on to click OK.
              ASSERT_NE(page.m_SoundFile.BrowseButton(), nullptr);
              page.m_SoundFile.BrowseButton()->SendMessage(BM_CLICK);
              // The row is left before the button is read, so the chosen path has been taken over
              // from the editor.
              page.m_MinimumTime.SetFocus();
              previewAfter = page.m_Preview.IsEnabled();
              page.m_Preview.SendMessage(BM_CLICK);
              // The box starts unchecked, so one click turns it on; OK then has to store true.
              page.m_Enabled.SendMessage(BM_CLICK);
            }),
            CQuarnCommand::success);
  EXPECT_FALSE(previewBefore);
  EXPECT_TRUE(previewAfter);
  const auto files = Shown(headless::ShownKind::OpenFile);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_NE(files[0].text.find(L"*.wav"), std::wstring::npos) << files[0].text;
  // Masked, so additional flags do no harm, but each bit of the mask must be set.
  EXPECT_EQ(files[0].flags & 0x881800u, 0x881800u);
  const auto sounds = win32::SoundLog();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_TRUE(sounds[0].played) << sounds[0].error;
  EXPECT_EQ(std::wstring(Sound().m_SoundFile), path);
  EXPECT_TRUE(Sound().m_bEnabled);
}

TEST_F(VantorOptionsPage2Test, CancelStoresNothing) {
  Sound().m_SoundFile = L"C:\\Sounds\\done.wav";
  Sound().m_bEnabled = true;
  Sound().m_nMinimumRenderTime = 10;
  EXPECT_EQ(OnPage([](CVantorOptionsPage2& page) {
              // One click unchecks the box and the next statement types 99 over 10, so both rows
              // differ from the settings when Cancel is clicked.
              page.m_Enabled.SendMessage(BM_CLICK);
              ::SetWindowTextW(page.m_MinimumTime.GetSafeHwnd(), L"99");
            },
                   IDCANCEL),
            CQuarnCommand::cancel);
  EXPECT_TRUE(Sound().m_bEnabled);
  EXPECT_EQ(Sound().m_nMinimumRenderTime, 10);
}

}  // namespace
