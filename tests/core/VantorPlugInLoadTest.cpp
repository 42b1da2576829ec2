// Loading the render plug-ins: the shared toolkit made and initialised once,
// the process-wide drop targets, the SDK hand-over, the loading line, what a
// failed load skips, and the unload.
#include <QuarnSdk.h>
#include <VantorPostProcess.h>
#include <VantorSDK.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "VantorTest.h"
#include "contentbrowser/VantorContentListDropTarget.h"
#include "contentbrowser/VantorContentTabCOleDropTarget.h"
#include "contentbrowser/VantorOxDropTarget.h"
#include "contentbrowser/VantorRpcDropTarget.h"
#include "core/VantorVersion.h"
#include "render/VantorOxDoc.h"
#include "render/VantorToolkit.h"

namespace {

// "Loading <name> version 7/24/2008 4:16:23 PM" for the build's date and time.
std::wstring LoadingLine(const wchar_t* name) {
  return std::wstring(L"Loading ") + name + L" version " +
         std::wstring(MakeVersionText(1033, VantorBuildDateText(), VantorBuildTimeText())) + L"\n";
}

std::vector<std::string> DropTargetKinds() {
  std::vector<std::string> kinds;
  for (CQuarnDropTarget* target : QuarnApp().QuarnDropTargets()) {
    if (auto* list = dynamic_cast<CVantorContentListDropTarget*>(target))
      kinds.push_back(list->AcceptFlag() ? "list" : "library list");
    else if (dynamic_cast<CVantorRpcDropTarget*>(target))
      kinds.push_back("rpc");
    else if (dynamic_cast<CVantorContentTabCOleDropTarget*>(target))
      kinds.push_back("tab");
    else if (dynamic_cast<CVantorOxDropTarget*>(target))
      kinds.push_back("ox");
    else
      kinds.push_back("other");
  }
  return kinds;
}

const std::vector<std::string> kDropTargetOrder = {"rpc", "tab", "list", "library list", "ox"};

class VantorPlugInLoadOrderTest : public VantorTest, public ::testing::WithParamInterface<std::vector<int>> {
 protected:
  std::vector<int> LoaderTypes() const override { return GetParam(); }
};

// Plug-ins made and loaded by the test itself.
class VantorPlugInLoadTest : public VantorTest {
 protected:
  std::vector<int> LoaderTypes() const override { return {}; }
  bool InstallsProduct() const override { return false; }

  void Install() {
    MakeProductFolders(ProductFolder());
    SetPathsValue(HKEY_LOCAL_MACHINE, L"Support", ProductPath("Support"));
    SetPathsValue(HKEY_LOCAL_MACHINE, L"Bin", ProductPath("Bin"));
    SetPathsValue(HKEY_LOCAL_MACHINE, L"UNI", ProductPath("UNI"));
  }
  // Makes a plug-in of the type and has the host load it; answers whether
  // the host counts it as loaded (the plug-in made, in made).
  static bool Load(int type, CVantorPlugIn** made = nullptr) {
    EXPECT_EQ(InitVantorDLL(type), 1);
    CVantorPlugIn* plugin = App().PlugInAt(App().PlugInCount() - 1);
    if (made != nullptr) *made = plugin;
    Host().LoadRegisteredPlugIns();
    return plugin != nullptr && Host().IsPlugInLoaded(plugin);
  }
};

}  // namespace

TEST_P(VantorPlugInLoadOrderTest, ToolkitOnceDropTargetsOnceSdkAndLoadingLines) {
  CVantorToolkit* toolkit = App().Toolkit();
  ASSERT_NE(toolkit, nullptr);
  EXPECT_EQ(toolkit->IsInitialized(), 1);
  EXPECT_EQ(std::wstring(toolkit->Folder(0)), ProductPath("Support"));
  EXPECT_EQ(std::wstring(toolkit->Folder(2)), ProductPath("UNI"));
  EXPECT_STREQ(toolkit->EngineString(5003), L"London");
  EXPECT_EQ(toolkit->HeapGenerateExceptions(), 0);
  EXPECT_EQ(toolkit->ColorPicker(), &App().ColorPicker());
  for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) {
    EXPECT_TRUE(Host().IsPlugInLoaded(plugin));
    EXPECT_EQ(plugin->OxToolkit(), toolkit);
    EXPECT_TRUE(plugin->IsToolkitInitialized());
    EXPECT_TRUE(Host().IsEventWatcherRegistered(&plugin->EventWatcher()));
    EXPECT_TRUE(plugin->EventWatcher().IsEnabled());
  }
  EXPECT_EQ(DropTargetKinds(), kDropTargetOrder);
  EXPECT_EQ(GetInitializedVantorSDK(), &App().SDK());
  EXPECT_TRUE(App().ImageLists().IsLoaded());
  EXPECT_EQ(App().ControlBars().Count(), 1);   // the bar with every content kind
  EXPECT_EQ(LX_UuidCompare(CurrentVantorPlugInID(), App().PlugInAt(0)->PlugInID()), 0);
  // No registry value names a help file: the one beside the plug-in file.
  const std::wstring help = toolkit->HelpFileName();
  EXPECT_EQ(help.substr(help.size() - 11), L"\\Vantor.hlp");

  const std::wstring history = History();
  const size_t raytrace = history.find(LoadingLine(L"Vantor Raytrace 2.0")),
               photometric = history.find(LoadingLine(L"Vantor Photometric 2.0"));
  ASSERT_NE(raytrace, std::wstring::npos) << win32::ToUtf8(history);
  ASSERT_NE(photometric, std::wstring::npos);
  EXPECT_EQ(raytrace < photometric, GetParam().front() == 0);
  EXPECT_TRUE(Shown(headless::ShownKind::MessageBox).empty());
}

