// The scripting environment object, called by name as a script calls it:
// every getter and setter over a record that is not the current one, the
// values it refuses, the switches that go through the Environment page's
// tree, the gradient angles from the view, the image dialog, the shared
// life of its background image map and the end of its document. After
// every member, a raised error included, the engine document shows the
// table's current environment again.
#include <QuarnSdk.h>
#include <ox3objects.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ScriptObjectCall.h"
#include "VantorTest.h"
#include "contentbrowser/VantorContentPage.h"
#include "contentbrowser/VantorContentTabManager.h"
#include "lighting/VantorEnvironmentTreeCtrl.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "render/VantorOxDoc.h"
#include "scripting/VantorScriptEnvironment.h"

namespace {

using Bytes = std::vector<unsigned char>;
using V = ScriptValue;

constexpr double kPi = 3.14159265358979323846;

struct Release {
  void operator()(CCmdTarget* object) const { object->ExternalRelease(); }
};
using EnvironmentObject = std::unique_ptr<CVantorScriptEnvironment, Release>;

// An environment's bytes as the engine writes them.
Bytes Written(COx3Environment& environment) {
  COx3WriteBuffer buffer;
  environment.Write(&buffer);
  return Bytes(buffer.Buffer(), buffer.Buffer() + buffer.BufferSize());
}

V Floats(std::initializer_list<float> values) {
  std::vector<V> elements;
  for (float value : values) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R4;
    v.fltVal = value;
    elements.push_back(V::Adopt(v));
  }
  return V(elements, 0);
}

class ScriptEnvironmentTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(Host().NewDocument(), nullptr);
    App().SetCurrentIndex(0);
    doc = Raytrace()->OxDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(Table().Count(), 1);
    Table().GetAt(0)->m_Name = L"Day";
    // Dusk: a gradient background, otherwise the document's settings.
    doc->Environment()->SetBackgroundColorMode(2);
    dusk = Table().AddFromDocument(doc);
    Table().GetAt(dusk)->m_Name = L"Dusk";
    Table().GetAt(0)->LoadIntoDocument(*doc);
    App().UpdateFromOxDoc(Raytrace());
    Host().ActiveDoc()->SetModifiedFlag(false);
  }

  static CVantorNamedEnvironmentTable& Table() { return *VantorApp().NamedEnvironmentTable(); }

  // A new object bound to the record at the index, as the root makes it.
  EnvironmentObject Bind(int index) {
    auto* object = new CVantorScriptEnvironment;
    if (!object->Attach(Table().GetAt(index)->m_EnvironmentBuffer, index)) {
      object->ExternalRelease();
      return nullptr;
    }
    return EnvironmentObject(object);
  }

  // The record's environment as the engine reads it, written again.
  Bytes RecordBytes(int index) {
    COx3Environment environment;
    const CVantorNamedEnvironment* record = Table().GetAt(index);
    environment.Read(record->m_EnvironmentBuffer.Buffer(), record->m_EnvironmentBuffer.BufferSize());
    environment.SetAlphaChannelOn(record->m_nAlphaChannelOn != 0);
    return Written(environment);
  }
  // The engine document shows the table's current environment.
  bool DocumentShowsCurrent() { return Written(*doc->Environment()) == RecordBytes(Table().GetCurrentIndex()); }
  bool Modified() { return Host().ActiveDoc()->IsModified(); }

  CVantorOxDoc* doc = nullptr;
  int dusk = -1;
};

