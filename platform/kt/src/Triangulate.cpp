// Ear clipping in the polygon's own plane.
//
// The plane's normal is the polygon's Newell normal, so the polygon runs
// counter-clockwise about it whatever its winding in space; projected onto
// a frame (u, v) with u x v = normal, every convex corner turns left. Each
// triangle is written as (previous, corner, next), which keeps the
// polygon's own winding.
#include "kt.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct P2 {
  double x, y;
};

struct P3 {
  double x, y, z;
};

double Cross(const P2& o, const P2& a, const P2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Whether segments ab and cd share a point (touching counts).
bool SegmentsMeet(const P2& a, const P2& b, const P2& c, const P2& d, double eps) {
  const double d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
  auto sign = [eps](double v) { return v > eps ? 1 : (v < -eps ? -1 : 0); };
  const int s1 = sign(d1), s2 = sign(d2), s3 = sign(d3), s4 = sign(d4);
  if (s1 * s2 < 0 && s3 * s4 < 0) return true;
  auto on = [](const P2& p, const P2& q, const P2& r) {
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  return (s1 == 0 && on(a, b, c)) || (s2 == 0 && on(a, b, d)) || (s3 == 0 && on(c, d, a)) ||
         (s4 == 0 && on(c, d, b));
}

// A polygon is simple when no two edges that are not neighbours meet.
bool IsSimple(const std::vector<P2>& p, double eps) {
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;   // neighbours across the closing edge
      if (SegmentsMeet(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n], eps)) return false;
    }
  }
  return true;
}

// Whether r lies inside triangle abc (counter-clockwise) or on its edges.
bool InsideOrOn(const P2& a, const P2& b, const P2& c, const P2& r, double eps) {
  return Cross(a, b, r) >= -eps && Cross(b, c, r) >= -eps && Cross(c, a, r) >= -eps;
}

bool Triangulate(const std::vector<P3>& points, std::vector<int>& out) {
  const size_t n = points.size();
  double scale = 0.0;
  for (const P3& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    scale = std::max({scale, std::fabs(p.x - points[0].x), std::fabs(p.y - points[0].y), std::fabs(p.z - points[0].z)});
  }
  if (scale == 0.0) return false;
  // Newell normal, about the first point to keep the sums small.
  double nx = 0.0, ny = 0.0, nz = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const P3& a = points[i];
    const P3& b = points[(i + 1) % n];
    const double ax = a.x - points[0].x, ay = a.y - points[0].y, az = a.z - points[0].z;
    const double bx = b.x - points[0].x, by = b.y - points[0].y, bz = b.z - points[0].z;
    nx += (ay - by) * (az + bz);
    ny += (az - bz) * (ax + bx);
    nz += (ax - bx) * (ay + by);
  }
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  // Twice the area, against the square of the polygon's size.
  if (!(length > 1e-12 * scale * scale)) return false;
  nx /= length;
  ny /= length;
  nz /= length;
  // Every point within a small share of the polygon's size of its plane.
  for (const P3& p : points) {
    const double d = (p.x - points[0].x) * nx + (p.y - points[0].y) * ny + (p.z - points[0].z) * nz;
    if (std::fabs(d) > 1e-9 * scale) return false;
  }
  // A frame in the plane: u perpendicular to the normal, v = normal x u.
  double ux = 0.0, uy = 0.0, uz = 0.0;
  if (std::fabs(nx) <= std::fabs(ny) && std::fabs(nx) <= std::fabs(nz)) {
    uy = -nz, uz = ny;
  } else if (std::fabs(ny) <= std::fabs(nz)) {
    ux = nz, uz = -nx;
  } else {
    ux = -ny, uy = nx;
  }
  const double ul = std::sqrt(ux * ux + uy * uy + uz * uz);
  ux /= ul, uy /= ul, uz /= ul;
  const double vx = ny * uz - nz * uy, vy = nz * ux - nx * uz, vz = nx * uy - ny * ux;
  std::vector<P2> flat(n);
  for (size_t i = 0; i < n; ++i) {
    const double x = points[i].x - points[0].x, y = points[i].y - points[0].y, z = points[i].z - points[0].z;
    flat[i] = P2{(x * ux + y * uy + z * uz) / scale, (x * vx + y * vy + z * vz) / scale};
  }
  const double eps = 1e-12;
  if (!IsSimple(flat, eps)) return false;

  std::vector<int> ring(n);
  for (size_t i = 0; i < n; ++i) ring[i] = static_cast<int>(i);
  out.clear();
  while (ring.size() > 3) {
    const size_t m = ring.size();
    size_t ear = m;
    size_t straight = m;
    for (size_t k = 0; k < m && ear == m; ++k) {
      const int a = ring[(k + m - 1) % m], b = ring[k], c = ring[(k + 1) % m];
      const double turn = Cross(flat[a], flat[b], flat[c]);
      if (turn <= eps) {
        // A corner on a straight run can go with a flat triangle when
        // nothing better is left.
        const double dot = (flat[b].x - flat[a].x) * (flat[c].x - flat[b].x) +
                           (flat[b].y - flat[a].y) * (flat[c].y - flat[b].y);
        if (std::fabs(turn) <= eps && dot > 0.0 && straight == m) straight = k;
        continue;
      }
      bool empty = true;
      for (size_t j = 0; j < m && empty; ++j) {
        const int r = ring[j];
        if (r == a || r == b || r == c) continue;
        if (InsideOrOn(flat[a], flat[b], flat[c], flat[r], eps)) empty = false;
      }
      if (empty) ear = k;
    }
    if (ear == m) ear = straight;
    if (ear == m) return false;
    out.push_back(ring[(ear + m - 1) % m]);
    out.push_back(ring[ear]);
    out.push_back(ring[(ear + 1) % m]);
    ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(ear));
  }
  out.push_back(ring[0]);
  out.push_back(ring[1]);
  out.push_back(ring[2]);
  return true;
}

}  // namespace

extern "C" int KT_Triangulate3dPolygon(int point_count, int point_stride, const double* points, int triangle_stride,
                                       int* triangles) {
  if (triangles == nullptr) return 0;
  // Below three points the caller's buffer has no room at all.
  if (point_count < 3) return 0;
  auto fail = [triangles] {
    triangles[0] = triangles[1] = 0;
    return 0;
  };
  if (points == nullptr || point_stride < 3 || triangle_stride < 3) return fail();
  std::vector<P3> polygon(static_cast<size_t>(point_count));
  for (int i = 0; i < point_count; ++i) {
    const double* p = points + static_cast<size_t>(i) * static_cast<size_t>(point_stride);
    polygon[static_cast<size_t>(i)] = P3{p[0], p[1], p[2]};
  }
  std::vector<int> out;
  if (!Triangulate(polygon, out)) return fail();
  const int count = static_cast<int>(out.size() / 3);
  for (int t = 0; t < count; ++t)
    for (int k = 0; k < 3; ++k)
      triangles[static_cast<size_t>(t) * static_cast<size_t>(triangle_stride) + k] = out[static_cast<size_t>(t) * 3 + k];
  return count;
}
