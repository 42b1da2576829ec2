/*
 * Checks curves made of straight pieces, chains of curves and text dots: validity, evaluation,
 * closedness, planarity, transforms and archiving. Pline builds most of the inputs, and Written
 * and ReadInto carry an object to bytes and back. Chunk builds damaged or odd input by hand, with
 * a correct chunk frame around whatever content the caller supplies. The tests of bad data share
 * one pattern: read into an object that already has a value, expect false, and expect the old
 * value to be intact.
 */
#include <lattix.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "ErrorCapture.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The constructor gives the points the parameters 0, 1, 2 and so on; tests that need others edit
// m_t afterwards.
LX_PolylineCurve Pline(std::initializer_list<LX_3dPoint> points) {
  LX_SimpleArray<LX_3dPoint> a;
  for (const LX_3dPoint& p : points) a.Append(p);
  return LX_PolylineCurve(a);
}

// The unit square in the XY plane, closed.
LX_PolylineCurve Square() { return Pline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}); }

LX_Xform Moved(double dx, double dy, double dz) {
  LX_Xform x;
  x.Translation(dx, dy, dz);
  return x;
}

LX_Xform Scaled(double k) {
  LX_Xform x;
  x.Scale(LX_3dPoint::Origin, k);
  return x;
}

Bytes Written(const LX_Object& object) {
  LX_MemoryArchive archive;
  // EXPECT and not ASSERT, because a fatal assertion can be used only in a function that returns
  // void.
  EXPECT_TRUE(object.Write(archive));
  return archive.TakeBuffer();
}

bool ReadInto(LX_Object& object, const Bytes& bytes) {
  LX_MemoryArchive archive(bytes.data(), bytes.size());
  return object.Read(archive);
}

// A chunk of version 1.0 whose content the caller writes.
Bytes Chunk(const std::function<void(LX_BinaryArchive&)>& content, int major = 1) {
  LX_MemoryArchive archive;
  EXPECT_TRUE(archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, major, 0));
  // What content manages to write is not checked. The chunk is closed around it with a fitting
  // length, so a reader fails on the content and not on the frame.
  content(archive);
  EXPECT_TRUE(archive.EndWriteChunk());
  return archive.TakeBuffer();
}

TEST(PolylineCurve, ValidityTable) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    LX_PolylineCurve curve;
    bool valid;
  };
  LX_PolylineCurve fewer_params = Square();
  // Leaves four parameters for five points.
  fewer_params.m_t.Remove();
  LX_PolylineCurve falling = Pline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  // The parameters become 0, 1, 0.5.
  falling.m_t[2] = 0.5;
  LX_PolylineCurve repeated_param = Pline({{0, 0, 0}, {1, 0, 0}});
  // The parameters become 0, 0. They must rise strictly, since a segment of zero parameter length
  // would mean a division by zero on evaluation.
  repeated_param.m_t[1] = 0.0;
  const Case cases[] = {
      {"two points", Pline({{0, 0, 0}, {1, 2, 3}}), true},
      {"closed square", Square(), true},
      {"one point", Pline({{0, 0, 0}}), false},
      {"no points", LX_PolylineCurve(), false},
      {"all points the same", Pline({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}), false},
      {"not finite", Pline({{0, 0, 0}, {nan, 0, 0}}), false},
      {"fewer parameters than points", fewer_params, false},
      {"parameters falling", falling, false},
      {"parameters repeated", repeated_param, false},
  };
  // The label is printed on failure, as the loop alone would not tell which row broke.
  for (const Case& c : cases) EXPECT_EQ(c.curve.IsValid(), c.valid) << c.what;
}

