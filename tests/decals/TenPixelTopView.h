// A fixture with a new document whose "Top" view is 100 x 100 pixels
// looking straight down on x, y in -5..5: ten pixels a unit, the world
// origin at pixel (50, 50), +y up the screen.
#pragma once

#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include "TopViewport.h"
#include "VantorTest.h"

class TenPixelTopViewTest : public VantorTest, protected TenPixelTopDocument {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    MakeTopViewDocument(Host());
  }
};
