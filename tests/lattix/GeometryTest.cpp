/*
 * Checks transforms, vectors, planes, boxes, colours, viewports and meshes against results worked
 * out by hand. Each test builds its own values and shares no state with the others, so they can
 * run in any order. Refused input is tested beside good input, often with a check of what the
 * object holds after the refusal. The two comparison helpers serve the transform and geometry
 * tests, where rounding rules out exact equality.
 */
#include <lattix.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// The tolerance is absolute and applies to each coordinate apart, so it suits the small numbers
// used here; coordinates in the thousands could miss it through rounding alone.
void ExpectNear(const LX_3dPoint& a, const LX_3dPoint& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

void ExpectNear(const LX_3dVector& a, const LX_3dVector& b, double tol = 1e-12) {
  // Converting to points picks the other overload, so this does not call itself.
  ExpectNear(LX_3dPoint(a), LX_3dPoint(b), tol);
}

TEST(LattixXform, InverseUndoesACompositeAndRefusesSingular) {
  LX_Xform r, t, s;
  r.Rotation(1.1, LX_3dVector(1, -2, 0.5), LX_3dPoint(3, 4, 5));
  t.Translation(-7, 2, 9);
  s.Scale(2, 3, 0.5);
  const LX_Xform m = t * r * s;
  // Rotation and translation each have determinant 1, so only the scale counts: 2 * 3 * 0.5 = 3.
  EXPECT_NEAR(m.Determinant(), 3.0, 1e-12);
  const LX_Xform inv = m.Inverse();
  EXPECT_TRUE((inv * m).IsIdentity(1e-12));
  EXPECT_TRUE((m * inv).IsIdentity(1e-12));
  const LX_3dPoint p(0.3, -8, 2);
  ExpectNear(inv * (m * p), p);
  // Composition order: (A * B) * p == A * (B * p).
  ExpectNear((t * r) * p, t * (r * p));

  // A zero y scale flattens space and cannot be undone. Invert reports that and leaves the matrix
  // as it was, while Inverse, which has no status to return, gives the zero transform.
  LX_Xform flat;
  flat.Scale(1, 0, 1);
  LX_Xform kept = flat;
  EXPECT_FALSE(kept.Invert());
  EXPECT_EQ(kept, flat);
  EXPECT_TRUE(flat.Inverse().IsZero());
}

TEST(LattixXform, RotationsAboutACentre) {
  const LX_3dPoint c(1, 1, 0);
  LX_Xform quarter;
  quarter.Rotation(LX_PI / 2, LX_3dVector::ZAxis, c);
  ExpectNear(quarter * c, c);
  // The point lies (1, 0, 0) from the centre; a quarter turn makes that (0, 1, 0), and adding the
  // centre back gives (1, 2, 0).
  ExpectNear(quarter * LX_3dPoint(2, 1, 0), LX_3dPoint(1, 2, 0));
  ExpectNear(quarter * LX_3dVector::XAxis, LX_3dVector::YAxis);   // vectors ignore the centre
  EXPECT_NEAR(quarter.Determinant(), 1.0, 1e-12);
  EXPECT_TRUE(quarter.IsSimilarity());

  // The ends are a quarter turn, the exact opposite, the same direction and an oblique one. The
  // second and third have a zero cross product with the start, so it gives no axis for them. The
  // lengths differ from the start's 2 to show that only direction matters.
  for (const LX_3dVector& end : {LX_3dVector(0, 3, 0), LX_3dVector(-1, 0, 0), LX_3dVector(1, 0, 0), LX_3dVector(1, 1, 1)}) {
    LX_Xform turn;
    ASSERT_TRUE(turn.Rotation(LX_3dVector(2, 0, 0), end, c));
    ExpectNear(turn * LX_3dVector::XAxis, end.UnitVector());
    ExpectNear(turn * c, c);
    EXPECT_NEAR(turn.Determinant(), 1.0, 1e-12);
  }
  LX_Xform none;
  // A zero start vector has no direction to turn from, so the call fails and the transform is
  // still the identity.
  EXPECT_FALSE(none.Rotation(LX_3dVector(), LX_3dVector::XAxis, c));
  EXPECT_TRUE(none.IsIdentity());
}

TEST(LattixXform, ScaleAboutAPlane) {
  const LX_Plane plane(LX_3dPoint(1, 1, 1), LX_3dVector(0, 1, 0), LX_3dVector(0, 0, 1));
  LX_Xform s;
  s.Scale(plane, 2, 3, 4);   // along the plane's x (world y), y (world z), normal (world x)
  ExpectNear(s * plane.origin, plane.origin);
  // The offset from the origin is (1, 1, 1); world x grows by 4, y by 2 and z by 3, giving (1 + 4,
  // 1 + 2, 1 + 3).
  ExpectNear(s * LX_3dPoint(2, 2, 2), LX_3dPoint(5, 3, 4));
}

TEST(LattixGeometry, VectorsPlanesAndBoxes) {
  LX_3dVector v(3, 4, 0);
  EXPECT_EQ(v.Length(), 5.0);
  ASSERT_TRUE(v.Unitize());
  EXPECT_TRUE(v.IsUnitVector());
  LX_3dVector zero;
  EXPECT_FALSE(zero.Unitize());
  EXPECT_TRUE(zero.IsZero());
  for (const LX_3dVector& w : {LX_3dVector(0, 0, 2), LX_3dVector(1, 1, 1), LX_3dVector(-5, 0.1, 0)}) {
    LX_3dVector p;
    ASSERT_TRUE(p.PerpendicularTo(w));
    // Between two vectors, * is the dot product, so zero means a right angle. A zero vector would
    // pass this too, hence the next check.
    EXPECT_NEAR(p * w, 0.0, 1e-12);
    EXPECT_FALSE(p.IsZero());
  }
  EXPECT_FALSE(LX_3dVector().PerpendicularTo(LX_3dVector()));
  LX_2dVector n;
  ASSERT_TRUE(n.PerpendicularTo(LX_2dVector(1, 0)));
  EXPECT_EQ(n, LX_2dVector(0, 1));
  ExpectNear(LX_CrossProduct(LX_3dVector::XAxis, LX_3dVector::YAxis), LX_3dVector::ZAxis);
  EXPECT_EQ(LX_3dPoint(1, 1, 1).DistanceTo(LX_3dPoint(1, 1, 3)), 2.0);

  LX_Plane plane;
  // The normal is given with length 3 and pointing down. The distances below come out as (0 - 2) *
  // -1 = 2 only if it is made unit length; otherwise they would be 6.
  ASSERT_TRUE(plane.CreateFromNormal(LX_3dPoint(0, 0, 2), LX_3dVector(0, 0, -3)));
  EXPECT_TRUE(plane.IsValid());
  EXPECT_NEAR(plane.DistanceTo(LX_3dPoint(5, 5, 0)), 2.0, 1e-12);
  EXPECT_NEAR(plane.ValueAt(LX_3dPoint(5, 5, 0)), 2.0, 1e-12);
  ExpectNear(plane.ClosestPointTo(LX_3dPoint(5, -1, 7)), LX_3dPoint(5, -1, 2));
  EXPECT_FALSE(plane.CreateFromNormal(LX_3dPoint(), LX_3dVector()));
  // The second direction is not perpendicular to the first. Removing its part along x leaves (0,
  // 1, 0), and z follows from the two.
  const LX_Plane frame(LX_3dPoint(), LX_3dVector(2, 0, 0), LX_3dVector(1, 1, 0));
  ExpectNear(frame.yaxis, LX_3dVector::YAxis);
  ExpectNear(frame.zaxis, LX_3dVector::ZAxis);

  LX_BoundingBox box;
  EXPECT_FALSE(box.IsValid());
  EXPECT_TRUE(box.Diagonal().IsZero());
  // The box is still invalid here, so the union must take the other box as it is, with no trace of
  // the default corners.
  box.Union(LX_BoundingBox(LX_3dPoint(0, 0, 0), LX_3dPoint(1, 2, 3)));
  // Passing true grows the box to take in the point instead of starting afresh, so x now runs from
  // -1 to 1 and the centre's x is 0.
  box.Set(LX_3dPoint(-1, 0, 0), true);
  EXPECT_EQ(box.m_min, LX_3dPoint(-1, 0, 0));
  ExpectNear(box.Center(), LX_3dPoint(0, 1, 1.5));
  LX_3dPoint corners[8];
  ASSERT_TRUE(box.GetCorners(corners));
  EXPECT_EQ(corners[0].DistanceTo(corners[1]), 2.0);   // along x
  EXPECT_EQ(corners[1].DistanceTo(corners[2]), 2.0);   // along y
  EXPECT_EQ(corners[0].DistanceTo(corners[4]), 3.0);   // along z
  EXPECT_EQ(corners[6], box.m_max);
  EXPECT_FALSE(LX_BoundingBox().GetCorners(corners));
}

TEST(LattixColor, PackedLikeACOLORREFWithAlpha) {
  LX_Color c;
  c.SetRGBA(1, 2, 3, 4);
  // Red sits in the lowest byte and alpha in the highest.
  EXPECT_EQ(static_cast<unsigned int>(c), 0x04030201u);
  // Channels outside 0 to 255 are clamped, not wrapped: 300 becomes 255 and -5 becomes 0.
  c.SetRGB(300, -5, 128);
  EXPECT_EQ(c.Red(), 255);
  EXPECT_EQ(c.Green(), 0);
  EXPECT_EQ(c.Alpha(), 4) << "SetRGB keeps the alpha";
  c.SetFractionalRGB(1.0, 0.5, -1.0);
  EXPECT_EQ(c.Red(), 255);
  // 0.5 * 255 is 127.5, which rounds up.
  EXPECT_EQ(c.Green(), 128);
  EXPECT_EQ(c.Blue(), 0);
  EXPECT_NEAR(c.FractionGreen(), 128 / 255.0, 1e-12);
  EXPECT_EQ(LX_Color::FromCOLORREF(RGB(10, 20, 30)).Blue(), 30);
  EXPECT_EQ(LX_Color(10, 20, 30, 99).ToCOLORREF(), RGB(10, 20, 30));
}

}  // namespace

