/*
 * Checks the fixed-size record that carries a library item over the clipboard, and the smaller one
 * for a browser tab. The first tests work on the record in memory: joined paths, cut strings,
 * reset values and the types that may be pasted. The later ones send it through the real
 * clipboard, either with the product's own writer or as raw bytes, and read it back with the
 * product's reader. What a reader cannot trust must come back as an empty record or a cleared
 * field. The clipboard is shared between tests, so each test that reads it first puts its own
 * contents there.
 */
#include <gtest/gtest.h>

#include <win32/memory.h>

#include <cstring>
#include <string>

#include "VantorTest.h"
#include "contentbrowser/LibraryClipRecord.h"
#include "libraries/LibraryCtrlItem.h"
#include "libraries/LibraryListCtrl.h"
#include "libraries/LibraryTreeCtrl.h"

namespace {

// Needs only the bare host, for its main window and the clipboard, so no loaders are started and
// the product is not installed.
class LibraryClipRecordTest : public VantorTest {
 protected:
  std::vector<int> LoaderTypes() const override { return {}; }
  bool InstallsProduct() const override { return false; }

  static CLibraryClipRecord Record(int type, const wchar_t* folder, const wchar_t* name, const wchar_t* library) {
    CLibraryClipRecord record;
    CLibraryClipRecord::Reset(type, record);
    CLibraryClipRecord::SetName(name, record);
    CLibraryClipRecord::SetString(record.folder, CLibraryClipRecord::kNameUnits, folder);
    CLibraryClipRecord::SetString(record.libraryPath, CLibraryClipRecord::kLibraryUnits, library);
    return record;
  }

  // Puts raw bytes on the clipboard under a format, as another program might.
  static void PutOnClipboard(CLIPFORMAT format, const void* bytes, std::size_t size) {
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // SetClipboardData wants a movable block, which has to be locked to get an address for the
    // copy. Once the clipboard has taken the block it belongs to the system, so it is not freed
    // here.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(::GlobalLock(block), bytes, size);
    ::GlobalUnlock(block);
    ::SetClipboardData(format, block);
    ::CloseClipboard();
  }

  // Attaches a new data object on each call, so it sees what is on the clipboard now and not what
  // an earlier call found.
  static CLibraryClipRecord ReadFromClipboard() {
    COleDataObject data;
    data.AttachClipboard();
    return ReadClipRecord(data);
  }
};

TEST_F(LibraryClipRecordTest, PathsOfTheItemAndTheLibrary) {
  struct Row {
    const wchar_t* folder;
    const wchar_t* name;
    const wchar_t* expected;
  };
  // A folder that already ends in a backslash does not get a second one, and an empty folder adds
  // none. The return value is false exactly when the resulting path is empty.
  for (const Row& row : {Row{L"Metals", L"Brass", L"Metals\\Brass"}, Row{L"Metals\\", L"Brass", L"Metals\\Brass"},
                         Row{L"", L"Brass", L"Brass"}, Row{L"", L"", L""}}) {
    CStringW path;
    EXPECT_EQ(Record(3, row.folder, row.name, L"").GetItemPath(path), row.expected[0] != 0) << row.expected;
    EXPECT_EQ(std::wstring(path), row.expected);
  }

  struct LibraryRow {
    const wchar_t* path;
    const wchar_t* extension;
    const wchar_t* expected;
  };
  // The extension is cut only when it matches, without regard to case: ".MLIB" goes for ".mlib",
  // but "Stone.plib" keeps its ending when ".mlib" is asked for. An empty extension cuts nothing.
  for (const LibraryRow& row : {LibraryRow{L"C:\\Lib\\Stone.MLIB", L".mlib", L"C:\\Lib\\Stone"},
                                LibraryRow{L"C:\\Lib\\Stone.plib", L".mlib", L"C:\\Lib\\Stone.plib"},
                                LibraryRow{L"C:\\Lib\\Stone.plib", L"", L"C:\\Lib\\Stone.plib"},
                                LibraryRow{L"", L".mlib", L""}}) {
    CStringW path;
    EXPECT_EQ(Record(3, L"", L"x", row.path).GetLibraryPath(row.extension, path), row.expected[0] != 0) << row.path;
    EXPECT_EQ(std::wstring(path), row.expected);
  }
}

TEST_F(LibraryClipRecordTest, StringsAreCutToTheirFieldAndTheEmptyRecordIsReset) {
  // The name field has 512 units, the last kept for the terminator, so 600 characters are cut to
  // 511 and name[511] is zero.
  const std::wstring long_name(600, L'n');
  CLibraryClipRecord record = Record(3, L"", long_name.c_str(), L"");
  EXPECT_EQ(std::wstring(record.Name()), long_name.substr(0, 511));
  EXPECT_EQ(record.name[511], 0);

  // Reset is run on a record already in use, to show that it clears old contents. Afterwards -1
  // stands for no list entry and 0 for no tree item or window.
  CLibraryClipRecord::Reset(kClipEmpty, record);
  EXPECT_EQ(record.itemType, 18);
  EXPECT_EQ(record.listIndex, -1);
  EXPECT_EQ(record.listIndex2, -1);
  EXPECT_EQ(record.treeItem, 0u);
  EXPECT_EQ(record.sourceWindow, 0u);
  EXPECT_TRUE(record.Name().IsEmpty());
  CLibraryClipRecord::SetName(nullptr, record);
  EXPECT_TRUE(record.Name().IsEmpty());
}

TEST_F(LibraryClipRecordTest, PasteableTypes) {
  // Runs one step past both ends of the known types, and takes in 18, the empty record, which must
  // not be pasteable.
  for (int type = -1; type <= 19; ++type) {
    const bool expected = type == 3 || type == 6 || (type >= 9 && type <= 17);
    EXPECT_EQ(IsPasteableClipType(type), expected) << type;
  }
}

TEST_F(LibraryClipRecordTest, ARecordCrossesTheClipboardByteForByteAndLeavesNoBlock) {
  CLibraryClipRecord written = Record(3, L"Paint", L"Red", L"C:\\Vantor\\Vantor Materials.mlib");
  CLibraryClipRecord::SetString(written.libraryName, CLibraryClipRecord::kLibraryUnits, L"Vantor Materials");
  written.listIndex = written.listIndex2 = 4;
  const std::size_t before = win32::LiveGlobalBlockCount();
  ASSERT_TRUE(CopyClipRecordToClipboard(written));
  const CLibraryClipRecord read = ReadFromClipboard();
  // Compares the whole structure, so the units behind each string's terminator have to arrive
  // unchanged too.
  EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);
  // The clipboard holds its own block; the reader freed the one it fetched.
  EXPECT_EQ(win32::LiveGlobalBlockCount(), before + 1);
}

