// A decal record read from a stored record that holds only its version and
// decal count: a newer major version, or a count that runs past the record,
// leaves it held as its bytes (IsKept).
#pragma once

#include <QuarnSdk.h>

#include <vector>

#include "decals/VantorDecalUserData.h"

inline CVantorDecalUserData* ReadStoredDecalRecord(int major, int minor, int decals) {
  LX_MemoryArchive out;
  out.BeginWriteChunk(LX_USERDATA_DATA_CHUNK, int64_t{0});
  out.WriteInt(major);
  out.WriteInt(minor);
  out.WriteInt(decals);
  out.EndWriteChunk();
  const std::vector<unsigned char> bytes = out.TakeBuffer();
  LX_MemoryArchive in(bytes.data(), bytes.size());
  unsigned int type = 0;
  int64_t value = 0;
  auto* record = new CVantorDecalUserData();
  if (in.BeginReadChunk(&type, &value)) {
    record->Read(in);
    in.EndReadChunk();
  }
  return record;
}
