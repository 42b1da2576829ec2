// The host's PlugInObject command run by quarn over the test plug-ins, the
// first of which has an automation object (a counter): arguments and
// results in the script's notation, objects kept and released, errors that
// fail the command, and plug-ins from more than one folder.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

class HostProgramPlugInObjectTest : public HeadlessTest {
 protected:
  QuarnRun Run(const std::vector<std::string>& commands, const std::string& home = "home") const {
    std::vector<std::string> all = {"--home", Home() + "/" + home, "--plugins", TEST_PLUGIN_FOLDER};
    for (const std::string& c : commands) {
      all.push_back("-c");
      all.push_back(c);
    }
    return RunQuarn(all);
  }
  static size_t Count(const std::string& output, const std::string& text) {
    size_t n = 0;
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++n;
    return n;
  }
};

const std::string kCounter = "_PlugInObject \"Test Render A\" ";

// Each argument reaches the object as the type its notation stands for,
// and comes back printed in the same notation.
TEST_F(HostProgramPlugInObjectTest, ArgumentsAndResultsInTheScriptsNotation) {
  struct Case {
    std::string argument;
    std::string type;  // as the counter's Describe names it
    std::string echo;  // as the host prints it back
  };
  const std::vector<Case> cases = {
      {"12", "I4", "12"},
      {"-2147483648", "I4", "-2147483648"},
      {"2147483648", "I8", "2147483648"},
      {"-9223372036854775808", "I8", "-9223372036854775808"},
      {"0.5", "R8", "0.5"},
      {"1e300", "R8", "1e+300"},
      {"-2.5E-3", "R8", "-0.0025"},
      {"True", "BOOL(-1)", "True"},
      {"false", "BOOL(0)", "False"},
      {"\"text\"", "BSTR", "\"text\""},
      {"\"12\"", "BSTR", "\"12\""},
      {"\"say \"\"hi\"\"\"", "BSTR", "\"say \"\"hi\"\"\""},
      {"\"\"", "BSTR", "\"\""},
      {"Null", "NULL", "Null"},
      {"{1,2.5,True}", "ARRAY1[0..2](I4 R8 BOOL(-1))", "{1,2.5,True}"},
      {"{}", "ARRAY1[0..-1]()", "{}"},
      {"{{1,2},Null,{}}", "ARRAY1[0..2](ARRAY1[0..1](I4 I4) NULL ARRAY1[0..-1]())", "{{1,2},Null,{}}"},
  };
  std::vector<std::string> commands;
  std::string all_arguments, all_types;
  for (const Case& c : cases) {
    commands.push_back(kCounter + "Describe " + c.argument + " _Enter");
    commands.push_back(kCounter + "Echo " + c.argument + " _Enter");
    all_arguments += " " + c.argument;
    all_types += (all_types.empty() ? "" : " ") + c.type;
  }
  // All at once, in order.
  commands.push_back(kCounter + "Describe" + all_arguments + " _Enter");
  commands.push_back(kCounter + "Echo _Enter");
  const QuarnRun run = Run(commands);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    std::string quoted_type = "\"" + c.type + "\"";
    EXPECT_TRUE(run.Has("Describe: " + quoted_type + "\n")) << run.output;
    EXPECT_TRUE(run.Has("Echo: " + c.echo + "\n")) << run.output;
  }
  EXPECT_TRUE(run.Has("Describe: \"" + all_types + "\"\n")) << run.output;
  EXPECT_TRUE(run.Has("Echo: Empty\n"));
}

