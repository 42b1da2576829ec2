/*
 * Gives LX_Geometry its class id, with the functions that create and copy an instance, and the
 * base answers for object type and bounding box.
 */
#include "lattix/geometrybase.h"

#include <new>

namespace {

LX_Object* CreateGeometry() { return new (std::nothrow) LX_Geometry(); }
bool CopyGeometry(const LX_Object* src, LX_Object* dst) {
  auto* s = dynamic_cast<const LX_Geometry*>(src);
  auto* d = dynamic_cast<LX_Geometry*>(dst);
  if (s == nullptr || d == nullptr) return false;
  // Copying an object onto itself is skipped but still counts as success.
  if (s != d) *d = *s;
  return true;
}

const LX_ClassId g_geometry_class_id("LX_Geometry", "LX_Object", CreateGeometry, CopyGeometry,
                                     "0C7E2B51-8A4F-4D3C-B6E9-17F05A2C9D48");

}  // namespace

const LX_ClassId* LX_Geometry::StaticClassId() { return &g_geometry_class_id; }
const LX_ClassId* LX_Geometry::ClassId() const { return &g_geometry_class_id; }

LX::object_type LX_Geometry::ObjectType() const { return LX::unknown_object_type; }
LX_BoundingBox LX_Geometry::BoundingBox() const { return LX_BoundingBox(); }