// Each row sets a value through a setter and reads it back through its
// getter, on the object and on a new object bound to the same record (so
// the record holds it); angles and rotations travel in degrees, colours
// as packed values (255 is red).
TEST_F(ScriptEnvironmentTest, EverySetterIsReadBackFromTheRecord) {
  struct Row {
    const wchar_t* setter;
    std::vector<V> args;
    const wchar_t* getter;
    std::vector<V> getterArgs;
    V expected;
  };
  const std::vector<Row> rows = {
      {L"SetBackgroundColor", {255}, L"BackgroundColor", {}, V(255)},
      {L"SetBackgroundColor", {0x00FF00, 1}, L"BackgroundColor", {1}, V(0x00FF00)},
      {L"SetBackgroundColor", {0xFF0000, 2}, L"BackgroundColor", {2}, V(0xFF0000)},
      {L"SetBackgroundColorMode", {3}, L"BackgroundColorMode", {}, V(3)},
      {L"SetBackgroundColorMode", {0}, L"BackgroundColorMode", {}, V(0)},
      {L"SetBackgroundGradientColorAngle", {{30, 10.5, -20}}, L"BackgroundGradientColorAngles", {},
       Floats({30, 10.5f, -20})},
      {L"SetBackgroundGradientColorAngle", {{45, 15}}, L"BackgroundGradientColorAngles", {}, Floats({45, 15, 0})},
      {L"SetGroundPlaneOn", {true}, L"GroundPlaneOn", {}, V(true)},
      {L"SetGroundPlaneHeight", {2.5}, L"GroundPlaneHeight", {}, V(2.5)},
      {L"SetGroundPlaneMaterial", {L"Stone", L"Ground.mlib"}, L"GroundPlaneMaterial", {},
       V({V(L"Stone"), V(L"Ground.mlib")})},
      {L"SetCloudsOn", {true}, L"CloudsOn", {}, V(true)},
      {L"SetCloudSeed", {7}, L"CloudSeed", {}, V(7)},
      {L"SetCloudRotation", {90}, L"CloudRotation", {}, Floats({90}).Elements()[0]},
      {L"SetCloudFlags", {5}, L"CloudFlags", {}, V(5)},
      {L"SetCloudSheetScale", {{1, 2, 3}}, L"CloudSheetScale", {}, Floats({1, 2, 3})},
      {L"SetCloudSheetScale", {{4, 5}}, L"CloudSheetScale", {}, Floats({4, 5, 0})},
      {L"SetCloudSheetColor", {0x0000FF}, L"CloudSheetColor", {}, V(0x0000FF)},
      {L"SetCloudSheetDensity", {0.25}, L"CloudSheetDensity", {}, Floats({0.25f}).Elements()[0]},
      {L"SetCloudSheetTransparency", {0.75}, L"CloudSheetTransparency", {}, Floats({0.75f}).Elements()[0]},
      {L"SetCloudSheetHorizon", {0.125}, L"CloudSheetHorizon", {}, Floats({0.125f}).Elements()[0]},
      {L"SetCloud3DScale", {{2, 3, 4}}, L"Cloud3DScale", {}, Floats({2, 3, 4})},
      {L"SetCloud3DColor", {0x808080}, L"Cloud3DColor", {}, V(0x808080)},
      {L"SetCloud3DScaleV", {2}, L"Cloud3DScaleV", {}, Floats({2}).Elements()[0]},
      {L"SetCloud3DNumber", {4}, L"Cloud3DNumber", {}, V(4)},
      {L"SetHazeOn", {true}, L"HazeOn", {}, V(true)},
      {L"SetHazeDistance", {50}, L"HazeDistance", {}, V(50.0)},
      {L"SetHazeStrength", {0.5}, L"HazeStrength", {}, Floats({0.5f}).Elements()[0]},
      {L"SetHazeColor", {0x102030}, L"HazeColor", {}, V(0x102030)},
      {L"SetHazeColorMode", {2}, L"HazeColorMode", {}, V(2)},
      {L"SetBackgroundImageOn", {true}, L"BackgroundImageOn", {}, V(true)},
      {L"SetAlphaChannelOn", {true}, L"AlphaChannelOn", {}, V(true)},
      {L"SetBackgroundReflectionOn", {false}, L"BackgroundReflectionOn", {}, V(false)},
      {L"SetAutoSkyWithoutSunOn", {false}, L"AutoSkyWithoutSunOn", {}, V(false)},
      {L"SetCloudsWithoutSunOn", {true}, L"CloudsWithoutSunOn", {}, V(true)},
      {L"SetBackgroundLuminanceOn", {true}, L"BackgroundLuminanceOn", {}, V(true)},
      {L"SetBackgroundLuminanceRotation", {-45}, L"BackgroundLuminanceRotation", {}, Floats({-45}).Elements()[0]},
      {L"SetBkgrndLuminanceTransparency", {0.5}, L"BackgroundLuminanceTransparency", {},
       Floats({0.5f}).Elements()[0]},
      // Values of another type are read as the setter's type.
      {L"SetCloudSeed", {9.75}, L"CloudSeed", {}, V(9)},
      {L"SetHazeOn", {0}, L"HazeOn", {}, V(false)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::wstring(row.setter));
    EnvironmentObject object = Bind(dusk);
    ASSERT_NE(object, nullptr);
    const Bytes day = RecordBytes(0);
    Host().ActiveDoc()->SetModifiedFlag(false);
    EXPECT_TRUE(ScriptCall(*object, row.setter, row.args).value.IsTrue());
    EXPECT_TRUE(DocumentShowsCurrent());
    EXPECT_TRUE(Modified());
    const ScriptCallResult read = ScriptCall(*object, row.getter, row.getterArgs);
    EXPECT_TRUE(Same(read.value, row.expected)) << read.value.Type();
    EnvironmentObject fresh = Bind(dusk);
    EXPECT_TRUE(Same(ScriptCall(*fresh, row.getter, row.getterArgs).value, row.expected));
    EXPECT_TRUE(DocumentShowsCurrent());
    EXPECT_EQ(RecordBytes(0), day) << "the current environment is left alone";
  }
}

