// The library list on real library files: the folder it shows, refreshing
// and renamed libraries keeping the selection, records that do (not) get a
// row, its keys, its two menus and what they enable, renaming by label
// editing, copy, cut, paste and duplicate, a read-only library, the double
// click, and what the list paints.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/files.h>
#include <win32/gdi_text.h>
#include <win32/input.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LibraryControlsTestSupport.h"
#include "VantorTest.h"
#include "WindowRecorder.h"
#include "contentbrowser/LibraryClipRecord.h"
#include "libraries/LibraryAccessor.h"
#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryCtrlItem.h"
#include "libraries/LibraryDefinition.h"
#include "libraries/LibraryListCtrl.h"
#include "libraries/LibraryTreeCtrl.h"
#include "render/VantorToolkit.h"

namespace {

namespace fs = std::filesystem;
using headless::ScriptedUser;
using headless::ShownKind;

// MakeList creates the list under this id, and the hand-made WM_NOTIFY messages repeat it as
// idFrom and wParam, as the real control would. Other child controls in the tests take different
// ids.
constexpr UINT kListId = 1300;

// Fixture with a library file on disk and a recording parent window. Its helpers change the file
// through accessors of their own, behind the list's back, so a test can tell what the list shows
// (Rows, Selected) from what the file holds (InLibrary).
class LibraryListCtrlTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    // MakeLibrary creates its file in this directory, so the directory has to come first.
    fs::create_directories(Home() + "/libs");
    App().Toolkit()->EmptyCachedLists();
    parent_ = recorder_.Create(WS_OVERLAPPEDWINDOW, nullptr, 0, L"Browser", RECT{0, 0, 640, 480});
    // The list handles notifications that Windows sends to its parent. Without this reflection,
    // the messages that EndLabelEdit and the double click test send to parent_ would not reach it.
    librarytest::ReflectNotifications(recorder_);
    // The root holds the definitions Red and Blue, and Stone holds two more. The closing backslash
    // of the last path asks for a folder with nothing in it.
    MakeLibrary({L"Red", L"Blue", L"Stone\\Marble", L"Stone\\Granite", L"Empty\\"});
  }

  // The same file that the fs calls reach through Home(), written the way the library code and the
  // item records take it.
  std::wstring LibraryPath() const { return win32::ToWindowsPath(Home() + "/libs/Paints.mlib"); }

  // A material library Paints.mlib; folders of the item paths are made.
  void MakeLibrary(const std::vector<const wchar_t*>& items) {
    CLibraryCtrlHelper helper(0);
    CLibraryAccessor accessor(helper);
    COx3Library* library = accessor.GetLibrary();
    // Tests call MakeLibrary again for each case, so the file of the case before must go. On the
    // first call there is no file, and fs::remove then just returns false.
    fs::remove(Home() + "/libs/Paints.mlib");
    library->SetName(LibraryPath().c_str());
    // A failed ASSERT returns from this helper only, not from the calling test, and it compiles
    // only in a function that returns void.
    ASSERT_EQ(library->Create(0), 1);
    for (const wchar_t* item : items) AddToLibrary(item);
  }
  void AddToLibrary(const wchar_t* itemPath) {
    CLibraryCtrlHelper helper(0);
    CLibraryAccessor accessor(helper);
    COx3Library* library = accessor.GetLibrary();
    library->SetName(LibraryPath().c_str());
    const std::wstring text = itemPath;
    // Creates each folder along the path, outermost first: "Stone\Marble" has its backslash at 5,
    // so substr(0, 6) gives "Stone\". The result is ignored because the folder may exist already,
    // as it does when Granite follows Marble.
    for (size_t at = 0; (at = text.find(L'\\', at)) != std::wstring::npos; ++at)
      library->CreateFolder(text.substr(0, at + 1).c_str());
    // A path ending in a backslash names a folder only, so no definition is saved. The path must
    // not be empty, since back() needs a character.
    if (text.back() == L'\\') return;
    CLibraryDefinition definition(helper, nullptr, nullptr);
    ASSERT_TRUE(definition.Save(LibraryPath().c_str(), itemPath));
  }
  // Loads the material from the file without asking the list. Names match without regard to case,
  // so this cannot tell "Red" from "red"; tests that care list the folder instead.
  bool InLibrary(const wchar_t* itemPath) const {
    COx3Material material;
    return material.Load(itemPath, LibraryPath().c_str()) > 0;
  }
  void RemoveFromLibrary(const wchar_t* itemPath) {
    COx3MaterialLibrary library;
    library.SetName(LibraryPath().c_str());
    // With the root as folder, itemPath counts from the top of the library.
    library.SetFolder(L"");
    ASSERT_GT(library.Delete(itemPath), 0);
  }

  // The record of the library (folder null) or of one of its folders.
  CLibraryCtrlItem Place(const wchar_t* folder = nullptr) const {
    // The constructor takes kind, folder and name. A folder's own name therefore goes last and its
    // parent is empty, which makes every place built here lie directly under the root.
    CLibraryCtrlItem item(folder == nullptr ? CLibraryCtrlItem::library : CLibraryCtrlItem::folder, L"",
                          folder == nullptr ? L"Paints" : folder);
    item.m_libraryPath = LibraryPath().c_str();
    item.m_libraryName = L"Paints";
    return item;
  }
  // The folder is the one holding the definition, empty for the root. It may be given with or
  // without its closing backslash.
  CLibraryCtrlItem Definition(const wchar_t* folder, const wchar_t* name) const {
    CLibraryCtrlItem item(CLibraryCtrlItem::definition, folder, name);
    item.m_libraryPath = LibraryPath().c_str();
    item.m_libraryName = L"Paints";
    return item;
  }

  // The default style sorts the rows, which is why tests can expect {Blue, Red} although Red was
  // added first. A caller passing its own style gives up sorting and label editing unless it names
  // them again.
  std::unique_ptr<CLibraryListCtrl> MakeList(int type = 0, DWORD style = LVS_EDITLABELS | LVS_SORTASCENDING) {
    auto list = std::make_unique<CLibraryListCtrl>(type);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(list->Create(WS_CHILD | WS_VISIBLE | style, RECT{10, 10, 310, 210}, CWnd::FromHandle(parent_),
                             kListId));
    return list;
  }

  // Reads the text in column 0, not the records behind the rows, and stops at the first row number
  // that is not valid. An empty list gives an empty vector.
  static std::vector<std::wstring> Rows(const CLibraryListCtrl& list) {
    std::vector<std::wstring> rows;
    for (int row = 0; list.IsValidRow(row); ++row) rows.emplace_back(list.GetItemText(row, 0).GetString());
    return rows;
  }
  // Gives the name from the selected record, or an empty string when nothing is selected, so "no
  // selection" can be compared like any other name.
  static std::wstring Selected(const CLibraryListCtrl& list) {
    const CLibraryCtrlItem* item = list.GetSelectedItem();
    return item != nullptr ? std::wstring(item->m_name.Array()) : L"";
  }
  static void Key(CLibraryListCtrl& list, UINT key, bool control = false) {
    // SendMessage returns only after the list has handled the key, so Ctrl is down for exactly
    // that time. Releasing it afterwards keeps the next plain key from counting as a Ctrl
    // combination.
    win32::SetKeyDown(VK_CONTROL, control);
    list.SendMessage(WM_KEYDOWN, key, 0);
    win32::SetKeyDown(VK_CONTROL, false);
  }
  // A material clip record on the clipboard.
  void PutClipOnClipboard() const {
    // Puts the clip there without any list copying it, so a menu's Paste entry can be tested apart
    // from the copy operation.
    CLibraryClipRecord record;
    CLibraryClipRecord::Reset(18, record);
    FillClipRecordFromItem(Definition(L"", L"Red"), 3, -1, nullptr, nullptr, record);
    ASSERT_TRUE(CopyClipRecordToClipboard(record));
  }
  // The label editor's end, as the control sends it (null text: cancelled).
  void EndLabelEdit(CLibraryListCtrl& list, int row, const wchar_t* text) const {
    // pszText points to writable text, so the label is copied into a buffer that lives until
    // SendMessage returns. An empty label still passes a valid pointer; only a cancelled edit
    // passes null.
    std::wstring buffer = text != nullptr ? text : L"";
    NMLVDISPINFO info{};
    info.hdr.hwndFrom = list.m_hWnd;
    info.hdr.idFrom = kListId;
    info.hdr.code = LVN_ENDLABELEDIT;
    info.item.iItem = row;
    info.item.mask = LVIF_TEXT;
    info.item.pszText = text != nullptr ? buffer.data() : nullptr;
    ::SendMessageW(parent_, WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&info));
  }

  WindowRecorder recorder_;
  HWND parent_ = nullptr;
};