TEST(PolylineCurve, DomainPointsAndDerivatives) {
  LX_PolylineCurve curve = Pline({{0, 0, 0}, {2, 0, 0}, {2, 4, 0}});
  // Start values that the curve cannot return, so an output left unwritten shows up.
  double t0 = -1, t1 = -1;
  ASSERT_TRUE(curve.GetDomain(&t0, &t1));
  EXPECT_EQ(t0, 0.0);
  EXPECT_EQ(t1, 2.0);
  EXPECT_EQ(curve.PointAt(0.5), LX_3dPoint(1, 0, 0));
  EXPECT_EQ(curve.PointAt(1.0), LX_3dPoint(2, 0, 0));
  // A quarter of the way along the second segment, from (2,0,0) to (2,4,0).
  EXPECT_EQ(curve.PointAt(1.25), LX_3dPoint(2, 1, 0));
  // Outside the domain: the ends.
  EXPECT_EQ(curve.PointAt(-3.0), LX_3dPoint(0, 0, 0));
  EXPECT_EQ(curve.PointAt(9.0), LX_3dPoint(2, 4, 0));
  // The derivative is the segment's vector divided by its parameter length, here (2,0,0) / 1.
  EXPECT_EQ(curve.DerivativeAt(0.5), LX_3dVector(2, 0, 0));
  EXPECT_EQ(curve.DerivativeAt(1.5), LX_3dVector(0, 4, 0));
  EXPECT_EQ(curve.PointAtEnd(), LX_3dPoint(2, 4, 0));

  // Parameters other than 0, 1, 2 stretch the segments.
  curve.m_t[1] = 10.0;
  curve.m_t[2] = 11.0;
  // The first segment now spans 0 to 10, so 5 is its middle, and the derivative shrinks to (2,0,0)
  // / 10.
  EXPECT_EQ(curve.PointAt(5.0), LX_3dPoint(1, 0, 0));
  EXPECT_EQ(curve.DerivativeAt(5.0), LX_3dVector(0.2, 0, 0));
  // Without points there is no domain, and the call says so by returning false.
  EXPECT_FALSE(LX_PolylineCurve().GetDomain(&t0, &t1));

  // The box depends on the points alone, so the edited parameters leave it as it was.
  const LX_BoundingBox box = curve.BoundingBox();
  EXPECT_EQ(box.m_min, LX_3dPoint(0, 0, 0));
  EXPECT_EQ(box.m_max, LX_3dPoint(2, 4, 0));
}

TEST(PolylineCurve, ClosedAndPlanar) {
  struct Case {
    const char* what;
    LX_PolylineCurve curve;
    bool closed;
    bool planar;
  };
  // Out and back ends where it starts but has only three points, which does not count as closed. A
  // straight line is planar because some plane holds it. Near 1e6 neighbouring doubles lie about
  // 1.2e-10 apart, so a tolerance of 1e-12 holds there only if rounding does not creep into the
  // plane. For the figure eight the shoelace terms 0, -24, 32 and -8 add up to 0, so a normal
  // taken from the enclosed area would vanish.
  const Case cases[] = {
      {"closed square", Square(), true, true},
      {"open square", Pline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), false, true},
      {"out and back", Pline({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}), false, true},
      {"line", Pline({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}), false, true},
      {"tilted closed triangle", Pline({{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {0, 0, 0}}), true, true},
      {"bent quad", Pline({{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}, {0, 0, 0}}), true, false},
      {"square far from the origin", Pline({{1e6, 1e6, 5}, {1e6 + 1, 1e6, 5}, {1e6 + 1, 1e6 + 1, 5}, {1e6, 1e6, 5}}),
       true, true},
      // Its two loops enclose opposite areas: no area as a whole, a plane
      // all the same.
      {"figure eight", Pline({{2, 2, 0}, {6, 6, 0}, {6, 2, 0}, {2, 6, 0}, {2, 2, 0}}), true, true},
      {"figure eight bent", Pline({{2, 2, 0}, {6, 6, 0}, {6, 2, 1}, {2, 6, 0}, {2, 2, 0}}), true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.curve.IsClosed(), c.closed) << c.what;
    // The plane output is optional: null asks for the answer only.
    EXPECT_EQ(c.curve.IsPlanar(nullptr, 1e-12), c.planar) << c.what;
  }
  LX_Plane plane;
  ASSERT_TRUE(Square().IsPlanar(&plane));
  // The normal may point either way, so only its size along z is checked.
  EXPECT_NEAR(std::fabs(plane.Normal().z), 1.0, 1e-15);
}

