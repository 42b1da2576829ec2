// The add-decal and edit-decal-placement commands run with the state a
// Decals page hands them (targets, copies of its rows, the row edited), the
// mapping-style dialog and the placement routines.
#include <QuarnSdk.h>
#include <ox3objects.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "KeptDecalRecord.h"
#include "Primitives.h"
#include "VantorTest.h"
#include "core/VantorCommandClasses.h"
#include "decals/DecalDisplayConduit.h"
#include "decals/DecalMappingModeDlg.h"
#include "decals/DecalPlacement.h"
#include "decals/DecalPlacementEditors.h"
#include "decals/VantorDecalUserData.h"
#include "decals/VantorDecalsPage.h"
#include "decals/VantorOxDecal.h"
#include "win32/paths.h"

namespace {

using headless::DialogScript;
using headless::ScriptedUser;
using Bytes = std::vector<unsigned char>;
// Drives the two decal commands with the state a Decals page would hand them and then reads the
// decal records on the boxes. A case arms the page and the command objects, queues the file and
// dialog answers, runs the command and checks both the decals and that the handed-over state is
// gone. Two cases use a real page window and let its own start methods do the arming. The last
// ones exercise the mapping-style dialog and the placement routines without a command. The command
// objects are shared by all cases, so pointers left in them would reach the next one.
constexpr double kPi = 3.141592653589793;

// A 24-bit BMP of w x h grey pixels, its header claiming the size given.
Bytes Bmp(int w, int h, int claimedW, int claimedH) {
  // BMP rows are padded to a multiple of four bytes. Eight pixels take 24 bytes and need no
  // padding; five would take 15 and be rounded up to 16.
  const int row = (w * 3 + 3) / 4 * 4;
  // The 54 bytes in front are the 14-byte file header and the 40-byte info header; everything
  // after them is pixel data.
  Bytes bmp(54 + size_t(row) * size_t(h), 0x80);
  const auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bmp[at], &v, 4); };
  std::memset(bmp.data(), 0, 54);
  bmp[0] = 'B', bmp[1] = 'M';
  put32(2, uint32_t(bmp.size()));
  put32(10, 54);
  put32(14, 40);
  // Only the header gets the claimed size, while the buffer is sized from w and h. This makes it
  // possible to write a tiny file that says it is enormous.
  put32(18, uint32_t(claimedW));
  put32(22, uint32_t(claimedH));
  // One colour plane and 24 bits per pixel, the two fields a reader needs besides the size; the
  // zeros left elsewhere mean uncompressed.
  bmp[26] = 1, bmp[28] = 24;
  return bmp;
}