TEST_F(LibraryListCtrlTest, ShowFolderListsTheDefinitionsOfALibraryOrFolder) {
  struct Case {
    const char* what;
    CLibraryCtrlItem place;
    const wchar_t* select;
    // The number of definitions listed, or -1 when the place cannot be shown. An empty folder
    // gives 0, which is a success.
    int result;
    std::vector<std::wstring> rows;
    const wchar_t* selected;
    const wchar_t* folder;
  };
  CLibraryCtrlItem noLibrary = Place();
  noLibrary.m_libraryPath.Empty();
  CLibraryCtrlItem damaged = Place();
  damaged.m_libraryPath = win32::ToWindowsPath(Home() + "/libs/Missing.mlib").c_str();
  // The loop shows cases[0] before each case, so the library's root must stay first. Its "red"
  // selects the row Red, since the name to select matches in any letter case.
  const Case cases[] = {
      {"the library's root", Place(), L"red", 2, {L"Blue", L"Red"}, L"Red", L""},
      {"a folder", Place(L"Stone"), nullptr, 2, {L"Granite", L"Marble"}, L"", L"Stone\\"},
      {"an empty folder", Place(L"Empty"), L"Red", 0, {}, L"", L"Empty\\"},
      {"a folder that is not there", Place(L"Nowhere"), nullptr, -1, {}, L"", L""},
      {"a library that is not there", damaged, nullptr, -1, {}, L"", L""},
      {"no library path", noLibrary, nullptr, -1, {}, L"", L""},
  };
  auto list = MakeList();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder shown before is replaced in every case.
    ASSERT_EQ(list->ShowFolder(&cases[0].place, nullptr), 2);
    EXPECT_EQ(list->ShowFolder(&c.place, c.select), c.result);
    EXPECT_EQ(Rows(*list), c.rows);
    EXPECT_EQ(Selected(*list), c.selected);
    EXPECT_STREQ(list->Folder(), c.folder);
    // Tells an empty folder from a failure: with 0 rows the list still keeps the library's path,
    // while with -1 it has none.
    EXPECT_EQ(list->LibraryPath().IsEmpty(), c.result < 0);
    for (int row = 0; list->IsValidRow(row); ++row) {
      const CLibraryCtrlItem* record = list->GetItemRecord(row);
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->m_kind, CLibraryCtrlItem::definition);
      EXPECT_TRUE(record->m_libraryPath.EqualNoCase(LibraryPath().c_str()));
      EXPECT_STREQ(record->m_libraryName, L"Paints");
      // A place given as "Stone" comes back as "Stone\", in the list as well as in each row's
      // record.
      EXPECT_STREQ(record->m_folder, c.folder);
      EXPECT_EQ(record->m_lightType, 18);
    }
  }
  // The last case leaves the list empty, so the root is shown again to give the null place
  // something to clear.
  ASSERT_EQ(list->ShowFolder(&cases[0].place, nullptr), 2);
  EXPECT_EQ(list->ShowFolder(nullptr, nullptr), -1);
  EXPECT_EQ(Rows(*list), std::vector<std::wstring>{});
  EXPECT_TRUE(list->LibraryPath().IsEmpty());
}

