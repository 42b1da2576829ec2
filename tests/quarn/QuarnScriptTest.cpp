// The script runner: tokens, prefixes, cancel, options and the getters.
#include <string>
#include <vector>

#include "QuarnTestSupport.h"
#include "TestMeshes.h"

namespace {

// Runs script text through the application and checks how its tokens become commands, option
// choices and getter input. Small test commands ask for input and push their answers to one shared
// log, which a test joins with bars and compares with the expected text. The answer of the script
// call, the printed command history and the run's failure flag are checked beside it. The letters
// in g_asks and the text in g_started steer the commands, so a test must set them before it starts
// a script.
std::vector<std::wstring> g_log;
// Read from the start by each run of the probe and not used up: with "S", the script "_Probe a
// _Probe b" asks for one string in each of the two runs.
std::wstring g_asks;   // what the probe asks for, one letter per getter

// The bar is added once the result has text, so an empty first part leaves no leading bar.
std::wstring Join(const std::vector<std::wstring>& parts) {
  std::wstring out;
  for (const std::wstring& p : parts) out += (out.empty() ? L"" : L"|") + p;
  return out;
}

// %g drops trailing zeros and keeps six significant digits, so 4.0 is logged as 4 and 2.5 as 2.5.
// The expected logs are written in that form.
std::wstring Number(double v) {
  wchar_t buffer[64];
  swprintf(buffer, 64, L"%g", v);
  return buffer;
}

// Asks for the input the test names and logs every answer:
// S string, N number (0..100), I integer, P point, O options (Enter
// accepted), o options (Enter not accepted), B objects until Enter.
class ProbeCommand : public CQuarnCommand {
 public:
  // The commands in this file share the nil id, so the tests reach them by name.
  LX_UUID CommandId() const override { return LX_nil_uuid; }
  const wchar_t* EnglishName() const override { return L"Probe"; }
  // Asks one question per letter, in order. Only a cancel stops the loop: a chosen option or a
  // bare Enter counts as the answer to its letter, so "OS" reads an option and then a string. With
  // no letters the command succeeds without asking.
  result RunCommand(const CQuarnCommandContext& context) override {
    g_log.push_back(context.IsInteractive() ? L"style:interactive" : L"style:script");
    for (wchar_t kind : g_asks) {
      const CQuarnGet::result r = Ask(kind);
      if (r == CQuarnGet::cancel) return cancel;
    }
    return success;
  }

 private:
  // Holds the values that the getter changes through the pointers given in AddOptions. It must
  // therefore outlive the getter, which is why Ask declares it first.
  struct Options {
    bool flag = false;
    double size = 1.0;
    LX_Color tint;
  };

  static void AddOptions(CQuarnGet& g, Options& o) {
    // The toggle starts from o.flag, which is false, so naming the option without a value turns it
    // on: "_Flag" logs "option:Flag=On".
    g.AddCommandOptionToggle(CQuarnCommandOptionName(L"Flag"), CQuarnCommandOptionValue(L"Off"),
                             CQuarnCommandOptionValue(L"On"), o.flag, &o.flag);
    const CQuarnCommandOptionValue modes[3] = {CQuarnCommandOptionValue(L"Alpha"), CQuarnCommandOptionValue(L"Beta"),
                                               CQuarnCommandOptionValue(L"Gamma")};
    // The list starts at index 0, Alpha. No variable is bound to it, so the choice has to be read
    // back from the option itself.
    g.AddCommandOptionList(CQuarnCommandOptionName(L"Mode"), 3, modes, 0);
    // The last two arguments bound the value: "Size=4" is taken, while "Size=40" is refused and
    // cancels the command.
    g.AddCommandOptionNumber(CQuarnCommandOptionName(L"Size"), &o.size, nullptr, false, 0.0, 10.0);
    g.AddCommandOptionColor(CQuarnCommandOptionName(L"Tint"), &o.tint);
    // This option has no value. In "_Probe _Go=abc" the text after the equals sign is left as the
    // next input, so the letters "OS" log "option:Go" and then "string:abc".
    g.AddCommandOption(CQuarnCommandOptionName(L"Go"));
  }

