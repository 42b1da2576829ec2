// Welding of coincident vertices in host meshes, for the radiosity render
// method: vertices that share a position (and, when the mesh has normals,
// the same normal to within 1/255 per component) become one, so that the
// radiosity solution sees connected surfaces.
#pragma once

#include <lattix.h>

// Empties the output, then copies the non-null meshes of the list into it
// one after the other (vertices, their normals and texture coordinates,
// and faces renumbered) and welds the result. False, with the output left
// empty or unwelded, for an empty list, fewer than three vertices, no
// faces, or normals that not every vertex has.
bool JoinObjectMeshes(const LX_SimpleArray<const LX_Mesh*>& meshes, LX_Mesh& output);

// Points every face corner at the smallest index among the vertices that
// coincide with its vertex. The vertex arrays keep every vertex (some may
// no longer be used); vertex colours and curvatures are dropped. False only
// when there is no memory for the work.
bool MergeCoincidentVertices(LX_Mesh& mesh);
