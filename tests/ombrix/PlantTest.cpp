// The engine plant: its definition from a plant library, its serialised
// form and what a damaged one does, its wireframe, copies, and the plant
// library dialog driven as a person would.
#include <gtest/gtest.h>
#include <ox3objects.h>
#include <win32/paths.h>
#include <win32/scripted_user.h>
#include <windows.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "PlantFixture.h"
#include "Serial.h"

using ombrix_test::EnginePlant;

namespace {

// Serialises the plant with Write and returns the raw record as a string, so two plants can be
// compared setting by setting with one ==. A failed Write is reported here, but the helper still
// returns whatever the buffer holds.
std::string Bytes(COx3Plant& plant) {
  COx3WriteBuffer buffer;
  EXPECT_GT(plant.Write(&buffer), 0);
  return std::string(reinterpret_cast<const char*>(buffer.Buffer()), std::size_t(buffer.BufferSize()));
}

// GetInfo answers above 0 when the library holds the named plant. On a miss the plant must keep
// the definition values it had before, which is why the cases below start from a loaded oak.
TEST_F(EnginePlant, GetInfoLoadsTheDefinitionOrChangesNothing) {
  COx3Plant plant;
  Oak(plant);
  ASSERT_GT(plant.GetInfo(), 0);
  EXPECT_FALSE(plant.IsGroundcover());
  EXPECT_DOUBLE_EQ(plant.MinDiameter(), 2);
  EXPECT_DOUBLE_EQ(plant.MaxDiameter(), 12);
  // The oak spans 2 to 12 m, so its mean diameter is 7 m and its radius 3.5 m; 10 m of height over
  // that gives about 2.857.
  EXPECT_DOUBLE_EQ(plant.HeightToRadius(),
                   10 / 3.5);  // height over half the mean diameter

  // The library by its file name alone is found through the toolkit's
  // search only; a full path in any case is the file itself.
  const std::wstring upper = win32::ToWindowsPath(Home() + "/GARDEN.PLIB");
  // Two hits and five misses. The second hit spells both the plant and the library path in another
  // case. The misses cover an unknown plant, a plant that lives in the other library, an empty
  // name, an empty library and a path with no file behind it.
  struct Case {
    const wchar_t* name;
    std::wstring library;
    int found;
  } cases[] = {
      {L"Clover", garden, 1}, {L"clover", upper, 1},   {L"Trees\\Elm", garden, 0},        {L"Trees\\Oak", hedges, 0},
      {L"", garden, 0},       {L"Trees\\Oak", L"", 0}, {L"Trees\\Oak", garden + L"x", 0},
  };
  // Each case gets a fresh plant with the oak already loaded, so a miss that cleared or half
  // replaced the definition would show up as a changed diameter or kind.
  for (const Case& c : cases) {
    COx3Plant other;
    Oak(other);
    ASSERT_GT(other.GetInfo(), 0);
    other.SetName(c.name);
    other.SetLibrary(c.library.c_str());
    // Copying the wide name character by character into a narrow string is enough for the message,
    // because the names in the table are plain ASCII.
    EXPECT_EQ(other.GetInfo() > 0, c.found == 1) << "name " << std::string(c.name, c.name + std::wcslen(c.name));
    if (c.found == 1) {
      EXPECT_TRUE(other.IsGroundcover());
      EXPECT_DOUBLE_EQ(other.MaxDiameter(), 0.4);
    } else {  // the oak's values stay
      EXPECT_FALSE(other.IsGroundcover());
      EXPECT_DOUBLE_EQ(other.MinDiameter(), 2);
      EXPECT_DOUBLE_EQ(other.MaxDiameter(), 12);
    }
  }
}

// ---- Serialised form

// The fields of the serialised form, in order (see ombrix/Ox3Plant.h).
struct Fields {
  // The defaults together form a record that Read accepts, so a test that spoils one field knows
  // that this field caused the refusal. Values differ from a new plant's where possible, and kind
  // 2 is the one that reads back as ground cover.
  std::wstring name = L"Trees\\Oak", library = L"Garden";
  double location[3] = {1, 2, 3}, x[3] = {0, 1, 0}, y[3] = {-1, 0, 0};
  double height = 1, diameter = 4, prune = 0.25;
  int season = 5, flags = 0x10, lod = 3, seed = 77;
  double tile[2] = {2, 3};
  int tileType = 3;
  double triangle[4] = {1, 0, 0.5, 2};
  int kind = 2;
  double minimum = 0.2, maximum = 0.4, heightToRadius = 0.5;
  float foliage = 0.5f;  // version 2 only

