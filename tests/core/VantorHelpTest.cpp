// The plug-in's help file and its display, the update check and the switch
// to the previous version.
#include <QuarnSdk.h>
#include <htmlhelp.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <fstream>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "core/UpdateServer.h"
#include "core/VantorHelp.h"
#include "core/VantorPlugIn.h"
#include "core/VantorVersion.h"

namespace {

// Root of the settings these tests write. Per-language values sit in subkeys named after the
// decimal language id, and LanguageKey builds those paths.
const wchar_t* const kProductKey = L"Software\\Ostrel\\Vantor\\2.0";

// A render plug-in whose class lives in the test program, a file without
// version information.
class UndatedPlugIn : public CVantorPlugIn {
 public:
  UndatedPlugIn() : CVantorPlugIn(0) {}
};

class VantorHelpTest : public VantorTest {
 protected:
  // The base fixture goes first because it prepares the host. The help log is then emptied, so a
  // test can compare its length with the exact number of its own requests.
  void SetUp() override {
    VantorTest::SetUp();
    win32::ResetHtmlHelpLog();
  }
  void TearDown() override {
    win32::ResetHtmlHelpLog();
    VantorTest::TearDown();
  }

  // A REG_SZ in HKEY_LOCAL_MACHINE; a null value removes it.
  static void SetMachineString(const std::wstring& key, const wchar_t* name, const wchar_t* value) {
    HKEY handle = nullptr;
    // RegCreateKeyExW opens the key if it exists and creates it otherwise, so even a removal
    // leaves the key behind. A null value therefore tests a key without the value, not an absent
    // key. A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                              nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    // Removing a value that was never set just returns an error, which is ignored, so callers may
    // pass null at any time. When writing, the size is in bytes and includes the terminating null,
    // as REG_SZ data requires.
    if (value == nullptr)
      RegDeleteValueW(handle, name);
    else
      RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                     static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
  }
  // For example, 1033 gives Software\Ostrel\Vantor\2.0\1033.
  static std::wstring LanguageKey(int language) {
    return std::wstring(kProductKey) + L"\\" + std::to_wstring(language);
  }

  // A file in the home folder (Windows path); written unless missing is set.
  std::wstring HelpFile(const char* name, bool missing = false) const {
    // The temporary stream is destroyed at the end of this statement, so the file is closed and on
    // disk before its path is returned.
    if (!missing) std::ofstream(Home() + "/" + name) << "help\n";
    return win32::ToWindowsPath(Home() + "/" + name);
  }

  // Callers append a file name directly, so the folder must come with its trailing separator. The
  // check is an EXPECT because ASSERT cannot be used in a function that returns a value.
  static std::wstring PlugInFolder() {
    LX_wString folder;
    EXPECT_TRUE(Raytrace()->GetPlugInFolder(folder));
    return std::wstring(folder);
  }
};

// With an empty list of loader types, no plug-in is there to supply a folder, which is the state
// the last test needs.
class VantorHelpNoPlugInTest : public VantorTest {
 protected:
  std::vector<int> LoaderTypes() const override { return {}; }
};

}  // namespace

