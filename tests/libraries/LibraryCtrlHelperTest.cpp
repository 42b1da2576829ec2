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
#include "libraries/LibraryAccessor.h"
#include "libraries/LibraryDefinition.h"
#include "render/VantorToolkit.h"
#include <win32/files.h>
#include <win32/scripted_user.h>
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
  // Keeps the library message and answers 0 without passing it to the base class, so the dialog's
  // own handling cannot interfere. Other messages take the normal way.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == RegisterLibraryCtrlMessage()) {
      codes.emplace_back(wParam, lParam);
      return 0;
    }
    return CVantorDialog::WindowProc(message, wParam, lParam);
  }
  // Pairs of code and argument in order of arrival. An argument that carries a pointer is kept as
  // a plain number, to be compared and not followed.
  std::vector<std::pair<WPARAM, LPARAM>> codes;
};

class LibraryCtrlHelperTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    // The command history and the mesh objects used by the tests need an active document.
    ASSERT_NE(Host().NewDocument(), nullptr);
    // The controls' parent is a recorder window, so whatever a control passes on to its host can
    // be read back with CodesTo.
    parent_ = recorder_.Create(WS_OVERLAPPEDWINDOW, nullptr, 0, L"Browser", RECT{0, 0, 800, 600});
    librarytest::ReflectNotifications(recorder_);
  }

  // Builds a definition of the library Paints. The path is only text here: no such file is made,
  // so a test that needs a real library sets its own path.
  static CLibraryCtrlItem Definition(const wchar_t* name, const wchar_t* folder = L"") {
    CLibraryCtrlItem item(CLibraryCtrlItem::definition, folder, name);
    item.m_libraryName = L"Paints";
    item.m_libraryPath = L"C:\\Libraries\\Paints.mlib";
    return item;
  }

  // Creates a tree or a list of the given type under the recorder window, or under another parent
  // if one is given. It uses EXPECT because a fatal assertion cannot be used in a function that
  // returns a value.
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
    // The strip is 200 wide and 50 high and lies to the right of the control. The hit test below
    // counts on this size.
    EXPECT_TRUE(strip->Create(WS_CHILD | WS_VISIBLE, RECT{300, 0, 500, 50}, CWnd::FromHandle(parent_), 1100));
    helper.AttachPreviewWnd(strip.get());
    helper.NotifyPreview(true);
    return strip;
  }

  // Gives the library codes a window has received since the recorder was last cleared, oldest
  // first. Other messages and other windows are left out.
  std::vector<WPARAM> CodesTo(HWND window) const {
    std::vector<WPARAM> codes;
    for (const RecordedMessage& m : recorder_.Messages())
      if (m.window == window && m.message == RegisterLibraryCtrlMessage()) codes.push_back(m.wParam);
    return codes;
  }
  // Delivers posted messages until the queue is empty, including those posted meanwhile by a
  // handler. Without it a posted code would not have arrived when the test looks at the result.
  static void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  }

  WindowRecorder recorder_;
  HWND parent_ = nullptr;
};