  // Encodes the fields by hand instead of through COx3Plant::Write, so the layout is checked
  // against a second source. Order and widths must match what Read expects. Any version other than
  // 2 gets the version 1 payload, so a record marked 3 differs from a good one in its version
  // number and nothing else.
  std::string Record(uint32_t tag = ox3::MakeTag('O', 'P', 'L', 'T'), uint16_t version = 1) const {
    ox3::Writer w;
    w.WStr(name);
    w.WStr(library);
    w.F64s(location, 3);
    w.F64s(x, 3);
    w.F64s(y, 3);
    w.F64(height);
    w.F64(diameter);
    w.F64(prune);
    w.I32(season);
    w.I32(flags);
    w.I32(lod);
    w.I32(seed);
    w.F64s(tile, 2);
    w.I32(tileType);
    w.F64s(triangle, 4);
    w.I32(kind);
    w.F64(minimum);
    w.F64(maximum);
    w.F64(heightToRadius);
    // The density comes last, so a version 2 payload is the version 1 payload with four bytes
    // added.
    if (version == 2) w.F32(foliage);
    return ox3::EncodeRecord(tag, version, w.Out());
  }
};

// Sets every value through the public setters, sends the plant through its bytes and compares
// exactly. Doubles are stored in full, so even 0.4, which has no exact binary form, must come back
// equal without a tolerance.
TEST_F(EnginePlant, WriteAndReadKeepEverySetting) {
  COx3Plant plant;
  Oak(plant);
  ASSERT_GT(plant.GetInfo(), 0);
  const double location[3] = {10.5, -20.25, 3}, x[3] = {0, 1, 0}, y[3] = {-1, 0, 0};
  plant.SetLocation(location);
  plant.SetAxes(x, y);
  plant.SetHeight(7.5);
  plant.SetDiameter(6.25);
  plant.SetPrune(0.4);
  plant.SetSeason(5);
  plant.SetFlags(COx3Plant::OX3_PLANT_OWN_SEASON | 0x3);
  plant.SetLevelOfDetail(1);
  plant.SetSeed(-12345);
  plant.SetGroundcoverTileSizeX(2.5);
  plant.SetGroundcoverTileSizeY(1.5);
  plant.SetGroundcoverTileType(3);
  const double triangle[4] = {1.25, -0.5, 0.75, 2};
  // Index i splits into corner i / 2 and coordinate i % 2: 0 is (0, 0), 1 is (0, 1), 2 is (1, 0)
  // and 3 is (1, 1).
  for (int i = 0; i < 4; ++i) plant.SetGroundcoverTriangleCoord(i / 2, i % 2, triangle[i]);
  const std::string bytes = Bytes(plant);

  COx3Plant read;
  ASSERT_EQ(read.Read(bytes.data(), int(bytes.size())), 1);
  wchar_t name[512], library[260];
  read.Name(name, 512);
  read.Library(library, 260);
  EXPECT_EQ(std::wstring(name), L"Trees\\Oak");
  EXPECT_EQ(std::wstring(library), garden);
  double l[3], ax[3], ay[3];
  read.Location(l);
  read.Axes(ax, ay);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(l[i], location[i]);
    EXPECT_EQ(ax[i], x[i]);
    EXPECT_EQ(ay[i], y[i]);
  }
  EXPECT_EQ(read.Height(), 7.5);
  EXPECT_EQ(read.Diameter(), 6.25);
  EXPECT_EQ(read.Prune(), 0.4);
  EXPECT_EQ(read.Season(), 5);
  EXPECT_EQ(read.Flags(), COx3Plant::OX3_PLANT_OWN_SEASON | 0x3);
  EXPECT_EQ(read.LevelOfDetail(), 1);
  EXPECT_EQ(read.Seed(), -12345);
  EXPECT_EQ(read.GroundcoverTileSizeX(), 2.5);
  EXPECT_EQ(read.GroundcoverTileSizeY(), 1.5);
  EXPECT_EQ(read.GroundcoverTileType(), 3);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(read.GroundcoverTriangleCoord(i / 2, i % 2), triangle[i]);
  // The definition's values travel too: no library is needed to know them.
  EXPECT_DOUBLE_EQ(read.MaxDiameter(), 12);
  EXPECT_DOUBLE_EQ(read.HeightToRadius(), 10 / 3.5);
  // Writing the copy again must give the same bytes, which also covers fields with no check of
  // their own above, such as the smallest diameter and the foliage density.
  EXPECT_EQ(Bytes(read), bytes);