INSTANTIATE_TEST_SUITE_P(BothOrders, VantorPlugInLoadOrderTest,
                         ::testing::Values(std::vector<int>{0, 1}, std::vector<int>{1, 0}));

TEST_F(VantorPlugInLoadTest, SecondPlugInTakesTheToolkitOverWithoutInitialisingIt) {
  Install();
  ASSERT_TRUE(Load(1));
  CVantorToolkit* toolkit = App().Toolkit();
  ASSERT_NE(toolkit, nullptr);
  const std::wstring help = toolkit->HelpFileName();
  // A damaged string file would refuse a second initialisation.
  WriteStringFile(ProductFolder() + "/UNI/ox3.uni", "damaged");
  ASSERT_TRUE(Load(0));
  EXPECT_EQ(App().Toolkit(), toolkit);
  EXPECT_EQ(Raytrace()->OxToolkit(), toolkit);
  EXPECT_EQ(std::wstring(toolkit->HelpFileName()), help);   // set by the first load only
  EXPECT_EQ(DropTargetKinds(), kDropTargetOrder);
  // Loading the same plug-in object again does not initialise either.
  EXPECT_TRUE(Raytrace()->OnLoadPlugIn());
  EXPECT_FALSE(HistoryHas(L"unable to initialize"));
}

