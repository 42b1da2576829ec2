// The two object-properties pages over two boxes and a curve: what they
// show for the selection, what each control change writes to the selected
// renderable objects (and only to them), the states they refuse, and their
// command-line forms.
#include <QuarnSdk.h>
#include <win32/htmlhelp.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "PageFormCommand.h"
#include "VantorTest.h"
#include "core/VantorHelp.h"
#include "objects/TarskUserData.h"
#include "render/QnrEventWatcher.h"
#include "settings/VantorObjProperties.h"
#include "settings/VantorObjectUserData.h"
#include "settings/VtObjectPropPage.h"

using headless::ScriptedUser;
using headless::ShownKind;

namespace {

// An object the host cannot mesh: a curve, as far as the pages care.
class Curve : public CQuarnObject {
 public:
  // The mesh is empty, so the curve adds nothing to the selection's extent, and it gets a name
  // like the boxes.
  Curve() {
    SetGeometry(new LX_Mesh());
    CQuarnObjectAttributes a;
    a.m_name = L"Curve";
    SetAttributes(a);
  }
  // This answer is what makes the pages treat the object as not renderable and pass it over.
  bool IsMeshable(LX::mesh_type) const override { return false; }
  CQuarnObject* DuplicateObject() const override { return nullptr; }
};

// Each bit of the index picks a corner coordinate: bit 0 for x, bit 1 for y, bit 2 for z. Vertex 5
// is therefore (b.x, a.y, b.z). Two triangles are enough, as the tests depend on the box's extent
// and not on a closed surface.
LX_Mesh BoxMesh(const LX_3dPoint& a, const LX_3dPoint& b) {
  LX_Mesh mesh;
  for (int i = 0; i < 8; ++i)
    mesh.AppendVertex({(i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z});
  mesh.AppendTriangle(0, 1, 2);
  mesh.AppendTriangle(5, 6, 7);
  return mesh;
}

// Fixture for both object pages. Tests write the records of the boxes, open a page over the
// selection, act on its controls, and check the records together with each plug-in's geometry
// flag. The curve stays selected as a control that must never receive a record.
class ObjectPagesTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    documentPages = std::make_unique<PageFormCommand>(L"DocumentPropertiesPage",
                                                      CQuarnPagesDialog::document_properties_dialog, 1);
    objectPages =
        std::make_unique<PageFormCommand>(L"PropertiesPage", CQuarnPagesDialog::object_properties_dialog, 2);
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    CQuarnObjectAttributes a;
    a.m_name = L"Box A";
    // Box A spans (0,0,0) to (2,2,2) and box B (4,0,0) to (6,2,4). Together they span (0,0,0) to
    // (6,2,4) with the centre at (3,1,2), which the mapping tests expect.
    boxA = doc->AddMeshObject(BoxMesh({0, 0, 0}, {2, 2, 2}), &a);
    a.m_name = L"Box B";
    boxB = doc->AddMeshObject(BoxMesh({4, 0, 0}, {6, 2, 4}), &a);
    curve = new Curve();
    ASSERT_TRUE(doc->AddObject(curve));
    ASSERT_NE(boxA, nullptr);
    ASSERT_NE(boxB, nullptr);
    // The selection must be in place before a page opens, because the page is filled from it.
    for (CQuarnObject* o : {boxA, boxB, curve}) o->Select(true);
    ASSERT_TRUE(Host().SetDefaultRenderApp(Raytrace()->PlugInID()));
  }
  // The pages go before the form commands and the base tear-down, as they were built on the
  // plug-ins and the host's main window.
  void TearDown() override {
    page.reset();
    radiosity.reset();
    documentPages.reset();
    objectPages.reset();
    VantorTest::TearDown();
  }

  // The record of an object, made when it has none.
  static CVantorObjectUserData& Record(CQuarnObject* object) {
    // Calling this gives the object a record if it had none. Tests that ask whether a record
    // exists must use GetVantorObjectUserData instead.
    if (CVantorObjectUserData* r = GetVantorObjectUserData(object)) return *r;
    auto* r = new CVantorObjectUserData();
    // From here the object owns the record. To remove one, detach it first and then delete it, as
    // the tests that start without records do.
    object->AttachAttributeUserData(r);
    return *r;
  }
  // Both boxes get the mapping kind on the world frame at the origin; the
  // page opens over them and its orientation button is clicked with the
  // script's input for the editor (the scene marked unchanged first).
  CVtObjectPropPage& EditOrientation(int kind, const wchar_t* input);
  // Shows the records as they are at this moment, so set them before the call. Calling it again
  // replaces the page and deletes the earlier one, which makes older references to it invalid.
  CVtObjectPropPage& Page() {
    page = std::make_unique<CVtObjectPropPage>(Raytrace());
    EXPECT_TRUE(page->Create(IDD_VT_OBJECT_PROPERTIES, CWnd::FromHandle(Host().MainWnd())));
    page->UpdatePageFromSelection();
    return *page;
  }
  // The same for the radiosity page. It is kept apart from the object page, so a test can have
  // both open.
  CVantorObjProperties& RadiosityPage() {
    radiosity = std::make_unique<CVantorObjProperties>(Photometric());
    EXPECT_TRUE(radiosity->Create(IDD_VANTOR_OBJ_RADIOSITY, CWnd::FromHandle(Host().MainWnd())));
    radiosity->UpdatePageFromSelection();
    return *radiosity;
  }
  // A control's notification, as the control sends it.
  static void Notify(CWnd& dialog, int id, UINT code) {
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), LPARAM(::GetDlgItem(dialog.GetSafeHwnd(), id)));
  }
  // CB_SETCURSEL sends no notification, so the message for a user's choice is sent by hand.
  static void Choose(CWnd& dialog, int id, int index) {
    ::SendMessageW(::GetDlgItem(dialog.GetSafeHwnd(), id), CB_SETCURSEL, WPARAM(index), 0);
    Notify(dialog, id, CBN_SELCHANGE);
  }
  static void Click(CWnd& dialog, int id) { ::SendMessageW(::GetDlgItem(dialog.GetSafeHwnd(), id), BM_CLICK, 0, 0); }
  // Types into an edit (the user's change) and leaves it.
  static void Type(CWnd& dialog, int id, const wchar_t* text) {
    ::SetWindowTextW(::GetDlgItem(dialog.GetSafeHwnd(), id), text);
    Notify(dialog, id, EN_KILLFOCUS);
  }
  static std::wstring Text(CWnd& dialog, int id) {
    wchar_t buffer[128] = {};
    ::GetWindowTextW(::GetDlgItem(dialog.GetSafeHwnd(), id), buffer, 128);
    return buffer;
  }
  static int ListIndex(CWnd& dialog, int id) {
    return int(::SendMessageW(::GetDlgItem(dialog.GetSafeHwnd(), id), CB_GETCURSEL, 0, 0));
  }
  // Called just before the action under test, so that flags raised by the preparation do not
  // count.
  static void ClearDirty() {
    for (CVantorPlugIn* p : {Raytrace(), Photometric()}) p->EventWatcher().ClearDirtyFlags();
  }
  // True needs both plug-ins to be dirty. False means that at least one is clean, not that both
  // are.
  static bool BothDirty() {
    return Raytrace()->EventWatcher().IsGeometryDirty() && Photometric()->EventWatcher().IsGeometryDirty();
  }

  std::unique_ptr<PageFormCommand> documentPages, objectPages;
  CQuarnDoc* doc = nullptr;
  // These three point to objects added to the document; the fixture does not delete them.
  CQuarnObject* boxA = nullptr;
  CQuarnObject* boxB = nullptr;
  CQuarnObject* curve = nullptr;
  std::unique_ptr<CVtObjectPropPage> page;
  std::unique_ptr<CVantorObjProperties> radiosity;
};

