// Library content carried to another installation with damage on the way:
// a material record and a picture record whose data chunks claim a length
// they cannot hold. Opening the model that carries them and importing the
// material file each place the rest, name both records as not extracted
// with why, and do not call the read a success without saying so.
#include <ox3objects.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <win32/paths.h>
#include <win32/unicode.h>

#include "HeadlessTest.h"
#include "HostTestSupport.h"
#include "libraries/MaterialTransferFile.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// What one command printed: from its "Command: " line to the next one.
std::string CommandOutput(const std::string& output, const std::string& command) {
  const size_t from = output.find("Command: " + command + "\n");
  if (from == std::string::npos) return {};
  const size_t to = output.find("Command: ", from + 9);
  return output.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// Sets the length of the transport data chunk of the typecode whose first
// string (after the chunk's version byte 1.0) ends with `text` to
// 0x80000000, more than any record holds. False when there is none.
bool DamageDataChunk(Bytes& bytes, uint32_t typecode, const std::string& text) {
  const std::u16string ended = win32::ToUtf16(win32::FromUtf8(text)) + u'\0';
  const auto* needle = reinterpret_cast<const unsigned char*>(ended.data());
  const size_t needleSize = ended.size() * 2;
  const auto intAt = [&](size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, &bytes[at], 4);
    return value;
  };
  for (auto it = std::search(bytes.begin(), bytes.end(), needle, needle + needleSize); it != bytes.end();
       it = std::search(it + 1, bytes.end(), needle, needle + needleSize)) {
    const size_t stop = size_t(it - bytes.begin()) + needleSize;
    // The whole string's count of units lies before it.
    for (size_t units = ended.size(); units < 1000 && units * 2 + 4 + 1 + 20 <= stop; ++units) {
      const size_t count = stop - units * 2 - 4;
      if (intAt(count) != units || bytes[count - 1] != 0x10) continue;
      const size_t header = count - 1 - 20;
      if (intAt(header) != typecode) continue;
      const uint64_t length = 0x80000000u;
      std::memcpy(&bytes[header + 12], &length, 8);
      return true;
    }
  }
  return false;
}

class HostProgramTransportDamageTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    const std::string product = std::string(VANTOR_PLUGIN_FOLDER) + "/Vantor";
    for (const char* install : {"first", "second"}) {
      fs::create_directories(Path(install));
      ASSERT_TRUE(InstallProductInto(Path(install), product));
    }
    fs::create_directories(Path("carried"));
  }

  QuarnRun RunIn(const std::string& install, const std::string& folder, const std::string& commands) const {
    return RunQuarnIn(folder, {"--home", Path(install + "/home"), "--plugins", VANTOR_PLUGIN_FOLDER, "-c", commands});
  }

  std::string Win(const std::string& name) const { return win32::ToUtf8(win32::ToWindowsPath(Path(name))); }

  // The box takes the library material through the Material page's Assign.
  static std::string Assign(const std::string& box, const std::string& name) {
    return "_SetObjectMaterial Library=Transfer " + box + " \"" + name + "\" _SelNone _Select " + box +
           " _Enter -_ScriptedUser _Dialog 13058 Click=1 _Enter -_PropertiesPage _Material _Assign ";
  }
};