// The engine keeps radians: 90 degrees are stored as pi/2.
TEST_F(ScriptEnvironmentTest, DegreesAreStoredAsRadians) {
  EnvironmentObject object = Bind(dusk);
  ASSERT_NE(object, nullptr);
  ASSERT_TRUE(ScriptCall(*object, L"SetCloudRotation", {90}).value.IsTrue());
  ASSERT_TRUE(ScriptCall(*object, L"SetBackgroundGradientColorAngle", {{60, 0, -30}}).value.IsTrue());
  COx3Environment stored;
  const CVantorNamedEnvironment* record = Table().GetAt(dusk);
  ASSERT_GT(stored.Read(record->m_EnvironmentBuffer.Buffer(), record->m_EnvironmentBuffer.BufferSize()), 0);
  EXPECT_NEAR(stored.CloudRotation(), kPi / 2, 1e-5);
  float angles[3];
  stored.GradientColorAngles(angles);
  EXPECT_NEAR(angles[0], kPi / 3, 1e-5);
  EXPECT_NEAR(angles[1], 0, 1e-6);
  EXPECT_NEAR(angles[2], -kPi / 6, 1e-5);
}

// The colour selector is clamped to 0..2; missing reads the solid colour.
TEST_F(ScriptEnvironmentTest, TheColourSelectorIsClamped) {
  EnvironmentObject object = Bind(dusk);
  ASSERT_NE(object, nullptr);
  ASSERT_TRUE(ScriptCall(*object, L"SetBackgroundColor", {0x0000FF, 0}).value.IsTrue());
  ASSERT_TRUE(ScriptCall(*object, L"SetBackgroundColor", {0x00FF00, 1}).value.IsTrue());
  ASSERT_TRUE(ScriptCall(*object, L"SetBackgroundColor", {0xFF0000, 9}).value.IsTrue());
  EXPECT_EQ(ScriptCall(*object, L"BackgroundColor").value.Int(), 0x0000FF);
  EXPECT_EQ(ScriptCall(*object, L"BackgroundColor", {-3}).value.Int(), 0x0000FF);
  EXPECT_EQ(ScriptCall(*object, L"BackgroundColor", {7}).value.Int(), 0xFF0000);
  EXPECT_EQ(ScriptCall(*object, L"BackgroundColor", {1}).value.Int(), 0x00FF00);
}

