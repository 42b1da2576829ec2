// The render resolution record: its presets in both units, its stored form
// byte for byte, and records it refuses or reads leniently.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "settings/VantorRenderResolution.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Checks the record's presets and stored form against byte strings put together by hand, so a
// mistake shared by Write and Read cannot hide itself. PutInt and PutDouble copy a value's bytes
// as they lie in memory, Stored lines them up in record order, and ReadFrom plays such a buffer
// through a memory archive. The major version is written by the caller before Write, while Read
// takes it from the bytes itself and refuses the record when it does not suit.
void PutInt(Bytes& out, int value) {
  unsigned char b[4];
  std::memcpy(b, &value, 4);
  out.insert(out.end(), b, b + 4);
}
void PutDouble(Bytes& out, double value) {
  unsigned char b[8];
  std::memcpy(b, &value, 8);
  out.insert(out.end(), b, b + 8);
}

// The record as the document data stores it: the caller's major version,
// then what Write puts down.
Bytes Stored(int major, int minor, int mode, int units, int preset, double custom, double width, double height) {
  // Five 4-byte integers and three 8-byte doubles make 44 bytes without padding: the integers
  // start at 0, 4, 8, 12 and 16, the doubles at 20, 28 and 36. The cut lengths in the truncation
  // cases below rest on this layout.
  Bytes out;
  PutInt(out, major);
  PutInt(out, minor);
  PutInt(out, mode);
  PutInt(out, units);
  PutInt(out, preset);
  PutDouble(out, custom);
  PutDouble(out, width);
  PutDouble(out, height);
  return out;
}

bool ReadFrom(CVantorRenderResolution& record, const Bytes& bytes) {
  LX_MemoryArchive archive(bytes.data(), bytes.size());
  return record.Read(archive);
}

struct PresetCase {
  int units;
  int preset;
  double resolution;
  const wchar_t* name;
};

class RenderResolutionPresetTest : public VantorTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(RenderResolutionPresetTest, GivesTheResolutionAndNameOfThePreset) {
  const PresetCase& c = GetParam();
  CVantorRenderResolution record;
  record.m_nUnits = c.units;
  // 33.5 equals no fixed preset, so a case that expects it shows that preset 1 hands back the
  // custom value, unconverted in either unit.
  record.m_dCustomResolution = 33.5;
  EXPECT_DOUBLE_EQ(record.PresetResolution(c.preset), c.resolution);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(CVantorRenderResolution::PresetName(c.preset))), c.name);
}

// Presets 0 and 6 lie just outside the range 1 to 5 and give -1 and an empty name. The fixed
// values are per inch, so units 1 divide them by 25.4: 72 becomes about 2.83.
INSTANTIATE_TEST_SUITE_P(
    UnitsAndPresets, RenderResolutionPresetTest,
    ::testing::Values(PresetCase{0, 0, -1.0, L""}, PresetCase{0, 1, 33.5, L"Custom"},
                      PresetCase{0, 2, 72.0, L"Display"}, PresetCase{0, 3, 100.0, L"Printer, draft quality"},
                      PresetCase{0, 4, 150.0, L"Printer, normal quality"},
                      PresetCase{0, 5, 300.0, L"Printer, high quality"}, PresetCase{0, 6, -1.0, L""},
                      PresetCase{1, 0, -1.0, L""}, PresetCase{1, 1, 33.5, L"Custom"},
                      PresetCase{1, 2, 72.0 / 25.4, L"Display"}, PresetCase{1, 3, 100.0 / 25.4, L"Printer, draft quality"},
                      PresetCase{1, 4, 150.0 / 25.4, L"Printer, normal quality"},
                      PresetCase{1, 5, 300.0 / 25.4, L"Printer, high quality"}, PresetCase{1, 6, -1.0, L""},
                      // Any units but inches count as millimetres.
                      PresetCase{2, 5, 300.0 / 25.4, L"Printer, high quality"},
                      PresetCase{-1, 2, 72.0 / 25.4, L"Display"}));

using RenderResolutionRecordTest = VantorTest;

