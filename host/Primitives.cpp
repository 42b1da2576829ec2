/*
 * Builds closed box and sphere meshes and a flat rectangle from corner points or a centre and
 * radius. Each function checks its input first and returns the still empty mesh when the shape
 * would have no extent, so callers must expect a mesh without faces. Otherwise it appends vertices
 * with normals and texture coordinates, then joins them into faces by index.
 */
#include "Primitives.h"

#include <algorithm>
#include <cmath>

namespace quarnhost {

LX_Mesh MakeBoxMesh(const LX_3dPoint& c0, const LX_3dPoint& c1) {
  LX_Mesh mesh;
  const LX_3dPoint lo(std::min(c0.x, c1.x), std::min(c0.y, c1.y), std::min(c0.z, c1.z));
  const LX_3dPoint hi(std::max(c0.x, c1.x), std::max(c0.y, c1.y), std::max(c0.z, c1.z));
  // The negated comparisons also reject NaN coordinates, which a plain "hi <= lo" test would let
  // through.
  if (!(hi.x > lo.x) || !(hi.y > lo.y) || !(hi.z > lo.z)) return mesh;
  const LX_3dPoint p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                           {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  // Each face counter-clockwise seen from outside.
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  const LX_3dVector normals[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
  const LX_2dPoint tc[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int f = 0; f < 6; ++f) {
    int v[4];
    // A corner is appended once for each of its three faces, 24 vertices in all, because each copy
    // needs a different normal.
    for (int i = 0; i < 4; ++i) v[i] = mesh.AppendVertex(p[faces[f][i]], &normals[f], &tc[i]);
    mesh.AppendQuad(v[0], v[1], v[2], v[3]);
  }
  return mesh;
}

LX_Mesh MakeSphereMesh(const LX_3dPoint& center, double radius, int segments, int rings) {
  LX_Mesh mesh;
  if (!(radius > 0.0) || !std::isfinite(radius) || segments < 3 || rings < 2) return mesh;
  // Rows of vertices from the south pole to the north pole; each row has
  // segments + 1 vertices so the texture seam gets its own column.
  // The seam column repeats the first one exactly and the poles are exact,
  // so coincident vertices have the same coordinates and the mesh closes.
  for (int r = 0; r <= rings; ++r) {
    const double phi = -LX_PI / 2 + LX_PI * r / rings;
    const double ring = (r == 0 || r == rings) ? 0.0 : std::cos(phi);
    const double z = r == 0 ? -1.0 : (r == rings ? 1.0 : std::sin(phi));
    for (int s = 0; s <= segments; ++s) {
      const double theta = s == segments ? 0.0 : 2.0 * LX_PI * s / segments;
      const LX_3dVector n(ring * std::cos(theta), ring * std::sin(theta), z);
      // The last column reaches 1 here although its angle is 0, so the texture does not run
      // backwards across the seam.
      const LX_2dPoint t(static_cast<double>(s) / segments, static_cast<double>(r) / rings);
      mesh.AppendVertex(center + n * radius, &n, &t);
    }
  }
  const int row = segments + 1;
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      // Going round the cell from its lower left corner: with 32 segments, r = 1 and s = 0 give a
      // = 33, b = 34, c = 67, d = 66.
      const int a = r * row + s, b = a + 1, c = a + row + 1, d = a + row;
      // At a pole one edge of the cell has no length, so a quad would be degenerate.
      if (r == 0) mesh.AppendTriangle(a, c, d);
      else if (r == rings - 1) mesh.AppendTriangle(a, b, d);
      else mesh.AppendQuad(a, b, c, d);
    }
  }
  return mesh;
}

LX_Mesh MakePlaneMesh(const LX_3dPoint& c0, const LX_3dPoint& c1) {
  LX_Mesh mesh;
  const double x0 = std::min(c0.x, c1.x), x1 = std::max(c0.x, c1.x);
  const double y0 = std::min(c0.y, c1.y), y1 = std::max(c0.y, c1.y);
  if (!(x1 > x0) || !(y1 > y0)) return mesh;
  const LX_3dVector up(0, 0, 1);
  const LX_2dPoint tc[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Counter-clockwise seen from above, to agree with the up normal; the second corner's z is
  // ignored.
  const LX_3dPoint p[4] = {{x0, y0, c0.z}, {x1, y0, c0.z}, {x1, y1, c0.z}, {x0, y1, c0.z}};
  int v[4];
  for (int i = 0; i < 4; ++i) v[i] = mesh.AppendVertex(p[i], &up, &tc[i]);
  mesh.AppendQuad(v[0], v[1], v[2], v[3]);
  return mesh;
}

}  // namespace quarnhost