  // Call this only when the getter has just returned the option result, because the option pointer
  // is used without a null check.
  static void LogOption(const CQuarnGet& g, const Options& o) {
    const CQuarnCommandOption* opt = g.Option();
    std::wstring text = std::wstring(L"option:") + opt->EnglishOptionName();
    switch (opt->m_type) {
      case CQuarnCommandOption::toggle_option: text += o.flag ? L"=On" : L"=Off"; break;
      case CQuarnCommandOption::list_option:
        // The current index picks from the values stored in the option: "_Mode=_Gamma" gives index
        // 2 and logs "option:Mode=Gamma".
        text += std::wstring(L"=") + opt->m_list_values[opt->m_list_option_current].EnglishValue();
        break;
      case CQuarnCommandOption::number_option: text += L"=" + Number(o.size); break;
      case CQuarnCommandOption::color_option:
        text += L"=" + Number(o.tint.Red()) + L"," + Number(o.tint.Green()) + L"," + Number(o.tint.Blue());
        break;
      // An option without a value, such as Go, is logged by its name alone.
      default: break;
    }
    g_log.push_back(text);
  }

  // Turns a getter's result into one log entry and hands the result back, so Ask can return it
  // directly. The callers build the value text before the result is looked at, so after a cancel,
  // an option or a bare Enter that text is dropped.
  static CQuarnGet::result Log(CQuarnGet& g, CQuarnGet::result r, const Options& o, const std::wstring& value) {
    if (r == CQuarnGet::option) LogOption(g, o);
    else if (r == CQuarnGet::cancel) g_log.push_back(L"cancel");
    else if (r == CQuarnGet::nothing) g_log.push_back(L"nothing");
    else g_log.push_back(value);
    return r;
  }

  // Each question gets fresh options, so a toggle switched on in one question is off again in the
  // next. The getter lives only inside its case, which is why logging happens there too.
  static CQuarnGet::result Ask(wchar_t kind) {
    Options o;
    switch (kind) {
      case L'S': {
        CQuarnGetString g;
        AddOptions(g, o);
        const auto r = g.GetString();
        return Log(g, r, o, std::wstring(L"string:") + g.String());
      }
      case L'N': {
        CQuarnGetNumber g;
        // Both ends of the range appear in the message for a refused number: 101 prints "a number
        // from 0 to 100 is expected" and cancels.
        g.SetLowerLimit(0.0);
        g.SetUpperLimit(100.0);
        const auto r = g.GetNumber();
        return Log(g, r, o, L"number:" + Number(g.Number()));
      }
      case L'I': {
        CQuarnGetInteger g;
        const auto r = g.GetInteger();
        // Integers share the "number:" label with the number getter. The input 3 logs "number:3",
        // while 3.5 is refused and cancels.
        return Log(g, r, o, L"number:" + Number(g.Integer()));
      }
      case L'P': {
        CQuarnGetPoint g;
        AddOptions(g, o);
        const auto r = g.GetPoint();
        // Two coordinates are enough, and z is then 0: "1,2" logs "point:1,2,0". Four coordinates
        // cancel.
        const LX_3dPoint p = g.Point();
        return Log(g, r, o, L"point:" + Number(p.x) + L"," + Number(p.y) + L"," + Number(p.z));
      }
      case L'O':
      case L'o': {
        CQuarnGetOption g;
        // The case of the letter decides whether a bare Enter is an answer: with 'O' it logs
        // "nothing", with 'o' it cancels the command.
        g.AcceptNothing(kind == L'O');
        AddOptions(g, o);
        const auto r = g.GetOption();
        // The value is empty because the option, cancel and nothing results each have an entry of
        // their own in Log.
        return Log(g, r, o, L"");
      }
      case L'B': {
        CQuarnGetObject g;
        g.EnablePreSelect(false);
        // At least one object is required, so Enter before the first one makes the command cancel.
        // After that, Enter ends the selection.
        const auto r = g.GetObjects(1, 0);
        std::wstring names = L"object:";
        // Logs the names stored on the objects, not the words typed: the input "box1" appears as
        // "Box1".
        for (int i = 0; i < g.ObjectCount(); ++i) names += (i ? L"," : L"") + std::wstring(g.Object(i).Object()->Name());
        return Log(g, r, o, names);
      }
    }
    // A letter without a case cancels the probe, so a mistyped letter in a test shows up as a
    // failed script.
    return CQuarnGet::cancel;
  }
};

// Reads a token, runs a menu script of its own, then reads again.
class NestCommand : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override { return LX_nil_uuid; }
  const wchar_t* EnglishName() const override { return L"Nest"; }
  // The inner script starts between the two questions, after the first getter has returned. Its
  // "!" is aimed at this command, whose second question then returns a cancel, logged as
  // "nest:cancel".
  result RunCommand(const CQuarnCommandContext&) override {
    for (int round = 0; round < 2; ++round) {
      CQuarnGetString g;
      if (g.GetString() != CQuarnGet::string) {
        g_log.push_back(L"nest:cancel");
        return cancel;
      }
      g_log.push_back(std::wstring(L"nest:") + g.String());
      // Only the first round starts a script. The inner probe takes its letters from g_asks, so a
      // test that uses this command has to set them as well.
      if (round == 0) QuarnApp().RunMenuScript(L"! _Probe inner");
    }
    return success;
  }
};

