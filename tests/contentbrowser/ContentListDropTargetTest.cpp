/*
 * Puts library clip records on the clipboard as raw bytes and hands them to drop targets through
 * the same slots an OLE drag would call. A record is built, copied whole into a global memory
 * block, then read back through a data object attached to the clipboard. The tests check which
 * target takes a record, which drop kind and drag image it gets, and what a preview pane receives.
 * Malformed blocks must leave the document as it was. The clipboard is shared state: each Put
 * empties it first, so a target sees the latest record alone.
 */
#include <gtest/gtest.h>

#include <win32/memory.h>

#include <cstring>
#include <string>

#include "VantorTest.h"
#include "contentbrowser/LibraryClipRecord.h"
#include "contentbrowser/VantorContentListDropTarget.h"
#include "contentbrowser/VantorContentListCtrlData.h"
#include "contentbrowser/VantorOxDropTarget.h"
#include "libraries/LibraryCtrlHelper.h"
#include "libraries/StaticPreviewWnd.h"

namespace {

class ContentListDropTargetTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Host().RunScript(L"_Box Name=Crate -1,-1,0 1,1,2"));
    crate = doc->FindObjectByName(L"Crate");
    ASSERT_NE(crate, nullptr);
  }

  // The library path names a file that does not exist, so a record that passes every check on its
  // bytes still ends in a failed load when it is dropped. Tests that need a bad record start from
  // this one and change single fields.
  static CLibraryClipRecord Record(int type, bool fromLibraryControl) {
    CLibraryClipRecord record;
    CLibraryClipRecord::Reset(type, record);
    CLibraryClipRecord::SetName(L"Red", record);
    CLibraryClipRecord::SetString(record.folder, CLibraryClipRecord::kNameUnits, L"Paint");
    CLibraryClipRecord::SetString(record.libraryPath, CLibraryClipRecord::kLibraryUnits, L"C:\\Missing\\Red.mlib");
    record.fromLibraryControl = fromLibraryControl ? 1 : 0;
    return record;
  }

  // Bytes on the clipboard under a format, as another program might put them.
  static void Put(CLIPFORMAT format, const void* bytes, std::size_t size) {
    // SetClipboardData needs a movable block and takes ownership of it, so the block is not freed
    // here. A failed open leaves this function only; the calling test goes on with the failure
    // recorded.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(::GlobalLock(block), bytes, size);
    ::GlobalUnlock(block);
    ::SetClipboardData(format, block);
    ::CloseClipboard();
  }
  static void Put(const CLibraryClipRecord& record) { Put(GetVantorClipFormat(), &record, sizeof record); }

  // Asks the target directly, without OnDragEnter, so the answer covers the reading of the record
  // alone. A kind that the drag later refuses can still be accepted here.
  static bool Accepts(CVantorDropTarget& target) {
    COleDataObject data;
    data.AttachClipboard();
    return target.AcceptsDataObject(&data);
  }

  // What the clipboard holds dragged over the main window and dropped on
  // the crate through the target's slots; whether the drop took.
  bool DropOnCrate(CVantorDropTarget& target) {
    COleDataObject data;
    data.AttachClipboard();
    CWnd* main = CWnd::FromHandle(Host().MainWnd());
    // The effect returned on entry is ignored on purpose: the drop is tried even after a refused
    // entry, so the drop slot has to refuse by itself. OnDropDone follows whether or not the drop
    // took.
    target.OnDragEnter(main, &data, 0, CPoint(5, 5));
    const bool dropped =
        target.OnDropOnObject(CQuarnObjRef(crate), doc->ActiveView(), &data, DROPEFFECT_COPY, CPoint(5, 5));
    target.OnDropDone(main, &data, DROPEFFECT_COPY, CPoint(5, 5));
    return dropped;
  }

  CQuarnDoc* doc = nullptr;
  const CQuarnObject* crate = nullptr;
};

// The constructor flag picks the origin: true takes records whose fromLibraryControl is 0, false
// takes those where it is 1. For example, a plant record with the flag set is held by the second
// target, while the first ends up with kClipEmpty even if it held a record from the round before.
TEST_F(ContentListDropTargetTest, EachRecordIsTakenByTheTargetOfItsOriginOnly) {
  CVantorContentListDropTarget contentListRecords(true), libraryControlRecords(false);
  CVantorOxDropTarget shell;
  for (int type : {kClipMaterial, kClipPlant, kClipLightFixture, kClipSpotlight}) {
    for (bool fromLibraryControl : {false, true}) {
      SCOPED_TRACE(testing::Message() << "type " << type << (fromLibraryControl ? " from a library control" : ""));
      Put(Record(type, fromLibraryControl));
      EXPECT_EQ(Accepts(contentListRecords), !fromLibraryControl);
      EXPECT_EQ(Accepts(libraryControlRecords), fromLibraryControl);
      EXPECT_FALSE(Accepts(shell));
      // A refused record is not held.
      EXPECT_EQ(contentListRecords.Record().itemType, fromLibraryControl ? kClipEmpty : type);
      EXPECT_EQ(libraryControlRecords.Record().itemType, fromLibraryControl ? type : kClipEmpty);
    }
  }
}