void Write(const std::string& path, const Bytes& bytes) {
  // The stream is a temporary that closes at the end of the statement, so the file is complete on
  // disk before a command opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

LX_3dVector Up(const CVantorOxDecal& d) {
  double v[3];
  d.UpVector(v);
  return LX_3dVector(v);
}
LX_3dVector Across(const CVantorOxDecal& d) {
  double v[3];
  d.AcrossVector(v);
  return LX_3dVector(v);
}
LX_3dPoint Origin(const CVantorOxDecal& d) {
  double v[3];
  d.Origin(v);
  return LX_3dPoint(v);
}

std::wstring FileOf(const CVantorOxDecal& d) {
  // Room for 260 characters and the terminator.
  wchar_t name[261] = {};
  d.FileName(name, 261);
  return name;
}

// The decals an object carries, in order.
std::vector<CVantorOxDecal*> DecalsOf(const CQuarnObject* object) {
  // The pointers still belong to the object's record. A command that succeeds may replace that
  // record, so cases call this again after a run instead of using an earlier list.
  std::vector<CVantorOxDecal*> decals;
  // An object without a decal record gives an empty list, the same as one whose record holds no
  // decals.
  if (const CVantorDecalUserData* record = CVantorDecalUserData::FindOnObject(object))
    for (CVantorOxDecal* d = record->FirstDecal(); d != nullptr; d = d->NextDecal()) decals.push_back(d);
  return decals;
}

// Each case gets a new document with two separate unit boxes, an 8 by 4 pixel picture in the home
// folder and a page object. The page has no window unless the case creates one.
class DecalCommandsTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    a = doc->AddMeshObject(quarnhost::MakeBoxMesh(LX_3dPoint(0, 0, 0), LX_3dPoint(1, 1, 1)));
    b = doc->AddMeshObject(quarnhost::MakeBoxMesh(LX_3dPoint(3, 0, 0), LX_3dPoint(4, 1, 1)));
    ASSERT_TRUE(a && b);
    picture = Home() + "/red.bmp";
    Write(picture, Bmp(8, 4, 8, 4));
    page = std::make_unique<CVantorDecalsPage>(Raytrace());
  }
  void TearDown() override {
    // The page was built on the Raytrace plug-in, so it is destroyed before the base fixture takes
    // its own state down.
    page.reset();
    VantorTest::TearDown();
  }

  // The cast is unchecked: the global must point to the add command, which holds once the library
  // has registered its commands.
  static CCommandVantorAddDecal& Add() { return *static_cast<CCommandVantorAddDecal*>(g_pAddDecalCommand); }
  static CCommandVantorEditDecalPlacement& Edit() {
    return *static_cast<CCommandVantorEditDecalPlacement*>(g_pEditDecalPlacementCommand);
  }

  // A planar decal on an object, as a record and as the page's row.
  CVantorOxDecal* GiveDecal(CQuarnObject* object, int projection = 1, float strength = 1.0f) {
    CVantorOxDecal* decal = CreateVantorOxDecal(projection);
    decal->SetFileName(L"old.png");
    decal->SetStrength(strength);
    // An existing record is used again, so a second call for the same object appends behind the
    // first decal and the order of calls is the order of the decals.
    auto* record = CVantorDecalUserData::FindOnObject(object);
    if (record == nullptr) {
      record = new CVantorDecalUserData();
      EXPECT_TRUE(object->AttachAttributeUserData(record));
    }
    record->AppendDecal(decal);
    return decal;
  }
  // What the page hands over: the targets and a copy of each row.
  void HandOver(const std::vector<CQuarnObject*>& targets, const std::vector<CVantorOxDecal*>& rows = {}) {
    // Targets are emptied first, because a case may hand over more than once with the same page.
    page->TargetObjects.Empty();
    for (CQuarnObject* o : targets) page->TargetObjects.Append(o);
    for (CVantorOxDecal* d : rows) {
      auto* row = new CVantorDecalsPageListItemData();
      // The row holds a clone and not the object's decal, so that an edit of the row cannot reach
      // the object until the command applies it.
      row->Decal = CloneVantorOxDecal(d, nullptr);
      row->CarrierCount = 1;
      // A row lists only those targets that carry its decal. With targets a and b and a decal on a
      // alone, the row names just a.
      for (CQuarnObject* o : targets)
        for (CVantorOxDecal* carried : DecalsOf(o))
          if (carried == d) row->Objects.Append(o);
      // From here the page owns the row; DeletePendingRows or the command has to free it.
      page->PendingRows.push_back(row);
    }
  }
  void ArmAdd(const std::vector<CQuarnObject*>& targets, const std::vector<CVantorOxDecal*>& rows = {}) {
    HandOver(targets, rows);
    Add().Page = page.get();
    Add().ListBox = &page->ListBox();
    // With -1 no style is chosen beforehand, and the command asks for it with the mapping-style
    // dialog.
    Add().MappingStyle = -1;
  }
  void ArmEdit(int mode, const std::vector<CQuarnObject*>& targets, const std::vector<CVantorOxDecal*>& rows,
               int index) {
    HandOver(targets, rows);
    // The index counts from zero within the handed rows, not within the decals of one object.
    page->PendingRowIndex = index;
    // Mode 1 opens the decal's properties and mode 0 edits its placement.
    Edit().Mode = mode;
    Edit().Page = page.get();
  }
  // Checks the state of both commands whichever of them ran, and then runs both once more. A
  // pointer left behind would let one of those runs start instead of failing.
  void ExpectStateCleared() {
    EXPECT_EQ(Add().Page, nullptr);
    EXPECT_EQ(Add().ListBox, nullptr);
    EXPECT_EQ(Edit().Page, nullptr);
    EXPECT_EQ(page->TargetObjects.Count(), 0);
    EXPECT_TRUE(page->PendingRows.empty());
    EXPECT_EQ(page->PendingRowIndex, -1);
    // So the next run without the page fails at once.
    EXPECT_EQ(Host().ExecuteCommand(L"_VantorAddDecal"), CQuarnCommand::failure);
    EXPECT_EQ(Host().ExecuteCommand(L"_VantorEditDecalPlacement"), CQuarnCommand::failure);
  }
  static DialogScript Style(int button) {
    // The first click selects the style's button and the second closes the dialog, so each use of
    // this script answers exactly one dialog.
    return DialogScript::ForTemplate(IDD_DECAL_MAPPING_STYLE).Click(button).Click(IDOK);
  }
  static DialogScript Properties(const wchar_t* strength = nullptr, int end = IDOK) {
    auto script = DialogScript::ForCaption(L"Decal Properties");
    // A null strength leaves the field as the dialog shows it, which tests that OK alone keeps the
    // values.
    if (strength != nullptr) script.SetText(OX3_DECAL_EDIT_STRENGTH, strength);
    return script.Click(end);
  }

  CQuarnDoc* doc = nullptr;
  CQuarnObject* a = nullptr;
  CQuarnObject* b = nullptr;
  std::string picture;
  std::unique_ptr<CVantorDecalsPage> page;
};

