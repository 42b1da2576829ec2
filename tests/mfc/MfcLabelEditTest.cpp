// Label editing in CTreeCtrl and CListCtrl: the live "Edit" window over the
// label, TVN_/LVN_BEGINLABELEDIT that may refuse it, and the end of the
// edit (Enter, Escape, focus loss, the item going) that the parent answers.
#include <afxcmn.h>

#include <optional>
#include <string>
#include <vector>

#include "HeadlessTest.h"

namespace {

// A parent that answers label edits as told and writes down how each ended.
class CEditingParent : public CWnd {
 public:
  // One ended edit, as the end notification described it.
  struct End {
    bool tree;
    std::optional<std::wstring> text;  // nullopt: a null pszText (cancelled)
    // Comes from the item in the notification. SetUp gives the tree item 77 and the list row 88,
    // so a wrong item shows here.
    LPARAM param;
  };
  std::vector<End> ends;
  int begins = 0;
  // Goes out as the result of the begin notification, where a nonzero value refuses the edit.
  bool refuseBegin = false;
  // Result of the end notification. TRUE lets the control take the new text, FALSE keeps the old
  // label.
  BOOL acceptEnd = TRUE;
  HWND editorAtBegin = nullptr;

 protected:
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override {
    // Every notification starts with an NMHDR, so the code is read through it first. The larger
    // structure is cast to only once the code says which one it is.
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    *pResult = 0;
    if (header->code == TVN_BEGINLABELEDIT || header->code == LVN_BEGINLABELEDIT) {
      ++begins;
      // The control is asked while it still waits for the answer, so this records whether the
      // editor already exists at that point.
      editorAtBegin = reinterpret_cast<HWND>(::SendMessageW(
          header->hwndFrom, header->code == TVN_BEGINLABELEDIT ? TVM_GETEDITCONTROL : LVM_GETEDITCONTROL, 0, 0));
      *pResult = refuseBegin;
    } else if (header->code == TVN_ENDLABELEDIT) {
      const auto* info = reinterpret_cast<const NMTVDISPINFO*>(lParam);
      // The text is copied, so the entry does not depend on the control's buffer after the
      // notification returns. The null test comes first because a wstring cannot be built from a
      // null pointer.
      ends.push_back({true, info->item.pszText ? std::optional<std::wstring>(info->item.pszText) : std::nullopt,
                      info->item.lParam});
      *pResult = acceptEnd;
    } else if (header->code == LVN_ENDLABELEDIT) {
      const auto* info = reinterpret_cast<const NMLVDISPINFO*>(lParam);
      ends.push_back({false, info->item.pszText ? std::optional<std::wstring>(info->item.pszText) : std::nullopt,
                      info->item.lParam});
      *pResult = acceptEnd;
    }
    // TRUE marks the notification as handled, so *pResult becomes the answer. Codes not named
    // above answer 0.
    return TRUE;
  }
};

class MfcLabelEdit : public HeadlessTest {
 protected:
  // The parent is created first because the three children need its window. The edit styles on the
  // tree and the list are what permit label editing.
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(parent_.CreateEx(0, nullptr, L"Parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(tree_.Create(WS_CHILD | WS_VISIBLE | TVS_EDITLABELS, CRect(0, 0, 200, 200), &parent_, 1));
    ASSERT_TRUE(list_.Create(WS_CHILD | WS_VISIBLE | LVS_LIST | LVS_EDITLABELS, CRect(200, 0, 400, 200), &parent_, 2));
    // A sibling that can take the focus away from an open editor.
    ASSERT_TRUE(other_.Create(L"Edit", L"", WS_CHILD | WS_VISIBLE, CRect(0, 250, 100, 270), &parent_, 3));
    lib_ = tree_.InsertItem(L"Stone");
    // A child of lib_, so deleting lib_ takes the edited item with it.
    marble_ = tree_.InsertItem(L"Marble", lib_);
    tree_.SetItemData(marble_, 77);
    list_.InsertItem(0, L"Red");
    // The edited row has a row above it, so a mix-up with row 0 would show.
    list_.InsertItem(1, L"Blue");
    list_.SetItemData(1, 88);
  }
  // Destroying the parent destroys its children too, while the member objects and the headless
  // set-up still exist.
  void TearDown() override {
    parent_.DestroyWindow();
    HeadlessTest::TearDown();
  }

  // Opens the editor on the tree's "Marble" or the list's "Blue".
  CEdit* Open(bool tree) { return tree ? tree_.EditLabel(marble_) : list_.EditLabel(1); }
  // Null while no edit is open.
  CEdit* Editor(bool tree) const { return tree ? tree_.GetEditControl() : list_.GetEditControl(); }
  // Reads the label from the control, not from the editor, so it shows what was really kept.
  std::wstring Label(bool tree) const {
    return std::wstring(tree ? tree_.GetItemText(marble_) : list_.GetItemText(1, 0));
  }
  // Selects everything first, so the first character replaces the old label instead of being added
  // to it.
  static void Type(HWND editor, const std::wstring& text) {
    ::SendMessageW(editor, EM_SETSEL, 0, -1);
    for (wchar_t ch : text) ::SendMessageW(editor, WM_CHAR, ch, 1);
  }

  CEditingParent parent_;
  CTreeCtrl tree_;
  CListCtrl list_;
  CWnd other_;
  HTREEITEM lib_ = nullptr;
  HTREEITEM marble_ = nullptr;
};

TEST_F(MfcLabelEdit, TheEditorIsALiveEditOverTheLabelWithTheFocus) {
  for (bool tree : {true, false}) {
    SCOPED_TRACE(tree ? "tree" : "list");
    CEdit* editor = Open(tree);
    ASSERT_NE(editor, nullptr);
    // The raw handle is kept because the window is checked again after Escape, when the editor
    // object must no longer be used.
    const HWND hEditor = editor->GetSafeHwnd();
    EXPECT_EQ(TextOf(hEditor), tree ? L"Marble" : L"Blue");
    wchar_t cls[32] = {};
    ::GetClassNameW(hEditor, cls, 32);
    EXPECT_STREQ(cls, L"Edit");
    EXPECT_EQ(::GetParent(hEditor), tree ? tree_.GetSafeHwnd() : list_.GetSafeHwnd());
    EXPECT_TRUE(::IsWindowVisible(hEditor));
    EXPECT_EQ(::GetFocus(), hEditor);
    EXPECT_EQ(parent_.editorAtBegin, hEditor) << "the parent sees the editor while it answers the begin";
    EXPECT_EQ(Editor(tree)->GetSafeHwnd(), hEditor);
    RECT label{};
    // TRUE asks for the rectangle of the text alone, not the whole line; LVIR_LABEL does the same
    // for the list.
    if (tree) tree_.GetItemRect(marble_, &label, TRUE);
    else list_.GetItemRect(1, &label, LVIR_LABEL);
    CRect placed;
    ::GetWindowRect(hEditor, &placed);
    CRect view;
    ::GetWindowRect(tree ? tree_.GetSafeHwnd() : list_.GetSafeHwnd(), &view);
    // GetWindowRect answers in screen coordinates and the label rectangle is in the view's client
    // coordinates. Subtracting the view's corner makes them comparable, as the views are created
    // without a border.
    EXPECT_EQ(placed.left - view.left, label.left);
    EXPECT_EQ(placed.top - view.top, label.top);
    // Enter in a dialog goes to the editor, not to the dialog's OK.
    EXPECT_TRUE(::SendMessageW(hEditor, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
    ::SendMessageW(hEditor, WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_FALSE(::IsWindow(hEditor));
    EXPECT_EQ(Editor(tree), nullptr);
  }
}

// How an edit ends, what the parent answers, and what the item's label is
// afterwards.
TEST_F(MfcLabelEdit, TheEndOfAnEditTellsTheParentWhichDecides) {
  // The trace prints these as numbers, so "tree 2" means the focus loss in the tree.
  enum class How { Enter, Escape, FocusLoss, EndNowCancel, Destroyed };
  struct Case {
    How how;
    BOOL accept;
    bool nullText;
    bool renamed;
  };
  // A refused Enter still hands over the text but leaves the label alone. Escape and the
  // cancelling call hand over null, so the label stays even though the parent accepts. Losing the
  // focus or the editor window counts as a commit.
  const Case cases[] = {
      {How::Enter, TRUE, false, true},         {How::Enter, FALSE, false, false},
      {How::Escape, TRUE, true, false},        {How::FocusLoss, TRUE, false, true},
      {How::EndNowCancel, TRUE, true, false},  {How::Destroyed, TRUE, false, true},
  };
  for (bool tree : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(tree ? "tree " : "list ") + std::to_string(static_cast<int>(c.how)) + " accept " +
                   std::to_string(c.accept));
      const std::wstring before = Label(tree);
      parent_.ends.clear();
      parent_.acceptEnd = c.accept;
      CEdit* editor = Open(tree);
      ASSERT_NE(editor, nullptr);
      const HWND hEditor = editor->GetSafeHwnd();
      // Typed in every case, so the cancelled ones show that a changed text is really dropped.
      Type(hEditor, L"Rust");
      switch (c.how) {
        case How::Enter: ::SendMessageW(hEditor, WM_KEYDOWN, VK_RETURN, 1); break;
        case How::Escape: ::SendMessageW(hEditor, WM_KEYDOWN, VK_ESCAPE, 1); break;
        case How::FocusLoss: other_.SetFocus(); break;
        case How::EndNowCancel:
          // TRUE means cancel; the list has a separate call for it.
          if (tree) tree_.EndEditLabelNow(TRUE);
          else list_.CancelEditLabel();
          break;
        case How::Destroyed: ::DestroyWindow(hEditor); break;
      }
      // Exactly one end per edit. Closing the editor can also take its focus and destroy its
      // window, and neither may report a second end.
      ASSERT_EQ(parent_.ends.size(), 1u);
      EXPECT_EQ(parent_.ends[0].tree, tree);
      EXPECT_EQ(parent_.ends[0].param, tree ? 77 : 88);
      EXPECT_EQ(parent_.ends[0].text.has_value(), !c.nullText);
      if (!c.nullText) EXPECT_EQ(*parent_.ends[0].text, L"Rust");
      EXPECT_EQ(Label(tree), c.renamed ? std::wstring(L"Rust") : before);
      EXPECT_FALSE(::IsWindow(hEditor));
      EXPECT_EQ(Editor(tree), nullptr);
      // Puts the first label back, as a renamed item would otherwise carry "Rust" into the next
      // case.
      if (tree) tree_.SetItemText(marble_, L"Marble");
      else list_.SetItemText(1, 0, L"Blue");
    }
  }
}

TEST_F(MfcLabelEdit, ARefusedBeginOpensNoEditor) {
  parent_.refuseBegin = true;
  for (bool tree : {true, false}) {
    EXPECT_EQ(Open(tree), nullptr);
    EXPECT_EQ(Editor(tree), nullptr);
  }
  // One begin from the tree and one from the list: the parent was asked both times.
  EXPECT_EQ(parent_.begins, 2);
  EXPECT_TRUE(parent_.ends.empty());
  // Looks at the child windows themselves, so an editor left behind but no longer reported would
  // be found.
  EXPECT_EQ(tree_.GetWindow(GW_CHILD), nullptr);
  EXPECT_EQ(list_.GetWindow(GW_CHILD), nullptr);
}

TEST_F(MfcLabelEdit, AnItemThatGoesCancelsItsEdit) {
  ASSERT_NE(tree_.EditLabel(marble_), nullptr);
  // The edited item goes as a child of the deleted one, and the parent is still told, with a null
  // text.
  tree_.DeleteItem(lib_);
  ASSERT_EQ(parent_.ends.size(), 1u);
  EXPECT_FALSE(parent_.ends[0].text.has_value());
  EXPECT_EQ(tree_.GetEditControl(), nullptr);

  // A row inserted above the edited one moves it; the edit follows the row.
  ASSERT_NE(list_.EditLabel(1), nullptr);
  // "Red" moves from row 0 to 1 and the edited "Blue" from 1 to 2, so Enter has to rename row 2.
  list_.InsertItem(0, L"Amber");
  Type(list_.GetEditControl()->GetSafeHwnd(), L"Navy");
  ::SendMessageW(list_.GetEditControl()->GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_EQ(list_.GetItemText(2, 0), CString(L"Navy"));
  EXPECT_EQ(list_.GetItemText(1, 0), CString(L"Red"));
  ASSERT_NE(list_.EditLabel(2), nullptr);
  list_.DeleteAllItems();
  // The last entry is the one for this edit; the tree's cancel and the "Navy" commit come before
  // it.
  EXPECT_FALSE(parent_.ends.back().text.has_value());
  EXPECT_EQ(list_.GetEditControl(), nullptr);
}

TEST_F(MfcLabelEdit, OpeningASecondEditEndsTheFirst) {
  ASSERT_NE(tree_.EditLabel(marble_), nullptr);
  // No Enter follows: opening the next edit has to commit this text, not drop it.
  Type(tree_.GetEditControl()->GetSafeHwnd(), L"Granite");
  ASSERT_NE(tree_.EditLabel(lib_), nullptr);
  ASSERT_EQ(parent_.ends.size(), 1u);
  EXPECT_EQ(tree_.GetItemText(marble_), CString(L"Granite"));
  // "Stone" has 5 characters and "Granite" 7, so the open editor belongs to the second item.
  EXPECT_EQ(tree_.GetEditControl()->GetWindowTextLength(), 5);
}

}  // namespace
