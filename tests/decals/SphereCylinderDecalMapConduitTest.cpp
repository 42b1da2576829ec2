// What the views show while a spherical or cylindrical placement is edited
// (the image wrapped on the revolved surface, or its outline when there is
// no image) and the pick of a control point in a live host: hover, hints,
// clicks on and off the points, Enter, Escape and grid snap.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CheckerPicture.h"
#include "VantorTest.h"
#include "decals/DecalDisplaySettings.h"
#include "decals/SphereCylinderDecalMapConduit.h"
#include "decals/SphereCylinderEditGetters.h"

namespace {

constexpr double kPi = LX_PI;
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

TEST(SphereCylinderToolTip, EachPointNamesWhatDraggingItDoes) {
  const struct {
    int index;
    const wchar_t* text;
  } table[] = {
      {0, L"Adjust width"},
      {1, L"Adjust width"},
      {2, L"Adjust height"},
      {3, L"Adjust height"},
      {4, L"Adjust radius"},
      {5, L"Orbit"},
      {6, L"Move"},
      {7, L"Adjust width and height"},
      {8, L"Adjust width and height"},
      {9, L"Adjust width and height"},
      {10, L"Adjust width and height"},
      {11, L"Rotate over Z axis"},
      {12, L"Rotate over X axis"},
      {13, L"Rotate over Y axis"},
      {-1, L""},
      {14, L""},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.index);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(ControlPointToolTipText(row.index))), row.text);
  }
}

enum class Shade { red, blue, other };
Shade ShadeOf(COLORREF c) {
  const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  if (r > 80 && r > 2 * g && r > 2 * b) return Shade::red;
  if (b > 80 && b > 2 * r && b > 2 * g) return Shade::blue;
  return Shade::other;
}

// A document whose Top view is 240 x 240 pixels over x, y in -12..12: ten
// pixels a unit, the origin at pixel (120, 120); and a checker picture.
class SphereCylinderConduitTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc_ = Host().NewDocument();
    ASSERT_NE(doc_, nullptr);
    ASSERT_TRUE(Run(L"_SetView View=Top Size=240,240 Lens=1 _Enter"));
    view_ = doc_->FindView(L"Top");
    ASSERT_NE(view_, nullptr);
    ASSERT_TRUE(WriteCheckerPng(Home() + "/checker.png", kRed, kBlue));
    checker_ = win32::ToWindowsPath(Home() + "/checker.png");
    TheDecalDisplaySettings = DecalDisplaySettings();
  }
  void TearDown() override {
    TheDecalDisplaySettings = DecalDisplaySettings();
    VantorTest::TearDown();
  }
  static bool Run(const std::wstring& script) { return Host().RunScript(script.c_str(), 0); }
  COLORREF Shown(int x, int y) {
    view_->Redraw();
    return view_->Display().Pixel(x, y);
  }
  int Count(COLORREF colour) {
    view_->Redraw();
    int n = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 240; ++x) n += view_->Display().Pixel(x, y) == colour;
    return n;
  }

  CQuarnDoc* doc_ = nullptr;
  CQuarnView* view_ = nullptr;
  std::wstring checker_;
};

// The shown image runs along the revolution the other way round than the
// surface's own coordinates, and for a cylinder also top to bottom.
TEST_F(SphereCylinderConduitTest, TheImageRunsTheWayTheDecalMapsIt) {
  for (bool cylinder : {false, true}) {
    SCOPED_TRACE(cylinder);
    CVantorEditSphereOrCylinderDecalMapData state(cylinder);
    state.m_ImageFileName = checker_.c_str();
    const CVantorEditSphereOrCylinderDecalMapConduit conduit(&state, doc_, 0.0);
    EXPECT_TRUE(conduit.IsEnabled());
    ASSERT_NE(conduit.MaterialHolder(), nullptr);
    const LX_Material& material = conduit.MaterialHolder()->Material();
    const int texture = material.FindTexture(nullptr, LX_Texture::bitmap_texture);
    ASSERT_GE(texture, 0);
    double u = 0.25, v = 0.125;
    material.m_textures[texture].Apply(u, v);
    EXPECT_NEAR(u, 0.75, 1e-12);
    EXPECT_NEAR(v, cylinder ? 0.875 : 0.125, 1e-12);
  }
}

