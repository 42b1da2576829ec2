// Decals in the views end to end: quarn opens a model whose box carries a
// checker decal, switches the decal display on, shades the view and saves
// it (the checker shows), switches the display off (gone), and edits the
// placement editors' display settings on the command line (a value beyond
// the limits fails).
#include <QuarnSdk.h>
#include <ox3objects.h>

#include <gtest/gtest.h>

#include <string>

#include "CheckerPicture.h"
#include "HostTestSupport.h"
#include "TestMeshes.h"
#include "VantorTest.h"
#include "decals/VantorDecalUserData.h"
#include "decals/VantorOxDecal.h"

namespace {

class HostProgramDecalDisplayTest : public QuarnProgramTest<VantorTest> {};

TEST_F(HostProgramDecalDisplayTest, TheDecalDisplayShowsTheCheckerInAShadedView) {
  ASSERT_TRUE(WriteCheckerPng(Path("checker.png"), RGB(255, 0, 0), RGB(0, 0, 255)));
  CQuarnDoc* doc = Host().NewDocument();
  ASSERT_NE(doc, nullptr);
  CQuarnObjectAttributes named;
  named.m_name = L"Box";
  CQuarnObject* box = doc->AddMeshObject(BoxMesh(LX_3dPoint(-3, -3, 0), LX_3dPoint(3, 3, 1)), &named);
  ASSERT_NE(box, nullptr);
  // The checker on the box's top, (-2,-2)..(2,2).
  CVantorOxDecal* decal = CreateVantorOxDecal(1);
  decal->SetFileName(win32::ToWindowsPath(Path("checker.png")).c_str());
  const double origin[3] = {-2, -2, 1}, up[3] = {0, 4, 0}, across[3] = {4, 0, 0};
  decal->SetOrigin(origin);
  decal->SetUpVector(up);
  decal->SetAcrossVector(across);
  decal->SetWidth(4);
  decal->SetHeight(4);
  auto* record = new CVantorDecalUserData();
  record->AppendDecal(decal);
  ASSERT_TRUE(box->AttachAttributeUserData(record));
  const std::string model = Path("decal.qmd");
  ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(model).c_str()));

  const QuarnRun run = Quarn("_Open \"" + model +
                             "\" _SetView Camera=0,-4,12 Target=0,0,0 Size=200,150 Display=Shaded _Enter "
                             "_VantorTestDisplayDecals _Yes -_SaveViewImage \"" + Path("on.png") + "\" "
                             "_VantorTestDisplayDecals _No -_SaveViewImage \"" + Path("off.png") + "\" "
                             "-_VantorTestDecalSettings DrawDecalTransparency=0.5 AxisSpriteSize=12 _Enter");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_GT(DominantChannelPixels(Path("on.png"), 0, 80), 200);
  EXPECT_GT(DominantChannelPixels(Path("on.png"), 2, 80), 200);
  EXPECT_EQ(DominantChannelPixels(Path("off.png"), 0, 80), 0);
  EXPECT_EQ(DominantChannelPixels(Path("off.png"), 2, 80), 0);

  const QuarnRun refused = Quarn("-_VantorTestDecalSettings DrawDecalTransparency=1.5 _Enter");
  EXPECT_NE(refused.exit_code, 0);
  EXPECT_TRUE(refused.Has("1.5 is outside the range of the option DrawDecalTransparency: a number from 0 to 1 is expected.\n")) << refused.output;
}

}  // namespace