// Each row is refused: Null for a value out of range or a missing
// argument, the reader's error for a wrongly typed one. The record, the
// current one and the table stay as they were, and the document shows the
// current environment, also after an error.
TEST_F(ScriptEnvironmentTest, RefusedValuesChangeNothing) {
  struct Row {
    const wchar_t* member;
    std::vector<V> args;
    WORD error;  // 0: answers Null
  };
  const std::vector<Row> rows = {
      {L"SetBackgroundColorMode", {4}, 0},
      {L"SetBackgroundColorMode", {-1}, 0},
      {L"SetHazeColorMode", {3}, 0},
      {L"SetHazeDistance", {0}, 0},
      {L"SetHazeStrength", {-1}, 0},
      {L"SetBkgrndLuminanceTransparency", {2}, 0},
      {L"SetCloud3DNumber", {-1}, 0},
      {L"SetHazeOn", {}, 0},
      {L"SetBackgroundColor", {V::Missing(), 1}, 0},
      {L"SetGroundPlaneMaterial", {L"Stone"}, 0},
      {L"SetCloudSheetScale", {}, 0},
      {L"SetCloudSheetScale", {{1, 2, 3, 4, 5}}, 5},
      {L"SetCloudSheetScale", {{1}}, 5},
      {L"SetCloudSheetScale", {3}, 5},
      {L"SetCloudSheetScale", {{1, L"x", 3}}, 23},
      {L"SetBackgroundGradientColorAngle", {L"30"}, 5},
      {L"SetCloudSeed", {L"seven"}, 3},
      {L"SetCloudSeed", {1e300}, 3},
      {L"SetHazeStrength", {L"strong"}, 23},
      {L"SetHazeOn", {L"yes"}, 10},
      {L"SetBackgroundColor", {L"red"}, 3},
      {L"SetGroundPlaneMaterial", {V::Null(), L"Ground.mlib"}, 2},
      {L"BackgroundColor", {L"one"}, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::wstring(row.member) + L" error " + std::to_wstring(row.error));
    EnvironmentObject object = Bind(dusk);
    ASSERT_NE(object, nullptr);
    const Bytes before = RecordBytes(dusk), day = RecordBytes(0);
    const int count = Table().Count();
    const ScriptCallResult call = ScriptCall(*object, row.member, row.args);
    if (row.error == 0) EXPECT_TRUE(call.Ok() && call.value.IsNull());
    else EXPECT_TRUE(call.Raised(row.error)) << std::hex << call.hr << " code " << call.code;
    EXPECT_EQ(RecordBytes(dusk), before);
    EXPECT_EQ(RecordBytes(0), day);
    EXPECT_EQ(Table().Count(), count);
    EXPECT_EQ(Table().GetCurrentIndex(), 0);
    EXPECT_TRUE(DocumentShowsCurrent());
    EXPECT_FALSE(Modified());
  }
}

// Every member, getters included, leaves the document showing the current
// environment, whichever record the object is bound to.
TEST_F(ScriptEnvironmentTest, EveryMemberEndsWithTheCurrentEnvironmentShown) {
  static const wchar_t* const getters[] = {
      L"BackgroundColor", L"BackgroundColorMode", L"BackgroundGradientColorAngles", L"GroundPlaneOn",
      L"GroundPlaneHeight", L"CloudsOn", L"CloudSeed", L"CloudRotation", L"CloudFlags",
      L"CloudSheetScale", L"CloudSheetColor", L"CloudSheetDensity", L"CloudSheetTransparency", L"CloudSheetHorizon",
      L"Cloud3DScale", L"Cloud3DColor", L"Cloud3DScaleV", L"Cloud3DNumber", L"HazeOn", L"HazeDistance",
      L"HazeStrength", L"HazeColor", L"HazeColorMode", L"BackgroundImageOn", L"AlphaChannelOn",
      L"BackgroundReflectionOn", L"AutoSkyWithoutSunOn", L"CloudsWithoutSunOn", L"BackgroundLuminanceOn",
      L"BackgroundLuminanceRotation", L"BackgroundLuminanceTransparency", L"BackgroundImageMap"};
  EnvironmentObject object = Bind(dusk);
  ASSERT_NE(object, nullptr);
  const Bytes before = RecordBytes(dusk);
  for (const wchar_t* getter : getters) {
    SCOPED_TRACE(std::wstring(getter));
    const ScriptCallResult call = ScriptCall(*object, getter);
    EXPECT_TRUE(call.Ok());
    EXPECT_FALSE(call.value.IsNull());
    EXPECT_TRUE(DocumentShowsCurrent());
  }
  EXPECT_EQ(RecordBytes(dusk), before);
  EXPECT_FALSE(Modified());
  // The getter answers what the record holds, not what the document shows.
  EXPECT_EQ(ScriptCall(*object, L"BackgroundColorMode").value.Int(), 2);
}

