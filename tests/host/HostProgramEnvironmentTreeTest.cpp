// The Environment page's tree driven through quarn as a person would: the
// current environment copied and pasted, the copy renamed by editing its
// label, made current, its sun switched off and on through the setting
// menu, exported, the other environment deleted after the copy became
// current, the file imported back; the model saved and opened again by a
// second quarn, which shows both environments with their light domes.
#include <win32/paths.h>
#include <win32/unicode.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

namespace fs = std::filesystem;

class HostProgramEnvironmentTreeTest : public InstalledProductTest<HeadlessTest> {
 protected:
  // The named environments the tree showed at its first reading, one a
  // line.
  static std::string Environments(const QuarnRun& run) {
    const size_t tree = run.Where("Read 100:");
    if (tree == std::string::npos) return "(no reading)";
    std::string names;
    for (size_t at = run.output.find('\n', tree); at != std::string::npos; at = run.output.find('\n', at + 1)) {
      const size_t end = run.output.find('\n', at + 1);
      const std::string line = run.output.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
      if (line.compare(0, 2, "  ") != 0) break;
      if (line.size() > 4 && line.compare(0, 4, "    ") == 0 && line[4] != ' ') names += line.substr(4) + "\n";
    }
    return names;
  }

  // A right click on a tree item (under the root) answered with a menu item.
  static std::string Menu(const std::string& item, const std::string& choice) {
    const std::string path = item.empty() ? "Render Environments" : "Render Environments\\" + item;
    return "-_ScriptedUser _Menu \"" + choice + "\" _Bar Vantor RightClick=100,\"" + path + "\" _Enter ";
  }
};