TEST_F(DecalCommandsTest, WithoutThePagesStateBothCommandsFailAtOnce) {
  EXPECT_EQ(Host().ExecuteCommand(L"_VantorAddDecal"), CQuarnCommand::failure);
  EXPECT_TRUE(HistoryHas(L"VantorAddDecal runs from the Decals page"));
  // A page with no targets, or no list, is no page to add to.
  Add().Page = page.get();
  EXPECT_EQ(Host().ExecuteCommand(L"_VantorAddDecal"), CQuarnCommand::failure);
  Add().ListBox = &page->ListBox();
  EXPECT_EQ(Host().ExecuteCommand(L"_VantorAddDecal"), CQuarnCommand::failure);
  Add().Page = nullptr;
  Add().ListBox = nullptr;

  CVantorOxDecal* decal = GiveDecal(a);
  // Each row breaks a single condition and keeps the others valid. With one row handed over, index
  // 0 is the last valid one, so 1 is already past the end.
  struct Case {
    const char* name;
    std::vector<CQuarnObject*> targets;
    std::vector<CVantorOxDecal*> rows;
    int index;
  } const cases[] = {
      {"no targets", {}, {decal}, 0},
      {"no rows", {a}, {}, 0},
      {"an index past the rows", {a}, {decal}, 1},
      {"no index", {a}, {decal}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArmEdit(1, c.targets, c.rows, c.index);
    EXPECT_EQ(Host().ExecuteCommand(L"_VantorEditDecalPlacement"), CQuarnCommand::failure);
    // Page and rows are cleared by hand, so the next case starts from nothing whatever the refused
    // run left behind.
    Edit().Page = nullptr;
    page->DeletePendingRows();
  }
  EXPECT_EQ(Host().ExecuteCommand(L"_VantorEditDecalPlacement"), CQuarnCommand::failure);
  // The refusals must come before anything is asked of the user, and the decal on the object must
  // still be the only one.
  EXPECT_TRUE(Shown(headless::ShownKind::Dialog).empty());
  EXPECT_EQ(DecalsOf(a).size(), 1u);
}

TEST_F(DecalCommandsTest, AUVDecalGoesAfterTheDecalsOfEveryTarget) {
  CVantorOxDecal* old = GiveDecal(a);
  // Both boxes are targets but only a carries a decal, so afterwards a must have the old decal and
  // then the new one, and b the new one alone.
  ArmAdd({a, b}, {old});
  ScriptedUser::QueueFileAnswer(win32::ToWindowsPath(picture));
  // Map-to-inside is only for round styles: UV drops it.
  QueueDialog(DialogScript::ForTemplate(IDD_DECAL_MAPPING_STYLE)
                  .Click(CDecalMappingModeDlg::idc_cylindrical)
                  .Check(CDecalMappingModeDlg::idc_map_to_inside)
                  .Click(CDecalMappingModeDlg::idc_uv)
                  .Click(IDOK));
  QueueDialog(Properties(L"0.5"));
  EXPECT_EQ(Host().ExecuteCommand(L"_VantorAddDecal"), CQuarnCommand::success);

  const auto onA = DecalsOf(a), onB = DecalsOf(b);
  ASSERT_EQ(onA.size(), 2u);
  ASSERT_EQ(onB.size(), 1u);
  EXPECT_EQ(FileOf(*onA[0]), L"old.png");
  for (const CVantorOxDecal* added : {onA[1], onB[0]}) {
    // Projection 4 is the UV style, the one clicked last in the dialog.
    EXPECT_EQ(added->Projection(), 4);
    EXPECT_EQ(added->Flags(), 2);  // no facing test, not inside
    EXPECT_EQ(added->Strength(), 0.5f);
    EXPECT_EQ(FileOf(*added), win32::ToWindowsPath(picture));
  }
  EXPECT_FALSE(page->ListBox().PlacementRunning);
  EXPECT_TRUE(doc->IsModified());
  ExpectStateCleared();
}

TEST_F(DecalCommandsTest, APlanarDecalTakesItsRectangleFromTheRectangleGetter) {
  // Only a is handed over and no rows, as for an object that has no decals yet.
  ArmAdd({a});
  ScriptedUser::QueueFileAnswer(win32::ToWindowsPath(picture));
  QueueDialog(DialogScript::ForTemplate(IDD_DECAL_MAPPING_STYLE).Click(CDecalMappingModeDlg::idc_backward).Click(IDOK));
  QueueDialog(Properties());
  // Location, width, then the height's direction (its length the
  // picture's aspect: 8 x 4 pixels), and Enter in the planar editor.
  EXPECT_EQ(Host().ExecuteCommand(L"_VantorAddDecal 0,-0.01,0 3,-0.01,0 0,-0.01,2 _Enter"), CQuarnCommand::success);
  const auto decals = DecalsOf(a);
  ASSERT_EQ(decals.size(), 1u);
  const CVantorOxDecal& d = *decals[0];
  EXPECT_EQ(d.Projection(), 1);
  EXPECT_EQ(d.ProjectionDirection(), 1);
  EXPECT_EQ(d.Flags(), 2);
  EXPECT_EQ(Origin(d), LX_3dPoint(0, -0.01, 0));
  // The third point gives only the direction of the height. Its length follows from the picture:
  // width 3 times 4 pixels over 8 gives 1.5, not the 2 that was typed.
  EXPECT_EQ(Up(d), LX_3dVector(0, 0, 1.5));
  EXPECT_EQ(Across(d), LX_3dVector(3, 0, 0));
  EXPECT_EQ(d.Height(), 1.5);
  EXPECT_EQ(d.Width(), 3);
  ExpectStateCleared();
}

// Each row ends the run before anything is added; the object keeps its one
// decal and the page's state is cleared.
TEST_F(DecalCommandsTest, ARunThatEndsEarlyAddsNothing) {
  Write(Home() + "/text.png", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
  // A complete picture has 54 header bytes and 4 rows of 24, so 150 in all. Cut to 60 it keeps a
  // valid header and six bytes of pixels.
  Bytes cut = Bmp(8, 4, 8, 4);
  cut.resize(60);
  Write(Home() + "/cut.bmp", cut);
  // At three bytes per pixel the header promises 120,000,000,000 bytes, a size that does not fit
  // in 32 bits, while the file really holds 150.
  Write(Home() + "/huge.bmp", Bmp(8, 4, 200000, 200000));
  // A row gives the answers in the order in which the command asks: the file, the dialogs, then
  // the typed points. Each row stops at a later step or for another reason than the ones before.
  struct Case {
    const char* name;
    const char* file;  // null: the file dialog is cancelled
    std::vector<DialogScript> dialogs;
    const wchar_t* input;
    CQuarnCommand::result result;
    const wchar_t* box;   // the caption of the message box shown, if any
    const wchar_t* line;  // a line printed, if any
  };
  // An escaped editor is no success: the command is cancelled.
  const CQuarnCommand::result roundEscaped = CQuarnCommand::cancel;
  const Case cases[] = {
      {"the file dialog cancelled", nullptr, {}, L"", CQuarnCommand::cancel, nullptr, nullptr},
      {"not a picture", "text.png", {}, L"", CQuarnCommand::cancel, L"Vantor File Error", nullptr},
      {"a picture cut short", "cut.bmp", {}, L"", CQuarnCommand::cancel, L"Vantor File Error", nullptr},
      {"a picture claiming a huge size", "huge.bmp", {}, L"", CQuarnCommand::cancel, L"Vantor File Error", nullptr},
      {"the style dialog cancelled", "red.bmp", {DialogScript::ForTemplate(IDD_DECAL_MAPPING_STYLE).Click(IDCANCEL)},
       L"", CQuarnCommand::cancel, nullptr, nullptr},
      {"the placement escaped", "red.bmp", {Style(CDecalMappingModeDlg::idc_planar)}, L" 0,0,0", CQuarnCommand::cancel,
       nullptr, nullptr},
      {"the properties cancelled", "red.bmp", {Style(CDecalMappingModeDlg::idc_planar), Properties(L"0.1", IDCANCEL)},
       L" 0,0,0 1,0,0 0,0,1 _Enter", CQuarnCommand::cancel, nullptr, nullptr},
      // The round editors escaped at their centre and at their radius.
      {"the cylinder's placement escaped", "red.bmp", {Style(CDecalMappingModeDlg::idc_cylindrical)}, L" !",
       roundEscaped, nullptr, nullptr},
      {"the sphere's placement escaped", "red.bmp", {Style(CDecalMappingModeDlg::idc_spherical)}, L" 0,0,0 !",
       roundEscaped, nullptr, nullptr},
  };
  // The decal is made once and must survive every row, so damage done by one run would show in the
  // following ones as well.
  CVantorOxDecal* old = GiveDecal(a);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUser::ClearLog();
    Host().ClearCommandHistory();
    ArmAdd({a}, {old});
    if (c.file != nullptr)
      ScriptedUser::QueueFileAnswer(win32::ToWindowsPath(Home() + "/" + c.file));
    else
      ScriptedUser::QueueFileCancel();
    for (const DialogScript& d : c.dialogs) QueueDialog(d);
    // The input is joined directly to the command name, so each non-empty text in the table starts
    // with its own space. Text that ends before the command has all its points counts as an
    // escape.
    EXPECT_EQ(Host().ExecuteCommand((L"_VantorAddDecal" + std::wstring(c.input)).c_str()), c.result);
    const auto boxes = Shown(headless::ShownKind::MessageBox);
    // The number of boxes is asserted first, because the next line reads the first entry of the
    // list.
    ASSERT_EQ(boxes.size(), c.box != nullptr ? 1u : 0u);
    if (c.box != nullptr) EXPECT_EQ(boxes[0].caption, c.box);
    if (c.line != nullptr) EXPECT_TRUE(HistoryHas(c.line)) << History();
    const auto decals = DecalsOf(a);
    ASSERT_EQ(decals.size(), 1u);
    // The same pointer, not just an equal decal: a run that ends early must not even have rebuilt
    // the object's record.
    EXPECT_EQ(decals[0], old);
    // The list's running mark has to be taken back on the early exits too, not only after success.
    EXPECT_FALSE(page->ListBox().PlacementRunning);
    ExpectStateCleared();
  }
}

TEST_F(DecalCommandsTest, PropertiesApplyOnOkAndChangeNothingOnCancel) {
  CVantorOxDecal* onA = GiveDecal(a, 1, 1.0f);
  CVantorOxDecal* second = GiveDecal(a, 4, 1.0f);
  // The second row is the one edited, so a command that ignored the index and always took the
  // first would change the wrong strength.
  ArmEdit(1, {a}, {onA, second}, 1);
  QueueDialog(Properties(L"0.25"));
  EXPECT_EQ(Host().ExecuteCommand(L"_VantorEditDecalPlacement"), CQuarnCommand::success);
  auto decals = DecalsOf(a);
  ASSERT_EQ(decals.size(), 2u);
  EXPECT_EQ(decals[0]->Strength(), 1.0f);
  EXPECT_EQ(decals[1]->Strength(), 0.25f);
  EXPECT_EQ(decals[1]->Projection(), 4);
  ExpectStateCleared();

  // The rows are made from the decals read after the first edit, since the earlier pointers may no
  // longer be the object's.
  ArmEdit(1, {a}, {decals[0], decals[1]}, 0);
  QueueDialog(Properties(L"0.75", IDCANCEL));
  EXPECT_EQ(Host().ExecuteCommand(L"_VantorEditDecalPlacement"), CQuarnCommand::cancel);
  decals = DecalsOf(a);
  ASSERT_EQ(decals.size(), 2u);
  EXPECT_EQ(decals[0]->Strength(), 1.0f);
  EXPECT_EQ(decals[1]->Strength(), 0.25f);
  ExpectStateCleared();
}

// A placement edit: the editors run, and ended without input they change
// nothing; a UV row has no placement and is applied again. The decal
// display is on afterwards exactly when it was before.
TEST_F(DecalCommandsTest, PlacementEditsEndedWithoutInputChangeNothing) {
  struct Case {
    int projection;
    bool displayOn;
    CQuarnCommand::result result;
  } const cases[] = {
      {1, false, CQuarnCommand::failure}, {1, true, CQuarnCommand::failure}, {2, true, CQuarnCommand::failure},
      {3, false, CQuarnCommand::failure}, {4, true, CQuarnCommand::success},  {4, false, CQuarnCommand::success},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.projection) + (c.displayOn ? " on" : " off"));
    Host().ClearCommandHistory();
    SetDecalDisplayConduitEnabled(c.displayOn);
    // A new box per row keeps the decals of earlier rows out of the count below.
    CQuarnObject* object = doc->AddMeshObject(quarnhost::MakeBoxMesh(LX_3dPoint(0, 0, 0), LX_3dPoint(1, 1, 1)));
    CVantorOxDecal* decal = GiveDecal(object, c.projection, 0.5f);
    // The radius is set by the test itself, so the check after the run can tell a kept value from
    // a newly computed one.
    decal->SetRadius(2);
    ArmEdit(0, {object}, {decal}, 0);
    // Projections 1 to 3 have a placement editor, which ends as cancelled when it gets no input.
    // Only the UV projection 4 takes its expected result from the row.
    const bool placed = c.projection <= 3;
    const CQuarnCommand::result ended = CQuarnCommand::cancel;
    EXPECT_EQ(Host().ExecuteCommand(L"_VantorEditDecalPlacement"), placed ? ended : c.result);
    // The display must be back in the state set above, whether the editor was escaped or the UV
    // decal was applied again.
    EXPECT_EQ(DecalDisplayConduitEnabled(), c.displayOn);
    EXPECT_FALSE(HistoryHas(L"is not available in this build."));
    const auto decals = DecalsOf(object);
    ASSERT_EQ(decals.size(), 1u);
    EXPECT_EQ(decals[0]->Radius(), 2);
    EXPECT_EQ(decals[0]->Strength(), 0.5f);
    ExpectStateCleared();
  }
  // The display switch is global, so it is turned off for the cases that follow.
  SetDecalDisplayConduitEnabled(false);
}

