// The control objects send the control messages with their parameters in the
// places the controls read them.
#include <afxcmn.h>
#include <afxwin.h>

#include "HeadlessTest.h"

namespace {

using MfcControls = HeadlessTest;

// Creates combo box, list box, progress, slider, edit and spin controls under one parent and
// drives each through its MFC object. Values are set through one call and read back through
// another, so a parameter sent in the wrong place shows up as a wrong answer. The variables text,
// low and high are reused from one control to the next, so the order of the checks matters.
TEST_F(MfcControls, WrappersDriveTheControls) {
  CWnd parent;
  ASSERT_TRUE(
      parent.CreateEx(0, nullptr, L"Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr));
  const CRect r(0, 0, 100, 20);

  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, r, &parent, 1));
  EXPECT_EQ(combo.AddString(L"Alpha"), 0);
  EXPECT_EQ(combo.AddString(L"Beta"), 1);
  EXPECT_NE(combo.SetItemData(1, 0xBEEF), CB_ERR);
  EXPECT_EQ(combo.GetItemData(1), 0xBEEFu);
  // A start of -1 searches from the first item. The exact search ignores case but needs the whole
  // text, while SelectString accepts the prefix "Al" and also selects the item.
  EXPECT_EQ(combo.FindStringExact(-1, L"beta"), 1);
  EXPECT_EQ(combo.SelectString(-1, L"Al"), 0);
  CString text;
  combo.GetLBText(1, text);
  EXPECT_STREQ(text, L"Beta");
  // The string still holds "Beta" from the call before, so an index past the end must empty it,
  // not leave it as it was.
  combo.GetLBText(7, text);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(combo.GetCurSel(), 0);

  CListBox list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_MULTIPLESEL, r, &parent, 2));
  for (const wchar_t* item : {L"a", L"b", L"c", L"d"}) list.AddString(item);
  list.SetSel(1);
  list.SetSel(3);
  int selected[4] = {};
  ASSERT_EQ(list.GetSelCount(), 2);
  // The indices come back in ascending order, and the answer is how many were written, at most the
  // 4 the buffer holds.
  EXPECT_EQ(list.GetSelItems(4, selected), 2);
  EXPECT_EQ(selected[0], 1);
  EXPECT_EQ(selected[1], 3);
  list.GetText(3, text);
  EXPECT_STREQ(text, L"d");

  CProgressCtrl progress;
  ASSERT_TRUE(progress.Create(WS_VISIBLE, r, &parent, 3));
  progress.SetRange32(10, 60);
  progress.SetStep(20);
  progress.SetPos(30);
  EXPECT_EQ(progress.StepIt(), 30);  // answers the old position
  EXPECT_EQ(progress.GetPos(), 50);
  int low = 0, high = 0;
  progress.GetRange(low, high);
  EXPECT_EQ(low, 10);
  EXPECT_EQ(high, 60);

  CSliderCtrl slider;
  ASSERT_TRUE(slider.Create(WS_VISIBLE | TBS_HORZ, r, &parent, 4));
  slider.SetRange(-5, 5);
  slider.SetPos(9);
  EXPECT_EQ(slider.GetPos(), 5);  // kept in range by the control
  EXPECT_EQ(slider.GetRangeMin(), -5);

  CEdit buddy;
  ASSERT_TRUE(buddy.Create(WS_VISIBLE, r, &parent, 5));
  CSpinButtonCtrl spin;
  ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_SETBUDDYINT, r, &parent, 6));
  spin.SetBuddy(&buddy);
  // The 16-bit range message packs both bounds into one parameter, upper bound in the low word. A
  // negative lower bound shows that the halves are not swapped and that the sign survives.
  spin.SetRange(-3, 30);
  spin.GetRange(low, high);
  EXPECT_EQ(low, -3);
  EXPECT_EQ(high, 30);
  spin.SetRange32(0, 1000);
  spin.SetPos32(250);
  // Starting from TRUE proves that GetPos32 itself clears the flag.
  BOOL error = TRUE;
  EXPECT_EQ(spin.GetPos32(&error), 250);
  EXPECT_FALSE(error);
  // Comparing addresses shows that the handle is mapped back to the CEdit object that owns it, not
  // to a temporary wrapper.
  EXPECT_EQ(spin.GetBuddy(), &buddy);
}

}  // namespace
