// The per-object render properties record: defaults, its stored form in
// every older version, damaged records, copies with their object, the
// mapping frame under transforms, and where an object keeps its record.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "settings/VantorObjectUserData.h"

namespace {

using Bytes = std::vector<unsigned char>;
constexpr double kPi = 3.141592653589793;

// Returns the record's stored bytes. The tests compare two records by comparing these bytes, so a
// field that Write leaves out goes unnoticed in such a comparison. EXPECT_TRUE is used because the
// ASSERT macros can't be used in a function that returns a value.
Bytes Written(const CVantorObjectUserData& record) {
  LX_MemoryArchive archive;
  EXPECT_TRUE(record.Write(archive));
  return archive.TakeBuffer();
}

// Passes on Read's result without checking it, because some tests expect the read to fail. The
// archive is given a pointer into the bytes, so they must live until Read returns; a temporary
// argument does.
bool ReadFrom(CVantorObjectUserData& record, const Bytes& bytes) {
  LX_MemoryArchive archive(bytes.data(), bytes.size());
  return record.Read(archive);
}

// A record with every field away from its default.
CVantorObjectUserData Edited() {
  // A field added to the record needs a line here with a value other than its default. Left at its
  // default, it would let the round trip and damage tests pass even if Read never touched it.
  CVantorObjectUserData r;
  r.m_nTransparencyStyle = 2;
  r.m_nCastShadows = 0;
  r.m_nUseBreakAngle = 1;
  r.m_dBreakAngle = 0.5;
  r.m_SelfLuminanceColor = LX_Color(10, 20, 30, 40);
  r.m_fSelfLuminance = 1.5f;
  r.m_nMappingKind = 3;
  r.m_MappingOrigin = LX_3dPoint(1, 2, 3);
  r.m_dFrameAngle = 0.25;
  r.m_MappingScale = LX_3dVector(2, 3, 4);
  r.m_MappingXAxis = LX_3dVector(0, 1, 0);
  r.m_MappingYAxis = LX_3dVector(-1, 0, 0);
  // This z axis is the opposite of x cross y: (0, 1, 0) cross (-1, 0, 0) is (0, 0, 1). A reader
  // that recomputed z instead of taking the stored one would therefore fail the comparison of
  // bytes.
  r.m_MappingZAxis = LX_3dVector(0, 0, -1);
  r.m_dReceiverMax = 5;
  r.m_dReceiverMin = 6;
  r.m_dShooterMax = 7;
  r.m_dSubdivisionThreshold = 8;
  r.m_nExcludeFromRadiosity = 1;
  r.m_nUseMaterialUnits = 0;
  r.m_dTilesAround = 9;
  r.m_dTilesHeight = 10;
  r.m_dTilesVertical = 11;
  r.m_nAllowInternalReflections = 0;
  r.m_nNonEmitter = 1;
  r.m_nNonReceiver = 1;
  r.m_nNoRadiosityShadows = 1;
  return r;
}

// The tolerance is needed for turned vectors: the cosine of kPi / 2 comes out near 6e-17 in
// doubles, not as exactly 0.
void ExpectVector(const LX_3dVector& v, double x, double y, double z) {
  EXPECT_NEAR(v.x, x, 1e-12);
  EXPECT_NEAR(v.y, y, 1e-12);
  EXPECT_NEAR(v.z, z, 1e-12);
}

// Items 3 to 13 of the stored form, as every version has them.
void WriteFirstItems(LX_BinaryArchive& a) {
  // The caller has already written items 1 and 2, the major and minor version. Order and width
  // matter here, since the form carries no field names: these eleven items take 112 bytes.
  a.WriteInt(2);
  a.WriteInt(0);
  a.WriteInt(1);
  a.WriteDouble(0.5);
  a.WriteColor(LX_Color(10, 20, 30));
  a.WriteFloat(1.5f);
  a.WriteInt(3);
  a.WritePoint(LX_3dPoint(1, 2, 3));
  // Differs on purpose from the second copy, (0, 0, 1), so that a check can tell which of the two
  // the reader kept.
  a.WriteVector(LX_3dVector(0, 1, 0));   // z axis, first copy
  a.WriteDouble(0.25);
  a.WriteVector(LX_3dVector(2, 2, 2));
}

void WriteAxesAndRadiosity(LX_BinaryArchive& a) {
  a.WriteVector(LX_3dVector(0, 1, 0));
  a.WriteVector(LX_3dVector(-1, 0, 0));
  a.WriteVector(LX_3dVector(0, 0, 1));   // z axis, second copy
  // In order: receiver maximum, receiver minimum, shooter maximum and subdivision threshold. The
  // values differ so that a swapped pair would show, as in the 1.4 case, which expects 7 for the
  // shooter maximum.
  for (double d : {5.0, 6.0, 7.0, 8.0}) a.WriteDouble(d);
  a.WriteInt(1);   // exclude from radiosity
}

// Captures the toolkit's error reports while it lives.
class ToolkitErrors {
 public:
  // The sink holds this object's address, so the object must stay where it was built and not be
  // copied or moved. The message is copied into a string, so the toolkit's pointer need not
  // outlive the call.
  ToolkitErrors() {
    m_previous = LX_SetErrorSink([this](const char*, int, const char* message) { m_messages.push_back(message); });
  }
  // Puts back the sink that was there before. Nested captures must end in reverse order, which
  // block scope ensures. The destructor's body runs before m_messages is destroyed, so the sink is
  // replaced while the list still exists.
  ~ToolkitErrors() { LX_SetErrorSink(m_previous); }
  const std::vector<std::string>& Messages() const { return m_messages; }

