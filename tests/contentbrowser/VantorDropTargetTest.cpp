// The drop target base driven through the host's one drop target on its
// main window, as OLE drives it: what each kind may land on, the plug-in's
// library windows under the cursor, a drag begun in a command, and the
// drag image.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "VantorTest.h"
#include "contentbrowser/LibraryClipRecord.h"
#include "contentbrowser/VantorContentListCtrl.h"
#include "contentbrowser/VantorDropTarget.h"
#include "libraries/LibraryCtrlItem.h"
#include "libraries/LibraryTreeCtrl.h"
#include "libraries/StaticPreviewWnd.h"

namespace {

// Takes any clip record and writes down where each drop went.
class RecordingDropTarget : public CVantorDropTarget {
 public:
  // Any record other than `kClipEmpty` is taken here, folders included. A folder is turned away
  // later, when `GetDropKind` maps it to `kind_unsupported`, so the tests exercise the base's
  // handling of kinds and not just this first gate.
  bool AcceptsDataObject(COleDataObject* data) override {
    return data != nullptr && ReadClipRecord(*data).itemType != kClipEmpty;
  }
  // Keeps the record in `m_record`, which `GetDropKind` relies on, so this has to run before the
  // kind is asked for. `m_record` is overwritten even when the result is false.
  bool ReadDropData(COleDataObject* data) override {
    m_record = ReadClipRecord(*data);
    return m_record.itemType != kClipEmpty;
  }
  void ClearDropData() override { CLibraryClipRecord::Reset(kClipEmpty, m_record); }
  // Ignores the data object and answers from `m_record`. After `ClearDropData` the type is
  // `kClipEmpty`, which falls to the default and gives `kind_unsupported`.
  int GetDropKind(COleDataObject*) override {
    switch (m_record.itemType) {
      case kClipMaterial: return kind_material;
      case kClipPlant: return kind_plant;
      case kClipLightFixture:
      case kClipPointLight: return kind_light;
      default: return kind_unsupported;
    }
  }
  bool DropOnLayer(int layer) override { return Took(L"layer " + std::to_wstring(layer)); }
  bool DropOnContentList(CVantorContentListCtrl*) override { return Took(L"list"); }
  // The two texts let a test tell a hit on an item from a hit on the empty part of the tree.
  bool DropOnLibraryTree(CLibraryTreeCtrl*, HTREEITEM item) override {
    return Took(item != nullptr ? L"tree item" : L"tree");
  }
  // The slot is written down as it comes, so a refused pane shows up as "preview -1".
  bool DropOnPreview(CStaticPreviewWnd*, int slot) override { return Took(L"preview " + std::to_wstring(slot)); }
  bool DropOnObject(const CQuarnObject* object) override { return Took(L"object " + std::wstring(object->Name())); }
  bool DropPlantOnView(CQuarnView*, int, int) override { return Took(L"plant on view"); }
  bool DropLightOnView(CQuarnView*, int, int) override { return Took(L"light on view"); }

  // Reports success for whatever it is given, so a false result from a drop comes from the base
  // class and not from these overrides.
  bool Took(std::wstring where) {
    drops.push_back(std::move(where));
    return true;
  }
  CLibraryClipRecord m_record{};
  // Grows by one entry per drop, in order, until a test clears it. Comparing against a one-element
  // vector therefore also proves that nothing landed twice.
  std::vector<std::wstring> drops;
};

// Gives each test an open document, the host's own drop target and a recording target enabled in
// the plug-in. The helpers build a record, offer it over the clipboard and call `host_` with
// points in the main window's client coordinates, so a drag passes through the host before it
// reaches `target_`. A drag runs `Enter`, `Over`, then either `Drop` or `OnDragLeave`.
class VantorDropTargetTest : public VantorTest {
 protected:
  std::vector<int> LoaderTypes() const override { return {}; }
  bool InstallsProduct() const override { return false; }

  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(Host().NewDocument(), nullptr);
    App().ImageLists().Load();
    main_ = CWnd::FromHandle(Host().MainWnd());
    host_ = COleDropTarget::FromWindow(Host().MainWnd());
    ASSERT_NE(host_, nullptr);
    // Enabled last, once the document, the image lists and the host's target are there. If an
    // assertion above fails, `TearDown` still runs and disables a target that was not enabled.
    target_.EnableQuarnDropTarget(true);
  }
  void TearDown() override {
    // The target is switched off first, while the windows it may have found are still alive. The
    // bar goes next, before the base class takes down the host.
    target_.EnableQuarnDropTarget(false);
    if (bar_.m_hWnd != nullptr) bar_.DestroyWindow();
    VantorTest::TearDown();
  }

