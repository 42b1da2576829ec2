/*
 * Turns a decal into what the display needs to show it: a material, a one-face Brep and that
 * Brep's bounding box. Build picks the geometry by the decal's kind: 0 is a flat rectangle, 1 a
 * cylinder patch, 2 a sphere patch. Both patches come from turning a profile curve about an axis.
 * Failure at any step gives null, never a partly filled object.
 */
#include "VantorDecalDisplayConduitObject.h"

#include <new>

#include "decals/VantorOxDecal.h"

namespace {

// A planar decal floats this far in front of its surface, so that the
// surface does not hide it.
constexpr double kPlanarLift = 0.00001;

LX_3dPoint OriginOf(const CVantorOxDecal& d) {
  double v[3];
  d.Origin(v);
  return LX_3dPoint(v[0], v[1], v[2]);
}

LX_3dVector AcrossOf(const CVantorOxDecal& d) {
  double v[3];
  d.AcrossVector(v);
  return LX_3dVector(v[0], v[1], v[2]);
}

LX_3dVector UpOf(const CVantorOxDecal& d) {
  double v[3];
  d.UpVector(v);
  return LX_3dVector(v[0], v[1], v[2]);
}

LX_3dVector Rotated(const LX_3dVector& v, double angle, const LX_3dVector& axis) {
  LX_Xform turn;
  turn.Rotation(angle, axis, LX_3dPoint(0, 0, 0));
  return turn * v;
}

}  // namespace

// The decal's origin is a corner of the rectangle, not its centre. Both directions are made unit
// length first, so Width and Height alone set the size. The caller owns the result.
LX_Brep* BuildPlanarDecalGeometry(const CVantorOxDecal& decal) {
  LX_3dVector across = AcrossOf(decal), up = UpOf(decal);
  if (!across.Unitize() || !up.Unitize()) return nullptr;
  const LX_3dVector A = across * decal.Width(), U = up * decal.Height();
  const LX_3dPoint origin = OriginOf(decal);
  const LX_Plane plane(origin, A, U);
  if (!plane.IsValid()) return nullptr;
  const LX_3dPoint p0 = origin + plane.Normal() * kPlanarLift;
  const LX_3dPoint corners[4] = {p0, p0 + A, p0 + A + U, p0 + U};
  return QuarnCreate1FaceBrepFromPoints(corners, 4, 0.0);
}

LX_Brep* BuildRevolvedDecalGeometry(const CVantorOxDecal& decal) {
  LX_3dVector a = AcrossOf(decal), u = UpOf(decal);
  if (!a.Unitize() || !u.Unitize()) return nullptr;
  // Across and up that are parallel give a zero cross product, so no frame exists and the build
  // stops here.
  LX_3dVector n = LX_CrossProduct(u, a);
  if (!n.Unitize()) return nullptr;
  const LX_3dPoint origin = OriginOf(decal);
  const double radius = decal.Radius();

  std::unique_ptr<LX_Curve> profile;
  LX_3dPoint axisFrom, axisTo;
  if (decal.Kind() == 1) {
    const double h = decal.Height();
    // For a cylinder the origin is the bottom end of the axis, so the centre lies half the height
    // up.
    const LX_3dPoint centre = origin + u * (h / 2);
    const LX_Plane plane(centre, a, n);
    if (!plane.IsValid()) return nullptr;
    const LX_3dVector d = Rotated(a, decal.AzimuthStop(), plane.Normal()) * radius;
    profile.reset(new (std::nothrow)
                      LX_LineCurve(centre + d + plane.Normal() * (h / 2), centre + d - plane.Normal() * (h / 2)));
    axisFrom = centre + u * (h / 2);
    axisTo = centre - u * (h / 2);
  } else {
    const LX_Plane plane(origin, a, n);
    const LX_Sphere sphere(plane, radius);
    if (!sphere.IsValid()) return nullptr;
    LX_Circle meridian = sphere.LongitudeRadians(decal.AzimuthStop());
    const LX_3dVector normal = meridian.Normal();
    const LX_3dPoint centre = meridian.Center();
    // The meridian starts at the equator, so it is turned to the starting altitude before the arc
    // is cut. For altitudes -0.5 to 0.75 it turns by -0.5 and the arc then spans 1.25 radians.
    meridian.Rotate(decal.AltitudeStart(), normal, centre);
    profile.reset(new (std::nothrow) LX_ArcCurve(meridian, double(decal.AltitudeStop()) - decal.AltitudeStart()));
    axisFrom = origin + u * radius;
    axisTo = origin - u * radius;
  }
  if (profile == nullptr) return nullptr;

  LX_RevSurface* surface = LX_RevSurface::New();
  if (surface == nullptr) return nullptr;
  // The surface owns the profile from here on, so deleting the surface on failure is enough.
  surface->SetCurve(profile.release());
  surface->m_axis = LX_Line(axisFrom, axisTo);
  // The profile stands at AzimuthStop and the axis points against up, so
  // turning it through the decal's sweep carries it back to AzimuthStart:
  // the face covers the azimuths the decal maps, as the render does.
  if (!surface->SetAngleRadians(0.0, double(decal.AzimuthStop()) - decal.AzimuthStart())) {
    delete surface;
    return nullptr;
  }
  return LX_BrepRevSurface(surface);
}

std::unique_ptr<CVantorDecalDisplayConduitObject> CVantorDecalDisplayConduitObject::Build(
    const CVantorOxDecal& decal) {
  if (decal.Kind() > 2) return nullptr;
  std::unique_ptr<CVantorDecalDisplayConduitObject> object(new (std::nothrow) CVantorDecalDisplayConduitObject());
  if (object == nullptr) return nullptr;
  // The material is made first, so a decal without one costs no geometry work.
  if (!decal.BuildDisplayMaterial(object->m_Material, object->m_DisplayMaterial)) return nullptr;
  object->m_pGeometry.reset(decal.Kind() == 0 ? BuildPlanarDecalGeometry(decal) : BuildRevolvedDecalGeometry(decal));
  if (object->m_pGeometry == nullptr) return nullptr;
  object->m_BoundingBox = object->m_pGeometry->BoundingBox();
  return object;
}
