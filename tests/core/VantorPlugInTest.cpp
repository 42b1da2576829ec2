// The render plug-in object: its version text and version resource, the
// build date read back from its file, the render method it gives new
// engine documents, becoming and stopping being the current renderer, and
// the pages it hands the host's dialogs.
#include <QuarnSdk.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "core/VantorVersion.h"
#include "decals/VantorDecalsPage.h"
#include "render/VantorOxDoc.h"
#include "settings/VantorObjProperties.h"
#include "settings/VantorOptionsPage.h"
#include "settings/VantorOptionsRenderPage.h"
#include "settings/VantorRenderPage1.h"
#include "settings/VtObjectPropPage.h"

namespace {

using VantorPlugInTest = VantorTest;

// A plug-in of the test program: its file has no version resource.
class TestProgramPlugIn : public CQuarnPlugIn {
 public:
  GUID PlugInID() const override { return LX_UUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}}; }
  const wchar_t* PlugInName() const override { return L"Test"; }
  const wchar_t* PlugInVersion() const override { return L"1"; }
};

// Reads the main window's menu bar afresh on each call, in bar order, so a test can take the
// titles before and after a step and compare them.
std::vector<std::wstring> MenuBarTitles() {
  std::vector<std::wstring> titles;
  HMENU bar = GetMenu(QuarnApp().MainWnd());
  for (int i = 0; i < GetMenuItemCount(bar); ++i) {
    wchar_t text[64] = {};
    // MF_BYPOSITION is needed because an entry that opens a popup has no command id to look it up
    // by. The 64 counts the terminating null, so a title is cut after 63 characters.
    GetMenuStringW(bar, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
    titles.push_back(text);
  }
  return titles;
}

// Compares the text itself, since one side is a std::wstring. The match is exact, so the title
// must be given with the ampersand that marks its shortcut letter. Each comparison adds 0 or 1.
int CountOf(const std::vector<std::wstring>& titles, const wchar_t* title) {
  int n = 0;
  for (const std::wstring& t : titles) n += t == title;
  return n;
}

}  // namespace

// The inputs have the form of the compiler's __DATE__ and __TIME__: an English month abbreviation,
// a one-digit day padded with a blank, and a 24-hour time. The locale decides the order, the
// separators, the padding and the clock: 00:05:09 stays as it is for 2057 and becomes 12:05:09 AM
// for 1033.
TEST(VantorPlugInVersion, DateAndTimeFollowTheLocaleTable) {
  struct Case {
    int locale;
    const wchar_t* date;
    const wchar_t* time;
    const wchar_t* text;
  };
  // The date and the time fail separately. An unreadable date leaves an empty text in front of the
  // blank and the time still follows; when both are refused only the blank between them remains.
  const Case cases[] = {
      {1033, L"Jul 24 2008", L"16:16:23", L"7/24/2008 4:16:23 PM"},
      {1031, L"Jul 24 2008", L"16:16:23", L"24.07.2008 16:16:23"},
      {1036, L"Jul 24 2008", L"16:16:23", L"24/07/2008 16:16:23"},
      {1041, L"Jul 24 2008", L"16:16:23", L"2008/07/24 16:16:23"},
      {2057, L"Jan  4 2009", L"00:05:09", L"04/01/2009 00:05:09"},
      {1033, L"Jan  4 2009", L"00:05:09", L"1/4/2009 12:05:09 AM"},
      {1033, L"Dec 31 1999", L"12:00:00", L"12/31/1999 12:00:00 PM"},
      {9999, L"Jul 24 2008", L"16:16:23", L"7/24/2008 4:16:23 PM"},   // no format: US English
      {1031, L"Foo 24 2008", L"16:16:23", L" 16:16:23"},               // not a date
      {1031, L"Feb 30 2008", L"24:00:00", L" "},                       // neither is valid
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(std::wstring(MakeVersionText(c.locale, c.date, c.time)), c.text);
  }
}

