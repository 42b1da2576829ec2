// Content previews of the library controls: the picture and its size, the
// selection driving the live preview and the preview window's live pane,
// the three ways of drawing a definition, the pane menu and the plant
// preview background.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/files.h>
#include <win32/gdi_text.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "LibraryControlsTestSupport.h"
#include "WindowRecorder.h"
#include "core/VantorApp.h"
#include "libraries/LibraryAccessor.h"
#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryCtrlItem.h"
#include "libraries/LibraryDefinition.h"
#include "libraries/LibraryListCtrl.h"
#include "libraries/LibraryTreeCtrl.h"
#include "libraries/StaticPreviewWnd.h"
#include "render/VantorToolkit.h"

namespace {

using librarytest::Add;
using librarytest::Select;

namespace fs = std::filesystem;

const COLORREF kWindowColor = ::GetSysColor(COLOR_WINDOW);

std::vector<BYTE> Pixels(const CQuarnUiDib& dib) {
  if (!dib.HasBitmap()) return {};
  const BYTE* bits = dib.FindDIBBits();
  return std::vector<BYTE>(bits, bits + static_cast<size_t>(dib.WidthInBytes()) * dib.Height());
}

COLORREF PixelAt(const CQuarnUiDib& dib, int x, int row) {
  COLORREF color = 0xFFFFFFFF;
  dib.GetPixel(x, row, color);
  return color;
}

bool AllWindowColor(const CQuarnUiDib& dib) {
  for (int row = 0; row < dib.Height(); ++row)
    for (int x = 0; x < dib.Width(); ++x)
      if (PixelAt(dib, x, row) != kWindowColor) return false;
  return true;
}

// The texts drawn since the log was reset, lines joined by spaces.
std::wstring DrawnText() {
  std::wstring text;
  for (const win32::DrawnText& line : win32::DrawnTextLog()) text += (text.empty() ? L"" : L" ") + line.text;
  return text;
}

class LibraryPreviewTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(Host().NewDocument(), nullptr);
    parent_ = recorder_.Create(WS_OVERLAPPEDWINDOW, nullptr, 0, L"Browser", RECT{0, 0, 800, 600});
    librarytest::ReflectNotifications(recorder_);
    App().Toolkit()->EmptyCachedLists();
  }

  std::string Support(const std::string& name) const { return ProductFolder() + "/Support/" + name; }

  // A library of the type in the support folder, with definitions.
  template <class Fill>
  void MakeLibrary(int type, const std::string& file, const std::vector<const wchar_t*>& items, Fill fill) {
    CLibraryCtrlHelper helper(type);
    CLibraryAccessor accessor(helper);
    const std::wstring path = win32::ToWindowsPath(Support(file));
    accessor.GetLibrary()->SetName(path.c_str());
    ASSERT_EQ(accessor.GetLibrary()->Create(0), 1);
    for (const wchar_t* item : items) {
      CLibraryDefinition definition(helper, nullptr, nullptr);
      fill(definition, std::wstring(item));
      ASSERT_TRUE(definition.Save(path.c_str(), item));
    }
    App().Toolkit()->EmptyCachedLists();
  }
  // "Paints": Red, Blue and Green materials.
  void MakePaints() {
    MakeLibrary(0, "Paints.mlib", {L"Red", L"Blue"}, [](CLibraryDefinition& d, const std::wstring& name) {
      if (name == L"Red") d.m_material.SetDiffuseColor(0.9f, 0.1f, 0.1f);
      if (name == L"Blue") d.m_material.SetDiffuseColor(0.1f, 0.1f, 0.9f);
    });
  }

  static CLibraryCtrlItem Item(int kind, const wchar_t* name, const wchar_t* library, const wchar_t* folder = L"") {
    CLibraryCtrlItem item(kind, folder, name);
    item.m_libraryName = library;
    item.m_libraryPath = LX_wString(library) + L".mlib";
    return item;
  }

  std::unique_ptr<CLibraryTreeCtrl> MakeTree(int type) {
    auto tree = std::make_unique<CLibraryTreeCtrl>(type);
    EXPECT_TRUE(tree->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 400}, CWnd::FromHandle(parent_), 1237));
    return tree;
  }
  std::unique_ptr<CStaticPreviewWnd> MakeStrip(int width, int height, DWORD extraStyle = 0) {
    auto strip = std::make_unique<CStaticPreviewWnd>();
    EXPECT_TRUE(strip->Create(WS_CHILD | WS_VISIBLE | extraStyle, RECT{300, 0, 300 + width, height},
                              CWnd::FromHandle(parent_), 1100));
    return strip;
  }
  // A plain window as preview window: it records what it is sent.
  CWnd* MakeRecordingPreview(int width, int height, DWORD extraStyle = 0) {
    HWND window = recorder_.Create(WS_CHILD | WS_VISIBLE | extraStyle, parent_, 1101, L"",
                                   RECT{300, 200, 300 + width, 200 + height});
    return CWnd::FromHandle(window);
  }
  // The codes of the registered message a window received.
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