  // The record written by hand in the documented layout reads too.
  const Fields fields;
  // This goes into the plant that already holds the oak, so equal bytes afterwards prove that Read
  // replaced every stored field. The library is just "Garden" here, which shows that Read does not
  // need to find the file.
  const std::string record = fields.Record();
  ASSERT_EQ(read.Read(record.data(), int(record.size())), 1);
  EXPECT_TRUE(read.IsGroundcover());
  EXPECT_EQ(Bytes(read), record);
}

// Read is all or nothing: it answers 0 and leaves the plant as it was, or it takes the whole
// record.
TEST_F(EnginePlant, ReadRefusesDamagedRecordsAndChangesNothing) {
  COx3Plant plant;
  Oak(plant);
  plant.GetInfo();
  // Neither the oak's record nor the damaged ones share this diameter (the Fields default is 4),
  // so values taken over before the refusal would change the bytes.
  plant.SetDiameter(3);
  const std::string before = Bytes(plant);
  // One plant serves all the cases, and each call compares it with the same starting bytes. A
  // change that slipped through a refusal would therefore also fail every later case.
  auto refused = [&](const std::string& bytes, const char* what) {
    EXPECT_EQ(plant.Read(bytes.data(), int(bytes.size())), 0) << what;
    EXPECT_EQ(Bytes(plant), before) << what;
  };

  const std::string good = Fields().Record();
  // Tries each possible cut, from the empty string up to one byte less than the whole record, so
  // each field boundary and each position inside a field is covered.
  for (std::size_t n = 0; n < good.size(); ++n) refused(good.substr(0, n), "cut short");
  refused(good + '\0', "a byte after the record");
  EXPECT_EQ(plant.Read(nullptr, 100), 0);
  refused(Fields().Record(ox3::MakeTag('O', 'P', 'L', 'D')), "another record's tag");
  refused(Fields().Record(ox3::MakeTag('O', 'P', 'L', 'T'), 3), "a version this engine does not read");
  {
    std::string hostile = good;
    // As an unsigned count this is nearly 4 GiB; taken as signed it would be -16. Either way it
    // must be refused before memory is reserved or bytes are read for the name.
    const uint32_t huge = 0xFFFFFFF0u;
    // The tag takes bytes 0 to 3 and the version bytes 4 and 5; the payload starts at 10, and the
    // name is its first field.
    std::memcpy(&hostile[10], &huge, 4);  // the name's byte count
    refused(hostile, "a name longer than the record");
  }

  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Each entry spoils one field of a good record. The lengths 512 and 260 are the sizes of the
  // buffers these tests pass for name and library, so such strings would leave no room for the
  // terminator. The name with a NUL is built with an explicit length of 5, since a plain literal
  // would end at the NUL.
  struct Case {
    const char* what;
    std::function<void(Fields&)> damage;
  } cases[] = {
      {"name too long", [](Fields& f) { f.name.assign(512, L'n'); }},
      {"library too long", [](Fields& f) { f.library.assign(260, L'l'); }},
      {"a NUL in the name", [](Fields& f) { f.name = std::wstring(L"Oak\0x", 5); }},
      {"location not finite", [&](Fields& f) { f.location[1] = nan; }},
      {"axis not finite", [&](Fields& f) { f.y[2] = inf; }},
      {"height 0", [](Fields& f) { f.height = 0; }},
      {"diameter negative", [](Fields& f) { f.diameter = -1; }},
      {"diameter infinite", [&](Fields& f) { f.diameter = inf; }},
      {"prune above 0.9", [](Fields& f) { f.prune = 0.95; }},
      {"prune negative", [](Fields& f) { f.prune = -0.1; }},
      {"prune NaN", [&](Fields& f) { f.prune = nan; }},
      {"season 7", [](Fields& f) { f.season = 7; }},
      {"season -2", [](Fields& f) { f.season = -2; }},
      {"level of detail 0", [](Fields& f) { f.lod = 0; }},
      {"level of detail 4", [](Fields& f) { f.lod = 4; }},
      {"tile size negative", [](Fields& f) { f.tile[0] = -1; }},
      {"tile type 1", [](Fields& f) { f.tileType = 1; }},
      {"triangle not finite", [&](Fields& f) { f.triangle[3] = nan; }},
      {"kind 3", [](Fields& f) { f.kind = 3; }},
      {"minimum above maximum", [](Fields& f) { f.minimum = 5; }},
      {"height to radius NaN", [&](Fields& f) { f.heightToRadius = nan; }},
  };
  for (const Case& c : cases) {
    // A fresh set of fields for each case, so one damage does not carry over into the next.
    Fields f;
    c.damage(f);
    refused(f.Record(), c.what);
  }
  // The version must be given as 2 here, because a version 1 record leaves the density out and the
  // bad value would never reach Read.
  for (float foliage : {-0.25f, 1.5f, std::numeric_limits<float>::quiet_NaN()}) {
    Fields f;
    f.foliage = foliage;
    refused(f.Record(ox3::MakeTag('O', 'P', 'L', 'T'), 2), "foliage density out of range");
  }
  {
    const std::string v2 = Fields().Record(ox3::MakeTag('O', 'P', 'L', 'T'), 2);
    refused(v2.substr(0, v2.size() - 4) , "version 2 without its foliage density");
  }
  // The edges of the ranges are values, not damage.
  Fields edges;
  // Each value here sits next to one refused above: season -1 beside -2, prune 0.9 beside 0.95,
  // level of detail 1 beside 0, and a tile size of 0 beside -1.
  edges.season = -1;
  edges.prune = 0.9;
  edges.lod = 1;
  edges.tileType = 0;
  edges.tile[0] = edges.tile[1] = 0;
  const std::string accepted = edges.Record();
  EXPECT_EQ(plant.Read(accepted.data(), int(accepted.size())), 1);
}