TEST_F(HostProgramTransportDamageTest, DamagedMaterialAndPictureRecordsAreNamedAsNotExtracted) {
  // The model's own library: a red paint and a white material that shows
  // a picture.
  WriteQuadrants(Path("first/project/quadrants.bmp"));
  {
    const std::wstring file = win32::ToWindowsPath(Path("first/project/Transfer.mlib"));
    COx3MaterialLibrary library;
    library.SetName(file.c_str());
    ASSERT_EQ(library.Create(1), 1);
    COx3Material red;
    red.SetColor(0.85f, 0.05f, 0.05f);
    ASSERT_EQ(red.Save(L"Red", file.c_str(), nullptr), 1);
    COx3Material picture;
    picture.SetColor(1.0f, 1.0f, 1.0f);
    ASSERT_EQ(picture.SetBitmapTexture(L"quadrants.bmp"), 1);
    ASSERT_EQ(picture.Save(L"Quadrants", file.c_str(), nullptr), 1);
  }
  const QuarnRun carried = RunIn(
      "first", Path("first/project"),
      "_Box Name=RedBox 0,0,0 1,1,1 _Box Name=PictureBox 2,0,0 3,1,1 "
      "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " +
          Assign("RedBox", "Red") + Assign("PictureBox", "Quadrants") +
          "-_ScriptedUser _File \"" + Win("carried/shop.vtmat") + "\" "
          "-_ScriptedUser _Dialog 13047 Click=1 _Enter "
          "_VantorTestMatExport "
          "-_ScriptedUser _File \"" + Win("carried/shop.qmd") + "\" "
          "-_ScriptedUser _MessageBox OK Caption=\"Vantor Transport\" "
          "_VantorTransport");
  ASSERT_EQ(carried.exit_code, 0) << carried.output;
  ASSERT_TRUE(carried.Has("Materials( 2) Plants( 0) Bitmaps( 1)\n")) << carried.output;
  ASSERT_TRUE(carried.Has("Vantor transport saved 2 materials, 0 plants and 1 bitmaps\n")) << carried.output;

  // On the way, the red paint's data chunk and the picture's are damaged,
  // in the material file and in the model alike.
  for (const char* file : {"carried/shop.vtmat", "carried/shop.qmd"}) {
    Bytes bytes = ReadBytes(Path(file));
    ASSERT_TRUE(DamageDataChunk(bytes, TRANSPORT_MATERIAL_DATA, "Transfer\\Red")) << file;
    ASSERT_TRUE(DamageDataChunk(bytes, TRANSPORT_BITMAP_DATA, "quadrants.bmp")) << file;
    std::ofstream(Path(file), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  const std::string picture = "Not extracted: picture \"" + Win("first/project/quadrants.bmp") +
                              "\": its record is damaged\n";
  const std::string material = "Not extracted: material \"Transfer\\Red\": its record is damaged\n";
  const QuarnRun received = RunIn("second", Path("carried"),
                                  "_Open \"" + Win("carried/shop.qmd") + "\" "
                                  "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
                                  "-_ScriptedUser _File \"" + Win("carried/shop.vtmat") + "\" "
                                  "-_ScriptedUser _Dialog 13045 Click=13139 Click=1 _Enter "
                                  "-_ScriptedUser _Dialog 13047 Click=1 _Enter "
                                  "_VantorTestMatImport");
  ASSERT_EQ(received.exit_code, 0) << received.output;

  // Opening the model extracts the picture material alone.
  const std::string opened = CommandOutput(received.output, "_Open");
  EXPECT_NE(opened.find(material), std::string::npos) << opened;
  EXPECT_NE(opened.find(picture), std::string::npos) << opened;
  EXPECT_NE(opened.find("Vantor transport extracted 1 materials, 0 plants and 0 bitmaps from this file.\n"),
            std::string::npos)
      << opened;
  EXPECT_FALSE(fs::exists(Path("carried/VantorTransport/quadrants.bmp")));

  // So does the import, and its end says what it left out.
  const std::string imported = CommandOutput(received.output, "_VantorTestMatImport");
  EXPECT_NE(imported.find(material + picture + "File " + Win("carried/shop.vtmat") +
                          " read; not extracted: 2.\nMaterials( 1) Plants( 0) Bitmaps( 0)\n"),
            std::string::npos)
      << imported;
  EXPECT_EQ(imported.find("successfully"), std::string::npos) << imported;
  EXPECT_EQ(ToolOutput("sqlite3 -readonly '" + Path("second/support/VantorTransport.mlib") +
                       "' 'SELECT count(*) FROM definitions'"),
            "1\n");
}

}  // namespace
