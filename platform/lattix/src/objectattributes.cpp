/*
 * Handles the attributes that accompany a model object: its identity, name, layer, material,
 * color, mode, visibility and group membership. The class id at the top supplies the functions
 * that create and copy such objects through base pointers. Groups are edited as a list of
 * non-negative indices, and they are saved only when there are some, which the chunk's minor
 * version records. Reading collects and checks the values in locals before it changes the object.
 */
#include "lattix/objectattributes.h"

#include <new>

#include "lattix/archive.h"

namespace {

LX_Object* CreateAttributes() { return new (std::nothrow) LX_ModelObjectAttributes(); }
bool CopyAttributes(const LX_Object* src, LX_Object* dst) {
  auto* s = dynamic_cast<const LX_ModelObjectAttributes*>(src);
  auto* d = dynamic_cast<LX_ModelObjectAttributes*>(dst);
  // Either cast gives null for a null pointer or an object of another class, and the copy is then
  // refused.
  if (s == nullptr || d == nullptr) return false;
  if (s != d) *d = *s;
  return true;
}

const LX_ClassId g_attributes_class_id("LX_ModelObjectAttributes", "LX_Object", CreateAttributes, CopyAttributes,
                                       "A47C2E95-03D8-4B61-8E2F-6B9D15C0E378");

}  // namespace

const LX_ClassId* LX_ModelObjectAttributes::StaticClassId() { return &g_attributes_class_id; }
const LX_ClassId* LX_ModelObjectAttributes::ClassId() const { return &g_attributes_class_id; }

bool LX_ModelObjectAttributes::AddToGroup(int group_index) {
  // Adding to a group the object is already in succeeds without storing the index twice; only a
  // negative index fails.
  if (group_index < 0) return false;
  if (!IsInGroup(group_index)) m_group_list.Append(group_index);
  return true;
}

void LX_ModelObjectAttributes::RemoveFromGroup(int group_index) {
  // Runs from the end so that a removal cannot shift entries not yet visited. With three entries
  // it visits 2, 1, 0.
  for (int i = m_group_list.Count(); i-- > 0;)
    if (m_group_list[i] == group_index) m_group_list.Remove(i);
}

bool LX_ModelObjectAttributes::Write(LX_BinaryArchive& archive) const {
  const bool groups = m_group_list.Count() > 0;
  // Minor version 1 announces the group list, and minor version 0 means the fields end after
  // visibility.
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, groups ? 1 : 0)) return false;
  bool ok = archive.WriteUuid(m_uuid) && archive.WriteString(m_name) && archive.WriteInt(m_layer_index) &&
            archive.WriteInt(m_material_index) && archive.WriteInt(static_cast<int>(m_material_source)) &&
            archive.WriteColor(m_color) && archive.WriteInt(static_cast<int>(m_color_source)) &&
            archive.WriteInt(static_cast<int>(m_mode)) && archive.WriteBool(m_bVisible);
  if (ok && groups)
    ok = archive.WriteInt(m_group_list.Count()) &&
         archive.WriteInt(static_cast<size_t>(m_group_list.Count()), m_group_list.Array());
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool LX_ModelObjectAttributes::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  LX_UUID uuid{};
  LX_wString name;
  int layer = 0, material = 0, material_source = 0, color_source = 0, mode = 0;
  LX_Color color;
  bool visible = true;
  bool ok = major == 1 && archive.ReadUuid(uuid) && archive.ReadString(name) && archive.ReadInt(&layer) &&
            archive.ReadInt(&material) && archive.ReadInt(&material_source) && archive.ReadColor(color) &&
            archive.ReadInt(&color_source) && archive.ReadInt(&mode) && archive.ReadBool(&visible);
  // Stays empty for minor version 0, so reading such a record clears any groups the object had.
  LX_SimpleArray<int> groups;
  if (ok && minor >= 1) {
    int count = 0;
    // Each index takes four bytes: a count the chunk cannot hold is damage.
    ok = archive.ReadInt(&count) && count >= 0 &&
         static_cast<uint64_t>(count) * 4u <= archive.CurrentChunkRemaining();
    if (ok && count > 0) {
      groups.SetCapacity(count);
      groups.SetCount(count);
      ok = archive.ReadInt(static_cast<size_t>(count), groups.Array());
    }
    // Applies the rule of AddToGroup to stored indices: one negative index rejects the whole
    // record.
    for (int i = 0; ok && i < groups.Count(); ++i) ok = groups[i] >= 0;
  }
  if (!archive.EndReadChunk()) ok = false;
  // The enum values are range-checked as integers before the casts below. A material index may be
  // -1, but a layer index may not.
  ok = ok && layer >= 0 && material >= -1 && material_source >= 0 && material_source <= 2 && color_source >= 0 &&
       color_source <= 1 && mode >= 0 && mode <= 2;
  if (!ok) return false;
  // Fields are assigned one by one instead of assigning a whole object, which would purge the user
  // data attached to this one.
  m_uuid = uuid;
  m_name = name;
  m_layer_index = layer;
  m_material_index = material;
  m_material_source = static_cast<LX::object_material_source>(material_source);
  m_color = color;
  m_color_source = static_cast<LX::object_color_source>(color_source);
  m_mode = static_cast<LX::object_mode>(mode);
  m_bVisible = visible;
  m_group_list = groups;
  return true;
}