  // Name and path are the same for each type, so differing results in the tests come from the type
  // alone. `Reset` sets the type before the strings are filled in.
  static CLibraryClipRecord Record(int type) {
    CLibraryClipRecord record;
    CLibraryClipRecord::Reset(type, record);
    CLibraryClipRecord::SetName(L"Red", record);
    CLibraryClipRecord::SetString(record.libraryPath, CLibraryClipRecord::kLibraryUnits, L"C:\\Lib\\Paint.mlib");
    return record;
  }
  // The record as another window of the process offers it.
  static void Offer(int type, COleDataObject& data) {
    // A failed assertion returns from this helper only; the calling test goes on with nothing
    // attached to `data`. The tests pass a fresh `COleDataObject` each time, since attaching
    // expects one that holds nothing yet.
    ASSERT_TRUE(CopyClipRecordToClipboard(Record(type)));
    data.AttachClipboard();
  }
  // A point of a window's client area in the main window's client
  // coordinates, where the host's target hears of the drag.
  CPoint At(HWND window, int x, int y) const {
    // Goes through screen coordinates because the window need not be a child of the main window.
    // For windows in the floating bar the result can lie outside the main window's client area,
    // which is fine for the host's target.
    POINT point{x, y};
    ::ClientToScreen(window, &point);
    ::ScreenToClient(main_->m_hWnd, &point);
    return CPoint(point.x, point.y);
  }
  CPoint InView(int x, int y) const { return At(Host().ActiveDoc()->ActiveView()->GetSafeHwnd(), x, y); }

  DROPEFFECT Enter(COleDataObject& data, CPoint point, DWORD keys = MK_LBUTTON) {
    return host_->OnDragEnter(main_, &data, keys, point);
  }
  DROPEFFECT Over(COleDataObject& data, CPoint point) { return host_->OnDragOver(main_, &data, MK_LBUTTON, point); }
  // Passes `DROPEFFECT_COPY` whatever `Over` returned, so a test can also try a drop where the
  // drag was refused.
  BOOL Drop(COleDataObject& data, CPoint point) { return host_->OnDrop(main_, &data, DROPEFFECT_COPY, point); }

  // The image list drag is one per process, so this sees an image no matter which target began it.
  static bool DragImageShown() { return ::ImageList_GetDragImage(nullptr, nullptr) != nullptr; }

  // A floating bar of the host's (owned by its main window, beside it) for
  // the plug-in's library windows: drags over it reach the host's target.
  CWnd& Bar() {
    // Created on first use, so tests that need no library windows open no bar; `TearDown` checks
    // the handle for the same reason. The check is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    if (bar_.m_hWnd == nullptr) {
      EXPECT_TRUE(bar_.CreateEx(0, nullptr, L"Library", WS_POPUP | WS_VISIBLE, 1700, 0, 800, 600, main_->m_hWnd, nullptr));
    }
    return bar_;
  }

  CWnd* main_ = nullptr;
  COleDropTarget* host_ = nullptr;
  CWnd bar_;
  RecordingDropTarget target_;
};

// Drags a record over a point from a command that is running.
class DragInCommand : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override { return LX_UUID{0x6D0B12A8, 1, 2, {3, 4, 5, 6, 7, 8, 9, 13}}; }
  const wchar_t* EnglishName() const override { return L"TestDragInCommand"; }
  result RunCommand(const CQuarnCommandContext&) override {
    // An empty `std::function` throws when called, so `drag` must be set before the command is
    // run.
    drag();
    return success;
  }
  std::function<void()> drag;
};

TEST_F(VantorDropTargetTest, ADragBegunInACommandGoesNowhere) {
  COleDataObject data;
  Offer(kClipPointLight, data);
  // 99 is not an effect the target would return, so the checks for `DROPEFFECT_NONE` fail if the
  // command never ran the drag.
  DROPEFFECT entered = 99, over = 99;
  DragInCommand command;
  command.drag = [&] {
    entered = Enter(data, InView(50, 50));
    over = Over(data, InView(60, 60));
    host_->OnDragLeave(main_);
  };
  ASSERT_TRUE(Host().RunScript(L"_TestDragInCommand", 0)) << History();
  EXPECT_EQ(entered, DROPEFFECT_NONE);
  EXPECT_EQ(over, DROPEFFECT_NONE);
  EXPECT_FALSE(DragImageShown());

  // The same drag outside any command lands on the view.
  EXPECT_EQ(Enter(data, InView(50, 50)), DROPEFFECT_COPY);
  EXPECT_EQ(Over(data, InView(60, 60)), DROPEFFECT_COPY);
  EXPECT_TRUE(Drop(data, InView(60, 60)));
  EXPECT_EQ(target_.drops, (std::vector<std::wstring>{L"light on view"}));
}

