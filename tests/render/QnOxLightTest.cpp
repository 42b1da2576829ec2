// Host lights turned into engine lights: the kind each style makes, the
// values that travel, cones by render method, daylight and goniometric
// lights with their records, engine settings kept with a light, lights
// fixed to the camera, the default light of an unlit scene, light-dome
// lights and the lights of an HDR image.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "VantorTest.h"
#include "lighting/VantorDaylightUserData.h"
#include "lighting/VantorDefaultLightProps.h"
#include "lighting/VantorGoneometricLightUserData.h"
#include "lighting/VantorHDRI.h"
#include "lighting/VantorHDRITable.h"
#include "lighting/VantorLight.h"
#include "lighting/VantorLightDome.h"
#include "lighting/VantorLightUserData.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "render/VantorOxDoc.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The header line after the tilt line declares 5 vertical and 1 horizontal angles, so the two
// angle lists and the candela row must keep those lengths. Candela is 1000 out to 20 degrees and 0
// from 30, which gives the reader a real beam to load.
const char kNarrowBeam[] =
    "IESNA:LM-63-2002\n[TEST] narrow beam\nTILT=NONE\n"
    "1 1000 1 5 1 1 2 0 0 0\n1 1 100\n0 10 20 30 90\n0\n1000 1000 1000 0 0\n";

// The tests lean on these exact numbers. The direction is 2 long on purpose: a target worked out
// as location plus direction has z = 3 - 2 = 1, while a direction made unit length first would
// give 2. Red as 255 must come out as 1.0, and 0.25 is exact in float, so it can be compared with
// EXPECT_EQ.
LX_Light MakeLight(LX::light_style style) {
  LX_Light light;
  light.SetStyle(style);
  light.SetLocation(LX_3dPoint(1, 2, 3));
  light.SetDirection(LX_3dVector(0, 0, -2));
  light.SetDiffuse(LX_Color(255, 0, 0));
  light.SetShadowIntensity(0.25);
  return light;
}

// A flat Radiance picture: the upper half of radiance 1, the lower black.
void WriteSky(const std::string& path, int width, int height) {
  // Binary mode keeps the newlines and pixel bytes as written; text mode on Windows would add a
  // carriage return before each byte of value 10.
  std::ofstream out(path, std::ios::binary);
  // The resolution line with -Y first means that rows run from top to bottom, so the rows written
  // first are the upper half of the picture.
  out << "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " << height << " +X " << width << "\n";
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // In RGBE the last byte is a shared exponent: 128 / 256 * 2^(129 - 128) = 1.0 per channel.
      // Neither pixel starts with the bytes that mark a run-length coded scanline, so readers take
      // the data as flat pixels although the header names the rle format.
      const unsigned char bright[4] = {128, 128, 128, 129}, dark[4] = {0, 0, 0, 0};
      out.write(reinterpret_cast<const char*>(y < height / 2 ? bright : dark), 4);
    }
}

// The sign is what the dome tests read: negative shines down, positive shines up, zero is level.
double Z(const COx3Light* light) {
  double d[3];
  light->GetDirection(d);
  return d[2];
}

// A render plug-in that follows the host's render settings.
class HostSettingsPlugIn : public CVantorPlugIn {
 public:
  HostSettingsPlugIn() : CVantorPlugIn(0) {}
  bool UsesHostRenderSettings() const override { return true; }
};

// Holds one engine document of the ray tracing plug-in and one of the photometric plug-in, so that
// a test can run the same host light through both. Both pointers are borrowed from the plug-ins
// and never deleted here.
class QnOxLightTest : public VantorTest {
 protected:
  // The host document is made before the engine documents are fetched. A failed ASSERT here also
  // keeps the test body from running, so tests may use rt and pm without a check of their own.
  void SetUp() override {
    VantorTest::SetUp();
    Host().NewDocument();
    rt = Raytrace()->OxDoc();
    pm = Photometric()->OxDoc();
    ASSERT_NE(rt, nullptr);
    ASSERT_NE(pm, nullptr);
    // The cone test needs the two documents to differ in render method: 2 selects one cone rule,
    // other values the other.
    ASSERT_EQ(rt->RenderMethod(), 2);
    ASSERT_NE(pm->RenderMethod(), 2);
    // Tests may switch the current plug-in, as the goniometric one does, so each starts again from
    // index 0.
    App().SetCurrentIndex(0);
  }

