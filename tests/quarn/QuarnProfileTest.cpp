// The profile context: typed values, missing values, sections, the file.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "QuarnTestSupport.h"

namespace {

class QuarnProfileTest : public QuarnTest {
 protected:
  std::string File() const { return Home() + "/profile.txt"; }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }

  // One value of each type, with texts that need escaping.
  static void Fill(CQuarnProfileContext& pc) {
    pc.SaveProfileBool(L"Options", L"Use new render page", false);
    pc.SaveProfileInt(L"Options", L"BitmapCachingOn", -7);
    pc.SaveProfileDouble(L"Plug-ins\\Vantor\\2.0", L"Gamma", 2.2000000000000002);
    pc.SaveProfileColor(L"Plug-ins\\Vantor\\2.0", L"Plant preview background color", LX_Color(0x36, 0xE3, 0xFC));
    LX_UUID id{};
    LX_UuidFromString(L"9D678BA2-38FE-49D5-B251-C947F86EF1B9", id);
    pc.SaveProfileUuid(L"Plug-ins\\Vantor\\2.0\\Vantor ControlBars\\Vantor ControlBar_00", L"UUID", id);
    pc.SaveProfileString(L"Plug-ins\\Vantor\\2.0", L"Text", L"quote \" back \\ tab\t line\n \x00e9\x4e2d end");
  }
};

TEST_F(QuarnProfileTest, TypedValuesRoundTripAndMissingValuesChangeNothing) {
  CQuarnProfileContext& pc = App().ProfileContext();
  Fill(pc);
  bool b = true;
  int i = 0;
  double d = 0;
  LX_Color c;
  COLORREF cr = 0;
  LX_UUID u{};
  LX_wString s;
  EXPECT_TRUE(pc.LoadProfileBool(L"options", L"USE NEW RENDER PAGE", &b));   // names without regard to case
  EXPECT_FALSE(b);
  EXPECT_TRUE(pc.LoadProfileInt(L"Options", L"BitmapCachingOn", &i));
  EXPECT_EQ(i, -7);
  EXPECT_TRUE(pc.LoadProfileDouble(L"Plug-ins\\Vantor\\2.0\\", L"Gamma", &d));   // a trailing "\" names the same section
  EXPECT_EQ(d, 2.2000000000000002);
  EXPECT_TRUE(pc.LoadProfileColor(L"Plug-ins\\Vantor\\2.0", L"Plant preview background color", &c));
  EXPECT_EQ(static_cast<unsigned>(c), 0xFCE336u);
  EXPECT_TRUE(pc.LoadProfileColor(L"Plug-ins\\Vantor\\2.0", L"Plant preview background color", &cr));
  EXPECT_EQ(cr, 0xFCE336u);
  EXPECT_TRUE(pc.LoadProfileUuid(L"Plug-ins\\Vantor\\2.0\\Vantor ControlBars\\Vantor ControlBar_00", L"UUID", &u));
  EXPECT_EQ(LX_UuidToString(u), LX_wString(L"9D678BA2-38FE-49D5-B251-C947F86EF1B9"));
  EXPECT_TRUE(pc.LoadProfileString(L"Plug-ins\\Vantor\\2.0", L"Text", s));
  EXPECT_EQ(s, LX_wString(L"quote \" back \\ tab\t line\n \x00e9\x4e2d end"));

  // Missing entries, missing sections and values of another type leave the destination alone.
  i = 42;
  s = L"keep";
  u = LX_nil_uuid;
  EXPECT_FALSE(pc.LoadProfileInt(L"Options", L"No such entry", &i));
  EXPECT_FALSE(pc.LoadProfileInt(L"No such section", L"BitmapCachingOn", &i));
  EXPECT_FALSE(pc.LoadProfileString(L"Options", L"BitmapCachingOn", s));
  EXPECT_FALSE(pc.LoadProfileUuid(L"Options", L"BitmapCachingOn", &u));
  EXPECT_EQ(i, 42);
  EXPECT_EQ(s, LX_wString(L"keep"));
  EXPECT_TRUE(LX_UuidIsNil(u));
  // Bool and int read each other; an int reads as a double.
  EXPECT_TRUE(pc.LoadProfileBool(L"Options", L"BitmapCachingOn", &b));
  EXPECT_TRUE(b);
  EXPECT_TRUE(pc.LoadProfileDouble(L"Options", L"BitmapCachingOn", &d));
  EXPECT_EQ(d, -7.0);
}

TEST_F(QuarnProfileTest, ClearingASectionTakesItsSubSectionsAndNothingElse) {
  CQuarnProfileContext& pc = App().ProfileContext();
  pc.SaveProfileInt(L"A\\Bars", L"count", 2);
  pc.SaveProfileInt(L"A\\Bars\\Bar_00", L"kind", 1);
  pc.SaveProfileInt(L"A\\Barsoom", L"kept", 1);   // a sibling whose name starts the same
  pc.SaveProfileInt(L"A", L"kept", 1);
  pc.SaveProfileString(L"A\\Bars", nullptr, nullptr);
  EXPECT_FALSE(pc.SectionExists(L"A\\Bars"));
  EXPECT_FALSE(pc.SectionExists(L"A\\Bars\\Bar_00"));
  EXPECT_TRUE(pc.EntryExists(L"A\\Barsoom", L"kept"));
  EXPECT_TRUE(pc.EntryExists(L"A", L"kept"));
  pc.SaveProfileString(L"A", L"kept", nullptr);   // a null value removes the entry
  EXPECT_FALSE(pc.EntryExists(L"A", L"kept"));
}