TEST(PolylineCurve, PlanarToleranceEdge) {
  // One corner lifted well within, then well beyond the tolerance (the
  // plane that fits the others best leans towards the lifted corner).
  for (const auto& [lift, planar] : {std::pair{1e-13, true}, std::pair{1e-11, false}, std::pair{0.0, true}}) {
    // With one corner of a square lifted by h, no plane comes nearer than about h/4 to all four
    // corners. For 1e-11 that is 2.5e-12, still above the tolerance of 1e-12, so the refusal does
    // not depend on how the plane is fitted. A lift of 1e-13 passes, and 1e-9 accepts all three.
    const LX_PolylineCurve curve = Pline({{0, 0, 0}, {1, 0, 0}, {1, 1, lift}, {0, 1, 0}, {0, 0, 0}});
    EXPECT_EQ(curve.IsPlanar(nullptr, 1e-12), planar) << lift;
    EXPECT_TRUE(curve.IsPlanar(nullptr, 1e-9)) << lift;
  }
}

TEST(PolylineCurve, TransformMovesPoints) {
  LX_PolylineCurve curve = Square();
  ASSERT_TRUE(curve.Transform(Moved(1, 2, 3)));
  EXPECT_EQ(curve.Point(0), LX_3dPoint(1, 2, 3));
  EXPECT_EQ(curve.Point(2), LX_3dPoint(2, 3, 3));
  // The first and last points are equal and go through the same arithmetic, so they stay equal.
  EXPECT_TRUE(curve.IsClosed());
  ASSERT_TRUE(curve.Transform(Scaled(2.0)));
  // (1,1,0) moved by (1,2,3) is (2,3,3), and doubling about the origin gives (4,6,6).
  EXPECT_EQ(curve.Point(2), LX_3dPoint(4, 6, 6));
}

TEST(PolylineCurve, ArchiveRoundTrip) {
  LX_PolylineCurve curve = Pline({{0, 0, 0}, {1.5, -2, 3}, {4, 4, 4}});
  // Not the default 2, so a reader that numbered the points afresh instead of reading the
  // parameters would be caught.
  curve.m_t[2] = 7.25;
  LX_PolylineCurve read;
  ASSERT_TRUE(ReadInto(read, Written(curve)));
  ASSERT_EQ(read.PointCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(read.Point(i), curve.Point(i));
    EXPECT_EQ(read.m_t[i], curve.m_t[i]);
  }
  // Through the class id, as model files read geometry.
  const LX_ClassId* id = LX_ClassId::ClassId(LX_PolylineCurve::StaticClassId()->Uuid());
  ASSERT_NE(id, nullptr);
  EXPECT_TRUE(id->IsDerivedFrom(LX_Curve::StaticClassId()));
}

TEST(PolylineCurve, ReadRefusesBadDataAndKeepsTheOldValue) {
  const double inf = std::numeric_limits<double>::infinity();
  // Two good points and two good parameters; the cases below combine them with one bad part at a
  // time.
  LX_SimpleArray<LX_3dPoint> two;
  two.Append(LX_3dPoint(0, 0, 0));
  two.Append(LX_3dPoint(1, 0, 0));
  LX_SimpleArray<double> params;
  params.Append(0.0);
  params.Append(1.0);
  LX_SimpleArray<LX_3dPoint> bad_point = two;
  bad_point[1].y = inf;
  LX_SimpleArray<double> one_param;
  one_param.Append(0.0);
  const Bytes good = Written(Pline({{0, 0, 0}, {1, 0, 0}}));
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"truncated", Bytes(good.begin(), good.end() - 5)},
      {"version 2", Chunk([&](LX_BinaryArchive& a) { a.WriteArray(two) && a.WriteArray(params); }, 2)},
      {"point not finite", Chunk([&](LX_BinaryArchive& a) { a.WriteArray(bad_point) && a.WriteArray(params); })},
      {"counts differ", Chunk([&](LX_BinaryArchive& a) { a.WriteArray(two) && a.WriteArray(one_param); })},
      {"count past the chunk", Chunk([&](LX_BinaryArchive& a) {
         // Announces 268,435,456 points and supplies one. At three doubles each that is over 6 GB,
         // so the count has to be held against the bytes left before memory is taken for it.
         a.WriteInt(0x10000000u);
         a.WritePoint(LX_3dPoint(1, 2, 3));
       })},
      {"no parameters", Chunk([&](LX_BinaryArchive& a) { a.WriteArray(two); })},
  };
  for (const Case& c : cases) {
    ErrorCapture errors;
    // Five points, a number that none of the bad inputs supplies, so a partly overwritten target
    // would show.
    LX_PolylineCurve target = Square();
    EXPECT_FALSE(ReadInto(target, c.bytes)) << c.what;
    ASSERT_EQ(target.PointCount(), 5) << c.what;
    EXPECT_EQ(target.Point(2), LX_3dPoint(1, 1, 0)) << c.what;
  }
}

