/*
 * Has four threads write to the registry at once and then counts what arrived. Each thread writes
 * below a key of its own, but all of them create paths through the same Software key, which is
 * where they can collide. The registry is reset around the test, so the counts hold only its own
 * keys.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

LSTATUS SetDword(HKEY key, const wchar_t* name, DWORD value) {
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { win32::ResetRegistry(); }
  void TearDown() override { win32::ResetRegistry(); }
};

TEST_F(RegistryTest, ThreadsWritingSeparateKeysAllLand) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) {
        // Thread 2 in its eighth round, for example, creates Software\T2\K7, along with the keys
        // above it that do not exist yet.
        const std::wstring path = L"Software\\T" + std::to_wstring(t) + L"\\K" + std::to_wstring(i);
        HKEY key = nullptr;
        // A failure just ends the thread; it shows later as a count below 50.
        if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
          return;
        SetDword(key, L"i", static_cast<DWORD>(i));
        RegCloseKey(key);
      }
    });
  }
  // Counting before each writer has ended would give chance numbers.
  for (auto& thread : threads) thread.join();
  HKEY software = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &software), ERROR_SUCCESS);
  for (int t = 0; t < 4; ++t) {
    HKEY sub = nullptr;
    ASSERT_EQ(RegOpenKeyExW(software, (L"T" + std::to_wstring(t)).c_str(), 0, KEY_READ, &sub), ERROR_SUCCESS);
    DWORD subKeys = 0;
    RegQueryInfoKeyW(sub, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr);
    EXPECT_EQ(subKeys, 50u);
    RegCloseKey(sub);
  }
  RegCloseKey(software);
}

}  // namespace