TEST_F(VantorDropTargetTest, EachKindLandsOnlyWhereItMay) {
  // The name given here is what `DropOnObject` writes down, hence "object Crate" in the table.
  ASSERT_TRUE(Host().RunScript(L"_Box Name=Crate -0.1,-0.1,0 0.1,0.1,0.2", 0)) << History();
  CQuarnView* view = Host().ActiveDoc()->ActiveView();
  RECT client;
  ::GetClientRect(view->GetSafeHwnd(), &client);
  // The box sits in the middle of the perspective view; a corner is empty.
  const CPoint middle = InView(client.right / 2, client.bottom / 2);
  const CPoint corner = InView(2, 2);
  CQuarnLayerListCtrl* layers = Host().LayerListCtrl();
  ASSERT_NE(layers, nullptr);
  // Half a row height down is the middle of the first row, which is layer 0.
  const CPoint firstRow = At(layers->m_hWnd, 5, CQuarnLayerListCtrl::kLayerRowHeight / 2);

  struct Row {
    int type;
    CPoint point;
    DROPEFFECT effect;
    const wchar_t* drop;  // where the drop went; null: nowhere
  };
  // A light dropped on the middle still goes to the view although the box is there, while a
  // material goes to the object. The folder passes `AcceptsDataObject` and is refused for its
  // kind.
  const Row rows[] = {
      {kClipMaterial, middle, DROPEFFECT_COPY, L"object Crate"},
      {kClipMaterial, corner, DROPEFFECT_NONE, nullptr},
      {kClipMaterial, firstRow, DROPEFFECT_COPY, L"layer 0"},
      {kClipPointLight, middle, DROPEFFECT_COPY, L"light on view"},
      {kClipPlant, corner, DROPEFFECT_COPY, L"plant on view"},
      {kClipPlant, firstRow, DROPEFFECT_NONE, nullptr},
      {kClipMaterialFolder, middle, DROPEFFECT_NONE, nullptr},
  };
  for (const Row& row : rows) {
    target_.drops.clear();
    COleDataObject data;
    Offer(row.type, data);
    Enter(data, row.point);
    EXPECT_EQ(Over(data, row.point), row.effect) << row.type << " at " << row.point.x << "," << row.point.y;
    // Dropped even where the effect was none, so the rows with a null drop prove that a refused
    // drop reaches no override.
    Drop(data, row.point);
    if (row.drop == nullptr)
      EXPECT_TRUE(target_.drops.empty()) << row.type;
    else
      EXPECT_EQ(target_.drops, (std::vector<std::wstring>{row.drop})) << row.type;
    EXPECT_FALSE(DragImageShown());
  }
}

