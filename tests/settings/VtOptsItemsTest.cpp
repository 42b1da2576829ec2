// The plug-in's options-list items: the colour conversions, label-colour
// erasing, the page event table, and the file-name item's browse button,
// Delete key and browse dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "settings/VtOptsItems.h"

namespace {

using headless::ScriptedUser;

// Exercises the options-list items from plain conversions up to live controls, with scripted
// answers where a person would click. The event-table tests build notifications by hand and pass
// them to Dispatch. The fixture tests put items into the list of a ListHost, which records the
// code of each notification it hears. An item joins the list before it is painted, focused or sent
// keys, and an answer is queued before the action that asks for it. The tests own their items, so
// auto-delete is turned off on those they add to a list.
TEST(VtOptsColorTest, ConvertsBetweenFloatAndColorRef) {
  struct Case {
    float r, g, b;
    COLORREF color;
  };
  // COLORREF keeps red in the low byte, so 1.0, 0.5, 0.0 gives 0x00007FFF. The green part, 0.5 *
  // 255 = 127.5, is cut to 0x7F and not rounded up to 0x80.
  for (const Case& c : {Case{1.0f, 0.5f, 0.0f, 0x00007FFF}, Case{0.0f, 0.0f, 0.0f, 0},
                        Case{1.0f, 1.0f, 1.0f, 0x00FFFFFF}, Case{0.2f, 0.4f, 0.6f, 0x00996633}}) {
    EXPECT_EQ(FloatColorToColorRef(c.r, c.g, c.b), c.color) << c.r << "," << c.g << "," << c.b;
  }
  // A COLORREF has no alpha to convert, so the second argument comes back as the fourth component.
  // Blue 51 gives 51 / 255 = 0.2.
  const auto f = ColorRefToFloatColor(RGB(255, 0, 51), 0.25f);
  EXPECT_FLOAT_EQ(f[0], 1.0f);
  EXPECT_FLOAT_EQ(f[1], 0.0f);
  EXPECT_FLOAT_EQ(f[2], 0.2f);
  EXPECT_FLOAT_EQ(f[3], 0.25f);
}

TEST(OptionsItemEventTableTest, OneHandlerPerItemAndCode) {
  CQuarnUiOptionsListCtrlEditBox item(L"Name");
  OptionsItemEventTable table;
  std::vector<int> ran;
  table.SetHandler(&item, 8, [&](CWnd*, CQuarnUiOptionsListCtrlNotification*, int*) { ran.push_back(1); });
  // The same item and code again: this handler replaces the first instead of joining it, so only 2
  // is recorded.
  table.SetHandler(&item, 8, [&](CWnd*, CQuarnUiOptionsListCtrlNotification*, int*) { ran.push_back(2); });
  EXPECT_EQ(table.HandlerCount(), 1);
  CQuarnUiOptionsListCtrlNotification note{8, &item, nullptr};
  // Starting from -1 shows that Dispatch sets the result itself, since the handlers leave it
  // alone.
  int result = -1;
  EXPECT_EQ(table.Dispatch(nullptr, &note, &result), 1);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ran, std::vector<int>{2});
  // No entry for the code: not handled, result 0.
  note.m_event_code = 7;
  result = -1;
  EXPECT_EQ(table.Dispatch(nullptr, &note, &result), 0);
  EXPECT_EQ(result, 0);
  // A pre-hook that handles it stops the table.
  note.m_event_code = 8;
  table.SetPreHook([](CQuarnUiOptionsListCtrlNotification*, int*) { return true; });
  EXPECT_EQ(table.Dispatch(nullptr, &note, &result), 1);
  // Still the one run from the first dispatch: the handler was not called again.
  EXPECT_EQ(ran.size(), 1u);
}

