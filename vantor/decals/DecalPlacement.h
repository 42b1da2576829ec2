// The placement routines of the decal commands: they turn the points,
// spheres and cylinders that getters and editors give into a decal's
// placement fields, by the decal record's conventions: planar, origin at a
// corner with across along the width and up along the height; cylindrical,
// origin at the centre of the base circle with up along the axis;
// spherical, origin at the centre with up along the polar axis; across is
// the direction of azimuth 0 for both.
//
// Every routine takes the decal and answers true on success; a placement
// that did not succeed leaves the decal's placement as it was.
#pragma once

#include <lattix.h>

class CVantorDecalsPage;
class CVantorOxDecal;

// Origin a; up b - a with the height |b - a|; across c - a with the width
// |c - a|. False without a decal.
bool SetPlanarDecalPlacement(CVantorOxDecal* decal, const LX_3dPoint& a, const LX_3dPoint& b, const LX_3dPoint& c);
// Asks for the rectangle of a new planar decal in the viewports (location,
// width, then a height that keeps the image's aspect when its pixel size is
// known), places the decal on it and lets the planar editor adjust it.
bool PlaceNewPlanarDecal(CVantorOxDecal* decal, CVantorDecalsPage* page, int imageWidth, int imageHeight);

// Projection 2 on the cylinder: origin the centre of its base circle,
// radius and height its own, up the circle's normal, across its x axis;
// azimuths 0 to pi (callers store their own).
bool SetCylindricalDecalPlacement(CVantorOxDecal* decal, const LX_Cylinder& cylinder);
bool PlaceNewCylindricalDecal(CVantorOxDecal* decal);
// Projection 3 on the sphere: origin its centre, its radius, up its polar
// axis, across its plane's x axis; azimuths pi/4 to 7pi/4 and altitudes
// -pi/4 to pi/4 (callers store their own).
bool SetSphericalDecalPlacement(CVantorOxDecal* decal, const LX_Sphere& sphere);
bool PlaceNewSphericalDecal(CVantorOxDecal* decal, CVantorDecalsPage* page);
// Edits the placement of a cylindrical (cylinder true) or spherical decal
// in the sphere and cylinder editor; false, nothing changed, when the edit
// did not succeed.
bool EditRoundDecalPlacement(CVantorOxDecal* decal, CVantorDecalsPage* page, bool cylinder);
