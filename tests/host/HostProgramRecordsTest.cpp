// Object records through the quarn program: a model that carries a record of
// every class of the plug-in is opened and saved with the plug-ins loaded,
// and a run without them finds every record as it was stored.
#include <lattix.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

struct Record {
  const char* name;
  const char* class_id;
  const char* object;   // the object that carries it
  bool on_geometry;
};

// The twelve classes that keep their bytes, and the object render
// properties in a version later than this build reads. The light records
// sit on a light's geometry, as the light page puts them.
const Record kRecords[] = {
    {"light", "267B407D-73DB-4DF9-B77D-AB372E317816", "Lamp", true},
    {"goniometric", "DFF4A35D-321E-487A-B801-394C40A9B61C", "Lamp", true},
    {"daylight", "B9B19289-2721-496C-AA1A-6912868A7CE2", "Lamp", true},
    {"fixture", "9A83C7AD-0F54-49F8-82FB-21D315D6EF1F", "Crate", false},
    {"fixture light", "6F3E308C-C5E2-4B0A-BA40-BEF40418C034", "Crate", false},
    {"fixture object", "2DDDB827-EFD5-4DCB-BB67-E8522AF849CE", "Crate", false},
    {"decal", "6442C9F2-AD02-4748-B128-4D75B0BBB52B", "Crate", true},
    {"plant", "286CB417-B77C-4662-829B-38463B7DC33D", "Crate", false},
    {"temporary plant", "5344D3A2-7AE1-4B76-BCD1-C63C5D029C73", "Crate", false},
    {"rpc", "5D871794-FB94-4598-A74A-4BA7ABB8F4F0", "Crate", false},
    {"render texture", "D066B380-FD47-468E-8B84-2B654D3721DB", "Crate", false},
    {"tarsk", "7BAD31D8-FF3A-484D-95E8-44A89C5B5671", "Crate", false},
    {"object properties 2.0", "9D678BA2-38FE-49D5-B251-C947F86EF1B9", "Crate", false},
};

class HostProgramRecordsTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  QuarnRun Run(const std::string& commands, const char* plugins) {
    return RunQuarn({"--home", Home() + "/home", "--plugins", plugins, "-c", commands});
  }
};