// Runs a menu script of its own and asks for nothing more.
class QuietNestCommand : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override { return LX_nil_uuid; }
  const wchar_t* EnglishName() const override { return L"QuietNest"; }
  // Like the nest command it starts a script that opens with "!", but it has no later question on
  // which a cancel could land, so it ends with success.
  result RunCommand(const CQuarnCommandContext&) override {
    QuarnApp().RunMenuScript(L"! _Probe inner");
    return success;
  }
};

// Fails without asking for anything.
class FailCommand : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override { return LX_nil_uuid; }
  const wchar_t* EnglishName() const override { return L"Fail"; }
  result RunCommand(const CQuarnCommandContext&) override { return failure; }
};

// Runs the script it is given as a menu item does, and succeeds whatever
// became of it.
std::wstring g_started;
class StartCommand : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override { return LX_nil_uuid; }
  const wchar_t* EnglishName() const override { return L"Start"; }
  result RunCommand(const CQuarnCommandContext&) override {
    // The text is read when the command runs, so a test sets g_started before it calls RunScript.
    QuarnApp().RunMenuScript(g_started.c_str());
    return success;
  }
};

// A transparent command: reads one text and logs it with whether a getter
// of the command it runs inside waits (the host's in-get pointer after its
// own getter has ended); the text "fail" makes it fail.
class PeekCommand : public CQuarnCommand {
 public:
  PeekCommand() : CQuarnCommand(1) {}
  LX_UUID CommandId() const override { return LX_nil_uuid; }
  const wchar_t* EnglishName() const override { return L"Peek"; }
  // Reads its text with a getter of its own, so the word after the command's name goes to it and
  // not to the getter it interrupts. Without a text it returns cancel and logs nothing.
  result RunCommand(const CQuarnCommandContext& context) override {
    CQuarnGetString g;
    if (g.GetString() != CQuarnGet::string) return cancel;
    // The document is tested first because there may be none. The getter above has returned by
    // now, so a pointer that is still set belongs to the command this one runs inside.
    const bool waiting = context.Document() != nullptr && context.Document()->InGet() != nullptr;
    g_log.push_back(std::wstring(L"peek:") + g.String() + (waiting ? L":waiting" : L""));
    return std::wstring(g.String()) == L"fail" ? failure : success;
  }
};

// Constructing a command puts it in the application's table, so these objects make the names known
// to scripts for as long as they live.
ProbeCommand g_probe;
PeekCommand g_peek;
NestCommand g_nest;
QuietNestCommand g_quietNest;
FailCommand g_fail;
StartCommand g_start;

class QuarnScriptTest : public QuarnTest {
 protected:
  // Empties the log and sets the letters before the script starts, and returns the script's own
  // answer. The command history is left alone, so a test that needs it empty must clear it first.
  bool Run(const std::wstring& script, const std::wstring& asks) {
    g_log.clear();
    g_asks = asks;
    return App().RunScript(script.c_str(), 0);
  }
};