TEST(OptionsItemEventTableTest, AnExpandedOrCollapsedGroupStoresItsState) {
  CQuarnUiOptionsListCtrlSeparator group(L"Group");
  OptionsItemEventTable table;
  // Both flags start at 1, so the one that drops to 0 is the one the table wrote to.
  unsigned char flag = 1, other = 1;
  table.SetExpansionFlag(nullptr, &group);  // ignored
  table.SetExpansionFlag(&other, &group);
  table.SetExpansionFlag(&flag, &group);    // the listed item takes the new flag
  CQuarnUiOptionsListCtrl list;
  list.AddItem(&group);
  // The group lives on the stack and the list, declared after it, is destroyed first, so
  // auto-delete must be off before the test ends.
  group.SetAutoDelete(false);
  list.ExpandItem(0, false);
  CQuarnUiOptionsListCtrlNotification note{9, &group, &list};
  int result = 0;
  // Storing the state does not count as handling: the flag changes, yet Dispatch returns 0.
  EXPECT_EQ(table.Dispatch(nullptr, &note, &result), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(other, 1);
}

// A window that holds an options list and hears its notifications.
class ListHost : public CWnd {
 public:
  std::vector<int> heard;
  CQuarnUiOptionsListCtrl list;

  bool Make(HWND main) {
    if (!Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), CWnd::FromHandle(main), 1))
      return false;
    ::CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, GetSafeHwnd(),
                      reinterpret_cast<HMENU>(100), nullptr, nullptr);
    // The list takes over the place of the static control with ID 100, which therefore has to be
    // created first.
    return list.ReplaceDlgItem(this, 100);
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == CQuarnUiOptionsListCtrl::m_custom_win_msg_id) {
      // wParam carries a pointer to the notification. Only the code is copied, so nothing here
      // depends on how long that object lives.
      heard.push_back(reinterpret_cast<CQuarnUiOptionsListCtrlNotification*>(wParam)->m_event_code);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class VtOptsItemsTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    // The base class goes first because the host window is made as a child of the main window it
    // provides. TearDown runs the other way round.
    ASSERT_TRUE(host.Make(Host().MainWnd()));
  }
  void TearDown() override {
    host.DestroyWindow();
    VantorTest::TearDown();
  }
  ListHost host;
};

TEST_F(VtOptsItemsTest, LabelColoursPaintTheBackgroundOnlyWhenSet) {
  struct Case {
    bool use;
    COLORREF color;
    bool painted;
  };
  // The third case asks for label colours but gives no_color, which must leave the background
  // unpainted just as the switched-off case does.
  for (const Case& c : {Case{true, RGB(10, 200, 30), true}, Case{false, RGB(10, 200, 30), false},
                        Case{true, CQuarnUiOptionsListCtrlItem::no_color, false}}) {
    SCOPED_TRACE(std::to_string(c.use) + " " + std::to_string(c.color));
    auto box = std::make_unique<CVtOptsCheckBox>();
    box->SetAutoDelete(false);
    box->SetLabel(L"Box");
    box->SetIsFullRowItem(true);
    box->SetUseLabelColors(c.use);
    box->SetLabelBackGroundColor(c.color);
    ASSERT_GE(host.list.AddItem(box.get()), 0);
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 400, 40);
    ::SelectObject(dc, bitmap);
    RECT all{0, 0, 400, 40};
    HBRUSH black = ::CreateSolidBrush(RGB(0, 0, 0));
    ::FillRect(dc, &all, black);
    // WM_ERASEBKGND takes its device context in wParam, so the item can be made to paint into a
    // memory bitmap whose pixels the test reads back. The black fill beforehand means the label
    // colour can only come from the item.
    const LRESULT erased = box->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    if (c.painted) {
      EXPECT_EQ(erased, TRUE);
      EXPECT_EQ(::GetPixel(dc, 2, 2), c.color);
    } else {
      EXPECT_NE(::GetPixel(dc, 2, 2), c.color);
    }
    ::DeleteObject(black);
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
    ::ReleaseDC(nullptr, screen);
  }
}

TEST_F(VtOptsItemsTest, TheBrowseButtonComesOnlyWhereItFits) {
  for (const bool wide : {true, false}) {
    CQuarnUiOptionsListCtrlFileNameEditBox item(L"Sound file:");
    item.SetAutoDelete(false);
    ASSERT_GE(host.list.AddItem(&item), 0);
    // The item is narrowed to 10 pixels before it gets the focus, because the button is looked for
    // right after the focus arrives.
    if (!wide) item.MoveWindow(0, 0, 10, 30);
    item.SetFocus();
    EXPECT_EQ(item.BrowseButton() != nullptr, wide);
    if (wide) {
      EXPECT_EQ(item.BrowseButton()->GetDlgCtrlID(), item.GetDlgCtrlID());
      RECT button{}, edit{};
      item.BrowseButton()->GetWindowRect(&button);
      item.GetWindowRect(&edit);
      EXPECT_LT(edit.right, button.left);
    }
    // Moves the focus off the item before it goes out of scope at the end of the pass.
    host.SetFocus();
  }
}

