// The one helper for the files that records from outside lead to: folders
// compared by where they really are (links followed), names that nothing is
// at (links that lead nowhere count), copies and pictures written as new
// files, never through a link, and the prefix rule of the baking's names.
#include <QuarnSdk.h>
#include <sys/stat.h>
#include <win32/paths.h>
#include <win32/unicode.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "HeadlessTest.h"
#include "core/VantorConfinedFiles.h"

namespace {

namespace fs = std::filesystem;

class VantorConfinedFilesTest : public HeadlessTest {
 protected:
  // Under the home: the model's folder "model" with a real "bake", the
  // folder "outside" with a photograph, and links: "model/out" to outside,
  // "model/in" to model/bake, "model/nowhere" to a folder that is not
  // there, and "alias" to the model's folder.
  void SetUp() override {
    HeadlessTest::SetUp();
    fs::create_directories(At("model/bake"));
    fs::create_directories(At("outside"));
    Write("outside/photo.png", "a photograph");
    fs::create_directory_symlink(At("outside"), At("model/out"));
    fs::create_directory_symlink(At("model/bake"), At("model/in"));
    fs::create_directory_symlink(At("missing/folder"), At("model/nowhere"));
    fs::create_directory_symlink(At("model"), At("alias"));
  }

  std::string At(const std::string& name) const { return Home() + "/" + name; }
  std::wstring Win(const std::string& name) const { return win32::ToWindowsPath(At(name)); }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(At(name), std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(At(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool IsLink(const std::string& name) const { return fs::is_symlink(fs::symlink_status(At(name))); }
};

TEST_F(VantorConfinedFilesTest, FoldersAreComparedWhereTheyReallyAre) {
  struct Case {
    std::string folder;
    std::string root;
    bool inside;
  };
  const Case cases[] = {
      {"model/bake", "model", true},
      {"model", "model", true},
      {"model/bake/new/deeper", "model", true},
      {"model/in", "model", true},
      {"model/in/new", "model", true},
      {"alias/bake", "model", true},
      {"model/bake", "alias", true},
      {"model/out", "model", false},
      {"model/out/new", "model", false},
      {"model/bake/../../outside", "model", false},
      {"model/bake/../out", "model", false},
      {"model", "model/bake", false},
      {"outside", "model", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " in " + c.root);
    EXPECT_EQ(FolderLiesInside(Win(c.folder).c_str(), Win(c.root).c_str()), c.inside);
  }
  // Text alone: full paths only, compared without regard to case; "."
  // and ".." resolved.
  struct Text {
    const wchar_t* folder;
    const wchar_t* root;
    bool inside;
  };
  const Text texts[] = {
      {L"C:\\Models\\House\\", L"C:\\Models\\House", true},
      {L"c:\\MODELS\\house\\Bake", L"C:\\Models\\House\\", true},
      {L"C:/Models/House/./Bake", L"C:\\Models\\House", true},
      {L"\\\\?\\C:\\Models\\House\\Bake", L"C:\\Models\\House", true},
      {L"C:\\Models\\House\\Bake\\..\\..\\Garden", L"C:\\Models\\House", false},
      {L"C:\\Models\\House2", L"C:\\Models\\House", false},
      {L"D:\\Models\\House", L"C:\\Models\\House", false},
      {L"\\\\server\\share\\House", L"C:\\Models\\House", false},
      {L"Bake", L"C:\\Models\\House", false},
      {L"C:Bake", L"C:\\Models\\House", false},
      {L"", L"C:\\Models\\House", false},
      {L"C:\\Models\\House", L"", false},
  };
  for (const Text& t : texts)
    EXPECT_EQ(FolderLiesInside(t.folder, t.root), t.inside) << win32::ToUtf8(t.folder);
  EXPECT_EQ(std::wstring(RealPath(L"C:/Models//House\\Bake\\")), L"C:\\Models\\House\\Bake");
}

TEST_F(VantorConfinedFilesTest, FreeNamesStepOverEverythingThatIsThere) {
  Write("model/bake/VCRT_000.png", "baked");
  fs::create_symlink(At("outside/absent.png"), At("model/bake/VCRT_000_001.png"));
  const std::wstring base = Win("model/bake/VCRT_000");
  EXPECT_TRUE(PathIsTaken((base + L"_001.png").c_str()));
  EXPECT_FALSE(PathIsTaken((base + L"_002.png").c_str()));
  EXPECT_EQ(std::wstring(FreeFileName(base.c_str(), L".png", true)), base + L"_002");
  EXPECT_EQ(std::wstring(FreeFileName(base.c_str(), L".jpg", true)), base);
  EXPECT_EQ(std::wstring(FreeFileName(base.c_str(), L".jpg", false)), base + L"_001");
  const auto claimed = [&](const LX_wString& path) { return path.EqualNoCase((base + L"_002.PNG").c_str()); };
  EXPECT_EQ(std::wstring(FreeFileName(base.c_str(), L".png", true, claimed)), base + L"_003");

  // A copy goes to a new file only: not over a file, not through a link.
  EXPECT_FALSE(CopyToNewFile(Win("outside/photo.png").c_str(), (base + L"_001.png").c_str()));
  EXPECT_FALSE(fs::exists(At("outside/absent.png")));
  EXPECT_FALSE(CopyToNewFile(Win("outside/photo.png").c_str(), (base + L".png").c_str()));
  EXPECT_EQ(Read("model/bake/VCRT_000.png"), "baked");
  EXPECT_FALSE(CopyToNewFile(Win("outside").c_str(), (base + L"_009.png").c_str()));
  ASSERT_TRUE(CopyToNewFile(Win("outside/photo.png").c_str(), (base + L"_002.png").c_str()));
  EXPECT_EQ(Read("model/bake/VCRT_000_002.png"), "a photograph");
}

// A picture written to a record's file replaces a link there, and leaves
// what the link led to as it was; a folder or a read-only file at the
// name is refused and stays.
TEST_F(VantorConfinedFilesTest, ARecordsImageIsNeverWrittenThroughALink) {
  fs::create_symlink(At("outside/photo.png"), At("model/bake/linked.png"));
  fs::create_symlink(At("outside/made.png"), At("model/bake/dangling.png"));
  fs::create_directories(At("model/bake/folder.png"));
  Write("model/bake/locked.png", "kept");
  fs::permissions(At("model/bake/locked.png"), fs::perms::owner_read);
  CQuarnDib image;
  ASSERT_TRUE(image.CreateDib(8, 4, 24));
  image.Fill(RGB(10, 200, 30));

  for (const char* name : {"linked.png", "dangling.png"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(WriteRecordImage(image, Win(std::string("model/bake/") + name).c_str()));
    EXPECT_FALSE(IsLink(std::string("model/bake/") + name));
    CQuarnDib back;
    ASSERT_EQ(back.ReadFromFile(Win(std::string("model/bake/") + name).c_str()), 1);
    EXPECT_EQ(back.Width(), 8);
    EXPECT_EQ(back.Height(), 4);
  }
  EXPECT_EQ(Read("outside/photo.png"), "a photograph");
  EXPECT_FALSE(fs::exists(At("outside/made.png")));

  EXPECT_FALSE(WriteRecordImage(image, Win("model/bake/folder.png").c_str()));
  EXPECT_TRUE(fs::is_directory(At("model/bake/folder.png")));
  EXPECT_FALSE(WriteRecordImage(image, Win("model/bake/locked.png").c_str()));
  EXPECT_EQ(Read("model/bake/locked.png"), "kept");
  // Nothing is left beside them.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(At("model/bake"))) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 4);
}

TEST(VantorConfinedFiles, APrefixIsAPlainPartOfAName) {
  struct Case {
    const wchar_t* prefix;
    bool plain;
  };
  const Case cases[] = {
      {L"VCRT_", true},         {L"Hall floor ", true}, {L"v1.2_", true},        {L"", false},
      {L".", false},            {L"..", false},         {L"x..y", false},        {L"..\\victim\\holiday", false},
      {L"victim/holiday", false}, {L"victim\\holiday", false}, {L"sub\\Floor_", false},
      {L"C:holiday", false},    {L"a*b", false},        {L"a|b", false},
      {L"con\"x", false},       {L"tab\tx", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPlainPrefix(c.prefix), c.plain) << win32::ToUtf8(c.prefix);
}

}  // namespace
