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

#include "FuzzSupport.h"
#include "core/VantorApp.h"
#include "core/VantorArchiveChunks.h"
#include "lighting/VantorHDRITable.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "render/VantorOxDoc.h"

namespace {

fuzz::Bytes TableBytes(const CVantorNamedEnvironmentTable& table) {
  LX_MemoryArchive archive(LX::archive_mode::write);
  FUZZ_CHECK(table.Write(archive));
  return archive.TakeBuffer();
}

fuzz::Bytes RecordBytes(const CVantorNamedEnvironment& environment) {
  LX_MemoryArchive archive(LX::archive_mode::write);
  FUZZ_CHECK(archive.BeginWriteChunk(VANTOR_TABLE_CHUNK, 1, 0) && environment.Write(archive));
  return archive.TakeBuffer();
}

// The table as each input finds it; the HDR image table, which every new
// record adds an entry to, starts again with it.
void StartTable(CVantorNamedEnvironmentTable& table, CVantorOxDoc& doc) {
  CVantorHDRITable* images = VantorApp().GetHDRITable(&doc);
  FUZZ_CHECK(images != nullptr);
  table.Empty();
  images->Empty(true);
  table.AddDefault(&doc);
  const int studio = table.AddFromDocument(&doc);
  FUZZ_CHECK(table.Count() == 2 && studio == 1);
  table.GetAt(studio)->m_Name = L"Studio";
  table.m_nCurrent = 0;
}

}  // namespace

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
  StartTable(*table, *doc);
  const bool declineReplace = (data[0] & 1) != 0;
  const std::string path = fuzz::WriteScratchFile("input.vtenv", data + 1, size - 1);

  const fuzz::Bytes before = TableBytes(*table);
  headless::ScriptedUser::QueueFileAnswer(win32::ToWindowsPath(path));
  if (declineReplace) headless::ScriptedUser::QueueMessageBoxAnswer(IDNO);
  int replaced = -1;
  const int appended = table->Import(replaced);
  // An answer no box asked for is not left for the next input.
  if (!headless::ScriptedUser::PendingAnswers().empty()) headless::ScriptedUser::Reset();

  if (appended < 0 && replaced < 0) {
    FUZZ_CHECK(TableBytes(*table) == before);
    return 0;
  }
  FUZZ_CHECK((appended >= 0) != (replaced >= 0));
  const CVantorNamedEnvironment* imported = table->GetAt(appended >= 0 ? appended : replaced);
  FUZZ_CHECK(imported != nullptr);
  const fuzz::Bytes first = RecordBytes(*imported);
  CVantorNamedEnvironment again(doc);
  LX_MemoryArchive archive(first.data(), first.size(), LX::archive_mode::read);
  FUZZ_CHECK(again.Read(archive) && !again.WasSkipped());
  FUZZ_CHECK(RecordBytes(again) == first);
  return 0;
}
