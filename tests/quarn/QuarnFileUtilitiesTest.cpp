// The host's file search: the path as given, then the model's folder, the
// current directory and the host's search folders.
#include <filesystem>
#include <fstream>

#include "QuarnTestSupport.h"

namespace {

// Checks how the host's file search turns a name or path into an existing file. Small files are
// written under the test's home folder, and the same name is then asked for as search folders and
// a document path are added. Those steps build on each other: each addition changes what a later
// lookup may find.
class QuarnFileUtilitiesTest : public QuarnTest {
 protected:
  std::wstring Make(const std::string& relative) {
    const std::filesystem::path p = std::filesystem::path(Home()) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << "x";
    return win32::ToWindowsPath(p.string());
  }
  std::wstring Folder(const std::string& relative) {
    return win32::ToWindowsPath((std::filesystem::path(Home()) / relative).string()) + L"\\";
  }
};

TEST_F(QuarnFileUtilitiesTest, FindFileLooksBesideTheModelThenInTheSearchFolders) {
  const std::wstring in_model = Make("models/maps/wood.png");
  const std::wstring in_search = Make("library/wood.png");
  Make("library/stone.png");
  LX_wString found;
  // Both wood.png files are already on disk, so these misses show that neither folder is searched
  // until a document or search folder names it.
  EXPECT_FALSE(CQuarnFileUtilities::FindFile(L"wood.png", found));
  EXPECT_FALSE(CQuarnFileUtilities::FindFile(L"", found));

  App().AddSearchFolder(Folder("library").c_str());
  ASSERT_TRUE(CQuarnFileUtilities::FindFile(L"C:\\gone\\WOOD.png", found));   // only the name counts
  // Compared without case because the name asked for was WOOD.png while the file is wood.png.
  EXPECT_TRUE(win32::EqualNoCase(found.Str(), in_search)) << win32::ToUtf8(found.Str());

  CQuarnDoc* doc = App().NewDocument();
  // scene.qmd is never written: the model's folder comes from the path name alone.
  doc->SetPathName((Folder("models/maps") + L"scene.qmd").c_str());
  LX_wString folder;
  ASSERT_TRUE(CQuarnFileUtilities::ModelFolder(folder));
  EXPECT_EQ(folder.Str(), Folder("models/maps"));
  ASSERT_TRUE(CQuarnFileUtilities::FindFile(L"wood.png", found));
  EXPECT_EQ(found.Str(), in_model);   // the model's folder comes first
  ASSERT_TRUE(CQuarnFileUtilities::FindFile(L"stone.png", found));
  ASSERT_TRUE(CQuarnFileUtilities::FindFile(in_search.c_str(), found));   // an existing path as it is
  EXPECT_EQ(found.Str(), in_search);

  EXPECT_TRUE(CQuarnFileUtilities::DirExists(Folder("library").c_str()));
  EXPECT_FALSE(CQuarnFileUtilities::FileExists(Folder("library").c_str()));
  LX_wString documents;
  ASSERT_TRUE(CQuarnFileUtilities::GetMyDocumentsFolder(documents));
  EXPECT_TRUE(CQuarnFileUtilities::DirExists(documents));
}

}  // namespace
