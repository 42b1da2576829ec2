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

  // Edit a placement; on success the arguments take the edited values (the
  // azimuth range starting at 0), otherwise none changes. The wrong kind
  // of editor fails at once.
  CQuarnCommand::result EditSphere(const wchar_t* imageFile, LX_Sphere& sphere, double& a0, double& a1, double& b0,
                                   double& b1);
  CQuarnCommand::result EditCylinder(const wchar_t* imageFile, LX_Sphere& sphere, double& a0, double& a1, double& h);
  // The placed mapping is left in State().
  CQuarnCommand::result PlaceSphere(const wchar_t* imageFile);
  CQuarnCommand::result PlaceCylinder(const wchar_t* imageFile);

  // The pick-and-drag loop over the state, until Enter or cancel.
  CQuarnCommand::result EditControlPoints();
  // Whether the loop offers UseImageAspectRatio: asked for and the image's
  // size known.
  bool CanUseImageAspectRatio() const;
  // Gives the placement the image's proportions, keeping its middle where
  // it is.
  void FitImageAspectRatio();

  // The drags, each on a getter of its own; the state takes over a drag
  // that ended with a point. Failure for an index the drag does not take.
  CQuarnCommand::result StretchSize(int index, const LX_3dPoint& start);
  CQuarnCommand::result AdjustRadius();
  CQuarnCommand::result OrbitDecal();
  CQuarnCommand::result MoveCenter(int index, const LX_3dPoint& start);
  CQuarnCommand::result RotateAboutAxis(int index, const LX_3dPoint& start);

  CVantorEditSphereOrCylinderDecalMapData& State() { return m_State; }

  CVantorEditSphereOrCylinderDecalMapData m_State;
  bool m_bOfferImageAspect = false;

 private:
  // The state's image name and, when the file can be read, its pixel size.
  void LoadImage(const wchar_t* imageFile);
};