// One row of the table: the script, the probe's letters, the log joined with bars and the answer
// expected from RunScript.
struct ScriptCase {
  const wchar_t* script;
  const wchar_t* asks;
  const wchar_t* log;
  bool ok;
  const wchar_t* history;   // text the command line must show, or null
};

TEST_F(QuarnScriptTest, ScriptsDriveTheGettersAsWritten) {
  // Quotes can open and close within one token. In "a\"b" c" the backslash is plain text, so the
  // second quote ends the first part; b follows unquoted and " c" adds a second quoted part,
  // giving a\b c. In "open"" x the doubled quote stands for one quote character, so the string
  // stays open and the whole script is refused before any command runs.
  const ScriptCase cases[] = {
      // Prefixes and styles
      {L"_Probe abc", L"S", L"style:interactive|string:abc", true, nullptr},
      {L"-_Probe abc", L"S", L"style:script|string:abc", true, nullptr},
      {L"_-Probe abc", L"S", L"style:script|string:abc", true, nullptr},
      {L"probe abc", L"S", L"style:interactive|string:abc", true, nullptr},
      // Quoting: inside quotes every character stands for itself, "" for a quote
      {L"_Probe \"two words \"\"q\"\" \\ end\"", L"S", L"style:interactive|string:two words \"q\" \\ end", true,
       nullptr},
      {L"_Probe \"\\\\srv\\share\\Lamps\"", L"S", L"style:interactive|string:\\\\srv\\share\\Lamps", true, nullptr},
      {L"_Probe \"C:\\Lib\\\" x", L"SS", L"style:interactive|string:C:\\Lib\\|string:x", true, nullptr},
      {L"_Probe \"a\\\"b\" c\"", L"S", L"style:interactive|string:a\\b c", true, nullptr},
      {L"_Probe \"\" \"\"\"\"", L"SS", L"style:interactive|string:|string:\"", true, nullptr},
      {L"_Probe \"say \"\"hi\"\" x\"", L"S", L"style:interactive|string:say \"hi\" x", true, nullptr},
      {L"_Probe \"_Enter\" \"!\"", L"SS", L"style:interactive|string:_Enter|string:!", true, nullptr},
      {L"_Probe \"open\"\" x", L"S", L"", false, L"Script error: a quoted string is not closed; nothing was run."},
      {L"_Probe Text=\"x y\"", L"S", L"style:interactive|string:Text=x y", true, nullptr},
      {L"_Probe \"_Flag\"", L"S", L"style:interactive|string:_Flag", true, nullptr},
      {L"_Probe \"C:\\models\\new.qmd\"", L"S", L"style:interactive|string:C:\\models\\new.qmd", true, nullptr},
      // Options
      {L"_Probe _Flag", L"O", L"style:interactive|option:Flag=On", true, nullptr},
      {L"_Probe Flag=_On", L"O", L"style:interactive|option:Flag=On", true, nullptr},
      {L"_Probe _Mode=_Gamma", L"O", L"style:interactive|option:Mode=Gamma", true, nullptr},
      {L"_Probe _Mode Beta", L"O", L"style:interactive|option:Mode=Beta", true, nullptr},
      {L"_Probe _Mode=Delta", L"O", L"style:interactive|cancel", false, L"not a value of the option Mode"},
      {L"_Probe Size=4", L"O", L"style:interactive|option:Size=4", true, nullptr},
      {L"_Probe Size=40", L"O", L"style:interactive|cancel", false, L"outside the range of the option Size"},
      {L"_Probe Tint=10,20,30", L"O", L"style:interactive|option:Tint=10,20,30", true, nullptr},
      {L"_Probe Tint=10,20", L"O", L"style:interactive|cancel", false, nullptr},
      {L"_Probe _Go=abc", L"OS", L"style:interactive|option:Go|string:abc", true, nullptr},
      {L"_Probe _Flag 1,2,3", L"PP", L"style:interactive|option:Flag=On|point:1,2,3", true, nullptr},
      // Enter and cancel
      {L"_Probe _Enter", L"O", L"style:interactive|nothing", true, nullptr},
      {L"_Probe Enter", L"o", L"style:interactive|cancel", false, nullptr},
      {L"_Probe ! _Probe b", L"S", L"style:interactive|cancel", false, L"Probe was cancelled.\n"},
      {L"_Probe", L"S", L"style:interactive|cancel", false, L"Probe was cancelled: the script gave it no more input."},
      {L"! _Probe a", L"S", L"style:interactive|string:a", true, nullptr},
      // Getters of each kind
      {L"_Probe 2.5", L"N", L"style:interactive|number:2.5", true, nullptr},
      {L"_Probe abc", L"N", L"style:interactive|cancel", false, L"Invalid input \"abc\": a number is expected."},
      {L"_Probe 101", L"N", L"style:interactive|cancel", false, L"101 is out of range: a number from 0 to 100 is expected.\n"},
      {L"_Probe 3", L"I", L"style:interactive|number:3", true, nullptr},
      {L"_Probe 3.5", L"I", L"style:interactive|cancel", false, nullptr},
      {L"_Probe 1,2,3", L"P", L"style:interactive|point:1,2,3", true, nullptr},
      {L"_Probe 1,2", L"P", L"style:interactive|point:1,2,0", true, nullptr},
      {L"_Probe 1,2,3,4", L"P", L"style:interactive|cancel", false, nullptr},
      // Several commands, unknown commands, bad scripts
      {L"_Probe a _Probe b", L"S", L"style:interactive|string:a|style:interactive|string:b", true, nullptr},
      {L"_Nope _Probe a", L"S", L"", false, L"Unknown command: _Nope"},
      {L"_Probe a \"_Probe\" b", L"S", L"style:interactive|string:a", false, L"Unknown command: \"_Probe\""},
      {L"_Probe \"open", L"S", L"", false, L"Script error: a quoted string is not closed; nothing was run."},
      {L"_Probe x _Probe", L"S", L"style:interactive|string:x|style:interactive|cancel", false, nullptr},
      // A failed command is named and the script goes on
      {L"_Fail _Probe a", L"S", L"style:interactive|string:a", false, L"Fail failed.\n"},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(win32::ToUtf8(c.script));
    // Several rows expect the same message, so text left from an earlier row could make a later
    // check pass.
    App().ClearCommandHistory();
    EXPECT_EQ(Run(c.script, c.asks), c.ok);
    EXPECT_EQ(Join(g_log), c.log);
    if (c.history != nullptr) {
      EXPECT_TRUE(HistoryHas(c.history)) << win32::ToUtf8(History());
    }
    // Holds for the failing rows too: a cancelled or refused script must leave no command running
    // for the next row.
    EXPECT_FALSE(App().InCommand());
  }
}