// The rows fix what counts as a date. Month names match in either case, and a further dash ends
// the year, so 1-DEC-1999-x still gives 1999. An unknown month gives the number 0 but keeps its
// text, day and year, while 2008-07-24 is refused as a whole and gives the defaults dy, mth and
// year.
TEST(VantorPlugInVersion, FileVersionDateIsSplitAtEachDash) {
  struct Case {
    const wchar_t* fileVersion;
    int day, month, year;
    const wchar_t *dayText, *monthText, *yearText;
  };
  const Case cases[] = {
      {L"24-Jul-2008", 24, 7, 2008, L"24", L"Jul", L"2008"},
      {L"7-jul-2008", 7, 7, 2008, L"7", L"jul", L"2008"},
      {L"2008-07-24", 0, 0, 0, L"dy", L"mth", L"year"},
      {L"1-DEC-1999-x", 1, 12, 1999, L"1", L"DEC", L"1999"},
      {L"12-Foo-2008", 12, 0, 2008, L"12", L"Foo", L"2008"},
      {L"", 0, 0, 0, L"dy", L"mth", L"year"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::ToUtf8(c.fileVersion));
    // The numbers start at -1, so an expected 0 can come only from the function writing it.
    int day = -1, month = -1, year = -1;
    LX_wString dayText, monthText, yearText;
    SplitFileVersionDate(c.fileVersion, &day, &month, &year, &dayText, &monthText, &yearText);
    EXPECT_EQ(day, c.day);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(year, c.year);
    EXPECT_EQ(std::wstring(dayText), c.dayText);
    EXPECT_EQ(std::wstring(monthText), c.monthText);
    EXPECT_EQ(std::wstring(yearText), c.yearText);
  }
  // All the result pointers may be null; this call passes by returning at all.
  SplitFileVersionDate(L"24-Jul-2008", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Checks one date along three ways: the text compiled into the library, GetPlugInFileDate, and the
// version resource read directly with the Windows calls.
TEST_F(VantorPlugInTest, TheLibraryFileCarriesItsBuildDate) {
  VantorDate built;
  ASSERT_TRUE(ParseBuildDate(VantorBuildDateText(), built));
  int day = 0, month = 0, year = 0;
  LX_wString monthText;
  EXPECT_EQ(GetPlugInFileDate(Raytrace(), &day, &month, &year, nullptr, &monthText, nullptr), 1);
  EXPECT_EQ(day, built.day);
  EXPECT_EQ(month, built.month);
  EXPECT_EQ(year, built.year);

  LX_wString file;
  ASSERT_TRUE(Raytrace()->GetPlugInFileName(file));
  DWORD handle = 0;
  // The size has to be asked for first, because the caller supplies the block. The pointers
  // VerQueryValueW gives out later point into that block, so it must live until the last of them
  // is used.
  const DWORD size = GetFileVersionInfoSizeW(file, &handle);
  ASSERT_GT(size, 0u);
  std::vector<unsigned char> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(file, handle, size, block.data()));
  auto text = [&](const wchar_t* key) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + key;
    return VerQueryValueW(block.data(), path.c_str(), &value, &length) ? std::wstring(static_cast<wchar_t*>(value))
                                                                        : std::wstring(L"<none>");
  };
  EXPECT_EQ(text(L"FileVersion"), FileVersionText(built));
  EXPECT_EQ(text(L"ProductName"), L"Vantor");
  EXPECT_EQ(text(L"InternalName"), L"Vantor");
  EXPECT_EQ(text(L"FileDescription"), L"Vantor 2.0 Rendering Plug-in for Quarnel 4.0");
  EXPECT_EQ(text(L"QuarnSDKVersion"), L"200612060");
  void* fixed = nullptr;
  UINT length = 0;
  // A lone backslash asks for the root of the resource, the fixed numeric part, which does not
  // depend on a language.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &fixed, &length));
  const auto* info = static_cast<VS_FIXEDFILEINFO*>(fixed);
  // The high word is the major and the low word the minor number, here 2 and 0.
  EXPECT_EQ(info->dwFileVersionMS, 0x00020000u);
  // The year fills the high word, and month and day share the low one as month * 100 + day: 24
  // July 2008 gives 2008 and 724. The largest value, 1231, fits easily in 16 bits.
  EXPECT_EQ(info->dwFileVersionLS, (static_cast<DWORD>(built.year) << 16) | (built.month * 100 + built.day));

  // The version text of the plug-ins is the build's date and time.
  EXPECT_EQ(std::wstring(Raytrace()->PlugInVersion()),
            std::wstring(MakeVersionText(1033, VantorBuildDateText(), VantorBuildTimeText())));
}