// The members answer in the order a script's dispatch ids count them.
TEST_F(ScriptEnvironmentTest, DispatchIdsFollowTheMemberOrder) {
  static const wchar_t* const members[] = {
      L"BackgroundColor", L"SetBackgroundColor", L"BackgroundColorMode", L"SetBackgroundColorMode",
      L"BackgroundGradientColorAngles", L"SetBackgroundGradientColorAngle", L"GroundPlaneOn", L"SetGroundPlaneOn",
      L"GroundPlaneHeight", L"SetGroundPlaneHeight", L"GroundPlaneMaterial", L"SetGroundPlaneMaterial", L"CloudsOn",
      L"SetCloudsOn", L"CloudSeed", L"SetCloudSeed", L"CloudRotation", L"SetCloudRotation", L"CloudFlags",
      L"SetCloudFlags", L"CloudSheetScale", L"SetCloudSheetScale", L"CloudSheetColor", L"SetCloudSheetColor",
      L"CloudSheetDensity", L"SetCloudSheetDensity", L"CloudSheetTransparency", L"SetCloudSheetTransparency",
      L"CloudSheetHorizon", L"SetCloudSheetHorizon", L"Cloud3DScale", L"SetCloud3DScale", L"Cloud3DColor",
      L"SetCloud3DColor", L"Cloud3DScaleV", L"SetCloud3DScaleV", L"Cloud3DNumber", L"SetCloud3DNumber", L"HazeOn",
      L"SetHazeOn", L"HazeDistance", L"SetHazeDistance", L"HazeStrength", L"SetHazeStrength", L"HazeColor",
      L"SetHazeColor", L"HazeColorMode", L"SetHazeColorMode", L"BackgroundImageOn", L"SetBackgroundImageOn",
      L"AlphaChannelOn", L"SetAlphaChannelOn", L"BackgroundReflectionOn", L"SetBackgroundReflectionOn",
      L"AutoSkyWithoutSunOn", L"SetAutoSkyWithoutSunOn", L"CloudsWithoutSunOn", L"SetCloudsWithoutSunOn",
      L"BackgroundLuminanceOn", L"SetBackgroundLuminanceOn", L"BackgroundLuminanceRotation",
      L"SetBackgroundLuminanceRotation", L"BackgroundLuminanceTransparency", L"SetBkgrndLuminanceTransparency",
      L"BackgroundImageMap", L"BkgrndGradientColorAngleToView"};
  EnvironmentObject object = Bind(dusk);
  ASSERT_NE(object, nullptr);
  IDispatch* dispatch = object->GetIDispatch(FALSE);
  DISPID id = 1;
  for (const wchar_t* member : members) EXPECT_EQ(ScriptDispId(dispatch, member), id++) << member;
  EXPECT_EQ(ScriptDispId(dispatch, L"hAZEoN"), 39);
  void* own = nullptr;
  ASSERT_EQ(dispatch->QueryInterface(IID_IVantorScriptEnvironment, &own), S_OK);
  EXPECT_EQ(own, static_cast<void*>(dispatch));
  dispatch->Release();
}