 private:
  std::vector<std::string> m_messages;
  LX_ErrorSink m_previous;
};

}  // namespace

TEST(VantorObjectUserData, DefaultsAndTheStoredFormRoundTrip) {
  const CVantorObjectUserData defaults;
  EXPECT_EQ(LX_UuidCompare(defaults.m_userdata_uuid, CVantorObjectUserData::ClassUuid()), 0);
  EXPECT_EQ(defaults.m_userdata_copycount, 0u);
  EXPECT_EQ(defaults.m_nTransparencyStyle, -1);
  EXPECT_EQ(defaults.m_SelfLuminanceColor, LX_Color(255, 255, 255));
  ExpectVector(defaults.m_MappingScale, 1, 1, 1);
  EXPECT_EQ(defaults.m_dReceiverMin, -1.0);
  EXPECT_EQ(defaults.m_nAllowInternalReflections, 1);

  const Bytes stored = Written(defaults);
  // The sum is 8 bytes of version, 112 of first items, 108 of axes and radiosity values, 4 for the
  // material units flag, 24 for three tile doubles, 4 for internal reflections and 12 for three
  // radiosity flags.
  ASSERT_EQ(stored.size(), 272u);   // every item of version 1.8
  LX_MemoryArchive header(stored.data(), stored.size());
  int major = 0, minor = 0;
  ASSERT_TRUE(header.ReadInt(major) && header.ReadInt(minor));
  EXPECT_EQ(major, 1);
  EXPECT_EQ(minor, 8);

  // Reading defaults over an edited record, and the edited record over
  // defaults, carries every field.
  CVantorObjectUserData back = Edited();
  // Starting from an edited record matters: a field that Read skipped would keep its edited value
  // and show up in the bytes. The second half, from defaults, catches the opposite case, where a
  // field is reset instead of read.
  ASSERT_TRUE(ReadFrom(back, stored));
  EXPECT_EQ(Written(back), stored);
  // A constructed record has a copy count of 0 and would stay behind when its object is copied.
  // Reading leaves the count at 1, so a record loaded from a model goes along with copies.
  EXPECT_EQ(back.m_userdata_copycount, 1u);
  CVantorObjectUserData edited;
  ASSERT_TRUE(ReadFrom(edited, Written(Edited())));
  EXPECT_EQ(Written(edited), Written(Edited()));
}

