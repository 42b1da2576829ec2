/*
 * Checks the basic shapes, namely circle, arc, line, sphere, cylinder and cone, and at the end the
 * viewport's scale from world units to pixels. Most tests place their shape on one turned frame
 * whose axes are not the world's own, so that a mixed-up axis gives a wrong point instead of
 * passing by luck. The shapes build on one another: arcs and cylinders are made from circles, and
 * a sphere yields circles for its parallels and meridians. Two rules recur: a transform keeps the
 * parameters of each point, and a refused call leaves the object as it was.
 */
#include <lattix.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GeometryExpect.h"

namespace {

constexpr double kPi = LX_PI;

// A frame at (1, 2, 3) whose x axis is world y, y axis world z and normal world x.
LX_Plane TurnedPlane() { return LX_Plane(LX_3dPoint(1, 2, 3), LX_3dVector(0, 1, 0), LX_3dVector(0, 0, 1)); }

TEST(LattixCircle, PointsRunCounterClockwiseFromTheXAxis) {
  const LX_Circle circle(TurnedPlane(), 2.0);
  ASSERT_TRUE(circle.IsValid());
  // In this frame angle 0 points along world y and a quarter turn along world z, so x stays 1
  // throughout.
  const struct {
    double angle;
    LX_3dPoint expected;
  } table[] = {
      {0.0, {1, 4, 3}}, {kPi / 2, {1, 2, 5}}, {kPi, {1, 0, 3}}, {3 * kPi / 2, {1, 2, 1}}, {2 * kPi, {1, 4, 3}},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.angle);
    ExpectNear(circle.PointAt(row.angle), row.expected);
    double back = -1;
    // The test point is lifted 5 off the plane along the normal and pushed out to twice the
    // radius. For angle 0 that is (6, 6, 3). Neither shift may change the angle found.
    ASSERT_TRUE(circle.ClosestPointTo(row.expected + LX_3dVector(5, 0, 0) + (row.expected - circle.Center()), &back));
    // Sine and cosine are compared instead of the angle, because 0 and 2pi are the same point and
    // either may come back.
    EXPECT_NEAR(std::cos(back), std::cos(row.angle), 1e-12);
    EXPECT_NEAR(std::sin(back), std::sin(row.angle), 1e-12);
  }
  ExpectNear(circle.TangentAt(0.0), LX_3dVector(0, 0, 1));
  // From the axis all points of the circle are equally near, so there is no angle to return.
  EXPECT_FALSE(circle.ClosestPointTo(LX_3dPoint(7, 2, 3), nullptr));   // on the axis
  ExpectNear(circle.Center(), LX_3dPoint(1, 2, 3), 0.0);
  ExpectNear(circle.Normal(), LX_3dVector(1, 0, 0));
}

TEST(LattixCircle, CreateRefusesWhatIsNotACircle) {
  LX_Plane broken = LX_Plane::World_xy;
  // An x axis of length 2 is not a unit vector, so the plane no longer counts as a frame.
  broken.xaxis = LX_3dVector(2, 0, 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    LX_Plane plane;
    double radius;
  } table[] = {{"zero radius", LX_Plane::World_xy, 0.0},
               {"negative radius", LX_Plane::World_xy, -1.0},
               {"radius not a number", LX_Plane::World_xy, nan},
               {"infinite radius", LX_Plane::World_xy, HUGE_VAL},
               {"plane that is no frame", broken, 1.0}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.what);
    // Starting from a good circle shows that a refused Create changes neither the radius nor the
    // plane.
    LX_Circle circle(TurnedPlane(), 2.0);
    EXPECT_FALSE(circle.Create(row.plane, row.radius));
    EXPECT_EQ(circle.radius, 2.0);
    EXPECT_EQ(circle.Center(), LX_3dPoint(1, 2, 3));
  }
  EXPECT_FALSE(LX_Circle().IsValid());
}

TEST(LattixCircle, BoundingBoxIsExactForATiltedCircle) {
  LX_Plane tilted;
  // The y axis given has length sqrt(2) and is brought to unit length, so each of its y and z
  // parts is 1 / sqrt(2).
  ASSERT_TRUE(tilted.CreateFromFrame(LX_3dPoint(0, 0, 0), LX_3dVector(1, 0, 0), LX_3dVector(0, 1, 1)));
  const LX_Circle circle(tilted, 2.0);
  const LX_BoundingBox box = circle.BoundingBox();
  // The half extent along a world axis is the radius times the length of that axis's projection on
  // the plane: 2 in x, and 2 / sqrt(2) = 1.414 in y and z.
  ExpectNear(box.m_min, LX_3dPoint(-2, -std::sqrt(2.0), -std::sqrt(2.0)));
  ExpectNear(box.m_max, LX_3dPoint(2, std::sqrt(2.0), std::sqrt(2.0)));
  EXPECT_FALSE(LX_Circle().BoundingBox().IsValid());
}