// ---- Polycurves ----

LX_PolyCurve LShape() {
  // Four segments with six straight edges in all: the second is itself a polyline of three. Each
  // segment starts where the one before ends, and the last returns to the origin.
  LX_PolyCurve chain;
  EXPECT_TRUE(chain.Append(LX_LineCurve({0, 0, 0}, {2, 0, 0})));
  EXPECT_TRUE(chain.Append(Pline({{2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}})));
  EXPECT_TRUE(chain.Append(LX_LineCurve({1, 2, 0}, {0, 2, 0})));
  EXPECT_TRUE(chain.Append(LX_LineCurve({0, 2, 0}, {0, 0, 0})));
  return chain;
}

TEST(PolyCurve, AppendChainsSegments) {
  LX_PolyCurve chain;
  EXPECT_FALSE(chain.IsValid());
  EXPECT_FALSE(chain.Append(LX_LineCurve({0, 0, 0}, {0, 0, 0})));   // not valid
  ASSERT_TRUE(chain.Append(LX_LineCurve({0, 0, 0}, {1, 0, 0})));
  // The chain ends at (1,0,0) and this line starts at (5,0,0). A refused segment leaves the count
  // as it was.
  EXPECT_FALSE(chain.Append(LX_LineCurve({5, 0, 0}, {6, 0, 0})));   // a gap
  EXPECT_EQ(chain.Count(), 1);
  // A circle of radius 1 about (1,1,0), followed from -90 to 0 degrees: the arc starts at (1,0,0),
  // where the line ends, and stops at (2,1,0).
  ASSERT_TRUE(chain.Append(LX_ArcCurve(LX_Circle(LX_Plane(LX_3dPoint(1, 1, 0), LX_3dVector::XAxis, LX_3dVector::YAxis), 1.0), -LX_PI / 2,
                                       0.0)));
  EXPECT_EQ(chain.Count(), 2);
  EXPECT_TRUE(chain.IsValid());
  EXPECT_FALSE(chain.IsPolyline());
  // An index past the end gives null instead of failing.
  EXPECT_EQ(chain.SegmentCurve(5), nullptr);
  EXPECT_NE(dynamic_cast<const LX_ArcCurve*>(chain.SegmentCurve(1)), nullptr);
  double t0 = 0, t1 = 0;
  ASSERT_TRUE(chain.GetDomain(&t0, &t1));
  EXPECT_EQ(t0, 0.0);
  // Segments keep the lengths of their own domains, laid end to end: 1 for the line and pi/2 for
  // the arc, about 2.57 together.
  EXPECT_NEAR(t1, 1.0 + LX_PI / 2, 1e-12);
  EXPECT_EQ(chain.PointAt(0.5), LX_3dPoint(0.5, 0, 0));
  const LX_3dPoint end = chain.PointAt(t1);
  EXPECT_NEAR(end.x, 2.0, 1e-12);
  EXPECT_NEAR(end.y, 1.0, 1e-12);
}

TEST(PolyCurve, ClosedPlanarAndPolyline) {
  const LX_PolyCurve l = LShape();
  EXPECT_TRUE(l.IsValid());
  // Lines and polylines both count as straight pieces; the arc in the test above made the answer
  // false.
  EXPECT_TRUE(l.IsPolyline());
  EXPECT_TRUE(l.IsClosed());
  EXPECT_TRUE(l.IsPlanar(nullptr, 1e-12));
  EXPECT_EQ(l.SegmentCurve(1)->PointAtStart(), LX_3dPoint(2, 0, 0));

  // Start and end meet, but two segments along one line enclose nothing. The answer matches that
  // for the polyline that goes out and back.
  LX_PolyCurve out_and_back;
  ASSERT_TRUE(out_and_back.Append(LX_LineCurve({0, 0, 0}, {1, 0, 0})));
  ASSERT_TRUE(out_and_back.Append(LX_LineCurve({1, 0, 0}, {0, 0, 0})));
  EXPECT_FALSE(out_and_back.IsClosed());

  // Each segment is planar by itself, so only a test of the chain as a whole can find the corner
  // at z = 1.
  LX_PolyCurve bent;
  ASSERT_TRUE(bent.Append(LX_LineCurve({0, 0, 0}, {1, 0, 0})));
  ASSERT_TRUE(bent.Append(LX_LineCurve({1, 0, 0}, {1, 1, 1})));
  ASSERT_TRUE(bent.Append(LX_LineCurve({1, 1, 1}, {0, 1, 0})));
  ASSERT_TRUE(bent.Append(LX_LineCurve({0, 1, 0}, {0, 0, 0})));
  EXPECT_TRUE(bent.IsClosed());
  EXPECT_FALSE(bent.IsPlanar(nullptr, 1e-12));
}

