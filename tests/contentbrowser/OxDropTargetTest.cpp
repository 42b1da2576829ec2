// Library items and files dragged from the shell: the item-list array
// reader, classification, the split into library and item path, shortcut
// resolution, the drops they make, and ".rpc" files.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <win32/memory.h>
#include <win32/paths.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ShellItemLists.h"
#include "VantorTest.h"
#include "contentbrowser/DeferredDropScript.h"
#include "contentbrowser/VantorOxDropTarget.h"
#include "contentbrowser/VantorRpcDropTarget.h"
#include "core/VantorStaticSetUp.h"
#include "render/VantorToolkit.h"

namespace {

using shelltest::Array;
using shelltest::Bytes;
using shelltest::DraggedItem;
using shelltest::List;
using shelltest::NamespaceItem;
using shelltest::NamespaceList;

IMalloc& Allocator() {
  IMalloc* malloc = nullptr;
  EXPECT_EQ(::SHGetMalloc(&malloc), S_OK);
  return *malloc;
}

// The joined list of a block, as bytes (empty for none).
Bytes Read(const Bytes& block) {
  // The reader builds its list with the allocator passed in, so the caller has to free it with the
  // same one once the bytes are copied.
  LPITEMIDLIST list = ReadShellIdListArray(block.data(), block.size(), Allocator());
  if (list == nullptr) return {};
  Bytes bytes = shelltest::Copy(list);
  Allocator().Free(list);
  return bytes;
}

// The second argument is the number of leading items to leave out: with 1, "Root\Metals\Brass"
// becomes "Metals\Brass".
std::wstring NamesPath(const Bytes& list, int from = 0) {
  return ShellItemNamesPath(reinterpret_cast<LPCITEMIDLIST>(list.data()), from).Str();
}

int Classify(const Bytes& list) { return ClassifyShellItemList(reinterpret_cast<LPCITEMIDLIST>(list.data())); }

// Hands back both strings even when the split fails, so that tests can check that a failure leaves
// them empty.
bool Split(const Bytes& list, std::wstring& library, std::wstring& itemPath) {
  LX_wString lib, item;
  const bool split = SplitShellItemList(reinterpret_cast<LPCITEMIDLIST>(list.data()), lib, item);
  library = lib.Str();
  itemPath = item.Str();
  return split;
}

// Damages one well-formed block in a different way per row. The block starts with a 32-bit item
// count, followed by one offset for the parent and one for each item, and then the lists
// themselves. Each list is a run of items with a 16-bit size in front and ends with a size of
// zero.
TEST(ShellIdListArray, OnlyAWellFormedBlockOfOneItemGivesAList) {
  const Bytes parent = List({NamespaceItem(0, 3, "Root")});
  const Bytes item = List({NamespaceItem(0, 3, "Metals"), NamespaceItem(0, 4, "Brass")});
  const Bytes joined = List({NamespaceItem(0, 3, "Root"), NamespaceItem(0, 3, "Metals"), NamespaceItem(0, 4, "Brass")});
  const Bytes one = Array({parent, item});

  auto withCount = [&](uint32_t count) {
    Bytes block = one;
    shelltest::Put32(block, 0, count);
    return block;
  };
  auto withOffset = [&](int index, uint32_t offset) {
    Bytes block = one;
    // Offsets start at byte 4, after the count: index 0 writes the parent's at byte 4, index 1 the
    // item's at byte 8.
    shelltest::Put32(block, 4 + 4 * index, offset);
    return block;
  };
  // The last item says it is longer than what is left of the block.
  Bytes cutShort = one;
  const size_t brass = NamespaceItem(0, 4, "Brass").size();
  // The block ends with the "Brass" item and a two-byte terminator, so the item's size field
  // stands at the end minus 2 minus its length. It now claims 10 bytes more than the item has,
  // where only the 2 of the terminator follow.
  shelltest::Put16(cutShort, one.size() - 2 - brass, static_cast<uint16_t>(brass + 10));
  Bytes noTerminator(one.begin(), one.end() - 2);
  Bytes countOfOne = one;                       // an item one byte long never ends
  // With one item the header takes 4 + 2 * 4 = 12 bytes, so byte 12 is the size field of the
  // parent's first item. A size counts its own two bytes, which makes 1 impossible.
  shelltest::Put16(countOfOne, 12, 1);
  Bytes parentOnly = Array({parent, item});
  // An offset of zero means that the list is absent, which is not an error: the reader joins
  // whatever is left.
  shelltest::Put32(parentOnly, 8, 0);

  struct Row {
    const char* what;
    Bytes block;
    long long count;  // CheckShellIdListArray
    Bytes list;       // what the reader joins
  };
  // The checker gives -1 for a malformed block and the item count otherwise, while the reader
  // gives a list only for a count of 1. Two items are thus well formed but not read. The
  // eight-byte header fails because a count of 1 calls for two offsets, 12 bytes in all.
  const std::vector<Row> rows = {
      {"one item", one, 1, joined},
      {"no item", Array({parent}), 0, {}},
      {"two items", Array({parent, item, item}), 2, {}},
      {"a count of 0x7fffffff", withCount(0x7fffffffu), -1, {}},
      {"a count of 0xffffffff", withCount(0xffffffffu), -1, {}},
      {"the parent's offset past the end", withOffset(0, static_cast<uint32_t>(one.size())), -1, {}},
      {"the item's offset past the end", withOffset(1, 0xfffffff0u), -1, {}},
      {"an item cut short", cutShort, -1, {}},
      {"the terminator missing", noTerminator, -1, {}},
      {"an item of one byte", countOfOne, -1, {}},
      {"the item missing", parentOnly, 1, parent},
      {"the parent missing", withOffset(0, 0), 1, item},
      {"both missing", [&] { Bytes b = withOffset(0, 0); shelltest::Put32(b, 8, 0); return b; }(), 1, {}},
      {"three bytes", Bytes{1, 0, 0}, -1, {}},
      {"a header cut short", Bytes{1, 0, 0, 0, 12, 0, 0, 0}, -1, {}},
      {"nothing", Bytes{}, -1, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(CheckShellIdListArray(row.block.data(), row.block.size()), row.count);
    EXPECT_EQ(Read(row.block), row.list);
  }
}

TEST(ShellItemList, NamesAreReadOnlyWhereTheItemHoldsThem) {
  Bytes shortItem = shelltest::RawItem(Bytes(40, 0));  // no name fields
  Bytes cut = NamespaceItem(0, 4, "Brass", true, 200); // says 200, holds 5
  const std::string longName(300, 'x');
  struct Row {
    const char* what;
    Bytes list;
    std::wstring path;
  };
  // A name ends at its stated length or at the end of its item, whichever comes first, and at 259
  // characters at most. An item without name fields adds an empty name but keeps the separator,
  // hence "Root\" with nothing behind it.
  const std::vector<Row> rows = {
      {"names joined", List({NamespaceItem(0, 3, "Root"), NamespaceItem(0, 3, "Metals"), NamespaceItem(0, 4, "Brass")}),
       L"Root\\Metals\\Brass"},
      {"a name the length cuts", List({NamespaceItem(0, 4, "Brass", true, 3)}), L"Bra"},
      {"a name longer than its item", List({cut}), L"Brass"},
      {"no name fields", List({NamespaceItem(0, 3, "Root"), shortItem}), L"Root\\"},
      {"a negative length", List({NamespaceItem(0, 4, "Brass", true, -5)}), L""},
      {"a name of 300 characters", List({NamespaceItem(0, 4, longName)}), std::wstring(259, L'x')},
      {"UTF-8 text", List({NamespaceItem(0, 4, "Gr\xc3\xbcn")}), L"Gr\u00fcn"},
  };
  for (const Row& row : rows) EXPECT_EQ(NamesPath(row.list), row.path) << row.what;
  EXPECT_EQ(NamesPath(rows[0].list, 1), L"Metals\\Brass");

  // The extension comes back without its dot and in its own case, taken from the last dot:
  // "a.b.TIF" gives "TIF". A name that is nothing but an extension, such as ".rpc", has none.
  for (const auto& [path, extension] : std::vector<std::pair<const wchar_t*, const wchar_t*>>{
           {L"a\\b.rpc", L"rpc"}, {L".rpc", L""}, {L"x.", L""}, {L"noext", L""}, {L"a.b.TIF", L"TIF"}})
    EXPECT_EQ(ShellPathExtension(path).Str(), extension) << path;
}

// Fixture for drags from the shell. It provides a document with one box named Crate to drop on,
// and helpers that wrap raw blocks as a drag and read back the script a drop leaves pending.
class OxDropTargetTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    // Libraries dragged from the shell are named by title: the installed
    // ones must be on the search path wherever the test runs from.
    App().m_LibraryFolders.Append(LX_wString(win32::ToWindowsPath(std::string(VANTOR_INSTALL_ROOT) + "/Libraries").c_str()));
    // The toolkit keeps lists it has already gathered; they are emptied so that the folder just
    // added is taken into account.
    App().Toolkit()->EmptyCachedLists();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Host().RunScript(L"_Box Name=Crate -1,-1,0 1,1,2"));
    crate = doc->FindObjectByName(L"Crate");
    ASSERT_NE(crate, nullptr);
    *PendingDeferredScript = L"";
  }
  void TearDown() override {
    CancelDeferredScript();
    // One test switches the allocator off. It is restored here as well, so that a test that stops
    // early cannot leave it off for the next one.
    win32::SetShellAllocatorAvailable(true);
    VantorTest::TearDown();
  }

  // Bytes under a format in a data source being dragged.
  struct Drag {
    // The source has to be declared before the data object. Members are destroyed in reverse
    // order, so the data object lets go before the source it points into disappears.
    COleDataSource source;
    COleDataObject data;
    Drag(CLIPFORMAT format, const Bytes& bytes) {
      // At least one byte is asked for, because a movable block of zero bytes is only a discarded
      // handle without memory. The tests of empty blocks therefore hand over one byte that they
      // did not fill.
      HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, std::max<size_t>(bytes.size(), 1));
      if (!bytes.empty()) std::memcpy(::GlobalLock(block), bytes.data(), bytes.size());
      ::GlobalUnlock(block);
      source.CacheGlobalData(format, block);
      // FALSE keeps the data object from releasing the interface: GetInterface adds no reference,
      // so there is none to give back.
      data.Attach(static_cast<LPDATAOBJECT>(source.GetInterface(&IID_IDataObject)), FALSE);
    }
    // For blocks that are built elsewhere, such as a file list. The source takes over the handle,
    // so the caller must not free it.
    Drag(CLIPFORMAT format, HGLOBAL block) {
      source.CacheGlobalData(format, block);
      data.Attach(static_cast<LPDATAOBJECT>(source.GetInterface(&IID_IDataObject)), FALSE);
    }
  };
  static CLIPFORMAT ShellFormat() { return static_cast<CLIPFORMAT>(g_cfShellIdListArray); }

  // The held list's kind after the drag entered.
  static int KindOf(CVantorOxDropTarget& target, const Bytes& block) {
    Drag drag(ShellFormat(), block);
    // A refused drag gives -1, which keeps it apart from the 254 of a drag that is accepted but
    // whose kind cannot be dropped. The kind is asked only after AcceptsDataObject, which reads
    // the list into the target.
    if (!target.AcceptsDataObject(&drag.data)) return -1;
    return target.GetDropKind(&drag.data);
  }

  std::wstring WindowsPath(const std::string& name) { return win32::ToWindowsPath(Home() + "/" + name); }
  void Touch(const std::string& name) { std::ofstream(Home() + "/" + name) << "x"; }

  // The pending script run with its command replaced by one that keeps its
  // strings: what the command would take.
  std::vector<std::wstring> PendingArguments(const std::wstring& command) {
    std::wstring script = PendingDeferredScript->Str();
    EXPECT_EQ(script.compare(0, command.size(), command), 0) << script;
    // Only the command name is exchanged. The arguments stay as the drop wrote them, so the host's
    // own script parser decides where each quoted string begins and ends.
    script.replace(0, command.size(), L"_TestTakeOxDropped");
    // Stands in for the real command and collects strings until the script has no more to give.
    // The object has to exist while RunScript runs, since that is when its RunCommand is called.
    struct Take : CQuarnCommand {
      LX_UUID CommandId() const override { return LX_UUID{0x6D0B12A8, 1, 2, {3, 4, 5, 6, 7, 8, 9, 13}}; }
      const wchar_t* EnglishName() const override { return L"TestTakeOxDropped"; }
      result RunCommand(const CQuarnCommandContext&) override {
        for (;;) {
          CQuarnGetString get;
          if (get.GetString() != CQuarnGet::string) return success;
          taken.push_back(get.String());
        }
      }
      std::vector<std::wstring> taken;
    } take;
    EXPECT_TRUE(Host().RunScript(script.c_str(), 0)) << History();
    return take.taken;
  }

  CQuarnDoc* doc = nullptr;
  const CQuarnObject* crate = nullptr;
};