TEST_F(QuarnProfileTest, FileRoundTripKeepsEveryValue) {
  Fill(App().ProfileContext());
  ASSERT_TRUE(App().SaveSettings());
  const std::string saved = Read(File());
  App().ProfileContext().Empty();
  ASSERT_TRUE(App().LoadSettings());
  EXPECT_EQ(App().ProfileContext().ValueCount(), 6);
  LX_wString s;
  EXPECT_TRUE(App().ProfileContext().LoadProfileString(L"Plug-ins\\Vantor\\2.0", L"Text", s));
  EXPECT_EQ(s, LX_wString(L"quote \" back \\ tab\t line\n \x00e9\x4e2d end"));
  // Saving what was loaded gives the same file.
  ASSERT_TRUE(App().SaveSettings());
  EXPECT_EQ(Read(File()), saved);
}

// A save goes to a temporary file of its own that replaces the profile
// whole: one that cannot be completed leaves the old profile and no
// temporary file, and a stale file beside it is never written through.
TEST_F(QuarnProfileTest, ASaveReplacesTheFileWholeOrNotAtAll) {
  CQuarnProfileContext first;
  Fill(first);
  ASSERT_TRUE(first.SaveFile(File()));
  const std::string saved = Read(File());
  Write(File() + ".new", "someone else's file");
  CQuarnProfileContext second;
  second.SaveProfileInt(L"Other", L"value", 1);
  win32::FailFileWritesAfter(10);
  std::wstring error;
  EXPECT_FALSE(second.SaveFile(File(), &error));
  win32::FailFileWritesAfter(-1);
  EXPECT_NE(error.find(L"cannot write"), std::wstring::npos);
  EXPECT_EQ(Read(File()), saved);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Home()), std::filesystem::directory_iterator()), 2);
  ASSERT_TRUE(second.SaveFile(File()));
  EXPECT_NE(Read(File()), saved);
  EXPECT_EQ(Read(File() + ".new"), "someone else's file");
}

TEST_F(QuarnProfileTest, DamagedFilesAreRefusedAndNothingIsLost) {
  CQuarnProfileContext written;
  Fill(written);
  ASSERT_TRUE(written.SaveFile(File()));
  const std::string good = Read(File());
  const std::string broken[] = {
      good.substr(0, good.size() / 2),                          // cut short
      good.substr(0, good.rfind("end")),                        // no end line
      "QuarnProfile 2\nend 0\n",                                // another version
      "i \"A\" \"x\" 12\nend 1\n",                              // no header
      "QuarnProfile 1\ni \"A\" \"x\" twelve\nend 1\n",          // not a number
      "QuarnProfile 1\ni \"A\" \"x\" 99999999999\nend 1\n",     // out of range
      "QuarnProfile 1\nb \"A\" \"x\" 2\nend 1\n",               // not a bool
      "QuarnProfile 1\nu \"A\" \"x\" 1234\nend 1\n",            // not a UUID
      "QuarnProfile 1\ns \"A\" \"x\" \"open\nend 1\n",          // string not closed
      "QuarnProfile 1\ns \"A\" \"x\" \"bad \\q\"\nend 1\n",     // unknown escape
      "QuarnProfile 1\nz \"A\" \"x\" 1\nend 1\n",               // unknown type
      "QuarnProfile 1\ni \"A\" \"x\" 1\nend 2\n",               // count does not match
      "QuarnProfile 1\ni \"A\" \"x\" 1\nend 1\ni \"A\" \"y\" 1\n",   // text after the end
  };
  for (const std::string& text : broken) {
    SCOPED_TRACE(text);
    CQuarnProfileContext pc;
    pc.SaveProfileInt(L"Mine", L"value", 5);
    Write(File(), text);
    std::wstring error;
    EXPECT_FALSE(pc.LoadFile(File(), &error));
    EXPECT_FALSE(error.empty());
    int v = 0;
    EXPECT_TRUE(pc.LoadProfileInt(L"Mine", L"value", &v));
    EXPECT_EQ(v, 5);
    EXPECT_EQ(pc.ValueCount(), 1);
  }
  // The host reports a damaged profile and keeps what it had.
  App().ProfileContext().SaveProfileInt(L"Mine", L"value", 5);
  Write(File(), broken[0]);
  EXPECT_FALSE(App().LoadSettings());
  EXPECT_TRUE(HistoryHas(L"was not loaded"));
  EXPECT_TRUE(App().ProfileContext().EntryExists(L"Mine", L"value"));
  // The damaged file is set aside and saving does not write over it.
  ASSERT_TRUE(App().SaveSettings());
  EXPECT_EQ(Read(File() + ".damaged"), broken[0]);
}

}  // namespace
