// Meshes of the host's modelling commands.
#pragma once

#include <lattix.h>

namespace quarnhost {

// An axis-aligned box between two opposite corners: six quads with their
// own vertices, outward normals and texture coordinates. Empty when the
// corners do not span a box.
LX_Mesh MakeBoxMesh(const LX_3dPoint& corner0, const LX_3dPoint& corner1);
// A sphere of quads and pole triangles with normals and texture
// coordinates; empty for a radius that is not positive.
LX_Mesh MakeSphereMesh(const LX_3dPoint& center, double radius, int segments = 32, int rings = 16);
// A rectangle parallel to the world XY plane at corner0's height, facing
// up. Empty when the corners do not span a rectangle.
LX_Mesh MakePlaneMesh(const LX_3dPoint& corner0, const LX_3dPoint& corner1);

}  // namespace quarnhost