// Foliage density is a fraction; only a plant with less than full foliage
// needs version 2, so every other plant stays readable by version 1 readers.
TEST_F(EnginePlant, FoliageDensityTravelsInVersionTwoOnlyWhenItIsNotFull) {
  COx3Plant plant;
  Oak(plant);
  EXPECT_EQ(plant.FoliageDensity(), 1.0f);
  const std::string full = Bytes(plant);
  uint16_t version = 0;
  // The version follows the four byte tag. Copying it out with memcpy avoids a misaligned read,
  // and compares it in the byte order of the machine.
  std::memcpy(&version, full.data() + 4, 2);
  EXPECT_EQ(version, 1);

  EXPECT_EQ(plant.SetFoliageDensity(0.25f), 1);
  // NaN is listed apart from the two values just outside 0 to 1 because every ordered comparison
  // with it is false, so a check for "below 0 or above 1" would let it through.
  for (float refused : {-0.01f, 1.01f, std::numeric_limits<float>::quiet_NaN()})
    EXPECT_EQ(plant.SetFoliageDensity(refused), 0) << refused;
  EXPECT_EQ(plant.FoliageDensity(), 0.25f);
  const std::string thin = Bytes(plant);
  std::memcpy(&version, thin.data() + 4, 2);
  EXPECT_EQ(version, 2);
  COx3Plant read;
  ASSERT_EQ(read.Read(thin.data(), int(thin.size())), 1);
  EXPECT_EQ(read.FoliageDensity(), 0.25f);
  EXPECT_EQ(Bytes(read), thin);
  // A copy takes it; back at full foliage the plant writes version 1 again.
  COx3Plant copy(read);
  EXPECT_EQ(copy.FoliageDensity(), 0.25f);
  // A version 1 record has no density field, so reading one must set the density back to full and
  // not keep the 0.25 the plant had.
  ASSERT_EQ(read.Read(full.data(), int(full.size())), 1);
  EXPECT_EQ(read.FoliageDensity(), 1.0f);
  plant.SetFoliageDensity(1.0f);
  EXPECT_EQ(Bytes(plant), full);
}

