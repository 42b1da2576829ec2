// CTreeCtrl and CListCtrl over the live tree and list views: item handles
// that die with their item, navigation, hit tests on fixed-height rows and
// the notifications a parent gets.
#include <afxcmn.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HeadlessTest.h"

namespace {

// A parent that writes down the tree and list notifications it gets and
// can refuse a change.
class CNotifiedParent : public CWnd {
 public:
  // One record serves both controls. Fields that a notification does not fill keep the neutral
  // values set in OnNotify, with item at -1.
  struct Note {
    UINT code;
    HTREEITEM oldItem;
    HTREEITEM newItem;
    LPARAM param;  // tree: the old item's (deletion) or the new item's; list: the item's
    int item;      // list
    // Filled for list notifications only, whereas newState is filled for both controls.
    UINT oldState;
    UINT newState;
    // Tree only: how the selection changed (TVC_) or what an expansion does (TVE_).
    UINT action;
  };
  std::vector<Note> notes;
  // While set, the parent vetoes tree selection changes and every list item change, not just
  // selections.
  bool refuseSelection = false;

  // Returns copies in order of arrival, so a result held by a test is not altered by later
  // notifications or by clearing notes.
  std::vector<Note> Of(UINT code) const {
    std::vector<Note> found;
    for (const Note& n : notes)
      if (n.code == code) found.push_back(n);
    return found;
  }

 protected:
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    Note note{header->code, nullptr, nullptr, 0, -1, 0, 0, 0};
    // Notification codes are unsigned and count down from the FIRST value, so a control's range
    // runs from FIRST - 99 to FIRST. The range decides which structure lParam may be cast to; for
    // a code outside both, only the code is kept.
    const bool tree = header->code <= TVN_FIRST && header->code > TVN_FIRST - 100;
    const bool list = header->code <= LVN_FIRST && header->code > LVN_FIRST - 100;
    if (tree) {
      const auto* n = reinterpret_cast<const NMTREEVIEW*>(lParam);
      note.oldItem = n->itemOld.hItem;
      note.newItem = n->itemNew.hItem;
      // A deletion has no new item, so its data travels in itemOld; the other tree notifications
      // are read from itemNew.
      note.param = header->code == TVN_DELETEITEM ? n->itemOld.lParam : n->itemNew.lParam;
      note.action = n->action;
      note.newState = n->itemNew.state;
    } else if (list) {
      const auto* n = reinterpret_cast<const NMLISTVIEW*>(lParam);
      note.item = n->iItem;
      note.param = n->lParam;
      note.oldState = n->uOldState;
      note.newState = n->uNewState;
    }
    // The note is stored before the answer is given, so refused changes are recorded as well.
    notes.push_back(note);
    *pResult = (header->code == TVN_SELCHANGING || header->code == LVN_ITEMCHANGING) && refuseSelection;
    // TRUE says that pResult holds the answer; a nonzero value there refuses the change.
    return TRUE;
  }
};

class MfcTreeListCtrl : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(parent_.CreateEx(0, nullptr, L"Parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr));
    // Five rows high.
    ASSERT_TRUE(tree_.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 5 * TREEVIEW_ITEM_HEIGHT), &parent_, 1));
    // The list sits to the right of the tree and is also exactly five rows high, which lets the
    // scrolling tests reckon in whole rows.
    ASSERT_TRUE(list_.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(200, 0, 400, 5 * LISTVIEW_ITEM_HEIGHT),
                             &parent_, 2));
  }
  // The tree and the list are children of the parent and go with its window.
  void TearDown() override {
    parent_.DestroyWindow();
    HeadlessTest::TearDown();
  }

  CNotifiedParent parent_;
  CTreeCtrl tree_;
  CListCtrl list_;
};

