// Library edits on real library files: the delete confirmation and the
// deletes, new libraries, folders and definitions under free names, the
// "New" dialog, and renames of library files, folders and definitions,
// none of which may lose anything when a step fails on the way.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/files.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "WindowRecorder.h"
#include "libraries/LibraryAccessor.h"
#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryCtrlItem.h"
#include "libraries/LibraryDefinition.h"
#include "libraries/LibraryEditOperations.h"
#include "libraries/LibraryTreeCtrl.h"
#include "libraries/NewLibraryObjectTypeDlg.h"
#include "render/VantorToolkit.h"

namespace {

namespace fs = std::filesystem;
using headless::DialogScript;
using headless::ScriptedUser;
using headless::ShownKind;

// The failure switches of COx3Library and the read-only folder marks are static, so they outlast
// the test that sets them. Tests set them just before the step that is to fail, and TearDown
// clears them for the next test.
class LibraryEditOperationsTest : public VantorTest {
 protected:
  // The base set-up comes first because the lines after it use Home() and App(). The toolkit
  // remembers file lookups, so its lists are emptied to keep an earlier test's answers out of this
  // one.
  void SetUp() override {
    VantorTest::SetUp();
    fs::create_directories(Linux("libs"));
    App().Toolkit()->EmptyCachedLists();
  }
  // An ASSERT that fails leaves the test at once, past its own resets, so every switch is put back
  // here, before the base class tears down. Zero switches a failure off. "libs" and "Support" are
  // the two folders that tests in this file mark read-only.
  void TearDown() override {
    COx3Library::FailNthSave(0);
    COx3Library::FailNthWrite(0);
    win32::SetFolderReadOnlyForTests(Win("libs").c_str(), false);
    win32::SetFolderReadOnlyForTests(ProductPath("Support").c_str(), false);
    VantorTest::TearDown();
  }

  // The two functions name the same file: the Linux form goes to std::filesystem and streams, the
  // Windows form to the library code and the Win32 calls.
  std::string Linux(const std::string& relative) const { return Home() + "/" + relative; }
  std::wstring Win(const std::string& relative) const { return win32::ToWindowsPath(Linux(relative)); }

  // A material library in libs: every folder of the item paths is made; a
  // definition's diffuse red is its position in the list, so that moved
  // data can be told apart.
  void MakeLibrary(const std::string& file, const std::vector<const wchar_t*>& items) {
    // Type 0 is the material type, so the accessor hands out a material library. A failing ASSERT
    // in this function ends only the function, not the calling test, which then goes on with an
    // incomplete library and fails at its own checks.
    CLibraryCtrlHelper helper(0);
    CLibraryAccessor accessor(helper);
    COx3Library* library = accessor.GetLibrary();
    const std::wstring path = Win("libs/" + file);
    library->SetName(path.c_str());
    ASSERT_EQ(library->Create(0), 1);
    float red = 0.0f;
    for (const wchar_t* item : items) {
      const std::wstring text = item;
      // Makes each folder level in turn, outermost first: "Walls\Old\Slate" asks for "Walls\" and
      // then "Walls\Old\". The next item may ask for "Walls\" again, so CreateFolder has to answer
      // 0 for a folder that is already there too.
      for (size_t at = 0; (at = text.find(L'\\', at)) != std::wstring::npos; ++at)
        ASSERT_EQ(library->CreateFolder(text.substr(0, at + 1).c_str()), 0);
      // An item that ends in a backslash is a folder only. It is skipped before the colour is
      // raised, so the colour counts definitions alone: in {"Walls\", "Oak"} Oak gets 0.1. Items
      // must not be empty, since back() needs a character.
      if (text.back() == L'\\') continue;
      CLibraryDefinition definition(helper, nullptr, nullptr);
      // Raised before use, so the first definition has 0.1 and the second 0.2. None has 0, the
      // value an unset colour array starts with in RedOf, and none has its failure value -1.
      red += 0.1f;
      definition.m_material.SetDiffuseColor(red, 0.0f, 0.0f);
      ASSERT_TRUE(definition.Save(path.c_str(), item));
    }
  }

  // Every folder ("A\B\") and definition ("A\B\Oak") of a material library.
  std::vector<std::wstring> Contents(const std::string& file) const {
    // Reads through a library object of its own, so the result shows what is in the file and not
    // what the code under test holds in memory.
    COx3MaterialLibrary library;
    const std::wstring path = Win("libs/" + file);
    std::vector<std::wstring> found;
    // A library that does not open gives an empty list, the same as an empty library. Tests that
    // expect at least one entry therefore also prove that the file opens.
    if (library.SetName(path.c_str()) < 1) return found;
    // Walks depth first. The names of a folder are gathered completely before any subfolder is
    // entered, because the library object has a single current folder and a single enumeration,
    // and a nested walk would lose the place in both. It is a std::function because the lambda
    // calls itself by name.
    std::function<void(const std::wstring&)> walk = [&](const std::wstring& folder) {
      std::vector<std::wstring> names[2];
      for (int subfolders = 0; subfolders < 2; ++subfolders) {
        // Each pass selects the root first, so it does not depend on the folder that an earlier
        // walk left selected. If the folder cannot be selected, only this branch of the walk ends.
        library.SetFolder(L"");
        if (library.SetFolder(folder.c_str()) < 1) return;
        // Nothing of this sort in the folder: go on with the other sort. Returning here would miss
        // the subfolders of a folder that has no definitions.
        if ((subfolders ? library.FirstSubfolder() : library.FirstDefinition()) < 1) continue;
        do {
          wchar_t name[512] = {};
          library.CurrentName(name, 512);
          names[subfolders].emplace_back(name);
        } while (library.Next() > 0);
      }
      // Definitions come before subfolders, and each subfolder is followed directly by what is in
      // it. The expected lists in the tests depend on this order: "Walls\", "Walls\Brick",
      // "Walls\Aged\", "Walls\Aged\Slate".
      for (const std::wstring& name : names[0]) found.push_back(folder + name);
      for (const std::wstring& name : names[1]) {
        found.push_back(folder + name + L"\\");
        walk(folder + name + L"\\");
      }
    };
    walk(L"");
    return found;
  }

