// The plug-in's settings in the host profile: the section it keeps for the
// host's, the application's values read once per process and written on
// every save, the content bars' layout written once, the host's toolbar
// layout on a first start, and damaged values reported and left alone.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "VantorTest.h"
#include "contentbrowser/ContentButtonTabCtrl.h"
#include "contentbrowser/VantorContentPage.h"
#include "contentbrowser/VantorContentTabManager.h"
#include "contentbrowser/VantorControlBar.h"
#include "core/VantorApp.h"
#include "core/VantorPlugIn.h"
#include "objects/TarskSettings.h"
#include "render/VantorToolkit.h"

namespace {

// What the host hands the plug-ins (their registry key) and what they make of it.
const wchar_t* const kHostSection = L"Software\\Ostrel\\Vantor\\2.0";
const std::wstring kSection = L"Plug-ins\\Vantor\\2.0";
const std::wstring kSound = kSection + L"\\RenderComplete";
const std::wstring kBars = kSection + L"\\Vantor ControlBars";

std::wstring BarKey(int index) {
  wchar_t key[32];
  swprintf(key, 32, L"\\Vantor ControlBar_%2.2d", index);
  return kBars + key;
}

std::wstring TabKey(int kind) {
  wchar_t key[32];
  swprintf(key, 32, L"\\Vantor tab_%3.3d", kind);
  return kBars + key;
}

CVantorControlBarSavePos SavePos(const LX_UUID& id, int mask, int active) {
  CVantorControlBarSavePos pos;
  pos.m_BarId = id;
  pos.m_nContentMask = mask;
  pos.m_nActivePage = active;
  return pos;
}

// The view mode of a kind's content list, -1 without one.
int ListMode(int kind) {
  CVantorControlBar* bar = VantorApp().ContentTabManager()->GetTab(kind).ControlBar();
  CVantorContentPage* page = bar != nullptr ? bar->TabCtrl().FindPage(kind) : nullptr;
  return page != nullptr ? page->List().GetViewMode() : -1;
}

// Every value the application takes from the profile, as text.
std::string SettingsText() {
  CVantorApp& app = VantorApp();
  const CVantorRenderCompleteSound& sound = app.RenderCompleteSound();
  std::ostringstream out;
  out << "new render page " << app.m_bUseNewRenderPage << ", bitmap caching " << app.m_nBitmapCaching
      << ", plant colour " << int(app.m_PlantPreviewColor[0]) << "/" << int(app.m_PlantPreviewColor[1]) << "/"
      << int(app.m_PlantPreviewColor[2]) << ", tarsk " << TarskGamma << " " << TarskAutoUpdate << ", sound "
      << sound.m_bEnabled << " " << sound.m_nMinimumRenderTime << " '" << win32::ToUtf8(sound.m_SoundFile.Array())
      << "', localized libraries " << app.m_bUseLocalizedLibraries << ", list modes";
  for (int kind : {1, 2, 4, 8}) out << " " << app.ContentTabManager()->GetTab(kind).m_nListMode;
  return out.str();
}

int Occurrences(const std::wstring& text, const std::wstring& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The plug-ins are made and loaded by each test, after it prepared the
// profile the host hands them.
class VantorProfileTest : public VantorTest {
 protected:
  std::vector<int> LoaderTypes() const override { return {}; }

  static CQuarnProfileContext& Profile() { return Host().ProfileContext(); }

  static void Start() {
    ASSERT_EQ(InitVantorDLL(0), 1);
    ASSERT_EQ(InitVantorDLL(1), 1);
    Host().LoadRegisteredPlugIns();
    ASSERT_TRUE(Host().IsPlugInLoaded(Raytrace()));
    ASSERT_TRUE(Host().IsPlugInLoaded(Photometric()));
  }
  // The host closes (saving the profiles into its profile store) and the
  // next process starts with the same profile and registry.
  static void Restart() {
    Host().UnloadPlugIns();
    App().ResetForTests();
    Host().ClearCommandHistory();
    Host().QuarnUiToolBarManager().ClearRequests();
    Start();
  }

  static void SetProductValue(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kHostSection, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
  }

  // Changes every value the application saves; answers the ids of the two
  // bars it leaves in place of the one the load made (plants and lights
  // with lights active, materials and environments with environments
  // active, their plants and environments lists in tiles and details).
  static std::pair<LX_UUID, LX_UUID> ChangeEverySetting() {
    CVantorApp& app = App();
    app.m_bUseNewRenderPage = false;
    app.Toolkit()->SetBitmapCachingOn(0);
    app.Toolkit()->SetPlantPreviewSkyColor(1, 2, 3);
    TarskGamma = 2.5;
    TarskAutoUpdate = false;
    app.RenderCompleteSound().m_bEnabled = true;
    app.RenderCompleteSound().m_nMinimumRenderTime = 12;
    app.RenderCompleteSound().m_SoundFile = L"bell.wav";
    while (app.ControlBars().Count() > 0) delete app.ControlBars()[0];
    app.m_ControlBarsToSave.Empty();
    CVantorControlBar* first = app.CreateControlBar(6);
    CVantorControlBar* second = app.CreateControlBar(9);
    EXPECT_TRUE(first != nullptr && second != nullptr);
    if (first == nullptr || second == nullptr) return {};
    first->TabCtrl().ActivatePage(4);
    second->TabCtrl().ActivatePage(8);
    first->TabCtrl().FindPage(2)->List().SetViewMode(1);
    second->TabCtrl().FindPage(8)->List().SetViewMode(4);
    return {first->BarId(), second->BarId()};
  }

  CQuarnProfileContext pc_;   // a profile of the test's own, outlives the plug-ins
};

}  // namespace

TEST(VantorProfileSection, RewrittenBelowPlugIns) {
  struct Case {
    const wchar_t* section;
    const wchar_t* rewritten;   // null: not usable
  };
  const Case cases[] = {
      {L"Software\\Ostrel\\Vantor\\2.0", L"Plug-ins\\Vantor\\2.0"},
      {L"Vantor", L"Plug-ins\\Vantor"},
      {L"SOFTWARE\\OSTREL\\Vantor", L"Plug-ins\\Vantor"},
      {L"A\\Ostrel\\B\\Ostrel\\C", L"Plug-ins\\B\\Ostrel\\C"},   // the first one only
      {L"Ostrel", L"Plug-ins\\Ostrel"},
      {L"OSTREL\\", nullptr},
      {L"Software\\Ostrel\\", nullptr},
      {L"", nullptr},
      {nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section != nullptr ? win32::ToUtf8(c.section) : "null");
    CString rewritten = L"old";
    EXPECT_EQ(CVantorPlugIn::RewriteProfileSection(c.section, rewritten), c.rewritten != nullptr);
    EXPECT_EQ(std::wstring(rewritten), c.rewritten != nullptr ? c.rewritten : L"");
  }
}

TEST_F(VantorProfileTest, AnUnusableSectionLeavesTheProfileAndTheSettingsAlone) {
  ASSERT_EQ(InitVantorDLL(0), 1);
  pc_.SaveProfileBool(L"Options", L"Use new render page", false);
  for (const wchar_t* section : {L"", L"OSTREL\\", L"Software\\Ostrel\\"}) {
    Raytrace()->LoadProfile(section, pc_);
    Raytrace()->SaveProfile(section, pc_);
  }
  EXPECT_EQ(Raytrace()->ProfileContext(), nullptr);
  EXPECT_TRUE(App().m_bUseNewRenderPage);
  EXPECT_EQ(pc_.ValueCount(), 1);

  Raytrace()->LoadProfile(L"Vantor", pc_);
  EXPECT_EQ(std::wstring(Raytrace()->ProfileSection()), L"Plug-ins\\Vantor");
  EXPECT_EQ(Raytrace()->ProfileContext(), &pc_);
  EXPECT_FALSE(App().m_bUseNewRenderPage);
}

TEST_F(VantorProfileTest, SettingsAreReadFromTheirEntriesOncePerProcess) {
  // With the toolkit made before the profile is read, and made by the load
  // afterwards (as the host does it): the plant colour reaches it both ways.
  for (bool toolkitFirst : {false, true}) {
    SCOPED_TRACE(toolkitFirst);
    Host().UnloadPlugIns();
    App().ResetForTests();
    CQuarnProfileContext& pc = Profile();
    pc.Empty();
    pc.SaveProfileBool(L"Options", L"Use new render page", false);
    pc.SaveProfileInt(L"Options", L"BitmapCachingOn", 0);
    pc.SaveProfileColor(kSection.c_str(), L"Plant preview background color", LX_Color(10, 20, 30));
    pc.SaveProfileDouble(kSection.c_str(), L"Tarsk Gamma Correction", 2.2);
    pc.SaveProfileBool(kSection.c_str(), L"Tarsk Auto Update", false);
    pc.SaveProfileBool(kSection.c_str(), L"Use Localized Libraries", false);
    pc.SaveProfileBool(kSound.c_str(), L"Enabled", true);
    pc.SaveProfileInt(kSound.c_str(), L"Minimum render time", 5);
    pc.SaveProfileString(kSound.c_str(), L"Sound file", L"ding.wav");
    pc.SaveProfileInt(TabKey(2).c_str(), L"list display mode", 2);
    pc.SaveProfileInt(TabKey(4).c_str(), L"list display mode", 7);   // not a mode
    // A saved bar: the lists take the saved modes, not the first start's.
    pc.SaveProfileInt(kBars.c_str(), L"Major version", 1);
    pc.SaveProfileInt(kBars.c_str(), L"Vantor ControlBar count", 1);
    pc.SaveProfileUuid(BarKey(0).c_str(), L"UUID", LX_CreateUuid());
    pc.SaveProfileInt(BarKey(0).c_str(), L"IncludeTabs", 15);
    if (toolkitFirst) App().InstallToolkit(new CVantorToolkit());
    Start();

    CVantorApp& app = App();
    EXPECT_FALSE(app.m_bUseNewRenderPage);
    EXPECT_EQ(app.m_nBitmapCaching, 0);
    // The member reaches the toolkit when the load makes it.
    if (!toolkitFirst) { EXPECT_EQ(app.Toolkit()->BitmapCachingOn(), 0); }
    const unsigned char* sky = app.Toolkit()->PlantPreviewSky();
    EXPECT_EQ((std::vector<int>{sky[0], sky[1], sky[2]}), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(TarskGamma, 2.2);
    EXPECT_FALSE(TarskAutoUpdate);
    EXPECT_FALSE(app.m_bUseLocalizedLibraries);
    EXPECT_TRUE(app.RenderCompleteSound().m_bEnabled);
    EXPECT_EQ(app.RenderCompleteSound().m_nMinimumRenderTime, 5);
    EXPECT_EQ(std::wstring(app.RenderCompleteSound().m_SoundFile), L"ding.wav");
    EXPECT_EQ(app.ContentTabManager()->GetTab(2).m_nListMode, 2);
    EXPECT_EQ(app.ContentTabManager()->GetTab(4).m_nListMode, 3);
    EXPECT_EQ(ListMode(2), 3);   // the library pages make no list window to take it
    EXPECT_EQ(std::wstring(Raytrace()->ProfileSection()), kSection);
    EXPECT_EQ(Photometric()->ProfileContext(), &pc);
  }

  // A later profile load of the same process reads nothing.
  Profile().SaveProfileBool(L"Options", L"Use new render page", true);
  Profile().SaveProfileDouble(kSection.c_str(), L"Tarsk Gamma Correction", 3.0);
  Raytrace()->LoadProfile(kHostSection, Profile());
  EXPECT_FALSE(App().m_bUseNewRenderPage);
  EXPECT_EQ(TarskGamma, 2.2);
}

TEST_F(VantorProfileTest, MissingValuesKeepTheDefaults) {
  Start();
  // Without a saved layout every content list window starts in
  // thumbnails; the library pages make none, so the kinds keep their mode.
  EXPECT_EQ(SettingsText(),
            "new render page 1, bitmap caching 1, plant colour 54/227/252, tarsk 1.5 1, sound 0 30000 '', localized "
            "libraries 1, list modes 3 3 3 3");
  const unsigned char* sky = App().Toolkit()->PlantPreviewSky();
  EXPECT_EQ((std::vector<int>{sky[0], sky[1], sky[2]}), (std::vector<int>{0x36, 0xE3, 0xFC}));
  EXPECT_EQ(App().Toolkit()->BitmapCachingOn(), 1);
  EXPECT_EQ(History().find(L"The profile value"), std::wstring::npos);
}

TEST_F(VantorProfileTest, DamagedValuesAreReportedAndIgnored) {
  Start();
  const std::string defaults = SettingsText();
  using Damage = std::function<void(CQuarnProfileContext&)>;
  struct Case {
    Damage damage;
    std::wstring report;
  };
  const std::wstring sound = kSound, section = kSection, bars = kBars;
  const Case cases[] = {
      {[](auto& pc) { pc.SaveProfileString(L"Options", L"Use new render page", L"yes"); },
       L"\"Use new render page\" in \"Options\" is not a yes or no value"},
      {[](auto& pc) { pc.SaveProfileDouble(L"Options", L"BitmapCachingOn", 0.5); },
       L"\"BitmapCachingOn\" in \"Options\" is not a whole number"},
      {[&](auto& pc) { pc.SaveProfileInt(section.c_str(), L"Plant preview background color", 255); },
       L"\"Plant preview background color\" in \"" + section + L"\" is not a colour"},
      {[&](auto& pc) { pc.SaveProfileString(section.c_str(), L"Tarsk Gamma Correction", L"bright"); },
       L"\"Tarsk Gamma Correction\" in \"" + section + L"\" is not a number"},
      {[&](auto& pc) { pc.SaveProfileDouble(section.c_str(), L"Tarsk Gamma Correction", 9.5); },
       L"\"Tarsk Gamma Correction\" in \"" + section + L"\" is outside 0.01 to 5"},
      {[&](auto& pc) { pc.SaveProfileDouble(section.c_str(), L"Tarsk Gamma Correction", 0.0); },
       L"\"Tarsk Gamma Correction\" in \"" + section + L"\" is outside 0.01 to 5"},
      {[&](auto& pc) { pc.SaveProfileDouble(section.c_str(), L"Tarsk Auto Update", 1.0); },
       L"\"Tarsk Auto Update\" in \"" + section + L"\" is not a yes or no value"},
      {[&](auto& pc) { pc.SaveProfileString(section.c_str(), L"Use Localized Libraries", L"no"); },
       L"\"Use Localized Libraries\" in \"" + section + L"\" is not a yes or no value"},
      {[&](auto& pc) { pc.SaveProfileString(sound.c_str(), L"Minimum render time", L"long"); },
       L"\"Minimum render time\" in \"" + sound + L"\" is not a whole number"},
      {[&](auto& pc) { pc.SaveProfileString(sound.c_str(), L"Sound file", std::wstring(300, L'x').c_str()); },
       L"\"Sound file\" in \"" + sound + L"\" is longer than 259 characters"},
      {[&](auto& pc) { pc.SaveProfileString(TabKey(1).c_str(), L"list display mode", L"list"); },
       L"\"list display mode\" in \"" + TabKey(1) + L"\" is not a whole number"},
      {[&](auto& pc) {
         pc.SaveProfileInt(bars.c_str(), L"Major version", 1);
         pc.SaveProfileInt(bars.c_str(), L"Vantor ControlBar count", 1);
         pc.SaveProfileInt(BarKey(0).c_str(), L"UUID", 7);
       },
       L"\"UUID\" in \"" + BarKey(0) + L"\" is not an id"},
      {[&](auto& pc) {
         pc.SaveProfileInt(bars.c_str(), L"Major version", 1);
         pc.SaveProfileInt(bars.c_str(), L"Vantor ControlBar count", 1000000);
       },
       L"\"Vantor ControlBar count\" in \"" + bars + L"\" counts 1000000 control bars; only the first 64 are read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::ToUtf8(c.report.c_str()));
    Host().UnloadPlugIns();
    App().ResetForTests();
    Host().ClearCommandHistory();
    Profile().Empty();
    c.damage(Profile());
    Start();
    EXPECT_EQ(Occurrences(History(), L"The profile value " + c.report + L"; it is ignored.\n"), 1)
        << win32::ToUtf8(History());
    EXPECT_EQ(SettingsText(), defaults);
    EXPECT_TRUE(Shown(headless::ShownKind::MessageBox).empty());
  }
}

TEST_F(VantorProfileTest, SaveWritesEveryValueAndTheLayoutOnlyTheFirstTime) {
  Start();
  const auto [first, second] = ChangeEverySetting();
  // A layout saved before, with more bars than now: it goes as a whole.
  pc_.SaveProfileInt(kBars.c_str(), L"Vantor ControlBar count", 6);
  pc_.SaveProfileInt(BarKey(5).c_str(), L"IncludeTabs", 2);

  // While the application does not save its settings only the host's values go.
  App().m_bSaveSettings = false;
  Raytrace()->SaveProfile(kHostSection, pc_);
  LX_wString name;
  EXPECT_TRUE(pc_.LoadProfileString(kSection.c_str(), L"Name", name));
  EXPECT_EQ(std::wstring(name), Raytrace()->PlugInName());
  EXPECT_FALSE(pc_.SectionExists(L"Options"));
  EXPECT_TRUE(pc_.SectionExists(BarKey(5).c_str()));
  EXPECT_TRUE(App().m_bControlBarsUnsaved);

  App().m_bSaveSettings = true;
  Raytrace()->SaveProfile(kHostSection, pc_);
  bool b = true;
  int i = -1;
  double d = 0;
  LX_Color color;
  LX_UUID id{};
  LX_wString text;
  EXPECT_TRUE(pc_.LoadProfileBool(L"Options", L"Use new render page", &b) && !b);
  EXPECT_TRUE(pc_.LoadProfileInt(L"Options", L"BitmapCachingOn", &i) && i == 0);
  EXPECT_TRUE(pc_.LoadProfileColor(kSection.c_str(), L"Plant preview background color", &color));
  EXPECT_EQ(color, LX_Color(1, 2, 3));
  EXPECT_TRUE(pc_.LoadProfileDouble(kSection.c_str(), L"Tarsk Gamma Correction", &d) && d == 2.5);
  EXPECT_TRUE(pc_.LoadProfileBool(kSection.c_str(), L"Tarsk Auto Update", &b) && !b);
  EXPECT_TRUE(pc_.LoadProfileBool(kSound.c_str(), L"Enabled", &b) && b);
  EXPECT_TRUE(pc_.LoadProfileInt(kSound.c_str(), L"Minimum render time", &i) && i == 12);
  EXPECT_TRUE(pc_.LoadProfileString(kSound.c_str(), L"Sound file", text));
  EXPECT_EQ(std::wstring(text), L"bell.wav");

  struct Entry {
    std::wstring section;
    const wchar_t* entry;
    int value;
  };
  const Entry ints[] = {
      {kBars, L"Major version", 1},        {kBars, L"Minor version", 0},   {kBars, L"Vantor ControlBar count", 2},
      {BarKey(0), L"IncludeTabs", 6},      {BarKey(0), L"Active page", 4}, {BarKey(1), L"IncludeTabs", 9},
      {BarKey(1), L"Active page", 8},      {TabKey(1), L"list display mode", 3},
      {TabKey(2), L"list display mode", 1}, {TabKey(4), L"list display mode", 3},
      {TabKey(8), L"list display mode", 4},
  };
  for (const Entry& e : ints) {
    SCOPED_TRACE(win32::ToUtf8((e.section + L" " + e.entry).c_str()));
    i = -1;
    EXPECT_TRUE(pc_.LoadProfileInt(e.section.c_str(), e.entry, &i));
    EXPECT_EQ(i, e.value);
  }
  EXPECT_TRUE(pc_.LoadProfileUuid(BarKey(0).c_str(), L"UUID", &id));
  EXPECT_EQ(LX_UuidCompare(id, first), 0);
  EXPECT_TRUE(pc_.LoadProfileUuid(BarKey(1).c_str(), L"UUID", &id));
  EXPECT_EQ(LX_UuidCompare(id, second), 0);
  EXPECT_FALSE(pc_.SectionExists(BarKey(5).c_str()));
  EXPECT_EQ(App().m_ControlBarsToSave.Count(), 0);

  // The second save of the process writes the values again, not the layout.
  App().m_ControlBarsToSave.Append(SavePos(LX_CreateUuid(), 2, 2));
  App().m_bUseNewRenderPage = true;
  Photometric()->SaveProfile(kHostSection, pc_);
  EXPECT_TRUE(pc_.LoadProfileBool(L"Options", L"Use new render page", &b) && b);
  EXPECT_TRUE(pc_.LoadProfileInt(kBars.c_str(), L"Vantor ControlBar count", &i) && i == 2);
  EXPECT_FALSE(pc_.SectionExists(BarKey(2).c_str()));
  EXPECT_EQ(App().m_ControlBarsToSave.Count(), 1);
}

TEST_F(VantorProfileTest, WhatOneProcessSavesTheNextOneRestores) {
  Start();
  const auto [first, second] = ChangeEverySetting();
  Restart();

  EXPECT_EQ(SettingsText(),
            "new render page 0, bitmap caching 0, plant colour 1/2/3, tarsk 2.5 0, sound 1 12 'bell.wav', localized "
            "libraries 1, list modes 3 1 3 4");
  const unsigned char* sky = App().Toolkit()->PlantPreviewSky();
  EXPECT_EQ((std::vector<int>{sky[0], sky[1], sky[2]}), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(App().Toolkit()->BitmapCachingOn(), 0);
  // The bars come back with their ids, kinds and active pages, and the
  // lists in their modes; the host's toolbar layout is not read.
  ASSERT_EQ(App().ControlBars().Count(), 2);
  const std::pair<LX_UUID, CVantorControlBarSavePos> expected[] = {{first, SavePos(first, 6, 4)},
                                                                    {second, SavePos(second, 9, 8)}};
  for (int n = 0; n < 2; ++n) {
    CVantorControlBarSavePos pos;
    GetControlBarSavePos(pos, App().ControlBars()[n]);
    EXPECT_EQ(LX_UuidCompare(pos.m_BarId, expected[n].first), 0);
    EXPECT_EQ(pos.m_nContentMask, expected[n].second.m_nContentMask);
    EXPECT_EQ(pos.m_nActivePage, expected[n].second.m_nActivePage);
  }
  // Both plug-ins load; the second load restores no bar and must leave the
  // lists as the first load set them.
  // (The library pages make no list windows: the lists keep their own mode.)
  EXPECT_EQ((std::vector<int>{ListMode(1), ListMode(2), ListMode(4), ListMode(8)}),
            (std::vector<int>{3, 3, 3, 3}));
  EXPECT_TRUE(Host().QuarnUiToolBarManager().Requests().empty());
}

TEST_F(VantorProfileTest, AFirstStartReadsTheInstalledToolbarLayout) {
  const std::string layoutFile = Home() + "/Default.tb";
  { std::ofstream(layoutFile) << "toolbars\n"; }
  const std::wstring layout = win32::ToWindowsPath(layoutFile);
  struct Case {
    const char* name;
    DWORD type;            // of "Default Toolbar Layout"; 0: no value
    int savedMajor;        // "Major version" in the profile; -1: no layout saved
    bool read;
  };
  const Case cases[] = {
      {"first start", REG_SZ, -1, true},
      {"layout of version 0", REG_SZ, 0, true},
      {"saved layout without bars", REG_SZ, 1, false},
      {"value not a string", REG_DWORD, -1, false},
      {"no value", 0, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host().UnloadPlugIns();
    App().ResetForTests();
    Profile().Empty();
    Host().QuarnUiToolBarManager().ClearRequests();
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kHostSection, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
      RegDeleteValueW(key, L"Default Toolbar Layout");
      RegCloseKey(key);
    }
    if (c.type == REG_SZ)
      SetProductValue(L"Default Toolbar Layout", REG_SZ, layout.c_str(),
                      static_cast<DWORD>((layout.size() + 1) * sizeof(wchar_t)));
    const DWORD number = 5;
    if (c.type == REG_DWORD) SetProductValue(L"Default Toolbar Layout", REG_DWORD, &number, sizeof number);
    if (c.savedMajor >= 0) Profile().SaveProfileInt(kBars.c_str(), L"Major version", c.savedMajor);
    Start();

    const auto& requests = Host().QuarnUiToolBarManager().Requests();
    ASSERT_EQ(requests.size(), c.read ? 1u : 0u);
    if (!c.read) continue;
    EXPECT_EQ(requests[0].file, layout);
    EXPECT_TRUE(requests[0].make_default);
    EXPECT_FALSE(requests[0].merge);
    EXPECT_TRUE(requests[0].show);
    EXPECT_TRUE(requests[0].read);
  }
}

TEST_F(VantorProfileTest, UsingLocalizedLibrariesIsSavedInTheActiveSection) {
  Start();
  bool saved = false;
  // The first load stored what it read (nothing: the default).
  EXPECT_TRUE(Profile().LoadProfileBool(kSection.c_str(), L"Use Localized Libraries", &saved) && saved);
  EXPECT_TRUE(App().SetUseLocalizedLibraries(false));
  EXPECT_FALSE(App().m_bUseLocalizedLibraries);
  EXPECT_TRUE(Profile().LoadProfileBool(kSection.c_str(), L"Use Localized Libraries", &saved) && !saved);
  EXPECT_FALSE(App().SetUseLocalizedLibraries(true));
  EXPECT_TRUE(Profile().LoadProfileBool(kSection.c_str(), L"Use Localized Libraries", &saved) && saved);
}
