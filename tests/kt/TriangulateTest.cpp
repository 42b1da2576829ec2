/*
 * Checks KT_Triangulate3dPolygon on good and bad polygons. For the good ones,
 * ExpectGoodTriangulation judges the result by its properties rather than by a fixed list of
 * triangles, since a polygon can be cut up in more than one way. Reversed and Upright derive
 * further cases from the same shapes. The failing inputs call the library directly, because there
 * the state of the output buffer before the call matters.
 */
#include <kt.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Point = std::array<double, 3>;
using Polygon = std::vector<Point>;

struct Result {
  int count = 0;
  std::vector<int> triangles;   // 3 x (n - 2) ints, zeroed before the call as callers do
};

Result Triangulated(const Polygon& polygon) {
  Result r;
  const int n = static_cast<int>(polygon.size());
  // A polygon of n corners needs 3 * (n - 2) ints: 6 for a square. Below three corners that gives
  // zero or less, so two ints are kept for the library's sign of failure, an equal first pair.
  r.triangles.assign(static_cast<size_t>(std::max(3 * n - 6, 2)), 0);
  // Each Point is three doubles in a row, so the points can be passed as one flat array with
  // stride 3.
  r.count = KT_Triangulate3dPolygon(n, 3, n > 0 ? polygon[0].data() : nullptr, 3, r.triangles.data());
  return r;
}

Point Sub(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Point Cross(const Point& a, const Point& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Twice the polygon's vector area (Newell).
Point Normal(const Polygon& p) {
  // Each edge adds its share, and the direction follows the winding even for concave shapes. The
  // anticlockwise unit square gives (0, 0, 2), with the whole 2 coming from its top edge.
  Point n{0, 0, 0};
  for (size_t i = 0; i < p.size(); ++i) {
    const Point& a = p[i];
    const Point& b = p[(i + 1) % p.size()];
    n[0] += (a[1] - b[1]) * (a[2] + b[2]);
    n[1] += (a[2] - b[2]) * (a[0] + b[0]);
    n[2] += (a[0] - b[0]) * (a[1] + b[1]);
  }
  return n;
}

// Even-odd test in the XY plane (the shapes below lie in it, or are turned
// back into it).
bool InsideXY(const Polygon& p, double x, double y) {
  bool inside = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    // The strict comparison on both ends counts a corner shared by two edges once, and it skips
    // level edges, so the division is not by zero.
    if ((p[i][1] > y) != (p[j][1] > y) &&
        x < (p[j][0] - p[i][0]) * (y - p[i][1]) / (p[j][1] - p[i][1]) + p[i][0])
      inside = !inside;
  }
  return inside;
}

// Every triangle has the polygon's winding, lies inside it (its centroid,
// for the XY shapes), and the areas add up to the polygon's.
void ExpectGoodTriangulation(const Polygon& polygon, const Result& r, bool xy, const std::string& what) {
  const int n = static_cast<int>(polygon.size());
  ASSERT_EQ(r.count, n - 2) << what;
  const Point normal = Normal(polygon);
  const double area = std::sqrt(Dot(normal, normal)) / 2;
  double sum = 0.0;
  std::vector<int> used(static_cast<size_t>(n), 0);
  for (int t = 0; t < r.count; ++t) {
    const int a = r.triangles[3 * t], b = r.triangles[3 * t + 1], c = r.triangles[3 * t + 2];
    for (int v : {a, b, c}) {
      ASSERT_GE(v, 0) << what;
      ASSERT_LT(v, n) << what;
      ++used[static_cast<size_t>(v)];
    }
    const Point tn = Cross(Sub(polygon[b], polygon[a]), Sub(polygon[c], polygon[a]));
    // Strictly positive, so a triangle with no area fails as well as one that is turned over. Both
    // vectors flip for a clockwise polygon, so one test serves both windings.
    EXPECT_GT(Dot(tn, normal), 0.0) << what << ": triangle " << t << " turns the other way";
    sum += std::sqrt(Dot(tn, tn)) / 2;
    if (xy) {
      const double cx = (polygon[a][0] + polygon[b][0] + polygon[c][0]) / 3;
      const double cy = (polygon[a][1] + polygon[b][1] + polygon[c][1]) / 3;
      EXPECT_TRUE(InsideXY(polygon, cx, cy)) << what << ": triangle " << t << " lies outside";
    }
  }
  // Overlapping triangles would raise the sum and gaps would lower it. The tolerance is relative
  // for areas above 1 and absolute below.
  EXPECT_NEAR(sum, area, 1e-9 * std::max(1.0, area)) << what;
  // Catches a corner on a straight side being dropped, which the area alone cannot show.
  for (int i = 0; i < n; ++i) EXPECT_GT(used[static_cast<size_t>(i)], 0) << what << ": corner " << i << " unused";
}

Polygon Reversed(Polygon p) { return Polygon(p.rbegin(), p.rend()); }

// Turned about x by 90 degrees and moved: a polygon standing upright away
// from the origin.
Polygon Upright(const Polygon& p) {
  // (1, 1, 0) becomes (101, 7, -2). Flat shapes end up in the plane y = 7, where they are edge-on
  // in XY, so the caller passes xy as false for them.
  Polygon out;
  for (const Point& q : p) out.push_back({q[0] + 100, -q[2] + 7, q[1] - 3});
  return out;
}

TEST(KtTriangulate, ConvexAndConcaveShapesEitherWinding) {
  const Polygon square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const Polygon triangle = {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}};
  const Polygon hexagon = {{2, 0, 0}, {1, 1.7, 0}, {-1, 1.7, 0}, {-2, 0, 0}, {-1, -1.7, 0}, {1, -1.7, 0}};
  const Polygon l_shape = {{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}};
  const Polygon u_shape = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {2, 3, 0}, {2, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}};
  // A comb: many reflex corners, ears only at the teeth.
  Polygon comb = {{0, 0, 0}, {9, 0, 0}};
  // Runs right to left: tips at x = 9, 7, 5, 3, 1 and reflex corners at 8.5, 6.5, 4.5, 2.5, 0.5,
  // which gives 12 corners and 10 triangles.
  for (int i = 4; i >= 0; --i) {
    comb.push_back({2.0 * i + 1, 3, 0});
    comb.push_back({2.0 * i + 0.5, 1, 0});
  }
  // A straight run along one side (a corner with no turn).
  const Polygon straight_run = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
  struct Case {
    const char* what;
    Polygon polygon;
  };
  const Case cases[] = {{"triangle", triangle}, {"square", square},         {"hexagon", hexagon},
                        {"L", l_shape},         {"U", u_shape},             {"comb", comb},
                        {"straight run", straight_run}};
  for (const Case& c : cases) {
    ExpectGoodTriangulation(c.polygon, Triangulated(c.polygon), true, std::string(c.what) + " anticlockwise");
    const Polygon cw = Reversed(c.polygon);
    ExpectGoodTriangulation(cw, Triangulated(cw), true, std::string(c.what) + " clockwise");
    const Polygon up = Upright(c.polygon);
    ExpectGoodTriangulation(up, Triangulated(up), false, std::string(c.what) + " upright");
  }
}

