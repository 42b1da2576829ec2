// The rectangle getters: the edge-and-height getter of the object mapping
// frame and the three-point getter of a new planar decal, driven by typed
// input in a command, their prompts, their refusals of degenerate picks,
// and the hatched previews they draw in a view.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TenPixelTopView.h"
#include "decals/DecalRectangleGetters.h"

namespace {

// Runs the test's body as a host command, so that its getters read the
// script's input.
std::function<void()> g_body;
// Run starts it as _TestRectangle, and the getters created by g_body then read the coordinates
// that follow the name in the script. Without a body it simply succeeds.
class BodyCommand : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override { return LX_UUID{0x3D5C61A2, 0x7B10, 0x4E0F, {1, 2, 3, 4, 5, 6, 7, 8}}; }
  const wchar_t* EnglishName() const override { return L"TestRectangle"; }
  result RunCommand(const CQuarnCommandContext&) override {
    if (g_body) g_body();
    return success;
  }
};

// A transparent command that notes the prompt of the waiting getter.
std::vector<std::wstring> g_prompts;
class PromptCommand : public CQuarnCommand {
 public:
  PromptCommand() : CQuarnCommand(1) {}
  LX_UUID CommandId() const override { return LX_UUID{0x3D5C61A3, 0x7B10, 0x4E0F, {1, 2, 3, 4, 5, 6, 7, 8}}; }
  const wchar_t* EnglishName() const override { return L"Prompt"; }
  result RunCommand(const CQuarnCommandContext&) override {
    CQuarnGetPoint* waiting = CQuarnGetPoint::WaitingGetPoint();
    // Adds one entry per call even when no getter waits, so a prompt noted at the wrong moment
    // shows up as (none) in the comparison.
    g_prompts.push_back(waiting != nullptr ? waiting->CommandPrompt() : L"(none)");
    return success;
  }
};

// For failure messages. Six decimals are printed, so points that differ by less can look equal and
// still fail Near, which allows 1e-9.
std::string Text(const LX_3dPoint& p) {
  return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
}
std::string Text(const LX_3dVector& v) { return Text(LX_3dPoint(v)); }
bool Near(const LX_3dPoint& a, const LX_3dPoint& b) { return a.DistanceTo(b) < 1e-9; }
bool Near(const LX_3dVector& a, const LX_3dVector& b) { return (a - b).Length() < 1e-9; }

class RectangleGettersTest : public TenPixelTopViewTest {
 protected:
  void SetUp() override {
    TenPixelTopViewTest::SetUp();
    g_prompts.clear();
  }
  void TearDown() override {
    g_body = nullptr;
    VantorTest::TearDown();
  }

  // Runs the body as a command with the script's input after it.
  void Run(const std::function<void()>& body, const std::wstring& input) {
    g_body = body;
    Host().RunScript((L"_TestRectangle " + input).c_str(), 0);
    // The body captures the test's locals by reference, so it must not outlive this call.
    g_body = nullptr;
  }

  BodyCommand body_;
  PromptCommand prompt_;
};