TEST_F(VantorDropTargetTest, LibraryWindowsTakeTheirOwnKindAndPane0NeverTakesADrop) {
  CLibraryTreeCtrl materials(0), plants(1);
  ASSERT_TRUE(materials.Create(WS_CHILD | WS_VISIBLE, CRect(100, 300, 300, 500), &Bar(), 501));
  ASSERT_TRUE(plants.Create(WS_CHILD | WS_VISIBLE, CRect(400, 300, 600, 500), &Bar(), 502));
  CStaticPreviewWnd preview;
  ASSERT_TRUE(preview.Create(WS_CHILD | WS_VISIBLE, CRect(100, 100, 420, 164), &Bar(), 503));
  ASSERT_NE(materials.InsertItemRecord(CLibraryCtrlItem(CLibraryCtrlItem::folder, L"", L"Paint")), nullptr);
  // Half an item height is inside the single folder inserted above; 150 in the table is meant to
  // fall in the empty space below it.
  const int firstItem = materials.GetItemHeight() / 2;
  preview.SetLinkedTree(&materials);
  // Panes are 64 wide in a window 320 wide, so x = 10 is in pane 0, 64 + 10 = 74 in pane 1 and 2 *
  // 64 + 10 = 138 in pane 2.
  preview.LayOutPanes(64, 64);
  ASSERT_GE(preview.PaneCount(), 3);

  struct Row {
    int type;
    CPoint point;
    DROPEFFECT effect;
    const wchar_t* drop;
  };
  // Some rows have no effect but still name a drop: the right kind of window was found, yet the
  // spot in it is not one to drop on. A null drop means the window does not take that kind at all.
  const Row rows[] = {
      {kClipMaterial, At(plants.m_hWnd, 10, 10), DROPEFFECT_NONE, nullptr},
      {kClipMaterial, At(materials.m_hWnd, 10, firstItem), DROPEFFECT_COPY, L"tree item"},
      {kClipMaterial, At(materials.m_hWnd, 10, 150), DROPEFFECT_NONE, L"tree"},
      {kClipMaterial, At(preview.m_hWnd, 10, 30), DROPEFFECT_NONE, L"preview -1"},
      {kClipMaterial, At(preview.m_hWnd, 64 + 10, 30), DROPEFFECT_COPY, L"preview 1"},
      {kClipMaterial, At(preview.m_hWnd, 2 * 64 + 10, 30), DROPEFFECT_COPY, L"preview 2"},
      {kClipPlant, At(preview.m_hWnd, 64 + 10, 30), DROPEFFECT_NONE, nullptr},
      {kClipPlant, At(plants.m_hWnd, 10, 10), DROPEFFECT_NONE, L"tree"},
      {kClipPointLight, At(materials.m_hWnd, 10, 10), DROPEFFECT_NONE, nullptr},
  };
  for (const Row& row : rows) {
    target_.drops.clear();
    COleDataObject data;
    Offer(row.type, data);
    Enter(data, row.point);
    EXPECT_EQ(Over(data, row.point), row.effect) << row.type << " at " << row.point.x << "," << row.point.y;
    // A drop arrives here only after an effect; the base still finds the
    // window a drop lands on.
    EXPECT_EQ(target_.OnDrop(main_, &data, DROPEFFECT_COPY, row.point), row.drop != nullptr);
    if (row.drop != nullptr) {
      EXPECT_EQ(target_.drops, (std::vector<std::wstring>{row.drop}));
    }
    // The drop above went straight to `target_`, so the host has not seen this drag end. Leaving
    // closes it before the next row enters.
    host_->OnDragLeave(main_);
  }
  // Remembered on the way: the preview pane under the cursor.
  COleDataObject data;
  Offer(kClipMaterial, data);
  Enter(data, At(preview.m_hWnd, 64 + 10, 30));
  Over(data, At(preview.m_hWnd, 64 + 10, 30));
  EXPECT_EQ(target_.HitPreview(), &preview);
  EXPECT_EQ(target_.HitPreviewSlot(), 1);
  // A right-button drag drops nowhere.
  host_->OnDragLeave(main_);
  EXPECT_EQ(target_.HitPreview(), nullptr);
  Enter(data, At(preview.m_hWnd, 64 + 10, 30), MK_RBUTTON);
  // `OnDrop` is given no key state, so the right button has to be remembered from `OnDragEnter`.
  EXPECT_FALSE(target_.OnDrop(main_, &data, DROPEFFECT_COPY, At(preview.m_hWnd, 64 + 10, 30)));
  host_->OnDragLeave(main_);
}

TEST_F(VantorDropTargetTest, AContentListTakesLightsOnItsItemsAfterTheFirst) {
  CWnd page;
  ASSERT_TRUE(page.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(600, 300, 800, 500), &Bar(), 504));
  CVantorContentListCtrl lights(4);
  ASSERT_TRUE(lights.Create(&page, 1));
  // Only the two rows below: the list's own entries go.
  lights.ClearItems();
  lights.InsertItem(0, L"Desk Lamp");
  lights.InsertItem(1, L"Floor Lamp");
  const int row = CVantorContentListCtrl::kRowHeight;
  struct Row {
    int type;
    CPoint point;
    DROPEFFECT effect;
  };
  // With two rows in the list, half a row down is item 0, one and a half rows down is item 1, and
  // five rows down is past the last item.
  const Row rows[] = {
      {kClipPointLight, At(lights.m_hWnd, 5, row / 2), DROPEFFECT_NONE},
      {kClipPointLight, At(lights.m_hWnd, 5, row + row / 2), DROPEFFECT_COPY},
      {kClipPointLight, At(lights.m_hWnd, 5, 5 * row), DROPEFFECT_NONE},
      {kClipMaterial, At(lights.m_hWnd, 5, row + row / 2), DROPEFFECT_NONE},
  };
  for (const Row& r : rows) {
    COleDataObject data;
    Offer(r.type, data);
    Enter(data, r.point);
    EXPECT_EQ(Over(data, r.point), r.effect) << r.type << " at " << r.point.y;
    host_->OnDragLeave(main_);
  }
  target_.drops.clear();
  COleDataObject data;
  Offer(kClipPointLight, data);
  const CPoint second = At(lights.m_hWnd, 5, row + row / 2);
  Enter(data, second);
  Over(data, second);
  EXPECT_EQ(target_.HitList(), &lights);
  EXPECT_EQ(target_.HitListItem(), 1);
  EXPECT_TRUE(Drop(data, second));
  EXPECT_EQ(target_.drops, (std::vector<std::wstring>{L"list"}));
}

