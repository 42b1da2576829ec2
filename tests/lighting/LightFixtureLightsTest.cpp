// A fixture's lights: the command that turns a model's lights into points,
// the glow and no-shadow commands, and fixture blocks rendered by a real
// render job: each instance's light on, off or dimmed by its own fixture
// record, and glow and no-shadow ties that hold per instance.
#include <QuarnSdk.h>
#include <ox3objects.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestMeshes.h"
#include "VantorTest.h"
#include "lighting/VantorLightFixtureLightUserData.h"
#include "lighting/VantorLightFixtureObjectUserData.h"
#include "lighting/VantorLightFixtureUserData.h"
#include "render/QnOxLight.h"
#include "render/QnOxMesh.h"
#include "render/VantorOxDoc.h"
#include "render/VantorOxRender.h"

namespace {

LX_Xform Move(double x, double y, double z) {
  LX_Xform xform;
  xform.Translation(x, y, z);
  return xform;
}

template <class T>
T* Record(const CQuarnObject* object) {
  return object != nullptr ? dynamic_cast<T*>(object->GetAttributeUserData(T::ClassUuid())) : nullptr;
}

// A job whose frame starts nothing.
class TranslateOnly : public CVantorOxRender {
 public:
  using CVantorOxRender::CVantorOxRender;
  CQuarnSdkRenderFrame* NewRenderFrame(CQuarnDoc& doc) override { return new CQuarnSdkRenderFrame(doc); }
};

class LightFixtureLightsTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Run(L"_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\""));
    // Straight down from above, the x axis across the picture.
    CQuarnViewport& viewport = doc->ActiveView()->ActiveViewport();
    LX_Viewport vp = viewport.VP();
    vp.SetProjection(LX::perspective_view);
    vp.SetCameraLocation(LX_3dPoint(0, 0, 24));
    vp.SetCameraDirection(LX_3dVector(0, 0, -1));
    vp.SetCameraUp(LX_3dVector(0, 1, 0));
    ASSERT_TRUE(viewport.SetVP(vp));
    viewport.SetTarget(LX_3dPoint(0, 0, 0));
  }

  static bool Run(const std::wstring& script) { return Host().RunScript(script.c_str(), 0); }

  CQuarnMeshObject* AddMesh(const wchar_t* name, const LX_Mesh& mesh, LX_Color diffuse) {
    return AddColoredMeshObject(*doc, name, mesh, diffuse);
  }

  const CQuarnLight& AddSpot(const wchar_t* name, const LX_3dPoint& at) {
    LX_Light light;
    light.SetStyle(LX::world_spot_light);
    light.SetLocation(at);
    light.SetDirection(LX_3dVector(0, 0, -1));
    light.SetSpotAngleDegrees(35);
    light.SetDiffuse(LX_Color(255, 255, 255));
    light.SetIntensity(1.0);
    CQuarnObjectAttributes attributes;
    attributes.m_name = name;
    return doc->LightTable()[doc->LightTable().AddLight(light, &attributes)];
  }

  // A point standing for a fixture light: a spot at `at` aimed down, with
  // the given light id.
  CQuarnPointObject* AddFixturePoint(const LX_3dPoint& at, const LX_UUID& lightId) {
    CQuarnPointObject* point = doc->AddPointObject(at);
    auto* record = new CVantorLightFixtureLightUserData();
    record->m_Light.SetStyle(LX::world_spot_light);
    record->m_Light.SetLocation(at);
    record->m_Light.SetDirection(LX_3dVector(0, 0, -1));
    record->m_Light.SetSpotAngleDegrees(35);
    record->m_Light.SetIntensity(1.0);
    record->m_LightId = lightId;
    EXPECT_TRUE(point->AttachAttributeUserData(record));
    return point;
  }

  // The objects become the block "Lamp"; its index.
  int Block(const std::vector<const CQuarnObject*>& objects) {
    LX_InstanceDefinition idef;
    idef.SetName(L"Lamp");
    LX_SimpleArray<const CQuarnObject*> list;
    for (const CQuarnObject* object : objects) list.Append(object);
    return doc->InstanceDefinitionTable().AddInstanceDefinition(idef, list);
  }

  // A placed lamp, with a fixture record on its geometry unless dimmer < -1.
  CQuarnInstanceObject* Place(int block, double x, bool on = true, float dimmer = -2) {
    CQuarnInstanceObject* instance = doc->InstanceDefinitionTable().CreateInstanceObject(block, Move(x, 0, 0));
    if (instance != nullptr && dimmer >= -1) {
      auto* fixture = new CVantorLightFixtureUserData();
      fixture->m_bOn = on;
      fixture->m_fDimmer = dimmer;
      EXPECT_TRUE(AttachUserDataToGeometry(instance, fixture));
    }
    return instance;
  }

  CVantorOxDoc* OxDoc() const { return Raytrace()->OxDoc(); }

  // Translates the model with every flag dirty.
  void Translate() {
    Raytrace()->EventWatcher().SetAllDirty();
    RenderAgain();
  }
  // Translates what the flags ask for.
  void RenderAgain() {
    TranslateOnly job(doc, Raytrace());
    ASSERT_EQ(job.RenderEx(CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui), SIZE{64, 48},
                           L"Test render", 12006),
              CQuarnSdkRender::render_ok);
  }

  // Ray traces what was translated; the mean red of the left and the right
  // third of the picture.
  std::pair<float, float> Halves() {
    const int width = 64, height = 48;
    std::unique_ptr<COx3View> view(CQnOxDoc::CreateOxView(OxDoc(), doc->ActiveView()->ActiveViewport().VP(), width,
                                                          height, false, doc->ActiveView(), -1));
    EXPECT_NE(view, nullptr);
    if (view == nullptr) return {0, 0};
    view->SetSteppedMode(1);
    EXPECT_EQ(view->StartRaytrace([](int, double, void*) { return 1; }, nullptr, 0, 0, 0, 1, 1), 1);
    while (view->StepRaytrace()) {
    }
    float left = 0, right = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width / 3; ++x) {
        float pixel[3];
        view->GetPixelChannels(x, y, pixel, nullptr, nullptr, nullptr, nullptr, nullptr);
        left += pixel[0];
        view->GetPixelChannels(width - 1 - x, y, pixel, nullptr, nullptr, nullptr, nullptr, nullptr);
        right += pixel[0];
      }
    return {left, right};
  }

  CQuarnDoc* doc = nullptr;
};

}  // namespace

