// Views of 100 x 100 pixels for tests that look at what a view shows or
// where its pixels land: the ten-pixel top view most of them use, and a
// document whose "Top" view shows it.
#pragma once

#include <QuarnSdk.h>
#include <lattix.h>

#include <gtest/gtest.h>

// A view of 100 x 100 pixels from `camera` along `direction`, its frustum
// -half..half each way at the near plane.
inline LX_Viewport SquareViewport(LX::view_projection projection, const LX_3dPoint& camera,
                                  const LX_3dVector& direction, const LX_3dVector& up, double half,
                                  double nearPlane = 1, double farPlane = 100) {
  LX_Viewport vp;
  vp.SetProjection(projection);
  vp.SetCameraLocation(camera);
  vp.SetCameraDirection(direction);
  vp.SetCameraUp(up);
  vp.SetFrustum(-half, half, -half, half, nearPlane, farPlane);
  vp.SetScreenPort(0, 100, 100, 0);
  return vp;
}

// A parallel view straight down on x, y in -5..5 over 100 x 100 pixels:
// ten pixels a unit, the world origin at pixel (50, 50), +y up the screen.
inline LX_Viewport TenPixelTopViewport() {
  return SquareViewport(LX::parallel_view, {0, 0, 10}, {0, 0, -1}, LX_3dVector::YAxis, 5);
}

// For a fixture: a new document of the host whose "Top" view shows
// TenPixelTopViewport().
struct TenPixelTopDocument {
  CQuarnDoc* doc_ = nullptr;
  CQuarnView* view_ = nullptr;

  void MakeTopViewDocument(CQuarnApp& host) {
    doc_ = host.NewDocument();
    ASSERT_NE(doc_, nullptr);
    view_ = doc_->FindView(L"Top");
    ASSERT_NE(view_, nullptr);
    ASSERT_TRUE(view_->ActiveViewport().SetVP(TenPixelTopViewport()));
  }
};
