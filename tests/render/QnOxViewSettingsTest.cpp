// The per-document view settings and the engine views made for host
// viewports: defaults taken from the engine, the focus taken from a
// perspective view, the lens angle and frustum for the image size, the
// projection, the host render settings of a plug-in that follows them, and
// the clipping planes of the view.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "VantorTest.h"
#include "core/VantorApp.h"
#include "render/QnOxDoc.h"
#include "render/QnRenderPlugIn.h"

namespace {

constexpr double kPi = 3.141592653589793;

// A render plug-in that takes its options from the host's render settings.
class FollowerPlugIn : public CQnRenderPlugIn {
 public:
  CQuarnCommand::result RenderWindow(const CQuarnCommandContext&, bool, CQuarnView*, const RECT&, bool) override {
    return CQuarnCommand::failure;
  }
  bool ReadToolkitPaths(const wchar_t*) override { return false; }
  unsigned int RenderFrameResourceId() const override { return 0; }
  const wchar_t* PlugInName() const override { return L"Follower"; }
  GUID PlugInID() const override { return GUID{0x1234, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}; }
  const wchar_t* LocalPlugInName() const override { return L"Follower"; }
  const wchar_t* PlugInVersion() const override { return L"1"; }
};

class QnOxViewSettingsTest : public VantorTest {
 protected:
  // The tests reach the document through HostDoc(), so one must be open before the body runs. If
  // it can't be made, the fatal assertion in SetUp makes gtest skip the body.
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(Host().NewDocument(), nullptr);
  }
  static CQuarnDoc* HostDoc() { return QuarnApp().ActiveDoc(); }
  static CQuarnView* View(const wchar_t* name) { return HostDoc()->FindView(name); }
  // The distance from the view's camera to its target, in millimetres.
  static double FocusOf(CQuarnView* view) {
    const LX_ModelView& mv = view->ActiveViewport().View();
    return (mv.m_vp.CameraLocation() - mv.m_target).Length() *
           LX::UnitScale(HostDoc()->Properties().ModelUnitSystem(), LX::millimeters);
  }
  // Changes a copy and hands it back through SetVP. A failing assertion returns from this helper
  // alone; the calling test would go on with a view that is still perspective.
  static void MakeParallel(CQuarnView* view) {
    LX_Viewport vp = view->ActiveViewport().VP();
    vp.SetProjection(LX::parallel_view);
    ASSERT_TRUE(view->ActiveViewport().SetVP(vp));
  }
  // The near distance encodes the lens: half width over near distance is 10 / (10 * lens / 12) =
  // 12 / lens. A 50 mm lens gives a near distance of 41.67 and a half-angle tangent of 0.24. The
  // lens must be positive and below 1200, or the near plane reaches the far one at 1000.
  static LX_Viewport SquareViewport(double lens) {
    LX_Viewport vp;
    vp.SetFrustum(-10, 10, -10, 10, 10 * lens / 12.0, 1000);
    vp.SetCameraLocation(LX_3dPoint(1, 2, 3));
    vp.SetCameraDirection(LX_3dVector(0, 1, 0));
    vp.SetCameraUp(LX_3dVector(0, 0, 1));
    return vp;
  }
};

TEST_F(QnOxViewSettingsTest, DefaultsComeFromTheEngineAndThePerspectiveView) {
  CQnOxDoc doc(HostDoc(), Raytrace());
  COx3Doc engine;
  COx3View fresh(&engine, L"fresh");
  const CQnOxViewSettings& vs = doc.ViewSettings();
  EXPECT_EQ(vs.m_projection, fresh.GetProjection());
  EXPECT_EQ(vs.m_antialias, fresh.Antialias());
  EXPECT_EQ(vs.m_renderFlags, fresh.RenderFlags());
  EXPECT_EQ(vs.m_reflectionBounces, fresh.ReflectionBounces());
  EXPECT_FLOAT_EQ(vs.m_toneContrast, fresh.ToneContrast());
  EXPECT_DOUBLE_EQ(vs.m_shooterMax, 0.01);
  EXPECT_DOUBLE_EQ(vs.m_receiverMax, 0.005);
  EXPECT_DOUBLE_EQ(vs.m_receiverMin, 0.0005);
  EXPECT_EQ(vs.m_fuzzFactor, 10);
  EXPECT_TRUE(vs.m_reserved);
  // The active view is the perspective one.
  EXPECT_TRUE(vs.m_focusInitialized);
  EXPECT_NEAR(vs.m_focalDistance, FocusOf(View(L"Perspective")), 1e-9);
  // The focus comes with the engine's record; the depth-of-field distance
  // and the aperture are then set afresh for a 1 mm lens.
  EXPECT_DOUBLE_EQ(vs.m_dofDistance, 1.0);
  // The same formula fits the table in the next test: lens * lens * dof / ((focal - lens) * 0.1 *
  // (focal + dof)), here with lens and dof both 1. A fuzz factor of 10 goes with the 0.1.
  const double d = vs.m_focalDistance;
  EXPECT_FLOAT_EQ(vs.m_aperture, static_cast<float>(1.0 / ((d - 1.0) * 0.1 * (d + 1.0))));

}

