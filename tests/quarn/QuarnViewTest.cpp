// Views: real windows sized by their viewports, and the viewport's camera
// transforms that renderers use (screen mapping, lens, camera lights).
#include <cmath>

#include "QuarnTestSupport.h"

namespace {

using QuarnViewTest = QuarnTest;

TEST_F(QuarnViewTest, NewModelsHaveFourViewWindowsWithPerspectiveActive) {
  // The main window has to exist before the document, because each view window is checked to be
  // its child.
  App().CreateMainWindow();
  CQuarnDoc* doc = App().NewDocument();
  LX_SimpleArray<CQuarnView*> views;
  ASSERT_EQ(doc->GetViewList(views), 4);
  for (CQuarnView* v : views) {
    EXPECT_TRUE(IsWindow(v->Window()));
    EXPECT_EQ(GetParent(v->Window()), App().MainWnd());
    EXPECT_EQ(App().LookupView(v->ActiveViewport().ViewportId()), v);
  }
  EXPECT_EQ(App().ActiveView(), doc->FindView(L"Perspective"));
  EXPECT_TRUE(doc->FindView(L"top")->ActiveViewport().IsPlanView());
  EXPECT_FALSE(doc->FindView(L"Perspective")->ActiveViewport().IsPlanView());
  CQuarnView* view = doc->ActiveView();
  // The size is that of the client area, without any border, and the frustum follows it: 320 / 200
  // gives the aspect 1.6.
  ASSERT_TRUE(view->SetSize(320, 200));
  RECT r{};
  GetClientRect(view->Window(), &r);
  EXPECT_EQ(r.right, 320);
  EXPECT_EQ(r.bottom, 200);
  EXPECT_NEAR(view->ActiveViewport().VP().FrustumAspect(), 1.6, 1e-12);
  // The handle is copied while the view still exists. After CloseDocument the test asks about the
  // bare handle alone and leaves the view pointers untouched.
  const HWND window = view->Window();
  App().CloseDocument();
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(QuarnViewTest, ViewportTransformsPutTheTargetInTheMiddleOfTheScreen) {
  LX_Viewport vp;
  vp.SetProjection(LX::perspective_view);
  vp.SetCameraLocation({10, -10, 10});
  vp.SetCameraDirection(LX_3dPoint(0, 0, 0) - LX_3dPoint(10, -10, 10));
  vp.SetCameraUp(LX_3dVector::ZAxis);
  // The frustum starts square with half height 1 at near distance 1, a tangent of 1; the 50 mm
  // lens set below narrows that to 12 / 50 = 0.24.
  vp.SetFrustum(-1, 1, -1, 1, 1, 1000);
  // Left 0, right 640, bottom 480, top 0: screen y grows downwards, so the middle is (320, 240)
  // and a higher point has a smaller y.
  vp.SetScreenPort(0, 640, 480, 0);
  ASSERT_TRUE(vp.SetCamera35mmLenseLength(50));
  double lens = 0, half_vertical = 0;
  ASSERT_TRUE(vp.GetCamera35mmLenseLength(&lens));
  EXPECT_NEAR(lens, 50, 1e-9);
  ASSERT_TRUE(vp.GetCameraAngle(nullptr, &half_vertical, nullptr));
  EXPECT_NEAR(std::tan(half_vertical), 12.0 / 50.0, 1e-12);   // the 24 mm side spans the height

  LX_Xform w2s, s2w;
  ASSERT_TRUE(vp.GetXform(LX::world_cs, LX::screen_cs, w2s));
  ASSERT_TRUE(vp.GetXform(LX::screen_cs, LX::world_cs, s2w));
  const LX_3dPoint center = w2s * LX_3dPoint(0, 0, 0);
  EXPECT_NEAR(center.x, 320, 1e-6);
  EXPECT_NEAR(center.y, 240, 1e-6);
  const LX_3dPoint above = w2s * LX_3dPoint(0, 0, 1);   // world up is up on the screen
  EXPECT_LT(above.y, center.y);
  // The way back needs the screen depth as well as x and y, so the whole transformed point is
  // passed on.
  const LX_3dPoint back = s2w * center;
  EXPECT_NEAR(back.DistanceTo(LX_3dPoint(0, 0, 0)), 0, 1e-6);
  double scale = 0;
  ASSERT_TRUE(vp.GetWorldToScreenScale({0, 0, 0}, &scale));
  EXPECT_GT(scale, 0);

  // A camera light at the camera's origin pointing down the view.
  LX_Light light;
  light.SetStyle(LX::camera_spot_light);
  light.SetLocation({0, 0, 0});
  light.SetDirection({0, 0, -1});
  LX_Xform to_world;
  ASSERT_TRUE(light.GetLightXform(vp, LX::world_cs, to_world));
  ASSERT_TRUE(light.Transform(to_world));
  EXPECT_NEAR(light.Location().DistanceTo(vp.CameraLocation()), 0, 1e-9);
  // The camera direction was set as (-10, 10, -10), which is not a unit vector. Both are unitized
  // so that a dot product of 1 means the same direction.
  LX_3dVector direction = light.Direction(), view = vp.CameraDirection();
  direction.Unitize();
  view.Unitize();
  EXPECT_NEAR(direction * view, 1.0, 1e-9);
  // World lights need no transform.
  light.SetStyle(LX::world_point_light);
  // to_world still holds the camera light's transform, so an identity here shows that the call
  // wrote it anew.
  ASSERT_TRUE(light.GetLightXform(vp, LX::world_cs, to_world));
  EXPECT_TRUE(to_world.IsIdentity());
}

}  // namespace