// ------------------------------------------------------------- the picture

TEST_F(LibraryPreviewTest, PictureIsTheSmallerClientSideLessTheFrame) {
  struct Case {
    int width, height;
    DWORD style;
    int side;   // 0: no picture
  };
  const Case cases[] = {
      {200, 120, 0, 120}, {200, 120, SS_BLACKFRAME, 118}, {90, 300, 0, 90}, {2, 2, SS_BLACKFRAME, 0}, {0, 50, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " style " << c.style);
    recorder_.Clear();
    auto tree = MakeTree(0);
    CWnd* preview = MakeRecordingPreview(c.width, c.height, c.style);
    tree->Helper().AttachPreviewWnd(preview);
    EXPECT_EQ(tree->Helper().PreviewWnd(), preview);
    EXPECT_EQ(tree->Helper().Dib().Width(), c.side);
    EXPECT_EQ(tree->Helper().Dib().Height(), c.side);
    if (c.side > 0) {
      EXPECT_EQ(tree->Helper().Dib().BitsPerPixel(), 24);
      EXPECT_TRUE(AllWindowColor(tree->Helper().Dib()));
    }
    // The hidden render window: a child of the tree with the tree's id + 1,
    // at the picture's side.
    HWND render = tree->Helper().RenderWnd()->m_hWnd;
    EXPECT_EQ(::GetParent(render), tree->m_hWnd);
    EXPECT_EQ(::GetDlgCtrlID(render), 1238);
    EXPECT_EQ(TextOf(render), L"VantorContentPreview");
    EXPECT_FALSE(::IsWindowVisible(render));
    RECT rect{};
    ::GetClientRect(render, &rect);
    EXPECT_EQ(rect.right, c.side);

    // The size goes only with a picture of at least one pixel, which would
    // otherwise have the preview window lay out panes without end.
    tree->Helper().NotifyPreview(true);
    EXPECT_EQ(CodesTo(preview->m_hWnd), c.side > 0 ? (std::vector<WPARAM>{2, 1}) : std::vector<WPARAM>{});
  }
}

TEST_F(LibraryPreviewTest, BindingNeedsLiveWindows) {
  auto tree = MakeTree(0);
  CWnd* preview = MakeRecordingPreview(100, 100);
  tree->Helper().AttachPreviewWnd(preview);
  ASSERT_EQ(tree->Helper().PreviewWnd(), preview);
  tree->Helper().AttachPreviewWnd(nullptr);
  EXPECT_EQ(tree->Helper().PreviewWnd(), nullptr);

  // A helper whose control has no window binds nothing.
  CLibraryTreeCtrl unmade(0);
  unmade.Helper().AttachPreviewWnd(preview);
  EXPECT_EQ(unmade.Helper().PreviewWnd(), nullptr);

  // A preview window that goes is no longer reached.
  tree->Helper().AttachPreviewWnd(preview);
  ::DestroyWindow(preview->m_hWnd);
  EXPECT_EQ(tree->Helper().PreviewWnd(), nullptr);
  tree->Helper().NotifyPreview(true);
  EXPECT_EQ(tree->Helper().SendToPreview(1, 0), 0);
}

// ------------------------------------------------------- selection and panes

