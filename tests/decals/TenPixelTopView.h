// A fixture with a new document whose "Top" view is 100 x 100 pixels
// looking straight down on x, y in -5..5: ten pixels a unit, the world
// origin at pixel (50, 50), +y up the screen.
#pragma once

#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include "VantorTest.h"

class TenPixelTopViewTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc_ = Host().NewDocument();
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
  }

  CQuarnDoc* doc_ = nullptr;
  CQuarnView* view_ = nullptr;
};
