// The plant record and the temporary plant record: their stored forms
// (including damaged and foreign ones, which lose nothing), copies, the
// moves a host transform makes, and a new placement.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/clock.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "RecordFixture.h"
#include "objects/VantorPlantTempUserData.h"
#include "objects/VantorPlantUserData.h"
#include "render/VantorSceneObjectTranslation.h"

using namespace records;

namespace {

const LX_UUID kPlantId = CVantorPlantUserData::ClassUuid();

// The fixture builds the two kinds of plant the record treats differently: a tree, sized by its
// diameter, and a ground cover, sized by two tile lengths and laid out along two axes. The tests
// below rely on the exact numbers set here, so changing one means working out the expected results
// again.
class PlantRecordTest : public RecordTest {
 protected:
  // An oak at (1, 2, 3), 4 m across, with every setting away from its
  // default.
  void MakeOak(CVantorPlantUserData& record) const {
    COx3Plant& plant = record.Plant;
    Define(plant, L"Oak");
    const double at[3] = {1, 2, 3};
    // A quarter turn about Z from the world axes, so axes that were lost and fell back to X and Y
    // would show.
    const double x[3] = {0, 1, 0}, y[3] = {-1, 0, 0};
    plant.SetLocation(at);
    plant.SetAxes(x, y);
    // Lies between the oak's limits of 2 and 12, which leaves room to double it and still lets
    // larger scales run into either limit.
    plant.SetDiameter(4.0);
    plant.SetPrune(0.25);
    plant.SetSeason(5);
    plant.SetLevelOfDetail(3);
    // A fixed seed that the save-and-open test expects to be gone after reading.
    plant.SetSeed(77);
  }
  // A clover ground cover at the origin, tiles 2 x 3 m along world X and Y.
  void MakeClover(CVantorPlantUserData& record) const {
    COx3Plant& plant = record.Plant;
    Define(plant, L"Clover");
    // The two lengths differ so that swapped tile sizes are noticed. The axes are left alone, and
    // the transform cases count on them being world X and Y.
    plant.SetGroundcoverTileSizeX(2.0);
    plant.SetGroundcoverTileSizeY(3.0);
  }
};

}  // namespace

// Writes an oak through a mesh's user data list and reads it into a second mesh. The settings must
// come back as they were, except for the seed, which reading takes from the tick count.
TEST_F(PlantRecordTest, SavedAndOpenedKeepsThePlantButTakesANewSeed) {
  LX_Mesh object;
  // Not deleted here: once attached, the record belongs to the mesh.
  auto* record = new CVantorPlantUserData();
  MakeOak(*record);
  record->UserSuppliedDisplay = true;
  ASSERT_TRUE(object.AttachUserData(record));
  EXPECT_EQ(record->m_userdata_copycount, 1u);
  EXPECT_EQ(LX_UuidCompare(record->m_application_uuid, App().GetCurrentPlugIn(true)->PlugInID()), 0);
  const Bytes saved = SavedList(object);

  // Moves the clock before reading, so that a seed taken at reading cannot be mistaken for one
  // taken earlier.
  win32::Clock::Advance(12345);
  LX_Mesh opened;
  ASSERT_TRUE(OpenList(saved, opened));
  auto* read = dynamic_cast<CVantorPlantUserData*>(opened.GetUserData(kPlantId));
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->HoldsPlant());
  EXPECT_TRUE(read->UserSuppliedDisplay);
  // The source never had this flag set, so the check is that reading does not turn it on.
  EXPECT_FALSE(read->AddedToRender);
  const COx3Plant& plant = read->Plant;
  EXPECT_EQ(Name(plant), L"Oak");
  wchar_t library[260] = {};
  plant.Library(library, 260);
  EXPECT_EQ(std::wstring(library), m_Library);
  ExpectNear(Location(plant), LX_3dPoint(1, 2, 3));
  double x[3] = {}, y[3] = {};
  plant.Axes(x, y);
  ExpectNear(x, LX_3dVector(0, 1, 0));
  ExpectNear(y, LX_3dVector(-1, 0, 0));
  EXPECT_EQ(plant.Diameter(), 4.0);
  EXPECT_EQ(plant.Prune(), 0.25);
  EXPECT_EQ(plant.Season(), 5);
  EXPECT_EQ(plant.LevelOfDetail(), 3);
  // The mask clears the top bit and keeps the seed from going negative: a tick count of 0x80000005
  // would give 5. The comparison needs the clock to stand still between the reading and this line.
  EXPECT_EQ(plant.Seed(), int(GetTickCount() & 0x7fffffff));
  EXPECT_NE(plant.Seed(), 77);
}