// With the Environment page's tree shown, a switch goes through the tree:
// its item shows the new state. Without the tree the switch is written
// back. The record takes it either way.
TEST_F(ScriptEnvironmentTest, SwitchesGoThroughTheEnvironmentTreeWhenItIsShown) {
  CVantorContentTabManager* manager = App().ContentTabManager();
  ASSERT_NE(manager, nullptr);
  CVantorContentPage* page = manager->FindPage(8, true);
  ASSERT_NE(page, nullptr);
  page->Refresh(1, 1);
  CVantorEnvironmentTreeCtrl& tree = page->EnvironmentTree();
  auto itemImage = [&](int environment, int kind) {
    for (HTREEITEM item = tree.GetChildItem(tree.RootItem()); item != nullptr; item = tree.GetNextSiblingItem(item)) {
      if (tree.ItemData(item)->m_nEnvironmentIndex != environment) continue;
      for (HTREEITEM child = tree.GetChildItem(item); child != nullptr; child = tree.GetNextSiblingItem(child)) {
        int image = -1, selected = -1;
        if (tree.ItemData(child)->m_nKind == kind && tree.GetItemImage(child, image, selected)) return image;
      }
    }
    return -1;
  };
  using Tree = CVantorEnvironmentTreeCtrl;
  const struct {
    const wchar_t* setter;
    const wchar_t* getter;
    int kind;
  } switches[] = {{L"SetGroundPlaneOn", L"GroundPlaneOn", Tree::kGroundPlane},
                  {L"SetCloudsOn", L"CloudsOn", Tree::kClouds},
                  {L"SetHazeOn", L"HazeOn", Tree::kHaze},
                  {L"SetBackgroundImageOn", L"BackgroundImageOn", Tree::kBackgroundImage},
                  {L"SetAlphaChannelOn", L"AlphaChannelOn", Tree::kAlphaChannel}};
  for (const auto& row : switches) {
    SCOPED_TRACE(std::wstring(row.setter));
    for (int index : {0, dusk}) {
      EnvironmentObject object = Bind(index);
      ASSERT_NE(object, nullptr);
      ASSERT_EQ(itemImage(index, row.kind), row.kind + Tree::kOffImage);
      EXPECT_TRUE(ScriptCall(*object, row.setter, {true}).value.IsTrue());
      EXPECT_EQ(itemImage(index, row.kind), row.kind);
      EXPECT_TRUE(ScriptCall(*Bind(index), row.getter).value.IsTrue());
      EXPECT_TRUE(DocumentShowsCurrent());
      EXPECT_TRUE(Modified());
    }
  }
  // Without the tree: written back, the tree's item left as it was.
  page->DestroyWindow();
  EnvironmentObject object = Bind(dusk);
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(ScriptCall(*object, L"SetHazeOn", {false}).value.IsTrue());
  EXPECT_TRUE(ScriptCall(*Bind(dusk), L"HazeOn").value.IsFalse());
  EXPECT_TRUE(DocumentShowsCurrent());
}

// The alpha channel written back into an environment that is not current
// is what that environment shows once it is made current.
TEST_F(ScriptEnvironmentTest, AWrittenBackAlphaChannelHoldsWhenTheEnvironmentIsLoaded) {
  if (CVantorContentPage* page = App().ContentTabManager()->FindPage(8, true)) page->DestroyWindow();
  EnvironmentObject object = Bind(dusk);
  ASSERT_NE(object, nullptr);
  ASSERT_TRUE(ScriptCall(*object, L"SetAlphaChannelOn", {true}).value.IsTrue());
  EXPECT_FALSE(doc->Environment()->AlphaChannelOn());
  ASSERT_TRUE(Table().MakeCurrent(dusk));
  EXPECT_TRUE(doc->Environment()->AlphaChannelOn());
}

