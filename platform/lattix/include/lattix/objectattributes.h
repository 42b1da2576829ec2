// The attributes of an object in a model: id, name, layer, render material
// and where it comes from, colour, and mode (normal, hidden, locked).
// Applications attach user data to attributes as to any toolkit object.
//
// Archive form (Write/Read, the fields only; the user data is written by
// the archive's WriteObjectUserData): one anonymous chunk, version 1.0,
// fields in declaration order up to m_bVisible; attributes that name groups
// are written as version 1.1 with the group list after them (int count,
// then the indices), so models without groups keep their bytes.
#pragma once

#include "lattix/arrays.h"
#include "lattix/color.h"
#include "lattix/object.h"
#include "lattix/uuid.h"
#include "lattix/wstring.h"

class LX_BinaryArchive;

namespace LX {
enum object_material_source : int {
  material_from_layer = 0,
  material_from_object = 1,
  material_from_parent = 2,
};
enum object_color_source : int {
  color_from_layer = 0,
  color_from_object = 1,
};
enum object_mode : int {
  normal_object = 0,
  hidden_object = 1,
  locked_object = 2,
};
}  // namespace LX

class LX_ModelObjectAttributes : public LX_Object {
 public:
  LX_ModelObjectAttributes() = default;
  LX_ModelObjectAttributes(const LX_ModelObjectAttributes&) = default;
  LX_ModelObjectAttributes& operator=(const LX_ModelObjectAttributes&) = default;

  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override;

  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;

  LX::object_material_source MaterialSource() const { return m_material_source; }
  void SetMaterialSource(LX::object_material_source source) { m_material_source = source; }
  LX::object_mode Mode() const { return m_mode; }
  void SetMode(LX::object_mode mode) { m_mode = mode; }
  // Not hidden and the visible switch on.
  bool IsVisible() const { return m_bVisible && m_mode != LX::hidden_object; }
  void SetVisible(bool visible) { m_bVisible = visible; }

  // The groups (indices in the model's group table) the object belongs to.
  int GroupCount() const { return m_group_list.Count(); }
  const LX_SimpleArray<int>& GroupList() const { return m_group_list; }
  bool IsInGroup(int group_index) const { return m_group_list.Search(group_index) >= 0; }
  // False for a negative index; adding a group twice keeps one entry.
  bool AddToGroup(int group_index);
  void RemoveFromGroup(int group_index);
  void RemoveFromAllGroups() { m_group_list.Empty(); }

  LX_UUID m_uuid{};
  LX_wString m_name;
  int m_layer_index = 0;
  int m_material_index = -1;
  LX::object_material_source m_material_source = LX::material_from_layer;
  LX_Color m_color{0, 0, 0};
  LX::object_color_source m_color_source = LX::color_from_layer;
  LX::object_mode m_mode = LX::normal_object;
  bool m_bVisible = true;
  LX_SimpleArray<int> m_group_list;
};
