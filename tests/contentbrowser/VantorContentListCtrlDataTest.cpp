/*
 * Checks the record behind one entry of the content list: the image and the folder or definition
 * class that its type gives, its starting values, its copies, and how a path becomes a name. The
 * last test sends a record through CLibraryClipRecord and back, so the clip's fixed-size fields
 * are held against the record's free-length strings. The tests build their own records and share
 * no state; the library paths are plain text and no file is opened.
 */
#include <gtest/gtest.h>

#include "contentbrowser/LibraryClipRecord.h"
#include "contentbrowser/VantorContentListCtrlData.h"

namespace {

TEST(VantorContentListCtrlDataTest, TypesHaveTheirImagesAndGroups) {
  struct Row {
    int type;
    int image;
    bool folder;
    bool definition;
  };
  // The image does not follow from the type by a fixed offset: type 13 has image 8, but 14 has 10
  // and 15 has 9. Types 2, 5 and 8 are the folders, and each shares the image of the library type
  // just before it. The types 0, 18 and -1 fall back to image 14 and are neither folder nor
  // definition.
  const Row rows[] = {
      {0, 14, false, false}, {1, 0, false, false},  {2, 0, true, false},   {3, 1, false, true},
      {4, 2, false, false},  {5, 2, true, false},   {6, 2, false, true},   {7, 3, false, false},
      {8, 3, true, false},   {9, 4, false, true},   {10, 5, false, true},  {11, 6, false, true},
      {12, 7, false, true},  {13, 8, false, true},  {14, 10, false, true}, {15, 9, false, true},
      {16, 11, false, true}, {17, 12, false, true}, {18, 14, false, false}, {-1, 14, false, false},
  };
  for (const Row& r : rows) {
    const CVantorContentListCtrlData record(r.type);
    EXPECT_EQ(record.GetImageIndex(), r.image) << r.type;
    EXPECT_EQ(record.IsFolder(), r.folder) << r.type;
    EXPECT_EQ(record.IsDefinition(), r.definition) << r.type;
  }
  for (int type = -1; type <= 18; ++type) EXPECT_NE(CVantorContentListCtrlData(type).GetImageIndex(), 13) << type;
}

TEST(VantorContentListCtrlDataTest, ANewRecordAndItsCopies) {
  CVantorContentListCtrlData record(9);
  EXPECT_TRUE(record.m_sName.IsEmpty());
  EXPECT_TRUE(record.m_sFolder.IsEmpty());
  EXPECT_TRUE(record.m_sLibraryPath.IsEmpty());
  EXPECT_TRUE(record.m_sLibraryName.IsEmpty());
  EXPECT_EQ(record.m_nImageIndex, -1);
  EXPECT_EQ(record.m_nIndent, 1);
  record.SetNameFromPath(L"Desk");
  record.SetFolder(L"Office\\Lamps");
  record.SetLibraryPath(L"C:\\Lib\\Lights.llib");
  record.SetLibraryName(L"Lights");
  // Both numbers differ from the starting values -1 and 1 checked above, and the copy starts with
  // type 0, so a copy that skipped a field would fail below.
  record.m_nImageIndex = 20;
  record.m_nIndent = 3;
  CVantorContentListCtrlData copy(0);
  copy = record;
  const CVantorContentListCtrlData built(record);
  const CVantorContentListCtrlData* copies[] = {&copy, &built};
  for (const CVantorContentListCtrlData* r : copies) {
    EXPECT_EQ(r->m_nType, 9);
    EXPECT_EQ(r->m_sName.Str(), L"Desk");
    EXPECT_EQ(r->m_sFolder.Str(), L"Office\\Lamps");
    EXPECT_EQ(r->m_sLibraryPath.Str(), L"C:\\Lib\\Lights.llib");
    EXPECT_EQ(r->m_sLibraryName.Str(), L"Lights");
    EXPECT_EQ(r->m_nImageIndex, 20);
    EXPECT_EQ(r->m_nIndent, 3);
  }
  // The three strings hold text at this point, so the check shows that null clears a field instead
  // of leaving it as it was.
  record.SetFolder(nullptr);
  record.SetLibraryPath(nullptr);
  record.SetLibraryName(nullptr);
  EXPECT_TRUE(record.m_sFolder.IsEmpty() && record.m_sLibraryPath.IsEmpty() && record.m_sLibraryName.IsEmpty());
}

TEST(VantorContentListCtrlDataTest, SetNameFromPathKeepsTheLastPart) {
  struct Row {
    const wchar_t* text;
    const wchar_t* name;
  };
  const Row rows[] = {
      {L"Paint\\Red", L"Red"}, {L"Red", L"Red"},        {L"Paint\\", L""},       {nullptr, L""},
      {L"", L""},              {L"a\\b\\c", L"c"},      {L"\\Red", L"Red"},      {L"a b\\\"q\"", L"\"q\""},
  };
  for (const Row& r : rows) {
    CVantorContentListCtrlData record(3);
    // The name is filled first, so that the null, empty and "Paint\" rows must clear it and cannot
    // pass on a fresh record's empty name.
    record.SetNameFromPath(L"old");
    record.SetNameFromPath(r.text);
    EXPECT_EQ(record.m_sName.Str(), r.name) << (r.text ? r.text : L"(null)");
  }
}

TEST(VantorContentListCtrlDataTest, AClipRecordCarriesTheStringsAndCutsLongOnes) {
  CVantorContentListCtrlData item(3);
  item.SetNameFromPath(L"Red");
  item.SetFolder(L"Paint\\Gloss");
  item.SetLibraryPath(L"C:\\Lib\\Vantor Materials.mlib");
  item.SetLibraryName(L"Vantor Materials");
  item.m_nImageIndex = 30;
  item.m_nIndent = 4;
  CLibraryClipRecord clip;
  CLibraryClipRecord::Reset(kClipEmpty, clip);
  CLibraryClipRecord::FromListItem(7, clip, item);
  EXPECT_EQ(clip.listIndex, 7);
  EXPECT_EQ(clip.itemType, 3);
  EXPECT_EQ(clip.sourceWindow, 0u);
  EXPECT_EQ(clip.fromLibraryControl, 0);
  EXPECT_EQ(clip.treeItem, 0u);
  EXPECT_EQ(std::wstring(clip.Folder()), L"Paint\\Gloss");

  // The target starts with another type, image index and indent. FromClipData takes over the type
  // and the four strings, but the image index 2 and indent 5 stay, and the item's own 30 and 4 do
  // not arrive.
  CVantorContentListCtrlData back(18);
  back.m_nImageIndex = 2;
  back.m_nIndent = 5;
  back.FromClipData(clip);
  EXPECT_EQ(back.m_nType, 3);
  EXPECT_EQ(back.m_sName.Str(), L"Red");
  EXPECT_EQ(back.m_sFolder.Str(), L"Paint\\Gloss");
  EXPECT_EQ(back.m_sLibraryPath.Str(), L"C:\\Lib\\Vantor Materials.mlib");
  EXPECT_EQ(back.m_sLibraryName.Str(), L"Vantor Materials");
  EXPECT_EQ(back.m_nImageIndex, 2);
  EXPECT_EQ(back.m_nIndent, 5);

  // A name with a path keeps only its last part on the way back; an empty
  // string leaves its field all zero; too long a string is cut before the
  // field's last unit.
  CVantorContentListCtrlData longItem(9);
  // The name is set directly, without the path rule. Its 600 units are cut to 511, with the zero
  // in unit 511; the 300 units of the library path are cut to 259.
  longItem.m_sName = LX_wString(L'n', 600);
  longItem.SetFolder(LX_wString(L'f', 600));
  longItem.SetLibraryPath(LX_wString(L'p', 300));
  CLibraryClipRecord::Reset(kClipEmpty, clip);
  CLibraryClipRecord::FromListItem(-1, clip, longItem);
  EXPECT_EQ(clip.Name().GetLength(), 511);
  EXPECT_EQ(clip.name[511], 0);
  EXPECT_EQ(clip.Folder().GetLength(), 511);
  EXPECT_EQ(clip.LibraryPath().GetLength(), 259);
  // The whole field is read, not just its first unit, so text left over behind a terminator would
  // show.
  for (char16_t unit : clip.libraryName) EXPECT_EQ(unit, 0);

  CLibraryClipRecord::Reset(kClipEmpty, clip);
  CLibraryClipRecord::SetName(L"Paint\\Red", clip);
  clip.itemType = 3;
  back.FromClipData(clip);
  EXPECT_EQ(back.m_sName.Str(), L"Red");
}

}  // namespace
