// A light dome gets engine lights only for halves the engine places: up to
// 10 000 lights a half; a larger dome gets none, before any is made.
#include <gtest/gtest.h>

#include "VantorTest.h"
#include "lighting/VantorLightDome.h"

namespace {

class VantorLightDomeTest : public VantorTest {};

TEST_F(VantorLightDomeTest, HalvesOfUpToTenThousandLightsArePlaced) {
  struct Case {
    int horz, vert, upHorz, upVert;
    bool placed;
  };
  const Case cases[] = {
      {500, 1, 500, 1, true},       // the dome dialog's largest
      {10000, 1, 0, 0, true},
      {100, 100, 1, 1, true},
      {10000, 2, 0, 0, false},      // 20 000 down lights
      {0, 0, 5000, 3, false},
      {10000, 10000, 10000, 10000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.horz << "x" << c.vert << " " << c.upHorz << "x" << c.upVert);
    CVantorLightDome dome(nullptr);
    ASSERT_EQ(dome.SetHorz(c.horz), 1);
    ASSERT_EQ(dome.SetVert(c.vert), 1);
    ASSERT_EQ(dome.SetUpHorz(c.upHorz), 1);
    ASSERT_EQ(dome.SetUpVert(c.upVert), 1);
    int down = -1, up = -1;
    EXPECT_EQ(dome.LightCounts(down, up), c.placed);
    EXPECT_EQ(down, c.placed ? c.horz * c.vert : 0);
    EXPECT_EQ(up, c.placed ? c.upHorz * c.upVert : 0);
    // Null entries are passed over, so no light need be made to see the
    // layout accepted or refused.
    LX_SimpleArray<COx3Light*> lights;
    lights.SetCount(c.placed ? down + up : 1);
    for (int i = 0; i < lights.Count(); ++i) lights[i] = nullptr;
    EXPECT_EQ(dome.PlaceLights(lights), c.placed);
  }
}

}  // namespace
