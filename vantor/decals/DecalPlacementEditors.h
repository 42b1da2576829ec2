// The interactive editors that place and edit decals in the viewports: the
// planar editor, and the sphere and cylinder editor behind three entry
// points that adapt a decal's placement values to it. Each entry point
// answers false, leaving every value as it was, when the editor did not
// end with success.
#pragma once

class CVantorOxDecal;
class LX_Cylinder;
class LX_Sphere;

// Edits a planar decal's rectangle (origin, up and across, width and
// height) in the viewports; true when the editor ended with success.
bool EditPlanarDecal(CVantorOxDecal* decal);

// The sphere and cylinder editor on a sphere (centre = plane origin, polar
// axis = plane normal, azimuth 0 = plane x axis) and its angle ranges
// (radians); a height above 0 edits a cylinder of that height instead. A
// new placement starts from the editor's own values. True when the editor
// ended with success: then every value holds the edited placement;
// otherwise none changes.
bool EditSphereOrCylinderDecalPlacement(CVantorOxDecal* decal, LX_Sphere& sphere, float& azimuthStart,
                                        float& azimuthStop, float& altitudeStart, float& altitudeStop, double& height,
                                        bool newPlacement);
// The same for a cylinder and its azimuth range: the sphere is the one of
// the cylinder's middle circle, and the cylinder edited is rebuilt on the
// edited sphere's equator (a height of 0 or less edits a sphere).
bool EditCylinderDecalPlacement(CVantorOxDecal* decal, LX_Cylinder& cylinder, float& azimuthStart, float& azimuthStop,
                                bool newPlacement);
// Places a new cylindrical decal; true with the placed cylinder and range,
// false with the start values (azimuth 0 to pi, radius 5 and height 5
// about the world z axis) in the outputs.
bool NewCylinderDecalPlacement(CVantorOxDecal* decal, LX_Cylinder& cylinder, float& azimuthStart, float& azimuthStop);
