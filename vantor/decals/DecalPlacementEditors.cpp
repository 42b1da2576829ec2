/*
 * Runs the shared sphere and cylinder editor for the round decals. A cylinder is handed over as
 * the sphere on its middle circle plus a height, and is turned back into a base circle and height
 * afterwards. The two Edit routines replace the caller's values only after success, while
 * NewCylinderDecalPlacement writes its starting values before the edit.
 */
#include "DecalPlacementEditors.h"

#include <QuarnSdk.h>

#include "core/VantorCommands.h"
#include "decals/SphereCylinderDecalMapEditor.h"
#include "decals/VantorOxDecal.h"

bool EditSphereOrCylinderDecalPlacement(CVantorOxDecal* decal, LX_Sphere& sphere, float& azimuthStart,
                                        float& azimuthStop, float& altitudeStart, float& altitudeStop, double& height,
                                        bool newPlacement) {
  if (decal == nullptr) return false;
  wchar_t buffer[261] = {};
  decal->FileName(buffer, 261);
  buffer[260] = L'\0';
  // The incoming height doubles as the choice of shape, so a cylinder has to come with a positive
  // one.
  const bool cylinder = height > 0.0;
  CVantorEditSphereOrCylinderDecalMap editor(cylinder);
  editor.m_bOfferImageAspect = true;

  CQuarnCommand::result r = CQuarnCommand::failure;
  if (newPlacement) {
    r = cylinder ? editor.PlaceCylinder(buffer) : editor.PlaceSphere(buffer);
  } else {
    // Copies go in, so a cancelled edit cannot alter the caller's values; the results are read
    // from the editor's state below.
    LX_Sphere edited = sphere;
    double a0 = azimuthStart, a1 = azimuthStop, b0 = altitudeStart, b1 = altitudeStop, h = height;
    r = cylinder ? editor.EditCylinder(buffer, edited, a0, a1, h) : editor.EditSphere(buffer, edited, a0, a1, b0, b1);
  }
  if (r != CQuarnCommand::success) return false;
  const CVantorEditSphereOrCylinderDecalMapData& state = editor.State();
  sphere = state.m_Sphere;
  azimuthStart = static_cast<float>(state.m_AzimuthStart);
  azimuthStop = static_cast<float>(state.m_AzimuthStop);
  altitudeStart = static_cast<float>(state.m_AltitudeStart);
  altitudeStop = static_cast<float>(state.m_AltitudeStop);
  height = static_cast<double>(static_cast<float>(state.m_Height));
  return true;
}

bool EditCylinderDecalPlacement(CVantorOxDecal* decal, LX_Cylinder& cylinder, float& azimuthStart, float& azimuthStop,
                                bool newPlacement) {
  double h = cylinder.Height();
  // The sphere of the middle circle: its equator runs round the decal's
  // middle.
  const LX_Circle middle = cylinder.CircleAt((cylinder.height[0] + cylinder.height[1]) / 2.0);
  LX_Sphere sphere(middle.plane, middle.radius);
  // Plus and minus pi/2 as floats, from pole to pole. What comes back in them is dropped, since a
  // cylinder is described by azimuths and height.
  float altitudeStart = -1.5707963705062866f, altitudeStop = 1.5707963705062866f;
  float a0 = azimuthStart, a1 = azimuthStop;
  if (!EditSphereOrCylinderDecalPlacement(decal, sphere, a0, a1, altitudeStart, altitudeStop, h, newPlacement))
    return false;
  LX_Circle base = sphere.LatitudeRadians(0.0);
  // Steps from the middle back to the base by half the edited height: a centre at z = 0 with h = 5
  // gives a base at z = -2.5.
  base.Translate(base.Normal() * (-h / 2.0));
  cylinder.circle = base;
  cylinder.height[0] = 0.0;
  cylinder.height[1] = h;
  azimuthStart = a0;
  azimuthStop = a1;
  return true;
}

bool NewCylinderDecalPlacement(CVantorOxDecal* decal, LX_Cylinder& cylinder, float& azimuthStart, float& azimuthStop) {
  azimuthStart = 0.0f;
  azimuthStop = static_cast<float>(LX_PI);
  LX_Plane base;
  // With the height of 5 below, a base at z = -2.5 centres the cylinder on the world origin.
  base.CreateFromNormal(LX_3dPoint(0.0, 0.0, -2.5), LX_3dVector::ZAxis);
  cylinder.circle = LX_Circle(base, 5.0);
  cylinder.height[0] = 0.0;
  cylinder.height[1] = 5.0;
  return EditCylinderDecalPlacement(decal, cylinder, azimuthStart, azimuthStop, true);
}
