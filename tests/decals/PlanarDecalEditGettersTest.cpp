// The planar editor's drags: the frame each cursor position gives for the
// stretch, move and rotate getters, the image in the drag conduit moving
// along with it, the stretch lines, and the starts that have nothing to
// drag.
#include <QuarnSdk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "CheckerPicture.h"
#include "VantorTest.h"
#include "decals/PlanarDecalEditGetters.h"
#include "win32/paths.h"

namespace {

// The getters pick their point index when their get starts; these set it
// to follow positions without a get.
template <typename Getter>
class At : public Getter {
 public:
  At(const CVantorEditPlanarDecalMapData& state, int index) : Getter(state) { this->m_PointIndex = index; }
};

struct Frame {
  LX_3dPoint origin;
  LX_3dVector x, y;
};

void ExpectFrame(const CVantorEditPlanarDecalMapData& s, const Frame& f) {
  const auto near = [](const LX_3dPoint& a, const LX_3dPoint& b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.z, b.z, 1e-9);
  };
  near(s.m_Plane.origin, f.origin);
  near(LX_3dPoint(s.m_XVector), LX_3dPoint(f.x));
  near(LX_3dPoint(s.m_YVector), LX_3dPoint(f.y));
  EXPECT_EQ(s.m_ControlPoints.Count(), 12);
}

// The drag conduit's image lies on the working frame (a hair above it).
void ExpectImageOnFrame(const CVantorEditPlanarDecalMapEditControlPoint& get) {
  ASSERT_NE(get.DragConduit(), nullptr);
  const LX_Geometry* image = get.DragConduit()->DecalGeometry();
  ASSERT_NE(image, nullptr);
  const CVantorEditPlanarDecalMapData& s = get.WorkingState();
  LX_BoundingBox frame;
  for (int i : {0, 2, 3, 5}) frame.Set(s.m_ControlPoints[i], i != 0);
  const LX_BoundingBox box = image->BoundingBox();
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(box.m_min[k], frame.m_min[k], 1e-4);
    EXPECT_NEAR(box.m_max[k], frame.m_max[k], 1e-4);
  }
  EXPECT_TRUE(get.DragConduit()->GeometryBox().IsValid());
}

class PlanarDecalEditGettersTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(Host().NewDocument(), nullptr);
    ASSERT_TRUE(WriteCheckerPng(Home() + "/checker.png", RGB(255, 0, 0), RGB(0, 0, 255)));
    // A 10 x 4 rectangle at the origin in the world x-y plane, carrying the
    // checker: P0 (0,0), P2 (10,0), P3 (0,4), P5 (10,4), P8 (5,2).
    state_.SetImageAndFrame(win32::ToWindowsPath(Home() + "/checker.png").c_str(), LX_3dPoint(0, 0, 0),
                            LX_3dVector(10, 0, 0), LX_3dVector(0, 4, 0));
  }

  // The getter's drag conduit with its image built, as the first frame of
  // a drag builds it.
  static void ShowImage(CVantorEditPlanarDecalMapEditControlPoint& get) {
    get.MakeDragConduit(nullptr);
    get.DragConduit()->EnsureGeometry();
  }

  CVantorEditPlanarDecalMapData state_;
};

