// The viewport display: frames drawn into a view's frame buffer and shown
// in its window, the conduits' channels, and the pipeline's drawing.
#include <win32/gdi.h>

#include <cmath>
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
  a.vi[0] = 0, a.vi[1] = 1, a.vi[2] = a.vi[3] = 2;
  b.vi[0] = 0, b.vi[1] = 2, b.vi[2] = b.vi[3] = 3;
  mesh.m_F.Append(a);
  mesh.m_F.Append(b);
  return mesh;
}

// Records the channels it is called for; terminates in one of them.
class RecordingConduit : public CQuarnDisplayConduit {
 public:
  RecordingConduit(char name, UINT mask, std::string& log, UINT terminateIn = 0)
      : CQuarnDisplayConduit(mask), m_name(name), m_log(log), m_terminate_in(terminateIn) {}
  bool ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel, bool& terminate) override {
    if (channel == channel_frame_setup || channel == channel_scene || channel == channel_frame_buffer) {
      m_log += m_name;
      m_log += channel == channel_frame_setup ? "1" : channel == channel_scene ? "2" : "3";
      m_log += ' ';
    }
    saw_display = saw_display || Display() == &pipeline.Display();
    terminate = channel == m_terminate_in;
    return true;
  }
  bool saw_display = false;

 private:
  char m_name;
  std::string& m_log;
  UINT m_terminate_in;
};

// Runs a function in one channel.
class LambdaConduit : public CQuarnDisplayConduit {
 public:
  using Body = std::function<void(CQuarnDisplayPipeline&)>;
  LambdaConduit(UINT channel, Body body) : CQuarnDisplayConduit(channel), m_channel(channel), m_body(std::move(body)) {}
  bool ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel, bool&) override {
    if (channel == m_channel) m_body(pipeline);
    return true;
  }

 private:
  UINT m_channel;
  Body m_body;
};

constexpr COLORREF kBackground = RGB(100, 110, 120);
constexpr COLORREF kRed = RGB(220, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 230);

// A 100 x 100 view looking straight down on x, y in -5..5: one pixel is a
// tenth of a unit, (0, 0) lands at pixel (50, 50). A red square (-3..3) at
// z = 0 and a blue one (-1..1) nearer the camera at z = 1.
class QuarnDisplayTest : public QuarnTest {
 protected:
  void SetUp() override {
    QuarnTest::SetUp();
    CQuarnAppearanceSettings appearance = App().AppSettings().AppearanceSettings();
    appearance.m_viewport_background_color = LX_Color::FromCOLORREF(kBackground);
    App().AppSettings().SetAppearanceSettings(appearance);
    doc_ = App().NewDocument();
    ASSERT_NE(doc_, nullptr);
    view_ = doc_->FindView(L"Top");
    ASSERT_NE(view_, nullptr);
    LX_Viewport vp;
    vp.SetProjection(LX::parallel_view);
    vp.SetCameraLocation({0, 0, 10});
    vp.SetCameraDirection({0, 0, -1});
    vp.SetCameraUp(LX_3dVector::YAxis);
    vp.SetFrustum(-5, 5, -5, 5, 1, 100);
    vp.SetScreenPort(0, 100, 100, 0);
    ASSERT_TRUE(view_->ActiveViewport().SetVP(vp));
    AddSquare(3, 0, kRed);
    AddSquare(1, 1, kBlue);
  }

  void AddSquare(double half, double z, COLORREF color) {
    CQuarnObjectAttributes attributes;
    attributes.m_color = LX_Color::FromCOLORREF(color);
    attributes.m_color_source = LX::color_from_object;
    ASSERT_NE(doc_->AddMeshObject(Square(half, z), &attributes), nullptr);
  }

  COLORREF Shown(int x, int y) const { return win32::ReadSurfacePixel(view_->Window(), x, y); }

  CQuarnDoc* doc_ = nullptr;
  CQuarnView* view_ = nullptr;
};

TEST_F(QuarnDisplayTest, ObjectsAreDrawnInBothDisplayModes) {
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
    EXPECT_EQ(view_->Display().Pixel(c.x, c.y), c.expected);
  }
}