TEST(LattixCircle, MovesTurnsAndScalesKeepEveryAngle) {
  const LX_Circle circle(TurnedPlane(), 2.0);
  LX_Xform turn, mirror, scale, stretch;
  turn.Rotation(0.7, LX_3dVector(1, 1, 0), LX_3dPoint(3, -1, 2));
  mirror.Scale(1, -1, 1);
  scale.Scale(LX_3dPoint(1, 1, 1), 3.0);
  stretch.Scale(1, 2, 1);
  for (const LX_Xform* x : {&turn, &mirror, &scale}) {
    LX_Circle moved = circle;
    ASSERT_TRUE(moved.Transform(*x));
    EXPECT_TRUE(moved.IsValid());
    // It is not enough that the moved circle covers the right points: the same angle must give the
    // image of the same point, under the mirror as well.
    for (double a : {0.0, 1.0, 2.5, 4.0}) ExpectNear(moved.PointAt(a), *x * circle.PointAt(a));
  }
  LX_Circle stretched = circle;
  // The circle lies in a plane of constant x, so doubling y makes it twice as wide as it is high.
  // The exact comparison that follows shows nothing was moved before the refusal.
  EXPECT_FALSE(stretched.Transform(stretch));   // an ellipse
  EXPECT_EQ(stretched.PointAt(1.0), circle.PointAt(1.0));

  LX_Circle rotated = circle;
  // A quarter turn about the circle's own axis takes its start from (1, 4, 3) to (1, 2, 5), the
  // point that was at pi/2.
  ASSERT_TRUE(rotated.Rotate(kPi / 2, LX_3dVector(1, 0, 0), LX_3dPoint(1, 2, 3)));
  ExpectNear(rotated.PointAt(0.0), LX_3dPoint(1, 2, 5));
  // A zero vector gives no direction to turn about.
  EXPECT_FALSE(rotated.Rotate(1.0, LX_3dVector(0, 0, 0), LX_3dPoint(0, 0, 0)));
}

TEST(LattixArcCurve, DomainIsTheAngleIntervalAndTheRecordRoundTrips) {
  const LX_Circle circle(TurnedPlane(), 2.0);
  LX_ArcCurve arc(circle, kPi / 2, kPi);
  ASSERT_TRUE(arc.IsValid());
  double t0 = 0, t1 = 0;
  ASSERT_TRUE(arc.GetDomain(&t0, &t1));
  EXPECT_EQ(t0, kPi / 2);
  EXPECT_EQ(t1, kPi);
  EXPECT_NEAR(arc.AngleRadians(), kPi / 2, 1e-15);
  ExpectNear(arc.PointAtStart(), LX_3dPoint(1, 2, 5));
  ExpectNear(arc.PointAtEnd(), LX_3dPoint(1, 0, 3));
  // The derivative is the tangent times the radius.
  ExpectNear(arc.DerivativeAt(kPi / 2), LX_3dVector(0, -2, 0));
  // The box of a quarter arc holds only that quarter.
  const LX_BoundingBox box = arc.BoundingBox();
  // The whole circle would span y from 0 to 4 and z from 1 to 5. This quarter ends at two of the
  // extremes and passes no other.
  ExpectNear(box.m_min, LX_3dPoint(1, 0, 3));
  ExpectNear(box.m_max, LX_3dPoint(1, 2, 5));
  // With a single angle the arc runs up to that angle.
  EXPECT_EQ(LX_ArcCurve(circle, 2.0).m_angle[1], 2.0);
  EXPECT_TRUE(LX_ArcCurve::StaticClassId()->IsDerivedFrom(LX_Curve::StaticClassId()));
  EXPECT_TRUE(LX_LineCurve::StaticClassId()->IsDerivedFrom(LX_Curve::StaticClassId()));

  const LX_ArcCurve read = ReadBack<LX_ArcCurve>(Saved(arc));
  // The middle value 2.0 lies between pi/2 and pi, so all three parameters are on the arc. The
  // zero tolerance asks for the very same doubles.
  for (double t : {t0, 2.0, t1}) ExpectNear(read.PointAt(t), arc.PointAt(t), 0.0);

  // An empty interval, a decreasing one, and one of 7.0, which is more than the full turn of about
  // 6.283.
  for (const auto& angles : {std::pair{1.0, 1.0}, std::pair{1.0, 0.5}, std::pair{0.0, 7.0}}) {
    LX_ArcCurve refused(circle, 0.0, 1.0);
    EXPECT_FALSE(refused.Create(circle, angles.first, angles.second));
    EXPECT_EQ(refused.m_angle[1], 1.0);
  }
}

