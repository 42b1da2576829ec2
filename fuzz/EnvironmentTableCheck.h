// What the readers of named environments (environment files, the
// environment tree's clipboard block) are checked against: the table as
// each input finds it, and an added record that writes, reads back and
// writes the same bytes. The host is started.
#pragma once

#include <QuarnSdk.h>

#include "FuzzSupport.h"
#include "core/VantorApp.h"
#include "core/VantorArchiveChunks.h"
#include "lighting/VantorHDRITable.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "render/VantorOxDoc.h"

namespace fuzz {

inline Bytes EnvironmentTableBytes(const CVantorNamedEnvironmentTable& table) {
  LX_MemoryArchive archive(LX::archive_mode::write);
  FUZZ_CHECK(table.Write(archive));
  return archive.TakeBuffer();
}

// One record in the chunk environment files and clipboard blocks hold.
inline Bytes EnvironmentRecordBytes(const CVantorNamedEnvironment& environment) {
  LX_MemoryArchive archive(LX::archive_mode::write);
  FUZZ_CHECK(archive.BeginWriteChunk(VANTOR_TABLE_CHUNK, 1, 0) && environment.Write(archive));
  return archive.TakeBuffer();
}

// The table as each input finds it: "Unnamed" (current) and "Studio"; the
// HDR image table, which every new record adds an entry to, starts again
// with it.
inline void StartEnvironmentTable(CVantorNamedEnvironmentTable& table, CVantorOxDoc& doc) {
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

// A record a reader added or replaced: it writes, reads back and writes
// the same bytes.
inline void CheckEnvironmentRoundTrip(const CVantorNamedEnvironment* record, CVantorOxDoc& doc) {
  FUZZ_CHECK(record != nullptr);
  const Bytes first = EnvironmentRecordBytes(*record);
  CVantorNamedEnvironment again(&doc);
  LX_MemoryArchive archive(first.data(), first.size(), LX::archive_mode::read);
  FUZZ_CHECK(again.Read(archive) && !again.WasSkipped());
  FUZZ_CHECK(EnvironmentRecordBytes(again) == first);
}

}  // namespace fuzz
