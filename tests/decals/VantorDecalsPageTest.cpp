// The decals page over boxes carrying decals: rows merged across the
// selection, their labels and drawing, the buttons each row allows, moving,
// deleting and re-projecting rows written back to every carrier, the
// apply's side effects, the watch of the object-properties window and the
// projection-direction dialog.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/gdi_text.h>
#include <win32/htmlhelp.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestMeshes.h"
#include "VantorTest.h"
#include "core/VantorHelp.h"
#include "decals/PlanarDecalProjectionDlg.h"
#include "decals/VantorDecalUserData.h"
#include "decals/VantorDecalsPage.h"
#include "decals/VantorOxDecal.h"
#include "objects/TarskUserData.h"

using headless::DialogScript;
using headless::ShownKind;
using P = CVantorDecalsPage;

namespace {

// A decal told apart from others by its file name.
CVantorOxDecal* MakeDecal(const std::wstring& file, int projection = 1) {
  // The size is fixed at 2 by 1, so two decals made with the same file and projection differ in
  // nothing set here, and the page can merge them into one row. The raw pointer goes to a record
  // through AppendDecal or into a row's Decal; nothing in this fixture deletes it.
  CVantorOxDecal* decal = CreateVantorOxDecal(projection);
  decal->SetFileName(file.c_str());
  decal->SetWidth(2);
  decal->SetHeight(1);
  return decal;
}

std::wstring FileOf(const CVantorOxDecal& decal) {
  wchar_t name[520] = {};
  decal.FileName(name, 520);
  return name;
}

// The files of an object's decals in list order.
std::vector<std::wstring> FilesOn(const CQuarnObject* object) {
  // An object without a record and one whose record has an empty list both give an empty result,
  // so comparing with {} does not tell the two apart.
  std::vector<std::wstring> files;
  if (const CVantorDecalUserData* record = CVantorDecalUserData::FindOnObject(object))
    for (const CVantorOxDecal* d = record->FirstDecal(); d != nullptr; d = d->NextDecal()) files.push_back(FileOf(*d));
  return files;
}

using Files = std::vector<std::wstring>;

class DecalsPageTest : public VantorTest {
 protected:
  // The order matters: the base fixture comes first, then the document. Raytrace is made the
  // default renderer because a page only shows itself under its own renderer, and the plain pop-up
  // window stands in as the parent that the page watches.
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    App().SetCurrentIndex(0);
    ASSERT_TRUE(Host().SetDefaultRenderApp(Raytrace()->PlugInID()));
    ASSERT_TRUE(
        window.CreateEx(0, nullptr, L"Object Properties", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr));
  }
  void TearDown() override {
    // The page goes before its parent window, so that it can take its hook off a window that still
    // exists. A test may already have destroyed the window itself, hence the handle check.
    page.reset();
    if (window.GetSafeHwnd() != nullptr) window.DestroyWindow();
    VantorTest::TearDown();
  }

  // A box carrying decals of the given files (none: no record), selected.
  CQuarnObject* AddBox(const Files& files, bool select = true, int projection = 1) {
    // Boxes are one unit wide and start three units apart: the first spans x 0 to 1, the second 3
    // to 4, the third 6 to 7. The counter runs on through a test's cases, so boxes left from
    // earlier cases are never overlapped.
    const double x = 3.0 * boxes++;
    CQuarnObject* box = doc->AddMeshObject(BoxMesh(LX_3dPoint(x, 0, 0), LX_3dPoint(x + 1, 1, 1)));
    if (!files.empty()) {
      // Each box gets a record and decals of its own, so rows can merge only because decals
      // compare equal, not because objects share a pointer.
      auto* record = new CVantorDecalUserData();
      for (const std::wstring& file : files) record->AppendDecal(MakeDecal(file, projection));
      EXPECT_TRUE(box->AttachAttributeUserData(record));
    }
    if (select) box->Select(true);
    return box;
  }

  // Table-driven tests call this between cases. The earlier boxes stay in the document, and only
  // their selection keeps them out of the next fill.
  void SelectNone() {
    CQuarnObjectIterator all(*doc);
    for (CQuarnObject* o = all.First(); o != nullptr; o = all.Next()) o->Select(false);
  }