TEST(LattixLineCurve, IsACurveOverTheUnitInterval) {
  const LX_LineCurve line(LX_3dPoint(1, 0, 0), LX_3dPoint(3, 4, 0));
  // The calls go through the base class, so the line must answer as any other curve would.
  const LX_Curve& curve = line;
  double t0 = -1, t1 = -1;
  ASSERT_TRUE(curve.GetDomain(&t0, &t1));
  EXPECT_EQ(t0, 0.0);
  EXPECT_EQ(t1, 1.0);
  ExpectNear(curve.PointAt(0.5), LX_3dPoint(2, 2, 0));
  // The derivative is end minus start, the same everywhere and not brought to unit length: here it
  // is about 4.47 long.
  ExpectNear(curve.DerivativeAt(0.3), LX_3dVector(2, 4, 0));
}

TEST(LattixSphere, PointsParallelsAndMeridians) {
  const LX_Sphere sphere(TurnedPlane(), 2.0);
  ASSERT_TRUE(sphere.IsValid());
  // The frame's normal is world x, so the poles lie 2 to either side of the centre along x.
  ExpectNear(sphere.NorthPole(), LX_3dPoint(3, 2, 3));
  ExpectNear(sphere.SouthPole(), LX_3dPoint(-1, 2, 3));
  const double r2 = std::sqrt(2.0);
  // For longitude 0 and latitude 45 degrees, 2 cos 45 = sqrt(2) goes along world y and 2 sin 45 =
  // sqrt(2) along world x, the polar direction.
  const struct {
    double longitude, latitude;
    LX_3dPoint expected;
  } table[] = {
      {0, 0, {1, 4, 3}},           {kPi / 2, 0, {1, 2, 5}},       {kPi, 0, {1, 0, 3}},
      {0, kPi / 2, {3, 2, 3}},     {1.3, -kPi / 2, {-1, 2, 3}},   {0, kPi / 4, {1 + r2, 2 + r2, 3}},
      {kPi / 2, -kPi / 4, {1 - r2, 2, 3 + r2}},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(testing::Message() << row.longitude << ", " << row.latitude);
    ExpectNear(sphere.PointAt(row.longitude, row.latitude), row.expected);
    // The parallel and the meridian through the point both pass it at the
    // angles the point has on them.
    const LX_Circle parallel = sphere.LatitudeRadians(row.latitude);
    // At a pole the parallel shrinks to a point. Its radius comes out as zero or a rounding
    // remainder, so the circle may not be valid and is compared only when it is.
    if (parallel.IsValid()) {
      ExpectNear(parallel.PointAt(row.longitude), row.expected);
      ExpectNear(parallel.Normal(), sphere.plane.zaxis);
      ExpectNear(parallel.plane.xaxis, sphere.plane.xaxis);
    }
    const LX_Circle meridian = sphere.LongitudeRadians(row.longitude);
    ASSERT_TRUE(meridian.IsValid());
    ExpectNear(meridian.PointAt(row.latitude), row.expected);
    ExpectNear(meridian.Center(), sphere.Center());
    EXPECT_DOUBLE_EQ(meridian.radius, 2.0);
    // All meridians meet at the north pole, whatever their longitude.
    ExpectNear(meridian.PointAt(kPi / 2), sphere.NorthPole());
  }
  EXPECT_NEAR(sphere.LatitudeRadians(kPi / 3).radius, 1.0, 1e-12);
  // The cosine of the double nearest to pi/2 is not exactly zero, so the radius is only compared
  // within a tolerance.
  EXPECT_NEAR(sphere.LatitudeRadians(kPi / 2).radius, 0.0, 1e-15);   // the pole
  // Built from a centre alone, the sphere takes the world axes, and longitude 90 degrees is world
  // y.
  ExpectNear(LX_Sphere(LX_3dPoint(5, 6, 7), 1.0).PointAt(kPi / 2, 0), LX_3dPoint(5, 7, 7));
}