TEST_F(LibraryCtrlHelperTest, CodesOutsideTheDispatcherAreIgnored) {
  auto tree = Make<CLibraryTreeCtrl>(0);
  // With this setting a double click can go on to the host, as the next test shows, so the silence
  // expected here comes from the codes themselves.
  tree->m_doubleClickActions = false;
  CLibraryCtrlItem* red = Add(*tree, Definition(L"Red"));
  auto strip = Bind(tree->Helper());
  ASSERT_TRUE(Select(*tree, red));
  ASSERT_GE(strip->PaneCount(), 2);
  CLibraryCtrlPreviewPaneItem& pane = *strip->Pane(1);
  pane.SetItem(*red);
  const std::wstring history = History();
  recorder_.Clear();
  // 0x10002 has 2 in its low word, and 2 is not in this list: the code has to be compared whole
  // and not cut to 16 bits.
  for (int code : {-1, 0, 1, 3, 4, 5, 6, 10, 11, 12, 15, 16, 0x10002}) {
    // The argument is a real, filled pane, so a code is not ignored merely for want of something
    // to act on.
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
    bool heldPane;      // the index names a pane the preview window holds
    bool passedOn;
  };
  const Case cases[] = {
      {"tree, the selection", false, false, L"Red", true, true},
      {"list, the selection", true, false, L"Red", true, true},
      {"another definition", true, false, L"Blue", true, false},
      {"the list edits", true, true, L"Red", true, false},
      {"the tree edits", false, true, L"Red", true, false},
      {"an index the window does not hold", false, false, L"Red", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Just one of the two is created in each case. The raw pointers below refer to that control
    // and to a record it holds.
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
    // The pane is filled after the selection is made, so that nothing the selection does to the
    // panes can replace its content.
    strip->Pane(1)->SetItem(Definition(c.paneShows));
    // The pane goes by its index: the window's pane array may grow or go
    // before the posted code arrives.
    const LPARAM index = c.heldPane ? 1 : strip->PaneCount();
    recorder_.Clear();
    // Posted and not sent, so the code passes through the message queue and is handled in Pump.
    control->PostMessage(RegisterLibraryCtrlMessage(), 8, index);
    Pump();
    EXPECT_EQ(CodesTo(parent_), c.passedOn ? std::vector<WPARAM>{8} : std::vector<WPARAM>{});
    // The host has to get the pane's index unchanged, not a pointer to the pane.
    if (c.passedOn) {
      for (const RecordedMessage& m : recorder_.Messages())
        if (m.window == parent_ && m.message == RegisterLibraryCtrlMessage()) EXPECT_EQ(m.lParam, 1);
    }
  }
}

// Code 14 names the pane by its index: a filled shortcut pane is dragged, an
// index the window does not hold (or an empty pane) starts nothing.
TEST_F(LibraryCtrlHelperTest, PostedDragOfAPaneGoesByItsIndex) {
  auto tree = Make<CLibraryTreeCtrl>(0);
  auto strip = Bind(tree->Helper());
  ASSERT_GE(strip->PaneCount(), 3);
  strip->Pane(1)->SetItem(Definition(L"Red"));
  struct Case {
    LPARAM index;
    bool drags;
  };
  // Pane 1 is filled, pane 2 is held but empty, pane 0 is not dragged, and the pane count lies
  // past the end.
  for (const Case& c : {Case{1, true}, Case{2, false}, Case{0, false}, Case{strip->PaneCount(), false}}) {
    SCOPED_TRACE(c.index);
    headless::ScriptedUser::ClearLog();
    // Escape ends the drag at once. The answer is queued only where a drag is expected, so that
    // none is left over for a later case.
    if (c.drags) headless::ScriptedUser::QueueDragAnswer({headless::DragStep::Escape()});
    tree->PostMessage(RegisterLibraryCtrlMessage(), 14, c.index);
    Pump();
    EXPECT_EQ(Shown(headless::ShownKind::Drag).size(), c.drags ? 1u : 0u);
  }
}

TEST_F(LibraryCtrlHelperTest, PlantModeTogglesAlongThePartners) {
  struct Case {
    int mode;  // the tree's field before
    int toggled;
  };
  // Only mode 1 turns into 2. Any other value tried here, the out of range 0 and 3 included, turns
  // into 1.
  for (const Case& c : {Case{2, 1}, Case{1, 2}, Case{3, 1}, Case{0, 1}}) {
    SCOPED_TRACE(c.mode);
    auto tree = Make<CLibraryTreeCtrl>(1);
    auto list = Make<CLibraryListCtrl>(1);
    list->SetPartnerTree(tree.get());
    // Only the tree's field is set. The list has to find the mode through its partner, and the
    // toggle has to be written to both.
    tree->Helper().m_plantPreviewMode = c.mode;
    EXPECT_EQ(list->Helper().TogglePlantPreviewMode(), c.toggled);
    EXPECT_EQ(tree->Helper().m_plantPreviewMode, c.toggled);
    EXPECT_EQ(list->Helper().m_plantPreviewMode, c.toggled);
    // 3 less the mode swaps the two valid values: 1 gives 2, and 2 gives 1. This time the toggle
    // starts from the tree, and the list must report the same.
    EXPECT_EQ(tree->Helper().TogglePlantPreviewMode(), 3 - c.toggled);
    EXPECT_EQ(list->Helper().GetPlantPreviewMode(), 3 - c.toggled);
  }
}

TEST_F(LibraryCtrlHelperTest, InsertPlantStartsThePlantCommandOrHandsTheItemToItsDialog) {
  // A folder does nothing.
  auto list = Make<CLibraryListCtrl>(1);
  CLibraryCtrlItem folder(CLibraryCtrlItem::folder, L"", L"Trees");
  folder.m_libraryPath = L"C:\\Libraries\\Plants.plib";
  // The result is false for a folder and for a definition alike, so it does not tell whether a
  // command ran. The history does.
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
  // The dialog window must exist before the list is made, since the list takes it as its parent.
  ASSERT_TRUE(dialog.CreateEx(0, nullptr, L"Browser", WS_POPUP, RECT{0, 0, 400, 300}, nullptr, 0));
  auto hosted = Make<CLibraryListCtrl>(1, dialog.m_hWnd);
  const std::wstring before = History();
  EXPECT_FALSE(hosted->Helper().InsertPlant(oak));
  // Fatal, because the checks below read the first entry.
  ASSERT_EQ(dialog.codes.size(), 1u);
  EXPECT_EQ(dialog.codes[0].first, 15u);
  // The host gets the address of the caller's own item, not of a copy, so the pointer is good only
  // as long as that item lives.
  EXPECT_EQ(dialog.codes[0].second, reinterpret_cast<LPARAM>(&oak));
  EXPECT_EQ(History(), before);
  // The list is a child of the dialog, so it goes first, while its parent window still exists.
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
  // The left and top edges belong to a pane, the right and bottom ones do not: x 50 to 99 is pane
  // 1, x 199 is still pane 3, and x 200 or y 50 lies outside.
  for (const Case& c : {Case{{25, 10}, 0}, Case{{50, 0}, 1}, Case{{99, 49}, 1}, Case{{199, 25}, 3},
                        Case{{200, 25}, -1}, Case{{-1, 25}, -1}, Case{{25, 50}, -1}}) {
    EXPECT_EQ(strip->HitTestPane(CPoint(c.point)), c.pane) << c.point.x << "," << c.point.y;
  }
  // A strip whose window was not created must answer that no pane is hit, and not fail.
  CStaticPreviewWnd unmade;
  EXPECT_EQ(unmade.HitTestPane(CPoint(1, 1)), -1);
}

TEST_F(LibraryCtrlHelperTest, PreviewContentTypeComesFromTheTree) {
  auto plants = Make<CLibraryTreeCtrl>(1);
  auto strip = Bind(plants->Helper());
  EXPECT_EQ(strip->GetContentType(), 1);

  // List and tree both have type 2, yet the list alone gives 16: the type is taken from the tree
  // and not from the list.
  auto lights = Make<CLibraryTreeCtrl>(2);
  auto list = Make<CLibraryListCtrl>(2);
  auto listStrip = Bind(list->Helper());
  EXPECT_EQ(listStrip->GetContentType(), 16);   // a list without a partner tree
  list->SetPartnerTree(lights.get());
  // The strip is not bound again after the partner is set, so the type has to be looked up at each
  // call and not kept from the binding.
  EXPECT_EQ(listStrip->GetContentType(), 2);
  plants.reset();
  EXPECT_EQ(strip->GetContentType(), 16);   // the tree is gone
}

// Makes a unit cube whose lower corner lies at the given x, with eight vertices shared by six
// faces.
LX_Mesh Box(double x) {
  LX_Mesh mesh;
  // With x running fastest, a vertex has the index i + 2y + 4z: vertex 5 is i = 1, y = 0, z = 1.
  // The faces below rely on this order.
  for (int z = 0; z < 2; ++z)
    for (int y = 0; y < 2; ++y)
      for (int i = 0; i < 2; ++i) mesh.AppendVertex({x + i, static_cast<double>(y), static_cast<double>(z)});
  // The corners of each face run counterclockwise seen from outside, so the normals point outward.
  // For 0, 2, 3, 1, the bottom face, the normal is (0, 0, -1).
  mesh.AppendQuad(0, 2, 3, 1);
  mesh.AppendQuad(4, 5, 7, 6);
  mesh.AppendQuad(0, 1, 5, 4);
  mesh.AppendQuad(2, 6, 7, 3);
  mesh.AppendQuad(0, 4, 6, 2);
  mesh.AppendQuad(1, 3, 7, 5);
  // Comes after the faces, because the vertex normals are derived from them.
  mesh.ComputeVertexNormals();
  return mesh;
}

TEST_F(LibraryCtrlHelperTest, AssigningToTheSelectionReportsTheCountOnce) {
  // A library with the material Red.
  auto list = Make<CLibraryListCtrl>(0);
  const std::wstring path = win32::ToWindowsPath(ProductFolder() + "/Support/Paints.mlib");
  {
    CLibraryAccessor accessor(list->Helper());
    // The name has to be set before Create, which has no path argument of its own. Create answers
    // 1 on success.
    accessor.GetLibrary()->SetName(path.c_str());
    ASSERT_EQ(accessor.GetLibrary()->Create(0), 1);
    // Null names give a new definition to fill in and save, instead of one loaded from a library.
    CLibraryDefinition red(list->Helper(), nullptr, nullptr);
    red.m_material.SetDiffuseColor(0.9f, 0.1f, 0.1f);
    ASSERT_TRUE(red.Save(path.c_str(), L"Red"));
    // Empties the cached lists, so that the assignment below does not work with lists from before
    // this library was made.
    App().Toolkit()->EmptyCachedLists();
  }
  CLibraryCtrlItem red = Definition(L"Red");
  // Replaces the made-up path from Definition with that of the library just created.
  red.m_libraryPath = path.c_str();

  // Nothing selected: done, silently.
  CQuarnDoc& doc = *Host().ActiveDoc();
  CQuarnMeshObject* boxes[3];
  // The boxes are one unit wide and start at 0, 3 and 6, so they do not touch.
  for (int i = 0; i < 3; ++i) boxes[i] = doc.AddMeshObject(Box(3.0 * i));
  const std::wstring before = History();
  EXPECT_TRUE(list->Helper().AssignMaterialToSelectedObjects(red));
  EXPECT_EQ(History(), before);
  // A folder is refused.
  EXPECT_FALSE(list->Helper().AssignMaterialToSelectedObjects(CLibraryCtrlItem(CLibraryCtrlItem::folder, L"", L"Red")));

  for (CQuarnMeshObject* box : boxes) box->Select(true);
  // Read after selecting, so that redraws caused by the selection are not counted.
  const int redraws = doc.RedrawCount();
  EXPECT_TRUE(list->Helper().AssignMaterialToSelectedObjects(red));
  // Cuts off what stood in the history before the first call. The empty selection and the refused
  // folder fall into this stretch too, so the exact match also shows that they wrote nothing.
  const std::wstring added = History().substr(before.size());
  EXPECT_EQ(added, L"Vantor material assigned to 3 selected objects\n");
  // One redraw for the whole assignment, not one for each box.
  EXPECT_EQ(doc.RedrawCount(), redraws + 1);
  for (CQuarnMeshObject* box : boxes) EXPECT_STREQ(box->ObjectMaterial().MaterialName().Array(), L"Red");
}

TEST_F(LibraryCtrlHelperTest, ControlsShowACopyOfTheApplicationsLibraryImages) {
  ASSERT_TRUE(App().ImageLists().IsLoaded());
  CVantorTrueColorImageList& shared = App().ImageLists().List(1);
  auto tree = Make<CLibraryTreeCtrl>(0);
  auto list = Make<CLibraryListCtrl>(2);
  CImageList* images[] = {tree->GetImageList(TVSIL_NORMAL), list->GetImageList(LVSIL_SMALL)};
  for (CImageList* own : images) {
    ASSERT_NE(own, nullptr);
    // A handle of its own lets a control release its image list without taking the application's
    // list from the others.
    EXPECT_NE(own->GetSafeHandle(), shared.GetSafeHandle());
    EXPECT_EQ(own->GetImageCount(), shared.GetImageCount());
  }
  EXPECT_GE(shared.GetImageCount(), 13);   // every image the items use
  // The record's image goes with its item.
  HTREEITEM red = tree->InsertItemRecord(Definition(L"Red"));
  int image = -1, selected = -1;
  ASSERT_TRUE(tree->GetItemImage(red, image, selected));
  EXPECT_EQ(image, 1);
}

TEST_F(LibraryCtrlHelperTest, TreeItemsAreTheTreesOwnAndDieWithTheirRecords) {
  auto tree = Make<CLibraryTreeCtrl>(0);
  auto other = Make<CLibraryTreeCtrl>(0);
  CLibraryCtrlItem folder(CLibraryCtrlItem::folder, L"", L"Metals");
  HTREEITEM metals = tree->InsertItemRecord(folder);
  // Brass is inserted below Metals, so deleting the folder has to take it along.
  HTREEITEM brass = tree->InsertItemRecord(Definition(L"Brass", L"Metals"), metals);
  // A valid handle, but of another tree. The lookups must answer false or null for it and not
  // return the other tree's record.
  HTREEITEM foreign = other->InsertItemRecord(Definition(L"Red"));
  EXPECT_TRUE(tree->HoldsItem(brass));
  EXPECT_FALSE(tree->HoldsItem(foreign));
  EXPECT_EQ(tree->GetItemRecord(foreign), nullptr);
  EXPECT_EQ(tree->FindItemOfRecord(other->GetItemRecord(foreign)), nullptr);
  EXPECT_EQ(tree->FindItemOfRecord(tree->GetItemRecord(brass)), brass);

  // Deleting the folder frees both records (the leak check sees it) and
  // leaves handles that name nothing.
  ASSERT_TRUE(tree->SelectItem(brass));
  // Calls the base class directly, so freeing the records cannot depend on a delete method of the
  // derived tree. It has to follow from the deletion itself.
  ASSERT_TRUE(tree->CTreeCtrl::DeleteItem(metals));
  EXPECT_FALSE(tree->HoldsItem(brass));
  EXPECT_EQ(tree->GetItemRecord(brass), nullptr);
  // The selected item was the deleted Brass, and no other item is left to take the selection.
  EXPECT_EQ(tree->GetSelectedItem(), nullptr);
}

TEST_F(LibraryCtrlHelperTest, FindingItemsAndGoingToAPanesDefinition) {
  auto tree = Make<CLibraryTreeCtrl>(0);
  auto list = Make<CLibraryListCtrl>(0);
  list->SetPartnerTree(tree.get());
  CLibraryCtrlItem library(CLibraryCtrlItem::library, L"", L"Stone");
  library.m_libraryName = L"Stone";
  library.m_libraryPath = L"C:\\Libraries\\Stone.mlib";
  // The tree now grows to three levels: the library Stone, the folder Walls in it and the
  // definition Brick in that.
  HTREEITEM stone = tree->InsertItemRecord(library);
  CLibraryCtrlItem walls(CLibraryCtrlItem::folder, L"", L"Walls");
  walls.m_libraryName = library.m_libraryName;
  walls.m_libraryPath = library.m_libraryPath;
  HTREEITEM wallsItem = tree->InsertItemRecord(walls, stone);
  CLibraryCtrlItem brick = Definition(L"Brick", L"Walls\\");
  brick.m_libraryName = L"Stone";
  brick.m_libraryPath = library.m_libraryPath;
  HTREEITEM brickItem = tree->InsertItemRecord(brick, wallsItem);

  struct Case {
    const wchar_t* library;
    const wchar_t* itemPath;
    bool addExtension;
    HTREEITEM found;
  };
  // The plain name is matched with its case: "Stone" is found, "stone" is not. File names, full
  // paths and item paths ignore case. "stone" is found once the extension is added, and a full
  // path also without it. A trailing backslash names a folder, and "Brick" without its folder
  // finds nothing.
  for (const Case& c : {Case{L"Stone", L"", false, stone}, Case{L"stone.MLIB", L"", false, stone},
                        Case{L"stone", L"", false, nullptr}, Case{L"stone", L"", true, stone},
                        Case{L"c:\\libraries\\stone", L"walls\\", false, wallsItem},
                        Case{L"Stone", L"Walls\\BRICK", false, brickItem}, Case{L"Stone", L"Brick", false, nullptr},
                        Case{L"Stone", L"Roofs\\Brick", false, nullptr}, Case{L"", L"Walls\\", false, nullptr}}) {
    EXPECT_EQ(tree->FindItem(c.library, c.itemPath, c.addExtension), c.found) << c.library << " " << c.itemPath;
  }

  // From the tree's helper the caret goes to the definition; from the
  // list's, the tree shows its folder and the list selects its row.
  EXPECT_TRUE(tree->Helper().ShowItemInControls(brick));
  EXPECT_EQ(tree->CTreeCtrl::GetSelectedItem(), brickItem);
  // The tree's selection shows its folder in the list: the library is real.
  {
    // The directory must not exist yet, or the call fails. From here on the path given to the
    // items above names a real library.
    ASSERT_TRUE(::CreateDirectoryW(L"C:\\Libraries", nullptr));
    CLibraryCtrlHelper helper(0);
    CLibraryAccessor accessor(helper);
    accessor.GetLibrary()->SetName(library.m_libraryPath);
    ASSERT_EQ(accessor.GetLibrary()->Create(0), 1);
    // CreateFolder answers 0 on success, unlike Create, which answers 1.
    ASSERT_EQ(accessor.GetLibrary()->CreateFolder(L"Walls\\"), 0);
    CLibraryDefinition definition(helper, nullptr, nullptr);
    // Here the library is named without its extension, unlike in the assignment test above.
    ASSERT_TRUE(definition.Save(L"C:\\Libraries\\Stone", L"Walls\\Brick"));
  }
  EXPECT_TRUE(list->Helper().ShowItemInControls(brick));
  EXPECT_EQ(tree->CTreeCtrl::GetSelectedItem(), wallsItem);
  // Brick is the only item in Walls, so its row is the first.
  EXPECT_EQ(list->GetSelectedRow(), 0);
  // Definition gives this item the library Paints, which the tree does not hold, so there is
  // nothing to go to.
  EXPECT_FALSE(list->Helper().ShowItemInControls(Definition(L"Brick", L"Roofs")));
}

}  // namespace
