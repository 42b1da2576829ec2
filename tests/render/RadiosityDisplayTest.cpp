// The radiosity solution in the viewport: the engine's triangles collected
// into a false-colour mesh in model units, the conduit's channels in real
// frames of the views, and a scripted radiosity run seen in the
// Perspective view at its third display update.
#include <QuarnSdk.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "VantorTest.h"
#include "render/RadiosityRenderStep.h"
#include "render/RadiosityState.h"
#include "render/VantorOxDoc.h"
#include "render/VantorRadiosityDisplay.h"

namespace {

// Wires are found by exact comparison with this colour, so a frame that blended them with the mesh
// behind would count none.
constexpr COLORREF kWire = RGB(77, 77, 0);

// Each test gets a new document of its own, but the radiosity switches are static or global and
// outlive it. A test builds its display or conduit on OxDoc(), runs passes through it and then
// counts pixels in the views.
class RadiosityDisplayTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
  }
  void TearDown() override {
    // These two outlive the fixture, so they are reset here, which also covers a test that left
    // early at a failed ASSERT.
    COx3Doc::SetRadiositySynchronous(false);
    RenderInProgress = false;
    VantorTest::TearDown();
  }
  static CVantorOxDoc* OxDoc() { return Photometric()->OxDoc(); }
  // The whole settings struct is read, changed in one member and written back, so the tolerances
  // stay as the document had them.
  void SetUnits(LX::unit_system units) {
    LX_ModelUnitsAndTolerances u = doc->Properties().UnitsAndTolerances();
    u.m_unit_system = units;
    doc->Properties().SetUnitsAndTolerances(u);
  }
  // Compares with the name of the view's active viewport and gives nullptr when none matches.
  // Callers use the result unchecked, so the name must be one that a new document has.
  CQuarnView* View(const wchar_t* name) const {
    LX_SimpleArray<CQuarnView*> views;
    doc->GetViewList(views);
    for (CQuarnView* view : views)
      if (std::wstring(view->ActiveViewport().Name()) == name) return view;
    return nullptr;
  }
  // One green triangle in the Top view's middle, in metres.
  static void OnePass(CVantorOx3RadiosityDisplay& display) {
    // A failed ASSERT here leaves only this helper; the calling test runs on. The first nine
    // numbers are three corners, the other nine a red, green and blue for each corner.
    ASSERT_EQ(display.BeginDisplay(), 1);
    display.AddTriangle(-0.2, -0.2, 0, 0.2, -0.2, 0, 0, 0.2, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0);
    ASSERT_EQ(display.EndDisplay(), 1);
  }
  static int Count(const CQuarnDisplay& display, COLORREF color) {
    int n = 0;
    for (int y = 0; y < display.Height(); ++y)
      for (int x = 0; x < display.Width(); ++x) n += display.Pixel(x, y) == color;
    return n;
  }
  CQuarnDoc* doc = nullptr;
};

