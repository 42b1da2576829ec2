/*
 * Checks the Win32 registry calls, and the saving and loading of the whole registry as a text
 * file, against a registry that the tests can reset. That registry is state shared by the process,
 * so the fixture resets it around each test and provides a temporary folder for files. The first
 * tests work through key handles: order, sizes, case, deletion and access rights. The later ones
 * fill the registry with awkward data, save it, and compare text dumps taken before and after a
 * load, so any lost or changed value shows up as a different string. Damaged files are built from
 * a real saved one or written by hand with a matching checksum line.
 */
#include <windows.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Creating this path also creates the missing parents, so a test can start from an empty hive.
constexpr const wchar_t* kPaths = L"Software\\Ostrel\\Vantor\\2.0\\Paths";

std::wstring Dump(HKEY key, const std::wstring& path);

// The whole registry as text: every key with its class and every value with
// its type and bytes, in enumeration order.
std::wstring DumpRegistry() {
  return Dump(HKEY_CURRENT_USER, L"HKCU") + Dump(HKEY_LOCAL_MACHINE, L"HKLM") + Dump(HKEY_CLASSES_ROOT, L"HKCR");
}

// Asks the key for its counts and longest sizes, lists the values, then opens each sub-key and
// recurses, depth first. The handle needs read access. Failures are recorded with EXPECT, since
// the function must return a string.
std::wstring Dump(HKEY key, const std::wstring& path) {
  wchar_t keyClass[256];
  // classSize goes in as the buffer's room in characters and comes back as the length without the
  // terminator, which is why the string below is built from pointer and length.
  DWORD classSize = 256, subKeys = 0, values = 0, longestName = 0, longestData = 0;
  EXPECT_EQ(RegQueryInfoKeyW(key, keyClass, &classSize, nullptr, &subKeys, nullptr, nullptr, &values, &longestName,
                             &longestData, nullptr, nullptr),
            ERROR_SUCCESS);
  std::wstring out = L"[" + path + L"] class=" + std::wstring(keyClass, classSize) + L"\n";
  for (DWORD i = 0; i < values; ++i) {
    // The longest name is counted without its terminator, hence the extra character. The extra
    // data byte keeps the buffer from being empty when no value holds any data.
    std::vector<wchar_t> name(longestName + 1);
    std::vector<BYTE> data(longestData + 1);
    // Both sizes are overwritten by the call with the actual lengths, so they are set anew for
    // each value.
    DWORD nameSize = longestName + 1, dataSize = longestData + 1, type = 0;
    EXPECT_EQ(RegEnumValueW(key, i, name.data(), &nameSize, nullptr, &type, data.data(), &dataSize), ERROR_SUCCESS);
    out += L"  " + std::wstring(name.data(), nameSize) + L" type=" + std::to_wstring(type) + L" bytes=";
    // Bytes are written as numbers, so embedded nuls, lone surrogates and odd lengths compare
    // exactly: 1, 0, 255 gives "1,0,255,".
    for (DWORD b = 0; b < dataSize; ++b) out += std::to_wstring(data[b]) + L",";
    out += L"\n";
  }
  for (DWORD i = 0; i < subKeys; ++i) {
    // Key names have at most 255 characters, so 256 leaves room for the terminator.
    wchar_t name[256];
    DWORD nameSize = 256;
    EXPECT_EQ(RegEnumKeyExW(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    HKEY sub;
    EXPECT_EQ(RegOpenKeyExW(key, name, 0, KEY_READ, &sub), ERROR_SUCCESS);
    out += Dump(sub, path + L"\\" + name);
    RegCloseKey(sub);
  }
  return out;
}

// Opens the key if it exists already. The caller owns the handle and must close it; on failure the
// test is marked failed and null comes back.
HKEY Create(HKEY root, const wchar_t* path, REGSAM access = KEY_ALL_ACCESS) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  return key;
}

// Stores the terminator too, and the size is in bytes: "ab" takes 3 * sizeof(wchar_t). The length
// comes from size(), so a nul inside the text does not cut it short.
LSTATUS SetString(HKEY key, const wchar_t* name, const std::wstring& value) {
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

LSTATUS SetDword(HKEY key, const wchar_t* name, DWORD value) {
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// Resets the shared registry on both sides of a test and gives it a fresh folder, removed with its
// contents at the end.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win32::ResetRegistry();
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-registry-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name
    // afterwards. folder_ is set only once that has worked.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    win32::ResetRegistry();
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path folder_;
};

TEST_F(RegistryTest, NumberedSubKeysAndValuesEnumerateInNameOrder) {
  HKEY paths = Create(HKEY_CURRENT_USER, kPaths);
  // Created out of order on purpose: sorted sub-keys then cannot come from the order of creation,
  // while the values below must show it.
  for (int i : {3, 0, 11, 1, 2}) {
    wchar_t name[32];
    // The number is padded to two digits, so name order equals number order; unpadded, 11 would
    // sort before 2.
    swprintf_s(name, L"Name-%2.2d", i);
    HKEY sub = Create(paths, name);
    EXPECT_EQ(SetDword(sub, L"Index", static_cast<DWORD>(i)), ERROR_SUCCESS);
    RegCloseKey(sub);
    swprintf_s(name, L"Library-%2.2d", i);
    EXPECT_EQ(SetString(paths, name, L"C:\\Lib" + std::to_wstring(i)), ERROR_SUCCESS);
  }

  std::vector<std::wstring> keys;
  wchar_t name[64];
  DWORD size = 64;
  // size is reset before every call because the call overwrites it with the name's length. Left at
  // 7 after "Name-00", it would be too small for the next name and its terminator, and the loop
  // would stop early.
  for (DWORD i = 0; (size = 64, RegEnumKeyExW(paths, i, name, &size, nullptr, nullptr, nullptr, nullptr)) == ERROR_SUCCESS; ++i)
    keys.emplace_back(name, size);
  EXPECT_EQ(keys, (std::vector<std::wstring>{L"Name-00", L"Name-01", L"Name-02", L"Name-03", L"Name-11"}));
  size = 64;
  // Five sub-keys take the indexes 0 to 4, so 5 is the first past the end.
  EXPECT_EQ(RegEnumKeyExW(paths, 5, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  size = 7;  // "Name-00" needs 8 with its terminator
  EXPECT_EQ(RegEnumKeyExW(paths, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

  // Values keep the order they were first set in.
  size = 64;
  EXPECT_EQ(RegEnumValueW(paths, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(name, size), L"Library-03");

  DWORD subKeys = 0, values = 0, longestKey = 0, longestName = 0, longestData = 0;
  ASSERT_EQ(RegQueryInfoKeyW(paths, nullptr, nullptr, nullptr, &subKeys, &longestKey, nullptr, &values, &longestName,
                             &longestData, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 5u);
  EXPECT_EQ(values, 5u);
  EXPECT_EQ(longestKey, 7u);
  EXPECT_EQ(longestName, 10u);
  // Name lengths are in characters without the terminator ("Name-11" is 7, "Library-11" is 10),
  // but data lengths are in bytes and include what was stored: 8 characters and a terminator here.
  EXPECT_EQ(longestData, (std::wstring(L"C:\\Lib11").size() + 1) * sizeof(wchar_t));
  RegCloseKey(paths);
}

TEST_F(RegistryTest, QueriesAnswerTypesSizesAndMoreData) {
  HKEY key = Create(HKEY_CURRENT_USER, kPaths);
  ASSERT_EQ(SetString(key, L"Support", L"C:\\Support"), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, L"Support count", 2), ERROR_SUCCESS);
  // The zero in the middle shows that binary data is measured by its length and not ended by a
  // nul.
  const BYTE blob[3] = {1, 0, 255};
  ASSERT_EQ(RegSetValueExW(key, L"Blob", 0, REG_BINARY, blob, 3), ERROR_SUCCESS);
  // A null name means the key's default value; it is read back below through an empty name.
  ASSERT_EQ(SetString(key, nullptr, L"default"), ERROR_SUCCESS);
  // A string stored without its terminator reads back as the characters stored.
  ASSERT_EQ(RegSetValueExW(key, L"Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"ab"), 2 * sizeof(wchar_t)),
            ERROR_SUCCESS);

  DWORD type = 0, size = 0;
  // Without a data buffer the call only reports type and size, and that counts as success, not as
  // ERROR_MORE_DATA.
  ASSERT_EQ(RegQueryValueExW(key, L"Support", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, 11 * sizeof(wchar_t));  // "C:\Support" and its terminator

  wchar_t small[4];
  size = sizeof small;
  // Room for 4 characters where 11 are needed: the call fails but reports the full size, so a
  // caller can allocate and ask again.
  EXPECT_EQ(RegQueryValueExW(key, L"Support", nullptr, &type, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 11 * sizeof(wchar_t));
  wchar_t text[261];
  size = sizeof text;
  ASSERT_EQ(RegQueryValueExW(key, L"Support", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
  EXPECT_STREQ(text, L"C:\\Support");

  DWORD count = 0;
  // The size is input as well as output, so it is set to the buffer's room before each read.
  size = sizeof count;
  ASSERT_EQ(RegQueryValueExW(key, L"Support count", nullptr, &type, reinterpret_cast<BYTE*>(&count), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(count, 2u);

  BYTE bytes[8];
  size = sizeof bytes;
  ASSERT_EQ(RegQueryValueExW(key, L"Blob", nullptr, &type, bytes, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(std::vector<BYTE>(bytes, bytes + size), std::vector<BYTE>(blob, blob + 3));

  size = sizeof text;
  ASSERT_EQ(RegQueryValueExW(key, L"", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
  EXPECT_STREQ(text, L"default");

  // Filling the buffer first makes a terminator added by the read visible: text[2] would no longer
  // be 'x'.
  std::fill(std::begin(text), std::end(text), L'x');
  size = sizeof text;
  ASSERT_EQ(RegQueryValueExW(key, L"Bare", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 2 * sizeof(wchar_t));
  EXPECT_EQ(text[2], L'x');  // nothing added

  EXPECT_EQ(RegQueryValueExW(key, L"Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // A data buffer without a size gives the call no way to know how much fits, so it is refused.
  EXPECT_EQ(RegQueryValueExW(key, L"Support", nullptr, &type, reinterpret_cast<BYTE*>(text), nullptr),
            ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheCaseTheyWereMadeWith) {
  HKEY key = Create(HKEY_CURRENT_USER, kPaths);
  ASSERT_EQ(SetString(key, L"Support", L"C:\\A"), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key, L"SUPPORT", L"C:\\B"), ERROR_SUCCESS);  // the same value
  RegCloseKey(key);

  HKEY again = nullptr;
  DWORD disposition = 0;
  // Every named part of the path differs in case from kPaths, and still the existing key must be
  // opened and no second one made.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\ostrel\\VANTOR\\2.0\\paths", 0, nullptr, 0, KEY_READ,
                            nullptr, &again, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  wchar_t name[32];
  DWORD size = 32;
  ASSERT_EQ(RegEnumValueW(again, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, L"Support");
  // One value exists, not two: the second write replaced the data and kept the first spelling, so
  // the name is "Support" and the text "C:\B".
  EXPECT_EQ(RegEnumValueW(again, 1, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  wchar_t text[32];
  size = sizeof text;
  ASSERT_EQ(RegQueryValueExW(again, L"support", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
  EXPECT_STREQ(text, L"C:\\B");
  RegCloseKey(again);

  HKEY parent = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"software\\OSTREL\\vantor", 0, KEY_READ, &parent), ERROR_SUCCESS);
  size = 32;
  ASSERT_EQ(RegEnumKeyExW(parent, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, L"2.0");
  RegCloseKey(parent);
}

TEST_F(RegistryTest, DeletingKeysValuesAndTrees) {
  HKEY vantor = Create(HKEY_CURRENT_USER, L"Software\\Ostrel\\Vantor");
  // The path is relative to the open handle, and the missing level 2.0 is created on the way.
  HKEY paths = Create(vantor, L"2.0\\Paths");
  ASSERT_EQ(SetString(paths, L"Bin", L"C:\\Bin"), ERROR_SUCCESS);

  EXPECT_EQ(RegDeleteValueW(paths, L"BIN"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(paths, L"Bin"), ERROR_FILE_NOT_FOUND);
  // RegDeleteKeyW removes a key only when it has no sub-keys; a whole branch needs RegDeleteTreeW,
  // as below.
  EXPECT_EQ(RegDeleteKeyW(vantor, L"2.0"), ERROR_ACCESS_DENIED);  // it has a sub-key
  EXPECT_EQ(RegDeleteKeyW(vantor, L"2.0\\Nothing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyW(vantor, L"2.0\\PATHS"), ERROR_SUCCESS);
  EXPECT_EQ(SetString(paths, L"Bin", L"C:\\Bin"), ERROR_KEY_DELETED);  // the handle outlives its key
  // The handle of a deleted key still has to be closed, and closing it succeeds.
  EXPECT_EQ(RegCloseKey(paths), ERROR_SUCCESS);

  HKEY deep = Create(vantor, L"2.0\\A\\B\\C");
  RegCloseKey(deep);
  // With a sub-key named, the tree call removes that key along with everything below it, so 2.0
  // can no longer be opened.
  EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Ostrel\\Vantor\\2.0"), ERROR_SUCCESS);
  HKEY gone = nullptr;
  EXPECT_EQ(RegOpenKeyExW(vantor, L"2.0", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(gone, nullptr);

  ASSERT_EQ(SetString(vantor, L"Kept", L"x"), ERROR_SUCCESS);
  HKEY child = Create(vantor, L"Child");
  RegCloseKey(child);
  // Unlike the call with a name, this leaves the key in place, so the same handle can still be
  // queried.
  EXPECT_EQ(RegDeleteTreeW(vantor, nullptr), ERROR_SUCCESS);  // empties the key itself
  // Starting at 1 makes sure that the zeros checked below were written by the call.
  DWORD subKeys = 1, values = 1;
  ASSERT_EQ(RegQueryInfoKeyW(vantor, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys + values, 0u);
  RegCloseKey(vantor);
  // The first close ended the handle, so a second one is reported as an error.
  EXPECT_EQ(RegCloseKey(vantor), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, HandlesKeepTheRightsTheyWereOpenedWith) {
  HKEY made = Create(HKEY_CURRENT_USER, kPaths);
  RegCloseKey(made);
  HKEY reader = nullptr, writer = nullptr;
  // Two handles to the same key with different rights: what each may do depends on the handle, not
  // on the key.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kPaths, 0, KEY_READ, &reader), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kPaths, 0, KEY_WRITE, &writer), ERROR_SUCCESS);
  EXPECT_EQ(SetString(reader, L"Support", L"C:\\S"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(SetString(writer, L"Support", L"C:\\S"), ERROR_SUCCESS);
  DWORD size = 0;
  // KEY_WRITE does not include the right to query values, so even asking for the size is refused.
  EXPECT_EQ(RegQueryValueExW(writer, L"Support", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegQueryValueExW(reader, L"Support", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  HKEY sub = nullptr;
  // The right to create sub-keys is checked on the parent handle; the full access asked for the
  // new key does not help.
  EXPECT_EQ(RegCreateKeyExW(reader, L"New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_ACCESS_DENIED);
  RegCloseKey(reader);
  RegCloseKey(writer);
}

TEST_F(RegistryTest, ReadOnlyMachineHiveRefusesWritesAndTheUserHiveStillWorks) {
  // The value has to be written before the hive becomes read-only, and the handle stays open so
  // that it can be tried again afterwards.
  HKEY machine = Create(HKEY_LOCAL_MACHINE, kPaths);
  ASSERT_EQ(SetString(machine, L"Support", L"C:\\Machine"), ERROR_SUCCESS);
  win32::SetMachineHiveWritable(false);

  // The write path of the product: create for writing, fall back to the user.
  HKEY key = nullptr;
  // The key exists, so nothing would have to be created; asking for write access alone is enough
  // to be refused. The class name is cast because the parameter is a non-const pointer.
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kPaths, 0, const_cast<LPWSTR>(L"REG_NONE"), REG_OPTION_NON_VOLATILE,
                            KEY_WRITE, nullptr, &key, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(key, nullptr);
  // Only reading is asked for, but the key does not exist, and creating it would change the hive.
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\New", 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPaths, 0, KEY_ALL_ACCESS, &key), ERROR_ACCESS_DENIED);
  // A handle opened before the change cannot write either.
  EXPECT_EQ(SetString(machine, L"Support", L"C:\\Other"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueW(machine, L"Support"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, kPaths), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software"), ERROR_ACCESS_DENIED);

  // Reading still works, and the user's hive takes the write.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPaths, 0, KEY_READ, &key), ERROR_SUCCESS);
  wchar_t text[64];
  DWORD size = sizeof text;
  ASSERT_EQ(RegQueryValueExW(key, L"Support", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
  // The original text shows that none of the refused writes and deletions above took effect.
  EXPECT_STREQ(text, L"C:\\Machine");
  RegCloseKey(key);
  HKEY user = Create(HKEY_CURRENT_USER, kPaths, KEY_WRITE);
  EXPECT_EQ(SetString(user, L"Support", L"C:\\User"), ERROR_SUCCESS);
  RegCloseKey(user);

  win32::SetMachineHiveWritable(true);
  // The handle that was refused before can write again, so the refusal came from the hive's state
  // and the handle kept its rights.
  EXPECT_EQ(SetString(machine, L"Support", L"C:\\Other"), ERROR_SUCCESS);
  RegCloseKey(machine);
}

// Fills all three hives with data that is hard to write as text: characters that need escapes,
// lengths that do not fit the type, empty data and an undefined type. An ASSERT that fails here
// leaves this function only; the calling test goes on.
void FillOddRegistry() {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Ostrel\\Vantor\\2.0\\Paths", 0,
                            const_cast<LPWSTR>(L"REG_NONE"), 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The nul is added as a character of its own, because a plain literal converted to a string
  // would end there. The byte count below uses size(), so the text after the nul is stored too.
  const std::wstring odd = std::wstring(L"quote\" back\\slash\nnew\tline \u00e9\u65e5 \U0001F600 ") + L'\0' + L"after nul";
  ASSERT_EQ(RegSetValueExW(key, L"Odd \"name\"\\ \u00fc", 0, REG_SZ, reinterpret_cast<const BYTE*>(odd.c_str()),
                           static_cast<DWORD>((odd.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  // A high surrogate without its partner has no valid UTF-8 form, yet the saved file must be valid
  // UTF-8 and still bring the value back unchanged.
  const wchar_t notUnicode[] = {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x7F), 0};
  ASSERT_EQ(RegSetValueExW(key, L"Surrogate", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(notUnicode),
                           sizeof notUnicode),
            ERROR_SUCCESS);
  // The literal's own terminator supplies the second nul that ends the list: 3 + 1 + 3 + 1 + 1 = 9
  // characters, all counted by sizeof.
  const wchar_t multi[] = L"one\0two\0";
  ASSERT_EQ(RegSetValueExW(key, L"Multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi), sizeof multi),
            ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, L"Library count", 0xDEADBEEF), ERROR_SUCCESS);
  const BYTE threeBytes[] = {0, 10, 255};
  // The type is only a label and the length is not checked against it. Three bytes are no full
  // DWORD, and as a string they are no whole number of wide characters.
  ASSERT_EQ(RegSetValueExW(key, L"Short dword", 0, REG_DWORD, threeBytes, 3), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, L"Odd string", 0, REG_SZ, threeBytes, 3), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, L"Empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
  // Zero bytes of text, unlike the empty string set on the root below, which stores a terminator.
  // The round trip must keep the two apart.
  ASSERT_EQ(RegSetValueExW(key, L"Empty text", 0, REG_SZ, nullptr, 0), ERROR_SUCCESS);
  // An undefined type number on the default value; it must survive as a number.
  ASSERT_EQ(RegSetValueExW(key, L"", 0, 0x12345, threeBytes, 3), ERROR_SUCCESS);
  RegCloseKey(key);
  // A key without values, so the file has to record keys in their own right and not just as places
  // for values.
  HKEY empty = Create(HKEY_CURRENT_USER, L"Empty\\Key with spaces and \u00e4");
  RegCloseKey(empty);
  HKEY root = HKEY_CLASSES_ROOT;
  // A value directly on a hive's root, where there is no key path below the hive name.
  ASSERT_EQ(SetString(root, L"root value", L""), ERROR_SUCCESS);
}

TEST_F(RegistryTest, SaveAndLoadRoundTripEveryTypeAndOddText) {
  FillOddRegistry();
  HKEY scratch = nullptr;
  // A volatile key must not be written to the file; the open after the load checks that it is
  // gone.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Scratch", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &scratch, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(scratch);
  const std::wstring before = DumpRegistry();
  // The folder "sub" does not exist yet, so saving has to create it.
  const std::string file = (folder_ / "sub" / "registry.txt").string();
  ASSERT_TRUE(win32::SaveRegistry(file));

  win32::ResetRegistry();
  // Proves that the reset changed the contents; otherwise the equal dumps at the end would say
  // nothing about the load.
  ASSERT_NE(DumpRegistry(), before);
  ASSERT_TRUE(win32::LoadRegistry(file));
  HKEY volatileKey = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Scratch", 0, KEY_READ, &volatileKey), ERROR_FILE_NOT_FOUND);
  HKEY made = Create(HKEY_CURRENT_USER, L"Scratch");  // so that the dumps compare
  RegCloseKey(made);
  EXPECT_EQ(DumpRegistry(), before);

  // The file is UTF-8 text.
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // rfind with position 0 can match only at the start, so this tests that the file begins with the
  // header.
  EXPECT_EQ(text.rfind("Registry 1\n", 0), 0u);
  // Characters outside ASCII are stored as themselves, not as escapes.
  EXPECT_NE(text.find("\u00e9\u65e5"), std::string::npos);
  EXPECT_EQ(win32::ToUtf8(win32::FromUtf8(text)), text);  // valid UTF-8 throughout
}

// 64-bit FNV-1a: each byte is mixed in by XOR before the multiplication, which wraps modulo 2^64.
// Reading the bytes as unsigned char keeps those above 0x7F from being sign-extended.
uint64_t Fnv1a(const std::string& bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
  return hash;
}

// A body with a valid end line, so that only the parser can refuse it.
std::string Sealed(const std::string& body) {
  char end[32];
  // The hash covers the body without the end line itself. "end ", 16 digits and a line feed make
  // 21 characters, which fit the buffer with the terminator.
  std::snprintf(end, sizeof end, "end %016llx\n", static_cast<unsigned long long>(Fnv1a(body)));
  return body + end;
}

TEST_F(RegistryTest, DamagedFilesAreRefusedAndChangeNothing) {
  FillOddRegistry();
  const std::string file = (folder_ / "registry.txt").string();
  ASSERT_TRUE(win32::SaveRegistry(file));
  std::ifstream in(file, std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(good.size(), 100u);
  std::string flipped = good;
  // Turns the 'b' of "Library" into 'B'. The line stays well formed, so the hash in the end line
  // is what gives the change away.
  flipped[good.find("Library count") + 2] ^= 0x20;
  const std::string magic = "Registry 1\n";

  // The cases down to "garbage after the end" damage the saved file; from "another format" on, the
  // hash is right and the content wrong. Backslashes are escaped in the file, so the "empty key
  // name" case has two separators in a row. "value twice" differs in case only, 4294967296 is one
  // more than a DWORD holds, and the byte C3 opens a UTF-8 sequence that never continues.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"cut in the middle", good.substr(0, good.size() / 2)},
      {"cut inside the end line", good.substr(0, good.size() - 5)},
      {"last line end missing", good.substr(0, good.size() - 1)},
      {"without the end line", good.substr(0, good.rfind("end "))},
      {"one byte changed", flipped},
      {"garbage after the end", good + "key \"HKEY_CURRENT_USER\\\\X\" \"\"\n"},
      {"another format", Sealed("REGEDIT4\n")},
      {"value before any key", Sealed(magic + "value \"a\" 4 dword:0x00000001\n")},
      {"unknown hive", Sealed(magic + "key \"HKEY_USERS\\\\A\" \"\"\n")},
      {"empty key name", Sealed(magic + "key \"HKEY_CURRENT_USER\\\\\\\\A\" \"\"\n")},
      {"key twice", Sealed(magic + "key \"HKEY_CURRENT_USER\" \"\"\nkey \"HKEY_CURRENT_USER\" \"\"\n")},
      {"value twice", Sealed(magic + "key \"HKEY_CURRENT_USER\" \"\"\nvalue \"a\" 3 hex:00\nvalue \"A\" 3 hex:01\n")},
      {"odd hex", Sealed(magic + "key \"HKEY_CURRENT_USER\" \"\"\nvalue \"a\" 3 hex:0\n")},
      {"dword of another type", Sealed(magic + "key \"HKEY_CURRENT_USER\" \"\"\nvalue \"a\" 3 dword:0x00000001\n")},
      {"type too large", Sealed(magic + "key \"HKEY_CURRENT_USER\" \"\"\nvalue \"a\" 4294967296 hex:\n")},
      {"unterminated text", Sealed(magic + "key \"HKEY_CURRENT_USER\" \"\"\nvalue \"a\" 1 text:\"abc\n")},
      {"bad escape", Sealed(magic + "key \"HKEY_CURRENT_USER\" \"\"\nvalue \"a\\q\" 1 text:\"\"\n")},
      {"invalid UTF-8", Sealed(magic + "key \"HKEY_CURRENT_USER\" \"\"\nvalue \"\xC3\" 1 text:\"\"\n")},
      {"unknown line", Sealed(magic + "delete everything\n")},
  };
  // The registry holds other contents than the file when the loads are tried.
  win32::ResetRegistry();
  // Contents the file does not have: a load that cleared the registry before checking the file
  // would lose them and change the dump.
  HKEY key = Create(HKEY_CURRENT_USER, L"Current");
  ASSERT_EQ(SetString(key, L"Kept", L"yes"), ERROR_SUCCESS);
  RegCloseKey(key);
  const std::wstring before = DumpRegistry();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the load reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(win32::LoadRegistry(file));
    // Captured separately for each case, so the message must come from this load.
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("refused"), std::string::npos) << message;
    EXPECT_EQ(DumpRegistry(), before);
  }
  ::testing::internal::CaptureStderr();
  // A file that cannot be found is also a failed load: the message names it and the registry stays
  // as it was.
  EXPECT_FALSE(win32::LoadRegistry((folder_ / "missing.txt").string()));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("missing.txt"), std::string::npos);
  EXPECT_EQ(DumpRegistry(), before);
}

// Files saved before the header line was made generic load as they are.
TEST_F(RegistryTest, FilesWithTheFirstHeaderLoad) {
  const std::string file = (folder_ / "first.txt").string();
  std::ofstream(file, std::ios::binary)
      << Sealed("Vantor registry 1\nkey \"HKEY_CURRENT_USER\\\\Software\" \"\"\nvalue \"Name\" 1 text:\"kept\"\n"
                "value \"Empty\" 1 text:\"\"\n");
  ASSERT_TRUE(win32::LoadRegistry(file));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key), ERROR_SUCCESS);
  // Zeroed because the file's text form adds no terminator, as the size 0 of "Empty" below shows;
  // the zeros after "kept" end the string.
  wchar_t text[16] = {};
  DWORD size = sizeof text;
  EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(text), L"kept");
  // The first query left the length of "kept" in size, so the buffer's full room is set again.
  size = sizeof text;
  EXPECT_EQ(RegQueryValueExW(key, L"Empty", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 0u);
  RegCloseKey(key);
}

}  // namespace
