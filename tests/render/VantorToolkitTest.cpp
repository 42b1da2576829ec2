// The product's engine toolkit: the folders both file searches visit and
// their order, the single-file search (subfolders, paths, names remembered
// as missing, small result buffers), the library file lists, the image-map
// dialog, low memory, help, the settings kept in the profile, and the
// support folder list.
#include <QuarnSdk.h>
#include <htmlhelp.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "core/VantorApp.h"
#include "render/DocumentFolderOverride.h"
#include "render/VantorToolkit.h"

namespace {

using Paths = std::vector<std::wstring>;

// The stream is a temporary that closes at the end of the statement, so the file is complete on
// disk before the next search runs. An existing file is overwritten; the folder must already
// exist.
void WriteText(const std::string& path, const std::string& text = "x") { std::ofstream(path) << text; }

// Takes whatever range of LX_wString it is given, so the same helper compares the toolkit's search
// folders and the application's folder arrays.
template <class List>
Paths Strings(const List& list) {
  Paths strings;
  for (const LX_wString& text : list) strings.emplace_back(text.Array());
  return strings;
}

// A null item ends the walk, so an empty list gives an empty result. The order is the list's own,
// which the tests compare as well as the contents.
Paths Items(COx3FileList& list) {
  Paths items;
  for (const wchar_t* item = list.FirstItem(); item != nullptr; item = list.NextItem()) items.emplace_back(item);
  return items;
}

// The search folders of the fixture, in the order FindFile visits them.
const char* const kFindFileOrder[] = {"doc",   "doc/VantorTransport", "lib",    "support", "libs1",
                                      "libs2", "extra1",              "extra2", "locale",  "cwd"};

// A host with both plug-ins, the application's folders all set to folders
// of their own under the temporary home, an open model in "doc", and the
// current directory "cwd".
class VantorToolkitTest : public VantorTest {
 protected:
  // The folders are made before the current directory moves, because "cwd" has to exist by then.
  // The current directory belongs to the whole process, so the old one is kept for TearDown. The
  // application's folders are set last, once their targets exist.
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(App().Toolkit(), nullptr);
    root_ = Home() + "/tk";
    for (const char* folder : kFindFileOrder) ASSERT_TRUE(win32::MakeLinuxFolders(Linux(folder)));
    wchar_t current[MAX_PATH + 1] = {};
    GetCurrentDirectoryW(MAX_PATH + 1, current);
    previousDirectory_ = current;
    ASSERT_TRUE(SetCurrentDirectoryW(Win("cwd").c_str()));

    UseFixtureFolders();
  }

  // The application's folders, the open model and the toolkit's lists as
  // the fixture starts them.
  void UseFixtureFolders() {
    // The override takes the place of the open model's folder, so one left by an earlier table row
    // would change the rows after it. It is emptied only if it was ever constructed.
    if (DocumentFolderOverride.IsConstructed()) DocumentFolderOverride->Empty();
    CVantorApp& app = App();
    app.m_bUseLocalizedLibraries = true;
    app.m_LibraryFolder = Win("lib").c_str();
    app.m_SupportFolder = Win("support").c_str();
    app.m_LibraryFolders.Empty();
    app.m_LibraryFolders.Append(Win("libs1").c_str());
    app.m_LibraryFolders.Append(Win("libs2").c_str());
    app.m_SupportFolders.Empty();
    app.m_SupportFolders.Append(Win("extra1").c_str());
    app.m_SupportFolders.Append(Win("extra2").c_str());
    app.m_LocalizedLibraries.m_Libraries.Empty();
    CVantorLocaleLib locale;
    locale.m_nLanguageId = 1033;
    locale.m_LibraryFolder = Win("locale").c_str();
    app.m_LocalizedLibraries.m_Libraries.Append(locale);
    OpenModel(Win("doc") + L"\\model.qdm");
    // Comes last so that names remembered as missing under the previous folders do not answer for
    // the new ones.
    Toolkit().EmptyCachedLists();
  }