TEST_F(RadiosityDisplayTest, TrianglesAreScaledToModelUnits) {
  struct Case {
    const char* name;
    LX::unit_system units;
    double scale;
  };
  // The engine hands over metres, so the scale is model units per metre: 1 / 0.0254, about 39.37,
  // for inches. A document without units is treated like millimetres.
  const Case cases[] = {
      {"metres", LX::meters, 1.0},
      {"millimetres", LX::millimeters, 1000.0},
      {"inches", LX::inches, 1.0 / 0.0254},
      {"no units: millimetres", LX::no_unit_system, 1000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUnits(c.units);
    CVantorOx3RadiosityDisplay display(OxDoc());
    // The tolerance grows with the scale: 0.001 is allowed at 1000, but one millionth at 1.
    EXPECT_NEAR(display.Scale(), c.scale, c.scale * 1e-6);
    ASSERT_EQ(display.BeginDisplay(), 1);
    EXPECT_TRUE(display.IsBuilding());
    // The last corner's blue of 0.5 is half of 255, that is 127.5, and is expected below as 128.
    // The 9 is that corner's z, so in millimetres it must arrive as 9000.
    ASSERT_EQ(display.AddTriangle(1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 0, 0, 0, 1, 0, 0, 0, 0.5f), 1);
    ASSERT_EQ(display.AddTriangle(0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1), 1);
    ASSERT_EQ(display.EndDisplay(), 1);
    EXPECT_FALSE(display.IsBuilding());
    const LX_Mesh& mesh = display.Mesh();
    ASSERT_EQ(mesh.VertexCount(), 6);
    ASSERT_EQ(mesh.FaceCount(), 2);
    EXPECT_NEAR(mesh.m_V[0].x, 1 * c.scale, 1e-3 * c.scale);
    EXPECT_NEAR(mesh.m_V[2].z, 9 * c.scale, 1e-3 * c.scale);
    // Triangles share no vertices, so face f owns 3f to 3f + 2. The second face reads 3, 4, 5, 5:
    // a mesh face has four corners, and a triangle repeats its third.
    for (int f = 0; f < 2; ++f) {
      const LX_MeshFace& face = mesh.m_F[f];
      EXPECT_EQ(face.vi[0], 3 * f);
      EXPECT_EQ(face.vi[1], 3 * f + 1);
      EXPECT_EQ(face.vi[2], 3 * f + 2);
      EXPECT_EQ(face.vi[3], 3 * f + 2);
    }
    ASSERT_TRUE(mesh.HasVertexColors());
    EXPECT_EQ(mesh.m_C[0].ToCOLORREF(), RGB(255, 0, 0));
    EXPECT_EQ(mesh.m_C[2].Blue(), 128);
  }
}

TEST_F(RadiosityDisplayTest, EachPassStartsFromNothing) {
  CVantorOx3RadiosityDisplay display(OxDoc());
  OnePass(display);
  EXPECT_EQ(display.Mesh().FaceCount(), 1);
  // No triangle is added in this second pass, so whatever the mesh still held would be left from
  // the first. The pass count goes on to 2 even though the pass is empty.
  ASSERT_EQ(display.BeginDisplay(), 1);
  ASSERT_EQ(display.EndDisplay(), 1);
  EXPECT_EQ(display.Mesh().FaceCount(), 0);
  EXPECT_EQ(display.Mesh().VertexCount(), 0);
  EXPECT_EQ(display.PassCount(), 2);
}

// The conduit's channels in real frames: only the processed view shows the
// mesh, never while a pass is half done, a wireframe view is drawn shaded
// for it, and the wires come with "Show mesh".
TEST_F(RadiosityDisplayTest, TheConduitDrawsTheMeshInTheProcessedViewOnly) {
  // At a scale of 1 the triangle is 0.4 units wide in the view; in millimetres it would be 400.
  SetUnits(LX::meters);
  CQuarnView* top = View(L"Top");
  CQuarnView* front = View(L"Front");
  ASSERT_TRUE(top->SetSize(120, 90));
  ASSERT_TRUE(front->SetSize(120, 90));
  CVantorRadiosityDisplayConduit conduit(OxDoc(), top);
  ASSERT_TRUE(conduit.Enable());
  const COLORREF green = RGB(0, 255, 0);

  struct Case {
    const char* name;
    bool building, wires, shaded;
    bool mesh, wireColor;
  };
  const Case cases[] = {
      {"shaded, colours only", false, false, true, true, false},
      {"wireframe view asks for shading", false, false, false, true, false},
      {"with the mesh shown", false, true, true, true, true},
      {"while a pass is built", true, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a finished pass with one triangle. The building case then opens
    // another and keeps it open through both redraws; it is closed at the end of the loop so that
    // the next OnePass finds no pass open.
    OnePass(conduit.DisplayObject());
    if (c.building) ASSERT_EQ(conduit.DisplayObject().BeginDisplay(), 1);
    // The conduit already exists when the flag changes, so it has to follow the document's current
    // value at each redraw.
    OxDoc()->m_bRadiosityWireframe = c.wires;
    top->SetDisplayMode(c.shaded ? CQuarnView::shaded_display : CQuarnView::wireframe_display);
    top->Redraw();
    front->Redraw();
    // Both sides are truth values, so the check works in both directions: a case without the mesh
    // may have at most 100 green pixels. Thresholds keep it independent of how edges are
    // rasterized.
    EXPECT_EQ(Count(top->Display(), green) > 100, c.mesh);
    EXPECT_EQ(Count(top->Display(), kWire) > 10, c.wireColor);
    EXPECT_EQ(Count(front->Display(), green), 0);
    if (c.building) ASSERT_EQ(conduit.DisplayObject().EndDisplay(), 1);
  }

  // An empty pass draws nothing.
  ASSERT_EQ(conduit.DisplayObject().BeginDisplay(), 1);
  ASSERT_EQ(conduit.DisplayObject().EndDisplay(), 1);
  top->Redraw();
  EXPECT_EQ(Count(top->Display(), green), 0);
  // TearDown above does not reset this flag, so the test does it.
  OxDoc()->m_bRadiosityWireframe = false;
}

TEST_F(RadiosityDisplayTest, FrameSetUpClearsFalseColoursAndStopsTheChannel) {
  CQuarnView* top = View(L"Top");
  CVantorRadiosityDisplayConduit conduit(OxDoc(), top);
  CQuarnDisplayPipeline pipeline(*top, top->Display());
  // Switched on first, so that finding it off afterwards proves that the channel cleared it.
  pipeline.DisplayAttrs()->m_false_colors = true;
  bool terminate = false;
  // The stop travels through the terminate argument; the return value stays true, as it does for
  // the channels that do not stop.
  EXPECT_TRUE(conduit.ExecuteChannel(pipeline, CQuarnDisplayConduit::channel_frame_setup, terminate));
  EXPECT_TRUE(terminate);
  EXPECT_FALSE(pipeline.DisplayAttrs()->m_false_colors);
  // Other channels leave everything alone; the draw colour is the
  // pipeline's after the scene channel too.
  OnePass(conduit.DisplayObject());
  // A finished pass and the wire flag give the channels something to draw, which puts the check of
  // the draw colour to work.
  OxDoc()->m_bRadiosityWireframe = true;
  const LX_Color drawColor(1, 2, 3);
  pipeline.SetDrawColor(drawColor);
  for (const UINT channel : {0x400u, 0x1000u, 0x200u}) {
    terminate = false;
    EXPECT_TRUE(conduit.ExecuteChannel(pipeline, channel, terminate));
    EXPECT_FALSE(terminate);
    EXPECT_EQ(pipeline.DrawColor(), drawColor);
  }
  OxDoc()->m_bRadiosityWireframe = false;
}

// A scripted radiosity run of a lit floor: the Perspective view at the
// third display update shows the solution's colours, brighter under the
// spot, with the wires when "Show mesh" is on; the Top view shows no mesh;
// the conduit is gone after the run.
TEST_F(RadiosityDisplayTest, ARadiosityRunShowsItsSolutionInThePerspectiveView) {
  // The run has to be complete when ExecuteCommand returns, because the captured frames are
  // examined right after it.
  COx3Doc::SetRadiositySynchronous(true);
  ASSERT_TRUE(Host().SetDefaultRenderApp(Photometric()->PlugInID()));
  ASSERT_TRUE(Host().RunScript(L"_Units Meters "
                               L"_Plane Name=Floor -6,-6,0 6,6,0 "
                               L"_SpotLight Name=Spot Angle=30 Watts=200 3,3,6 3,3,0 "
                               L"_SetView View=Perspective Camera=0,-14,9 Target=0,0,0 Lens=35 Size=160,120 _Enter",
                               0));
  CQuarnView* perspective = View(L"Perspective");
  CQuarnView* top = View(L"Top");
  perspective->SetDisplayMode(CQuarnView::shaded_display);
  ASSERT_TRUE(doc->SetActiveView(perspective));
  ASSERT_EQ(Host().ExecuteCommand(L"_VantorSetRadiosityMode"), CQuarnCommand::success);
  // Eight steps leave the run room to reach the third display pass, the one that Capture waits
  // for.
  OxDoc()->SetRadiositySteps(8);
  OxDoc()->SetStep(1);

  // A conduit of the test's own copies the finished frames of both views
  // at the third display pass of the solution.
  class Capture : public CQuarnDisplayConduit {
   public:
    Capture() : CQuarnDisplayConduit(channel_frame_buffer) {}
    bool ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT, bool&) override {
      // The radiosity conduit is looked up at each frame because it exists just for the run.
      // Frames of views other than the two watched ones still set sawConduit but are not copied.
      for (CQuarnDisplayConduit* c : EnabledConduits())
        if (auto* radiosity = dynamic_cast<CVantorRadiosityDisplayConduit*>(c)) {
          sawConduit = true;
          std::vector<COLORREF>* frame = &pipeline.View() == other ? &otherPixels
                                         : &pipeline.View() == view ? &pixels : nullptr;
          // The empty() test keeps the first frame drawn at pass 3; a later redraw during the same
          // pass does not replace it.
          if (frame != nullptr && radiosity->DisplayObject().PassCount() == 3 && frame->empty())
            *frame = Frame(pipeline.Display());
        }
      return true;
    }
    // Pixels are stored row by row, so (x, y) is at y * width + x, which the luma lookup below
    // relies on.
    static std::vector<COLORREF> Frame(const CQuarnDisplay& d) {
      std::vector<COLORREF> frame;
      for (int y = 0; y < d.Height(); ++y)
        for (int x = 0; x < d.Width(); ++x) frame.push_back(d.Pixel(x, y));
      return frame;
    }
    CQuarnView* view = nullptr;
    CQuarnView* other = nullptr;
    std::vector<COLORREF> pixels, otherPixels;
    bool sawConduit = false;
  };

  for (const bool showMesh : {false, true}) {
    SCOPED_TRACE(showMesh ? "Show mesh" : "colours only");
    OxDoc()->m_bRadiosityWireframe = showMesh;
    // The scene translated again, so the run calculates anew.
    Photometric()->SetAllDirty(true);
    // A new object for each round starts with empty vectors; with the old ones, empty() would
    // block the second copy.
    Capture capture;
    capture.view = perspective;
    capture.other = top;
    ASSERT_TRUE(capture.Enable());
    // Top is drawn afresh to give the reference frame. The later comparison also fails if Top was
    // not redrawn at pass 3, since otherPixels would then be empty.
    top->Redraw();
    const std::vector<COLORREF> topBefore = Capture::Frame(top->Display());
    ASSERT_EQ(Host().ExecuteCommand(L"-_VantorRadiosity"), CQuarnCommand::success) << History();
    capture.Disable();
    ASSERT_TRUE(capture.sawConduit);
    // Has to hold before luma indexes the vector: 19200 pixels at the size given to SetView.
    ASSERT_EQ(capture.pixels.size(), 160u * 120u);
    // Under the spot (image right of the middle, lower half) against the
    // floor's far left corner.
    auto luma = [&](int x, int y) {
      const COLORREF c = capture.pixels[size_t(y) * 160 + size_t(x)];
      return 0.3 * GetRValue(c) + 0.59 * GetGValue(c) + 0.11 * GetBValue(c);
    };
    int wires = 0;
    for (const COLORREF c : capture.pixels) wires += c == kWire;
    EXPECT_EQ(wires > 0, showMesh) << wires;
    double spot = 0, corner = 0;
    // Five neighbouring pixels are summed at each place, x from 103 to 107 and from 28 to 32, so
    // one odd pixel decides little. Both sums have five terms, so their ratio equals that of the
    // averages.
    for (int d = -2; d <= 2; ++d) {
      spot += luma(105 + d, 70);
      corner += luma(30 + d, 52);
    }
    EXPECT_GT(spot, corner * 1.5) << spot << " " << corner;
    EXPECT_TRUE(capture.otherPixels == topBefore);
    for (CQuarnDisplayConduit* c : CQuarnDisplayConduit::EnabledConduits())
      EXPECT_EQ(dynamic_cast<CVantorRadiosityDisplayConduit*>(c), nullptr);
  }
}

}  // namespace