// The page's Add and Properties hand its state to the commands and run
// them: the rows it lists, its selected objects and its current row.
TEST_F(DecalCommandsTest, ThePageHandsItsRowsTargetsAndCurrentRowToTheCommands) {
  // The page works for the current render plug-in, so the index and the host's default renderer
  // are both set before the page is created.
  App().SetCurrentIndex(0);
  ASSERT_TRUE(Host().SetDefaultRenderApp(Raytrace()->PlugInID()));
  CWnd window;  // the object-properties window
  ASSERT_TRUE(window.CreateEx(0, nullptr, L"Object Properties", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr,
                              nullptr));
  GiveDecal(a, 1);
  GiveDecal(a, 4);
  a->Select(true);
  ASSERT_TRUE(page->Create(IDD_VANTOR_DECALS_PAGE, &window));
  // The rows are read from the selection at this moment, so it comes after Select and is repeated
  // when the selection changes.
  page->FillFromSelection();
  ASSERT_EQ(page->RowCount(), 2);

  // Without a current row, or without a selected object, nothing starts.
  page->ListBox().SetCurSel(-1);
  // The two refusals are tested apart: first an object is selected but no row is current, then a
  // row is current but no object is selected.
  EXPECT_FALSE(page->StartEditDecal(page->ListBox(), 1));
  page->ListBox().SetCurSel(1);
  a->Select(false);
  EXPECT_FALSE(page->StartEditDecal(page->ListBox(), 1));
  EXPECT_TRUE(page->PendingRows.empty());
  // The missing command name shows that the page refused by itself and did not start a command
  // that then failed.
  EXPECT_FALSE(HistoryHas(L"VantorEditDecalPlacement"));

  a->Select(true);
  QueueDialog(Properties(L"0.25"));
  EXPECT_TRUE(page->StartEditDecal(page->ListBox(), 1));
  EXPECT_TRUE(HistoryHas(L"Command: _VantorEditDecalPlacement"));
  auto decals = DecalsOf(a);
  ASSERT_EQ(decals.size(), 2u);
  EXPECT_EQ(decals[0]->Strength(), 1.0f);
  EXPECT_EQ(decals[1]->Strength(), 0.25f);

  // A second selected object gets the new decal alone; the first keeps its
  // rows before it.
  b->Select(true);
  // After this the page covers both boxes, but its rows still come from a alone, since b has no
  // decals.
  page->FillFromSelection();
  ScriptedUser::QueueFileAnswer(win32::ToWindowsPath(picture));
  QueueDialog(Style(CDecalMappingModeDlg::idc_uv));
  QueueDialog(Properties());
  EXPECT_TRUE(page->StartAddDecal(page->ListBox()));
  decals = DecalsOf(a);
  ASSERT_EQ(decals.size(), 3u);
  EXPECT_EQ(decals[1]->Strength(), 0.25f);
  EXPECT_EQ(FileOf(*decals[2]), win32::ToWindowsPath(picture));
  ASSERT_EQ(DecalsOf(b).size(), 1u);
  ExpectStateCleared();
  // The page is a child of this window, so its window goes first; the page object itself lives on
  // until the fixture's tear-down.
  page->DestroyWindow();
  window.DestroyWindow();
}