  // The page in the properties window, filled from the selection.
  CVantorDecalsPage& Page() {
    // The assignment destroys any previous page before the new one creates its window, so a test
    // can call this once per case. Objects must be added and selected beforehand, as the rows are
    // read once, at the end of this method.
    page = std::make_unique<CVantorDecalsPage>(Raytrace());
    EXPECT_TRUE(page->Create(IDD_VANTOR_DECALS_PAGE, &window));
    page->ShowWindow(SW_SHOW);
    page->FillFromSelection();
    return *page;
  }
  // Reads the page's own rows, where FilesOn reads the objects. Tests compare both to see that a
  // change in the list also reached the records.
  Files RowFiles() const {
    Files files;
    for (int i = 0; i < page->RowCount(); ++i) files.push_back(FileOf(*page->Row(i)->Decal));
    return files;
  }
  // LB_SETCURSEL does not make a list box notify its parent, so the selection change a user would
  // cause is sent by hand; without it the buttons would keep their old state.
  void Select(int row) {
    page->ListBox().SetCurSel(row);
    Notify(P::idc_list, LBN_SELCHANGE);
  }
  // Builds the message a real control sends its parent: id and code in wParam, the control's
  // handle in lParam. SendMessage returns after the handler has run, so results can be checked
  // right away.
  void Notify(int id, UINT code) {
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), LPARAM(::GetDlgItem(page->GetSafeHwnd(), id)));
  }
  // This goes straight to the page and does not ask whether the button is enabled. Tests use that
  // to reach a handler whose button is greyed, such as moving the first row up.
  void Click(int id) { Notify(id, BN_CLICKED); }
  bool Enabled(int id) const { return ::IsWindowEnabled(::GetDlgItem(page->GetSafeHwnd(), id)) != 0; }

  CQuarnDoc* doc = nullptr;
  CWnd window;  // the object-properties window
  std::unique_ptr<CVantorDecalsPage> page;
  int boxes = 0;
};

// ---- Filling

TEST_F(DecalsPageTest, EqualDecalsOnSeveralObjectsShareARow) {
  struct Expected {
    std::wstring file;
    // Not a head count. In the cases below it is 1 when all selected objects are in the row and 0
    // when at least one is missing, so a decal on two of two objects gives 1 and on two of three
    // gives 0.
    int carriers;            // CarrierCount after the fill
    std::vector<int> boxes;  // which objects carry it
  };
  const struct {
    const char* what;
    std::vector<Files> objects;
    std::vector<Expected> rows;
  } cases[] = {
      {"two objects, one decal", {{L"a.png"}, {L"a.png"}}, {{L"a.png", 1, {0, 1}}}},
      {"a third object without it greys the row", {{L"a.png"}, {L"a.png"}, {}}, {{L"a.png", 0, {0, 1}}}},
      {"one object carrying it twice: two rows", {{L"a.png", L"a.png"}}, {{L"a.png", 1, {0}}, {L"a.png", 1, {0}}}},
      {"a later object's copy goes to the first row it is not on",
       {{L"a.png", L"a.png"}, {L"a.png"}},
       {{L"a.png", 1, {0, 1}}, {L"a.png", 0, {0}}}},
      {"and its second copy to the second such row",
       {{L"a.png", L"a.png"}, {L"b.png", L"a.png", L"a.png"}},
       {{L"a.png", 1, {0, 1}}, {L"a.png", 1, {0, 1}}, {L"b.png", 0, {1}}}},
      {"different decals keep their own rows, first object first",
       {{L"a.png", L"b.png"}, {L"c.png", L"a.png"}},
       {{L"a.png", 1, {0, 1}}, {L"b.png", 0, {0}}, {L"c.png", 0, {1}}}},
      {"nothing carried: no rows", {{}, {}}, {}},
  };
  // An object takes a row at most once, which decides where repeated decals go. With {a, a} and
  // {b, a, a} the first object opens rows 0 and 1. The second opens row 2 for b, puts its first a
  // on row 0, and finds itself there already when placing the second a, which therefore goes to
  // row 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SelectNone();
    // Kept in creation order, because the numbers in the expected boxes are indexes into this
    // vector.
    std::vector<CQuarnObject*> objects;
    for (const Files& files : c.objects) objects.push_back(AddBox(files));
    Page();
    ASSERT_EQ(page->RowCount(), static_cast<int>(c.rows.size()));
    for (size_t i = 0; i < c.rows.size(); ++i) {
      const CVantorDecalsPageListItemData* row = page->Row(static_cast<int>(i));
      EXPECT_EQ(FileOf(*row->Decal), c.rows[i].file) << i;
      EXPECT_EQ(row->CarrierCount, c.rows[i].carriers) << i;
      // Asserted rather than expected, since the loop below indexes the row's objects up to the
      // expected count.
      ASSERT_EQ(row->Objects.Count(), static_cast<int>(c.rows[i].boxes.size())) << i;
      for (size_t k = 0; k < c.rows[i].boxes.size(); ++k)
        EXPECT_EQ(row->Objects[static_cast<int>(k)], objects[static_cast<size_t>(c.rows[i].boxes[k])]) << i;
      // The row's decal is its own copy.
      EXPECT_EQ(row->Decal->Owner(), nullptr);
    }
  }
}

