/*
 * Ties a clipping plane surface to a document object: the constructors hand a new surface to
 * SetGeometry, and the accessors find it again by casting Geometry(), with a fallback when the
 * cast fails.
 */
#include "quarn/QuarnClippingPlane.h"

CQuarnClippingPlaneObject::CQuarnClippingPlaneObject() { SetGeometry(new LX_ClippingPlaneSurface()); }

CQuarnClippingPlaneObject::CQuarnClippingPlaneObject(const LX_Plane& plane, const LX_SimpleArray<LX_UUID>& viewportIds) {
  SetGeometry(new LX_ClippingPlaneSurface(plane, viewportIds));
}

const LX_ClippingPlaneSurface* CQuarnClippingPlaneObject::ClippingPlaneSurface() const {
  return dynamic_cast<const LX_ClippingPlaneSurface*>(Geometry());
}

const LX_Plane& CQuarnClippingPlaneObject::ClippingPlane() const {
  const LX_ClippingPlaneSurface* surface = ClippingPlaneSurface();
  // The surface case returns a reference into the geometry itself, so it must not be kept past
  // that geometry's lifetime.
  return surface != nullptr ? surface->m_plane : LX_Plane::World_xy;
}

bool CQuarnClippingPlaneObject::ClipsViewport(const LX_UUID& viewportId) const {
  const LX_ClippingPlaneSurface* surface = ClippingPlaneSurface();
  return surface != nullptr && surface->ClipsViewport(viewportId);
}

CQuarnObject* CQuarnClippingPlaneObject::DuplicateObject() const {
  auto* copy = new CQuarnClippingPlaneObject();
  copy->CopyFrom(*this);
  return copy;
}