// ---- The object properties page

TEST_F(ObjectPagesTest, OfferedForTheDefaultRendererOverRenderableObjects) {
  // Whether a page is offered can be asked without a window. A null argument asks about the
  // current selection, while an object asks about that object even when it is not selected, as box
  // A shows further down.
  CVtObjectPropPage raytrace(Raytrace()), photometric(Photometric());
  EXPECT_TRUE(raytrace.ShowPageForSelection(nullptr));
  EXPECT_FALSE(photometric.ShowPageForSelection(nullptr));
  boxA->Select(false);
  boxB->Select(false);
  EXPECT_FALSE(raytrace.ShowPageForSelection(nullptr)) << "only a curve is selected";
  curve->Select(false);
  EXPECT_TRUE(raytrace.ShowPageForSelection(boxA));
  EXPECT_FALSE(raytrace.ShowPageForSelection(curve));
}

TEST_F(ObjectPagesTest, ValuesTheBoxesDoNotShareShowAsVarying) {
  // The two boxes disagree on the tile mode and the tile count. For the shadows box B gets 0 while
  // box A keeps its default of 1.
  Record(boxA).m_nUseMaterialUnits = 1;
  Record(boxA).m_dTilesAround = 2;
  Record(boxB).m_nUseMaterialUnits = 0;
  Record(boxB).m_dTilesAround = 3;
  Record(boxB).m_nCastShadows = 0;
  CVtObjectPropPage& p = Page();
  // Neither radio button is checked when the modes differ, so a glance at one of them alone would
  // suggest that the other is chosen.
  EXPECT_EQ(p.IsDlgButtonChecked(IDC_VTOP_MATERIAL_UNITS), BST_UNCHECKED);
  EXPECT_EQ(p.IsDlgButtonChecked(IDC_VTOP_NUMBER_OF_TILES), BST_UNCHECKED);
  EXPECT_EQ(Text(p, IDC_VTOP_AROUND), L"");
  EXPECT_EQ(p.IsDlgButtonChecked(IDC_VTOP_CAST_SHADOWS), BST_INDETERMINATE);
  // Refused while varying: nothing is written.
  EXPECT_FALSE(p.ApplyField(CVtObjectPropPage::field_tile_mode));
  EXPECT_FALSE(p.ApplyField(CVtObjectPropPage::field_tiles_around));
  EXPECT_FALSE(p.ApplyField(CVtObjectPropPage::field_cast_shadows));
  EXPECT_EQ(Record(boxB).m_dTilesAround, 3.0);
  // A click on the indeterminate box writes its new state to both.
  Click(p, IDC_VTOP_CAST_SHADOWS);
  // A three-state box goes from indeterminate to unchecked, so the click writes 0 to both boxes,
  // including box A, which had 1.
  EXPECT_EQ(Record(boxA).m_nCastShadows, 0);
  EXPECT_EQ(Record(boxB).m_nCastShadows, 0);
}

TEST_F(ObjectPagesTest, AnObjectWithoutRecordShowsTheDefaultsAndGetsOneOnlyWhenChanged) {
  // With box A alone selected, the selection's centre is its own, (1,1,1).
  boxB->Select(false);
  CVtObjectPropPage& p = Page();
  EXPECT_EQ(ListIndex(p, IDC_VTOP_TRANSPARENCY), 1) << "Thick";
  EXPECT_EQ(p.IsDlgButtonChecked(IDC_VTOP_CAST_SHADOWS), BST_CHECKED);
  // Opening the page and showing defaults must not attach anything; the record appears with the
  // first real change.
  EXPECT_EQ(GetVantorObjectUserData(boxA), nullptr);
  EXPECT_EQ(GetVantorObjectUserData(curve), nullptr);
  Choose(p, IDC_VTOP_MAPPING, 1);
  const CVantorObjectUserData* r = GetVantorObjectUserData(boxA);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->m_nMappingKind, 1);
  EXPECT_EQ(r->m_MappingOrigin, LX_3dPoint(1, 1, 1));
  // A fresh record supplies the expected values, so the test shows that the new record differs
  // from the defaults in the mapping and not in these other fields.
  const CVantorObjectUserData defaults;
  EXPECT_EQ(r->m_nTransparencyStyle, defaults.m_nTransparencyStyle);
  EXPECT_EQ(r->m_nCastShadows, defaults.m_nCastShadows);
  EXPECT_EQ(r->m_nUseMaterialUnits, defaults.m_nUseMaterialUnits);
  EXPECT_EQ(r->m_dTilesAround, defaults.m_dTilesAround);
  EXPECT_EQ(GetVantorObjectUserData(curve), nullptr) << "the curve is not renderable";
}