  // The current named environment, made when the table has none.
  CVantorNamedEnvironment& Environment() {
    // Adding the default entry first makes index 0 valid. The reference points into the table, so
    // it must not be used after the table is emptied.
    CVantorNamedEnvironmentTable* table = App().NamedEnvironmentTable();
    if (table->Count() == 0) table->AddDefault(rt);
    return *table->m_Environments[0];
  }

  // Writes through the native path but returns the Windows form of the same folder, which is what
  // the records store. The temporary stream closes at the end of its statement, so the data is on
  // disk before the path is returned. Widening goes char by char, so names must be plain ASCII.
  std::wstring WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(Home() + "/" + name, std::ios::binary) << text;
    return HomeWindowsPath() + L"\\" + std::wstring(name.begin(), name.end());
  }

  CVantorOxDoc* rt = nullptr;
  CVantorOxDoc* pm = nullptr;
  LX_ModelView view;
};

}  // namespace

TEST_F(QnOxLightTest, EachStyleMakesItsEngineLight) {
  struct Case {
    int style, kind, coordinates;
    double watts;
    float power;
  };
  // Columns are style, engine kind, coordinate system, host watts and expected power. Zero watts
  // means unset and gives 100, as for style 4, while 60 and 25 pass through. Kind 0 marks the two
  // styles that make no engine light; their power column is not checked.
  const Case cases[] = {
      {4, 5, 2, 0, 100}, {5, 1, 2, 60, 60}, {6, 2, 2, 0, 100},  {7, 5, 1, 0, 100}, {8, 1, 1, 25, 25},
      {9, 2, 1, 0, 100}, {10, 0, 0, 0, 0},  {11, 4, 1, 0, 100}, {12, 3, 1, 0, 100}, {3, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    LX_Light host = MakeLight(LX::light_style(c.style));
    host.SetPowerWatts(c.watts);
    // A light switched off in the host must still be made, with its engine light off, rather than
    // be dropped.
    host.Enable(false);
    CVantorLight light(rt, view);
    EXPECT_EQ(light.SetLight(host), c.kind != 0);
    EXPECT_EQ(light.IsValid(), c.kind != 0);
    // The static lookups must agree with what SetLight did, also for styles it refuses.
    EXPECT_EQ(CQnOxLight::LightKind(c.style), c.kind);
    EXPECT_EQ(CQnOxLight::CoordinateSystem(c.style), c.coordinates);
    if (c.kind == 0) {
      EXPECT_EQ(light.OxLight(), nullptr);
      EXPECT_EQ(light.Kind(), 0);
      continue;
    }
    const COx3Light* ox = light.OxLight();
    ASSERT_NE(ox, nullptr);
    EXPECT_EQ(ox->LightType(), c.kind);
    EXPECT_EQ(light.CoordSystem(), c.coordinates);
    float rgb[3];
    ox->Color(rgb);
    EXPECT_EQ(rgb[0], 1.0f);
    EXPECT_EQ(rgb[1], 0.0f);
    EXPECT_FALSE(ox->IsOn());
    EXPECT_EQ(ox->ShadowIntensity(), 0.25f);   // the host's, also over the parallel default
    EXPECT_EQ(ox->Power(), c.power);
    // Kind 5, the parallel light, has 40 samples of its own; the other kinds report -1.
    EXPECT_EQ(ox->SoftShadowSamples(), c.kind == 5 ? 40 : -1);
    // With no record attached, the value is the document's.
    EXPECT_EQ(ox->DocumentValue(), 2.0f);
  }
}

TEST_F(QnOxLightTest, SpotConesFollowTheRenderMethod) {
  LX_Light host = MakeLight(LX::world_spot_light);
  host.SetSpotAngleDegrees(30);
  host.SetHotSpot(0.5);
  // The hot spot scales the radius of the cone's circle, not its angle: atan(tan(30 deg) * 0.5) is
  // about 16.1 degrees, where halving the angle would give 15.
  const float spot = float(kPi / 6), hot = float(std::atan(std::tan(kPi / 6) * 0.5));
  EXPECT_FLOAT_EQ(float(CQnOxLight::HotSpotAngle(host)), hot);
  struct Case {
    CVantorOxDoc* doc;
    float outer, inner;
  };
  // By ray tracing the spot angle is the outer cone and the hot spot the inner one. The
  // photometric document opens the outer cone to pi and moves the spot angle to the inner, so the
  // hot spot does not show up there.
  for (const Case& c : {Case{rt, spot, hot}, Case{pm, float(kPi), spot}}) {
    CVantorLight light(c.doc, view);
    ASSERT_TRUE(light.SetLight(host));
    EXPECT_FLOAT_EQ(light.OxLight()->OuterConeAngle(), c.outer);
    EXPECT_FLOAT_EQ(light.OxLight()->InnerConeAngle(), c.inner);
    double target[3];
    ASSERT_GT(light.OxLight()->GetTarget(target), 0);
    // Location z 3 plus direction z -2: the target keeps the length of the host's direction.
    EXPECT_EQ(target[2], 1.0);
    EXPECT_DOUBLE_EQ(light.OxLight()->SourceRadius(), 0.1);
  }
}

TEST_F(QnOxLightTest, ARectangleWithDaylightDataBecomesADaylightSource) {
  LX_Light host = MakeLight(LX::world_rectangular_light);
  host.SetLocation(LX_3dPoint(0, 0, 5));
  host.SetLength(LX_3dVector(4, 0, 0));
  host.SetWidth(LX_3dVector(0, 2, 0));
  host.SetDirection(LX_3dVector(0, 0, -3));
  for (bool daylight : {false, true}) {
    SCOPED_TRACE(daylight);
    // The record goes on a copy made for this pass, so the shared host light stays without user
    // data.
    LX_Light lit(host);
    if (daylight) {
      auto* record = new CVantorDaylightUserData();
      record->m_fObstruction = 0.25f;
      ASSERT_TRUE(lit.AttachUserData(record));
    }
    CVantorLight light(rt, view);
    ASSERT_TRUE(light.SetLight(lit));
    EXPECT_EQ(light.Kind(), daylight ? 7 : 3);
    const COx3Light* ox = light.OxLight();
    double v[3];
    ASSERT_GT(ox->GetLocation(v), 0);
    // The host gives a corner and two edges, the engine light its centre: (0, 0) + (4, 0) / 2 +
    // (0, 2) / 2 = (2, 1).
    EXPECT_EQ(v[0], 2.0);
    EXPECT_EQ(v[1], 1.0);
    EXPECT_EQ(ox->Length(), 4.0);
    EXPECT_EQ(ox->Width(), 2.0);
    ox->GetDirection(v);
    // The host's direction of length 3 arrives as a unit vector.
    EXPECT_EQ(v[2], -1.0);
    if (!daylight) {
      EXPECT_EQ(light.FallbackLight(), nullptr);
      continue;
    }
    EXPECT_DOUBLE_EQ(static_cast<const COx3DaylightSource*>(ox)->Obstructed(), 0.25);
    // A daylight source carries a plain rectangular light, kind 3, beside it, placed at the same
    // centre.
    ASSERT_NE(light.FallbackLight(), nullptr);
    EXPECT_EQ(light.FallbackLight()->LightType(), 3);
    light.FallbackLight()->GetLocation(v);
    EXPECT_EQ(v[0], 2.0);
  }
}

TEST_F(QnOxLightTest, GoniometricLightsBelongToThePhotometricPlugIn) {
  const std::wstring ies = WriteFile("beam.ies", kNarrowBeam);
  struct Case {
    int current;
    const wchar_t* file;
    int kind;
    int distribution;
  };
  // The document is pm in all three cases, so the current plug-in index decides: at 0 the record
  // is ignored and a plain spot results. A missing file still makes the goniometric light, but
  // without a distribution. The file pointers borrow from ies, which must outlive the table.
  const Case cases[] = {{0, ies.c_str(), 1, -1}, {1, ies.c_str(), 6, 1}, {1, L"Z:\\nowhere\\missing.ies", 6, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    App().SetCurrentIndex(c.current);
    LX_Light host = MakeLight(LX::world_spot_light);
    auto* record = new CVantorGoneometricLightUserData();
    record->m_IesFile = c.file;
    ASSERT_TRUE(host.AttachUserData(record));
    CVantorLight light(pm, view);
    ASSERT_TRUE(light.SetLight(host));
    // The 1 in the table is a mark for "stays a spot", whose engine kind is 2.
    EXPECT_EQ(light.Kind(), c.kind == 1 ? 2 : 6);
    if (c.distribution < 0) continue;
    auto* ox = dynamic_cast<COx3GoniometricLight*>(light.OxLight());
    ASSERT_NE(ox, nullptr);
    EXPECT_EQ(ox->HasDistribution(), c.distribution);
    // Applying the settings again reports whether the file could be loaded, so it is false for the
    // missing one although the light exists.
    EXPECT_EQ(light.ApplyGoniometricSettings(host, ox), c.distribution == 1);
    ASSERT_NE(light.FallbackLight(), nullptr);
    double v[3];
    ASSERT_GT(ox->GetTarget(v), 0);   // taken from the spot fallback
    EXPECT_EQ(v[2], 1.0);
  }
}

TEST_F(QnOxLightTest, KeptEngineSettingsComeBeforeTheHostValues) {
  COx3SpotLight kept(nullptr, 0);
  // Green, unlike the host's red, so the colour check below can tell which side won.
  kept.SetColor(0, 1, 0);
  kept.SetJitter(0.3f);
  kept.SetSoftShadowSamples(12);
  // Set before the lights are made, and different from the 2.0 seen on an untouched document, so a
  // match shows that the value was read from rt.
  rt->m_fDocumentLightValue = 1.5f;
  struct Case {
    bool record, useDocument;
    float documentValue;
  };
  // Without a record the document's value applies. With one, its flag chooses between the
  // document's 1.5 and the record's own 3.0.
  for (const Case& c : {Case{false, true, 1.5f}, Case{true, true, 1.5f}, Case{true, false, 3.0f}}) {
    SCOPED_TRACE(testing::Message() << c.record << c.useDocument);
    LX_Light host = MakeLight(LX::world_spot_light);
    if (c.record) {
      auto* record = new CVantorLightUserData();
      record->StoreOxLight(&kept);
      ASSERT_TRUE(record->HasSettings());
      record->m_bUseDocumentValue = c.useDocument;
      record->m_fOwnValue = 3.0f;
      ASSERT_TRUE(host.AttachUserData(record));
    }
    CVantorLight light(rt, view);
    ASSERT_TRUE(light.SetLight(host));
    const COx3Light* ox = light.OxLight();
    // 1.0 and -1 are the values of a spot light with nothing kept; 0.3 and 12 can come only from
    // the record.
    EXPECT_EQ(ox->Jitter(), c.record ? 0.3f : 1.0f);
    EXPECT_EQ(ox->SoftShadowSamples(), c.record ? 12 : -1);
    float rgb[3];
    ox->Color(rgb);
    EXPECT_EQ(rgb[0], 1.0f);   // the host's colour wins
    EXPECT_EQ(ox->DocumentValue(), c.documentValue);
  }
}

TEST_F(QnOxLightTest, CameraLightsFollowTheViewAndWorldLightsStay) {
  auto* camera = new CVantorLight(rt, view);
  auto* world = new CVantorLight(rt, view);
  LX_Light atCamera = MakeLight(LX::camera_point_light);
  // The origin in camera coordinates is the camera itself, so the expected world position is the
  // camera location, whichever way the view looks.
  atCamera.SetLocation(LX_3dPoint(0, 0, 0));
  ASSERT_TRUE(camera->SetLight(atCamera));
  ASSERT_TRUE(world->SetLight(MakeLight(LX::world_point_light)));
  rt->Lights().Append(camera);
  rt->Lights().Append(world);
  EXPECT_FALSE(AllLightsParallel(rt));

  LX_ModelView moved = view;
  ASSERT_TRUE(moved.m_vp.SetCameraLocation(LX_3dPoint(10, -5, 40)));
  // The result counts the lights that were moved: the camera light, not the world one.
  EXPECT_EQ(ApplyViewToLights(moved, rt), 1);
  double v[3];
  camera->OxLight()->GetLocation(v);
  EXPECT_NEAR(v[0], 10, 1e-9);
  EXPECT_NEAR(v[1], -5, 1e-9);
  EXPECT_NEAR(v[2], 40, 1e-9);
  world->OxLight()->GetLocation(v);
  // Compared exactly, since a light in world coordinates must not go through a transform at all.
  EXPECT_EQ(v[0], 1.0);
  EXPECT_EQ(v[2], 3.0);

  rt->DeleteLights();
  // An empty list counts as all parallel.
  EXPECT_TRUE(AllLightsParallel(rt));
}

TEST_F(QnOxLightTest, AnUnlitSceneGetsTheDefaultLight) {
  // The caller owns the returned light, hence the unique_ptr.
  std::unique_ptr<CQnOxLight> light(CreateDefaultLight(rt, view));
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->Kind(), 5);
  EXPECT_EQ(light->CoordSystem(), 2);
  const COx3Light* ox = light->OxLight();
  EXPECT_EQ(ox->Intensity(), 1.0f);
  EXPECT_EQ(ox->DirectionalIntensity(), 3.0f);
  EXPECT_EQ(ox->SoftShadowSamples(), 40);   // the engine's parallel light
  EXPECT_EQ(ox->Jitter(), 1.0f);            // its jitter 0 is no jitter to keep
  EXPECT_EQ(ox->ShadowIntensity(), 0.75f);

  // Not with lights or HDR dome lights, nor when the product's sun is on.
  auto* present = new CVantorLight(rt, view);
  // This entry never had SetLight called, so it holds no engine light; its presence in the list is
  // enough to hold back the default.
  rt->Lights().Append(present);
  EXPECT_EQ(CreateDefaultLight(rt, view), nullptr);
  rt->DeleteLights();
  rt->SetDomeLightsPresent(true);
  EXPECT_EQ(CreateDefaultLight(rt, view), nullptr);
  // Cleared again so that the sun alone is the reason for the next null result.
  rt->SetDomeLightsPresent(false);
  rt->Sun()->SetOn(true);
  EXPECT_EQ(CreateDefaultLight(rt, view), nullptr);
  // This plug-in keeps its own sun, so the refused call must leave it on.
  EXPECT_TRUE(rt->Sun()->IsOn());
}

TEST_F(QnOxLightTest, ARendererFollowingHostSettingsTurnsTheSunOffForTheDefaultLight) {
  // Declared before the document that points to it, so it is destroyed after it.
  HostSettingsPlugIn plugin;
  CQnOxDoc doc(nullptr, &plugin);
  doc.Sun()->SetOn(true);
  std::unique_ptr<CQnOxLight> light(CreateDefaultLight(&doc, view));
  EXPECT_NE(light, nullptr);
  EXPECT_FALSE(doc.Sun()->IsOn());
  light.reset();

  // A default light that cannot be made gives the sun back; a sun that was
  // off stays off.
  App().GetDefaultLight()->m_Light.SetStyle(LX::ambient_light);
  // With the ambient style creation fails after the sun may have been switched off. The true pass
  // checks that it is restored, the false pass that restoring does not switch on a sun that was
  // off.
  for (bool sunOn : {true, false}) {
    doc.Sun()->SetOn(sunOn);
    EXPECT_EQ(CreateDefaultLight(&doc, view), nullptr);
    EXPECT_EQ(bool(doc.Sun()->IsOn()), sunOn);
  }
}

TEST_F(QnOxLightTest, LightDomeLightsTakeTheirHalfsSettings) {
  CVantorNamedEnvironment& environment = Environment();
  auto* dome = new CVantorLightDome(rt);
  environment.m_pLightDome = dome;
  dome->SetName(L"Sky");
  // Each half has horizontal times vertical lights: 3 * 1 down and 2 * 1 up, five in all.
  dome->SetHorz(3);
  dome->SetVert(1);
  dome->SetUpHorz(2);
  dome->SetUpVert(1);
  dome->m_bIncludeBottomRow = false;   // no down light on the equator
  dome->m_bDownSoftShadows = false;
  dome->m_bUpReflections = false;
  dome->m_fDownJitter = 0.25f;   // each half its own, neither the default
  dome->m_fUpJitter = 0.875f;
  EXPECT_FALSE(AddLightDomeLights(rt, view));   // the switch is off
  EXPECT_EQ(rt->Lights().Count(), 0);

  environment.m_bUseLightDome = true;
  ASSERT_TRUE(AddLightDomeLights(rt, view));
  ASSERT_EQ(rt->Lights().Count(), 5);
  int count = 0;
  rt->LightList(&count);
  EXPECT_EQ(count, 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // Down lights are appended before up lights, so indexes 0 to 2 are down and 3 and 4 are up.
    const bool down = i < 3;
    const COx3Light* ox = rt->Lights()[i]->OxLight();
    EXPECT_EQ(ox->LightType(), 5);
    EXPECT_EQ(Z(ox) < 0, down);
    // Times the number of lights in its half, this is 2 for the down lights and 0.25 for the up
    // lights.
    EXPECT_FLOAT_EQ(ox->Intensity(), down ? 2.0f / 3 : 0.125f);
    EXPECT_FLOAT_EQ(ox->Output(), down ? 2.0f / 3 : 0.125f);
    EXPECT_EQ(ox->Power(), 0.0f);
    EXPECT_EQ(ox->ShadowIntensity(), down ? 0.5f : 0.0f);
    EXPECT_EQ(ox->SoftShadowSamples(), down ? 0 : 3);
    EXPECT_EQ(ox->ShadowSoftness(), down ? 5.0f : 3.0f);
    EXPECT_EQ(ox->Jitter(), down ? 0.25f : 0.875f);
    EXPECT_EQ(ox->ShowInReflections(), down);
  }
  wchar_t name[64];
  rt->Lights()[0]->OxLight()->Name(name, 64);
  // The name joins the dome's name, the half and a number that starts at 1.
  EXPECT_STREQ(name, L"Sky Down 1");
  // Starts at -1 so that 0 proves the call wrote the count. The dome keeps none of the lights
  // itself; they are in the document's list.
  int domeLights = -1;
  dome->LightArray(&domeLights);
  EXPECT_EQ(domeLights, 0);
  // Dome lights are lights: the scene gets no default light.
  EXPECT_EQ(CreateDefaultLight(rt, view), nullptr);

  // Building appends to the list, so it is emptied first; otherwise the count below would include
  // the five earlier lights.
  rt->DeleteLights();
  dome->m_bUseUpLights = false;
  ASSERT_TRUE(AddLightDomeLights(rt, view));
  EXPECT_EQ(rt->Lights().Count(), 3);
}

TEST_F(QnOxLightTest, BuildingDomeLightsNeedsADomeWithLights) {
  LX_SimpleArray<CQnOxLight*> down, up;
  // A new dome has lights in both halves: this one is set to none.
  CVantorLightDome empty(rt);
  empty.SetHorz(0);
  empty.SetVert(0);
  empty.SetUpHorz(0);
  empty.SetUpVert(0);
  EXPECT_EQ(BuildLightDomeLights(&view, down, rt, &empty, up), -1);
  // Emptied before a null dome is passed, so no named environment has a dome to offer in its
  // place.
  App().NamedEnvironmentTable()->Empty();
  EXPECT_EQ(BuildLightDomeLights(&view, down, rt, nullptr, up), -1);
  // A failed build must leave both output arrays untouched.
  EXPECT_EQ(down.Count() + up.Count(), 0);
}

TEST_F(QnOxLightTest, AnHdrImageLightsThePhotometricSceneThroughItsDome) {
  WriteSky(Home() + "/wide.hdr", 32, 16);
  WriteSky(Home() + "/square.hdr", 16, 16);
  CVantorHDRITable* table = App().GetHDRITable(pm);
  ASSERT_NE(table, nullptr);
  auto* record = new CVantorHDRI(pm);
  table->m_Entries.Append(record);
  // The index refers to the record just appended, so the append has to come first.
  Environment().m_nHDRIIndex = table->Count() - 1;
  ASSERT_NE(record->m_pLightDome, nullptr);
  // Two different shadow values, so that the checks below can tell which half a light came from.
  record->m_pLightDome->m_fDownShadowIntensity = 0.4f;
  record->m_pLightDome->m_fUpShadowIntensity = 0.1f;
  record->m_bEnabled = true;

  struct Case {
    const char* file;
    int projection;   // 0: not built
  };
  // The image's shape picks the projection: 32 by 16, twice as wide as high, gives 5, and 16 by 16
  // gives 6. The missing file comes last, so it also shows that the state left by the two good
  // passes is cleared.
  for (const Case& c : {Case{"wide.hdr", 5}, Case{"square.hdr", 6}, Case{"missing.hdr", 0}}) {
    SCOPED_TRACE(c.file);
    pm->DeleteLights();
    record->m_FileName = (HomeWindowsPath() + L"\\" + std::wstring(c.file, c.file + strlen(c.file))).c_str();
    record->m_bModified = true;
    EXPECT_EQ(AddHdriLights(pm), c.projection != 0);
    EXPECT_EQ(pm->DomeLightsPresent(), c.projection != 0);
    // A successful build clears the modified flag; a failed one leaves it set.
    EXPECT_EQ(record->m_bModified, c.projection == 0);
    COx3Environment* environment = pm->Environment();
    int count = 0;
    COx3Light* const* lights = pm->LightList(&count);
    if (c.projection == 0) {
      EXPECT_EQ(count, 0);
      EXPECT_FALSE(environment->BackgroundLuminanceOn());
      continue;
    }
    ASSERT_EQ(count, 65);
    EXPECT_EQ(lights[0]->ShadowIntensity(), 0.4f);
    EXPECT_EQ(lights[64]->ShadowIntensity(), 0.1f);
    // Down lights shine down, or level from the ring on the horizon.
    EXPECT_LE(Z(lights[0]), 0);
    EXPECT_LT(Z(lights[59]), 0);
    EXPECT_GT(lights[59]->DirectionalIntensity(), 0);
    EXPECT_FALSE(lights[64]->IsOn());   // nothing comes from the dark half
    ASSERT_TRUE(environment->BackgroundLuminanceOn());
    ASSERT_NE(environment->BackgroundLuminanceView(), nullptr);
    EXPECT_EQ(environment->BackgroundLuminanceView()->GetProjection(), c.projection);
    EXPECT_FLOAT_EQ(environment->BackgroundLuminanceValue(), 1.0f);
  }

  // Ray tracing takes no HDR image lights.
  record->m_FileName = (HomeWindowsPath() + L"\\wide.hdr").c_str();
  EXPECT_FALSE(AddHdriLights(rt));
  int count = -1;
  rt->LightList(&count);
  EXPECT_EQ(count, 0);
}

TEST(VantorLightDome, PlacesRingsOfLightsOverTheHalfSphere) {
  struct Case {
    int count;
    bool rowFlag;
    std::vector<int> rings;            // lights per ring below the pole
    std::vector<double> latitudes;     // of those rings
    std::vector<double> offsets;       // longitude of each ring's first light
  };
  const double p = kPi;
  // Without the row flag three rings split the quarter circle in four, at 67.5, 45 and 22.5
  // degrees; with it they split it in three, at 60, 30 and 0, the last on the equator. Each ring
  // starts half a step of the ring above further round: for rings of 2, 3 and 5 lights that is 0,
  // then pi / 2, then pi / 2 + pi / 3 = 5 pi / 6.
  const Case cases[] = {
      {6, false, {1, 2, 3}, {3 * p / 8, p / 4, p / 8}, {0, p, 3 * p / 2}},
      {6, true, {1, 2, 3}, {p / 3, p / 6, 0}, {0, p, 3 * p / 2}},
      {8, false, {1, 3, 4}, {3 * p / 8, p / 4, p / 8}, {0, p, 4 * p / 3}},
      {10, false, {2, 3, 5}, {3 * p / 8, p / 4, p / 8}, {0, p / 2, 5 * p / 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << (c.rowFlag ? " with the row" : ""));
    LX_SimpleArray<LX_3dPoint> points;
    PlaceLightsOnSphere(c.count, c.rowFlag, points, CVantorDomeSphere());
    ASSERT_EQ(points.Count(), c.count);
    int index = 0;
    for (std::size_t r = 0; r < c.rings.size(); ++r)
      for (int k = 0; k < c.rings[r]; ++k, ++index) {
        const LX_3dPoint& q = points[index];
        // The default sphere has radius 5, so z / 5 is the sine of the latitude.
        EXPECT_NEAR(std::asin(q.z / 5), c.latitudes[r], 1e-9) << index;
        if (k == 0) {
          double longitude = std::atan2(q.y, q.x);
          // atan2 gives 3 pi / 2 as -pi / 2, so negative angles are turned by a full circle. The
          // small margin keeps a zero with rounding error from becoming 2 pi.
          if (longitude < -1e-9) longitude += 2 * p;
          EXPECT_NEAR(longitude, c.offsets[r], 1e-9) << index;
        }
      }
  }

  // A dome of one up light and no down lights: the light sits at the
  // bottom; an array longer than the dome fails.
  CVantorLightDome dome(nullptr);
  dome.SetHorz(0);
  dome.SetVert(0);
  dome.SetUpHorz(1);
  dome.SetUpVert(1);
  COx3ParallelLight light(nullptr, 0);
  LX_SimpleArray<COx3Light*> lights;
  lights.Append(&light);
  ASSERT_TRUE(dome.PlaceLights(lights));
  EXPECT_GT(Z(&light), 0);   // from the bottom, shining up
  // The same light twice makes an array of two for a dome of one.
  lights.Append(&light);
  EXPECT_FALSE(dome.PlaceLights(lights));
}