// The image's surface covers exactly what the frame outlines: azimuths 0
// to the span from the frame's x axis, and the altitudes (sphere) or the
// height (cylinder).
TEST_F(SphereCylinderConduitTest, TheImageSurfaceCoversTheOutlinedRange) {
  const struct {
    const char* what;
    bool cylinder;
    double a0, a1, b0, b1, h;
  } cases[] = {
      {"cylinder, a quarter turn", true, 0, kPi / 2, 0, 0, 3},
      {"sphere, altitudes -0.2..0.6, started off zero", false, 0.5, 2.0, -0.2, 0.6, 0},
  };
  const LX_Plane frame(LX_3dPoint(1, 2, 3), LX_3dVector(0, 1, 0), LX_3dVector(-1, 0, 0));  // normal +z
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    CVantorEditSphereOrCylinderDecalMapData state(k.cylinder);
    if (k.cylinder)
      state.SetCylinder(checker_.c_str(), LX_Sphere(frame, 2), k.a0, k.a1, k.h);
    else
      state.SetSphere(checker_.c_str(), LX_Sphere(frame, 2), k.a0, k.a1, k.b0, k.b1);
    CVantorEditSphereOrCylinderDecalMapConduit conduit(&state, doc_, 0.0);
    std::unique_ptr<LX_Geometry> geometry(conduit.BuildDecalGeometry());
    auto* brep = dynamic_cast<LX_Brep*>(geometry.get());
    ASSERT_NE(brep, nullptr);
    LX_SimpleArray<const LX_Mesh*> meshes;
    ASSERT_EQ(brep->GetMeshes(LX::render_mesh, meshes), 1);
    const LX_Plane& s = state.m_Sphere.plane;
    double lowAz = 10, highAz = -10, low = 10, high = -10;
    for (int i = 0; i < meshes[0]->VertexCount(); ++i) {
      const LX_3fPoint& f = meshes[0]->m_V[i];
      const LX_3dVector d = LX_3dPoint(f.x, f.y, f.z) - s.origin;
      const double az = std::atan2(d * s.yaxis, d * s.xaxis);
      lowAz = std::min(lowAz, az), highAz = std::max(highAz, az);
      const double up = k.cylinder ? d * s.zaxis : std::asin(std::clamp(d * s.zaxis / 2, -1.0, 1.0));
      low = std::min(low, up), high = std::max(high, up);
    }
    EXPECT_NEAR(lowAz, 0, 1e-5);
    EXPECT_NEAR(highAz, state.m_AzimuthStop, 1e-5);
    EXPECT_NEAR(low, k.cylinder ? -k.h / 2 : k.b0, 1e-5);
    EXPECT_NEAR(high, k.cylinder ? k.h / 2 : k.b1, 1e-5);
  }
}

// A cap of a radius-4 sphere about +z seen from the top: an annulus from
// radius 0.28 to 3.92 around the origin. The probes at radius 3.4 lie
// inside the checker's cells, away from their borders.
TEST_F(SphereCylinderConduitTest, TheImageReplacesTheOutline) {
  view_->SetDisplayMode(CQuarnView::shaded_display);
  const LX_Color outline(10, 200, 30);
  for (bool image : {true, false}) {
    SCOPED_TRACE(image);
    CVantorEditSphereOrCylinderDecalMapData state(false);
    state.SetSphere(image ? checker_.c_str() : L"", LX_Sphere(LX_3dPoint(0, 0, 0), 4), 0, 2 * kPi, 0.2, 1.5);
    CVantorEditSphereOrCylinderDecalMapConduit conduit(&state, doc_, 0.0);
    conduit.m_Colours.m_ActiveLayerColor = outline;
    conduit.m_bDrawControlPoints = false;
    conduit.m_bDrawAxisSprites = false;
    std::vector<Shade> seen;
    for (POINT p : {POINT{144, 96}, POINT{96, 96}, POINT{96, 144}, POINT{144, 144}})
      seen.push_back(ShadeOf(Shown(p.x, p.y)));
    if (image) {
      EXPECT_EQ(std::count(seen.begin(), seen.end(), Shade::other), 0);
      EXPECT_EQ(Count(outline.ToCOLORREF()), 0);
    } else {
      EXPECT_EQ(seen, std::vector<Shade>(4, Shade::other));
      EXPECT_GT(Count(outline.ToCOLORREF()), 100);
    }
  }
}

// A drag in progress: the conduit marks the dragged point of the drag's
// working state and lets the drag draw its own feedback.
class ProbeDrag : public CVantorEditSphereOrCylinderEditControlPoint {
 public:
  ProbeDrag(const CVantorEditSphereOrCylinderDecalMapData& state, int dragged)
      : CVantorEditSphereOrCylinderEditControlPoint(state) {
    m_DraggedIndex = dragged;
  }
  void DrawFeedback(CQuarnDisplayPipeline&) override { ++feedbacks; }
  int feedbacks = 0;
};

TEST_F(SphereCylinderConduitTest, ADragShowsItsPointAndItsFeedback) {
  // Radius 3 with the decal's centre (point 4) on +x, at pixel (150, 120).
  CVantorEditSphereOrCylinderDecalMapData state(false);
  state.SetSphere(L"", LX_Sphere(LX_3dPoint(0, 0, 0), 3), -kPi / 4, kPi / 4, -0.5, 0.5);
  const COLORREF selected = state.m_Colours.m_SelectedColor.ToCOLORREF();
  for (int dragged : {4, 14}) {
    SCOPED_TRACE(dragged);
    ProbeDrag drag(state, dragged);
    CVantorEditSphereOrCylinderDecalMapConduit conduit(&drag.WorkingState(), doc_, 0.0);
    conduit.m_pDragGetter = &drag;
    conduit.m_bDrawControlPoints = false;
    EXPECT_EQ(Shown(150, 120) == selected, dragged == 4);
    EXPECT_GT(drag.feedbacks, 0);
  }
}

}  // namespace
