// Lists whose parts are drawn or told by their owner: a list view whose
// texts the control asks for (LPSTR_TEXTCALLBACK, LVN_GETDISPINFO reflected
// to the CListCtrl), its extended styles and Arrange, and an owner-drawn
// combo box whose selection field the parent has the CComboBox draw, with
// its selection change reflected; and an owner-drawn list box without texts
// whose items are their data, drawn and measured by the CListBox.
#include <afxcmn.h>
#include <afxwin.h>
#include <win32/gdi_text.h>

#include <string>
#include <vector>

#include "HeadlessTest.h"

namespace {

// Texts made from the item data, asked for every time.
class CCallbackList : public CListCtrl {
 public:
  // Counts the requests, so that a test can tell a fresh request from a remembered text.
  int asked = 0;

 protected:
  // The control fills in the item data and the column, and the handler writes the text into the
  // control's buffer. Item data 7 in column 1 gives "item 7.1".
  afx_msg void OnGetDispInfo(NMHDR* notification, LRESULT* result) {
    ++asked;
    auto* info = reinterpret_cast<NMLVDISPINFO*>(notification);
    const std::wstring text = L"item " + std::to_wstring(info->item.lParam) + L"." +
                              std::to_wstring(info->item.iSubItem);
    // wcsncpy writes no terminator when it cuts the text, so the last place is kept free here and
    // set to zero on the next line. With room for five characters, "item 7.0" becomes "item".
    wcsncpy(info->item.pszText, text.c_str(), static_cast<size_t>(info->item.cchTextMax) - 1);
    info->item.pszText[info->item.cchTextMax - 1] = 0;
    *result = 0;
  }
  DECLARE_MESSAGE_MAP()
};

// The parent is a plain CWnd without a handler for this notification, so it is reflected to the
// list, where this entry catches it.
BEGIN_MESSAGE_MAP(CCallbackList, CListCtrl)
  ON_NOTIFY_REFLECT(LVN_GETDISPINFO, &CCallbackList::OnGetDispInfo)
END_MESSAGE_MAP()

class CDrawnCombo : public CComboBox {
 public:
  // Holds copies, since the structure passed in lasts only for the call. The hDC in a copy must
  // not be used later; the tests read the other fields.
  std::vector<DRAWITEMSTRUCT> drawn;
  int changes = 0;

  void DrawItem(LPDRAWITEMSTRUCT draw) override {
    drawn.push_back(*draw);
    // Without a selection the itemID is -1 in an unsigned field. The cast makes it negative again,
    // and no text is fetched for an item that does not exist.
    if (static_cast<int>(draw->itemID) >= 0) {
      CString text;
      GetLBText(static_cast<int>(draw->itemID), text);
      ::TextOutW(draw->hDC, draw->rcItem.left, draw->rcItem.top, text, text.GetLength());
    }
  }

 protected:
  afx_msg void OnSelChange() { ++changes; }
  DECLARE_MESSAGE_MAP()
};

// CBN_SELCHANGE goes to the parent as a command and comes back to the combo through this entry.
BEGIN_MESSAGE_MAP(CDrawnCombo, CComboBox)
  ON_CONTROL_REFLECT(CBN_SELCHANGE, &CDrawnCombo::OnSelChange)
END_MESSAGE_MAP()

// Items are their data; each is drawn as a filled row.
class CDataList : public CListBox {
 public:
  std::vector<DRAWITEMSTRUCT> drawn;
  int measured = 0;