TEST_F(VtOptsItemsTest, TheDeleteKeyClearsTheNameAsAsked) {
  struct Case {
    const char* name;
    bool confirm;
    int answer;  // 0: no question
    bool cleared;
  };
  for (const Case& c : {Case{"at once", false, 0, true}, Case{"confirmed", true, IDYES, true},
                        Case{"refused", true, IDNO, false}}) {
    SCOPED_TRACE(c.name);
    // The host and the log outlast each case, so both are emptied to keep counts from carrying
    // over.
    host.heard.clear();
    ScriptedUser::ClearLog();
    CQuarnUiOptionsListCtrlFileNameEditBox item(L"Sound file:");
    item.SetAutoDelete(false);
    ASSERT_GE(host.list.AddItem(&item), 0);
    item.SetText(L"C:\\sounds\\done.wav");
    item.SetConfirmClear(c.confirm);
    if (c.answer != 0) ScriptedUser::QueueMessageBoxAnswer(c.answer);
    MSG msg{item.GetSafeHwnd(), WM_KEYDOWN, VK_DELETE, 0, 0, {}};
    // The key message is handed straight to the item, so no message loop has to run.
    item.PreTranslateMessage(&msg);
    EXPECT_EQ(std::wstring(item.Text()).empty(), c.cleared);
    EXPECT_EQ(ScriptedUser::Log(headless::ShownKind::MessageBox).size(), c.answer != 0 ? 1u : 0u);
    if (c.answer != 0)
      EXPECT_EQ(ScriptedUser::Log(headless::ShownKind::MessageBox)[0].text, L"Do you want to clear the file name?");
    // Code 8 is heard once for a cleared name and not at all after a refusal, so setting the text
    // above must not send it either.
    EXPECT_EQ(std::count(host.heard.begin(), host.heard.end(), 8), c.cleared ? 1 : 0);
  }
}

TEST_F(VtOptsItemsTest, BrowsingTellsThePageOnlyOfAnotherFile) {
  const std::string first = Home() + "/first.wav", second = Home() + "/second.wav";
  std::ofstream(first) << "RIFF";
  std::ofstream(second) << "RIFF";
  CQuarnUiOptionsListCtrlFileNameEditBox item(L"Sound file:");
  item.SetAutoDelete(false);
  ASSERT_GE(host.list.AddItem(&item), 0);
  item.SetDialogType(20);
  // Turns a Linux path into the Windows form, /x/first.wav into Z:\x\first.wav. Widening char by
  // char holds for ASCII paths only.
  const std::wstring firstPath = L"Z:" + std::wstring(first.begin(), first.end());
  const std::wstring secondPath = L"Z:" + std::wstring(second.begin(), second.end());
  for (wchar_t& ch : const_cast<std::wstring&>(firstPath)) if (ch == L'/') ch = L'\\';
  for (wchar_t& ch : const_cast<std::wstring&>(secondPath)) if (ch == L'/') ch = L'\\';
  item.SetText(firstPath.c_str());
  ScriptedUser::QueueFileAnswer(firstPath);
  // The count runs over the whole test and is not reset, so 0 and then 1 means that only the
  // second choice was reported.
  const auto ended = [&] { return std::count(host.heard.begin(), host.heard.end(), 8); };
  item.OnBrowse();
  EXPECT_EQ(ended(), 0);
  ScriptedUser::QueueFileAnswer(secondPath);
  item.OnBrowse();
  EXPECT_EQ(ended(), 1);
  EXPECT_EQ(std::wstring(item.Text()), secondPath);
  EXPECT_FALSE(item.Browsing());
  // The dialog object is still there after browsing has ended.
  ASSERT_NE(item.FileDialog(), nullptr);
}

}  // namespace
