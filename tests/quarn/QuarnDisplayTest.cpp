// The viewport display: frames drawn into a view's frame buffer and shown
// in its window, the conduits' channels, and the pipeline's drawing.
#include <stb_image_write.h>
#include <unistd.h>
#include <win32/gdi.h>
#include <win32/paths.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "QuarnTestSupport.h"

namespace {

// A square in the plane z, from -half to half on x and y, as two triangles.
LX_Mesh Square(double half, double z) {
  LX_Mesh mesh;
  const float h = static_cast<float>(half), zf = static_cast<float>(z);
  mesh.m_V.Append(LX_3fPoint(-h, -h, zf));
  mesh.m_V.Append(LX_3fPoint(h, -h, zf));
  mesh.m_V.Append(LX_3fPoint(h, h, zf));
  mesh.m_V.Append(LX_3fPoint(-h, h, zf));
  LX_MeshFace a, b;
  // A face has four indices, and repeating the third marks a triangle. Both triangles run
  // counter-clockwise seen from +z, so they face the top view's camera.
  a.vi[0] = 0, a.vi[1] = 1, a.vi[2] = a.vi[3] = 2;
  b.vi[0] = 0, b.vi[1] = 2, b.vi[2] = b.vi[3] = 3;
  mesh.m_F.Append(a);
  mesh.m_F.Append(b);
  return mesh;
}

// Records the channels it is called for; terminates in one of them.
class RecordingConduit : public CQuarnDisplayConduit {
 public:
  // The log is held by reference, so the string must outlive the conduit. A terminateIn of 0
  // matches no channel bit and so ends nothing.
  RecordingConduit(char name, UINT mask, std::string& log, UINT terminateIn = 0)
      : CQuarnDisplayConduit(mask), m_name(name), m_log(log), m_terminate_in(terminateIn) {}
  bool ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel, bool& terminate) override {
    // The frame's own set-up, not each object's (QuarnObjectSetUpTest).
    const bool frameSetUp = channel == channel_frame_setup && pipeline.ChannelAttrs()->m_pObject == nullptr;
    if (frameSetUp || channel == channel_scene || channel == channel_frame_buffer) {
      m_log += m_name;
      // The digits follow the order within a frame: 1 for the set-up, 2 for the scene, 3 for the
      // frame buffer.
      m_log += channel == channel_frame_setup ? "1" : channel == channel_scene ? "2" : "3";
      m_log += ' ';
    }
    // Once true it stays true, so a test can look after the frame, when Display() is null again.
    saw_display = saw_display || Display() == &pipeline.Display();
    // Assigned on each call, so channels other than the chosen one report false.
    terminate = channel == m_terminate_in;
    return true;
  }
  bool saw_display = false;

 private:
  char m_name;
  std::string& m_log;
  UINT m_terminate_in;
};

constexpr COLORREF kBackground = kQuarnTestBackground;
constexpr COLORREF kRed = RGB(220, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 230);

// The ten-pixels-a-unit top view with a red square (-3..3) at z = 0 and a
// blue one (-1..1) nearer the camera at z = 1.
class QuarnDisplayTest : public QuarnTopViewTest {
 protected:
  // The base set-up runs first because AddSquare needs its document.
  void SetUp() override {
    QuarnTopViewTest::SetUp();
    AddSquare(3, 0, kRed);
    AddSquare(1, 1, kBlue);
  }

  void AddSquare(double half, double z, COLORREF color) {
    CQuarnObjectAttributes attributes;
    attributes.m_color = LX_Color::FromCOLORREF(color);
    // Without this source setting m_color would not decide the drawn colour.
    attributes.m_color_source = LX::color_from_object;
    ASSERT_NE(doc_->AddMeshObject(Square(half, z), &attributes), nullptr);
  }
};

TEST_F(QuarnDisplayTest, ObjectsAreDrawnInBothDisplayModes) {
  // Pixels are ten to a unit around (50, 50) with y running down, so (30, 50) is the world point
  // (-2, 0): inside the red square but outside the blue one.
  struct Case {
    CQuarnView::display_mode mode;
    int x, y;
    COLORREF expected;
  };
  const Case cases[] = {
      {CQuarnView::shaded_display, 5, 5, kBackground},
      {CQuarnView::shaded_display, 30, 50, kRed},     // the far square, lit face on
      {CQuarnView::shaded_display, 50, 50, kBlue},    // the nearer square covers it
      {CQuarnView::shaded_display, 45, 45, kBlue},
      {CQuarnView::wireframe_display, 5, 5, kBackground},
      {CQuarnView::wireframe_display, 30, 50, kBackground},  // inside: only edges are drawn
      {CQuarnView::wireframe_display, 50, 80, kRed},          // the red square's top edge
      {CQuarnView::wireframe_display, 50, 20, kRed},
      {CQuarnView::wireframe_display, 20, 70, kRed},
      {CQuarnView::wireframe_display, 50, 40, kBlue},
  };
  for (const Case& c : cases) {
    view_->SetDisplayMode(c.mode);
    view_->Redraw();
    EXPECT_EQ(Shown(c.x, c.y), c.expected) << "mode " << c.mode << " at " << c.x << "," << c.y;
    // The frame buffer must hold the same colour as the window shows.
    EXPECT_EQ(view_->Display().Pixel(c.x, c.y), c.expected);
  }
}

TEST_F(QuarnDisplayTest, ChannelsRunInOrderAndConduitsInEnableOrderUntilOneTerminates) {
  std::string log;
  // The log below shows what the masks select: B, with 0x200, is called in the scene channel alone
  // and also ends it there, while A's 0x1300 covers the three logged channels.
  RecordingConduit a('A', 0x1300, log), b('B', 0x200, log, 0x200), c('C', CQuarnDisplayConduit::channel_all, log);
  RecordingConduit off('D', CQuarnDisplayConduit::channel_all, log);
  EXPECT_FALSE(a.IsEnabled());
  a.Enable(), b.Enable(), c.Enable(), off.Enable();
  EXPECT_TRUE(off.Disable());
  EXPECT_FALSE(off.IsEnabled());
  view_->Redraw();
  // B ends the scene channel, so C2 is missing. C3 still appears: terminating stops the rest of
  // one channel, not the rest of the frame.
  EXPECT_EQ(log, "A1 C1 A2 B2 A3 C3 ");
  EXPECT_TRUE(a.saw_display && b.saw_display && c.saw_display);
  EXPECT_EQ(a.Display(), nullptr);

  // Enabling again keeps the place; disabling and enabling moves to the end.
  log.clear();
  a.Enable();
  b.Disable();
  b.Enable();
  view_->Redraw();
  // The order is now A, C, B. With B last, C gets its scene call before B ends the channel.
  EXPECT_EQ(log, "A1 C1 A2 C2 B2 A3 C3 ");
  log.clear();
  a.Disable();
  a.Enable();
  view_->Redraw();
  // The order is now C, B, A, so this time it is A that loses its scene call to B.
  EXPECT_EQ(log, "C1 A1 C2 B2 C3 A3 ");
}

