// The toolkit's initialisation: its three folders must exist and its UNI
// folder must hold readable string files; a damaged string file refuses the
// whole initialisation and changes nothing.
#include "OmbrixScene.h"

#include <fstream>
#include <string>

using namespace ombrix_test;

namespace {

// UTF-16LE bytes of a text, with the byte-order mark.
std::string Utf16(const std::u16string& text, bool bom = true) {
  std::string bytes = bom ? std::string("\xFF\xFE", 2) : std::string();
  for (char16_t c : text) {
    // Low byte first: the letter O, 0x4F, becomes 4F 00. Code units are written one by one without
    // pairing surrogates, which lets the tests write broken pairs.
    bytes.push_back(char(c & 0xFF));
    bytes.push_back(char(c >> 8));
  }
  return bytes;
}
// Widens each char to one code unit, which is right for ASCII only. Texts beyond that use u""
// literals, which pick the overload above.
std::string Utf16(const std::string& text, bool bom = true) { return Utf16(std::u16string(text.begin(), text.end()), bom); }

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // next one reads it.
  std::ofstream(path, std::ios::binary) << bytes;
}

// support/, bin/ and uni/ with three good string files.
struct Folders {
  Folders() {
    // The folders must come first, since opening a file for writing does not create its folder.
    for (const char* name : {"support", "bin", "uni"}) std::system(("mkdir -p '" + temp.Linux(name) + "'").c_str());
    // Covers CRLF line ends, a blank line and both escapes; the doubled backslashes are single
    // ones in the file. Two strings here, one in the next file and none in the last, which has
    // only its header, make the count of three that the tests expect.
    WriteBytes(temp.Linux("uni/ox3.uni"), Utf16("OX3UNI 1\r\n100\tVoxelizing\r\n\r\n101\tLine\\none\\\\two\r\n"));
    WriteBytes(temp.Linux("uni/ox_city.uni"), Utf16("OX3UNI 1\n5000\tLondon\n"));
    WriteBytes(temp.Linux("uni/lumnote.uni"), Utf16("OX3UNI 1\n"));
  }
  // The path strings are temporaries that die when the call ends, so a toolkit that kept only the
  // pointers could not answer Folder afterwards.
  int Init(COx3Toolkit& toolkit) const {
    return toolkit.Init(temp.Windows("support").c_str(), temp.Windows("bin").c_str(), temp.Windows("uni").c_str());
  }
  TempFolder temp;
};

TEST(Ox3Toolkit, InitReadsTheStringFilesOfItsUniFolder) {
  Folders f;
  COx3Toolkit toolkit;
  EXPECT_EQ(toolkit.IsInitialized(), 0);
  ASSERT_EQ(f.Init(toolkit), 1);
  EXPECT_EQ(toolkit.IsInitialized(), 1);
  EXPECT_EQ(std::wstring(toolkit.Folder(2)), f.temp.Windows("uni"));
  EXPECT_EQ(toolkit.EngineStringCount(), 3);
  EXPECT_STREQ(toolkit.EngineString(100), L"Voxelizing");
  EXPECT_STREQ(toolkit.EngineString(101), L"Line\none\\two");
  EXPECT_STREQ(toolkit.EngineString(5000), L"London");
  // An unknown id gives an empty string, not null.
  EXPECT_STREQ(toolkit.EngineString(7), L"");
}

TEST(Ox3Toolkit, InitRefusesMissingFoldersAndStringFiles) {
  struct Case {
    const char* name;
    const char* support;
    const char* bin;
    const char* uni;
    const char* removed;   // a string file taken away first, or null
  };
  const Case cases[] = {
      {"no support folder", "nothere", "bin", "uni", nullptr},
      {"no Bin folder", "support", "", "uni", nullptr},
      {"the UNI folder is a file", "support", "bin", "uni/ox3.uni", nullptr},
      {"a string file missing", "support", "bin", "uni", "uni/lumnote.uni"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs folders of its own, because one of them deletes a string file.
    Folders f;
    if (c.removed) std::remove(f.temp.Linux(c.removed).c_str());
    COx3Toolkit toolkit;
    // An empty name stays an empty path; passed to the temporary folder, it could name that
    // folder, which exists.
    auto path = [&](const char* name) { return *name ? f.temp.Windows(name) : std::wstring(); };
    EXPECT_EQ(toolkit.Init(path(c.support).c_str(), path(c.bin).c_str(), path(c.uni).c_str()), 0);
    EXPECT_EQ(toolkit.IsInitialized(), 0);
    EXPECT_STREQ(toolkit.Folder(0), L"");
    EXPECT_EQ(toolkit.EngineStringCount(), 0);
  }
}

TEST(Ox3Toolkit, DamagedStringFileRefusesInitAndKeepsTheToolkit) {
  // The id 2147483648 is one above the largest signed 32-bit number, and the appended x leaves
  // half a code unit. The literal with a lone high surrogate is split before the b, which would
  // otherwise be read as another hex digit of the escape.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"no byte-order mark", Utf16("OX3UNI 1\n1\ta\n", false)},
      {"odd length", Utf16("OX3UNI 1\n1\ta\n") + "x"},
      {"wrong header", Utf16("OX3UNI 2\n1\ta\n")},
      {"no tab", Utf16("OX3UNI 1\n1 a\n")},
      {"id 0", Utf16("OX3UNI 1\n0\ta\n")},
      {"id too large", Utf16("OX3UNI 1\n2147483648\ta\n")},
      {"not a number", Utf16("OX3UNI 1\nx1\ta\n")},
      {"duplicate id", Utf16("OX3UNI 1\n1\ta\n1\tb\n")},
      {"unknown escape", Utf16("OX3UNI 1\n1\ta\\q\n")},
      {"escape at the end", Utf16("OX3UNI 1\n1\ta\\")},
      {"high surrogate alone", Utf16(u"OX3UNI 1\n1\ta\xD83D" u"b\n")},
      {"high surrogate at the end of its line", Utf16(u"OX3UNI 1\n1\ta\xD83D\n")},
      {"low surrogate alone", Utf16(u"OX3UNI 1\n1\ta\xDE00\n")},
  };
  Folders good;
  COx3Toolkit toolkit;
  ASSERT_EQ(good.Init(toolkit), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Folders f;
    // Only one of the three files is damaged. The other two are good, so an Init that stored
    // strings file by file could leave the toolkit half changed.
    WriteBytes(f.temp.Linux("uni/ox_city.uni"), c.bytes);
    EXPECT_EQ(f.Init(toolkit), 0);
    // Still the first initialisation: folders and strings unchanged.
    EXPECT_EQ(toolkit.IsInitialized(), 1);
    EXPECT_EQ(std::wstring(toolkit.Folder(2)), good.temp.Windows("uni"));
    EXPECT_EQ(toolkit.EngineStringCount(), 3);
    EXPECT_STREQ(toolkit.EngineString(5000), L"London");
    // A fresh toolkit stays uninitialised.
    COx3Toolkit fresh;
    EXPECT_EQ(f.Init(fresh), 0);
    EXPECT_EQ(fresh.IsInitialized(), 0);
  }
}