TEST_F(MfcTreeListCtrl, TreeItemsKeepTextImageDataAndOrder) {
  // The two numbers are the normal and the selected image, read back below through GetItemImage.
  HTREEITEM lib = tree_.InsertItem(L"Materials", 1, 2);
  HTREEITEM paint = tree_.InsertItem(L"Paint", lib);
  HTREEITEM wood = tree_.InsertItem(L"Wood", lib);
  // The children grow from Paint, Wood to Brick, Paint, Wood with TVI_FIRST, and then to Brick,
  // Paint, Metal, Wood, as Metal is put after Paint.
  HTREEITEM brick = tree_.InsertItem(L"Brick", lib, TVI_FIRST);
  HTREEITEM metal = tree_.InsertItem(L"Metal", lib, paint);
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(lib) >> 32, 0u) << "handles are 32-bit ids";
  EXPECT_EQ(tree_.GetCount(), 5u);
  EXPECT_EQ(tree_.GetRootItem(), lib);
  EXPECT_EQ(tree_.GetParentItem(paint), lib);
  EXPECT_EQ(tree_.GetParentItem(lib), nullptr);
  std::vector<std::wstring> children;
  for (HTREEITEM i = tree_.GetChildItem(lib); i != nullptr; i = tree_.GetNextSiblingItem(i))
    children.push_back(std::wstring(tree_.GetItemText(i)));
  EXPECT_EQ(children, (std::vector<std::wstring>{L"Brick", L"Paint", L"Metal", L"Wood"}));
  EXPECT_EQ(tree_.GetPrevSiblingItem(metal), paint);
  EXPECT_TRUE(tree_.ItemHasChildren(lib));
  EXPECT_FALSE(tree_.ItemHasChildren(wood));
  // The root is lib itself, which is not among its own children, so there is no place to insert
  // after and the result is null.
  EXPECT_EQ(tree_.InsertItem(L"Stray", lib, tree_.GetRootItem()), nullptr) << "insert after a non-child";

  EXPECT_TRUE(tree_.SetItemData(brick, 0xB1C));
  EXPECT_EQ(tree_.GetItemData(brick), 0xB1Cu);
  EXPECT_TRUE(tree_.SetItemText(brick, L"Clay brick"));
  EXPECT_EQ(tree_.GetItemText(brick), CString(L"Clay brick"));
  int image = 0;
  int selected = 0;
  EXPECT_TRUE(tree_.GetItemImage(lib, image, selected));
  EXPECT_EQ(image, 1);
  EXPECT_EQ(selected, 2);
  // The sort goes by the current texts: Clay brick, Metal, Paint, Wood. The handles stay valid, so
  // two steps on from brick is paint.
  ASSERT_TRUE(tree_.SortChildren(lib));
  EXPECT_EQ(tree_.GetChildItem(lib), brick);
  EXPECT_EQ(tree_.GetNextSiblingItem(tree_.GetNextSiblingItem(brick)), paint);
  // The length is well beyond a typical fixed buffer, so GetItemText has to return the whole text
  // however long it is.
  const std::wstring longName(700, L'x');
  EXPECT_TRUE(tree_.SetItemText(wood, longName.c_str()));
  EXPECT_EQ(std::wstring(tree_.GetItemText(wood)), longName);
}

// A deleted item's handle names nothing afterwards, nor does another tree's,
// and handles are not handed out again.
TEST_F(MfcTreeListCtrl, DeletedTreeItemsNameNothing) {
  CTreeCtrl other;
  ASSERT_TRUE(other.Create(WS_CHILD, CRect(0, 0, 10, 10), &parent_, 3));
  // This handle is live, but in the other tree, so tree_ must treat it like a deleted one.
  HTREEITEM foreign = other.InsertItem(L"Foreign");

  HTREEITEM folder = tree_.InsertItem(L"Folder");
  HTREEITEM child = tree_.InsertItem(L"Child", folder);
  tree_.SetItemData(folder, 7);
  tree_.SetItemData(child, 8);
  // Deleting the folder takes its child along, which leaves the tree empty.
  ASSERT_TRUE(tree_.DeleteItem(folder));
  EXPECT_EQ(tree_.GetCount(), 0u);
  // The parent heard of both, the child first, with their data.
  const auto deleted = parent_.Of(TVN_DELETEITEM);
  ASSERT_EQ(deleted.size(), 2u);
  EXPECT_EQ(deleted[0].oldItem, child);
  EXPECT_EQ(deleted[0].param, 8);
  EXPECT_EQ(deleted[1].oldItem, folder);

  // Inserted right after the deletion, when a reused handle would be most likely to turn up.
  HTREEITEM fresh = tree_.InsertItem(L"Fresh");
  EXPECT_NE(fresh, folder);
  EXPECT_NE(fresh, child);
  // Every call must fail quietly for such a handle: FALSE from the changes, and zero, null or an
  // empty text from the queries.
  for (HTREEITEM dead : {folder, child, foreign}) {
    SCOPED_TRACE(reinterpret_cast<ULONG_PTR>(dead));
    EXPECT_FALSE(tree_.SetItemData(dead, 1));
    EXPECT_EQ(tree_.GetItemData(dead), 0u);
    EXPECT_EQ(tree_.GetItemText(dead), CString());
    EXPECT_FALSE(tree_.SelectItem(dead));
    EXPECT_FALSE(tree_.DeleteItem(dead));
    EXPECT_FALSE(tree_.EnsureVisible(dead));
    EXPECT_EQ(tree_.GetChildItem(dead), nullptr);
    EXPECT_EQ(tree_.GetNextSiblingItem(dead), nullptr);
    EXPECT_EQ(tree_.InsertItem(L"Orphan", dead), nullptr);
    CRect rect;
    EXPECT_FALSE(tree_.GetItemRect(dead, &rect, FALSE));
  }
  // The failed calls left the other tree's item alone, and in tree_ only Fresh remains, with no
  // orphan added.
  EXPECT_EQ(other.GetItemText(foreign), CString(L"Foreign"));
  EXPECT_EQ(tree_.GetCount(), 1u);
}