TEST_F(LibraryPreviewTest, SelectionDrivesTheLivePaneAndAFolderClearsIt) {
  MakePaints();
  auto tree = MakeTree(0);
  auto strip = MakeStrip(200, 120);
  tree->Helper().AttachPreviewWnd(strip.get());
  EXPECT_EQ(strip->LinkedTree(), tree.get());
  CLibraryCtrlItem* red = Add(*tree, Item(CLibraryCtrlItem::definition, L"Red", L"Paints"));
  CLibraryCtrlItem* folder = Add(*tree, Item(CLibraryCtrlItem::folder, L"Metals", L"Paints"));

  ASSERT_TRUE(Select(*tree, red));
  const CQuarnUiDib& live = tree->Helper().Dib();
  ASSERT_EQ(live.Width(), 120);
  EXPECT_FALSE(AllWindowColor(live));
  EXPECT_EQ(std::wstring(tree->Helper().PreviewLibrary()), L"Paints");
  EXPECT_EQ(std::wstring(tree->Helper().PreviewItemPath()), L"Red");
  // The parent hears of the tree's change (3) and of the item (5).
  EXPECT_EQ(CodesTo(parent_), (std::vector<WPARAM>{3, 5}));
  // Code 1 gave the live pane a copy of the picture.
  ASSERT_GE(strip->PaneCount(), 1);
  EXPECT_EQ(Pixels(strip->Pane(0)->m_dib), Pixels(live));

  // A folder empties the picture, and the live pane still hears of it; the
  // definition last shown stays named.
  ASSERT_TRUE(Select(*tree, folder));
  EXPECT_TRUE(AllWindowColor(live));
  EXPECT_EQ(Pixels(strip->Pane(0)->m_dib), Pixels(live));
  EXPECT_EQ(std::wstring(tree->Helper().PreviewItemPath()), L"Red");

  // A new size lays the panes out again and renders that definition at it.
  strip->SetWindowPos(nullptr, 0, 0, 300, 100, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  EXPECT_EQ(live.Width(), 100);
  EXPECT_FALSE(AllWindowColor(live));
  const CLibraryCtrlPreviewPaneItem* pane0 = strip->Pane(0);
  EXPECT_EQ(pane0->m_dib.Width(), 100);
  EXPECT_EQ(pane0->m_paneRect.right - pane0->m_paneRect.left, 100);
  EXPECT_EQ(strip->PaneCount(), 4);   // panes begin at 0, 100, 200 and 300
}

TEST_F(LibraryPreviewTest, ListSelectionAndDeselection) {
  MakePaints();
  CLibraryListCtrl list(0);
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 400}, CWnd::FromHandle(parent_), 1238));
  CWnd* preview = MakeRecordingPreview(64, 64);
  list.Helper().AttachPreviewWnd(preview);
  CLibraryCtrlItem* blue = Add(list, Item(CLibraryCtrlItem::definition, L"Blue", L"Paints"));

  ASSERT_TRUE(Select(list, blue));
  EXPECT_EQ(list.Helper().GetSelectedItem(), blue);
  EXPECT_FALSE(AllWindowColor(list.Helper().Dib()));
  ASSERT_TRUE(Select(list, nullptr));
  EXPECT_TRUE(AllWindowColor(list.Helper().Dib()));
  // The parent hears of the selected row only; the preview window of both.
  EXPECT_EQ(CodesTo(parent_), (std::vector<WPARAM>{4, 5}));
  EXPECT_EQ(CodesTo(preview->m_hWnd), (std::vector<WPARAM>{1, 1}));
}

TEST_F(LibraryPreviewTest, SameCallsGiveSamePixelsAndMaterialsDiffer) {
  MakePaints();
  auto tree = MakeTree(0);
  tree->Helper().AttachPreviewWnd(MakeRecordingPreview(96, 96));
  ASSERT_TRUE(tree->Helper().RenderPreview(L"Paints", L"Red"));
  const std::vector<BYTE> first = Pixels(tree->Helper().Dib());
  ASSERT_TRUE(tree->Helper().RenderPreview(L"Paints", L"Red"));
  EXPECT_EQ(Pixels(tree->Helper().Dib()), first);
  ASSERT_TRUE(tree->Helper().RenderPreview(L"Paints", L"Blue"));
  EXPECT_NE(Pixels(tree->Helper().Dib()), first);

  // The centre shows the material's colour.
  const COLORREF centre = PixelAt(tree->Helper().Dib(), 48, 48);
  EXPECT_GT(GetBValue(centre), GetRValue(centre));

  // What cannot be rendered names nothing.
  EXPECT_FALSE(tree->Helper().RenderPreview(L"Paints", L"Missing"));
  EXPECT_TRUE(tree->Helper().PreviewLibrary().IsEmpty());
  EXPECT_FALSE(tree->Helper().RenderPreview(L"Paints", L""));
}

