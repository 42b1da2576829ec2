/*
 * Checks plane and bilinear surfaces, the meshes made from them, and the Brep that holds such
 * surfaces as faces. The surface tests compare closest points, normals and planarity with values
 * worked out by hand. The Brep tests build on the same two sample surfaces and follow them through
 * copying, transforming, saving and reading, checking that surface, orientation flag and mesh stay
 * in step. The last test patches bytes at computed offsets of a good record and expects a refused
 * read to leave its target as it was.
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

// A 4 x 2 rectangle of a plane tilted about the x axis, corner at (1, 2, 3).
LX_PlaneSurface TiltedRectangle() {
  LX_Plane plane;
  // The second axis is given with length √2, but the expected points below need it at unit length.
  // The normal is the cross product of the axes, along (0, -1, 1).
  EXPECT_TRUE(plane.CreateFromFrame(LX_3dPoint(1, 2, 3), LX_3dVector(1, 0, 0), LX_3dVector(0, 1, 1)));
  return LX_PlaneSurface(plane, 4.0, 2.0);
}

// Corners of a unit square with one corner lifted: a twisted patch.
LX_BilinearSurface Twisted() {
  // The corners run round the square, so the point at (s, t) is (s, t, s·t) and the normal there
  // points along (-t, -s, 1). The middle is therefore (0.5, 0.5, 0.25) with normal (-0.5, -0.5, 1)
  // before scaling.
  return LX_BilinearSurface(LX_3dPoint(0, 0, 0), LX_3dPoint(1, 0, 0), LX_3dPoint(1, 1, 1), LX_3dPoint(0, 1, 0));
}

TEST(LattixSurface, ClosestPointAndNormalOfPlaneAndBilinearSurfaces) {
  const LX_PlaneSurface plane = TiltedRectangle();
  const LX_3dVector up = LX_3dVector(0, -1, 1).UnitVector();
  const LX_BilinearSurface twisted = Twisted();
  const LX_BilinearSurface square(LX_3dPoint(0, 0, 2), LX_3dPoint(2, 0, 2), LX_3dPoint(2, 2, 2), LX_3dPoint(0, 2, 2));
  struct Case {
    const char* what;
    const LX_Surface* surface;
    LX_3dPoint test;
    LX_3dPoint closest;
    LX_3dVector normal;
  };
  // One unit along the tilted side adds r to both y and z. The far-side case lies 8 along and 3 up
  // the rectangle, which is clamped to 4 and 2 and gives (5, 2 + 2r, 3 + 2r).
  const double r = std::sqrt(0.5);
  const Case cases[] = {
      {"above the plane's inside", &plane, LX_3dPoint(2, 2 + r, 3 + r) + up * 5.0, LX_3dPoint(2, 2 + r, 3 + r), up},
      {"below the plane's inside", &plane, LX_3dPoint(3, 2, 3) - up * 2.0, LX_3dPoint(3, 2, 3), up},
      {"beyond the plane's corner", &plane, LX_3dPoint(-4, -1, 3), LX_3dPoint(1, 2, 3), up},
      {"beyond the plane's far side", &plane, LX_3dPoint(9, 2 + 3 * r, 3 + 3 * r), LX_3dPoint(5, 2 + 2 * r, 3 + 2 * r),
       up},
      {"over a flat patch", &square, LX_3dPoint(0.5, 1.5, 7), LX_3dPoint(0.5, 1.5, 2), LX_3dVector::ZAxis},
      {"off a flat patch's edge", &square, LX_3dPoint(3, 1, 2), LX_3dPoint(2, 1, 2), LX_3dVector::ZAxis},
      {"over the twisted patch's middle", &twisted,
       LX_3dPoint(0.5, 0.5, 0.25) + LX_3dVector(-0.5, -0.5, 1).UnitVector() * 0.3, LX_3dPoint(0.5, 0.5, 0.25),
       LX_3dVector(-0.5, -0.5, 1).UnitVector()},
      {"at the twisted patch's lifted corner", &twisted, LX_3dPoint(1.5, 1.5, 1.2), LX_3dPoint(1, 1, 1),
       LX_3dVector(-1, -1, 1).UnitVector()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double s = -1, t = -1;
    ASSERT_TRUE(c.surface->GetClosestPoint(c.test, &s, &t));
    ExpectNear(c.surface->PointAt(s, t), c.closest);
    ExpectNear(c.surface->NormalAt(s, t), c.normal);
    // No other surface point is nearer: the answer is the minimum.
    const double best = c.surface->PointAt(s, t).DistanceTo(c.test);
    double s0, s1, t0, t1;
    c.surface->GetDomain(0, &s0, &s1);
    c.surface->GetDomain(1, &t0, &t1);
    // A 21 by 21 grid over the whole domain, edges included, catches an answer that is only a
    // local minimum. The small slack absorbs rounding.
    for (int i = 0; i <= 20; ++i)
      for (int j = 0; j <= 20; ++j)
        EXPECT_GE(c.surface->PointAt(s0 + (s1 - s0) * i / 20, t0 + (t1 - t0) * j / 20).DistanceTo(c.test),
                  best - 1e-12);
  }
}

TEST(LattixSurface, ClosestPointHonoursMaximumDistance) {
  const LX_BilinearSurface twisted = Twisted();
  double s = 0.25, t = 0.75;
  // The patch is never higher than 1, so the point at height 10 is at least 9 away: a limit of 1
  // refuses it and 20 accepts it. On refusal the two parameters must keep their old values.
  EXPECT_FALSE(twisted.GetClosestPoint(LX_3dPoint(0.5, 0.5, 10), &s, &t, 1.0));
  EXPECT_EQ(s, 0.25);
  EXPECT_EQ(t, 0.75);
  EXPECT_TRUE(twisted.GetClosestPoint(LX_3dPoint(0.5, 0.5, 10), &s, &t, 20.0));
  EXPECT_FALSE(TiltedRectangle().GetClosestPoint(LX_3dPoint(100, 0, 0), &s, &t, 1.0));
}

TEST(LattixSurface, IsPlanarWithinTolerance) {
  struct Case {
    const char* what;
    LX_3dPoint lifted;   // the fourth corner of a patch over the unit square
    double tolerance;
    bool planar;
  };
  const Case cases[] = {
      {"flat", LX_3dPoint(0, 1, 0), 1e-12, true},
      {"one corner raised", LX_3dPoint(0, 1, 1), 1e-12, false},
      {"lifted by a hair", LX_3dPoint(0, 1, 1e-9), 1e-12, false},
      {"lifted by a hair, loose tolerance", LX_3dPoint(0, 1, 1e-9), 1e-6, true},
      {"twisted", LX_3dPoint(0, 1, 0.5), 1e-12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LX_BilinearSurface patch(LX_3dPoint(0, 0, 0), LX_3dPoint(1, 0, 0), LX_3dPoint(1, 1, 0), c.lifted);
    // The plane argument may be null when only the answer matters. A lift of 1e-9 is planar at a
    // tolerance of 1e-6 but not at 1e-12.
    EXPECT_EQ(patch.IsPlanar(nullptr, c.tolerance), c.planar);
  }
  // A flat patch that is not a rectangle and not level: the plane holds
  // every corner and its normal follows the patch's.
  const LX_BilinearSurface slanted(LX_3dPoint(0, 0, 0), LX_3dPoint(3, 0, 0), LX_3dPoint(2, 1, 1), LX_3dPoint(0, 1, 1));
  LX_Plane plane;
  ASSERT_TRUE(slanted.IsPlanar(&plane, 1e-12));
  // All four corners are measured because any three points fit some plane. Here each corner has y
  // equal to z.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(plane.DistanceTo(slanted.Corner(i)), 0.0, 1e-12);
  ExpectNear(plane.Normal(), slanted.NormalAt(0.3, 0.6));
  ASSERT_TRUE(TiltedRectangle().IsPlanar(&plane, 1e-12));
  ExpectNear(plane.Normal(), LX_3dVector(0, -1, 1).UnitVector());
}

TEST(LattixSurface, MeshesAreFlatQuadsOrGridsFacingTheNormal) {
  LX_Mesh flat, curved;
  ASSERT_TRUE(TiltedRectangle().CreateMesh(flat));
  // A flat rectangle needs just one quad, while the twisted patch has to be divided to follow its
  // curvature.
  EXPECT_EQ(flat.FaceCount(), 1);
  ASSERT_TRUE(flat.HasVertexNormals());
  ASSERT_TRUE(flat.HasTextureCoordinates());
  ASSERT_TRUE(Twisted().CreateMesh(curved));
  EXPECT_GT(curved.FaceCount(), 1);
  for (const LX_Mesh* mesh : {&flat, &curved}) {
    // The copy drops its normals and computes them anew from the faces, leaving the stored ones to
    // compare against. A product above 0.9 allows about 25 degrees between the two, enough for the
    // coarse grid, while faces wound the wrong way would give a negative value.
    LX_Mesh check(*mesh);
    check.m_N.Empty();
    ASSERT_TRUE(check.ComputeVertexNormals());
    // The winding agrees with the stored normals.
    for (int i = 0; i < mesh->VertexCount(); ++i) EXPECT_GT(check.m_N[i].ToDouble() * mesh->m_N[i].ToDouble(), 0.9);
  }
  // The four corners lie on one line, so the patch has no area and no normal. The mesh passed in
  // must stay empty.
  LX_BilinearSurface degenerate(LX_3dPoint(0, 0, 0), LX_3dPoint(1, 0, 0), LX_3dPoint(2, 0, 0), LX_3dPoint(3, 0, 0));
  LX_Mesh none;
  EXPECT_FALSE(degenerate.IsValid());
  EXPECT_FALSE(degenerate.CreateMesh(none));
  EXPECT_EQ(none.FaceCount(), 0);
}

LX_Brep TwoFaceBrep() {
  LX_Brep brep;
  // The brep takes over the surfaces allocated here; nothing in the tests deletes them. The second
  // face is added reversed, so that both orientations are covered.
  EXPECT_EQ(brep.AddFace(new LX_PlaneSurface(TiltedRectangle())), 0);
  EXPECT_EQ(brep.AddFace(new LX_BilinearSurface(Twisted()), true), 1);
  return brep;
}

TEST(LattixBrep, FacesKnowTheirBrepSurfaceAndOrientation) {
  LX_Brep brep = TwoFaceBrep();
  ASSERT_EQ(brep.FaceCount(), 2);
  const LX_BrepFace& reversed = brep.Face(1);
  // The brep came back from a function by value, so the faces' back pointer has to name this
  // object and not the local one it was built in.
  EXPECT_EQ(reversed.Brep(), &brep);
  EXPECT_EQ(reversed.m_face_index, 1);
  EXPECT_TRUE(reversed.m_bRev);
  ASSERT_NE(reversed.SurfaceOf(), nullptr);
  // Reversal belongs to the face: the face's normal is flipped while its surface keeps its own.
  ExpectNear(reversed.NormalAt(0.5, 0.5), -reversed.SurfaceOf()->NormalAt(0.5, 0.5));
  ExpectNear(brep.Face(0).NormalAt(0.5, 0.5), brep.Face(0).SurfaceOf()->NormalAt(0.5, 0.5));
  // The reversed face's mesh faces the other way.
  const LX_Mesh* mesh = reversed.Mesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_LT(mesh->m_N[0].ToDouble() * reversed.SurfaceOf()->NormalAt(0, 0), 0.0);
  LX_SimpleArray<const LX_Mesh*> meshes;
  EXPECT_EQ(brep.GetMeshes(LX::render_mesh, meshes), 2);
  EXPECT_EQ(brep.AddFace(nullptr), -1);
  LX_Brep copy(brep);
  // A copy must point its faces at itself and duplicate the surfaces. Shared ones would tie the
  // copy to the lifetime of the source.
  EXPECT_EQ(copy.Face(1).Brep(), &copy);
  EXPECT_NE(copy.Face(1).SurfaceOf(), reversed.SurfaceOf());
  EXPECT_TRUE(copy.Face(1).m_bRev);
}

TEST(LattixBrep, TransformMovesSurfacesAndMeshes) {
  LX_Brep brep = TwoFaceBrep();
  LX_Xform turn;
  turn.Rotation(0.7, LX_3dVector(1, 2, 3), LX_3dPoint(-1, 0, 2));
  // Taken before the transform, since the brep is changed in place and the old values are needed
  // for the expectations.
  const LX_3dPoint before = brep.Face(0).SurfaceOf()->PointAt(1.5, 0.5);
  const LX_3dVector normal = brep.Face(1).NormalAt(0.2, 0.9);
  ASSERT_TRUE(brep.Transform(turn));
  ExpectNear(brep.Face(0).SurfaceOf()->PointAt(1.5, 0.5), turn * before);
  ExpectNear(brep.Face(1).NormalAt(0.2, 0.9), turn * normal);
  // Guards against moving the surface but not its mesh. The first mesh vertex lies at the
  // parameter origin.
  ExpectNear(brep.Face(1).Mesh()->m_V[0].ToDouble(), brep.Face(1).SurfaceOf()->PointAt(0, 0), 1e-5);

  // A shear cannot keep a rectangle; the face becomes the parallelogram.
  LX_Xform shear;
  // This entry adds half of y to x, which breaks the right angle between the rectangle's sides.
  shear.m_xform[0][1] = 0.5;
  const LX_3dPoint corner = brep.Face(0).SurfaceOf()->PointAt(4, 2);
  ASSERT_TRUE(brep.Transform(shear));
  // The surface is fetched again after the transform because the face now holds an object of
  // another type; a pointer taken earlier would not refer to it.
  const LX_Surface* sheared = brep.Face(0).SurfaceOf();
  EXPECT_NE(dynamic_cast<const LX_BilinearSurface*>(sheared), nullptr);
  EXPECT_TRUE(sheared->IsPlanar(nullptr, 1e-9));
  // The parameters change with the type: the corner that was (4, 2) on the rectangle is (1, 1) on
  // the patch.
  ExpectNear(sheared->PointAt(1, 1), shear * corner);

  // A mirror keeps a face facing the way the mirrored object does.
  LX_Brep level;
  ASSERT_EQ(level.AddFace(new LX_PlaneSurface(LX_Plane(), 2, 2)), 0);
  LX_Xform mirror;
  // Mirroring x turns the axes' cross product from +z to -z, yet the object still faces up. Both
  // the face normal and the mesh normals have to make up for that.
  mirror.Scale(-1, 1, 1);
  ASSERT_TRUE(level.Transform(mirror));
  ExpectNear(level.Face(0).NormalAt(1, 1), LX_3dVector::ZAxis);
  EXPECT_GT(level.Face(0).Mesh()->m_N[0].z, 0.9f);
  ExpectNear(level.BoundingBox().m_min, LX_3dPoint(-2, 0, 0));
}

TEST(LattixBrep, ArchiveRoundTrip) {
  const LX_Brep brep = TwoFaceBrep();
  const std::vector<unsigned char> bytes = Saved(brep);
  LX_MemoryArchive in(bytes.data(), bytes.size());
  LX_Brep read;
  ASSERT_TRUE(read.Read(in));
  ASSERT_EQ(read.FaceCount(), 2);
  EXPECT_FALSE(read.Face(0).m_bRev);
  EXPECT_TRUE(read.Face(1).m_bRev);
  EXPECT_NE(dynamic_cast<const LX_PlaneSurface*>(read.Face(0).SurfaceOf()), nullptr);
  for (int f = 0; f < 2; ++f) {
    // With a tolerance of zero the coordinates must survive the archive exactly.
    ExpectNear(read.Face(f).SurfaceOf()->PointAt(0.3, 0.4), brep.Face(f).SurfaceOf()->PointAt(0.3, 0.4), 0.0);
    ASSERT_NE(read.Face(f).Mesh(), nullptr);
    EXPECT_EQ(read.Face(f).Mesh()->FaceCount(), brep.Face(f).Mesh()->FaceCount());
  }
  // Through the class table, as a model file reads it.
  std::unique_ptr<LX_Object> made(LX_ClassId::ClassId(LX_Brep::StaticClassId()->Uuid())->Create());
  // The first archive has been read through, so the second read needs one of its own on the same
  // bytes.
  LX_MemoryArchive again(bytes.data(), bytes.size());
  ASSERT_TRUE(made->Read(again));
  EXPECT_EQ(dynamic_cast<LX_Brep*>(made.get())->FaceCount(), 2);
}

TEST(LattixBrep, DamagedRecordsAreRefusedAndLeaveTheBrepAlone) {
  const std::vector<unsigned char> good = Saved(TwoFaceBrep());
  // Offsets: chunk header 20, face count 4, then the first face's flag (1)
  // and class UUID (16), then its surface chunk.
  const size_t count_at = LX_CHUNK_HEADER_SIZE, uuid_at = count_at + 4 + 1;
  // With a 20-byte header the count is at 20, the UUID at 25 and the plane's first number at 61.
  // These offsets have to follow any change to the record layout.
  const size_t plane_at = uuid_at + 16 + LX_CHUNK_HEADER_SIZE;
  // Returns a patched copy, so each case damages the good record in just one place. The patch must
  // fit inside the record, as nothing here checks its length.
  auto with = [&](size_t at, const void* bytes, size_t n) {
    std::vector<unsigned char> b = good;
    std::memcpy(b.data() + at, bytes, n);
    return b;
  };
  const int huge = 0x7FFFFFFF, negative = -1;
  const double nan = std::nan("");
  const unsigned char mesh_uuid[16] = {0x26, 0x0D, 0x3F, 0x7A, 0xC8, 0x51, 0x9B, 0x4E,
                                       0x8B, 0x47, 0x2D, 0x60, 0xC1, 0xE9, 0xA5, 0xF3};
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  const Case cases[] = {
      {"cut short", std::vector<unsigned char>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
      {"empty", {}},
      {"hostile face count", with(count_at, &huge, 4)},
      {"negative face count", with(count_at, &negative, 4)},
      {"a face of a class that is no surface", with(uuid_at, mesh_uuid, 16)},
      {"a plane that is not a number", with(plane_at, &nan, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ErrorCapture errors;
    // The target already holds two faces with meshes, so a read that cleared or half filled it
    // before failing would show.
    LX_Brep brep = TwoFaceBrep();
    LX_MemoryArchive in(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(brep.Read(in));
    EXPECT_EQ(brep.FaceCount(), 2);
    EXPECT_NE(brep.Face(1).Mesh(), nullptr);
  }
}

}  // namespace
