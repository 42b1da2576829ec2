// The library tree on real library files: its roots, the rebuild with its
// selection targets, loading one level ahead, refreshing, finding items,
// and its commands: menus and their enabling, renames, drops of clip
// records (copy, move, hostile records), damaged and read-only libraries.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/files.h>
#include <win32/input.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LibraryControlsTestSupport.h"
#include "VantorTest.h"
#include "WindowRecorder.h"
#include "contentbrowser/LibraryClipRecord.h"
#include "contentbrowser/VantorContentListDropTarget.h"
#include "libraries/LibraryAccessor.h"
#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryCtrlItem.h"
#include "libraries/LibraryDefinition.h"
#include "libraries/LibraryTreeCtrl.h"
#include "libraries/NewLibraryObjectTypeDlg.h"
#include "render/DocumentFolderOverride.h"
#include "render/VantorToolkit.h"

namespace {

namespace fs = std::filesystem;
using headless::ScriptedUser;
using headless::ShownKind;

// Drives the real tree control against library files written to a per-test support folder,
// checking both what the tree shows and what the files hold. SetUp makes a parent window that
// sends notifications back to the controls, the static helpers write and read libraries without
// going through a tree, and the tests then act by direct calls, window messages and queued user
// answers. Menu choices and message box answers must be queued before the action that needs them,
// because that action runs to its end inside the call. A tree is built only after the files it
// should list exist, or is rebuilt once they do.
class LibraryTreeCtrlTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    fs::create_directories(Linux("doc"));
    parent_ = recorder_.Create(WS_OVERLAPPEDWINDOW, nullptr, 0, L"Browser", RECT{0, 0, 800, 600});
    // The tree acts on its own notifications, which Windows delivers to the parent. Without this
    // reflection, messages such as TVN_ITEMEXPANDING and NM_DBLCLK sent to parent_ would not get
    // back to the tree.
    librarytest::ReflectNotifications(recorder_);
    // The toolkit belongs to the application and caches lists of files, so lists read earlier must
    // go before a test makes libraries of the same names.
    App().Toolkit()->EmptyCachedLists();
  }
  void TearDown() override {
    DocumentFolderOverride->Empty();
    // The simulated key state is not part of the fixture object, so a Ctrl key left down would
    // carry over into the next test.
    win32::SetKeyDown(VK_CONTROL, false);
    // A file with the read-only attribute can't be deleted or overwritten on Windows, so the
    // attribute is taken off before the base class tears down. For a file the test didn't make the
    // call just fails, and its result is ignored.
    for (const char* file : {"Stone.mlib", "Lamps.llib"}) {
      const std::wstring path = win32::ToWindowsPath(Support(file));
      ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    // The trees are destroyed here, while the parent window and the application they use are still
    // there.
    trees_.clear();
    VantorTest::TearDown();
  }

  std::string Linux(const std::string& relative) const { return Home() + "/" + relative; }
  std::string Support(const std::string& name) const { return ProductFolder() + "/Support/" + name; }
  std::wstring SupportWin(const std::string& name) const { return win32::ToWindowsPath(Support(name)); }

  // A library of the type at a Linux path: item paths ending in "\" are
  // folders, the others definitions (their folders are made).
  static void MakeLibraryAt(int type, const std::string& path, const std::vector<const wchar_t*>& items) {
    // The type picks the kind of library: in these tests 0 goes with .mlib materials, 1 with .plib
    // plants and 2 with .llib lights. The ASSERT macros leave only this helper when they fail; the
    // calling test carries on with a library that is incomplete.
    CLibraryCtrlHelper helper(type);
    CLibraryAccessor accessor(helper);
    COx3Library* library = accessor.GetLibrary();
    const std::wstring windows = win32::ToWindowsPath(path);
    library->SetName(windows.c_str());
    // The engine's calls report success differently: Create gives 1, CreateFolder gives 0, and
    // SetName and SetFolder give 1 or more. Check each one against its own value.
    ASSERT_EQ(library->Create(0), 1) << path;
    for (const wchar_t* item : items) {
      // Each backslash ends a folder that must exist before what lies in it.
      // "Marble\Polished\Carrara" makes "Marble\" and then "Marble\Polished\"; the next item,
      // "Marble\Rough\", asks for "Marble\" again, and that must return 0 too.
      const std::wstring text = item;
      for (size_t at = 0; (at = text.find(L'\\', at)) != std::wstring::npos; ++at)
        ASSERT_EQ(library->CreateFolder(text.substr(0, at + 1).c_str()), 0);
      // An item that ends in a backslash is complete once its folders are made. back() needs at
      // least one character, so an item text must not be empty.
      if (text.back() == L'\\') continue;
      CLibraryDefinition definition(helper, nullptr, nullptr);
      ASSERT_TRUE(definition.Save(windows.c_str(), item));
    }
    // Drops lists cached before this file existed, so that the next tree built finds the new
    // library.
    App().Toolkit()->EmptyCachedLists();
  }
  void MakeLibrary(int type, const std::string& file, const std::vector<const wchar_t*>& items) {
    MakeLibraryAt(type, Support(file), items);
  }
  // Stone, Metals and paint (materials).
  void MakeMaterials() {
    MakeLibrary(0, "Stone.mlib", {L"Marble\\Polished\\Carrara", L"Marble\\Rough\\", L"Granite\\Grey", L"Slate"});
    MakeLibrary(0, "Metals.mlib", {L"Copper\\Brushed", L"Brass"});
    MakeLibrary(0, "paint.mlib", {L"Red", L"Warm\\Orange\\Deep"});
  }

  // Every folder ("A\B\") and definition ("A\B\Oak") of a library.
  static std::vector<std::wstring> Contents(int type, const std::string& path) {
    // Reads the file through an accessor of its own, so the result shows what was really stored,
    // whatever a tree displays. Definitions of a folder come first, then each subfolder followed
    // at once by its contents: Stone gives "Slate", "Granite\", "Granite\Grey", "Marble\" and so
    // on.
    CLibraryCtrlHelper helper(type);
    CLibraryAccessor accessor(helper);
    COx3Library* library = accessor.GetLibrary();
    std::vector<std::wstring> found;
    // A library that can't be opened gives an empty list, just as one without contents does. Tests
    // that compare before and after therefore also look for a known entry, or check the file in
    // another way, where the difference matters.
    if (library->SetName(win32::ToWindowsPath(path).c_str()) < 1) return found;
    std::function<void(const std::wstring&)> walk = [&](const std::wstring& folder) {
      // Pass 0 collects definitions and pass 1 subfolders. All names are gathered before the walk
      // goes deeper, because the library object has one current folder and one enumeration
      // position, and a recursive call moves both.
      std::vector<std::wstring> names[2];
      for (int subfolders = 0; subfolders < 2; ++subfolders) {
        // Goes back to the root first, since an earlier step of the walk has left the library in
        // some other folder while the path given next is a full one from the root.
        library->SetFolder(L"");
        if (library->SetFolder(folder.c_str()) < 1) return;
        if ((subfolders ? library->FirstSubfolder() : library->FirstDefinition()) < 1) continue;
        do {
          wchar_t name[512] = {};
          library->CurrentName(name, 512);
          names[subfolders].emplace_back(name);
        } while (library->Next() > 0);
      }
      for (const std::wstring& name : names[0]) found.push_back(folder + name);
      for (const std::wstring& name : names[1]) {
        found.push_back(folder + name + L"\\");
        walk(folder + name + L"\\");
      }
    };
    walk(L"");
    return found;
  }
  std::vector<std::wstring> SupportContents(int type, const std::string& file) const {
    return Contents(type, Support(file));
  }

  CLibraryTreeCtrl& MakeTree(int type, DWORD style = TVS_EDITLABELS | TVS_HASBUTTONS) {
    auto tree = std::make_unique<CLibraryTreeCtrl>(type);
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    // The control id is 1237 plus the number of trees made so far, so a second tree in the same
    // test gets 1238 and notifications can be told apart.
    EXPECT_TRUE(tree->Create(WS_CHILD | WS_VISIBLE | style, RECT{0, 0, 300, 500}, CWnd::FromHandle(parent_),
                             1237 + static_cast<UINT>(trees_.size())));
    // The vector holds pointers, so when it grows only the pointers move. References returned for
    // earlier trees stay valid until TearDown clears the vector.
    trees_.push_back(std::move(tree));
    return *trees_.back();
  }

  // The labels from the root to the item, joined by "\".
  static std::wstring PathOf(const CLibraryTreeCtrl& tree, HTREEITEM item) {
    std::wstring path;
    // Climbs from the item to its root, putting each label in front: "Polished", then
    // "Marble\Polished", then "Stone\Marble\Polished". A null item gives an empty string, so a
    // failed lookup shows up as a mismatch instead of a crash.
    for (; item != nullptr; item = tree.GetParentItem(item)) {
      const std::wstring label = tree.GetItemText(item).GetString();
      path = path.empty() ? label : label + L"\\" + path;
    }
    return path;
  }
  // The qualified call picks the base control's version, which gives the item handle that PathOf
  // needs.
  static std::wstring Selected(const CLibraryTreeCtrl& tree) { return PathOf(tree, tree.CTreeCtrl::GetSelectedItem()); }
  // Labels of the top-level items in tree order.
  static std::vector<std::wstring> Roots(const CLibraryTreeCtrl& tree) {
    std::vector<std::wstring> labels;
    for (HTREEITEM item = tree.GetRootItem(); item != nullptr; item = tree.GetNextSiblingItem(item))
      labels.emplace_back(tree.GetItemText(item).GetString());
    return labels;
  }
  // Every item in the tree, depth first, as its path; "+" marks expanded ones.
  static std::vector<std::wstring> Items(const CLibraryTreeCtrl& tree) {
    // Lists what is in the tree at the moment and expands nothing. Folders whose contents have not
    // been loaded yet appear without children, which is what the tests of loading ahead rely on.
    std::vector<std::wstring> items;
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM first) {
      for (HTREEITEM item = first; item != nullptr; item = tree.GetNextSiblingItem(item)) {
        const bool expanded = (tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
        items.push_back(PathOf(tree, item) + (expanded ? L"+" : L""));
        walk(tree.GetChildItem(item));
      }
    };
    walk(tree.GetRootItem());
    return items;
  }
  static bool Has(const std::vector<std::wstring>& list, const std::wstring& entry) {
    return std::find(list.begin(), list.end(), entry) != list.end();
  }
  // The item with that path of labels, or null.
  static HTREEITEM ItemAt(const CLibraryTreeCtrl& tree, const std::wstring& path) {
    // Compares whole paths with case, and searches only items already loaded: null can mean that
    // the entry doesn't exist or that its parent hasn't been read yet. Once found is set, the
    // loops at every depth end, so the first match in tree order wins.
    HTREEITEM found = nullptr;
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM first) {
      for (HTREEITEM item = first; item != nullptr && found == nullptr; item = tree.GetNextSiblingItem(item)) {
        if (PathOf(tree, item) == path) found = item;
        walk(tree.GetChildItem(item));
      }
    };
    walk(tree.GetRootItem());
    return found;
  }

  // Sends the notification a user's expansion sends first.
  void SendExpanding(CLibraryTreeCtrl& tree, HTREEITEM item) {
    // Only the notification is sent, to the parent, which reflects it to the tree. The tree gets
    // its chance to load children, but the control itself doesn't expand the item, so its expanded
    // state is no evidence here.
    NMTREEVIEW notification{};
    notification.hdr.hwndFrom = tree.m_hWnd;
    notification.hdr.idFrom = static_cast<UINT_PTR>(tree.GetDlgCtrlID());
    notification.hdr.code = TVN_ITEMEXPANDING;
    notification.action = TVE_EXPAND;
    notification.itemNew.hItem = item;
    notification.itemNew.mask = TVIF_HANDLE | TVIF_PARAM;
    notification.itemNew.lParam = static_cast<LPARAM>(tree.GetItemData(item));
    ::SendMessageW(parent_, WM_NOTIFY, notification.hdr.idFrom, reinterpret_cast<LPARAM>(&notification));
  }

  // A right click on an item (null: the empty area below the items); the
  // menu it showed, with its entries.
  headless::Shown RightClick(CLibraryTreeCtrl& tree, HTREEITEM item) {
    // The tree is 500 high and the tests hold few items, so a point at height 480 lies below the
    // last one.
    POINT point{150, 480};
    if (item != nullptr) {
      RECT rect{};
      // TRUE asks for the rectangle of the label alone, so its centre hits the text and not the
      // indent or the empty space to the right.
      EXPECT_TRUE(tree.GetItemRect(item, &rect, TRUE));
      point = POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    // Mouse messages carry client coordinates while the cursor is placed in screen coordinates.
    // Both are set to the same spot, so code that reads either one finds the same item.
    POINT screen = point;
    ::ClientToScreen(tree.m_hWnd, &screen);
    ::SetCursorPos(screen.x, screen.y);
    // Cleared just before the click, so the last menu in the log can only come from this click. If
    // no menu appears, the caller gets an empty record with no entries.
    ScriptedUser::ClearLog();
    ::SendMessageW(tree.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(point.x, point.y));
    ::SendMessageW(tree.m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    const auto menus = ScriptedUser::Log(ShownKind::PopupMenu);
    return menus.empty() ? headless::Shown{} : menus.back();
  }
  // "text" for an enabled entry, "(text)" for a grayed one (the log
  // leaves separators out).
  static std::vector<std::wstring> Entries(const headless::Shown& menu) {
    // Entries without a command id are skipped. Tests index into this list, so a position counts
    // commands only: in the menu of a library, 5 is "Rename" after New Folder, New Definition,
    // Cut, Copy and Paste.
    std::vector<std::wstring> entries;
    for (const headless::ShownMenuItem& item : menu.menuItems)
      if (item.id != 0) entries.push_back(item.grayed ? L"(" + item.path + L")" : item.path);
    return entries;
  }

  // A clip record of a definition shown in a tree, as a drag from it writes.
  static CLibraryClipRecord RecordOf(CLibraryTreeCtrl& tree, HTREEITEM item) {
    // The record is reset first, so an item without a record yields an empty clip record and a
    // failed expectation instead of undefined contents. The -1 stands where a list would give its
    // row; the tree gives the item handle instead.
    CLibraryClipRecord record;
    CLibraryClipRecord::Reset(kClipEmpty, record);
    const CLibraryCtrlItem* held = tree.GetItemRecord(item);
    EXPECT_NE(held, nullptr);
    if (held != nullptr)
      FillClipRecordFromItem(*held, tree.Helper().GetClipItemType(*held), -1, tree.m_hWnd, item, record);
    return record;
  }

  // Declared before the trees, so it is destroyed after them and can still receive what their
  // windows send on the way out.
  WindowRecorder recorder_;
  HWND parent_ = nullptr;
  std::vector<std::unique_ptr<CLibraryTreeCtrl>> trees_;
};

// ------------------------------------------------------------ roots

TEST_F(LibraryTreeCtrlTest, RootsAreTheLibrariesSortedWithoutTheClipboardLibrary) {
  MakeMaterials();
  MakeLibrary(0, "VantorClipboard.mlib", {L"Copied"});
  CLibraryTreeCtrl& tree = MakeTree(0);
  tree.Initialize(nullptr, nullptr, nullptr);
  // "paint" stands between "Metals" and "Stone", so the order ignores case; a plain comparison of
  // character codes would put the lower-case name last.
  EXPECT_EQ(Roots(tree), (std::vector<std::wstring>{L"Metals", L"paint", L"Stone"}));
  ASSERT_EQ(tree.Roots().Count(), 3);
  // The array of roots has the same order as the items on screen, so index 1 is the second root in
  // both.
  EXPECT_EQ(std::wstring(tree.Roots()[1].m_name.Array()), L"paint");
  // Each root knows its file; the first is selected.
  const CLibraryCtrlItem* stone = tree.GetItemRecord(ItemAt(tree, L"Stone"));
  ASSERT_NE(stone, nullptr);
  EXPECT_EQ(std::wstring(stone->m_libraryPath.Array()), SupportWin("Stone.mlib"));
  EXPECT_EQ(std::wstring(stone->m_libraryName.Array()), L"Stone");
  EXPECT_EQ(Selected(tree), L"Metals");
  // A second Initialize only binds a preview window; it rebuilds nothing.
  MakeLibrary(0, "Bricks.mlib", {});
  tree.Initialize(nullptr, L"Bricks", nullptr);
  EXPECT_EQ(Roots(tree).size(), 3u);
}

TEST_F(LibraryTreeCtrlTest, LightTreeListsTheBuiltInKindsAmongTheLibraries) {
  MakeLibrary(2, "Lamps.llib", {L"Desk"});
  MakeLibrary(2, "Floods.llib", {});
  // The light clipboard library is ".lib"; a ".llib" of that name is a library.
  MakeLibrary(2, "VantorClipboard.llib", {});
  CLibraryTreeCtrl& tree = MakeTree(2);
  tree.Initialize(nullptr, nullptr, nullptr);
  // Six built-in kinds and three libraries share one sorted list, so a root of a light tree may or
  // may not have a file behind it. Code that works on roots must allow for both.
  EXPECT_EQ(Roots(tree), (std::vector<std::wstring>{L"Daylight", L"Directional Light", L"Floods", L"Lamps",
                                                     L"Linear Light", L"Point Light", L"Rectangular Light",
                                                     L"Spotlight", L"VantorClipboard"}));
  const CLibraryCtrlItem* spot = tree.GetItemRecord(ItemAt(tree, L"Spotlight"));
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->m_lightType, 17);
  EXPECT_EQ(std::wstring(spot->m_libraryName.Array()), L"Spotlight");
  EXPECT_FALSE(tree.ItemHasChildren(ItemAt(tree, L"Spotlight")));
  // A light library's definitions are light fixtures.
  const CLibraryCtrlItem* desk = tree.GetItemRecord(ItemAt(tree, L"Lamps\\Desk"));
  ASSERT_NE(desk, nullptr);
  EXPECT_EQ(desk->m_lightType, 9);
  EXPECT_EQ(tree.Helper().GetClipItemType(*desk), kClipLightFixture);

  CLibraryTreeCtrl& plain = MakeTree(2);
  // Must be set before Initialize, which builds the roots; the kinds are then left out and the
  // three libraries remain.
  plain.m_showBuiltInLights = false;
  plain.Initialize(nullptr, nullptr, nullptr);
  EXPECT_EQ(Roots(plain), (std::vector<std::wstring>{L"Floods", L"Lamps", L"VantorClipboard"}));
}