TEST_F(PlanarDecalEditGettersTest, StretchingCornersKeepsTheAspectAndEdgesSetOneSide) {
  struct Case {
    int index;
    std::vector<LX_3dPoint> cursor;
    Frame frame;
  } const cases[] = {
      {5, {{15, 6, 0}}, {{0, 0, 0}, {15, 0, 0}, {0, 6, 0}}},
      {5, {{12, 8, 0}}, {{0, 0, 0}, {20, 0, 0}, {0, 8, 0}}},  // the larger factor wins
      {0, {{-5, -2, 0}}, {{-5, -2, 0}, {15, 0, 0}, {0, 6, 0}}},
      {2, {{15, -2, 0}}, {{0, -2, 0}, {15, 0, 0}, {0, 6, 0}}},
      {3, {{-5, 6, 0}}, {{-5, 0, 0}, {15, 0, 0}, {0, 6, 0}}},
      {1, {{5, -1, 0}}, {{0, -1, 0}, {10, 0, 0}, {0, 5, 0}}},
      {4, {{5, 6, 0}}, {{0, 0, 0}, {10, 0, 0}, {0, 6, 0}}},
      {6, {{-2, 2, 0}}, {{-2, 0, 0}, {12, 0, 0}, {0, 4, 0}}},
      {7, {{12, 2, 0}}, {{0, 0, 0}, {12, 0, 0}, {0, 4, 0}}},
      // Across the side or corner that stays, the frame stops at a
      // hundredth of its sides rather than collapsing or flipping, whatever
      // positions the pointer passed on the way.
      {5, {{15, 6, 0}, {0, 0, 0}, {-5, -2, 0}}, {{0, 0, 0}, {0.1, 0, 0}, {0, 0.04, 0}}},
      {0, {{-5, -2, 0}, {10, 4, 0}, {20, 8, 0}}, {{9.9, 3.96, 0}, {0.1, 0, 0}, {0, 0.04, 0}}},
      {1, {{5, 2, 0}, {5, 4, 0}, {5, 9, 0}}, {{0, 3.96, 0}, {10, 0, 0}, {0, 0.04, 0}}},
      {7, {{12, 2, 0}, {0, 2, 0}, {-3, 2, 0}}, {{0, 0, 0}, {0.1, 0, 0}, {0, 4, 0}}},
      {7, {{4.5, 2, 0}, {-3, 2, 0}}, {{0, 0, 0}, {0.1, 0, 0}, {0, 4, 0}}},
      {4, {{5, -4, 0}}, {{0, 0, 0}, {10, 0, 0}, {0, 0.04, 0}}},
      {6, {{10, 2, 0}}, {{9.9, 0, 0}, {0.1, 0, 0}, {0, 4, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    At<CVantorEditPlanarDecalMapStretch> get(state_, c.index);
    ShowImage(get);
    for (const LX_3dPoint& q : c.cursor) get.Follow(q);
    ExpectFrame(get.WorkingState(), c.frame);
    ExpectFrame(get.StartState(), {{0, 0, 0}, {10, 0, 0}, {0, 4, 0}});
    ExpectImageOnFrame(get);
  }
}

TEST_F(PlanarDecalEditGettersTest, MovingFollowsTheCursorFromTheBasePoint) {
  At<CVantorEditPlanarDecalMapMove> get(state_, 8);
  get.SetBasePoint(LX_3dPoint(5, 2, 0));
  ShowImage(get);
  for (const LX_3dPoint& q : {LX_3dPoint(9, 9, 0), LX_3dPoint(6, 3, 0)}) get.Follow(q);
  ExpectFrame(get.WorkingState(), {{1, 1, 0}, {10, 0, 0}, {0, 4, 0}});
  ExpectImageOnFrame(get);
}

TEST_F(PlanarDecalEditGettersTest, TheHandlesTurnTheFrameAboutItsAxesKeepingItsSides) {
  struct Case {
    int index;
    std::vector<LX_3dPoint> cursor;
    Frame frame;
  } const cases[] = {
      {9, {{0, 5, 0}}, {{0, 0, 0}, {0, 10, 0}, {-4, 0, 0}}},
      {9, {{3, 3, 0}, {-1, 0, 0}, {0, -2, 0}}, {{0, 0, 0}, {0, -10, 0}, {4, 0, 0}}},
      {9, {{-1, 0, 0}}, {{0, 0, 0}, {-10, 0, 0}, {0, -4, 0}}},  // a half turn at once
      {10, {{0, 0, 5}}, {{0, 0, 0}, {10, 0, 0}, {0, 0, 4}}},
      {11, {{3, 0, 0}}, {{0, 0, 0}, {0, 0, -10}, {0, 4, 0}}},
      // A cursor off the plane of the turn counts by its direction in it.
      {9, {{0, 5, 7}}, {{0, 0, 0}, {0, 10, 0}, {-4, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    At<CVantorEditPlanarDecalMapRotate> get(state_, c.index);
    ShowImage(get);
    for (const LX_3dPoint& q : c.cursor) get.Follow(q);
    ExpectFrame(get.WorkingState(), c.frame);
    ExpectImageOnFrame(get);
  }
}

TEST_F(PlanarDecalEditGettersTest, DragsStartOnlyForTheirPointsAndEndAtATypedPoint) {
  // Indices a get does not drag answer nothing without asking.
  CVantorEditPlanarDecalMapStretch stretch(state_);
  EXPECT_EQ(stretch.GetStretch(8, LX_3dPoint(5, 2, 0)), CQuarnGet::nothing);
  CVantorEditPlanarDecalMapRotate rotate(state_);
  EXPECT_EQ(rotate.GetRotate(3), CQuarnGet::nothing);
  EXPECT_EQ(stretch.DragConduit(), nullptr);
  // A state without its control points has nothing to drag.
  CVantorEditPlanarDecalMapMove empty{CVantorEditPlanarDecalMapData()};
  EXPECT_EQ(empty.GetMove(8, LX_3dPoint()), CQuarnGet::nothing);
  // Nor has a host without a document.
  Host().CloseDocument();
  CVantorEditPlanarDecalMapMove move(state_);
  EXPECT_EQ(move.GetMove(8, LX_3dPoint(5, 2, 0)), CQuarnGet::nothing);
  EXPECT_EQ(move.PointIndex(), CVantorEditPlanarDecalMapEditControlPoint::kNoPoint);
}

}  // namespace