// A plain three-state box would pass through the indeterminate state after checked. When the
// objects agree the page skips it, so each click has a definite value to write.
TEST_F(ObjectPagesTest, CastShadowsCyclesBetweenCheckedAndUncheckedWhenTheObjectsAgree) {
  CVtObjectPropPage& p = Page();
  const UINT expected[] = {BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED};
  for (UINT state : expected) {
    Click(p, IDC_VTOP_CAST_SHADOWS);
    EXPECT_EQ(p.IsDlgButtonChecked(IDC_VTOP_CAST_SHADOWS), state);
    EXPECT_EQ(Record(boxA).m_nCastShadows, state == BST_CHECKED ? 1 : 0);
    EXPECT_EQ(Record(boxB).m_nCastShadows, state == BST_CHECKED ? 1 : 0);
  }
}

// Choosing a mapping puts the origin of both boxes at the centre of the whole selection, (3,1,2),
// and not at the centre of each box.
TEST_F(ObjectPagesTest, AChosenMappingMovesTheOriginsToTheSelectionsCentreOnce) {
  CVtObjectPropPage& p = Page();
  ClearDirty();
  Choose(p, IDC_VTOP_MAPPING, 3);
  for (CQuarnObject* box : {boxA, boxB}) {
    EXPECT_EQ(Record(box).m_nMappingKind, 3);
    EXPECT_EQ(Record(box).m_MappingOrigin, LX_3dPoint(3, 1, 2));
  }
  EXPECT_TRUE(BothDirty()) << "every plug-in translates the scene again";
  EXPECT_EQ(Text(p, IDC_VTOP_SECOND_LABEL), L"&Height:");
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(p.GetSafeHwnd(), IDC_VTOP_NUMBER_OF_TILES)));
  // The same kind again changes nothing.
  Record(boxA).m_MappingOrigin = LX_3dPoint(9, 9, 9);
  // Box A's origin is now (9,9,9), which the centring would overwrite. If it is still there after
  // the repeated choice, nothing was written.
  ClearDirty();
  Choose(p, IDC_VTOP_MAPPING, 3);
  EXPECT_EQ(Record(boxA).m_MappingOrigin, LX_3dPoint(9, 9, 9));
  EXPECT_FALSE(Raytrace()->EventWatcher().IsGeometryDirty());
  Choose(p, IDC_VTOP_MAPPING, 4);
  EXPECT_EQ(Text(p, IDC_VTOP_SECOND_LABEL), L"&Tiles vertical:");
}

// A number that is positive but too small is raised to its limit and stored: 0.5 tiles around
// become 1, and 0.0001 vertical becomes 0.001. The other two counts must stay at 1 each time.
TEST_F(ObjectPagesTest, TileEditsStoreTheirLimitedValues) {
  const struct {
    int edit;
    const wchar_t* text;
    double around, height, vertical;
  } cases[] = {
      {IDC_VTOP_AROUND, L"0.5", 1.0, 1.0, 1.0},      // at least one tile around
      {IDC_VTOP_AROUND, L"2.5", 2.5, 1.0, 1.0},
      {IDC_VTOP_SECOND, L"0.0001", 1.0, 1.0, 0.001},  // at least 0.001 tiles vertical
      {IDC_VTOP_SECOND, L"3", 1.0, 1.0, 3.0},
  };
  for (const auto& c : cases) {
    for (CQuarnObject* box : {boxA, boxB}) {
      // Assigning through the base class resets the render properties and leaves the user-data
      // part of the record, with its link to the object, untouched.
      static_cast<CVantorObjectRenderProperties&>(Record(box)) = CVantorObjectRenderProperties();
      Record(box).m_nMappingKind = 3;
      Record(box).m_nUseMaterialUnits = 0;
    }
    CVtObjectPropPage& p = Page();
    Type(p, c.edit, c.text);
    for (CQuarnObject* box : {boxA, boxB}) {
      EXPECT_EQ(Record(box).m_dTilesAround, c.around) << c.text;
      EXPECT_EQ(Record(box).m_dTilesHeight, c.height) << c.text;
      EXPECT_EQ(Record(box).m_dTilesVertical, c.vertical) << c.text;
    }
  }
}

// Unlike a small positive number, which is raised to the limit, these texts are refused outright:
// no value is stored and the scene stays clean.
TEST_F(ObjectPagesTest, TextAnEditRefusesWritesNothing) {
  for (CQuarnObject* box : {boxA, boxB}) {
    Record(box).m_nMappingKind = 3;
    Record(box).m_nUseMaterialUnits = 0;
  }
  CVtObjectPropPage& p = Page();
  for (const wchar_t* text : {L"abc", L"0", L""}) {
    ClearDirty();
    Type(p, IDC_VTOP_AROUND, text);
    // The message names the case by the length of its text: 3, 1 or 0.
    EXPECT_EQ(Record(boxA).m_dTilesAround, 1.0) << "\"" << std::wstring(text).size() << "\"";
    EXPECT_FALSE(Raytrace()->EventWatcher().IsGeometryDirty());
  }
}