TEST_F(DecalsPageTest, RowsAreLabelledByProjectionAndFileTitle) {
  // A label is the projection's name, a colon with a space, and the part of the path after its
  // last backslash. Projections 4 and 5 share the name UV map, and an empty file name leaves the
  // prefix with its trailing space.
  const struct {
    int projection;
    const wchar_t* file;
    const wchar_t* label;
  } cases[] = {
      {1, L"C:\\maps\\sub\\logo.png", L"Planar map: logo.png"},
      {2, L"logo.png", L"Cylindrical map: logo.png"},
      {3, L"D:\\x.bmp", L"Spherical map: x.bmp"},
      {4, L"C:\\maps\\uv.png", L"UV map: uv.png"},
      {5, L"uv b.png", L"UV map: uv b.png"},
      {1, L"", L"Planar map: "},
  };
  // Raised before each use, so the six decals get widths 2 to 7 and none merges with another.
  double width = 1;
  for (const auto& c : cases) {
    auto* record = new CVantorDecalUserData();
    record->AppendDecal(MakeDecal(c.file, c.projection));
    // Sizes of their own: a decal without a file would equal the first.
    record->FirstDecal()->SetWidth(++width);
    // Without files AddBox attaches no record, which leaves room for the one built above.
    CQuarnObject* box = AddBox({});
    ASSERT_TRUE(box->AttachAttributeUserData(record));
  }
  Page();
  ASSERT_EQ(page->RowCount(), static_cast<int>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(page->Row(static_cast<int>(i))->Label.Str(), cases[i].label) << i;
  // A path that ends in a backslash has nothing after it and gives an empty title, as does a null
  // pointer.
  EXPECT_EQ(DecalFileTitle(L"C:\\a\\b\\c.png").Str(), L"c.png");
  EXPECT_EQ(DecalFileTitle(L"C:\\a\\").Str(), L"");
  EXPECT_EQ(DecalFileTitle(nullptr).Str(), L"");
}

TEST_F(DecalsPageTest, ARowTheListRefusesIsReportedAndDropped) {
  AddBox({L"a.png", L"b.png"});
  // The page is built by hand here because the list must be subclassed after Create has made it
  // and before the fill adds its first item.
  page = std::make_unique<CVantorDecalsPage>(Raytrace());
  ASSERT_TRUE(page->Create(IDD_VANTOR_DECALS_PAGE, &window));
  // A list out of room: every item refused.
  static WNDPROC original = nullptr;
  HWND list = page->ListBox().GetSafeHwnd();
  // The plus sign turns the lambda into a plain function pointer, which a window procedure has to
  // be. Such a lambda cannot capture, so the old procedure is kept in a static variable.
  original = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
      list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == LB_ADDSTRING) return LB_ERRSPACE;
        return ::CallWindowProcW(original, w, m, wp, lp);
      })));
  // One answer for each of the two decals, queued beforehand because a message box blocks until it
  // is answered.
  AnswerMessageBox(IDOK, L"Decal Error");
  AnswerMessageBox(IDOK, L"Decal Error");
  page->FillFromSelection();
  ::SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
  // A row without a list item would put rows and list indexes out of step, so a refused row must
  // not stay in the page either.
  EXPECT_EQ(page->RowCount(), 0);
  const auto boxes = Shown(ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, L"Unable to add item to list");
  EXPECT_EQ(boxes[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
}

// ---- Buttons

TEST_F(DecalsPageTest, ButtonsFollowTheCurrentRow) {
  // Placement needs projection 1, 2 or 3 and the projection button needs 1 alone. For 4 and 5 both
  // stay disabled even with a row selected.
  const struct {
    int projection;
    bool placement;
    bool projectionButton;
  } kinds[] = {{1, true, true}, {2, true, false}, {3, true, false}, {4, false, false}, {5, false, false}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.projection);
    SelectNone();
    AddBox({L"a.png", L"b.png", L"c.png"}, true, k.projection);
    Page();
    // No row: only what needs none.
    for (int id :
         {P::idc_delete, P::idc_properties, P::idc_edit_placement, P::idc_projection, P::idc_move_up, P::idc_move_down})
      EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(P::idc_add));
    // The middle of three rows has a neighbour on both sides, so both move buttons are open. The
    // first and last rows then each lose one direction.
    Select(1);
    EXPECT_TRUE(Enabled(P::idc_delete));
    EXPECT_TRUE(Enabled(P::idc_properties));
    EXPECT_EQ(Enabled(P::idc_edit_placement), k.placement);
    EXPECT_EQ(Enabled(P::idc_projection), k.projectionButton);
    EXPECT_TRUE(Enabled(P::idc_move_up));
    EXPECT_TRUE(Enabled(P::idc_move_down));
    Select(0);
    EXPECT_FALSE(Enabled(P::idc_move_up));
    Select(2);
    EXPECT_FALSE(Enabled(P::idc_move_down));
  }
}

