/*
 * Checks how modules are found, loaded, named, counted and unloaded, and how their strings and
 * version data are read. The first tests use what the test program already has linked, and files
 * that cannot be loaded. The fixture's tests load a purpose-built module with LoadLibraryW and
 * question it by handle, by name and by address. Its path comes from the macro VANTOR_TEST_MODULE;
 * without that, one skipped test takes their place. Loaded modules belong to the whole process, so
 * a test that loads the module also gives back its references with FreeLibrary.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Linux keeps a link to the running program under /proc/self/exe. The function's own address also
// serves below as one that surely lies in the executable.
std::string ExecutablePath() { return fs::read_symlink("/proc/self/exe").string(); }

TEST(Modules, TheExecutableAndLinkedLibrariesAreModules) {
  HMODULE executable = GetModuleHandleW(nullptr);
  ASSERT_NE(executable, nullptr);
  EXPECT_EQ(win32::ModuleFromAddress(reinterpret_cast<const void*>(&ExecutablePath)), executable);
  wchar_t name[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, name, MAX_PATH), 0u);
  EXPECT_EQ(std::wstring(name), win32::ToWindowsPath(ExecutablePath()));

  // The layer's own library is linked, not loaded through LoadLibrary.
  HMODULE layer = win32::ModuleFromAddress(reinterpret_cast<const void*>(&GetLastError));
  ASSERT_NE(layer, nullptr);
  EXPECT_NE(layer, executable);
  // The name is matched without regard to case, as the lower-case lookup after FreeLibrary shows.
  EXPECT_EQ(GetModuleHandleW(L"WIN32.DLL"), layer);
  EXPECT_TRUE(FreeLibrary(layer));  // never loaded by us: it stays
  EXPECT_EQ(GetModuleHandleW(L"win32.dll"), layer);
  // Exports are the C symbols of a module.
  HMODULE c = GetModuleHandleW(L"libc.so.6");
  ASSERT_NE(c, nullptr);
  EXPECT_NE(GetProcAddress(c, "strlen"), nullptr);
  // The search stays within the module asked: GetLastError is present in the process, but the C
  // library does not export it.
  EXPECT_EQ(GetProcAddress(c, "GetLastError"), nullptr);
  EXPECT_EQ(win32::ModuleFromAddress(nullptr), nullptr);
  HMODULE fromAddress = nullptr;
  // With the first flag the name parameter is taken as an address. The second leaves the reference
  // count alone, so there is nothing to free afterwards.
  EXPECT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCWSTR>(&GetLastError), &fromAddress));
  EXPECT_EQ(fromAddress, layer);
}

TEST(Modules, MissingAndBrokenLibrariesFailWithWindowsErrors) {
  EXPECT_EQ(LoadLibraryW(L"Z:\\no\\such\\folder\\ox3objects.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(LoadLibraryW(L"no_such_module.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(GetModuleHandleW(L"no_such_module.dll"), nullptr);

  // A placeholder file that is no library at all.
  std::string folder = (fs::temp_directory_path() / "vantor-modules-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so from here on folder holds the real name.
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string fake = folder + "/vantor-fake.dll";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // load is tried.
  std::ofstream(fake) << "not a library";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(LoadLibraryW(win32::ToWindowsPath(fake).c_str()), nullptr);
  const std::string message = ::testing::internal::GetCapturedStderr();
  // A file that exists but is no library gets another error than a missing one. The captured
  // message must also name it, so that the reason can be traced.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
  EXPECT_NE(message.find("vantor-fake"), std::string::npos) << message;

  // Starts at 7 so that the check for 0 proves the call wrote to it, even when it fails.
  DWORD handle = 7;
  EXPECT_EQ(GetFileVersionInfoSizeW(win32::ToWindowsPath(fake).c_str(), &handle), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
  EXPECT_EQ(handle, 0u);
  fs::remove_all(folder);
  EXPECT_EQ(GetFileVersionInfoSizeW(L"Z:\\no\\such\\folder\\x.dll", &handle), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The test program is a module, but without a version block.
  EXPECT_EQ(GetFileVersionInfoSizeW(win32::ToWindowsPath(ExecutablePath()).c_str(), &handle), 0u);
  // Existing files without version data report a missing resource, whether they are modules or
  // not, while a missing file reports that it was not found.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

#ifdef VANTOR_TEST_MODULE

class TestModule : public ::testing::Test {
 protected:
  // The module's file as the product would name it on Windows: a DLL by a
  // Windows path, in another case.
  static std::wstring DllName() {
    // Keeps the folder with its final backslash and swaps the file name. Should there be no
    // backslash, npos + 1 wraps to 0 and the bare name is left.
    const std::wstring path = win32::ToWindowsPath(VANTOR_TEST_MODULE);
    return path.substr(0, path.find_last_of(L'\\') + 1) + L"Win32_Test_Module.DLL";
  }
};

TEST_F(TestModule, LoadsByWindowsPathAndAnswersItsOwnExports) {
  HMODULE module = LoadLibraryW(DllName().c_str());
  ASSERT_NE(module, nullptr);
  using TwiceAndOne = int (*)(int);
  auto twiceAndOne = reinterpret_cast<TwiceAndOne>(GetProcAddress(module, "TestModuleTwiceAndOne"));
  ASSERT_NE(twiceAndOne, nullptr);
  // 2 x 20 + 1 = 41, so the address found is callable and is the right function.
  EXPECT_EQ(twiceAndOne(20), 41);
  using OwnHandle = HMODULE (*)();
  auto ownHandle = reinterpret_cast<OwnHandle>(GetProcAddress(module, "TestModuleOwnHandle"));
  ASSERT_NE(ownHandle, nullptr);
  EXPECT_EQ(ownHandle(), module);  // what its static initialiser learnt
  EXPECT_EQ(win32::ModuleFromAddress(reinterpret_cast<const void*>(twiceAndOne)), module);

  // The module can use this function, yet it is not among its own exports, so the lookup must not
  // wander into the libraries it depends on.
  EXPECT_EQ(GetProcAddress(module, "GetLastError"), nullptr);  // a symbol of a library it uses
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);
  // Windows callers pass a small number in place of the name pointer to ask by ordinal. It must be
  // recognised as such, since reading a string at address 1 would crash.
  EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(1)), nullptr);  // ordinals are unknown

  // The DLL name, the Linux file name and the full Windows path all lead to the same handle.
  EXPECT_EQ(GetModuleHandleW(L"win32_test_module.dll"), module);
  EXPECT_EQ(GetModuleHandleW(L"libwin32_test_module.so"), module);
  EXPECT_EQ(GetModuleHandleW(DllName().c_str()), module);
  wchar_t name[MAX_PATH];
  const std::wstring expected = win32::ToWindowsPath(VANTOR_TEST_MODULE);
  // The length returned leaves out the terminating NUL.
  EXPECT_EQ(GetModuleFileNameW(module, name, MAX_PATH), expected.size());
  EXPECT_EQ(std::wstring(name), expected);
  // When the buffer is too small, the answer is the buffer's size and not the needed length. Of
  // the 4 characters one is the NUL, so 3 of the path remain.
  EXPECT_EQ(GetModuleFileNameW(module, name, 4), 4u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::wstring(name), expected.substr(0, 3));

  wchar_t text[64];
  EXPECT_EQ(LoadStringW(module, 101, text, 64), 27);
  EXPECT_STREQ(text, L"Loaded from the test module");

  // Loading again counts; the module goes with the last FreeLibrary.
  EXPECT_EQ(LoadLibraryW(L"win32_test_module"), module);
  // Two loads need two frees: the first leaves the module findable, the second removes it.
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(GetModuleHandleW(L"win32_test_module.dll"), module);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(GetModuleHandleW(L"win32_test_module.dll"), nullptr);
  // From here the handle is stale. The calls have to notice that and fail without touching the
  // memory the module used to occupy.
  EXPECT_EQ(win32::FindVersionResource(module), nullptr);
  EXPECT_EQ(LoadStringW(module, 101, text, 64), 0);
  EXPECT_FALSE(FreeLibrary(module));
}

TEST_F(TestModule, BareNameIsFoundBesideTheExecutable) {
  // A bare name is searched for beside the executable, so the test means something only if the
  // build put both files into one folder.
  if (fs::path(VANTOR_TEST_MODULE).parent_path() != fs::path(ExecutablePath()).parent_path())
    GTEST_SKIP() << "the test module is not beside the test program";
  HMODULE module = LoadLibraryW(L"WIN32_TEST_MODULE.dll");
  ASSERT_NE(module, nullptr);
  // Gives the reference back so that a later test finds the module unloaded again.
  EXPECT_TRUE(FreeLibrary(module));
}

// The module stays loaded during all the reads, since its version block is found through the
// loaded module. Once it is freed, the same path has no version data any more.
TEST_F(TestModule, VersionInformationReadsBackFromTheModule) {
  HMODULE module = LoadLibraryW(DllName().c_str());
  ASSERT_NE(module, nullptr);
  DWORD handle = 7;
  const DWORD size = GetFileVersionInfoSizeW(DllName().c_str(), &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(handle, 0u);
  EXPECT_EQ(GetFileVersionInfoSizeW(L"win32_test_module.dll", &handle), size);  // a bare name of a loaded module
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(DllName().c_str(), 0, size, block.data()));

  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
  // Each DWORD packs two parts of the version number, the earlier part in the high word.
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), 2);
  EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), 2008);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionLS), 724);
  EXPECT_EQ(fixed->dwFileType, VFT_DLL);

  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length));
  // One entry is a language and a code page, two WORDs of 2 bytes each.
  ASSERT_EQ(length, 4u);
  const auto* translation = static_cast<const WORD*>(value);
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 0x04b0);

  wchar_t query[128];
  // The two numbers from the Translation entry name the string table, giving
  // \StringFileInfo\040904b0\FileVersion.
  swprintf_s(query, L"\\StringFileInfo\\%04x%04x\\%s", translation[0], translation[1], L"FileVersion");
  ASSERT_TRUE(VerQueryValueW(block.data(), query, &value, &length));
  EXPECT_STREQ(static_cast<const wchar_t*>(value), L"24-Jul-2008");
  // For strings the length counts characters with the NUL: 11 + 1 = 12.
  EXPECT_EQ(length, 12u);
  // Neither the table name nor the key depends on case: both differ here from the spelling used
  // elsewhere in this test.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904B0\\productname", &value, &length));
  EXPECT_STREQ(static_cast<const wchar_t*>(value), L"Vantor");
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\Comments", &value, &length));
  // An empty value is still found, with a length of 1 for its NUL, unlike the missing key below,
  // which fails.
  EXPECT_EQ(length, 1u);
  EXPECT_FALSE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\LegalCopyright", &value, &length));
  EXPECT_FALSE(VerQueryValueW(block.data(), L"\\StringFileInfo\\04070000\\FileVersion", &value, &length));

  // A buffer too small for the block keeps what fits and reads no further.
  std::vector<BYTE> part(100);
  // 100 bytes are enough for the root: a 6 byte header and its 32 byte key, padded to 40, plus the
  // 52 bytes of VS_FIXEDFILEINFO make 92. The string tables come later, so looking one up must
  // fail and not run past the buffer.
  ASSERT_TRUE(GetFileVersionInfoW(DllName().c_str(), 0, static_cast<DWORD>(part.size()), part.data()));
  EXPECT_TRUE(VerQueryValueW(part.data(), L"\\", &value, &length));
  EXPECT_FALSE(VerQueryValueW(part.data(), L"\\StringFileInfo\\040904b0\\ProductName", &value, &length));

  // The same block through the resource functions.
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
  ASSERT_NE(resource, nullptr);
  // Size and bytes must agree with what GetFileVersionInfoW copied, so both ways lead to the same
  // data.
  EXPECT_EQ(SizeofResource(module, resource), size);
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
  EXPECT_EQ(std::vector<BYTE>(bytes, bytes + size), block);

  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(GetFileVersionInfoSizeW(DllName().c_str(), &handle), 0u);  // no longer a loaded module
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

#else

// Shows the tests as skipped where the module was not built, so that they do not vanish unnoticed.
// It can share the fixture's name because only one branch is compiled; gtest does not allow TEST
// and TEST_F in one suite.
TEST(TestModule, IsBuilt) { GTEST_SKIP() << "include tests/win32/modules.cmake to build the test module"; }

#endif

}  // namespace
