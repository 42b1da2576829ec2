/*
 * Implements instance definitions, which list their member objects by id, and instance references,
 * which place a definition through its id and a transform. Each class has its own class id and is
 * stored as one versioned chunk. Reading goes through temporaries, so a failed read leaves the
 * object as it was.
 */
#include "lattix/instance.h"

#include <new>

#include "lattix/archive.h"

namespace {

LX_Object* CreateInstanceDefinition() { return new (std::nothrow) LX_InstanceDefinition(); }
bool CopyInstanceDefinition(const LX_Object* src, LX_Object* dst) {
  auto* s = dynamic_cast<const LX_InstanceDefinition*>(src);
  auto* d = dynamic_cast<LX_InstanceDefinition*>(dst);
  if (s == nullptr || d == nullptr) return false;
  if (s != d) *d = *s;
  return true;
}

LX_Object* CreateInstanceRef() { return new (std::nothrow) LX_InstanceRef(); }
bool CopyInstanceRef(const LX_Object* src, LX_Object* dst) {
  auto* s = dynamic_cast<const LX_InstanceRef*>(src);
  auto* d = dynamic_cast<LX_InstanceRef*>(dst);
  if (s == nullptr || d == nullptr) return false;
  if (s != d) *d = *s;
  return true;
}

const LX_ClassId g_idef_class_id("LX_InstanceDefinition", "LX_Geometry", CreateInstanceDefinition,
                                 CopyInstanceDefinition, "5E1A9C37-2B84-4F06-A7D3-C84F19E6B250");
const LX_ClassId g_iref_class_id("LX_InstanceRef", "LX_Geometry", CreateInstanceRef, CopyInstanceRef,
                                 "A3D70F62-91C5-4B2E-8E14-6F2B57C0D93A");

}  // namespace

// ---- LX_InstanceDefinition ----

const LX_ClassId* LX_InstanceDefinition::StaticClassId() { return &g_idef_class_id; }
const LX_ClassId* LX_InstanceDefinition::ClassId() const { return &g_idef_class_id; }

bool LX_InstanceDefinition::IsValid(LX_TextLog*) const {
  // A definition needs an id, because references find it by that, as well as a name and a known
  // unit system.
  return !LX_UuidIsNil(m_uuid) && !m_name.IsEmpty() && LX::IsKnownUnitSystem(m_us);
}

bool LX_InstanceDefinition::Write(LX_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  // Read takes the fields back in exactly this order, so a change here has to be matched there.
  bool ok = archive.WriteUuid(m_uuid) && archive.WriteString(m_name) && archive.WriteString(m_description) &&
            archive.WriteInt(static_cast<int>(m_us)) && archive.WriteString(m_source_archive) &&
            archive.WriteInt(m_source_archive_checksum) && archive.WriteArray(m_object_uuid);
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool LX_InstanceDefinition::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  LX_UUID uuid{};
  LX_wString name, description, source;
  // The unit system is read as a plain integer and checked before the cast, so an unknown number
  // never reaches m_us.
  int us = 0;
  unsigned int checksum = 0;
  LX_SimpleArray<LX_UUID> ids;
  bool ok = major == 1 && archive.ReadUuid(uuid) && archive.ReadString(name) && archive.ReadString(description) &&
            archive.ReadInt(&us) && archive.ReadString(source) && archive.ReadInt(&checksum) &&
            archive.ReadArray(ids);
  if (!archive.EndReadChunk()) ok = false;
  if (!ok || !LX::IsKnownUnitSystem(us)) return false;
  m_uuid = uuid;
  m_name = name;
  m_description = description;
  m_us = static_cast<LX::unit_system>(us);
  m_source_archive = source;
  m_source_archive_checksum = checksum;
  m_object_uuid = ids;
  return true;
}

// ---- LX_InstanceRef ----

const LX_ClassId* LX_InstanceRef::StaticClassId() { return &g_iref_class_id; }
const LX_ClassId* LX_InstanceRef::ClassId() const { return &g_iref_class_id; }

bool LX_InstanceRef::IsValid(LX_TextLog*) const {
  // A zero determinant would flatten the instance and leave the transform without an inverse.
  return !LX_UuidIsNil(m_instance_definition_uuid) && m_xform.IsValid() && m_xform.Determinant() != 0.0;
}

bool LX_InstanceRef::Transform(const LX_Xform& xform) {
  // The new transform goes on the left so that it acts after the existing placement. If the
  // instance scales by 2 and is then moved by 5 along x, local x = 1 lands at 7; the other order
  // would give 12.
  m_xform = xform * m_xform;
  // The cached box follows the placement, but a box that is not valid is left alone.
  if (m_bbox.IsValid()) m_bbox.Transform(xform);
  return LX_Geometry::Transform(xform);
}

bool LX_InstanceRef::Write(LX_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  // The bounding box is not stored; Read clears it instead.
  bool ok = archive.WriteUuid(m_instance_definition_uuid) && archive.WriteXform(m_xform);
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool LX_InstanceRef::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  LX_InstanceRef r;
  bool ok = major == 1 && archive.ReadUuid(r.m_instance_definition_uuid) && archive.ReadXform(r.m_xform);
  if (!archive.EndReadChunk()) ok = false;
  // The full check runs on the temporary, so a nil definition id or a singular transform is
  // refused before anything is changed.
  if (!ok || !r.IsValid()) return false;
  m_instance_definition_uuid = r.m_instance_definition_uuid;
  m_xform = r.m_xform;
  // The old box belonged to the previous placement and the archive brings no new one.
  m_bbox = LX_BoundingBox();
  return true;
}
