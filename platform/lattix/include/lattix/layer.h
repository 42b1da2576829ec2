// Layers as a model keeps them: name, id, colour, visibility, lock, the
// index of the render material that objects taking their material from the
// layer use (-1: the default material), and the layer's index in the
// model's layer table.
//
// Archive form: one anonymous chunk, version 1.0, fields in declaration order.
#pragma once

#include "lattix/color.h"
#include "lattix/object.h"
#include "lattix/uuid.h"
#include "lattix/wstring.h"

class LX_BinaryArchive;

class LX_Layer : public LX_Object {
 public:
  LX_Layer() = default;
  LX_Layer(const LX_Layer&) = default;
  LX_Layer& operator=(const LX_Layer&) = default;

  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override;

  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;

  int LayerIndex() const { return m_layer_index; }
  void SetLayerIndex(int index) { m_layer_index = index; }
  const LX_UUID& LayerId() const { return m_layer_id; }
  const LX_wString& LayerName() const { return m_name; }
  bool SetLayerName(const wchar_t* name);   // refused when empty
  LX_Color Color() const { return m_color; }
  void SetColor(LX_Color color) { m_color = color; }
  bool IsVisible() const { return m_bVisible; }
  void SetVisible(bool visible) { m_bVisible = visible; }
  bool IsLocked() const { return m_bLocked; }
  void SetLocked(bool locked) { m_bLocked = locked; }
  int RenderMaterialIndex() const { return m_material_index; }
  void SetRenderMaterialIndex(int index) { m_material_index = index < -1 ? -1 : index; }

  int m_layer_index = -1;
  LX_UUID m_layer_id{};
  LX_wString m_name;
  LX_Color m_color{0, 0, 0};
  bool m_bVisible = true;
  bool m_bLocked = false;
  int m_material_index = -1;
};