  // Puts back what outlives a single test: the folder override, the rendering flag, which the low
  // memory test leaves set, and the process's current directory. The saved directory is still
  // empty when SetUp stopped before reading it, and then nothing is restored.
  void TearDown() override {
    if (DocumentFolderOverride.IsConstructed()) DocumentFolderOverride->Empty();
    App().m_bRendering = false;
    if (!previousDirectory_.empty()) SetCurrentDirectoryW(previousDirectory_.c_str());
    VantorTest::TearDown();
  }

  static CVantorToolkit& Toolkit() { return *App().Toolkit(); }

  // Each fixture folder has two spellings: Linux() for creating files on disk, Win() for what the
  // toolkit is given and answers.
  std::string Linux(const std::string& sub) const { return root_ + "/" + sub; }
  std::wstring Win(const std::string& sub) const { return win32::ToWindowsPath(Linux(sub)); }
  // A fixture folder as the searches name it: with its closing "\".
  std::wstring Folder(const std::string& sub) const { return Win(sub) + L"\\"; }
  Paths Folders(const std::vector<std::string>& subs) const {
    Paths folders;
    for (const std::string& sub : subs) folders.push_back(Folder(sub));
    return folders;
  }

  // Only names a new document; no model file is written. The path may therefore point into a
  // folder that does not exist, which the "gone" case relies on.
  static void OpenModel(const std::wstring& path) { Host().NewDocument()->SetPathName(path.c_str()); }

  // FindFile into a buffer of the engine's size: the path, or "" for 0.
  static std::wstring Find(const std::wstring& name) {
    // The extra element is room for the terminating null after MAX_PATH characters. An answer
    // other than 0 or 1 fails the test here, so callers need to compare the path only.
    wchar_t result[MAX_PATH + 1] = {};
    const int found = Toolkit().FindFile(name.c_str(), result, MAX_PATH + 1);
    EXPECT_TRUE(found == 0 || found == 1) << found;
    return found == 1 ? std::wstring(result) : std::wstring();
  }

  std::string root_;
  std::wstring previousDirectory_;
};

using VantorToolkitEmptyTest = VantorTest;
// Without loader types the host has no render plug-in, so tests on this fixture construct a
// CVantorToolkit of their own instead of taking the application's.
class VantorToolkitNoPlugInTest : public VantorTest {
  std::vector<int> LoaderTypes() const override { return {}; }
};

}  // namespace

