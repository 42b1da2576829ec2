// The three light fixture records: their stored forms, what each version
// reads, forms this build cannot read kept byte for byte, damaged records
// refused without a change, descriptions, copies, the move a record
// collected while it was stored, and the fixture's material from a real
// light library.
#include <QuarnSdk.h>
#include <ox3objects.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "lighting/VantorLightFixtureLightUserData.h"
#include "lighting/VantorLightFixtureObjectUserData.h"
#include "lighting/VantorLightFixtureUserData.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Little-endian fields, as the archive writes them.
struct Writer {
  // The encoded bytes so far. Each call appends to the end and returns the writer, so the order of
  // the calls in a chain is the order of the fields in the stored form.
  Bytes bytes;
  template <class T>
  Writer& Put(T value) {
    // The old size is kept as an index, not a pointer, because the resize may move the buffer. The
    // width written is sizeof(T), so callers fix the type: Put(0.25f) adds four bytes,
    // Put<unsigned char>(0) adds one.
    const size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(&bytes[at], &value, sizeof(T));
    return *this;
  }
  Writer& Raw(const Bytes& raw) {
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    return *this;
  }
  // A wide string: the UTF-16 units with the closing zero, counted first.
  Writer& Text(const std::u16string& text) {
    // An empty string is just a zero count, with no units and no closing zero. "Pendant" has 7
    // characters, so it is stored as the count 8, seven units and a zero: 4 + 16 = 20 bytes.
    if (text.empty()) return Put<uint32_t>(0);
    Put<uint32_t>(uint32_t(text.size() + 1));
    for (char16_t c : text) Put<uint16_t>(c);
    return Put<uint16_t>(0);
  }
  Writer& Id(const LX_UUID& id) {
    // The 16 bytes are made room for first, then filled from an archive that wrote the id. The
    // toolkit thus decides the byte order of the id's parts, and the expected bytes do not depend
    // on how LX_UUID lies in memory.
    bytes.resize(bytes.size() + 16);
    LX_MemoryArchive archive;
    archive.WriteUuid(id);
    std::memcpy(&bytes[bytes.size() - 16], archive.Buffer(), 16);
    return *this;
  }
};

// A chunk 0x40008000 of a version around the content.
Bytes Chunk(int major, int minor, const Bytes& content) {
  Writer w;
  // The 64-bit value holds the major version in its high half and the minor in its low half.
  // Casting through uint32_t keeps a negative minor from spreading its sign into the major:
  // Chunk(1, -1, ...) gives 0x00000001FFFFFFFF. With the 8-byte length that follows, the header is
  // 4 + 8 + 8 = 20 bytes, and the length starts at offset 12.
  w.Put<uint32_t>(0x40008000u).Put<int64_t>(int64_t((uint64_t(uint32_t(major)) << 32) | uint32_t(minor)));
  w.Put<uint64_t>(content.size()).Raw(content);
  return w.bytes;
}

// What the record itself writes, without the data chunk that ReadRecord puts around it. The tests
// compare these bytes with hand-built ones, and also use them as a full comparison of two records.
Bytes Content(const LX_UserData& record) {
  LX_MemoryArchive archive;
  EXPECT_TRUE(record.Write(archive));
  return archive.TakeBuffer();
}

// Reads a record from inside the data chunk the toolkit reads it from.
bool ReadRecord(LX_UserData& record, const Bytes& content) {
  LX_MemoryArchive out;
  out.BeginWriteChunk(LX_USERDATA_DATA_CHUNK, int64_t{0});
  // An empty vector may have a null data pointer, so nothing is written for it and the record
  // meets an empty data chunk.
  if (!content.empty()) out.WriteByte(content.size(), content.data());
  out.EndWriteChunk();
  const Bytes chunk = out.TakeBuffer();
  LX_MemoryArchive archive(chunk.data(), chunk.size());
  unsigned int type = 0;
  int64_t value = 0;
  if (!archive.BeginReadChunk(&type, &value)) return false;
  // The result is stored first so that EndReadChunk runs even after a refused read. Calling Read
  // inside the && ahead of it would skip the closing step on failure. Success needs both the
  // record and the enclosing chunk to end well.
  const bool ok = record.Read(archive);
  return archive.EndReadChunk() && ok;
}