// Spells out the stored layout by hand: major version, minor version, byte count, plant bytes,
// then the display flag from 1.1 on. Form 1.0 must read with the flag off, and a higher minor
// version must still read as a plant.
TEST_F(PlantRecordTest, StoredFormsReadAsTheirVersionSays) {
  CVantorPlantUserData oak;
  MakeOak(oak);
  const Bytes blob = PlantBytes(oak.Plant);
  // Saved along with each record as a transform still to be applied. It takes the oak from x = 1
  // to x = 11.
  LX_Xform pending;
  pending.Translation(10, 0, 0);

  struct Case {
    const char* name;
    Bytes data;
    bool userSupplied;
  };
  const Case cases[] = {
      {"1.0 has no display flag", Data().Int(1).Int(0).Int(int(blob.size())).Raw(blob).Take(), false},
      {"1.1 with the flag on", Data().Int(1).Int(1).Int(int(blob.size())).Raw(blob).Bool(true).Take(), true},
      {"1.1 with the flag off", Data().Int(1).Int(1).Int(int(blob.size())).Raw(blob).Bool(false).Take(), false},
      {"a later minor version's extra fields are passed over",
       Data().Int(1).Int(4).Int(int(blob.size())).Raw(blob).Bool(true).Int(99).Take(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LX_Mesh opened;
    ASSERT_TRUE(OpenList(ModelList(kPlantId, c.data, pending), opened));
    auto* read = dynamic_cast<CVantorPlantUserData*>(opened.GetUserData(kPlantId));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->HoldsPlant());
    EXPECT_EQ(read->UserSuppliedDisplay, c.userSupplied);
    EXPECT_EQ(read->m_userdata_copycount, 1u);
    // The transform the record was saved with is applied once, at reading.
    ExpectNear(Location(read->Plant), LX_3dPoint(11, 2, 3));
    // The transform has to be cleared once it is applied. Left in place, it would be saved again
    // and the next opening would move the plant on to x = 21.
    EXPECT_TRUE(read->m_userdata_xform.IsIdentity());
    EXPECT_EQ(read->Plant.Diameter(), 4.0);
  }
}

// Two outcomes are allowed for data that gives no plant. If the layout can be followed but the
// contents cannot be used, a plant record holds the raw bytes; if the layout itself breaks, the
// host holds them as unknown data. In both cases saving must reproduce the model exactly.
TEST_F(PlantRecordTest, RecordsItCannotReadAreSavedByteForByte) {
  CVantorPlantUserData oak;
  MakeOak(oak);
  const Bytes blob = PlantBytes(oak.Plant);
  // As long as a real plant, so the count in the record is right and the contents alone are at
  // fault.
  Bytes garbage(blob.size(), 0xA5);
  LX_Xform pending;
  pending.Translation(1, 2, 3);

  struct Case {
    const char* name;
    Bytes data;
    bool keptAsPlantRecord;   // else the host keeps it as unknown data
  };
  // The count is tested on both sides: 0 is a valid length that simply yields no plant, while -5,
  // two more than the plant's size and 0x7fffffff cannot be met by the bytes that follow. A
  // version that is merely foreign keeps the plant record; a negative one does not.
  const Case cases[] = {
      {"major version 2", Data().Int(2).Int(0).Int(3).Raw({1, 2, 3}).Bool(true).Take(), true},
      {"major version 0", Data().Int(0).Int(9).Take(), true},
      {"plant bytes the engine refuses", Data().Int(1).Int(1).Int(int(garbage.size())).Raw(garbage).Bool(true).Take(),
       true},
      {"no plant bytes", Data().Int(1).Int(1).Int(0).Bool(true).Take(), true},
      {"a negative count", Data().Int(1).Int(1).Int(-5).Raw(blob).Bool(true).Take(), false},
      {"a count beyond the record", Data().Int(1).Int(1).Int(int(blob.size()) + 2).Raw(blob).Bool(true).Take(), false},
      {"a count far beyond the record", Data().Int(1).Int(1).Int(0x7fffffff).Raw(blob).Take(), false},
      {"a negative version", Data().Int(-1).Int(1).Take(), false},
      {"a negative minor version", Data().Int(1).Int(-1).Take(), false},
      {"the display flag missing", Data().Int(1).Int(1).Int(int(blob.size())).Raw(blob).Take(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes model = ModelList(kPlantId, c.data, pending);
    LX_Mesh opened;
    // The result is not asserted, because the test is about what the mesh holds afterwards,
    // whatever the call reports.
    OpenList(model, opened);
    LX_UserData* record = opened.GetUserData(kPlantId);
    ASSERT_NE(record, nullptr);
    auto* plant = dynamic_cast<CVantorPlantUserData*>(record);
    EXPECT_EQ(plant != nullptr, c.keptAsPlantRecord);
    if (plant != nullptr) {
      // Callers must be able to tell such a record from a usable one, both by the flag and by
      // getting no embedded plant.
      EXPECT_FALSE(plant->HoldsPlant());
      EXPECT_EQ(EmbeddedPlant(*plant), nullptr);
      // A transform waits with the record rather than being lost.
      LX_Xform move;
      move.Translation(0, 0, 5);
      EXPECT_TRUE(plant->Transform(move));
      // The waiting transform acts first and the new one after it: the origin goes to (1, 2, 3)
      // and then to (1, 2, 8).
      LX_Xform both = move * pending;
      EXPECT_EQ(plant->m_userdata_xform * LX_3dPoint(0, 0, 0), both * LX_3dPoint(0, 0, 0));
      // Undoes the move made above. The saved list is compared with the model at the end of the
      // loop, and the model carries `pending` alone.
      plant->m_userdata_xform = pending;
      // Copies keep it too.
      std::unique_ptr<LX_Object> copy(plant->Duplicate());
      auto* copied = dynamic_cast<CVantorPlantUserData*>(copy.get());
      ASSERT_NE(copied, nullptr);
      // Writing straight to an archive gives the record's own bytes without the list around them,
      // so they are compared with the case data and not with the whole model.
      LX_MemoryArchive a, b;
      ASSERT_TRUE(plant->Write(a) && copied->Write(b));
      EXPECT_EQ(Bytes(a.Buffer(), a.Buffer() + a.SizeOfBuffer()), c.data);
      EXPECT_EQ(Bytes(b.Buffer(), b.Buffer() + b.SizeOfBuffer()), c.data);
    }
    // Runs for both outcomes, so it also covers the data that the host kept.
    EXPECT_EQ(SavedList(opened), model);
  }
}

TEST_F(PlantRecordTest, ARecordCutShortIsKeptAsItWas) {
  CVantorPlantUserData oak;
  MakeOak(oak);
  const Bytes blob = PlantBytes(oak.Plant);
  const Bytes whole = Data().Int(1).Int(1).Int(int(blob.size())).Raw(blob).Bool(true).Take();
  // Tries each length from nothing up to one byte short of the full record. The longest cut still
  // has all the plant bytes and lacks just the end of the flag, yet it must not count as holding a
  // plant.
  for (size_t n = 0; n < whole.size(); ++n) {
    const Bytes model = ModelList(kPlantId, Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(n)));
    LX_Mesh opened;
    OpenList(model, opened);
    auto* plant = dynamic_cast<CVantorPlantUserData*>(opened.GetUserData(kPlantId));
    // Which of the two forms keeps the bytes may vary with the length, so either is accepted.
    EXPECT_TRUE(plant == nullptr || !plant->HoldsPlant()) << n << " bytes";
    EXPECT_EQ(SavedList(opened), model) << n << " bytes";
  }
}

TEST_F(PlantRecordTest, CopiesCarryThePlantAndTheFlags) {
  CVantorPlantUserData source;
  MakeOak(source);
  source.UserSuppliedDisplay = true;
  source.AddedToRender = true;
  source.m_userdata_copycount = 4;
  LX_UUID other{};
  LX_UuidFromString("11111111-2222-3333-4444-555555555555", other);
  source.m_userdata_uuid = other;   // a copy is always stamped with the class id

  // The four routes to a copy: Duplicate, the copy constructor, CopyPlantUserData and the class's
  // Copy function. All must give the same result, so a field added to the record has to survive
  // each of them.
  const std::function<std::unique_ptr<CVantorPlantUserData>()> ways[] = {
      [&] { return std::unique_ptr<CVantorPlantUserData>(dynamic_cast<CVantorPlantUserData*>(source.Duplicate())); },
      [&] { return std::make_unique<CVantorPlantUserData>(source); },
      [&] {
        auto target = std::make_unique<CVantorPlantUserData>();
        CopyPlantUserData(source, *target);
        return target;
      },
      [&] {
        auto target = std::make_unique<CVantorPlantUserData>();
        EXPECT_TRUE(CVantorPlantUserData::StaticClassId()->Copy(&source, target.get()));
        return target;
      },
  };
  for (const auto& way : ways) {
    const std::unique_ptr<CVantorPlantUserData> copy = way();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(LX_UuidCompare(copy->m_userdata_uuid, kPlantId), 0);
    // The copy count is carried over as it stands, neither reset to 1 nor raised.
    EXPECT_EQ(copy->m_userdata_copycount, 4u);
    EXPECT_TRUE(copy->UserSuppliedDisplay);
    // Unlike a record read from a model, a copy keeps this flag on.
    EXPECT_TRUE(copy->AddedToRender);
    EXPECT_EQ(Name(copy->Plant), L"Oak");
    ExpectNear(Location(copy->Plant), LX_3dPoint(1, 2, 3));
    EXPECT_EQ(copy->Plant.Diameter(), 4.0);
    EXPECT_EQ(copy->Plant.Season(), 5);
    EXPECT_EQ(copy->Plant.MaxDiameter(), 12.0);   // the definition is loaded
  }

  // Copying onto itself changes nothing; other classes are refused.
  EXPECT_EQ(&CopyPlantUserData(source, source), &source);
  EXPECT_EQ(Name(source.Plant), L"Oak");
  CVantorPlantTempUserData temp;
  // Refused in both directions, with the foreign record as the source and as the target.
  EXPECT_FALSE(CVantorPlantUserData::StaticClassId()->Copy(&temp, &source));
  EXPECT_FALSE(CVantorPlantUserData::StaticClassId()->Copy(&source, &temp));
}

// Checks which part of a transform reaches the plant. The location follows the whole matrix in
// each case, while sizes and axes change only for some kinds of transform.
TEST_F(PlantRecordTest, TransformsMoveScaleAndTurnPlants) {
  LX_Xform scale2, scale4, quarter, mirror, scaleX, nearlyOne, flat;
  scale2.Scale(2, 2, 2);
  scale4.Scale(4, 4, 4);
  quarter.Rotation(LX_PI / 2, LX_3dVector(0, 0, 1), LX_3dPoint(0, 0, 0));
  mirror.Scale(-1, 1, 1);
  scaleX.Scale(2, 1, 1);
  // A difference this small must be ignored. Applied to a 2 m tile it would give 2.000000002,
  // which EXPECT_DOUBLE_EQ would reject.
  nearlyOne.Scale(1 + 1e-9, 1 + 1e-9, 1 + 1e-9);
  // Its determinant is 0, so no usable scale factor can come from the volume. The location still
  // drops to (1, 2, 0).
  flat.Scale(1, 1, 0);
  LX_Xform quarterSmall;
  quarterSmall.Scale(0.25, 0.25, 0.25);

  struct Case {
    const char* name;
    bool cover;
    LX_Xform xform;
    double diameter;             // trees
    double tileX, tileY;         // ground cover
    LX_3dVector axisX, axisY;    // ground cover
  };
  const LX_3dVector X(1, 0, 0), Y(0, 1, 0);
  // Trees start at 4 m and stay between 2 and 12: a factor of 2 gives 8, a factor of 4 would give
  // 16 and stops at 12, and a quarter would give 1 and stops at 2. Covers start with tiles of 2 x
  // 3 and scale each length along its own axis, so stretching x by 2 gives 4 x 3.
  const Case cases[] = {
      {"tree scaled by 2", false, scale2, 8.0, 0, 0, X, Y},
      {"tree scaled by 4 stops at its maximum", false, scale4, 12.0, 0, 0, X, Y},
      {"tree scaled by a quarter stops at its minimum", false, quarterSmall, 2.0, 0, 0, X, Y},
      {"tree mirrored keeps its size", false, mirror, 4.0, 0, 0, X, Y},
      {"tree squashed flat keeps its size", false, flat, 4.0, 0, 0, X, Y},
      {"tree turned keeps its size", false, quarter, 4.0, 0, 0, X, Y},
      {"cover scaled by 2 doubles its tiles", true, scale2, 0, 4.0, 6.0, X, Y},
      {"cover stretched along x", true, scaleX, 0, 4.0, 3.0, X, Y},
      {"cover mirrored only moves", true, mirror, 0, 2.0, 3.0, X, Y},
      {"cover turned turns its axes", true, quarter, 0, 2.0, 3.0, Y, LX_3dVector(-1, 0, 0)},
      {"cover scaled by almost nothing keeps its tiles", true, nearlyOne, 0, 2.0, 3.0, X, Y},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVantorPlantUserData record;
    if (c.cover) {
      MakeClover(record);
      const double at[3] = {1, 2, 3};
      // Away from the origin, since scales and turns about the origin would otherwise leave the
      // location unchanged and prove nothing.
      record.Plant.SetLocation(at);
    } else {
      MakeOak(record);
      // Replaces the turned axes from MakeOak, so trees and covers start out aligned with the
      // world.
      const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
      record.Plant.SetAxes(x, y);
    }
    ASSERT_TRUE(record.Transform(c.xform));
    ExpectNear(Location(record.Plant), c.xform * LX_3dPoint(1, 2, 3));
    if (!c.cover) {
      EXPECT_DOUBLE_EQ(record.Plant.Diameter(), c.diameter);
      // The tile and axis columns of a tree's case are fillers and are not compared.
      continue;
    }
    EXPECT_DOUBLE_EQ(record.Plant.GroundcoverTileSizeX(), c.tileX);
    EXPECT_DOUBLE_EQ(record.Plant.GroundcoverTileSizeY(), c.tileY);
    double x[3] = {}, y[3] = {};
    record.Plant.Axes(x, y);
    ExpectNear(x, c.axisX);
    ExpectNear(y, c.axisY);
  }
}

// A new placement takes the name, library and location from the request, a diameter 15% of the way
// from the definition's smallest to its largest, and a seed from the clock. Axes and tile sizes
// matter for ground covers only.
TEST_F(PlantRecordTest, APlacedPlantGetsItsDefinitionSizeAndSeed) {
  win32::Clock::Advance(4242);
  CVantorPlantUserData tree;
  CVantorPlantPlacement placement;
  placement.name = L"Oak";
  placement.library = m_Library.c_str();
  placement.location = LX_3dPoint(5, 6, 7);
  placement.tileSizeX = 9;   // a tree has no tiles
  // Neither vector has length 1, so the cover case that uses both also shows that they are
  // unitised.
  const LX_3dVector slanted(0, 3, 0), up(0, 0, 2);
  ASSERT_TRUE(SetupPlacedPlant(placement, &slanted, &up, tree));
  EXPECT_EQ(Name(tree.Plant), L"Oak");
  ExpectNear(Location(tree.Plant), LX_3dPoint(5, 6, 7));
  EXPECT_DOUBLE_EQ(tree.Plant.Diameter(), 3.5);   // 2 + 0.15 x (12 - 2)
  EXPECT_EQ(tree.Plant.Seed(), int(GetTickCount() & 0x7fffffff));
  double x[3] = {}, y[3] = {};
  tree.Plant.Axes(x, y);
  // The tree was given an x axis along world Y and still faces along world X.
  ExpectNear(x, LX_3dVector(1, 0, 0));

  struct Case {
    const char* name;
    double tileX, tileY;
    const LX_3dVector* xAxis;
    const LX_3dVector* yAxis;
    double wantX, wantY;
    LX_3dVector wantAxisX, wantAxisY;
  };
  const LX_3dVector invalid(std::nan(""), 0, 0), zero(0, 0, 0);
  // The axes count only as a pair. If either one is null, invalid or zero, both fall back to world
  // X and Y, even when the other is good. Tile sizes must be above 0 to be taken.
  const Case cases[] = {
      {"tiles and axes (unitised)", 1.5, 2.5, &slanted, &up, 1.5, 2.5, LX_3dVector(0, 1, 0), LX_3dVector(0, 0, 1)},
      {"no axes", 1.5, 2.5, nullptr, nullptr, 1.5, 2.5, LX_3dVector(1, 0, 0), LX_3dVector(0, 1, 0)},
      {"one axis", 1.5, 2.5, &slanted, nullptr, 1.5, 2.5, LX_3dVector(1, 0, 0), LX_3dVector(0, 1, 0)},
      {"an invalid axis", 1.5, 2.5, &invalid, &up, 1.5, 2.5, LX_3dVector(1, 0, 0), LX_3dVector(0, 1, 0)},
      {"a zero axis", 1.5, 2.5, &slanted, &zero, 1.5, 2.5, LX_3dVector(1, 0, 0), LX_3dVector(0, 1, 0)},
      {"tile sizes of 0 and below keep the plant's", 0.0, -1.0, nullptr, nullptr, 2.0, 3.0, LX_3dVector(1, 0, 0),
       LX_3dVector(0, 1, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVantorPlantUserData cover;
    // Sets tiles of 2 x 3 beforehand, which is what the sizes of 0 and -1 must leave in place.
    MakeClover(cover);
    CVantorPlantPlacement at;
    at.name = L"Clover";
    at.library = m_Library.c_str();
    at.tileSizeX = c.tileX;
    at.tileSizeY = c.tileY;
    ASSERT_TRUE(SetupPlacedPlant(at, c.xAxis, c.yAxis, cover));
    EXPECT_DOUBLE_EQ(cover.Plant.GroundcoverTileSizeX(), c.wantX);
    EXPECT_DOUBLE_EQ(cover.Plant.GroundcoverTileSizeY(), c.wantY);
    cover.Plant.Axes(x, y);
    ExpectNear(x, c.wantAxisX);
    ExpectNear(y, c.wantAxisY);
    // The same 15% rule as for the oak, from a smallest diameter of 0.2 over a range of 0.2, which
    // makes 0.23.
    EXPECT_DOUBLE_EQ(cover.Plant.Diameter(), 0.2 + 0.15 * 0.2);
  }
}

TEST_F(PlantRecordTest, DescriptionsNameThePlant) {
  CVantorPlantUserData oak;
  MakeOak(oak);
  LX_wString text;
  EXPECT_TRUE(oak.GetDescription(text));
  EXPECT_EQ(std::wstring(text.Array()),
            L"Vantor plant\n\tName<Oak>\n\tLibrary<" + m_Library + L">\n\t");
  CVantorPlantTempUserData temp;
  // Reuses the string that still holds the oak's description, so the text must be replaced and not
  // added to.
  EXPECT_TRUE(temp.GetDescription(text));
  EXPECT_EQ(std::wstring(text.Array()), L"Temporary Vantor plant display segment");
}

// Stricter than the plant record, which accepts later minor versions: here 1.1 is refused just as
// 2.0 is, and so is a record that ends before its minor version.
TEST_F(PlantRecordTest, TheTemporaryRecordReadsOnlyItsOwnVersion) {
  const LX_UUID id = CVantorPlantTempUserData::ClassUuid();
  struct Case {
    Bytes data;
    bool read;
  };
  const Case cases[] = {
      {Data().Int(1).Int(0).Take(), true},  {Data().Int(1).Int(1).Take(), false},
      {Data().Int(2).Int(0).Take(), false}, {Data().Int(1).Take(), false},
      {Bytes(), false},
  };
  for (const Case& c : cases) {
    const Bytes model = ModelList(id, c.data);
    LX_Mesh opened;
    OpenList(model, opened);
    EXPECT_EQ(dynamic_cast<CVantorPlantTempUserData*>(opened.GetUserData(id)) != nullptr, c.read) << c.data.size();
    // Either way the model saves what it held.
    EXPECT_EQ(SavedList(opened), model);
  }

  CVantorPlantTempUserData temp;
  EXPECT_EQ(LX_UuidCompare(temp.m_userdata_uuid, id), 0);
  EXPECT_EQ(temp.m_userdata_copycount, 1u);
  temp.m_userdata_copycount = 6;
  std::unique_ptr<LX_Object> copy(temp.Duplicate());
  auto* copied = dynamic_cast<CVantorPlantTempUserData*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->m_userdata_copycount, 6u);
  EXPECT_EQ(LX_UuidCompare(copied->m_userdata_uuid, id), 0);
  // Copying a record onto itself counts as a success, whereas a plant record as the source is
  // refused below.
  EXPECT_TRUE(CVantorPlantTempUserData::StaticClassId()->Copy(&temp, &temp));
  CVantorPlantUserData plant;
  EXPECT_FALSE(CVantorPlantTempUserData::StaticClassId()->Copy(&plant, &temp));
}

// Both lookups must accept a null object and an object without records, giving null for each, and
// must prefer the attributes when both places hold a record.
TEST_F(PlantRecordTest, RecordsAreFoundOnAttributesThenGeometry) {
  CQuarnDoc& doc = *Host().ActiveDoc();
  LX_Mesh mesh;
  mesh.AppendVertex(LX_3dPoint(0, 0, 0));
  mesh.AppendVertex(LX_3dPoint(1, 0, 0));
  mesh.AppendVertex(LX_3dPoint(0, 1, 0));
  mesh.AppendTriangle(0, 1, 2);

  CQuarnMeshObject* bare = doc.AddMeshObject(mesh);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(GetPlantUserData(bare), nullptr);
  EXPECT_EQ(GetPlantTempUserData(bare), nullptr);
  EXPECT_EQ(GetPlantUserData(nullptr), nullptr);
  EXPECT_EQ(GetPlantTempUserData(nullptr), nullptr);

  LX_Mesh carrying = mesh;
  auto* onGeometry = new CVantorPlantUserData();
  auto* tempOnGeometry = new CVantorPlantTempUserData();
  ASSERT_TRUE(carrying.AttachUserData(onGeometry) && carrying.AttachUserData(tempOnGeometry));
  CQuarnMeshObject* object = doc.AddMeshObject(carrying);
  ASSERT_NE(object, nullptr);
  // The attached pointers went to the local mesh, so the test asks for a record of the right class
  // and not for those same pointers.
  EXPECT_NE(GetPlantUserData(object), nullptr);
  EXPECT_NE(GetPlantTempUserData(object), nullptr);

  auto* onAttributes = new CVantorPlantUserData();
  auto* tempOnAttributes = new CVantorPlantTempUserData();
  // The geometry keeps its own records while these are added, so the pointer comparisons below
  // show that the attributes win.
  ASSERT_TRUE(object->AttachAttributeUserData(onAttributes) && object->AttachAttributeUserData(tempOnAttributes));
  EXPECT_EQ(GetPlantUserData(object), onAttributes);
  EXPECT_EQ(GetPlantTempUserData(object), tempOnAttributes);
}