TEST_F(MfcTreeListCtrl, TreeSelectionNotifiesTheParent) {
  // The three roots take rows 0, 1 and 2, which the click further down relies on.
  HTREEITEM a = tree_.InsertItem(L"A");
  HTREEITEM b = tree_.InsertItem(L"B");
  HTREEITEM c = tree_.InsertItem(L"C");
  // Set before the selection so that the notification has data to carry.
  tree_.SetItemData(b, 22);
  ASSERT_TRUE(tree_.SelectItem(b));
  EXPECT_EQ(tree_.GetSelectedItem(), b);
  EXPECT_TRUE(tree_.GetItemState(b, TVIS_SELECTED) & TVIS_SELECTED);
  auto changed = parent_.Of(TVN_SELCHANGED);
  ASSERT_EQ(changed.size(), 1u);
  // Nothing was selected before, so there is no old item to report.
  EXPECT_EQ(changed[0].oldItem, nullptr);
  EXPECT_EQ(changed[0].newItem, b);
  EXPECT_EQ(changed[0].param, 22);
  EXPECT_TRUE(changed[0].newState & TVIS_SELECTED);
  EXPECT_EQ(parent_.Of(TVN_SELCHANGING).size(), 1u);

  EXPECT_TRUE(tree_.SelectItem(b));  // already the caret: no news
  EXPECT_EQ(parent_.Of(TVN_SELCHANGED).size(), 1u);

  parent_.refuseSelection = true;
  // The parent's refusal makes the call return FALSE, and the selection stays where it was.
  EXPECT_FALSE(tree_.SelectItem(c));
  EXPECT_EQ(tree_.GetSelectedItem(), b);
  // Lifted again, or the click below would be refused too.
  parent_.refuseSelection = false;

  // A click selects by mouse.
  ::SendMessageW(tree_.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 2 * TREEVIEW_ITEM_HEIGHT + 3));
  // Row 2 reaches from 2 * h to 3 * h, with h the row height, so a click at 2 * h + 3 lands on C.
  EXPECT_EQ(tree_.GetSelectedItem(), c);
  EXPECT_EQ(parent_.Of(TVN_SELCHANGED).back().action, static_cast<UINT>(TVC_BYMOUSE));

  // Deleting the caret's item moves the caret to its neighbour and says so.
  ASSERT_TRUE(tree_.DeleteItem(c));
  // C was the last item and has no next sibling, so the selection falls back to the one before it.
  EXPECT_EQ(tree_.GetSelectedItem(), b);
  EXPECT_EQ(parent_.Of(TVN_SELCHANGED).back().oldItem, c);
  EXPECT_EQ(parent_.Of(TVN_SELCHANGED).back().newItem, b);
  ASSERT_TRUE(tree_.DeleteAllItems());
  EXPECT_EQ(tree_.GetSelectedItem(), nullptr);
  // With no item left to move to, the last notification names a null new item.
  EXPECT_EQ(parent_.Of(TVN_SELCHANGED).back().newItem, nullptr);
  (void)a;
}

