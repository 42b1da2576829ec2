// Plug-ins: registration, load and unload order, the current renderer,
// menus, and the profile sections of plug-ins and commands.
#include <memory>
#include <string>
#include <vector>

#include "QuarnTestSupport.h"

namespace {

// Follows plug-ins through registration, profile loading, loading, use and unloading by letting
// them write each host callback to g_calls. The log is shared by the plug-ins and the test command
// and is cleared in SetUp, so the order between different objects can be compared as well. The
// tests make their plug-ins first and then call LoadRegisteredPlugIns, because choosing a renderer
// or using plug-in menus needs them loaded.
std::vector<std::wstring> g_calls;

class RecordingPlugIn : public CQuarnRenderPlugIn {
 public:
  // The id is parsed from its text form. Passing false for loads makes OnLoadPlugIn report
  // failure.
  RecordingPlugIn(const wchar_t* name, const char* id, bool loads = true) : m_name(name), m_loads(loads) {
    LX_UuidFromString(id, m_id);
  }
  GUID PlugInID() const override { return m_id; }
  const wchar_t* PlugInName() const override { return m_name; }
  const wchar_t* PlugInVersion() const override { return L"2.0"; }
  void OnRegisterPlugIn(bool installed) override { Log(installed ? L"register:installed" : L"register"); }
  void LoadProfile(const wchar_t* section, CQuarnProfileContext& pc) override {
    // The value stays 0 when the section has no "Runs" entry, so the log tells a stored number
    // from a missing one.
    int runs = 0;
    pc.LoadProfileInt(section, L"Runs", &runs);
    Log(std::wstring(L"load-profile:") + section + L":" + std::to_wstring(runs));
  }
  bool OnLoadPlugIn() override {
    Log(L"load");
    return m_loads;
  }
  void SaveProfile(const wchar_t* section, CQuarnProfileContext& pc) override {
    Log(L"save-profile");
    pc.SaveProfileInt(section, L"Runs", 1);
    CQuarnRenderPlugIn::SaveProfile(section, pc);
  }
  void OnUnloadPlugIn() override {
    Log(QuarnApp().ActiveDoc() == nullptr ? L"unload:document closed" : L"unload:document open");
    // Must stay the last statement, since no member may be used after it. It is for plug-ins made
    // with new; one on the stack has to leave the flag off.
    if (m_delete_on_unload) delete this;
  }
  void OnSetCurrentRenderPlugIn(bool current) override { Log(current ? L"current" : L"not current"); }
  bool OnPlugInMenuCommand(UINT id) override {
    Log(L"menu:" + std::to_wstring(id));
    return true;
  }
  bool OnInitPlugInMenuPopups(HMENU, int) override {
    Log(L"init-popup");
    return true;
  }

  bool m_delete_on_unload = false;

 private:
  void Log(const std::wstring& what) { g_calls.push_back(std::wstring(m_name) + L" " + what); }
  // Only the pointer is kept, so the name must outlive the plug-in, as string literals do.
  const wchar_t* m_name;
  LX_UUID m_id{};
  bool m_loads;
};

// A plug-in that loads but is not derived from the render class, so a refusal to make it the
// renderer is due to its kind.
class GeneralPlugIn : public CQuarnPlugIn {
 public:
  GUID PlugInID() const override {
    LX_UUID id{};
    LX_UuidFromString("00000000-0000-0000-0000-00000000000C", id);
    return id;
  }
  const wchar_t* PlugInName() const override { return L"General"; }
  const wchar_t* PlugInVersion() const override { return L"1"; }
};

// The test only constructs this command and makes no registration call, yet the host still calls
// its profile methods.
class ProfileCommand : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override { return LX_nil_uuid; }
  const wchar_t* EnglishName() const override { return L"ProfileProbe"; }
  result RunCommand(const CQuarnCommandContext&) override { return success; }
  void LoadProfile(const wchar_t* section, CQuarnProfileContext&) override {
    g_calls.push_back(std::wstring(L"command load-profile:") + section);
  }
  void SaveProfile(const wchar_t* section, CQuarnProfileContext&) override {
    g_calls.push_back(std::wstring(L"command save-profile:") + section);
  }
};