// An object whose decal record could not be read (here its decal count
// runs past the record) keeps it as it is and takes no decal: the user is
// told before anything is asked. The decal goes to the other objects; with
// no other object nothing starts, and the press counts as failed.
TEST_F(DecalCommandsTest, AnObjectWhoseDecalsCouldNotBeReadIsToldBeforeTheAddStarts) {
  App().SetCurrentIndex(0);
  ASSERT_TRUE(Host().SetDefaultRenderApp(Raytrace()->PlugInID()));
  auto* damaged = ReadStoredDecalRecord(1, 6, 1000);
  ASSERT_NE(damaged, nullptr);
  // The record must have been kept as unreadable. Without this check the case could pass with a
  // record that was simply empty.
  ASSERT_TRUE(damaged->IsKept());
  CQuarnObjectAttributes named;
  // The message quotes the object's name, so the box needs a known one for the exact text to
  // match.
  named.m_name = L"Damaged";
  CQuarnObject* c = doc->AddMeshObject(quarnhost::MakeBoxMesh(LX_3dPoint(6, 0, 0), LX_3dPoint(7, 1, 1)), &named);
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(c->AttachAttributeUserData(damaged));
  CWnd window;  // the object-properties window
  ASSERT_TRUE(window.CreateEx(0, nullptr, L"Object Properties", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr,
                              nullptr));
  ASSERT_TRUE(page->Create(IDD_VANTOR_DECALS_PAGE, &window));
  const std::wstring told = L"The decals and waves of \"Damaged\" could not be read (damaged or of a newer version); "
                            L"they were kept and not changed.\n";

  // Only the damaged object: nothing is asked, nothing starts.
  c->Select(true);
  page->FillFromSelection();
  EXPECT_FALSE(page->StartAddDecal(page->ListBox()));
  EXPECT_TRUE(HistoryHas(told)) << win32::ToUtf8(History());
  EXPECT_FALSE(HistoryHas(L"VantorAddDecal"));
  EXPECT_TRUE(ScriptedUser::Log(headless::ShownKind::OpenFile).empty());
  // The press has to count as failed for the host as well, because no command ran that could have
  // reported it.
  EXPECT_TRUE(Host().RunFailed());
  EXPECT_EQ(page->TargetObjects.Count(), 0);

  // With another object the decal goes there only.
  Host().ClearCommandHistory();
  a->Select(true);
  page->FillFromSelection();
  ScriptedUser::QueueFileAnswer(win32::ToWindowsPath(picture));
  QueueDialog(Style(CDecalMappingModeDlg::idc_uv));
  QueueDialog(Properties());
  EXPECT_TRUE(page->StartAddDecal(page->ListBox()));
  // The user must be told before the command starts. A message that is missing altogether fails
  // here too, since find then returns the largest possible position.
  EXPECT_LT(History().find(told), History().find(L"Command: _VantorAddDecal")) << win32::ToUtf8(History());
  EXPECT_EQ(DecalsOf(a).size(), 1u);
  EXPECT_TRUE(damaged->IsKept());
  // A kept record reads as having no decals, so the zero shows that none was added, and IsKept
  // above that the stored data was not given up.
  EXPECT_EQ(damaged->DecalCount(), 0);
  page->DestroyWindow();
  window.DestroyWindow();
}