TEST_F(LibraryListCtrlTest, CreatedOrSubclassedTheListIsASingleSelectionList) {
  auto created = MakeList(0, LVS_REPORT);
  // The low four bits hold the view type (LVS_TYPEMASK, 3), LVS_SINGLESEL (4) and
  // LVS_SHOWSELALWAYS (8). The list was asked for LVS_REPORT, so the check proves that it puts its
  // own view in place of the caller's.
  EXPECT_EQ(created->GetStyle() & 0xF, CLibraryListCtrl::kViewStyle);
  // A dialog's control, made as a report view, subclassed.
  HWND control = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 220, 300, 100, parent_,
                                   reinterpret_cast<HMENU>(1310), nullptr, nullptr);
  ASSERT_NE(control, nullptr);
  CLibraryListCtrl subclassed(1);
  ASSERT_TRUE(subclassed.SubclassWindow(control));
  EXPECT_EQ(subclassed.GetStyle() & 0xF, CLibraryListCtrl::kViewStyle);
  // Destroys the window while the stack object attached to it still exists.
  subclassed.DestroyWindow();
}

TEST_F(LibraryListCtrlTest, RefreshAndALibraryRenameKeepTheSelection) {
  auto list = MakeList();
  const CLibraryCtrlItem root = Place();
  ASSERT_EQ(list->ShowFolder(&root, L"Red"), 2);

  // The new definition is in the file only; the list learns of it from RefreshList. Green sorts
  // between the two others and moves Red from row 1 to row 2, so the selection has to be found
  // again by name, not by row number.
  AddToLibrary(L"Green");
  list->RefreshList();
  EXPECT_EQ(Rows(*list), (std::vector<std::wstring>{L"Blue", L"Green", L"Red"}));
  EXPECT_EQ(Selected(*list), L"Red");

  // The library file renamed by the tree: every row names the new file.
  CLibraryCtrlItem renamed = root;
  // A library record carries its name twice, as the item's own name and as the library name, and a
  // rename changes both.
  renamed.m_name = renamed.m_libraryName = L"Colours";
  renamed.m_libraryPath = win32::ToWindowsPath(Home() + "/libs/Colours.mlib").c_str();
  fs::rename(Home() + "/libs/Paints.mlib", Home() + "/libs/Colours.mlib");
  // This record holds a different library name, yet the list must keep "Paints" because the
  // record's kind is folder.
  CLibraryCtrlItem folder = Place(L"Stone");
  folder.m_libraryName = L"Other";
  list->UpdateLibrary(folder);  // only a library record renames
  EXPECT_STREQ(list->LibraryName(), L"Paints");
  list->UpdateLibrary(renamed);
  EXPECT_STREQ(list->LibraryName(), L"Colours");
  for (int row = 0; list->IsValidRow(row); ++row) {
    EXPECT_STREQ(list->GetItemRecord(row)->m_libraryName, L"Colours");
    EXPECT_STREQ(list->GetItemRecord(row)->m_libraryPath, renamed.m_libraryPath);
  }
  // No file is left under the old path, so getting all three rows back shows that the list reads
  // from the new one.
  list->RefreshList();
  EXPECT_EQ(Rows(*list), (std::vector<std::wstring>{L"Blue", L"Green", L"Red"}));
  EXPECT_EQ(Selected(*list), L"Red");

  // A selected definition that went is selected no more.
  fs::rename(Home() + "/libs/Colours.mlib", Home() + "/libs/Paints.mlib");
  // The file has its first name again, so LibraryPath() and root find it. With Red deleted, Blue
  // and Green remain, which gives the count of 2, and asking for Red selects nothing.
  RemoveFromLibrary(L"Red");
  ASSERT_EQ(list->ShowFolder(&root, L"Red"), 2);
  EXPECT_EQ(Selected(*list), L"");
}

