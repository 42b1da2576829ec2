// A model whose decal record cannot be read, opened as a person opens it:
// quarn makes a box with a decal and a wave through the object-properties
// pages and saves it; the test damages the record's bytes in the saved file
// (a decal projection no build knows); quarn opens it again. Add on the
// Decals page and Add on the Waves page each say why before anything is
// asked, and fail the run; the record's bytes come back unchanged when the
// box is moved and the model saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CheckerPicture.h"
#include "HostTestSupport.h"
#include "VantorTest.h"

namespace {

using Bytes = std::vector<unsigned char>;

const char* const kTold =
    "The decals and waves of \"Crate\" could not be read (damaged or of a newer version); they were kept and not "
    "changed.\n";

int IntAt(const Bytes& bytes, size_t at) {
  int value = 0;
  std::memcpy(&value, &bytes[at], 4);
  return value;
}

// Where the decal record's data lies in a model file: its content starts
// with major 1, minor 6 and the decal count, then the first decal's image
// file name (a count of UTF-16 units with the terminator, then the text).
struct StoredRecord {
  size_t start = 0, length = 0, projection = 0;
};

bool FindRecord(const Bytes& bytes, const std::u16string& fileName, StoredRecord& found) {
  const std::u16string name = fileName + u'\0';
  const auto* text = reinterpret_cast<const unsigned char*>(name.data());
  const auto at = std::search(bytes.begin(), bytes.end(), text, text + name.size() * 2);
  if (at == bytes.end()) return false;
  const size_t end = size_t(at - bytes.begin()) + name.size() * 2;   // after the terminator
  // The name ends the stored path: its count of units lies before the
  // whole path.
  for (size_t units = name.size(); units < 600 && units * 2 + 4 + 12 + 20 <= end; ++units) {
    const size_t countAt = end - units * 2 - 4;
    if (IntAt(bytes, countAt) != int(units)) continue;
    const size_t start = countAt - 12;
    if (IntAt(bytes, start) != 1 || IntAt(bytes, start + 4) != 6 || IntAt(bytes, start + 8) != 1) continue;
    uint64_t length = 0;
    std::memcpy(&length, &bytes[start - 8], 8);
    if (start + length > bytes.size()) return false;
    found.start = start;
    found.length = size_t(length);
    // Mask type, mask flags, mask colour, mask range and blur come first.
    found.projection = end + 5 * 4;
    return true;
  }
  return false;
}

class HostProgramKeptDecalRecordTest : public QuarnProgramTest<VantorTest> {};

TEST_F(HostProgramKeptDecalRecordTest, AddOnTheDecalsAndWavesPagesSaysWhyAndTheRecordSurvivesASave) {
  ASSERT_TRUE(WriteCheckerPng(Path("checker.png"), RGB(255, 255, 255), RGB(0, 0, 0)));
  const std::string model = Path("crate.qmd");
  const QuarnRun made = RaytraceRun(
      "_Box Name=Crate 0,0,0 1,1,1 _Select Crate _Enter "
      "-_ScriptedUser _File \"" + Path("checker.png") + "\" "
      "-_ScriptedUser _Dialog 139 Click=1041 Click=13037 Click=1 _Enter "
      "-_ScriptedUser _Dialog \"Decal Properties\" Click=1 _Enter "
      "-_ScriptedUser _Dialog \"Object Properties\" Click=1036 Click=1 _Enter "
      "_PropertiesPage _Decals 0,0,0 1,0,0 0,0,1 _Enter "
      "-_ScriptedUser _Dialog 165 Click=1 _Enter "
      "-_ScriptedUser _Dialog \"Object Properties\" Click=1038 Click=1 _Enter "
      "_PropertiesPage _Waves 0.5,0,0.5 "
      "_SaveAs \"" + model + "\"");
  ASSERT_EQ(made.exit_code, 0) << made.output;

  // The first decal's projection becomes 9: the record cannot be read.
  Bytes bytes = ReadBytes(model);
  StoredRecord record;
  ASSERT_TRUE(FindRecord(bytes, u"checker.png", record));
  ASSERT_EQ(IntAt(bytes, record.projection), 1);
  const int damaged = 9;
  std::memcpy(&bytes[record.projection], &damaged, 4);
  const Bytes stored(bytes.begin() + long(record.start), bytes.begin() + long(record.start + record.length));
  {
    FILE* out = std::fopen(model.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
    std::fclose(out);
  }
  const std::string open = "_Open \"" + model + "\" _Select Crate _Enter ";

  // Add on the Decals page: told, and no command, file dialog or placement
  // follows.
  const QuarnRun decal =
      RaytraceRun(open + "-_ScriptedUser _Dialog \"Object Properties\" Click=1036 Click=1 _Enter _PropertiesPage _Decals");
  EXPECT_EQ(decal.exit_code, 1) << decal.output;
  EXPECT_TRUE(decal.Has(kTold)) << decal.output;
  EXPECT_FALSE(decal.Has("_VantorAddDecal")) << decal.output;
  EXPECT_FALSE(decal.Has("cancelled")) << decal.output;

  // Add on the Waves page: told before the location is asked (the move
  // that follows is not taken for one), and the model saved after the box
  // is moved (which copies it with its records) holds the record as it was
  // stored.
  const std::string resaved = Path("resaved.qmd");
  const QuarnRun wave = RaytraceRun(open +
                              "-_ScriptedUser _Dialog \"Object Properties\" Click=1038 Click=1 _Enter "
                              "_PropertiesPage _Waves _SelNone _Move Crate _Enter 0,0,0 2,0,0 "
                              "_SaveAs \"" + resaved + "\"");
  EXPECT_EQ(wave.exit_code, 1) << wave.output;
  EXPECT_TRUE(wave.Has(kTold)) << wave.output;
  EXPECT_FALSE(wave.Has("a point x,y,z is expected")) << wave.output;
  const Bytes again = ReadBytes(resaved);
  ASSERT_FALSE(again.empty()) << wave.output;
  StoredRecord kept;
  ASSERT_TRUE(FindRecord(again, u"checker.png", kept));
  EXPECT_EQ(Bytes(again.begin() + long(kept.start), again.begin() + long(kept.start + kept.length)), stored);
}

}  // namespace
