// The host's registry file. A refused file leaves every hive as it was (it
// saves to the same bytes); an accepted one saves, loads and saves to the
// same bytes.
#include <windows.h>
#include <win32/registry.h>

#include "FuzzSupport.h"

namespace {

fuzz::Bytes Saved(const char* name) {
  const std::string path = fuzz::ScratchFolder() + "/" + name;
  FUZZ_CHECK(win32::SaveRegistry(path));
  fuzz::Bytes bytes;
  FUZZ_CHECK(fuzz::ReadLinuxFile(path, bytes));
  return bytes;
}

// A registry with a value of each kind, so that a refused file has
// something to lose.
void Seed() {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Fuzz\\Key", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  const wchar_t text[] = L"text";
  const DWORD number = 42;
  RegSetValueExW(key, L"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
  RegSetValueExW(key, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  RegSetValueExW(key, L"Empty", 0, REG_SZ, nullptr, 0);
  RegCloseKey(key);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Seed();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Bytes before = Saved("before.txt");
  const std::string path = fuzz::WriteScratchFile("input.txt", data, size);
  if (!win32::LoadRegistry(path)) {
    FUZZ_CHECK(Saved("after.txt") == before);
    return 0;
  }
  const fuzz::Bytes first = Saved("first.txt");
  FUZZ_CHECK(win32::LoadRegistry(fuzz::ScratchFolder() + "/first.txt"));
  FUZZ_CHECK(Saved("second.txt") == first);
  // The next input starts from the seeded registry again.
  win32::ResetRegistry();
  Seed();
  return 0;
}