TEST_F(RenderResolutionRecordTest, WritesTheMinorVersionAndTheFieldsInOrder) {
  CVantorRenderResolution record;
  record.m_nMode = 1;
  record.m_nUnits = 1;
  record.m_nPreset = 5;
  record.m_dCustomResolution = 12.5;
  record.m_dWidth = 203.2;
  record.m_dHeight = 254.0;
  LX_MemoryArchive archive;
  ASSERT_TRUE(archive.WriteInt(1));
  ASSERT_TRUE(record.Write(archive));
  // Comparing the whole buffer also catches an extra, missing or swapped field, which a round trip
  // would let through.
  EXPECT_EQ(archive.TakeBuffer(), Stored(1, 0, 1, 1, 5, 12.5, 203.2, 254.0));

  CVantorRenderResolution read;
  ASSERT_TRUE(ReadFrom(read, Stored(1, 0, 1, 1, 5, 12.5, 203.2, 254.0)));
  EXPECT_EQ(read.m_nMode, 1);
  EXPECT_EQ(read.m_nUnits, 1);
  EXPECT_EQ(read.m_nPreset, 5);
  EXPECT_EQ(read.m_dCustomResolution, 12.5);
  EXPECT_EQ(read.m_dWidth, 203.2);
  EXPECT_EQ(read.m_dHeight, 254.0);
}

TEST_F(RenderResolutionRecordTest, ADefaultRecordComesBackAsItWent) {
  LX_MemoryArchive archive;
  ASSERT_TRUE(archive.WriteInt(1));
  ASSERT_TRUE(CVantorRenderResolution().Write(archive));
  CVantorRenderResolution read;
  // Preset and width start away from their defaults of 2 and 8.0, so the checks below pass only if
  // Read really overwrites them.
  read.m_nPreset = 4;
  read.m_dWidth = 1.0;
  ASSERT_TRUE(ReadFrom(read, archive.TakeBuffer()));
  EXPECT_EQ(read.m_nMode, 0);
  EXPECT_EQ(read.m_nUnits, 0);
  EXPECT_EQ(read.m_nPreset, 2);
  EXPECT_EQ(read.m_dCustomResolution, 72.0);
  EXPECT_EQ(read.m_dWidth, 8.0);
  EXPECT_EQ(read.m_dHeight, 10.0);
  EXPECT_EQ(read.PresetResolution(read.m_nPreset), 72.0);
}

TEST_F(RenderResolutionRecordTest, ALaterMinorVersionIsReadAsTheFirst) {
  CVantorRenderResolution read;
  ASSERT_TRUE(ReadFrom(read, Stored(1, 3, 1, 0, 3, 50.0, 4.0, 6.0)));
  EXPECT_EQ(read.m_nMode, 1);
  EXPECT_EQ(read.m_nPreset, 3);
  EXPECT_EQ(read.m_dHeight, 6.0);
}

// Whatever is wrong, the record stays as it was: no half-read doubles of
// the damaged record mixed into the one in memory.
TEST_F(RenderResolutionRecordTest, ARecordThatCannotBeReadWholeChangesNothing) {
  const Bytes good = Stored(1, 0, 1, 1, 5, 12.5, 203.2, 254.0);
  struct Damaged {
    const char* name;
    Bytes bytes;
  };
  std::vector<Damaged> cases = {
      {"major 2", Stored(2, 0, 1, 1, 5, 12.5, 203.2, 254.0)},
      {"major 0", Stored(0, 0, 1, 1, 5, 12.5, 203.2, 254.0)},
      {"negative minor", Stored(1, -1, 1, 1, 5, 12.5, 203.2, 254.0)},
      {"empty", {}},
  };
  // The cuts fall after the major version (4), after the minor (8), inside the units (14), before
  // each double (20, 28, 36) and one byte short of the full 44.
  for (size_t cut : {4u, 8u, 14u, 20u, 28u, 36u, 43u}) cases.push_back({"truncated", Bytes(good.begin(), good.begin() + cut)});
  for (const Damaged& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.bytes.size()) + " bytes");
    CVantorRenderResolution record;
    // These values differ from those in the damaged bytes, and width and height keep their
    // defaults of 8 and 10 against 203.2 and 254, so a single field that leaks through shows up.
    record.m_nMode = 0;
    record.m_nUnits = 0;
    record.m_nPreset = 3;
    record.m_dCustomResolution = 99.0;
    EXPECT_FALSE(ReadFrom(record, c.bytes));
    EXPECT_EQ(record.m_nMode, 0);
    EXPECT_EQ(record.m_nUnits, 0);
    EXPECT_EQ(record.m_nPreset, 3);
    EXPECT_EQ(record.m_dCustomResolution, 99.0);
    EXPECT_EQ(record.m_dWidth, 8.0);
    EXPECT_EQ(record.m_dHeight, 10.0);
  }
}

}  // namespace