TEST(LattixSphere, CreateAndTransform) {
  LX_Sphere sphere;
  EXPECT_FALSE(sphere.IsValid());
  EXPECT_FALSE(sphere.Create(LX_3dPoint(0, 0, 0), 0.0));
  EXPECT_FALSE(sphere.Create(LX_3dPoint(0, 0, std::nan("")), 1.0));
  ASSERT_TRUE(sphere.Create(TurnedPlane(), 2.0));
  LX_Xform turn;
  turn.Rotation(1.1, LX_3dVector(0, 1, 1), LX_3dPoint(0, 0, 1));
  LX_Sphere turned = sphere;
  ASSERT_TRUE(turned.Transform(turn));
  for (double lon : {0.0, 2.0})
    for (double lat : {-0.5, 0.9}) ExpectNear(turned.PointAt(lon, lat), turn * sphere.PointAt(lon, lat));
  LX_Xform scale;
  // Scaling by 2 about the origin doubles the centre's coordinates along with the radius.
  scale.Scale(LX_3dPoint(0, 0, 0), 2.0);
  LX_Sphere scaled = sphere;
  ASSERT_TRUE(scaled.Transform(scale));
  EXPECT_DOUBLE_EQ(scaled.radius, 4.0);
  ExpectNear(scaled.Center(), LX_3dPoint(2, 4, 6));
  LX_Xform stretch;
  stretch.Scale(2, 1, 1);
  // Unequal factors would make an ellipsoid. The sphere keeps the radius 4 it had from the scaling
  // before.
  EXPECT_FALSE(scaled.Transform(stretch));
  EXPECT_DOUBLE_EQ(scaled.radius, 4.0);
  // This is the sphere from before the transforms, which were applied to copies.
  const LX_BoundingBox box = sphere.BoundingBox();
  ExpectNear(box.m_min, LX_3dPoint(-1, 0, 1));
  ExpectNear(box.m_max, LX_3dPoint(3, 4, 5));
}

TEST(LattixCylinder, CirclesAlongTheAxis) {
  // A single height places one end at the circle itself and the other 5 along its normal, from x =
  // 1 to x = 6.
  const LX_Cylinder cylinder(LX_Circle(TurnedPlane(), 2.0), 5.0);
  ASSERT_TRUE(cylinder.IsValid());
  EXPECT_TRUE(cylinder.IsFinite());
  EXPECT_EQ(cylinder.Height(), 5.0);
  ExpectNear(cylinder.Axis(), LX_3dVector(1, 0, 0));
  ExpectNear(cylinder.Center(), LX_3dPoint(1, 2, 3));
  // The parameter t is a distance along the axis from the circle's plane. The last row, t = -1,
  // lies outside the heights and is still answered, not clamped.
  const struct {
    double angle, t;
    LX_3dPoint expected;
  } table[] = {{0, 0, {1, 4, 3}}, {kPi / 2, 5, {6, 2, 5}}, {kPi, 2.5, {3.5, 0, 3}}, {0, -1, {0, 4, 3}}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.t);
    ExpectNear(cylinder.CircleAt(row.t).PointAt(row.angle), row.expected);
    ExpectNear(cylinder.PointAt(row.angle, row.t), row.expected);
    EXPECT_EQ(cylinder.CircleAt(row.t).radius, 2.0);
  }
  const LX_BoundingBox box = cylinder.BoundingBox();
  ExpectNear(box.m_min, LX_3dPoint(1, 0, 1));
  ExpectNear(box.m_max, LX_3dPoint(6, 4, 5));

  // Equal heights enclose nothing and an infinite one has no end. The cylinder keeps its old
  // heights after either.
  for (const auto& h : {std::pair{1.0, 1.0}, std::pair{0.0, HUGE_VAL}}) {
    LX_Cylinder refused = cylinder;
    EXPECT_FALSE(refused.Create(cylinder.circle, h.first, h.second));
    EXPECT_EQ(refused.height[1], 5.0);
  }
  // A constructor has no result to return, so bad input shows only through IsValid.
  EXPECT_FALSE(LX_Cylinder(LX_Circle(TurnedPlane(), 0.0), 1.0).IsValid());
  EXPECT_FALSE(LX_Cylinder(cylinder.circle, 0.0).IsValid());
}