// The plug-in is found by its name in any case or its id; members by
// their name in any case; omitted optional arguments take the member's
// default.
TEST_F(HostProgramPlugInObjectTest, TargetsAndMembersByName) {
  const QuarnRun run = Run({kCounter + "Add _Enter", "_PlugInObject \"test render a\" ADD 5 _Enter",
                            "_PlugInObject 3B5E1C20-9F47-4A6D-8E13-C2D70A4B9F61 count _Enter"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Add: 1\n")) << run.output;
  EXPECT_TRUE(run.Has("ADD: 6\n"));
  EXPECT_TRUE(run.Has("count: 6\n"));
  // The host let go of every reference it took.
  EXPECT_TRUE(run.Has("Counter 1 released\nTest Render A: 0 counters left\nTest Render A: unloaded")) << run.output;
}

// An object a member answers can be kept under a name and called by it
// until released; what is still kept goes before the plug-ins unload.
TEST_F(HostProgramPlugInObjectTest, ObjectsKeptAndReleased) {
  const QuarnRun run = Run({
      kCounter + "Child _Enter",  // not kept: released at once
      kCounter + "Child Keep=first _Enter",
      "_PlugInObject first Add 5 _Enter",
      "_PlugInObject FIRST Count _Enter",
      "_PlugInObject first Child Keep=second _Enter",
      "_PlugInObject Release=first",
      "_PlugInObject second Add 2 _Enter",
      kCounter + "Count _Enter",
  });
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.Has("Child: <object>\nCounter 2 released\n")) << run.output;
  EXPECT_TRUE(run.Has("Add: 5\n")) << run.output;
  EXPECT_TRUE(run.Has("Count: 5\n"));
  EXPECT_TRUE(run.Has("Counter 3 released\nPlugInObject: \"first\" released.\n")) << run.output;
  EXPECT_TRUE(run.Has("Add: 2\n")) << run.output;
  EXPECT_TRUE(run.Has("Count: 0\n"));
  // "second" was still kept: it goes first, then the plug-in's own.
  const size_t second = run.Where("Counter 4 released");
  ASSERT_NE(second, std::string::npos) << run.output;
  EXPECT_LT(second, run.Where("Counter 1 released\nTest Render A: 0 counters left\nTest Render A: unloaded"));
}

// Every error fails its command with a message and changes nothing; the
// script goes on and the run ends with a non-zero exit code.
TEST_F(HostProgramPlugInObjectTest, ErrorsFailTheCommand) {
  struct Case {
    std::string command;
    std::string message;
  };
  const std::vector<Case> cases = {
      {kCounter + "Fail 7 _Enter", "Fail: error 7\n"},
      {kCounter + "Fail _Enter", "Fail: error 42\n"},
      {kCounter + "Frobnicate _Enter", "\"Test Render A\" has no method or property \"Frobnicate\""},
      {"_PlugInObject Nobody Count _Enter", "no plug-in is loaded and no object kept under \"Nobody\""},
      {"_PlugInObject \"Test Render B\" Count _Enter", "the plug-in \"Test Render B\" has no object"},
      {kCounter + "Add abc _Enter", "abc is no argument"},
      {kCounter + "Add 1e999 _Enter", "1e999 is no argument"},
      {kCounter + "Add 99999999999999999999 _Enter", "99999999999999999999 is no argument"},
      {kCounter + "Add inf _Enter", "inf is no argument"},
      {kCounter + "Add {1,2 _Enter", "{1,2 is no argument"},
      {kCounter + "Add {1}} _Enter", "{1}} is no argument"},
      {kCounter + "Add 0.5 _Enter", "Add: an argument of the wrong type"},
      {kCounter + "Count 1 _Enter", "Count: too many arguments"},
      {kCounter + "_Enter", "no method or property was named"},
      {kCounter + "Count Keep=number _Enter", "Count answered no object to keep"},
      {kCounter + "Child Keep=kept _Enter", ""},  // succeeds: the name is then taken
      {kCounter + "Child Keep=KEPT _Enter", "an object is kept under \"KEPT\" already"},
      {kCounter + "Child Keep=\"Test Render B\" _Enter", "\"Test Render B\" names a plug-in"},
      {kCounter + "Child Keep= _Enter", "Keep= needs a name"},
      {"_PlugInObject Release=missing", "no object is kept under \"missing\""},
  };
  std::vector<std::string> commands;
  size_t failing = 0;
  for (const Case& c : cases) {
    commands.push_back(c.command);
    failing += c.message.empty() ? 0 : 1;
  }
  commands.push_back(kCounter + "Count _Enter");
  const QuarnRun run = Run(commands);
  EXPECT_EQ(run.exit_code, 1) << run.output;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    if (!c.message.empty()) EXPECT_TRUE(run.Has(c.message)) << run.output;
  }
  EXPECT_EQ(Count(run.output, "PlugInObject failed."), failing) << run.output;
  EXPECT_FALSE(run.Has("Unknown command")) << run.output;  // every command took its own words
  EXPECT_TRUE(run.Has("Count: 0\n"));                      // no failed Add added anything
  // A refused name is refused before the call: only the root and "kept"
  // were ever made.
  EXPECT_TRUE(run.Has("Test Render A: 0 counters left")) << run.output;
  EXPECT_EQ(Count(run.output, "Counter "), 2u) << run.output;
}

// Plug-ins come from every folder given, in order; the installer defaults
// come from the first.
TEST_F(HostProgramPlugInObjectTest, PlugInsFromSeveralFolders) {
  const std::string defaults = Home() + "/defaults";
  win32::MakeLinuxFolders(defaults);
  std::ofstream(defaults + "/d.qreg") << "QuarnInstallerDefaults 1\n[HKEY_LOCAL_MACHINE\\Software\\D]\n"
                                         "\"V\"=\"from-the-first-folder\"\n";
  auto registryHas = [&](const std::string& home, const char* text) {
    std::ifstream in(Home() + "/" + home + "/registry.txt");
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return all.find(text) != std::string::npos;
  };
  const QuarnRun first = RunQuarn({"--home", Home() + "/one", "--plugins", defaults, "--plugins", TEST_PLUGIN_FOLDER,
                                   "--plugins", TEST_TIMER_PLUGIN_FOLDER, "-c", "_ListPlugIns",
                                   "-c", kCounter + "Add 3 _Enter"});
  ASSERT_EQ(first.exit_code, 0) << first.output;
  const size_t a = first.Where("Test Render A  ");
  const size_t b = first.Where("Test Render B  ");
  const size_t timer = first.Where("Test Timer  ");
  ASSERT_NE(timer, std::string::npos) << first.output;
  EXPECT_LT(a, b);
  EXPECT_LT(b, timer);
  EXPECT_TRUE(first.Has("Add: 3\n"));
  EXPECT_TRUE(registryHas("one", "from-the-first-folder"));

  const QuarnRun second = RunQuarn({"--home", Home() + "/two", "--plugins", TEST_TIMER_PLUGIN_FOLDER, "--plugins",
                                    defaults, "-c", "_ListPlugIns"});
  ASSERT_EQ(second.exit_code, 0) << second.output;
  EXPECT_TRUE(second.Has("Test Timer  ")) << second.output;
  EXPECT_FALSE(registryHas("two", "from-the-first-folder"));
}

}  // namespace