// The object works on whatever record holds its index, deleted or not.
TEST_F(ScriptEnvironmentTest, TheBindingIsByIndex) {
  EnvironmentObject object = Bind(dusk);
  ASSERT_NE(object, nullptr);
  ASSERT_TRUE(Table().Delete(dusk));
  EXPECT_TRUE(ScriptCall(*object, L"SetCloudSeed", {11}).value.IsTrue());
  EXPECT_EQ(ScriptCall(*Bind(dusk), L"CloudSeed").value.Int(), 11);
}

// Once the document it was bound under is gone (a new model, a closed
// one), the object answers Null to everything and changes nothing.
TEST_F(ScriptEnvironmentTest, AnObjectOfAReplacedDocumentAnswersNull) {
  for (int replace = 0; replace < 2; ++replace) {
    SCOPED_TRACE(replace == 0 ? "new model" : "closed model");
    EnvironmentObject object = Bind(0);
    ASSERT_NE(object, nullptr);
    IDispatch* map = ScriptDispatchOf(ScriptCall(*object, L"BackgroundImageMap").value);
    ASSERT_NE(map, nullptr);
    if (replace == 0) ASSERT_NE(Host().NewDocument(), nullptr);
    else Host().CloseDocument();
    CVantorNamedEnvironmentTable& table = Table();
    const int count = table.Count();
    const Bytes before = count > 0 ? RecordBytes(0) : Bytes();
    for (const auto& call : {ScriptCall(*object, L"HazeOn"), ScriptCall(*object, L"SetHazeOn", {true}),
                             ScriptCall(*object, L"SetBackgroundColorMode", {3}),
                             ScriptCall(*object, L"BackgroundImageMap"), ScriptCall(map, L"FileName"),
                             ScriptCall(map, L"SetFileName", {L"sky.png"}), ScriptCall(map, L"SetOpacity", {0.5})}) {
      EXPECT_TRUE(call.Ok());
      EXPECT_TRUE(call.value.IsNull());
    }
    EXPECT_EQ(table.Count(), count);
    if (count > 0) EXPECT_EQ(RecordBytes(0), before);
    map->Release();
    if (replace == 0) {
      doc = Raytrace()->OxDoc();
      EXPECT_TRUE(DocumentShowsCurrent());
    }
  }
}

// The background image map counts on its environment object: kept alone,
// it still answers; the last release of either destroys both.
TEST_F(ScriptEnvironmentTest, TheBackgroundImageMapOutlivesTheScriptsEnvironmentReference) {
  EnvironmentObject object = Bind(dusk);
  ASSERT_NE(object, nullptr);
  const ScriptCallResult handed = ScriptCall(*object, L"BackgroundImageMap");
  IDispatch* map = ScriptDispatchOf(handed.value);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(object->m_dwRef, 3) << "the script's, the result's and the map's reference";
  ASSERT_TRUE(ScriptCall(map, L"SetFileName", {L"sky.png"}).value.IsTrue());
  object.reset();  // the script lets the environment go
  ScriptCallResult name = ScriptCall(map, L"FileName");
  EXPECT_EQ(name.value.Text(), L"sky.png");
  EXPECT_TRUE(ScriptCall(map, L"SetOpacity", {0.25}).value.IsTrue());
  EXPECT_TRUE(DocumentShowsCurrent());
  EXPECT_EQ(map->Release(), 1u);  // the result's reference is still held
  // Releasing the result's reference (its variant) destroys both; ASan
  // reports anything touched afterwards or left behind.
}