TEST(LattixCylinder, TransformKeepsEverySidePointIncludingMirrors) {
  const LX_Cylinder cylinder(LX_Circle(TurnedPlane(), 2.0), 5.0);
  LX_Xform mirror, turn_and_scale, scale, shear;
  mirror.Scale(-1, 1, 1);   // across the axis
  turn_and_scale.Rotation(0.4, LX_3dVector(0, 0, 1), LX_3dPoint(1, 1, 1));
  scale.Scale(LX_3dPoint(0, 0, 0), 0.5);
  // The right-hand factor acts first: points are turned, then halved towards the origin.
  turn_and_scale = scale * turn_and_scale;
  // Heights scale with the map; a mirror turns the circle's normal over and
  // the heights change sign with it.
  const struct {
    const LX_Xform* xform;
    double height_factor;
  } table[] = {{&mirror, -1.0}, {&turn_and_scale, 0.5}};
  for (const auto& row : table) {
    LX_Cylinder moved = cylinder;
    ASSERT_TRUE(moved.Transform(*row.xform));
    ASSERT_TRUE(moved.IsValid());
    // A mirrored cylinder may have a negative height, so only the magnitude is compared.
    EXPECT_DOUBLE_EQ(std::fabs(moved.Height()), 5.0 * std::fabs(row.height_factor));
    // For the mirror, the point at angle 0 and height 5 is (6, 4, 3) and goes to (-6, 4, 3), which
    // the moved cylinder has at angle 0 and height -5.
    for (double a : {0.0, 1.5})
      for (double t : {0.0, 2.0, 5.0})
        ExpectNear(moved.PointAt(a, t * row.height_factor), *row.xform * cylinder.PointAt(a, t));
  }
  shear = LX_Xform::IdentityTransformation;
  // This adds half of y to x, so the circles no longer stand at right angles to the axis and the
  // result is not a cylinder of this kind.
  shear[0][1] = 0.5;
  LX_Cylinder sheared = cylinder;
  EXPECT_FALSE(sheared.Transform(shear));
}

TEST(LattixCone, ApexAtTheOriginBaseAlongTheNormal) {
  // As axis sprites make them: apex at a handle, the normal towards a base point.
  const LX_3dPoint handle(0, 0, 10), base(0, 0, 0);
  LX_Cone cone;
  EXPECT_FALSE(cone.IsValid());
  // Only the direction of base - handle counts, not its length of 10. The height of 4 puts the
  // base at z = 6.
  ASSERT_TRUE(cone.Create(LX_Plane(handle, base - handle), 4.0, 1.0));
  ExpectNear(cone.ApexPoint(), handle);
  ExpectNear(cone.BasePoint(), LX_3dPoint(0, 0, 6));
  ExpectNear(cone.Axis(), LX_3dVector(0, 0, -1));
  const LX_Circle rim = cone.BaseCircle();
  ExpectNear(rim.Center(), LX_3dPoint(0, 0, 6));
  EXPECT_EQ(rim.radius, 1.0);
  for (double a : {0.0, 1.0, 3.0}) EXPECT_NEAR(rim.PointAt(a).DistanceTo(cone.BasePoint()), 1.0, 1e-12);
  const LX_BoundingBox box = cone.BoundingBox();
  ExpectNear(box.m_min, LX_3dPoint(-1, -1, 6));
  ExpectNear(box.m_max, LX_3dPoint(1, 1, 10));
  // A zero height, a zero radius and a negative radius are refused, and the cone made before keeps
  // its height.
  for (const auto& hr : {std::pair{0.0, 1.0}, std::pair{1.0, 0.0}, std::pair{1.0, -2.0}}) {
    EXPECT_FALSE(cone.Create(LX_Plane::World_xy, hr.first, hr.second));
    EXPECT_EQ(cone.height, 4.0);
  }
}

TEST(LattixViewport, WorldToScreenScaleFollowsTheProjectionAndDistance) {
  LX_Viewport vp;   // frustum 40 x 30 on the near plane at 50, port 800 x 600, camera at z = 100 looking down
  double scale = 0;
  ASSERT_TRUE(vp.GetWorldToScreenScale(LX_3dPoint(0, 0, 50), &scale));
  EXPECT_NEAR(scale, 20.0, 1e-9);   // on the near plane: 800 pixels for 40 units
  // The point is 100 from the camera, twice the near distance, where the view is 80 units wide:
  // 800 / 80 = 10. Its x and y play no part, only its depth.
  ASSERT_TRUE(vp.GetWorldToScreenScale(LX_3dPoint(3, 2, 0), &scale));
  EXPECT_NEAR(scale, 10.0, 1e-9);   // twice as far
  // A point at the camera, one behind it and one that is not a number have no perspective scale.
  for (const LX_3dPoint& p : {LX_3dPoint(0, 0, 100), LX_3dPoint(5, 0, 150), LX_3dPoint(0, 0, std::nan(""))}) {
    EXPECT_FALSE(vp.GetWorldToScreenScale(p, &scale));
  }
  ASSERT_TRUE(vp.SetProjection(LX::parallel_view));
  // The point at z = 150 is behind the camera and would be refused in perspective. A parallel view
  // does not divide by the distance, so it gets the same 20.
  ASSERT_TRUE(vp.GetWorldToScreenScale(LX_3dPoint(0, 0, 150), &scale));
  EXPECT_NEAR(scale, 20.0, 1e-9);   // a parallel view has one scale everywhere
}

}  // namespace