TEST_F(LightFixtureLightsTest, EachLightBecomesAPointAndASecondRunReplacesThem) {
  const CQuarnLight* lights[] = {&AddSpot(L"A", LX_3dPoint(1, 0, 2)), &AddSpot(L"B", LX_3dPoint(-1, 0, 2)),
                                 &AddSpot(L"C", LX_3dPoint(0, 1, 3))};
  AddMesh(L"Housing", BoxMesh(LX_3dPoint(-2, -2, 3), LX_3dPoint(2, 2, 3.2)), LX_Color(200, 200, 200));
  const int objectsBefore = doc->ObjectCount();

  auto points = [&] {
    std::vector<const CQuarnObject*> found;
    CQuarnObjectIterator it(*doc);
    for (const CQuarnObject* o = it.First(); o != nullptr; o = it.Next())
      if (Record<CVantorLightFixtureLightUserData>(o) != nullptr) found.push_back(o);
    return found;
  };

  Host().ClearCommandHistory();
  ASSERT_TRUE(Run(L"_VantorCreateLightFixture"));
  EXPECT_TRUE(HistoryHas(L"3 Light(s) found, 0 old light fixture light(s) deleted\n")) << History();
  std::vector<const CQuarnObject*> first = points();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(doc->ObjectCount(), objectsBefore + 3);   // the lights stay
  for (const CQuarnLight* light : lights) {
    bool matched = false;
    for (const CQuarnObject* point : first) {
      const auto* record = Record<CVantorLightFixtureLightUserData>(point);
      if (LX_UuidCompare(record->m_LightId, light->ModelObjectId()) != 0) continue;
      matched = true;
      EXPECT_EQ(static_cast<const CQuarnPointObject*>(point)->Point().m_point, light->Light().Location());
      EXPECT_EQ(record->m_Light.Location(), light->Light().Location());
      EXPECT_EQ(record->m_Light.Style(), LX::world_spot_light);
    }
    EXPECT_TRUE(matched);
  }

  Host().ClearCommandHistory();
  ASSERT_TRUE(Run(L"_VantorCreateLightFixture"));
  EXPECT_TRUE(HistoryHas(L"3 Light(s) found, 3 old light fixture light(s) deleted\n")) << History();
  const std::vector<const CQuarnObject*> second = points();
  ASSERT_EQ(second.size(), 3u);
  for (const CQuarnObject* old : first) EXPECT_TRUE(old->IsDeleted());
  EXPECT_EQ(doc->ObjectCount(), objectsBefore + 3);

  // A model without lights: nothing found, the old points go.
  for (const CQuarnLight* light : lights) ASSERT_TRUE(doc->DeleteObject(CQuarnObjRef(light)));
  Host().ClearCommandHistory();
  ASSERT_TRUE(Run(L"_VantorCreateLightFixture"));
  EXPECT_TRUE(HistoryHas(L"0 Light(s) found, 3 old light fixture light(s) deleted\n")) << History();
  EXPECT_TRUE(points().empty());
}