// ---- The mapping-style dialog

struct DialogState {
  // Zero means that no button of the group was checked, as none of the controls has that id.
  int checkedStyle = 0, checkedDirection = 0;
  bool insideEnabled = false, directionEnabled = false;
};

DialogState Read(HWND dialog) {
  DialogState s;
  // The ids stand in the order planar, cylindrical, spherical and UV. Should more than one be
  // checked, the last one wins.
  for (int id : {1041, 1042, 1013, 1177})
    if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) s.checkedStyle = id;
  // In this order the buttons stand for the directions 0, 1 and 2.
  for (int id : {13036, 13038, 13037})
    if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) s.checkedDirection = id;
  s.insideEnabled = IsWindowEnabled(GetDlgItem(dialog, 1150));
  // The group counts as enabled only when the control 13101 and all three buttons are, so a dialog
  // that misses one of them fails the check.
  s.directionEnabled = IsWindowEnabled(GetDlgItem(dialog, 13101)) && IsWindowEnabled(GetDlgItem(dialog, 13036)) &&
                       IsWindowEnabled(GetDlgItem(dialog, 13038)) && IsWindowEnabled(GetDlgItem(dialog, 13037));
  return s;
}

TEST_F(DecalCommandsTest, TheStyleDialogChecksTheGivenStyleButNeverUV) {
  // Style 4 is UV and opens as planar, and so do the unknown styles 0 and 7. Directions outside 0
  // to 2, here 5 and -1, fall back to button 13037, which is direction 2.
  struct Case {
    int style, direction;
    int checkedStyle, checkedDirection;
  } const cases[] = {
      {1, 0, 1041, 13036}, {2, 1, 1042, 13038}, {3, 2, 1013, 13037},
      {4, 5, 1041, 13037}, {0, -1, 1041, 13037}, {7, 0, 1041, 13036},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + "," + std::to_string(c.direction));
    CDecalMappingModeDlg dialog;
    dialog.MappingStyle = c.style;
    dialog.Direction = c.direction;
    // The state is read by a call placed in the script while the dialog is open, because the
    // controls are gone once DoModal returns.
    DialogState at;
    QueueDialog(DialogScript::ForTemplate(IDD_DECAL_MAPPING_STYLE)
                    .Call([&at](HWND w) { at = Read(w); })
                    .Click(IDCANCEL));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(at.checkedStyle, c.checkedStyle);
    EXPECT_EQ(at.checkedDirection, c.checkedDirection);
    // Mapping to the inside is offered for the cylinder and the sphere only, and the direction for
    // the planar style only, so the two are never enabled together.
    const bool round = c.checkedStyle == 1042 || c.checkedStyle == 1013;
    EXPECT_EQ(at.insideEnabled, round);
    EXPECT_EQ(at.directionEnabled, c.checkedStyle == 1041);
  }
}