  // The diffuse red of a definition, or -1 when it does not load.
  float RedOf(const std::string& file, const wchar_t* itemPath) const {
    COx3Material material;
    const std::wstring library = Win("libs/" + file);
    if (material.Load(itemPath, library.c_str()) <= 0) return -1.0f;
    float rgb[3] = {};
    material.DiffuseColor(rgb);
    return rgb[0];
  }

  // Fills in the item from its arguments alone and never looks at the disk, so tests can also name
  // folders and libraries that do not exist. The library name is the file name without its
  // extension: "Stone.mlib" gives "Stone".
  CLibraryCtrlItem Item(int kind, const wchar_t* folder, const wchar_t* name, const std::string& file = "Stone.mlib") {
    CLibraryCtrlItem item(kind, folder, name);
    item.m_libraryPath = Win("libs/" + file).c_str();
    item.m_libraryName = fs::path(file).stem().wstring().c_str();
    return item;
  }

  // The log grows until ScriptedUser::ClearLog() is called, and it includes the confirmations. A
  // test that counts boxes has to clear it first.
  static std::vector<headless::Shown> Boxes() { return ScriptedUser::Log(ShownKind::MessageBox); }
  static std::wstring LastBoxText() {
    const auto boxes = Boxes();
    return boxes.empty() ? L"" : boxes.back().text;
  }

  // A tree owning a helper with a preview window that keeps what it is
  // told with codes 10 and 11 (the items are valid only while sent).
  struct Told {
    // Code 10 comes with a single item, the deleted one; code 11 comes with two, the old and the
    // new item of a rename.
    int code = 0;
    std::vector<std::wstring> items;  // "<library name>|<item path>"
  };
  // The returned helper belongs to tree_, so the reference is good only as long as that tree. A
  // second call would replace the tree and leave the first reference dangling.
  CLibraryCtrlHelper& HelperWithPreview() {
    parent_ = recorder_.Create(WS_OVERLAPPEDWINDOW, nullptr, 0, L"Browser", RECT{0, 0, 800, 600});
    tree_ = std::make_unique<CLibraryTreeCtrl>(0);
    // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only in
    // functions returning void.
    EXPECT_TRUE(tree_->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 400}, CWnd::FromHandle(parent_), 1237));
    HWND preview = recorder_.Create(WS_CHILD | WS_VISIBLE, parent_, 1101, L"", RECT{300, 0, 400, 100});
    // Both windows come from the same recorder, so the handler has to pick out the preview window
    // and the registered message itself. Anything else, including other codes of that message,
    // gets nullopt and is not recorded.
    recorder_.SetHandler(
        [this, preview](HWND window, UINT message, WPARAM code, LPARAM lParam) -> std::optional<LRESULT> {
          if (window != preview || message != RegisterLibraryCtrlMessage() || (code != 10 && code != 11))
            return std::nullopt;
          // Turns the item into text while the message is being handled, because the pointer may
          // not be kept. Tile in folder Floor of library Stone becomes "Stone|Floor\Tile"; false
          // asks for the path without a closing backslash.
          auto describe = [](const CLibraryCtrlItem* item) {
            return std::wstring(item->m_libraryName.Array()) + L"|" + item->GetItemPath(false).Array();
          };
          Told told{static_cast<int>(code), {}};
          // What lParam points to depends on the code: an item itself for 10, an array of two item
          // pointers for 11. Reading one as the other would be undefined, so the code is tested
          // before each cast.
          if (code == 10) told.items.push_back(describe(reinterpret_cast<const CLibraryCtrlItem*>(lParam)));
          if (code == 11)
            for (const CLibraryCtrlItem* item : *reinterpret_cast<const CLibraryCtrlItem* const(*)[2]>(lParam))
              told.items.push_back(describe(item));
          told_.push_back(told);
          return 0;
        });
    tree_->Helper().AttachPreviewWnd(CWnd::FromHandle(preview));
    return tree_->Helper();
  }

  // Members are destroyed in reverse order, so the recorder, declared before tree_, is still there
  // while the tree is destroyed.
  WindowRecorder recorder_;
  HWND parent_ = nullptr;
  std::unique_ptr<CLibraryTreeCtrl> tree_;
  std::vector<Told> told_;
};

// ------------------------------------------------------------ delete