// The setters apply the same limits as Read. If one of them took a value that Read refuses, a
// plant could be written and then not be loaded again.
TEST(EnginePlantSetters, RefuseWhatCouldNotBeReadBack) {
  COx3Plant plant;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double bad[3] = {0, nan, 0}, good[3] = {1, 0, 0};
  EXPECT_EQ(plant.SetLocation(bad), 0);
  // The first axis is valid and the second is not; the pair is refused as a whole.
  EXPECT_EQ(plant.SetAxes(good, bad), 0);
  EXPECT_EQ(plant.SetDiameter(std::numeric_limits<double>::infinity()), 0);
  EXPECT_EQ(plant.SetSeason(7), 0);
  EXPECT_EQ(plant.SetSeason(-1), 1);
  EXPECT_EQ(plant.SetGroundcoverTileType(2), 0);
  EXPECT_EQ(plant.SetGroundcoverTriangleCoord(0, 0, nan), 0);
  EXPECT_EQ(plant.SetPrune(nan), 0);
  double l[3];
  plant.Location(l);
  // The coordinate that was NaN in the refused location still has its starting value.
  EXPECT_EQ(l[1], 0);
  EXPECT_EQ(plant.GroundcoverTileType(), 0);
  // After all these refusals the plant must still write a record that Read accepts, including the
  // season of -1 that was taken.
  COx3WriteBuffer buffer;
  ASSERT_GT(plant.Write(&buffer), 0);
  COx3Plant read;
  EXPECT_EQ(read.Read(buffer.Buffer(), buffer.BufferSize()), 1);
}

// ---- Copies

TEST(EnginePlantCopies, AreNotListedAndOutliveTheirDocument) {
  COx3Doc doc;
  COx3Plant listed(&doc);
  ASSERT_EQ(doc.AddPlant(&listed), 1);
  listed.SetDiameter(5);
  {
    COx3Plant copy(listed);
    EXPECT_EQ(copy.Diameter(), 5);
    EXPECT_EQ(doc.PlantList().size(), 1u);
    // Duplicate hands over a new object through a base class pointer. The caller owns it, hence
    // the unique_ptr, and the cast checks that it is really a plant.
    std::unique_ptr<COx3Entity> duplicate(listed.Duplicate());
    ASSERT_NE(dynamic_cast<COx3Plant*>(duplicate.get()), nullptr);
    EXPECT_EQ(static_cast<COx3Plant*>(duplicate.get())->Diameter(), 5);
    COx3Plant assigned;
    assigned = listed;
    EXPECT_EQ(assigned.Diameter(), 5);
    // Assignment takes over the settings, but a plant made without a document stays without one.
    EXPECT_EQ(assigned.Document(), nullptr);
  }
  // The copies went without taking the listed plant out of the list.
  ASSERT_EQ(doc.PlantList().size(), 1u);
  EXPECT_EQ(doc.PlantList()[0], &listed);

  // A plant made for a document (as the application's records make them)
  // that outlives it.
  auto gone = std::make_unique<COx3Doc>();
  auto plant = std::make_unique<COx3Plant>(gone.get());
  // The document goes first, then the plant made for it, and this copy last, at the end of the
  // test. There is nothing to compare: the test passes if neither destructor touches the destroyed
  // document.
  COx3Plant copy(*plant);
  gone.reset();
  plant.reset();
}

// ---- Wireframe

using Point = std::vector<double>;
using Polyline = std::vector<Point>;

// Keeps the polylines; answers 0 at the stopAt-th (1 = the first).
struct Collected {
  std::vector<Polyline> lines;
  int stopAt = 0;

  // The callback gets n as the number of segments, so a polyline has n + 1 points of three doubles
  // each: n = 1 means two points and six values. The context is the Collected object passed to
  // GenerateWireframe.
  static int Add(int n, const double* points, void* context) {
    auto* c = static_cast<Collected*>(context);
    Polyline line;
    for (int i = 0; i <= n; ++i) line.push_back({points[i * 3], points[i * 3 + 1], points[i * 3 + 2]});
    c->lines.push_back(line);
    // The line is stored before the answer is given, so the one that stops the output is counted
    // too. With stopAt at 0 this never matches, as the size is at least 1 here, and all lines are
    // taken.
    return int(c->lines.size()) == c->stopAt ? 0 : 1;
  }
};

void ExpectNear(const Point& a, const Point& b, const char* what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[std::size_t(k)], b[std::size_t(k)], 1e-6) << what << " coordinate " << k;
}