TEST_F(DecalCommandsTest, TheStyleDialogsOkGivesStyleDirectionAndInside) {
  struct Case {
    const char* name;
    // True sets a check box and false clicks a button. The order matters: the box for the inside
    // can be checked only after a round style has enabled it.
    std::vector<std::pair<int, bool>> actions;  // id, check (else click)
    int style, direction;
    bool inside;
    bool insideEnabled, directionEnabled;
  } const cases[] = {
      {"planar as it opens", {}, 1, 0, false, false, true},
      {"backward", {{13038, false}}, 1, 1, false, false, true},
      {"cylinder inside", {{1042, false}, {1150, true}}, 2, 0, true, true, false},
      {"sphere inside", {{1013, false}, {1150, true}}, 3, 0, true, true, false},
      {"inside then planar", {{1042, false}, {1150, true}, {1041, false}}, 1, 0, false, false, true},
      {"inside then UV", {{1013, false}, {1150, true}, {1177, false}}, 4, 0, false, false, false},
      {"a direction kept for a cylinder", {{13037, false}, {1042, false}}, 2, 2, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The members are left alone here, so the first row also fixes the dialog's defaults, planar
    // with direction 0.
    CDecalMappingModeDlg dialog;
    auto script = DialogScript::ForTemplate(IDD_DECAL_MAPPING_STYLE);
    for (const auto& [id, check] : c.actions) check ? script.Check(id) : script.Click(id);
    DialogState at;
    script.Call([&at](HWND w) { at = Read(w); }).Click(IDOK);
    QueueDialog(script);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.MappingStyle, c.style);
    // A direction chosen before the switch to a cylinder is still returned, even though its
    // buttons are disabled by then.
    EXPECT_EQ(dialog.Direction, c.direction);
    // A checked box does not survive the change to planar or UV: the result follows the style
    // chosen at the end.
    EXPECT_EQ(dialog.MapToInside, c.inside);
    EXPECT_EQ(at.insideEnabled, c.insideEnabled);
    EXPECT_EQ(at.directionEnabled, c.directionEnabled);
  }
}

