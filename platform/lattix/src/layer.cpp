/*
 * Gives LX_Layer its class id, guards its name against being emptied through the setter, and
 * stores the layer as one versioned chunk. Write and Read share one field order.
 */
#include "lattix/layer.h"

#include <new>

#include "lattix/archive.h"

namespace {

LX_Object* CreateLayer() { return new (std::nothrow) LX_Layer(); }
bool CopyLayer(const LX_Object* src, LX_Object* dst) {
  auto* s = dynamic_cast<const LX_Layer*>(src);
  auto* d = dynamic_cast<LX_Layer*>(dst);
  if (s == nullptr || d == nullptr) return false;
  if (s != d) *d = *s;
  return true;
}

const LX_ClassId g_layer_class_id("LX_Layer", "LX_Object", CreateLayer, CopyLayer,
                                  "58D0E3B9-7C14-4A62-B8F5-0E2A9D61C7B3");

}  // namespace

const LX_ClassId* LX_Layer::StaticClassId() { return &g_layer_class_id; }
const LX_ClassId* LX_Layer::ClassId() const { return &g_layer_class_id; }

bool LX_Layer::SetLayerName(const wchar_t* name) {
  // Null and the empty string are both refused, and the current name is kept.
  if (name == nullptr || *name == 0) return false;
  m_name = name;
  return true;
}

bool LX_Layer::Write(LX_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  bool ok = archive.WriteInt(m_layer_index) && archive.WriteUuid(m_layer_id) && archive.WriteString(m_name) &&
            archive.WriteColor(m_color) && archive.WriteBool(m_bVisible) && archive.WriteBool(m_bLocked) &&
            archive.WriteInt(m_material_index);
  // Closing the chunk must happen whether or not the fields were written, to pair with the begin
  // call.
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool LX_Layer::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  // Fields land in a temporary first, so a chunk that breaks off halfway changes nothing here.
  LX_Layer l;
  bool ok = major == 1 && archive.ReadInt(&l.m_layer_index) && archive.ReadUuid(l.m_layer_id) &&
            archive.ReadString(l.m_name) && archive.ReadColor(l.m_color) && archive.ReadBool(&l.m_bVisible) &&
            archive.ReadBool(&l.m_bLocked) && archive.ReadInt(&l.m_material_index);
  if (!archive.EndReadChunk()) ok = false;
  // A material index of -1 is the lowest one accepted; -2 makes the read fail.
  if (!ok || l.m_material_index < -1) return false;
  // Copied one by one so that the base class part of this layer is not touched.
  m_layer_index = l.m_layer_index;
  m_layer_id = l.m_layer_id;
  m_name = l.m_name;
  m_color = l.m_color;
  m_bVisible = l.m_bVisible;
  m_bLocked = l.m_bLocked;
  m_material_index = l.m_material_index;
  return true;
}