TEST_F(QuarnDisplayTest, ChannelsRunInOrderAndConduitsInEnableOrderUntilOneTerminates) {
  std::string log;
  RecordingConduit a('A', 0x1300, log), b('B', 0x200, log, 0x200), c('C', CQuarnDisplayConduit::channel_all, log);
  RecordingConduit off('D', CQuarnDisplayConduit::channel_all, log);
  EXPECT_FALSE(a.IsEnabled());
  a.Enable(), b.Enable(), c.Enable(), off.Enable();
  EXPECT_TRUE(off.Disable());
  EXPECT_FALSE(off.IsEnabled());
  view_->Redraw();
  EXPECT_EQ(log, "A1 C1 A2 B2 A3 C3 ");
  EXPECT_TRUE(a.saw_display && b.saw_display && c.saw_display);
  EXPECT_EQ(a.Display(), nullptr);

  // Enabling again keeps the place; disabling and enabling moves to the end.
  log.clear();
  a.Enable();
  b.Disable();
  b.Enable();
  view_->Redraw();
  EXPECT_EQ(log, "A1 C1 A2 C2 B2 A3 C3 ");
  log.clear();
  a.Disable();
  a.Enable();
  view_->Redraw();
  EXPECT_EQ(log, "C1 A1 C2 B2 C3 A3 ");
}

TEST_F(QuarnDisplayTest, ADestroyedConduitIsNoLongerRun) {
  std::string log;
  {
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
      EXPECT_TRUE(p.FillTransparentRect(2, 3, 10, 4, LX_Color::FromCOLORREF(fill), c.transparency));
      // Clipped at the frame's edges; an empty one draws nothing.
      EXPECT_TRUE(p.FillTransparentRect(-5, 90, 8, 50, LX_Color::FromCOLORREF(fill), c.transparency));
      EXPECT_TRUE(p.FillTransparentRect(60, 3, 0, 4, LX_Color::FromCOLORREF(fill), 0));
    });
    conduit.Enable();
    view_->Redraw();
    EXPECT_EQ(Shown(2, 3), c.inside) << c.transparency;
    EXPECT_EQ(Shown(11, 6), c.inside) << c.transparency;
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
      seen.push_back(p.SupportsShading());
      p.RequireShading();
    });
    conduit.Enable();
    view_->SetDisplayMode(c.mode);
    seen.clear();
    view_->Redraw();
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(Shown(50, 50), kBlue);
    EXPECT_EQ(view_->DisplayMode(), c.mode);
  }
}

TEST_F(QuarnDisplayTest, AFalseColourMeshCoversTheSurfaceItLiesOnAndWiresGoOnTop) {
  view_->SetDisplayMode(CQuarnView::shaded_display);
  LX_Mesh mesh = Square(3, 0);
  for (int i = 0; i < 4; ++i) mesh.m_C.Append(LX_Color(0, 200, 0));
  LX_Color drawColorAfter;
  LambdaConduit conduit(CQuarnDisplayConduit::channel_scene, [&](CQuarnDisplayPipeline& p) {
    p.DisplayAttrs()->m_material.SetVertexColors(mesh.m_C);
    p.DisplayAttrs()->m_false_colors = true;
    EXPECT_TRUE(p.DrawFalseColorMesh(mesh));
    const LX_Color old = p.SetDrawColor(LX_Color(77, 77, 0));
    EXPECT_TRUE(p.DrawMeshWires(mesh));
    p.SetDrawColor(old);
    drawColorAfter = p.DrawColor();
    EXPECT_EQ(p.Display().DrawnFlag(), 1);
  });
  conduit.Enable();
  view_->Redraw();
  EXPECT_EQ(Shown(30, 50), RGB(0, 200, 0));   // over the red square, at its depth
  EXPECT_EQ(Shown(50, 50), kBlue);            // the nearer square stays in front
  EXPECT_EQ(Shown(50, 80), RGB(77, 77, 0));   // an edge of the mesh
  EXPECT_EQ(Shown(5, 5), kBackground);
  EXPECT_EQ(drawColorAfter, LX_Color());
}