TEST_F(ObjectPagesTest, TheFrameFieldCopiesOnlyTheFrame) {
  CVantorObjectUserData& a = Record(boxA);
  // Box A is first in the selection, so its frame is the one the page takes up. It is turned a
  // quarter about z, which makes an unchanged box B easy to tell.
  a.SetMappingFrame(LX_3dPoint(1, 2, 3), LX_3dVector(0, 1, 0), LX_3dVector(-1, 0, 0));
  a.m_dBreakAngle = 0.5;
  Record(boxB).m_dBreakAngle = 0.7;
  Record(boxB).m_nUseBreakAngle = 1;
  CVtObjectPropPage& p = Page();
  // Applying a single field must leave the others alone. The break angles differ on purpose, and
  // box B must keep its own 0.7 and its switch.
  EXPECT_TRUE(p.ApplyField(CVtObjectPropPage::field_frame));
  const CVantorObjectUserData& b = Record(boxB);
  EXPECT_EQ(b.m_MappingOrigin, LX_3dPoint(1, 2, 3));
  EXPECT_EQ(b.m_MappingXAxis, LX_3dVector(0, 1, 0));
  EXPECT_EQ(b.m_dFrameAngle, a.m_dFrameAngle);
  EXPECT_EQ(b.m_dBreakAngle, 0.7);
  EXPECT_EQ(b.m_nUseBreakAngle, 1);
  // The return value reports whether something was written, so a second apply of the same frame
  // gives false.
  EXPECT_FALSE(p.ApplyField(CVtObjectPropPage::field_frame)) << "already equal";
}

// Clicks the orientation button as a host command, so that the editors
// read the script's input.
class OrientationCommand : public CQuarnCommand {
 public:
  // Keeps a reference to the page, so the command must not outlive it.
  explicit OrientationCommand(CWnd& page) : page_(page) {}
  LX_UUID CommandId() const override { return LX_UUID{0x0A7E3C11, 0x5D2B, 0x4C70, {1, 2, 3, 4, 5, 6, 7, 9}}; }
  const wchar_t* EnglishName() const override { return L"TestOrientation"; }
  // BM_CLICK returns after the button's handler has finished, so the editor runs inside this
  // command and can take the rest of the script line. The result is success whatever the editor
  // did.
  result RunCommand(const CQuarnCommandContext&) override {
    ::SendMessageW(::GetDlgItem(page_.GetSafeHwnd(), IDC_VTOP_ORIENTATION), BM_CLICK, 0, 0);
    return success;
  }

 private:
  CWnd& page_;
};

CVtObjectPropPage& ObjectPagesTest::EditOrientation(int kind, const wchar_t* input) {
  for (CQuarnObject* box : {boxA, boxB}) {
    // The kind goes straight into the record. Choosing it in the list would move the origins to
    // the selection's centre, and the tests need them at (0,0,0).
    Record(box).m_nMappingKind = kind;
    Record(box).SetMappingFrame(LX_3dPoint(0, 0, 0), LX_3dVector(1, 0, 0), LX_3dVector(0, 1, 0));
  }
  CVtObjectPropPage& p = Page();
  // The command exists for this one call. The flags are cleared after the page has opened, so what
  // is dirty on return comes from the editor.
  OrientationCommand click(p);
  ClearDirty();
  Host().RunScript((std::wstring(L"_TestOrientation ") + input).c_str(), 0);
  return p;
}

// Turned frames come from floating-point arithmetic, so they are compared by distance and not for
// equality.
bool Near(const LX_3dVector& a, const LX_3dVector& b) { return (a - b).Length() < 1e-9; }
bool Near(const LX_3dPoint& a, const LX_3dPoint& b) { return a.DistanceTo(b) < 1e-9; }


TEST_F(ObjectPagesTest, TheOrientationEditorTurnsTheFrameOfEverySelectedObject) {
  // The boxes span (0,0,0)..(6,2,4): the editor's rectangle is 6 x 6 on the
  // first box's frame, its Z handle 1.5 from the origin along x.
  struct Case {
    const char* what;
    int kind;
    const wchar_t* input;
    bool changed;
    LX_3dVector x, y;
  };
  // Dragging the handle from the x direction to the y direction is a quarter turn: x becomes
  // (0,1,0) and y becomes (-1,0,0). The handle ends 3 away instead of 1.5, yet the axes keep their
  // length, so just the direction of the drag matters.
  const Case cases[] = {
      {"planar: the Z handle turned a quarter", 1, L"1.5,0,0 0,3,0 _Enter", true, {0, 1, 0}, {-1, 0, 0}},
      {"cube: the same handle", 2, L"1.5,0,0 0,-3,0 _Enter", true, {0, -1, 0}, {1, 0, 0}},
      {"escaped: nothing", 1, L"!", false, {1, 0, 0}, {0, 1, 0}},
      {"Enter at once: the frame as it was", 1, L"_Enter", false, {1, 0, 0}, {0, 1, 0}},
  };
  // The first box has a baked texture: a changed frame makes it stale.
  auto* baked = new CTarskUserData();
  // The object owns the texture record from here on. The pointer is kept to reset its flag before
  // each case.
  ASSERT_TRUE(boxA->AttachAttributeUserData(baked));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An earlier case may have set the flag, and the two cases without a change must find it still
    // false.
    baked->m_bNeedsRebake = false;
    CVtObjectPropPage& p = EditOrientation(c.kind, c.input);
    for (CQuarnObject* box : {boxA, boxB}) {
      EXPECT_TRUE(Near(Record(box).m_MappingXAxis, c.x)) << Record(box).m_MappingXAxis.x;
      EXPECT_TRUE(Near(Record(box).m_MappingYAxis, c.y));
      EXPECT_TRUE(Near(Record(box).m_MappingOrigin, {0, 0, 0}));
    }
    // The page has copies of the frame besides the objects' records. Both must follow the edit, or
    // the next one would begin from the old frame.
    EXPECT_TRUE(Near(p.PageRecord().m_MappingXAxis, c.x));
    EXPECT_TRUE(Near(p.FrameSphere().plane.xaxis, c.x)) << "the next edit starts from the edited frame";
    EXPECT_EQ(p.FrameSphere().radius, 1.0);
    EXPECT_EQ(BothDirty(), c.changed);
    EXPECT_EQ(GetTarskUserData(*boxA)->m_bNeedsRebake, c.changed);
  }
}