// Rows are TREEVIEW_ITEM_HEIGHT high; a row's top border belongs to it, its
// bottom border to the next. Collapsed children have no row.
TEST_F(MfcTreeListCtrl, TreeHitTestsAtRowBorders) {
  const int h = TREEVIEW_ITEM_HEIGHT;
  HTREEITEM first = tree_.InsertItem(L"First");
  HTREEITEM inner = tree_.InsertItem(L"Inner", first);
  HTREEITEM second = tree_.InsertItem(L"Second");
  struct Case {
    int x, y;
    HTREEITEM item;
    UINT flags;
  };
  // Only two rows are in use while First is collapsed. At 2 * h the point is inside the control
  // but on no row (NOWHERE), while 5 * h is past its lower edge (BELOW). A point right of the
  // label still names the item.
  const Case collapsed[] = {
      {5, 0, first, TVHT_ONITEMLABEL},        {5, h - 1, first, TVHT_ONITEMLABEL},
      {5, h, second, TVHT_ONITEMLABEL},       {5, 2 * h, nullptr, TVHT_NOWHERE},
      {190, 5, first, TVHT_ONITEMRIGHT},      {5, -1, nullptr, TVHT_ABOVE},
      {5, 5 * h, nullptr, TVHT_BELOW},        {-1, 5, nullptr, TVHT_TOLEFT},
  };
  for (const Case& c : collapsed) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    UINT flags = 0;
    EXPECT_EQ(tree_.HitTest(CPoint(c.x, c.y), &flags), c.item);
    EXPECT_EQ(flags, c.flags);
  }
  CRect rect;
  EXPECT_FALSE(tree_.GetItemRect(inner, &rect, FALSE)) << "a collapsed child has no row";

  // The rows are now First, Inner, Second, which moves Second from row 1 to row 2.
  ASSERT_TRUE(tree_.Expand(first, TVE_EXPAND));
  UINT flags = 0;
  EXPECT_EQ(tree_.HitTest(CPoint(5, h), &flags), inner);
  EXPECT_EQ(flags, static_cast<UINT>(TVHT_ONITEMINDENT)) << "left of an indented label";
  // The label of a first-level child starts at TREEVIEW_INDENT, so one pixel further in hits the
  // label where x = 5 hit the indent.
  EXPECT_EQ(tree_.HitTest(CPoint(TREEVIEW_INDENT + 1, h), &flags), inner);
  EXPECT_EQ(flags, static_cast<UINT>(TVHT_ONITEMLABEL));
  ASSERT_TRUE(tree_.GetItemRect(second, &rect, FALSE));
  // FALSE asks for the whole row, 200 wide like the control; TRUE, used next, asks for the label
  // alone.
  EXPECT_EQ(rect, CRect(0, 2 * h, 200, 3 * h));
  ASSERT_TRUE(tree_.GetItemRect(inner, &rect, TRUE));
  EXPECT_EQ(rect.left, TREEVIEW_INDENT);
  EXPECT_GT(rect.right, rect.left);
}

TEST_F(MfcTreeListCtrl, EnsureVisibleExpandsAndScrollsJustEnough) {
  const int h = TREEVIEW_ITEM_HEIGHT;
  HTREEITEM folder = tree_.InsertItem(L"Folder");
  std::vector<HTREEITEM> items;
  // The children go into a folder that is still collapsed, so EnsureVisible has to open it before
  // it can scroll.
  for (int i = 0; i < 8; ++i) items.push_back(tree_.InsertItem(std::to_wstring(i).c_str(), folder));
  ASSERT_TRUE(tree_.EnsureVisible(items[6]));
  EXPECT_TRUE(tree_.GetItemState(folder, TVIS_EXPANDED) & TVIS_EXPANDED);
  // Rows: Folder, 0..7; five fit, so item 6 (row 7) is the last one shown.
  EXPECT_EQ(tree_.GetFirstVisibleItem(), items[2]);
  // Item 6 occupies the fifth visible row, which starts at 4 * h; the x lies just inside its
  // label.
  EXPECT_EQ(tree_.HitTest(CPoint(TREEVIEW_INDENT + 2, 4 * h)), items[6]);
  CRect rect;
  ASSERT_TRUE(tree_.GetItemRect(items[6], &rect, FALSE));
  EXPECT_EQ(rect.top, 4 * h);
  // Scrolling up stops as soon as the folder is in sight, which puts it in the top row.
  ASSERT_TRUE(tree_.EnsureVisible(folder));
  EXPECT_EQ(tree_.GetFirstVisibleItem(), folder);
  // Collapsing hides the children and moves a hidden caret to the folder.
  ASSERT_TRUE(tree_.SelectItem(items[3]));
  ASSERT_TRUE(tree_.Expand(folder, TVE_COLLAPSE));
  EXPECT_EQ(tree_.GetSelectedItem(), folder);
  // Only the folder's row is left, so the second row is empty.
  EXPECT_EQ(tree_.HitTest(CPoint(5, h)), nullptr);
}