// ------------------------------------------------------------ rebuild

TEST_F(LibraryTreeCtrlTest, RebuildSelectsTheLibraryAndTarget) {
  MakeMaterials();
  const std::wstring stonePath = SupportWin("Stone.mlib");
  // Cuts the five characters of ".mlib" to get the file path without its extension, one of the
  // forms in which a library may be named.
  const std::wstring stoneStem = stonePath.substr(0, stonePath.size() - 5);
  std::wstring upper = stonePath;
  for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
  struct Case {
    std::wstring library;
    std::wstring target;
    std::wstring selected;
  };
  // A target is looked up regardless of case, and its last character decides what it names: with a
  // backslash a folder, without one a definition. A target that isn't found leaves the library
  // selected. A library that isn't found selects the first root, and the target is then dropped
  // even if some library has such a folder.
  const Case cases[] = {
      {L"Stone", L"Marble\\Polished\\", L"Stone\\Marble\\Polished"},
      {L"Stone", L"marble\\POLISHED\\", L"Stone\\Marble\\Polished"},
      // Without the trailing backslash it names a definition: there is none.
      {L"Stone", L"Marble\\Polished", L"Stone"},
      {L"Stone", L"Marble\\Polished\\Carrara", L"Stone\\Marble\\Polished\\Carrara"},
      {L"Stone", L"Slate", L"Stone\\Slate"},
      {L"Stone", L"", L"Stone"},
      {L"stone", L"", L"Stone"},
      {stonePath, L"Granite\\", L"Stone\\Granite"},
      {upper, L"", L"Stone"},
      {stoneStem, L"", L"Stone"},
      {L"Unknown", L"Marble\\", L"Metals"},
      {L"", L"", L"Metals"},
  };
  CLibraryTreeCtrl& tree = MakeTree(0);
  // One tree serves all cases, so each also shows that the earlier selection doesn't survive:
  // after a case that ends on Stone, "Unknown" still goes to Metals.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << win32::ToUtf8(c.library) << " / " << win32::ToUtf8(c.target));
    tree.Rebuild(c.library.c_str(), c.target.c_str());
    EXPECT_EQ(Selected(tree), c.selected);
  }

  // The way to the target is expanded; the first level below a selected
  // library is loaded one level ahead, other libraries only their first.
  tree.Rebuild(L"Stone", L"Marble\\Polished\\");
  // Loading and expanding are separate. "Stone\Granite\Grey" is present although Granite is not on
  // the way to the target, and "paint\Warm" is present although paint is closed.
  const auto items = Items(tree);
  EXPECT_TRUE(Has(items, L"Stone+"));
  EXPECT_TRUE(Has(items, L"Stone\\Marble+"));
  EXPECT_TRUE(Has(items, L"Stone\\Marble\\Polished+"));
  EXPECT_TRUE(Has(items, L"Stone\\Marble\\Polished\\Carrara"));
  EXPECT_TRUE(Has(items, L"Stone\\Granite\\Grey"));
  EXPECT_TRUE(Has(items, L"paint\\Warm"));
  EXPECT_FALSE(Has(items, L"paint\\Warm\\Orange"));
  EXPECT_FALSE(Has(items, L"paint+"));
}