namespace {

// Ticking "Show mesh" in the radiosity dialog switches the display to the
// mesh and draws the view again at once.
TEST_F(RadiosityDisplayTest, ShowMeshInTheDialogDrawsTheWiresAtOnce) {
  COx3Doc::SetRadiositySynchronous(true);
  ASSERT_TRUE(Host().SetDefaultRenderApp(Photometric()->PlugInID()));
  ASSERT_TRUE(Host().RunScript(L"_Units Meters _Plane Name=Floor -6,-6,0 6,6,0 "
                               L"_SpotLight Name=Spot Angle=30 Watts=200 3,3,6 3,3,0 "
                               L"_SetView View=Perspective Camera=0,-14,9 Target=0,0,0 Lens=35 Size=160,120 _Enter",
                               0));
  CQuarnView* perspective = View(L"Perspective");
  perspective->SetDisplayMode(CQuarnView::shaded_display);
  ASSERT_TRUE(doc->SetActiveView(perspective));
  ASSERT_EQ(Host().ExecuteCommand(L"_VantorSetRadiosityMode"), CQuarnCommand::success);
  OxDoc()->SetRadiositySteps(4);
  OxDoc()->m_bRadiosityWireframe = false;
  // None of these can be a real result, so a callback that did not run, or found no radiosity
  // conduit for the mode, fails the checks.
  int modeBefore = -1, modeAfter = -1, wiresBefore = -1, wiresAfter = -1;
  auto look = [&](int& mode, int& wires) {
    for (CQuarnDisplayConduit* c : CQuarnDisplayConduit::EnabledConduits())
      if (auto* radiosity = dynamic_cast<CVantorRadiosityDisplayConduit*>(c))
        mode = radiosity->DisplayObject().DisplayMode();
    wires = Count(perspective->Display(), kWire);
  };
  // Queued before the command, which opens the dialog and returns after it closes. The steps run
  // in order, so the second look sees the view straight after the tick, with no redraw asked for
  // by the test.
  headless::ScriptedUser::QueueDialog(headless::DialogScript::ForTemplate(173)
                                          .Call([&](HWND) { look(modeBefore, wiresBefore); })
                                          .Check(1150, 1)
                                          .Call([&](HWND) { look(modeAfter, wiresAfter); })
                                          .Click(IDCANCEL));
  Host().ExecuteCommand(L"_VantorRadiosity");
  // Mode 1 is the display without wires and mode 0 the one with them; the tick has to change the
  // running conduit as well as the document's flag.
  EXPECT_EQ(modeBefore, 1);
  EXPECT_EQ(wiresBefore, 0);
  EXPECT_EQ(modeAfter, 0);
  EXPECT_GT(wiresAfter, 0);
  EXPECT_TRUE(OxDoc()->m_bRadiosityWireframe);
  OxDoc()->m_bRadiosityWireframe = false;
}

}  // namespace
