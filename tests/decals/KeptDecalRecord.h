// A decal record as a model's reader makes it from a stored record that
// holds only its version and decal count: a newer major version, or a
// count that runs past the record, leaves it held as its bytes (IsKept).
// The record goes through the toolkit's reader of an object's user-data
// list, as every record of an opened model does, and is handed over
// detached; null when the reader did not make a decal record of it.
#pragma once

#include <QuarnSdk.h>

#include <vector>

#include "decals/VantorDecalUserData.h"

inline CVantorDecalUserData* ReadStoredDecalRecord(int major, int minor, int decals) {
  const LX_UUID id = CVantorDecalUserData::ClassUuid();
  LX_MemoryArchive out;
  out.BeginWriteChunk(LX_USERDATA_LIST_CHUNK, 1, 0);
  out.BeginWriteChunk(LX_USERDATA_CHUNK, 1, 0);
  out.WriteUuid(id);
  out.WriteUuid(id);
  out.WriteUuid(LX_nil_uuid);
  out.WriteInt(1);
  out.WriteXform(LX_Xform::IdentityTransformation);
  out.BeginWriteChunk(LX_USERDATA_DATA_CHUNK, int64_t{0});
  out.WriteInt(major);
  out.WriteInt(minor);
  out.WriteInt(decals);
  out.EndWriteChunk();
  out.EndWriteChunk();
  out.EndWriteChunk();
  const std::vector<unsigned char> bytes = out.TakeBuffer();
  LX_MemoryArchive in(bytes.data(), bytes.size());
  LX_Mesh holder;
  in.ReadObjectUserData(holder);
  auto* record = dynamic_cast<CVantorDecalUserData*>(holder.GetUserData(id));
  if (record == nullptr || !holder.DetachUserData(record)) return nullptr;
  return record;
}