TEST_F(QnOxViewSettingsTest, AnApertureThatIsNotFiniteLeavesTheOneBefore) {
  struct Case {
    const char* name;
    double lens, focal, dof;
    int fuzz;
    float aperture;   // 0: none to be had, the one before stays
  };
  // The first row is 50 * 50 * 1500 / ((3000 - 50) * 0.1 * (3000 + 1500)) = 2.8249. A focus of 50
  // makes the first bracket zero, and focus and depth of field at 0 give 0 / 0. A lens of 1e40
  // leads to a magnitude near 3e40, above the float limit of about 3.4e38.
  const Case cases[] = {
      {"focus 3 m, depth of field 1.5 m, 50 mm lens", 50.0, 3000.0, 1500.0, 10, 2.8249f},
      {"the camera one lens length from its target", 50.0, 50.0, 25.0, 10, 0.0f},
      {"the camera at its target", 50.0, 0.0, 0.0, 10, 0.0f},
      {"no fuzz", 50.0, 3000.0, 1500.0, 0, 0.0f},
      {"beyond a float", 1e40, 3000.0, 1500.0, 10, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No row produces 7, so finding it again shows that a refused computation wrote nothing.
    float aperture = 7.0f;
    EXPECT_EQ(CQnOxViewSettings::ApertureFor(c.lens, c.focal, c.dof, c.fuzz, aperture), c.aperture != 0.0f);
    EXPECT_NEAR(aperture, c.aperture != 0.0f ? c.aperture : 7.0f, 1e-4);
  }

  // A perspective view whose camera stands at its target: the document and
  // its engine views keep finite apertures.
  CQuarnViewport& viewport = View(L"Perspective")->ActiveViewport();
  // Done before the document is made, because the record takes its focus from the view during
  // construction.
  viewport.SetTarget(viewport.VP().CameraLocation());
  CQnOxDoc doc(HostDoc(), Raytrace());
  const CQnOxViewSettings& vs = doc.ViewSettings();
  ASSERT_TRUE(vs.m_focusInitialized);
  EXPECT_EQ(vs.m_focalDistance, 0.0);
  EXPECT_TRUE(std::isfinite(vs.m_aperture));
  COx3Doc engine;
  const float engineDefault = COx3View(&engine, L"fresh").Aperture();
  std::unique_ptr<COx3View> view(CQnOxDoc::CreateOxView(&doc, viewport.VP(), 64, 64, false, nullptr, -1));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Aperture(), engineDefault);
}

TEST_F(QnOxViewSettingsTest, FocusFromTheFirstPerspectiveViewOrNone) {
  // Top is a parallel view, so with it active the focus has to come from a search of the other
  // views.
  ASSERT_TRUE(HostDoc()->SetActiveView(View(L"Top")));
  {
    CQnOxDoc doc(HostDoc(), Raytrace());
    EXPECT_TRUE(doc.ViewSettings().m_focusInitialized);
    EXPECT_NEAR(doc.ViewSettings().m_focalDistance, FocusOf(View(L"Perspective")), 1e-9);
  }
  MakeParallel(View(L"Perspective"));
  CQnOxDoc doc(HostDoc(), Raytrace());
  EXPECT_FALSE(doc.ViewSettings().m_focusInitialized);
  EXPECT_DOUBLE_EQ(doc.ViewSettings().m_focalDistance, 2.0);
}