TEST_F(RectangleGettersTest, AnEdgeAndAHeightGiveTheRectangle) {
  struct Case {
    const char* what;
    double ratio;
    const wchar_t* input;
    CQuarnGet::result result;
    LX_3dPoint third;
  };
  // The ratio is height over edge length, and 0 leaves the height free. In the first case the pick
  // lies (1,2,0) from the start; its part along the edge is dropped, leaving (0,2,0), so the third
  // point is (1,3,0). With ratio 0.5 and an edge of 4 the height is 2, and the pick at y = -5 only
  // turns it downwards. The raised pick (7,0,9) leaves (0,0,9), which is cut to length 2. Where no
  // side can be found, the third point stays on the first, yet the result is still point.
  const Case cases[] = {
      {"free height: the pick onto the plane across the edge", 0, L"1,1,0 4,1,0 2,3,0", CQuarnGet::point, {1, 3, 0}},
      {"free height, Enter: nothing, the third point untouched", 0, L"0,0,0 4,0,0 _Enter", CQuarnGet::nothing,
       {0, 0, 0}},
      {"ratio 1, Enter: the square left of the edge", 1, L"0,0,0 4,0,0 _Enter", CQuarnGet::point, {0, 4, 0}},
      {"ratio 1, Enter, the edge along the plane's normal: no side", 1, L"0,0,0 0,0,3 _Enter", CQuarnGet::point,
       {0, 0, 0}},
      {"ratio 1, a pick on the edge's line: no side", 1, L"0,0,0 4,0,0 2,0,0", CQuarnGet::point, {0, 0, 0}},
      {"ratio 0.5: the pick only chooses the side", 0.5, L"0,0,0 4,0,0 3,-5,0", CQuarnGet::point, {0, -2, 0}},
      {"ratio 2 with a raised pick", 2, L"0,0,0 1,0,0 7,0,9", CQuarnGet::point, {0, 0, 2}},
      {"cancelled at the edge's end", 1, L"0,0,0 !", CQuarnGet::cancel, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CQuarnGet::result result = CQuarnGet::no_result;
    // No case expects 9,9,9, so a body that never ran cannot pass.
    LX_3dPoint first(9, 9, 9), second(9, 9, 9), third(9, 9, 9);
    Run(
        [&] {
          CQuarnGetCorner getter;
          result = getter.GetEdgeRectangle(c.ratio);
          first = getter.FirstPoint();
          second = getter.SecondPoint();
          third = getter.ThirdPoint();
        },
        c.input);
    EXPECT_EQ(result, c.result);
    EXPECT_TRUE(Near(third, c.third)) << Text(third);
    if (c.result == CQuarnGet::cancel) {
      EXPECT_TRUE(Near(first, {0, 0, 0}));
      EXPECT_TRUE(Near(second, {0, 0, 0})) << "the edge end is still the start value";
    }
  }
}

TEST_F(RectangleGettersTest, DegeneratePicksAreAskedForAgain) {
  struct Case {
    const char* what;
    double ratio;
    const wchar_t* input;
    const wchar_t* message;
    LX_3dPoint second, third;
  };
  // A refused pick is dropped and the next one takes its place. In the first case the edge becomes
  // (1,1,0) to (1,3,0), and Enter with ratio 1 puts the third point 2 units to its left, at
  // (-1,1,0). The second refusal belongs to the free height; with ratio 1, a pick on the edge's
  // line is accepted.
  const Case cases[] = {
      {"an edge without length", 1, L"1,1,0 1,1,0 1,3,0 _Enter", L"The end of the edge must lie away from its start.",
       {1, 3, 0}, {-1, 1, 0}},
      {"a free height on the edge's line", 0, L"0,0,0 4,0,0 6,0,0 0,2,0",
       L"The third point must lie away from the edge.", {4, 0, 0}, {0, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CQuarnGet::result result = CQuarnGet::no_result;
    LX_3dPoint second, third;
    Run(
        [&] {
          CQuarnGetCorner getter;
          result = getter.GetEdgeRectangle(c.ratio);
          second = getter.SecondPoint();
          third = getter.ThirdPoint();
        },
        c.input);
    EXPECT_EQ(result, CQuarnGet::point);
    EXPECT_TRUE(HistoryHas(c.message)) << History();
    EXPECT_TRUE(Near(second, c.second)) << Text(second);
    EXPECT_TRUE(Near(third, c.third)) << Text(third);
  }
}

TEST_F(RectangleGettersTest, TheEdgePromptsFollowTheCallers) {
  struct Case {
    const char* what;
    const wchar_t* prompt;   // null: the getter's own
    const wchar_t* second;
    const wchar_t* third;
    std::vector<std::wstring> shown;
  };
  // An empty prompt and the stock corner prompts, compared without regard to case, give way to the
  // getter's own; other text is shown as it was set.
  const Case cases[] = {
      {"the getter's own", nullptr, nullptr, nullptr, {L"Start of edge", L"End of edge", L"Top edge"}},
      {"an empty prompt", L"", nullptr, nullptr, {L"Start of edge", L"End of edge", L"Top edge"}},
      {"\"first corner\" in other letters, \"OTHER corner\"", L"first CORNER", L"OTHER corner", nullptr,
       {L"Start of edge", L"End of edge", L"Top edge"}},
      {"the mapping frame's", L"Origin", L"X-direction", L"Y-direction", {L"Origin", L"X-direction", L"Y-direction"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_prompts.clear();
    Run(
        [&] {
          CQuarnGetCorner getter;
          if (c.prompt != nullptr) getter.SetCommandPrompt(c.prompt);
          if (c.second != nullptr) getter.m_SecondPrompt = c.second;
          if (c.third != nullptr) getter.m_ThirdPrompt = c.third;
          getter.GetEdgeRectangle(1);
        },
        L"_Prompt 0,0,0 _Prompt 4,0,0 _Prompt _Enter");
    EXPECT_EQ(g_prompts, c.shown);
  }
}

TEST_F(RectangleGettersTest, ThreePointsGiveTheDecalsRectangle) {
  struct Case {
    const char* what;
    int width, height;
    const wchar_t* input;
    std::wstring heightPrompt;
    LX_3dVector h;
  };
  // With a 400 x 200 image and a width of 10 the height is 10 * 200 / 400 = 5, and the pick only
  // decides the side: y = 90 gives +5, while y = 1.5, just below the line y = 2, gives -5. Without
  // a usable size the pick's part across the width is the height: (4,2,6) lies (3,0,6) from the
  // location and leaves (0,0,6).
  const Case cases[] = {
      {"no image: the free height", 0, 0, L"1,2,0 11,2,0 3,9,0", L"Height", {0, 7, 0}},
      {"a size not positive: free", -4, 200, L"1,2,0 11,2,0 3,-1,0", L"Height", {0, -3, 0}},
      {"400 x 200: half the width whatever the pick's distance", 400, 200, L"1,2,0 11,2,0 3,90,0",
       L"Height direction", {0, 5, 0}},
      {"400 x 200, the other side", 400, 200, L"1,2,0 11,2,0 3,1.5,0", L"Height direction", {0, -5, 0}},
      {"a free pick off the plane keeps its part across the width", 0, 0, L"1,2,0 11,2,0 4,2,6", L"Height",
       {0, 0, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_prompts.clear();
    bool got = false;
    LX_3dPoint a, b, cc;
    // The second output is the end of the height and the third the end of the width, so b - a is
    // the height vector.
    Run([&] { got = GetPlanarDecalRectangle(c.width, c.height, a, b, cc); },
        std::wstring(L"_Prompt ") + c.input);
    ASSERT_TRUE(got);
    EXPECT_TRUE(Near(a, {1, 2, 0})) << Text(a);
    EXPECT_TRUE(Near(cc, {11, 2, 0})) << Text(cc);
    EXPECT_TRUE(Near(b - a, c.h)) << Text(b - a);
  }
  // The prompts, in order.
  g_prompts.clear();
  Run(
      [&] {
        // Uses the getter directly, with a _Prompt before each pick. Given an image size, the last
        // question asks for a direction, as the height's length is already settled.
        CGetRect3Pt getter;
        getter.GetRect(400, 200);
      },
      L"_Prompt 0,0,0 _Prompt 4,0,0 _Prompt 0,1,0");
  EXPECT_EQ(g_prompts, (std::vector<std::wstring>{L"Location", L"Width", L"Height direction"}));
}

TEST_F(RectangleGettersTest, WhatEndsTheRectangleEarlyWritesNothing) {
  // Cancel at the first point, Enter at the width, then cancel and Enter at the height. Unlike the
  // edge getter with a ratio, Enter at the height takes no default side even though the image size
  // is known.
  const wchar_t* inputs[] = {L"!", L"0,0,0 _Enter", L"0,0,0 5,0,0 !", L"0,0,0 5,0,0 _Enter"};
  for (const wchar_t* input : inputs) {
    SCOPED_TRACE(testing::Message() << std::string(input, input + wcslen(input)));
    bool got = true;
    const LX_3dPoint untouched(7, 7, 7);
    LX_3dPoint a = untouched, b = untouched, c = untouched;
    Run([&] { got = GetPlanarDecalRectangle(400, 200, a, b, c); }, input);
    EXPECT_FALSE(got);
    EXPECT_TRUE(Near(a, untouched) && Near(b, untouched) && Near(c, untouched));
  }
}

TEST_F(RectangleGettersTest, AWidthPointOnTheLocationIsAskedForAgain) {
  bool got = false;
  LX_3dPoint a, b, c;
  // The repeated 2,2,0 is refused, then 6,2,0 becomes the width point and 2,5,0 the height.
  Run([&] { got = GetPlanarDecalRectangle(0, 0, a, b, c); }, L"2,2,0 2,2,0 6,2,0 2,5,0");
  ASSERT_TRUE(got);
  EXPECT_TRUE(HistoryHas(L"The width point must lie away from the location.")) << History();
  EXPECT_TRUE(Near(c, {6, 2, 0})) << Text(c);
  EXPECT_TRUE(Near(b, {2, 5, 0})) << Text(b);
}

TEST_F(RectangleGettersTest, AHeightPickOnTheWidthLineStillGivesAHeight) {
  struct Case {
    const char* what;
    int width, height;
    const wchar_t* input;
    LX_3dVector h;
  };
  const double s = std::sqrt(0.5);
  // A pick on the width line has no part across it, so it is moved diagonally first: (5,0,0) ends
  // half a unit above the line, (-3,0,0) half a unit below. With an image size the moved point
  // only picks the side, and the height is 10 * 200 / 400 = 5.
  const Case cases[] = {
      {"beyond the location in x: moved towards +x +y", 0, 0, L"0,0,0 10,0,0 5,0,0", {0, 0.5, 0}},
      {"before it: towards -x -y", 0, 0, L"0,0,0 10,0,0 -3,0,0", {0, -0.5, 0}},
      {"on the location itself: towards -x -y", 0, 0, L"0,0,0 10,0,0 0,0,0", {0, -0.5, 0}},
      {"the aspect's height towards the moved point", 400, 200, L"0,0,0 10,0,0 5,0,0", {0, 5, 0}},
      // Along (1,1,0) the move stays on the line: the height goes left of
      // the width in the construction plane.
      {"width along (1,1,0), free", 0, 0, L"0,0,0 4,4,0 2,2,0", {-0.5, 0.5, 0}},
      {"width along (1,1,0), aspect", 400, 200, L"0,0,0 4,4,0 2,2,0", {-2, 2, 0}},
      {"width along (1,1,0) from elsewhere", 0, 0, L"1,1,0 3,3,0 7,7,0", {-s * s, s * s, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool got = false;
    LX_3dPoint a, b, cc;
    Run([&] { got = GetPlanarDecalRectangle(c.width, c.height, a, b, cc); }, c.input);
    ASSERT_TRUE(got);
    EXPECT_TRUE(Near(b - a, c.h)) << Text(b - a);
  }
}

TEST_F(RectangleGettersTest, HatchingDrawsFiveLinesBetweenTheFirstTwo) {
  // Draws through a conduit so that the viewport has a frame to draw in.
  struct Conduit : CQuarnDisplayConduit {
    std::vector<LX_Line> lines;
    Conduit() : CQuarnDisplayConduit(channel_overlay) {}
    bool ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT, bool&) override {
      // A colour of the test's own is set first, to see that DrawHatchedLines puts back what it
      // found. The viewport's earlier colour returns after the check.
      const LX_Color before = pipeline.Viewport().SetDrawColor(LX_Color(1, 2, 3));
      DrawHatchedLines(pipeline.Viewport(), LX_Color(255, 0, 0), lines);
      restored = pipeline.Viewport().DrawColor() == LX_Color(1, 2, 3);
      pipeline.Viewport().SetDrawColor(before);
      return true;
    }
    bool restored = false;
  } conduit;
  // Each call redraws, which runs the conduit with its current lines, then counts the pure red
  // pixels along one row.
  const auto redCount = [&](int y) {
    view_->Redraw();
    int n = 0;
    for (int x = 0; x < 100; ++x) n += view_->Display().Pixel(x, y) == RGB(255, 0, 0);
    return n;
  };
  // A 3 x 2 rectangle from (-1.5,-1,0): lines F-E, E-(E+h), (E+h)-(F+h), (F+h)-F.
  const LX_3dPoint f(-1.5, -1, 0), e(1.5, -1, 0);
  const LX_3dVector h(0, 2, 0);
  // At ten pixels a unit with the origin at pixel 50, the sides stand at columns 35 and 65, and
  // row 50 (y = 0) crosses them half way up.
  conduit.lines = {{f, e}, {e, e + h}, {e + h, f + h}, {f + h, f}};
  ASSERT_TRUE(conduit.Enable());
  // Across the middle row: the two sides and five hatch lines between.
  EXPECT_EQ(redCount(50), 7);
  // The flag starts as false, so this also shows that the channel ran.
  EXPECT_TRUE(conduit.restored);
  // A first line without length: the sides only.
  conduit.lines = {{f, f}, {f, f + h}, {f + h, e + h}, {e + h, e}};
  // A first line of no length leaves no span to divide, so the two uprights alone cross the row.
  EXPECT_EQ(redCount(50), 2);
  conduit.Disable();
}

TEST_F(RectangleGettersTest, ThePreviewOfTheHeightPickIsDrawnInTheActiveLayerColour) {
  constexpr COLORREF kLayer = RGB(0, 180, 90);
  CQuarnLayerTable& layers = doc_->LayerTable();
  // This is a copy: the new colour reaches the table only when ModifyLayer hands it back.
  LX_Layer layer = layers[layers.CurrentLayerIndex()];
  layer.SetColor(LX_Color::FromCOLORREF(kLayer));
  ASSERT_TRUE(layers.ModifyLayer(layer, layers.CurrentLayerIndex(), true));
  // Layer-coloured pixels of each row, read while the height is asked.
  std::vector<int> rows(100, -1);
  struct Look : CQuarnCommand {
    std::function<void()> body;
    Look() : CQuarnCommand(1) {}
    LX_UUID CommandId() const override { return LX_UUID{0x3D5C61A4, 0x7B10, 0x4E0F, {1, 2, 3, 4, 5, 6, 7, 8}}; }
    const wchar_t* EnglishName() const override { return L"Look"; }
    result RunCommand(const CQuarnCommandContext&) override {
      body();
      return success;
    }
  } look;
  look.body = [&] {
    CQuarnGetPoint* waiting = CQuarnGetPoint::WaitingGetPoint();
    // A failed assertion leaves only this lambda; rows then keeps its -1 entries and the checks on
    // the two sides fail.
    ASSERT_NE(waiting, nullptr);
    // The preview follows the mouse, so a move is needed before the frame is drawn and read.
    ASSERT_TRUE(waiting->MouseMove(*view_, POINT{60, 20}));   // world (1, 3)
    view_->UpdateFrame();
    for (int y = 0; y < 100; ++y) {
      rows[y] = 0;
      for (int x = 0; x < 100; ++x) rows[y] += view_->Display().Pixel(x, y) == kLayer;
    }
  };
  bool got = false;
  LX_3dPoint a, b, c;
  // The width from (-3,-1) to (2,-1), row 60; a 400 x 200 image gives a
  // height of 2.5 whatever the pick: the top side on row 35.
  Run([&] { got = GetPlanarDecalRectangle(400, 200, a, b, c); }, L"-3,-1,0 2,-1,0 _Look 0,5,0");
  ASSERT_TRUE(got);
  // The width is 5 units, or 50 pixels; 45 leaves room for a few missing at the ends.
  EXPECT_GE(rows[60], 45) << "the width side";
  EXPECT_GE(rows[35], 45) << "the top side";
  // The rectangle's two uprights cross this row as well, which is why a few pixels are allowed.
  EXPECT_LE(rows[45], 4) << "no hatching inside";
}

}  // namespace