TEST_F(QuarnDisplayTest, ADestroyedConduitIsNoLongerRun) {
  std::string log;
  {
    // The inner block ends the conduit's life while it is still enabled. Its destructor has to
    // take it off the list, or the redraw would call a dead object.
    RecordingConduit a('A', CQuarnDisplayConduit::channel_all, log, 0);
    a.Enable();
  }
  EXPECT_TRUE(CQuarnDisplayConduit::EnabledConduits().empty());
  view_->Redraw();
  EXPECT_EQ(log, "");
}

TEST_F(QuarnDisplayTest, FillTransparentRectBlendsOverTheFrame) {
  struct Case {
    int transparency;
    COLORREF inside;
  };
  const COLORREF fill = RGB(200, 0, 50);
  // Over the background (100, 110, 120): under * t + fill * (100 - t).
  const Case cases[] = {
      {0, fill}, {50, RGB(150, 55, 85)}, {100, kBackground}, {-20, fill}, {250, kBackground},
  };
  for (const Case& c : cases) {
    LambdaConduit conduit(CQuarnDisplayConduit::channel_scene, [&](CQuarnDisplayPipeline& p) {
      // The arguments are left, top, width and height: x 2 to 11 and y 3 to 6, so (11, 6) is the
      // last pixel filled and (12, 6) and (2, 7) lie just outside.
      EXPECT_TRUE(p.FillTransparentRect(2, 3, 10, 4, LX_Color::FromCOLORREF(fill), c.transparency));
      // Clipped at the frame's edges; an empty one draws nothing.
      EXPECT_TRUE(p.FillTransparentRect(-5, 90, 8, 50, LX_Color::FromCOLORREF(fill), c.transparency));
      EXPECT_TRUE(p.FillTransparentRect(60, 3, 0, 4, LX_Color::FromCOLORREF(fill), 0));
    });
    conduit.Enable();
    view_->Redraw();
    // At 50 the channels are (100 + 200) / 2 = 150, (110 + 0) / 2 = 55 and (120 + 50) / 2 = 85.
    // Values outside 0 to 100 are clamped: -20 fills like 0 and 250 leaves the background like
    // 100.
    EXPECT_EQ(Shown(2, 3), c.inside) << c.transparency;
    EXPECT_EQ(Shown(11, 6), c.inside) << c.transparency;
    // The second rectangle spans x -5 to 2 and y 90 to 139. Cut at the frame it leaves x 0 to 2
    // and y 90 to 99, so (3, 99) stays background.
    EXPECT_EQ(Shown(0, 99), c.inside) << c.transparency;
    EXPECT_EQ(Shown(12, 6), kBackground);
    EXPECT_EQ(Shown(2, 7), kBackground);
    EXPECT_EQ(Shown(3, 99), kBackground);
    EXPECT_EQ(Shown(60, 3), kBackground);
  }
}

TEST_F(QuarnDisplayTest, AWireframeFrameAskedForShadingIsDrawnAgainShadedOnce) {
  struct Case {
    CQuarnView::display_mode mode;
    std::vector<bool> seen;
  };
  const Case cases[] = {
      {CQuarnView::wireframe_display, {false, true}},
      {CQuarnView::shaded_display, {true}},
  };
  for (const Case& c : cases) {
    std::vector<bool> seen;
    LambdaConduit conduit(CQuarnDisplayConduit::channel_scene, [&](CQuarnDisplayPipeline& p) {
      // The mode is noted before the request. A wireframe frame therefore logs false, then true
      // for the repeat; asking again in that shaded pass must not start a third.
      seen.push_back(p.SupportsShading());
      p.RequireShading();
    });
    conduit.Enable();
    view_->SetDisplayMode(c.mode);
    // Emptied after the mode change, so that a redraw made by the change itself would not be
    // counted.
    seen.clear();
    view_->Redraw();
    EXPECT_EQ(seen, c.seen);
    // Blue at the centre proves a shaded result, as wireframe draws only edges there. The view's
    // own mode must still be the one that was set.
    EXPECT_EQ(Shown(50, 50), kBlue);
    EXPECT_EQ(view_->DisplayMode(), c.mode);
  }
}

TEST_F(QuarnDisplayTest, AFalseColourMeshCoversTheSurfaceItLiesOnAndWiresGoOnTop) {
  view_->SetDisplayMode(CQuarnView::shaded_display);
  LX_Mesh mesh = Square(3, 0);
  // One colour for each of the four vertices, in vertex order; equal colours make the whole square
  // one flat green.
  for (int i = 0; i < 4; ++i) mesh.m_C.Append(LX_Color(0, 200, 0));
  LX_Color drawColorAfter;
  LambdaConduit conduit(CQuarnDisplayConduit::channel_scene, [&](CQuarnDisplayPipeline& p) {
    p.DisplayAttrs()->m_material.SetVertexColors(mesh.m_C);
    p.DisplayAttrs()->m_false_colors = true;
    EXPECT_TRUE(p.DrawFalseColorMesh(mesh));
    // SetDrawColor returns the colour it replaces, which is put back afterwards so that later
    // drawing in the frame is not affected.
    const LX_Color old = p.SetDrawColor(LX_Color(77, 77, 0));
    EXPECT_TRUE(p.DrawMeshWires(mesh));
    p.SetDrawColor(old);
    drawColorAfter = p.DrawColor();
    EXPECT_EQ(p.Display().DrawnFlag(), 1);
  });
  conduit.Enable();
  view_->Redraw();
  // Mesh and red square lie in the same plane z = 0, so this holds only if a false-colour mesh
  // wins at equal depth. It must still lose to the blue square at z = 1.
  EXPECT_EQ(Shown(30, 50), RGB(0, 200, 0));   // over the red square, at its depth
  EXPECT_EQ(Shown(50, 50), kBlue);            // the nearer square stays in front
  EXPECT_EQ(Shown(50, 80), RGB(77, 77, 0));   // an edge of the mesh
  EXPECT_EQ(Shown(5, 5), kBackground);
  EXPECT_EQ(drawColorAfter, LX_Color());
}

