// UUIDs: the Win32 GUID under the toolkit's name.
//
// Text form: 8-4-4-4-12 hex digits, e.g. 9D678BA2-38FE-49D5-B251-C947F86EF1B9.
// LX_UuidToString writes it without braces, upper case. LX_UuidFromString
// accepts either case and one optional pair of braces and nothing else (no
// white space, no trailing text); it answers false and leaves the UUID nil
// otherwise.
#pragma once

#include <cstddef>
#include <functional>

#include <win32/types.h>

#include "lattix/wstring.h"

typedef GUID LX_UUID;

extern const LX_UUID LX_nil_uuid;

bool LX_UuidIsNil(const LX_UUID& uuid);
inline bool LX_UuidIsNotNil(const LX_UUID& uuid) { return !LX_UuidIsNil(uuid); }

// A total order: Data1, Data2, Data3, then the eight bytes of Data4.
int LX_UuidCompare(const LX_UUID& a, const LX_UUID& b);

// s must hold at least 37 characters; answers s.
const char* LX_UuidToString(const LX_UUID& uuid, char* s);
const wchar_t* LX_UuidToString(const LX_UUID& uuid, LX_wString& s);
LX_wString LX_UuidToString(const LX_UUID& uuid);

bool LX_UuidFromString(const char* s, LX_UUID& uuid);
bool LX_UuidFromString(const wchar_t* s, LX_UUID& uuid);

// A random (version 4) UUID.
LX_UUID LX_CreateUuid();
bool LX_CreateUuid(LX_UUID& uuid);

struct LX_UuidLess {
  bool operator()(const LX_UUID& a, const LX_UUID& b) const { return LX_UuidCompare(a, b) < 0; }
};
struct LX_UuidHash {
  size_t operator()(const LX_UUID& u) const;
};
