// Environment files (".vtenv"): one named environment, imported into the
// table of named environments as the user imports one, through the file
// dialog. The first byte's low bit answers the box that asks whether a
// record of the same name is replaced (set: no); the rest is the file.
//
// Before each input the table holds two records, "Unnamed" (current) and
// "Studio", so that imports both append and replace. Properties: a refused
// file (or a replacement the user declined) leaves the table as it was; an
// imported record writes, reads back and writes the same bytes.
#include <QuarnSdk.h>
#include <win32/paths.h>
#include <win32/scripted_user.h>

#include "EnvironmentTableCheck.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartHostAsQuarn();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz::ForgetHostHistory();
  CVantorNamedEnvironmentTable* table = VantorApp().NamedEnvironmentTable();
  CVantorOxDoc* doc = VantorApp().GetCurrentOxDoc();
  FUZZ_CHECK(table != nullptr && doc != nullptr);
  fuzz::StartEnvironmentTable(*table, *doc);
  const bool declineReplace = (data[0] & 1) != 0;
  const std::string path = fuzz::WriteScratchFile("input.vtenv", data + 1, size - 1);

  const fuzz::Bytes before = fuzz::EnvironmentTableBytes(*table);
  headless::ScriptedUser::QueueFileAnswer(win32::ToWindowsPath(path));
  if (declineReplace) headless::ScriptedUser::QueueMessageBoxAnswer(IDNO);
  int replaced = -1;
  const int appended = table->Import(replaced);
  // An answer no box asked for is not left for the next input.
  if (!headless::ScriptedUser::PendingAnswers().empty()) headless::ScriptedUser::Reset();

  if (appended < 0 && replaced < 0) {
    FUZZ_CHECK(fuzz::EnvironmentTableBytes(*table) == before);
    return 0;
  }
  FUZZ_CHECK((appended >= 0) != (replaced >= 0));
  fuzz::CheckEnvironmentRoundTrip(table->GetAt(appended >= 0 ? appended : replaced), *doc);
  return 0;
}