TEST_F(QuarnScriptTest, ObjectGetterTakesNamesIdsAndSelAll) {
  CQuarnDoc* doc = App().NewDocument();
  const LX_Mesh mesh = TriangleMesh();
  // The same attributes are renamed and passed again for the second mesh. The expected "Box1,Box2"
  // relies on the first object keeping the name it was added with.
  CQuarnObjectAttributes a;
  a.m_name = L"Box1";
  doc->AddMeshObject(mesh, &a);
  a.m_name = L"Box2";
  const CQuarnObject* box2 = doc->AddMeshObject(mesh, &a);
  const std::wstring id = LX_UuidToString(box2->ModelObjectId()).Array();

  // Names match without regard to case, and Enter is needed to end the selection.
  EXPECT_TRUE(Run(L"_Probe box1 Box2 _Enter", L"B"));
  EXPECT_EQ(Join(g_log), L"style:interactive|object:Box1,Box2");
  // An object can also be named by its id in braces, which are added here around the text of the
  // id.
  EXPECT_TRUE(Run(L"_Probe {" + id + L"} _Enter", L"B"));
  EXPECT_EQ(Join(g_log), L"style:interactive|object:Box2");
  EXPECT_TRUE(Run(L"_Probe _SelAll _Enter", L"B"));
  EXPECT_EQ(Join(g_log), L"style:interactive|object:Box1,Box2");
  EXPECT_FALSE(Run(L"_Probe Box3 _Enter", L"B"));
  EXPECT_EQ(Join(g_log), L"style:interactive|cancel");
  EXPECT_TRUE(HistoryHas(L"No object is named \"Box3\"."));
  // Enter before any object: the selection is not made.
  EXPECT_FALSE(Run(L"_Probe _Enter", L"B"));
}