TEST_F(QuarnDisplayTest, WhatTheFrameBufferStageDrawsIsShownAndStaysUntilTheNextFrame) {
  // Captured by reference: clearing it silences the conduit while it stays enabled, so a new frame
  // would show itself by losing the drawn pixels.
  bool draw = true;
  LambdaConduit conduit(CQuarnDisplayConduit::channel_frame_buffer, [&](CQuarnDisplayPipeline& p) {
    if (!draw) return;
    HDC dc = p.Display().FrameBufferDC();
    ASSERT_NE(dc, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    // The right and bottom edges are exclusive, so x 84 to 95 and y 4 to 15 are filled.
    const RECT r{84, 4, 96, 16};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  });
  conduit.Enable();
  view_->Redraw();
  EXPECT_EQ(Shown(90, 10), RGB(1, 2, 3));
  // Messages and paints do not draw a frame: the pixels stay.
  draw = false;
  const int frames = view_->Display().FrameCount();
  InvalidateRect(view_->Window(), nullptr, TRUE);
  // Lets the pending paint message be handled. The frame count must not move, so the paint copies
  // the existing frame to the window.
  App().Wait(0);
  EXPECT_EQ(view_->Display().FrameCount(), frames);
  EXPECT_EQ(Shown(90, 10), RGB(1, 2, 3));
  view_->Redraw();
  EXPECT_EQ(Shown(90, 10), kBackground);
}

TEST_F(QuarnDisplayTest, ResizingTheViewResizesItsFrame) {
  ASSERT_TRUE(view_->SetSize(64, 48));
  EXPECT_EQ(view_->Display().Width(), 64);
  EXPECT_EQ(view_->Display().Height(), 48);
  // (63, 47) is the last pixel of the new size, so the frame reaches its far corner.
  EXPECT_EQ(Shown(63, 47), kBackground);
}

TEST_F(QuarnDisplayTest, LinesPointsAndLightGlyphsAreDrawnInTheirColours) {
  // constexpr, so that the lambdas below can use them without a capture.
  constexpr COLORREF kLine = RGB(255, 0, 0), kGlyph = RGB(0, 0, 255);
  struct Probe {
    int x, y;
    COLORREF expected;
  };
  struct Case {
    const char* what;
    UINT channel;
    std::function<void(CQuarnDisplayPipeline&)> draw;
    std::vector<Probe> probes;
  };
  // World (x, y) lands on pixel (50 + 10 x, 50 - 10 y); the squares are
  // filled.
  view_->SetDisplayMode(CQuarnView::shaded_display);
  // A line from x -4 to 4 covers columns 10 to 90, and the red square columns 20 to 80. Column 15
  // is therefore free in both line cases, while column 50 shows the line only in the overlay,
  // which draws without regard to depth. Thickness 3 at y -4 fills rows 89 to 91; a point of size
  // 5 at (4, 4) fills columns 88 to 92.
  const Case cases[] = {
      {"a line behind the squares, over them in the overlay", CQuarnDisplayConduit::channel_overlay,
       [](CQuarnDisplayPipeline& p) { EXPECT_TRUE(p.DrawLine({-4, 0, -1}, {4, 0, -1}, kLine)); },
       {{50, 50, kLine}, {15, 50, kLine}, {50, 52, kBlue}, {95, 50, kBackground}}},
      {"the same line in the scene, hidden by the squares", CQuarnDisplayConduit::channel_scene,
       [](CQuarnDisplayPipeline& p) { EXPECT_TRUE(p.DrawLine({-4, 0, -1}, {4, 0, -1}, kLine)); },
       {{50, 50, kBlue}, {15, 50, kLine}}},
      {"a thick line", CQuarnDisplayConduit::channel_overlay,
       [](CQuarnDisplayPipeline& p) { EXPECT_TRUE(p.DrawLine({-4, -4, 0}, {4, -4, 0}, kLine, 3)); },
       {{50, 89, kLine}, {50, 90, kLine}, {50, 91, kLine}, {50, 92, kBackground}, {50, 88, kBackground}}},
      {"a point", CQuarnDisplayConduit::channel_overlay,
       [](CQuarnDisplayPipeline& p) { EXPECT_TRUE(p.DrawPoint({4, 4, 0}, kLine, 5)); },
       {{90, 10, kLine}, {88, 12, kLine}, {92, 8, kLine}, {93, 10, kBackground}, {87, 10, kBackground}}},
      {"a directional light: a ring and an arrow along its direction", CQuarnDisplayConduit::channel_overlay,
       [](CQuarnDisplayPipeline& p) {
         LX_Light light;
         light.SetStyle(LX::world_directional_light);
         // Lands on pixel (50, 8), above the squares. The ring is five pixels round, hitting x 45
         // and 55, and the arrow runs left through x 35. Nothing is drawn at the centre or to the
         // right of the ring.
         light.SetLocation({0, 4.2, 0});
         light.SetDirection({-3, 0, 0});
         EXPECT_TRUE(p.DrawLight(light, kGlyph));
       },
       {{55, 8, kGlyph}, {35, 8, kGlyph}, {50, 8, kBackground}, {65, 8, kBackground}}},
      {"a point light: the ring only", CQuarnDisplayConduit::channel_overlay,
       [](CQuarnDisplayPipeline& p) {
         LX_Light light;
         light.SetStyle(LX::world_point_light);
         light.SetLocation({0, 4.2, 0});
         // The same direction as in the case before, to show that a point light ignores it: x 35
         // stays background.
         light.SetDirection({-3, 0, 0});
         EXPECT_TRUE(p.DrawLight(light, kGlyph));
       },
       {{55, 8, kGlyph}, {45, 8, kGlyph}, {35, 8, kBackground}}},
      {"nothing for points that are not valid", CQuarnDisplayConduit::channel_overlay,
       [](CQuarnDisplayPipeline& p) {
         // A coordinate that is not a number makes the call return false, and the frame stays as
         // the squares left it.
         const double nan = std::nan("");
         EXPECT_FALSE(p.DrawLine({nan, 0, 0}, {4, 0, -1}, kLine));
         EXPECT_FALSE(p.DrawPoint({0, nan, 0}, kLine));
       },
       {{50, 50, kBlue}, {90, 50, kBackground}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Lives for one pass of the loop, so its destructor takes it out before the next case draws.
    LambdaConduit conduit(c.channel, c.draw);
    conduit.Enable();
    view_->Redraw();
    for (const Probe& probe : c.probes)
      EXPECT_EQ(Shown(probe.x, probe.y), probe.expected) << "at " << probe.x << "," << probe.y;
  }
}

TEST_F(QuarnDisplayTest, PointAndCurveObjectsAreDrawnInBothModes) {
  CQuarnObjectAttributes green;
  green.m_color = LX_Color(0, 160, 0);
  green.m_color_source = LX::color_from_object;
  ASSERT_NE(doc_->AddPointObject({4, 4, 0}, &green), nullptr);
  ASSERT_NE(doc_->AddCurveObject(LX_LineCurve({-4, -4, 0}, {4, -4, 0}), &green), nullptr);
  // A line needs two ends apart.
  EXPECT_EQ(doc_->AddCurveObject(LX_LineCurve({1, 1, 1}, {1, 1, 1})), nullptr);
  // The point lands on (90, 10) and the curve on row 90, both clear of the squares, so neither
  // mode can hide them behind a surface.
  for (const auto mode : {CQuarnView::wireframe_display, CQuarnView::shaded_display}) {
    view_->SetDisplayMode(mode);
    view_->Redraw();
    EXPECT_EQ(Shown(90, 10), RGB(0, 160, 0)) << mode;
    EXPECT_EQ(Shown(50, 90), RGB(0, 160, 0)) << mode;
    EXPECT_EQ(Shown(50, 95), kBackground) << mode;
  }
}

TEST_F(QuarnDisplayTest, TheBoundingBoxChannelWidensTheSceneAndTheFramesPlanes) {
  LX_BoundingBox seen;
  double seenFar = 0.0;
  LambdaConduit reads(CQuarnDisplayConduit::channel_scene, [&](CQuarnDisplayPipeline& p) {
    // The bounding-box channel has finished by the time the scene channel runs, so this reads the
    // box as widened by the other conduit.
    seen = p.SceneBoundingBox();
    p.FrameViewport().GetFrustum(nullptr, nullptr, nullptr, nullptr, nullptr, &seenFar);
  });
  LambdaConduit adds(CQuarnDisplayConduit::channel_bounding_box, [](CQuarnDisplayPipeline& p) {
    p.AddToSceneBoundingBox(LX_BoundingBox({-1, -1, -200}, {1, 1, -10}));
    p.AddToSceneBoundingBox(LX_BoundingBox());   // an empty box changes nothing
  });
  reads.Enable();
  view_->Redraw();
  // The two squares alone give this box: x and y from the red one, z from 0 to the blue one's 1.
  EXPECT_EQ(seen.Min(), LX_3dPoint(-3, -3, 0));
  EXPECT_EQ(seen.Max(), LX_3dPoint(3, 3, 1));
  EXPECT_EQ(seenFar, 100.0);
  adds.Enable();
  view_->Redraw();
  EXPECT_EQ(seen.Min(), LX_3dPoint(-3, -3, -200));
  EXPECT_EQ(seen.Max(), LX_3dPoint(3, 3, 1));
  // From z 10 down to z -200 is 210 units, so the far distance of 100 would have cut the added box
  // off.
  EXPECT_GE(seenFar, 210.0);   // the camera at z 10 sees down to z -200
  double viewFar = 0.0;
  view_->ActiveViewport().VP().GetFrustum(nullptr, nullptr, nullptr, nullptr, nullptr, &viewFar);
  // The planes are moved on the frame's viewport; written back to the view, they would stay
  // changed for later frames.
  EXPECT_EQ(viewFar, 100.0);   // the view keeps its own camera
  EXPECT_EQ(Shown(50, 50), kBlue);

  // A perspective view cuts at its near plane unless the scene box holds
  // what lies in front of it.
  ASSERT_TRUE(view_->ActiveViewport().SetVP(
      SquareViewport(LX::perspective_view, {0, 0, 10}, {0, 0, -1}, LX_3dVector::YAxis, 2.5, 5)));
  // Taken out so that the box added by the next conduit is the only one at work.
  adds.Disable();
  constexpr COLORREF kNear = RGB(250, 250, 0);
  LambdaConduit near(CQuarnDisplayConduit::channel_overlay,
                     [](CQuarnDisplayPipeline& p) { p.DrawLine({-0.5, 0, 7}, {0.5, 0, 7}, kNear); });
  LambdaConduit holds(CQuarnDisplayConduit::channel_bounding_box, [](CQuarnDisplayPipeline& p) {
    p.AddToSceneBoundingBox(LX_BoundingBox({-0.5, 0, 7}, {0.5, 0, 7}));
  });
  near.Enable();
  view_->Redraw();
  // The line is three units in front of the camera. The overlay ignores depth, but what lies
  // before the near plane is still cut away.
  EXPECT_NE(Shown(50, 50), kNear);
  holds.Enable();
  view_->Redraw();
  EXPECT_EQ(Shown(50, 50), kNear);
  // Moving the near plane must not alter the projection, so the red square's edge stays at x 80.
  EXPECT_EQ(Shown(80, 50), kRed);   // the squares keep their place on the screen
}

}  // namespace

// ---- Display materials, breps and the per-object channel ----

namespace {

// A square from (-half, -half) to (half, half) in the plane z with texture
// coordinates (0, 0) at its lower left and (1, 1) at its upper right.
LX_Mesh TexturedSquare(double half, double z) {
  LX_Mesh mesh = Square(half, z);
  // Appended in the order of Square's vertices, as texture coordinates are matched to vertices by
  // index.
  mesh.m_T.Append(LX_2fPoint(0, 0));
  mesh.m_T.Append(LX_2fPoint(1, 0));
  mesh.m_T.Append(LX_2fPoint(1, 1));
  mesh.m_T.Append(LX_2fPoint(0, 1));
  return mesh;
}

constexpr COLORREF kLight = RGB(250, 240, 230);
constexpr COLORREF kDark = RGB(30, 40, 50);
constexpr COLORREF kHidden = RGB(0, 200, 0);  // the colour under alpha 0
constexpr COLORREF kPlain = RGB(200, 100, 0);

// An 8 x 8 picture in four quadrants: light at the top left, dark at the
// top right and bottom left, and at the bottom right a colour with alpha 0.
bool WriteChecker(const std::string& path) {
  std::vector<unsigned char> rgba;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool left = x < 4, top = y < 4;
      // Row 0 is the top of the picture. The fourth quadrant gets a distinct colour under its
      // alpha of 0, so a test can tell whether the alpha was respected.
      const COLORREF c = left && top ? kLight : (left || top) ? kDark : kHidden;
      rgba.insert(rgba.end(), {GetRValue(c), GetGValue(c), GetBValue(c),
                               static_cast<unsigned char>(!left && !top ? 0 : 255)});
    }
  }
  // The last argument is the length of a row in bytes, 8 pixels of 4; the writer returns 0 on
  // failure.
  return stbi_write_png(path.c_str(), 8, 8, 4, rgba.data(), 8 * 4) != 0;
}

bool WriteSolid(const std::string& path, int side, COLORREF c) {
  std::vector<unsigned char> rgb;
  for (int i = 0; i < side * side; ++i) rgb.insert(rgb.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
  return stbi_write_png(path.c_str(), side, side, 3, rgb.data(), side * 3) != 0;
}

// What a conduit saw in the per-object channel.
struct SeenObject {
  const CQuarnObject* object;
  int index;
  // False for an object drawn where it stands, true for one drawn through a block; xform has a
  // meaning only when this is true.
  bool hasXform;
  LX_Xform xform;
};

class ObjectChannelConduit : public CQuarnDisplayConduit {
 public:
  // With these two channels subscribed, whatever is not the pre-draw call below is an object call.
  ObjectChannelConduit() : CQuarnDisplayConduit(channel_pre_draw_objects | channel_draw_object) {}
  bool ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel, bool&) override {
    if (channel == channel_pre_draw_objects) {
      ++pre_draws;
      EXPECT_EQ(pipeline.ChannelAttrs()->m_pObject, nullptr);
      return true;
    }
    const CQuarnChannelAttributes* a = pipeline.ChannelAttrs();
    SeenObject seen{a->m_pObject, a->m_nObjectIndex, false, LX_Xform()};
    seen.hasXform = pipeline.GetObjectTransform(a->m_nObjectIndex, seen.xform);
    LX_Xform other;
    // A transform can be had for the object being drawn; asking for the next index must fail.
    EXPECT_FALSE(pipeline.GetObjectTransform(a->m_nObjectIndex + 1, other));
    // Stored by value, because the channel attributes describe the current object and change with
    // the next one.
    objects.push_back(seen);
    return true;
  }
  int pre_draws = 0;
  std::vector<SeenObject> objects;
};

LX_Xform Moved(double x, double y, double z) {
  LX_Xform xform;
  xform.Translation(x, y, z);
  return xform;
}

}  // namespace

