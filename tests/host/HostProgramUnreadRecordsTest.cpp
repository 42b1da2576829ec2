// Records of the plug-in that this build cannot read, as a person meets
// them: a render names each object whose unread records hold something of
// the picture, once, with why; the report lists every object that carries
// any; saving writes each record back as it was stored.
#include <lattix.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "CheckerPicture.h"
#include "HostTestSupport.h"
#include "VantorTest.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr char kDecalClass[] = "6442C9F2-AD02-4748-B128-4D75B0BBB52B";
constexpr char kPlantClass[] = "286CB417-B77C-4662-829B-38463B7DC33D";
constexpr char kSeparator[] = "-------------------------------------------------\n";

std::string Reason(const std::string& kind) {
  return "its " + kind + " record could not be read: it is damaged or of a newer version, and kept as stored";
}

int Count(const std::string& output, const std::string& text) {
  int count = 0;
  for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + text.size())) ++count;
  return count;
}

// What one command printed: from its "Command: " line to the next one.
std::string CommandOutput(const std::string& output, const std::string& command) {
  const size_t from = output.find("Command: " + command + "\n");
  if (from == std::string::npos) return {};
  const size_t to = output.find("Command: ", from + 9);
  return output.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

int IntAt(const Bytes& bytes, size_t at) {
  int value = 0;
  std::memcpy(&value, &bytes[at], 4);
  return value;
}

// Where one record's data lies in a model file.
struct StoredRecord {
  size_t start = 0, length = 0;
  Bytes Of(const Bytes& bytes) const {
    return Bytes(bytes.begin() + long(start), bytes.begin() + long(start + length));
  }
};

// The records of a class in a model file. Each is a user-data chunk that
// begins with the class id, followed (after the record's id, application
// id, copy count and transform: 180 bytes) by the data chunk.
std::vector<StoredRecord> FindRecords(const Bytes& bytes, const char* classId) {
  LX_UUID id{};
  EXPECT_TRUE(LX_UuidFromString(classId, id));
  LX_MemoryArchive uuid;
  EXPECT_TRUE(uuid.WriteUuid(id));
  const Bytes idBytes = uuid.TakeBuffer();
  std::vector<StoredRecord> found;
  for (size_t at = 0; at + 20 + 180 + 20 <= bytes.size(); ++at) {
    if (uint32_t(IntAt(bytes, at)) != LX_USERDATA_CHUNK ||
        std::memcmp(&bytes[at + 20], idBytes.data(), idBytes.size()) != 0)
      continue;
    const size_t data = at + 20 + 180;
    if (uint32_t(IntAt(bytes, data)) != LX_USERDATA_DATA_CHUNK) continue;
    uint64_t length = 0;
    std::memcpy(&length, &bytes[data + 12], 8);
    if (data + 20 + length > bytes.size()) continue;
    found.push_back({data + 20, size_t(length)});
  }
  return found;
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class HostProgramUnreadRecordsTest : public QuarnProgramTest<VantorTest> {};

// A crate with a decal and a box tagged as a plant, saved; in the file the
// decal's projection becomes one no build knows and the plant record's
// byte count claims more than the record holds. Opened again, the render
// and the report name both; saved, both records come back as stored.
TEST_F(HostProgramUnreadRecordsTest, ADamagedDecalAndACutShortPlantAreNamedAndSavedAsStored) {
  ASSERT_TRUE(WriteCheckerPng(Path("checker.png"), RGB(255, 255, 255), RGB(0, 0, 0)));
  const std::string model = Path("yard.qmd");
  const std::string view = "_SetView Camera=2,-6,3 Target=2,0.5,0.5 Size=80,60 _Enter ";
  const QuarnRun made = RaytraceRun(
      "_Box Name=Crate 0,0,0 1,1,1 _Box Name=Tree 3,0,0 4,1,1 _PointLight Name=Lamp Watts=100 2,-3,4 " + view +
      "_Select Crate _Enter "
      "-_ScriptedUser _File \"" + Path("checker.png") + "\" "
      "-_ScriptedUser _Dialog 139 Click=1041 Click=13037 Click=1 _Enter "
      "-_ScriptedUser _Dialog \"Decal Properties\" Click=1 _Enter "
      "-_ScriptedUser _Dialog \"Object Properties\" Click=1036 Click=1 _Enter "
      "_PropertiesPage _Decals 0,0,0 1,0,0 0,0,1 _Enter _SelNone "
      "-_VantorPlant \"Internal\\Ombrix Plants\" \"Shrubs\\Boxwood\" _Object Tree 3.5,0.5,0 "
      "-_VantorRenderTo _File \"" + Path("made.png") + "\" 80 60 "
      "_SaveAs \"" + model + "\"");
  ASSERT_EQ(made.exit_code, 0) << made.output;
  EXPECT_FALSE(made.Has("not rendered")) << made.output;

  Bytes bytes = ReadBytes(model);
  const std::vector<StoredRecord> decals = FindRecords(bytes, kDecalClass);
  const std::vector<StoredRecord> plants = FindRecords(bytes, kPlantClass);
  ASSERT_EQ(decals.size(), 1u);
  ASSERT_EQ(plants.size(), 1u);
  // The decal: version 1.6, one decal, its image file name (a count of
  // units, then the units); mask type, flags, colour, range and blur; then
  // the projection.
  const StoredRecord& decal = decals[0];
  ASSERT_EQ(IntAt(bytes, decal.start + 8), 1);
  const size_t projection = decal.start + 16 + size_t(IntAt(bytes, decal.start + 12)) * 2 + 20;
  ASSERT_EQ(IntAt(bytes, projection), 1);
  const int unknownProjection = 9;
  std::memcpy(&bytes[projection], &unknownProjection, 4);
  // The plant: version 1.1, then the count of the engine plant's bytes.
  const StoredRecord& plant = plants[0];
  ASSERT_EQ(IntAt(bytes, plant.start), 1);
  const int claimed = int(plant.length);
  std::memcpy(&bytes[plant.start + 8], &claimed, 4);
  WriteBytes(model, bytes);

  const std::string resaved = Path("resaved.qmd");
  const QuarnRun opened = Quarn("_Open \"" + model + "\" _SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " +
                                "-_VantorRenderTo _File \"" + Path("opened.png") + "\" 80 60 _VantorReport "
                                "_SaveAs \"" + resaved + "\"");
  ASSERT_EQ(opened.exit_code, 0) << opened.output;
  const std::string named = "\"Crate\" (" + Reason("decal and wave") + "); \"Tree\" (" + Reason("plant") + ")";
  const std::string render = CommandOutput(opened.output, "-_VantorRenderTo");
  EXPECT_EQ(Count(render, "What 2 objects' records hold was not rendered: " + named + ".\n"), 1) << render;
  EXPECT_EQ(Count(render, "\"Crate\""), 1) << render;
  EXPECT_EQ(Count(render, "\"Tree\""), 1) << render;

  const std::string report = CommandOutput(opened.output, "_VantorReport");
  EXPECT_EQ(Count(report, "Records that could not be read\n  \"Crate\" (" + Reason("decal and wave") +
                              ")\n  \"Tree\" (" + Reason("plant") + ")\n" + kSeparator),
            1)
      << report;
  EXPECT_EQ(Count(report, "No errors to report"), 0) << report;

  const Bytes again = ReadBytes(resaved);
  const std::vector<StoredRecord> decalsAgain = FindRecords(again, kDecalClass);
  const std::vector<StoredRecord> plantsAgain = FindRecords(again, kPlantClass);
  ASSERT_EQ(decalsAgain.size(), 1u) << opened.output;
  ASSERT_EQ(plantsAgain.size(), 1u) << opened.output;
  EXPECT_EQ(decalsAgain[0].Of(again), decal.Of(bytes));
  EXPECT_EQ(plantsAgain[0].Of(again), plant.Of(bytes));
}

// A record of every class of the plug-in in a version no build reads,
// kept either as the class's own (holding its bytes) or, where the class
// refuses it, as data of an unknown class. The report lists every object,
// once, with all its unread records; the render names those whose records
// hold something of the picture, plants and RPC content as content it left
// out, and no others.
TEST_F(HostProgramUnreadRecordsTest, EveryClassOfRecordIsToldTheSameWay) {
  struct Record {
    const char* object;
    const char* classId;
    const char* kind;
  };
  const Record records[] = {
      {"Decals", kDecalClass, "decal and wave"},
      {"Properties", "9D678BA2-38FE-49D5-B251-C947F86EF1B9", "render properties"},
      {"Plant", kPlantClass, "plant"},
      {"Rpc", "5D871794-FB94-4598-A74A-4BA7ABB8F4F0", "RPC"},
      {"Fixture", "9A83C7AD-0F54-49F8-82FB-21D315D6EF1F", "light fixture"},
      {"FixtureLight", "6F3E308C-C5E2-4B0A-BA40-BEF40418C034", "fixture light"},
      {"FixtureObject", "2DDDB827-EFD5-4DCB-BB67-E8522AF849CE", "fixture object"},
      {"RenderTexture", "D066B380-FD47-468E-8B84-2B654D3721DB", "render texture"},
      {"PlantDisplay", "5344D3A2-7AE1-4B76-BCD1-C63C5D029C73", "plant display"},
      {"Baked", "7BAD31D8-FF3A-484D-95E8-44A89C5B5671", "baked texture"},
  };
  // Version 99.0 and nothing more.
  WriteBytes(Path("later.bin"), Bytes{99, 0, 0, 0, 0, 0, 0, 0});
  const std::string later = " \"" + Path("later.bin") + "\" ";
  std::string script = "_PointLight Name=Lamp Watts=100 0,-4,4 ";
  for (const char* light : {"267B407D-73DB-4DF9-B77D-AB372E317816", "DFF4A35D-321E-487A-B801-394C40A9B61C",
                            "B9B19289-2721-496C-AA1A-6912868A7CE2"})
    script += "_AttachUserData On=Geometry Lamp " + std::string(light) + later;
  double x = 0;
  for (const Record& r : records) {
    const std::string name = r.object;
    script += "_Box Name=" + name + " " + std::to_string(x) + ",0,0 " + std::to_string(x + 1) + ",1,1 " +
              "_AttachUserData " + name + " " + r.classId + later;
    x += 2;
  }
  const QuarnRun run = RaytraceRun(script + "_SetView Camera=10,-30,10 Target=10,0,0 Size=80,60 _Enter "
                                            "-_VantorRenderTo _File \"" + Path("all.png") + "\" 80 60 _VantorReport");
  ASSERT_EQ(run.exit_code, 0) << run.output;

  const std::string render = CommandOutput(run.output, "-_VantorRenderTo");
  EXPECT_EQ(Count(render, "2 objects with plant or RPC content were not rendered: \"Plant\" (" + Reason("plant") +
                              "); \"Rpc\" (" + Reason("RPC") + ").\n"),
            1)
      << render;
  // The five boxes and the lamp whose records the picture would show.
  EXPECT_EQ(Count(render, "What 7 objects' records hold was not rendered: \"Decals\" (" + Reason("decal and wave") +
                              "); \"Properties\" (" + Reason("render properties") + "); \"Fixture\" (" +
                              Reason("light fixture") + "); and 4 more.\n"),
            1)
      << render;
  EXPECT_EQ(Count(render, "not rendered"), 2) << render;

  const std::string report = CommandOutput(run.output, "_VantorReport");
  std::string listed = "Records that could not be read\n  \"Lamp\" (its light, IES light and daylight records could "
                       "not be read: they are damaged or of a newer version, and kept as stored)\n";
  for (const Record& r : records) listed += "  \"" + std::string(r.object) + "\" (" + Reason(r.kind) + ")\n";
  EXPECT_EQ(Count(report, listed + kSeparator), 1) << report;
}

}  // namespace