TEST_F(EnginePlant, WireframeOutlinesTheTreeInModelUnits) {
  COx3Doc doc;
  doc.SetScale(0.001);  // millimetres: 1 m is 1000 units
  COx3Plant plant(&doc);
  Oak(plant);
  // The axes are turned a quarter about z: the plant's x points along world y and its y along
  // world -x. Their cross product is still (0, 0, 1), so the tree stands upright.
  const double at[3] = {100, 200, 50}, x[3] = {0, 1, 0}, y[3] = {-1, 0, 0};
  plant.SetLocation(at);
  plant.SetAxes(x, y);
  plant.SetDiameter(4);  // the definition's mean is 7: the oak at 4/7 of its size

  Collected c;
  const int given = plant.GenerateWireframe(&doc, &Collected::Add, &c);
  ASSERT_GE(given, 3);
  ASSERT_EQ(int(c.lines.size()), given);
  // The trunk: 40 % of the height plus half the crown, 7 m at full size.
  ASSERT_EQ(c.lines[0].size(), 2u);
  ExpectNear(c.lines[0][0], {100, 200, 50}, "trunk foot");
  // At full size the trunk reaches 4 m plus half of the 6 m crown, 7 m. Scaled by 4/7 that is 4 m,
  // or 4000 units above the foot.
  ExpectNear(c.lines[0][1], {100, 200, 50 + 4000}, "trunk top");
  double reach = 0, top = 0, bottom = 1e30;
  // Looks for a polyline whose points all have world x = 100, the plane through the trunk that
  // holds the plant's x axis. The trunk lies in that plane as well, so more than four points are
  // asked for to leave it out.
  bool outlineAlongX = false;
  for (const Polyline& line : c.lines) {
    bool inPlane = true;
    for (const Point& p : line) {
      reach = std::max(reach, std::hypot(p[0] - 100, p[1] - 200));
      top = std::max(top, p[2]);
      bottom = std::min(bottom, p[2]);
      inPlane = inPlane && std::fabs(p[0] - 100) < 1e-6;
    }
    outlineAlongX = outlineAlongX || (inPlane && line.size() > 4);
  }
  EXPECT_NEAR(reach, 2000, 1e-3);                // half the diameter
  EXPECT_NEAR(top, 50 + 10000 * 4 / 7.0, 1e-3);  // the whole height, scaled
  EXPECT_GE(bottom, 50 - 1e-9);
  // One crown outline lies in the plane of the plant's x axis, world y here.
  EXPECT_TRUE(outlineAlongX);

  // Pruning cuts the crown's top; an axis pair that tips the plant over
  // makes it grow along x cross y.
  Collected pruned;
  plant.SetPrune(0.5);
  plant.GenerateWireframe(&doc, &Collected::Add, &pruned);
  double prunedTop = 0;
  for (const Polyline& line : pruned.lines)
    for (const Point& p : line) prunedTop = std::max(prunedTop, p[2]);
  // Half a metre is a cautious margin, since the crown is about 3430 units tall at this size.
  EXPECT_LT(prunedTop, top - 500);
  const double tipX[3] = {1, 0, 0}, tipY[3] = {0, 0, 1};
  plant.SetAxes(tipX, tipY);
  Collected tipped;
  plant.GenerateWireframe(&doc, &Collected::Add, &tipped);
  ASSERT_FALSE(tipped.lines.empty());
  // x cross y is now (0, -1, 0), so the 4000 units run towards negative y. The plant is still
  // pruned by half, which shows that pruning leaves the trunk line at its full length.
  ExpectNear(tipped.lines[0][1], {100, 200 - 4000, 50}, "tipped trunk top");
}

TEST_F(EnginePlant, WireframeOfGroundCoverOutlinesItsArea) {
  COx3Doc doc;
  doc.SetScale(0.001);
  const double at[3] = {10, 0, 0}, x[3] = {0, 1, 0}, y[3] = {-1, 0, 0};
  // The outlines are closed, so the first point is repeated at the end. With x along world y and y
  // along world -x, the rectangle's corner (2, 1) m lands at (10 - 1000, 2000), and the triangle's
  // corner (1, 2) m at (10 - 2000, 1000).
  struct Case {
    const char* what;
    int type;
    Polyline expected;
  } cases[] = {
      {"tile rectangle 2 x 1 m", 0, {{10, 0, 0}, {10, 2000, 0}, {-990, 2000, 0}, {-990, 0, 0}, {10, 0, 0}}},
      {"triangle (3, 0) (1, 2)", 3, {{10, 0, 0}, {10, 3000, 0}, {-1990, 1000, 0}, {10, 0, 0}}},
  };
  for (const Case& k : cases) {
    COx3Plant plant;
    plant.SetName(L"Clover");
    plant.SetLibrary(garden.c_str());
    plant.SetLocation(at);
    plant.SetAxes(x, y);
    plant.SetGroundcoverTileSizeX(2);
    plant.SetGroundcoverTileSizeY(1);
    // Every case sets both the tile sizes and the triangle, so the type alone decides which of the
    // two is drawn.
    plant.SetGroundcoverTileType(k.type);
    plant.SetGroundcoverTriangleCoord(0, 0, 3);
    plant.SetGroundcoverTriangleCoord(0, 1, 0);
    plant.SetGroundcoverTriangleCoord(1, 0, 1);
    plant.SetGroundcoverTriangleCoord(1, 1, 2);
    Collected c;
    ASSERT_EQ(plant.GenerateWireframe(&doc, &Collected::Add, &c), 1) << k.what;
    ASSERT_EQ(c.lines[0].size(), k.expected.size()) << k.what;
    for (std::size_t i = 0; i < k.expected.size(); ++i) ExpectNear(c.lines[0][i], k.expected[i], k.what);
  }
}