TEST_F(MfcTreeListCtrl, ClosedAncestorsOpenWithTheirNotifications) {
  HTREEITEM stone = tree_.InsertItem(L"Stone");
  HTREEITEM marble = tree_.InsertItem(L"Marble", stone);
  HTREEITEM polished = tree_.InsertItem(L"Polished", marble);
  // Drops what the insertions may have caused, so that the counts below belong to the selection
  // alone.
  parent_.notes.clear();
  // Selecting a hidden item opens its closed ancestors, the outermost first: Stone, then Marble.
  // Each one is told before and after.
  ASSERT_TRUE(tree_.SelectItem(polished));
  const auto expanding = parent_.Of(TVN_ITEMEXPANDING);
  ASSERT_EQ(expanding.size(), 2u);
  EXPECT_EQ(expanding[0].newItem, stone);
  EXPECT_EQ(expanding[1].newItem, marble);
  EXPECT_EQ(expanding[0].action, static_cast<UINT>(TVE_EXPAND));
  EXPECT_EQ(parent_.Of(TVN_ITEMEXPANDED).size(), 2u);
  // Open already: nothing more to tell.
  parent_.notes.clear();
  ASSERT_TRUE(tree_.EnsureVisible(polished));
  EXPECT_TRUE(parent_.Of(TVN_ITEMEXPANDING).empty());
  ASSERT_TRUE(tree_.Expand(stone, TVE_COLLAPSE));
  // The notes were cleared and EnsureVisible added none of this kind, so the single entry comes
  // from the collapse.
  ASSERT_EQ(parent_.Of(TVN_ITEMEXPANDING).size(), 1u);
  EXPECT_EQ(parent_.Of(TVN_ITEMEXPANDING)[0].action, static_cast<UINT>(TVE_COLLAPSE));
}

