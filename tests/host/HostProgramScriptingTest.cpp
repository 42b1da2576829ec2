// The automation root reached the way a script reaches it: quarn's
// PlugInObject command asks a Vantor plug-in for its object and calls
// members by name. A model with two named environments (the second made in
// the Environment page's tree) is listed, searched and counted through
// both plug-ins, and the about box answers; bad input fails its command,
// prints what went wrong and changes neither the model nor its
// environments.
#include <filesystem>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "HostTestSupport.h"

namespace {

namespace fs = std::filesystem;

class HostProgramScriptingTest : public InstalledProductTest<HeadlessTest> {
 protected:
  // A right click on a tree item answered with a menu item.
  static std::string Menu(const std::string& item, const std::string& choice) {
    return "-_ScriptedUser _Menu \"" + choice + "\" _Bar Vantor RightClick=100,\"Render Environments\\" + item +
           "\" _Enter ";
  }
  // A member of the root called through a plug-in.
  static std::string Root(const std::string& member, const std::string& plugin = "Vantor Raytrace 2.0") {
    return "_PlugInObject \"" + plugin + "\" " + member + " _Enter ";
  }

  // A box and a second environment, "Sunset", pasted from the first in the
  // Environment page's tree and renamed; saved as model.qmd.
  void MakeModel() const {
    const QuarnRun run = Run("_Units Meters _Box -1,-1,0 1,1,2 _SetCurrentRenderPlugIn \"Vantor Raytrace 2.0\" "
                             "-_VantorControlBar _Environment=_Visible _Enter " +
                             Menu("Unnamed", "Copy") + Menu("Unnamed", "Paste") +
                             "_Bar Vantor EditLabel=100,\"Sunset\" _Enter _SaveAs \"model.qmd\"");
    ASSERT_EQ(run.exit_code, 0) << run.output;
  }
};

TEST_F(HostProgramScriptingTest, AScriptListsFindsAndCountsTheEnvironmentsThroughEitherPlugIn) {
  MakeModel();
  const QuarnRun run = Run("_Open \"model.qmd\" " + Root("VantorNamedEnvironments") +
                           Root("VantorEnvironmentIndex \"SUNSET\"") + Root("VantorNamedEnvironmentCount") +
                           Root("VantorNamedEnvironmentCount False", "Vantor Photometric 2.0") +
                           Root("VantorCurrentNamedEnvironment") + Root("VantorNamedEnvironment 1.9") +
                           Root("vantornamedenvironment 0", "Vantor Photometric 2.0") +
                           "-_ScriptedUser _Dialog 100 Click=1 _Enter " + Root("AboutVantor"));
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const char* lines[] = {
      "VantorNamedEnvironments: {\"Unnamed\",\"Sunset\"}\n",
      "VantorEnvironmentIndex: 1\n",
      "VantorNamedEnvironmentCount: 2\n",
      "VantorNamedEnvironmentCount: 2\n",
      "VantorCurrentNamedEnvironment: 0\n",
      "VantorNamedEnvironment: \"Sunset\"\n",
      "vantornamedenvironment: \"Unnamed\"\n",
      "AboutVantor: True\n",
  };
  size_t from = 0;
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    const size_t at = run.output.find(line, from);
    ASSERT_NE(at, std::string::npos) << run.output;
    from = at + 1;
  }
}

TEST_F(HostProgramScriptingTest, BadInputFailsItsCommandAndChangesNothing) {
  MakeModel();
  // The model as a run that calls nothing saves it.
  ASSERT_EQ(Run("_Open \"model.qmd\" _SaveAs \"control.qmd\"").exit_code, 0);
  struct Case {
    std::string call;
    std::string printed;  // a line the call prints; empty: the host's own message
    bool fails;
  };
  const std::vector<Case> cases = {
      {Root("VantorNamedEnvironment \"1\""), "VantorNamedEnvironment: error 3\n", true},
      {Root("VantorNamedEnvironment 1e300"), "VantorNamedEnvironment: error 3\n", true},
      {Root("VantorNamedEnvironment {1,2}"), "VantorNamedEnvironment: error 3\n", true},
      {Root("VantorNamedEnvironmentCount \"yes\""), "VantorNamedEnvironmentCount: error 10\n", true},
      {Root("VantorGetEnvironment 99"), "VantorGetEnvironment: Null\n", false},
      {Root("VantorGetEnvironment -1"), "VantorGetEnvironment: Null\n", false},
      {Root("VantorNamedEnvironment 2"), "VantorNamedEnvironment: Null\n", false},
      {Root("VantorEnvironmentIndex \"\""), "VantorEnvironmentIndex: Null\n", false},
      {Root("VantorEnvironmentIndex \"Dusk\""), "VantorEnvironmentIndex: Null\n", false},
      {Root("VantorEnvironments"), "", true},   // no such member
      {Root("VantorNamedEnvironment 1 2"), "", true},
  };
  // All in one script: a failed command does not end it.
  std::string script = "_Open \"model.qmd\" ";
  for (const Case& c : cases) script += c.call;
  const QuarnRun run = Run(script + "_SaveAs \"after.qmd\"");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  size_t from = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // What the call printed: from its command's line to the next command's.
    const size_t begin = run.output.find("Command: _PlugInObject\n", from);
    ASSERT_NE(begin, std::string::npos) << run.output;
    const size_t end = run.output.find("Command: ", begin + 1);
    ASSERT_NE(end, std::string::npos) << run.output;
    const std::string printed = run.output.substr(begin, end - begin);
    from = end;
    if (!c.printed.empty()) EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    EXPECT_EQ(printed.find("PlugInObject failed.\n") != std::string::npos, c.fails) << printed;
  }
  // The model and its environments as they were, byte for byte.
  EXPECT_EQ(ReadBytes(Path("project/after.qmd")), ReadBytes(Path("project/control.qmd")));
}

}  // namespace
