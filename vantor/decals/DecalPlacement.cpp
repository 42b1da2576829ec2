/*
 * Carries placements between the interactive getters or editors and a decal's stored fields. When
 * the user's interaction succeeds, the resulting shape goes to the matching Set routine. The round
 * Set routines also write default angles, so callers have to store their own angles afterwards.
 * Round shapes travel as a toolkit sphere or cylinder whose plane holds up as its normal and
 * across as its x axis.
 */
#include "DecalPlacement.h"

#include <QuarnSdk.h>

#include "core/VantorLocalize.h"
#include "decals/DecalPlacementEditors.h"
#include "decals/DecalRectangleGetters.h"
#include "decals/VantorOxDecal.h"

namespace {

constexpr float kQuarterTurn = 1.5707964f;  // pi/2 as a float
constexpr float kEighthTurn = 0.7853982f;   // pi/4

LX_3dPoint PointOf(const double p[3]) { return LX_3dPoint(p[0], p[1], p[2]); }
LX_3dVector VectorOf(const double v[3]) { return LX_3dVector(v[0], v[1], v[2]); }

void SetPoint(CVantorOxDecal& decal, const LX_3dPoint& p) {
  const double v[3] = {p.x, p.y, p.z};
  decal.SetOrigin(v);
}
void SetUp(CVantorOxDecal& decal, const LX_3dVector& u) {
  const double v[3] = {u.x, u.y, u.z};
  decal.SetUpVector(v);
}
void SetAcross(CVantorOxDecal& decal, const LX_3dVector& a) {
  const double v[3] = {a.x, a.y, a.z};
  decal.SetAcrossVector(v);
}

void SetAngles(CVantorOxDecal& decal, float azimuthStart, float azimuthStop, float altitudeStart, float altitudeStop) {
  decal.SetAzimuthStart(azimuthStart);
  decal.SetAzimuthStop(azimuthStop);
  decal.SetAltitudeStart(altitudeStart);
  decal.SetAltitudeStop(altitudeStop);
}

}  // namespace

bool SetPlanarDecalPlacement(CVantorOxDecal* decal, const LX_3dPoint& a, const LX_3dPoint& b, const LX_3dPoint& c) {
  if (decal == nullptr) return false;
  // With a (0,0,0), b (0,2,0) and c (3,0,0) the height is 2 along y and the width 3 along x. The
  // projection is left alone here; PlaceNewPlanarDecal sets it itself.
  const LX_3dVector up = b - a, across = c - a;
  SetPoint(*decal, a);
  SetUp(*decal, up);
  decal->SetHeight(up.Length());
  SetAcross(*decal, across);
  decal->SetWidth(across.Length());
  return true;
}

bool PlaceNewPlanarDecal(CVantorOxDecal* decal, CVantorDecalsPage* page, int imageWidth, int imageHeight) {
  if (page == nullptr || decal == nullptr) return false;
  decal->SetProjection(1);
  LX_3dPoint location, heightEnd, widthEnd;
  if (!GetPlanarDecalRectangle(imageWidth, imageHeight, location, heightEnd, widthEnd)) return false;
  // The argument order matters: the second point fixes up and height, the third across and width.
  // The editor below is given just the decal, so the rectangle has to be stored first.
  SetPlanarDecalPlacement(decal, location, heightEnd, widthEnd);
  return EditPlanarDecal(decal);
}

bool SetCylindricalDecalPlacement(CVantorOxDecal* decal, const LX_Cylinder& cylinder) {
  if (decal == nullptr) return false;
  decal->SetProjection(2);
  // This is the base circle for a cylinder whose height[0] is 0, as EditCylinderDecalPlacement
  // leaves it.
  const LX_Circle base = cylinder.CircleAt(0);
  SetPoint(*decal, base.Center());
  decal->SetRadius(base.Radius());
  decal->SetHeight(cylinder.Height());
  SetUp(*decal, base.Plane().Normal());
  SetAcross(*decal, base.Plane().Xaxis());
  decal->SetAzimuthStart(0.0f);
  decal->SetAzimuthStop(2 * kQuarterTurn);
  return true;
}