TEST_F(LightFixtureLightsTest, MovingAPointMovesItsLight) {
  AddSpot(L"A", LX_3dPoint(1, 0, 2));
  ASSERT_TRUE(Run(L"_VantorCreateLightFixture"));
  const CQuarnObject* point = nullptr;
  CQuarnObjectIterator it(*doc);
  for (const CQuarnObject* o = it.First(); o != nullptr; o = it.Next())
    if (Record<CVantorLightFixtureLightUserData>(o) != nullptr) point = o;
  ASSERT_NE(point, nullptr);
  const CQuarnObject* moved = doc->TransformObject(CQuarnObjRef(point), Move(0, 3, -1));
  ASSERT_NE(moved, nullptr);
  const auto* record = Record<CVantorLightFixtureLightUserData>(moved);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->m_Light.Location(), LX_3dPoint(1, 3, 1));
}

TEST_F(LightFixtureLightsTest, GlowAndNoShadowNameOneLightEachAndOnlyLightsArePickedAsTheLight) {
  const CQuarnLight& a = AddSpot(L"A", LX_3dPoint(1, 0, 2));
  const CQuarnLight& b = AddSpot(L"B", LX_3dPoint(-1, 0, 2));
  const CQuarnObject* shade = AddMesh(L"Shade", BoxMesh(LX_3dPoint(-2, -2, 3), LX_3dPoint(2, 2, 3.2)),
                                      LX_Color(200, 200, 200));
  const CQuarnObject* bulb = AddMesh(L"Bulb", BoxMesh(LX_3dPoint(0, 0, 2), LX_3dPoint(0.1, 0.1, 2.1)),
                                     LX_Color(250, 250, 250));

  ASSERT_TRUE(Run(L"_VantorTestDontShadowLightSource Shade _Enter A"));
  ASSERT_TRUE(Run(L"_VantorTestSetLightSourceGlow Shade Bulb _Enter A"));
  ASSERT_TRUE(Run(L"_VantorTestSetLightSourceGlow Shade _Enter B"));
  const auto* shadeRecord = Record<CVantorLightFixtureObjectUserData>(shade);
  ASSERT_NE(shadeRecord, nullptr);
  EXPECT_EQ(LX_UuidCompare(shadeRecord->m_GlowLightId, b.ModelObjectId()), 0);   // the second glow wins
  EXPECT_EQ(LX_UuidCompare(shadeRecord->m_NoShadowLightId, a.ModelObjectId()), 0);
  const auto* bulbRecord = Record<CVantorLightFixtureObjectUserData>(bulb);
  ASSERT_NE(bulbRecord, nullptr);
  EXPECT_EQ(LX_UuidCompare(bulbRecord->m_GlowLightId, a.ModelObjectId()), 0);
  EXPECT_TRUE(LX_UuidIsNil(bulbRecord->m_NoShadowLightId));

  // The light get takes nothing but a light; a light is no renderable
  // object to tie.
  const CQuarnObject* plain = AddMesh(L"Plain", PlaneMesh(1), LX_Color(10, 10, 10));
  Host().ClearCommandHistory();
  EXPECT_FALSE(Run(L"_VantorTestSetLightSourceGlow Plain _Enter Shade"));
  EXPECT_TRUE(HistoryHas(L"The object \"Shade\" cannot be picked here.")) << History();
  EXPECT_FALSE(Run(L"_VantorTestDontShadowLightSource A _Enter B"));
  EXPECT_EQ(Record<CVantorLightFixtureObjectUserData>(plain), nullptr);
  EXPECT_EQ(Record<CVantorLightFixtureObjectUserData>(&a), nullptr);
}