TEST(PolyCurve, CopyIsDeepAndTransformMovesEverySegment) {
  LX_PolyCurve l = LShape();
  // Taken before the transform, so segments shared between the two chains would show up as a moved
  // copy.
  LX_PolyCurve copy = l;
  ASSERT_TRUE(l.Transform(Moved(0, 0, 5)));
  EXPECT_EQ(l.PointAtStart(), LX_3dPoint(0, 0, 5));
  EXPECT_EQ(l.SegmentCurve(1)->PointAtEnd(), LX_3dPoint(1, 2, 5));
  EXPECT_TRUE(l.IsValid());
  EXPECT_EQ(copy.PointAtStart(), LX_3dPoint(0, 0, 0));
  EXPECT_EQ(copy.SegmentCurve(1)->PointAtEnd(), LX_3dPoint(1, 2, 0));

  // An arc refuses a shear; the chain then stays as it was.
  LX_PolyCurve with_arc;
  ASSERT_TRUE(with_arc.Append(LX_ArcCurve(LX_Circle(LX_Plane(), 1.0), LX_PI)));
  LX_Xform shear = LX_Xform::IdentityTransformation;
  // Adds half of y to x, which would turn the circle into an ellipse, a shape an arc cannot hold.
  shear.m_xform[0][1] = 0.5;
  EXPECT_FALSE(with_arc.Transform(shear));
  EXPECT_NEAR(with_arc.PointAtStart().x, 1.0, 1e-15);
}

TEST(PolyCurve, ArchiveRoundTripWritesSegmentsAsObjects) {
  const LX_PolyCurve l = LShape();
  LX_PolyCurve read;
  ASSERT_TRUE(ReadInto(read, Written(l)));
  ASSERT_EQ(read.Count(), 4);
  // The casts show that each segment comes back as its own class and not as a general curve.
  EXPECT_NE(dynamic_cast<const LX_LineCurve*>(read.SegmentCurve(0)), nullptr);
  const auto* pline = dynamic_cast<const LX_PolylineCurve*>(read.SegmentCurve(1));
  ASSERT_NE(pline, nullptr);
  EXPECT_EQ(pline->PointCount(), 4);
  EXPECT_TRUE(read.IsClosed());

  // A chain inside a chain reads back too.
  LX_PolyCurve outer;
  ASSERT_TRUE(outer.Append(l));
  LX_PolyCurve nested;
  ASSERT_TRUE(ReadInto(nested, Written(outer)));
  // One segment, not four: a chain appended to a chain is kept whole and not flattened.
  ASSERT_EQ(nested.Count(), 1);
  EXPECT_NE(dynamic_cast<const LX_PolyCurve*>(nested.SegmentCurve(0)), nullptr);
}