LX_UUID Id(const char* text) {
  LX_UUID id{};
  LX_UuidFromString(text, id);
  return id;
}

// Two different ids, so that a swapped, stale or uncleared id field shows up in a comparison.
const LX_UUID kLampId = Id("11111111-2222-3333-4444-555555555555");
const LX_UUID kOtherId = Id("66666666-7777-8888-9999-AAAAAAAAAAAA");

LX_Light Spot(const LX_3dPoint& at) {
  LX_Light light;
  light.SetStyle(LX::world_spot_light);
  light.SetLocation(at);
  light.SetDirection(LX_3dVector(0, 0, -1));
  light.SetPowerWatts(60);
  return light;
}

// The expected light bytes come from LX_Light's own Write, so the tests pin down how the record
// wraps the light and leave the light's own encoding to the toolkit.
Bytes LightBytes(const LX_Light& light) {
  LX_MemoryArchive archive;
  EXPECT_TRUE(light.Write(archive));
  return archive.TakeBuffer();
}

std::wstring Description(LX_UserData& record) {
  LX_wString text;
  EXPECT_TRUE(record.GetDescription(text));
  return text.Array();
}

class LightFixtureRecordsTest : public VantorTest {};

}  // namespace

TEST_F(LightFixtureRecordsTest, EachRecordWritesItsExactForm) {
  CVantorLightFixtureUserData fixture;
  fixture.m_FixtureName = L"Pendant";
  fixture.m_Library = L"C:\\Lights.lib";
  // Off and 0.25 differ from the defaults of a new record, which are on and 1, so a field left out
  // of the written form cannot go unnoticed.
  fixture.m_bOn = false;
  fixture.m_fDimmer = 0.25f;
  Writer f;
  f.Text(u"Pendant").Text(u"C:\\Lights.lib").Put<unsigned char>(0).Put(0.25f);
  EXPECT_EQ(Content(fixture), Chunk(1, 1, f.bytes));

  CVantorLightFixtureLightUserData light;
  light.m_Light = Spot(LX_3dPoint(1, 2, 3));
  light.m_LightId = kLampId;
  Writer l;
  l.Raw(LightBytes(light.m_Light)).Id(kLampId);
  // The light record is nested: an outer 1.0 chunk holds an inner 1.1 chunk, and that one holds
  // the light followed by its id. The two versions are read separately, which the reading test
  // below relies on.
  EXPECT_EQ(Content(light), Chunk(1, 0, Chunk(1, 1, l.bytes)));

  CVantorLightFixtureObjectUserData object;
  object.m_GlowLightId = kLampId;
  Writer o;
  // The no-shadow id was not set and is still written, as the nil id, so the content has a fixed
  // size of two ids, 32 bytes.
  o.Id(kLampId).Id(LX_nil_uuid);
  EXPECT_EQ(Content(object), Chunk(1, 0, o.bytes));

  // Every record is saved, copied with its object once, and belongs to the
  // current renderer.
  for (LX_UserData* record : std::vector<LX_UserData*>{&fixture, &light, &object}) {
    EXPECT_TRUE(record->Archive());
    EXPECT_EQ(record->m_userdata_copycount, 1u);
    EXPECT_EQ(LX_UuidCompare(record->m_application_uuid, Raytrace()->PlugInID()), 0);
  }
}