TEST(KtTriangulate, StridesAreHonoured) {
  // Points five doubles apart, triangles four ints apart.
  const double points[] = {0, 0, 0, -1, -1, 2, 0, 0, -1, -1, 2, 2, 0, -1, -1, 0, 2, 0, -1, -1};
  int triangles[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(KT_Triangulate3dPolygon(4, 5, points, 4, triangles), 2);
  EXPECT_EQ(triangles[3], 0);   // the gap between triangles is left alone
  EXPECT_EQ(triangles[7], 0);
  EXPECT_NE(triangles[0], triangles[1]);
  EXPECT_NE(triangles[4], triangles[5]);
}

TEST(KtTriangulate, FailuresLeaveTheFirstTwoIntsEqual) {
  // The two lobes have equal area and opposite sense, so the vector area is zero. The lopsided one
  // below keeps a net area, so a zero area does not give it away.
  const Polygon bow_tie = {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}};
  const Polygon lopsided_bow_tie = {{0, 0, 0}, {4, 3, 0}, {4, 0, 0}, {0, 1, 0}};
  const Polygon collinear = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
  const Polygon non_planar = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.01}, {0, 1, 0}};
  const Polygon same_point = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  const Polygon spike = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 2, 0}, {1, 5, 0}, {1, 2, 0}, {0, 2, 0}};
  const double nan = std::nan("");
  const Polygon not_finite = {{0, 0, 0}, {1, 0, 0}, {nan, 1, 0}};
  struct Case {
    const char* what;
    Polygon polygon;
  };
  const Case cases[] = {{"bow tie", bow_tie},         {"lopsided bow tie", lopsided_bow_tie},
                        {"collinear", collinear},     {"not planar", non_planar},
                        {"one point thrice", same_point}, {"spike", spike},
                        {"not finite", not_finite}};
  for (const Case& c : cases) {
    Result r;
    const int n = static_cast<int>(c.polygon.size());
    r.triangles.assign(static_cast<size_t>(3 * n - 6), 7);   // not zeroed: the library must set them
    r.count = KT_Triangulate3dPolygon(n, 3, c.polygon[0].data(), 3, r.triangles.data());
    EXPECT_EQ(r.count, 0) << c.what;
    EXPECT_EQ(r.triangles[0], r.triangles[1]) << c.what;
  }
  // Two points: the caller's buffer has no room, nothing is written.
  const double two[] = {0, 0, 0, 1, 0, 0};
  int guard[2] = {5, 5};
  EXPECT_EQ(KT_Triangulate3dPolygon(2, 3, two, 3, guard), 0);
  EXPECT_EQ(guard[0], guard[1]);
  EXPECT_EQ(KT_Triangulate3dPolygon(0, 3, nullptr, 3, guard), 0);
  // Unequal values to begin with, so the equal pair afterwards must come from the library.
  int buffer[3] = {1, 2, 3};
  EXPECT_EQ(KT_Triangulate3dPolygon(3, 3, nullptr, 3, buffer), 0);
  EXPECT_EQ(buffer[0], buffer[1]);
  EXPECT_EQ(KT_Triangulate3dPolygon(3, 2, two, 3, buffer), 0);
}

TEST(KtTriangulate, SmallAndLargeScalesAlike) {
  // The tolerances follow the polygon's size.
  for (double scale : {1e-6, 1.0, 1e6}) {
    Polygon l;
    for (const Point& p : Polygon{{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}})
      l.push_back({p[0] * scale + 5 * scale, p[1] * scale, p[2] * scale});
    // At 1e-6 the L is three millionths across, so a fixed tolerance could take it for a point;
    // six corners must still give four triangles.
    const Result r = Triangulated(l);
    EXPECT_EQ(r.count, 4) << scale;
  }
}

}  // namespace