TEST_F(HostProgramEnvironmentTreeTest, EnvironmentsAreCopiedRenamedExportedDeletedImportedAndSaved) {
  const QuarnRun first = Run(
      "_Units Meters _Box -1,-1,0 1,1,2 "
      "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
      "-_VantorControlBar _Environment=_Visible _Enter "
      "_Bar Vantor Read=100 _Enter " +
      Menu("Unnamed", "Copy") + Menu("Unnamed", "Paste") + "_Bar Vantor Read=100 _Enter " +
      "_Bar Vantor EditLabel=100,\"Sunset\" _Enter " + Menu("Sunset", "Active Environment") +
      // The setting menu offers the switch its state allows: each choice
      // below is only there when the one before switched the sun.
      // The sun starts off.
      Menu("Sunset\\Sun and Sky", "Enable") + Menu("Sunset\\Sun and Sky", "Disable") +
      "-_ScriptedUser _File \"sunset.vtenv\" " + Menu("Sunset", "Export...") +
      Menu("Unnamed", "Active Environment") + "-_ScriptedUser _MessageBox Yes " + Menu("Sunset", "Delete") +
      "_Bar Vantor Read=100 _Enter "
      "-_ScriptedUser _File \"sunset.vtenv\" " + Menu("", "Import...") +
      Menu("Sunset", "Active Environment") +
      "_Bar Vantor Read=100 _Enter "
      "_SaveAs \"tree.3dm\"");
  ASSERT_EQ(first.exit_code, 0) << first.output;
  EXPECT_TRUE(fs::exists(Path("project/sunset.vtenv"))) << first.output;
  EXPECT_TRUE(first.Has("Delete named environment \"Sunset\"?")) << first.output;
  EXPECT_FALSE(first.Has("Error reading environment file")) << first.output;

  // The tree as read at the start, after the paste, after the delete and
  // after the import.
  std::vector<std::string> reads;
  for (size_t at = first.Where("Read 100:"); at != std::string::npos;) {
    const size_t next = first.output.find("Read 100:", at + 1);
    reads.push_back(first.output.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  ASSERT_EQ(reads.size(), 4u) << first.output;
  EXPECT_NE(reads[0].find("    Unnamed\n"), std::string::npos) << reads[0];
  // The pasted environment is the one selected.
  EXPECT_NE(reads[1].find("    Copy of  Unnamed (selected)\n"), std::string::npos) << reads[1];
  EXPECT_EQ(reads[2].find("Sunset"), std::string::npos) << reads[2];
  for (const char* name : {"    Unnamed\n", "    Sunset (selected)\n"})
    EXPECT_NE(reads[3].find(name), std::string::npos) << reads[3];

  // The model opens on its first environment; the second is there with its
  // settings and its light dome, and both suns are still off (the menus
  // offer to switch them on).
  const QuarnRun second = Run(
      "_Open \"tree.3dm\" -_VantorControlBar _Environment=_Visible _Enter "
      "_Bar Vantor Read=100 _Enter " +
      Menu("Sunset\\Sun and Sky", "Enable") + Menu("Unnamed\\Sun and Sky", "Enable"));
  ASSERT_EQ(second.exit_code, 0) << second.output;
  const size_t tree = second.Where("Read 100:");
  ASSERT_NE(tree, std::string::npos) << second.output;
  const std::string shown = second.output.substr(tree);
  const size_t unnamed = shown.find("  Unnamed\n");
  const size_t sunset = shown.find("  Sunset\n");
  ASSERT_NE(unnamed, std::string::npos) << shown;
  ASSERT_NE(sunset, std::string::npos) << shown;
  EXPECT_LT(unnamed, sunset) << shown;
  for (const size_t at : {unnamed, sunset}) {
    EXPECT_NE(shown.find("Light Dome Manager", at), std::string::npos) << shown;
    EXPECT_NE(shown.find("      Default", at), std::string::npos) << shown;
  }
}

// Environment files that cannot be imported, each in a run of its own: the
// message names the file and says why (damaged, or of a newer version), the
// archive's own diagnostics stay off the command line, the tree keeps what
// it had and the run fails.
TEST_F(HostProgramEnvironmentTreeTest, ARefusedEnvironmentFileIsNamedWithItsReasonAndFailsTheRun) {
  const std::string open =
      "_SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" -_VantorControlBar _Environment=_Visible _Enter ";
  const QuarnRun exported = Run(open + "-_ScriptedUser _File \"good.vtenv\" " + Menu("Unnamed", "Export..."));
  ASSERT_EQ(exported.exit_code, 0) << exported.output;
  const std::vector<unsigned char> good = ReadBytes(Path("project/good.vtenv"));
  ASSERT_GT(good.size(), 40u);
  const auto patched = [&](size_t at, auto value) {
    std::vector<unsigned char> bytes = good;
    std::memcpy(&bytes[at], &value, sizeof value);
    return bytes;
  };
  std::vector<unsigned char> noise(good.size());
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<unsigned char>((i * 7919u + 13u) >> 3);
  const struct {
    const char* name;
    std::vector<unsigned char> bytes;
    const char* reason;
  } cases[] = {
      {"cut", std::vector<unsigned char>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)), "is damaged."},
      {"empty", {}, "is damaged."},
      {"noise", noise, "is damaged."},
      // The name's length, just after the 20-byte chunk header.
      {"hostile", patched(20, uint32_t{0x7FFFFFF0u}), "is damaged."},
      {"newer", patched(4, int64_t{2} << 32), "was written by a newer version."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = std::string(c.name) + ".vtenv";
    std::ofstream(Path("project/" + file), std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    const QuarnRun run = Run(open + "-_ScriptedUser _File \"" + file + "\" " + Menu("", "Import...") +
                             "_Bar Vantor Read=100 _Enter");
    EXPECT_NE(run.exit_code, 0) << run.output;
    EXPECT_TRUE(run.Has("Error reading environment file\n\"" + win32::ToUtf8(win32::ToWindowsPath(Path("project/" + file))) +
                        "\" " + c.reason))
        << run.output;
    EXPECT_FALSE(run.Has("LX_BinaryArchive")) << run.output;
    EXPECT_EQ(Environments(run), "Unnamed\n") << run.output;
  }
}

}  // namespace