// Libraries and folders give 254, the same value an emptied target gives, yet AcceptsDataObject
// still returns true for them. Reading a record and having something to drop are therefore
// separate answers.
TEST_F(ContentListDropTargetTest, TheKindOfEachRecordType) {
  CVantorContentListDropTarget target(false);
  struct Row {
    int type;
    int kind;
  };
  for (const Row& row : {Row{kClipMaterialLibrary, 254}, Row{kClipMaterialFolder, 254}, Row{kClipMaterial, 0},
                         Row{kClipPlantFolder, 254}, Row{kClipPlant, 5}, Row{kClipLightFolder, 254},
                         Row{kClipLightFixture, 1}, Row{kClipDaylight, 1}, Row{kClipPointLight, 1},
                         Row{kClipSpotlight, 1}}) {
    Put(Record(row.type, true));
    EXPECT_TRUE(Accepts(target)) << row.type;
    EXPECT_EQ(target.GetDropKind(nullptr), row.kind) << row.type;
  }
  target.ClearDropData();
  EXPECT_EQ(target.Record().itemType, kClipEmpty);
  EXPECT_EQ(target.GetDropKind(nullptr), 254);
}

// A record dragged onto a preview pane fills that shortcut pane; the drag
// shows the record's own content image.
TEST_F(ContentListDropTargetTest, RecordsFillPreviewPanesAndShowTheirImage) {
  CVantorContentListDropTarget target(false);
  Put(Record(kClipMaterial, true));
  ASSERT_TRUE(Accepts(target));
  EXPECT_EQ(target.GetDragImageIndex(), CVantorContentListCtrlData::ImageIndexOfType(kClipMaterial));

  CStaticPreviewWnd preview;
  ASSERT_TRUE(preview.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 160, 40}, CWnd::FromHandle(Host().MainWnd()), 1100));
  int size[2] = {40, 40};
  // The size is passed as a pointer to a local array, which works because SendMessage returns only
  // after the window has handled it. Without this message the pane count below has nothing to rest
  // on.
  preview.SendMessage(RegisterLibraryCtrlMessage(), 2, reinterpret_cast<LPARAM>(size));
  ASSERT_EQ(preview.PaneCount(), 5);
  EXPECT_FALSE(target.DropOnPreview(nullptr, 3));
  // With five panes, 5 is the first index past the end; 0 is refused as well, although a pane
  // count alone would allow it.
  for (int slot : {0, -1, 5}) EXPECT_FALSE(target.DropOnPreview(&preview, slot)) << slot;
  EXPECT_TRUE(target.DropOnPreview(&preview, 3));
  // The item path is the record's folder and name joined by a backslash: Paint and Red give
  // Paint\Red.
  EXPECT_STREQ(preview.Pane(3)->GetItemPath(false), L"Paint\\Red");
  preview.DestroyWindow();

  // Each kind's image, as the content list shows it.
  for (int type : {kClipPlant, kClipLightFixture, kClipSpotlight, kClipPointLight}) {
    Put(Record(type, true));
    ASSERT_TRUE(Accepts(target)) << type;
    EXPECT_EQ(target.GetDragImageIndex(), CVantorContentListCtrlData::ImageIndexOfType(type)) << type;
  }
  // A material folder is refused where it enters: no kind, no image.
  Put(Record(kClipMaterialFolder, true));
  COleDataObject data;
  data.AttachClipboard();
  EXPECT_EQ(target.OnDragEnter(CWnd::FromHandle(Host().MainWnd()), &data, 0, CPoint(5, 5)), DROPEFFECT_NONE);
  EXPECT_EQ(target.DropKindHeld(), CVantorDropTarget::kind_unsupported);
  EXPECT_FALSE(target.IsDragImageShown());
}