TEST_F(LibraryEditOperationsTest, DeleteConfirmationNamesWhatGoes) {
  struct Case {
    const char* name;
    int type;
    int kind;
    const wchar_t* caption;
    const wchar_t* text;
  };
  // Kinds are 0 for a library, 1 for a folder and 2 for a definition. The type chooses the caption
  // and the word for a definition, while a folder is called "folder" in each type. The quoted path
  // starts with the library name: Timber, Woods and Oak give "Timber\Woods\Oak". The question for
  // a library names none.
  const Case cases[] = {
      {"library", 0, 0, L"Vantor Confirm Delete",
       L"All items contained in the selected libraries will be permanently deleted!\n\nDo you want to delete?"},
      {"material folder", 0, 1, L"Confirm Material Delete", L"Delete folder \"Timber\\Woods\\Oak\"?"},
      {"material", 0, 2, L"Confirm Material Delete", L"Delete material \"Timber\\Woods\\Oak\"?"},
      {"plant", 1, 2, L"Confirm Plant Delete", L"Delete plant \"Timber\\Woods\\Oak\"?"},
      {"light", 2, 2, L"Confirm Light Delete", L"Delete light \"Timber\\Woods\\Oak\"?"},
      {"light folder", 2, 1, L"Confirm Light Delete", L"Delete folder \"Timber\\Woods\\Oak\"?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLibraryCtrlHelper helper(c.type);
    const CLibraryCtrlItem item = Item(c.kind, L"Woods", L"Oak", "Timber.mlib");
    // The log is cleared for each answer, so exactly one box per call is proved. As the call
    // passes no owner, the box must belong to the main window.
    for (const int answer : {IDYES, IDNO}) {
      ScriptedUser::ClearLog();
      ScriptedUser::QueueMessageBoxAnswer(answer);
      EXPECT_EQ(ConfirmLibraryDelete(item, helper), answer == IDYES);
      const auto boxes = Boxes();
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, c.caption);
      EXPECT_EQ(boxes[0].text, c.text);
      EXPECT_EQ(boxes[0].flags, UINT(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
      EXPECT_EQ(boxes[0].owner, Host().MainWnd());
    }
  }
  // Unanswered, the box takes its default: No.
  ScriptedUser::ClearLog();
  // Each answer queued above was used up by its own box, so this call finds the queue empty.
  CLibraryCtrlHelper helper(0);
  EXPECT_FALSE(ConfirmLibraryDelete(Item(2, L"", L"Oak"), helper));
}

TEST_F(LibraryEditOperationsTest, DeletesLibrariesFoldersAndDefinitions) {
  MakeLibrary("Stone.mlib", {L"Walls\\Brick", L"Walls\\Old\\Slate", L"Floor\\Tile", L"Marble"});
  CLibraryCtrlHelper& helper = HelperWithPreview();

  // Said No: nothing changes.
  ScriptedUser::QueueMessageBoxAnswer(IDNO);
  CLibraryCtrlItem tile = Item(2, L"Floor", L"Tile");
  EXPECT_FALSE(helper.DeleteItem(nullptr, tile));

  // One answer is queued per delete, directly before it. If a delete did not ask, its answer would
  // stay in the queue and be taken by a later box.
  ScriptedUser::QueueMessageBoxAnswer(IDYES);
  EXPECT_TRUE(helper.DeleteItem(nullptr, tile));
  ScriptedUser::QueueMessageBoxAnswer(IDYES);
  CLibraryCtrlItem marble = Item(2, L"", L"Marble");
  EXPECT_TRUE(helper.DeleteItem(nullptr, marble));
  ScriptedUser::QueueMessageBoxAnswer(IDYES);
  // Walls still holds Brick and the subfolder Old with Slate; all of it goes with the one delete.
  // Floor stays in the list although its only definition was deleted before.
  CLibraryCtrlItem walls = Item(1, L"", L"Walls");
  EXPECT_TRUE(helper.DeleteItem(nullptr, walls));
  EXPECT_EQ(Contents("Stone.mlib"), (std::vector<std::wstring>{L"Floor\\"}));
  // Deleted definitions go to the preview window; a folder does not.
  ASSERT_EQ(told_.size(), 2u);
  EXPECT_EQ(told_[0].code, 10);
  EXPECT_EQ(told_[0].items, std::vector<std::wstring>{L"Stone|Floor\\Tile"});
  EXPECT_EQ(told_[1].items, std::vector<std::wstring>{L"Stone|Marble"});

  // A folder that is not there, and a library that refuses the delete.
  ScriptedUser::QueueMessageBoxAnswer(IDYES);
  EXPECT_FALSE(helper.DeleteItem(nullptr, walls));
  // The library is made before the failure is set, since otherwise a write of MakeLibrary itself
  // would be the one refused.
  MakeLibrary("Wood.mlib", {L"Oak"});
  COx3Library::FailNthWrite(1);
  ScriptedUser::QueueMessageBoxAnswer(IDYES);
  CLibraryCtrlItem oak = Item(2, L"", L"Oak", "Wood.mlib");
  EXPECT_FALSE(helper.DeleteItem(nullptr, oak));
  EXPECT_EQ(Contents("Wood.mlib"), std::vector<std::wstring>{L"Oak"});
  // Still the two messages from before: a delete that failed is not announced to the preview
  // window.
  EXPECT_EQ(told_.size(), 2u);

  // The library file: refused in a read-only folder, then removed; one
  // already gone counts as deleted.
  CLibraryCtrlItem stone = Item(0, L"", L"Stone");
  // Two boxes are expected here, the confirmation at index 0 and the error at index 1. The owner
  // passed in must be the owner of the error box.
  win32::SetFolderReadOnlyForTests(Win("libs").c_str(), true);
  ScriptedUser::ClearLog();
  ScriptedUser::QueueMessageBoxAnswer(IDYES);
  EXPECT_FALSE(helper.DeleteItem(CWnd::FromHandle(parent_), stone));
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, L"Unable to delete file");
  EXPECT_EQ(boxes[1].caption, L"Vantor Delete Error");
  EXPECT_EQ(boxes[1].flags, UINT(MB_OK | MB_ICONEXCLAMATION));
  EXPECT_EQ(boxes[1].owner, parent_);
  EXPECT_TRUE(fs::exists(Linux("libs/Stone.mlib")));
  win32::SetFolderReadOnlyForTests(Win("libs").c_str(), false);
  // Round 0 removes the file and round 1 finds none, yet both must return true. Each round needs
  // its own answer, as the question comes in both.
  for (int round = 0; round < 2; ++round) {
    ScriptedUser::QueueMessageBoxAnswer(IDYES);
    EXPECT_TRUE(helper.DeleteItem(nullptr, stone));
    EXPECT_FALSE(fs::exists(Linux("libs/Stone.mlib")));
  }
}

// ------------------------------------------------------------ create and add

TEST_F(LibraryEditOperationsTest, NewLibrariesFoldersAndDefinitionsTakeFreeNames) {
  const std::string support = ProductFolder() + "/Support/";
  // The file is plain text and no library. The name must count as taken because the file exists,
  // whatever is in it, and the new library must not overwrite it.
  std::ofstream(support + "New Library.mlib") << "taken";
  CLibraryCtrlHelper helper(0);
  // CreateLibrary returns a raw pointer that the caller has to delete, as does AddNewLibraryItem;
  // the tests put both into a unique_ptr.
  std::unique_ptr<CLibraryCtrlItem> made(helper.CreateLibrary());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->m_kind, CLibraryCtrlItem::library);
  EXPECT_STREQ(made->m_name, L"New Library(1)");
  EXPECT_STREQ(made->m_libraryName, L"New Library(1)");
  EXPECT_STREQ(made->m_libraryPath, win32::ToWindowsPath(support + "New Library(1).mlib").c_str());
  CLibraryAccessor accessor(helper);
  // Opening the path shows that a real library was written and not just a name proposed.
  EXPECT_TRUE(accessor.Open(made->m_libraryPath));

  MakeLibrary("Stone.mlib", {L"Walls\\New Folder\\", L"Walls\\New Folder(1)\\", L"Walls\\New Material"});
  struct Case {
    const char* name;
    CLibraryCtrlItem at;  // the selected item
    int kind;
    const wchar_t* folder;  // of the new item
    const wchar_t* made;
  };
  // The selected item decides the place: inside a folder, beside a definition, or at the root for
  // a library. "New Folder" and "New Folder(1)" are taken in Walls, so the next is "New
  // Folder(2)". At the root the plain name is free, because names are compared within one folder
  // only.
  const Case cases[] = {
      {"folder in a folder", Item(1, L"", L"Walls"), 1, L"Walls", L"New Folder(2)"},
      {"definition beside one", Item(2, L"Walls", L"New Material"), 2, L"Walls", L"New Material(1)"},
      {"folder at the root", Item(0, L"", L"Stone"), 1, L"", L"New Folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // AddNewLibraryItem takes the kind by reference and can change it, so it gets a copy and the
    // const case stays as it is.
    int kind = c.kind;
    std::unique_ptr<CLibraryCtrlItem> added(AddNewLibraryItem(nullptr, &c.at, helper, kind));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_kind, c.kind);
    EXPECT_STREQ(added->m_folder, c.folder);
    EXPECT_STREQ(added->m_name, c.made);
    EXPECT_STREQ(added->m_libraryName, L"Stone");
    EXPECT_STREQ(added->m_libraryPath, c.at.m_libraryPath);
  }
  EXPECT_EQ(Contents("Stone.mlib"),
            (std::vector<std::wstring>{L"New Folder\\", L"Walls\\", L"Walls\\New Material", L"Walls\\New Material(1)",
                                       L"Walls\\New Folder\\", L"Walls\\New Folder(1)\\", L"Walls\\New Folder(2)\\"}));

  // A refused save says so; a folder that is gone makes nothing.
  ScriptedUser::ClearLog();
  // Set directly before the call, so the first save that the call makes is the one refused.
  COx3Library::FailNthSave(1);
  int kind = 2;
  const CLibraryCtrlItem walls = Item(1, L"", L"Walls");
  EXPECT_EQ(AddNewLibraryItem(nullptr, &walls, helper, kind), nullptr);
  EXPECT_EQ(LastBoxText(), L"Unable to add definition");
  EXPECT_EQ(Boxes().back().caption, L"Vantor Add Definition Error");
  const CLibraryCtrlItem gone = Item(2, L"Nowhere", L"Oak");
  EXPECT_EQ(AddNewLibraryItem(nullptr, &gone, helper, kind), nullptr);
}

