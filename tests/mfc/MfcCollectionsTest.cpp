// The collections: positions that survive other elements' removal, maps in
// insertion order, arrays that grow where asked.
#include <afxtempl.h>
#include <afxwin.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks list, map and array classes by making small edits and comparing the contents, order and
// sizes that result. Positions and indices returned by one call are fed to later ones, so the
// edits in a test depend on their order. The list test keeps the position of "b" while its
// neighbours change, and the walks rely on the position becoming null after the last element.
TEST(MfcCollections, ListPositionsWalkInsertAndRemove) {
  CStringList list;
  const POSITION b = list.AddTail(L"b");
  list.AddHead(L"a");
  list.AddTail(L"d");
  list.InsertAfter(b, L"c");
  list.RemoveAt(list.Find(L"a"));
  std::vector<std::wstring> forward;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) forward.emplace_back(list.GetNext(pos).GetString());
  EXPECT_EQ(forward, (std::vector<std::wstring>{L"b", L"c", L"d"}));
  EXPECT_EQ(list.GetAt(b), CString(L"b"));
  // The list is now b, c, d, so index 2 is the tail and index 3 is past the end, which answers
  // null.
  EXPECT_EQ(list.FindIndex(2), list.GetTailPosition());
  EXPECT_EQ(list.FindIndex(3), nullptr);
  EXPECT_STREQ(list.RemoveTail(), L"d");
  EXPECT_EQ(list.GetCount(), 2);
}

TEST(MfcCollections, MapLooksUpReplacesAndEnumeratesInInsertionOrder) {
  CMap<CString, LPCTSTR, int, int> map;
  map[L"one"] = 1;
  map.SetAt(L"two", 2);
  map.SetAt(L"three", 3);
  // Setting an existing key replaces its value but keeps its place, so "one" still comes before
  // "three" in the walk below.
  map.SetAt(L"one", 10);
  EXPECT_TRUE(map.RemoveKey(L"two"));
  EXPECT_FALSE(map.RemoveKey(L"two"));
  int value = 0;
  EXPECT_TRUE(map.Lookup(L"one", value));
  EXPECT_EQ(value, 10);
  EXPECT_FALSE(map.Lookup(L"two", value));
  std::vector<std::wstring> keys;
  CString key;
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    map.GetNextAssoc(pos, key, value);
    keys.emplace_back(key.GetString());
  }
  EXPECT_EQ(keys, (std::vector<std::wstring>{L"one", L"three"}));

  CMapPtrToPtr pointers;
  int a = 0, b = 0;
  pointers.SetAt(&a, &b);
  void* found = nullptr;
  EXPECT_TRUE(pointers.Lookup(&a, found));
  EXPECT_EQ(found, &b);
  EXPECT_EQ(CMapStringToPtr().GetStartPosition(), nullptr);
}

TEST(MfcCollections, ArraysGrowInsertAndRemove) {
  CDWordArray numbers;
  // Growing an empty array to index 3 fills the gap with zeros: 0, 0, 0, 7.
  numbers.SetAtGrow(3, 7);
  EXPECT_EQ(numbers.GetSize(), 4);
  EXPECT_EQ(numbers[0], 0u);
  // Two fives go in at index 1, giving 0, 5, 5, 0, 0, 7. Removing the first element leaves 5, 5,
  // 0, 0, 7.
  numbers.InsertAt(1, 5, 2);
  numbers.RemoveAt(0);
  EXPECT_EQ(numbers.GetSize(), 5);
  EXPECT_EQ(numbers[0], 5u);
  EXPECT_EQ(numbers[4], 7u);
  CStringArray names;
  EXPECT_EQ(names.Add(L"x"), 0);
  EXPECT_EQ(names.Add(L"y"), 1);
  CStringArray more;
  more.Copy(names);
  // Append answers the index of the first element it added. Two names were there, so it answers 2
  // and the array becomes x, y, x, y.
  EXPECT_EQ(names.Append(more), 2);
  EXPECT_EQ(names.GetUpperBound(), 3);
  EXPECT_STREQ(names[3], L"y");
}

}  // namespace
