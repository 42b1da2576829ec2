/*
 * Checks surfaces of revolution, a profile curve swept about an axis, and the breps built from
 * them. The helpers at the top build two fixtures that the tests share, a cylinder side and a
 * patch of the unit sphere, and a signed volume that shows which way mesh faces point. The first
 * group of tests works on the bare surface: points, normals, meshes, closest points, validity,
 * copies and transforms. The second hands such surfaces to the brep builders, which take them
 * over, then checks caps, closure and archive records. Expected values are worked out by hand or
 * come from an LX_Sphere with the same centre, radius and axis.
 */
#include <lattix.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "ErrorCapture.h"
#include "GeometryExpect.h"

namespace {

constexpr double kPi = LX_PI;

// Builds a surface from a freshly allocated profile, which belongs to the surface afterwards, so
// callers neither keep nor delete it. The angles are set with an expectation, not an assertion: if
// they are refused the test is marked failed but the surface still comes back.
std::unique_ptr<LX_RevSurface> Revolved(LX_Curve* profile, const LX_Line& axis, double a0 = 0.0,
                                        double a1 = 2 * kPi) {
  std::unique_ptr<LX_RevSurface> surface(LX_RevSurface::New());
  surface->SetCurve(profile);
  surface->m_axis = axis;
  EXPECT_TRUE(surface->SetAngleRadians(a0, a1));
  return surface;
}

// The side of a cylinder of radius 2 about the z axis from z = 1 to z = 4.
std::unique_ptr<LX_RevSurface> CylinderSide() {
  // The profile runs the same way as the axis. Together with the sense of turning this fixes the
  // side of the normal, which here points away from the axis.
  return Revolved(new LX_LineCurve(LX_3dPoint(2, 0, 1), LX_3dPoint(2, 0, 4)),
                  LX_Line(LX_3dPoint(0, 0, 0), LX_3dPoint(0, 0, 1)));
}

// The part of the unit sphere about (1, 1, 1) from latitude 0 to 60 degrees
// and longitude 0 to 90 degrees, its profile a meridian arc.
std::unique_ptr<LX_RevSurface> SpherePatch() {
  // A meridian's own angle is the latitude, so the patch's parameters (s, t) are the sphere's
  // longitude and latitude. That lets the tests compare the two at the same pair of numbers.
  const LX_Sphere sphere(LX_3dPoint(1, 1, 1), 1.0);
  return Revolved(new LX_ArcCurve(sphere.LongitudeRadians(0.0), 0.0, kPi / 3),
                  LX_Line(sphere.Center(), sphere.NorthPole()), 0.0, kPi / 2);
}

// The volume a closed set of outward meshes encloses (divergence theorem):
// positive only when every face faces out.
double EnclosedVolume(const LX_Brep& brep) {
  // Each triangle forms a tetrahedron with the origin, whose signed volume is a * (b x c) / 6.
  // Over a closed set the parts outside the solid cancel, so the origin need not lie inside it.
  LX_SimpleArray<const LX_Mesh*> meshes;
  brep.GetMeshes(LX::render_mesh, meshes);
  double volume = 0.0;
  for (int m = 0; m < meshes.Count(); ++m) {
    const LX_Mesh& mesh = *meshes[m];
    for (int f = 0; f < mesh.FaceCount(); ++f) {
      const LX_MeshFace& face = mesh.m_F[f];
      // Vertices are stored as floats and widened here, so the products and the sum run in
      // doubles.
      auto v = [&](int i) {
        const LX_3fPoint& p = mesh.m_V[face.vi[i]];
        return LX_3dVector(p.x, p.y, p.z);
      };
      volume += v(0) * LX_CrossProduct(v(1), v(2)) / 6.0;
      // A quad is split along its 0-2 diagonal into 0-1-2 and 0-2-3. Both halves keep the winding
      // of the face, and so the sign of its volume.
      if (face.IsQuad()) volume += v(0) * LX_CrossProduct(v(2), v(3)) / 6.0;
    }
  }
  return volume;
}

// The area of a regular 48-gon over that of its circle: what a mesh of a
// full turn keeps of a disc.
const double kPolygonShare = 48.0 * std::sin(2 * kPi / 48) / (2 * kPi);

TEST(LattixRevSurface, LineParallelToTheAxisMakesACylinderSide) {
  const auto side = CylinderSide();
  ASSERT_TRUE(side->IsValid());
  EXPECT_FALSE(side->IsPlanar());
  double s0, s1, t0, t1;
  ASSERT_TRUE(side->GetDomain(0, &s0, &s1));
  ASSERT_TRUE(side->GetDomain(1, &t0, &t1));
  // Direction 0 is the angle of turning and direction 1 the profile's own parameter, which runs
  // from 0 to 1 on a line.
  EXPECT_EQ(s1 - s0, 2 * kPi);
  EXPECT_EQ(t1, 1.0);
  // Halfway along the profile is (2, 0, 2.5), and a quarter turn about z carries it to (0, 2,
  // 2.5).
  ExpectNear(side->PointAt(kPi / 2, 0.5), LX_3dPoint(0, 2, 2.5));
  ExpectNear(side->NormalAt(kPi, 0.2), LX_3dVector(-1, 0, 0));

  LX_Mesh mesh;
  ASSERT_TRUE(side->CreateMesh(mesh));
  ASSERT_TRUE(mesh.HasVertexNormals());
  ASSERT_TRUE(mesh.HasTextureCoordinates());
  EXPECT_EQ(mesh.FaceCount(), 48);   // a full turn in 48 steps, one along a line
  // Each minimum starts at 1 and each maximum at 0, so the checks after the loop pass only if
  // vertices really reach both ends of the texture range.
  float u_min = 1, u_max = 0, v_min = 1, v_max = 0;
  for (int i = 0; i < mesh.VertexCount(); ++i) {
    const LX_3fPoint& p = mesh.m_V[i];
    EXPECT_NEAR(std::hypot(p.x, p.y), 2.0, 1e-6);
    const LX_3fVector& n = mesh.m_N[i];
    // Dividing the position by the radius 2 makes it a unit vector in x and y. The product is then
    // the cosine between normal and radius, and 1 means they agree.
    EXPECT_NEAR(n.x * p.x / 2 + n.y * p.y / 2, 1.0, 1e-6);   // out along the radius
    EXPECT_NEAR(n.z, 0.0, 1e-6);
    const LX_2fPoint& tc = mesh.m_T[i];
    u_min = std::min(u_min, tc.x), u_max = std::max(u_max, tc.x);
    v_min = std::min(v_min, tc.y), v_max = std::max(v_max, tc.y);
    // v runs along the profile: 0 at its start (z = 1), 1 at its end.
    EXPECT_NEAR(tc.y, (p.z - 1) / 3, 1e-6);
  }
  EXPECT_EQ(u_min, 0.0f);
  EXPECT_EQ(u_max, 1.0f);
  EXPECT_EQ(v_min, 0.0f);
  EXPECT_EQ(v_max, 1.0f);
  const LX_BoundingBox box = side->BoundingBox();
  ExpectNear(box.m_min, LX_3dPoint(-2, -2, 1));
  ExpectNear(box.m_max, LX_3dPoint(2, 2, 4));
}

TEST(LattixRevSurface, MeridianArcMakesASpherePatch) {
  const auto patch = SpherePatch();
  ASSERT_TRUE(patch->IsValid());
  const LX_Sphere sphere(LX_3dPoint(1, 1, 1), 1.0);
  for (double s : {0.0, 0.3, kPi / 2})
    for (double t : {0.0, 0.5, kPi / 3}) {
      ExpectNear(patch->PointAt(s, t), sphere.PointAt(s, t));
      ExpectNear(patch->NormalAt(s, t), sphere.NormalAt(s, t));
    }
  LX_Mesh mesh;
  ASSERT_TRUE(patch->CreateMesh(mesh));
  // 90 degrees at 7.5 degrees a step gives 12 columns, and the 60 degree arc is cut into 6 rows of
  // 10 degrees.
  EXPECT_EQ(mesh.FaceCount(), 12 * 6);   // a quarter turn, a third of a half circle
  const LX_BoundingBox box = patch->BoundingBox();
  // The greatest x and y lie on the equator at longitudes 0 and 90 degrees, while the greatest z
  // is at latitude 60: 1 + sin 60 = 1.866.
  ExpectNear(box.m_max, LX_3dPoint(2, 2, 1 + std::sqrt(3.0) / 2), 1e-6);
  ExpectNear(box.m_min, LX_3dPoint(1, 1, 1), 1e-6);

  // A whole meridian reaches the poles, where the normal is the polar axis.
  const auto whole = Revolved(new LX_ArcCurve(sphere.LongitudeRadians(0.0), -kPi / 2, kPi / 2),
                              LX_Line(sphere.Center(), sphere.NorthPole()));
  // At a pole every angle gives the same point, so the derivative along the turn is zero and a
  // cross product of the two derivatives has no direction. The normal there has to be found
  // another way.
  ExpectNear(whole->NormalAt(1.0, kPi / 2), LX_3dVector(0, 0, 1));
  ExpectNear(whole->NormalAt(1.0, -kPi / 2), LX_3dVector(0, 0, -1));
  // The axis turned around turns the surface's normal inwards.
  const auto inward = Revolved(new LX_ArcCurve(sphere.LongitudeRadians(0.0), -kPi / 2, kPi / 2),
                               LX_Line(sphere.NorthPole(), sphere.SouthPole()));
  // About the reversed axis an angle of 1.0 turns the opposite way and lands on longitude -1.0,
  // hence the changed sign in the sphere's argument.
  ExpectNear(inward->NormalAt(1.0, 0.2), -sphere.NormalAt(-1.0, 0.2));
}

TEST(LattixRevSurface, ClosestPointFindsTheAngleAndTheProfileParameter) {
  const auto patch = SpherePatch();
  const LX_Sphere outer(LX_3dPoint(1, 1, 1), 3.0), inner(LX_3dPoint(1, 1, 1), 0.5);
  // In the third row the offset (2, -1, 0.5) has a negative longitude, so s stops at 0 and the
  // best latitude in that plane is atan(0.5 / 2), about 0.245. In the fourth the latitude would be
  // atan(5), about 79 degrees, so t stops at 60.
  const struct {
    LX_3dPoint test;
    double s, t;
  } table[] = {
      // Outside and inside the sphere, the nearest point is straight along the radius.
      {outer.PointAt(0.4, 0.7), 0.4, 0.7},
      {inner.PointAt(1.2, 0.2), 1.2, 0.2},
      // Beyond the patch's edges the nearest point lies on them.
      {LX_3dPoint(1, 1, 1) + LX_3dVector(2, -1, 0.5), 0.0, std::atan2(1.0, 4.0)},
      {LX_3dPoint(1, 1, 1) + LX_3dVector(1, 0, 5), 0.0, kPi / 3},
  };
  for (const auto& row : table) {
    // Neither -1 is a possible answer, so a call that returned true without writing its results
    // would be noticed.
    double s = -1, t = -1;
    ASSERT_TRUE(patch->GetClosestPoint(row.test, &s, &t));
    EXPECT_NEAR(s, row.s, 1e-7);
    EXPECT_NEAR(t, row.t, 1e-7);
  }
  // The point is about 14.6 from the patch, well over the limit of 1.0. Both outputs may be null
  // when only the answer matters.
  EXPECT_FALSE(patch->GetClosestPoint(LX_3dPoint(10, 10, 10), nullptr, nullptr, 1.0));
}

TEST(LattixRevSurface, LineFromTheAxisAtRightAnglesIsAPlanarDisc) {
  const auto disc = Revolved(new LX_LineCurve(LX_3dPoint(0, 0, 3), LX_3dPoint(2, 0, 3)),
                             LX_Line(LX_3dPoint(0, 0, 0), LX_3dPoint(0, 0, 1)));
  LX_Plane plane;
  ASSERT_TRUE(disc->IsPlanar(&plane));
  EXPECT_NEAR(plane.origin.z, 3.0, 1e-12);
  // The plane's normal must agree with the surface's in sign as well, not just in direction.
  ExpectNear(plane.Normal(), disc->NormalAt(1.0, 0.5));
  // The centre, on the axis, takes the disc's normal.
  ExpectNear(disc->NormalAt(0.3, 0.0), disc->NormalAt(1.0, 0.5));
  EXPECT_FALSE(CylinderSide()->IsPlanar());
  // The profile rises 0.001 over a length of 2. That is too much for the default tolerance but
  // within the 0.01 given below.
  const auto slanted = Revolved(new LX_LineCurve(LX_3dPoint(0, 0, 3), LX_3dPoint(2, 0, 3.001)),
                                LX_Line(LX_3dPoint(0, 0, 0), LX_3dPoint(0, 0, 1)));
  EXPECT_FALSE(slanted->IsPlanar());
  EXPECT_TRUE(slanted->IsPlanar(nullptr, 0.01));
}

TEST(LattixRevSurface, RefusesWhatSweepsNothing) {
  // The angles are accepted here, as Revolved itself expects. It is IsValid that notices a profile
  // lying wholly on its axis.
  auto on_axis = Revolved(new LX_LineCurve(LX_3dPoint(0, 0, 1), LX_3dPoint(0, 0, 2)),
                          LX_Line(LX_3dPoint(0, 0, 0), LX_3dPoint(0, 0, 1)));
  EXPECT_FALSE(on_axis->IsValid());
  auto no_axis = CylinderSide();
  no_axis->m_axis = LX_Line();
  EXPECT_FALSE(no_axis->IsValid());
  EXPECT_FALSE(LX_RevSurface().IsValid());
  auto side = CylinderSide();
  // In turn: an empty interval, more than a turn (7.0 against about 6.283), a decreasing one and
  // an infinite end. After each refusal the full turn set before is still in place.
  for (const auto& a : {std::pair{1.0, 1.0}, std::pair{0.0, 7.0}, std::pair{2.0, 1.0}, std::pair{0.0, HUGE_VAL}}) {
    EXPECT_FALSE(side->SetAngleRadians(a.first, a.second));
    EXPECT_EQ(side->m_angle[1], 2 * kPi);
  }
}

TEST(LattixRevSurface, AFullTurnGivenInFloatsIsAFullTurn) {
  // Placement angles are kept as floats; the float 2pi is a little more
  // than the double.
  const float turn = static_cast<float>(2 * kPi);
  ASSERT_GT(static_cast<double>(turn), 2 * kPi);
  // The brep builder takes its surface by a raw pointer that it clears, so the unique_ptr gives up
  // ownership first.
  LX_RevSurface* side = CylinderSide().release();
  ASSERT_TRUE(side->SetAngleRadians(0.0f, turn));
  // The end is brought back to exactly the double 2pi, not merely accepted. The caps below depend
  // on it, since a part turn gets none.
  EXPECT_EQ(side->m_angle[1], 2 * kPi);
  ASSERT_TRUE(side->IsFullTurn());
  std::unique_ptr<LX_Brep> capped(LX_BrepRevSurface(side, true, true));
  ASSERT_TRUE(capped);
  EXPECT_EQ(capped->FaceCount(), 3);
  EXPECT_EQ(capped->Face(0).Mesh()->FaceCount(), 48);
  LX_ArcCurve arc;
  // An arc allows for the same float excess and counts as a whole circle.
  ASSERT_TRUE(arc.Create(LX_Circle(LX_Plane::World_xy, 1.0), 0.0f, turn));
  EXPECT_TRUE(arc.IsCircle());
}

TEST(LattixRevSurface, CopiesOwnTheirCurveAndTransformsKeepEveryPoint) {
  const auto patch = SpherePatch();
  // Copying and assigning both duplicate the profile. A shared pointer would be deleted twice when
  // the two surfaces go.
  LX_RevSurface copy(*patch);
  ASSERT_NE(copy.m_curve, patch->m_curve);
  LX_RevSurface assigned;
  assigned = copy;
  ASSERT_NE(assigned.m_curve, copy.m_curve);
  ExpectNear(assigned.PointAt(0.5, 0.5), patch->PointAt(0.5, 0.5), 0.0);

  LX_Xform mirror, turn, stretch;
  mirror.Scale(1, 1, -1);
  turn.Rotation(0.8, LX_3dVector(1, 2, 3), LX_3dPoint(-1, 0, 2));
  stretch.Scale(1, 1, 2);
  // Every (s, t) must map to the moved image of its old point. A mirror reverses the sense of
  // turning, so moving the axis's end points alone would make s run the wrong way.
  for (const LX_Xform* x : {&mirror, &turn}) {
    LX_RevSurface moved(*patch);
    ASSERT_TRUE(moved.Transform(*x));
    for (double s : {0.1, 1.0})
      for (double t : {0.2, 0.9}) ExpectNear(moved.PointAt(s, t), *x * patch->PointAt(s, t));
  }
  // Stretching along z alone would make the meridian arc an ellipse, which an arc cannot hold. The
  // refusal must leave the surface exactly as it was, hence the zero tolerance next.
  EXPECT_FALSE(copy.Transform(stretch));
  ExpectNear(copy.PointAt(0.5, 0.5), patch->PointAt(0.5, 0.5), 0.0);
  // A mirrored brep of the patch still faces away from the centre.
  LX_RevSurface* owned = new LX_RevSurface(*patch);
  std::unique_ptr<LX_Brep> brep(LX_BrepRevSurface(owned));
  ASSERT_TRUE(brep);
  ASSERT_TRUE(brep->Transform(mirror));
  const LX_3dPoint c = mirror * LX_3dPoint(1, 1, 1);
  const LX_Surface* surface = brep->Face(0).SurfaceOf();
  // The sphere has radius 1, so this product is the cosine between the normal and the outward
  // direction. A face left inside out would give about -1.
  EXPECT_GT(brep->Face(0).NormalAt(0.5, 0.5) * (surface->PointAt(0.5, 0.5) - c), 0.9);
}

TEST(LattixRevBrep, CappedCylindersAndConesAreClosedAndFaceOut) {
  // The base circle is centred on (1, 2, 3) and the axis is world y, so the solid runs from y = 2
  // to y = 6.
  const LX_Cylinder cylinder(LX_Circle(LX_Plane(LX_3dPoint(1, 2, 3), LX_3dVector(0, 1, 0)), 2.0), 4.0);
  LX_Cylinder upside_down = cylinder;
  // The heights are written straight into the fields. The same solid is now described from top to
  // bottom, and its faces must still point out.
  upside_down.height[0] = 4.0;
  upside_down.height[1] = 0.0;
  LX_Cone cone;
  ASSERT_TRUE(cone.Create(LX_Plane(LX_3dPoint(0, 0, 10), LX_3dVector(0, 0, -1)), 6.0, 1.5));
  // Both are exact volumes, 16pi and 4.5pi, times the 48-gon's share of about 0.99715, because
  // each cross-section of the meshes is an inscribed 48-gon. That gives about 50.12 and 14.10.
  const double cylinder_volume = kPi * 4 * 4 * kPolygonShare, cone_volume = kPi * 1.5 * 1.5 * 6 / 3 * kPolygonShare;
  struct Case {
    const char* what;
    LX_Brep* brep;
    int faces;
    double volume;
    LX_BoundingBox box;
  };
  LX_BoundingBox cylinder_box, cone_box;
  cylinder_box.Set(LX_3dPoint(-1, 2, 1));
  cylinder_box.Set(LX_3dPoint(3, 6, 5), true);
  cone_box.Set(LX_3dPoint(-1.5, -1.5, 4));
  cone_box.Set(LX_3dPoint(1.5, 1.5, 10), true);
  const Case cases[] = {
      {"cylinder", LX_BrepCylinder(cylinder, true, true), 3, cylinder_volume, cylinder_box},
      {"cylinder with its heights reversed", LX_BrepCylinder(upside_down, true, true), 3, cylinder_volume,
       cylinder_box},
      {"cone", LX_BrepCone(cone, true), 2, cone_volume, cone_box},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table holds raw pointers, and each brep gets its owner here.
    std::unique_ptr<LX_Brep> brep(c.brep);
    ASSERT_TRUE(brep);
    ASSERT_TRUE(brep->IsValid());
    EXPECT_EQ(brep->FaceCount(), c.faces);
    // The relative tolerance of 1e-4 is finer than the 0.3 percent the polygon loses, so it also
    // checks the number of steps. An inward face would count with the wrong sign and miss by far
    // more.
    EXPECT_NEAR(EnclosedVolume(*brep), c.volume, 1e-4 * c.volume);
    const LX_BoundingBox box = brep->BoundingBox();
    ExpectNear(box.m_min, c.box.m_min);
    ExpectNear(box.m_max, c.box.m_max);
  }
  // Caps only where asked; a cone's apex needs none.
  std::unique_ptr<LX_Brep> open(LX_BrepCylinder(cylinder, false, true));
  EXPECT_EQ(open->FaceCount(), 2);
  std::unique_ptr<LX_Brep> bare(LX_BrepCone(cone, false));
  EXPECT_EQ(bare->FaceCount(), 1);
  EXPECT_EQ(LX_BrepCylinder(LX_Cylinder(), true, true), nullptr);
  EXPECT_EQ(LX_BrepCone(LX_Cone(), true), nullptr);
}

TEST(LattixRevBrep, TakesTheSurfaceAndFillsAGivenBrepOnlyOnSuccess) {
  const LX_Cylinder cylinder(LX_Circle(LX_Plane::World_xy, 1.0), 1.0);
  // The target starts with three faces, so a count of one later proves that its old contents were
  // replaced and not added to.
  LX_Brep given = *std::unique_ptr<LX_Brep>(LX_BrepCylinder(cylinder, true, true));
  LX_RevSurface* surface = SpherePatch().release();
  EXPECT_EQ(LX_BrepRevSurface(surface, true, true, &given), &given);
  // The caller's pointer is cleared because the brep owns the surface now.
  EXPECT_EQ(surface, nullptr);
  EXPECT_EQ(given.FaceCount(), 1);   // a part turn has no caps
  const LX_3dVector out = given.Face(0).SurfaceOf()->PointAt(0.5, 0.5) - LX_3dPoint(1, 1, 1);
  EXPECT_GT(given.Face(0).NormalAt(0.5, 0.5) * out, 0.9);

  LX_RevSurface* broken = new LX_RevSurface();   // no curve
  EXPECT_EQ(LX_BrepRevSurface(broken, false, false, &given), nullptr);
  // The surface is taken even on failure, so a caller must not delete it or use it again after the
  // call. Only the target brep is left untouched.
  EXPECT_EQ(broken, nullptr);
  EXPECT_EQ(given.FaceCount(), 1);
  LX_RevSurface* none = nullptr;
  EXPECT_EQ(LX_BrepRevSurface(none), nullptr);
}

TEST(LattixRevBrep, ArchiveRoundTripThroughTheClassTable) {
  LX_RevSurface* surface = SpherePatch().release();
  std::unique_ptr<LX_Brep> brep(LX_BrepRevSurface(surface));
  std::unique_ptr<LX_Brep> cylinder(LX_BrepCylinder(LX_Cylinder(LX_Circle(LX_Plane::World_xy, 1.0), 2.0), true, true));
  for (const LX_Brep* original : {brep.get(), cylinder.get()}) {
    const std::vector<unsigned char> bytes = Saved(*original);
    // The object is made from its UUID alone and read through the base class, the way a reader
    // does that does not know the type beforehand.
    std::unique_ptr<LX_Object> made(LX_ClassId::ClassId(LX_Brep::StaticClassId()->Uuid())->Create());
    LX_MemoryArchive in(bytes.data(), bytes.size());
    ASSERT_TRUE(made->Read(in));
    const auto* read = dynamic_cast<const LX_Brep*>(made.get());
    ASSERT_EQ(read->FaceCount(), original->FaceCount());
    for (int f = 0; f < read->FaceCount(); ++f) {
      EXPECT_EQ(read->Face(f).m_bRev, original->Face(f).m_bRev);
      // This holds for the cylinder's caps too: they are revolved discs, not a separate kind of
      // plane surface.
      ASSERT_NE(dynamic_cast<const LX_RevSurface*>(read->Face(f).SurfaceOf()), nullptr);
      // Zero tolerance, since coordinates and angles go through the archive as full doubles.
      ExpectNear(read->Face(f).SurfaceOf()->PointAt(0.4, 0.3), original->Face(f).SurfaceOf()->PointAt(0.4, 0.3), 0.0);
      EXPECT_EQ(read->Face(f).Mesh()->FaceCount(), original->Face(f).Mesh()->FaceCount());
    }
  }
}

TEST(LattixRevBrep, DamagedRevolvedFacesAreRefusedAndLeaveTheBrepAlone) {
  LX_RevSurface* surface = SpherePatch().release();
  std::unique_ptr<LX_Brep> patch(LX_BrepRevSurface(surface));
  const std::vector<unsigned char> good = Saved(*patch);
  // Offsets: brep chunk header, face count (4), the face's flag (1) and
  // class UUID (16); then the surface's chunk header, the profile's class
  // UUID and the profile's chunk header, its plane (origin first) and radius.
  const size_t surface_at = LX_CHUNK_HEADER_SIZE + 4 + 1 + 16;
  const size_t curve_uuid_at = surface_at + LX_CHUNK_HEADER_SIZE;
  const size_t plane_at = curve_uuid_at + 16 + LX_CHUNK_HEADER_SIZE;
  // Between the start of the plane and the radius lie twelve doubles and then four more: 96 + 32 =
  // 128 bytes.
  const size_t radius_at = plane_at + 4 * 3 * 8 + 4 * 8;
  // Overwrites bytes in a copy without changing its length, so every chunk length still fits and
  // only the altered value can be the cause of the refusal.
  auto with = [&](size_t at, const void* bytes, size_t n) {
    std::vector<unsigned char> b = good;
    std::memcpy(b.data() + at, bytes, n);
    return b;
  };
  // The angles close the only face's record, which closes the brep's.
  auto with_angles = [&](double a0, double a1) {
    std::vector<unsigned char> b = good;
    // The last 16 bytes are the two angles, the start first and the end in the final 8.
    std::memcpy(b.data() + b.size() - 16, &a0, 8);
    std::memcpy(b.data() + b.size() - 8, &a1, 8);
    return b;
  };
  const double nan = std::nan(""), negative = -1.0;
  // A class that really is registered, so looking it up succeeds and the refusal must come from
  // its not being a curve.
  const LX_UUID brep_uuid = LX_Brep::StaticClassId()->Uuid();
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  // The first cut ends 10 bytes into the plane, inside its second double. The second takes 12 of
  // the 16 angle bytes and leaves half of the first angle.
  const Case cases[] = {
      {"cut short in the profile", {good.begin(), good.begin() + 10 + static_cast<long>(plane_at)}},
      {"cut short in the angles", {good.begin(), good.end() - 12}},
      {"a profile of a class that is no curve", with(curve_uuid_at, &brep_uuid, 16)},
      {"a profile of a negative radius", with(radius_at, &negative, 8)},
      {"a profile centre that is not a number", with(plane_at, &nan, 8)},
      {"angles that do not increase", with_angles(2.0, 1.0)},
      {"angles more than a turn apart", with_angles(0.0, 10.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ErrorCapture errors;
    // The target has three faces and the record only one, so a read that replaced anything before
    // failing would show in the count.
    std::unique_ptr<LX_Brep> brep(LX_BrepCylinder(LX_Cylinder(LX_Circle(LX_Plane::World_xy, 1.0), 2.0), true, true));
    LX_MemoryArchive in(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(brep->Read(in));
    EXPECT_EQ(brep->FaceCount(), 3);
    EXPECT_NE(brep->Face(2).Mesh(), nullptr);
  }
}

}  // namespace
