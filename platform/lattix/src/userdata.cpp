/*
 * Implements records that can be attached to an object, and stores an object's records in an
 * archive. Each stored record is a chunk with a header (class id, record id, application id, copy
 * count, transform) followed by a data chunk that the record's own Write fills. On reading, the
 * class id selects the class to create. If that class is not registered or its Read fails, the raw
 * bytes go into an LX_UnknownUserData that remembers the class id.
 */
#include "lattix/userdata.h"

#include <algorithm>
#include <new>

#include "lattix/archive.h"
#include "lattix/error.h"

namespace {

LX_Object* CreateUserData() { return new (std::nothrow) LX_UserData(); }
bool CopyUserData(const LX_Object* src, LX_Object* dst) {
  auto* s = dynamic_cast<const LX_UserData*>(src);
  auto* d = dynamic_cast<LX_UserData*>(dst);
  if (s == nullptr || d == nullptr) return false;
  if (s != d) *d = *s;
  return true;
}

LX_Object* CreateUnknownUserData() { return new (std::nothrow) LX_UnknownUserData(); }
bool CopyUnknownUserData(const LX_Object* src, LX_Object* dst) {
  auto* s = dynamic_cast<const LX_UnknownUserData*>(src);
  auto* d = dynamic_cast<LX_UnknownUserData*>(dst);
  if (s == nullptr || d == nullptr) return false;
  if (s != d) *d = *s;
  return true;
}

const LX_ClassId g_userdata_class_id("LX_UserData", "LX_Object", CreateUserData, CopyUserData,
                                     "2E8C1F47-93B5-4A06-8D3E-6C0B7A5F9D24");
const LX_ClassId g_unknown_userdata_class_id("LX_UnknownUserData", "LX_UserData", CreateUnknownUserData,
                                             CopyUnknownUserData, "C41D7A90-5E2B-4F83-A6C9-0D8E13B7F562");

}  // namespace

// ---- LX_UserData ----

LX_UserData::LX_UserData() = default;

// m_userdata_owner is not taken from src: the source's owner holds the source, not this copy.
LX_UserData::LX_UserData(const LX_UserData& src)
    : LX_Object(src),
      m_userdata_uuid(src.m_userdata_uuid),
      m_application_uuid(src.m_application_uuid),
      m_userdata_copycount(src.m_userdata_copycount),
      m_userdata_xform(src.m_userdata_xform) {}

// The owner is left as it is here too, so assigning to an attached record changes its content and
// not its place.
LX_UserData& LX_UserData::operator=(const LX_UserData& src) {
  if (this != &src) {
    LX_Object::operator=(src);
    m_userdata_uuid = src.m_userdata_uuid;
    m_application_uuid = src.m_application_uuid;
    m_userdata_copycount = src.m_userdata_copycount;
    m_userdata_xform = src.m_userdata_xform;
  }
  return *this;
}

LX_UserData::~LX_UserData() {
  // Deleting an attached record unhooks it first; otherwise the owner would keep a pointer to a
  // destroyed record.
  if (m_userdata_owner != nullptr) m_userdata_owner->DetachUserData(this);
}

const LX_ClassId* LX_UserData::StaticClassId() { return &g_userdata_class_id; }
const LX_ClassId* LX_UserData::ClassId() const { return &g_userdata_class_id; }

// Records are not saved by default: WriteObjectUserData passes over those for which this returns
// false, so a class that wants to be stored has to override it.
bool LX_UserData::Archive() const { return false; }

bool LX_UserData::GetDescription(LX_wString& description) {
  const LX_ClassId* id = ClassId();
  description = id != nullptr ? id->ClassName() : "";
  return true;
}

bool LX_UserData::Write(LX_BinaryArchive&) const { return true; }
bool LX_UserData::Read(LX_BinaryArchive&) { return true; }

bool LX_UserData::Transform(const LX_Xform& xform) {
  // The new transform is multiplied on the left, so m_userdata_xform accumulates them in the order
  // applied: A and then B gives B * A.
  m_userdata_xform = xform * m_userdata_xform;
  return true;
}

// ---- LX_UnknownUserData ----

const LX_ClassId* LX_UnknownUserData::StaticClassId() { return &g_unknown_userdata_class_id; }
const LX_ClassId* LX_UnknownUserData::ClassId() const { return &g_unknown_userdata_class_id; }

bool LX_UnknownUserData::GetDescription(LX_wString& description) {
  description = L"Unknown user data " + LX_UuidToString(m_unknownclass_uuid);
  return true;
}

bool LX_UnknownUserData::IsValid(LX_TextLog*) const {
  return LX_UuidIsNotNil(m_unknownclass_uuid) && LX_UuidIsNotNil(m_userdata_uuid);
}

bool LX_UnknownUserData::Write(LX_BinaryArchive& archive) const {
  return m_bytes.empty() || archive.WriteByte(m_bytes.size(), m_bytes.data());
}

bool LX_UnknownUserData::Read(LX_BinaryArchive& archive) {
  // Old bytes are dropped before reading, and what is left of the current chunk becomes the
  // content, with no attempt to interpret it.
  m_bytes.clear();
  return archive.ReadChunkRemainder(m_bytes);
}

// ---- Object user data in an archive ----