TEST_F(LibraryPreviewTest, LightFixturePictureOrItsReason) {
  MakeLibrary(2, "Lamps.llib", {L"Lamp", L"Bare", L"Broken"}, [](CLibraryDefinition& d, const std::wstring& name) {
    if (name == L"Lamp") d.m_luminaire.SetImage(L"Lamp01");
    if (name == L"Broken") d.m_luminaire.SetImage(L"Broken");
  });
  std::ofstream(Support("Broken.jpg")) << "not a picture";
  struct Case {
    const wchar_t* item;
    const char* file;         // written into the support folder first, or null
    const wchar_t* message;   // drawn, or null: the picture
  };
  const Case cases[] = {
      {L"Lamp", nullptr, L"Error loading Lamp01"},
      {L"Lamp", "Lamp01.jpg", nullptr},
      {L"Bare", nullptr, L"Preview image not specified"},
      {L"Broken", nullptr, L"Error loading Broken"},
      {L"Nowhere", nullptr, L"Error Loading light def"},
  };
  auto tree = MakeTree(2);
  tree->Helper().AttachPreviewWnd(MakeRecordingPreview(150, 150));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << win32::ToUtf8(c.item) << " " << (c.file != nullptr ? c.file : ""));
    if (c.file != nullptr) {
      CQuarnDib red;
      ASSERT_TRUE(red.CreateDib(8, 8, 24));
      red.Fill(RGB(250, 0, 0));
      ASSERT_TRUE(red.WriteToFile(win32::ToWindowsPath(Support(c.file)).c_str()));
      App().Toolkit()->EmptyCachedLists();   // it remembers names it did not find
    }
    win32::ResetDrawnTextLog();
    ASSERT_TRUE(tree->Helper().RenderPreview(L"Lamps", c.item));
    const CQuarnUiDib& dib = tree->Helper().Dib();
    if (c.message != nullptr) {
      EXPECT_EQ(DrawnText(), c.message);
    } else {
      EXPECT_EQ(DrawnText(), L"");
      const COLORREF centre = PixelAt(dib, 75, 75);   // stretched over the whole picture
      EXPECT_GT(GetRValue(centre), 200);
      EXPECT_LT(GetGValue(centre), 60);
    }
  }
}

// -------------------------------------------------------------- the menu

TEST_F(LibraryPreviewTest, PaneMenuEnablesPaneActionsOnlyForShortcutPanes) {
  MakePaints();
  auto tree = MakeTree(0);
  auto strip = MakeStrip(200, 100);
  tree->Helper().AttachPreviewWnd(strip.get());
  CLibraryCtrlItem* red = Add(*tree, Item(CLibraryCtrlItem::definition, L"Red", L"Paints"));
  CLibraryCtrlItem* blue = Add(*tree, Item(CLibraryCtrlItem::definition, L"Blue", L"Paints"));
  ASSERT_TRUE(Select(*tree, red));

  auto showMenu = [&](CLibraryCtrlPreviewPaneItem& pane) {
    headless::ScriptedUser::QueueMenuCancel();
    tree->SendMessage(RegisterLibraryCtrlMessage(), 9, reinterpret_cast<LPARAM>(&pane));
    const std::vector<headless::Shown> menus = Shown(headless::ShownKind::PopupMenu);
    std::vector<std::pair<std::wstring, bool>> entries;   // text, enabled
    if (!menus.empty())
      for (const headless::ShownMenuItem& item : menus.back().menuItems)
        if (!item.path.empty()) entries.emplace_back(item.path, !item.grayed);
    return entries;
  };
  using Entries = std::vector<std::pair<std::wstring, bool>>;

  // The live pane: its item is the selection; Clear and Replace never.
  CLibraryCtrlPreviewPaneItem live;
  live.m_paneIndex = 0;
  EXPECT_EQ(showMenu(live),
            (Entries{{L"Clear", false}, {L"Replace", false}, {L"Assign to selected objects", false}}));

  // A shortcut pane showing a definition.
  CLibraryCtrlPreviewPaneItem shortcut(*blue);
  shortcut.m_paneIndex = 1;
  EXPECT_EQ(showMenu(shortcut),
            (Entries{{L"Clear", true}, {L"Replace", true}, {L"Assign to selected objects", false}}));

  // Replace puts the selection into the pane and renders it there.
  headless::ScriptedUser::QueueMenuChoice(L"Replace");
  tree->SendMessage(RegisterLibraryCtrlMessage(), 9, reinterpret_cast<LPARAM>(&shortcut));
  EXPECT_EQ(std::wstring(shortcut.m_name), L"Red");
  EXPECT_EQ(shortcut.m_dib.Width(), 100);
  EXPECT_FALSE(AllWindowColor(shortcut.m_dib));

  // Clear keeps the pane's place.
  shortcut.m_paneRect = RECT{100, 0, 200, 100};
  headless::ScriptedUser::QueueMenuChoice(L"Clear");
  tree->SendMessage(RegisterLibraryCtrlMessage(), 9, reinterpret_cast<LPARAM>(&shortcut));
  EXPECT_FALSE(shortcut.HasDefinitionPath());
  EXPECT_FALSE(shortcut.m_dib.HasBitmap());
  EXPECT_EQ(shortcut.m_paneIndex, 1);
  EXPECT_EQ(shortcut.m_paneRect.left, 100);
}