TEST_F(QuarnDisplayTest, ATexturedMeshShowsItsBitmapMirroredByTheTextureTransform) {
  const std::string png = Home() + "/checker.png";
  ASSERT_TRUE(WriteChecker(png));
  LX_Xform mirrorU;  // u -> 1 - u
  mirrorU.Scale(-1, 1, 1);
  // The rightmost matrix applies first: u becomes -u, then 1 - u. So 0.25 turns into 0.75, and the
  // square's left half shows the picture's right half.
  mirrorU = Moved(1, 0, 0) * mirrorU;
  struct Case {
    const char* name;
    bool useTexture;
    const LX_Xform* uvXform;
    int mode;
    COLORREF topLeft, topRight, bottomLeft, bottomRight;
  };
  // The square covers the view's -4..4: pixel (30, 30) is at u 0.25, v 0.75.
  const Case cases[] = {
      {"decal", true, nullptr, LX_Texture::decal_texture, kLight, kDark, kDark, kPlain},
      {"mirrored", true, &mirrorU, LX_Texture::decal_texture, kDark, kLight, kPlain, kDark},
      {"replacing", true, nullptr, LX_Texture::modulate_texture, kLight, kDark, kDark, kHidden},
      {"texture off", false, nullptr, LX_Texture::decal_texture, kPlain, kPlain, kPlain, kPlain},
  };
  for (const Case& c : cases) {
    CDisplayPipelineMaterial material;
    material.m_diffuse = LX_Color::FromCOLORREF(kPlain);
    material.m_bitmap_file = win32::ToWindowsPath(png).c_str();
    material.m_bUseTexture = c.useTexture;
    // A decal respects the bitmap's alpha, so its transparent quadrant shows the diffuse colour,
    // and mirroring moves that quadrant to the bottom left. In the modulate case the bitmap's
    // colour appears even where its alpha is 0.
    material.m_texture_mode = c.mode;
    if (c.uvXform != nullptr) material.m_texture_xform = *c.uvXform;
    LambdaConduit conduit(CQuarnDisplayConduit::channel_scene, [&](CQuarnDisplayPipeline& p) {
      EXPECT_TRUE(p.DrawShadedMesh(TexturedSquare(4, 2), &material));
    });
    conduit.Enable();
    view_->SetDisplayMode(CQuarnView::shaded_display);
    view_->Redraw();
    EXPECT_EQ(Shown(30, 30), c.topLeft) << c.name;
    EXPECT_EQ(Shown(70, 30), c.topRight) << c.name;
    EXPECT_EQ(Shown(30, 70), c.bottomLeft) << c.name;
    EXPECT_EQ(Shown(70, 70), c.bottomRight) << c.name;
    EXPECT_EQ(Shown(5, 5), kBackground) << c.name;
  }
}

