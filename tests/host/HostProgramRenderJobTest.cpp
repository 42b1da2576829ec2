// What a render job tells and asks as a person meets it through quarn: the
// room example's documented radiosity render runs as written; a rectangle
// rendered into a view in radiosity mode asks about the solution first;
// the radiosity statistics show the input faces under their control id;
// every render names the pictures it could not use and counts the objects
// with plant or RPC content that it left out; renders of one session show
// the document as it is at each render, changed or not.
#include <QuarnSdk.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "VantorTest.h"
#include "lighting/VantorHDRI.h"
#include "lighting/VantorNamedEnvironment.h"
#include "lighting/VantorNamedEnvironmentTable.h"

namespace {

constexpr char kPhotometric[] = "_SetCurrentRenderPlugIn \"Vantor Photometric 2.0\" ";
// What the scripted user's log shows of a radiosity processing run.
constexpr char kProcessed[] = "Log: Dialog 173 \"Radiosity\"";
constexpr char kPlantClass[] = "286CB417-B77C-4662-829B-38463B7DC33D";
constexpr char kRpcClass[] = "5D871794-FB94-4598-A74A-4BA7ABB8F4F0";

// How often the text stands in the output.
int Count(const std::string& output, const std::string& text) {
  int n = 0;
  for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++n;
  return n;
}

// The output of each command that begins with the prefix, up to the next
// command.
std::vector<std::string> CommandOutputs(const std::string& output, const std::string& prefix) {
  std::vector<std::string> parts;
  for (size_t at = output.find("Command: " + prefix); at != std::string::npos;
       at = output.find("Command: " + prefix, at + 1)) {
    const size_t next = output.find("Command: ", at + 9);
    parts.push_back(output.substr(at, next == std::string::npos ? std::string::npos : next - at));
  }
  return parts;
}

class HostProgramRenderJobTest : public QuarnProgramTest<VantorTest> {
 protected:
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // quarn with the plug-ins, run in the test's folder.
  QuarnRun Run(const std::vector<std::string>& arguments) const { return Quarn(VANTOR_PLUGIN_FOLDER, arguments); }
};

// The command the example documents, run as it stands there: the
// radiosity render of the room completes and writes its picture.
TEST_F(HostProgramRenderJobTest, TheRoomExampleRendersAsItsCommentSays) {
  const std::string script = ReadText(ROOM_SCENE);
  const std::string marker = "#   quarn examples/room.qs -c \"";
  const size_t at = script.find(marker);
  ASSERT_NE(at, std::string::npos) << script;
  const size_t end = script.find('\n', at);
  // The commands between the outer quotes, their inner quotes unescaped.
  std::string commands = script.substr(at + marker.size(), end - at - marker.size());
  ASSERT_FALSE(commands.empty());
  ASSERT_EQ(commands.back(), '"');
  commands.pop_back();
  for (size_t q = commands.find("\\\""); q != std::string::npos; q = commands.find("\\\"", q + 1))
    commands.erase(q, 1);
  const QuarnRun run = Run({ROOM_SCENE, "-c", commands + " -_ScriptedUser _Log"});
  ASSERT_EQ(run.exit_code, 0) << commands << "\n" << run.output;
  EXPECT_FALSE(run.Has("failed.")) << run.output;
  EXPECT_TRUE(run.Has(kProcessed)) << run.output;
  const std::string png = ReadText(Path("room.png"));
  ASSERT_GT(png.size(), 8u) << run.output;
  EXPECT_EQ(png.compare(1, 3, "PNG"), 0);
}

// A rectangle of the room rendered into its view in radiosity mode
// without a solution: the job starts as for a window, so the solution is
// processed before the rectangle is drawn.
TEST_F(HostProgramRenderJobTest, ARectangleRenderedInRadiosityModeProcessesTheSolutionFirst) {
  const QuarnRun run = Run({ROOM_SCENE, "-c",
                            std::string(kPhotometric) +
                                "_VantorSetRadiosityMode _SetView View=Perspective Size=320,240 _Enter "
                                "_RenderWindow View=Perspective 80,60 240,180 -_ScriptedUser _Log "
                                "_RenderWindow View=Perspective 80,60 240,180 -_ScriptedUser _Log"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::vector<std::string> renders = CommandOutputs(run.output, "_RenderWindow");
  ASSERT_EQ(renders.size(), 2u) << run.output;
  for (const std::string& render : renders) EXPECT_TRUE(render.find("Rendering finished.") != std::string::npos);
  const std::vector<std::string> logs = CommandOutputs(run.output, "-_ScriptedUser");
  ASSERT_EQ(logs.size(), 2u) << run.output;
  EXPECT_EQ(Count(logs[0], kProcessed), 1) << run.output;
  // The first render took the scene's changes: the second draws on the
  // solution without asking or processing again.
  EXPECT_EQ(Count(logs[1], kProcessed), 0) << run.output;
  EXPECT_EQ(Count(logs[1], "Process radiosity solution?"), 0) << run.output;
}

// The "Statistics..." button of the radiosity dialog, over the solution a
// render made, shows the input faces under control 1189 and the four other
// numbers under theirs.
TEST_F(HostProgramRenderJobTest, TheRadiosityStatisticsShowTheInputFacesUnderTheirId) {
  const QuarnRun run = Run({ROOM_SCENE, "-c",
                            std::string(kPhotometric) +
                                "_VantorSetRadiosityMode -_VantorRenderTo _File \"" + Path("room.png") + "\" 80 60 _Yes "
                                "-_ScriptedUser _Dialog 176 Read=1189 Read=1188 Read=1185 Read=1187 Read=1186 Click=1 "
                                "_Enter -_ScriptedUser _Dialog 173 Click=1183 End=2 _Enter _VantorRadiosity"});
  ASSERT_TRUE(run.Has("Command: _VantorRadiosity")) << run.output;
  // Each control read shows one whole number.
  const auto value = [&](int id) {
    const std::string label = "Read " + std::to_string(id) + ":\n";
    const size_t at = run.Where(label);
    if (at == std::string::npos) return std::string("(not read)");
    const size_t from = at + label.size();
    return run.output.substr(from, run.output.find('\n', from) - from);
  };
  for (const int id : {1189, 1188, 1185, 1187, 1186}) {
    const std::string shown = value(id);
    EXPECT_FALSE(shown.empty()) << id << "\n" << run.output;
    EXPECT_EQ(shown.find_first_not_of("-0123456789"), std::string::npos) << id << " " << shown;
  }
  // The room's seven boxes of twelve triangles each are the input faces;
  // the total is the initial and the added receivers.
  EXPECT_EQ(value(1189), "84") << run.output;
  EXPECT_EQ(std::atoi(value(1186).c_str()), std::atoi(value(1185).c_str()) + std::atoi(value(1187).c_str()));
}

// A cut picture as a texture, an HDR image environment that is missing or
// cut short, and two objects with plant or RPC content: every render says
// once what it did without.
TEST_F(HostProgramRenderJobTest, EveryRenderTellsWhatItDidWithout) {
  // A PNG of 2 x 2 pixels cut inside its header and a Radiance picture cut
  // after three of its eight lines.
  Write("cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x02\0\0\0\x02\x08\x02\0\0\0", 29));
  std::string hdr = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 8 +X 8\n";
  for (int i = 0; i < 3; ++i) hdr += std::string("\x02\x02\x00\x08", 4) + "\x88\xC8\x88\x10\x88\x10\x88\x81";
  Write("short.hdr", hdr);
  Write("record.bin", "kept record bytes");

  struct Case {
    const char* what;
    const char* image;    // the HDR image environment's file
    std::string reason;   // what the render says of it
  };
  const Case cases[] = {
      {"an HDR image cut short", "short.hdr", "the picture claims 8 x 8 pixels, more than its 81 bytes can hold"},
      {"an HDR image that is missing", "gone.hdr", "the file was not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(Host().NewDocument(), nullptr);
    App().SetCurrentIndex(1);
    CVantorNamedEnvironmentTable* table = App().NamedEnvironmentTable();
    table->AddDefault(Photometric()->OxDoc());
    CVantorHDRI* hdri = table->GetCurrent() != nullptr ? table->GetCurrent()->GetHDRI() : nullptr;
    ASSERT_NE(hdri, nullptr);
    const std::wstring image = win32::ToWindowsPath(Path(c.image));
    hdri->SetFileName(image.c_str());
    hdri->SetEnabled(true);
    const std::string model = Path("notes.qmd");
    ASSERT_TRUE(Host().SaveDocument(win32::ToWindowsPath(model).c_str()));

    const std::string record = Path("record.bin");
    const QuarnRun run = Run(
        {"-c", "_Open \"" + model + "\" _Box Name=Crate 0,0,0 1,1,1 _SetObjectMaterial Texture=\"" + Path("cut.png") +
                   "\" Crate \"Crate\" _Box Name=Tree 2,0,0 3,1,1 _AttachUserData Tree " + kPlantClass + " \"" +
                   record + "\" _Box Name=Statue -2,0,0 -1,1,1 _AttachUserData Statue " + kRpcClass + " \"" + record +
                   "\" _SetView Camera=0,-8,3 Target=0,0,0 Size=80,60 _Enter " + kPhotometric +
                   "-_VantorRenderTo _File \"" + Path("a.png") + "\" 80 60 -_VantorRenderTo _File \"" + Path("b.png") +
                   "\" 80 60"});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::vector<std::string> renders = CommandOutputs(run.output, "-_VantorRenderTo");
    ASSERT_EQ(renders.size(), 2u) << run.output;
    for (const std::string& render : renders) {
      EXPECT_EQ(Count(render, "The picture \""), 2) << render;
      EXPECT_EQ(Count(render, "cut.png\" was not used: the file is cut short.\n"), 1) << render;
      EXPECT_EQ(Count(render, std::string(c.image) + "\" was not used: " + c.reason), 1) << render;
      // The two records are of a form this build keeps unread.
      EXPECT_EQ(Count(render, "2 objects with plant or RPC content were not rendered: \"Tree\" (its plant record "
                              "could not be read: it is damaged or of a newer version, and kept as stored); "
                              "\"Statue\" (its RPC record could not be read: it is damaged or of a newer version, "
                              "and kept as stored).\n"),
                1)
          << render;
      EXPECT_EQ(Count(render, "not rendered"), 1) << render;
    }
  }
}

// One session renders a scene, renders it again unchanged (the same
// picture), then renders after each kind of change in turn: an object's
// material, a moved object, a new light, another view. Each picture is the
// one a fresh session renders of the document as it then is.
TEST_F(HostProgramRenderJobTest, EachRenderShowsTheDocumentAsItIsThen) {
  const std::string scene =
      "_Units Meters _Plane Name=Floor -6,-6,0 6,6,0 _Sphere Name=Ball 0,0,1 1 "
      "_SetObjectMaterial Diffuse=200,40,40 Shine=40 Ball Red _PointLight Name=Lamp Watts=100 4,-4,6 "
      "_SetView View=Perspective Camera=6,-8,5 Target=0,0,1 Lens=35 Size=64,48 Projection=Perspective _Enter "
      "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" ";
  auto render = [&](const std::string& name) {
    return "-_VantorRenderTo _File \"" + Path(name) + "\" 64 48 ";
  };
  struct Change {
    const char* what;
    std::string commands;
  };
  const Change changes[] = {
      {"a material", "_SetObjectMaterial Diffuse=40,60,220 Shine=40 Ball Blue "},
      {"a moved object", "_Move Ball _Enter 0,0,0 -1.5,1,0 "},
      {"a new light", "_PointLight Name=Fill Watts=100 -5,-3,4 "},
      {"another view",
       "_SetView View=Perspective Camera=-7,-7,4 Target=0,0,1 Lens=35 Size=64,48 Projection=Perspective _Enter "},
  };
  std::string session = scene + render("first.png") + render("again.png");
  std::string state = scene;
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    session += changes[i].commands + render("session" + std::to_string(i) + ".png");
    state += changes[i].commands;
    const QuarnRun fresh = Run({"-c", state + render("fresh" + std::to_string(i) + ".png")});
    ASSERT_EQ(fresh.exit_code, 0) << fresh.output;
  }
  const QuarnRun run = Run({"-c", session});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(Differing("first.png", "again.png"), "0");
  std::string before = "first.png";
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(changes[i].what);
    const std::string after = "session" + std::to_string(i) + ".png";
    EXPECT_EQ(Differing(after, "fresh" + std::to_string(i) + ".png"), "0");
    EXPECT_NE(Differing(after, before), "0");
    before = after;
  }
}

}  // namespace