TEST_F(LibraryClipRecordTest, NoMemoryPutsNothingOnTheClipboard) {
  // Other text is put there first, so that a record left by an earlier test cannot be read below.
  // It has to come before the failure is set up, since it allocates a block itself.
  PutOnClipboard(CF_TEXT, "x", 2);
  win32::FailGlobalAllocAfter(1);
  EXPECT_FALSE(CopyClipRecordToClipboard(Record(3, L"", L"Red", L"")));
  // Allocation works again before the read, so an empty result there means that no record was on
  // the clipboard.
  win32::FailGlobalAllocAfter(-1);
  EXPECT_EQ(ReadFromClipboard().itemType, kClipEmpty);
}

TEST_F(LibraryClipRecordTest, HostileBlocksGiveTheEmptyRecordOrClearedFields) {
  const CLIPFORMAT format = GetVantorClipFormat();
  CLibraryClipRecord good = Record(3, L"Paint", L"Red", L"C:\\Red.mlib");

  // Too small a block is not used.
  PutOnClipboard(format, &good, sizeof good - 1);
  // Counted after the short block went to the clipboard, so an equal count after the read shows
  // that the reader released what it fetched.
  const std::size_t before = win32::LiveGlobalBlockCount();
  EXPECT_EQ(ReadFromClipboard().itemType, kClipEmpty);
  EXPECT_EQ(win32::LiveGlobalBlockCount(), before);

  // A larger block: its first record is read.
  std::string larger(sizeof good + 100, '\x7f');
  std::memcpy(larger.data(), &good, sizeof good);
  PutOnClipboard(format, larger.data(), larger.size());
  EXPECT_EQ(std::wstring(ReadFromClipboard().Name()), L"Red");

  // Strings without a terminator end in a zero unit.
  CLibraryClipRecord unterminated = good;
  for (char16_t& unit : unterminated.name) unit = u'a';
  for (char16_t& unit : unterminated.libraryName) unit = u'b';
  PutOnClipboard(format, &unterminated, sizeof unterminated);
  CLibraryClipRecord read = ReadFromClipboard();
  // Every unit was filled, yet the strings come out as 511 and 259 characters: the reader puts a
  // zero in the last unit of each field.
  EXPECT_EQ(read.Name().GetLength(), 511);
  EXPECT_EQ(read.LibraryName().GetLength(), 259);

  // Types outside the table.
  for (int type : {-1, 0, 19, 254}) {
    // Only the type is wrong here, and still the name must be empty too: a bad type discards the
    // whole record, while a bad window id below clears only the window and tree item.
    CLibraryClipRecord typed = good;
    typed.itemType = type;
    PutOnClipboard(format, &typed, sizeof typed);
    read = ReadFromClipboard();
    EXPECT_EQ(read.itemType, kClipEmpty) << type;
    EXPECT_TRUE(read.Name().IsEmpty()) << type;
  }

  // Window ids that name no library control of this process: stale, or
  // another kind of window.
  CLibraryClipRecord foreign = good;
  foreign.treeItem = 77;
  for (std::uint32_t window : {0x7ffffff0u, WindowHandleId(Host().MainWnd())}) {
    foreign.sourceWindow = window;
    PutOnClipboard(format, &foreign, sizeof foreign);
    read = ReadFromClipboard();
    EXPECT_EQ(read.sourceWindow, 0u);
    EXPECT_EQ(read.treeItem, 0u);
    EXPECT_EQ(std::wstring(read.Name()), L"Red");
  }

  // A live library tree of this process keeps an item it holds; an item
  // of another tree, one deleted since, or any item from a list is none.
  CLibraryTreeCtrl tree(0);
  CLibraryTreeCtrl otherTree(0);
  CLibraryListCtrl list(0);
  CWnd* main = CWnd::FromHandle(Host().MainWnd());
  ASSERT_TRUE(tree.Create(WS_CHILD, CRect(0, 0, 50, 50), main, 4001));
  ASSERT_TRUE(otherTree.Create(WS_CHILD, CRect(0, 0, 50, 50), main, 4003));
  ASSERT_TRUE(list.Create(WS_CHILD, CRect(0, 0, 50, 50), main, 4002));
  // The same item goes into both trees, so the handles differ only in which tree holds them and
  // whether they still exist.
  CLibraryCtrlItem item(CLibraryCtrlItem::definition, L"Paint", L"Red");
  const HTREEITEM own = tree.InsertItemRecord(item);
  const HTREEITEM others = otherTree.InsertItemRecord(item);
  const HTREEITEM deleted = tree.InsertItemRecord(item);
  ASSERT_TRUE(own != nullptr && others != nullptr && deleted != nullptr);
  ASSERT_TRUE(tree.CTreeCtrl::DeleteItem(deleted));
  // The record keeps tree items as 32-bit numbers, so a handle is narrowed the same way before it
  // is compared.
  const auto id = [](HTREEITEM handle) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(handle)); };
  struct Case {
    CWnd* control;
    std::uint32_t treeItem;
    std::uint32_t kept;
  };
  // The window is a live library control in every case and is therefore kept; only the tree item
  // is judged. It survives in the first case alone, where the named tree itself holds it.
  for (const Case& c : {Case{&tree, id(own), id(own)}, Case{&tree, id(others), 0u}, Case{&tree, id(deleted), 0u},
                        Case{&tree, 77u, 0u}, Case{&list, id(own), 0u}}) {
    foreign.sourceWindow = WindowHandleId(c.control->GetSafeHwnd());
    foreign.treeItem = c.treeItem;
    PutOnClipboard(format, &foreign, sizeof foreign);
    read = ReadFromClipboard();
    EXPECT_EQ(read.sourceWindow, foreign.sourceWindow);
    EXPECT_EQ(read.SourceControl(), c.control);
    EXPECT_EQ(read.treeItem, c.kept) << c.treeItem;
  }

  // No record at all.
  PutOnClipboard(CF_TEXT, "Red", 4);
  EXPECT_EQ(ReadFromClipboard().itemType, kClipEmpty);
}

TEST_F(LibraryClipRecordTest, TheTabRecordIsEmptyWithoutItsFormatOrALiveTabStrip) {
  PutOnClipboard(CF_TEXT, "tab", 4);
  COleDataObject data;
  data.AttachClipboard();
  CVantorContentTabClipData read = ReadContentTabClipData(data);
  EXPECT_EQ(read.tabCtrl, 0u);
  EXPECT_EQ(read.tabIndex, -1);
  EXPECT_EQ(read.contentKind, 16);

  // The main window is a live window but no tab strip, so only tabCtrl is cleared; the index 2 and
  // the kind 4 come through.
  const CVantorContentTabClipData stale{WindowHandleId(Host().MainWnd()), 2, 4};
  PutOnClipboard(GetVantorContentTabClipFormat(), &stale, sizeof stale);
  COleDataObject again;
  again.AttachClipboard();
  read = ReadContentTabClipData(again);
  EXPECT_EQ(read.tabCtrl, 0u);
  EXPECT_EQ(read.tabIndex, 2);
  EXPECT_EQ(read.contentKind, 4);
}

}  // namespace