// The pointer clicks at a point of the world (at first its origin) in the
// Front view (a transparent command, as the pointer works while a getter
// waits).
class ClickCommand : public CQuarnCommand {
 public:
  ClickCommand() : CQuarnCommand(1) {}
  LX_UUID CommandId() const override { return LX_UUID{0x0A7E3C12, 0x5D2B, 0x4C70, {1, 2, 3, 4, 5, 6, 7, 9}}; }
  const wchar_t* EnglishName() const override { return L"TestClick"; }
  result RunCommand(const CQuarnCommandContext& context) override {
    // The getter belongs to the command that is already waiting. This command feeds it a mouse
    // pick and ends, and the waiting command then goes on with the rest of the script.
    CQuarnGetPoint* waiting = CQuarnGetPoint::WaitingGetPoint();
    CQuarnView* view = context.Document() != nullptr ? context.Document()->FindView(L"Front") : nullptr;
    POINT pixel{};
    // The pointer works in pixels, so the world point is converted for the Front view. The command
    // fails without a waiting getter, without that view, or when the point cannot be converted.
    if (waiting == nullptr || view == nullptr || !view->ActiveViewport().WorldToView(at, pixel)) return failure;
    // The move comes before the pick, as with a real mouse, so the getter knows what lies under
    // the pointer when the button goes down.
    waiting->MouseMove(*view, pixel);
    return waiting->MousePick(*view, pixel) ? success : failure;
  }
  // Set by the test before each script run, because the script line itself cannot pass a point to
  // this command.
  LX_3dPoint at{0, 0, 0};
};

TEST_F(ObjectPagesTest, TheRoundEditorsMoveAndTurnTheFrame) {
  // The editors start on the first box's frame, radius 1, about the world
  // axes. Its centre is the control point that moves the whole mapping;
  // the X handle, half way from the centre to the middle of the decal
  // (azimuth half a turn: -x), turns it about its axis. Seen from the
  // front no other point of a lower index lies over either.
  struct Case {
    const char* what;
    int kind;
    LX_3dPoint click;
    const wchar_t* input;
    LX_3dPoint origin;
    LX_3dVector x, y;
  };
  // In each script _TestClick grabs the handle at the click point, the coordinates after it say
  // where it is dropped, and _Enter accepts. The first two cases move the frame without turning
  // it; the last two turn it and leave the origin.
  const Case cases[] = {
      {"cylindrical", 3, {0, 0, 0}, L"_TestClick 1,0,2 _Enter", {1, 0, 2}, {1, 0, 0}, {0, 1, 0}},
      {"spherical", 4, {0, 0, 0}, L"_TestClick -1,0,3 _Enter", {-1, 0, 3}, {1, 0, 0}, {0, 1, 0}},
      {"escaped after a move: nothing", 4, {0, 0, 0}, L"_TestClick 1,0,2 !", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      // The X handle from -x to -y: a quarter turn anticlockwise seen from
      // above takes x to y and y to -x.
      {"cylindrical turned a quarter", 3, {-0.5, 0, 0}, L"_TestClick 0,-1,0 _Enter", {0, 0, 0}, {0, 1, 0}, {-1, 0, 0}},
      {"spherical turned a quarter back", 4, {-0.5, 0, 0}, L"_TestClick 0,1,0 _Enter", {0, 0, 0}, {0, -1, 0}, {1, 0, 0}},
  };
  // Declared outside the loop so that the scripts can find the command by name in every case.
  ClickCommand pointer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pointer.at = c.click;
    CVtObjectPropPage& p = EditOrientation(c.kind, c.input);
    for (CQuarnObject* box : {boxA, boxB}) {
      EXPECT_TRUE(Near(Record(box).m_MappingOrigin, c.origin));
      EXPECT_TRUE(Near(Record(box).m_MappingXAxis, c.x));
      EXPECT_TRUE(Near(Record(box).m_MappingYAxis, c.y));
    }
    EXPECT_TRUE(Near(p.FrameSphere().Center(), c.origin));
    EXPECT_TRUE(Near(p.FrameSphere().plane.xaxis, c.x)) << "the next edit starts from the edited frame";
    // The handles were dropped at other distances than they were picked up, so an editor that also
    // scaled the mapping would show here.
    EXPECT_EQ(p.FrameSphere().radius, 1.0) << "an edit of the frame keeps the radius";
  }
}

TEST_F(ObjectPagesTest, WithoutAKnownFrameTheFrameIsPickedByThreePoints) {
  // With nothing selected the page has no object to take a frame from. A radius of 0 marks that
  // state and makes the orientation button ask for three points.
  for (CQuarnObject* o : {boxA, boxB, curve}) o->Select(false);
  CVtObjectPropPage& p = Page();
  OrientationCommand click(p);
  Choose(p, IDC_VTOP_MAPPING, 1);
  ASSERT_EQ(p.FrameSphere().radius, 0.0) << "nothing selected: no frame known";
  // Copies of the axes, to prove after the refused picks that the page's frame did not move.
  const LX_3dVector x = p.PageRecord().m_MappingXAxis, y = p.PageRecord().m_MappingYAxis;

  // A third point on the x direction's line gives no frame.
  Host().RunScript(L"_TestOrientation 1,1,0 1,4,0 1,6,0", 0);
  // The points (1,1,0), (1,4,0) and (1,6,0) lie on one line, so the third gives no side for the y
  // axis. The user is told, and the radius stays 0, so the next click asks for points again.
  EXPECT_TRUE(HistoryHas(L"The three points give no mapping frame; it stays as it was.")) << History();
  EXPECT_TRUE(Near(p.PageRecord().m_MappingXAxis, x));
  EXPECT_TRUE(Near(p.PageRecord().m_MappingYAxis, y));
  EXPECT_EQ(p.FrameSphere().radius, 0.0);

  // Origin, x direction, then the side of y (its length that of x).
  Host().RunScript(L"_TestOrientation 1,1,0 1,4,0 5,1,0", 0);
  EXPECT_TRUE(Near(p.PageRecord().m_MappingOrigin, {1, 1, 0}));
  // From (1,1,0) to (1,4,0) the x axis is (0,1,0). The third point lies 4 along world x, which
  // gives y as (1,0,0): picked lengths do not matter, just directions.
  EXPECT_TRUE(Near(p.PageRecord().m_MappingXAxis, {0, 1, 0}));
  EXPECT_TRUE(Near(p.PageRecord().m_MappingYAxis, {1, 0, 0}));
  EXPECT_TRUE(Near(p.FrameSphere().plane.origin, {1, 1, 0}));
  // A radius of 1 now marks the frame as known.
  EXPECT_EQ(p.FrameSphere().radius, 1.0);
}