TEST_F(VantorToolkitTest, SearchFoldersFollowTheModelAndTheApplicationsFolders) {
  const std::vector<std::string> all(std::begin(kFindFileOrder), std::end(kFindFileOrder));
  // The argument true gives all ten folders, the list FindFile walks. With false the two extra
  // support folders and the locale folder drop out and seven remain, the same seven that the
  // library file lists are collected from.
  EXPECT_EQ(Strings(Toolkit().SearchFolders(true)), Folders(all));
  EXPECT_EQ(Strings(Toolkit().SearchFolders(false)),
            Folders({"doc", "doc/VantorTransport", "lib", "support", "libs1", "libs2", "cwd"}));

  const std::vector<std::string> afterModel = {"lib", "support", "libs1", "libs2", "extra1", "extra2", "locale", "cwd"};
  // Takes both lists by value, so afterModel stays unchanged for the rows that follow.
  auto with = [&](std::vector<std::string> head, std::vector<std::string> tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  // A row holds one change to the fixture's folders and the complete folder list expected after
  // it.
  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<std::string> folders;
  };
  const Case cases[] = {
      {"no open model", [] { Host().CloseDocument(); }, afterModel},
      {"model never saved", [] { Host().NewDocument(); }, afterModel},
      {"model named Untitled", [] { OpenModel(L"Untitled"); }, afterModel},
      {"model named untitled in another case", [] { OpenModel(L"UNTITLED 2"); }, afterModel},
      {"model folder missing: no transport folder",
       [this] { OpenModel(Win("gone") + L"\\model.qdm"); }, with({"gone"}, afterModel)},
      {"folder override in place of the model's",
       [this] {
         // Only "other" itself is created, yet its VantorTransport folder is expected in the list.
         // What counts is that the model's folder exists: "gone", which is not created, is listed
         // without a transport folder.
         win32::MakeLinuxFolders(Linux("other"));
         *DocumentFolderOverride = (Win("other") + L"\\model.qdm").c_str();
       },
       with({"other", "other/VantorTransport"}, afterModel)},
      {"localised libraries off", [] { App().m_bUseLocalizedLibraries = false; },
       {"doc", "doc/VantorTransport", "support", "libs1", "libs2", "extra1", "extra2", "locale", "cwd"}},
      {"library folder is the support folder",
       [this] {
         // The upper-case spelling shows that the two folders are compared without regard to case.
         // The folder is then listed once, in the place and spelling of the support folder.
         LX_wString same = Win("support").c_str();
         same.MakeUpper();
         App().m_LibraryFolder = same;
       },
       {"doc", "doc/VantorTransport", "support", "libs1", "libs2", "extra1", "extra2", "locale", "cwd"}},
      {"empty entries skipped, closing backslash kept once",
       [this] {
         // An empty string stands in each of the two arrays and must give no entry. "libs2" is
         // stored with its closing backslash, and the expected name still ends in a single one.
         // With the library folder and the locale list emptied too, five folders remain.
         App().m_LibraryFolders.Empty();
         App().m_LibraryFolders.Append(LX_wString());
         App().m_LibraryFolders.Append((Win("libs2") + L"\\").c_str());
         App().m_SupportFolders.Empty();
         App().m_SupportFolders.Append(LX_wString());
         App().m_LocalizedLibraries.m_Libraries.Empty();
         App().m_LibraryFolder.Empty();
       },
       {"doc", "doc/VantorTransport", "support", "libs2", "cwd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from the same state, so the changes do not add up and the order of the rows
    // does not matter.
    UseFixtureFolders();
    c.change();
    EXPECT_EQ(Strings(Toolkit().SearchFolders(true)), Folders(c.folders));
  }
}

TEST_F(VantorToolkitTest, FindFileTakesTheFirstFolderThatHoldsTheFile) {
  // The same name in every folder: each removal hands the search on to the
  // next folder, the current directory last.
  for (const char* folder : kFindFileOrder) WriteText(Linux(folder) + "/same.txt");
  // On the first pass the file in "doc" must win over the one in its subfolder
  // doc/VantorTransport, which is searched as part of "doc" and is also the next folder in the
  // list.
  for (const char* folder : kFindFileOrder) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(Find(L"same.txt"), Folder(folder) + L"same.txt");
    std::filesystem::remove(Linux(folder) + "/same.txt");
  }
  // All ten copies are gone by now. An empty name finds nothing either, rather than matching a
  // folder.
  EXPECT_EQ(Find(L"same.txt"), L"");
  EXPECT_EQ(Find(L""), L"");
}

TEST_F(VantorToolkitTest, FindFileSearchesSubfoldersToAnyDepthButNotThroughLinks) {
  ASSERT_TRUE(win32::MakeLinuxFolders(Linux("libs2/a/b/c/d")));
  WriteText(Linux("libs2/a/b/c/d/deep.txt"));
  // The answer is the full path of the nested file, four levels below "libs2", not the search
  // folder joined with the name.
  EXPECT_EQ(Find(L"deep.txt"), Folder("libs2/a/b/c/d") + L"deep.txt");

  // A subfolder of an earlier folder comes before a later folder's own file.
  ASSERT_TRUE(win32::MakeLinuxFolders(Linux("doc/sub")));
  WriteText(Linux("doc/sub/near.txt"));
  WriteText(Linux("support/near.txt"));
  EXPECT_EQ(Find(L"near.txt"), Folder("doc/sub") + L"near.txt");

  // Links back up the tree would make the walk endless; linked folders are
  // not entered at all.
  ASSERT_TRUE(win32::MakeLinuxFolders(Linux("hidden")));
  WriteText(Linux("hidden/linked.txt"));
  ASSERT_EQ(symlink(Linux("support").c_str(), Linux("support/loopA").c_str()), 0);
  ASSERT_EQ(symlink(Linux("support").c_str(), Linux("support/loopB").c_str()), 0);
  // "hidden" is not a search folder, so support/link is the only way to linked.txt. Entering the
  // link would find the file, and the empty answer below shows that it is skipped.
  ASSERT_EQ(symlink(Linux("hidden").c_str(), Linux("support/link").c_str()), 0);
  EXPECT_EQ(Find(L"linked.txt"), L"");
  EXPECT_EQ(Find(L"absent.txt"), L"");
  // "support" comes before "libs2" in the search order, so its looping links must not keep the
  // real subfolders behind it from being found.
  EXPECT_EQ(Find(L"deep.txt"), Folder("libs2/a/b/c/d") + L"deep.txt");
}

TEST_F(VantorToolkitTest, FindFileTakesAnExistingPathAsItIsElseItsFileName) {
  ASSERT_TRUE(win32::MakeLinuxFolders(Linux("elsewhere")));
  WriteText(Linux("elsewhere/pic.png"));
  WriteText(Linux("libs1/tex.png"));
  // A path that exists is answered as it is; otherwise its file name is looked up in the search
  // folders. So nowhere\tex.png ends at libs1\tex.png, while nowhere\pic.png finds nothing,
  // because "elsewhere" is not a search folder. That miss comes before the row
  // ..\elsewhere\pic.png, which still succeeds: an existing path is taken even when its file name
  // was not found earlier.
  const struct {
    std::wstring name;
    std::wstring found;
  } cases[] = {
      {Win("elsewhere") + L"\\pic.png", Win("elsewhere") + L"\\pic.png"},
      {Win("nowhere") + L"\\tex.png", Folder("libs1") + L"tex.png"},
      {L"C:\\Missing\\tex.png", Folder("libs1") + L"tex.png"},
      {Win("nowhere") + L"\\pic.png", L""},
      {L"pic.png", L""},
      // Relative paths: against the current directory, else each search
      // folder; the answer is the full path of what was found.
      {L"..\\elsewhere\\pic.png", Win("elsewhere") + L"\\pic.png"},
      {L"x\\..\\tex.png", Folder("libs1") + L"tex.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(Find(c.name), c.found) << win32::ToUtf8(c.name);
}

TEST_F(VantorToolkitTest, MissingFileIsSearchedForOnceUntilTheListsAreEmptied) {
  // These two misses fill the memory of missing names, one from a plain name and one from a path.
  // The files are created only afterwards.
  EXPECT_EQ(Find(L"late.txt"), L"");
  EXPECT_EQ(Find(Win("nowhere") + L"\\later.txt"), L"");
  // Files that appear afterwards are not seen: the names are not searched
  // for again (in any case of their letters).
  WriteText(Linux("support/late.txt"));
  WriteText(Linux("support/later.txt"));
  EXPECT_EQ(Find(L"late.txt"), L"");
  EXPECT_EQ(Find(L"LATE.TXT"), L"");
  EXPECT_EQ(Find(Win("nowhere") + L"\\later.txt"), L"");
  // The plain name later.txt has not been asked for before. It is missing because the failed
  // search for nowhere\later.txt remembered the file name without its folder.
  EXPECT_EQ(Find(L"later.txt"), L"");

  Toolkit().EmptyCachedLists();
  EXPECT_EQ(Find(L"late.txt"), Folder("support") + L"late.txt");
  EXPECT_EQ(Find(Win("nowhere") + L"\\later.txt"), Folder("support") + L"later.txt");
}

TEST_F(VantorToolkitTest, ResultBufferTooSmallAnswersZeroAndForgetsNothing) {
  WriteText(Linux("support/fit.txt"));
  const std::wstring path = Folder("support") + L"fit.txt";
  // The length of the path without its terminating null, hence exactly one character too few for
  // the result.
  const int size = static_cast<int>(path.size());
  std::vector<wchar_t> buffer(path.size() + 8, L'#');

  EXPECT_EQ(Toolkit().FindFile(L"fit.txt", buffer.data(), size), 0);
  // The eight characters after the announced size are a guard: they must still be "#", so the
  // failed call wrote nothing beyond the size it was given.
  EXPECT_EQ(std::wstring(buffer.begin() + size, buffer.end()), std::wstring(8, L'#'));
  // The file is there: a caller with room for the path still gets it.
  ASSERT_EQ(Toolkit().FindFile(L"fit.txt", buffer.data(), size + 1), 1);
  EXPECT_EQ(std::wstring(buffer.data()), path);
}

TEST_F(VantorToolkitTest, LibraryFilesComeFromTheLibrarySearchFoldersInOrder) {
  // Each file is named after its own folder, as in VantorTransport.lst. One shared name would be
  // listed only once and hide which folders were visited.
  for (const char* folder : kFindFileOrder)
    WriteText(Linux(folder) + "/" + std::filesystem::path(folder).filename().string() + ".lst");
  ASSERT_TRUE(win32::MakeLinuxFolders(Linux("support/sub")));
  WriteText(Linux("support/sub/nested.lst"));

  COx3FileList list;
  // A pattern with "*" answers -1 when it lists files. The files in "extra1", "extra2" and
  // "locale" are left out, and so is support/sub/nested.lst, since this search does not enter
  // subfolders.
  EXPECT_EQ(Toolkit().FindLibraryFiles(L"*.lst", &list), -1);
  EXPECT_EQ(Items(list), (Paths{Folder("doc") + L"doc.lst",
                                Folder("doc/VantorTransport") + L"VantorTransport.lst",
                                Folder("lib") + L"lib.lst",
                                Folder("support") + L"support.lst",
                                Folder("libs1") + L"libs1.lst",
                                Folder("libs2") + L"libs2.lst",
                                Folder("cwd") + L"cwd.lst"}));
}

TEST_F(VantorToolkitTest, LibraryFilePatterns) {
  for (const char* name : {"a.tex", "B.TEX", "latex", "c.vtex", "d.texture"}) WriteText(Linux("support/") + name);
  WriteText(Linux("libs1/e.tex"));
  ASSERT_TRUE(win32::MakeLinuxFolders(Linux("libs1/sub")));
  WriteText(Linux("libs1/sub/f.tex"));
  const Paths tex = {Folder("support") + L"a.tex", Folder("support") + L"B.TEX", Folder("libs1") + L"e.tex"};
  // What follows the "*" is compared with the file's extension, with or without the point and in
  // any case. "*tex" therefore takes a.tex and B.TEX but not "latex", which has no extension, nor
  // c.vtex. Within a folder the names come in alphabetical order regardless of case, and folders
  // keep their search order. A pattern without matches and an empty one both answer 0.
  const struct {
    const wchar_t* pattern;
    int answer;
    Paths items;
  } cases[] = {
      {L"*.tex", -1, tex},
      {L"*tex", -1, tex},
      {L"*", -1,
       {Folder("support") + L"a.tex", Folder("support") + L"B.TEX", Folder("support") + L"c.vtex",
        Folder("support") + L"d.texture", Folder("support") + L"latex", Folder("libs1") + L"e.tex"}},
      {L"*.none", 0, {}},
      {L"", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(win32::ToUtf8(c.pattern));
    COx3FileList list;
    EXPECT_EQ(Toolkit().FindLibraryFiles(c.pattern, &list), c.answer);
    EXPECT_EQ(Items(list), c.items);
  }
}

TEST_F(VantorToolkitTest, LibraryFilesOfANameAlreadyListedAreNotAdded) {
  WriteText(Linux("doc/shared.lib"));
  WriteText(Linux("support/shared.lib"));
  WriteText(Linux("support/own.lib"));
  WriteText(Linux("libs1/OWN.LIB"));

  COx3FileList list;
  // An item the caller already had counts as listed, wherever its folder is. It keeps out
  // shared.lib from both "doc" and "support", as only the file name is compared, without regard to
  // case.
  list.AddItem(L"C:\\Other\\SHARED.lib");
  EXPECT_EQ(Toolkit().FindLibraryFiles(L"*.lib", &list), -1);
  // own.lib from "support" is added first and then keeps out OWN.LIB from "libs1", so the earlier
  // search folder wins.
  const Paths afterPattern = {L"C:\\Other\\SHARED.lib", Folder("support") + L"own.lib"};
  EXPECT_EQ(Items(list), afterPattern);

  // A pattern without "*" names one file: FindFile's answer, the path added
  // unless a file of that name is listed.
  EXPECT_EQ(Toolkit().FindLibraryFiles(L"own.lib", &list), 1);
  EXPECT_EQ(Items(list), afterPattern);
  COx3FileList single;
  EXPECT_EQ(Toolkit().FindLibraryFiles(L"own.lib", &single), 1);
  EXPECT_EQ(Items(single), Paths{Folder("support") + L"own.lib"});
  EXPECT_EQ(Toolkit().FindLibraryFiles(L"missing.lib", &single), 0);
  EXPECT_EQ(Items(single), Paths{Folder("support") + L"own.lib"});
}

TEST_F(VantorToolkitTest, SingleLibraryFileIsNotLookedForInSubfolders) {
  ASSERT_TRUE(win32::MakeLinuxFolders(Linux("support/sub")));
  WriteText(Linux("support/sub/nested.lib"));
  COx3FileList list;
  // FindFile would go down into support/sub; a single name given to FindLibraryFiles is looked for
  // directly in the folders only.
  EXPECT_EQ(Toolkit().FindLibraryFiles(L"nested.lib", &list), 0);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(VantorToolkitTest, SelectImageMapTakesOnlyImagesTheEngineCanLoad) {
  // A 1x1 Targa picture, and a "picture" that is text.
  const unsigned char tga[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 40, 80, 160};
  std::ofstream(Linux("support/pixel.tga"), std::ios::binary).write(reinterpret_cast<const char*>(tga), sizeof tga);
  WriteText(Linux("support/broken.png"), "not a picture");
  const std::wstring start = Win("support") + L"\\start.png";
  // The name goes in and out: it carries the present path into the call and receives the chosen
  // one. copy() adds no terminating null, so the zeroed buffer supplies it.
  wchar_t name[MAX_PATH + 1] = {};
  start.copy(name, start.size());
  HWND main = Host().MainWnd();

  // The user's answer has to be queued before the call, which runs the dialog to its end before it
  // returns.
  headless::ScriptedUser::QueueFileCancel();
  EXPECT_EQ(Toolkit().SelectImageMap(nullptr, name), 0);
  EXPECT_EQ(std::wstring(name), start);
  const auto dialogs = Shown(headless::ShownKind::OpenFile);
  ASSERT_EQ(dialogs.size(), 1u);
  // No owner window was passed, so the dialog falls back to the host's main window; the message
  // box below does the same.
  EXPECT_EQ(dialogs[0].owner, main);
  // The bitmap types BMP, JPEG, PNG and Targa.
  EXPECT_EQ(dialogs[0].text.rfind(L"All bitmaps (*.bmp;*.jpg;*.jpeg;*.png;*.tga)|", 0), 0u) << win32::ToUtf8(dialogs[0].text);

  // The extension is one the dialog offers, but the content is text. The choice is refused with a
  // warning, and the name keeps the path it had before.
  headless::ScriptedUser::QueueFileAnswer(Win("support") + L"\\broken.png");
  EXPECT_EQ(Toolkit().SelectImageMap(nullptr, name), 0);
  EXPECT_EQ(std::wstring(name), start);
  const auto boxes = Shown(headless::ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, main);
  EXPECT_EQ(boxes[0].caption, L"Vantor File Error");
  EXPECT_EQ(boxes[0].text,
            L"Vantor was not able to load file\n\t" + Win("support") + L"\\broken.png\n\nFile type not supported");
  EXPECT_EQ(boxes[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));

  headless::ScriptedUser::QueueFileAnswer(Win("support") + L"\\pixel.tga");
  EXPECT_EQ(Toolkit().SelectImageMap(nullptr, name), 1);
  EXPECT_EQ(std::wstring(name), Win("support") + L"\\pixel.tga");
  // Still the one box from the broken picture: loading a good one shows no message.
  EXPECT_EQ(Shown(headless::ShownKind::MessageBox).size(), 1u);
}

TEST_F(VantorToolkitTest, LowMemoryIsABoxOutsideARenderAndAnExceptionInOne) {
  EXPECT_EQ(Toolkit().LowMemory(), 0);
  auto boxes = Shown(headless::ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"Vantor is out of memory!");

  // The flag alone decides between the box and the exception. TearDown clears it, also when a
  // check fails before the end of the test.
  App().m_bRendering = true;
  bool thrown = false;
  try {
    Toolkit().LowMemory();
  } catch (CMemoryException* e) {
    thrown = true;
    // The exception is thrown as a pointer, and MFC exceptions are released with Delete(), not
    // with the delete operator.
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  // The count is unchanged, so the call made during the render threw without showing a second box
  // first.
  EXPECT_EQ(Shown(headless::ShownKind::MessageBox).size(), 1u);
}

TEST_F(VantorToolkitTest, HelpOpensThePlugInsTopicForTheEngineId) {
  // Topic 0 marks engine ids without a topic of their own, here 101 and 0. Help still opens for
  // them, but with the display command and no data instead of a context number.
  const struct {
    int engineId;
    int topic;
  } cases[] = {{100, 38}, {209, 54}, {412, 62}, {504, 4}, {101, 0}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.engineId);
    // Clears the previous row's call, so that exactly one entry stands for this row.
    win32::ResetHtmlHelpLog();
    EXPECT_EQ(Toolkit().Help(c.engineId), 1);
    const auto log = win32::HtmlHelpLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].caller, Host().MainWnd());
    EXPECT_EQ(log[0].command, c.topic > 0 ? static_cast<UINT>(HH_HELP_CONTEXT) : static_cast<UINT>(HH_DISPLAY_TOPIC));
    EXPECT_EQ(log[0].data, static_cast<DWORD_PTR>(c.topic));
  }
}

TEST_F(VantorToolkitNoPlugInTest, HelpWithoutPlugInsShowsNothing) {
  auto toolkit = std::make_unique<CVantorToolkit>();
  win32::ResetHtmlHelpLog();
  // The answer stays 1 although nothing is opened, and no message box reports it.
  EXPECT_EQ(toolkit->Help(100), 1);
  EXPECT_TRUE(win32::HtmlHelpLog().empty());
  EXPECT_TRUE(Shown(headless::ShownKind::MessageBox).empty());
}

TEST_F(VantorToolkitTest, GammaGoesToTheActivePlugInsProfileSection) {
  CVantorPlugIn* plugin = App().GetCurrentPlugIn(true);
  ASSERT_NE(plugin, nullptr);
  ASSERT_NE(plugin->ProfileContext(), nullptr);
  const CString& section = plugin->ProfileSection();
  // Reads the value back from the profile rather than from the toolkit, and fails if the entry is
  // absent.
  auto saved = [&] {
    double gamma = 0.0;
    EXPECT_TRUE(plugin->ProfileContext()->LoadProfileDouble(section, L"GammaCorrectionForSimpleRaytracing", &gamma));
    return gamma;
  };
  EXPECT_EQ(Toolkit().SetGammaCorrectionForSimpleRaytracing(2.2), 1);
  EXPECT_DOUBLE_EQ(saved(), 2.2);
  // A gamma the engine refuses: the gamma the engine kept is what is saved.
  plugin->ProfileContext()->SaveProfileDouble(section, L"GammaCorrectionForSimpleRaytracing", 5.0);
  // The 5.0 planted in the profile makes the write visible. After the refused -1.0 the profile
  // must read 2.2 again; a call that skipped saving on refusal would leave 5.0 there.
  EXPECT_EQ(Toolkit().SetGammaCorrectionForSimpleRaytracing(-1.0), 0);
  EXPECT_DOUBLE_EQ(saved(), 2.2);
  EXPECT_DOUBLE_EQ(Toolkit().GammaCorrectionForSimpleRaytracing(), 2.2);
}

TEST_F(VantorToolkitNoPlugInTest, NewToolkitCachesBitmapsAndKeepsTheSkyColourItSets) {
  auto toolkit = std::make_unique<CVantorToolkit>();
  EXPECT_EQ(toolkit->BitmapCachingOn(), 1);
  auto rgb = [](const unsigned char* c) { return std::vector<int>{c[0], c[1], c[2]}; };
  unsigned char engine[3] = {};
  // The colour can be read in two ways, copied into an array by this call and through
  // PlantPreviewSky(). Both must agree, at construction and again after a change.
  toolkit->PlantPreviewSkyColor(engine);
  EXPECT_EQ(rgb(engine), (std::vector<int>{54, 227, 252}));
  EXPECT_EQ(rgb(toolkit->PlantPreviewSky()), (std::vector<int>{54, 227, 252}));

  EXPECT_EQ(toolkit->SetPlantPreviewSkyColor(10, 20, 30), 1);
  toolkit->PlantPreviewSkyColor(engine);
  EXPECT_EQ(rgb(engine), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(rgb(toolkit->PlantPreviewSky()), (std::vector<int>{10, 20, 30}));
}

TEST_F(VantorToolkitEmptyTest, ParseSupportFolderListTable) {
  const Paths before = {L"C:\\Old"};
  // Entries are split at ";", lose their leading spaces but keep trailing ones, and are skipped
  // when empty. The first goes to the support folder, the rest replace the extra list. Without an
  // entry the answer is false and both keep their values. The old extra list also survives when
  // nothing at all follows the first entry: "C:\S1;" keeps C:\Old, while "C:\S1; " with one more
  // space empties it.
  const struct {
    const wchar_t* list;
    bool answer;
    const wchar_t* support;
    Paths extra;
  } cases[] = {
      {L"C:\\S1;C:\\S2; C:\\S3", true, L"C:\\S1", {L"C:\\S2", L"C:\\S3"}},
      {L" ;; C:\\S1;;C:\\S2", true, L"C:\\S1", {L"C:\\S2"}},
      {L"", false, L"C:\\Before", before},
      {L" ; ;", false, L"C:\\Before", before},
      {L"C:\\S1;", true, L"C:\\S1", before},
      {L"C:\\S1", true, L"C:\\S1", before},
      {L"C:\\S1; ", true, L"C:\\S1", {}},
      {L"C:\\My S1 ;C:\\S 2 ;; C:\\S3 ", true, L"C:\\My S1 ", {L"C:\\S 2 ", L"C:\\S3 "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(win32::ToUtf8(c.list));
    // Known old values are set for each row, so a row can tell a list that was left alone from one
    // that was emptied.
    App().m_SupportFolder = L"C:\\Before";
    App().m_SupportFolders.Empty();
    App().m_SupportFolders.Append(L"C:\\Old");
    LX_wString list = c.list;
    EXPECT_EQ(ParseSupportFolderList(list), c.answer);
    EXPECT_EQ(std::wstring(App().m_SupportFolder), c.support);
    EXPECT_EQ(Strings(App().m_SupportFolders), c.extra);
  }
}

TEST_F(VantorToolkitTest, MainWindowAndStatusLine) {
  EXPECT_EQ(Toolkit().GetClientAppWindow(), Host().MainWnd());
  // The "%s" must reach the command history as it stands: the message is text, not a format
  // string. A line break is added after it.
  EXPECT_EQ(Toolkit().StatusMessage(L"Rendering 50% %s done"), 1);
  EXPECT_TRUE(HistoryHas(L"Rendering 50% %s done\n")) << win32::ToUtf8(History());
}