// ---- Placement routines

TEST_F(DecalCommandsTest, PlacementRoutinesSetTheFieldsOfEachProjection) {
  std::unique_ptr<CVantorOxDecal> planar(CreateVantorOxDecal(1));
  EXPECT_FALSE(SetPlanarDecalPlacement(nullptr, {}, {}, {}));
  // The points are the origin, the end of the height and the end of the width. Subtracting the
  // origin gives (0,0,3) and (4,0,0), and their lengths become height 3 and width 4.
  ASSERT_TRUE(SetPlanarDecalPlacement(planar.get(), LX_3dPoint(1, 1, 1), LX_3dPoint(1, 1, 4), LX_3dPoint(5, 1, 1)));
  EXPECT_EQ(Origin(*planar), LX_3dPoint(1, 1, 1));
  EXPECT_EQ(Up(*planar), LX_3dVector(0, 0, 3));
  EXPECT_EQ(Across(*planar), LX_3dVector(4, 0, 0));
  EXPECT_EQ(planar->Height(), 3);
  EXPECT_EQ(planar->Width(), 4);
  EXPECT_FALSE(PlaceNewPlanarDecal(planar.get(), nullptr, 8, 4));

  std::unique_ptr<CVantorOxDecal> round(CreateVantorOxDecal(2));
  // The two vectors are the plane's x and y axes, and their cross product (1,0,0) is its normal.
  // The normal becomes the decal's up vector and the x axis its across vector.
  LX_Plane base(LX_3dPoint(1, 2, 3), LX_3dVector(0, 1, 0), LX_3dVector(0, 0, 1));  // normal x
  ASSERT_TRUE(SetCylindricalDecalPlacement(round.get(), LX_Cylinder(LX_Circle(base, 2), 4)));
  EXPECT_EQ(round->Projection(), 2);
  EXPECT_EQ(Origin(*round), LX_3dPoint(1, 2, 3));
  EXPECT_EQ(round->Radius(), 2);
  EXPECT_EQ(round->Height(), 4);
  // The direction is compared within a tolerance, because making a vector unit length can leave a
  // rounding error.
  EXPECT_NEAR((Up(*round) - LX_3dVector(1, 0, 0)).Length(), 0, 1e-12);
  EXPECT_NEAR((Across(*round) - LX_3dVector(0, 1, 0)).Length(), 0, 1e-12);
  EXPECT_EQ(round->AzimuthStart(), 0.0f);
  // A new cylinder placement covers half the way round, from 0 to pi.
  EXPECT_EQ(round->AzimuthStop(), float(kPi));

  std::unique_ptr<CVantorOxDecal> ball(CreateVantorOxDecal(3));
  ASSERT_TRUE(SetSphericalDecalPlacement(ball.get(), LX_Sphere(base, 3)));
  EXPECT_EQ(ball->Projection(), 3);
  EXPECT_EQ(Origin(*ball), LX_3dPoint(1, 2, 3));
  EXPECT_EQ(ball->Radius(), 3);
  EXPECT_NEAR((Up(*ball) - LX_3dVector(1, 0, 0)).Length(), 0, 1e-12);
  EXPECT_NEAR((Across(*ball) - LX_3dVector(0, 1, 0)).Length(), 0, 1e-12);
  // The limits are pi/4 and 7pi/4 around and a quarter of pi below and above the equator, so the
  // picture spans 270 degrees across and 90 degrees in height.
  EXPECT_EQ(ball->AzimuthStart(), 0.7853982f);
  EXPECT_EQ(ball->AzimuthStop(), 5.497787f);
  EXPECT_EQ(ball->AltitudeStart(), -0.7853982f);
  EXPECT_EQ(ball->AltitudeStop(), 0.7853982f);

  // Editing needs a page, and an edit that does not succeed changes nothing.
  ball->SetAzimuthStart(0.5f);
  EXPECT_FALSE(EditRoundDecalPlacement(ball.get(), nullptr, false));
  // This time there is a page but no input for the editor, so the edit ends without a result and
  // has to leave the decal alone.
  EXPECT_FALSE(EditRoundDecalPlacement(ball.get(), page.get(), false));
  EXPECT_FALSE(PlaceNewSphericalDecal(ball.get(), nullptr));
  EXPECT_EQ(ball->AzimuthStart(), 0.5f);
  EXPECT_EQ(ball->Radius(), 3);
}

}  // namespace
