// The scripts a drop starts, and their deferral on the host's clock.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <win32/clock.h>

#include <string>
#include <vector>

#include "VantorTest.h"
#include "contentbrowser/DeferredDropScript.h"
#include "contentbrowser/LibraryClipRecord.h"

namespace {

// Runs without the product or any loaders, so a script can only reach the commands a test defines.
// Time moves only through Let, which makes the delays exact and keeps the tests from really
// waiting.
class DeferredDropScriptTest : public VantorTest {
 protected:
  std::vector<int> LoaderTypes() const override { return {}; }
  bool InstallsProduct() const override { return false; }

  static int Count(const std::wstring& text, const std::wstring& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
  // Moves the host's clock and lets the user-interface thread run.
  static void Let(DWORD ms) {
    Host().Wait(ms);
    Host().Wait(0);
  }
};

// Counts its runs and keeps the strings it was given.
class TakeDropped : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override { return LX_UUID{0x6D0B12A7, 1, 2, {3, 4, 5, 6, 7, 8, 9, 12}}; }
  const wchar_t* EnglishName() const override { return L"TestTakeDropped"; }
  // Asks for strings until the answer is something else, such as Enter, so one run takes any
  // number of arguments. The list is cleared at the start and holds the last run only, while runs
  // counts them all.
  result RunCommand(const CQuarnCommandContext&) override {
    ++runs;
    taken.clear();
    for (;;) {
      CQuarnGetString get;
      if (get.GetString() != CQuarnGet::string) return success;
      taken.push_back(get.String());
    }
  }
  int runs = 0;
  std::vector<std::wstring> taken;
};

TEST_F(DeferredDropScriptTest, EachDropStartsItsScript) {
  EXPECT_EQ(PlantDropScript().Str(), L"! -VantorPlant \"{119D9A1D-24BB-421a-B76B-C05306EB0AF0}\"");
  struct Row {
    int type;
    const wchar_t* script;
  };
  // An empty script means that the type starts nothing: two of the light types have none, and
  // neither do a material or the empty record.
  for (const Row& row : {Row{kClipDaylight, L"! VantorDayLight"}, Row{kClipGoniometricLight, L""},
                         Row{kClipLightDome, L""}, Row{kClipLinearLight, L"! _LinearLight"},
                         Row{kClipPointLight, L"! _PointLight"}, Row{kClipDirectionalLight, L"! _DirectionalLight"},
                         Row{kClipRectangularLight, L"! _RectangularLight"}, Row{kClipSpotlight, L"! _SpotLight"},
                         Row{kClipMaterial, L""}, Row{kClipEmpty, L""}})
    EXPECT_EQ(LightKindDropScript(row.type).Str(), row.script) << row.type;
  // The library suffix is dropped whatever its case, and in the next call from the item name too.
  // The RPC script below keeps its file's suffix.
  EXPECT_EQ(LightFixtureDropScript(L"C:\\Lib\\Lamps.LLIB", L"Desk\\Lamp1").Str(),
            L"_-VantorLightFixture \"C:\\Lib\\Lamps\" \"Desk\\Lamp1\"");
  EXPECT_EQ(LightFixtureDropScript(L"C:\\Lib\\Lamps.llib", L"Desk\\Lamp1.LLIB").Str(),
            L"_-VantorLightFixture \"C:\\Lib\\Lamps\" \"Desk\\Lamp1\"");
  EXPECT_EQ(RpcDropScript(L"C:\\Content\\Tree.rpc").Str(), L"_-VantorRpc \"C:\\Content\\Tree.rpc\"");
}

TEST_F(DeferredDropScriptTest, NamesTheHostMustNotSplitReachTheCommandWhole) {
  TakeDropped command;
  struct Row {
    const wchar_t* library;
    const wchar_t* item;
  };
  // Each row has something that could end or split an argument: quotes inside a name, a leading
  // double backslash, a line break, and a backslash right before the closing quote.
  for (const Row& row : {Row{L"C:\\Lib\\Wood \"old\".llib", L"Desk\\Lamp \"1\""},
                         Row{L"\\\\server\\share\\Lamps.llib", L"line\nbreak"}, Row{L"C:\\Lib\\", L"Desk\\"}}) {
    std::wstring script = LightFixtureDropScript(row.library, row.item).Str();
    // Only the command name is swapped, so the arguments reach the host quoted exactly as the drop
    // script wrote them, and the test command records what the host's parser made of them.
    script.replace(0, std::wstring(L"_-VantorLightFixture").size(), L"_TestTakeDropped");
    EXPECT_TRUE(Host().RunScript(script.c_str(), 0)) << History();
    std::wstring library = row.library;
    if (library.size() >= 5 && library.substr(library.size() - 5) == L".llib") library.resize(library.size() - 5);
    EXPECT_EQ(command.taken, (std::vector<std::wstring>{library, row.item}));
  }
}

TEST_F(DeferredDropScriptTest, TheScriptRunsOnceHalfASecondAfterTheDrop) {
  TakeDropped command;
  RunScriptDeferred(L"_TestTakeDropped first _Enter");
  EXPECT_EQ(command.runs, 0);
  // Checks both sides of the limit: nothing has run at 499 ms, and one more millisecond starts it.
  Let(499);
  EXPECT_EQ(command.runs, 0);
  Let(1);
  EXPECT_EQ(command.runs, 1);
  EXPECT_EQ(command.taken, (std::vector<std::wstring>{L"first"}));
  // Four more delays pass without a second run, so the timer does not repeat.
  Let(2000);
  EXPECT_EQ(command.runs, 1);
  EXPECT_TRUE(PendingDeferredScript->IsEmpty());
}

TEST_F(DeferredDropScriptTest, ASecondDropWithinTheDelayReplacesTheFirst) {
  TakeDropped command;
  RunScriptDeferred(L"_TestTakeDropped first _Enter");
  Let(300);
  // The second request restarts the delay. At 600 ms the first script would already have run at
  // 500, yet nothing has; the second runs at 300 + 500 = 800 ms, and the first never does.
  RunScriptDeferred(L"_TestTakeDropped second _Enter");
  Let(300);
  EXPECT_EQ(command.runs, 0);
  Let(200);
  EXPECT_EQ(command.runs, 1);
  EXPECT_EQ(command.taken, (std::vector<std::wstring>{L"second"}));
}

TEST_F(DeferredDropScriptTest, TwoPlantDropsHandTheSecondPlantToTheCommand) {
  CQuarnDoc* doc = Host().NewDocument();
  ASSERT_NE(doc, nullptr);
  CQuarnView* view = doc->ActiveView();
  ASSERT_NE(view, nullptr);
  // The library and name are kept aside for the command to fetch, as the script itself carries
  // only a fixed marker. Both drops therefore defer the same script, and the second overwrites the
  // stored plant.
  EXPECT_TRUE(StartPlantFromDrop(view, L"Trees\\Oak", L"C:\\Lib\\Trees"));
  EXPECT_TRUE(StartPlantFromDrop(view, L"Trees\\Birch", L"C:\\Lib\\Garden"));
  EXPECT_EQ(GetDroppedPlantLibrary().Str(), L"C:\\Lib\\Garden");
  EXPECT_EQ(GetDroppedPlantName().Str(), L"Trees\\Birch");
  EXPECT_EQ(GetDroppedPlantMarker().Str(), L"{119D9A1D-24BB-421a-B76B-C05306EB0AF0}");
  EXPECT_EQ(PendingDeferredScript->Str(), PlantDropScript().Str());

  // Nothing to hand over: no script, the last plant kept.
  EXPECT_FALSE(StartPlantFromDrop(view, L"", L"C:\\Lib\\Trees"));
  EXPECT_FALSE(StartPlantFromDrop(view, L"Trees\\Oak", L""));
  EXPECT_FALSE(StartPlantFromDrop(nullptr, L"Trees\\Oak", L"C:\\Lib\\Trees"));
  EXPECT_EQ(GetDroppedPlantName().Str(), L"Trees\\Birch");
  // Cancelling empties the pending script, so it cannot start once the clock moves on.
  CancelDeferredScript();
  EXPECT_TRUE(PendingDeferredScript->IsEmpty());
}

TEST_F(DeferredDropScriptTest, ACancelledScriptNeverRuns) {
  TakeDropped command;
  RunScriptDeferred(L"_TestTakeDropped first _Enter");
  CancelDeferredScript();
  // Twice the delay, so a timer that was still running would have fired.
  Let(1000);
  EXPECT_EQ(command.runs, 0);
}

}  // namespace