TEST_F(LibraryEditOperationsTest, PlantAndLightLibrariesTakeNewDefinitionsOfTheirType) {
  const struct {
    int type;
    const wchar_t* file;
    const wchar_t* definition;
  } cases[] = {{1, L"New Library.plib", L"New Plant"}, {2, L"New Library.llib", L"New Light"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    CLibraryCtrlHelper helper(c.type);
    std::unique_ptr<CLibraryCtrlItem> library(helper.CreateLibrary());
    ASSERT_NE(library, nullptr);
    // The backslash in front makes the comparison cover the whole file name, so a longer name that
    // only ends the same way does not pass.
    EXPECT_TRUE(std::wstring(library->m_libraryPath.Array()).ends_with(std::wstring(L"\\") + c.file));
    int kind = 2;
    // The selected item is the library itself, so the definition goes to the root, where Locate
    // finds it below by its bare name.
    std::unique_ptr<CLibraryCtrlItem> added(AddNewLibraryItem(nullptr, library.get(), helper, kind));
    ASSERT_NE(added, nullptr);
    EXPECT_STREQ(added->m_name, c.definition);
    CLibraryAccessor accessor(helper);
    ASSERT_TRUE(accessor.Open(library->m_libraryPath));
    EXPECT_EQ(accessor.GetLibrary()->Locate(c.definition), 1);
  }
}

TEST_F(LibraryEditOperationsTest, ANewLibraryInAReadOnlyFolderIsRefusedAloud) {
  win32::SetFolderReadOnlyForTests(ProductPath("Support").c_str(), true);
  CLibraryCtrlHelper helper(1);
  EXPECT_EQ(helper.CreateLibrary(), nullptr);
  // The message gives the folder without a closing backslash, so any that ProductPath returns is
  // cut off before the expected text is put together.
  std::wstring folder = ProductPath("Support");
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  const std::wstring text = L"Unable to create library, folder \"" + folder + L"\" is read only";
  EXPECT_EQ(LastBoxText(), text);
  EXPECT_EQ(Boxes().back().caption, L"Create Library Error");
  EXPECT_TRUE(HistoryHas(text + L"\n"));
}

TEST_F(LibraryEditOperationsTest, NewDialogChoices) {
  // The choices are numbered like the item kinds: 0 library, 1 folder, 2 definition. "allowed"
  // uses the same numbers as indexes.
  struct Case {
    const char* name;
    int proposed;
    bool allowed[3];
    int clicked;  // a radio button the user picks, or 0
    int checked;  // the button checked as the dialog opens
    int answer;
  };
  using Dlg = CNewLibraryObjectTypeDlg;
  // A proposal that is not allowed or out of range must give way to an allowed choice. With 5
  // proposed and the library refused, the folder is checked and 1 is answered; with 2 proposed and
  // only the library allowed, the answer is 0.
  const Case cases[] = {
      {"definition proposed", 2, {true, true, true}, 0, Dlg::IDC_DEFINITION, 2},
      {"only library allowed", 2, {true, false, false}, 0, Dlg::IDC_LIBRARY, 0},
      {"out of range, library refused", 5, {false, true, true}, 0, Dlg::IDC_FOLDER, 1},
      {"negative", -1, {true, true, true}, 0, Dlg::IDC_LIBRARY, 0},
      {"user picks folder", 2, {true, true, true}, Dlg::IDC_FOLDER, Dlg::IDC_DEFINITION, 1},
      {"user picks library", 1, {true, true, false}, Dlg::IDC_LIBRARY, Dlg::IDC_FOLDER, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int checked = 0;
    bool enabled[3] = {};
    // This step stands first in the script, so it sees the dialog as it opened, before any click.
    // Two checked buttons would leave -1 in "checked", which no case expects.
    DialogScript script = DialogScript::ForTemplate(IDD_NEW_LIBRARY_OBJECT_TYPE).Call([&](HWND dialog) {
      const int ids[3] = {Dlg::IDC_LIBRARY, Dlg::IDC_FOLDER, Dlg::IDC_DEFINITION};
      for (int i = 0; i < 3; ++i) {
        if (::IsDlgButtonChecked(dialog, ids[i]) == BST_CHECKED) checked = checked == 0 ? ids[i] : -1;
        enabled[i] = ::IsWindowEnabled(::GetDlgItem(dialog, ids[i])) != FALSE;
      }
    });
    if (c.clicked != 0) script.Check(c.clicked);
    ScriptedUser::QueueDialog(script.Click(IDOK));
    Dlg dialog(IDD_NEW_LIBRARY_OBJECT_TYPE, nullptr);
    // The proposal and the allowed kinds have to be set before DoModal, because the dialog sets up
    // its buttons from them. The user's choice comes back in m_choice.
    dialog.m_choice = c.proposed;
    std::copy(std::begin(c.allowed), std::end(c.allowed), dialog.m_allowed);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(checked, c.checked);
    EXPECT_EQ(std::vector<bool>(enabled, enabled + 3), std::vector<bool>(c.allowed, c.allowed + 3));
    EXPECT_EQ(dialog.m_choice, c.answer);
  }
}

TEST_F(LibraryEditOperationsTest, AddingWithoutAKindAsksTheUser) {
  MakeLibrary("Stone.mlib", {L"Walls\\"});
  CLibraryCtrlHelper helper(0);
  const CLibraryCtrlItem walls = Item(1, L"", L"Walls");
  std::wstring caption;
  ScriptedUser::QueueDialog(DialogScript::ForTemplate(IDD_NEW_LIBRARY_OBJECT_TYPE)
                                .Call([&](HWND dialog) { caption = TextOf(dialog); })
                                .Check(CNewLibraryObjectTypeDlg::IDC_FOLDER)
                                .Click(IDOK));
  // 3 is not a kind of item but asks for the dialog; the kind the user picked is written back into
  // the variable. It therefore has to be set to 3 again before each further call.
  int kind = 3;
  std::unique_ptr<CLibraryCtrlItem> added(AddNewLibraryItem(nullptr, &walls, helper, kind));
  EXPECT_EQ(caption, L"New");
  EXPECT_EQ(kind, 1);
  ASSERT_NE(added, nullptr);
  EXPECT_STREQ(added->GetFolderPath(true), L"Walls\\New Folder\\");

  // Cancel makes nothing; a definition where the control shows none is
  // refused.
  ScriptedUser::QueueDialog(DialogScript::ForTemplate(IDD_NEW_LIBRARY_OBJECT_TYPE).Click(IDCANCEL));
  kind = 3;
  EXPECT_EQ(AddNewLibraryItem(nullptr, &walls, helper, kind), nullptr);
  helper.m_showDefinitions = false;
  // OK is clicked without a choice, so the proposed kind is taken. The 2 written back shows that
  // it was a definition, and that the refusal came after the dialog.
  ScriptedUser::QueueDialog(DialogScript::ForTemplate(IDD_NEW_LIBRARY_OBJECT_TYPE).Click(IDOK));
  kind = 3;
  EXPECT_EQ(AddNewLibraryItem(nullptr, &walls, helper, kind), nullptr);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(Contents("Stone.mlib"), (std::vector<std::wstring>{L"Walls\\", L"Walls\\New Folder\\"}));
}

// ------------------------------------------------------------ rename

TEST_F(LibraryEditOperationsTest, RenamingALibraryFile) {
  struct Case {
    const char* name;
    const wchar_t* newName;
    std::function<void()> arrange;
    const char* file;    // the library file afterwards
    const wchar_t* box;  // the message shown, or null
    const wchar_t* caption;
  };
  // These strings must outlive the cases, which keep only the c_str() pointers of the two texts.
  const std::wstring stonePath = Win("libs/Stone.mlib");
  const std::wstring folderText =
      L"Folder \"" + Win("libs") + L"\" is read only, unable to rename library \"" + stonePath + L"\"";
  const std::wstring fileText = L"Library \"" + stonePath + L"\" is read only, unable to rename";
  // Library names are compared without regard to case, and a typed extension is dropped first:
  // "Granite.MLIB" becomes "Granite.mlib", and ".mlib" leaves nothing, hence "Invalid name".
  // "STONE" is the name it already has, so nothing happens and no box is shown. GRANITE.mlib
  // blocks "granite" although a Linux disk could hold both.
  const Case cases[] = {
      {"extension in another case", L"Granite.MLIB", [] {}, "Granite.mlib", nullptr, nullptr},
      {"same name in another case", L"STONE", [] {}, "Stone.mlib", nullptr, nullptr},
      {"only the extension", L".mlib", [] {}, "Stone.mlib", L"Invalid name", L"Vantor Rename Error"},
      {"invalid character", L"Gra*nite", [] {}, "Stone.mlib", L"Name contains invalid characters",
       L"Vantor Rename Error"},
      {"a folder separator", L"..\\Granite", [] {}, "Stone.mlib", L"Name contains invalid characters",
       L"Vantor Rename Error"},
      {"existing file in another case", L"granite", [this] { std::ofstream(Linux("libs/GRANITE.mlib")) << "x"; },
       "Stone.mlib", L"An object with this name already exists in this folder", L"Vantor Rename Error"},
      {"read-only file", L"Granite", [&] { ::SetFileAttributesW(stonePath.c_str(), FILE_ATTRIBUTE_READONLY); },
       "Stone.mlib", fileText.c_str(), L"Rename Library Error"},
      {"read-only folder", L"Granite", [this] { win32::SetFolderReadOnlyForTests(Win("libs").c_str(), true); },
       "Stone.mlib", folderText.c_str(), L"Rename Library Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a new folder with one library, so a file renamed or placed by the
    // case before cannot block the next. "arrange" runs after that, as two of the cases act on the
    // finished file or its folder.
    fs::remove_all(Linux("libs"));
    fs::create_directories(Linux("libs"));
    MakeLibrary("Stone.mlib", {L"Brick"});
    c.arrange();
    ScriptedUser::ClearLog();
    CLibraryCtrlHelper helper(0);
    CLibraryCtrlItem item = Item(0, L"", L"Stone");
    const bool renamed = RenameLibrary(item, helper, nullptr, c.newName);
    // Both protections are lifted before the checks, so that the library can be read again and the
    // next case can clear the folder.
    win32::SetFolderReadOnlyForTests(Win("libs").c_str(), false);
    ::SetFileAttributesW(stonePath.c_str(), FILE_ATTRIBUTE_NORMAL);
    // The expected result follows from the expected file: any name other than Stone.mlib means
    // that the rename went through.
    EXPECT_EQ(renamed, std::string(c.file) != "Stone.mlib");
    EXPECT_TRUE(fs::exists(Linux("libs/") + c.file));
    EXPECT_EQ(Contents(c.file), std::vector<std::wstring>{L"Brick"});
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), c.box != nullptr ? 1u : 0u);
    if (c.box != nullptr) {
      EXPECT_EQ(boxes[0].text, c.box);
      EXPECT_EQ(boxes[0].caption, c.caption);
      EXPECT_EQ(boxes[0].flags, UINT(MB_OK | MB_ICONEXCLAMATION));
    }
    if (renamed) {
      EXPECT_FALSE(fs::exists(Linux("libs/Stone.mlib")));
      EXPECT_STREQ(item.m_name, L"Granite");
      EXPECT_STREQ(item.m_libraryName, L"Granite");
      EXPECT_STREQ(item.m_libraryPath, Win("libs/Granite.mlib").c_str());
    } else {
      EXPECT_STREQ(item.m_name, L"Stone");
    }
  }
  // The read-only refusals are printed as well.
  EXPECT_TRUE(HistoryHas(fileText + L"\n"));
  EXPECT_TRUE(HistoryHas(folderText + L"\n"));
}

TEST_F(LibraryEditOperationsTest, RenamingAFolderMovesItsWholeTree) {
  MakeLibrary("Stone.mlib", {L"Walls\\Brick", L"Walls\\Old\\Slate", L"Walls\\Old\\Moss\\Green", L"Floor\\"});
  CLibraryCtrlHelper helper(0);
  // Read before the rename, to compare with the moved definition later. Slate is the second
  // definition of the list, so it has a red of its own, and a mix-up with Brick or Green would
  // show.
  const float slate = RedOf("Stone.mlib", L"Walls\\Old\\Slate");

  CLibraryCtrlItem old = Item(1, L"Walls", L"Old");
  EXPECT_TRUE(helper.RenameFolder(old, nullptr, L"Aged"));
  EXPECT_STREQ(old.m_name, L"Aged");
  EXPECT_EQ(Contents("Stone.mlib"),
            (std::vector<std::wstring>{L"Floor\\", L"Walls\\", L"Walls\\Brick", L"Walls\\Aged\\", L"Walls\\Aged\\Slate",
                                       L"Walls\\Aged\\Moss\\", L"Walls\\Aged\\Moss\\Green"}));
  EXPECT_FLOAT_EQ(RedOf("Stone.mlib", L"Walls\\Aged\\Slate"), slate);

  // A sibling's name and a case change are refused; so is a path.
  const std::vector<std::wstring> before = Contents("Stone.mlib");
  // Names of folders are compared without regard to case, so "FLOOR" meets Floor. Three boxes are
  // counted at the end: for the taken name, the missing folder and the missing library. The case
  // change and the path are refused without one.
  CLibraryCtrlItem walls = Item(1, L"", L"Walls");
  ScriptedUser::ClearLog();
  EXPECT_FALSE(helper.RenameFolder(walls, nullptr, L"FLOOR"));
  EXPECT_EQ(LastBoxText(), L"A folder with that name already exists in this folder");
  EXPECT_EQ(Boxes().back().caption, L"Vantor Rename Folder Error");
  EXPECT_FALSE(helper.RenameFolder(walls, nullptr, L"walls"));
  EXPECT_FALSE(helper.RenameFolder(walls, nullptr, L"Floor\\Walls"));
  CLibraryCtrlItem gone = Item(1, L"", L"Roof");
  EXPECT_FALSE(helper.RenameFolder(gone, nullptr, L"Top"));
  EXPECT_EQ(LastBoxText(), L"Source folder not found in specified library.");
  CLibraryCtrlItem missingLibrary = Item(1, L"", L"Walls", "Missing.mlib");
  EXPECT_FALSE(helper.RenameFolder(missingLibrary, nullptr, L"Top"));
  EXPECT_EQ(LastBoxText(), L"Error opening library.");
  EXPECT_EQ(Boxes().size(), 3u);
  EXPECT_STREQ(walls.m_name, L"Walls");
  EXPECT_EQ(Contents("Stone.mlib"), before);
}

TEST_F(LibraryEditOperationsTest, AFolderRenameThatFailsOnTheWayChangesNothing) {
  MakeLibrary("Stone.mlib", {L"A\\a1", L"A\\a2", L"A\\B\\b1", L"A\\B\\b2", L"A\\B\\C\\c1", L"A\\B\\C\\c2", L"Z\\"});
  const std::vector<std::wstring> before = Contents("Stone.mlib");
  CLibraryCtrlHelper helper(0);
  // The rename is one change of the library: refused, it changes nothing
  // and says so.
  COx3Library::FailNthWrite(1);
  // The item must keep its old name as well, as callers go on using it. This failure shows no box
  // and is reported in the command history only.
  CLibraryCtrlItem a = Item(1, L"", L"A");
  ScriptedUser::ClearLog();
  EXPECT_FALSE(helper.RenameFolder(a, nullptr, L"Renamed"));
  COx3Library::FailNthWrite(0);
  EXPECT_STREQ(a.m_name, L"A");
  EXPECT_EQ(Contents("Stone.mlib"), before);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(HistoryHas(L"Unable to rename the folder \"Stone\\A\".\n")) << win32::ToUtf8(History());
  // The copy alone says false when anything did not arrive, but copies what
  // it can; a copy into its own subfolder is refused.
  COx3Library::FailNthSave(1);
  // Folder A has two definitions and the subfolder B; B has two and the subfolder C; C has two. A
  // full copy would add 3 folders and 6 definitions, 9 entries, and the one refused save leaves 8.
  // The target path comes before the source path.
  EXPECT_FALSE(helper.CopyFolder(Win("libs/Stone").c_str(), L"Z\\A\\", L"A\\"));
  EXPECT_EQ(Contents("Stone.mlib").size(), before.size() + 8);
  EXPECT_FALSE(helper.CopyFolder(Win("libs/Stone.mlib").c_str(), L"A\\B\\A\\", L"A\\"));
  // "a\" and "A\" are the same folder when case is ignored, so this would be a copy onto itself.
  EXPECT_FALSE(helper.CopyFolder(Win("libs/Stone.mlib").c_str(), L"a\\", L"A\\"));
}

TEST_F(LibraryEditOperationsTest, RenamingADefinition) {
  MakeLibrary("Timber.mlib", {L"Woods\\Oak", L"Woods\\Pine"});
  const float oakRed = RedOf("Timber.mlib", L"Woods\\Oak");
  CLibraryCtrlHelper& helper = HelperWithPreview();

  struct Case {
    const char* name;
    const wchar_t* newName;
    bool renamed;
    std::vector<std::wstring> contents;
  };
  // Spaces around the name are trimmed before it is compared, so "  Oak " changes nothing. "pine"
  // meets Pine, whereas "oak" meets only the definition being renamed and is allowed. A folder
  // rename refuses such a change of case.
  const Case cases[] = {
      {"unchanged", L"  Oak ", false, {L"Woods\\", L"Woods\\Oak", L"Woods\\Pine"}},
      {"blank", L"   ", false, {L"Woods\\", L"Woods\\Oak", L"Woods\\Pine"}},
      {"a path", L"Pine\\Oak", false, {L"Woods\\", L"Woods\\Oak", L"Woods\\Pine"}},
      {"another definition", L"pine", false, {L"Woods\\", L"Woods\\Oak", L"Woods\\Pine"}},
      {"case only", L"oak", true, {L"Woods\\", L"Woods\\oak", L"Woods\\Pine"}},
      {"new name, trimmed", L" Ash ", true, {L"Woods\\", L"Woods\\Ash", L"Woods\\Pine"}},
  };
  // One item runs through all the cases, so their order matters: it is called Oak until "case
  // only" makes it oak, and then becomes Ash. The message expected for "another definition" relies
  // on it still being Oak.
  CLibraryCtrlItem item = Item(2, L"Woods", L"Oak", "Timber.mlib");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUser::ClearLog();
    told_.clear();
    // Copied before the call, because a successful rename changes the item, and the old name is
    // needed for the expected message.
    const std::wstring oldName = item.m_name.Array();
    EXPECT_EQ(helper.RenameDefinition(item, CWnd::FromHandle(parent_), c.newName), c.renamed);
    EXPECT_EQ(Contents("Timber.mlib"), c.contents);
    if (c.renamed) {
      ASSERT_EQ(told_.size(), 1u);
      EXPECT_EQ(told_[0].code, 11);
      EXPECT_EQ(told_[0].items, (std::vector<std::wstring>{L"Timber|Woods\\" + oldName,
                                                           L"Timber|Woods\\" + std::wstring(item.m_name.Array())}));
      EXPECT_FLOAT_EQ(RedOf("Timber.mlib", (L"Woods\\" + std::wstring(item.m_name.Array())).c_str()), oakRed);
    } else {
      EXPECT_TRUE(told_.empty());
      EXPECT_STREQ(item.m_name, oldName.c_str());
    }
    // A taken name is the only refusal in this table that shows a box; the others return false
    // without one.
    if (std::string(c.name) == "another definition") {
      EXPECT_EQ(LastBoxText(),
                L"Cannot rename Oak:\nA object with the name you specified already exists.\nSpecify a different "
                L"object name.");
      EXPECT_EQ(Boxes().back().caption, L"Vantor Rename Error");
      EXPECT_EQ(Boxes().back().owner, parent_);
    } else {
      EXPECT_TRUE(Boxes().empty());
    }
  }
  EXPECT_STREQ(item.m_name, L"Ash");

  // A refused save or a refused delete of the old definition keeps the old
  // one and leaves no copy.
  for (const auto& fail :
       std::vector<std::function<void()>>{[] { COx3Library::FailNthSave(1); }, [] { COx3Library::FailNthWrite(1); }}) {
    // Set for a single call and reset right after it, so that reading the library back in the
    // checks runs without a failure waiting.
    fail();
    told_.clear();
    EXPECT_FALSE(helper.RenameDefinition(item, nullptr, L"Elm"));
    COx3Library::FailNthSave(0);
    COx3Library::FailNthWrite(0);
    EXPECT_STREQ(item.m_name, L"Ash");
    EXPECT_EQ(Contents("Timber.mlib"), (std::vector<std::wstring>{L"Woods\\", L"Woods\\Ash", L"Woods\\Pine"}));
    EXPECT_FLOAT_EQ(RedOf("Timber.mlib", L"Woods\\Ash"), oakRed);
    EXPECT_TRUE(told_.empty());
  }
  // Not a definition, or a built-in light kind.
  CLibraryCtrlItem folder = Item(1, L"", L"Woods", "Timber.mlib");
  EXPECT_FALSE(helper.RenameDefinition(folder, nullptr, L"Forest"));
  CLibraryCtrlItem light = Item(2, L"", L"Point Light", "Timber.mlib");
  light.m_lightType = 14;
  EXPECT_FALSE(helper.RenameDefinition(light, nullptr, L"Lamp"));

  // Another program saves a definition under the new name after the
  // rename found it free: that one stays as it was saved, the rename is
  // refused as for any taken name, and the old definition stays.
  COx3Library::RunBeforeNthSave(1, [&] {
    // Runs just before the rename saves its copy, when the check for a free name is already done.
    // The red of 0.75 is one that MakeLibrary gives to neither definition here, so it proves whose
    // Elm is in the library afterwards.
    CLibraryDefinition other(helper, nullptr, nullptr);
    other.m_material.SetDiffuseColor(0.75f, 0.0f, 0.0f);
    EXPECT_TRUE(other.Save(Win("libs/Timber.mlib").c_str(), L"Woods\\Elm"));
  });
  ScriptedUser::ClearLog();
  EXPECT_FALSE(helper.RenameDefinition(item, nullptr, L"Elm"));
  // The hook refers to variables of this test and TearDown does not clear it, so it has to be
  // removed here.
  COx3Library::RunBeforeNthSave(0, nullptr);
  EXPECT_STREQ(item.m_name, L"Ash");
  EXPECT_EQ(Contents("Timber.mlib"),
            (std::vector<std::wstring>{L"Woods\\", L"Woods\\Ash", L"Woods\\Elm", L"Woods\\Pine"}));
  EXPECT_FLOAT_EQ(RedOf("Timber.mlib", L"Woods\\Elm"), 0.75f);
  EXPECT_FLOAT_EQ(RedOf("Timber.mlib", L"Woods\\Ash"), oakRed);
  EXPECT_EQ(LastBoxText(),
            L"Cannot rename Ash:\nA object with the name you specified already exists.\nSpecify a different "
            L"object name.");
}

}  // namespace
