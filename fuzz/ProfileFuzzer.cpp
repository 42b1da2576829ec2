// The host's profile file and the plug-ins' installer defaults; the first
// byte picks the reader. A refused profile leaves the store as it was (it
// saves to the same bytes); an accepted one saves, loads and saves to the
// same bytes. A refused defaults file gives no values and a reason.
#include <QuarnSdk.h>

#include "FuzzSupport.h"
#include "InstallerDefaults.h"

namespace {

fuzz::Bytes Saved(const CQuarnProfileContext& profile, const char* name) {
  const std::string path = fuzz::ScratchFolder() + "/" + name;
  FUZZ_CHECK(profile.SaveFile(path));
  fuzz::Bytes bytes;
  FUZZ_CHECK(fuzz::ReadLinuxFile(path, bytes));
  return bytes;
}

void ReadProfile(const uint8_t* data, size_t size) {
  CQuarnProfileContext profile;
  profile.SaveProfileInt(L"Options", L"Number", 7);
  profile.SaveProfileString(L"Plug-ins\\Fuzz", L"Text", L"a \"quoted\" text");
  const fuzz::Bytes before = Saved(profile, "before.profile");
  const std::string path = fuzz::WriteScratchFile("input.profile", data, size);
  std::wstring error;
  if (!profile.LoadFile(path, &error)) {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(Saved(profile, "after.profile") == before);
    return;
  }
  const fuzz::Bytes first = Saved(profile, "first.profile");
  CQuarnProfileContext again;
  FUZZ_CHECK(again.LoadFile(fuzz::ScratchFolder() + "/first.profile"));
  FUZZ_CHECK(again.ValueCount() == profile.ValueCount());
  FUZZ_CHECK(Saved(again, "second.profile") == first);
}

void ReadDefaults(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteScratchFile("input.qreg", data, size);
  std::vector<quarnhost::InstallerValue> values;
  std::wstring error;
  if (!quarnhost::ReadInstallerDefaults(path, values, error)) {
    FUZZ_CHECK(values.empty() && !error.empty());
    return;
  }
  for (const quarnhost::InstallerValue& value : values) FUZZ_CHECK(!value.key.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool profile = data[0] % 2 == 0;
  ++data, --size;
  if (profile)
    ReadProfile(data, size);
  else
    ReadDefaults(data, size);
  return 0;
}