TEST_F(QnOxViewSettingsTest, CopyLeavesOwnerAndAperture) {
  CQnOxDoc a(nullptr, nullptr), b(nullptr, nullptr);
  a.ViewSettings().m_aperture = 5.0f;
  a.ViewSettings().m_toneIndirect = 1.5f;
  a.ViewSettings().m_focusInitialized = true;
  b.ViewSettings().m_aperture = 9.0f;
  // Assignment copies the settings but not the aperture or the owner. The record is part of its
  // document, so a copied owner would leave b's record pointing to a.
  b.ViewSettings() = a.ViewSettings();
  EXPECT_FLOAT_EQ(b.ViewSettings().m_aperture, 9.0f);
  EXPECT_FLOAT_EQ(b.ViewSettings().m_toneIndirect, 1.5f);
  EXPECT_TRUE(b.ViewSettings().m_focusInitialized);
  EXPECT_EQ(b.ViewSettings().Owner(), &b);
}

TEST_F(QnOxViewSettingsTest, EngineViewForAViewport) {
  CQnOxDoc doc(HostDoc(), Raytrace());
  const double half = 25.0 * kPi / 180.0;
  struct Case {
    int width, height;
    int expectWidth, expectHeight;
    double expectAngle;
  };
  const LX_Viewport square = SquareViewport(12.0 / std::tan(half));  // a 50 degree lens angle
  // 20 by 10 is raised to 32 by 32, so the aspect is 1 and the angle stays at 50 degrees. At 640
  // by 480 the horizontal tangent grows by 4/3, from 0.466 to 0.622, an angle of about 63.7
  // degrees. A tall image keeps the 50 degrees across its width.
  for (const Case& c : {Case{20, 10, 32, 32, 2 * half}, Case{640, 480, 640, 480, 2 * std::atan(std::tan(half) * 640 / 480)},
                        Case{480, 640, 480, 640, 2 * half}}) {
    std::unique_ptr<COx3View> view(CQnOxDoc::CreateOxView(&doc, square, c.width, c.height, false, nullptr, -1));
    ASSERT_NE(view, nullptr);
    int w = 0, h = 0;
    view->GetImageSize(&w, &h);
    EXPECT_EQ(w, c.expectWidth);
    EXPECT_EQ(h, c.expectHeight);
    EXPECT_NEAR(view->GetViewAngle(), c.expectAngle, 1e-9) << c.width << "x" << c.height;
    EXPECT_EQ(view->GetProjection(), 2);
  }
  // The last argument can set the projection: with -1 the loop above got 2 for a perspective
  // viewport, while 3 is taken over as given. A parallel viewport, further down, gives 1 even when
  // 3 is asked for.
  std::unique_ptr<COx3View> view(CQnOxDoc::CreateOxView(&doc, square, 640, 480, false, nullptr, 3));
  EXPECT_EQ(view->GetProjection(), 3);
  EXPECT_NEAR(view->FrustumWidth(), 20.0 * 640 / 480, 1e-9);
  double location[3];
  view->GetCameraLocation(location);
  EXPECT_EQ(location[1], 2.0);
  EXPECT_EQ(view->ShadowsOn(), 1);

  LX_Viewport parallel = square;
  parallel.SetProjection(LX::parallel_view);
  view.reset(CQnOxDoc::CreateOxView(&doc, parallel, 100, 100, false, nullptr, 3));
  EXPECT_EQ(view->GetProjection(), 1);

  LX_Viewport flat = square;
  flat.m_frus_left = flat.m_frus_right = 0;  // no angle to be had
  view.reset(CQnOxDoc::CreateOxView(&doc, flat, 100, 100, false, nullptr, -1));
  // A frustum of zero width falls back to a fixed angle of 0.7.
  EXPECT_DOUBLE_EQ(view->GetViewAngle(), 0.7);
}

