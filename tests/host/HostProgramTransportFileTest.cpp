// Material export and import through quarn, as a person carries a model's
// library content to another installation: one quarn exports the library
// materials, the plant and the image map of a model into a ".vtmat" file;
// a second quarn, on an installation that has never seen them, imports the
// file and renders the model with them.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <ox3objects.h>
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

class HostProgramTransportFileTest : public QuarnProgramTest<HeadlessTest> {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    const std::string product = std::string(VANTOR_PLUGIN_FOLDER) + "/Vantor";
    for (const char* install : {"first", "second"}) fs::create_directories(Path(install));
    ASSERT_TRUE(InstallProductInto(Path("first"), product));
    ASSERT_TRUE(InstallProductInto(Path("second"), product));
    fs::create_directories(Path("carried"));
    MakeSourceLibrary();
  }

  // The model's own library "Transfer" beside it: a red and a green paint
  // and a white material that shows the four-colour picture
  // "quadrants.bmp".
  void MakeSourceLibrary() const {
    WriteQuadrants(Path("first/project/quadrants.bmp"));
    const std::wstring file = win32::ToWindowsPath(Path("first/project/Transfer.mlib"));
    COx3MaterialLibrary library;
    library.SetName(file.c_str());
    ASSERT_EQ(library.Create(1), 1);
    COx3Material red;
    red.SetColor(0.85f, 0.05f, 0.05f);
    ASSERT_EQ(red.Save(L"Red", file.c_str(), nullptr), 1);
    COx3Material green;
    green.SetColor(0.05f, 0.75f, 0.05f);
    ASSERT_EQ(green.Save(L"Green", file.c_str(), nullptr), 1);
    COx3Material picture;
    picture.SetColor(1.0f, 1.0f, 1.0f);
    ASSERT_EQ(picture.SetBitmapTexture(L"quadrants.bmp"), 1);
    ASSERT_EQ(picture.Save(L"Quadrants", file.c_str(), nullptr), 1);
  }

  // quarn of one installation in one of its folders, with the commands.
  QuarnRun RunIn(const std::string& install, const std::string& folder, const std::vector<std::string>& arguments) const {
    std::vector<std::string> all{"--home", Path(install + "/home"), "--plugins", VANTOR_PLUGIN_FOLDER};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunQuarnIn(folder, all);
  }

  std::string Win(const std::string& name) const { return win32::ToUtf8(win32::ToWindowsPath(Path(name))); }

  static std::string Render(const std::string& file) { return "-_VantorRenderTo _File \"" + file + "\" 160 120 "; }

  // The box takes the library material through the Material page's Assign,
  // which ties the host material to the library definition.
  static std::string Assign(const std::string& box, const std::string& library, const std::string& name) {
    return "_SetObjectMaterial Library=\"" + library + "\" " + box + " \"" + name + "\" "
           "_SelNone _Select " + box + " _Enter "
           "-_ScriptedUser _Dialog 13058 Click=1 _Enter "
           "-_PropertiesPage _Material _Assign ";
  }
};