TEST_F(DecalsPageTest, ARowNotEveryObjectCarriesCannotBeEdited) {
  AddBox({L"a.png"});
  AddBox({L"a.png"});
  AddBox({});
  Page();
  ASSERT_EQ(page->RowCount(), 1);
  // The third box carries nothing, so the row's CarrierCount is 0 although two objects share it.
  // That alone disables the buttons below; the same planar decal on a full row allows all four.
  Select(0);
  for (int id : {P::idc_delete, P::idc_properties, P::idc_edit_placement, P::idc_projection})
    EXPECT_FALSE(Enabled(id)) << id;
}

// ---- Changing rows

TEST_F(DecalsPageTest, MovingARowReordersItOnEveryCarrier) {
  CQuarnObject* a = AddBox({L"1.png", L"2.png", L"3.png"});
  CQuarnObject* b = AddBox({L"1.png", L"3.png"});
  Page();
  ASSERT_EQ(RowFiles(), (Files{L"1.png", L"2.png", L"3.png"}));
  // Moving row 2 up swaps 3.png with 2.png. The list of a changes from 1, 2, 3 to 1, 3, 2, while b
  // has no 2.png and so sees no difference until 3.png passes 1.png in the second step.
  Select(2);
  Click(P::idc_move_up);
  // The selection travels with the moved row, which lets the next click move the same row again
  // without selecting it anew.
  EXPECT_EQ(page->ListBox().GetCurSel(), 1);
  EXPECT_EQ(RowFiles(), (Files{L"1.png", L"3.png", L"2.png"}));
  EXPECT_EQ(FilesOn(a), (Files{L"1.png", L"3.png", L"2.png"}));
  // b carries only some rows: it keeps them, in list order.
  EXPECT_EQ(FilesOn(b), (Files{L"1.png", L"3.png"}));
  Click(P::idc_move_up);
  EXPECT_EQ(FilesOn(a), (Files{L"3.png", L"1.png", L"2.png"}));
  EXPECT_EQ(FilesOn(b), (Files{L"3.png", L"1.png"}));

  // Steps that would leave the list change nothing.
  Click(P::idc_move_up);
  // The row was already at index 0. Its button is disabled by then, but the click is sent
  // regardless, so the handler itself has to refuse the step.
  EXPECT_EQ(RowFiles(), (Files{L"3.png", L"1.png", L"2.png"}));
  Select(2);
  Click(P::idc_move_down);
  EXPECT_EQ(RowFiles(), (Files{L"3.png", L"1.png", L"2.png"}));
  Select(0);
  // Moving down is the mirror image: 3.png goes from index 0 to 1, and both objects return to the
  // order they had before the second move up.
  Click(P::idc_move_down);
  EXPECT_EQ(page->ListBox().GetCurSel(), 1);
  EXPECT_EQ(FilesOn(a), (Files{L"1.png", L"3.png", L"2.png"}));
  EXPECT_EQ(FilesOn(b), (Files{L"1.png", L"3.png"}));
}

