// The library control helper's dispatcher and actions: which codes it
// answers, when a double-clicked pane goes on to the host, the plant
// preview mode shared along the partners, inserting plants and assigning
// materials to the selected objects; the preview window's hit test and
// content type, which drops read.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "LibraryControlsTestSupport.h"
#include "WindowRecorder.h"
#include "core/VantorDialog.h"
#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryCtrlItem.h"
#include "libraries/LibraryListCtrl.h"
#include "libraries/LibraryTreeCtrl.h"
#include "libraries/StaticPreviewWnd.h"

namespace {

using librarytest::Add;
using librarytest::Select;

// A plug-in dialog as the host of a control: it keeps the codes it gets.
class HostDialog : public CVantorDialog {
 public:
  HostDialog() : CVantorDialog(0, nullptr) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == RegisterLibraryCtrlMessage()) {
      codes.emplace_back(wParam, lParam);
      return 0;
    }
    return CVantorDialog::WindowProc(message, wParam, lParam);
  }
  std::vector<std::pair<WPARAM, LPARAM>> codes;
};

class LibraryCtrlHelperTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(Host().NewDocument(), nullptr);
    parent_ = recorder_.Create(WS_OVERLAPPEDWINDOW, nullptr, 0, L"Browser", RECT{0, 0, 800, 600});
    librarytest::ReflectNotifications(recorder_);
  }

  static CLibraryCtrlItem Definition(const wchar_t* name, const wchar_t* folder = L"") {
    CLibraryCtrlItem item(CLibraryCtrlItem::definition, folder, name);
    item.m_libraryName = L"Paints";
    item.m_libraryPath = L"C:\\Libraries\\Paints.mlib";
    return item;
  }

  template <class Control>
  std::unique_ptr<Control> Make(int type, HWND parent = nullptr) {
    auto control = std::make_unique<Control>(type);
    EXPECT_TRUE(control->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 400},
                                CWnd::FromHandle(parent != nullptr ? parent : parent_), 1237));
    return control;
  }
  // A preview strip bound to the helper, its panes laid out.
  std::unique_ptr<CStaticPreviewWnd> Bind(CLibraryCtrlHelper& helper) {
    auto strip = std::make_unique<CStaticPreviewWnd>();
    EXPECT_TRUE(strip->Create(WS_CHILD | WS_VISIBLE, RECT{300, 0, 500, 50}, CWnd::FromHandle(parent_), 1100));
    helper.AttachPreviewWnd(strip.get());
    helper.NotifyPreview(true);
    return strip;
  }

  std::vector<WPARAM> CodesTo(HWND window) const {
    std::vector<WPARAM> codes;
    for (const RecordedMessage& m : recorder_.Messages())
      if (m.window == window && m.message == RegisterLibraryCtrlMessage()) codes.push_back(m.wParam);
    return codes;
  }
  static void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  }

  WindowRecorder recorder_;
  HWND parent_ = nullptr;
};

TEST_F(LibraryCtrlHelperTest, CodesOutsideTheDispatcherAreIgnored) {
  auto tree = Make<CLibraryTreeCtrl>(0);
  tree->m_doubleClickActions = false;
  CLibraryCtrlItem* red = Add(*tree, Definition(L"Red"));
  auto strip = Bind(tree->Helper());
  ASSERT_TRUE(Select(*tree, red));
  ASSERT_GE(strip->PaneCount(), 2);
  CLibraryCtrlPreviewPaneItem& pane = *strip->Pane(1);
  pane.SetItem(*red);
  const std::wstring history = History();
  recorder_.Clear();
  for (int code : {-1, 0, 1, 3, 4, 5, 6, 10, 11, 12, 15, 16, 0x10002}) {
    EXPECT_EQ(tree->SendMessage(RegisterLibraryCtrlMessage(), code, reinterpret_cast<LPARAM>(&pane)), 0) << code;
    Pump();
  }
  EXPECT_EQ(CodesTo(parent_), std::vector<WPARAM>{});
  EXPECT_TRUE(Shown(headless::ShownKind::PopupMenu).empty());
  EXPECT_EQ(History(), history);
  EXPECT_TRUE(SameLibraryItem(pane, *red));
}