bool LX_BinaryArchive::WriteObjectUserData(const LX_Object& object) {
  if (!BeginWriteChunk(LX_USERDATA_LIST_CHUNK, 1, 0)) return false;
  bool ok = true;
  for (const LX_UserData* ud = object.FirstUserData(); ok && ud != nullptr; ud = ud->Next()) {
    if (!ud->Archive()) continue;
    LX_UUID class_uuid = LX_nil_uuid;
    if (auto* unknown = dynamic_cast<const LX_UnknownUserData*>(ud)) {
      // The id of the class the bytes came from is written, not that of LX_UnknownUserData, so a
      // program that has the class registered can restore the real record.
      class_uuid = unknown->m_unknownclass_uuid;
    } else if (const LX_ClassId* id = ud->ClassId()) {
      // An unregistered class could not be read back (or would be read as another class).
      if (!id->IsRegistered() || LX_ClassId::ClassId(id->Uuid()) != id) {
        LX_ERROR("LX_BinaryArchive: user data of the unregistered class \"%s\" is not saved", id->ClassName());
        continue;
      }
      class_uuid = id->Uuid();
    }
    // A record without a class id or record id is left out without making the whole write fail.
    if (LX_UuidIsNil(class_uuid) || LX_UuidIsNil(ud->m_userdata_uuid)) continue;
    ok = BeginWriteChunk(LX_USERDATA_CHUNK, 1, 0);
    if (!ok) break;
    ok = WriteUuid(class_uuid) && WriteUuid(ud->m_userdata_uuid) && WriteUuid(ud->m_application_uuid) &&
         WriteInt(ud->m_userdata_copycount) && WriteXform(ud->m_userdata_xform);
    if (ok) {
      ok = BeginWriteChunk(LX_USERDATA_DATA_CHUNK, int64_t{0});
      if (ok) {
        ok = ud->Write(*this);
        if (!EndWriteChunk()) ok = false;
      }
    }
    // Reached after a failed header or data write as well, because this chunk is open and has to
    // be closed before the list chunk.
    if (!EndWriteChunk()) ok = false;
  }
  if (!EndWriteChunk()) ok = false;
  return ok;
}

bool LX_BinaryArchive::ReadObjectUserData(LX_Object& object) {
  int major = 0, minor = 0;
  if (!BeginReadChunk(LX_USERDATA_LIST_CHUNK, &major, &minor)) return false;
  bool ok = major == 1;
  // A damaged record is passed over; the records after it are still read.
  while (major == 1 && CurrentChunkRemaining() > 0) {
    unsigned int typecode = 0;
    int64_t value = 0;
    if (!BeginReadChunk(&typecode, &value)) {
      ok = false;
      break;
    }
    if (typecode == LX_USERDATA_CHUNK && !ReadOneUserData(object)) ok = false;
    // If a record's chunk cannot be closed, the start of the next one is not known, so reading
    // stops.
    if (!EndReadChunk()) {
      ok = false;
      break;
    }
  }
  if (!EndReadChunk()) ok = false;
  return ok;
}

// Inside an LX_USERDATA_CHUNK: the header, then the data chunk.
bool LX_BinaryArchive::ReadOneUserData(LX_Object& object) {
  LX_UUID class_uuid, userdata_uuid, application_uuid;
  unsigned int copycount = 0;
  LX_Xform xform;
  if (!ReadUuid(class_uuid) || !ReadUuid(userdata_uuid) || !ReadUuid(application_uuid) || !ReadInt(&copycount) ||
      !ReadXform(xform)) {
    LX_ERROR("LX_BinaryArchive: damaged user data record header");
    return false;
  }
  int major = 0, minor = 0;
  if (!BeginReadChunk(LX_USERDATA_DATA_CHUNK, &major, &minor)) {
    LX_ERROR("LX_BinaryArchive: user data record without its data");
    return false;
  }
  // Remembered so that a failed Read can be rewound and its bytes read again as unknown data.
  const uint64_t data_start = CurrentPosition();
  LX_UserData* ud = nullptr;
  if (const LX_ClassId* id = LX_ClassId::ClassId(class_uuid); id != nullptr && id != LX_UnknownUserData::StaticClassId()) {
    // The id may belong to a class that is not user data. The cast then gives null, the object is
    // deleted, and the bytes are kept as unknown data.
    LX_Object* created = id->Create();
    ud = dynamic_cast<LX_UserData*>(created);
    if (ud == nullptr) delete created;
  }
  auto stamp = [&](LX_UserData* record) {
    record->m_userdata_uuid = userdata_uuid;
    record->m_application_uuid = application_uuid;
    record->m_userdata_copycount = copycount;
    record->m_userdata_xform = xform;
  };
  if (ud != nullptr) {
    // The header values are set before Read, so they are already in place when the record reads
    // its own data.
    stamp(ud);
    // A Read that reports success but ran past the end of the data chunk is treated as failed.
    // With a start at 100 and a length of 40, a position of 141 is too far.
    const bool read = ud->Read(*this) && CurrentPosition() <= data_start + CurrentChunkLength();
    if (!read) {
      // Keep the bytes rather than a half-read record.
      delete ud;
      ud = nullptr;
      if (!SeekFromStart(data_start)) {
        // The data chunk is closed here because the caller closes just the record chunk around it.
        EndReadChunk();
        return false;
      }
    }
  }
  bool ok = true;
  if (ud == nullptr) {
    auto* unknown = new (std::nothrow) LX_UnknownUserData();
    if (unknown != nullptr) {
      stamp(unknown);
      unknown->m_unknownclass_uuid = class_uuid;
      if (unknown->Read(*this)) {
        ud = unknown;
      } else {
        delete unknown;
        ok = false;
      }
    } else {
      ok = false;
    }
  }
  if (!EndReadChunk()) ok = false;
  // Until it is attached the record belongs to this function, so one the object refuses is deleted
  // here. A refusal does not change the result.
  if (ud != nullptr && !object.AttachUserData(ud)) delete ud;
  return ok;
}
