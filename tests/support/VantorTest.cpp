/*
 * Builds the product's surroundings on top of the headless fixture. The base set-up comes first
 * because the product folders lie in the home it makes; folders and registry values follow, then
 * the main window and host commands, and last the plug-ins are created and loaded. Tear-down goes
 * the other way and ends with the base fixture.
 */
#include "VantorTest.h"

#include <fstream>

#include "HostCommands.h"

void VantorTest::SetUp() {
  HeadlessTest::SetUp();
  CQuarnApp& host = Host();
  host.ResetState();
  App().ResetForTests();
  host.SetHomeFolder(Home());
  if (InstallsProduct()) {
    MakeProductFolders(ProductFolder());
    SetPathsValue(HKEY_LOCAL_MACHINE, L"Support", ProductPath("Support"));
    SetPathsValue(HKEY_LOCAL_MACHINE, L"Bin", ProductPath("Bin"));
    SetPathsValue(HKEY_LOCAL_MACHINE, L"UNI", ProductPath("UNI"));
  }
  ASSERT_NE(host.CreateMainWindow(), nullptr);
  quarnhost::AddHostCommands();
  for (int type : LoaderTypes()) ASSERT_EQ(InitVantorDLL(type), 1);
  host.LoadRegisteredPlugIns();
}

void VantorTest::TearDown() {
  Host().UnloadPlugIns();
  App().ResetForTests();
  Host().ResetState();
  HeadlessTest::TearDown();
}

std::wstring VantorTest::ProductPath(const char* sub) const {
  return win32::ToWindowsPath(ProductFolder() + "/" + sub);
}

void VantorTest::MakeProductFolders(const std::string& root) {
  for (const char* folder : {"Support", "Bin", "UNI", "Help"}) win32::MakeLinuxFolders(root + "/" + folder);
  for (const char* library : {"ox3res.dll", "ox3icons.dll", "Carvex.dll"})
    std::ofstream(root + "/Bin/" + library) << "engine resources\n";
  WriteStringFile(root + "/UNI/ox3.uni", "OX3UNI 1\n100\tVoxelizing\n");
  WriteStringFile(root + "/UNI/ox_city.uni", "OX3UNI 1\n5003\tLondon\n");
  WriteStringFile(root + "/UNI/lumnote.uni", "OX3UNI 1\n");
  std::ofstream(root + "/Help/Vantor.chm") << "help\n";
}

void VantorTest::WriteStringFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  // The bytes FF FE mark little-endian UTF-16. Each ASCII character then becomes itself and a zero
  // byte, so 'O' is written as 4F 00.
  out << '\xFF' << '\xFE';
  for (char c : text) out << c << '\0';
}

void VantorTest::SetPathsValue(HKEY hive, const wchar_t* name, const std::wstring& value) {
  HKEY key = nullptr;
  // Opens the key if it exists already, so the values set one after another land in the same key.
  ASSERT_EQ(RegCreateKeyExW(hive, PathsKey(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The size is in bytes and counts the terminator: three characters are stored as four wchar_t.
  // EXPECT rather than ASSERT lets a failure still reach RegCloseKey.
  EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
}