// Compares two answers for the same list: how the classifier names it and what the target passes
// on. The target lets through 0, 1 and 5 from this table and turns the others into 254.
TEST_F(OxDropTargetTest, TheKindComesFromTheExtensionAndTheLastItem) {
  CVantorOxDropTarget target;
  // A list for a real file path, built by the shell, shows that ordinary files are not mistaken
  // for library items. Its bytes are copied out so that the shell's list can be freed at once.
  const Bytes fileSystem = [] {
    LPITEMIDLIST list = ILCreateFromPathW(L"Z:\\tmp\\Brass.mlib");
    Bytes bytes = shelltest::Copy(list);
    ILFree(list);
    return bytes;
  }();
  struct Row {
    const char* what;
    Bytes list;
    int classified;  // ClassifyShellItemList
    int kind;        // what the target passes
  };
  // The file extension goes before the stored kind: "scene.RPC" has kind 0 but is classified as 4,
  // and pictures become 9, in any case of letters. Otherwise the last item decides, and only with
  // sub-kind 3, a folder, or 4, a definition. A last item too short to hold these fields gives 254
  // without being read further.
  const std::vector<Row> rows = {
      {"a material", NamespaceList({"Root", "Metals", "Brass"}, 0, 4), 0, 0},
      {"a light folder", NamespaceList({"Root", "Lamps", "Desk"}, 1, 3), 1, 1},
      {"a plant", NamespaceList({"Root", "Trees", "Oak"}, 5, 4), 5, 5},
      {"kind 7", NamespaceList({"Root", "Other"}, 7, 4), 7, 254},
      {"kind 8", NamespaceList({"Root", "Other"}, 8, 4), 8, 254},
      {"kind 3", NamespaceList({"Root", "Other"}, 3, 4), 254, 254},
      {"sub-kind 0", NamespaceList({"Root", "Metals"}, 0, 0), 254, 254},
      {"sub-kind 1", NamespaceList({"Root", "Metals"}, 0, 1), 254, 254},
      {"sub-kind 2", NamespaceList({"Root", "Metals"}, 0, 2), 254, 254},
      {"an RPC file", NamespaceList({"Root", "Content", "scene.RPC"}, 0, 4), 4, 254},
      {"a tif picture", NamespaceList({"Root", "Maps", "wood.tif"}, 0, 4), 9, 254},
      {"a jpeg picture", NamespaceList({"Root", "Maps", "wood.JPEG"}, 0, 4), 9, 254},
      {"a last item too short for its kind", List({NamespaceItem(0, 3, "Root"), shelltest::RawItem(Bytes(16, 0))}), 254, 254},
      {"a last item too short for its sub-kind", List({shelltest::RawItem(Bytes(21, 0))}), 254, 254},
      {"a file-system item", fileSystem, 254, 254},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(Classify(row.list), row.classified);
    EXPECT_EQ(KindOf(target, DraggedItem(row.list)), row.kind);
  }
  // The unsupported kinds above pass without a sound, so the beep counted below belongs to kind
  // 255 alone.
  EXPECT_TRUE(Shown(headless::ShownKind::Beep).empty());

  // Kind 255 refuses the drag with a beep.
  EXPECT_EQ(KindOf(target, DraggedItem(NamespaceList({"Root", "Unknown"}, 255, 4))), 254);
  const auto beeps = Shown(headless::ShownKind::Beep);
  ASSERT_EQ(beeps.size(), 1u);
  EXPECT_EQ(beeps[0].flags, 768u);
  EXPECT_EQ(beeps[0].result, 30);
}