TEST_F(ObjectPagesTest, F1ShowsEachPagesTopic) {
  ResetHelpFilePath();
  // Emptied first, so the two entries expected below belong to the two messages sent here, in that
  // order.
  win32::ResetHtmlHelpLog();
  Page().SendMessage(WM_HELP, 0, 0);
  RadiosityPage().SendMessage(WM_HELP, 0, 0);
  const auto log = win32::HtmlHelpLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].data, 77u);
  EXPECT_EQ(log[1].data, 69u);
  // The object page is still open at this point, because the radiosity page is held in a pointer
  // of its own.
  EXPECT_EQ(log[0].caller, page->GetSafeHwnd());
}

// The scripted form, as "-_PropertiesPage _Vantor" runs it on the selection.
TEST_F(ObjectPagesTest, ScriptedFormWritesEveryOptionToTheRenderableObjects) {
  // Each row gives the options to type and the test that a box's record must pass afterwards. In
  // the last row TileMode comes first, because it decides which tile value Height writes.
  const struct {
    const wchar_t* options;
    std::function<bool(const CVantorObjectUserData&)> check;
  } cases[] = {
      {L"Transparency=Thin", [](const CVantorObjectUserData& r) { return r.m_nTransparencyStyle == 1; }},
      {L"CastShadows=No", [](const CVantorObjectUserData& r) { return r.m_nCastShadows == 0; }},
      {L"Mapping=Spherical", [](const CVantorObjectUserData& r) { return r.m_nMappingKind == 4; }},
      {L"Around=4", [](const CVantorObjectUserData& r) { return r.m_dTilesAround == 4.0; }},
      // Material units: Height is the tiles vertical value.
      {L"Height=5", [](const CVantorObjectUserData& r) { return r.m_dTilesVertical == 5.0; }},
      {L"TileMode=NumberOfTiles Height=3",
       [](const CVantorObjectUserData& r) { return r.m_nUseMaterialUnits == 0 && r.m_dTilesHeight == 3.0; }},
  };
  for (const auto& c : cases) {
    // Without records each case starts from the defaults, so a value found afterwards was written
    // by this script. It also shows that the form attaches missing records.
    for (CQuarnObject* box : {boxA, boxB}) {
      if (CVantorObjectUserData* r = GetVantorObjectUserData(box)) {
        box->DetachAttributeUserData(r);
        delete r;
      }
    }
    ClearDirty();
    const std::wstring script = std::wstring(L"-_PropertiesPage _Vantor ") + c.options + L" _Enter";
    EXPECT_TRUE(Host().RunScript(script.c_str(), 0)) << History();
    for (CQuarnObject* box : {boxA, boxB}) {
      const CVantorObjectUserData* r = GetVantorObjectUserData(box);
      ASSERT_NE(r, nullptr) << c.options;
      EXPECT_TRUE(c.check(*r)) << c.options;
    }
    EXPECT_EQ(GetVantorObjectUserData(curve), nullptr);
    EXPECT_TRUE(BothDirty()) << c.options;
  }
}

TEST_F(ObjectPagesTest, ScriptedFormOverCurvesOnlySaysSoAndSucceeds) {
  // The host offers no page over curves alone; a list of them given to the
  // form is told so.
  CVtObjectPropPage p(Raytrace());
  // The list is passed to the form directly, since a script run through the host would never reach
  // the page with this selection.
  LX_SimpleArray<CQuarnObject*> curves;
  curves.Append(curve);
  // Having nothing to change counts as success, not as a failure, but the user is told and the
  // curve gets no record.
  EXPECT_EQ(p.RunScriptForm(curves), CQuarnCommand::success);
  EXPECT_TRUE(HistoryHas(L"No renderable objects selected.")) << History();
  EXPECT_EQ(GetVantorObjectUserData(curve), nullptr);
}