TEST_F(DecalsPageTest, DeletingARowSelectsItsSuccessorOrTheNewLastRow) {
  const struct {
    const char* what;
    Files files;
    // The index of the row to delete. The selection keeps that index if a row has moved into it,
    // and otherwise falls back to the new last row: deleting 2 of three rows selects 1, deleting 1
    // of three selects 1 again.
    int deleted;
    Files left;
    // When the list is empty this is -1, the value a list box returns for no selection.
    int selected;
  } cases[] = {
      {"the last row", {L"1.png", L"2.png", L"3.png"}, 2, {L"1.png", L"2.png"}, 1},
      {"a middle row", {L"1.png", L"2.png", L"3.png"}, 1, {L"1.png", L"3.png"}, 1},
      {"the first row", {L"1.png", L"2.png"}, 0, {L"2.png"}, 0},
      {"the only row", {L"1.png"}, 0, {}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SelectNone();
    CQuarnObject* box = AddBox(c.files);
    Page();
    Select(c.deleted);
    Click(P::idc_delete);
    EXPECT_EQ(RowFiles(), c.left);
    EXPECT_EQ(page->ListBox().GetCurSel(), c.selected);
    EXPECT_EQ(FilesOn(box), c.left);
    // Delete has to follow the new selection: it remains available while a row is left and closes
    // with the last one.
    EXPECT_EQ(Enabled(P::idc_delete), c.selected >= 0);
  }
}

TEST_F(DecalsPageTest, ApplyingWritesEveryObjectAndTellsTheRenderers) {
  CQuarnObject* carrier = AddBox({L"1.png"});
  CQuarnObject* bare = AddBox({});
  // Attached only to observe a side effect: applying decals to the object has to raise its rebake
  // flag.
  auto* tarsk = new CTarskUserData();
  ASSERT_TRUE(carrier->AttachAttributeUserData(tarsk));
  Page();
  // The modified and dirty flags are cleared after the page is filled, so whatever is set at the
  // checks below was set by ApplyRows and not by building the scene.
  doc->SetModifiedFlag(false);
  for (CVantorPlugIn* p : {Raytrace(), Photometric()}) p->EventWatcher().ClearDirtyFlags();

  // The greyed row goes to the bare box too once it is applied to it.
  page->Row(0)->Objects.Append(bare);
  LX_SimpleArray<CQuarnObject*> objects;
  // The selected objects are both boxes, the one with decals and the bare one, since being
  // meshable and selected is enough and a record is not required.
  page->GatherMeshableSelection(objects);
  ASSERT_EQ(objects.Count(), 2);
  EXPECT_TRUE(page->ApplyRows(objects));
  EXPECT_EQ(FilesOn(carrier), Files{L"1.png"});
  const CVantorDecalUserData* made = CVantorDecalUserData::FindOnObject(bare);
  ASSERT_NE(made, nullptr);
  // The new record must hang on the object's attributes, where it is looked up by its class id,
  // and be the same one that FindOnObject returns.
  EXPECT_EQ(bare->GetAttributeUserData(CVantorDecalUserData::ClassUuid()), made);
  EXPECT_EQ(FilesOn(bare), Files{L"1.png"});
  // The record's decals are copies of their own, in no engine document.
  EXPECT_NE(made->FirstDecal(), page->Row(0)->Decal);
  EXPECT_EQ(made->FirstDecal()->Owner(), nullptr);
  EXPECT_TRUE(doc->IsModified());
  for (CVantorPlugIn* p : {Raytrace(), Photometric()}) EXPECT_TRUE(p->EventWatcher().IsGeometryDirty());
  EXPECT_TRUE(tarsk->m_bNeedsRebake);

  // Nothing to apply to.
  doc->SetModifiedFlag(false);
  // With no objects the call reports false and must not mark the document as modified, or an idle
  // page would make a file look changed.
  EXPECT_FALSE(page->ApplyRows(LX_SimpleArray<CQuarnObject*>()));
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(DecalsPageTest, ARecordOfANewerVersionIsLeftAsItWasRead) {
  // The record as a newer version wrote it: this build keeps its bytes.
  LX_MemoryArchive written;
  written.BeginWriteChunk(LX_USERDATA_DATA_CHUNK, int64_t{0});
  for (int v : {2, 0, 7, 7}) written.WriteInt(v);
  written.EndWriteChunk();
  const std::vector<unsigned char> bytes = written.TakeBuffer();
  auto* newer = new CVantorDecalUserData();
  // The bytes are read back through the same chunk calls that a file would use, because Read
  // expects to start inside an open chunk. IsKept then confirms that the record took the path for
  // content it does not understand.
  LX_MemoryArchive reading(bytes.data(), bytes.size());
  unsigned int type = 0;
  int64_t value = 0;
  ASSERT_TRUE(reading.BeginReadChunk(&type, &value));
  ASSERT_TRUE(newer->Read(reading));
  ASSERT_TRUE(reading.EndReadChunk());
  ASSERT_TRUE(newer->IsKept());
  CQuarnObject* box = AddBox({});
  ASSERT_TRUE(box->AttachAttributeUserData(newer));
  Page();
  // The row is put in by hand so that there is something to write and the box is listed as its
  // carrier. What stops the apply is then the kept record, not a lack of rows.
  page->PendingRows.push_back(new CVantorDecalsPageListItemData());
  page->PendingRows.back()->Decal = MakeDecal(L"1.png");
  page->PendingRows.back()->Objects.Append(box);
  doc->SetModifiedFlag(false);
  // Overwriting the record would lose the data of the newer version. The apply therefore reports
  // false, leaves the record kept and without decals, and does not touch the modified flag.
  EXPECT_FALSE(page->ApplyToSelection());
  EXPECT_TRUE(newer->IsKept());
  EXPECT_EQ(newer->DecalCount(), 0);
  EXPECT_FALSE(doc->IsModified());
  // The test added this row itself, so it also removes it before the page is torn down.
  page->DeletePendingRows();
}

// ---- Projection

TEST_F(DecalsPageTest, TheProjectionDialogShowsAndTakesTheDirection) {
  // Direction 7 is outside the three choices. The dialog opens on the same button as for 2, yet
  // the stored value must still be 7 after Cancel.
  const struct {
    int direction;
    int checked;
  } opening[] = {{0, CPlanarDecalProjectionDlg::idc_forward},
                 {1, CPlanarDecalProjectionDlg::idc_backward},
                 {2, CPlanarDecalProjectionDlg::idc_both},
                 {7, CPlanarDecalProjectionDlg::idc_both}};
  for (const auto& o : opening) {
    CPlanarDecalProjectionDlg dialog(&window);
    dialog.Direction = o.direction;
    // Ends as the id of the one checked button, as 0 if none is checked and as -1 if several are,
    // so comparing it with the expected id also proves that exactly one is checked.
    int checked = 0;
    // The script is queued before DoModal, which does not return until the dialog is closed.
    QueueDialog(DialogScript::ForTemplate(IDD_PLANAR_DECAL_PROJECTION)
                    .Call([&](HWND d) {
                      for (int id : {13036, 13037, 13038})
                        if (::IsDlgButtonChecked(d, id) == BST_CHECKED) checked = checked == 0 ? id : -1;
                    })
                    .Click(IDCANCEL));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(checked, o.checked) << o.direction;
    EXPECT_EQ(dialog.Direction, o.direction);
  }

  // Through the page: OK stores the choice in the row and on the object.
  CQuarnObject* box = AddBox({L"1.png"});
  Page();
  Select(0);
  // Picks the button that stands for direction 1. The result is checked in the row and on the
  // object, since the page has to write the row back after OK.
  QueueDialog(DialogScript::ForTemplate(IDD_PLANAR_DECAL_PROJECTION).Click(13038).Click(IDOK));
  Click(P::idc_projection);
  EXPECT_EQ(page->Row(0)->Decal->ProjectionDirection(), 1);
  EXPECT_EQ(CVantorDecalUserData::FindOnObject(box)->FirstDecal()->ProjectionDirection(), 1);
  // Cancel changes nothing.
  QueueDialog(DialogScript::ForTemplate(IDD_PLANAR_DECAL_PROJECTION).Click(13036).Click(IDCANCEL));
  // The script chose a different button from the stored one before cancelling, so a choice that
  // leaked through would show as a changed direction.
  Click(P::idc_projection);
  EXPECT_EQ(CVantorDecalUserData::FindOnObject(box)->FirstDecal()->ProjectionDirection(), 1);
}

TEST_F(DecalsPageTest, ProjectionOfARoundDecalSaysItIsNotPlanar) {
  // Projection 2 keeps the projection button disabled, but Click reaches the handler anyway. It
  // must check the decal itself, show the message and open no dialog.
  AddBox({L"1.png"}, true, 2);
  Page();
  Select(0);
  AnswerMessageBox(IDOK);
  Click(P::idc_projection);
  const auto boxes = Shown(ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"Decal is not planar");
  EXPECT_TRUE(Shown(ShownKind::Dialog).empty());
}

// ---- Drawing

TEST_F(DecalsPageTest, TheListDrawsGreyedRowsInGreyText) {
  // The first file is on both boxes and makes a normal row. The second is on one box only, which
  // gives CarrierCount 0 and the grey text checked below.
  AddBox({L"C:\\maps\\shared.png", L"C:\\maps\\mine.png"});
  AddBox({L"C:\\maps\\shared.png"});
  Page();
  ASSERT_EQ(page->RowCount(), 2);
  ASSERT_EQ(page->Row(1)->CarrierCount, 0);
  CDecalsListBox& list = page->ListBox();
  // The log is emptied before a forced repaint, and UpdateWindow paints before it returns.
  // Together with the filter by window this leaves one entry per row.
  win32::ResetDrawnTextLog();
  list.Invalidate();
  list.UpdateWindow();
  std::vector<win32::DrawnText> drawn;
  for (const win32::DrawnText& t : win32::DrawnTextLog())
    if (t.window == list.GetSafeHwnd()) drawn.push_back(t);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].text, L"Planar map: shared.png");
  EXPECT_EQ(drawn[0].color, ::GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(drawn[1].text, L"Planar map: mine.png");
  EXPECT_EQ(drawn[1].color, ::GetSysColor(COLOR_GRAYTEXT));

  // The pixels: grey strokes in the second row, none in the first.
  RECT first{}, second{};
  list.GetItemRect(0, &first);
  list.GetItemRect(1, &second);
  HDC dc = ::GetDC(list.GetSafeHwnd());
  // Counts exact colour matches only, so it finds solid strokes and ignores blended edge pixels.
  const auto count = [&](const RECT& r, COLORREF colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += ::GetPixel(dc, x, y) == colour;
    return n;
  };
  EXPECT_GT(count(second, ::GetSysColor(COLOR_GRAYTEXT)), 0);
  EXPECT_EQ(count(first, ::GetSysColor(COLOR_GRAYTEXT)), 0);
  EXPECT_GT(count(first, ::GetSysColor(COLOR_WINDOWTEXT)), 0);

  // Selected: the greyed row on the button face, the normal one highlighted.
  list.SetFocus();
  Select(1);
  list.UpdateWindow();
  // The sample lies 2 pixels in from the right edge and 4 below the top, where these short labels
  // do not reach, so it reads the row's background.
  EXPECT_EQ(::GetPixel(dc, second.right - 2, second.top + 4), ::GetSysColor(COLOR_BTNFACE));
  Select(0);
  list.UpdateWindow();
  EXPECT_EQ(::GetPixel(dc, first.right - 2, first.top + 4), ::GetSysColor(COLOR_HIGHLIGHT));
  // The row that lost the selection must be repainted as well, or it would keep the button-face
  // background.
  EXPECT_EQ(::GetPixel(dc, second.right - 2, second.top + 4), ::GetSysColor(COLOR_WINDOW));
  ::ReleaseDC(list.GetSafeHwnd(), dc);
}

TEST_F(DecalsPageTest, ALongLabelEndsInAnEllipsis) {
  // The file title alone has 204 characters, so drawn text of fewer than 200 that contains three
  // dots can only be a shortened label.
  AddBox({L"C:\\maps\\" + std::wstring(200, L'x') + L".png"});
  Page();
  win32::ResetDrawnTextLog();
  page->ListBox().Invalidate();
  page->ListBox().UpdateWindow();
  bool shortened = false;
  for (const win32::DrawnText& t : win32::DrawnTextLog())
    if (t.window == page->ListBox().GetSafeHwnd())
      shortened = t.text.size() < 200 && t.text.find(L"...") != std::wstring::npos;
  EXPECT_TRUE(shortened);
}

// ---- Placement guard

// A command standing for a placement started from the page: while it waits
// for its input, the object-properties window is hidden.
class HidingCommand : public CQuarnCommand {
 public:
  HidingCommand(CVantorDecalsPage& page, CWnd& window, bool placing)
      : page_(page), window_(window), placing_(placing) {}
  LX_UUID CommandId() const override { return LX_UUID{0x5A1E0B37, 0x0C2D, 0x4F61, {9, 1, 2, 3, 4, 5, 6, 7}}; }
  const wchar_t* EnglishName() const override { return L"TestPlaceDecal"; }
  // The flag is set before the window is hidden, because the hook looks at it while the hide is
  // being handled. If a placement is running the hook cancels, and GetString ends without a
  // string. Otherwise it reads the word that the script supplies and the command succeeds.
  result RunCommand(const CQuarnCommandContext&) override {
    page_.ListBox().PlacementRunning = placing_;
    window_.ShowWindow(SW_HIDE);
    CQuarnGetString get;
    const CQuarnGet::result got = get.GetString();
    // Cleared on both outcomes, so hiding the window later does not count as interrupting a
    // placement.
    page_.ListBox().PlacementRunning = false;
    return got == CQuarnGet::string ? success : cancel;
  }

 private:
  CVantorDecalsPage& page_;
  CWnd& window_;
  bool placing_;
};

TEST_F(DecalsPageTest, HidingThePropertiesWindowCancelsARunningPlacement) {
  AddBox({L"1.png"});
  Page();
  ASSERT_EQ(reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window.GetSafeHwnd(), GWLP_WNDPROC)),
            DecalsPropertiesWindowHook);
  for (bool placing : {false, true}) {
    SCOPED_TRACE(placing);
    // The previous round left the window hidden, and hiding a hidden window sends no show message,
    // so it has to be visible again for the hook to notice anything.
    window.ShowWindow(SW_SHOW);
    page->ListBox().PlacementCancelled = false;
    HidingCommand command(*page, window, placing);
    // The word after the command name answers GetString. With placing false it arrives and the
    // script succeeds; with placing true the cancellation comes first, so the script fails and the
    // history records it.
    const bool ran = Host().RunScript(L"_TestPlaceDecal input", 0);
    EXPECT_EQ(ran, !placing);
    EXPECT_EQ(page->ListBox().PlacementCancelled, placing);
    EXPECT_EQ(HistoryHas(L"TestPlaceDecal was cancelled"), placing) << History();
  }
  window.ShowWindow(SW_SHOW);
}