// Checks the order of lookup by calling GetHelpFilePath directly. Unlike DisplayHelp, it reads the
// registry on each call, so one test can go through all the rows.
TEST_F(VantorHelpTest, HelpFileFromTheLanguageThenTheDefaultThenBesideThePlugIn) {
  const std::wstring language = HelpFile("language.chm"), other = HelpFile("default.chm"),
                     missing = HelpFile("missing.chm", true);
  const std::wstring beside = PlugInFolder() + L"Vantor.hlp";
  struct Case {
    const char* name;
    const wchar_t* help;          // "Help" of the language key (1033)
    const wchar_t* defaultHelp;   // "Default Help File"
    const wchar_t* otherLanguage; // "Help" of the key of language 1031
    std::wstring path;
  };
  // In "language file missing" the 1033 key names missing.chm, which is not on disk, so the search
  // moves on to default.chm. In "another language's file" only the 1031 key has a value; the host
  // runs as 1033, so the result is the path beside the plug-in.
  const Case cases[] = {
      {"both set", language.c_str(), other.c_str(), nullptr, language},
      {"language only", language.c_str(), nullptr, nullptr, language},
      {"language file missing", missing.c_str(), other.c_str(), nullptr, other},
      {"default only", nullptr, other.c_str(), nullptr, other},
      {"another language's file", nullptr, nullptr, language.c_str(), beside},
      {"both files missing", missing.c_str(), missing.c_str(), nullptr, beside},
      {"neither set", nullptr, nullptr, nullptr, beside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row sets all three values, and null deletes what the row before left, so the rows do
    // not depend on their order.
    SetMachineString(LanguageKey(1033), L"Help", c.help);
    SetMachineString(kProductKey, L"Default Help File", c.defaultHelp);
    SetMachineString(LanguageKey(1031), L"Help", c.otherLanguage);
    // Starts with other text to show that the result replaces it.
    LX_wString path = L"old";
    EXPECT_EQ(std::wstring(GetHelpFilePath(*Raytrace(), path)), c.path);
  }
  // A "Help" value that is not a string is passed over.
  SetMachineString(LanguageKey(1033), L"Help", nullptr);
  // The key surely exists by now, since the loop created it, so opening it is enough.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, LanguageKey(1033).c_str(), 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  const DWORD number = 1;
  RegSetValueExW(key, L"Help", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  RegCloseKey(key);
  SetMachineString(kProductKey, L"Default Help File", other.c_str());
  LX_wString path;
  EXPECT_EQ(std::wstring(GetHelpFilePath(*Raytrace(), path)), other);
}

// Depends on its first DisplayHelp call being the one that looks up the path; a path already kept
// by the process would be used instead of first.chm. The viewer's window handle comes back as
// DisplayHelp's return value.
TEST_F(VantorHelpTest, DisplayHelpOpensTheFileFoundFirstAtTheTopic) {
  const std::wstring first = HelpFile("first.chm"), later = HelpFile("later.chm");
  SetMachineString(LanguageKey(1033), L"Help", first.c_str());
  const HWND viewer = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x4242));
  win32::SetHtmlHelpResult(viewer);
  EXPECT_EQ(Raytrace()->DisplayHelp(nullptr, 0), 0x4242);

  // The path is kept for the process: a registry change is not seen, by
  // either plug-in.
  SetMachineString(LanguageKey(1033), L"Help", later.c_str());
  HWND owner = CreateWindowExW(0, WC_BUTTONW, L"Owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  Photometric()->DisplayHelp(owner, 79);
  Raytrace()->DisplayHelp(owner, -1);

  const std::vector<win32::HtmlHelpRequest> log = win32::HtmlHelpLog();
  ASSERT_EQ(log.size(), 3u);
  struct Expected {
    HWND caller;
    UINT command;
    DWORD_PTR data;
  };
  // One row per call, in order. A null owner is replaced by the host's main window. A positive
  // topic such as 79 is sent as a help context, while 0 and -1 both open the file's default topic
  // with no data.
  const Expected expected[] = {
      {Host().MainWnd(), HH_DISPLAY_TOPIC, 0}, {owner, HH_HELP_CONTEXT, 79}, {owner, HH_DISPLAY_TOPIC, 0}};
  for (size_t i = 0; i < log.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(log[i].caller, expected[i].caller);
    EXPECT_EQ(log[i].file, first);
    EXPECT_EQ(log[i].command, expected[i].command);
    EXPECT_EQ(log[i].data, expected[i].data);
  }
  EXPECT_TRUE(Shown(headless::ShownKind::MessageBox).empty());
  DestroyWindow(owner);
}

TEST_F(VantorHelpTest, WithoutAnyHelpFileTheViewerStillGetsThePathBesideThePlugIn) {
  // If the folder came back empty, both sides of the path comparison below would shrink to the
  // bare file name and still agree.
  ASSERT_NE(PlugInFolder().find(L'\\'), std::wstring::npos);
  Raytrace()->DisplayHelp(nullptr, 5);
  const std::vector<win32::HtmlHelpRequest> log = win32::HtmlHelpLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].file, PlugInFolder() + L"Vantor.hlp");
  EXPECT_EQ(log[0].command, static_cast<UINT>(HH_HELP_CONTEXT));
  EXPECT_TRUE(Shown(headless::ShownKind::MessageBox).empty());
}

// Needs no host, as the address is built from plain numbers. Each date part that is not positive
// is replaced on its own: the year by 2006, the month and the day by 1. So 2009, 0, -3 gives
// 20090101, and -1, 12, 31 gives 20061231. Months and days are padded to two digits.
TEST(VantorUpdateCheck, AddressOfALanguageAndABuildDate) {
  struct Case {
    int language, year, month, day;
    const wchar_t* query;
  };
  const Case cases[] = {
      {1033, 2008, 7, 24, L"Language=1033&Build=20080724"},
      {1041, 0, 0, 0, L"Language=1041&Build=20060101"},
      {1031, 2009, 0, -3, L"Language=1031&Build=20090101"},
      {1036, -1, 12, 31, L"Language=1036&Build=20061231"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::ToUtf8(c.query));
    EXPECT_EQ(std::wstring(UpdateCheckAddress(c.language, c.year, c.month, c.day)),
              std::wstring(VANTOR_UPDATE_SERVER) + L"/sr/sr.asp?" + c.query);
  }
}