TEST_F(LibraryListCtrlTest, OnlyRecordsOfTheFolderShownGetARow) {
  struct Case {
    const char* what;
    CLibraryCtrlItem record;
    bool showDefinitions;
    bool row;
  };
  // Has the same folder and name as the accepted record, so the library alone decides that it gets
  // no row.
  CLibraryCtrlItem otherLibrary = Definition(L"Stone", L"Slate");
  otherLibrary.m_libraryPath = L"C:\\Libraries\\Other.mlib";
  otherLibrary.m_libraryName = L"Other";
  const Case cases[] = {
      {"a definition of the folder", Definition(L"Stone", L"Slate"), true, true},
      {"the folder with its backslash", Definition(L"Stone\\", L"Slate"), true, true},
      {"another folder", Definition(L"", L"Slate"), true, false},
      {"another library", otherLibrary, true, false},
      {"definitions not shown", Definition(L"Stone", L"Slate"), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto list = MakeList();
    list->Helper().m_showDefinitions = c.showDefinitions;
    const CLibraryCtrlItem stone = Place(L"Stone");
    // Gives 2 in each case, also with m_showDefinitions off: the flag does not keep ShowFolder
    // from listing Granite and Marble, it only holds back the record inserted next.
    ASSERT_EQ(list->ShowFolder(&stone, nullptr), 2);
    // The list is handed a copy on the heap, and the test does not delete it, whether or not it
    // gets a row.
    const int row = list->InsertItemRecord(new CLibraryCtrlItem(c.record), false);
    EXPECT_EQ(row >= 0, c.row);
    EXPECT_EQ(Rows(*list).size(), c.row ? 3u : 2u);
    if (c.row) EXPECT_STREQ(list->GetItemRecord(row)->m_name, L"Slate");
  }
  // Nothing shown: nothing is added.
  auto list = MakeList();
  EXPECT_EQ(list->InsertItemRecord(new CLibraryCtrlItem(Definition(L"", L"Red")), true), -1);
  EXPECT_EQ(list->InsertItemRecord(nullptr, true), -1);
}

TEST_F(LibraryListCtrlTest, KeysActOnlyWhenTheirConditionHolds) {
  struct Case {
    const char* what;
    UINT key;
    bool control;
    const wchar_t* select;  // row selected first, or none
    int answer;             // the confirmation's answer, 0 for none asked
    std::vector<std::wstring> rows;
    std::vector<std::wstring> library;  // definitions left at the root
  };
  const Case cases[] = {
      {"Del deletes the selected definition", VK_DELETE, false, L"Red", IDYES, {L"Blue", L"Green"}, {L"Blue", L"Green"}},
      {"Del declined keeps it", VK_DELETE, false, L"Red", IDNO, {L"Blue", L"Green", L"Red"}, {L"Blue", L"Green", L"Red"}},
      {"Del without a selection", VK_DELETE, false, nullptr, 0, {L"Blue", L"Green", L"Red"}, {L"Blue", L"Green", L"Red"}},
      {"Ctrl+C without a selection", 'C', true, nullptr, 0, {L"Blue", L"Green", L"Red"}, {L"Blue", L"Green", L"Red"}},
      {"Ctrl+V without a clip", 'V', true, L"Red", 0, {L"Blue", L"Green", L"Red"}, {L"Blue", L"Green", L"Red"}},
      {"X without Ctrl", 'X', false, L"Red", 0, {L"Blue", L"Green", L"Red"}, {L"Blue", L"Green", L"Red"}},
      {"F5 shows what the library holds now", VK_F5, false, L"Red", 0, {L"Blue", L"Green", L"Red", L"Yellow"},
       {L"Blue", L"Green", L"Red", L"Yellow"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A confirmed Del changes the file, so each case starts from a new one.
    MakeLibrary({L"Red", L"Blue", L"Green"});
    auto list = MakeList();
    const CLibraryCtrlItem root = Place();
    ASSERT_EQ(list->ShowFolder(&root, c.select), 3);
    // A change the list has not seen. For F5 it goes to the root and must appear as a fourth row;
    // for the other keys it goes to a folder, where it leaves the expected root rows alone.
    AddToLibrary(c.key == VK_F5 ? L"Yellow" : L"Stone\\Slate");
    ::OpenClipboard(nullptr);
    ::EmptyClipboard();
    ::CloseClipboard();
    // The box opens and closes inside the key's SendMessage, so its answer has to be set
    // beforehand.
    if (c.answer != 0) AnswerMessageBox(c.answer);
    // Boxes of earlier cases are still in the log, so the count is compared with its value before
    // the key.
    const size_t boxes = Shown(ShownKind::MessageBox).size();
    Key(*list, c.key, c.control);
    EXPECT_EQ(Shown(ShownKind::MessageBox).size(), boxes + (c.answer != 0 ? 1u : 0u));
    EXPECT_EQ(Rows(*list), c.rows);
    std::vector<std::wstring> left;
    // The names are tried in alphabetical order, the order in which the cases list them, so no
    // sorting is needed.
    for (const wchar_t* name : {L"Blue", L"Green", L"Red", L"Yellow"})
      if (InLibrary(name)) left.emplace_back(name);
    EXPECT_EQ(left, c.library);
    // The clipboard was emptied before the key, so a clip here could only come from a key that
    // should have done nothing, such as Ctrl+C without a selection.
    EXPECT_FALSE(CLibraryListCtrl::ClipboardOffersClip());
  }
}

TEST_F(LibraryListCtrlTest, MenusOfferAndEnableTheirEntries) {
  struct Case {
    const char* what;
    int type;
    bool onRow;
    bool showDefinitions;
    bool offerAssign;
    bool clip;
    DWORD style;
    // Entries in order; a leading '-' marks a disabled one.
    std::vector<std::wstring> entries;
  };
  // A material row's full menu with nothing on the clipboard, hence the disabled Paste. Rows that
  // differ from it spell out their own list.
  const std::vector<std::wstring> rowEntries = {L"New Material", L"Cut", L"Copy", L"-Paste", L"Rename", L"Delete",
                                                L"Duplicate", L"Edit...", L"Refresh"};
  const Case cases[] = {
      {"background of a material list", 0, false, true, false, false, LVS_EDITLABELS,
       {L"New Material", L"-Paste", L"Refresh"}},
      {"background with a clip", 0, false, true, false, true, LVS_EDITLABELS, {L"New Material", L"Paste", L"Refresh"}},
      {"background of a plant list", 1, false, true, false, false, LVS_EDITLABELS, {L"New Plant", L"-Paste", L"Refresh"}},
      {"background, definitions not shown", 2, false, false, false, false, LVS_EDITLABELS, {L"-Paste", L"Refresh"}},
      {"row of a material list", 0, true, true, false, false, LVS_EDITLABELS, rowEntries},
      {"row without label editing", 0, true, true, false, true, 0,
       {L"New Material", L"Cut", L"Copy", L"Paste", L"-Rename", L"Delete", L"Duplicate", L"Edit...", L"Refresh"}},
      {"row offering to assign, nothing selected", 0, true, false, true, false, LVS_EDITLABELS,
       {L"Cut", L"Copy", L"-Paste", L"Rename", L"Delete", L"Duplicate", L"Edit...", L"Refresh",
        L"-Assign material to selected objects"}},
      {"row of a light list", 2, true, true, false, false, LVS_EDITLABELS,
       {L"New Light", L"Cut", L"Copy", L"-Paste", L"Rename", L"Delete", L"Duplicate", L"Edit...", L"Refresh"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto list = MakeList(c.type, c.style);
    list->Helper().m_showDefinitions = c.showDefinitions;
    list->Helper().m_offerAssign = c.offerAssign;
    // Adds the row directly. InsertItemRecord would refuse it here, because the list shows no
    // folder and some cases have definitions switched off.
    list->AppendRecord(Definition(L"", L"Red"), false);
    ::OpenClipboard(nullptr);
    ::EmptyClipboard();
    ::CloseClipboard();
    if (c.clip) PutClipOnClipboard();
    // Queued before the message, since the menu runs inside it. Cancelling lets the test read the
    // entries without running one.
    ScriptedUser::QueueMenuCancel();
    CRect row;
    list->GetItemRect(0, &row, LVIR_LABEL);
    // The list is 300 by 200 and holds a single row at its top, so (150, 150) falls on the
    // background.
    CPoint at = c.onRow ? row.CenterPoint() : CPoint(150, 150);
    // WM_CONTEXTMENU carries screen coordinates, while GetItemRect gives client ones.
    list->ClientToScreen(&at);
    list->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list->m_hWnd), MAKELPARAM(at.x, at.y));
    const std::vector<headless::Shown> menus = Shown(ShownKind::PopupMenu);
    ASSERT_FALSE(menus.empty());
    std::vector<std::wstring> entries;
    for (const headless::ShownMenuItem& item : menus.back().menuItems)
      entries.push_back((item.grayed ? L"-" : L"") + item.path);
    EXPECT_EQ(entries, c.entries);
    // The row was added unselected, so the right click itself must have selected it. A click on
    // the background selects nothing.
    EXPECT_EQ(Selected(*list), c.onRow ? L"Red" : L"");
  }
  // A plant row offers to insert the plant.
  auto plants = MakeList(1);
  plants->AppendRecord(Definition(L"", L"Oak"), true);
  ScriptedUser::QueueMenuCancel();
  // Calls the menu directly with row 0. The flag m_offerAssign is left as constructed here, and
  // the insert entry must still come last and be enabled.
  plants->ShowContextMenu(0, CPoint(5, 5));
  const auto items = Shown(ShownKind::PopupMenu).back().menuItems;
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.back().path, L"Insert plant");
  EXPECT_FALSE(items.back().grayed);
}

TEST_F(LibraryListCtrlTest, MenuEntriesRunTheirOperations) {
  auto list = MakeList();
  const CLibraryCtrlItem root = Place();
  ASSERT_EQ(list->ShowFolder(&root, nullptr), 2);
  // New: a definition under a free name, selected.
  ScriptedUser::QueueMenuChoice(L"New Material");
  // Row -1 stands for the background.
  list->ShowContextMenu(-1, CPoint(150, 150));
  EXPECT_TRUE(InLibrary(L"New Material"));
  EXPECT_EQ(Selected(*list), L"New Material");
  // Delete on a row, confirmed.
  AnswerMessageBox(IDYES);
  ScriptedUser::QueueMenuChoice(L"Delete");
  // SelectItemByName returns the row it selected, which is the row the menu then opens on.
  list->ShowContextMenu(list->SelectItemByName(L"Blue"), CPoint(5, 5));
  EXPECT_FALSE(InLibrary(L"Blue"));
  // Refresh.
  AddToLibrary(L"Green");
  ScriptedUser::QueueMenuChoice(L"Refresh");
  list->ShowContextMenu(-1, CPoint(150, 150));
  EXPECT_EQ(Rows(*list), (std::vector<std::wstring>{L"Green", L"New Material", L"Red"}));
}

TEST_F(LibraryListCtrlTest, RenameByLabelEditRefusesWhatIsNoName) {
  struct Case {
    const char* what;
    const wchar_t* typed;  // null: the edit was cancelled
    const wchar_t* label;
    std::vector<std::wstring> library;  // of Red, red, Rust, Blue: those at the root
    bool message;
  };
  // Cancelled, empty and blank input leaves the name alone without a word; a separator or a name
  // already taken brings a message box. Changing only the letter case must pass, although "red"
  // matches the definition's own old name.
  const Case cases[] = {
      {"cancelled", nullptr, L"Red", {L"Red", L"Blue"}, false},
      {"empty", L"", L"Red", {L"Red", L"Blue"}, false},
      {"blanks only", L"   ", L"Red", {L"Red", L"Blue"}, false},
      {"a backslash", L"Rust\\Old", L"Red", {L"Red", L"Blue"}, true},
      {"a slash", L"Rust/Old", L"Red", {L"Red", L"Blue"}, true},
      {"the name of another definition", L"Blue", L"Red", {L"Red", L"Blue"}, true},
      {"another letter case", L"red", L"red", {L"red", L"Blue"}, false},
      {"a new name with blanks around", L"  Rust ", L"Rust", {L"Rust", L"Blue"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeLibrary({L"Red", L"Blue"});
    auto list = MakeList();
    const CLibraryCtrlItem root = Place();
    ASSERT_EQ(list->ShowFolder(&root, L"Red"), 2);
    // Red is row 1, below Blue. A rename does not move the row, so the same number serves for the
    // checks afterwards.
    const int row = list->GetSelectedRow();
    const size_t boxes = Shown(ShownKind::MessageBox).size();
    EndLabelEdit(*list, row, c.typed);
    EXPECT_EQ(Shown(ShownKind::MessageBox).size(), boxes + (c.message ? 1u : 0u));
    EXPECT_EQ(std::wstring(list->GetItemText(row, 0).GetString()), c.label);
    EXPECT_STREQ(list->GetItemRecord(row)->m_name, c.label);
    // Names match without regard to case: list what the library holds.
    std::vector<std::wstring> names;
    LX_ClassArray<LX_wString> listed;
    ListDefinitionsInFolder(LibraryPath().c_str(), L"", list->Helper(), listed);
    for (int i = 0; i < listed.Count(); ++i) names.emplace_back(listed[i].Array());
    std::vector<std::wstring> expected = c.library;
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
  }
}

TEST_F(LibraryListCtrlTest, EscapeInTheLabelEditorChangesNothingAndEnterRenames) {
  struct Case {
    const char* what;
    bool newDefinition;  // the edit starts on a new definition, else F2 on Red
    UINT key;
    const wchar_t* typed;
    std::vector<std::wstring> rows;
  };
  // Each case types "Rust", so a name wrongly kept after Escape would show up. On a new definition
  // Escape only ends the editing: New Material was saved before the editor opened and stays.
  const Case cases[] = {
      {"Escape after F2", false, VK_ESCAPE, L"Rust", {L"Blue", L"Red"}},
      {"Enter after F2", false, VK_RETURN, L"Rust", {L"Blue", L"Rust"}},
      {"Escape on a new definition keeps its name", true, VK_ESCAPE, L"Rust", {L"Blue", L"New Material", L"Red"}},
      {"Enter on a new definition", true, VK_RETURN, L"Rust", {L"Blue", L"Red", L"Rust"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeLibrary({L"Red", L"Blue"});
    auto list = MakeList();
    const CLibraryCtrlItem root = Place();
    ASSERT_EQ(list->ShowFolder(&root, L"Red"), 2);
    if (c.newDefinition)
      ASSERT_TRUE(list->AddNewDefinition());
    else
      Key(*list, VK_F2);
    CEdit* editor = list->GetEditControl();
    ASSERT_NE(editor, nullptr);
    editor->SetWindowText(c.typed);
    // The key as the message loop hands it on: through PreTranslateMessage.
    MSG msg{editor->m_hWnd, WM_KEYDOWN, c.key, 1, 0, {}};
    // The message is dispatched only when no window on the way has taken it, as a message loop
    // does. Otherwise the editor would get the same key twice.
    if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) ::DispatchMessageW(&msg);
    EXPECT_EQ(list->GetEditControl(), nullptr);
    // A renamed row keeps its place, as on the home platform.
    std::vector<std::wstring> rows = Rows(*list);
    // In the last case New Material stands between Blue and Red and is renamed there, so the rows
    // read Blue, Rust, Red. Sorting gives Blue, Red, Rust, the order in the table.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, c.rows);
    std::vector<std::wstring> names;
    LX_ClassArray<LX_wString> listed;
    ListDefinitionsInFolder(LibraryPath().c_str(), L"", list->Helper(), listed);
    for (int i = 0; i < listed.Count(); ++i) names.emplace_back(listed[i].Array());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.rows);
  }
}

TEST_F(LibraryListCtrlTest, AReadOnlyLibraryRefusesEditsAndSaysWhy) {
  struct Case {
    const char* what;
    std::function<void(CLibraryListCtrl&)> act;
  };
  const Case cases[] = {
      {"delete", [](CLibraryListCtrl& list) {
         // Even with the deletion confirmed, DeleteRow must return false and keep the row.
         AnswerMessageBox(IDYES);
         EXPECT_FALSE(list.DeleteRow(list.SelectItemByName(L"Red")));
       }},
      {"rename", [this](CLibraryListCtrl& list) { EndLabelEdit(list, list.SelectItemByName(L"Red"), L"Rust"); }},
      {"new definition", [](CLibraryListCtrl& list) {
         AnswerMessageBox(IDOK, L"Vantor Add Definition Error");
         EXPECT_FALSE(list.AddNewDefinition());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeLibrary({L"Red", L"Blue"});
    // Set only after MakeLibrary has written the file. It is cleared again at the end of the pass,
    // before the next case replaces the file.
    ASSERT_TRUE(::SetFileAttributesW(LibraryPath().c_str(), FILE_ATTRIBUTE_READONLY));
    auto list = MakeList();
    const CLibraryCtrlItem root = Place();
    ASSERT_EQ(list->ShowFolder(&root, nullptr), 2);
    c.act(*list);
    EXPECT_TRUE(HistoryHas(L"is read only")) << History();
    EXPECT_EQ(Rows(*list), (std::vector<std::wstring>{L"Blue", L"Red"}));
    ASSERT_TRUE(::SetFileAttributesW(LibraryPath().c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(InLibrary(L"Red"));
    EXPECT_FALSE(InLibrary(L"Rust"));
  }
}

TEST_F(LibraryListCtrlTest, CopyCutPasteAndDuplicateLeaveTheNewRowInEditing) {
  struct Case {
    const char* what;
    std::function<void(CLibraryListCtrl&)> act;
    std::vector<std::wstring> rows;     // the folder shown at the end
    const wchar_t* editing;             // the row whose label is in editing, or null
    std::vector<const wchar_t*> there;  // in the library at the end
    std::vector<const wchar_t*> gone;
    bool clip;                          // the clipboard offers a clip at the end
  };
  // Both places are declared outside the table because some actions hold a reference to stone,
  // which must still exist when the loop runs them.
  const CLibraryCtrlItem root = Place();
  const CLibraryCtrlItem stone = Place(L"Stone");
  const Case cases[] = {
      {"copy and paste into the same folder",
       [](CLibraryListCtrl& list) {
         Key(list, 'C', true);
         Key(list, 'V', true);
       },
       {L"Blue", L"Copy of Red", L"Red"}, L"Copy of Red", {L"Red", L"Copy of Red"}, {}, true},
      {"pasting again",
       [](CLibraryListCtrl& list) {
         Key(list, 'C', true);
         Key(list, 'V', true);
         // The first copy is now selected and its label is in editing. The clip still holds Red,
         // so the name becomes "Copy (2) of Red" and not a copy of the copy.
         Key(list, 'V', true);
       },
       {L"Blue", L"Copy (2) of Red", L"Copy of Red", L"Red"}, L"Copy (2) of Red",
       {L"Red", L"Copy of Red", L"Copy (2) of Red"}, {}, true},
      {"copy, then paste into another folder",
       [&stone](CLibraryListCtrl& list) {
         Key(list, 'C', true);
         // Paste goes to the folder shown at that moment, not to the one copied from. Stone has no
         // Red, so the definition keeps its name without "Copy of".
         list.ShowFolder(&stone, nullptr);
         Key(list, 'V', true);
       },
       {L"Granite", L"Marble", L"Red"}, L"Red", {L"Red", L"Stone\\Red"}, {}, true},
      {"cut declined keeps the definition and the clip",
       [](CLibraryListCtrl& list) {
         // The clip is on the clipboard even when the deletion is declined, so a refused cut ends
         // up as a copy.
         AnswerMessageBox(IDNO);
         Key(list, 'X', true);
       },
       {L"Blue", L"Red"}, nullptr, {L"Red"}, {}, true},
      {"cut, then paste into another folder",
       [&stone](CLibraryListCtrl& list) {
         AnswerMessageBox(IDYES);
         Key(list, 'X', true);
         list.ShowFolder(&stone, nullptr);
         Key(list, 'V', true);
       },
       {L"Granite", L"Marble", L"Red"}, L"Red", {L"Stone\\Red"}, {L"Red"}, true},
      {"duplicate from the row menu",
       [](CLibraryListCtrl& list) {
         // Duplicating does not go through the clipboard, which is why this case expects no clip
         // at the end.
         ScriptedUser::QueueMenuChoice(L"Duplicate");
         list.ShowContextMenu(list.GetSelectedRow(), CPoint(5, 5));
       },
       {L"Blue", L"Copy of Red", L"Red"}, L"Copy of Red", {L"Red", L"Copy of Red"}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeLibrary({L"Red", L"Blue", L"Stone\\Marble", L"Stone\\Granite"});
    ::OpenClipboard(nullptr);
    ::EmptyClipboard();
    ::CloseClipboard();
    auto list = MakeList();
    ASSERT_EQ(list->ShowFolder(&root, L"Red"), 2);
    c.act(*list);
    std::vector<std::wstring> rows = Rows(*list);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, c.rows);
    if (c.editing != nullptr) {
      EXPECT_EQ(Selected(*list), c.editing);
      EXPECT_NE(list->GetEditControl(), nullptr);
      // Escape keeps the proposed name: the definition exists under it.
      if (CEdit* editor = list->GetEditControl()) {
        // Sent by way of PreTranslateMessage, as the message loop would do it. The row must stay
        // selected under the same name afterwards.
        MSG msg{editor->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1, 0, {}};
        if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) ::DispatchMessageW(&msg);
      }
      EXPECT_EQ(Selected(*list), c.editing);
    } else {
      EXPECT_EQ(list->GetEditControl(), nullptr);
    }
    for (const wchar_t* item : c.there) EXPECT_TRUE(InLibrary(item)) << std::wstring(item).size();
    for (const wchar_t* item : c.gone) EXPECT_FALSE(InLibrary(item));
    EXPECT_EQ(CLibraryListCtrl::ClipboardOffersClip(), c.clip);
  }
}

TEST_F(LibraryListCtrlTest, ADoubleClickTellsTheParentAndEditsOnlyWhenAsked) {
  for (const bool actions : {false, true}) {
    SCOPED_TRACE(actions);
    // The dialogs are counted from zero below, so those of the pass before must not be in the log.
    ScriptedUser::ClearLog();
    auto list = MakeList();
    list->m_doubleClickActions = actions;
    const CLibraryCtrlItem root = Place();
    ASSERT_EQ(list->ShowFolder(&root, L"Red"), 2);
    // Drops the messages from creating and filling the list, leaving only what the double click
    // causes.
    recorder_.Clear();
    NMITEMACTIVATE click{};
    click.hdr.hwndFrom = list->m_hWnd;
    click.hdr.idFrom = kListId;
    click.hdr.code = NM_DBLCLK;
    click.iItem = list->GetSelectedRow();
    ::SendMessageW(parent_, WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&click));
    std::vector<WPARAM> codes;
    for (const RecordedMessage& m : recorder_.Messages())
      if (m.window == parent_ && m.message == RegisterLibraryCtrlMessage()) codes.push_back(m.wParam);
    // The parent is told exactly once, with code 6, whether or not the list also acts on the click
    // itself.
    EXPECT_EQ(codes, std::vector<WPARAM>{6});
    // The material's editor (not scripted here: cancelled).
    EXPECT_EQ(Shown(ShownKind::Dialog).size(), actions ? 1u : 0u);
  }
}

TEST_F(LibraryListCtrlTest, AnEmptyListSaysWhyCentredInTheWindowColour) {
  struct Case {
    const char* what;
    int type;
    int builtInKind;  // the partner tree's caret: a built-in light kind, or 0
    const wchar_t* firstLine;
  };
  const Case cases[] = {
      {"an empty folder", 0, 0, L"Empty folder"},
      {"a light list, the tree on a library", 2, 0, L"Empty folder"},
      {"a light list, the tree on Spotlight", 2, 17, L"Double click or drag and drop"},
  };
  ::ShowWindow(parent_, SW_SHOW);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto list = MakeList(c.type);
    CLibraryTreeCtrl tree(c.type);
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, RECT{320, 10, 600, 210}, CWnd::FromHandle(parent_), 1301));
    list->SetPartnerTree(&tree);
    CLibraryCtrlItem caret(CLibraryCtrlItem::library, L"", c.builtInKind != 0 ? L"Spotlight" : L"Lamps");
    // The light kind on the tree's selected record decides which text the empty light list shows:
    // 17 brings the hint about double clicking, noLightKind the plain "Empty folder".
    caret.m_lightType = c.builtInKind != 0 ? c.builtInKind : CLibraryCtrlItem::noLightKind;
    ASSERT_TRUE(librarytest::Select(tree, librarytest::Add(tree, caret)));
    const CLibraryCtrlItem empty = Place(L"Empty");
    // Only the material list is given a folder. The light lists stay without one and take their
    // text from the partner tree.
    if (c.type == 0) ASSERT_EQ(list->ShowFolder(&empty, nullptr), 0);
    // Cleared just before the repaint, which UpdateWindow carries out at once, so the log holds
    // this one painting.
    win32::ResetDrawnTextLog();
    list->Invalidate(TRUE);
    list->UpdateWindow();
    std::vector<win32::DrawnText> drawn = win32::DrawnTextLog();
    ASSERT_FALSE(drawn.empty());
    // rfind with position 0 looks only at the start of the text, so 0 means that it begins with
    // the expected words.
    EXPECT_EQ(drawn.front().text.rfind(c.firstLine, 0), 0u) << std::string(drawn.front().text.begin(), drawn.front().text.end());
    CRect client;
    list->GetClientRect(&client);
    // Centred: as much room left as right of the widest line, above as below.
    CClientDC measure(list.get());
    // Text sizes depend on the font, so the measuring context needs the one the list draws with.
    // The old font goes back in before the context is released.
    CGdiObject* old = measure.SelectStockObject(ANSI_VAR_FONT);
    // left starts at the right edge and shrinks to the smallest x of all lines, which is where the
    // widest centred line begins.
    int widest = 0, lines = 0, top = drawn.front().y, left = client.right;
    for (const win32::DrawnText& line : drawn) {
      const CSize size = measure.GetTextExtent(line.text.c_str(), static_cast<int>(line.text.size()));
      widest = std::max(widest, static_cast<int>(size.cx));
      left = std::min(left, line.x);
      ++lines;
    }
    const int height = lines * measure.GetTextExtent(L"X", 1).cy;
    measure.SelectObject(old);
    // Halving drops a remainder: in a width of 300, a line of 121 starts at 89, not 89.5. One
    // pixel of tolerance covers rounding either way.
    EXPECT_NEAR(left, (client.Width() - widest) / 2, 1);
    EXPECT_NEAR(top, (client.Height() - height) / 2, 1);
    EXPECT_EQ(drawn.front().color, ::GetSysColor(COLOR_WINDOWTEXT));
    // The window colour all around the text, as painted to the window.
    EXPECT_EQ(win32::ReadSurfacePixel(list->m_hWnd, 2, 2), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(win32::ReadSurfacePixel(list->m_hWnd, client.right - 3, client.bottom - 3), ::GetSysColor(COLOR_WINDOW));
    // The tree is declared after the list and so is destroyed first at the end of the pass.
    // Without this the list would still point to it.
    list->SetPartnerTree(nullptr);
  }
}

TEST_F(LibraryListCtrlTest, RowsArePaintedThroughTheOffScreenPicture) {
  ::ShowWindow(parent_, SW_SHOW);
  auto list = MakeList();
  const CLibraryCtrlItem root = Place();
  ASSERT_EQ(list->ShowFolder(&root, L"Red"), 2);
  list->Invalidate(TRUE);
  list->UpdateWindow();
  // Blue above, Red selected below it.
  CRect red, blue;
  ASSERT_TRUE(list->GetItemRect(1, &red, LVIR_LABEL));
  ASSERT_TRUE(list->GetItemRect(0, &blue, LVIR_BOUNDS));
  // The pixel lies at the label's upper right corner, where the highlight shows rather than the
  // letters. Blue is sampled near the end of its whole row instead.
  EXPECT_EQ(win32::ReadSurfacePixel(list->m_hWnd, red.right - 1, red.top + 1), ::GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(win32::ReadSurfacePixel(list->m_hWnd, blue.right - 2, blue.top + 1), ::GetSysColor(COLOR_WINDOW));
  // Painting one row again leaves the rest of the window as it was.
  list->InvalidateRect(&blue, TRUE);
  list->UpdateWindow();
  EXPECT_EQ(win32::ReadSurfacePixel(list->m_hWnd, red.right - 1, red.top + 1), ::GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(win32::ReadSurfacePixel(list->m_hWnd, blue.right - 2, blue.top + 1), ::GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(win32::ReadSurfacePixel(list->m_hWnd, 150, 150), ::GetSysColor(COLOR_WINDOW));
}

}  // namespace