// Every way the pages attach a record to an object without one attaches a
// record that is copied with its object (copy count 1).
TEST_F(ObjectPagesTest, EveryPageAttachesARecordThatIsCopiedWithItsObject) {
  // Both pages, each by control and by script, start from boxes without records. The page rows
  // open their page inside the action, after the renderer and mode have been set for the case.
  const struct {
    const char* what;
    bool radiosity;
    std::function<void()> act;
  } cases[] = {
      {"object page", false, [this] { Choose(Page(), IDC_VTOP_MAPPING, 1); }},
      {"object page form", false,
       [] { EXPECT_TRUE(Host().RunScript(L"-_PropertiesPage _Vantor CastShadows=No _Enter", 0)) << History(); }},
      {"radiosity page", true, [this] { Click(RadiosityPage(), IDC_VOR_EXCLUDE); }},
      {"radiosity page form", true,
       [] { EXPECT_TRUE(Host().RunScript(L"-_PropertiesPage _Radiosity NonEmitter=Yes _Enter", 0)) << History(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (CQuarnObject* box : {boxA, boxB}) {
      if (CVantorObjectUserData* r = GetVantorObjectUserData(box)) {
        box->DetachAttributeUserData(r);
        delete r;
      }
    }
    // The default renderer and the radiosity mode decide which page is offered, so both must be
    // set before the action runs.
    ASSERT_TRUE(Host().SetDefaultRenderApp((c.radiosity ? Photometric() : Raytrace())->PlugInID()));
    ASSERT_TRUE(CVantorPlugIn::SetRadiosityMode(Photometric(), c.radiosity));
    c.act();
    for (CQuarnObject* box : {boxA, boxB}) {
      const CVantorObjectUserData* r = GetVantorObjectUserData(box);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->m_userdata_copycount, 1u);
      // Copying the attributes is what happens to a record when its object is copied. Finding one
      // of the right class in the copy confirms in practice what the copy count promises.
      const CQuarnObjectAttributes copied = box->Attributes();
      EXPECT_NE(dynamic_cast<CVantorObjectUserData*>(copied.GetUserData(CVantorObjectUserData::ClassUuid())), nullptr);
    }
  }
}

// An object whose record this build cannot read (kept as stored): every
// page leaves it as it is, names the object and fails its apply; the other
// objects take the change.
TEST_F(ObjectPagesTest, AKeptRecordIsLeftAsStoredAndFailsEveryPage) {
  // Each action returns the result of its apply, so the page rows call the apply function
  // directly. CheckDlgButton sets the box without a notification, which keeps the page from
  // writing on its own before that.
  const struct {
    const char* what;
    bool radiosity;
    std::function<bool()> apply;
  } cases[] = {
      {"object page", false,
       [this] {
         CVtObjectPropPage& p = Page();
         p.CheckDlgButton(IDC_VTOP_CAST_SHADOWS, BST_UNCHECKED);
         return p.ApplyField(CVtObjectPropPage::field_cast_shadows);
       }},
      {"object page form", false,
       [] { return Host().RunScript(L"-_PropertiesPage _Vantor CastShadows=No _Enter", 0); }},
      {"radiosity page", true,
       [this] {
         CVantorObjProperties& p = RadiosityPage();
         p.CheckDlgButton(IDC_VOR_EXCLUDE, BST_CHECKED);
         return p.Apply({boxA, boxB}, CVantorObjProperties::field_exclude, false);
       }},
      {"radiosity page form", true,
       [] { return Host().RunScript(L"-_PropertiesPage _Radiosity Exclude=Yes _Enter", 0); }},
  };
  // The stored content of the kept record. Its size is compared at the end to show that the bytes
  // were not replaced.
  const int version[2] = {2, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (CQuarnObject* box : {boxA, boxB}) {
      // Looks up by class id and takes whatever is stored there. The kept record of the previous
      // case is not a CVantorObjectUserData, but it sits under the same id and must go too.
      if (LX_UserData* r = box->GetAttributeUserData(CVantorObjectUserData::ClassUuid())) {
        box->DetachAttributeUserData(r);
        delete r;
      }
    }
    auto* kept = new LX_UnknownUserData();
    // Carrying the Vantor class id makes the host find this record where the pages look for
    // theirs, although its class is the one for unreadable data.
    kept->m_userdata_uuid = kept->m_unknownclass_uuid = CVantorObjectUserData::ClassUuid();
    kept->m_userdata_copycount = 1;
    kept->m_bytes.assign(reinterpret_cast<const unsigned char*>(version),
                         reinterpret_cast<const unsigned char*>(version) + sizeof version);
    ASSERT_TRUE(boxA->AttachAttributeUserData(kept));
    ASSERT_TRUE(Host().SetDefaultRenderApp((c.radiosity ? Photometric() : Raytrace())->PlugInID()));
    ASSERT_TRUE(CVantorPlugIn::SetRadiosityMode(Photometric(), c.radiosity));
    // The message is the same in each case, so the history is cleared to make sure that it comes
    // from this one.
    Host().ClearCommandHistory();
    EXPECT_FALSE(c.apply());
    EXPECT_TRUE(HistoryHas(L"The Vantor properties of \"Box A\" are of a newer version; they were kept and not changed.\n"))
        << History();
    // Compares the pointer, so a record that had been removed and replaced by an equal one would
    // also fail.
    EXPECT_EQ(boxA->GetAttributeUserData(CVantorObjectUserData::ClassUuid()), kept);
    EXPECT_EQ(kept->m_bytes.size(), sizeof version);
    // The apply reports failure as a whole, yet box B has been changed: one unreadable record does
    // not hold back the other objects.
    EXPECT_NE(GetVantorObjectUserData(boxB), nullptr) << "the other box takes the change";
  }
}

// ---- The radiosity page

class RadiosityPageTest : public ObjectPagesTest {
 protected:
  // The base set-up makes the raytrace plug-in the default, so the photometric one must be chosen
  // after it. The radiosity page needs this choice and the mode together.
  void SetUp() override {
    ObjectPagesTest::SetUp();
    ASSERT_TRUE(Host().SetDefaultRenderApp(Photometric()->PlugInID()));
    ASSERT_TRUE(CVantorPlugIn::SetRadiosityMode(Photometric(), true));
  }
};

TEST_F(RadiosityPageTest, OfferedOnlyByThePhotometricPlugInInRadiosityMode) {
  CVantorObjProperties photometric(Photometric()), raytrace(Raytrace());
  EXPECT_EQ(photometric.PageType(), 2);
  EXPECT_TRUE(photometric.ShowPageForSelection(nullptr));
  EXPECT_FALSE(raytrace.ShowPageForSelection(nullptr));
  EXPECT_TRUE(photometric.ShowPageForSelection(boxA));
  EXPECT_FALSE(photometric.ShowPageForSelection(curve));
  // From here one condition is broken at a time. First the mode is off while the renderer is
  // right; then the mode is on again but the raytrace plug-in is the default.
  ASSERT_TRUE(CVantorPlugIn::SetRadiosityMode(Photometric(), false));
  EXPECT_FALSE(photometric.ShowPageForSelection(nullptr));
  ASSERT_TRUE(Host().SetDefaultRenderApp(Raytrace()->PlugInID()));
  ASSERT_TRUE(CVantorPlugIn::SetRadiosityMode(Photometric(), true));
  EXPECT_FALSE(photometric.ShowPageForSelection(nullptr));
}

TEST_F(RadiosityPageTest, AVaryingBoxTakesTheClickedStateOnEveryObject) {
  // Box B has no record and counts with the default 0, so the two boxes disagree and the page
  // shows the indeterminate state.
  Record(boxA).m_nExcludeFromRadiosity = 1;
  CVantorObjProperties& p = RadiosityPage();
  EXPECT_EQ(p.IsDlgButtonChecked(IDC_VOR_EXCLUDE), BST_INDETERMINATE);
  EXPECT_EQ(p.IsDlgButtonChecked(IDC_VOR_CAST_SHADOWS), BST_CHECKED);
  ClearDirty();
  Click(p, IDC_VOR_EXCLUDE);
  EXPECT_EQ(Record(boxA).m_nExcludeFromRadiosity, 0);
  EXPECT_EQ(Record(boxB).m_nExcludeFromRadiosity, 0);
  EXPECT_EQ(p.IsDlgButtonChecked(IDC_VOR_EXCLUDE), BST_UNCHECKED);
  EXPECT_TRUE(BothDirty()) << "a stale radiosity solution is not reused";
  // Agreeing objects: the box goes from checked to unchecked, never through
  // the indeterminate state.
  Click(p, IDC_VOR_CAST_SHADOWS);
  EXPECT_EQ(p.IsDlgButtonChecked(IDC_VOR_CAST_SHADOWS), BST_UNCHECKED);
  // The box and the field have opposite senses: unchecking Cast shadows stores 1 in
  // m_nNoRadiosityShadows.
  EXPECT_EQ(Record(boxB).m_nNoRadiosityShadows, 1);
}

// Emptying an edit is a way to hand the value back to the engine: it is stored as -1, and the edit
// stays empty instead of showing -1.
TEST_F(RadiosityPageTest, EmptiedEditsStoreTheEnginesValue) {
  const struct {
    int edit;
    const wchar_t* text;
    // A pointer to the member lets one loop check a different field in each row.
    double CVantorObjectRenderProperties::*field;
    double stored;
    const wchar_t* shown;
  } cases[] = {
      {IDC_VOR_RECEIVER_MAX, L"", &CVantorObjectRenderProperties::m_dReceiverMax, -1.0, L""},
      {IDC_VOR_THRESHOLD, L"", &CVantorObjectRenderProperties::m_dSubdivisionThreshold, -1.0, L""},
      {IDC_VOR_SHOOTER_MAX, L"0.5", &CVantorObjectRenderProperties::m_dShooterMax, 0.5, L""},
      {IDC_VOR_RECEIVER_MIN, L"2", &CVantorObjectRenderProperties::m_dReceiverMin, 2.0, L"2"},
  };
  for (const auto& c : cases) {
    for (CQuarnObject* box : {boxA, boxB}) {
      // The starting values differ from each expected result, so a case cannot pass without a
      // write.
      Record(box).m_dReceiverMax = Record(box).m_dSubdivisionThreshold = 0.5;
      Record(box).m_dShooterMax = Record(box).m_dReceiverMin = 3.0;
    }
    CVantorObjProperties& p = RadiosityPage();
    Type(p, c.edit, c.text);
    for (CQuarnObject* box : {boxA, boxB}) EXPECT_EQ(Record(box).*c.field, c.stored) << c.edit;
    EXPECT_EQ(Text(p, c.edit), c.shown) << c.edit;
  }
}

TEST_F(RadiosityPageTest, FocusPassingThroughAnEmptyEditWritesNothing) {
  Record(boxA).m_dReceiverMax = 0.2;
  Record(boxB).m_dReceiverMax = 0.3;
  CVantorObjProperties& p = RadiosityPage();
  EXPECT_EQ(Text(p, IDC_VOR_RECEIVER_MAX), L"") << "varies";
  // The edit is empty because the values differ, not because the user emptied it. Without a change
  // of text, leaving it must not store -1 over 0.2 and 0.3.
  Notify(p, IDC_VOR_RECEIVER_MAX, EN_KILLFOCUS);
  EXPECT_EQ(Record(boxA).m_dReceiverMax, 0.2);
  EXPECT_EQ(Record(boxB).m_dReceiverMax, 0.3);
  // A value outside the edit's range is refused.
  Type(p, IDC_VOR_THRESHOLD, L"2");
  // The default of -1 is still there: the 2 was refused and not limited to the nearest allowed
  // value.
  EXPECT_EQ(Record(boxA).m_dSubdivisionThreshold, -1.0);
}

TEST_F(RadiosityPageTest, ScriptedFormWritesTheChosenValueOnly) {
  // The boxes differ in a value the script does not mention. Both must keep their own, so the form
  // may write just the options that were typed.
  Record(boxA).m_dShooterMax = 0.25;
  Record(boxB).m_dShooterMax = 0.75;
  ClearDirty();
  // The option has to be typed as the form spells it, RecieverMin, or the script would not find
  // it.
  EXPECT_TRUE(Host().RunScript(L"-_PropertiesPage _Radiosity RecieverMin=2 NonEmitter=Yes _Enter", 0)) << History();
  for (CQuarnObject* box : {boxA, boxB}) {
    EXPECT_EQ(Record(box).m_dReceiverMin, 2.0);
    EXPECT_EQ(Record(box).m_nNonEmitter, 1);
  }
  EXPECT_EQ(Record(boxA).m_dShooterMax, 0.25);
  EXPECT_EQ(Record(boxB).m_dShooterMax, 0.75);
  EXPECT_EQ(GetVantorObjectUserData(curve), nullptr);
  EXPECT_TRUE(BothDirty());
}

}  // namespace