TEST_F(QuarnDisplayTest, ABitmapThatCannotBeReadDrawsThePlainColourAndAChangedFileIsReadAgain) {
  const std::string folder = Home();
  ASSERT_TRUE(WriteSolid(folder + "/solid.png", 4, kLight));
  {
    FILE* f = std::fopen((folder + "/text.png").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture at all", f);
    std::fclose(f);
  }
  // A picture cut short after its header.
  ASSERT_TRUE(WriteSolid(folder + "/cut.png", 16, kLight));
  // The PNG signature and header chunk take 33 bytes. The 40 that remain give a readable size but
  // no pixel data.
  ASSERT_EQ(::truncate((folder + "/cut.png").c_str(), 40), 0);

  // The conduit captures this material by reference, so changing its file name between redraws
  // changes what the next frame draws.
  CDisplayPipelineMaterial material;
  material.m_diffuse = LX_Color::FromCOLORREF(kPlain);
  material.m_bUseTexture = true;
  LambdaConduit conduit(CQuarnDisplayConduit::channel_scene, [&](CQuarnDisplayPipeline& p) {
    EXPECT_TRUE(p.DrawShadedMesh(TexturedSquare(4, 2), &material));
  });
  conduit.Enable();
  view_->SetDisplayMode(CQuarnView::shaded_display);
  const struct {
    std::string file;
    COLORREF shown;
  } cases[] = {
      {"solid.png", kLight}, {"missing.png", kPlain}, {"text.png", kPlain}, {"cut.png", kPlain}, {"", kPlain},
  };
  for (const auto& c : cases) {
    material.m_bitmap_file = c.file.empty() ? L"" : win32::ToWindowsPath(folder + "/" + c.file).c_str();
    view_->Redraw();
    EXPECT_EQ(Shown(50, 50), c.shown) << c.file;
  }
  // A mesh without texture coordinates takes the plain colour too.
  material.m_bitmap_file = win32::ToWindowsPath(folder + "/solid.png").c_str();
  LambdaConduit plain(CQuarnDisplayConduit::channel_scene, [&](CQuarnDisplayPipeline& p) {
    // Drawn at z 3 over the textured square and covering pixels 45 to 55, without texture
    // coordinates. The centre turns plain while (20, 20) still shows the bitmap.
    EXPECT_TRUE(p.DrawShadedMesh(Square(0.5, 3), &material));
  });
  plain.Enable();
  view_->Redraw();
  EXPECT_EQ(Shown(50, 50), kPlain);
  EXPECT_EQ(Shown(20, 20), kLight);

  // The file is replaced by another picture: the next frame shows it.
  ASSERT_TRUE(WriteSolid(folder + "/solid.png", 8, kDark));
  view_->Redraw();
  EXPECT_EQ(Shown(20, 20), kDark);
}

TEST_F(QuarnDisplayTest, TransparencyBlendsOverTheFrameAndAnInvisibleDrawKeepsTheDepth) {
  // Over the blue square (0, 0, 230) at the centre.
  const struct {
    double transparency;
    COLORREF shown;
    bool depthWritten;
  } cases[] = {
      {0.0, kPlain, true}, {0.5, RGB(100, 50, 115), true}, {1.0, kBlue, false}, {1.7, kBlue, false}, {-1.0, kPlain, true},
  };
  view_->SetDisplayMode(CQuarnView::shaded_display);
  view_->Redraw();
  // The reference for the test below: a smaller depth is nearer, and a mesh at z 2 lies above the
  // blue square at z 1.
  const float blueDepth = view_->Display().Depth(50, 50);
  for (const auto& c : cases) {
    CDisplayPipelineMaterial material;
    material.m_diffuse = LX_Color::FromCOLORREF(kPlain);
    material.m_transparency = c.transparency;
    LambdaConduit conduit(CQuarnDisplayConduit::channel_scene, [&](CQuarnDisplayPipeline& p) {
      EXPECT_TRUE(p.DrawShadedMesh(Square(0.5, 2), &material));
    });
    conduit.Enable();
    view_->Redraw();
    // At 0.5 the channels are (200 + 0) / 2 = 100, (100 + 0) / 2 = 50 and (0 + 230) / 2 = 115. 1.7
    // is treated as 1 and -1 as 0.
    EXPECT_EQ(Shown(50, 50), c.shown) << c.transparency;
    // A fully transparent mesh must leave the depth alone, or it would hide what is drawn behind
    // it later. At 0.5 the depth is still written.
    EXPECT_EQ(view_->Display().Depth(50, 50) < blueDepth, c.depthWritten) << c.transparency;
  }
}

TEST_F(QuarnDisplayTest, TheDisplayMaterialTakesTheFirstBitmapTextureThatIsOn) {
  LX_Material source;
  source.SetDiffuse(LX_Color(10, 20, 30));
  source.SetTransparency(0.25);
  // The first texture is off and the second is a bump map, so the third is the first to qualify.
  // Its file name, mode and transform are the ones expected below.
  LX_Texture off;
  off.m_filename = L"C:\\off.png";
  off.m_bOn = false;
  LX_Texture bump;
  bump.m_filename = L"C:\\bump.png";
  bump.m_type = LX_Texture::bump_texture;
  LX_Texture bitmap;
  bitmap.m_filename = L"C:\\decal.png";
  bitmap.m_mode = LX_Texture::decal_texture;
  bitmap.m_uvw.Scale(-1, 1, 1);
  source.AddTexture(off);
  source.AddTexture(bump);
  source.AddTexture(bitmap);

  CDisplayPipelineMaterial material(source);
  EXPECT_EQ(material.m_diffuse, LX_Color(10, 20, 30));
  EXPECT_DOUBLE_EQ(material.m_transparency, 0.25);
  EXPECT_STREQ(static_cast<const wchar_t*>(material.m_bitmap_file), L"C:\\decal.png");
  EXPECT_EQ(material.m_texture_xform, bitmap.m_uvw);
  EXPECT_EQ(material.m_texture_mode, LX_Texture::decal_texture);
  // Taking over a bitmap does not switch texturing on; the caller sets this flag when it wants the
  // bitmap drawn.
  EXPECT_FALSE(material.m_bUseTexture);

  // Without a bitmap texture the earlier one is forgotten.
  LX_Material plain;
  // False means that no bitmap was found. The file name and transform are cleared as well, so a
  // reused material does not carry the old picture along.
  EXPECT_FALSE(material.SetFromMaterial(plain));
  EXPECT_TRUE(material.m_bitmap_file.IsEmpty());
  EXPECT_TRUE(material.m_texture_xform.IsIdentity());
}

TEST_F(QuarnDisplayTest, BrepsAreDrawnShadedAndAsOutlinesUnderTheModelTransform) {
  // With sides of 2 from (-1, -1) the face covers pixels 40 to 60 each way, exactly over the blue
  // square but one unit nearer.
  LX_Plane plane(LX_3dPoint(-1, -1, 2), LX_3dVector::XAxis, LX_3dVector::YAxis);
  LX_Brep brep;
  ASSERT_GE(brep.AddFace(new LX_PlaneSurface(plane, 2, 2)), 0);
  const COLORREF wire = RGB(250, 0, 250), objectColor = RGB(0, 150, 150);
  CDisplayPipelineMaterial material;
  material.m_diffuse = LX_Color::FromCOLORREF(kPlain);
  view_->SetDisplayMode(CQuarnView::shaded_display);

  // Shaded with a material; moved by (-2, 0, 0) with the object colour.
  LambdaConduit shaded(CQuarnDisplayConduit::channel_scene, [&](CQuarnDisplayPipeline& p) {
    EXPECT_TRUE(p.DrawShadedBrep(brep, &material));
    // With no material given, the brep takes this colour. Colour and transform are pushed here and
    // must each be popped, or they would apply to what is drawn next.
    p.PushObjectColor(LX_Color::FromCOLORREF(objectColor));
    EXPECT_EQ(p.DisplayAttrs()->m_object_color, objectColor);
    // Moved by -2 the face covers columns 20 to 40, so (35, 45) shows the object colour and (55,
    // 45) the unmoved copy.
    p.PushModelTransform(Moved(-2, 0, 0));
    EXPECT_TRUE(p.DrawShadedBrep(brep));
    p.PopModelTransform();
    p.PopObjectColor();
    // With the last pushed colour popped, the attribute reads black again.
    EXPECT_EQ(p.DisplayAttrs()->m_object_color, RGB(0, 0, 0));
    EXPECT_FALSE(p.DrawShadedBrep(LX_Brep()));
  });
  shaded.Enable();
  view_->Redraw();
  EXPECT_EQ(Shown(55, 45), kPlain);
  EXPECT_EQ(Shown(35, 45), objectColor);
  // Left enabled, the shaded faces would fill the inside that the outline test expects to see
  // through.
  shaded.Disable();

  // Outlines only: the edges of the face, not its inside.
  LambdaConduit wires(CQuarnDisplayConduit::channel_scene, [&](CQuarnDisplayPipeline& p) {
    EXPECT_TRUE(p.DrawBrepWires(brep, wire));
    EXPECT_FALSE(p.DrawBrepWires(LX_Brep(), wire));
  });
  wires.Enable();
  view_->Redraw();
  EXPECT_EQ(Shown(50, 40), wire);  // the top edge, y = 1
  EXPECT_EQ(Shown(40, 50), wire);  // the left edge, x = -1
  // The blue square shows through the outline, so no surface was drawn.
  EXPECT_EQ(Shown(50, 50), kBlue);
  EXPECT_EQ(Shown(55, 45), kBlue);
}

TEST_F(QuarnDisplayTest, TheObjectChannelRunsOncePerDrawnObjectWithBlockTransforms) {
  // A block holding a square, a hidden square and a block of one square.
  CQuarnInstanceDefinitionTable& blocks = doc_->InstanceDefinitionTable();
  CQuarnObjectAttributes hidden;
  hidden.SetMode(LX::hidden_object);
  LX_InstanceDefinition innerRecord, outerRecord;
  innerRecord.m_name = L"Inner";
  outerRecord.m_name = L"Outer";
  LX_SimpleArray<const CQuarnObject*> innerObjects, outerObjects;
  innerObjects.Append(doc_->AddMeshObject(Square(0.1, 0)));
  // The redraw below counts six objects, so the ones handed to a definition are no longer drawn on
  // their own, only through a placed block.
  const int inner = blocks.AddInstanceDefinition(innerRecord, innerObjects);
  ASSERT_GE(inner, 0);
  outerObjects.Append(doc_->AddMeshObject(Square(0.2, 0)));
  outerObjects.Append(doc_->AddMeshObject(Square(0.2, 0), &hidden));
  outerObjects.Append(blocks.CreateInstanceObject(inner, Moved(0, 1, 0)));
  const int outer = blocks.AddInstanceDefinition(outerRecord, outerObjects);
  ASSERT_GE(outer, 0);
  const CQuarnInstanceObject* placed = blocks.CreateInstanceObject(outer, Moved(2, 0, 0));
  ASSERT_NE(placed, nullptr);
  // A hidden object outside a block must be left out as well, and must not use up an index.
  doc_->AddMeshObject(Square(0.3, 0), &hidden);
  const CQuarnInstanceDefinition* outerDef = blocks.InstanceDefinition(outer);
  ASSERT_NE(outerDef, nullptr);

  ObjectChannelConduit conduit;
  conduit.Enable();
  for (const auto mode : {CQuarnView::wireframe_display, CQuarnView::shaded_display}) {
    conduit.objects.clear();
    conduit.pre_draws = 0;
    view_->SetDisplayMode(mode);
    view_->Redraw();
    EXPECT_EQ(conduit.pre_draws, 1);
    // The two squares of the fixture, the placed block, then its visible
    // objects: the square and the nested reference, then the nested
    // block's square.
    ASSERT_EQ(conduit.objects.size(), 6u) << mode;
    // The indices count drawn objects without gaps, across top-level objects and block contents
    // alike.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(conduit.objects[std::size_t(i)].index, i);
    const struct {
      const CQuarnObject* object;
      const LX_Xform* xform;
    } expected[] = {
        {nullptr, nullptr},  // red square, checked below
        {nullptr, nullptr},  // blue square
        {placed, nullptr},
        {outerDef->Object(0), &placed->InstanceXform()},
        {outerDef->Object(2), &placed->InstanceXform()},
    };
    // Entries 0 and 1 are the fixture's squares and are checked for having no transform; entry 5
    // needs a combined transform. Object(1) of the outer block is hidden, so Object(0) is followed
    // by Object(2).
    for (int i = 2; i < 5; ++i) {
      const SeenObject& seen = conduit.objects[std::size_t(i)];
      EXPECT_EQ(seen.object, expected[i].object) << i;
      EXPECT_EQ(seen.hasXform, expected[i].xform != nullptr) << i;
      if (expected[i].xform != nullptr) EXPECT_EQ(seen.xform, *expected[i].xform) << i;
    }
    EXPECT_FALSE(conduit.objects[0].hasXform);
    EXPECT_FALSE(conduit.objects[1].hasXform);
    // The inner move applies first and the outer one after it, putting the nested square at (2, 1,
    // 0).
    EXPECT_EQ(conduit.objects[5].xform, Moved(2, 0, 0) * Moved(0, 1, 0));
    EXPECT_TRUE(conduit.objects[5].hasXform);
  }
}

TEST_F(QuarnDisplayTest, TheViewportDrawsShapesPointsAndLinesIntoTheFrameBeingDrawn) {
  CQuarnViewport& vp = view_->ActiveViewport();
  // Outside a frame there is nothing to draw into.
  EXPECT_FALSE(vp.DrawLine({0, 0, 0}, {1, 1, 0}));
  EXPECT_FALSE(vp.DrawActivePoint({0, 0, 0}));

  const COLORREF drawColor = RGB(255, 128, 0), objectColor = RGB(0, 255, 128);
  // A cone with its apex at (-4, 4) and its base, radius 0.5, at z 3 (seen
  // from above: a circle around the apex); a cylinder of radius 1 standing
  // on (3, -3); an active point at (3, 3).
  const LX_Cone cone(LX_Plane(LX_3dPoint(-4, 4, 5), LX_3dVector(0, 0, -1)), 2.0, 0.5);
  const LX_Cylinder cylinder(LX_Circle(LX_Plane(LX_3dPoint(3, -3, 2), LX_3dVector::ZAxis), 1.0), 1.0);
  LambdaConduit conduit(CQuarnDisplayConduit::channel_overlay, [&](CQuarnDisplayPipeline& p) {
    const LX_Color previous = vp.SetDrawColor(LX_Color::FromCOLORREF(drawColor));
    EXPECT_EQ(vp.DrawColor(), LX_Color::FromCOLORREF(drawColor));
    EXPECT_TRUE(vp.DrawCone(cone));
    // A default-made cone or cylinder is not a valid shape: the call returns false and the frame
    // goes on.
    EXPECT_FALSE(vp.DrawCone(LX_Cone()));
    EXPECT_FALSE(vp.DrawCylinder(LX_Cylinder()));
    EXPECT_TRUE(vp.DrawActivePoint({3, 3, 0}));
    // The object colour, while pushed, stands in for the draw colour.
    p.PushObjectColor(LX_Color::FromCOLORREF(objectColor));
    EXPECT_TRUE(vp.DrawCylinder(cylinder));
    p.PopObjectColor();
    // Puts the earlier colour back, so that the change ends with this conduit.
    vp.SetDrawColor(previous);
  });
  conduit.Enable();
  view_->Redraw();
  // The cone: lines meeting at the apex, and a circle five pixels round.
  EXPECT_EQ(Shown(10, 10), drawColor);
  // A circle of radius 5 has about 31 pixels round it. Accepting distances from 4 to 5.5 and
  // asking for 20 leaves room for how the curve is rasterised.
  int rim = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const double d = std::hypot(x - 10.0, y - 10.0);
      if (d >= 4.0 && d <= 5.5 && Shown(x, y) == drawColor) ++rim;
    }
  EXPECT_GE(rim, 20);
  // The centre (3, -3) lands on (80, 80) and the radius is ten pixels, so the top of the rim is at
  // row 70. It takes the pushed colour although the draw colour is still set.
  EXPECT_EQ(Shown(80, 70), objectColor);  // the cylinder's rim at (3, -2)
  // This pixel also lies inside the red square, so it is background only while the view draws in
  // wireframe.
  EXPECT_EQ(Shown(77, 75), kBackground);  // inside it
  EXPECT_EQ(Shown(80, 20), drawColor);    // the active point
  EXPECT_EQ(Shown(85, 25), drawColor);    // its ring
  EXPECT_EQ(Shown(84, 22), kBackground);  // between point and ring
}