TEST_F(DecalsPageTest, TheWatchEndsWithThePagesWindow) {
  const auto procedure = [&] {
    return reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window.GetSafeHwnd(), GWLP_WNDPROC));
  };
  // Taken before a page exists, as the reference for whether the hook was fully removed.
  const WNDPROC own = procedure();
  AddBox({L"1.png"});
  Page();
  ASSERT_EQ(procedure(), DecalsPropertiesWindowHook);

  // A second page on the same window takes the notification over.
  auto second = std::make_unique<CVantorDecalsPage>(Photometric());
  ASSERT_TRUE(second->Create(IDD_VANTOR_DECALS_PAGE, &window));
  // The first page ends while the second is watching the same window, so the hook has to stay
  // installed and serve the second page.
  page.reset();
  ASSERT_EQ(procedure(), DecalsPropertiesWindowHook);
  second->ListBox().PlacementRunning = true;
  window.ShowWindow(SW_HIDE);
  EXPECT_TRUE(second->ListBox().PlacementCancelled);
  window.ShowWindow(SW_SHOW);

  // Its end gives the window its own procedure back; later messages never
  // reach a page that is gone.
  second->ListBox().PlacementCancelled = false;
  second->DestroyWindow();
  EXPECT_EQ(procedure(), own);
  // Only the second page's window is gone; the object is still alive and can be read. The test has
  // not cleared its PlacementRunning, so a hook still in place would set the flag again.
  window.ShowWindow(SW_HIDE);
  EXPECT_FALSE(second->ListBox().PlacementCancelled);
  second.reset();
  window.ShowWindow(SW_SHOW);

  // A procedure put on the window after the page's stays; the page's end
  // leaves the chain whole and tells nobody.
  Page();
  static WNDPROC below = nullptr;
  static int passed = 0;
  // The new procedure sits on top and passes messages down to the hook. Putting the window's own
  // procedure back now would cut this one out of the chain, so the ending page must leave the top
  // entry alone.
  below = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
      window.GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) {
        ++passed;
        return ::CallWindowProcW(below, w, m, wp, lp);
      })));
  ASSERT_EQ(below, DecalsPropertiesWindowHook);
  page->ListBox().PlacementRunning = true;
  page.reset();
  EXPECT_NE(procedure(), own);
  passed = 0;
  // Setting the title sends a message through the new procedure and the hook down to the window's
  // own procedure. The count proves that the first was called, and the stored title that the last
  // was reached.
  window.SetWindowTextW(L"Still answering");
  EXPECT_GT(passed, 0);
  EXPECT_EQ(TextOf(window.GetSafeHwnd()), L"Still answering");
  window.ShowWindow(SW_HIDE);
  // Destroyed here because the procedure chain belongs to this test. TearDown then finds no handle
  // and skips its own call.
  window.DestroyWindow();
}

