// Script user actions: what a person does while a script runs, as opposed
// to commands.
#include <string>
#include <vector>

#include "QuarnTestSupport.h"

namespace {

std::vector<std::wstring> g_log;

// Asks for one string and logs it.
class AskCommand : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override { return LX_nil_uuid; }
  const wchar_t* EnglishName() const override { return L"AskOnce"; }
  result RunCommand(const CQuarnCommandContext&) override {
    CQuarnGetString get;
    if (get.GetString() != CQuarnGet::string) {
      g_log.push_back(L"ask:cancel");
      return cancel;
    }
    g_log.push_back(std::wstring(L"ask:") + get.String());
    return success;
  }
};

class QuarnScriptUserActionTest : public QuarnTest {
 protected:
  void SetUp() override {
    QuarnTest::SetUp();
    AllowScriptErrors();
    g_log.clear();
    App().RegisterCommand(&ask_);
    // Stands for a drop or a timer that starts a script while the action
    // runs.
    App().RegisterScriptUserAction(L"Act", [] {
      g_log.push_back(QuarnApp().InCommand() ? L"act:in command" : L"act");
      QuarnApp().RunScript(L"! _AskOnce", 0);
      return true;
    });
    App().RegisterScriptUserAction(L"Fumble", [] { return false; });
  }
  void TearDown() override {
    App().UnregisterCommand(&ask_);
    QuarnTest::TearDown();
  }
  AskCommand ask_;
};

TEST_F(QuarnScriptUserActionTest, ScriptStartedMeanwhileTakesInputAfterTheAction) {
  struct Case {
    const wchar_t* script;
    bool ok;
    std::vector<std::wstring> log;
  } const cases[] = {
      {L"_Act first", true, {L"act", L"ask:first"}},
      // A "!" before an action cancels nothing: no command runs.
      {L"! _act \"two words\"", true, {L"act", L"ask:two words"}},
      // Input the started command does not get ends it, not the action.
      {L"_Act", true, {L"act", L"ask:cancel"}},
      // Inside a command's input the action's word is plain input.
      {L"_AskOnce Act", true, {L"ask:Act"}},
      {L"_Fumble _AskOnce after", false, {L"ask:after"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    g_log.clear();
    App().ClearCommandHistory();
    EXPECT_EQ(App().RunScript(c.script, 0), c.ok);
    EXPECT_EQ(g_log, c.log);
  }
  EXPECT_TRUE(HistoryHas(L"Fumble failed."));
}

}  // namespace