// The build date is the time the library was built: not earlier than any
// of the library's compiled code (the list of its object files is written
// by the build). A date fixed by the build's settings is not the clock's.
TEST_F(VantorPlugInTest, TheBuildDateIsTakenWhenTheLibraryIsBuilt) {
#ifdef VANTOR_FIXED_BUILD_DATE
  GTEST_SKIP() << "the build date is fixed by the build's settings";
#endif
  if (std::getenv("SOURCE_DATE_EPOCH") != nullptr) GTEST_SKIP() << "SOURCE_DATE_EPOCH fixes the build date";
  VantorDate date;
  VantorTime time;
  ASSERT_TRUE(ParseBuildDate(VantorBuildDateText(), date));
  ASSERT_TRUE(ParseBuildTime(VantorBuildTimeText(), time));
  std::tm utc{};
  // std::tm counts years from 1900 and months from 0, so July 2008 is stored as 108 and 6.
  utc.tm_year = date.year - 1900;
  utc.tm_mon = date.month - 1;
  utc.tm_mday = date.day;
  utc.tm_hour = time.hour;
  utc.tm_min = time.minute;
  utc.tm_sec = time.second;
  // timegm reads the fields as UTC. mktime would take them as local time and shift the result by
  // the zone's offset, and the comparison with the files' times would go wrong.
  const std::time_t built = timegm(&utc);

  std::ifstream list(VANTOR_OBJECT_LIST);
  ASSERT_TRUE(list) << VANTOR_OBJECT_LIST;
  int objects = 0;
  std::time_t newest = 0;
  std::string newestObject;
  for (std::string object; std::getline(list, object);) {
    if (object.empty()) continue;
    struct stat status {};
    ASSERT_EQ(stat(object.c_str(), &status), 0) << object;
    ++objects;
    // Time and name change together, so the failure message names the object that the newest time
    // belongs to.
    if (status.st_mtime > newest) newest = status.st_mtime, newestObject = object;
  }
  // Guards the check below: with an empty list newest would stay 0 and the comparison would pass
  // without having looked at a file.
  EXPECT_GT(objects, 100);
  // The date has whole seconds.
  EXPECT_LE(newest, built + 1) << newestObject << " was compiled " << (newest - built)
                               << " s after the build date " << win32::ToUtf8(VantorBuildDateText()) << " "
                               << win32::ToUtf8(VantorBuildTimeText()) << " (UTC)";
}