// The gradient angles from the active view: the elevation towards the
// origin less the frustum's bottom and top; a plan view is refused.
TEST_F(ScriptEnvironmentTest, GradientAnglesFollowTheActiveView) {
  CQuarnDoc* host = Host().ActiveDoc();
  CQuarnView* perspective = host->FindView(L"Perspective");
  ASSERT_NE(perspective, nullptr);
  ASSERT_TRUE(host->SetActiveView(perspective));
  EnvironmentObject object = Bind(dusk);
  ASSERT_NE(object, nullptr);
  ASSERT_TRUE(ScriptCall(*object, L"BkgrndGradientColorAngleToView").value.IsTrue());
  const LX_Viewport& vp = perspective->ActiveViewport().VP();
  double left, right, bottom, top;
  ASSERT_TRUE(vp.GetFrustum(&left, &right, &bottom, &top));
  LX_3dVector v(-vp.CameraLocation().x, -vp.CameraLocation().y, -vp.CameraLocation().z);
  ASSERT_TRUE(v.Unitize());
  const double a = std::atan(v.z);
  const std::vector<float> degrees = ScriptCall(*object, L"BackgroundGradientColorAngles").value.Floats();
  ASSERT_EQ(degrees.size(), 3u);
  EXPECT_NEAR(degrees[0], (a - bottom) * 57.29578, 1e-3);
  EXPECT_NEAR(degrees[1], a * 57.29578, 1e-3);
  EXPECT_NEAR(degrees[2], (a - top) * 57.29578, 1e-3);
  EXPECT_TRUE(DocumentShowsCurrent());

  ASSERT_TRUE(host->SetActiveView(host->FindView(L"Top")));
  const Bytes before = RecordBytes(dusk);
  EXPECT_TRUE(ScriptCall(*object, L"BkgrndGradientColorAngleToView").value.IsNull());
  EXPECT_EQ(RecordBytes(dusk), before);
}

// The environment image dialog runs on the bound record, showing the
// object's settings; OK stores the record and the object reads it again,
// Cancel changes nothing.
TEST_F(ScriptEnvironmentTest, TheImageDialogEditsTheBoundRecord) {
  EnvironmentObject object = Bind(dusk);
  ASSERT_NE(object, nullptr);
  IDispatch* map = ScriptDispatchOf(ScriptCall(*object, L"BackgroundImageMap").value);
  ASSERT_NE(map, nullptr);
  // Kept in the object only, until the dialog's OK stores it.
  ASSERT_TRUE(ScriptCall(map, L"SetOpacity", {0.5}).value.IsTrue());

  const Bytes before = RecordBytes(dusk), day = RecordBytes(0);
  QueueDialog(headless::DialogScript::ForCaption(L"Background Image").Click(IDCANCEL));
  EXPECT_TRUE(ScriptCall(map, L"UIEnvironmentImage").value.IsNull());
  EXPECT_EQ(RecordBytes(dusk), before);
  EXPECT_FALSE(Modified());

  QueueDialog(headless::DialogScript::ForCaption(L"Background Image")
                  .SetText(1012, L"1")
                  .SetText(1013, L"clouds.png")
                  .Click(IDOK));
  EXPECT_TRUE(ScriptCall(map, L"UIEnvironmentImage", {0}).value.IsTrue());
  EXPECT_TRUE(Modified());
  EXPECT_EQ(Table().GetCurrentIndex(), 0);
  EXPECT_EQ(RecordBytes(0), day);
  EXPECT_TRUE(DocumentShowsCurrent());
  EnvironmentObject fresh = Bind(dusk);
  EXPECT_TRUE(ScriptCall(*fresh, L"BackgroundImageOn").value.IsTrue());
  IDispatch* stored = ScriptDispatchOf(ScriptCall(*fresh, L"BackgroundImageMap").value);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(ScriptCall(stored, L"FileName").value.Text(), L"clouds.png");
  EXPECT_NEAR(ScriptCall(stored, L"Opacity").value.Float(), 0.5f, 1e-6f);
  stored->Release();
  // The object's next setter keeps the dialog's edit.
  ASSERT_TRUE(ScriptCall(*object, L"SetCloudSeed", {3}).value.IsTrue());
  EnvironmentObject after = Bind(dusk);
  IDispatch* kept = ScriptDispatchOf(ScriptCall(*after, L"BackgroundImageMap").value);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(ScriptCall(kept, L"FileName").value.Text(), L"clouds.png");
  EXPECT_EQ(ScriptCall(*after, L"CloudSeed").value.Int(), 3);
  kept->Release();
  map->Release();
}

}  // namespace