TEST_F(MfcTreeListCtrl, ListItemsAndSelectionNotifications) {
  // The list grows to Red, then Red, Blue, then Green, Red, Blue. Index 99 is past the end and so
  // appends Last at 3.
  EXPECT_EQ(list_.InsertItem(0, L"Red"), 0);
  EXPECT_EQ(list_.InsertItem(1, L"Blue", 3), 1);
  EXPECT_EQ(list_.InsertItem(0, L"Green"), 0);
  EXPECT_EQ(list_.InsertItem(99, L"Last"), 3);
  EXPECT_EQ(list_.GetItemCount(), 4);
  EXPECT_EQ(list_.GetItemText(1, 0), CString(L"Red"));
  EXPECT_TRUE(list_.SetItemData(2, 0xB1));
  EXPECT_EQ(list_.GetItemData(2), 0xB1u);
  // An index out of range reads as 0, the same as an item without data.
  EXPECT_EQ(list_.GetItemData(9), 0u);
  EXPECT_TRUE(list_.SetItemText(2, 1, L"sub"));
  EXPECT_EQ(list_.GetItemText(2, 1), CString(L"sub"));
  LVFINDINFO find{};
  // LVFI_PARAM searches by item data instead of text; Blue at index 2 carries the value.
  find.flags = LVFI_PARAM;
  find.lParam = 0xB1;
  EXPECT_EQ(list_.FindItem(&find), 2);
  EXPECT_EQ(parent_.Of(LVN_ITEMCHANGED).size(), 0u) << "text and data change quietly";
  for (int i = 0; i < 4; ++i) list_.SetItemData(i, static_cast<DWORD_PTR>(10 - i));  // Green 10 ... Last 7
  // The comparison gets the items' data, not their indexes. Ascending from 7 to 10 the order is
  // Last, Blue, Red, Green, the reverse of before.
  ASSERT_TRUE(list_.SortItems([](LPARAM a, LPARAM b, LPARAM) { return a < b ? -1 : a > b ? 1 : 0; }, 0));
  EXPECT_EQ(list_.GetItemText(0, 0), CString(L"Last"));
  EXPECT_EQ(list_.GetItemText(3, 0), CString(L"Green"));
  // After the sort index 2 is Red. The notification checks and the deletion below recognise it by
  // this value.
  list_.SetItemData(2, 0xB1);

  EXPECT_EQ(list_.GetNextItem(-1, LVNI_SELECTED), -1);
  // The list was made without LVS_SINGLESEL, so the second selection adds to the first.
  ASSERT_TRUE(list_.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED));
  ASSERT_TRUE(list_.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED));
  EXPECT_EQ(list_.GetNextItem(-1, LVNI_SELECTED), 2);
  // The search begins after the given index; -1 begins at the first item.
  EXPECT_EQ(list_.GetNextItem(2, LVNI_SELECTED), 3);
  EXPECT_EQ(list_.GetSelectedCount(), 2u);
  std::vector<int> selected;
  // GetNextSelectedItem moves pos on by itself and makes it null after the last item, so the loop
  // has no step of its own.
  for (POSITION pos = list_.GetFirstSelectedItemPosition(); pos != nullptr;) selected.push_back(list_.GetNextSelectedItem(pos));
  EXPECT_EQ(selected, (std::vector<int>{2, 3}));
  const auto changed = parent_.Of(LVN_ITEMCHANGED);
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0].item, 2);
  EXPECT_EQ(changed[0].param, 0xB1);
  EXPECT_EQ(changed[0].oldState, 0u);
  EXPECT_EQ(changed[0].newState, static_cast<UINT>(LVIS_SELECTED));
  EXPECT_TRUE(list_.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED));
  EXPECT_EQ(parent_.Of(LVN_ITEMCHANGED).size(), 2u) << "no change, no news";

  parent_.refuseSelection = true;
  // The veto to LVN_ITEMCHANGING makes the call fail before any state changes.
  EXPECT_FALSE(list_.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED));
  EXPECT_EQ(list_.GetItemState(0, LVIS_SELECTED), 0u);
  parent_.refuseSelection = false;

  // A click selects the item under the mouse alone.
  ::SendMessageW(list_.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, LISTVIEW_ITEM_HEIGHT + 2));
  // The point is two pixels into row 1. Items 2 and 3, selected until now, lose their selection,
  // and the clicked one also gets the focus.
  EXPECT_EQ(list_.GetNextItem(-1, LVNI_SELECTED), 1);
  EXPECT_EQ(list_.GetSelectedCount(), 1u);
  EXPECT_EQ(list_.GetNextItem(-1, LVNI_FOCUSED), 1);

  // Deleting tells the parent with the item's data; a deleted index is gone.
  ASSERT_TRUE(list_.DeleteItem(2));
  EXPECT_EQ(parent_.Of(LVN_DELETEITEM).back().param, 0xB1);
  EXPECT_EQ(list_.GetItemCount(), 3);
  // Three items are left with indexes 0 to 2, so 3 no longer exists.
  EXPECT_FALSE(list_.DeleteItem(3));
  ASSERT_TRUE(list_.DeleteAllItems());
  EXPECT_EQ(list_.GetItemCount(), 0);
  // One deletion by index and three by DeleteAllItems; the refused one told the parent nothing.
  EXPECT_EQ(parent_.Of(LVN_DELETEITEM).size(), 4u);
}

