// Installer defaults: the files that stand for what a plug-in's installer
// writes into the machine registry, their checks, their import, and the
// program importing them on a fresh home only.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"
#include "InstallerDefaults.h"

namespace {

// Five values under two keys, with both comment signs, a blank line and spaces around a line. The
// closing backslash of "Up" is doubled in the file so that it does not escape the quote, while the
// backslashes inside the paths stand single.
const char* const kGood =
    "; installed by the product\n"
    "QuarnInstallerDefaults 1\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Maker\\Product\\Paths]\n"
    "\"Support\"=path:\"Product\\Support\"\n"
    "\"Up\"=path:\"..\\Shared\\Bin\\\\\"\n"
    "\"Fixed\"=path:\"C:\\Program Files\\Product\"\n"
    "  \"Name\"=\"A \\\"quoted\\\" \\\\ text\"  \n"
    "# a comment\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Maker\\Product]\n"
    "\"Count\"=dword:0000002A\n";

class InstallerDefaultsTest : public HeadlessTest {
 protected:
  // Writes a file into the test's home folder, replacing one of that name, and returns its path.
  // Binary mode keeps the line ends as given.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = Home() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Reads a string from the machine hive. The texts in angle brackets keep a missing key, a
  // missing value and a wrong type apart, so a test can expect exactly one of them.
  static std::wstring MachineString(const wchar_t* key, const wchar_t* name) {
    wchar_t buffer[512] = {};
    // The size goes in as the buffer's bytes, not its characters.
    DWORD size = sizeof buffer, type = 0;
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return L"<no key>";
    const LSTATUS status = RegQueryValueExW(h, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(h);
    if (status != ERROR_SUCCESS) return L"<no value>";
    return type == REG_SZ ? std::wstring(buffer) : L"<not a string>";
  }
};

TEST_F(InstallerDefaultsTest, GoodFileGivesEveryValueWithPathsMadeAbsolute) {
  const std::string path = Write("product.qreg", kGood);
  std::vector<quarnhost::InstallerValue> values;
  std::wstring error;
  ASSERT_TRUE(quarnhost::ReadInstallerDefaults(path, values, error)) << win32::ToUtf8(error);
  ASSERT_EQ(values.size(), 5u);
  const std::wstring home = win32::ToWindowsPath(Home());
  // The key comes back without its HKEY_LOCAL_MACHINE prefix.
  EXPECT_EQ(values[0].key, L"Software\\Maker\\Product\\Paths");
  EXPECT_EQ(values[0].name, L"Support");
  // A relative path counts from the folder that holds the defaults file, here the home folder.
  EXPECT_EQ(values[0].text, home + L"\\Product\\Support");
  // The ".." is resolved, not kept: with a home of /tmp/t the path starts from /tmp. The closing
  // backslash is gone as well.
  EXPECT_EQ(values[1].text, win32::ToWindowsPath(Home().substr(0, Home().rfind('/'))) + L"\\Shared\\Bin");
  EXPECT_EQ(values[2].text, L"C:\\Program Files\\Product");
  EXPECT_EQ(values[3].text, L"A \"quoted\" \\ text");
  EXPECT_EQ(values[4].key, L"Software\\Maker\\Product");
  EXPECT_TRUE(values[4].is_dword);
  // Dwords are hexadecimal: 2A is 2 * 16 + 10 = 42.
  EXPECT_EQ(values[4].dword, 42u);
}

TEST_F(InstallerDefaultsTest, DamagedFilesAreRefusedWithTheLine) {
  const std::string header = "QuarnInstallerDefaults 1\n";
  const std::string key = "[HKEY_LOCAL_MACHINE\\Software\\P]\n";
  const struct {
    const char* name;
    std::string text;
    const wchar_t* error;
  } cases[] = {
      {"empty", "", L"the file is empty"},
      {"only comments", "; nothing\n", L"the file is empty"},
      {"wrong header", "QuarnInstallerDefaults 2\n", L"line 1: the file must start"},
      {"value before a key", header + "\"A\"=\"b\"\n", L"line 2: a value before any key"},
      {"user hive", header + "[HKEY_CURRENT_USER\\Software\\P]\n", L"line 2: only HKEY_LOCAL_MACHINE"},
      {"no key name", header + "[HKEY_LOCAL_MACHINE\\]\n", L"line 2: a key needs a name"},
      {"unclosed key", header + "[HKEY_LOCAL_MACHINE\\Software\n", L"line 2: a key line ends"},
      {"unquoted name", header + key + "A=\"b\"\n", L"line 3: a value line starts"},
      {"no equals", header + key + "\"A\" \"b\"\n", L"line 3: \"=\" expected"},
      {"unclosed text", header + key + "\"A\"=\"b\n", L"line 3: the value is"},
      {"text after the value", header + key + "\"A\"=\"b\" x\n", L"line 3: the value is"},
      {"dword too long", header + key + "\"A\"=dword:123456789\n", L"line 3: dword: takes"},
      {"dword not hex", header + key + "\"A\"=dword:12g4\n", L"line 3: dword: takes"},
      {"empty path", header + key + "\"A\"=path:\"\"\n", L"line 3: an empty path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The list starts with one element, so finding it empty afterwards shows that a refused file
    // clears what the caller passed in.
    std::vector<quarnhost::InstallerValue> values(1);
    std::wstring error;
    EXPECT_FALSE(quarnhost::ReadInstallerDefaults(Write("bad.qreg", c.text), values, error));
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << win32::ToUtf8(error);
    EXPECT_TRUE(values.empty());
  }
  std::vector<quarnhost::InstallerValue> values;
  std::wstring error;
  // A missing file has no line to name, so the whole message is compared.
  EXPECT_FALSE(quarnhost::ReadInstallerDefaults(Home() + "/missing.qreg", values, error));
  EXPECT_EQ(error, L"the file cannot be read");
}

TEST_F(InstallerDefaultsTest, ImportWritesGoodFilesAndReportsDamagedOnesWhole) {
  Write("a.qreg", kGood);
  Write("b.QREG", "QuarnInstallerDefaults 1\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n\"Good\"=\"1\"\n\"Bad\"=2\n");
  Write("c.txt", "QuarnInstallerDefaults 1\n[HKEY_LOCAL_MACHINE\\Software\\Ignored]\n\"X\"=\"y\"\n");
  // The result counts the imported files: a.qreg alone, as b.QREG is damaged and c.txt has another
  // extension.
  EXPECT_EQ(quarnhost::ImportInstallerDefaults(Home()), 1);
  EXPECT_EQ(MachineString(L"Software\\Maker\\Product\\Paths", L"Support"),
            win32::ToWindowsPath(Home()) + L"\\Product\\Support");
  EXPECT_EQ(MachineString(L"Software\\Other", L"Good"), L"<no key>");   // nothing of the damaged file
  EXPECT_EQ(MachineString(L"Software\\Ignored", L"X"), L"<no key>");
  EXPECT_NE(QuarnApp().CommandHistoryText().find(L"b.QREG\" were not imported (line 4:"), std::wstring::npos)
      << win32::ToUtf8(QuarnApp().CommandHistoryText());
  // Cleared so that the next search cannot find a message of the first import.
  QuarnApp().ClearCommandHistory();

  // With the hive closed to writing, the good file fails too, and by another message than a
  // damaged one.
  win32::SetMachineHiveWritable(false);
  EXPECT_EQ(quarnhost::ImportInstallerDefaults(Home()), 0);
  EXPECT_NE(QuarnApp().CommandHistoryText().find(L"a.qreg\" could be written"), std::wstring::npos);
  QuarnApp().ClearCommandHistory();
}

// A file whose last value cannot be written (a lasting key below a volatile
// one) leaves the machine hive as it was: new keys go, changed values come
// back, values that were not there are removed.
TEST_F(InstallerDefaultsTest, AFileIsImportedWholeOrNotAtAll) {
  // A key that exists beforehand, with one value the file changes; the file's "Added" is not there
  // yet. Together they cover both ways of undoing a value.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Existing", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  const std::wstring old = L"old";
  ASSERT_EQ(RegSetValueExW(key, L"Changed", 0, REG_SZ, reinterpret_cast<const BYTE*>(old.c_str()),
                           DWORD((old.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // The registry refuses a lasting key below a volatile one, which makes a write fail although the
  // file itself reads well.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Scratch", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // The key that must fail stands last, behind a new key, a changed value and an added one, so
  // that there is something to take back.
  Write("partial.qreg",
        "QuarnInstallerDefaults 1\n[HKEY_LOCAL_MACHINE\\Software\\Maker\\New]\n\"A\"=\"1\"\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Existing]\n\"Changed\"=\"new\"\n\"Added\"=\"2\"\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Scratch\\Lasting]\n\"B\"=\"3\"\n");
  EXPECT_EQ(quarnhost::ImportInstallerDefaults(Home()), 0);
  EXPECT_NE(QuarnApp().CommandHistoryText().find(L"partial.qreg\" could be written; none was kept."),
            std::wstring::npos)
      << win32::ToUtf8(QuarnApp().CommandHistoryText());
  // Asks for the parent of the new key: Software\Maker came into being only on the way to
  // Software\Maker\New and must go with it.
  EXPECT_EQ(MachineString(L"Software\\Maker", L"A"), L"<no key>");
  EXPECT_EQ(MachineString(L"Software\\Existing", L"Changed"), L"old");
  // The key was there before and stays; only the added value is removed.
  EXPECT_EQ(MachineString(L"Software\\Existing", L"Added"), L"<no value>");
  EXPECT_EQ(MachineString(L"Software\\Scratch\\Lasting", L"B"), L"<no key>");
  QuarnApp().ClearCommandHistory();
}

TEST_F(InstallerDefaultsTest, ProgramImportsOnAFreshHomeOnly) {
  const std::string plugins = Home() + "/plugins";
  win32::MakeLinuxFolders(plugins);
  // Rewrites the same file with another value, so the text found in the registry tells which run
  // imported it.
  auto defaults = [&](const char* value) {
    std::ofstream(plugins + "/p.qreg") << "QuarnInstallerDefaults 1\n[HKEY_LOCAL_MACHINE\\Software\\P]\n\"V\"=\""
                                      << value << "\"\n";
  };
  // Looks into the registry file that the quarn process saved, since the child's registry is not
  // the one in this process.
  auto registryHas = [&](const char* text) {
    std::ifstream in(Home() + "/home/registry.txt");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return all.find(text) != std::string::npos;
  };
  defaults("first-value");
  // Both runs use the same home, a subfolder that the test does not make itself, so the first run
  // finds no registry there and the second finds the one the first left.
  const std::vector<std::string> arguments = {"--home", Home() + "/home", "--plugins", plugins, "-c", "_ListPlugIns"};
  ASSERT_EQ(RunQuarn(arguments).exit_code, 0);
  EXPECT_TRUE(registryHas("first-value"));
  defaults("second-value");
  ASSERT_EQ(RunQuarn(arguments).exit_code, 0);
  EXPECT_TRUE(registryHas("first-value"));   // the home had its registry already
  EXPECT_FALSE(registryHas("second-value"));
}

}  // namespace