bool PlaceNewCylindricalDecal(CVantorOxDecal* decal) {
  if (decal == nullptr) return false;
  decal->SetProjection(2);
  LX_Plane base;
  base.CreateFromNormal(LX_3dPoint(0, 0, -2.5), LX_3dVector::ZAxis);
  LX_Cylinder cylinder(LX_Circle(base, 5.0), 5.0);
  float azimuthStart = 0.0f, azimuthStop = kQuarterTurn;
  if (!NewCylinderDecalPlacement(decal, cylinder, azimuthStart, azimuthStop)) return false;
  SetCylindricalDecalPlacement(decal, cylinder);
  // These overwrite the 0 to pi that SetCylindricalDecalPlacement has just stored; the other way
  // round the user's azimuths would be lost.
  decal->SetAzimuthStart(azimuthStart);
  decal->SetAzimuthStop(azimuthStop);
  return true;
}

bool SetSphericalDecalPlacement(CVantorOxDecal* decal, const LX_Sphere& sphere) {
  if (decal == nullptr) return false;
  decal->SetProjection(3);
  SetPoint(*decal, sphere.Center());
  decal->SetRadius(sphere.radius);
  SetUp(*decal, sphere.plane.Normal());
  SetAcross(*decal, sphere.plane.Xaxis());
  // 5.497787 is 7pi/4, so the default image spans three quarters of a turn and a quarter turn of
  // altitude centred on the equator.
  SetAngles(*decal, kEighthTurn, 5.497787f, -kEighthTurn, kEighthTurn);
  return true;
}

bool PlaceNewSphericalDecal(CVantorOxDecal* decal, CVantorDecalsPage* page) {
  if (page == nullptr || decal == nullptr) return false;
  decal->SetProjection(3);
  LX_Sphere sphere;
  float azimuthStart = 0.0f, azimuthStop = kQuarterTurn, altitudeStart = -kEighthTurn, altitudeStop = kEighthTurn;
  // A zero height makes the shared editor routine work on a sphere; a positive one would select a
  // cylinder.
  double height = 0.0;
  if (!EditSphereOrCylinderDecalPlacement(decal, sphere, azimuthStart, azimuthStop, altitudeStart, altitudeStop,
                                          height, true))
    return false;
  SetSphericalDecalPlacement(decal, sphere);
  SetAngles(*decal, azimuthStart, azimuthStop, altitudeStart, altitudeStop);
  return true;
}

bool EditRoundDecalPlacement(CVantorOxDecal* decal, CVantorDecalsPage* page, bool cylinder) {
  if (page == nullptr || decal == nullptr) return false;
  double o[3], a[3], u[3];
  decal->Origin(o);
  decal->AcrossVector(a);
  decal->UpVector(u);
  // The decal's frame: x along across, z along up, y completing it (any
  // direction square to across where up and across are parallel).
  LX_Plane plane;
  plane.origin = PointOf(o);
  plane.xaxis = VectorOf(a).UnitVector();
  plane.zaxis = VectorOf(u).UnitVector();
  // For example, up (0,0,1) and across (1,0,0) give y = (0,1,0), a right-handed frame.
  plane.yaxis = LX_CrossProduct(plane.zaxis, plane.xaxis);
  if (!plane.yaxis.Unitize()) plane.yaxis.PerpendicularTo(plane.xaxis);
  // The axes were set field by field, so the plane's stored equation has to be brought into line
  // before the sphere takes the plane.
  plane.UpdateEquation();
  LX_Sphere sphere(plane, decal->Radius());
  float azimuthStart = decal->AzimuthStart(), azimuthStop = decal->AzimuthStop();
  float altitudeStart = decal->AltitudeStart(), altitudeStop = decal->AltitudeStop();
  if (cylinder) {
    // The sphere's equator is the circle round the decal's origin, which for a cylindrical decal
    // is its base, so the cylinder rises from there by the stored height.
    LX_Cylinder round(sphere.LatitudeRadians(0.0), decal->Height());
    if (!EditCylinderDecalPlacement(decal, round, azimuthStart, azimuthStop, false)) return false;
    SetCylindricalDecalPlacement(decal, round);
  } else {
    double height = 0.0;
    if (!EditSphereOrCylinderDecalPlacement(decal, sphere, azimuthStart, azimuthStop, altitudeStart, altitudeStop,
                                            height, false))
      return false;
    SetSphericalDecalPlacement(decal, sphere);
  }
  // Comes last because both Set calls write angles of their own. For a cylinder the altitudes go
  // back as they were read.
  SetAngles(*decal, azimuthStart, azimuthStop, altitudeStart, altitudeStop);
  return true;
}