TEST_F(LibraryTreeCtrlTest, ExpandingLoadsOneLevelAhead) {
  MakeMaterials();
  CLibraryTreeCtrl& tree = MakeTree(0);
  tree.Rebuild(L"Stone", L"");
  HTREEITEM warm = ItemAt(tree, L"paint\\Warm");
  ASSERT_NE(warm, nullptr);
  // Warm holds a folder in the file, but paint has only had its first level read, so Warm has no
  // child item yet.
  EXPECT_EQ(tree.GetChildItem(warm), nullptr);
  // Expanding paint reads the children of its children: Warm gets Orange, while Deep, one level
  // further down, waits until Warm is expanded.
  SendExpanding(tree, ItemAt(tree, L"paint"));
  EXPECT_NE(ItemAt(tree, L"paint\\Warm\\Orange"), nullptr);
  EXPECT_EQ(ItemAt(tree, L"paint\\Warm\\Orange\\Deep"), nullptr);
  // Expanding again reads nothing twice.
  SendExpanding(tree, ItemAt(tree, L"paint"));
  const auto items = Items(tree);
  // A second read that didn't notice the loaded children would add Orange again and make this
  // count 2.
  EXPECT_EQ(std::count(items.begin(), items.end(), L"paint\\Warm\\Orange"), 1);
}