constexpr char kA[] = "00000000-0000-0000-0000-00000000000A";
constexpr char kB[] = "00000000-0000-0000-0000-00000000000B";

class QuarnPlugInTest : public QuarnTest {
 protected:
  void SetUp() override {
    QuarnTest::SetUp();
    g_calls.clear();
  }
  static LX_UUID Id(const char* text) {
    LX_UUID id{};
    LX_UuidFromString(text, id);
    return id;
  }
};

TEST_F(QuarnPlugInTest, ProfileComesBeforeLoadAndIsSavedBeforeUnload) {
  // Stored before loading, so A's LoadProfile logs 3 while B, which has nothing stored, logs 0.
  App().ProfileContext().SaveProfileInt(L"Software\\Quarnel\\Quarn\\4.0\\Plug-Ins\\00000000-0000-0000-0000-00000000000A",
                                        L"Runs", 3);
  auto* a = new RecordingPlugIn(L"A", kA);
  a->m_delete_on_unload = true;   // as a plug-in that deletes itself in OnUnloadPlugIn
  RecordingPlugIn b(L"B", kB);
  ProfileCommand command;
  // A document is opened so that the unload entries mean something: "document closed" shows that
  // the host closed it before calling OnUnloadPlugIn.
  App().NewDocument();
  App().LoadRegisteredPlugIns();
  EXPECT_EQ(App().LoadedPlugIns(), (std::vector<CQuarnPlugIn*>{a, &b}));
  App().UnloadPlugIns();
  // A is registered, given its profile and loaded before B begins, and the command's profile
  // follows. On the way out the command saves first, then the plug-ins save in reverse order, and
  // the unloads start only after the last save.
  const std::vector<std::wstring> expected = {
      L"A register:installed",
      L"A load-profile:Software\\Quarnel\\Quarn\\4.0\\Plug-Ins\\00000000-0000-0000-0000-00000000000A:3",
      L"A load",
      L"B register:installed",
      L"B load-profile:Software\\Quarnel\\Quarn\\4.0\\Plug-Ins\\00000000-0000-0000-0000-00000000000B:0",
      L"B load",
      L"command load-profile:Commands\\ProfileProbe",
      L"command save-profile:Commands\\ProfileProbe",
      L"B save-profile",
      L"A save-profile",
      L"B unload:document closed",
      L"A unload:document closed",
  };
  EXPECT_EQ(g_calls, expected);
  // A deleted itself; the host no longer lists it.
  EXPECT_EQ(App().FindPlugIn(Id(kA)), nullptr);
  // B lives on the stack and still exists, so this checks the host's record and not the object's
  // life.
  EXPECT_FALSE(App().IsPlugInLoaded(&b));
  LX_wString name;
  EXPECT_TRUE(App().ProfileContext().LoadProfileString(
      L"Software\\Quarnel\\Quarn\\4.0\\Plug-Ins\\00000000-0000-0000-0000-00000000000B", L"Name", name));
  EXPECT_EQ(name, LX_wString(L"B"));
}