TEST_F(LightFixtureRecordsTest, TheFixtureRecordReadsItsVersionsAndKeepsWhatItCannotRead) {
  Writer names;
  names.Text(u"Wall lamp").Text(u"Lamps.lib");
  // Version 1.0 ends after the two names; version 1.1 adds the on flag and the dimmer behind them.
  // For these names the sizes are 24 + 24 = 48 bytes, and 53 with the flag and the dimmer.
  Writer full = names;
  full.Put<unsigned char>(0).Put(0.5f);
  struct Case {
    const char* what;
    Bytes stored;
    bool ok;
    bool kept;           // written back exactly as stored
    const wchar_t* name; // fields after the read
    bool on;
    float dimmer;
  };
  // Three outcomes are told apart. A readable form sets every field, and those missing from 1.0
  // get their defaults, so the dimmer goes from 0.75 to 1. An unknown version succeeds, leaves the
  // fields alone and keeps the bytes. A damaged one fails and leaves the fields alone. The form
  // cut short still holds both names, 51 of 53 bytes, yet the name stays "Old": no field may be
  // assigned before the whole record has been read.
  const Case cases[] = {
      {"version 1.1", Chunk(1, 1, full.bytes), true, false, L"Wall lamp", false, 0.5f},
      {"version 1.0: on and not dimmed", Chunk(1, 0, names.bytes), true, false, L"Wall lamp", true, 1.0f},
      {"a later minor version reads what it knows", Chunk(1, 3, Writer(full).Put<int>(7).bytes), true, false,
       L"Wall lamp", false, 0.5f},
      {"major version 2: kept, fields untouched", Chunk(2, 0, full.bytes), true, true, L"Old", true, 0.75f},
      {"a negative minor version: kept", Chunk(1, -1, full.bytes), true, true, L"Old", true, 0.75f},
      {"cut short", Chunk(1, 1, Bytes(full.bytes.begin(), full.bytes.end() - 2)), false, false, L"Old", true,
       0.75f},
      {"a chunk that claims more than it holds",
       [&] {
         Bytes b = Chunk(1, 1, full.bytes);
         // Offset 12 is the lowest byte of the length, so the chunk now claims 255 bytes where it
         // holds 53.
         b[12] = 0xFF;
         return b;
       }(),
       false, false, L"Old", true, 0.75f},
      {"another kind of chunk", [&] {
         Bytes b = Chunk(1, 1, full.bytes);
         // The lowest byte of the type code changes, giving 0x40008001 with the version and the
         // content still valid, so the refusal can come from the type alone.
         b[0] = 0x01;
         return b;
       }(),
       false, false, L"Old", true, 0.75f},
      {"a string longer than the record", Chunk(1, 1, Writer().Put<uint32_t>(0x7FFFFFFF).bytes), false, false,
       L"Old", true, 0.75f},
      {"nothing at all", Bytes(), false, false, L"Old", true, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CVantorLightFixtureUserData record;
    // Values that no stored case contains, so an untouched field can be told from one that was
    // read. The on flag stays at its default, true.
    record.m_FixtureName = L"Old";
    record.m_fDimmer = 0.75f;
    // A read must bring the copy count back to 1 in every case, refused and kept forms included.
    record.m_userdata_copycount = 5;
    EXPECT_EQ(ReadRecord(record, c.stored), c.ok);
    EXPECT_EQ(record.m_userdata_copycount, 1u);
    EXPECT_STREQ(record.m_FixtureName.Array(), c.name);
    EXPECT_EQ(record.m_bOn, c.on);
    EXPECT_FLOAT_EQ(record.m_fDimmer, c.dimmer);
    // A kept form has to come back whole, header and version too, so that saving the model again
    // loses nothing a newer build wrote.
    if (c.kept) EXPECT_EQ(Content(record), c.stored);
  }
}

TEST_F(LightFixtureRecordsTest, TheFixtureLightRecordReadsItsVersionsAndKeepsWhatItCannotRead) {
  const LX_Light lamp = Spot(LX_3dPoint(0.5, 0, -0.1));
  const Bytes light = LightBytes(lamp);
  // The 1.1 content is the light with 16 id bytes behind it; the 1.0 content is the light alone.
  const Bytes withId = Writer().Raw(light).Id(kLampId).bytes;
  struct Case {
    const char* what;
    Bytes stored;
    bool ok;
    bool kept;
    bool lightRead;   // the lamp replaced the old light
    LX_UUID id;
  };
  // Either the outer or the inner version can make the record keep its bytes. Inner 1.0 carries no
  // id, so the old id is cleared to nil and not left beside a new light. With the id cut to 12 of
  // its 16 bytes the light itself is complete, but it must not replace the old one: light and id
  // change together or not at all. In the last case the light's bytes stand where the inner chunk
  // header is expected.
  const Case cases[] = {
      {"inner version 1.1", Chunk(1, 0, Chunk(1, 1, withId)), true, false, true, kLampId},
      {"inner version 1.0: the light without its id", Chunk(1, 0, Chunk(1, 0, light)), true, false, true,
       LX_nil_uuid},
      {"outer major 2: kept", Chunk(2, 0, Chunk(1, 1, withId)), true, true, false, kOtherId},
      {"inner major 2: kept", Chunk(1, 0, Chunk(2, 0, withId)), true, true, false, kOtherId},
      {"a light cut short", Chunk(1, 0, Chunk(1, 1, Bytes(light.begin(), light.end() - 8))), false, false, false,
       kOtherId},
      {"the id cut short", Chunk(1, 0, Chunk(1, 1, Bytes(withId.begin(), withId.end() - 4))), false, false, false,
       kOtherId},
      {"no inner chunk", Chunk(1, 0, withId), false, false, false, kOtherId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CVantorLightFixtureLightUserData record;
    // The old light stands away from the stored lamp at (0.5, 0, -0.1), so its location tells
    // which of the two the record holds after the read.
    record.m_Light = Spot(LX_3dPoint(9, 9, 9));
    record.m_LightId = kOtherId;
    EXPECT_EQ(ReadRecord(record, c.stored), c.ok);
    EXPECT_EQ(record.m_userdata_copycount, 1u);
    EXPECT_EQ(record.m_Light.Location(), c.lightRead ? lamp.Location() : LX_3dPoint(9, 9, 9));
    EXPECT_EQ(LX_UuidCompare(record.m_LightId, c.id), 0);
    if (c.kept) EXPECT_EQ(Content(record), c.stored);
  }
}

TEST_F(LightFixtureRecordsTest, TheObjectRecordReadsItsIdsAndKeepsANewerForm) {
  const Bytes ids = Writer().Id(kLampId).Id(kOtherId).bytes;
  struct Case {
    const char* what;
    Bytes stored;
    bool ok, kept;
    LX_UUID glow, noShadow;
  };
  // The short form has 20 bytes: the whole glow id and 4 bytes of the no-shadow id. The glow id
  // must still stay nil, so both ids are read before either is stored.
  const Case cases[] = {
      {"version 1.0", Chunk(1, 0, ids), true, false, kLampId, kOtherId},
      {"version 0.0 holds the same ids", Chunk(0, 0, ids), true, false, kLampId, kOtherId},
      {"major version 2: kept", Chunk(2, 0, ids), true, true, LX_nil_uuid, kLampId},
      {"cut short", Chunk(1, 0, Bytes(ids.begin(), ids.begin() + 20)), false, false, LX_nil_uuid, kLampId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CVantorLightFixtureObjectUserData record;
    // Only this id is set beforehand, so the refused and kept cases expect a nil glow id and
    // kLampId here.
    record.m_NoShadowLightId = kLampId;
    EXPECT_EQ(ReadRecord(record, c.stored), c.ok);
    EXPECT_EQ(LX_UuidCompare(record.m_GlowLightId, c.glow), 0);
    EXPECT_EQ(LX_UuidCompare(record.m_NoShadowLightId, c.noShadow), 0);
    if (c.kept) EXPECT_EQ(Content(record), c.stored);
  }
}

TEST_F(LightFixtureRecordsTest, DescriptionsSayWhatTheRecordHolds) {
  CVantorLightFixtureUserData fixture;
  fixture.m_FixtureName = L"Pendant";
  fixture.m_Library = L"Lights.lib";
  // The lines start with a tab and the last has no line break after it. The dimmer is printed
  // without trailing zeros, "1" and not "1.000000".
  EXPECT_EQ(Description(fixture),
            L"Vantor light fixture\n\tLibrary: Lights.lib\n\tFixture: Pendant\n\tOn: Yes\n\tDimmer: 1");
  fixture.m_bOn = false;
  fixture.m_fDimmer = 0.25f;
  EXPECT_EQ(Description(fixture),
            L"Vantor light fixture\n\tLibrary: Lights.lib\n\tFixture: Pendant\n\tOn: No\n\tDimmer: 0.25");

  CVantorLightFixtureLightUserData light;
  EXPECT_EQ(Description(light), L"Vantor light fixture light");

  struct Case {
    LX_UUID glow, noShadow;
    const wchar_t* text;
  };
  // All four combinations of set and nil ids. A nil id adds nothing to the text, and when both are
  // set the glow comes first.
  const Case cases[] = {
      {LX_nil_uuid, LX_nil_uuid, L"Vantor light fixture light object"},
      {kLampId, LX_nil_uuid, L"Vantor light fixture light object : Light source glow"},
      {LX_nil_uuid, kLampId, L"Vantor light fixture light object : Don't shadow light source"},
      {kLampId, kOtherId, L"Vantor light fixture light object : Light source glow : Don't shadow light source"},
  };
  for (const Case& c : cases) {
    CVantorLightFixtureObjectUserData object;
    object.m_GlowLightId = c.glow;
    object.m_NoShadowLightId = c.noShadow;
    EXPECT_EQ(Description(object), c.text);
  }
}

// A move collected while the record was stored (the toolkit keeps it in the
// record's transform until the class reads the record) moves the light on
// reading; the other two records only drop it.
TEST_F(LightFixtureRecordsTest, AMoveCollectedWhileStoredIsAppliedOnReading) {
  LX_Xform up;
  up.Translation(0, 0, 5);

  CVantorLightFixtureLightUserData source;
  source.m_Light = Spot(LX_3dPoint(1, 0, 0));
  CVantorLightFixtureLightUserData light;
  // Set by hand to stand for what the toolkit collected. The stored light is at (1, 0, 0), so
  // after the read it must be at (1, 0, 5).
  light.m_userdata_xform = up;
  ASSERT_TRUE(ReadRecord(light, Content(source)));
  EXPECT_EQ(light.m_Light.Location(), LX_3dPoint(1, 0, 5));
  // Once applied, the move is reset to identity; left in place, it could be applied to the light a
  // second time.
  EXPECT_TRUE(light.m_userdata_xform.IsIdentity());

  // Kept as stored, the record cannot move its light: the move waits with it.
  CVantorLightFixtureLightUserData kept;
  // Even an empty chunk of major version 2 is accepted and kept, since its content is not looked
  // at. The transform starts as identity, so after one Transform it equals the move itself.
  ASSERT_TRUE(ReadRecord(kept, Chunk(2, 0, {})));
  EXPECT_TRUE(kept.Transform(up));
  EXPECT_EQ(kept.m_userdata_xform, up);

  CVantorLightFixtureUserData fixture;
  // This record and the object record hold no position, so the read has nothing to move and just
  // resets the transform.
  fixture.m_userdata_xform = up;
  ASSERT_TRUE(ReadRecord(fixture, Content(CVantorLightFixtureUserData())));
  EXPECT_TRUE(fixture.m_userdata_xform.IsIdentity());
  CVantorLightFixtureObjectUserData object;
  object.m_userdata_xform = up;
  ASSERT_TRUE(ReadRecord(object, Content(CVantorLightFixtureObjectUserData())));
  EXPECT_TRUE(object.m_userdata_xform.IsIdentity());
}

TEST_F(LightFixtureRecordsTest, CopiesCarryEveryFieldAndOnlyBetweenRecordsOfTheClass) {
  CVantorLightFixtureUserData fixture;
  fixture.m_FixtureName = L"Pendant";
  fixture.m_Library = L"Lights.lib";
  fixture.m_bOn = false;
  fixture.m_fDimmer = 0.3f;
  CVantorLightFixtureLightUserData light;
  light.m_Light = Spot(LX_3dPoint(1, 2, 3));
  light.m_LightId = kLampId;
  CVantorLightFixtureObjectUserData object;
  object.m_GlowLightId = kLampId;
  object.m_NoShadowLightId = kOtherId;

  for (const LX_UserData* record : std::vector<const LX_UserData*>{&fixture, &light, &object}) {
    // The copy is made through the base class, as a toolkit that knows only LX_UserData would do
    // it. The caller owns the duplicate and deletes it below.
    LX_Object* duplicate = record->DuplicateObject();
    ASSERT_NE(duplicate, nullptr);
    auto* copy = dynamic_cast<LX_UserData*>(duplicate);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ClassId(), record->ClassId());
    // Comparing the written bytes covers every stored field at once, so a field added to Write but
    // forgotten in the copy fails here if its value above is not the default.
    EXPECT_EQ(Content(*copy), Content(*record));
    delete duplicate;
    EXPECT_TRUE(record->ClassId()->Copy(record, const_cast<LX_UserData*>(record)));   // onto itself: nothing
  }
  // The copy functions refuse records of another class.
  EXPECT_FALSE(fixture.ClassId()->Copy(&light, &fixture));
  EXPECT_FALSE(object.ClassId()->Copy(&object, &light));

  // The watcher's copy of a block's fixture record.
  CVantorLightFixtureUserData carried(fixture);
  EXPECT_EQ(Content(carried), Content(fixture));
}

TEST_F(LightFixtureRecordsTest, TheFixtureMaterialComesFromItsDefinitionInTheLibrary) {
  const std::wstring library = win32::ToWindowsPath(Home() + "/Fixtures.lib");
  COx3LightingLibrary lights;
  lights.SetName(library.c_str());
  // The library file has to exist before the definitions below are saved into it by path.
  ASSERT_EQ(lights.Create(1), 1);
  COx3LuminaireDef pendant;
  pendant.SetModel(L"pendant.qmd");
  pendant.SetMaterial(L"Brass");
  pendant.SetMaterialLibrary(L"Metals.mlib");
  ASSERT_EQ(pendant.Save(L"Pendant", library.c_str(), nullptr), 1);
  // This definition has no material, to tell "found, but names no material" from "not in the
  // library".
  COx3LuminaireDef bare;
  bare.SetModel(L"bare.qmd");
  ASSERT_EQ(bare.Save(L"Bare", library.c_str(), nullptr), 1);

  // The record takes its names from the definition.
  COx3LuminaireDef loaded;
  ASSERT_EQ(loaded.Load(L"Pendant", library.c_str()), 1);
  CVantorLightFixtureUserData record;
  // The record keeps just the fixture name and the library path. LoadLuminaireDef below finds the
  // definition again from these two, which shows they are enough.
  record.SetFromLuminaireDef(loaded);
  EXPECT_STREQ(record.m_FixtureName.Array(), L"Pendant");
  EXPECT_STREQ(record.m_Library.Array(), library.c_str());
  COx3LuminaireDef again;
  EXPECT_TRUE(record.LoadLuminaireDef(again));

  struct Case {
    const wchar_t* fixture;
    const wchar_t* library;
    bool found;
    const wchar_t* materialLibrary;
    const wchar_t* material;
  };
  // Success means that a material was named, not merely that the definition exists: "Bare" loads,
  // yet gives false. An empty fixture name or library gives false too.
  const Case cases[] = {
      {L"Pendant", library.c_str(), true, L"Metals.mlib", L"Brass"},
      {L"Bare", library.c_str(), false, L"", L""},   // no material named
      {L"Missing", library.c_str(), false, L"", L""},
      {L"", library.c_str(), false, L"", L""},
      {L"Pendant", L"", false, L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::ToUtf8(c.fixture));
    CVantorLightFixtureUserData named;
    named.m_FixtureName = c.fixture;
    named.m_Library = c.library;
    // The outputs start with old text because a failed lookup must empty them; a caller that
    // reuses its strings would otherwise see the previous fixture's material.
    LX_wString materialLibrary = L"stale", material = L"stale";
    EXPECT_EQ(GetLightFixtureMaterial(materialLibrary, material, named), c.found);
    EXPECT_STREQ(materialLibrary.Array(), c.materialLibrary);
    EXPECT_STREQ(material.Array(), c.material);
  }
}

// Records on objects go through a saved model and come back, and a
// fixture record attached to an object's geometry is found there.
TEST_F(LightFixtureRecordsTest, RecordsOnObjectsSurviveASavedModel) {
  CQuarnDoc* doc = Host().NewDocument();
  ASSERT_NE(doc, nullptr);
  CQuarnPointObject* point = doc->AddPointObject(LX_3dPoint(1, 2, 3));
  ASSERT_NE(point, nullptr);
  auto* light = new CVantorLightFixtureLightUserData();
  light->m_Light = Spot(LX_3dPoint(1, 2, 3));
  light->m_LightId = kLampId;
  // The light record goes on the object's attributes, the fixture record on its geometry. These
  // are separate places with separate lookups, so the saved model has to carry both.
  ASSERT_TRUE(point->AttachAttributeUserData(light));
  auto* fixture = new CVantorLightFixtureUserData();
  fixture->m_FixtureName = L"Pendant";
  fixture->m_fDimmer = 0.5f;
  ASSERT_TRUE(AttachUserDataToGeometry(point, fixture));
  // The same pointer comes back, so attaching hands over the record itself and not a copy; the
  // test does not delete it afterwards.
  EXPECT_EQ(GetLightFixtureUserData(point), fixture);
  EXPECT_EQ(GetLightFixtureUserData(static_cast<const CQuarnObject*>(nullptr)), nullptr);
  EXPECT_FALSE(AttachUserDataToGeometry(nullptr, fixture));
  EXPECT_FALSE(AttachLightFixtureUserData(nullptr, point->Geometry()));

  // The id is taken before the model is opened again. The reopened model has its own objects, so
  // the point is found there by id and the old pointers are not used any more.
  const LX_UUID pointId = point->ModelObjectId();
  const std::wstring path = win32::ToWindowsPath(Home() + "/records.qmd");
  ASSERT_TRUE(Host().SaveDocument(path.c_str()));
  ASSERT_TRUE(Host().OpenDocument(path.c_str()));
  CQuarnDoc* reopened = Host().ActiveDoc();
  ASSERT_NE(reopened, nullptr);
  const CQuarnObject* back = reopened->LookupObject(pointId);
  ASSERT_NE(back, nullptr);
  auto* readLight = dynamic_cast<CVantorLightFixtureLightUserData*>(
      back->GetAttributeUserData(CVantorLightFixtureLightUserData::ClassUuid()));
  ASSERT_NE(readLight, nullptr);
  EXPECT_EQ(readLight->m_Light.Location(), LX_3dPoint(1, 2, 3));
  EXPECT_EQ(LX_UuidCompare(readLight->m_LightId, kLampId), 0);
  const CVantorLightFixtureUserData* readFixture = GetLightFixtureUserData(back);
  ASSERT_NE(readFixture, nullptr);
  EXPECT_STREQ(readFixture->m_FixtureName.Array(), L"Pendant");
  EXPECT_FLOAT_EQ(readFixture->m_fDimmer, 0.5f);
}