TEST_F(LibraryTreeCtrlTest, ItemsAddedBeforeTheirFolderWasReadAreShownOnce) {
  MakeMaterials();
  CLibraryTreeCtrl& tree = MakeTree(0);
  tree.Rebuild(L"Stone", L"Granite\\");
  // Adding an item may leave its label in an editor. Escape closes it with the default name kept,
  // so the next step doesn't start with an edit still open.
  auto escape = [&tree] {
    if (CEdit* editor = tree.GetEditControl()) ::SendMessageW(editor->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
  };
  HTREEITEM granite = ItemAt(tree, L"Stone\\Granite");
  ASSERT_TRUE(tree.AddNewItem(granite, CLibraryCtrlItem::folder));
  escape();
  ASSERT_TRUE(tree.AddNewItem(ItemAt(tree, L"Stone\\Granite\\New Folder"), CLibraryCtrlItem::folder));
  escape();
  ASSERT_TRUE(tree.AddNewItem(ItemAt(tree, L"Stone\\Granite\\New Folder"), CLibraryCtrlItem::definition));
  escape();
  // Expanding Granite loads the contents of its subfolders, and New Folder already shows the two
  // items just added by hand. Reading them from the file must not add them a second time.
  SendExpanding(tree, granite);
  const auto items = Items(tree);
  // Counts the paths that start with "Stone\Granite\New Folder\". The trailing backslash leaves
  // out the folder itself, so 2 means one new folder and one new definition; double loading would
  // give more.
  EXPECT_EQ(std::count_if(items.begin(), items.end(),
                          [](const std::wstring& i) { return i.rfind(L"Stone\\Granite\\New Folder\\", 0) == 0; }),
            2);
}

TEST_F(LibraryTreeCtrlTest, RefreshKeepsTheSelectionAndShowsWhatChanged) {
  MakeMaterials();
  CLibraryTreeCtrl& tree = MakeTree(0);
  tree.Rebuild(L"Stone", L"Marble\\Polished\\Carrara");
  ASSERT_EQ(Selected(tree), L"Stone\\Marble\\Polished\\Carrara");
  // Another program adds a folder.
  {
    // The braces end the accessor's life before the tree refreshes, so the tree reads the library
    // after this writer has let go of it.
    CLibraryCtrlHelper helper(0);
    CLibraryAccessor accessor(helper);
    ASSERT_TRUE(accessor.Open(SupportWin("Stone.mlib").c_str()));
    ASSERT_EQ(accessor.GetLibrary()->CreateFolder(L"Marble\\Honed\\"), 0);
  }
  tree.RefreshContents();
  EXPECT_EQ(Selected(tree), L"Stone\\Marble\\Polished\\Carrara");
  EXPECT_NE(ItemAt(tree, L"Stone\\Marble\\Honed"), nullptr);

  HTREEITEM granite = ItemAt(tree, L"Stone\\Granite");
  // The selection may also be a folder. After the refresh it is compared by path and not by
  // handle, since a refresh may build new items.
  tree.SelectItem(granite);
  tree.RefreshContents();
  EXPECT_EQ(Selected(tree), L"Stone\\Granite");
}

// A refresh reads the libraries when the tree is next painted or asked
// about its items, not when it is asked for: a tree nobody looks at (a
// hidden page's, or any in a program that paints nothing) costs nothing.
TEST_F(LibraryTreeCtrlTest, ARefreshReadsTheLibrariesWhenTheTreeIsNextPaintedOrAsked) {
  MakeMaterials();
  ::ShowWindow(parent_, SW_SHOW);
  // The parent is shown for this test because UpdateWindow paints only a visible window; with a
  // hidden parent the step below that paints would read nothing.
  CLibraryTreeCtrl& tree = MakeTree(0);
  tree.Rebuild(L"Stone", L"Marble\\Polished\\Carrara");
  ASSERT_EQ(Selected(tree), L"Stone\\Marble\\Polished\\Carrara");
  // Another program adds folders.
  auto addFolder = [this](const wchar_t* folder) {
    CLibraryCtrlHelper helper(0);
    CLibraryAccessor accessor(helper);
    ASSERT_TRUE(accessor.Open(SupportWin("Stone.mlib").c_str()));
    ASSERT_EQ(accessor.GetLibrary()->CreateFolder(folder), 0);
  };

  // Asked after a change that came after the refresh: the change shows.
  tree.RefreshContents();
  // Made after the refresh was requested. It can only show up because the request merely marks the
  // tree, and the question put to the tree on the next line does the reading.
  addFolder(L"Marble\\Honed\\");
  EXPECT_NE(ItemAt(tree, L"Stone\\Marble\\Honed"), nullptr);
  EXPECT_EQ(Selected(tree), L"Stone\\Marble\\Polished\\Carrara");

  // Painted: read then; what changes after the paint waits for the next
  // refresh.
  tree.RefreshContents();
  addFolder(L"Marble\\Tumbled\\");
  ::UpdateWindow(tree.m_hWnd);
  // The paint above has used up the pending refresh, so this folder stays unseen while Tumbled,
  // added before the paint, appears. Asking about items without a pending refresh reads nothing
  // again.
  addFolder(L"Marble\\Sawn\\");
  EXPECT_NE(ItemAt(tree, L"Stone\\Marble\\Tumbled"), nullptr);
  EXPECT_EQ(ItemAt(tree, L"Stone\\Marble\\Sawn"), nullptr);
  EXPECT_EQ(Selected(tree), L"Stone\\Marble\\Polished\\Carrara");

  // A tree that goes before anybody looked reads nothing and leaves no
  // record behind.
  QuarnApp().ClearCommandHistory();
  tree.RefreshContents();
  // With the file gone, a late read of Stone would fail and be noted in the history. The history
  // was cleared before the refresh, so an empty one shows that destroying the window dropped the
  // request.
  fs::remove(Support("Stone.mlib"));
  EXPECT_TRUE(tree.DestroyWindow());
  EXPECT_TRUE(History().empty()) << win32::ToUtf8(History());
}

TEST_F(LibraryTreeCtrlTest, FindLibraryItemFollowsItsFourRules) {
  MakeMaterials();
  CLibraryTreeCtrl& tree = MakeTree(0);
  tree.Rebuild(nullptr, nullptr);
  const std::wstring path = SupportWin("Stone.mlib");
  std::wstring upper = path;
  for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
  struct Case {
    std::wstring reference;
    const wchar_t* found;  // label of the root, or null
  };
  // The bare name is the strict form: "Stone" matches and "stone" doesn't, while the forms with a
  // path or extension ignore case. Rebuild is more lenient, as it does accept "stone". The
  // extension must be the one of the tree's own type, so "Stone.plib" finds nothing, and ".mlib"
  // alone doesn't count as an empty name.
  const Case cases[] = {
      {path, L"Stone"},                              // file path with extension, any case
      {upper, L"Stone"},
      {L"Stone", L"Stone"},                          // library name, exactly
      {L"stone", nullptr},                           // ... case included
      {path.substr(0, path.size() - 5), L"Stone"},   // file path without extension
      {L"stone.mlib", L"Stone"},                     // name with the extension, any case
      {L"STONE.MLIB", L"Stone"},
      {L"Stone.plib", nullptr},
      {L".mlib", nullptr},
      {L"", nullptr},
      {L"Ston", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::ToUtf8(c.reference));
    HTREEITEM item = tree.FindLibraryItem(c.reference.c_str());
    if (c.found == nullptr) {
      EXPECT_EQ(item, nullptr);
    } else {
      EXPECT_EQ(PathOf(tree, item), c.found);
    }
  }
  EXPECT_EQ(tree.FindLibraryItem(nullptr), nullptr);

  // Items below are found, loading what is on the way.
  EXPECT_EQ(PathOf(tree, tree.FindItem(L"paint", L"Warm\\Orange\\Deep", true)), L"paint\\Warm\\Orange\\Deep");
  // The trailing backslash asks for a folder, and the wrong case of "orange" still matches. The
  // path returned is built from the labels, so it has the spelling stored in the library.
  EXPECT_EQ(PathOf(tree, tree.FindItem(L"paint", L"Warm\\orange\\", true)), L"paint\\Warm\\Orange");
  EXPECT_EQ(PathOf(tree, tree.FindItem(L"Stone", L"", false)), L"Stone");
  EXPECT_EQ(tree.FindItem(L"Stone", L"Marble\\Missing\\", false), nullptr);
  EXPECT_EQ(tree.FindItem(L"Stone", L"Granite", false), nullptr);  // a folder, not a definition
  EXPECT_EQ(PathOf(tree, tree.FindFolderItem(tree.FindLibraryItem(L"Stone"), L"\\Marble\\\\Polished\\")),
            L"Stone\\Marble\\Polished");
  // An empty folder path gives null here, while FindItem with an empty target gives the library
  // item itself. Callers that may hold an empty path must choose between the two.
  EXPECT_EQ(tree.FindFolderItem(tree.FindLibraryItem(L"Stone"), L""), nullptr);
  // Top-level items are libraries or built-in kinds and not folders, so a search for a child
  // folder directly under the root finds nothing.
  EXPECT_EQ(tree.FindChildFolder(L"Marble", TVI_ROOT), nullptr);
}

TEST_F(LibraryTreeCtrlTest, PlantPreviewModeGoesToBothHelpers) {
  CLibraryTreeCtrl& tree = MakeTree(1);
  // The argument and the stored mode are different numbers: 4 returns false and the mode is 2,
  // while 5 returns true and the mode becomes 1, the same mode the menu test finds after choosing
  // "Wireframe Plant Preview".
  EXPECT_FALSE(tree.SetPlantPreviewMode(4));
  EXPECT_EQ(tree.Helper().m_plantPreviewMode, 2);
  EXPECT_TRUE(tree.SetPlantPreviewMode(5));
  EXPECT_EQ(tree.Helper().m_plantPreviewMode, 1);
}

// ------------------------------------------------------------ damaged and read-only libraries

TEST_F(LibraryTreeCtrlTest, DamagedLibraryShowsWithoutChildrenUntilItIsMended) {
  MakeMaterials();
  const std::string good = Support("Stone.mlib");
  // The intact copy goes outside the support folder, so it can't turn up as a library of its own.
  fs::copy_file(good, Linux("Stone.good"));
  {
    // Cut short: the engine refuses it.
    const auto size = fs::file_size(good);
    fs::resize_file(good, size / 2);
  }
  // The file was changed behind the toolkit's back, so its cached lists are dropped before the
  // tree is built.
  App().Toolkit()->EmptyCachedLists();
  CLibraryTreeCtrl& tree = MakeTree(0);
  // The root still appears, since the file is there, but no folder can be read from it. The target
  // "Marble\" is therefore not found and the selection stays on the library.
  tree.Rebuild(L"Stone", L"Marble\\");
  HTREEITEM stone = ItemAt(tree, L"Stone");
  ASSERT_NE(stone, nullptr);
  EXPECT_FALSE(tree.ItemHasChildren(stone));
  EXPECT_EQ(Selected(tree), L"Stone");
  // Edits are refused, with the engine's message, and change nothing.
  const auto before = fs::file_size(good);
  EXPECT_FALSE(tree.AddNewItem(stone, CLibraryCtrlItem::folder));
  EXPECT_FALSE(tree.ItemHasChildren(stone));
  EXPECT_TRUE(HistoryHas(L"is damaged")) << win32::ToUtf8(History());
  EXPECT_EQ(fs::file_size(good), before);

  fs::copy_file(Linux("Stone.good"), good, fs::copy_options::overwrite_existing);
  // The file is good again, and a refresh alone brings the children back; the tree doesn't have to
  // be made anew.
  tree.RefreshContents();
  EXPECT_NE(ItemAt(tree, L"Stone\\Marble"), nullptr);
  EXPECT_EQ(Selected(tree), L"Stone");
}

TEST_F(LibraryTreeCtrlTest, ReadOnlyLibraryRefusesEditsWithItsMessage) {
  MakeMaterials();
  // The attribute is set before the tree is built, and TearDown removes it again. It blocks
  // writing only, so the contents can still be listed for the comparison.
  ASSERT_TRUE(::SetFileAttributesW(SupportWin("Stone.mlib").c_str(), FILE_ATTRIBUTE_READONLY));
  CLibraryTreeCtrl& tree = MakeTree(0);
  tree.Rebuild(L"Stone", L"");
  const auto before = SupportContents(0, "Stone.mlib");
  HTREEITEM stone = ItemAt(tree, L"Stone");
  EXPECT_FALSE(tree.AddNewItem(stone, CLibraryCtrlItem::folder));
  EXPECT_FALSE(tree.AddNewItem(stone, CLibraryCtrlItem::definition));
  EXPECT_TRUE(HistoryHas(L"is read only")) << win32::ToUtf8(History());
  EXPECT_EQ(SupportContents(0, "Stone.mlib"), before);
  // A refused edit must not leave an item behind either: the tree may show the new folder only if
  // the file has taken it.
  EXPECT_EQ(ItemAt(tree, L"Stone\\New Folder"), nullptr);
}

// ------------------------------------------------------------ menus

TEST_F(LibraryTreeCtrlTest, MenusOfferWhatTheItemAllows) {
  MakeLibrary(2, "Lamps.llib", {L"Desk\\Brass"});
  CLibraryTreeCtrl& tree = MakeTree(2);
  tree.Rebuild(L"Lamps", L"Desk\\");
  struct Case {
    const wchar_t* item;
    std::vector<std::wstring> entries;
  };
  // Libraries and folders take new items and can be renamed or deleted, but cutting, copying,
  // duplicating and editing are for definitions. A built-in kind allows none of these and has a
  // hint as its first entry. Refresh is enabled in all four menus.
  const Case cases[] = {
      {L"Lamps",
       {L"New Folder", L"New Definition", L"(Cut)", L"(Copy)", L"(Paste)", L"Rename", L"Delete",
        L"(Duplicate)", L"(Edit...)", L"Refresh"}},
      {L"Lamps\\Desk",
       {L"New Folder", L"New Definition", L"(Cut)", L"(Copy)", L"(Paste)", L"Rename", L"Delete",
        L"(Duplicate)", L"(Edit...)", L"Refresh"}},
      {L"Lamps\\Desk\\Brass",
       {L"New Folder", L"New Definition", L"Cut", L"Copy", L"(Paste)", L"Rename", L"Delete",
        L"Duplicate", L"Edit...", L"Refresh"}},
      {L"Spotlight",
       {L"Double click or drag and drop to insert spotlight", L"(New Folder)", L"(New Definition)",
        L"(Cut)", L"(Copy)", L"(Paste)", L"(Rename)", L"(Delete)", L"(Duplicate)", L"(Edit...)",
        L"Refresh"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::ToUtf8(c.item));
    HTREEITEM item = ItemAt(tree, c.item);
    ASSERT_NE(item, nullptr);
    const headless::Shown menu = RightClick(tree, item);
    EXPECT_EQ(Entries(menu), c.entries);
    // The clicked item is selected.
    EXPECT_EQ(Selected(tree), c.item);
  }

  // Without label editing nothing is renamed; the background menu.
  CLibraryTreeCtrl& fixed = MakeTree(0, TVS_HASBUTTONS);
  // Made after the tree but before Rebuild, which is the call that reads the list of libraries.
  MakeLibrary(0, "Stone.mlib", {L"Slate"});
  fixed.Rebuild(L"Stone", L"");
  EXPECT_EQ(Entries(RightClick(fixed, ItemAt(fixed, L"Stone")))[5], L"(Rename)");
  EXPECT_EQ(Entries(RightClick(fixed, nullptr)),
            (std::vector<std::wstring>{L"New Library", L"New Folder", L"New Definition", L"(Paste)",
                                       L"Refresh"}));
}

TEST_F(LibraryTreeCtrlTest, PlantAndAssignEntriesBelongToTheirTrees) {
  MakeLibrary(1, "Trees.plib", {L"Oak"});
  CLibraryTreeCtrl& plants = MakeTree(1);
  plants.Rebuild(L"Trees", L"Oak");
  auto entries = Entries(RightClick(plants, ItemAt(plants, L"Trees\\Oak")));
  // Guards the index below: with fewer than two entries, size() - 2 would wrap round to a huge
  // unsigned number.
  ASSERT_GE(entries.size(), 2u);
  EXPECT_EQ(entries[entries.size() - 2], L"Wireframe Plant Preview");
  ScriptedUser::QueueMenuChoice(L"Wireframe Plant Preview");
  RightClick(plants, ItemAt(plants, L"Trees\\Oak"));
  EXPECT_EQ(plants.Helper().GetPlantPreviewMode(), 1);
  // The menu is built afresh for each click. Once the wireframe mode is on, the same place offers
  // the way back.
  entries = Entries(RightClick(plants, ItemAt(plants, L"Trees\\Oak")));
  EXPECT_EQ(entries[entries.size() - 2], L"Render Plant Preview");

  MakeLibrary(0, "Stone.mlib", {L"Slate"});
  CLibraryTreeCtrl& materials = MakeTree(0);
  // Assigning is off unless the owner of the tree asks for it, so the flag is set before the menu
  // is opened. The entry then comes last, grayed in this test.
  materials.Helper().m_offerAssign = true;
  materials.Rebuild(L"Stone", L"Slate");
  entries = Entries(RightClick(materials, ItemAt(materials, L"Stone\\Slate")));
  EXPECT_EQ(entries.back(), L"(Assign material to selected objects)");
}

TEST_F(LibraryTreeCtrlTest, MenuCommandsAddAndDelete) {
  MakeMaterials();
  CLibraryTreeCtrl& tree = MakeTree(0);
  tree.Rebuild(L"Stone", L"Granite\\");
  // The choice is queued first because RightClick sends its messages synchronously: the menu
  // opens, is answered and its command runs before the call returns.
  ScriptedUser::QueueMenuChoice(L"New Folder");
  RightClick(tree, ItemAt(tree, L"Stone\\Granite"));
  EXPECT_NE(ItemAt(tree, L"Stone\\Granite\\New Folder"), nullptr);
  EXPECT_EQ(Selected(tree), L"Stone\\Granite\\New Folder");
  // Checked in the file as well as in the tree, since either one could change without the other.
  EXPECT_TRUE(Has(SupportContents(0, "Stone.mlib"), L"Granite\\New Folder\\"));

  // A new definition beside a definition goes into its folder.
  ScriptedUser::QueueMenuChoice(L"New Definition");
  RightClick(tree, ItemAt(tree, L"Stone\\Granite\\Grey"));
  EXPECT_NE(ItemAt(tree, L"Stone\\Granite\\New Material"), nullptr);
  EXPECT_TRUE(Has(SupportContents(0, "Stone.mlib"), L"Granite\\New Material"));

  // Delete asks; No keeps it.
  ScriptedUser::QueueMenuChoice(L"Delete");
  // Menu choices and message box answers are queued separately; the menu takes the first and the
  // confirmation it leads to takes the second.
  ScriptedUser::QueueMessageBoxAnswer(IDNO);
  RightClick(tree, ItemAt(tree, L"Stone\\Granite\\Grey"));
  EXPECT_NE(ItemAt(tree, L"Stone\\Granite\\Grey"), nullptr);
  ScriptedUser::QueueMenuChoice(L"Delete");
  ScriptedUser::QueueMessageBoxAnswer(IDYES);
  RightClick(tree, ItemAt(tree, L"Stone\\Granite\\Grey"));
  EXPECT_EQ(ItemAt(tree, L"Stone\\Granite\\Grey"), nullptr);
  EXPECT_FALSE(Has(SupportContents(0, "Stone.mlib"), L"Granite\\Grey"));

  // A built-in light kind is never deleted.
  CLibraryTreeCtrl& lights = MakeTree(2);
  lights.Rebuild(nullptr, nullptr);
  // Called directly and without a queued answer: the refusal comes from DeleteItem itself and
  // doesn't depend on the grayed menu entry.
  EXPECT_FALSE(lights.DeleteItem(ItemAt(lights, L"Spotlight")));
  EXPECT_NE(ItemAt(lights, L"Spotlight"), nullptr);
}

TEST_F(LibraryTreeCtrlTest, AskingWhatToAddOffersWhatTheCaretAllows) {
  MakeLibrary(2, "Lamps.llib", {L"Desk"});
  CLibraryTreeCtrl& lights = MakeTree(2);
  lights.Rebuild(L"Spotlight", nullptr);
  ASSERT_EQ(Selected(lights), L"Spotlight");
  // The starting values are the opposite of what the first dialog should show, so a dialog that
  // never appears fails the checks. The results of the first dialog are in turn the opposite of
  // those expected from the second.
  struct Seen {
    bool folder = true, definition = true, library = false;
  } seen;
  // Runs inside the dialog before the scripted click or end, while its controls still exist and
  // show their initial state.
  auto look = [&seen](HWND dialog) {
    seen.folder = ::IsWindowEnabled(::GetDlgItem(dialog, CNewLibraryObjectTypeDlg::IDC_FOLDER)) != FALSE;
    seen.definition = ::IsWindowEnabled(::GetDlgItem(dialog, CNewLibraryObjectTypeDlg::IDC_DEFINITION)) != FALSE;
    seen.library = ::IsDlgButtonChecked(dialog, CNewLibraryObjectTypeDlg::IDC_LIBRARY) == BST_CHECKED;
  };
  ScriptedUser::QueueDialog(
      headless::DialogScript::ForTemplate(IDD_NEW_LIBRARY_OBJECT_TYPE).Call(look).End(IDCANCEL));
  // With 3 as the kind, AddNewItem asks through the dialog instead of adding something at once.
  // Cancelling makes it return false.
  EXPECT_FALSE(lights.AddNewItem(ItemAt(lights, L"Spotlight"), 3));
  EXPECT_FALSE(seen.folder);
  EXPECT_FALSE(seen.definition);
  EXPECT_TRUE(seen.library);

  // In a material library every choice is there; the folder is made.
  MakeMaterials();
  CLibraryTreeCtrl& materials = MakeTree(0);
  materials.Rebuild(L"Stone", L"Granite\\");
  ScriptedUser::QueueDialog(headless::DialogScript::ForTemplate(IDD_NEW_LIBRARY_OBJECT_TYPE)
                                .Call(look)
                                .Check(CNewLibraryObjectTypeDlg::IDC_FOLDER)
                                .Click(IDOK));
  EXPECT_TRUE(materials.AddNewItem(ItemAt(materials, L"Stone\\Granite"), 3));
  EXPECT_TRUE(seen.folder && seen.definition && !seen.library);
  EXPECT_EQ(Selected(materials), L"Stone\\Granite\\New Folder");
  // The new folder's label may still be in the editor, so it is closed before the next item is
  // added.
  if (CEdit* editor = materials.GetEditControl()) ::SendMessageW(editor->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_TRUE(Has(SupportContents(0, "Stone.mlib"), L"Granite\\New Folder\\"));

  // A new library is made in the support folder, selected and renaming.
  EXPECT_TRUE(materials.AddNewItem(TVI_ROOT, CLibraryCtrlItem::library));
  // The new item starts with a default name, and its file already exists under that name while the
  // label is being edited. A rename that follows thus has to rename the file.
  EXPECT_EQ(Selected(materials), L"New Library");
  EXPECT_NE(materials.GetEditControl(), nullptr);
  EXPECT_TRUE(fs::exists(Support("New Library.mlib")));
}

// ------------------------------------------------------------ renaming

TEST_F(LibraryTreeCtrlTest, RenameRefusesBlankNamesAndSeparators) {
  MakeMaterials();
  CLibraryTreeCtrl& tree = MakeTree(0);
  tree.Rebuild(L"Stone", L"Marble\\");
  const auto before = SupportContents(0, "Stone.mlib");
  struct Case {
    const wchar_t* item;
    const wchar_t* name;
    bool message;  // "Name contains invalid characters"
  };
  // Blank names, including those made of spaces and tabs, are refused silently, while a separator
  // brings one message. Both "\" and "/" count. For a library they would otherwise lead to another
  // folder, as "..\Stone" shows.
  const Case cases[] = {
      {L"Stone\\Slate", L"", false},          {L"Stone\\Slate", L"   ", false},
      {L"Stone\\Slate", L"Wet\\Slate", true}, {L"Stone\\Slate", L"Wet/Slate", true},
      {L"Stone\\Marble", L"A\\B", true},      {L"Stone\\Marble", L"A/B", true},
      {L"Stone", L"..\\Stone", true},         {L"Stone", L"Sub/Stone", true},
      {L"Stone", L" \t ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << win32::ToUtf8(c.item) << " -> " << win32::ToUtf8(c.name));
    ScriptedUser::ClearLog();
    HTREEITEM item = ItemAt(tree, c.item);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(tree.RenameItem(tree.GetItemRecord(item), item, c.name));
    const auto boxes = ScriptedUser::Log(ShownKind::MessageBox);
    EXPECT_EQ(boxes.size(), c.message ? 1u : 0u);
    if (c.message && !boxes.empty()) EXPECT_EQ(boxes[0].text, L"Name contains invalid characters");
    // The handle is the one from before the attempt: the item is still there and keeps its label.
    EXPECT_EQ(PathOf(tree, item), c.item);
  }
  EXPECT_EQ(SupportContents(0, "Stone.mlib"), before);
  EXPECT_TRUE(fs::exists(Support("Stone.mlib")));
}

TEST_F(LibraryTreeCtrlTest, RenamesCarryTheNewNamesToEverythingBelow) {
  MakeMaterials();
  CLibraryTreeCtrl& tree = MakeTree(0);
  tree.Rebuild(L"Stone", L"Marble\\Polished\\Carrara");

  HTREEITEM marble = ItemAt(tree, L"Stone\\Marble");
  // Blanks around the name are trimmed, so the folder becomes "Limestone". The records below hold
  // their own folder paths and have to be changed with it.
  ASSERT_TRUE(tree.RenameItem(tree.GetItemRecord(marble), marble, L"  Limestone "));
  // This pointer is used again after the library has been renamed as well. The rename must update
  // the records in place and not replace them, or the later checks would read freed memory.
  const CLibraryCtrlItem* carrara = tree.GetItemRecord(ItemAt(tree, L"Stone\\Marble\\Polished\\Carrara"));
  ASSERT_NE(carrara, nullptr);
  EXPECT_EQ(std::wstring(carrara->GetItemPath(false).Array()), L"Limestone\\Polished\\Carrara");
  EXPECT_TRUE(Has(SupportContents(0, "Stone.mlib"), L"Limestone\\Polished\\Carrara"));

  HTREEITEM stone = ItemAt(tree, L"Stone");
  // An extension typed with the name is recognised in any case and taken off: "Rock.MLIB" gives
  // the name "Rock" and the file "Rock.mlib", not "Rock.MLIB.mlib".
  ASSERT_TRUE(tree.RenameItem(tree.GetItemRecord(stone), stone, L"Rock.MLIB"));
  EXPECT_TRUE(fs::exists(Support("Rock.mlib")));
  EXPECT_FALSE(fs::exists(Support("Stone.mlib")));
  EXPECT_EQ(std::wstring(carrara->m_libraryName.Array()), L"Rock");
  EXPECT_EQ(std::wstring(carrara->m_libraryPath.Array()), SupportWin("Rock.mlib"));
  bool found = false;
  // The array of roots holds records apart from those of the items, so it needs the new name too.
  for (const CLibraryCtrlItem& root : tree.Roots()) found |= root.m_name == L"Rock";
  EXPECT_TRUE(found);

  // The definition below still loads through its record.
  CLibraryDefinition definition(tree.Helper(), *carrara);
  EXPECT_TRUE(definition.IsLoaded());
}

// ------------------------------------------------------------ drops

TEST_F(LibraryTreeCtrlTest, DropOntoTheSourceFolderOffersCopyOnly) {
  MakeMaterials();
  CLibraryTreeCtrl& tree = MakeTree(0);
  tree.Rebuild(L"Stone", L"Granite\\Grey");
  HTREEITEM grey = ItemAt(tree, L"Stone\\Granite\\Grey");
  const CLibraryClipRecord record = RecordOf(tree, grey);
  // A drop onto a definition counts as a drop into its folder, so both targets mean the folder the
  // definition came from. Moving there would change nothing and is grayed. The cancelled menu
  // makes DropItem return null.
  for (const wchar_t* target : {L"Stone\\Granite", L"Stone\\Granite\\Grey"}) {
    SCOPED_TRACE(win32::ToUtf8(target));
    ScriptedUser::ClearLog();
    ScriptedUser::QueueMenuCancel();
    EXPECT_EQ(tree.DropItem(record, ItemAt(tree, target)), nullptr);
    const auto menus = ScriptedUser::Log(ShownKind::PopupMenu);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(Entries(menus[0]), (std::vector<std::wstring>{L"Copy Here", L"(Move Here)"}));
  }
  ScriptedUser::QueueMenuChoice(L"Copy Here");
  HTREEITEM copy = tree.DropItem(record, ItemAt(tree, L"Stone\\Granite"));
  // The name is taken in that folder, so the copy gets a new one: first "Copy of Grey", then, with
  // that taken as well, "Copy (2) of Grey".
  EXPECT_EQ(PathOf(tree, copy), L"Stone\\Granite\\Copy of Grey");
  ScriptedUser::QueueMenuChoice(L"Copy Here");
  copy = tree.DropItem(record, ItemAt(tree, L"Stone\\Granite\\Grey"));
  EXPECT_EQ(PathOf(tree, copy), L"Stone\\Granite\\Copy (2) of Grey");
  EXPECT_EQ(Selected(tree), L"Stone\\Granite\\Copy (2) of Grey");
  EXPECT_TRUE(Has(SupportContents(0, "Stone.mlib"), L"Granite\\Grey"));
}

TEST_F(LibraryTreeCtrlTest, MoveCopiesThenAsksThenDeletes) {
  MakeMaterials();
  CLibraryTreeCtrl& tree = MakeTree(0);
  tree.Rebuild(L"Stone", L"Granite\\Grey");
  struct Case {
    int answer;
    bool sourceStays;
  };
  // The first round answers No, so Metals\Copper gets "Grey" and the source stays. The second
  // answers Yes; "Grey" is now taken in the target, so the copy becomes "Copy of Grey" and the
  // source is deleted.
  for (const Case c : {Case{IDNO, true}, Case{IDYES, false}}) {
    SCOPED_TRACE(c.answer);
    // Rebuilding gives fresh items, so the record below is taken from the item as it is now and
    // not from the round before.
    tree.Rebuild(L"Stone", L"Granite\\Grey");
    const CLibraryClipRecord record = RecordOf(tree, ItemAt(tree, L"Stone\\Granite\\Grey"));
    ScriptedUser::ClearLog();
    ScriptedUser::QueueMenuChoice(L"Move Here");
    ScriptedUser::QueueMessageBoxAnswer(c.answer);
    HTREEITEM moved = tree.DropItem(record, ItemAt(tree, L"Metals\\Copper"));
    EXPECT_EQ(PathOf(tree, moved), c.sourceStays ? L"Metals\\Copper\\Grey" : L"Metals\\Copper\\Copy of Grey");
    const auto boxes = ScriptedUser::Log(ShownKind::MessageBox);
    // The copy is made before the question. Answering No therefore leaves two definitions and
    // loses none, and a copy that fails never gets as far as deleting.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Confirm Material Delete");
    EXPECT_EQ(Has(SupportContents(0, "Stone.mlib"), L"Granite\\Grey"), c.sourceStays);
    EXPECT_EQ(ItemAt(tree, L"Stone\\Granite\\Grey") != nullptr, c.sourceStays);
  }
  EXPECT_TRUE(Has(SupportContents(0, "Metals.mlib"), L"Copper\\Grey"));
  EXPECT_TRUE(Has(SupportContents(0, "Metals.mlib"), L"Copper\\Copy of Grey"));

  // No choice in the menu: nothing.
  tree.Rebuild(L"Stone", L"Slate");
  const auto before = SupportContents(0, "Metals.mlib");
  ScriptedUser::QueueMenuCancel();
  EXPECT_EQ(tree.DropItem(RecordOf(tree, ItemAt(tree, L"Stone\\Slate")), ItemAt(tree, L"Metals")), nullptr);
  EXPECT_EQ(SupportContents(0, "Metals.mlib"), before);
}

TEST_F(LibraryTreeCtrlTest, AMoveAfterARefreshDeletesOnlyTheDraggedDefinition) {
  MakeMaterials();
  CLibraryTreeCtrl& tree = MakeTree(0);
  tree.Rebuild(L"Stone", L"Slate");
  // The record stores the window and the handle of the item dragged. The handle is valid only as
  // long as that item lives, which the steps below put to the test.
  const CLibraryClipRecord record = RecordOf(tree, ItemAt(tree, L"Stone\\Slate"));
  const auto stone = SupportContents(0, "Stone.mlib");

  // Rebuilt between drag and drop: the dragged item is gone, so the drop
  // only copies, without asking.
  tree.RefreshContents();
  tree.Rebuild(L"paint", L"Red");
  ScriptedUser::ClearLog();
  EXPECT_EQ(PathOf(tree, tree.DropItem(record, ItemAt(tree, L"Metals"))), L"Metals\\Slate");
  // Without a live source item there is nothing to move, so no menu offers the choice and the drop
  // is a plain copy.
  EXPECT_TRUE(ScriptedUser::Log(ShownKind::PopupMenu).empty());
  EXPECT_EQ(SupportContents(0, "Stone.mlib"), stone);

  // The dragged handle names another item now: the move looks the dragged
  // definition up by its name and deletes that one only.
  CLibraryClipRecord moved = record;
  moved.treeItem = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(tree.FindItem(L"Stone", L"Granite\\Grey", false)));
  // A zero handle means that the record names no tree item, and the drop would take the path of a
  // plain copy instead of the one meant here.
  ASSERT_NE(moved.treeItem, 0u);
  ScriptedUser::QueueMenuChoice(L"Move Here");
  ScriptedUser::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(PathOf(tree, tree.DropItem(moved, ItemAt(tree, L"paint"))), L"paint\\Slate");
  // The record carries the name Slate but the handle of Grey. Slate is gone and Grey is still
  // listed, so the name decided.
  EXPECT_EQ(SupportContents(0, "Stone.mlib"),
            (std::vector<std::wstring>{L"Granite\\", L"Granite\\Grey", L"Marble\\", L"Marble\\Polished\\",
                                       L"Marble\\Polished\\Carrara", L"Marble\\Rough\\"}));
  EXPECT_NE(ItemAt(tree, L"Stone\\Granite\\Grey"), nullptr);
  EXPECT_EQ(ItemAt(tree, L"Stone\\Slate"), nullptr);

  // Dragged definition gone meanwhile: the copy fails, nothing is deleted.
  const CLibraryClipRecord again = RecordOf(tree, ItemAt(tree, L"paint\\Red"));
  {
    // Removes Red from the file while the tree still shows it. The drop passes the checks on the
    // tree item and fails only when it reads the definition.
    CLibraryCtrlHelper helper(0);
    CLibraryAccessor accessor(helper);
    ASSERT_TRUE(accessor.Open(SupportWin("paint.mlib").c_str()));
    ASSERT_EQ(accessor.GetLibrary()->Delete(L"Red"), 1);
  }
  ScriptedUser::QueueMenuChoice(L"Move Here");
  EXPECT_EQ(tree.DropItem(again, ItemAt(tree, L"Metals")), nullptr);
  // Slate is here from the move just before, and Red is missing because the block above deleted
  // it, not because of the drop.
  EXPECT_EQ(SupportContents(0, "paint.mlib"),
            (std::vector<std::wstring>{L"Slate", L"Warm\\", L"Warm\\Orange\\", L"Warm\\Orange\\Deep"}));
}

TEST_F(LibraryTreeCtrlTest, HostileClipRecordsChangeNothing) {
  MakeMaterials();
  MakeLibrary(1, "Trees.plib", {L"Oak"});
  MakeLibrary(2, "Lamps.llib", {L"Desk"});
  CLibraryTreeCtrl& tree = MakeTree(0);
  tree.Rebuild(L"Stone", L"Slate");
  // Each case starts from a copy of this valid record and spoils it, so the refusal can be traced
  // to what the case changed.
  const CLibraryClipRecord good = RecordOf(tree, ItemAt(tree, L"Stone\\Slate"));
  const std::wstring trees = SupportWin("Trees.plib");
  const std::wstring lamps = SupportWin("Lamps.llib");
  struct Case {
    const char* name;
    std::function<void(CLibraryClipRecord&)> spoil;
  };
  const Case cases[] = {
      {"empty record", [](CLibraryClipRecord& r) { CLibraryClipRecord::Reset(kClipEmpty, r); }},
      {"type out of range", [](CLibraryClipRecord& r) { r.itemType = 4711; }},
      {"negative type", [](CLibraryClipRecord& r) { r.itemType = -3; }},
      {"a library", [](CLibraryClipRecord& r) { r.itemType = kClipMaterialLibrary; }},
      {"a folder", [](CLibraryClipRecord& r) { r.itemType = kClipMaterialFolder; }},
      {"a plant",
       [&](CLibraryClipRecord& r) {
         // The plant and its library really exist, so the record could be read; it must be refused
         // because its type doesn't belong in a material tree. The light fixture below works the
         // same way.
         r.itemType = kClipPlant;
         CLibraryClipRecord::SetString(r.libraryPath, CLibraryClipRecord::kLibraryUnits, trees.c_str());
         CLibraryClipRecord::SetName(L"Oak", r);
       }},
      {"a light fixture",
       [&](CLibraryClipRecord& r) {
         r.itemType = kClipLightFixture;
         CLibraryClipRecord::SetString(r.libraryPath, CLibraryClipRecord::kLibraryUnits, lamps.c_str());
         CLibraryClipRecord::SetName(L"Desk", r);
       }},
      {"a built-in light", [](CLibraryClipRecord& r) { r.itemType = kClipSpotlight; }},
      {"name with a folder", [](CLibraryClipRecord& r) { CLibraryClipRecord::SetName(L"..\\Slate", r); }},
      {"name with a slash", [](CLibraryClipRecord& r) { CLibraryClipRecord::SetName(L"a/Slate", r); }},
      {"empty name", [](CLibraryClipRecord& r) { CLibraryClipRecord::SetName(nullptr, r); }},
      {"unterminated strings",
       [](CLibraryClipRecord& r) {
         // Fills both arrays to the last unit and leaves no terminator. Whoever reads them must
         // stop at the size of the array and not look for a zero.
         for (char16_t& unit : r.name) unit = u'x';
         for (char16_t& unit : r.libraryPath) unit = u'y';
       }},
      {"no library", [](CLibraryClipRecord& r) { r.libraryPath[0] = 0; }},
      {"missing library",
       [](CLibraryClipRecord& r) {
         CLibraryClipRecord::SetString(r.libraryPath, CLibraryClipRecord::kLibraryUnits, L"Z:\\nowhere\\Gone.mlib");
       }},
      {"missing definition", [](CLibraryClipRecord& r) { CLibraryClipRecord::SetName(L"Basalt", r); }},
      {"foreign source window",
       [](CLibraryClipRecord& r) {
         // Neither number is a window or item of this test. They must be checked before use, and
         // the definition named doesn't exist either, so falling back to a plain copy finds
         // nothing.
         r.sourceWindow = 0x7fff1234;
         r.treeItem = 0x7fff4321;
         CLibraryClipRecord::SetName(L"Basalt", r);
       }},
  };
  const auto stone = SupportContents(0, "Stone.mlib");
  const auto metals = SupportContents(0, "Metals.mlib");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLibraryClipRecord record = good;
    c.spoil(record);
    // The answers queued are the ones that would do the most harm: if a record got through, it
    // would be copied and its source deleted, and the comparisons would show it.
    ScriptedUser::QueueMenuChoice(L"Move Here");
    ScriptedUser::QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(tree.DropItem(record, ItemAt(tree, L"Metals\\Copper")), nullptr);
    EXPECT_EQ(SupportContents(0, "Stone.mlib"), stone);
    EXPECT_EQ(SupportContents(0, "Metals.mlib"), metals);
    // A refused record leaves its answers unused. They are thrown away here so that they can't
    // answer a menu or box in a later case.
    ScriptedUser::Reset();
  }
  EXPECT_NE(ItemAt(tree, L"Stone\\Slate"), nullptr);
  // No target, or a built-in kind as target: nothing either.
  EXPECT_EQ(tree.DropItem(good, nullptr), nullptr);
  // The record is valid in these two calls, so it is the target alone that stops the drop.
  EXPECT_EQ(tree.DropItem(good, TVI_ROOT), nullptr);
}

TEST_F(LibraryTreeCtrlTest, ADropFromElsewhereCopiesWithoutAsking) {
  MakeMaterials();
  CLibraryTreeCtrl& tree = MakeTree(0);
  tree.Rebuild(L"Stone", L"Slate");
  CLibraryClipRecord record = RecordOf(tree, ItemAt(tree, L"Stone\\Slate"));
  // As the content list writes it: no source window, no tree item.
  record.sourceWindow = 0;
  // Window and handle are both zero, so the tree can't find a source item to delete. It copies
  // without a menu, and Slate stays in Stone.
  record.treeItem = 0;
  record.fromLibraryControl = 0;
  ScriptedUser::ClearLog();
  HTREEITEM copy = tree.DropItem(record, ItemAt(tree, L"Metals"));
  EXPECT_EQ(PathOf(tree, copy), L"Metals\\Slate");
  EXPECT_TRUE(ScriptedUser::Log(ShownKind::PopupMenu).empty());
  EXPECT_TRUE(Has(SupportContents(0, "Stone.mlib"), L"Slate"));
}

TEST_F(LibraryTreeCtrlTest, TheLibraryControlsDropTargetHandsItsRecordToTheTree) {
  MakeMaterials();
  CLibraryTreeCtrl& tree = MakeTree(0);
  tree.Rebuild(L"Stone", L"Slate");
  ASSERT_TRUE(CopyClipRecordToClipboard(RecordOf(tree, ItemAt(tree, L"Stone\\Slate"))));
  COleDataObject data;
  ASSERT_TRUE(data.AttachClipboard());
  CVantorContentListDropTarget target(false);
  // The drop target keeps the record it reads here, and DropOnLibraryTree uses that one, so this
  // call has to come first.
  ASSERT_TRUE(target.ReadDropData(&data));
  ScriptedUser::QueueMenuChoice(L"Copy Here");
  EXPECT_TRUE(target.DropOnLibraryTree(&tree, ItemAt(tree, L"Metals")));
  EXPECT_TRUE(Has(SupportContents(0, "Metals.mlib"), L"Slate"));
  // Nothing to drop on: nothing copied.
  EXPECT_FALSE(target.DropOnLibraryTree(&tree, nullptr));
  EXPECT_FALSE(target.DropOnLibraryTree(nullptr, ItemAt(tree, L"Metals")));
}

// ------------------------------------------------------------ keys and double clicks

TEST_F(LibraryTreeCtrlTest, KeysActOnlyWhereTheyApply) {
  MakeMaterials();
  CLibraryTreeCtrl& tree = MakeTree(0);
  tree.Rebuild(L"Stone", L"Granite\\");
  ::OpenClipboard(nullptr);
  ::EmptyClipboard();
  ::CloseClipboard();
  const auto before = SupportContents(0, "Stone.mlib");
  // WM_KEYDOWN says nothing about modifier keys, so Ctrl has to be down in the simulated key state
  // while the two messages are handled. It is released before Delete is sent, which is meant
  // without it.
  win32::SetKeyDown(VK_CONTROL, true);
  // Ctrl+C on a folder, Ctrl+V without a clip record: nothing.
  ::SendMessageW(tree.m_hWnd, WM_KEYDOWN, 'C', 0);
  ::SendMessageW(tree.m_hWnd, WM_KEYDOWN, 'V', 0);
  win32::SetKeyDown(VK_CONTROL, false);
  EXPECT_EQ(SupportContents(0, "Stone.mlib"), before);
  COleDataObject clipboard;
  // An empty clipboard may still be attached, so the test is that both don't hold at once:
  // something attached and the clip format in it.
  EXPECT_FALSE(clipboard.AttachClipboard() && clipboard.IsDataAvailable(GetVantorClipFormat()));

  // Delete asks first.
  ScriptedUser::QueueMessageBoxAnswer(IDYES);
  ::SendMessageW(tree.m_hWnd, WM_KEYDOWN, VK_DELETE, 0);
  // The selected folder still held Grey. One confirmation covers the folder and its contents, and
  // both the tree and the file lose it.
  EXPECT_EQ(ItemAt(tree, L"Stone\\Granite"), nullptr);
  EXPECT_FALSE(Has(SupportContents(0, "Stone.mlib"), L"Granite\\"));
}

TEST_F(LibraryTreeCtrlTest, DoubleClickWithoutActionsOnlyTellsTheParent) {
  MakeMaterials();
  CLibraryTreeCtrl& tree = MakeTree(0);
  tree.m_doubleClickActions = false;
  tree.Rebuild(L"Stone", L"Slate");
  // Rebuild changes the selection and may have sent messages of its own; they are dropped so that
  // the list below holds the answer to the double click alone.
  recorder_.Clear();
  ScriptedUser::ClearLog();
  NMHDR header{tree.m_hWnd, static_cast<UINT_PTR>(tree.GetDlgCtrlID()), static_cast<UINT>(NM_DBLCLK)};
  ::SendMessageW(parent_, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
  std::vector<WPARAM> codes;
  for (const RecordedMessage& m : recorder_.Messages())
    if (m.window == parent_ && m.message == RegisterLibraryCtrlMessage()) codes.push_back(m.wParam);
  // The whole list is compared, so the parent must get code 6 once and no other code.
  EXPECT_EQ(codes, std::vector<WPARAM>{6});
  EXPECT_TRUE(ScriptedUser::Log(ShownKind::Dialog).empty());

  // With its actions a folder is left to the control (expanding) and a
  // definition opens its editor before the parent hears of it.
  tree.m_doubleClickActions = true;
  // Taken before the editor opens, to show later that opening and closing it stored nothing.
  const auto before = SupportContents(0, "Stone.mlib");
  for (const wchar_t* item : {L"Stone\\Granite", L"Stone\\Slate"}) {
    SCOPED_TRACE(win32::ToUtf8(item));
    tree.SelectItem(ItemAt(tree, item));
    recorder_.Clear();
    ScriptedUser::ClearLog();
    ::SendMessageW(parent_, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    // This time only code 6 is collected, because other messages may come while the definition is
    // being edited. The folder must bring neither the code nor a dialog.
    codes.clear();
    for (const RecordedMessage& m : recorder_.Messages())
      if (m.window == parent_ && m.message == RegisterLibraryCtrlMessage() && m.wParam == 6) codes.push_back(m.wParam);
    const bool definition = std::wstring(item) == L"Stone\\Slate";
    EXPECT_EQ(codes.size(), definition ? 1u : 0u);
    EXPECT_EQ(ScriptedUser::Log(ShownKind::Dialog).size(), definition ? 1u : 0u);
  }
  EXPECT_EQ(SupportContents(0, "Stone.mlib"), before);
}

}  // namespace

namespace {

// ------------------------------------------------------------ label editing

void Type(CEdit* editor, const std::wstring& text) {
  ::SendMessageW(editor->m_hWnd, EM_SETSEL, 0, -1);
  // The whole text is selected before this, so the first character replaces the old name and the
  // rest follow it, as when a user types over a label.
  for (wchar_t ch : text) ::SendMessageW(editor->m_hWnd, WM_CHAR, ch, 1);
}

TEST_F(LibraryTreeCtrlTest, EscapeDuringARenameChangesNothingAndEnterRenames) {
  MakeMaterials();
  CLibraryTreeCtrl& tree = MakeTree(0);
  tree.Rebuild(L"Stone", L"Slate");
  const auto before = SupportContents(0, "Stone.mlib");
  HTREEITEM slate = ItemAt(tree, L"Stone\\Slate");
  ASSERT_NE(slate, nullptr);

  // Escape as the message loop hands it to the tree, and Escape typed into
  // the editor itself; a blank name committed with Enter.
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    CEdit* editor = tree.EditLabel(slate);
    ASSERT_NE(editor, nullptr);
    Type(editor, way == 2 ? L"   " : L"Basalt");
    // Rounds 0 and 1 type "Basalt" and drop it with Escape, by the two routes; round 2 types
    // blanks and presses Enter. In each the editor must close with label and file unchanged, which
    // also lets the next round open it again.
    MSG key{editor->m_hWnd, WM_KEYDOWN, static_cast<WPARAM>(way == 2 ? VK_RETURN : VK_ESCAPE), 1, 0, {}};
    if (way == 1)
      ::SendMessageW(editor->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
    else
      EXPECT_TRUE(tree.PreTranslateMessage(&key));
    EXPECT_EQ(tree.GetEditControl(), nullptr);
    EXPECT_EQ(PathOf(tree, slate), L"Stone\\Slate");
    EXPECT_EQ(SupportContents(0, "Stone.mlib"), before);
  }

  // Enter commits; the label shows the trimmed name in its sorted place.
  CEdit* editor = tree.EditLabel(slate);
  ASSERT_NE(editor, nullptr);
  Type(editor, L"  Basalt ");
  MSG enter{editor->m_hWnd, WM_KEYDOWN, VK_RETURN, 1, 0, {}};
  EXPECT_TRUE(tree.PreTranslateMessage(&enter));
  EXPECT_EQ(PathOf(tree, slate), L"Stone\\Basalt");
  EXPECT_EQ(tree.GetItemRecord(slate)->m_name, L"Basalt");
  EXPECT_TRUE(Has(SupportContents(0, "Stone.mlib"), L"Basalt"));
  EXPECT_FALSE(Has(SupportContents(0, "Stone.mlib"), L"Slate"));
  // Slate was sorted after the folders; as Basalt it comes before Granite and Marble and is the
  // first child. The handle is still the old one, so the item was moved without being replaced.
  EXPECT_EQ(tree.GetChildItem(ItemAt(tree, L"Stone")), slate);

  // Built-in light kinds are never edited.
  CLibraryTreeCtrl& lights = MakeTree(2);
  lights.Rebuild(nullptr, nullptr);
  EXPECT_EQ(lights.EditLabel(ItemAt(lights, L"Spotlight")), nullptr);
}

// ------------------------------------------------------------ with the partner list

class LibraryTreeWithListTest : public LibraryTreeCtrlTest {
 protected:
  // A tree that leaves definitions to its partner list, as the browsers do.
  CLibraryTreeCtrl& MakePair() {
    CLibraryTreeCtrl& tree = MakeTree(0);
    // Set before any rebuild, so the tree loads folders only. Definitions then appear in the list,
    // and lookups such as ItemAt no longer find them.
    tree.Helper().m_showDefinitions = false;
    list_ = std::make_unique<CLibraryListCtrl>(0);
    EXPECT_TRUE(list_->Create(WS_CHILD | WS_VISIBLE | LVS_EDITLABELS | LVS_SORTASCENDING, RECT{300, 0, 600, 400},
                              CWnd::FromHandle(parent_), 1300));
    // Links the two after both windows exist. The fixture keeps ownership of the list, and the
    // tree gets a plain pointer.
    tree.SetPartnerList(list_.get());
    return tree;
  }
  std::vector<std::wstring> Rows() const {
    std::vector<std::wstring> rows;
    // The first invalid row ends the loop, so an empty list gives an empty result and no separate
    // count is needed.
    for (int row = 0; list_->IsValidRow(row); ++row) rows.emplace_back(list_->GetItemText(row, 0).GetString());
    return rows;
  }
  CLibraryClipRecord RecordOfRow(int row) const {
    CLibraryClipRecord record;
    CLibraryClipRecord::Reset(kClipEmpty, record);
    // The counterpart of RecordOf for a drag from the list: the record names the list's window and
    // the row, and has no tree item.
    const CLibraryCtrlItem* held = list_->GetItemRecord(row);
    EXPECT_NE(held, nullptr);
    if (held != nullptr)
      FillClipRecordFromItem(*held, list_->Helper().GetClipItemType(*held), row, list_->m_hWnd, nullptr, record);
    return record;
  }
  int RowOf(const wchar_t* name) const {
    for (int row = 0; list_->IsValidRow(row); ++row)
      if (list_->GetItemText(row, 0) == name) return row;
    // No valid row has this number, so callers check for 0 or more before they use the result.
    return -1;
  }
  void TearDown() override {
    list_.reset();
    LibraryTreeCtrlTest::TearDown();
  }

  std::unique_ptr<CLibraryListCtrl> list_;
};

TEST_F(LibraryTreeWithListTest, SelectingAFolderShowsItInTheList) {
  MakeMaterials();
  CLibraryTreeCtrl& tree = MakePair();
  tree.Rebuild(L"Stone", L"Granite\\");
  EXPECT_EQ(ItemAt(tree, L"Stone\\Granite\\Grey"), nullptr);
  EXPECT_EQ(Rows(), std::vector<std::wstring>{L"Grey"});
  tree.SelectItem(ItemAt(tree, L"Stone"));
  // Only the definitions directly in the selected item are listed: Slate lies at the top of Stone,
  // while Grey and Carrara are in folders.
  EXPECT_EQ(Rows(), std::vector<std::wstring>{L"Slate"});

  // A refresh keeps the folder and the row.
  ASSERT_GE(list_->SelectItemByName(L"Slate"), 0);
  tree.RefreshContents();
  EXPECT_EQ(Selected(tree), L"Stone");
  // The record is fetched again after the refresh, and compared by name, because the rows may have
  // been filled anew.
  const CLibraryCtrlItem* row = list_->GetSelectedItem();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->m_name, L"Slate");

  // With no library left, the list shows nothing either.
  for (const char* file : {"Stone.mlib", "Metals.mlib", "paint.mlib"}) fs::remove(Support(file));
  // The files were removed without the toolkit knowing, so its cached lists have to go before the
  // refresh can see that no library is left.
  App().Toolkit()->EmptyCachedLists();
  tree.RefreshContents();
  EXPECT_TRUE(Roots(tree).empty());
  EXPECT_TRUE(Rows().empty());
}

TEST_F(LibraryTreeWithListTest, MoveFromTheListDeletesTheRowAfterConfirmation) {
  MakeMaterials();
  CLibraryTreeCtrl& tree = MakePair();
  tree.Rebuild(L"Stone", L"");
  ASSERT_EQ(Rows(), std::vector<std::wstring>{L"Slate"});
  const CLibraryClipRecord record = RecordOfRow(0);

  // Onto its own folder: copy only.
  ScriptedUser::ClearLog();
  ScriptedUser::QueueMenuChoice(L"Copy Here");
  // The copy is a row in the list and has no item in the tree, so DropItem returns the folder it
  // went into. Without a partner list it returned the new definition's item.
  EXPECT_EQ(tree.DropItem(record, ItemAt(tree, L"Stone")), ItemAt(tree, L"Stone"));
  EXPECT_EQ(Entries(ScriptedUser::Log(ShownKind::PopupMenu).at(0)),
            (std::vector<std::wstring>{L"Copy Here", L"(Move Here)"}));
  EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"Copy of Slate", L"Slate"}));
  // The new row's label may be open in the list's editor; Escape closes it and keeps the name.
  if (CEdit* editor = list_->GetEditControl()) ::SendMessageW(editor->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);

  // Onto another folder: copied, asked, deleted; the list shows the target
  // with the moved row selected.
  tree.SelectItem(ItemAt(tree, L"Stone"));
  // Looked up by name because "Copy of Slate" now sorts first and has pushed Slate from row 0 to
  // row 1. The record made earlier still says row 0.
  const int slate = RowOf(L"Slate");
  ASSERT_GE(slate, 0);
  ScriptedUser::QueueMenuChoice(L"Move Here");
  ScriptedUser::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(tree.DropItem(RecordOfRow(slate), ItemAt(tree, L"Metals\\Copper")), ItemAt(tree, L"Metals\\Copper"));
  EXPECT_EQ(Selected(tree), L"Metals\\Copper");
  // The list has followed the tree to the target folder, so it shows the Brushed that was already
  // there beside the moved Slate.
  EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"Brushed", L"Slate"}));
  const CLibraryCtrlItem* selected = list_->GetSelectedItem();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->m_name, L"Slate");
  if (CEdit* editor = list_->GetEditControl()) ::SendMessageW(editor->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_FALSE(Has(SupportContents(0, "Stone.mlib"), L"Slate"));
  EXPECT_TRUE(Has(SupportContents(0, "Stone.mlib"), L"Copy of Slate"));
  EXPECT_TRUE(Has(SupportContents(0, "Metals.mlib"), L"Copper\\Slate"));
}

