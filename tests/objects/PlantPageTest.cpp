// The plant page over plants attached to objects directly: what it shows
// for one or several plants, what typing, the season combo and the detail
// radios write into every selected record, the limits it keeps, the
// ground-cover tile sizes in model units, the refusal of a text that is no
// number, and which display objects it replaces.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/htmlhelp.h>
#include <win32/paths.h>
#include <win32/scripted_user.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestMeshes.h"
#include "VantorTest.h"
#include "core/VantorHelp.h"
#include "objects/VantorPlantPage.h"
#include "objects/VantorPlantTempUserData.h"
#include "objects/VantorPlantUserData.h"
#include "render/VantorSceneObjectTranslation.h"

using headless::ScriptedUser;
using headless::ShownKind;
using P = CVantorPlantPage;

namespace {

// Drives the plant page as a user would and checks the plant records on the document's objects
// behind it. SetUp makes a document, makes the ray tracer the current renderer and saves a library
// with two trees and a ground cover. A test then attaches records to selected objects, calls
// Page() to build and fill the page, and sends it text, clicks or combo choices. Results are read
// both from the controls and from the records, since the page fills again after a write. Objects
// and units have to be in place before Page(), or the page must be updated from the selection
// again.
class PlantPageTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Host().SetDefaultRenderApp(Raytrace()->PlugInID()));
    // In the support folder, where the plant library dialog finds it.
    library = win32::ToWindowsPath(ProductFolder() + "/Support/Trees.plib");
    // The library file has to exist before the definitions are saved, because each SaveDefinition
    // call names it as its target.
    COx3PlantLibrary plants;
    plants.SetName(library.c_str());
    ASSERT_EQ(plants.Create(0), 1);
    SaveDefinition(L"Oak", COx3PlantDef::tree, 2, 12, 14);
    SaveDefinition(L"Birch", COx3PlantDef::tree, 1, 5, 9);
    SaveDefinition(L"Grass", COx3PlantDef::groundCover, 0.1, 0.5, 0.3);
  }
  void TearDown() override {
    // The page goes first, while the host window it was created under and the renderer it was
    // given have not yet been torn down by the base class.
    page.reset();
    VantorTest::TearDown();
  }

  // The diameter limits given here are the ones the page later holds typed values to: Oak's 2 and
  // 12 turn a typed 50 into 12 and 0.5 into 2.
  void SaveDefinition(const wchar_t* name, int kind, double minimum, double maximum, double height) {
    COx3PlantDef def(nullptr);
    ASSERT_EQ(def.SetKind(kind), 1);
    ASSERT_EQ(def.SetDiameters(minimum, maximum), 1);
    ASSERT_EQ(def.SetHeight(height), 1);
    ASSERT_EQ(def.Save(name, library.c_str(), nullptr), 1) << "saving " << LX_wString(name).Array();
  }

  // A record for the plant, its display flag as given.
  CVantorPlantUserData* MakeRecord(const wchar_t* name, double diameter, bool userSupplied) {
    auto* record = new CVantorPlantUserData();
    record->Plant.SetName(name);
    record->Plant.SetLibrary(library.c_str());
    // GetInfo follows the name and library that identify the plant and precedes the diameter, so
    // the diameter the test asked for is the last one written.
    record->Plant.GetInfo();
    record->Plant.SetDiameter(diameter);
    record->UserSuppliedDisplay = userSupplied;
    return record;
  }

  // A plane the user tagged as the plant; selected.
  CQuarnObject* TaggedPlant(const wchar_t* name, double diameter = 3.0) {
    CQuarnObject* object = doc->AddMeshObject(PlaneMesh(1));
    EXPECT_NE(object, nullptr);
    EXPECT_TRUE(object->AttachAttributeUserData(MakeRecord(name, diameter, true)));
    object->Select(true);
    return object;
  }

  // A generated display of two marked curves, the first carrying the
  // record; both selected, as picking the group selects them.
  std::vector<CQuarnObject*> GeneratedPlant(const wchar_t* name, double diameter = 3.0) {
    std::vector<CQuarnObject*> curves;
    for (int i = 0; i < 2; ++i) {
      CQuarnObject* curve =
          doc->AddCurveObject(LX_LineCurve(LX_3dPoint(0, 0, i), LX_3dPoint(1, 0, i)), nullptr);
      EXPECT_NE(curve, nullptr);
      EXPECT_TRUE(curve->AttachAttributeUserData(new CVantorPlantTempUserData()));
      if (i == 0) EXPECT_TRUE(curve->AttachAttributeUserData(MakeRecord(name, diameter, false)));
      curve->Select(true);
      curves.push_back(curve);
    }
    return curves;
  }

  // Returns a reference into the live record, so a test can change a plant before the page reads
  // it and check it after a write. The object must carry a record, since the result of the lookup
  // is used without a null check; the second curve of a generated plant has none.
  static COx3Plant& PlantOf(CQuarnObject* object) { return GetPlantUserData(object)->Plant; }

  // Each call replaces the former page with a new one. The page is filled explicitly from the
  // selection, so a test that selects or deselects later has to call UpdatePageFromSelection
  // itself.
  CVantorPlantPage& Page() {
    page = std::make_unique<CVantorPlantPage>(Raytrace());
    EXPECT_TRUE(page->Create(IDD_VANTOR_PLANT_PAGE, CWnd::FromHandle(Host().MainWnd())));
    page->UpdatePageFromSelection();
    return *page;
  }
  HWND Item(int id) const { return ::GetDlgItem(page->GetSafeHwnd(), id); }
  std::wstring Text(int id) const {
    wchar_t buffer[600] = {};
    ::GetWindowTextW(Item(id), buffer, 600);
    return buffer;
  }
  bool Enabled(int id) const { return ::IsWindowEnabled(Item(id)) != FALSE; }
  // A person types into the edit and leaves it.
  void Type(int id, const wchar_t* text) {
    ::SetFocus(Item(id));
    ::SetWindowTextW(Item(id), text);
    ::SetFocus(Item(P::idc_browse));
  }
  // CB_SETCURSEL does not send CBN_SELCHANGE to the parent, so the notification is sent by hand;
  // without it the combo would change but the page would not hear of it.
  void ChooseSeason(int item) {
    ::SendMessageW(Item(P::idc_season), CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    ::SendMessageW(page->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(P::idc_season, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(Item(P::idc_season)));
  }
  int SeasonItem() const { return static_cast<int>(::SendMessageW(Item(P::idc_season), CB_GETCURSEL, 0, 0)); }
  // SendMessage returns only when the click has been handled. For the browse button that includes
  // its modal dialog, so the script that answers the dialog must be queued before the click.
  void Click(int id) { ::SendMessageW(Item(id), BM_CLICK, 0, 0); }
  bool Checked(int id) const { return ::SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  // Starts from the document's current settings and changes only the unit system, so the
  // tolerances stay as they were.
  void SetUnits(LX::unit_system units) {
    LX_ModelUnitsAndTolerances settings = doc->Properties().UnitsAndTolerances();
    settings.m_unit_system = units;
    ASSERT_TRUE(doc->Properties().SetUnitsAndTolerances(settings));
  }

  CQuarnDoc* doc = nullptr;
  std::wstring library;
  // Null until Page() is called; Item() and the helpers built on it need the page to exist.
  std::unique_ptr<CVantorPlantPage> page;
};

// With a null object the page judges the selection, otherwise the object it is given. The plain
// mesh stays selected beside the oak, so one plant in a mixed selection is enough for the page to
// be offered, while asking for the plain mesh itself still gives false.
TEST_F(PlantPageTest, OfferedOnlyToTheCurrentRendererForSelectedPlants) {
  CQuarnObject* plain = doc->AddMeshObject(PlaneMesh(2));
  ASSERT_NE(plain, nullptr);
  plain->Select(true);
  CVantorPlantPage& p = Page();
  EXPECT_FALSE(p.ShowPageForSelection(nullptr));
  CQuarnObject* oak = TaggedPlant(L"Oak");
  EXPECT_TRUE(p.ShowPageForSelection(nullptr));
  EXPECT_TRUE(p.ShowPageForSelection(oak));
  EXPECT_FALSE(p.ShowPageForSelection(plain));
  // The other plug-in's page is not offered while this one renders.
  CVantorPlantPage other(Photometric());
  // SetUp made the ray tracer the default renderer, so this page refuses even the oak that the
  // other page accepted.
  EXPECT_FALSE(other.ShowPageForSelection(oak));
  EXPECT_FALSE(other.ShowPageForSelection(nullptr));

  EXPECT_EQ(p.RunScriptForm(LX_SimpleArray<CQuarnObject*>()), CQuarnCommand::success);
  EXPECT_TRUE(HistoryHas(L"This option is not scriptable\n"));
}

// The same key message is sent twice, once with a current renderer and once after the index is set
// to -1. Both must open the same topic with the page as caller, so help does not depend on a
// renderer being current. The log is cleared first so that only these two calls are counted.
TEST_F(PlantPageTest, F1ShowsThePlantTopicAlsoWithoutACurrentRenderer) {
  Page();
  ResetHelpFilePath();
  win32::ResetHtmlHelpLog();
  page->SendMessage(WM_HELP, 0, 0);
  App().SetCurrentIndex(-1);
  page->SendMessage(WM_HELP, 0, 0);
  const auto log = win32::HtmlHelpLog();
  ASSERT_EQ(log.size(), 2u);
  for (const auto& shown : log) {
    EXPECT_EQ(shown.data, 68u);
    EXPECT_EQ(shown.caller, page->GetSafeHwnd());
  }
}

// The two oaks agree in species and prune but not in diameter. The height is blank as well because
// it is derived from the diameter. Blank fields stay enabled, and a value typed into one is
// written to both records, which ends the difference.
TEST_F(PlantPageTest, OneSpeciesWithDifferentDiametersShowsNoDiameterUntilOneIsTyped) {
  CQuarnObject* a = TaggedPlant(L"Oak", 3.0);
  CQuarnObject* b = TaggedPlant(L"Oak", 4.0);
  PlantOf(a).SetPrune(0.25);
  PlantOf(b).SetPrune(0.25);
  Page();
  EXPECT_EQ(Text(P::idc_plant), library + L"\\\\Oak");
  EXPECT_EQ(Text(P::idc_diameter), L"");
  EXPECT_EQ(Text(P::idc_height), L"");
  EXPECT_EQ(Text(P::idc_prune), L"0.250");
  EXPECT_TRUE(page->Varies(P::field_diameter));
  EXPECT_FALSE(page->Varies(P::field_prune));
  for (int id : {P::idc_diameter, P::idc_height, P::idc_prune, P::idc_season, P::idc_low, P::idc_high})
    EXPECT_TRUE(Enabled(id)) << id;

  Type(P::idc_diameter, L"5");
  EXPECT_DOUBLE_EQ(PlantOf(a).Diameter(), 5.0);
  EXPECT_DOUBLE_EQ(PlantOf(b).Diameter(), 5.0);
  EXPECT_DOUBLE_EQ(PlantOf(a).Prune(), 0.25);  // untouched fields stay
  EXPECT_EQ(Text(P::idc_diameter), L"5");
  EXPECT_TRUE(doc->IsModified());
  // Only one renderer is current, yet both watchers must be marked, since each keeps its own note
  // that the geometry has changed.
  EXPECT_TRUE(Raytrace()->EventWatcher().IsGeometryDirty());
  EXPECT_TRUE(Photometric()->EventWatcher().IsGeometryDirty());
}

// Both plants have a diameter of 3, yet every field counts as varying: once the species differ,
// equal values are not shown as common ones. Browse stays enabled because choosing a plant is
// still possible for a mixed selection.
TEST_F(PlantPageTest, TwoSpeciesShowVariesAndLockThePlantControls) {
  CQuarnObject* oak = TaggedPlant(L"Oak", 3.0);
  TaggedPlant(L"Birch", 3.0);
  Page();
  EXPECT_EQ(Text(P::idc_plant), L"(varies)");
  for (int id : {P::idc_diameter_label, P::idc_diameter, P::idc_height, P::idc_prune, P::idc_season, P::idc_low,
                 P::idc_medium, P::idc_high})
    EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(P::idc_browse));
  for (int field = 0; field < P::field_count; ++field) EXPECT_TRUE(page->Varies(field)) << field;

  // One of them alone is editable again.
  doc->ObjectAt(1)->Select(false);
  page->UpdatePageFromSelection();
  EXPECT_EQ(Text(P::idc_plant), library + L"\\\\Oak");
  EXPECT_TRUE(Enabled(P::idc_diameter));
  EXPECT_EQ(Text(P::idc_diameter), L"3");
  EXPECT_DOUBLE_EQ(PlantOf(oak).Diameter(), 3.0);
}

TEST_F(PlantPageTest, TypedValuesAreKeptWithinTheirLimits) {
  struct Case {
    int edit;
    const wchar_t* typed;
    const wchar_t* shown;
    double stored;
    bool prune;
  };
  // Oak: diameters 2 to 12.
  const Case cases[] = {
      {P::idc_diameter, L"50", L"12", 12.0, false}, {P::idc_diameter, L"0.5", L"2", 2.0, false},
      {P::idc_diameter, L"  7.5", L"7.5", 7.5, false}, {P::idc_prune, L"1.5", L"0.900", 0.9, true},
      {P::idc_prune, L"-1", L"0.000", 0.0, true},     {P::idc_prune, L"0.3", L"0.300", 0.3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(LX_wString(c.typed).Array());
    // Every row starts with a fresh oak, so no row depends on what the one before it wrote. Going
    // from the last index down keeps the remaining indices valid even if a deletion shortens the
    // array.
    for (int i = doc->ObjectArrayCount() - 1; i >= 0; --i) doc->DeleteObject(CQuarnObjRef(doc->ObjectAt(i)));
    CQuarnObject* oak = TaggedPlant(L"Oak", 3.0);
    Page();
    Type(c.edit, c.typed);
    EXPECT_DOUBLE_EQ(c.prune ? PlantOf(oak).Prune() : PlantOf(oak).Diameter(), c.stored);
    // After the write the page fills again from the record.
    EXPECT_EQ(Text(c.edit), c.shown);
  }
}

TEST_F(PlantPageTest, HeightFollowsTheDiameterThroughTheDefinitionsRatio) {
  CQuarnObject* oak = TaggedPlant(L"Oak", 4.0);
  Page();
  // The ratio is height to radius and the page shows a diameter, so the height is diameter times
  // half the ratio. With a ratio of 2.5, for instance, a diameter of 4 would show a height of 5.
  const double half = PlantOf(oak).HeightToRadius() / 2;
  ASSERT_GT(half, 0.0);
  EXPECT_DOUBLE_EQ(std::stod(Text(P::idc_height)), 4.0 * half);
  // std::to_wstring writes six decimals, so the typed height is rounded and the diameter worked
  // back from it is compared with a tolerance instead of exactly.
  Type(P::idc_height, std::to_wstring(6.0 * half).c_str());
  EXPECT_NEAR(PlantOf(oak).Diameter(), 6.0, 1e-4);
  // A height beyond the tallest the definition grows gives its maximum.
  Type(P::idc_height, L"1000");
  EXPECT_NEAR(PlantOf(oak).Diameter(), 12.0, 1e-4);
}

// No definition called Nowhere is saved in SetUp, so there is no ratio to turn a height into a
// diameter. The typed 5 must leave the diameter at 3 rather than make it zero or infinite.
TEST_F(PlantPageTest, APlantWithoutADefinitionKeepsItsDiameterWhenAHeightIsTyped) {
  CQuarnObject* lost = TaggedPlant(L"Nowhere", 3.0);
  Page();
  EXPECT_EQ(Text(P::idc_diameter), L"3");
  Type(P::idc_height, L"5");
  EXPECT_EQ(Text(P::idc_diameter), L"3");
  EXPECT_DOUBLE_EQ(PlantOf(lost).Diameter(), 3.0);
}

// Combo item 0 means no season of the plant's own: the flag is cleared and the season is -1. The
// other items set the flag and store the item less one, so item 4 is stored as season 3 and item 7
// as season 6.
TEST_F(PlantPageTest, SeasonAndDetailChoicesAreWrittenInTheEnginesEncoding) {
  struct Case {
    int item;
    bool ownSeason;
    int season;
  };
  const Case cases[] = {{0, false, -1}, {1, true, 0}, {4, true, 3}, {6, true, 5}, {7, true, 6}};
  CQuarnObject* a = TaggedPlant(L"Oak");
  CQuarnObject* b = TaggedPlant(L"Oak");
  Page();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ChooseSeason(c.item);
    for (CQuarnObject* o : {a, b}) {
      EXPECT_EQ((PlantOf(o).Flags() & COx3Plant::OX3_PLANT_OWN_SEASON) != 0, c.ownSeason);
      EXPECT_EQ(PlantOf(o).Season(), c.season);
    }
    EXPECT_EQ(SeasonItem(), c.item);
  }

  // An untouched plant is at the medium level, so beginning with high makes each click a real
  // change: 2 to 3, then 1, then back to 2.
  const std::pair<int, int> details[] = {{P::idc_high, 3}, {P::idc_low, 1}, {P::idc_medium, 2}};
  for (const auto& [radio, level] : details) {
    Click(radio);
    for (CQuarnObject* o : {a, b}) EXPECT_EQ(PlantOf(o).LevelOfDetail(), level) << radio;
    EXPECT_TRUE(Checked(radio));
  }
}

// A combo selection of -1 is the control's way of saying that nothing is chosen. One oak has its
// own season and the other the higher detail, so neither choice is common to both. With b
// deselected the page shows a alone: season 5 appears as item 6, and the detail a never had
// changed appears as medium.
TEST_F(PlantPageTest, PlantsThatDifferInSeasonOrDetailShowNoChoice) {
  CQuarnObject* a = TaggedPlant(L"Oak");
  CQuarnObject* b = TaggedPlant(L"Oak");
  PlantOf(a).SetFlags(COx3Plant::OX3_PLANT_OWN_SEASON);
  PlantOf(a).SetSeason(5);
  PlantOf(b).SetLevelOfDetail(3);
  Page();
  EXPECT_EQ(SeasonItem(), -1);
  for (int radio : {P::idc_low, P::idc_medium, P::idc_high}) EXPECT_FALSE(Checked(radio));
  b->Select(false);
  page->UpdatePageFromSelection();
  EXPECT_EQ(SeasonItem(), 6);
  EXPECT_TRUE(Checked(P::idc_medium));
}

// A text that is no number is refused when the page next writes: by a
// season chosen, or by another edit left, whose focus move the refusal
// interrupts. One box, the focus back on the refused field, nothing
// written, and the run learns that it failed.
struct Refusal {
  // Becomes the last part of the test's name, so it must be unique among the rows and hold only
  // characters allowed in a test name.
  const char* name;
  int refused;
  int next;  // the edit typed next, or the season combo
};

class PlantPageRefusalTest : public PlantPageTest, public testing::WithParamInterface<Refusal> {};

TEST_P(PlantPageRefusalTest, ATextThatIsNoNumberIsRefusedOnceAndChangesNothing) {
  const Refusal& c = GetParam();
  CQuarnObject* oak = TaggedPlant(L"Oak", 3.0);
  PlantOf(oak).SetPrune(0.25);
  Page();
  // Attaching the plant may already have marked the document as modified, so the flag and the log
  // are reset here; what is checked at the end then comes from the refused text alone.
  doc->SetModifiedFlag(false);
  ScriptedUser::ClearLog();
  ASSERT_FALSE(Host().RunFailed());
  // Leaving the field says nothing yet; the next write shows the box.
  ::SetFocus(Item(c.refused));
  ::SetWindowTextW(Item(c.refused), L"abc");
  // The two branches are the two ways a write can come about. The combo writes as soon as a season
  // is chosen, while a second edit writes when it is left, so the season branch moves the focus
  // away first and the other one types a second value.
  if (c.next == P::idc_season) {
    ::SetFocus(Item(P::idc_browse));
    EXPECT_TRUE(ScriptedUser::Log(ShownKind::MessageBox).empty());
    ChooseSeason(6);
  } else {
    ::SetFocus(Item(c.next));
    EXPECT_TRUE(ScriptedUser::Log(ShownKind::MessageBox).empty());
    ::SetWindowTextW(Item(c.next), L"0.5");
    ::SetFocus(Item(P::idc_browse));
  }
  Host().Wait(0);
  const std::vector<headless::Shown> boxes = ScriptedUser::Log(ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Not A Number");
  EXPECT_EQ(boxes[0].text, L"Invalid value");
  EXPECT_EQ(boxes[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
  EXPECT_DOUBLE_EQ(PlantOf(oak).Diameter(), 3.0);
  // In the rows with a second edit, 0.5 was typed there, and as a prune it would be a valid value.
  // It is dropped along with the bad text, so a write is all or nothing.
  EXPECT_DOUBLE_EQ(PlantOf(oak).Prune(), 0.25);
  EXPECT_EQ(PlantOf(oak).Flags() & COx3Plant::OX3_PLANT_OWN_SEASON, 0);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(Host().RunFailed());
  EXPECT_EQ(::GetFocus(), Item(c.refused));
}

INSTANTIATE_TEST_SUITE_P(Rows, PlantPageRefusalTest,
                         testing::Values(Refusal{"DiameterThenSeason", P::idc_diameter, P::idc_season},
                                         Refusal{"DiameterThenPrune", P::idc_diameter, P::idc_prune},
                                         Refusal{"PruneThenDiameter", P::idc_prune, P::idc_diameter}),
                         [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// The records hold tile sizes in metres whatever the document uses, and the page converts both
// ways. In millimetres a stored 2.0 shows as 2000 and a typed 3000 is stored as 3.0. A document
// without units is treated as millimetres, so 250 becomes 0.25. Only the width is typed, and the
// other size must not drift through the conversion.
TEST_F(PlantPageTest, GroundCoverTilesShowInModelUnits) {
  struct Case {
    LX::unit_system units;
    const wchar_t* shownWidth;
    const wchar_t* shownHeight;
    const wchar_t* typed;
    double stored;  // metres
  };
  const Case cases[] = {
      {LX::millimeters, L"2000", L"500", L"3000", 3.0},
      {LX::no_unit_system, L"2000", L"500", L"250", 0.25},
      {LX::meters, L"2", L"0.5", L"4", 4.0},
      {LX::centimeters, L"200", L"50", L"10", 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.units));
    for (int i = doc->ObjectArrayCount() - 1; i >= 0; --i) doc->DeleteObject(CQuarnObjRef(doc->ObjectAt(i)));
    SetUnits(c.units);
    CQuarnObject* grass = TaggedPlant(L"Grass", 0.2);
    PlantOf(grass).SetGroundcoverTileSizeX(2.0);
    PlantOf(grass).SetGroundcoverTileSizeY(0.5);
    Page();
    EXPECT_EQ(page->GroundCoverCount(), 1);
    EXPECT_TRUE(Enabled(P::idc_width));
    EXPECT_EQ(Text(P::idc_width), c.shownWidth);
    EXPECT_EQ(Text(P::idc_height_gc), c.shownHeight);
    Type(P::idc_width, c.typed);
    EXPECT_DOUBLE_EQ(PlantOf(grass).GroundcoverTileSizeX(), c.stored);
    EXPECT_DOUBLE_EQ(PlantOf(grass).GroundcoverTileSizeY(), 0.5);
  }
}

// The tile sizes can be edited for a single ground cover only. Two of them give a count of 0, not
// 2, and lock the controls even though their sizes are equal; a tree selected alone locks them
// too.
TEST_F(PlantPageTest, TwoGroundCoversOrATreeLockTheTileSizes) {
  CQuarnObject* a = TaggedPlant(L"Grass", 0.2);
  CQuarnObject* b = TaggedPlant(L"Grass", 0.2);
  for (CQuarnObject* o : {a, b}) {
    PlantOf(o).SetGroundcoverTileSizeX(1.0);
    PlantOf(o).SetGroundcoverTileSizeY(1.0);
  }
  Page();
  EXPECT_EQ(page->GroundCoverCount(), 0);
  for (int id : {P::idc_groundcover_label, P::idc_width, P::idc_height_gc}) EXPECT_FALSE(Enabled(id)) << id;
  for (CQuarnObject* o : {a, b}) o->Select(false);
  TaggedPlant(L"Oak");
  page->UpdatePageFromSelection();
  EXPECT_FALSE(Enabled(P::idc_width));
}

TEST_F(PlantPageTest, UserSuppliedObjectsKeepTheirGeometryWhileWireframesAreReplaced) {
  CQuarnObject* tagged = TaggedPlant(L"Oak", 3.0);
  const std::vector<CQuarnObject*> wireframe = GeneratedPlant(L"Oak", 3.0);
  // Taken before the edit, so that the lookup afterwards can show that the document still holds
  // this very object and not a replacement.
  const int tags = tagged->RuntimeSerialNumber();
  Page();
  Type(P::idc_diameter, L"6");

  // The tagged plane is the same object with the new diameter.
  EXPECT_FALSE(tagged->IsDeleted());
  EXPECT_EQ(doc->LookupObjectByRuntimeSerialNumber(tags), tagged);
  EXPECT_DOUBLE_EQ(PlantOf(tagged).Diameter(), 6.0);
  // Both old curves are gone; new ones carry the marks and the first of
  // them the edited plant; they are selected as the old ones were.
  for (CQuarnObject* old : wireframe) EXPECT_TRUE(old->IsDeleted());
  // The number of new curves depends on how the plant is drawn, so only relations are checked:
  // exactly one record, at least one mark, and as many selected objects as marks.
  int records = 0, marks = 0, selected = 0;
  double diameter = 0;
  for (int i = 0; i < doc->ObjectArrayCount(); ++i) {
    CQuarnObject* o = doc->ObjectAt(i);
    // Deleted objects can still turn up in the document's array and would add the old curves to
    // the counts; the tagged plane is left out because it was kept, not rebuilt.
    if (o->IsDeleted() || o == tagged) continue;
    if (CVantorPlantUserData* r = GetPlantUserData(o)) {
      ++records;
      diameter = r->Plant.Diameter();
      EXPECT_FALSE(r->UserSuppliedDisplay);
    }
    marks += GetPlantTempUserData(o) != nullptr;
    selected += o->IsSelected();
  }
  EXPECT_EQ(records, 1);
  EXPECT_GT(marks, 0);
  EXPECT_EQ(selected, marks);
  EXPECT_DOUBLE_EQ(diameter, 6.0);
  // The page shows the rebuilt selection.
  EXPECT_EQ(Text(P::idc_diameter), L"6");
}

TEST_F(PlantPageTest, AnotherPlantFromTheLibraryReplacesEveryPlantWhereItStands) {
  CQuarnObject* a = TaggedPlant(L"Oak", 3.0);
  CQuarnObject* b = TaggedPlant(L"Oak", 5.0);
  // Only b gets a place and a seed of its own, set before the page is built, so the checks at the
  // end can tell values that were kept from defaults.
  const double there[3] = {4, 5, 6};
  PlantOf(b).SetLocation(there);
  PlantOf(b).SetSeed(77);
  for (CQuarnObject* o : {a, b}) PlantOf(o).SetPrune(0.5);
  Page();

  // Cancelled: nothing changes.
  ScriptedUser::QueueDialog(headless::DialogScript::ForCaption(OX3_PLANT_LIBRARY_CAPTION).Click(IDCANCEL));
  // The cancelled dialog comes first, while the plants are still oaks, so a diameter of 5
  // afterwards shows that nothing was written.
  Click(P::idc_browse);
  EXPECT_DOUBLE_EQ(PlantOf(b).Diameter(), 5.0);

  ScriptedUser::QueueDialog(headless::DialogScript::ForCaption(OX3_PLANT_LIBRARY_CAPTION)
                                .SelectString(OX3_PLANT_LIBRARY_LIBRARIES, L"Trees")
                                .SelectString(OX3_PLANT_LIBRARY_PLANTS, L"Birch")
                                .Click(IDOK));
  Click(P::idc_browse);
  for (CQuarnObject* o : {a, b}) {
    wchar_t name[512] = {};
    PlantOf(o).Name(name, 512);
    EXPECT_STREQ(name, L"Birch");
    // A diameter 30 % of the new definition's largest (Birch: 5 m).
    EXPECT_DOUBLE_EQ(PlantOf(o).Diameter(), 1.5);
    // The prune of 0.5 set on both oaks is not carried over to the new species, unlike the
    // location and the seed.
    EXPECT_DOUBLE_EQ(PlantOf(o).Prune(), 0.0);
  }
  double location[3] = {};
  PlantOf(b).Location(location);
  EXPECT_EQ(location[0], 4);
  EXPECT_EQ(location[2], 6);
  EXPECT_EQ(PlantOf(b).Seed(), 77);
  // The installed library goes by the reference every installation finds
  // it by.
  EXPECT_EQ(Text(P::idc_plant), L"Trees\\\\Birch");
  EXPECT_EQ(Text(P::idc_diameter), L"1.5");
}

}  // namespace
