// The base class of geometry that lives in a model.
//
// An LX_Geometry is an object that can stand in a model as an object's
// geometry (a mesh, a light ...). It answers its object type, the host's
// number for its kind, and a bounding box; Transform moves its user data
// with it.
#pragma once

#include "lattix/boundingbox.h"
#include "lattix/object.h"

// A double that stands for "no value given" (limits, defaults).
constexpr double LX_UNSET_VALUE = -1.23432101234321e+308;
inline bool LX_IsUnsetValue(double v) { return v == LX_UNSET_VALUE; }

namespace LX {
// The host's object type numbers; masks combine them.
enum object_type : unsigned int {
  unknown_object_type = 0,
  point_object = 0x1,
  pointset_object = 0x2,
  curve_object = 0x4,
  surface_object = 0x8,
  brep_object = 0x10,
  mesh_object = 0x20,
  light_object = 0x100,
  annotation_object = 0x200,
  instance_definition = 0x800,
  instance_reference = 0x1000,
  text_dot = 0x2000,
  grip_object = 0x4000,
  // Not a kind of geometry: an object filter's bit for polysurfaces (breps).
  polysrf_filter = 0x200000,
  clipplane_object = 0x20000000,
  any_object = 0xFFFFFFFFu,
};

// Which of an object's meshes is meant.
enum mesh_type : int {
  default_mesh = 0,
  render_mesh = 1,
  analysis_mesh = 2,
  preview_mesh = 3,
  any_mesh = 4,
};
}  // namespace LX

class LX_Geometry : public LX_Object {
 public:
  LX_Geometry() = default;
  LX_Geometry(const LX_Geometry&) = default;
  LX_Geometry& operator=(const LX_Geometry&) = default;

  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override;

  // The base answers unknown_object_type and an empty box.
  virtual LX::object_type ObjectType() const;
  virtual LX_BoundingBox BoundingBox() const;
};
