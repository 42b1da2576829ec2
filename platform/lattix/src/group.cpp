/*
 * Gives LX_Group its class id and stores a group in an archive as one versioned chunk. Write and
 * Read must handle the fields in the same order.
 */
#include "lattix/group.h"

#include <new>

#include "lattix/archive.h"

namespace {

LX_Object* CreateGroup() { return new (std::nothrow) LX_Group(); }
bool CopyGroup(const LX_Object* src, LX_Object* dst) {
  auto* s = dynamic_cast<const LX_Group*>(src);
  auto* d = dynamic_cast<LX_Group*>(dst);
  if (s == nullptr || d == nullptr) return false;
  if (s != d) *d = *s;
  return true;
}

const LX_ClassId g_group_class_id("LX_Group", "LX_Object", CreateGroup, CopyGroup,
                                  "9C41F2B7-6A05-4E3D-8B19-D72E5C0A4F86");

}  // namespace

const LX_ClassId* LX_Group::StaticClassId() { return &g_group_class_id; }
const LX_ClassId* LX_Group::ClassId() const { return &g_group_class_id; }

bool LX_Group::Write(LX_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  bool ok = archive.WriteInt(m_group_index) && archive.WriteUuid(m_group_id) && archive.WriteString(m_group_name);
  // The chunk is closed even after a failed write, and a failed close makes the whole write fail.
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool LX_Group::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  // Read into a temporary, so a failed read leaves this group unchanged.
  LX_Group g;
  bool ok = major == 1 && archive.ReadInt(&g.m_group_index) && archive.ReadUuid(g.m_group_id) &&
            archive.ReadString(g.m_group_name);
  if (!archive.EndReadChunk()) ok = false;
  if (!ok) return false;
  // Only the group's own fields are taken over, so what the base class holds in this object stays.
  m_group_index = g.m_group_index;
  m_group_id = g.m_group_id;
  m_group_name = g.m_group_name;
  return true;
}