TEST_F(QuarnDisplayTest, TheHostsDrawingColoursHaveDefaultsAndFollowTheSettings) {
  CQuarnAppSettings& settings = App().AppSettings();
  const struct {
    const char* name;
    // Pointers to members pair each getter with the field it reads, so one loop can check the
    // default and then the changed value.
    LX_Color (CQuarnAppSettings::*get)() const;
    LX_Color CQuarnAppearanceSettings::*field;
    LX_Color fresh;
  } cases[] = {
      {"feedback", &CQuarnAppSettings::FeedbackColor, &CQuarnAppearanceSettings::m_feedback_color, {0, 0, 0}},
      {"tracking", &CQuarnAppSettings::TrackingColor, &CQuarnAppearanceSettings::m_tracking_color, {255, 255, 255}},
      {"grid x", &CQuarnAppSettings::GridXAxisColor, &CQuarnAppearanceSettings::m_grid_x_axis_color, {150, 75, 75}},
      {"grid y", &CQuarnAppSettings::GridYAxisColor, &CQuarnAppearanceSettings::m_grid_y_axis_color, {75, 150, 75}},
      {"grid z", &CQuarnAppSettings::GridZAxisColor, &CQuarnAppearanceSettings::m_grid_z_axis_color, {0, 0, 150}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ((settings.*c.get)(), c.fresh) << c.name;
    // The settings are read and written as a whole; changing one field of a copy keeps the others
    // as they were.
    CQuarnAppearanceSettings changed = settings.AppearanceSettings();
    changed.*c.field = LX_Color(1, 2, 3, 200);
    settings.SetAppearanceSettings(changed);
    // Drawn colours carry no alpha.
    EXPECT_EQ((settings.*c.get)(), LX_Color(1, 2, 3)) << c.name;
  }
  EXPECT_EQ(settings.LockedObjectColor(false), LX_Color(105, 105, 105));
  EXPECT_EQ(settings.LockedObjectColor(true), LX_Color(120, 120, 120));
  EXPECT_EQ(settings.SelectedObjectColor(false), LX_Color(255, 255, 0));
  EXPECT_EQ(settings.SelectedObjectColor(true), LX_Color(255, 200, 0));

  // The active layer's colour while a document is open.
  CQuarnLayerTable& layers = doc_->LayerTable();
  LX_Layer layer;
  layer.SetLayerName(L"Decals");
  layer.SetColor(LX_Color(10, 200, 30));
  const int index = layers.AddLayer(layer);
  ASSERT_GE(index, 0);
  // Adding a layer does not make it current, and the colour asked for next is the current layer's.
  ASSERT_TRUE(layers.SetCurrentLayerIndex(index));
  EXPECT_EQ(settings.ActiveLayerColor(), LX_Color(10, 200, 30));
  // Comes last because neither doc_ nor the layer table may be used once the document is closed.
  // The colour then falls back to black.
  App().CloseDocument();
  EXPECT_EQ(settings.ActiveLayerColor(), LX_Color(0, 0, 0));
}