TEST_F(VantorDropTargetTest, TheDragImageFollowsTheDragAndEndsWithIt) {
  struct Row {
    int type;
    int image;
  };
  for (const Row& row : {Row{kClipMaterial, 1}, Row{kClipPlant, 2}, Row{kClipPointLight, 3}}) {
    COleDataObject data;
    Offer(row.type, data);
    Enter(data, InView(20, 20));
    EXPECT_EQ(target_.GetDragImageIndex(), row.image);
    POINT position{}, hotSpot{};
    HIMAGELIST dragged = ::ImageList_GetDragImage(&position, &hotSpot);
    ASSERT_NE(dragged, nullptr);
    int width = 0, height = 0;
    ::ImageList_GetIconSize(dragged, &width, &height);
    EXPECT_EQ(width, 48);
    EXPECT_EQ(hotSpot.x, -32);
    EXPECT_EQ(hotSpot.y, 8);
    Over(data, InView(30, 40));
    ::ImageList_GetDragImage(&position, &hotSpot);
    // The drag image's position is in screen coordinates, while the target was told a point in
    // main window coordinates. Converting the same view point (30, 40) to the screen gives the
    // value both must agree on.
    POINT screen{30, 40};
    ::ClientToScreen(Host().ActiveDoc()->ActiveView()->GetSafeHwnd(), &screen);
    EXPECT_EQ(position.x, screen.x);
    EXPECT_EQ(position.y, screen.y);
    // Left, then dropped: no image either way.
    host_->OnDragLeave(main_);
    EXPECT_FALSE(DragImageShown());
    EXPECT_EQ(target_.DropKindHeld(), CVantorDropTarget::kind_none);
    // Enters again with the same data object, which shows that leaving does not spoil it for a
    // second drag.
    Enter(data, InView(20, 20));
    EXPECT_TRUE(DragImageShown());
    Drop(data, InView(20, 20));
    EXPECT_FALSE(DragImageShown());
  }
  // Nothing to show for what no window takes.
  COleDataObject data;
  Offer(kClipPlantFolder, data);
  EXPECT_EQ(Enter(data, InView(20, 20)), DROPEFFECT_NONE);
  EXPECT_FALSE(DragImageShown());
  host_->OnDragLeave(main_);
}

TEST_F(VantorDropTargetTest, MaterialsPassOverWhatCannotTakeThem) {
  ASSERT_TRUE(Host().RunScript(L"_Box -1,-1,0 1,1,2", 0)) << History();
  CQuarnObject* box = Host().ActiveDoc()->ObjectAt(0);
  ASSERT_TRUE(Host().RunScript(L"_PointLight 0,0,0", 0)) << History();
  const CQuarnObject* light = Host().ActiveDoc()->ObjectAt(1);
  target_.m_record = Record(kClipMaterial);
  COleDataObject data;
  Offer(kClipMaterial, data);
  // The filter's answer depends on the kind being dragged, so a drag must be under way before it
  // is asked. The same light is refused here and accepted during the light drag below.
  Enter(data, InView(2, 2));
  EXPECT_TRUE(target_.CustomGeometryFilter(box, box->Geometry(), -1));
  EXPECT_FALSE(target_.CustomGeometryFilter(light, light->Geometry(), -1));
  EXPECT_FALSE(target_.CustomGeometryFilter(nullptr, nullptr, -1));
  CQuarnObjectAttributes attributes = box->Attributes();
  attributes.SetMode(LX::locked_object);
  ASSERT_TRUE(Host().ActiveDoc()->ModifyObjectAttributes(CQuarnObjRef(box), attributes, true));
  // Looked up again after the change, so the filter is asked about the object the document holds
  // now, with the locked mode in its attributes.
  box = Host().ActiveDoc()->ObjectAt(0);
  EXPECT_FALSE(target_.CustomGeometryFilter(box, box->Geometry(), -1));
  host_->OnDragLeave(main_);

  // A light takes any unlocked object.
  COleDataObject lights;
  Offer(kClipPointLight, lights);
  Enter(lights, InView(2, 2));
  EXPECT_TRUE(target_.CustomGeometryFilter(light, light->Geometry(), -1));
  host_->OnDragLeave(main_);
}

}  // namespace