  void DrawItem(LPDRAWITEMSTRUCT draw) override {
    drawn.push_back(*draw);
    // FillRect takes a system colour index plus one in place of a brush. The added one keeps index
    // 0 from looking like a null handle.
    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    ::FillRect(draw->hDC, &draw->rcItem,
               reinterpret_cast<HBRUSH>(static_cast<INT_PTR>((selected ? COLOR_HIGHLIGHT : COLOR_WINDOW) + 1)));
  }
  // Twenty pixels per row puts item 0 at 0 to 20 and item 1 at 20 to 40, which the rectangle and
  // pixel checks rely on.
  void MeasureItem(LPMEASUREITEMSTRUCT measure) override {
    ++measured;
    measure->itemHeight = 20;
  }
};

class MfcOwnerDrawnLists : public HeadlessTest {
 protected:
  // The base is set up first and torn down last, so the parent window exists only inside the
  // base's set-up. The parent is visible because its children would otherwise not be painted.
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(parent_.CreateEx(0, nullptr, L"Parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr));
  }
  void TearDown() override {
    parent_.DestroyWindow();
    HeadlessTest::TearDown();
  }
  CWnd parent_;
};

TEST_F(MfcOwnerDrawnLists, CallbackTextsAreAskedOfTheOwnerEachTime) {
  CCallbackList list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent_, 1));
  list.InsertColumn(0, L"Name");
  list.InsertColumn(1, L"Path");
  LVITEM item{};
  // LVIF_PARAM must be in the mask, or the 7 would be ignored and the texts would not start with
  // "item 7".
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.pszText = LPSTR_TEXTCALLBACK;
  item.lParam = 7;
  ASSERT_EQ(list.InsertItem(&item), 0);
  // The callback is set for each column separately; the insertion above covered column 0 only.
  list.SetItemText(0, 1, LPSTR_TEXTCALLBACK);
  EXPECT_EQ(std::wstring(list.GetItemText(0, 0)), L"item 7.0");
  EXPECT_EQ(std::wstring(list.GetItemText(0, 1)), L"item 7.1");
  wchar_t small[5] = {};
  // Five places hold four characters and the terminator, and the returned length leaves the
  // terminator out.
  EXPECT_EQ(list.GetItemText(0, 0, small, 5), 4);
  EXPECT_EQ(std::wstring(small), L"item");
  // No text is stored for column 0, so the search has to ask for it before it can compare.
  LVFINDINFO find{LVFI_STRING, L"item 7.0", 0, {}, 0};
  EXPECT_EQ(list.FindItem(&find), 0);
  // A plain text set over the callback stays.
  list.SetItemText(0, 1, L"fixed");
  EXPECT_EQ(std::wstring(list.GetItemText(0, 1)), L"fixed");
  // The reads above have already asked, so only a rise from this value shows that painting asks as
  // well.
  const int asked = list.asked;
  // Emptied just before the repaint, so a match in the log must come from it.
  win32::ResetDrawnTextLog();
  list.Invalidate();
  list.UpdateWindow();
  EXPECT_GT(list.asked, asked);
  bool painted = false;
  for (const win32::DrawnText& text : win32::DrawnTextLog()) painted = painted || text.text == L"item 7.0";
  EXPECT_TRUE(painted);
  // The label editor starts from the asked text.
  CEdit* editor = list.EditLabel(0);
  ASSERT_NE(editor, nullptr);
  CString edited;
  editor->GetWindowText(edited);
  EXPECT_EQ(std::wstring(edited), L"item 7.0");
  list.CancelEditLabel();

  EXPECT_EQ(list.GetExtendedStyle(), 0u);
  // SetExtendedStyle returns the style from before the call, here still 0.
  EXPECT_EQ(list.SetExtendedStyle(LVS_EX_BORDERSELECT | LVS_EX_UNDERLINEHOT), 0u);
  EXPECT_EQ(list.GetExtendedStyle(), static_cast<DWORD>(LVS_EX_BORDERSELECT | LVS_EX_UNDERLINEHOT));
  // The message takes a mask in wParam and the new bits in lParam. Only the masked bit changes:
  // border select is cleared, underline hot stays, and the answer is again the earlier style.
  EXPECT_EQ(list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_BORDERSELECT, 0),
            static_cast<LRESULT>(LVS_EX_BORDERSELECT | LVS_EX_UNDERLINEHOT));
  EXPECT_EQ(list.GetExtendedStyle(), static_cast<DWORD>(LVS_EX_UNDERLINEHOT));
  EXPECT_TRUE(list.Arrange(LVA_DEFAULT));
  list.DestroyWindow();
}