// Two lamps side by side: the left one's fixture record varies, the right
// one has none (on, not dimmed).
TEST_F(LightFixtureLightsTest, EachInstanceRendersItsLightAsItsFixtureRecordSays) {
  AddMesh(L"Floor", PlaneMesh(12), LX_Color(200, 200, 200));
  const int block = Block({AddFixturePoint(LX_3dPoint(0, 0, 3), LX_CreateUuid()),
                           AddMesh(L"Cap", BoxMesh(LX_3dPoint(-0.2, -0.2, 3.1), LX_3dPoint(0.2, 0.2, 3.2)),
                                   LX_Color(40, 40, 40))});
  ASSERT_GE(block, 0);
  struct Case {
    const char* what;
    bool on;
    float dimmer;    // below -1: no record
    size_t lights;   // engine lights
    float low, high; // left / right brightness
  };
  const Case cases[] = {
      {"no record", true, -2, 2, 0.9f, 1.1f},
      {"on, not dimmed", true, 1.0f, 2, 0.9f, 1.1f},
      {"on, dimmed to half", true, 0.5f, 2, 0.35f, 0.65f},
      {"off", false, 1.0f, 1, 0.0f, 0.3f},   // what is left is the ambient light
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CQuarnInstanceObject* left = Place(block, -6, c.on, c.dimmer);
    CQuarnInstanceObject* right = Place(block, 6);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    Translate();
    EXPECT_EQ(size_t(OxDoc()->Lights().Count()), c.lights);
    for (CQnOxLight* light : OxDoc()->Lights()) EXPECT_TRUE(light->m_bFixture);
    const auto [l, r] = Halves();
    ASSERT_GT(r, 1.0f);
    EXPECT_GE(l / r, c.low);
    EXPECT_LE(l / r, c.high);
    doc->DeleteObject(CQuarnObjRef(left));
    doc->DeleteObject(CQuarnObjRef(right));
  }
}

// Two instances of one lamp whose shade glows with the lamp's light and
// whose bar does not shadow it: each instance's meshes are tied to that
// instance's own light only. A change of the lights alone keeps them.
TEST_F(LightFixtureLightsTest, GlowAndNoShadowTiesHoldPerInstance) {
  const LX_UUID lampId = LX_CreateUuid();
  CQuarnMeshObject* shade = AddMesh(L"Shade", BoxMesh(LX_3dPoint(-1, -1, 3.3), LX_3dPoint(1, 1, 3.4)),
                                    LX_Color(250, 250, 250));
  auto* glow = new CVantorLightFixtureObjectUserData();
  glow->m_GlowLightId = lampId;
  glow->m_userdata_copycount = 1;
  ASSERT_TRUE(shade->AttachAttributeUserData(glow));
  CQuarnMeshObject* bar = AddMesh(L"Bar", BoxMesh(LX_3dPoint(-1, -0.1, 2.5), LX_3dPoint(1, 0.1, 2.6)),
                                  LX_Color(30, 30, 30));
  auto* noShadow = new CVantorLightFixtureObjectUserData();
  noShadow->m_NoShadowLightId = lampId;
  noShadow->m_userdata_copycount = 1;
  ASSERT_TRUE(bar->AttachAttributeUserData(noShadow));
  const int block = Block({AddFixturePoint(LX_3dPoint(0, 0, 3), lampId), shade, bar});
  ASSERT_GE(block, 0);
  const CQuarnInstanceObject* left = Place(block, -6);
  const CQuarnInstanceObject* right = Place(block, 6);

  auto check = [&] {
    ASSERT_EQ(OxDoc()->Lights().Count(), 2);
    std::set<COx3Light*> glowing, unshadowed;
    int shades = 0, bars = 0;
    for (CQnOxMesh* mesh : OxDoc()->Meshes()) {
      int glows = 0, free = 0;
      for (CQnOxLight* light : OxDoc()->Lights()) {
        if (mesh->LightSourceGlow(light->OxLight()) == 1.0f) ++glows, glowing.insert(light->OxLight());
        if (!mesh->ShadowsLightSource(light->OxLight())) ++free, unshadowed.insert(light->OxLight());
      }
      // A mesh is a shade (one glow), a bar (one light it does not shadow).
      EXPECT_LE(glows + free, 1);
      shades += glows;
      bars += free;
    }
    EXPECT_EQ(shades, 2);
    EXPECT_EQ(bars, 2);
    EXPECT_EQ(glowing.size(), 2u);   // each instance's own light
    EXPECT_EQ(unshadowed.size(), 2u);
    std::set<std::string> instances;
    for (CQnOxLight* light : OxDoc()->Lights())
      instances.insert(LX_UuidToString(light->m_InstanceId).ToUtf8());
    EXPECT_EQ(instances, (std::set<std::string>{LX_UuidToString(left->ModelObjectId()).ToUtf8(),
                                                LX_UuidToString(right->ModelObjectId()).ToUtf8()}));
  };
  Translate();
  check();

  // Only the lighting is out of date (a fixture changed): the lights are
  // made again, and with them the fixture lights and their ties.
  Raytrace()->EventWatcher().SetDirty(CQnrEventWatcher::light_fixtures);
  RenderAgain();
  check();
}
