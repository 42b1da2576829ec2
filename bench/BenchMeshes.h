// The meshes the engine benchmarks build their scenes from: a mesh with a
// plain coloured material of its own, an axis-aligned box, and a sphere
// that may be pushed in and out by a few waves, as a scan of a stone looks.
#pragma once

#include <ox3objects.h>

#include <cmath>

namespace bench {

class Colored : public COx3Mesh {
 public:
  Colored(COx3Doc* doc, float r, float g, float b) : COx3Mesh(doc) { material.SetColor(r, g, b); }
  COx3Material* GetMaterialAtRunTime() override { return &material; }
  COx3Material material;
};

inline void Box(COx3Mesh& mesh, double x0, double y0, double z0, double x1, double y1, double z1) {
  const double c[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                          {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
  const int f[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {3, 0, 4, 7}};
  mesh.Begin(24, 0);
  int v = 0;
  for (const auto& q : f) {
    for (int i : q) {
      const float p[3] = {float(c[i][0]), float(c[i][1]), float(c[i][2])};
      mesh.AddVertex(v++, p, nullptr, nullptr, nullptr);
    }
    mesh.AddFace(v - 4, v - 3, v - 2, v - 1);
  }
  mesh.End();
}

// A bumpy sphere takes the engine's normals (of its faces); a smooth one
// has the sphere's own.
inline void Sphere(COx3Mesh& mesh, double cx, double cy, double cz, double r, int rings, int segments,
                   bool bumpy = false) {
  mesh.Begin((rings + 1) * (segments + 1), 1);
  for (int k = 0; k <= rings; ++k)
    for (int s = 0; s <= segments; ++s) {
      const double th = M_PI * k / rings, ph = 2 * M_PI * s / segments;
      const double n[3] = {std::sin(th) * std::cos(ph), std::sin(th) * std::sin(ph), std::cos(th)};
      const double bump =
          bumpy ? 0.08 * std::sin(5 * th) * std::cos(3 * ph) + 0.03 * std::sin(17 * th + 11 * ph) : 0.0;
      const float p[3] = {float(cx + r * (1 + bump) * n[0]), float(cy + r * (1 + bump) * n[1]),
                          float(cz + r * (1 + bump) * n[2])};
      const float nf[3] = {float(n[0]), float(n[1]), float(n[2])};
      mesh.AddVertex(k * (segments + 1) + s, p, bumpy ? nullptr : nf, nullptr, nullptr);
    }
  for (int k = 0; k < rings; ++k)
    for (int s = 0; s < segments; ++s) {
      const int a = k * (segments + 1) + s, b = a + segments + 1;
      mesh.AddFace(a, b, b + 1, a + 1);
    }
  mesh.End();
}

}  // namespace bench