TEST_F(QuarnPlugInTest, APlugInThatFailsToLoadIsReportedAndNotUsed) {
  RecordingPlugIn failing(L"F", kA, false);
  App().LoadRegisteredPlugIns();
  EXPECT_FALSE(App().IsPlugInLoaded(&failing));
  EXPECT_TRUE(HistoryHas(L"The plug-in \"F\" failed to load."));
  EXPECT_FALSE(App().SetDefaultRenderApp(Id(kA)));
  // Emptied so that the second call has to add an entry if it tries the failed plug-in again.
  g_calls.clear();
  App().LoadRegisteredPlugIns();   // not tried again
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(QuarnPlugInTest, ChangingTheRendererTellsTheOldOneFirst) {
  RecordingPlugIn a(L"A", kA), b(L"B", kB);
  GeneralPlugIn general;
  App().LoadRegisteredPlugIns();
  g_calls.clear();
  EXPECT_TRUE(App().SetDefaultRenderApp(Id(kA)));
  EXPECT_TRUE(App().SetDefaultRenderApp(Id(kB)));
  EXPECT_TRUE(App().SetDefaultRenderApp(Id(kB)));   // already current: nothing happens
  EXPECT_FALSE(App().SetDefaultRenderApp(general.PlugInID()));   // not a renderer
  EXPECT_FALSE(App().SetDefaultRenderApp(LX_nil_uuid));
  // Three successful calls leave three entries: the first gives "A current", the second tells A
  // before B, and the repeated choice of B adds nothing.
  EXPECT_EQ(g_calls, (std::vector<std::wstring>{L"A current", L"A not current", L"B current"}));
  EXPECT_EQ(LX_UuidCompare(App().GetDefaultRenderApp(), Id(kB)), 0);
  EXPECT_EQ(App().CurrentRenderPlugIn(), &b);
}

TEST_F(QuarnPlugInTest, PlugInMenusJoinTheMenuBarAndGetTheirCommands) {
  RecordingPlugIn a(L"A", kA);
  App().LoadRegisteredPlugIns();
  HWND main = App().CreateMainWindow();
  ASSERT_NE(main, nullptr);
  ASSERT_NE(App().MainFrame(), nullptr);
  EXPECT_EQ(App().MainFrame()->GetSafeHwnd(), main);
  HMENU resource = CreateMenu();
  HMENU unused = CreatePopupMenu();
  HMENU popup = CreatePopupMenu();
  AppendMenuW(popup, MF_STRING, 32826, L"&Render...");
  AppendMenuW(resource, MF_POPUP, reinterpret_cast<UINT_PTR>(unused), L"Unused");
  AppendMenuW(resource, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"V&antor");
  // The position counts from zero within the resource menu, so 1 picks the "Vantor" pop-up and
  // leaves "Unused" out of the bar.
  ASSERT_TRUE(a.InsertPlugInMenuToQuarnMenu(resource, 1));
  HMENU bar = GetMenu(main);
  auto title = [&](int position) {
    wchar_t text[64] = {};
    GetMenuStringW(bar, static_cast<UINT>(position), text, 64, MF_BYPOSITION);
    return std::wstring(text);
  };
  ASSERT_EQ(GetMenuItemCount(bar), 3);
  EXPECT_EQ(title(1), L"V&antor");   // before Help
  EXPECT_EQ(title(2), L"&Help");
  // This message carries the pop-up's handle, by which the host can tell whose menu is opening.
  // The command message after it carries just the item id, 32826.
  SendMessageW(main, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 1);
  SendMessageW(main, WM_COMMAND, MAKEWPARAM(32826, 0), 0);
  EXPECT_EQ(g_calls.back(), L"A menu:32826");
  EXPECT_EQ(g_calls[g_calls.size() - 2], L"A init-popup");
  ASSERT_TRUE(a.RemovePlugInMenuFromQuarn(resource, 1));
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_TRUE(IsMenu(popup));   // the plug-in still owns it
  // Closing the main window leaves an inserted pop-up to its plug-in.
  ASSERT_TRUE(a.InsertPlugInMenuToQuarnMenu(resource, 1));
  // Windows destroys a window's menu together with its sub-menus, so the pop-up survives only if
  // it is taken off the bar first.
  DestroyWindow(main);
  EXPECT_EQ(App().MainWnd(), nullptr);
  EXPECT_TRUE(IsMenu(popup));
  // The pop-ups are still attached to the resource menu, so destroying that one frees them too.
  DestroyMenu(resource);
}

TEST_F(QuarnPlugInTest, PlugInFileIsTheLibraryOfItsClass) {
  RecordingPlugIn a(L"A", kA);
  LX_wString file, folder;
  ASSERT_TRUE(a.GetPlugInFileName(file));
  ASSERT_TRUE(a.GetPlugInFolder(folder));
  EXPECT_TRUE(CQuarnFileUtilities::FileExists(file));
  EXPECT_TRUE(CQuarnFileUtilities::DirExists(folder));
  EXPECT_EQ(file.Left(folder.Length()), folder);
  // The plug-in class is compiled into this test program, so the file found for it is the test's
  // own binary.
  EXPECT_NE(file.Find(L"QuarnPlugInTest"), -1);
}

}  // namespace