TEST_F(QuarnScriptTest, LocalNamesNeedTheLanguageEnglishNamesAlwaysWork) {
  // Under this language id the bare name is no longer found, while the same name with an
  // underscore still runs.
  App().SetLanguageId(1036);
  EXPECT_FALSE(Run(L"Probe abc", L"S"));
  EXPECT_TRUE(HistoryHas(L"Unknown command: Probe"));
  EXPECT_TRUE(Run(L"_Probe abc", L"S"));
  EXPECT_EQ(Join(g_log), L"style:interactive|string:abc");
  EXPECT_TRUE(Run(L"\"[1036] Probe\" abc", L"S") == false);   // a quoted token is never a command
}

TEST_F(QuarnScriptTest, BangInAScriptStartedDuringACommandCancelsThatCommand) {
  g_log.clear();
  g_asks = L"S";
  // Nest takes "a" and starts the inner script, whose probe takes "inner". The second question is
  // then cancelled, so "b" never reaches the log and the outer script answers false.
  EXPECT_FALSE(App().RunScript(L"_Nest a b", 0));
  // The inner script's own command still got its input; the outer command's
  // next question was cancelled.
  EXPECT_EQ(Join(g_log), L"nest:a|style:interactive|string:inner|nest:cancel");
}

TEST_F(QuarnScriptTest, BangForACommandThatAsksNothingMoreEndsWithIt) {
  g_log.clear();
  g_asks = L"S";
  // The "!" from the inner script must not reach past the command that was running: the probe that
  // follows in the outer script still gets "after".
  EXPECT_TRUE(App().RunScript(L"_QuietNest _Probe after", 0));
  EXPECT_EQ(Join(g_log), L"style:interactive|string:inner|style:interactive|string:after");
}

