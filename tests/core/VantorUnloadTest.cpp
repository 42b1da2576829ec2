// Loading and freeing the library as the host does with its plug-in files:
// the static set-up registers the classes and resources, the start function
// makes plug-ins, and the unload removes all of it again.
#include <QuarnSdk.h>
#include <afxwin.h>

#include <gtest/gtest.h>

#include "HeadlessTest.h"

namespace {

const char* const kUserDataClasses[] = {
    "CVantorDaylightUserData",          "CVantorDecalUserData",         "CVantorGoneometricLightUserData",
    "CVantorLightFixtureUserData",      "CVantorLightFixtureLightUserData", "CVantorLightFixtureObjectUserData",
    "CVantorLightUserData",             "CVantorObjectUserData",        "CVantorPlantUserData",
    "CVantorPlantTempUserData",         "CVantorRenderTextureUserData", "CVantorRpcUserData",
    "CTarskUserData",
};

using StartFunction = int (*)(int);

class VantorUnloadTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    QuarnApp().ResetState();
  }
  void TearDown() override {
    QuarnApp().ResetState();
    HeadlessTest::TearDown();
  }
};

}  // namespace

TEST_F(VantorUnloadTest, UnloadUndoesTheStaticSetUpAndDeletesThePlugIns) {
  for (const char* name : kUserDataClasses) ASSERT_EQ(LX_ClassId::ClassId(name), nullptr) << name;
  const int classes = LX_ClassId::ClassIdCount();

  HMODULE library = LoadLibraryW(win32::ToWindowsPath(VANTOR_LIBRARY).c_str());
  ASSERT_NE(library, nullptr);
  for (const char* name : kUserDataClasses) EXPECT_NE(LX_ClassId::ClassId(name), nullptr) << name;
  EXPECT_EQ(LX_ClassId::ClassIdCount(), classes + 13);
  EXPECT_NE(CRuntimeClass::FromName("CVantorControlBar"), nullptr);
  EXPECT_NE(win32::FindIconResource(library, 12006), nullptr);

  auto start = reinterpret_cast<StartFunction>(GetProcAddress(library, "InitVantorDLL"));
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start(1), 1);
  EXPECT_EQ(start(0), 1);
  ASSERT_EQ(QuarnApp().PlugInCount(), 2);
  EXPECT_STREQ(QuarnApp().PlugIn(0)->PlugInName(), L"Vantor Photometric 2.0");
  EXPECT_STREQ(QuarnApp().PlugIn(1)->PlugInName(), L"Vantor Raytrace 2.0");

  // The plug-ins are never loaded here: the application object deletes them
  // when the library goes.
  ASSERT_TRUE(FreeLibrary(library));
  EXPECT_EQ(QuarnApp().PlugInCount(), 0);
  for (const char* name : kUserDataClasses) EXPECT_EQ(LX_ClassId::ClassId(name), nullptr) << name;
  EXPECT_EQ(LX_ClassId::ClassIdCount(), classes);
  EXPECT_EQ(CRuntimeClass::FromName("CVantorControlBar"), nullptr);
  EXPECT_EQ(win32::FindIconResource(nullptr, 12006), nullptr);
}
