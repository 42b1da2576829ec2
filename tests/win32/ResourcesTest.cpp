/*
 * Checks the resource tables that answer for a module, through the win32 Find functions and
 * through Windows calls such as LoadStringW and FindResourceW. The fixture registers two tables
 * before each test and unregisters them after it, so the tests share no registrations. Both tables
 * hold string 100 and dialog 13040 with different contents, so the text that comes back shows
 * which table answered. Other entries exist in one table only, which separates a search of one
 * named module from a search of both.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Resource tables registered for two made-up module handles; lookups with a
// null module search both, the first registered first.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first_.strings = {{100, L"First"}, {17, L"Seventeen"}};
    first_.dialogs.push_back({13040, L"Get Material Name"});
    first_.menus.push_back({12004, {}});
    first_.icons.push_back({12006, 16, 16, std::vector<uint32_t>(256, 0xFF00FF00u)});
    first_.raw.push_back({L"IES", 7, {1, 2, 3}});
    // "#10" is the textual form of the integer type RT_RCDATA, which the raw data test uses to
    // find this entry.
    first_.raw.push_back({L"#10", 8, {4, 5}});
    second_.strings = {{100, L"Second"}, {200, L"Only in the second"}};
    second_.dialogs.push_back({13040, L"Other"});
    second_.bitmaps.push_back({190, 2, 1, {0xFF0000FFu, 0xFFFF0000u}});
    second_.hasVersion = true;
    second_.version.strings = {{L"FileVersion", L"1-Jan-2000"}};
    win32::RegisterResources(kFirst, &first_);
    win32::RegisterResources(kSecond, &second_);
  }
  void TearDown() override {
    // The first test unregisters both handles itself, so these calls must also cope with a handle
    // that is no longer registered.
    win32::UnregisterResources(kFirst);
    win32::UnregisterResources(kSecond);
  }
  const HMODULE kFirst = reinterpret_cast<HMODULE>(0x7710000);
  const HMODULE kSecond = reinterpret_cast<HMODULE>(0x7720000);
  win32::ResourceTable first_, second_;
};

TEST_F(ResourcesTest, TablesAnswerByModuleOrInRegistrationOrder) {
  EXPECT_EQ(win32::FindDialogTemplate(nullptr, 13040)->caption, L"Get Material Name");
  EXPECT_EQ(win32::FindDialogTemplate(kSecond, 13040)->caption, L"Other");
  EXPECT_EQ(win32::FindDialogTemplate(kFirst, 1), nullptr);
  EXPECT_NE(win32::FindMenuTemplate(nullptr, 12004), nullptr);
  EXPECT_EQ(win32::FindMenuTemplate(kSecond, 12004), nullptr);
  EXPECT_EQ(win32::FindBitmapResource(nullptr, 190)->width, 2);
  EXPECT_EQ(win32::FindIconResource(kFirst, 12006)->pixels.size(), 256u);
  EXPECT_EQ(*win32::FindStringResource(nullptr, 200), L"Only in the second");
  EXPECT_EQ(win32::FindVersionResource(kFirst), nullptr);
  EXPECT_EQ(win32::FindVersionResource(nullptr)->strings.front().second, L"1-Jan-2000");

  // Registering again replaces a module's table.
  win32::ResourceTable replacement;
  replacement.strings = {{100, L"Replaced"}};
  win32::RegisterResources(kFirst, &replacement);
  // The replacement keeps the search place ahead of kSecond, whose own string 100 would otherwise
  // answer "Second".
  EXPECT_EQ(*win32::FindStringResource(nullptr, 100), L"Replaced");
  // The whole table is swapped, not merged: the dialog of first_ is gone.
  EXPECT_EQ(win32::FindDialogTemplate(kFirst, 13040), nullptr);
  win32::UnregisterResources(kFirst);
  EXPECT_EQ(*win32::FindStringResource(nullptr, 100), L"Second");
  win32::UnregisterResources(kSecond);
  EXPECT_EQ(win32::FindStringResource(nullptr, 100), nullptr);
}

TEST_F(ResourcesTest, LoadStringCopiesOrLendsTheText) {
  wchar_t buffer[8];
  // "Seventeen" has 9 characters; 8 slots hold 7 of them and the terminator, and the returned
  // count leaves the terminator out.
  EXPECT_EQ(LoadStringW(kFirst, 17, buffer, 8), 7);  // truncated to the buffer
  EXPECT_STREQ(buffer, L"Sevente");
  // With a size of 0 the call stores a pointer to the text in the buffer instead of copying
  // characters. The length has to come from the return value, as resource strings need not end in
  // a null.
  EXPECT_EQ(LoadStringW(nullptr, 200, buffer, 0), 18);  // the text itself, read-only
  const wchar_t* text = *reinterpret_cast<const wchar_t**>(buffer);
  EXPECT_EQ(std::wstring(text, 18), L"Only in the second");
  // A named module is searched alone, so string 200 of kSecond is not found here and the buffer is
  // emptied.
  EXPECT_EQ(LoadStringW(kFirst, 200, buffer, 8), 0);
  EXPECT_EQ(buffer[0], L'\0');
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST_F(ResourcesTest, FindResourceReachesRawDataAndTableEntries) {
  // The entry is stored as "IES", so type names must match regardless of case.
  HRSRC raw = FindResourceW(kFirst, MAKEINTRESOURCEW(7), L"ies");
  ASSERT_NE(raw, nullptr);
  ASSERT_EQ(SizeofResource(kFirst, raw), 3u);
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(kFirst, raw)));
  EXPECT_EQ(std::vector<BYTE>(bytes, bytes + 3), (std::vector<BYTE>{1, 2, 3}));
  EXPECT_EQ(FindResourceW(nullptr, L"#7", L"IES"), raw);  // the same resource, the same handle
  HRSRC data = FindResourceExW(nullptr, RT_RCDATA, MAKEINTRESOURCEW(8), 0);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(SizeofResource(nullptr, data), 2u);

  HRSRC dialog = FindResourceW(nullptr, MAKEINTRESOURCEW(13040), RT_DIALOG);
  ASSERT_NE(dialog, nullptr);
  // Locking a dialog entry yields a win32::DialogTemplate object, so the cast depends on the type
  // asked for.
  EXPECT_EQ(static_cast<const win32::DialogTemplate*>(LockResource(LoadResource(nullptr, dialog)))->caption,
            L"Get Material Name");
  EXPECT_NE(FindResourceW(kFirst, MAKEINTRESOURCEW(12006), RT_GROUP_ICON), nullptr);
  EXPECT_EQ(FindResourceW(kFirst, MAKEINTRESOURCEW(190), RT_BITMAP), nullptr);
  EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(190), RT_BITMAP), nullptr);
  // Strings are found in blocks of 16, numbered id / 16 + 1: string 17 lies in block 2, which
  // covers ids 16 to 31.
  EXPECT_NE(FindResourceW(kFirst, MAKEINTRESOURCEW(17 / 16 + 1), RT_STRING), nullptr);
  EXPECT_NE(FindResourceW(kSecond, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION), nullptr);
  EXPECT_EQ(FindResourceW(kFirst, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION), nullptr);
  EXPECT_EQ(FindResourceW(kFirst, MAKEINTRESOURCEW(9), L"IES"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(FindResourceW(kFirst, L"named", L"IES"), nullptr);
}

}  // namespace
