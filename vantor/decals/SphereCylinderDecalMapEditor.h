// The interactive editor of a spherical or cylindrical decal placement:
// shows the placement with its control points, lets the user pick one and
// drag it, again and again until Enter, and hands the edited values back.
// It also places a new placement from scratch (centre, then radius and
// direction, then the edit loop). Results are host command results.
#pragma once

#include <QuarnSdk.h>

#include "decals/SphereCylinderDecalMapData.h"

class CVantorEditSphereOrCylinderDecalMap {
 public:
  explicit CVantorEditSphereOrCylinderDecalMap(bool cylinder) : m_State(cylinder) {}
  virtual ~CVantorEditSphereOrCylinderDecalMap();

  CQuarnCommand::result EditSphere(const wchar_t* imageFile, LX_Sphere& sphere, double& a0, double& a1, double& b0,
                                   double& b1);
  CQuarnCommand::result EditCylinder(const wchar_t* imageFile, LX_Sphere& sphere, double& a0, double& a1,
                                     double& h);
  // The placed mapping is left in State().
  CQuarnCommand::result PlaceSphere(const wchar_t* imageFile);
  CQuarnCommand::result PlaceCylinder(const wchar_t* imageFile);

  CVantorEditSphereOrCylinderDecalMapData& State() { return m_State; }

  CVantorEditSphereOrCylinderDecalMapData m_State;
  bool m_bOfferImageAspect = false;
};
