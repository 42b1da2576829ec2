// The interactive editors that place and edit decals in the viewports: the
// planar editor, and the sphere and cylinder editor behind three entry
// points that adapt a decal's placement values to it.
//
// The editors themselves are not part of this build: each entry point says
// so on the command line and answers false, leaving every value as it was,
// so that no placement reports a success it did not have. The decal
// commands tell that apart from an edit the user ended
// (DecalPlacementEditingAvailable).
#pragma once

class CVantorOxDecal;
class LX_Cylinder;
class LX_Sphere;

// Whether the interactive placement editors are built.
bool DecalPlacementEditingAvailable();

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
                                        float& azimuthStop, float& altitudeStart, float& altitudeStop,
                                        double& height, bool newPlacement);
// The same for a cylinder and its azimuth range.
bool EditCylinderDecalPlacement(CVantorOxDecal* decal, LX_Cylinder& cylinder, float& azimuthStart,
                                float& azimuthStop, bool newPlacement);
// Places a new cylindrical decal; true with the placed cylinder and range.
bool NewCylinderDecalPlacement(CVantorOxDecal* decal, LX_Cylinder& cylinder, float& azimuthStart,
                               float& azimuthStop);