// Blocks another program (or a damaged writer) might offer: none is
// dropped, the document keeps its materials and no block stays alive.
TEST_F(ContentListDropTargetTest, HostileBlocksGiveNoDropAndChangeNothing) {
  const CLibraryClipRecord good = Record(kClipMaterial, true);
  CLibraryClipRecord unterminated = good;
  // Filling every unit removes the terminator, so a reader that trusted the string would run on
  // into the next field. The target must cut it, which the checks on the last unit of each array
  // confirm.
  for (char16_t& unit : unterminated.name) unit = u'a';
  for (char16_t& unit : unterminated.libraryPath) unit = u'b';
  CLibraryClipRecord minusOne = good, nineteen = good, stale = good, foreign = good;
  minusOne.itemType = -1;
  nineteen.itemType = 19;
  // Two ids that must not survive reading: one taken to name no window, and the main window's,
  // which is alive but no library control. Being a live window is thus not enough to keep the id.
  stale.sourceWindow = 0x7ffffff0u;
  stale.treeItem = 12;
  foreign.sourceWindow = WindowHandleId(Host().MainWnd());
  // The 64 bytes after the record are filled with 0x7f, so anything read beyond the record's own
  // size would show up as junk instead of zeros.
  std::string larger(sizeof good + 64, '\x7f');
  std::memcpy(larger.data(), &good, sizeof good);
  const auto bytes = [](const CLibraryClipRecord& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
  };

  struct Case {
    const char* what;
    CLIPFORMAT format;
    std::string bytes;
    bool held;  // a record is read (its strings cut, its window ids cleared)
  };
  // A record is 3112 bytes, so the first case is one byte short and is refused, while a block that
  // is too long is still read. The type cases sit just outside the range: -1 below it and 19
  // above.
  const Case cases[] = {
      {"3111 bytes", GetVantorClipFormat(), bytes(good).substr(0, sizeof good - 1), false},
      {"type -1", GetVantorClipFormat(), bytes(minusOne), false},
      {"type 19", GetVantorClipFormat(), bytes(nineteen), false},
      {"the format missing", CF_TEXT, bytes(good), false},
      {"no terminator", GetVantorClipFormat(), bytes(unterminated), true},
      {"a larger block", GetVantorClipFormat(), larger, true},
      {"a stale window id", GetVantorClipFormat(), bytes(stale), true},
      {"a foreign window id", GetVantorClipFormat(), bytes(foreign), true},
  };
  const int materials = doc->MaterialTable().MaterialCount();
  const int crateMaterial = crate->Attributes().m_material_index;
  CVantorContentListDropTarget contentListRecords(true), libraryControlRecords(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(c.format, c.bytes.data(), c.bytes.size());
    // Counted after Put, so the clipboard's own block is part of the baseline and only blocks left
    // behind by the two drops can change the number.
    const std::size_t blocks = win32::LiveGlobalBlockCount();
    // Refused by origin in every case, since all the records are marked as coming from a library
    // control. The other target is the one that gets as far as reading them.
    EXPECT_FALSE(DropOnCrate(contentListRecords));
    EXPECT_FALSE(DropOnCrate(libraryControlRecords));
    EXPECT_EQ(win32::LiveGlobalBlockCount(), blocks);
    EXPECT_EQ(doc->MaterialTable().MaterialCount(), materials);
    EXPECT_EQ(crate->Attributes().m_material_index, crateMaterial);

    // The record is still held after OnDropDone, which is what lets it be inspected here. For
    // refused blocks it is the empty record, so the same zero checks hold.
    const CLibraryClipRecord& held = libraryControlRecords.Record();
    EXPECT_EQ(held.itemType, c.held ? kClipMaterial : kClipEmpty);
    EXPECT_EQ(held.name[CLibraryClipRecord::kNameUnits - 1], 0);
    EXPECT_EQ(held.libraryPath[CLibraryClipRecord::kLibraryUnits - 1], 0);
    EXPECT_EQ(held.sourceWindow, 0u);
    EXPECT_EQ(held.treeItem, 0u);
    EXPECT_EQ(contentListRecords.Record().itemType, kClipEmpty);
    // Leaving clears the record, so a case that is refused cannot pass or fail on what the
    // previous case left.
    libraryControlRecords.OnDragLeave(nullptr);
    EXPECT_EQ(libraryControlRecords.Record().itemType, kClipEmpty);
  }
  // The records that were read named no library that exists: each drop was
  // refused with the engine's load message, before any table was touched.
  int boxes = 0;
  for (const headless::Shown& shown : Shown(headless::ShownKind::MessageBox))
    boxes += shown.text == L"Unable to load material";
  // One message for each of the four cases marked as held, from the library control target alone.
  // The four refused blocks must show none, since they never reach the loader.
  EXPECT_EQ(boxes, 4);
}

}  // namespace