// A model file's view port is read only when its extents fit in an int; a
// port from INT_MIN overflowed the width before.
TEST(LattixViewport, PortsWhoseExtentsOverflowAreRefused) {
  struct Port {
    const char* what;
    int left, right, bottom, top;
    bool fits;
  };
  // A width of INT_MAX is the largest allowed: -1 - INT_MIN is exactly that, while 100 - INT_MIN
  // is 101 more. The empty port overflows nothing but is refused for its zero width.
  const Port ports[] = {
      {"ordinary", 0, 640, 480, 0, true},
      {"negative edges", -300, -100, -50, -200, true},
      {"widest", INT_MIN, -1, 10, 0, true},
      {"left at INT_MIN", INT_MIN, 100, 10, 0, false},
      {"top at INT_MIN", 0, 10, 100, INT_MIN, false},
      {"whole int range", INT_MIN, INT_MAX, INT_MAX, INT_MIN, false},
      {"empty", 5, 5, 10, 0, false},
  };
  for (const Port& p : ports) {
    SCOPED_TRACE(p.what);
    LX_Viewport stored;
    stored.m_port_left = p.left;
    stored.m_port_right = p.right;
    stored.m_port_bottom = p.bottom;
    stored.m_port_top = p.top;
    EXPECT_EQ(stored.IsValid(), p.fits);
    if (p.fits) {
      // The expected extent is subtracted in 64 bits, so the check itself cannot overflow.
      EXPECT_EQ(int64_t{stored.ScreenPortWidth()}, int64_t{p.right} - p.left);
      EXPECT_EQ(int64_t{stored.ScreenPortHeight()}, int64_t{p.bottom} - p.top);
    }
    // Writing succeeds even for a bad port, which lets the test put one in an archive and see the
    // read refuse it.
    LX_MemoryArchive out(LX::archive_mode::write);
    ASSERT_TRUE(stored.Write(out));
    LX_MemoryArchive in(out.Buffer(), out.SizeOfBuffer());
    LX_Viewport read;
    EXPECT_EQ(read.Read(in), p.fits);
    // 800 is the width a new viewport starts with. The subtraction runs only for ports that fit,
    // as it would overflow for others.
    EXPECT_EQ(read.ScreenPortWidth(), p.fits ? p.right - p.left : 800);  // a refused read changes nothing
    LX_Viewport set;
    EXPECT_EQ(set.SetScreenPort(p.left, p.right, p.bottom, p.top), p.fits);
  }
}

