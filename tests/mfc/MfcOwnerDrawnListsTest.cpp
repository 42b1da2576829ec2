// Lists whose parts are drawn or told by their owner: a list view whose
// texts the control asks for (LPSTR_TEXTCALLBACK, LVN_GETDISPINFO reflected
// to the CListCtrl), its extended styles and Arrange, and an owner-drawn
// combo box whose selection field the parent has the CComboBox draw, with
// its selection change reflected.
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
  int asked = 0;

 protected:
  afx_msg void OnGetDispInfo(NMHDR* notification, LRESULT* result) {
    ++asked;
    auto* info = reinterpret_cast<NMLVDISPINFO*>(notification);
    const std::wstring text = L"item " + std::to_wstring(info->item.lParam) + L"." +
                              std::to_wstring(info->item.iSubItem);
    wcsncpy(info->item.pszText, text.c_str(), static_cast<size_t>(info->item.cchTextMax) - 1);
    info->item.pszText[info->item.cchTextMax - 1] = 0;
    *result = 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCallbackList, CListCtrl)
  ON_NOTIFY_REFLECT(LVN_GETDISPINFO, &CCallbackList::OnGetDispInfo)
END_MESSAGE_MAP()

class CDrawnCombo : public CComboBox {
 public:
  std::vector<DRAWITEMSTRUCT> drawn;
  int changes = 0;

  void DrawItem(LPDRAWITEMSTRUCT draw) override {
    drawn.push_back(*draw);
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

BEGIN_MESSAGE_MAP(CDrawnCombo, CComboBox)
  ON_CONTROL_REFLECT(CBN_SELCHANGE, &CDrawnCombo::OnSelChange)
END_MESSAGE_MAP()

class MfcOwnerDrawnLists : public HeadlessTest {
 protected:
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
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.pszText = LPSTR_TEXTCALLBACK;
  item.lParam = 7;
  ASSERT_EQ(list.InsertItem(&item), 0);
  list.SetItemText(0, 1, LPSTR_TEXTCALLBACK);
  EXPECT_EQ(std::wstring(list.GetItemText(0, 0)), L"item 7.0");
  EXPECT_EQ(std::wstring(list.GetItemText(0, 1)), L"item 7.1");
  wchar_t small[5] = {};
  EXPECT_EQ(list.GetItemText(0, 0, small, 5), 4);
  EXPECT_EQ(std::wstring(small), L"item");
  LVFINDINFO find{LVFI_STRING, L"item 7.0", 0, {}, 0};
  EXPECT_EQ(list.FindItem(&find), 0);
  // A plain text set over the callback stays.
  list.SetItemText(0, 1, L"fixed");
  EXPECT_EQ(std::wstring(list.GetItemText(0, 1)), L"fixed");
  const int asked = list.asked;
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
  EXPECT_EQ(list.SetExtendedStyle(LVS_EX_BORDERSELECT | LVS_EX_UNDERLINEHOT), 0u);
  EXPECT_EQ(list.GetExtendedStyle(), static_cast<DWORD>(LVS_EX_BORDERSELECT | LVS_EX_UNDERLINEHOT));
  EXPECT_EQ(list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_BORDERSELECT, 0),
            static_cast<LRESULT>(LVS_EX_BORDERSELECT | LVS_EX_UNDERLINEHOT));
  EXPECT_EQ(list.GetExtendedStyle(), static_cast<DWORD>(LVS_EX_UNDERLINEHOT));
  EXPECT_TRUE(list.Arrange(LVA_DEFAULT));
  list.DestroyWindow();
}

TEST_F(MfcOwnerDrawnLists, AnOwnerDrawnComboDrawsItsSelectionFieldThroughItsObject) {
  CDrawnCombo combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                           CRect(0, 0, 200, 150), &parent_, 2));
  combo.AddString(L"Root");
  combo.AddString(L"Paints");
  combo.SetItemData(1, 41);
  combo.Invalidate();
  combo.UpdateWindow();
  ASSERT_FALSE(combo.drawn.empty());
  EXPECT_EQ(static_cast<int>(combo.drawn.back().itemID), -1);
  EXPECT_NE(combo.drawn.back().itemState & ODS_COMBOBOXEDIT, 0u);

  combo.SetCurSel(1);
  combo.drawn.clear();
  win32::ResetDrawnTextLog();
  combo.Invalidate();
  combo.UpdateWindow();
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
  combo.EnableWindow(TRUE);

  // The user's choice reaches the combo's own handler.
  combo.SendMessage(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(combo.GetCurSel(), 0);
  EXPECT_EQ(combo.changes, 1);
  combo.DestroyWindow();
}

}  // namespace