TEST_F(EnginePlant, WireframeStopsWhenTheCallbackSaysSoAndNeedsTheDefinition) {
  COx3Plant plant;
  Oak(plant);
  for (int stopAt : {1, 2}) {
    Collected c;
    c.stopAt = stopAt;
    // The count returned includes the polyline at which the callback answered 0. A null document
    // is accepted, and the definition is found without a GetInfo call here.
    EXPECT_EQ(plant.GenerateWireframe(nullptr, &Collected::Add, &c), stopAt);
    EXPECT_EQ(int(c.lines.size()), stopAt);
  }
  plant.SetName(L"Trees\\Elm");
  Collected none;
  // The oak's definition was in use a moment ago, but it must not stand in for a plant that the
  // library does not have.
  EXPECT_EQ(plant.GenerateWireframe(nullptr, &Collected::Add, &none), 0);
  EXPECT_TRUE(none.lines.empty());
}

// ---- The plant library dialog

// Lists the libraries a test gives it, as the application's search would.
class ListingToolkit : public COx3Toolkit {
 public:
  std::vector<std::wstring> files;
  // Ignores the search pattern and reports the test's own files: 0 for none, -1 when there are
  // some. The tests do not pass this object to the document, so it has to exist before the dialog
  // opens and live until it closes.
  int FindLibraryFiles(const wchar_t*, COx3FileList* list) override {
    for (const std::wstring& file : files) list->AddItem(file.c_str());
    return files.empty() ? 0 : -1;
  }
};