TEST_F(HostProgramTransportFileTest, ExportedMaterialsPlantAndImageMapAreImportedAndRenderedElsewhere) {
  // Three boxes with library materials and one plant, saved into the
  // folder that is carried over. The plant's leaf material travels too,
  // written before the plant's record: four materials in all.
  const std::string scene =
      "_Units Meters "
      "_Plane Name=Floor -8,-8,0 8,8,0 "
      "_Box Name=RedBox -5,-1,0 -3,1,2 "
      "_Box Name=GreenBox -1,-1,0 1,1,2 "
      "_Box Name=PictureBox 3,-1,0 5,1,2 "
      "_PointLight Name=Lamp Watts=300 0,-8,8 "
      "_SetView Camera=0,-14,5 Target=0,0,1 Size=160,120 _Enter "
      "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " +
      Assign("RedBox", "Transfer", "Red") + Assign("GreenBox", "Transfer", "Green") +
      Assign("PictureBox", "Transfer", "Quadrants") +
      "-_VantorPlant \"Internal\\Ombrix Plants\" \"Shrubs\\Boxwood\" 6,4,0 " + Render("exported.png") +
      "_SaveAs \"" + Win("carried/shop.qmd") + "\" ";
  const std::string exportSteps = "-_ScriptedUser _File \"" + Win("carried/shop.vtmat") + "\" "
                                  "-_ScriptedUser _Dialog 13047 Click=1 _Enter "
                                  "_VantorTestMatExport ";
  const QuarnRun exported = RunIn("first", Path("first/project"), {"-c", scene + exportSteps});
  ASSERT_EQ(exported.exit_code, 0) << exported.output;
  EXPECT_TRUE(exported.Has("File " + Win("carried/shop.vtmat") +
                           " successfully written.\nMaterials( 4) Plants( 1) Bitmaps( 1)\n"))
      << exported.output;
  ASSERT_TRUE(fs::exists(Path("carried/shop.vtmat")));
  EXPECT_GT(DominantChannelPixels(Path("first/project/exported.png"), 2, 60), 100) << exported.output;

  // The second installation opens the carried model: without the content
  // its picture box shows no picture. The import (its file chosen with
  // "...") places the definitions into "VantorTransport" in the support
  // folder and the picture beside the transport file.
  ASSERT_FALSE(fs::exists(Path("second/support/VantorTransport.mlib")));
  const std::string importSteps = "_Open \"" + Win("carried/shop.qmd") + "\" "
                                  "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " +
                                  Render("before.png") +
                                  "-_ScriptedUser _File \"" + Win("carried/shop.vtmat") + "\" "
                                  "-_ScriptedUser _Dialog 13045 Click=13139 Read=13136 Click=1 _Enter "
                                  "-_ScriptedUser _Dialog 13047 Click=1 _Enter "
                                  "_VantorTestMatImport " +
                                  Render("after.png");
  const QuarnRun imported = RunIn("second", Path("carried"), {"-c", importSteps});
  ASSERT_EQ(imported.exit_code, 0) << imported.output;
  EXPECT_TRUE(imported.Has("VantorTransport")) << imported.output;  // the options dialog's default library
  EXPECT_TRUE(imported.Has("File " + Win("carried/shop.vtmat") +
                           " successfully read.\nMaterials( 4) Plants( 1) Bitmaps( 1)\n"))
      << imported.output;
  EXPECT_EQ(ToolOutput("sqlite3 -readonly '" + Path("second/support/VantorTransport.mlib") +
                       "' 'SELECT count(*) FROM definitions'"),
            "4\n");
  EXPECT_TRUE(fs::exists(Path("second/support/VantorTransport.plib")));
  EXPECT_TRUE(fs::exists(Path("carried/quadrants.bmp")));

  EXPECT_EQ(DominantChannelPixels(Path("carried/before.png"), 2, 60), 0) << imported.output;
  const std::string after = Path("carried/after.png");
  EXPECT_GT(DominantChannelPixels(after, 0, 60), 100) << imported.output;  // red paint (and the picture's red)
  EXPECT_GT(DominantChannelPixels(after, 1, 40), 100);                      // green paint (and the picture's green)
  EXPECT_GT(DominantChannelPixels(after, 2, 60), 50);                       // only the picture has blue
}