TEST_F(VantorPlugInLoadTest, HelpFileOfTheRegistryGoesToTheToolkit) {
  Install();
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Ostrel\\Vantor\\2.0", 0, nullptr, 0, KEY_WRITE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  const std::wstring help = ProductPath("Help\\Vantor.chm");
  RegSetValueExW(key, L"Default Help File", 0, REG_SZ, reinterpret_cast<const BYTE*>(help.c_str()),
                 static_cast<DWORD>((help.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  ASSERT_TRUE(Load(0));
  EXPECT_EQ(std::wstring(App().Toolkit()->HelpFileName()), help);
}

// Every failed base load prints the loading line and still copies the
// other plug-in's settings, but makes no drop targets, restores no bars and
// hands no SDK over.
TEST_F(VantorPlugInLoadTest, FailedBaseLoadSkipsWhatItMust) {
  struct Case {
    const char* name;
    std::function<void()> breakIt;
    const wchar_t* message;   // on the command line (and in the load error box when boxed)
    bool boxed;
  };
  const Case cases[] = {
      {"no registry paths", [] {},
       L"Unable to load plug-in \"Vantor Raytrace 2.0\", required registry entries are missing from registry key \n "
       L"Software\\Ostrel\\Vantor\\2.0\\Paths",
       true},
      {"a Bin file missing",
       [this] {
         Install();
         std::remove((ProductFolder() + "/Bin/Carvex.dll").c_str());
       },
       L"Registry entry points to an invalid directory.", true},
      {"the support folder missing",
       [this] {
         Install();
         SetPathsValue(HKEY_LOCAL_MACHINE, L"Support", ProductPath("Nowhere"));
       },
       L"Registry entry points to an invalid directory.", true},
      {"no UNI value",
       [this] {
         Install();
         HKEY key = nullptr;
         RegOpenKeyExW(HKEY_LOCAL_MACHINE, PathsKey(), 0, KEY_ALL_ACCESS, &key);
         RegDeleteValueW(key, L"UNI");
         RegCloseKey(key);
       },
       L"\"UNI\" registry entry is missing or not a string value\nLooked in the following places:", true},
      {"the toolkit cannot be made",
       [this] {
         Install();
         COx3Base::FailAllocation(1);
       },
       L"\"Vantor Raytrace 2.0\", was unable to create toolkit object\n", false},
      {"the toolkit cannot be initialised",
       [this] {
         Install();
         WriteStringFile(ProductFolder() + "/UNI/lumnote.uni", "OX3UNI 1\n1 no tab\n");
       },
       L"\"Vantor Raytrace 2.0\", was unable to initialize toolkit object\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win32::ResetRegistry();
    c.breakIt();
    CVantorPlugIn* raytrace = nullptr;
    EXPECT_FALSE(Load(0, &raytrace));
    ASSERT_NE(raytrace, nullptr);
    COx3Base::FailAllocation(0);
    EXPECT_TRUE(HistoryHas(c.message)) << win32::ToUtf8(History());
    EXPECT_TRUE(HistoryHas(LoadingLine(L"Vantor Raytrace 2.0")));
    EXPECT_EQ(Shown(headless::ShownKind::MessageBox).size(), c.boxed ? 1u : 0u);
    if (c.boxed) {
      EXPECT_EQ(Shown(headless::ShownKind::MessageBox)[0].caption, L"Vantor Load Error");
      EXPECT_NE(Shown(headless::ShownKind::MessageBox)[0].flags & MB_SYSTEMMODAL, 0u);
    }
    EXPECT_TRUE(Host().QuarnDropTargets().empty());
    EXPECT_EQ(App().ControlBars().Count(), 0);
    EXPECT_EQ(GetInitializedVantorSDK(), nullptr);
    EXPECT_FALSE(Host().IsEventWatcherRegistered(&raytrace->EventWatcher()));
    // Out of the plug-in list: no command or lookup takes it.
    EXPECT_EQ(App().PlugInCount(), 0);
    EXPECT_EQ(App().GetCurrentPlugIn(true), nullptr);
    App().ResetForTests();
    Host().ClearCommandHistory();
    headless::ScriptedUser::Reset();
  }
}

TEST_F(VantorPlugInLoadTest, AToolkitThatFailedToInitialiseFailsTheOtherPlugInToo) {
  Install();
  WriteStringFile(ProductFolder() + "/UNI/ox_city.uni", "not a string file");
  EXPECT_FALSE(Load(1));
  ASSERT_NE(App().Toolkit(), nullptr);   // made, kept by the application, not initialised
  EXPECT_EQ(App().Toolkit()->IsInitialized(), 0);
  EXPECT_FALSE(Load(0));
  EXPECT_TRUE(HistoryHas(L"\"Vantor Raytrace 2.0\", was unable to initialize toolkit object\n"));
  EXPECT_TRUE(Host().QuarnDropTargets().empty());
}

// Both plug-ins failing on the same folder: each failed load tells its own
// error, and a command that needs a plug-in finds none.
TEST_F(VantorPlugInLoadTest, EachFailedLoadShowsItsErrorAndLeavesNoPlugIn) {
  Install();
  std::remove((ProductFolder() + "/Bin/Carvex.dll").c_str());
  EXPECT_FALSE(Load(0));
  EXPECT_FALSE(Load(1));
  const auto boxes = Shown(headless::ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 2u);
  for (const auto& box : boxes) {
    EXPECT_EQ(box.caption, L"Vantor Load Error");
    EXPECT_EQ(box.text.rfind(L"Registry entry points to an invalid directory.", 0), 0u) << win32::ToUtf8(box.text);
  }
  EXPECT_EQ(App().PlugInCount(), 0);
  EXPECT_EQ(Raytrace(), nullptr);
  EXPECT_EQ(Photometric(), nullptr);
  Host().ClearCommandHistory();
  EXPECT_FALSE(Host().RunScript(L"_VantorHelp"));
  EXPECT_TRUE(HistoryHas(L"Unable to run command, \"Vantor\" is not the current render plug-in\n"))
      << win32::ToUtf8(History());
  // A plug-in that loads afterwards is the only one the lookups find.
  std::ofstream(ProductFolder() + "/Bin/Carvex.dll") << "engine resources\n";
  ASSERT_TRUE(Load(0));
  EXPECT_EQ(App().PlugInCount(), 1);
  EXPECT_TRUE(Host().IsPlugInLoaded(App().GetCurrentPlugIn(true)));
}

TEST_F(VantorPlugInLoadTest, LoadWithAnOpenDocumentMakesItsEngineDocument) {
  Install();
  CQuarnDoc* doc = Host().NewDocument();
  ASSERT_TRUE(Load(0));
  ASSERT_NE(Raytrace()->OxDoc(), nullptr);
  EXPECT_EQ(Raytrace()->OxDoc()->HostDoc(), doc);
  EXPECT_TRUE(Raytrace()->EventWatcher().IsGeometryDirty());
  EXPECT_TRUE(Raytrace()->EventWatcher().IsLightingDirty());
}

TEST_F(VantorPlugInLoadTest, UnloadLeavesNoWatcherAndTheFirstDestroyedTakesTheDropTargets) {
  Install();
  ASSERT_TRUE(Load(0));
  ASSERT_TRUE(Load(1));
  const CQuarnEventWatcher* raytrace = &Raytrace()->EventWatcher();
  const CQuarnEventWatcher* photometric = &Photometric()->EventWatcher();
  Host().UnloadPlugIns();
  EXPECT_EQ(App().PlugInCount(), 0);
  EXPECT_FALSE(Host().IsEventWatcherRegistered(raytrace));
  EXPECT_FALSE(Host().IsEventWatcherRegistered(photometric));
  EXPECT_TRUE(Host().QuarnDropTargets().empty());
  const CVantorPlugIn::DropTargets& targets = CVantorPlugIn::ProcessDropTargets();
  EXPECT_EQ(targets.rpc, nullptr);
  EXPECT_EQ(targets.ox, nullptr);
  // The host tells its watchers about documents after the unload: nothing
  // of the plug-ins is reached.
  Host().NewDocument();
  Host().CloseDocument();

  // A later load makes the drop targets again.
  ASSERT_TRUE(Load(0));
  EXPECT_EQ(DropTargetKinds(), kDropTargetOrder);
}