// ---- The host's side

TEST_F(DecalsPageTest, ThePageIsOfferedForMeshableObjectsUnderItsRenderer) {
  CVantorDecalsPage raytrace(Raytrace()), photometric(Photometric());
  // Left unselected on purpose: a null argument asks about the selection, which is empty, while
  // passing the box asks about that object alone.
  CQuarnObject* box = AddBox({}, false);
  EXPECT_FALSE(raytrace.ShowsForSelection(nullptr));
  EXPECT_TRUE(raytrace.ShowsForSelection(box));
  EXPECT_FALSE(photometric.ShowsForSelection(box));
  LX_Light light;
  light.SetStyle(LX::world_point_light);
  const int index = doc->LightTable().AddLight(light);
  // The table hands out a const pointer but ShowsForSelection takes a mutable one. The light
  // serves as an object that cannot be meshed.
  auto* lamp = const_cast<CQuarnLight*>(doc->LightTable().Light(index));
  EXPECT_FALSE(raytrace.ShowsForSelection(lamp));
  box->Select(true);
  EXPECT_TRUE(raytrace.ShowsForSelection(nullptr));
  // Changing the default renderer swaps the answers of the two pages while the selection stays the
  // same.
  ASSERT_TRUE(Host().SetDefaultRenderApp(Photometric()->PlugInID()));
  EXPECT_FALSE(raytrace.ShowsForSelection(nullptr));
  EXPECT_TRUE(photometric.ShowsForSelection(nullptr));

  EXPECT_EQ(photometric.RunScriptForm(LX_SimpleArray<CQuarnObject*>()), CQuarnCommand::success);
  EXPECT_TRUE(HistoryHas(L"This option is not scriptable\n"));
  EXPECT_STREQ(photometric.EnglishPageTitle(), L"Decals");
}

TEST_F(DecalsPageTest, F1ShowsTheDecalsTopicAlsoWithoutACurrentRenderer) {
  Page();
  ResetHelpFilePath();
  win32::ResetHtmlHelpLog();
  page->SendMessage(WM_HELP, 0, 0);
  // Without a current renderer the second request must still open help, with the same topic number
  // and the page as its caller.
  App().SetCurrentIndex(-1);
  page->SendMessage(WM_HELP, 0, 0);
  const auto log = win32::HtmlHelpLog();
  ASSERT_EQ(log.size(), 2u);
  for (const auto& shown : log) {
    EXPECT_EQ(shown.data, 48u);
    EXPECT_EQ(shown.caller, page->GetSafeHwnd());
  }
}

}  // namespace
