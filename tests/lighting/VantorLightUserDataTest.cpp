// The three light records: the stored form, what each version reads, the
// records of versions this build cannot read kept byte for byte, copies,
// and a record built from a light.
#include <QuarnSdk.h>
#include <ox3objects.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "RecordBytes.h"
#include "VantorTest.h"
#include "lighting/VantorDaylightUserData.h"
#include "lighting/VantorGoneometricLightUserData.h"
#include "lighting/VantorLightUserData.h"
#include "render/VantorOxDoc.h"

namespace {

using namespace recordbytes;

// The fields of a 2.x record after the settings.
Writer& Tail(Writer& w, bool flags) {
  // The order is the kind, the four cone angles, then the intensity. The first test sets its
  // record to these same values, so a change here must be made there too.
  w.Put<int>(5).Put(0.5f).Put(1.5f).Put(0.25f).Put(0.75f).Put(3.0f);
  // Minor version 1 adds two one-byte flags and a float; passing false gives the minor 0 form,
  // which ends at the intensity. The values 0, 1 and 4.0 differ from the defaults true, false and
  // 2.0, so a value read can be told from a default.
  if (flags) w.Put<unsigned char>(0).Put<unsigned char>(1).Put(4.0f);
  return w;
}

class LightUserDataTest : public VantorTest {};

// The expected bytes are put together by hand, so a change of layout made in both the reader and
// the writer still fails here.
TEST_F(LightUserDataTest, WritesTheExactBytesOfVersionTwoOne) {
  CVantorLightUserData record;
  record.m_nKind = 5;
  record.m_fConeAngle1 = 0.5f;
  record.m_fConeAngle2 = 1.5f;
  record.m_fConeAngle3 = 0.25f;
  record.m_fConeAngle4 = 0.75f;
  record.m_fIntensity = 3.0f;
  record.m_bUseDocumentValue = false;
  record.m_bSecondFlag = true;
  record.m_fOwnValue = 4.0f;
  record.m_pSettings = static_cast<unsigned char*>(lxmalloc(3));
  record.m_pSettings[0] = 7, record.m_pSettings[1] = 8, record.m_pSettings[2] = 9;
  record.m_nSettingsLength = 3;
  Writer w;
  // Major 2, minor 1, then the length of the settings and the block itself; the tail follows
  // directly.
  w.Put<int>(2).Put<int>(1).Put<int>(3).Raw({7, 8, 9});
  EXPECT_EQ(Content(record), Tail(w, true).bytes);

  LX_wString text;
  EXPECT_TRUE(record.GetDescription(text));
  EXPECT_STREQ(static_cast<const wchar_t*>(text), L"VantorLightData");
  EXPECT_TRUE(record.Archive());
  EXPECT_EQ(record.m_userdata_copycount, 1u);
  EXPECT_EQ(LX_UuidCompare(record.m_application_uuid, Raytrace()->PlugInID()), 0);

  // Read back into a fresh record, and copied: the copy owns its block.
  CVantorLightUserData back;
  // The 9 makes the next check count: the read itself must bring the copy count back to 1.
  back.m_userdata_copycount = 9;
  ASSERT_TRUE(ReadRecord(back, Content(record)));
  EXPECT_EQ(back.m_userdata_copycount, 1u);
  CVantorLightUserData copy(back);
  ASSERT_NE(copy.m_pSettings, back.m_pSettings);
  EXPECT_EQ(Content(copy), Content(record));
  // An assignment that frees its block before copying would lose the settings here.
  copy = copy;
  EXPECT_EQ(Content(copy), Content(record));
}

TEST_F(LightUserDataTest, ReadsEachVersionAndKeepsWhatItCannotRead) {
  const auto v1 = [] {
    Writer w;
    w.Put<int>(1).Put<int>(0).Put<int>(4).Put<int>(0).Put<int>(0);   // kind, empty string, an int
    // The 9.0 values fill fields the record does not take. If one slipped into the intensity, the
    // check for 1.0 below would fail.
    for (int i = 0; i < 6; ++i) w.Put(9.0f);
    w.Put<int>(0).Put<int>(0).Put(9.0f).Put<int>(0).Put<int>(0);
    return w.Put(0.5f).Put(1.5f).Put(0.25f).Put(0.75f).bytes;
  };
  // read is the expected result of the read and kept that of IsKept; a kept record must also write
  // back its exact content. check may be null.
  struct Case {
    const char* what;
    Bytes content;
    bool read;
    bool kept;
    std::function<void(const CVantorLightUserData&)> check;
  };
  Writer minor0, length0, negative, beyond, major3;
  minor0.Put<int>(2).Put<int>(0).Put<int>(1).Raw({42});
  Tail(minor0, false);
  length0.Put<int>(2).Put<int>(1).Put<int>(0);
  Tail(length0, true);
  // The content stops after the length, so the read has to fail on the length alone.
  negative.Put<int>(2).Put<int>(1).Put<int>(-1);
  // The record claims 1000 bytes and holds 3. After the failed read the settings pointer must
  // still be null, with no partly filled block left behind.
  beyond.Put<int>(2).Put<int>(1).Put<int>(1000).Raw({1, 2, 3});
  // An unknown major version is not a failed read: it returns true and the bytes are kept,
  // whatever they hold.
  major3.Put<int>(3).Put<int>(0).Put<int>(77).Put(1.0f);
  const Case cases[] = {
      {"minor 0 keeps the defaults of the last three", minor0.bytes, true, false,
       [](const CVantorLightUserData& r) {
         EXPECT_TRUE(r.m_bUseDocumentValue);
         EXPECT_FALSE(r.m_bSecondFlag);
         EXPECT_EQ(r.m_fOwnValue, 2.0f);
         EXPECT_EQ(r.m_nSettingsLength, 1);
         EXPECT_EQ(r.m_fIntensity, 3.0f);
       }},
      {"major 1 sets the kind and the cone angles only", v1(), true, false,
       [](const CVantorLightUserData& r) {
         EXPECT_EQ(r.m_nKind, 4);
         EXPECT_EQ(r.m_fConeAngle4, 0.75f);
         EXPECT_EQ(r.m_fIntensity, 1.0f);
         EXPECT_FALSE(r.HasSettings());
       }},
      {"length 0 has no block", length0.bytes, true, false,
       [](const CVantorLightUserData& r) {
         EXPECT_FALSE(r.HasSettings());
         COx3PointLight light(nullptr, 0);
         EXPECT_FALSE(r.LoadOxLight(&light));
       }},
      {"a negative length", negative.bytes, false, false, nullptr},
      {"a length beyond the record", beyond.bytes, false, false,
       [](const CVantorLightUserData& r) { EXPECT_EQ(r.m_pSettings, nullptr); }},
      {"major 3", major3.bytes, true, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CVantorLightUserData record;
    EXPECT_EQ(ReadRecord(record, c.content), c.read);
    EXPECT_EQ(record.IsKept(), c.kept);
    if (c.kept) EXPECT_EQ(Content(record), c.content);
    if (c.check) c.check(record);
  }

  // The other two records: version 1.0, and a version they cannot read.
  CVantorGoneometricLightUserData ies;
  ies.m_IesFile = L"C:\\lights\\beam.ies";
  CVantorGoneometricLightUserData iesBack;
  ASSERT_TRUE(ReadRecord(iesBack, Content(ies)));
  EXPECT_STREQ(static_cast<const wchar_t*>(iesBack.m_IesFile), L"C:\\lights\\beam.ies");
  CVantorDaylightUserData day;
  day.m_fObstruction = 0.5f;
  CVantorDaylightUserData dayBack;
  ASSERT_TRUE(ReadRecord(dayBack, Content(day)));
  EXPECT_EQ(dayBack.m_fObstruction, 0.5f);

  // A major version below the known one is kept too, not only a higher one.
  const Bytes iesMajor0 = Writer().Put<int>(0).Put<int>(0).Put<int>(0).bytes;
  CVantorGoneometricLightUserData iesKept;
  ASSERT_TRUE(ReadRecord(iesKept, iesMajor0));
  EXPECT_TRUE(iesKept.IsKept());
  EXPECT_EQ(Content(iesKept), iesMajor0);
  const Bytes dayMajor2 = Writer().Put<int>(2).Put<int>(0).Put(0.25f).Put(0.5f).bytes;
  CVantorDaylightUserData dayKept;
  ASSERT_TRUE(ReadRecord(dayKept, dayMajor2));
  EXPECT_TRUE(dayKept.IsKept());
  // The fields of a kept record stay at their defaults: neither 0.25 nor 0.5 from the stored bytes
  // may show up here.
  EXPECT_EQ(dayKept.m_fObstruction, 0.0f);
  EXPECT_EQ(Content(dayKept), dayMajor2);
}

TEST_F(LightUserDataTest, IsBuiltFromALight) {
  Host().NewDocument();
  CVantorOxDoc* doc = Raytrace()->OxDoc();
  ASSERT_NE(doc, nullptr);

  CQuarnLight spot;
  spot.Light().SetStyle(LX::world_spot_light);
  // The length of the direction matters, not only where it points: 4 units give the source radius
  // 4 * 0.05 = 0.2 checked below.
  spot.Light().SetDirection(LX_3dVector(0, 0, -4));
  // Zero watts does not give a dark light: the power loaded below is 100, while the 250 watts of
  // the sun are taken as they are.
  spot.Light().SetPowerWatts(0);
  CVantorLightUserData record(Raytrace(), spot);
  EXPECT_EQ(record.m_nKind, 2);
  ASSERT_TRUE(record.HasSettings());
  // The settings are an opaque block in the record, so the test loads them into a fresh engine
  // light and looks at the values there.
  COx3SpotLight loaded(doc, 0);
  ASSERT_TRUE(record.LoadOxLight(&loaded));
  EXPECT_EQ(loaded.Power(), 100.0f);
  EXPECT_EQ(loaded.SoftShadowSamples(), -1);
  EXPECT_DOUBLE_EQ(loaded.SourceRadius(), 4 * 0.05);

  CQuarnLight sun;
  sun.Light().SetStyle(LX::world_directional_light);
  sun.Light().SetPowerWatts(250);
  CVantorLightUserData parallel(Raytrace(), sun);
  EXPECT_EQ(parallel.m_nKind, 5);
  COx3ParallelLight defaults(doc, 0);
  ASSERT_TRUE(parallel.LoadOxLight(&defaults));
  EXPECT_EQ(defaults.ShadowIntensity(), 0.5f);
  EXPECT_EQ(defaults.Jitter(), 0.0f);
  EXPECT_EQ(defaults.SoftShadowSamples(), 40);
  EXPECT_EQ(defaults.ShadowSoftness(), 0.3f);
  EXPECT_EQ(defaults.Power(), 250.0f);

  // Without a plug-in the angles are taken, and there is no engine light.
  CVantorLightUserData bare(nullptr, spot);
  EXPECT_FALSE(bare.HasSettings());
  EXPECT_EQ(bare.CreateOxLight(), nullptr);
  // The angle is narrowed to float, hence the cast and the comparison with a tolerance.
  EXPECT_FLOAT_EQ(bare.m_fConeAngle1, float(spot.Light().SpotAngleRadians()));

  // The helpers.
  EXPECT_EQ(GetDaylightUserData(nullptr), nullptr);
  // A light that carries no daylight record gives null, just as a null light does.
  EXPECT_EQ(GetDaylightUserData(&spot), nullptr);
  auto* day = new CVantorDaylightUserData();
  ASSERT_TRUE(spot.Light().AttachUserData(day));
  // The lookup returns the attached object itself, not a copy.
  EXPECT_EQ(GetDaylightUserData(&spot), day);
  EXPECT_FALSE(AttachGoniometricUserData(nullptr, nullptr));
  auto* ies = new CVantorGoneometricLightUserData();
  EXPECT_TRUE(AttachGoniometricUserData(&spot, ies));
}

}  // namespace