TEST_F(LibraryTreeWithListTest, AListShowingAnotherFolderLosesNoRowToAMove) {
  MakeMaterials();
  CLibraryTreeCtrl& tree = MakePair();
  tree.Rebuild(L"Stone", L"");
  // The record says row 0 and the name Slate. The next selection fills the list with other rows,
  // so the number alone would point at Grey.
  const CLibraryClipRecord record = RecordOfRow(0);  // Stone\Slate
  // Between drag and drop the list came to show another folder: its row 0
  // holds another definition, and the dragged one is not among its rows.
  tree.SelectItem(ItemAt(tree, L"Stone\\Granite"));
  ASSERT_EQ(Rows(), std::vector<std::wstring>{L"Grey"});
  ScriptedUser::ClearLog();
  ScriptedUser::QueueMenuChoice(L"Move Here");
  // "Move Here" is chosen, but the dragged definition is not among the rows any more. The copy is
  // still made, and the step that deletes is left out.
  EXPECT_NE(tree.DropItem(record, ItemAt(tree, L"Metals")), nullptr);
  EXPECT_TRUE(Has(SupportContents(0, "Stone.mlib"), L"Granite\\Grey"));
  EXPECT_TRUE(Has(SupportContents(0, "Stone.mlib"), L"Slate"));
  EXPECT_TRUE(Has(SupportContents(0, "Metals.mlib"), L"Slate"));
  // No confirmation appears, since there was no row to delete. Asking here would offer to delete
  // something the list doesn't show.
  EXPECT_TRUE(ScriptedUser::Log(ShownKind::MessageBox).empty());
}

}  // namespace