// Library materials chosen through the browser keep their library's full
// path. A second installation that holds the library, by the same name,
// beside the model renders them from there; the export, the Transport
// command and the report find them where the render does. A library whose
// full path lies outside the second installation's search folders is not
// read by the render: the export and the transport say they do not carry
// its material, and the report lists it as missing.
TEST_F(HostProgramTransportFileTest, ExportTransportAndReportFindTheLibrariesTheRenderFinds) {
  const std::wstring outside = win32::ToWindowsPath(Path("first/project/Outside.mlib"));
  {
    COx3MaterialLibrary library;
    library.SetName(outside.c_str());
    ASSERT_EQ(library.Create(1), 1);
    COx3Material blue;
    blue.SetColor(0.05f, 0.05f, 0.85f);
    ASSERT_EQ(blue.Save(L"Blue", outside.c_str(), nullptr), 1);
  }
  const std::string scene =
      "_Units Meters "
      "_Box Name=RedBox -5,-1,0 -3,1,2 "
      "_Box Name=GreenBox -1,-1,0 1,1,2 "
      "_Box Name=BlueBox 3,-1,0 5,1,2 "
      "_PointLight Name=Lamp Watts=300 0,-8,8 "
      "_SetView Camera=0,-14,5 Target=0,0,1 Size=160,120 _Enter "
      "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " +
      Assign("RedBox", "Transfer", "Red") + Assign("GreenBox", "Transfer", "Green") +
      Assign("BlueBox", "Outside", "Blue") + "_SaveAs \"" + Win("carried/shop.qmd") + "\" ";
  const QuarnRun made = RunIn("first", Path("first/project"), {"-c", scene});
  ASSERT_EQ(made.exit_code, 0) << made.output;

  // "Transfer" travels with the model; "Outside" stays where it was.
  fs::rename(Path("first/project/Transfer.mlib"), Path("carried/Transfer.mlib"));
  const std::string steps = "_Open \"" + Win("carried/shop.qmd") + "\" "
                            "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " +
                            Render("opened.png") +
                            "-_ScriptedUser _File \"" + Win("carried/again.vtmat") + "\" "
                            "-_ScriptedUser _Dialog 13047 Click=1 _Enter "
                            "_VantorTestMatExport "
                            "-_ScriptedUser _File \"" + Win("carried/moved.qmd") + "\" "
                            "-_ScriptedUser _MessageBox OK Caption=\"Vantor Transport\" "
                            "_VantorTransport "
                            "_VantorReport";
  const QuarnRun run = RunIn("second", Path("carried"), {"-c", steps});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string opened = Path("carried/opened.png");
  EXPECT_GT(DominantChannelPixels(opened, 0, 60), 100) << run.output;
  EXPECT_GT(DominantChannelPixels(opened, 1, 40), 100) << run.output;
  EXPECT_EQ(DominantChannelPixels(opened, 2, 60), 0) << run.output;

  const std::string notCarried =
      "Not carried, not found: material \"Blue\" of the library \"" + Win("first/project/Outside") + "\"\n";
  EXPECT_TRUE(run.Has("File " + Win("carried/again.vtmat") +
                      " successfully written.\nMaterials( 2) Plants( 0) Bitmaps( 0)\n" + notCarried))
      << run.output;
  EXPECT_TRUE(run.Has("Vantor transport saved 2 materials, 0 plants and 0 bitmaps\n" + notCarried)) << run.output;
  // The Transport command's box says it too, below what it carried.
  EXPECT_TRUE(run.Has("Message box \"Vantor Transport\": Vantor transport saved 2 materials, 0 plants and 0 bitmaps\n"
                      "in file " + Win("carried/moved.qmd") + ".\n\n" + notCarried + "Message box answered: OK\n"))
      << run.output;
  const size_t report = run.Where("Text window \"Vantor Error Report\":\n");
  ASSERT_NE(report, std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Transfer", report), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Missing material library files\n  " + Win("first/project/Outside") + ".mlib\n", report),
            std::string::npos)
      << run.output;
}