TEST(VantorObjectUserData, OlderVersionsReadWhatTheyHold) {
  struct Case {
    const char* name;
    int major, minor;
    // Writes what follows the two version numbers, which the loop writes itself.
    std::function<void(LX_BinaryArchive&)> rest;
    std::function<void(const CVantorObjectUserData&)> check;
  };
  const Case cases[] = {
      {"1.0: no frame axes", 1, 0, WriteFirstItems, [](const CVantorObjectUserData& r) {
         EXPECT_EQ(r.m_nTransparencyStyle, 2);
         EXPECT_EQ(r.m_nMappingKind, 3);
         // This version ends after the first items, so z comes from the first copy. The x and y
         // axes keep their defaults, and the three need not be perpendicular: here y and z are
         // both (0, 1, 0).
         ExpectVector(r.m_MappingZAxis, 0, 1, 0);
         ExpectVector(r.m_MappingXAxis, 1, 0, 0);
         ExpectVector(r.m_MappingYAxis, 0, 1, 0);
         EXPECT_EQ(r.m_dReceiverMax, -1.0);
       }},
      {"1.4: whole-number tiles, the second z axis wins", 1, 4, [](LX_BinaryArchive& a) {
         WriteFirstItems(a);
         WriteAxesAndRadiosity(a);
         // The material units flag, followed by the tile counts around and in height as integers.
         // The 1.4 form has no vertical count and no internal reflections flag, so those two keep
         // their default of 1.
         a.WriteInt(0);
         a.WriteInt(3);
         a.WriteInt(2);
       }, [](const CVantorObjectUserData& r) {
         ExpectVector(r.m_MappingZAxis, 0, 0, 1);
         ExpectVector(r.m_MappingYAxis, -1, 0, 0);
         EXPECT_EQ(r.m_dShooterMax, 7.0);
         EXPECT_EQ(r.m_nExcludeFromRadiosity, 1);
         EXPECT_EQ(r.m_nUseMaterialUnits, 0);
         EXPECT_EQ(r.m_dTilesAround, 3.0);
         EXPECT_EQ(r.m_dTilesHeight, 2.0);
         EXPECT_EQ(r.m_dTilesVertical, 1.0);
         EXPECT_EQ(r.m_nAllowInternalReflections, 1);
       }},
      {"1.5: internal reflections, no tiling", 1, 5, [](LX_BinaryArchive& a) {
         WriteFirstItems(a);
         WriteAxesAndRadiosity(a);
         // The same position holds the material units flag in 1.4 but internal reflections in 1.5.
         // The reader has to choose by minor version, as the number itself gives no hint; the
         // units flag keeps its default of 1.
         a.WriteInt(0);
       }, [](const CVantorObjectUserData& r) {
         EXPECT_EQ(r.m_nAllowInternalReflections, 0);
         EXPECT_EQ(r.m_nUseMaterialUnits, 1);
         EXPECT_EQ(r.m_dTilesAround, 1.0);
         EXPECT_EQ(r.m_nNonEmitter, 0);
       }},
      {"1.6: tiling as doubles before internal reflections, no radiosity flags", 1, 6, [](LX_BinaryArchive& a) {
         WriteFirstItems(a);
         WriteAxesAndRadiosity(a);
         // Material units first, then three tile doubles, then internal reflections. Both integers
         // are 0 while both defaults are 1, so the checks fail if either one is not read.
         a.WriteInt(0);
         for (double d : {2.5, 3.5, 4.5}) a.WriteDouble(d);
         a.WriteInt(0);
       }, [](const CVantorObjectUserData& r) {
         EXPECT_EQ(r.m_nUseMaterialUnits, 0);
         EXPECT_EQ(r.m_dTilesAround, 2.5);
         EXPECT_EQ(r.m_dTilesHeight, 3.5);
         EXPECT_EQ(r.m_dTilesVertical, 4.5);
         EXPECT_EQ(r.m_nAllowInternalReflections, 0);
         EXPECT_EQ(r.m_nNonEmitter, 0);
         EXPECT_EQ(r.m_nNoRadiosityShadows, 0);
       }},
      {"1.7: the radiosity flags last", 1, 7, [](LX_BinaryArchive& a) {
         WriteFirstItems(a);
         WriteAxesAndRadiosity(a);
         a.WriteInt(0);
         for (double d : {2.5, 3.5, 4.5}) a.WriteDouble(d);
         a.WriteInt(0);
         // Non-emitter, non-receiver, no radiosity shadows. The pattern 1, 0, 1 shows a shift by
         // one place, though not a swap of the first and last.
         a.WriteInt(1);
         a.WriteInt(0);
         a.WriteInt(1);
       }, [](const CVantorObjectUserData& r) {
         EXPECT_EQ(r.m_dTilesVertical, 4.5);
         EXPECT_EQ(r.m_nAllowInternalReflections, 0);
         EXPECT_EQ(r.m_nNonEmitter, 1);
         EXPECT_EQ(r.m_nNonReceiver, 0);
         EXPECT_EQ(r.m_nNoRadiosityShadows, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LX_MemoryArchive out;
    out.WriteInt(c.major);
    out.WriteInt(c.minor);
    c.rest(out);
    // A new record for each case, so that fields the old version lacks show their defaults and
    // nothing carries over from the case before.
    CVantorObjectUserData record;
    ASSERT_TRUE(ReadFrom(record, out.TakeBuffer()));
    c.check(record);
  }
}

// Read as defaults, a record of an unknown version would be overwritten by
// the next save: it is refused, and the model keeps it as it was stored.
TEST(VantorObjectUserData, AnUnknownVersionIsRefusedAndKeptInTheModel) {
  struct Case {
    const char* name;
    int major, minor;
  };
  const Case cases[] = {{"a later major version", 2, 0}, {"an older major version", 0, 8},
                        {"a negative minor version", 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LX_MemoryArchive out;
    out.WriteInt(c.major);
    out.WriteInt(c.minor);
    // These items would complete a 1.0 record, so the version numbers are the reason for the
    // refusal, not a lack of data.
    WriteFirstItems(out);
    const Bytes stored = out.TakeBuffer();
    {
      // The record starts out edited to show that a refused read leaves the existing values alone
      // instead of resetting them. The inner block ends this capture before the next one begins.
      ToolkitErrors errors;
      CVantorObjectUserData record = Edited();
      EXPECT_FALSE(ReadFrom(record, stored));
      EXPECT_EQ(Written(record), Written(Edited()));
      EXPECT_FALSE(errors.Messages().empty());
    }

    // Builds by hand the chunks that WriteObjectUserData produces: a list holding one record, with
    // its ids, copy count, transform and data. The layout must match exactly, since the bytes
    // saved at the end are compared with these.
    LX_MemoryArchive list;
    list.BeginWriteChunk(LX_USERDATA_LIST_CHUNK, 1, 0);
    list.BeginWriteChunk(LX_USERDATA_CHUNK, 1, 0);
    list.WriteUuid(CVantorObjectUserData::ClassUuid());
    list.WriteUuid(CVantorObjectUserData::ClassUuid());
    list.WriteUuid(LX_nil_uuid);
    list.WriteInt(1);
    list.WriteXform(LX_Xform::IdentityTransformation);
    list.BeginWriteChunk(LX_USERDATA_DATA_CHUNK, int64_t{0});
    list.WriteByte(stored.size(), stored.data());
    // Closes the data, record and list chunks, innermost first. The buffer may be taken only after
    // all three are closed.
    ASSERT_TRUE(list.EndWriteChunk() && list.EndWriteChunk() && list.EndWriteChunk());
    const Bytes model = list.TakeBuffer();
    ToolkitErrors errors;
    LX_Mesh reopened;
    LX_MemoryArchive in(model.data(), model.size());
    // Reading the model succeeds although the record in it is refused. The object then holds the
    // bytes as LX_UnknownUserData, found under the record's own class id.
    ASSERT_TRUE(in.ReadObjectUserData(reopened));
    auto* kept = dynamic_cast<LX_UnknownUserData*>(reopened.GetUserData(CVantorObjectUserData::ClassUuid()));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->m_bytes, stored);
    LX_MemoryArchive saved;
    ASSERT_TRUE(saved.WriteObjectUserData(reopened));
    EXPECT_EQ(saved.TakeBuffer(), model);
  }
}

TEST(VantorObjectUserData, ADamagedRecordReadsNothingAndIsKeptInTheModel) {
  const Bytes good = Written(Edited());
  const Bytes defaults = Written(CVantorObjectUserData());
  {
    ToolkitErrors errors;
    // Cuts the record at each length from 0 to 271 bytes, so the end falls between items as well
    // as inside them. The complete length is left out because that read succeeds.
    for (std::size_t n = 0; n < good.size(); ++n) {
      CVantorObjectUserData record;
      EXPECT_FALSE(ReadFrom(record, Bytes(good.begin(), good.begin() + long(n)))) << n << " bytes";
      // Read must not leave a half-filled record: even with 271 of 272 bytes present, the fields
      // that came before the cut stay at their defaults.
      EXPECT_EQ(Written(record), defaults) << n << " bytes";
    }
    EXPECT_GE(errors.Messages().size(), good.size());   // every failure is reported
  }

  // In a model: the damaged record stays on its object as it was stored,
  // and is written back byte for byte.
  LX_Mesh mesh;
  auto* damaged = new LX_UnknownUserData();
  damaged->m_unknownclass_uuid = CVantorObjectUserData::ClassUuid();
  damaged->m_userdata_uuid = CVantorObjectUserData::ClassUuid();
  // The first 96 bytes run up to and including the frame angle, so a cut at 100 falls 4 bytes into
  // the mapping scale.
  damaged->m_bytes.assign(good.begin(), good.begin() + 100);
  ASSERT_TRUE(mesh.AttachUserData(damaged));
  LX_MemoryArchive first;
  ASSERT_TRUE(first.WriteObjectUserData(mesh));
  const Bytes model = first.TakeBuffer();

  LX_Mesh reopened;
  {
    ToolkitErrors errors;
    LX_MemoryArchive in(model.data(), model.size());
    EXPECT_TRUE(in.ReadObjectUserData(reopened));
    EXPECT_FALSE(errors.Messages().empty());
  }
  auto* kept = dynamic_cast<LX_UnknownUserData*>(reopened.GetUserData(CVantorObjectUserData::ClassUuid()));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->m_bytes, damaged->m_bytes);
  LX_MemoryArchive second;
  ASSERT_TRUE(second.WriteObjectUserData(reopened));
  EXPECT_EQ(second.TakeBuffer(), model);
}

TEST(VantorObjectUserData, APendingTransformOfTheModelIsAppliedOnReading) {
  LX_Mesh mesh;
  auto* record = new CVantorObjectUserData(Edited());
  // Stands for a move that the object went through but the record's fields don't show yet.
  record->m_userdata_xform.Translation(0, 0, 5);
  ASSERT_TRUE(mesh.AttachUserData(record));
  LX_MemoryArchive out;
  ASSERT_TRUE(out.WriteObjectUserData(mesh));
  const Bytes model = out.TakeBuffer();

  LX_Mesh reopened;
  LX_MemoryArchive in(model.data(), model.size());
  ASSERT_TRUE(in.ReadObjectUserData(reopened));
  auto* read = dynamic_cast<CVantorObjectUserData*>(reopened.GetUserData(CVantorObjectUserData::ClassUuid()));
  ASSERT_NE(read, nullptr);
  // The stored origin (1, 2, 3) moved by 5 along z. The transform must then be back at identity,
  // or the same move would be applied again later.
  EXPECT_EQ(read->m_MappingOrigin, LX_3dPoint(1, 2, 8));
  EXPECT_TRUE(read->m_userdata_xform.IsIdentity());
  EXPECT_EQ(read->m_userdata_copycount, 1u);
}

TEST(VantorObjectUserData, CopiesTravelWithTheirObject) {
  const CVantorObjectUserData edited = Edited();
  CVantorObjectUserData assigned;
  assigned = edited;
  EXPECT_EQ(assigned.m_userdata_copycount, 1u);
  EXPECT_EQ(Written(assigned), Written(edited));
  std::unique_ptr<LX_Object> duplicate(edited.DuplicateObject());
  auto* copy = dynamic_cast<CVantorObjectUserData*>(duplicate.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Written(*copy), Written(edited));
  LX_wString description;
  EXPECT_TRUE(assigned.GetDescription(description));
  EXPECT_STREQ(description.Array(), L"Vantor object propterties data");

  // A copied record goes with a copy of its object; one that was only
  // constructed stays behind.
  LX_Mesh withCopy, withNew;
  ASSERT_TRUE(withCopy.AttachUserData(new CVantorObjectUserData(edited)));
  ASSERT_TRUE(withNew.AttachUserData(new CVantorObjectUserData()));
  const LX_Mesh copiedCopy(withCopy), copiedNew(withNew);
  auto* travelled =
      dynamic_cast<CVantorObjectUserData*>(copiedCopy.GetUserData(CVantorObjectUserData::ClassUuid()));
  ASSERT_NE(travelled, nullptr);
  EXPECT_EQ(Written(*travelled), Written(edited));
  EXPECT_EQ(copiedNew.GetUserData(CVantorObjectUserData::ClassUuid()), nullptr);
}

TEST(VantorObjectUserData, TransformsMoveTheMappingFrame) {
  struct Case {
    const char* name;
    LX_Xform xform;
    LX_3dVector scaleBefore;
    std::function<void(const CVantorObjectUserData&)> check;
  };
  // Each is applied below to a frame at (1, 0, 0) with the default world axes.
  LX_Xform moved, turned, mirrored, tripled, stretched;
  moved.Translation(1, 2, 3);
  turned.Rotation(kPi / 2, LX_3dVector(0, 0, 1), LX_3dPoint(0, 0, 0));
  mirrored.Scale(-1, 1, 1);
  tripled.Scale(3, 3, 3);
  stretched.Scale(2, 1, 1);
  const Case cases[] = {
      {"a move", moved, {2, 1, 1}, [](const CVantorObjectUserData& r) {
         EXPECT_EQ(r.m_MappingOrigin, LX_3dPoint(2, 2, 3));
         ExpectVector(r.m_MappingXAxis, 1, 0, 0);
         ExpectVector(r.m_MappingScale, 2, 1, 1);
       }},
      {"a quarter turn", turned, {2, 1, 1}, [](const CVantorObjectUserData& r) {
         ExpectVector(r.m_MappingXAxis, 0, 1, 0);
         ExpectVector(r.m_MappingZAxis, 0, 0, 1);
         EXPECT_NEAR(r.m_dFrameAngle, kPi / 2, 1e-12);
         ExpectVector(r.m_MappingScale, 2, 1, 1);
       }},
      {"a mirror keeps z = x cross y", mirrored, {1, 1, 1}, [](const CVantorObjectUserData& r) {
         // The mirror turns x into (-1, 0, 0) and leaves y at (0, 1, 0), so their cross product is
         // (0, 0, -1). Transforming z on its own would leave it at (0, 0, 1) and make the frame
         // left-handed.
         const LX_3dVector z = LX_CrossProduct(r.m_MappingXAxis, r.m_MappingYAxis);
         ExpectVector(r.m_MappingZAxis, z.x, z.y, z.z);
         ExpectVector(r.m_MappingZAxis, 0, 0, -1);
       }},
      {"a uniform scale leaves a unit scale", tripled, {1, 1, 1},
       [](const CVantorObjectUserData& r) { ExpectVector(r.m_MappingScale, 1, 1, 1); }},
      {"a uniform scale measures the scaled components", tripled, {2, 1, 1}, [](const CVantorObjectUserData& r) {
         // The 2 becomes 3, the length of the unit x axis after scaling, and not the product 6.
         // The components that were 1 stay 1. In the move and quarter turn cases, which change no
         // lengths, the 2 stays as it was.
         ExpectVector(r.m_MappingScale, 3, 1, 1);
         EXPECT_EQ(r.m_MappingOrigin, LX_3dPoint(3, 0, 0));
         ExpectVector(r.m_MappingXAxis, 1, 0, 0);
       }},
      // The stretch belongs to the frame's x axis as it was, not to the
      // axis that the turn put in its place.
      {"a stretch along x, then a quarter turn", turned * stretched, {5, 1, 1}, [](const CVantorObjectUserData& r) {
         // The right-hand factor acts first: x goes to (2, 0, 0), then to (0, 2, 0), which has
         // length 2 and direction (0, 1, 0). Measured along the new axis instead, (0, 1, 0) would
         // go to (-1, 0, 0) and give 1.
         ExpectVector(r.m_MappingXAxis, 0, 1, 0);
         ExpectVector(r.m_MappingScale, 2, 1, 1);
       }},
      {"a stretch along x, then a quarter turn, on the y component", turned * stretched, {1, 5, 1},
       [](const CVantorObjectUserData& r) { ExpectVector(r.m_MappingScale, 1, 1, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVantorObjectUserData record;
    record.m_MappingOrigin = LX_3dPoint(1, 0, 0);
    record.m_MappingScale = c.scaleBefore;
    EXPECT_TRUE(record.Transform(c.xform));
    c.check(record);
  }
}

TEST(VantorObjectUserData, MappingFrameAndEngineProjection) {
  CVantorObjectUserData record;
  // The points are the origin, one along x and one on the y side. Their offsets, (0, 2, 0) and
  // (-3, 0, 0), are brought to unit length, and z is the cross product of x and y.
  EXPECT_EQ(record.SetMappingFrameFromPoints(LX_3dPoint(1, 1, 0), LX_3dPoint(1, 3, 0), LX_3dPoint(-2, 1, 0)), 1);
  EXPECT_EQ(record.m_MappingOrigin, LX_3dPoint(1, 1, 0));
  ExpectVector(record.m_MappingXAxis, 0, 1, 0);
  ExpectVector(record.m_MappingYAxis, -1, 0, 0);
  ExpectVector(record.m_MappingZAxis, 0, 0, 1);
  EXPECT_NEAR(record.m_dFrameAngle, kPi / 2, 1e-12);
  // The x axis is passed first, then z. With z along the world Z axis, the angle is measured from
  // world x.
  EXPECT_EQ(MappingFrameAngle(LX_3dVector(1, 0, 0), LX_3dVector(0, 0, 1)), 0.0);
  // A z axis off the world Z axis measures from (-z.y, z.x, 0).
  EXPECT_NEAR(MappingFrameAngle(LX_3dVector(0, 0, 1), LX_3dVector(1, 0, 0)), kPi / 2, 1e-12);
  // For z = (1, 0, 0) the reference direction is (0, 1, 0), and the x axis (0, -1, 0) points
  // straight against it, hence half a turn.
  EXPECT_NEAR(MappingFrameAngle(LX_3dVector(0, -1, 0), LX_3dVector(1, 0, 0)), kPi, 1e-12);

  // The units flag matters only for kinds 3 and 4, which give 6 and 7 by tiles but 4 and 5 by
  // material units. Kinds 1 and 2 map to 2 and 1, so the kind can't be passed through as it is.
  const int expected[2][6] = {{0, 2, 1, 6, 7, 0}, {0, 2, 1, 4, 5, 0}};   // by tiles, by material units
  for (int units = 0; units < 2; ++units)
    for (int kind = 0; kind < 6; ++kind) {
      record.m_nMappingKind = kind;
      record.m_nUseMaterialUnits = units;
      EXPECT_EQ(record.EngineMappingType(), expected[units][kind]) << "kind " << kind << " units " << units;
    }
}

class VantorObjectUserDataOnObjects : public VantorTest {};

TEST_F(VantorObjectUserDataOnObjects, RecordsOnAttributesComeFirstAndCarryThePlugInId) {
  // The record takes its application id from the current plug-in when it is constructed, so the
  // index has to be set before the record is made.
  App().SetCurrentIndex(1);
  const CVantorObjectUserData photometric;
  EXPECT_EQ(LX_UuidCompare(photometric.m_application_uuid, Photometric()->PlugInID()), 0);
  App().SetCurrentIndex(-1);
  const CVantorObjectUserData first;
  EXPECT_EQ(LX_UuidCompare(first.m_application_uuid, Raytrace()->PlugInID()), 0);

  LX_Mesh square;
  square.AppendVertex(LX_3dPoint(0, 0, 0));
  square.AppendVertex(LX_3dPoint(1, 0, 0));
  square.AppendVertex(LX_3dPoint(0, 1, 0));
  square.AppendTriangle(0, 1, 2);
  CQuarnMeshObject object(square);
  EXPECT_EQ(GetVantorObjectUserData(nullptr), nullptr);
  EXPECT_EQ(GetVantorObjectUserData(&object), nullptr);
  // The geometry's record is attached first, to show that it is found while the attributes have
  // none. Once the attributes get their own, that one is returned and the geometry's is passed
  // over.
  auto* onGeometry = new CVantorObjectUserData();
  ASSERT_TRUE(object.Geometry()->AttachUserData(onGeometry));
  EXPECT_EQ(GetVantorObjectUserData(&object), onGeometry);
  auto* onAttributes = new CVantorObjectUserData();
  ASSERT_TRUE(object.AttachAttributeUserData(onAttributes));
  EXPECT_EQ(GetVantorObjectUserData(&object), onAttributes);
}

TEST(VantorObjectUserData, RadiositySettings) {
  CVantorObjectRadiositySettings settings;
  // Values away from the defaults, to show that a null record overwrites the settings with
  // defaults instead of leaving them as they were.
  settings.m_nCastRadiosityShadows = 0;
  settings.m_nExclude = 5;
  GetObjectRadiositySettings(nullptr, settings);
  EXPECT_EQ(settings.m_dReceiverMax, -1.0);
  EXPECT_EQ(settings.m_nCastRadiosityShadows, 1);
  EXPECT_EQ(settings.m_nExclude, 0);

  CVantorObjectUserData record;
  // Filled by position, so reordering the members of the settings struct would silently change
  // what this line means.
  settings = {1, 2, 3, 4, 0, 1, 1, 0};
  SetObjectRadiositySettings(record, settings);
  EXPECT_EQ(record.m_dShooterMax, 3.0);
  // The flag changes sense on its way: the settings say whether shadows are cast, the record says
  // whether they are suppressed. Cast 0 is stored as 1 here and comes back as 0 below.
  EXPECT_EQ(record.m_nNoRadiosityShadows, 1);
  EXPECT_EQ(record.m_nNonEmitter, 1);
  CVantorObjectRadiositySettings back;
  GetObjectRadiositySettings(&record, back);
  EXPECT_EQ(back.m_dSubdivisionThreshold, 4.0);
  EXPECT_EQ(back.m_nCastRadiosityShadows, 0);
  EXPECT_EQ(back.m_nExclude, 1);
  EXPECT_EQ(back.m_nNonReceiver, 0);
}
