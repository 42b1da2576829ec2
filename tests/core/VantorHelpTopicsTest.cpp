// The help topic table and the help addresses of the commands.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>

#include "VantorTest.h"
#include "core/VantorCommandClasses.h"
#include "core/VantorHelp.h"
#include "core/VantorHelpTopics.h"

namespace {

// The help path is reset inside the base fixture's lifetime on both sides of each test, so a path
// found by one test cannot answer for the next.
class VantorHelpTopicsTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ResetHelpTopicPath();
  }
  void TearDown() override {
    ResetHelpTopicPath();
    VantorTest::TearDown();
  }
  // A failed ASSERT leaves only this helper, not the test that called it, so the test then goes on
  // without the registry value.
  static void SetDefaultHelpFile(const std::wstring& path) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Ostrel\\Vantor\\2.0", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and counts the terminating null: a path of 10 characters is stored as
    // 11 * sizeof(wchar_t) bytes.
    RegSetValueExW(key, L"Default Help File", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
  // An unknown command is reported without ending the test, and the null check then answers false
  // instead of calling through the pointer.
  static bool UrlOf(const wchar_t* command, LX_wString& url) {
    const CQuarnCommand* c = Host().FindCommand(command);
    EXPECT_NE(c, nullptr) << command;
    return c != nullptr && c->ContextHelpURL(url);
  }
};

TEST(VantorHelpTopicTableTest, KeysAreUpperCaseAndStrictlySortedByUtf16Units) {
  const VantorHelpTopic* t = VantorHelpTopicTable;
  ASSERT_NE(t[0].key, nullptr);
  // A null key ends the table, so a new row has to go before that one.
  for (int i = 0; t[i].key != nullptr; ++i) {
    LX_wString key = t[i].key;
    key.MakeUpper();
    EXPECT_STREQ(key.Array(), t[i].key);
    EXPECT_NE(std::wstring(t[i].page).find(L".htm"), std::wstring::npos) << t[i].key;
    if (i > 0) {
      // Strictly less rules out duplicate keys as well as rows out of order.
      EXPECT_LT(LX_wString(t[i - 1].key).Compare(t[i].key), 0) << t[i].key;
    }
    // This compares addresses, not text: the lookup has to answer the page pointer of the very row
    // that holds the key.
    EXPECT_EQ(FindHelpTopic(t[i].key), t[i].page) << t[i].key;
  }
}

TEST(VantorHelpTopicTableTest, LookupIgnoresCase) {
  const wchar_t* page = FindHelpTopic(L"VANTORRPC");
  ASSERT_NE(page, nullptr);
  EXPECT_STREQ(page, L"General/vantor_command_list.html#VantorRPC_command");
  for (const wchar_t* key : {L"vantorrpc", L"VantorRPC", L"vAnToRrPc"}) EXPECT_EQ(FindHelpTopic(key), page) << key;
  // The last key is a real one with a letter added, so a lookup that matched only the beginning
  // would be caught.
  for (const wchar_t* key : {L"VantorUpdateGlMaterials", L"VantorShowRenderArea", L"", L"VANTORRPCX"})
    EXPECT_EQ(FindHelpTopic(key), nullptr) << key;
}

TEST_F(VantorHelpTopicsTest, TheAddressEscapesBlanksAndKeepsTheDriveAndBackslashes) {
  std::filesystem::create_directories(Home() + "/Help Files");
  std::ofstream(Home() + "/Help Files/Vantor.chm") << "help\n";
  const std::wstring path = win32::ToWindowsPath(Home() + "/Help Files/Vantor.chm");
  SetDefaultHelpFile(path);
  LX_wString url;
  ASSERT_TRUE(UrlOf(L"VantorRPC", url));
  std::wstring escaped = path;
  // Only the first blank is replaced, the one in "Help Files", so the expectation holds as long as
  // the home folder's path has no blank of its own.
  escaped.replace(escaped.find(L' '), 1, L"%20");
  EXPECT_EQ(std::wstring(url), L"mk:@MSITStore:" + escaped + L"::/General/vantor_command_list.html#VantorRPC_command");
  EXPECT_NE(std::wstring(url).find(L"Z:\\"), std::wstring::npos);
  // Commands without a row and test commands answer no address.
  for (const wchar_t* command : {L"VantorUpdateGlMaterials", L"VantorShowRenderArea", L"VantorDependencies"})
    EXPECT_FALSE(UrlOf(command, url)) << command;
}

TEST_F(VantorHelpTopicsTest, AMissingHelpFileIsSoughtAgainNextTime) {
  const std::string file = Home() + "/late.chm";
  SetDefaultHelpFile(win32::ToWindowsPath(file));
  // Neither the registry's file nor one beside the plug-in exists yet.
  LX_wString url;
  EXPECT_FALSE(UrlOf(L"VantorClearCache", url));
  std::ofstream(file) << "help\n";
  // The registry value is unchanged since the failed call; only the file is new. A failure that
  // was remembered would make this call fail too.
  ASSERT_TRUE(UrlOf(L"VantorClearCache", url));
  EXPECT_NE(std::wstring(url).find(L"late.chm::/General/vantor_command_list.html#VantorClearCache_command"),
            std::wstring::npos)
      << std::wstring(url);
}

}  // namespace