// A received model names files of the receiving person's as its pictures:
// a material texture and a decal naming text files are carried neither by
// the Transport command nor by the export, and each of them, and the
// report, says so with why; a picture reached through a link is carried
// under the name the model gives it.
TEST_F(HostProgramTransportFileTest, OnlyPicturesAreCarriedWhateverAReceivedModelNames) {
  const std::string documents = "/home/drive_c/users/user/Documents";
  fs::create_directories(Path("first") + documents);
  for (const char* picture : {"tex.png", "decal.png", "linked.png"})
    WriteQuadrants(Path("first") + documents + "/" + picture);
  const std::string sent = "C:\\users\\user\\Documents\\";
  const QuarnRun made = RunIn(
      "first", Path("first/project"),
      {"-c", "_Units Meters _Box Name=Crate 0,0,0 1,1,1 _Box Name=Sign 2,0,0 3,1,1 "
             "_SetObjectMaterial Texture=\"" + sent + "tex.png\" Crate \"Letter\" "
             "_SetObjectMaterial Texture=\"" + sent + "linked.png\" Sign \"Photo\" "
             "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" _Select Crate _Enter "
             "-_ScriptedUser _File \"" + sent + "decal.png\" "
             "-_ScriptedUser _Dialog \"Decal Mapping Style\" Check=[Planar] Check=[Both] Click=[OK] _Enter "
             "-_ScriptedUser _Dialog \"Decal Properties\" Click=[OK] _Enter "
             "-_ScriptedUser _Dialog \"Object Properties\" Click=[Add...] Click=[OK] _Enter "
             "_PropertiesPage _Decals 0.25,0,0.25 0.75,0,0.25 0.25,0,0.75 _Enter "
             "_SaveAs \"" + Win("carried/received.qmd") + "\""});
  ASSERT_EQ(made.exit_code, 0) << made.output;

  // The receiving person's files of those names: two texts, and a link to
  // a photograph of theirs.
  fs::create_directories(Path("second") + documents);
  fs::create_directories(Path("photos"));
  fs::create_directories(Path("out"));
  std::ofstream(Path("second") + documents + "/tex.png") << "the receiver's letter";
  std::ofstream(Path("second") + documents + "/decal.png") << "the receiver's diary";
  WriteQuadrants(Path("photos/holiday.bmp"));
  fs::create_symlink(Path("photos/holiday.bmp"), Path("second") + documents + "/linked.png");
  const QuarnRun run = RunIn("second", Path("carried"),
                             {"-c", "_Open \"" + Win("carried/received.qmd") + "\" "
                                    "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
                                    "-_ScriptedUser _File \"" + Win("out/moved.qmd") + "\" "
                                    "-_ScriptedUser _MessageBox OK Caption=\"Vantor Transport\" "
                                    "_VantorTransport "
                                    "-_ScriptedUser _File \"" + Win("out/shop.vtmat") + "\" "
                                    "-_ScriptedUser _Dialog 13047 Click=1 _Enter "
                                    "_VantorTestMatExport "
                                    "_VantorReport"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  for (const char* output : {"out/moved.qmd", "out/shop.vtmat"}) {
    const std::string bytes = ReadText(Path(output));
    EXPECT_EQ(bytes.find("letter"), std::string::npos) << output;
    EXPECT_EQ(bytes.find("diary"), std::string::npos) << output;
  }
  const std::string reason = "not a picture this loader reads (PNG, JPEG, BMP, TGA or Radiance HDR)";
  const std::string notCarried = "Not carried, not a picture: \"" + sent + "tex.png\": " + reason + "\n" +
                                 "Not carried, not a picture: \"" + sent + "decal.png\": " + reason + "\n";
  EXPECT_TRUE(run.Has("Vantor transport saved 0 materials, 0 plants and 1 bitmaps\n" + notCarried)) << run.output;
  EXPECT_TRUE(run.Has("in file " + Win("out/moved.qmd") + ".\n\n" + notCarried + "Message box answered: OK\n"))
      << run.output;
  EXPECT_TRUE(run.Has("Materials( 0) Plants( 0) Bitmaps( 1)\n" + notCarried)) << run.output;
  EXPECT_TRUE(run.Has("Text window \"Vantor Error Report\":\nTexture files that are not pictures\n  " + sent +
                      "tex.png: " + reason + "\n  " + sent + "decal.png: " + reason + "\n"))
      << run.output;

  // The photograph went by the name the model gives it.
  const QuarnRun opened = RunIn("first", Path("out"), {"-c", "_Open \"" + Win("out/moved.qmd") + "\""});
  ASSERT_EQ(opened.exit_code, 0) << opened.output;
  EXPECT_TRUE(opened.Has("Vantor transport extracted 0 materials, 0 plants and 1 bitmaps from this file.\n"))
      << opened.output;
  EXPECT_EQ(ReadText(Path("out/VantorTransport/linked.png")), ReadText(Path("photos/holiday.bmp")));
  EXPECT_FALSE(fs::exists(Path("out/VantorTransport/holiday.bmp")));
}

// A received model's library, found beside it, is a link to a picture:
// the render, the Transport command, the export and the report each read
// it, and it is told once that it is not a library; what the export and
// the Transport command did not carry is named by the file they found.
TEST_F(HostProgramTransportFileTest, ALibraryThatIsAPictureIsNamedAsFoundAndToldOnce) {
  const QuarnRun made = RunIn("first", Path("first/project"),
                              {"-c", "_Units Meters _Box Name=RedBox -1,-1,0 1,1,2 "
                                     "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " +
                                         Assign("RedBox", "Transfer", "Red") + "_SaveAs \"" +
                                         Win("carried/shop.qmd") + "\""});
  ASSERT_EQ(made.exit_code, 0) << made.output;
  fs::create_directories(Path("photos"));
  WriteQuadrants(Path("photos/holiday.bmp"));
  fs::create_symlink(Path("photos/holiday.bmp"), Path("carried/Transfer.mlib"));

  const QuarnRun run =
      RunIn("second", Path("carried"),
            {"-c", "_Open \"" + Win("carried/shop.qmd") + "\" _SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " +
                       Render("opened.png") + "-_ScriptedUser _File \"" + Win("carried/again.vtmat") + "\" "
                       "-_ScriptedUser _Dialog 13047 Click=1 _Enter _VantorTestMatExport "
                       "-_ScriptedUser _File \"" + Win("carried/moved.qmd") + "\" "
                       "-_ScriptedUser _MessageBox OK Caption=\"Vantor Transport\" _VantorTransport _VantorReport"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string told = "Library file \"" + Win("carried/Transfer.mlib") + "\" is not a library.\n";
  ASSERT_TRUE(run.Has(told)) << run.output;
  EXPECT_EQ(run.output.find(told, run.Where(told) + 1), std::string::npos) << run.output;
  const std::string notCarried =
      "Not carried, not read: material \"Red\" of the library file \"" + Win("carried/Transfer.mlib") + "\"\n";
  EXPECT_TRUE(run.Has("Materials( 0) Plants( 0) Bitmaps( 0)\n" + notCarried)) << run.output;
  EXPECT_TRUE(run.Has("Vantor transport saved 0 materials, 0 plants and 0 bitmaps\n" + notCarried)) << run.output;
}

// A transport file's pictures come from elsewhere: one whose name names
// no plain file of a folder (a drive or stream colon, a device name) and
// one whose byte count is shorter than the bytes it holds are not placed,
// and the import names each with its reason; no cut file is left. The
// sound picture beside them is placed whole.
TEST_F(HostProgramTransportFileTest, PicturesTheImportCannotPlaceAreToldAndNoCutFileIsWritten) {
  LX_MemoryArchive archive(LX::archive_mode::write);
  auto picture = [&](const wchar_t* path, const std::string& bytes, unsigned int count) {
    ASSERT_TRUE(archive.BeginWriteChunk(TRANSPORT_BITMAP_RECORD, int64_t(0)));
    ASSERT_TRUE(archive.BeginWriteChunk(TRANSPORT_BITMAP_DATA, int64_t(0)));
    ASSERT_TRUE(archive.WriteChunkVersion(1, 0) && archive.WriteString(path) && archive.WriteInt(count) &&
                archive.WriteByte(bytes.size(), bytes.data()));
    ASSERT_TRUE(archive.EndWriteChunk());
    ASSERT_TRUE(archive.BeginWriteChunk(TRANSPORT_BITMAP_END, int64_t(0)) && archive.EndWriteChunk());
    ASSERT_TRUE(archive.EndWriteChunk());
  };
  ASSERT_TRUE(archive.WriteString("Vantor 2.0 material file"));
  ASSERT_TRUE(archive.BeginWriteChunk(TRANSPORT_BODY, int64_t(0)));
  ASSERT_TRUE(archive.BeginWriteChunk(TRANSPORT_VERSION, int64_t(0)) && archive.WriteChunkVersion(1, 0) &&
              archive.EndWriteChunk());
  picture(L"D:\\Maps\\CON.bmp", "device", 6);
  picture(L"D:\\Maps\\a:b.bmp", "stream", 6);
  picture(L"D:\\Maps\\cut.bmp", "0123456789", 4);
  picture(L"D:\\Maps\\whole.bmp", "0123456789", 10);
  ASSERT_TRUE(archive.BeginWriteChunk(TRANSPORT_END_OF_RECORDS, int64_t(0)) && archive.EndWriteChunk());
  ASSERT_TRUE(archive.EndWriteChunk());
  const std::vector<unsigned char> bytes = archive.TakeBuffer();
  std::ofstream(Path("carried/pictures.vtmat"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

  const QuarnRun run = RunIn("second", Path("carried"),
                             {"-c", "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
                                    "-_ScriptedUser _File \"" + Win("carried/pictures.vtmat") + "\" "
                                    "-_ScriptedUser _Dialog 13045 Click=13139 Click=1 _Enter "
                                    "-_ScriptedUser _Dialog 13047 Click=1 _Enter "
                                    "_VantorTestMatImport"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  for (const char* told : {"Not extracted: picture \"D:\\Maps\\CON.bmp\": its name is no plain file name of a folder\n",
                           "Not extracted: picture \"D:\\Maps\\a:b.bmp\": its name is no plain file name of a folder\n",
                           "Not extracted: picture \"D:\\Maps\\cut.bmp\": its byte count is shorter than its bytes\n"})
    EXPECT_TRUE(run.Has(told)) << told << run.output;
  EXPECT_TRUE(run.Has("Materials( 0) Plants( 0) Bitmaps( 1)\n")) << run.output;
  EXPECT_FALSE(fs::exists(Path("carried/cut.bmp")));
  EXPECT_EQ(ReadText(Path("carried/whole.bmp")), "0123456789");
}

// On the way to another installation a material record's data chunk and a
// picture record's claim a length no record holds, in the material file
// and in the model that carries the same content. Opening the model and
// importing the file each place the rest, name both records as not
// extracted with why, and do not call the read a success without saying
// so.
TEST_F(HostProgramTransportFileTest, DamagedMaterialAndPictureRecordsAreNamedAsNotExtracted) {
  const std::string steps = "_Box Name=RedBox 0,0,0 1,1,1 _Box Name=PictureBox 2,0,0 3,1,1 "
                            "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" " +
                            Assign("RedBox", "Transfer", "Red") + Assign("PictureBox", "Transfer", "Quadrants") +
                            "-_ScriptedUser _File \"" + Win("carried/shop.vtmat") + "\" "
                            "-_ScriptedUser _Dialog 13047 Click=1 _Enter "
                            "_VantorTestMatExport "
                            "-_ScriptedUser _File \"" + Win("carried/shop.qmd") + "\" "
                            "-_ScriptedUser _MessageBox OK Caption=\"Vantor Transport\" "
                            "_VantorTransport";
  const QuarnRun carried = RunIn("first", Path("first/project"), {"-c", steps});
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
  const std::string receiving = "_Open \"" + Win("carried/shop.qmd") + "\" "
                                "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
                                "-_ScriptedUser _File \"" + Win("carried/shop.vtmat") + "\" "
                                "-_ScriptedUser _Dialog 13045 Click=13139 Click=1 _Enter "
                                "-_ScriptedUser _Dialog 13047 Click=1 _Enter "
                                "_VantorTestMatImport";
  const QuarnRun received = RunIn("second", Path("carried"), {"-c", receiving});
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