// A sorted list or tree places each item after its equals, whatever the
// case of its letters; deleting them all tells the parent of each one once,
// in its place at the time, and a tree's children before their parent.
TEST_F(MfcTreeListCtrl, SortedItemsGoAfterTheirEqualsAndEachDeletionIsToldOnce) {
  // The data is the position in this array plus one: pear 1, Apple 2, banana 3, apple 4, Cherry 5,
  // BANANA 6.
  const wchar_t* names[] = {L"pear", L"Apple", L"banana", L"apple", L"Cherry", L"BANANA"};
  struct Case {
    DWORD style;
    // Equals keep the order of insertion both ways: Apple (2) comes before apple (4) even when
    // descending, so the second order is not the first one reversed.
    std::vector<LPARAM> order;  // the items' data, top to bottom
  } cases[] = {{LVS_SORTASCENDING, {2, 4, 3, 6, 5, 1}}, {LVS_SORTDESCENDING, {1, 5, 3, 6, 2, 4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    CListCtrl sorted;
    ASSERT_TRUE(sorted.Create(WS_CHILD | WS_VISIBLE | LVS_LIST | c.style, CRect(0, 200, 200, 300), &parent_, 5));
    // The sort style overrides the requested index 0, so the data must be set at the index
    // InsertItem returns.
    for (int i = 0; i < 6; ++i) sorted.SetItemData(sorted.InsertItem(0, names[i]), static_cast<DWORD_PTR>(i + 1));
    std::vector<LPARAM> order;
    for (int i = 0; i < sorted.GetItemCount(); ++i) order.push_back(static_cast<LPARAM>(sorted.GetItemData(i)));
    EXPECT_EQ(order, c.order);
    // Leaves only the coming deletions in the record; the parent is shared by both rounds.
    parent_.notes.clear();
    ASSERT_TRUE(sorted.DeleteAllItems());
    const auto deleted = parent_.Of(LVN_DELETEITEM);
    ASSERT_EQ(deleted.size(), 6u);
    for (size_t i = 0; i < deleted.size(); ++i) {
      // The parent hears of the items from top to bottom, each with the index it had in the full
      // list and its own data.
      EXPECT_EQ(deleted[i].item, static_cast<int>(i));
      EXPECT_EQ(deleted[i].param, c.order[i]);
    }
    EXPECT_EQ(sorted.GetItemCount(), 0);
    // The next round creates a control with the same parent and id, so this one is removed first.
    sorted.DestroyWindow();
  }

  HTREEITEM folder = tree_.InsertItem(L"Folder");
  tree_.SetItemData(folder, 99);
  // TVI_SORT places each child by text among its siblings, by the same rule as the ascending list.
  for (int i = 0; i < 6; ++i) tree_.SetItemData(tree_.InsertItem(names[i], folder, TVI_SORT), static_cast<DWORD_PTR>(i + 1));
  std::vector<LPARAM> order;
  for (HTREEITEM i = tree_.GetChildItem(folder); i != nullptr; i = tree_.GetNextSiblingItem(i))
    order.push_back(static_cast<LPARAM>(tree_.GetItemData(i)));
  EXPECT_EQ(order, cases[0].order);
  parent_.notes.clear();
  ASSERT_TRUE(tree_.DeleteItem(folder));
  std::vector<LPARAM> told;
  for (const auto& note : parent_.Of(TVN_DELETEITEM)) told.push_back(note.param);
  ASSERT_EQ(told.size(), 7u);
  // The folder comes last, after its six children.
  EXPECT_EQ(told.back(), 99);
  // The order among the children is left open, so they are sorted for the comparison while the
  // folder's entry at the end keeps its place.
  std::sort(told.begin(), told.end() - 1);
  EXPECT_EQ(told, (std::vector<LPARAM>{1, 2, 3, 4, 5, 6, 99}));
  EXPECT_EQ(tree_.GetCount(), 0u);
}

TEST_F(MfcTreeListCtrl, SingleSelectionListsKeepOneSelected) {
  CListCtrl single;
  ASSERT_TRUE(single.Create(WS_CHILD | WS_VISIBLE | LVS_SINGLESEL, CRect(0, 200, 200, 300), &parent_, 4));
  for (int i = 0; i < 3; ++i) single.InsertItem(i, std::to_wstring(i).c_str());
  single.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  // Nothing clears item 0 here; with LVS_SINGLESEL selecting item 2 has to do it.
  single.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(single.GetSelectedCount(), 1u);
  EXPECT_EQ(single.GetNextItem(-1, LVNI_SELECTED), 2);
}

TEST_F(MfcTreeListCtrl, ListHitTestsAtRowBordersAndAfterScrolling) {
  const int h = LISTVIEW_ITEM_HEIGHT;
  // Eight items in a list five rows high leave three out of sight.
  for (int i = 0; i < 8; ++i) list_.InsertItem(i, std::to_wstring(i).c_str());
  struct Case {
    int y;
    int item;
    UINT flags;
  };
  // 5 * h - 1 is the last pixel of the fifth row; one pixel further is outside the control and
  // counts as below it, although more items follow.
  const Case cases[] = {{0, 0, LVHT_ONITEMLABEL}, {h - 1, 0, LVHT_ONITEMLABEL}, {h, 1, LVHT_ONITEMLABEL},
                        {5 * h - 1, 4, LVHT_ONITEMLABEL}, {-1, -1, LVHT_ABOVE}, {5 * h, -1, LVHT_BELOW}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    UINT flags = 0;
    EXPECT_EQ(list_.HitTest(CPoint(5, c.y), &flags), c.item);
    EXPECT_EQ(flags, c.flags);
  }
  ASSERT_TRUE(list_.EnsureVisible(6, FALSE));
  // Item 6 is brought to the bottom of five rows, so the top one is 6 - 4 = 2.
  EXPECT_EQ(list_.GetTopIndex(), 2);
  // Hit tests and rectangles use client coordinates and follow the scrolling: the fifth visible
  // row is now item 2 + 4 = 6.
  EXPECT_EQ(list_.HitTest(CPoint(5, 4 * h)), 6);
  CRect rect;
  ASSERT_TRUE(list_.GetItemRect(6, &rect, LVIR_BOUNDS));
  EXPECT_EQ(rect, CRect(0, 4 * h, 200, 5 * h));
  ASSERT_TRUE(list_.EnsureVisible(3, FALSE));
  EXPECT_EQ(list_.GetTopIndex(), 2) << "already in sight";
  // Fewer items than rows: nothing below the last one.
  list_.DeleteAllItems();
  list_.InsertItem(0, L"only");
  UINT flags = 0;
  // The point is inside the control, hence NOWHERE and not BELOW.
  EXPECT_EQ(list_.HitTest(CPoint(5, h), &flags), -1);
  EXPECT_EQ(flags, static_cast<UINT>(LVHT_NOWHERE));
}

// A press on an item followed by a move of SM_CXDRAG pixels or more with
// the button down begins a drag of that item.
TEST_F(MfcTreeListCtrl, PressAndMoveBeginsADrag) {
  const int h = TREEVIEW_ITEM_HEIGHT;
  tree_.InsertItem(L"Stay");
  // Dragged takes row 1. The presses below use y = h + 2 for the list as well, where they must
  // also land on item 1.
  HTREEITEM dragged = tree_.InsertItem(L"Dragged");
  for (int i = 0; i < 3; ++i) list_.InsertItem(i, std::to_wstring(i).c_str());
  // The moves are measured by the system's drag threshold, so no pixel count is fixed here.
  const int step = GetSystemMetrics(SM_CXDRAG);
  struct Case {
    // Held by the base class so that the tree and the list can share one table.
    CWnd* control;
    UINT press;
    WPARAM keys;
    UINT code;
  };
  const Case cases[] = {{&tree_, WM_LBUTTONDOWN, MK_LBUTTON, TVN_BEGINDRAG},
                        {&tree_, WM_RBUTTONDOWN, MK_RBUTTON, TVN_BEGINRDRAG},
                        {&list_, WM_LBUTTONDOWN, MK_LBUTTON, LVN_BEGINDRAG}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Each round must start empty, because the notification is expected exactly once.
    parent_.notes.clear();
    const HWND hWnd = c.control->m_hWnd;
    ::SendMessageW(hWnd, c.press, c.keys, MAKELPARAM(3, h + 2));
    ::SendMessageW(hWnd, WM_MOUSEMOVE, c.keys, MAKELPARAM(3 + step - 1, h + 2));
    // The mouse has moved step - 1 pixels, one short of the threshold.
    EXPECT_TRUE(parent_.Of(c.code).empty()) << "not far enough yet";
    ::SendMessageW(hWnd, WM_MOUSEMOVE, c.keys, MAKELPARAM(3 + step, h + 2));
    ::SendMessageW(hWnd, WM_MOUSEMOVE, c.keys, MAKELPARAM(3 + 2 * step, h + 2));
    const auto begun = parent_.Of(c.code);
    // The move to 2 * step comes after the drag has begun and must not announce it again.
    ASSERT_EQ(begun.size(), 1u) << "once per press";
    // The tree names the dragged item by handle, the list by index.
    if (c.control == &tree_) {
      EXPECT_EQ(begun[0].newItem, dragged);
    } else {
      EXPECT_EQ(begun[0].item, 1);
    }
  }
  // A move without the button, or after it is released, begins nothing.
  parent_.notes.clear();
  ::SendMessageW(tree_.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 2));
  ::SendMessageW(tree_.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(3, 2));
  ::SendMessageW(tree_.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(3 + 2 * step, 2));
  // The last move claims MK_LBUTTON and goes far enough, yet the release has already ended the
  // press, so the key flag alone starts no drag.
  EXPECT_TRUE(parent_.Of(TVN_BEGINDRAG).empty());
}

}  // namespace