// Reads all entries of a control. Combo boxes and list boxes use different messages for the same
// two questions, so the caller passes the pair that fits.
std::vector<std::wstring> Items(HWND dialog, int id, UINT countMessage, UINT textMessage) {
  HWND control = GetDlgItem(dialog, id);
  std::vector<std::wstring> items;
  const LRESULT n = SendMessageW(control, countMessage, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    // The text messages copy without being told the buffer's size, so it must be larger than the
    // longest entry.
    wchar_t text[600] = {};
    SendMessageW(control, textMessage, WPARAM(i), reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

using headless::DialogScript;

TEST_F(EnginePlant, LibraryDialogFillsNameAndLibrary) {
  ListingToolkit toolkit;
  // Each file once; a missing file is no library.
  toolkit.files = {hedges, garden, win32::ToWindowsPath(Home() + "/GARDEN.plib"),
                   win32::ToWindowsPath(Home() + "/Missing.plib")};
  COx3Doc doc;
  wchar_t name[512] = {}, library[260] = {};
  std::vector<std::wstring> libraries, plants;
  // The dialog call blocks until the dialog closes, so the script has to be queued before it. The
  // script reads the lists while the dialog is open, and the checks follow after it has returned.
  QueueDialog(DialogScript::ForCaption(OX3_PLANT_LIBRARY_CAPTION)
                  .Call([&](HWND d) { libraries = Items(d, OX3_PLANT_LIBRARY_LIBRARIES, CB_GETCOUNT, CB_GETLBTEXT); })
                  .SelectString(OX3_PLANT_LIBRARY_LIBRARIES, L"Garden")
                  .Call([&](HWND d) { plants = Items(d, OX3_PLANT_LIBRARY_PLANTS, LB_GETCOUNT, LB_GETTEXT); })
                  .SelectString(OX3_PLANT_LIBRARY_PLANTS, L"Trees\\Oak")
                  .Click(IDOK));
  ASSERT_EQ(doc.UIPlantLibrary(nullptr, name, library), 1);
  // The libraries appear in the order they were found, not sorted. The second spelling of Garden's
  // path and the missing file add no entry.
  EXPECT_EQ(libraries, (std::vector<std::wstring>{L"Hedges", L"Garden"}));
  EXPECT_EQ(plants, (std::vector<std::wstring>{L"Clover", L"Trees\\Oak"}));  // a folder's own plants first
  EXPECT_EQ(std::wstring(name), L"Trees\\Oak");
  EXPECT_EQ(std::wstring(library), garden);

  // Cancel, and OK without a plant, leave the buffers as they were.
  QueueDialog(DialogScript::ForCaption(OX3_PLANT_LIBRARY_CAPTION)
                  .SelectString(OX3_PLANT_LIBRARY_PLANTS, L"Clover")
                  .Click(IDCANCEL));
  EXPECT_EQ(doc.UIPlantLibrary(nullptr, name, library), 0);
  QueueDialog(DialogScript::ForCaption(OX3_PLANT_LIBRARY_CAPTION)
                  .SelectString(OX3_PLANT_LIBRARY_LIBRARIES, L"Hedges")
                  .Click(IDOK));
  // Moving to Hedges leaves no plant selected, so OK has nothing to return and answers 0.
  EXPECT_EQ(doc.UIPlantLibrary(nullptr, name, library), 0);
  EXPECT_EQ(std::wstring(name), L"Trees\\Oak");
  EXPECT_EQ(std::wstring(library), garden);

  // A double click on a plant is OK.
  QueueDialog(DialogScript::ForCaption(OX3_PLANT_LIBRARY_CAPTION)
                  .SelectString(OX3_PLANT_LIBRARY_LIBRARIES, L"Hedges")
                  .DoubleClick(OX3_PLANT_LIBRARY_PLANTS, 0));
  ASSERT_EQ(doc.UIPlantLibrary(nullptr, name, library), 1);
  EXPECT_EQ(std::wstring(name), L"Boxwood");
  EXPECT_EQ(std::wstring(library), hedges);
}

TEST_F(EnginePlant, LibraryDialogForAPlantStartsAtItsOwnAndSetsTheChoice) {
  ListingToolkit toolkit;
  toolkit.files = {hedges, garden};
  COx3Doc doc;
  COx3Plant plant(&doc);
  plant.SetName(L"clover");  // names compare without regard to case
  plant.SetLibrary(garden.c_str());
  std::wstring shownLibrary, shownPlant;
  auto selected = [](HWND d, int id, UINT get, UINT text) {
    HWND control = GetDlgItem(d, id);
    wchar_t buffer[600] = {};
    // The inner message gets the selected index, which the outer one uses to fetch the text. With
    // no selection the index is -1, the fetch fails and the string stays empty, so the comparison
    // below fails as it should.
    SendMessageW(control, text, WPARAM(SendMessageW(control, get, 0, 0)), reinterpret_cast<LPARAM>(buffer));
    return std::wstring(buffer);
  };
  QueueDialog(DialogScript::ForCaption(OX3_PLANT_LIBRARY_CAPTION)
                  .Call([&](HWND d) {
                    shownLibrary = selected(d, OX3_PLANT_LIBRARY_LIBRARIES, CB_GETCURSEL, CB_GETLBTEXT);
                    shownPlant = selected(d, OX3_PLANT_LIBRARY_PLANTS, LB_GETCURSEL, LB_GETTEXT);
                  })
                  .Click(IDOK));
  ASSERT_EQ(doc.UIPlantLibrary(nullptr, &plant, 1), 1);
  EXPECT_EQ(shownLibrary, L"Garden");
  EXPECT_EQ(shownPlant, L"Clover");
  wchar_t name[512], library[260];
  plant.Name(name, 512);
  // OK without any change still writes the choice back: the name takes the library's spelling in
  // place of "clover", and the definition is loaded, as the ground cover check shows.
  EXPECT_EQ(std::wstring(name), L"Clover");
  EXPECT_TRUE(plant.IsGroundcover());

  QueueDialog(DialogScript::ForCaption(OX3_PLANT_LIBRARY_CAPTION)
                  .SelectString(OX3_PLANT_LIBRARY_LIBRARIES, L"Hedges")
                  .SelectString(OX3_PLANT_LIBRARY_PLANTS, L"Boxwood")
                  .Click(IDCANCEL));
  EXPECT_EQ(doc.UIPlantLibrary(nullptr, &plant, 1), 0);
  plant.Library(library, 260);
  EXPECT_EQ(std::wstring(library), garden);
  // No script is queued for this call, so a null plant must be turned down before a dialog opens.
  EXPECT_EQ(doc.UIPlantLibrary(nullptr, static_cast<COx3Plant*>(nullptr), 1), 0);
}

}  // namespace