// A character outside the Basic Multilingual Plane is one character.
TEST(Ox3Toolkit, StringFilesDecodeSurrogatePairs) {
  Folders f;
  // The pair D83D DE00 stands for 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, the character expected
  // below.
  WriteBytes(f.temp.Linux("uni/ox_city.uni"), Utf16(u"OX3UNI 1\n5000\tM\xD83D\xDE00nchen \u00fc\n"));
  COx3Toolkit toolkit;
  ASSERT_EQ(f.Init(toolkit), 1);
  EXPECT_EQ(std::wstring(toolkit.EngineString(5000)), L"M\U0001F600nchen \u00fc");
}

TEST(Ox3Toolkit, LoadUnicodeFileByPathReplacesStringsOfTheSameIds) {
  Folders f;
  COx3Toolkit toolkit;
  EXPECT_EQ(toolkit.LoadUnicodeFile(L"ox3.uni"), 0);   // no UNI folder yet
  ASSERT_EQ(f.Init(toolkit), 1);
  // Lies outside the UNI folder, so it is reached only by its full path. Id 100 replaces a loaded
  // string and 200 is new, hence 3 + 1 = 4 at the end. Repeating an id is refused only within one
  // file.
  WriteBytes(f.temp.Linux("more.uni"), Utf16("OX3UNI 1\n100\tVoxels\n200\tNew\n"));
  EXPECT_EQ(toolkit.LoadUnicodeFile(f.temp.Windows("more.uni").c_str()), 1);
  EXPECT_STREQ(toolkit.EngineString(100), L"Voxels");
  EXPECT_STREQ(toolkit.EngineString(200), L"New");
  EXPECT_EQ(toolkit.LoadUnicodeFile(L"missing.uni"), 0);
  EXPECT_EQ(toolkit.EngineStringCount(), 4);
}

struct HalfPicker : COx3ColorPicker {
  int PickColor(HWND, float rgb[3]) override {
    rgb[0] = rgb[1] = rgb[2] = 0.5f;
    return 1;
  }
};

TEST(Ox3Toolkit, ColourPickerIsTheInstalledOne) {
  COx3Toolkit toolkit;
  float rgb[3] = {1, 0, 0};
  // Without an installed picker the call answers 0, as if no colour had been chosen.
  EXPECT_EQ(toolkit.UIColorPicker(nullptr, rgb), 0);
  HalfPicker picker;
  toolkit.InstallColorPicker(&picker);
  EXPECT_EQ(toolkit.ColorPicker(), &picker);
  EXPECT_EQ(toolkit.UIColorPicker(nullptr, rgb), 1);
  // Exact comparison works because 0.5 has an exact binary form.
  EXPECT_EQ(rgb[0], 0.5f);
}

TEST(Ox3Doc, RadiosityModelExistsWhileTheDocumentHoldsASolution) {
  struct Flat : COx3IndirectLight {
    bool Irradiance(const double*, const double*, float rgb[3]) const override {
      rgb[0] = rgb[1] = rgb[2] = 0.1f;
      return true;
    }
  };
  COx3Doc doc;
  EXPECT_EQ(doc.RadiosityModelExists(), 0);
  // The document's share keeps the solution alive, since the test keeps no pointer of its own.
  // Setting null takes it away again.
  doc.SetIndirectLight(std::make_shared<Flat>());
  EXPECT_EQ(doc.RadiosityModelExists(), 1);
  doc.SetIndirectLight(nullptr);
  EXPECT_EQ(doc.RadiosityModelExists(), 0);
}

}  // namespace
