// A clipping-plane object of a document: its geometry is the plane and the
// viewports it clips.
#pragma once

#include <lattix.h>

#include "quarn/QuarnObject.h"

class CQuarnClippingPlaneObject : public CQuarnObject {
 public:
  CQuarnClippingPlaneObject();
  CQuarnClippingPlaneObject(const LX_Plane& plane, const LX_SimpleArray<LX_UUID>& viewportIds);

  // The plane (the world XY plane when the geometry is missing).
  const LX_Plane& ClippingPlane() const;
  const LX_ClippingPlaneSurface* ClippingPlaneSurface() const;
  // Whether the plane clips the viewport with the id.
  bool ClipsViewport(const LX_UUID& viewportId) const;

  CQuarnObject* DuplicateObject() const override;
};