TEST_F(VantorHelpTest, UpdateCheckTracesTheBuildAndOpensTheAddress) {
  VantorDate built;
  // The build date changes with the build, so the expected address is put together from the same
  // date text instead of a fixed one.
  ASSERT_TRUE(ParseBuildDate(VantorBuildDateText(), built));
  wchar_t query[64];
  Host().SetLanguageId(1031);
  swprintf(query, 64, L"/sr/sr.asp?Language=1031&Build=%04d%02d%02d", built.year, built.month, built.day);
  const std::wstring address = std::wstring(VANTOR_UPDATE_SERVER) + query;
  LX_wString builtAddress;
  EXPECT_TRUE(BuildUpdateCheckAddress(*Raytrace(), builtAddress));
  EXPECT_EQ(std::wstring(builtAddress), address);

  LX_wString day, month, year;
  // The trace shows the date as text in day-month-year order, unlike the address, which uses
  // numbers with the year first. Only the three text results are asked for.
  ASSERT_EQ(GetPlugInFileDate(Raytrace(), nullptr, nullptr, nullptr, &day, &month, &year), 1);
  testing::internal::CaptureStdout();
  // The result is stored and checked after the capture ends; a failure message printed during the
  // capture would end up in the trace.
  const bool opened = CheckForUpdates(*Raytrace());
  const std::string trace = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(opened);
  EXPECT_EQ(trace, "Checking web for updates to build " + win32::ToUtf8(day.Array()) + "-" +
                       win32::ToUtf8(month.Array()) + "-" + win32::ToUtf8(year.Array()) + "\n");
  const std::vector<win32::ShellRequest> log = win32::ShellLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].window, Host().MainWnd());
  EXPECT_EQ(log[0].operation, L"open");
  EXPECT_EQ(log[0].file, address);
  EXPECT_EQ(log[0].parameters, L"");
  EXPECT_EQ(log[0].show, SW_SHOWNORMAL);
}

// Without a file date the check still goes ahead: the address falls back to 20060101, and the
// trace shows the placeholder texts for day, month and year.
TEST_F(VantorHelpTest, UpdateCheckWithoutABuildDate) {
  UndatedPlugIn plugin;
  LX_wString address;
  EXPECT_TRUE(BuildUpdateCheckAddress(plugin, address));
  EXPECT_EQ(std::wstring(address), std::wstring(VANTOR_UPDATE_SERVER) + L"/sr/sr.asp?Language=1033&Build=20060101");
  testing::internal::CaptureStdout();
  CheckForUpdates(plugin);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Checking web for updates to build dy-mth-year\n");
}

TEST_F(VantorHelpTest, UpdateCheckFailsWhenTheShellAnswersAnError) {
  struct Case {
    int shell;
    bool opened;
  };
  // ShellExecute reports success with a value above 32, so 32 and 33 test both sides of the limit.
  const Case cases[] = {{0, false}, {SE_ERR_FNF, false}, {SE_ERR_ACCESSDENIED, false}, {32, false}, {33, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shell);
    win32::SetShellExecuteResult(c.shell);
    testing::internal::CaptureStdout();
    const bool opened = CheckForUpdates(*Raytrace());
    // Ends the capture and drops its text; the next round cannot start a new capture while this
    // one is open.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(opened, c.opened);
  }
}

TEST_F(VantorHelpTest, SwitchToThePreviousVersionStartsTheSwapProgramOnlyAfterYes) {
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    // Both rounds share one test, so the boxes and shell requests of the IDNO round must be
    // cleared for the counts of one to hold in the IDYES round. This has to come before the new
    // answer is queued.
    headless::ScriptedUser::Reset();
    win32::ResetShellLog();
    AnswerMessageBox(answer, L"Switch to Vantor 1.1");
    SwitchToPreviousVersion();

    const std::vector<headless::Shown> boxes = Shown(headless::ShownKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].caption, L"Switch to Vantor 1.1");
    EXPECT_EQ(boxes[0].text, L"Switching to Vantor 1.1 will require\nrestarting Quarn.\n\nDo you want to continue?");
    EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL));
    const std::vector<win32::ShellRequest> log = win32::ShellLog();
    if (answer == IDNO) {
      EXPECT_TRUE(log.empty());
      continue;
    }
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].operation, L"open");
    EXPECT_EQ(log[0].file, PlugInFolder() + L"VantorSwap.exe");
    EXPECT_EQ(log[0].parameters, L"");
    EXPECT_EQ(log[0].show, SW_SHOWNORMAL);
  }
}

TEST_F(VantorHelpNoPlugInTest, SwitchWithoutAPlugInStartsNothing) {
  // The answer is yes, so the empty shell log comes from the absent plug-in and not from a
  // refusal. The question is still asked once.
  AnswerMessageBox(IDYES);
  SwitchToPreviousVersion();
  EXPECT_EQ(Shown(headless::ShownKind::MessageBox).size(), 1u);
  EXPECT_TRUE(win32::ShellLog().empty());
}