// A mesh is closed when every edge between two positions is used by exactly
// two faces; vertices repeated at one position (seams) count as one.
TEST(LattixMesh, ClosedWhenEveryEdgeHasTwoFaces) {
  auto box = [](bool withTop, bool seamCopies) {
    LX_Mesh mesh;
    // The bits of i give x, y and z, so vertex 6 is (0, 1, 1).
    for (int i = 0; i < 8; ++i) mesh.AppendVertex(LX_3dPoint(i & 1, (i >> 1) & 1, (i >> 2) & 1));
    // The seam copies: a second set of the same eight positions, used by
    // the side faces.
    const int s = seamCopies ? 8 : 0;
    if (seamCopies)
      for (int i = 0; i < 8; ++i) mesh.AppendVertex(LX_3dPoint(i & 1, (i >> 1) & 1, (i >> 2) & 1));
    mesh.AppendQuad(0, 2, 3, 1);
    if (withTop) mesh.AppendQuad(4, 5, 7, 6);
    // The sides use the second set of vertices when there is one, while bottom and top keep the
    // first. The two groups then share no index, and their common edges match by position alone.
    mesh.AppendQuad(s + 0, s + 1, s + 5, s + 4);
    mesh.AppendQuad(s + 1, s + 3, s + 7, s + 5);
    mesh.AppendQuad(s + 3, s + 2, s + 6, s + 7);
    mesh.AppendQuad(s + 2, s + 0, s + 4, s + 6);
    return mesh;
  };
  LX_Mesh fin = box(true, false);
  // The bottom and one side already use that edge. The triangle's other two edges belong to no
  // other face.
  fin.AppendTriangle(0, 1, 6);  // a third face on the edge 0-1
  const struct {
    const char* name;
    LX_Mesh mesh;
    bool closed;
  } cases[] = {
      {"a box", box(true, false), true},
      {"a box with seam copies", box(true, true), true},
      {"a box without its top", box(false, false), false},
      {"a box with a fin", fin, false},
      {"no faces", LX_Mesh(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.mesh.IsClosed(), c.closed) << c.name;
}