TEST(PolyCurve, ReadRefusesBadDataAndKeepsTheOldValue) {
  const Bytes line = Written(LX_LineCurve({0, 0, 0}, {1, 0, 0}));
  // Starts at (5,0,0), away from the end of line at (1,0,0), so the two cannot be joined.
  const Bytes far_line = Written(LX_LineCurve({5, 0, 0}, {6, 0, 0}));
  const LX_UUID line_id = LX_LineCurve::StaticClassId()->Uuid();
  // Lays out a chain by hand: the count, then the class uuid and the object's bytes for each
  // segment. The count is passed separately so that it can disagree with the list.
  auto with_segments = [&](int count, const std::vector<std::pair<LX_UUID, Bytes>>& segments) {
    return Chunk([&](LX_BinaryArchive& a) {
      a.WriteInt(count);
      for (const auto& [id, bytes] : segments) a.WriteUuid(id) && a.WriteByte(bytes.size(), bytes.data());
    });
  };
  // Chains nested deeper than a reader follows.
  Bytes deep = line;
  LX_UUID chain_id = LX_PolyCurve::StaticClassId()->Uuid();
  // The first round puts the line into a chain, and each later round wraps the chain from the
  // round before, which gives 40 chains inside one another.
  for (int i = 0; i < 40; ++i) deep = with_segments(1, {{i == 0 ? line_id : chain_id, deep}});
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // The cases fail at different stages: at the version, at the count, at finding the class, at the
  // class not being a curve, at the depth, or at the join. In the gap case both segments read well
  // singly, so the reader has to check the chain too.
  const Case cases[] = {
      {"no segments", with_segments(0, {})},
      {"negative count", with_segments(-1, {{line_id, line}})},
      {"count past the chunk", with_segments(1000000, {{line_id, line}})},
      {"unknown segment class", with_segments(1, {{LX_nil_uuid, line}})},
      {"segment not a curve", with_segments(1, {{LX_Mesh::StaticClassId()->Uuid(), line}})},
      {"segments with a gap", with_segments(2, {{line_id, line}, {line_id, far_line}})},
      {"version 2", Chunk([&](LX_BinaryArchive& a) { a.WriteInt(0); }, 2)},
      {"nested too deep", deep},
  };
  for (const Case& c : cases) {
    ErrorCapture errors;
    LX_PolyCurve target = LShape();
    EXPECT_FALSE(ReadInto(target, c.bytes)) << c.what;
    // Count and start point together show that the old segments were neither dropped nor mixed
    // with new ones.
    EXPECT_EQ(target.Count(), 4) << c.what;
    EXPECT_EQ(target.PointAtStart(), LX_3dPoint(0, 0, 0)) << c.what;
  }
}

// ---- Text dots ----

TEST(TextDot, ValidTransformAndArchive) {
  // A dot needs both a finite point and some text.
  EXPECT_TRUE(LX_TextDot(LX_3dPoint(1, 2, 3), L"Tree").IsValid());
  EXPECT_FALSE(LX_TextDot(LX_3dPoint(1, 2, 3), L"").IsValid());
  EXPECT_FALSE(LX_TextDot(LX_3dPoint(std::nan(""), 2, 3), L"x").IsValid());

  // The accented letter and the quotes check that the text survives the archive unaltered.
  LX_TextDot dot(LX_3dPoint(1, 2, 3), L"Person \u00e9 \"quoted\"");
  ASSERT_TRUE(dot.Transform(Moved(1, 1, 1)));
  EXPECT_EQ(dot.m_point, LX_3dPoint(2, 3, 4));
  // The box of a dot is taken from its point; the text adds no extent.
  EXPECT_EQ(dot.BoundingBox().m_min, LX_3dPoint(2, 3, 4));
  EXPECT_EQ(dot.ObjectType(), LX::text_dot);

  LX_TextDot read;
  ASSERT_TRUE(ReadInto(read, Written(dot)));
  EXPECT_EQ(read.m_point, dot.m_point);
  EXPECT_STREQ(read.m_text.Array(), dot.m_text.Array());

  // Well formed as a chunk, but the text is empty, which IsValid refuses too.
  const Bytes empty_text = Chunk([](LX_BinaryArchive& a) { a.WritePoint(LX_3dPoint(0, 0, 0)) && a.WriteString(L""); });
  const Bytes version2 = Chunk([](LX_BinaryArchive& a) { a.WritePoint(LX_3dPoint(0, 0, 0)) && a.WriteString(L"x"); }, 2);
  const Bytes written = Written(dot);
  // The third input loses its last 3 bytes, so the chunk runs past the end of the data.
  for (const Bytes& bad : {empty_text, version2, Bytes(written.begin(), written.end() - 3)}) {
    LX_TextDot target(LX_3dPoint(9, 9, 9), L"old");
    EXPECT_FALSE(ReadInto(target, bad));
    // The point comes first in the archive, so a reader that stored it before checking the text
    // would leave (0,0,0) here.
    EXPECT_EQ(target.m_point, LX_3dPoint(9, 9, 9));
    EXPECT_STREQ(target.m_text.Array(), L"old");
  }
}

}  // namespace