// The record lines of one ListUserData listing, each with its object's line
// in front, sorted: the listing as a set.
std::vector<std::string> RecordLines(const std::string& listing) {
  std::vector<std::string> lines;
  std::istringstream in(listing);
  std::string line, object;
  while (std::getline(in, line)) {
    if (line.rfind("Object \"", 0) == 0) object = line;
    if (line.rfind("  attributes  ", 0) == 0 || line.rfind("  geometry  ", 0) == 0) lines.push_back(object + line);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::string Hex8(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

TEST_F(HostProgramRecordsTest, EveryRecordSurvivesOpenAndSaveWithThePlugInsLoaded) {
  std::string attach;
  std::vector<std::string> expected;   // "class <id> ... length <n>  crc <crc>" per record
  for (const Record& r : kRecords) {
    std::string bytes;
    if (std::string(r.name) == "object properties 2.0") {
      const int version[2] = {2, 0};   // major 2, minor 0, then what a later reader would take
      bytes.assign(reinterpret_cast<const char*>(version), sizeof version);
      bytes += "a newer record";
    } else {
      bytes = std::string("\x01\x00\xff", 3) + "record of the " + r.name + " class";
    }
    const std::string file = Path(std::string(r.name) + ".bin");
    std::ofstream(file, std::ios::binary) << bytes;
    attach += std::string(" _AttachUserData ") + (r.on_geometry ? "On=Geometry " : "") + r.object + " " +
              r.class_id + " \"" + file + "\"";
    expected.push_back(std::string("class ") + r.class_id + "  record " + r.class_id + "  copies 1  length " +
                       std::to_string(bytes.size()) + "  crc " + Hex8(LX_CRC32(0, bytes.size(), bytes.data())));
  }
  const std::string first = Path("first.qmd"), second = Path("second.qmd");

  const QuarnRun made = Run("_Box Name=Crate 0,0,0 1,1,1 _PointLight Name=Lamp 0,0,5" + attach + " _SaveAs \"" +
                                first + "\"",
                            VANTOR_PLUGIN_FOLDER);
  ASSERT_EQ(made.exit_code, 0) << made.output;
  ASSERT_TRUE(made.Has("Loading Vantor Raytrace 2.0")) << made.output;
  const QuarnRun resaved = Run("_Open \"" + first + "\" _SaveAs \"" + second + "\"", VANTOR_PLUGIN_FOLDER);
  ASSERT_EQ(resaved.exit_code, 0) << resaved.output;

  // Without the plug-ins every record is the host's unknown data, listed
  // as it is stored.
  const std::string plain = Path("noplugins");
  win32::MakeLinuxFolders(plain);
  const QuarnRun listed =
      Run("_Open \"" + first + "\" _ListUserData _Open \"" + second + "\" _ListUserData", plain.c_str());
  ASSERT_EQ(listed.exit_code, 0) << listed.output;
  ASSERT_FALSE(listed.Has("Loading Vantor")) << listed.output;
  const size_t middle = listed.output.find("Command: _Open", listed.output.find("Command: _ListUserData"));
  ASSERT_NE(middle, std::string::npos) << listed.output;
  const std::vector<std::string> before = RecordLines(listed.output.substr(0, middle));
  const std::vector<std::string> after = RecordLines(listed.output.substr(middle));
  ASSERT_EQ(before.size(), std::size(kRecords)) << listed.output;
  for (const std::string& record : expected) {
    const auto carries = [&record](const std::string& line) { return line.find(record) != std::string::npos; };
    EXPECT_EQ(std::count_if(before.begin(), before.end(), carries), 1) << record << "\n" << listed.output;
  }

  // The second file is the first but for the decal record, which opening
  // moved from the crate's geometry to its attributes.
  std::vector<std::string> moved = before;
  int decals = 0;
  for (std::string& line : moved) {
    if (line.find("class 6442C9F2-AD02-4748-B128-4D75B0BBB52B") == std::string::npos) continue;
    const size_t at = line.find("  geometry  ");
    ASSERT_NE(at, std::string::npos) << line;
    line.replace(at, 12, "  attributes  ");
    ++decals;
  }
  EXPECT_EQ(decals, 1);
  std::sort(moved.begin(), moved.end());
  EXPECT_EQ(after, moved) << listed.output;
}

}  // namespace

namespace {

const char* kDecalClass = "6442C9F2-AD02-4748-B128-4D75B0BBB52B";
const char* kObjectClass = "9D678BA2-38FE-49D5-B251-C947F86EF1B9";
const char* kTarskClass = "7BAD31D8-FF3A-484D-95E8-44A89C5B5671";

// The record lines of a listing of one class, in the order listed.
std::vector<std::string> LinesOf(const std::string& listing, const char* class_id) {
  std::vector<std::string> lines;
  for (const std::string& line : RecordLines(listing))
    if (line.find(std::string("class ") + class_id) != std::string::npos) lines.push_back(line);
  return lines;
}

std::string Crc(const std::string& bytes) { return Hex8(LX_CRC32(0, bytes.size(), bytes.data())); }

// A model that holds a record of one class both on an object's geometry
// and on its attributes (as another writer may leave it) keeps both
// through an open and a save with the plug-ins loaded.
TEST_F(HostProgramRecordsTest, AGeometryRecordBesideOneOfItsClassOnTheAttributesIsKept) {
  const std::string onGeometry = std::string("\x01\x00\xff", 3) + "decals kept on the geometry";
  const std::string onAttributes = std::string("\x01\x00\xff", 3) + "decals on the attributes";
  std::ofstream(Path("geometry.bin"), std::ios::binary) << onGeometry;
  std::ofstream(Path("attributes.bin"), std::ios::binary) << onAttributes;
  const std::string first = Path("both.qmd"), second = Path("both-resaved.qmd");
  const QuarnRun made = Run(std::string("_Box Name=Crate 0,0,0 1,1,1 _AttachUserData On=Geometry Crate ") +
                                kDecalClass + " \"" + Path("geometry.bin") + "\" _AttachUserData Crate " + kDecalClass +
                                " \"" + Path("attributes.bin") + "\" _SaveAs \"" + first + "\"",
                            VANTOR_PLUGIN_FOLDER);
  ASSERT_EQ(made.exit_code, 0) << made.output;
  const QuarnRun resaved = Run("_Open \"" + first + "\" _SaveAs \"" + second + "\"", VANTOR_PLUGIN_FOLDER);
  ASSERT_EQ(resaved.exit_code, 0) << resaved.output;

  const std::string plain = Path("noplugins");
  win32::MakeLinuxFolders(plain);
  const QuarnRun listed = Run("_Open \"" + second + "\" _ListUserData", plain.c_str());
  ASSERT_EQ(listed.exit_code, 0) << listed.output;
  const std::vector<std::string> decals = LinesOf(listed.output, kDecalClass);
  ASSERT_EQ(decals.size(), 2u) << listed.output;
  EXPECT_NE(decals[0].find("  attributes  "), std::string::npos) << decals[0];
  EXPECT_NE(decals[0].find("crc " + Crc(onAttributes)), std::string::npos) << decals[0];
  EXPECT_NE(decals[1].find("  geometry  "), std::string::npos) << decals[1];
  EXPECT_NE(decals[1].find("crc " + Crc(onGeometry)), std::string::npos) << decals[1];
}

// A copy of an object takes the object's records as the toolkit copies
// them: the render properties that the object page attached (so the copy
// casts no shadow either), and a baked-texture record kept as stored, with
// the copy count the toolkit gave the copy.
TEST_F(HostProgramRecordsTest, AMirroredCopyTakesTheObjectsRecords) {
  const std::string baked = std::string("\x01\x00\xff", 3) + "a baked texture";
  std::ofstream(Path("baked.bin"), std::ios::binary) << baked;
  const std::string model = Path("copied.qmd");
  const QuarnRun made =
      Run(std::string("_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" _Box Name=Crate 0,0,0 1,1,1 "
                      "_AttachUserData Crate ") +
              kTarskClass + " \"" + Path("baked.bin") +
              "\" _Select Crate _Enter -_PropertiesPage _Vantor CastShadows=No _Enter _Mirror Copy=Yes Crate 3,0,0 3,1,0 "
              "_SaveAs \"" + model + "\"",
          VANTOR_PLUGIN_FOLDER);
  ASSERT_EQ(made.exit_code, 0) << made.output;

  const std::string plain = Path("noplugins");
  win32::MakeLinuxFolders(plain);
  const QuarnRun listed = Run("_Open \"" + model + "\" _ListUserData", plain.c_str());
  ASSERT_EQ(listed.exit_code, 0) << listed.output;
  for (const char* class_id : {kObjectClass, kTarskClass}) {
    const std::vector<std::string> lines = LinesOf(listed.output, class_id);
    ASSERT_EQ(lines.size(), 2u) << class_id << "\n" << listed.output;
    int copies[2] = {};
    for (int i = 0; i < 2; ++i) {
      const size_t at = lines[i].find("copies ");
      ASSERT_NE(at, std::string::npos) << lines[i];
      copies[i] = std::stoi(lines[i].substr(at + 7));
    }
    std::sort(std::begin(copies), std::end(copies));
    EXPECT_EQ(copies[0], 1) << class_id << "\n" << listed.output;
    EXPECT_EQ(copies[1], 2) << class_id << "\n" << listed.output;
  }
  const std::vector<std::string> baked_lines = LinesOf(listed.output, kTarskClass);
  for (const std::string& line : baked_lines) EXPECT_NE(line.find("crc " + Crc(baked)), std::string::npos) << line;

}

// An object whose render properties are of a later version than this
// build reads: an edit through the object page says that they were kept,
// fails, and the model keeps the record as stored. The reports of the
// run name no source file of the build.
TEST_F(HostProgramRecordsTest, EditingANewerRecordSaysItWasKeptAndFails) {
  const int version[2] = {2, 0};
  const std::string newer = std::string(reinterpret_cast<const char*>(version), sizeof version) + "a newer record";
  std::ofstream(Path("newer.bin"), std::ios::binary) << newer;
  const std::string first = Path("newer.qmd"), second = Path("newer-edited.qmd");
  const QuarnRun made = Run(std::string("_Box Name=Crate 0,0,0 1,1,1 _AttachUserData Crate ") + kObjectClass + " \"" +
                                Path("newer.bin") + "\" _SaveAs \"" + first + "\"",
                            VANTOR_PLUGIN_FOLDER);
  ASSERT_EQ(made.exit_code, 0) << made.output;
  const QuarnRun edited = Run("_Open \"" + first +
                                  "\" _SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" _Select Crate _Enter "
                                  "-_PropertiesPage _Vantor CastShadows=No _Enter _SaveAs \"" + second + "\"",
                              VANTOR_PLUGIN_FOLDER);
  EXPECT_EQ(edited.exit_code, 1) << edited.output;
  EXPECT_TRUE(edited.Has("The Vantor properties of \"Crate\" are of a newer version; they were kept and not changed.\n"))
      << edited.output;

  const std::string scene = EXAMPLE_SCENE;
  const std::string sources = scene.substr(0, scene.rfind("/examples/"));
  // The record's own diagnostic is for the log; the person at the command
  // line gets the product's sentence above.
  EXPECT_NE(ReadText(Home() + "/home/quarn.log").find("the record's version 2.0 is not known here"), std::string::npos);
  for (const QuarnRun* run : {&made, &edited}) {
    EXPECT_FALSE(run->Has("the record's version 2.0 is not known here")) << run->output;
    EXPECT_FALSE(run->Has(".cpp")) << run->output;
    EXPECT_FALSE(run->Has(sources + "/")) << run->output;
  }

  const std::string plain = Path("noplugins");
  win32::MakeLinuxFolders(plain);
  const QuarnRun listed = Run("_Open \"" + second + "\" _ListUserData", plain.c_str());
  ASSERT_EQ(listed.exit_code, 0) << listed.output;
  const std::vector<std::string> lines = LinesOf(listed.output, kObjectClass);
  ASSERT_EQ(lines.size(), 1u) << listed.output;
  EXPECT_NE(lines[0].find("length " + std::to_string(newer.size()) + "  crc " + Crc(newer)), std::string::npos)
      << lines[0];
}

}  // namespace