TEST_F(LibraryPreviewTest, PaneMenuEntriesByContentType) {
  struct Case {
    int type;
    int lightType;   // of the selected item
    std::vector<std::wstring> entries;
    const wchar_t* choice;   // chosen, or null
    const wchar_t* printed;  // on the command line after the choice
  };
  const Case cases[] = {
      {1, 18, {L"Wireframe Plant Preview", L"Rendered Plant Preview Background Color", L"Clear", L"Replace",
               L"Insert Plant"},
       L"Insert Plant", L"Command: _-VantorPlant"},
      {2, 14, {L"Clear", L"Replace", L"Double click or drag and drop to insert point light"},
       L"Double click or drag and drop to insert point light", nullptr},
      {2, 9, {L"Clear", L"Replace"}, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto tree = MakeTree(c.type);
    auto strip = MakeStrip(100, 100);
    tree->Helper().AttachPreviewWnd(strip.get());
    CLibraryCtrlItem item = Item(CLibraryCtrlItem::definition, L"Thing", L"Nowhere");
    item.m_lightType = c.lightType;
    CLibraryCtrlItem* selected = Add(*tree, item);
    ASSERT_TRUE(Select(*tree, selected));
    CLibraryCtrlPreviewPaneItem live;
    live.m_paneIndex = 0;
    if (c.choice != nullptr)
      headless::ScriptedUser::QueueMenuChoice(c.choice);
    else
      headless::ScriptedUser::QueueMenuCancel();
    tree->SendMessage(RegisterLibraryCtrlMessage(), 9, reinterpret_cast<LPARAM>(&live));
    std::vector<std::wstring> entries;
    const std::vector<headless::Shown> menus = Shown(headless::ShownKind::PopupMenu);
    ASSERT_FALSE(menus.empty());
    for (const headless::ShownMenuItem& entry : menus.back().menuItems)
      if (!entry.path.empty()) entries.push_back(entry.path);
    EXPECT_EQ(entries, c.entries);
    if (c.printed != nullptr) EXPECT_TRUE(HistoryHas(c.printed)) << History();
  }
}

TEST_F(LibraryPreviewTest, PaneCodesFromThePreviewWindow) {
  MakePaints();
  auto tree = MakeTree(0);
  auto strip = MakeStrip(120, 60);
  tree->Helper().AttachPreviewWnd(strip.get());
  CLibraryCtrlItem* red = Add(*tree, Item(CLibraryCtrlItem::definition, L"Red", L"Paints"));
  ASSERT_TRUE(Select(*tree, red));
  auto send = [&](int code, CLibraryCtrlPreviewPaneItem& pane) {
    tree->SendMessage(RegisterLibraryCtrlMessage(), code, reinterpret_cast<LPARAM>(&pane));
    Pump();
  };

  // 7 on an empty pane stores the selection there, rendered at its size.
  tree->Helper().NotifyPreview(true);   // lays the panes out
  ASSERT_GE(strip->PaneCount(), 2);
  CLibraryCtrlPreviewPaneItem& pane = *strip->Pane(1);
  send(7, pane);
  EXPECT_TRUE(SameLibraryItem(pane, *red));
  EXPECT_EQ(pane.m_dib.Width(), 60);
  const std::vector<BYTE> stored = Pixels(pane.m_dib);
  EXPECT_FALSE(AllWindowColor(pane.m_dib));
  // 13 renders the pane's own definition again: the same picture.
  pane.m_dib.Fill(kWindowColor);
  send(13, pane);
  EXPECT_EQ(Pixels(pane.m_dib), stored);
  // 8 goes on to the tree's parent only for the selected definition (and
  // only from a tree that does not edit on a double click).
  // The posted code names the pane by its index.
  tree->m_doubleClickActions = false;
  recorder_.Clear();
  tree->PostMessage(RegisterLibraryCtrlMessage(), 8, 1);
  Pump();
  EXPECT_EQ(CodesTo(parent_), std::vector<WPARAM>{8});
  CLibraryCtrlPreviewPaneItem other(Item(CLibraryCtrlItem::definition, L"Blue", L"Paints"));
  strip->Pane(2)->SetItem(other);
  recorder_.Clear();
  tree->PostMessage(RegisterLibraryCtrlMessage(), 8, 2);
  Pump();
  EXPECT_EQ(CodesTo(parent_), std::vector<WPARAM>{});
  // 7 on a filled pane goes to its definition in the controls.
  HTREEITEM paints = tree->InsertItemRecord(Item(CLibraryCtrlItem::library, L"Paints", L"Paints"));
  HTREEITEM blue = tree->InsertItemRecord(Item(CLibraryCtrlItem::definition, L"Blue", L"Paints"), paints);
  send(7, other);
  EXPECT_EQ(tree->CTreeCtrl::GetSelectedItem(), blue);
}

TEST_F(LibraryPreviewTest, NewSkyColourRendersTheSelectedPlantAgain) {
  MakeLibrary(1, "Trees.plib", {L"Oak"}, [](CLibraryDefinition& d, const std::wstring&) {
    d.m_plant.SetKind(0);
    d.m_plant.SetHeight(5.0);
  });
  auto tree = MakeTree(1);
  auto strip = MakeStrip(80, 80);
  tree->Helper().AttachPreviewWnd(strip.get());
  CLibraryCtrlItem* oak = Add(*tree, Item(CLibraryCtrlItem::definition, L"Oak", L"Trees"));
  ASSERT_TRUE(Select(*tree, oak));
  const CQuarnUiDib& live = tree->Helper().Dib();
  const COLORREF before = PixelAt(live, 0, live.Height() - 1);   // top left: sky
  EXPECT_NE(before, RGB(200, 30, 160));

  CLibraryCtrlPreviewPaneItem pane;
  pane.m_paneIndex = 0;
  headless::ScriptedUser::QueueMenuChoice(L"Rendered Plant Preview Background Color");
  headless::ScriptedUser::QueueColorAnswer(RGB(200, 30, 160));
  tree->SendMessage(RegisterLibraryCtrlMessage(), 9, reinterpret_cast<LPARAM>(&pane));
  EXPECT_EQ(PixelAt(live, 0, live.Height() - 1), RGB(200, 30, 160));
  EXPECT_EQ(Pixels(strip->Pane(0)->m_dib), Pixels(live));
  unsigned char sky[3] = {};
  App().Toolkit()->PlantPreviewSkyColor(sky);
  EXPECT_EQ(RGB(sky[0], sky[1], sky[2]), RGB(200, 30, 160));

  // A cancelled colour changes nothing.
  headless::ScriptedUser::QueueMenuChoice(L"Rendered Plant Preview Background Color");
  headless::ScriptedUser::QueueColorCancel();
  tree->SendMessage(RegisterLibraryCtrlMessage(), 9, reinterpret_cast<LPARAM>(&pane));
  EXPECT_EQ(PixelAt(live, 0, live.Height() - 1), RGB(200, 30, 160));
}

TEST_F(LibraryPreviewTest, ListFollowsItsPartnerTreesPlantMode) {
  struct Case {
    int treeMode, listMode;
    bool partner;
    int expected;
  };
  const Case cases[] = {{1, 2, true, 1}, {0, 1, true, 2}, {2, 3, false, 3}, {1, 0, false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.treeMode << " " << c.listMode << " " << c.partner);
    CLibraryTreeCtrl tree(1);
    CLibraryListCtrl list(1);
    tree.Helper().m_plantPreviewMode = c.treeMode;
    list.Helper().m_plantPreviewMode = c.listMode;
    if (c.partner) list.SetPartnerTree(&tree);
    EXPECT_EQ(list.Helper().GetPlantPreviewMode(), c.expected);
    EXPECT_EQ(tree.PartnerList(), c.partner ? &list : nullptr);
  }
}

}  // namespace