TEST_F(OxDropTargetTest, AMarkedListSplitsIntoLibraryAndItemPath) {
  struct Row {
    const char* what;
    Bytes list;
    bool split;
    std::wstring library, itemPath;
  };
  const Bytes fsParent = [] {
    LPITEMIDLIST list = ILCreateFromPathW(L"Z:\\Namespace");
    Bytes bytes = shelltest::Copy(list);
    ILFree(list);
    // Takes off the two-byte terminator so that another list can be appended and the two form a
    // single one.
    bytes.resize(bytes.size() - 2);
    return bytes;
  }();
  Bytes underFileSystem = fsParent;
  const Bytes marked = NamespaceList({"Root", "Lamps", "Desk", "Spot"}, 1, 4);
  underFileSystem.insert(underFileSystem.end(), marked.begin(), marked.end());
  // The root item is dropped, the next name is the library and the rest form the item path. A
  // folder, sub-kind 3, ends in a backslash, but a library alone leaves the item path empty,
  // without one. Names that climb with "..", hold a slash or name a drive make the split fail with
  // both strings empty. Quotes and line breaks are no reason to refuse; the script has to cope
  // with them.
  const std::vector<Row> rows = {
      {"a definition", NamespaceList({"Root", "Lamps", "Desk", "Spot"}, 1, 4), true, L"Lamps", L"Desk\\Spot"},
      {"a folder", NamespaceList({"Root", "Lamps", "Desk", "Spot"}, 1, 3), true, L"Lamps", L"Desk\\Spot\\"},
      {"a built-in light kind", NamespaceList({"Root", "Point Light"}, 1, 3), true, L"Point Light", L""},
      {"below file-system items", underFileSystem, true, L"Lamps", L"Desk\\Spot"},
      {"the root alone", NamespaceList({"Root"}, 1, 4), false, L"", L""},
      {"nothing marked", List({NamespaceItem(1, 3, "Root", false), NamespaceItem(1, 4, "Lamps", false)}), false, L"", L""},
      {"a library ..", NamespaceList({"Root", "..", "Spot"}, 1, 4), false, L"", L""},
      {"an item path through ..", NamespaceList({"Root", "Lamps", "..", "Spot"}, 1, 4), false, L"", L""},
      {"a library with a slash", NamespaceList({"Root", "../../etc", "Spot"}, 1, 4), false, L"", L""},
      {"a drive in the item path", NamespaceList({"Root", "Lamps", "C:x"}, 1, 4), false, L"", L""},
      {"quotes and line breaks", NamespaceList({"Root", "Lamps \"old\"", "Desk\nLamp"}, 1, 4), true,
       L"Lamps \"old\"", L"Desk\nLamp"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::wstring library, itemPath;
    EXPECT_EQ(Split(row.list, library, itemPath), row.split);
    EXPECT_EQ(library, row.library);
    EXPECT_EQ(itemPath, row.itemPath);
  }
}

// Follows a whole drag in its order: accept, enter, drop, done, leave. The library is given by
// title only, so the drop depends on the library folder added in SetUp, and the history shows that
// title instead of a full path.
TEST_F(OxDropTargetTest, ADroppedMaterialIsAssignedToTheObject) {
  CVantorOxDropTarget target;
  Drag drag(ShellFormat(), DraggedItem(NamespaceList({"Root", "Vantor Materials", "Paint", "Red"}, 0, 4)));
  CWnd* main = CWnd::FromHandle(Host().MainWnd());
  ASSERT_TRUE(target.AcceptsDataObject(&drag.data));
  target.OnDragEnter(main, &drag.data, 0, CPoint(5, 5));
  EXPECT_EQ(target.DropKindHeld(), CVantorDropTarget::kind_material);
  EXPECT_TRUE(target.OnDropOnObject(CQuarnObjRef(crate), doc->ActiveView(), &drag.data, DROPEFFECT_COPY, CPoint(5, 5)));
  EXPECT_TRUE(HistoryHas(L"Vantor material <Vantor Materials\\Paint\\Red> assigned to object")) << History();
  // The end of the drop keeps the list until the next drag.
  target.OnDropDone(main, &drag.data, DROPEFFECT_COPY, CPoint(5, 5));
  // Done does not end the target's hold on its list, so the list can still be used after the drop;
  // leaving the window is what releases it.
  EXPECT_NE(target.HeldList(), nullptr);
  target.OnDragLeave(main);
  EXPECT_EQ(target.HeldList(), nullptr);
}

TEST_F(OxDropTargetTest, LightsAndPlantsStartTheirCommands) {
  CVantorOxDropTarget target;
  CQuarnView* view = doc->ActiveView();
  {
    Drag drag(ShellFormat(), DraggedItem(NamespaceList({"Root", "point light"}, 1, 3)));
    // Accepting a drag replaces the list held from the one before, so a single target serves all
    // three blocks.
    ASSERT_TRUE(target.AcceptsDataObject(&drag.data));
    EXPECT_TRUE(target.DropLightOnView(view, 10, 10));
    EXPECT_EQ(PendingDeferredScript->Str(), L"! _PointLight");
  }
  {
    Drag drag(ShellFormat(), DraggedItem(NamespaceList({"Root", "Trees", "Broad", "Oak"}, 5, 4)));
    ASSERT_TRUE(target.AcceptsDataObject(&drag.data));
    EXPECT_TRUE(target.DropPlantOnView(view, 10, 10));
    // The first name below the root is the library and everything deeper is the plant's path, so
    // "Trees", "Broad", "Oak" gives library "Trees" and plant "Broad\Oak".
    EXPECT_EQ(GetDroppedPlantLibrary().Str(), L"Trees");
    EXPECT_EQ(GetDroppedPlantName().Str(), L"Broad\\Oak");
  }
  {
    // Names that hold quotes and line breaks reach the command whole.
    Drag drag(ShellFormat(), DraggedItem(NamespaceList({"Root", "Lamps \"old\"", "Desk\nLamp"}, 1, 4)));
    ASSERT_TRUE(target.AcceptsDataObject(&drag.data));
    EXPECT_TRUE(target.DropLightOnView(view, 10, 10));
    // Comparing the script text would not show whether it can be read back, so it is run and the
    // strings that arrive are compared.
    EXPECT_EQ(PendingArguments(L"_-VantorLightFixture"),
              (std::vector<std::wstring>{L"Lamps \"old\"", L"Desk\nLamp"}));
  }
  EXPECT_TRUE(Shown(headless::ShownKind::MessageBox).empty());
}

TEST_F(OxDropTargetTest, AListThatCannotBeSplitSaysSoAndDropsNothing) {
  CVantorOxDropTarget target;
  CQuarnView* view = doc->ActiveView();
  // Kinds of unmarked items are read as they come; a drop then finds no
  // library in them.
  const Bytes unmarked = List({NamespaceItem(1, 3, "Root", false), NamespaceItem(1, 4, "Spot", false)});
  const Bytes climbing = NamespaceList({"Root", "..", "Spot"}, 1, 4);
  for (const Bytes& list : {unmarked, climbing}) {
    Drag drag(ShellFormat(), DraggedItem(list));
    // Both lists are accepted, since their blocks are well formed. The missing library comes to
    // light only when a drop tries to split the list.
    ASSERT_TRUE(target.AcceptsDataObject(&drag.data));
    EXPECT_FALSE(target.DropLightOnView(view, 10, 10));
    EXPECT_FALSE(target.DropOnLayer(0));
    EXPECT_FALSE(target.DropOnObject(crate));
    EXPECT_FALSE(target.DropPlantOnView(view, 10, 10));
  }
  EXPECT_TRUE(PendingDeferredScript->IsEmpty());
  const auto boxes = Shown(headless::ShownKind::MessageBox);
  // Two lists with four drops each make 2 * 4 = 8 boxes, so every failed drop reports itself
  // exactly once.
  ASSERT_EQ(boxes.size(), 8u);
  for (const auto& box : boxes) {
    EXPECT_EQ(box.text, L"Error getting material name");
    EXPECT_EQ(box.caption, L"Vantor Drag and Drop Error");
    EXPECT_EQ(box.flags, 0x1030u);
  }
  // Without a list, a layer index or a view nothing is asked.
  EXPECT_FALSE(target.DropOnLayer(-1));
  EXPECT_FALSE(target.DropLightOnView(nullptr, 0, 0));
  EXPECT_EQ(Shown(headless::ShownKind::MessageBox).size(), 8u);
}

// Each block is broken in one way, and the target must refuse it from both entrances,
// AcceptsDataObject and OnDragEnter, without keeping any part of it as its list.
TEST_F(OxDropTargetTest, HostileBlocksAreRefusedWhole) {
  CVantorOxDropTarget target;
  const Bytes good = DraggedItem(NamespaceList({"Root", "Vantor Materials", "Paint", "Red"}, 0, 4));
  Bytes hugeCount = good;
  shelltest::Put32(hugeCount, 0, 0x7fffffff);
  Bytes pastEnd = good;
  // Byte 8 holds the item's offset, which now points 100 bytes behind the end of the block.
  shelltest::Put32(pastEnd, 8, static_cast<uint32_t>(good.size() + 100));
  // Seven bytes take away the two-byte terminator and the tail of the last item, whose stated size
  // then reaches past the end.
  Bytes cut(good.begin(), good.end() - 7);
  for (const Bytes& block : {hugeCount, pastEnd, cut, Bytes{}, Bytes(3, 0xff)}) {
    Drag drag(ShellFormat(), block);
    EXPECT_FALSE(target.AcceptsDataObject(&drag.data));
    EXPECT_EQ(target.HeldList(), nullptr);
    EXPECT_EQ(target.OnDragEnter(CWnd::FromHandle(Host().MainWnd()), &drag.data, 0, CPoint(1, 1)), DROPEFFECT_NONE);
  }
  EXPECT_EQ(doc->MaterialTable().MaterialCount(), 0);
  // Two items at once are not read.
  Drag two(ShellFormat(), Array({List({}), NamespaceList({"Root", "A"}, 0, 4), NamespaceList({"Root", "B"}, 0, 4)}));
  EXPECT_FALSE(target.AcceptsDataObject(&two.data));
}

TEST_F(OxDropTargetTest, WithoutTheShellAllocatorTheTargetBeepsAndTakesNothing) {
  // The allocator is missing only while the target is constructed. It is back before the checks,
  // so the refusals below show that the target asks for it once and does not try again later.
  win32::SetShellAllocatorAvailable(false);
  CVantorOxDropTarget target;
  win32::SetShellAllocatorAvailable(true);
  EXPECT_FALSE(target.HasAllocator());
  const auto beeps = Shown(headless::ShownKind::Beep);
  ASSERT_EQ(beeps.size(), 1u);
  EXPECT_EQ(beeps[0].flags, 1024u);
  EXPECT_EQ(beeps[0].result, 100);
  // This block is well formed, so its refusal is due to the missing allocator alone.
  Drag drag(ShellFormat(), DraggedItem(NamespaceList({"Root", "Point Light"}, 1, 3)));
  EXPECT_FALSE(target.AcceptsDataObject(&drag.data));
  EXPECT_FALSE(target.DropLightOnView(doc->ActiveView(), 0, 0));
}

// A shortcut is swapped for its target only if that target can be used. If the target file does
// not exist, is not given or is too long for a path, the target holds the shortcut itself and the
// drag is still accepted.
TEST_F(OxDropTargetTest, AShortcutIsReplacedByItsTarget) {
  Touch("scene.rpc");
  ASSERT_TRUE(win32::WriteShortcutFile(WindowsPath("scene.lnk"), WindowsPath("scene.rpc")));
  ASSERT_TRUE(win32::WriteShortcutFile(WindowsPath("gone.lnk"), WindowsPath("missing.rpc")));
  std::ofstream(Home() + "/broken.lnk") << "[QuarnShortcut]\nTarget=\n";
  // 5000 characters are far more than the MAX_PATH of 260 that a path buffer holds.
  std::ofstream(Home() + "/huge.lnk") << "[QuarnShortcut]\nTarget=" << std::string(5000, 'a') << "\n";

  CVantorOxDropTarget target;
  struct Row {
    const char* name;
    std::wstring held;  // the path of the list held afterwards
  };
  for (const Row& row : {Row{"scene.lnk", WindowsPath("scene.rpc")}, Row{"gone.lnk", WindowsPath("gone.lnk")},
                         Row{"broken.lnk", WindowsPath("broken.lnk")}, Row{"huge.lnk", WindowsPath("huge.lnk")},
                         Row{"scene.rpc", WindowsPath("scene.rpc")}}) {
    SCOPED_TRACE(row.name);
    HGLOBAL block = win32::MakeShellIdListArray({WindowsPath(row.name)});
    ASSERT_NE(block, nullptr);
    Drag drag(ShellFormat(), block);
    ASSERT_TRUE(target.AcceptsDataObject(&drag.data));
    wchar_t path[MAX_PATH] = {};
    ASSERT_TRUE(::SHGetPathFromIDListW(target.HeldList(), path));
    EXPECT_EQ(std::wstring(path), row.held);
    // A file of the shell is never a library item.
    EXPECT_EQ(target.GetDropKind(&drag.data), CVantorDropTarget::kind_unsupported);
  }
}

TEST_F(OxDropTargetTest, DroppedRpcFilesStartTheCommandForTheFirst) {
  CVantorRpcDropTarget target;
  struct Row {
    std::vector<std::wstring> files;
    int rpcFiles;
  };
  // Only the extension ".rpc" counts, in any case: ".rpcx" and a bare "rpc" without a dot do not.
  // Other files are passed over, so with a.txt and b.rpc the count is 1 and the command starts for
  // b.rpc, although it is second in the drag.
  for (const Row& row : {Row{{L"C:\\Content\\scene.RPC"}, 1}, Row{{L"C:\\Content\\scene.rpcx"}, 0},
                         Row{{L"C:\\a.rpc", L"C:\\b.rpc", L"C:\\c.Rpc"}, 3}, Row{{L"C:\\a.txt", L"C:\\b.rpc"}, 1},
                         Row{{L"rpc"}, 0}, Row{{}, 0}}) {
    *PendingDeferredScript = L"";
    Drag drag(CF_HDROP, win32::MakeDropFiles(row.files));
    LX_ClassArray<LX_wString> found;
    EXPECT_EQ(GetDroppedRpcFiles(&drag.data, found), row.rpcFiles);
    EXPECT_EQ(target.AcceptsDataObject(&drag.data), row.rpcFiles > 0);
    EXPECT_EQ(target.OnDrop(nullptr, &drag.data, DROPEFFECT_COPY, CPoint()), row.rpcFiles > 0);
    // Several files still leave one script, for the first match. With no match nothing may be
    // pending, which is why the script is emptied at the start of each round.
    if (row.rpcFiles > 0) EXPECT_EQ(PendingDeferredScript->Str(), RpcDropScript(found[0]).Str());
    else EXPECT_TRUE(PendingDeferredScript->IsEmpty());
  }
  // Scripts take the path quoted whole.
  Drag drag(CF_HDROP, win32::MakeDropFiles({L"C:\\My \"Content\"\\a b.rpc"}));
  EXPECT_TRUE(target.OnDrop(nullptr, &drag.data, DROPEFFECT_COPY, CPoint()));
  // The path holds both blanks and quotes and must come back as one string; blanks that split it
  // would give several.
  EXPECT_EQ(PendingArguments(L"_-VantorRpc"), (std::vector<std::wstring>{L"C:\\My \"Content\"\\a b.rpc"}));
  // No file list: nothing.
  Drag other(ShellFormat(), DraggedItem(NamespaceList({"Root", "scene.rpc"}, 0, 4)));
  // The name ends in ".rpc", but it arrives as an item list and not as a file list, the only
  // format this target reads.
  EXPECT_FALSE(target.AcceptsDataObject(&other.data));
}

}  // namespace