TEST_F(QuarnDisplayTest, WhatTheFrameBufferStageDrawsIsShownAndStaysUntilTheNextFrame) {
  bool draw = true;
  LambdaConduit conduit(CQuarnDisplayConduit::channel_frame_buffer, [&](CQuarnDisplayPipeline& p) {
    if (!draw) return;
    HDC dc = p.Display().FrameBufferDC();
    ASSERT_NE(dc, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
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
  EXPECT_EQ(Shown(63, 47), kBackground);
}

TEST_F(QuarnDisplayTest, LinesPointsAndLightGlyphsAreDrawnInTheirColours) {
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
         light.SetDirection({-3, 0, 0});
         EXPECT_TRUE(p.DrawLight(light, kGlyph));
       },
       {{55, 8, kGlyph}, {45, 8, kGlyph}, {35, 8, kBackground}}},
      {"nothing for points that are not valid", CQuarnDisplayConduit::channel_overlay,
       [](CQuarnDisplayPipeline& p) {
         const double nan = std::nan("");
         EXPECT_FALSE(p.DrawLine({nan, 0, 0}, {4, 0, -1}, kLine));
         EXPECT_FALSE(p.DrawPoint({0, nan, 0}, kLine));
       },
       {{50, 50, kBlue}, {90, 50, kBackground}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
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
    seen = p.SceneBoundingBox();
    p.FrameViewport().GetFrustum(nullptr, nullptr, nullptr, nullptr, nullptr, &seenFar);
  });
  LambdaConduit adds(CQuarnDisplayConduit::channel_bounding_box, [](CQuarnDisplayPipeline& p) {
    p.AddToSceneBoundingBox(LX_BoundingBox({-1, -1, -200}, {1, 1, -10}));
    p.AddToSceneBoundingBox(LX_BoundingBox());   // an empty box changes nothing
  });
  reads.Enable();
  view_->Redraw();
  EXPECT_EQ(seen.Min(), LX_3dPoint(-3, -3, 0));
  EXPECT_EQ(seen.Max(), LX_3dPoint(3, 3, 1));
  EXPECT_EQ(seenFar, 100.0);
  adds.Enable();
  view_->Redraw();
  EXPECT_EQ(seen.Min(), LX_3dPoint(-3, -3, -200));
  EXPECT_EQ(seen.Max(), LX_3dPoint(3, 3, 1));
  EXPECT_GE(seenFar, 210.0);   // the camera at z 10 sees down to z -200
  double viewFar = 0.0;
  view_->ActiveViewport().VP().GetFrustum(nullptr, nullptr, nullptr, nullptr, nullptr, &viewFar);
  EXPECT_EQ(viewFar, 100.0);   // the view keeps its own camera
  EXPECT_EQ(Shown(50, 50), kBlue);

  // A perspective view cuts at its near plane unless the scene box holds
  // what lies in front of it.
  LX_Viewport vp;
  vp.SetProjection(LX::perspective_view);
  vp.SetCameraLocation({0, 0, 10});
  vp.SetCameraDirection({0, 0, -1});
  vp.SetCameraUp(LX_3dVector::YAxis);
  vp.SetFrustum(-2.5, 2.5, -2.5, 2.5, 5, 100);
  vp.SetScreenPort(0, 100, 100, 0);
  ASSERT_TRUE(view_->ActiveViewport().SetVP(vp));
  adds.Disable();
  constexpr COLORREF kNear = RGB(250, 250, 0);
  LambdaConduit near(CQuarnDisplayConduit::channel_overlay,
                     [](CQuarnDisplayPipeline& p) { p.DrawLine({-0.5, 0, 7}, {0.5, 0, 7}, kNear); });
  LambdaConduit holds(CQuarnDisplayConduit::channel_bounding_box, [](CQuarnDisplayPipeline& p) {
    p.AddToSceneBoundingBox(LX_BoundingBox({-0.5, 0, 7}, {0.5, 0, 7}));
  });
  near.Enable();
  view_->Redraw();
  EXPECT_NE(Shown(50, 50), kNear);
  holds.Enable();
  view_->Redraw();
  EXPECT_EQ(Shown(50, 50), kNear);
  EXPECT_EQ(Shown(80, 50), kRed);   // the squares keep their place on the screen
}

}  // namespace