// The starter of a script goes on as if all was well; the run keeps what
// failed in it, and each failure is told once.
TEST_F(QuarnScriptTest, AFailureInAStartedScriptFailsTheRun) {
  const struct {
    const wchar_t* started;
    bool failed;
    const wchar_t* told;
  } cases[] = {
      {L"! _Probe inner", false, nullptr},
      {L"! _Fail", true, L"Fail failed.\n"},
      {L"! _Missing", true, L"Unknown command: _Missing\n"},
      {L"! _Probe", true, L"Probe was cancelled: the script gave it no more input.\n"},
      {L"! _Probe \"unclosed", true, L"Script error: a quoted string is not closed; nothing was run.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(win32::ToUtf8(c.started));
    // Lowers the failure flag left by the case before. Otherwise a flag raised once would satisfy
    // each later case that expects a failure.
    App().ResetState();
    g_asks = L"S";
    g_started = c.started;
    // Start returns success whatever its script did, so the outer script answers true. Only
    // RunFailed shows that something inside went wrong.
    EXPECT_TRUE(App().RunScript(L"_Start", 0));
    EXPECT_EQ(App().RunFailed(), c.failed);
    if (c.told != nullptr) {
      const std::wstring history = History();
      const size_t at = history.find(c.told);
      EXPECT_NE(at, std::wstring::npos) << win32::ToUtf8(history);
      // Searching on from just after the first hit proves the message was printed once. If the
      // first search found nothing, npos + 1 wraps to 0 and the whole text is searched again, so
      // only the check above fails.
      EXPECT_EQ(history.find(c.told, at + 1), std::wstring::npos) << win32::ToUtf8(history);
    }
  }
  // Raises the flag directly, without a script, and then checks that ResetState lowers it.
  App().NoteRunFailure();
  EXPECT_TRUE(App().RunFailed());
  App().ResetState();
  EXPECT_FALSE(App().RunFailed());
}

TEST_F(QuarnScriptTest, ATransparentCommandRunsWhileAGetterWaits) {
  ASSERT_NE(App().NewDocument(), nullptr);
  // The two flags can differ. In "_Probe _Peek fail 4,5,6" Peek fails and marks the run as failed,
  // but the point getter reads on and gets 4,5,6, so the script itself answers true.
  struct Case {
    const wchar_t* script;
    const wchar_t* asks;
    bool ok;       // what the script answers
    bool failed;   // whether the run counts as failed
    const wchar_t* log;
  };
  const Case cases[] = {
      {L"_Probe _Peek one 1,2,3", L"P", true, false, L"style:interactive|peek:one:waiting|point:1,2,3"},
      {L"_Probe _Flag -_Peek two _Enter", L"OO", true, false,
       L"style:interactive|option:Flag=On|peek:two:waiting|nothing"},
      // A getter that takes any text takes the name as its text.
      {L"_Probe _Peek one", L"SS", true, false, L"style:interactive|string:_Peek|string:one"},
      // A failed or cancelled transparent command fails the run; the getter
      // reads on.
      {L"_Probe _Peek fail 4,5,6", L"P", true, true, L"style:interactive|peek:fail:waiting|point:4,5,6"},
      {L"_Probe _Peek", L"P", false, true, L"style:interactive|cancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    App().ResetState();
    // A document is made again after each reset, because Peek looks for the waiting getter through
    // it and the last check reads the active document.
    ASSERT_NE(App().NewDocument(), nullptr);
    EXPECT_EQ(Run(c.script, c.asks), c.ok);
    EXPECT_EQ(Join(g_log), c.log);
    EXPECT_EQ(App().RunFailed(), c.failed);
    // The in-get pointer must be cleared once the probe has ended, also when its getter was
    // cancelled.
    EXPECT_EQ(App().ActiveDoc()->InGet(), nullptr);
  }
}

TEST_F(QuarnScriptTest, ExecuteCommandRunsOneCommandWithItsInput) {
  g_log.clear();
  g_asks = L"S";
  // The answer is the command's own result, not a bool: success with input, cancel when the input
  // runs out, failure for an unknown name.
  EXPECT_EQ(App().ExecuteCommand(L"_Probe hello"), CQuarnCommand::success);
  EXPECT_EQ(Join(g_log), L"style:interactive|string:hello");
  EXPECT_EQ(App().ExecuteCommand(L"_Probe"), CQuarnCommand::cancel);
  EXPECT_EQ(App().ExecuteCommand(L"_Missing"), CQuarnCommand::failure);
  EXPECT_TRUE(HistoryHas(L"Unknown command: _Missing"));
}

TEST_F(QuarnScriptTest, ACarriageReturnStartsTheCommandLineAgain) {
  App().ClearCommandHistory();
  // The text goes in as an argument because it contains a percent sign, which would be read as a
  // format if it were passed as the format string.
  App().Print(L"%s", L"Step 00% done");
  App().Print(L"%s", L"\rStep 50% done");
  // The leading "\r" replaces the unfinished line, so "Step 50% done" is gone. The "\r" before
  // "\n" belongs to the line end and must not wipe "Step 99% done", which leaves two lines in the
  // history.
  App().Print(L"%s", L"\rStep 99% done\r\nnext\n");
  const std::vector<std::wstring> lines = App().CommandHistory();
  // Stops the test here when the count is wrong, since the next checks index into the lines.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], L"Step 99% done");
  EXPECT_EQ(lines[1], L"next");
}

TEST_F(QuarnScriptTest, CommandsLeaveTheTableWhenDestroyed) {
  {
    // The duplicate lives only in this block, so it has left the table before the count below is
    // taken.
    ProbeCommand local;   // same English name; the first one registered wins
    EXPECT_EQ(App().FindCommand(L"Probe"), &g_probe);
  }
  const int count = App().CommandCount();
  {
    NestCommand another;
    // A command whose name is already taken still gets an entry of its own, and its destructor
    // must remove just that one.
    EXPECT_EQ(App().CommandCount(), count + 1);
  }
  EXPECT_EQ(App().CommandCount(), count);
}

}  // namespace