TEST_F(VantorPlugInTest, AFileWithoutVersionInformationGivesTheDefaults) {
  TestProgramPlugIn plugin;
  // Values other than 0, so that the zero sum below shows that all three were overwritten.
  int day = 5, month = 5, year = 5;
  LX_wString dayText, monthText, yearText;
  EXPECT_EQ(GetPlugInFileDate(&plugin, &day, &month, &year, &dayText, &monthText, &yearText), 0);
  EXPECT_EQ(day + month + year, 0);
  EXPECT_EQ(std::wstring(dayText) + std::wstring(monthText) + std::wstring(yearText), L"dymthyear");
  // A null plug-in gives 0 as well, here together with null result pointers.
  EXPECT_EQ(GetPlugInFileDate(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(VantorPlugInTest, DefaultRenderMethod) {
  Host().NewDocument();
  struct Case {
    int type;
    int documentMethod;   // -1: no engine document
    bool argument;
    int method;
  };
  // Type 0 gives 2 in every row. For type 1 a true argument gives 0 although the engine document
  // has 1, a false one gives the document's own method, and without an engine document the answer
  // is 0.
  const Case cases[] = {
      {0, 2, true, 2}, {0, 2, false, 2}, {0, -1, false, 2}, {1, 1, true, 0},
      {1, 1, false, 1}, {1, 0, false, 0}, {1, -1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.documentMethod << " " << c.argument);
    CVantorPlugIn* plugin = c.type == 0 ? Raytrace() : Photometric();
    // Each row sets up its own state, because the plug-ins keep their engine documents from row to
    // row. A row with a method makes the document again if an earlier one deleted it.
    if (c.documentMethod < 0) {
      plugin->DeleteOxDoc();
    } else if (plugin->OxDoc() == nullptr) {
      ASSERT_TRUE(plugin->CreateOxDoc(*Host().ActiveDoc()));
    }
    if (c.documentMethod >= 0) plugin->OxDoc()->SetRenderMethod(c.documentMethod);
    EXPECT_EQ(plugin->DefaultRenderMethod(c.argument), c.method);
  }
  // New engine documents take the plug-in's default.
  for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) ASSERT_TRUE(plugin->CreateOxDoc(*Host().ActiveDoc()));
  // The last row of each type deleted the engine document, so these were just made and show no
  // method set in the loop.
  EXPECT_EQ(Photometric()->OxDoc()->RenderMethod(), 0);
  EXPECT_EQ(Raytrace()->OxDoc()->RenderMethod(), 2);
}

TEST_F(VantorPlugInTest, BecomingCurrentInsertsThePopupAndMakesItTheCurrentPlugIn) {
  CQuarnDoc* doc = Host().NewDocument();
  LX_ModelRenderSettings settings = doc->Properties().RenderSettings();
  // One switch is turned off beforehand; otherwise the later check that all are on would prove
  // nothing.
  settings.m_bRenderBumps = false;
  doc->Properties().SetRenderSettings(settings);
  // A tenth of 0.5 is 0.05, and 0.05 * 255 = 12.75, which rounds to the 13 expected below.
  Photometric()->OxDoc()->SetRaytraceAmbient(0.5f);
  const size_t before = MenuBarTitles().size();

  ASSERT_TRUE(Host().SetDefaultRenderApp(Photometric()->PlugInID()));
  EXPECT_EQ(App().CurrentIndex(), 1);
  EXPECT_EQ(MenuBarTitles().size(), before + 1);
  EXPECT_EQ(CountOf(MenuBarTitles(), L"V&antor"), 1);
  EXPECT_TRUE(doc->Properties().RenderSettings().AllSceneSwitchesOn());
  // The photometric ambient: grey of a tenth of the ray-trace ambient.
  EXPECT_EQ(doc->Properties().RenderSettings().m_ambient_light, LX_Color(13, 13, 13));

  ASSERT_TRUE(Host().SetDefaultRenderApp(Raytrace()->PlugInID()));
  EXPECT_EQ(App().CurrentIndex(), 0);
  EXPECT_EQ(CountOf(MenuBarTitles(), L"V&antor"), 1);   // the photometric popup went
  HMENU bar = GetMenu(Host().MainWnd());
  HMENU popup = nullptr;
  for (int i = 0; i < GetMenuItemCount(bar); ++i) {
    wchar_t text[64] = {};
    GetMenuStringW(bar, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
    if (std::wstring(text) == L"V&antor") popup = GetSubMenu(bar, i);
  }
  ASSERT_NE(popup, nullptr);
  // The bar shows the very popup of the plug-in's own menu, the same handle and not a copy, and
  // that menu still counts four entries while the bar shows it.
  EXPECT_EQ(popup, GetSubMenu(Raytrace()->Menu(), 3));
  EXPECT_EQ(GetMenuItemID(popup, 0), 32869u);
  EXPECT_EQ(GetMenuItemID(popup, 1), 32870u);
  EXPECT_EQ(GetMenuItemCount(Raytrace()->Menu()), 4);

  // Tells the plug-in directly, without a successor, so no index remains current and the bar is
  // back to its first size.
  Raytrace()->OnSetCurrentRenderPlugIn(false);
  EXPECT_EQ(App().CurrentIndex(), -1);
  EXPECT_EQ(CountOf(MenuBarTitles(), L"V&antor"), 0);
  EXPECT_EQ(MenuBarTitles().size(), before);
}

TEST_F(VantorPlugInTest, StoppingWithoutHavingBeenCurrentRemovesNothing) {
  const size_t before = MenuBarTitles().size();
  // Sets the index alone, without the steps of becoming current, so no popup was inserted.
  // Stopping must still reset the index and must not take another title off the bar.
  App().SetCurrentIndex(1);
  Photometric()->OnSetCurrentRenderPlugIn(false);
  EXPECT_EQ(App().CurrentIndex(), -1);
  EXPECT_EQ(Photometric()->Menu(), nullptr);
  EXPECT_EQ(MenuBarTitles().size(), before);
}

TEST_F(VantorPlugInTest, CurrentOutsideTheListKeepsTheIndex) {
  // Made by the test itself, so it is not in the application's list although its type, 0, is a
  // known one.
  CVantorPlugIn stranger(0);
  App().SetCurrentIndex(1);
  stranger.OnSetCurrentRenderPlugIn(true);
  EXPECT_EQ(App().CurrentIndex(), 1);
  stranger.OnSetCurrentRenderPlugIn(false);
}

TEST_F(VantorPlugInTest, ObjectPagesOnceAndTheRadiosityPageForPhotometricOnly) {
  for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) {
    SCOPED_TRACE(plugin->Type());
    LX_SimpleArray<CQuarnObjectPropertiesDialogPage*> pages;
    plugin->AddPagesToObjectPropertiesDialog(pages);
    // An ASSERT, because the lines below index the array up to the last expected page.
    ASSERT_EQ(pages.Count(), plugin->IsPhotometric() ? 6 : 5);
    EXPECT_NE(dynamic_cast<CVtObjectPropPage*>(pages[0]), nullptr);
    EXPECT_NE(dynamic_cast<CVantorDecalsPage*>(pages[1]), nullptr);
    EXPECT_STREQ(pages[2]->EnglishPageTitle(), L"Waves");
    EXPECT_STREQ(pages[3]->EnglishPageTitle(), L"Light");
    EXPECT_STREQ(pages[4]->EnglishPageTitle(), L"Vantor Plant");
    if (plugin->IsPhotometric()) { EXPECT_NE(dynamic_cast<CVantorObjProperties*>(pages[5]), nullptr); }
    // Made once, handed to the host each time its dialog asks.
    LX_SimpleArray<CQuarnObjectPropertiesDialogPage*> again;
    plugin->AddPagesToObjectPropertiesDialog(again);
    ASSERT_EQ(again.Count(), pages.Count());
    // Compares the pointers, so newly made pages of the same kinds would fail.
    for (int i = 0; i < again.Count(); ++i) EXPECT_EQ(again[i], pages[i]);
  }
}

TEST_F(VantorPlugInTest, OptionsPageOnlyFromTheDefaultRendererAndTheRenderPageByProfile) {
  // Both plug-ins are asked with this one array, so the count of 1 further down shows that the
  // plug-in that is not the default added nothing.
  LX_SimpleArray<CQuarnOptionsDialogPage*> pages;
  Raytrace()->AddPagesToOptionsDialog(Host().MainWnd(), pages);
  EXPECT_EQ(pages.Count(), 0);   // no default renderer yet
  ASSERT_TRUE(Host().SetDefaultRenderApp(Photometric()->PlugInID()));
  Raytrace()->AddPagesToOptionsDialog(Host().MainWnd(), pages);
  Photometric()->AddPagesToOptionsDialog(Host().MainWnd(), pages);
  ASSERT_EQ(pages.Count(), 1);
  auto* options = dynamic_cast<CVantorOptionsPage*>(pages[0]);
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->PlugIn(), Photometric());
  // Comes after the last use of options, which must not be touched once the page has been told to
  // delete itself.
  options->QuarnDeleteThisPage();

  CQuarnDoc* doc = Host().NewDocument();
  CQuarnOptionsDialogPage* page = Raytrace()->RenderDialogPage(*doc, Host().MainWnd());
  EXPECT_NE(dynamic_cast<CVantorOptionsRenderPage*>(page), nullptr);
  page->QuarnDeleteThisPage();
  // The flag is looked at on each request, so the same plug-in gives the other page without being
  // loaded again.
  App().m_bUseNewRenderPage = false;
  page = Raytrace()->RenderDialogPage(*doc, Host().MainWnd());
  auto* first = dynamic_cast<CVantorRenderPage1*>(page);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Document(), doc);
  EXPECT_EQ(first->TemplateId(), 13055u);
  page->QuarnDeleteThisPage();
}

TEST_F(VantorPlugInTest, UnderLanguage1041TextsAreNotLocalised) {
  EXPECT_TRUE(Raytrace()->LocalizeTexts());
  Host().SetLanguageId(1041);
  EXPECT_FALSE(Raytrace()->LocalizeTexts());
  EXPECT_STREQ(Raytrace()->LocalPlugInName(), L"Vantor Raytrace 2.0");
  // Sets the language back for whatever uses the host next. The checks above are EXPECTs, which do
  // not leave the test, so this line is reached even when one fails.
  Host().SetLanguageId(1033);
}