TEST_F(MfcOwnerDrawnLists, AnOwnerDrawnComboDrawsItsSelectionFieldThroughItsObject) {
  CDrawnCombo combo;
  // CBS_HASSTRINGS makes the combo keep its texts although it is owner-drawn; DrawItem needs that
  // for GetLBText.
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                           CRect(0, 0, 200, 150), &parent_, 2));
  combo.AddString(L"Root");
  combo.AddString(L"Paints");
  combo.SetItemData(1, 41);
  combo.Invalidate();
  combo.UpdateWindow();
  ASSERT_FALSE(combo.drawn.empty());
  // Nothing is selected yet, but the selection field is still drawn, with itemID -1 and the state
  // bit that marks the field and not a list row.
  EXPECT_EQ(static_cast<int>(combo.drawn.back().itemID), -1);
  EXPECT_NE(combo.drawn.back().itemState & ODS_COMBOBOXEDIT, 0u);

  combo.SetCurSel(1);
  // Cleared after SetCurSel, so that drawing caused by the selection itself is not counted below.
  combo.drawn.clear();
  win32::ResetDrawnTextLog();
  combo.Invalidate();
  combo.UpdateWindow();
  // The list is closed, so one draw is expected: the selection field with item 1.
  ASSERT_EQ(combo.drawn.size(), 1u);
  EXPECT_EQ(combo.drawn[0].itemID, 1u);
  EXPECT_EQ(combo.drawn[0].itemData, 41u);
  EXPECT_EQ(combo.drawn[0].CtlType, static_cast<UINT>(ODT_COMBOBOX));
  EXPECT_EQ(combo.drawn[0].hwndItem, combo.m_hWnd);
  bool painted = false;
  for (const win32::DrawnText& text : win32::DrawnTextLog()) painted = painted || text.text == L"Paints";
  EXPECT_TRUE(painted);

  combo.EnableWindow(FALSE);
  combo.drawn.clear();
  combo.Invalidate();
  combo.UpdateWindow();
  ASSERT_EQ(combo.drawn.size(), 1u);
  EXPECT_NE(combo.drawn[0].itemState & ODS_DISABLED, 0u);
  // Enabled again before the key, which a disabled control would not get from a user.
  combo.EnableWindow(TRUE);

  // The user's choice reaches the combo's own handler.
  combo.SendMessage(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(combo.GetCurSel(), 0);
  // One change and not two: SetCurSel(1) above sent no notification, as a selection made by the
  // program does not.
  EXPECT_EQ(combo.changes, 1);
  combo.DestroyWindow();
}

TEST_F(MfcOwnerDrawnLists, AnOwnerDrawnListWithoutTextsDrawsItsItemsThroughItsObject) {
  // Without LBS_HASSTRINGS the list keeps the pointer given as text as the item's data and does
  // not read it as a string.
  CDataList list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                          CRect(0, 0, 200, 100), &parent_, 3));
  // The fixed height is asked once, of the list's own object.
  EXPECT_EQ(list.measured, 1);
  EXPECT_EQ(list.GetItemHeight(0), 20);
  // Only the addresses of these two matter; they serve as distinct item data and are compared as
  // pointers.
  int first = 1, second = 2;
  EXPECT_EQ(list.AddString(reinterpret_cast<LPCTSTR>(&first)), 0);
  EXPECT_EQ(list.InsertString(1, reinterpret_cast<LPCTSTR>(&second)), 1);
  EXPECT_EQ(list.GetItemDataPtr(0), &first);
  EXPECT_EQ(list.GetItemDataPtr(1), &second);
  // Found by data, not by text.
  EXPECT_EQ(list.FindStringExact(-1, reinterpret_cast<LPCTSTR>(&second)), 1);

  // The focus must be in the list before the repaint, or item 1 would be drawn selected but
  // without ODS_FOCUS.
  list.SetFocus();
  list.SetCurSel(1);
  list.drawn.clear();
  list.Invalidate();
  list.UpdateWindow();
  // Both rows take 40 of the 100 pixels, so both are visible and are drawn in order.
  ASSERT_EQ(list.drawn.size(), 2u);
  EXPECT_EQ(list.drawn[0].itemData, reinterpret_cast<ULONG_PTR>(&first));
  EXPECT_EQ(list.drawn[0].itemState & (ODS_SELECTED | ODS_FOCUS), 0u);
  EXPECT_EQ(list.drawn[1].itemData, reinterpret_cast<ULONG_PTR>(&second));
  EXPECT_EQ(list.drawn[1].itemState & (ODS_SELECTED | ODS_FOCUS), static_cast<UINT>(ODS_SELECTED | ODS_FOCUS));
  EXPECT_EQ(list.drawn[1].CtlType, static_cast<UINT>(ODT_LISTBOX));
  EXPECT_EQ(list.drawn[1].rcItem.top, 20);
  EXPECT_EQ(list.drawn[1].rcItem.bottom, 40);
  // What DrawItem drew is in the list's window.
  HDC dc = ::GetDC(list.m_hWnd);
  // y 30 lies in the selected second row and y 10 in the first; x 100 is the middle of the 200
  // pixel width.
  EXPECT_EQ(::GetPixel(dc, 100, 30), ::GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(::GetPixel(dc, 100, 10), ::GetSysColor(COLOR_WINDOW));
  ::ReleaseDC(list.m_hWnd, dc);

  // Without the focus no item shows it.
  parent_.SetFocus();
  list.drawn.clear();
  // Nothing is invalidated by the test here: losing the focus must itself have marked the rows for
  // painting, or the log would stay empty.
  list.UpdateWindow();
  ASSERT_EQ(list.drawn.size(), 2u);
  EXPECT_EQ(list.drawn[1].itemState & ODS_FOCUS, 0u);
  list.DestroyWindow();
}

}  // namespace
