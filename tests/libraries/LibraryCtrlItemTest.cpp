// The library item record: its paths and hints, its images and clip types
// by content type, its conversion to and from clip records, and the
// preview pane built on it.
#include <gtest/gtest.h>

#include <string>

#include "VantorTest.h"
#include "contentbrowser/LibraryClipRecord.h"
#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryCtrlItem.h"

namespace {

// Pins down the library item record as a plain value, with no loader types and no product
// installed. Most tests walk a table of inputs and expected answers, building each item through
// the shared helper or from a clip record. Items are also carried the other way, into a clip
// record and back, to show what survives the trip. The last test covers the pane item, which adds
// a picture and a screen position to an item. The tests share no state, so their order does not
// matter.
class LibraryCtrlItemTest : public VantorTest {
 protected:
  std::vector<int> LoaderTypes() const override { return {}; }
  bool InstallsProduct() const override { return false; }

  // The constructor takes only kind, folder and name, so the light type is set afterwards. Items
  // for materials and plants can leave it at the default.
  static CLibraryCtrlItem Item(int kind, int lightType = CLibraryCtrlItem::noLightKind) {
    CLibraryCtrlItem item(kind, L"Woods", L"Oak");
    item.m_lightType = lightType;
    return item;
  }
};

TEST_F(LibraryCtrlItemTest, TrailingRulesTitleAndNotifyMode) {
  struct Row {
    int kind;
    const wchar_t* folder;
    const wchar_t* name;
    const wchar_t* itemPathTrailing;
    const wchar_t* folderPathTrailing;
  };
  // A folder item counts as its own folder, so both paths of "Woods" are "Woods\". The library
  // root has empty paths and gets no lone backslash, and a name that already ends in one, "Oak\",
  // is not given a second.
  for (const Row& row : {Row{CLibraryCtrlItem::definition, L"Woods", L"Oak", L"Woods\\Oak\\", L"Woods\\"},
                         Row{CLibraryCtrlItem::folder, L"", L"Woods", L"Woods\\", L"Woods\\"},
                         Row{CLibraryCtrlItem::library, L"", L"", L"", L""},
                         Row{CLibraryCtrlItem::definition, L"", L"Oak\\", L"Oak\\", L""}}) {
    const CLibraryCtrlItem item(row.kind, row.folder, row.name);
    EXPECT_STREQ(item.GetItemPath(true).Array(), row.itemPathTrailing) << row.name;
    EXPECT_STREQ(item.GetFolderPath(true).Array(), row.folderPathTrailing) << row.name;
  }
  CLibraryCtrlItem item(CLibraryCtrlItem::definition, nullptr, nullptr);
  EXPECT_STREQ(item.GetLibraryTitle().Array(), L"");
  // The title is the file name without its directories and without its last extension only, so the
  // dot inside "Old.Stone" stays.
  item.m_libraryPath = L"\\\\server\\share\\Old.Stone.MLIB";
  EXPECT_STREQ(item.GetLibraryTitle().Array(), L"Old.Stone");
  // Indexed by the numeric value of the kind, so renumbering the kinds breaks this table. Kinds 2
  // and 3 share mode 2.
  const int modes[] = {0, 1, 2, 2};
  for (int kind = 0; kind < 4; ++kind) EXPECT_EQ(Item(kind).GetNotifyMode(), modes[kind]) << kind;
}

TEST_F(LibraryCtrlItemTest, LightKindHints) {
  struct Row {
    int lightType;
    const wchar_t* hint;  // null: none
  };
  // Only 9 and 18 have no hint. Values without a text of their own, even -1, fall back to the
  // general "Create Light".
  for (const Row& row : {Row{9, nullptr}, Row{18, nullptr},
                         Row{10, L"Double click or drag and drop to insert daylight light source"},
                         Row{12, L"Double click or drag and drop to insert a light dome object"},
                         Row{14, L"Double click or drag and drop to insert point light"},
                         Row{15, L"Double click or drag and drop to insert directional light"},
                         Row{17, L"Double click or drag and drop to insert spotlight"}, Row{3, L"Create Light"},
                         Row{-1, L"Create Light"}}) {
    const CLibraryCtrlItem item = Item(CLibraryCtrlItem::definition, row.lightType);
    const wchar_t* hint = item.GetLightKindHint();
    if (row.hint == nullptr) {
      EXPECT_EQ(hint, nullptr) << row.lightType;
    } else {
      ASSERT_NE(hint, nullptr) << row.lightType;
      EXPECT_STREQ(hint, row.hint);
    }
    // The test for a built-in kind excludes two values and is not a range check: 3 and -1 count as
    // built-in too.
    EXPECT_EQ(item.IsBuiltInLightKind(), row.lightType != 9 && row.lightType != 18) << row.lightType;
  }
}

TEST_F(LibraryCtrlItemTest, ImagesAndClipTypesByContentType) {
  struct Row {
    int contentType, kind, lightType;
    int image, clipType;
  };
  // For content types 0 and 1 the kind picks the clip type: 1 to 3 and 4 to 6, with none answering
  // like a definition. For content type 2 the light type itself is the clip type, whatever the
  // kind, and a specific light also overrides the kind's image: a library with light type 14 gets
  // image 10, not 3. The unknown content type 5 has no image (-1) but still answers clip type 3,
  // as content type 0 does.
  const Row rows[] = {
      {0, CLibraryCtrlItem::library, 18, 0, 1},     {0, CLibraryCtrlItem::folder, 18, 0, 2},
      {0, CLibraryCtrlItem::definition, 18, 1, 3},  {0, CLibraryCtrlItem::none, 18, -1, 3},
      {1, CLibraryCtrlItem::library, 18, 2, 4},     {1, CLibraryCtrlItem::folder, 18, 2, 5},
      {1, CLibraryCtrlItem::definition, 18, 2, 6},  {1, CLibraryCtrlItem::none, 18, -1, 6},
      {2, CLibraryCtrlItem::library, 18, 3, 18},    {2, CLibraryCtrlItem::folder, 18, 3, 18},
      {2, CLibraryCtrlItem::definition, 18, 4, 18}, {2, CLibraryCtrlItem::none, 18, -1, 18},
      {2, CLibraryCtrlItem::definition, 9, 4, 9},   {2, CLibraryCtrlItem::definition, 10, 5, 10},
      {2, CLibraryCtrlItem::definition, 13, 8, 13}, {2, CLibraryCtrlItem::library, 14, 10, 14},
      {2, CLibraryCtrlItem::definition, 15, 9, 15}, {2, CLibraryCtrlItem::definition, 17, 12, 17},
      {2, CLibraryCtrlItem::definition, 19, -1, 19}, {5, CLibraryCtrlItem::definition, 18, -1, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.contentType << " " << row.kind << " " << row.lightType);
    const CLibraryCtrlHelper helper(row.contentType);
    const CLibraryCtrlItem item = Item(row.kind, row.lightType);
    EXPECT_EQ(helper.GetItemImage(item), row.image);
    EXPECT_EQ(helper.GetClipItemType(item), row.clipType);
  }
}

TEST_F(LibraryCtrlItemTest, ItemsFromClipRecords) {
  struct Row {
    int type, kind, lightType;
  };
  // Types 1, 4 and 7 give a library, 2, 5 and 8 a folder, 3, 6 and the light types a definition,
  // and the rest none. The 18 in the rows without a light is what a newly built item holds, not a
  // value read from the record.
  for (const Row& row : {Row{1, 0, 18}, Row{4, 0, 18}, Row{7, 0, 18}, Row{2, 1, 18}, Row{5, 1, 18}, Row{8, 1, 18},
                         Row{3, 2, 18}, Row{6, 2, 18}, Row{9, 2, 9}, Row{10, 2, 10}, Row{17, 2, 17}, Row{18, 3, 18},
                         Row{0, 3, 18}, Row{-1, 3, 18}, Row{19, 3, 18}}) {
    CLibraryClipRecord record;
    CLibraryClipRecord::Reset(row.type, record);
    CLibraryClipRecord::SetName(L"Oak", record);
    // The folder is stored with its trailing backslash, and the item path must still join with
    // just one: "Woods\Oak".
    CLibraryClipRecord::SetString(record.folder, CLibraryClipRecord::kNameUnits, L"Woods\\");
    CLibraryClipRecord::SetString(record.libraryPath, CLibraryClipRecord::kLibraryUnits, L"C:\\Lib\\Trees.plib");
    CLibraryClipRecord::SetString(record.libraryName, CLibraryClipRecord::kLibraryUnits, L"Trees");
    const CLibraryCtrlItem item(record);
    EXPECT_EQ(item.m_kind, row.kind) << row.type;
    EXPECT_EQ(item.m_lightType, row.lightType) << row.type;
    EXPECT_STREQ(item.GetItemPath(false).Array(), L"Woods\\Oak");
    EXPECT_STREQ(item.m_libraryPath.Array(), L"C:\\Lib\\Trees.plib");
    EXPECT_STREQ(item.m_libraryName.Array(), L"Trees");
  }
  // A type outside the light kinds leaves the light kind as it was.
  CLibraryCtrlItem light = Item(CLibraryCtrlItem::definition, 14);
  CLibraryClipRecord folder;
  light.FromClipRecord(CLibraryClipRecord::Reset(kClipPlantFolder, folder));
  EXPECT_EQ(light.m_kind, CLibraryCtrlItem::folder);
  EXPECT_EQ(light.m_lightType, 14);
}

TEST_F(LibraryCtrlItemTest, RecordFilledFromAnItemKeepsWhatFits) {
  // The name is longer than the record can hold: of 600 characters 511 are kept, and index 511
  // holds the terminator.
  CLibraryCtrlItem item(CLibraryCtrlItem::definition, L"Paint", std::wstring(600, L'x').c_str());
  item.m_libraryPath = L"C:\\Vantor\\Vantor Materials.mlib";
  item.m_libraryName = L"Vantor Materials";
  CLibraryClipRecord record;
  CLibraryClipRecord::Reset(kClipEmpty, record);
  FillClipRecordFromItem(item, kClipMaterial, 4, nullptr, nullptr, record);
  EXPECT_EQ(record.itemType, kClipMaterial);
  EXPECT_EQ(record.listIndex, 4);
  EXPECT_EQ(record.listIndex2, 4);
  EXPECT_EQ(record.treeItem, 0u);
  EXPECT_EQ(record.sourceWindow, 0u);
  EXPECT_EQ(record.fromLibraryControl, 1);
  EXPECT_EQ(std::wstring(record.Name()), std::wstring(511, L'x'));
  EXPECT_EQ(record.name[511], 0);
  EXPECT_EQ(std::wstring(record.LibraryPath()), L"C:\\Vantor\\Vantor Materials.mlib");

  // The cut is permanent: the item read back has the 511-character name, while its kind, folder
  // and library name return whole.
  const CLibraryCtrlItem back(record);
  EXPECT_EQ(back.m_kind, CLibraryCtrlItem::definition);
  EXPECT_EQ(back.m_name.Length(), 511);
  EXPECT_STREQ(back.m_folder.Array(), L"Paint");
  EXPECT_STREQ(back.m_libraryName.Array(), L"Vantor Materials");
}

TEST_F(LibraryCtrlItemTest, PaneCopiesItsPictureAndClearKeepsItsPlace) {
  CLibraryCtrlItem oak = Item(CLibraryCtrlItem::definition);
  oak.m_libraryName = L"Trees";
  CLibraryCtrlPreviewPaneItem pane(oak);
  EXPECT_EQ(pane.m_paneIndex, -1);
  pane.m_paneIndex = 2;
  pane.m_paneRect = RECT{100, 0, 150, 50};
  pane.m_menuPoint = POINT{7, 9};
  ASSERT_TRUE(pane.m_dib.CreateDib(4, 4, 24));
  pane.m_dib.Fill(RGB(10, 20, 30));

  // The copy must own its bitmap. Painting it red would otherwise change the pixel read back from
  // the original below.
  CLibraryCtrlPreviewPaneItem copy(pane);
  copy.m_dib.Fill(RGB(200, 0, 0));
  COLORREF color = 0;
  ASSERT_TRUE(pane.m_dib.GetPixel(1, 1, color));
  EXPECT_EQ(color, RGB(10, 20, 30));
  EXPECT_EQ(copy.m_paneIndex, 2);
  EXPECT_TRUE(SameLibraryItem(copy, oak));

  // Clearing drops the definition path and the picture but leaves the kind at definition, so the
  // kind alone does not tell whether a pane is empty. Index, rectangle and menu point stay, so the
  // pane can be refilled in place.
  pane.Clear();
  EXPECT_EQ(pane.m_kind, CLibraryCtrlItem::definition);
  EXPECT_FALSE(pane.HasDefinitionPath());
  EXPECT_FALSE(pane.m_dib.HasBitmap());
  EXPECT_EQ(pane.m_paneIndex, 2);
  EXPECT_EQ(pane.m_paneRect.left, 100);
  EXPECT_EQ(pane.m_menuPoint.y, 9);
}

}  // namespace