TEST_F(QnOxViewSettingsTest, ViewTakesTheRecordAndTheFocusInModelUnits) {
  CQnOxDoc doc(HostDoc(), Raytrace());
  CQnOxViewSettings& vs = doc.ViewSettings();
  vs.m_antialias = 4;
  vs.m_toneOperator = 1;
  vs.m_depthOfField = 1;
  vs.m_toneLocked = true;
  vs.m_focalDistance = 3000.0;
  vs.m_dofDistance = 1500.0;
  // The units change after the record has been filled, so the conversion has to happen when the
  // view is made: 3000 mm becomes a focal distance of 3 m.
  LX_ModelUnitsAndTolerances units = HostDoc()->Properties().UnitsAndTolerances();
  units.m_unit_system = LX::meters;
  HostDoc()->Properties().SetUnitsAndTolerances(units);

  std::unique_ptr<COx3View> view(CQnOxDoc::CreateOxView(&doc, SquareViewport(50.0), 64, 64, false, nullptr, -1));
  EXPECT_EQ(view->Antialias(), 4);
  EXPECT_EQ(view->ToneOperator(), 1);
  EXPECT_EQ(view->DepthOfField(), 1);
  EXPECT_EQ(view->ToneLock(), 1);
  EXPECT_DOUBLE_EQ(view->FocalDistance(), 3.0);
  // Equal to the first row of the ApertureFor table, so the aperture is worked out from the
  // millimetre values and not from the converted 3.0.
  EXPECT_NEAR(view->Aperture(), 2.8249, 1e-4);

  // With the fifth argument true, low fixed values replace the record: antialias is 1 although the
  // record says 4.
  view.reset(CQnOxDoc::CreateOxView(&doc, SquareViewport(50.0), 64, 64, true, nullptr, -1));
  EXPECT_EQ(view->Antialias(), 1);
  EXPECT_EQ(view->ReflectionBounces(), 1);
  EXPECT_EQ(view->RenderFlags(), 0);
}

TEST_F(QnOxViewSettingsTest, FollowerTakesTheHostRenderSettings) {
  FollowerPlugIn follower;
  LX_ModelRenderSettings settings = HostDoc()->Properties().RenderSettings();
  settings.m_antialias_style = 1;
  HostDoc()->Properties().SetRenderSettings(settings);
  CQnOxDoc doc(HostDoc(), &follower);
  EXPECT_EQ(doc.ViewSettings().m_antialias, 2);
  EXPECT_EQ(doc.ViewSettings().m_reflectionBounces, 1);
  EXPECT_EQ(doc.ViewSettings().m_renderFlags, 0);

  // The record holds antialias 2 and render flags 0, yet the view has 3 and 0x10000: for a plug-in
  // that follows the host, the view's values are not simply those of the record.
  std::unique_ptr<COx3View> view(CQnOxDoc::CreateOxView(&doc, SquareViewport(50.0), 64, 64, false, nullptr, -1));
  EXPECT_EQ(view->Antialias(), 3);
  EXPECT_FLOAT_EQ(view->AntialiasThreshold(), 0.25f);
  EXPECT_EQ(view->TransparencyBounces(), 3);
  EXPECT_EQ(view->RenderFlags(), 0x10000);
  view.reset(CQnOxDoc::CreateOxView(&doc, SquareViewport(50.0), 64, 64, true, nullptr, -1));
  EXPECT_EQ(view->ReflectionBounces(), 0);
}

TEST_F(QnOxViewSettingsTest, ClippingPlanesOfTheViewsViewport) {
  CQuarnView* perspective = View(L"Perspective");
  CQuarnView* top = View(L"Top");
  // A plane clips the viewports whose ids it lists. The object goes into the host document first,
  // and its id is then registered with the app.
  auto addPlane = [](CQuarnView* clips) {
    LX_SimpleArray<LX_UUID> ids;
    ids.Append(clips->ActiveViewport().ViewportId());
    auto* object = new CQuarnClippingPlaneObject(LX_Plane(LX_3dPoint(0, 0, 5), LX_3dVector(0, 0, 1)), ids);
    EXPECT_TRUE(HostDoc()->AddObject(object));
    App().AddClippingPlane(object->ModelObjectId());
  };
  // The three planes share one geometry and differ in their viewport id, so a count of 2 shows
  // that the plane for Top is left out and that equal planes are both counted.
  addPlane(top);
  addPlane(perspective);
  addPlane(perspective);

  CQnOxDoc doc(HostDoc(), Raytrace());
  const LX_Viewport& vp = perspective->ActiveViewport().VP();
  std::unique_ptr<COx3View> view(CQnOxDoc::CreateOxView(&doc, vp, 64, 64, false, perspective, -1));
  EXPECT_EQ(view->ClippingPlaneCount(), 2);
  // Without a host view there is no viewport id to match, so no plane is taken although the camera
  // is the same.
  view.reset(CQnOxDoc::CreateOxView(&doc, vp, 64, 64, false, nullptr, -1));
  EXPECT_EQ(view->ClippingPlaneCount(), 0);
}

}  // namespace
