// A clipping plane: a plane that hides what lies on its positive side in
// the viewports it is enabled in (listed by viewport id).
#pragma once

#include "lattix/arrays.h"
#include "lattix/geometrybase.h"
#include "lattix/plane.h"
#include "lattix/uuid.h"

class LX_ClippingPlaneSurface : public LX_Geometry {
 public:
  LX_ClippingPlaneSurface() = default;
  LX_ClippingPlaneSurface(const LX_Plane& plane, const LX_SimpleArray<LX_UUID>& viewportIds)
      : m_plane(plane), m_viewport_ids(viewportIds) {}

  LX::object_type ObjectType() const override { return LX::clipplane_object; }
  LX_Object* DuplicateObject() const override { return new LX_ClippingPlaneSurface(*this); }
  bool Transform(const LX_Xform& xform) override { return m_plane.Transform(xform) && LX_Geometry::Transform(xform); }

  // Whether the plane is enabled in the viewport.
  bool ClipsViewport(const LX_UUID& viewportId) const {
    for (const LX_UUID& id : m_viewport_ids)
      if (LX_UuidCompare(id, viewportId) == 0) return true;
    return false;
  }

  LX_Plane m_plane;
  LX_SimpleArray<LX_UUID> m_viewport_ids;
};
