// The scripted user's pointer run in-process: each step of a _Mouse stream
// reaches the waiting point getter with the button and the keys a person
// would hold, the button stays held from one stream to the next, and a
// stream a person could not give is refused whole.
#include <string>
#include <vector>

#include "../quarn/QuarnTestSupport.h"
#include "HostCommands.h"

namespace {

// What the getter saw of one move.
struct Seen {
  UINT flags = 0;
  bool shift = false, control = false, button = false;
  POINT cursor{};
};

// Asks for a point, picking at the press or (g_on_release) at the release,
// and records every move with the key state at that moment.
bool g_on_release = false;
std::vector<Seen> g_seen;
CQuarnGet::result g_result = CQuarnGet::no_result;
LX_3dPoint g_point;

class ProbeGetPoint : public CQuarnGetPoint {
 public:
  void OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point, const POINT* viewPoint) override {
    Seen s;
    s.flags = flags;
    s.shift = GetKeyState(VK_SHIFT) < 0;
    s.control = GetKeyState(VK_CONTROL) < 0;
    s.button = GetKeyState(VK_LBUTTON) < 0;
    GetCursorPos(&s.cursor);
    g_seen.push_back(s);
    CQuarnGetPoint::OnMouseMove(vp, flags, point, viewPoint);
  }
};

class ProbeCommand : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override { return LX_nil_uuid; }
  const wchar_t* EnglishName() const override { return L"Probe"; }
  result RunCommand(const CQuarnCommandContext&) override {
    ProbeGetPoint get;
    g_result = get.GetPoint(nullptr, g_on_release);
    g_point = get.Point();
    return g_result == CQuarnGet::point ? success : cancel;
  }
};

ProbeCommand g_probe;

bool Near(const LX_3dPoint& a, const LX_3dPoint& b) { return a.DistanceTo(b) < 1e-9; }

// The Top view is 240 x 240 pixels over x, y in -12..12: ten pixels a unit,
// the world origin at pixel (120, 120).
class HostMouseStreamTest : public QuarnTest {
 protected:
  void SetUp() override {
    QuarnTest::SetUp();
    quarnhost::AddHostCommands();
    ASSERT_NE(App().NewDocument(), nullptr);
    ASSERT_TRUE(Run(L"_SetView View=Top Size=240,240 Lens=1 _Enter"));
    g_on_release = false;
    g_seen.clear();
    g_result = CQuarnGet::no_result;
  }
  bool Run(const std::wstring& script) { return App().RunScript(script.c_str(), 0); }
  // Runs the probe with its stream(s).
  bool Probe(bool onRelease, const std::wstring& tail) {
    g_on_release = onRelease;
    g_seen.clear();
    g_result = CQuarnGet::no_result;
    return Run(L"_Probe " + tail);
  }
  static bool Held() { return GetKeyState(VK_LBUTTON) < 0; }
};

TEST_F(HostMouseStreamTest, StepsCarryTheButtonAndTheKeysAndTheButtonStaysHeldAcrossStreams) {
  // The press picks: a move, a move with Shift, a press with Ctrl.
  ASSERT_TRUE(Probe(false, L"-_ScriptedUser _Mouse View=Top Move 130,120 Shift+Move 140,120 Ctrl+Down 150,120"));
  EXPECT_EQ(g_result, CQuarnGet::point);
  EXPECT_TRUE(Near(g_point, {3, 0, 0}));
  struct Expected {
    UINT flags;
    bool shift, control, button;
  };
  auto check = [](const std::vector<Expected>& expected) {
    ASSERT_EQ(g_seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(g_seen[i].flags, expected[i].flags);
      EXPECT_EQ(g_seen[i].shift, expected[i].shift);
      EXPECT_EQ(g_seen[i].control, expected[i].control);
      EXPECT_EQ(g_seen[i].button, expected[i].button);
    }
  };
  check({{0, false, false, false}, {MK_SHIFT, true, false, false}, {MK_CONTROL, false, true, false}});
  // The keys went with their steps; the button stays held.
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  EXPECT_TRUE(Held());
  // The cursor went where the pointer did.
  POINT expected{150, 120};
  ASSERT_TRUE(ClientToScreen(App().ActiveView()->Window(), &expected));
  EXPECT_EQ(g_seen.back().cursor.x, expected.x);
  EXPECT_EQ(g_seen.back().cursor.y, expected.y);

  // The next getter, picking at the release, follows the held button in
  // a stream of its own and takes the release.
  ASSERT_TRUE(Probe(true, L"-_ScriptedUser _Mouse Move 160,120 Shift+Ctrl+Up 170,110"));
  EXPECT_TRUE(Near(g_point, {5, 1, 0}));
  check({{MK_LBUTTON, false, false, true}, {MK_LBUTTON | MK_SHIFT | MK_CONTROL, true, true, true}});
  EXPECT_FALSE(Held());

  // Picking at the release, a press changes nothing: the getter reads on.
  ASSERT_TRUE(Probe(true, L"-_ScriptedUser _Mouse Down 130,120 -_ScriptedUser _Mouse Move 140,120 Up 150,130"));
  EXPECT_TRUE(Near(g_point, {3, -1, 0}));
  ASSERT_TRUE(Probe(true, L"-_ScriptedUser _Mouse Click 140,100"));
  EXPECT_TRUE(Near(g_point, {2, 2, 0}));

  // A drag ended by ! leaves the button held; the next press lets it go
  // first and picks as usual.
  EXPECT_FALSE(Probe(true, L"-_ScriptedUser _Mouse Down 130,120 -_ScriptedUser _Mouse Move 140,120 !"));
  EXPECT_EQ(g_result, CQuarnGet::cancel);
  EXPECT_TRUE(Held());
  ASSERT_TRUE(Probe(false, L"-_ScriptedUser _Mouse Down 110,130"));
  EXPECT_TRUE(Near(g_point, {-1, -1, 0}));
  ASSERT_TRUE(Probe(true, L"-_ScriptedUser _Mouse Up 110,130"));
  EXPECT_FALSE(Held());
}

TEST_F(HostMouseStreamTest, AStreamAPersonCouldNotGiveIsRefusedWholeAndCancelsTheGetter) {
  struct Case {
    const wchar_t* script;
    bool getter;
    const wchar_t* message;
  };
  const Case cases[] = {
      {L"-_ScriptedUser _Mouse View=Top Move 130,120 Down", true,
       L"Mouse: Move, Click, Down and Up are followed by <x>,<y> in the view's pixels; the point is not picked."},
      {L"-_ScriptedUser _Mouse View=Top Move 130,120 Shift+Foo 1,2", true,
       L"Mouse: \"Shift+Foo\" is no step: the steps are Move, Click, Down and Up, each with Shift+ or Ctrl+ before it "
       L"if a key is held; the point is not picked."},
      {L"-_ScriptedUser _Mouse View=Top Move 130,120 Up 140,120", true,
       L"Mouse: Up releases the button, but it is not held (a Down comes first); the point is not picked."},
      {L"-_ScriptedUser _Mouse View=Top Shift+Down 130,120", false,
       L"Mouse: no command is asking for a point; the point is not picked."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << win32::ToUtf8(c.script));
    App().ClearCommandHistory();
    const bool ran = c.getter ? Probe(true, c.script) : Run(c.script);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(HistoryHas(c.message)) << win32::ToUtf8(History());
    // None of the stream happened: no move, no key, no button.
    EXPECT_TRUE(g_seen.empty());
    EXPECT_FALSE(Held());
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    if (c.getter) EXPECT_EQ(g_result, CQuarnGet::cancel);
  }
}

}  // namespace
