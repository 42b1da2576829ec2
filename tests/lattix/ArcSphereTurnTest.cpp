#include <lattix.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GeometryExpect.h"

namespace {

constexpr double kPi = LX_PI;

// A frame at (1, 2, 3) whose x axis is world y, y axis world z and normal world
// x.
LX_Plane TurnedPlane() { return LX_Plane(LX_3dPoint(1, 2, 3), LX_3dVector(0, 1, 0), LX_3dVector(0, 0, 1)); }

TEST(LattixArc, ThreePointArcsRunFromStartThroughMidToEnd) {
  const LX_3dPoint c(1, 2, 3);
  const struct {
    const char* name;
    LX_3dPoint start, mid, end;
    double angle;  // expected arc angle
    double radius;
    LX_3dVector normal;
  } table[] = {
      // A quarter of the unit circle about world z, counter-clockwise.
      {"quarter", {1, 0, 0}, {std::sqrt(0.5), std::sqrt(0.5), 0}, {0, 1, 0}, kPi / 2, 1.0, {0, 0, 1}},
      // The same points the other way round turn the normal over.
      {"quarter reversed", {0, 1, 0}, {std::sqrt(0.5), std::sqrt(0.5), 0}, {1, 0, 0}, kPi / 2, 1.0, {0, 0, -1}},
      // Three quarters: the mid point lies on the far side.
      {"three quarters", {1, 0, 0}, {-1, 0, 0}, {0, -1, 0}, 3 * kPi / 2, 1.0, {0, 0, 1}},
      // A tilted half circle of radius 2 about c, in the plane x = 1.
      {"tilted half",
       c + LX_3dVector(0, 2, 0),
       c + LX_3dVector(0, 0, 2),
       c + LX_3dVector(0, -2, 0),
       kPi,
       2.0,
       {1, 0, 0}},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    LX_Arc arc;
    ASSERT_TRUE(arc.Create(row.start, row.mid, row.end));
    EXPECT_TRUE(arc.IsValid());
    EXPECT_NEAR(arc.AngleRadians(), row.angle, 1e-12);
    EXPECT_NEAR(arc.Radius(), row.radius, 1e-12);
    ExpectNear(arc.Normal(), row.normal);
    ExpectNear(arc.StartPoint(), row.start);
    ExpectNear(arc.EndPoint(), row.end);
    // The mid point given lies on the arc.
    LX_3dPoint onArc;
    ASSERT_TRUE(arc.ClosestPointTo(row.mid, onArc));
    ExpectNear(onArc, row.mid);
  }
}

TEST(LattixArc, RefusesWhatSpansNoArcAndKeepsItsValue) {
  const LX_Arc quarter(LX_Circle(LX_Plane::World_xy, 1.0), kPi / 2);
  ASSERT_TRUE(quarter.IsValid());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    LX_3dPoint start, mid, end;
  } points[] = {
      {"collinear", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}},
      {"mid beyond the ends, still on the line", {0, 0, 0}, {3, 0, 0}, {1, 0, 0}},
      {"start is end", {1, 0, 0}, {0, 1, 0}, {1, 0, 0}},
      {"all the same", {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
      {"not a number", {nan, 0, 0}, {0, 1, 0}, {-1, 0, 0}},
  };
  for (const auto& row : points) {
    SCOPED_TRACE(row.name);
    LX_Arc arc = quarter;
    EXPECT_FALSE(arc.Create(row.start, row.mid, row.end));
    EXPECT_NEAR(arc.AngleRadians(), kPi / 2, 0.0);
    ExpectNear(arc.EndPoint(), LX_3dPoint(0, 1, 0));
  }
  const struct {
    const char* name;
    LX_Circle circle;
    double a0, a1;
  } intervals[] = {
      {"empty interval", LX_Circle(LX_Plane::World_xy, 1.0), 1.0, 1.0},
      {"backwards", LX_Circle(LX_Plane::World_xy, 1.0), 0.0, -1.0},
      {"more than a turn", LX_Circle(LX_Plane::World_xy, 1.0), 0.0, 7.0},
      {"no radius", LX_Circle(), 0.0, 1.0},
  };
  for (const auto& row : intervals) {
    SCOPED_TRACE(row.name);
    LX_Arc arc = quarter;
    EXPECT_FALSE(arc.Create(row.circle, row.a0, row.a1));
    EXPECT_NEAR(arc.AngleRadians(), kPi / 2, 0.0);
    EXPECT_FALSE(LX_Arc(row.circle, row.a0, row.a1).IsValid());
  }
  // A float full turn counts as one.
  LX_Arc full;
  ASSERT_TRUE(full.Create(LX_Circle(LX_Plane::World_xy, 1.0), static_cast<float>(2 * kPi)));
  EXPECT_NEAR(full.AngleRadians(), 2 * kPi, 0.0);
  EXPECT_FALSE(LX_Arc().IsValid());
}

TEST(LattixArc, ClosestPointInsideAndBeyondTheEnds) {
  // The quarter from angle pi/2 to pi of a radius-2 circle in the turned plane.
  const LX_Arc arc(LX_Circle(TurnedPlane(), 2.0), kPi / 2, kPi);
  ASSERT_TRUE(arc.IsValid());
  const LX_Circle& circle = arc;
  const struct {
    const char* name;
    LX_3dPoint p, expected;
  } table[] = {
      {"inside, off the plane", circle.PointAt(3 * kPi / 4) + LX_3dVector(5, 0, 0), circle.PointAt(3 * kPi / 4)},
      {"inside, far out", circle.Center() + (circle.PointAt(2.0) - circle.Center()) * 10, circle.PointAt(2.0)},
      {"just past the start", circle.PointAt(kPi / 2 - 0.3), arc.StartPoint()},
      {"just past the end", circle.PointAt(kPi + 0.3), arc.EndPoint()},
      // Across from the arc's middle (7pi/4) the nearer end wins.
      {"opposite, nearer the end", circle.PointAt(7 * kPi / 4 - 0.3), arc.EndPoint()},
      {"opposite, nearer the start", circle.PointAt(7 * kPi / 4 + 0.3), arc.StartPoint()},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    LX_3dPoint closest;
    ASSERT_TRUE(arc.ClosestPointTo(row.p, closest));
    ExpectNear(closest, row.expected);
  }
  ExpectNear(arc.StartPoint(), LX_3dPoint(1, 2, 5));
  ExpectNear(arc.MidPoint(), circle.PointAt(3 * kPi / 4));
  ExpectNear(arc.EndPoint(), LX_3dPoint(1, 0, 3));
  LX_3dPoint unused;
  EXPECT_FALSE(LX_Arc().ClosestPointTo(LX_3dPoint(1, 0, 0), unused));
}

TEST(LattixArc, MovesKeepTheAngleInterval) {
  LX_Arc arc(LX_Circle(LX_Plane::World_xy, 1.0), kPi / 2);
  // Turned a quarter about its own normal through its centre.
  ASSERT_TRUE(arc.Rotate(kPi / 2, arc.Normal(), arc.Center()));
  ExpectNear(arc.StartPoint(), LX_3dPoint(0, 1, 0));
  ExpectNear(arc.EndPoint(), LX_3dPoint(-1, 0, 0));
  EXPECT_NEAR(arc.AngleRadians(), kPi / 2, 1e-15);
  ASSERT_TRUE(arc.Translate(LX_3dVector(0, 0, 2)));
  ExpectNear(arc.StartPoint(), LX_3dPoint(0, 1, 2));
  LX_Xform scale;
  scale.Scale(LX_3dPoint(0, 0, 2), 3.0);
  ASSERT_TRUE(arc.Transform(scale));
  ExpectNear(arc.EndPoint(), LX_3dPoint(-3, 0, 2));
  const LX_Arc before = arc;
  EXPECT_FALSE(arc.Rotate(1.0, LX_3dVector::ZeroVector, LX_3dPoint::Origin));
  LX_Xform shear;
  shear[0][1] = 1.0;
  EXPECT_FALSE(arc.Transform(shear));
  ExpectNear(arc.StartPoint(), before.StartPoint(), 0.0);
}

TEST(LattixArcCurve, ANegativeAngleRunsClockwiseFromAngleZero) {
  // The meridian of the unit sphere at longitude 0: angle 0 on the equator,
  // pi/2 at the north pole; the curve of angle -pi/2 reaches the south pole.
  const LX_Sphere sphere(LX_3dPoint(0, 0, 0), 1.0);
  const LX_ArcCurve down(sphere.LongitudeRadians(0.0), -kPi / 2);
  ASSERT_TRUE(down.IsValid());
  double t0 = 0, t1 = 0;
  ASSERT_TRUE(down.GetDomain(&t0, &t1));
  EXPECT_NEAR(t0, 0.0, 0.0);
  EXPECT_NEAR(t1, kPi / 2, 0.0);
  ExpectNear(down.PointAtStart(), LX_3dPoint(1, 0, 0));
  ExpectNear(down.PointAt(kPi / 4), LX_3dPoint(std::sqrt(0.5), 0, -std::sqrt(0.5)));
  ExpectNear(down.PointAtEnd(), sphere.SouthPole());
  const LX_ArcCurve up(sphere.LongitudeRadians(0.0), kPi / 2);
  ExpectNear(up.PointAtEnd(), sphere.NorthPole());
}

TEST(LattixSphere, RotateTurnsTheFrameAboutAnAxis) {
  LX_Sphere sphere(LX_3dPoint(1, 0, 0), 2.0);
  // A quarter turn about world z through the origin moves the centre too.
  ASSERT_TRUE(sphere.Rotate(kPi / 2, LX_3dVector(0, 0, 1), LX_3dPoint::Origin));
  ExpectNear(sphere.Center(), LX_3dPoint(0, 1, 0));
  ExpectNear(sphere.plane.xaxis, LX_3dVector(0, 1, 0));
  ExpectNear(sphere.plane.yaxis, LX_3dVector(-1, 0, 0));
  ExpectNear(sphere.plane.zaxis, LX_3dVector(0, 0, 1));
  EXPECT_NEAR(sphere.Radius(), 2.0, 0.0);
  // About its own x axis through its centre: the north pole tips over.
  ASSERT_TRUE(sphere.Rotate(kPi / 2, sphere.plane.xaxis, sphere.Center()));
  ExpectNear(sphere.Center(), LX_3dPoint(0, 1, 0));
  ExpectNear(sphere.NorthPole(), LX_3dPoint(2, 1, 0));
  const LX_Sphere before = sphere;
  EXPECT_FALSE(sphere.Rotate(1.0, LX_3dVector::ZeroVector, LX_3dPoint::Origin));
  EXPECT_FALSE(sphere.Rotate(std::numeric_limits<double>::infinity(), LX_3dVector::ZAxis, LX_3dPoint::Origin));
  ExpectNear(sphere.plane.zaxis, before.plane.zaxis, 0.0);
}

TEST(LattixSphere, ClosestLongitudeAndLatitude) {
  // Centre (1, 2, 3), longitude 0 along world y, the pole along world x.
  const LX_Sphere sphere(TurnedPlane(), 2.0);
  const struct {
    const char* name;
    double lon, lat;
    double scale;  // how far out from the centre, in radii
  } table[] = {
      {"on the sphere", 1.0, 0.5, 1.0},       {"outside", 4.0, -1.2, 3.0},       {"inside", 5.5, 0.2, 0.25},
      {"on the equator at 0", 0.0, 0.0, 1.0}, {"north pole", 0.0, kPi / 2, 1.0}, {"south pole", 0.0, -kPi / 2, 2.0},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    const LX_3dPoint p = sphere.Center() + (sphere.PointAt(row.lon, row.lat) - sphere.Center()) * row.scale;
    double lon = -1, lat = -1;
    ASSERT_TRUE(sphere.ClosestPointTo(p, &lon, &lat));
    EXPECT_NEAR(lon, row.lon, 1e-12);
    EXPECT_NEAR(lat, row.lat, 1e-12);
  }
  double lon = 7, lat = 7;
  EXPECT_FALSE(sphere.ClosestPointTo(sphere.Center(), &lon, &lat));
  EXPECT_EQ(lon, 7);
  EXPECT_EQ(lat, 7);
  EXPECT_FALSE(LX_Sphere().ClosestPointTo(LX_3dPoint(1, 0, 0), &lon, &lat));
}

}  // namespace