TEST_F(LibraryCtrlHelperTest, DoubleClickedPaneGoesOnOnlyForTheSelectionOfAControlThatDoesNotEdit) {
  struct Case {
    const char* what;
    bool list;          // the helper's control is a list, else a tree
    bool edits;         // the control edits on a double click
    const wchar_t* paneShows;
    bool heldPane;      // the pane is one the preview window holds
    bool passedOn;
  };
  const Case cases[] = {
      {"tree, the selection", false, false, L"Red", true, true},
      {"list, the selection", true, false, L"Red", true, true},
      {"another definition", true, false, L"Blue", true, false},
      {"the list edits", true, true, L"Red", true, false},
      {"the tree edits", false, true, L"Red", true, false},
      {"a pane no longer held", false, false, L"Red", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CLibraryTreeCtrl> tree;
    std::unique_ptr<CLibraryListCtrl> list;
    CWnd* control;
    CLibraryCtrlItem* red;
    if (c.list) {
      list = Make<CLibraryListCtrl>(0);
      list->m_doubleClickActions = c.edits;
      red = Add(*list, Definition(L"Red"));
      control = list.get();
    } else {
      tree = Make<CLibraryTreeCtrl>(0);
      tree->m_doubleClickActions = c.edits;
      red = Add(*tree, Definition(L"Red"));
      control = tree.get();
    }
    CLibraryCtrlHelper& helper = c.list ? list->Helper() : tree->Helper();
    auto strip = Bind(helper);
    ASSERT_TRUE(c.list ? Select(*list, red) : Select(*tree, red));
    ASSERT_GE(strip->PaneCount(), 2);
    CLibraryCtrlPreviewPaneItem loose(Definition(c.paneShows));
    CLibraryCtrlPreviewPaneItem* pane = c.heldPane ? strip->Pane(1) : &loose;
    pane->SetItem(Definition(c.paneShows));
    recorder_.Clear();
    control->PostMessage(RegisterLibraryCtrlMessage(), 8, reinterpret_cast<LPARAM>(pane));
    Pump();
    EXPECT_EQ(CodesTo(parent_), c.passedOn ? std::vector<WPARAM>{8} : std::vector<WPARAM>{});
  }
}

TEST_F(LibraryCtrlHelperTest, PlantModeTogglesAlongThePartners) {
  struct Case {
    int mode;  // the tree's field before
    int toggled;
  };
  for (const Case& c : {Case{2, 1}, Case{1, 2}, Case{3, 1}, Case{0, 1}}) {
    SCOPED_TRACE(c.mode);
    auto tree = Make<CLibraryTreeCtrl>(1);
    auto list = Make<CLibraryListCtrl>(1);
    list->SetPartnerTree(tree.get());
    tree->Helper().m_plantPreviewMode = c.mode;
    EXPECT_EQ(list->Helper().TogglePlantPreviewMode(), c.toggled);
    EXPECT_EQ(tree->Helper().m_plantPreviewMode, c.toggled);
    EXPECT_EQ(list->Helper().m_plantPreviewMode, c.toggled);
    EXPECT_EQ(tree->Helper().TogglePlantPreviewMode(), 3 - c.toggled);
    EXPECT_EQ(list->Helper().GetPlantPreviewMode(), 3 - c.toggled);
  }
}

TEST_F(LibraryCtrlHelperTest, InsertPlantStartsThePlantCommandOrHandsTheItemToItsDialog) {
  // A folder does nothing.
  auto list = Make<CLibraryListCtrl>(1);
  CLibraryCtrlItem folder(CLibraryCtrlItem::folder, L"", L"Trees");
  folder.m_libraryPath = L"C:\\Libraries\\Plants.plib";
  EXPECT_FALSE(list->Helper().InsertPlant(folder));
  EXPECT_FALSE(HistoryHas(L"VantorPlant"));

  // A definition starts the plant command with the library less its
  // extension and the item path.
  CLibraryCtrlItem oak(CLibraryCtrlItem::definition, L"Woods\\", L"Oak");
  oak.m_libraryPath = L"C:\\Libraries\\Plants.plib";
  oak.m_libraryName = L"Plants";
  EXPECT_FALSE(list->Helper().InsertPlant(oak));
  EXPECT_TRUE(HistoryHas(L"Command: _-VantorPlant")) << History();

  // Inside a plug-in dialog the dialog takes the item; no command runs.
  HostDialog dialog;
  ASSERT_TRUE(dialog.CreateEx(0, nullptr, L"Browser", WS_POPUP, RECT{0, 0, 400, 300}, nullptr, 0));
  auto hosted = Make<CLibraryListCtrl>(1, dialog.m_hWnd);
  const std::wstring before = History();
  EXPECT_FALSE(hosted->Helper().InsertPlant(oak));
  ASSERT_EQ(dialog.codes.size(), 1u);
  EXPECT_EQ(dialog.codes[0].first, 15u);
  EXPECT_EQ(dialog.codes[0].second, reinterpret_cast<LPARAM>(&oak));
  EXPECT_EQ(History(), before);
  hosted.reset();
  dialog.DestroyWindow();
}

TEST_F(LibraryCtrlHelperTest, PreviewPaneHitTest) {
  auto tree = Make<CLibraryTreeCtrl>(0);
  auto strip = Bind(tree->Helper());   // 200 x 50: panes of 50 from the left
  ASSERT_GE(strip->PaneCount(), 4);
  struct Case {
    POINT point;
    int pane;
  };
  for (const Case& c : {Case{{25, 10}, 0}, Case{{50, 0}, 1}, Case{{99, 49}, 1}, Case{{199, 25}, 3},
                        Case{{200, 25}, -1}, Case{{-1, 25}, -1}, Case{{25, 50}, -1}}) {
    EXPECT_EQ(strip->HitTestPane(CPoint(c.point)), c.pane) << c.point.x << "," << c.point.y;
  }
  CStaticPreviewWnd unmade;
  EXPECT_EQ(unmade.HitTestPane(CPoint(1, 1)), -1);
}

TEST_F(LibraryCtrlHelperTest, PreviewContentTypeComesFromTheTree) {
  auto plants = Make<CLibraryTreeCtrl>(1);
  auto strip = Bind(plants->Helper());
  EXPECT_EQ(strip->GetContentType(), 1);

  auto lights = Make<CLibraryTreeCtrl>(2);
  auto list = Make<CLibraryListCtrl>(2);
  auto listStrip = Bind(list->Helper());
  EXPECT_EQ(listStrip->GetContentType(), 16);   // a list without a partner tree
  list->SetPartnerTree(lights.get());
  EXPECT_EQ(listStrip->GetContentType(), 2);
  plants.reset();
  EXPECT_EQ(strip->GetContentType(), 16);   // the tree is gone
}

}  // namespace
