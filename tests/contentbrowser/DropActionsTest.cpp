// The drop actions on real documents with the installed material library:
// layers and objects get their own material record, plants and lights start
// their commands, and every refusal changes nothing.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <win32/paths.h>
#include <win32/scripted_user.h>

#include <string>

#include "VantorTest.h"
#include "contentbrowser/DeferredDropScript.h"
#include "contentbrowser/DropActions.h"
#include "contentbrowser/LibraryClipRecord.h"
#include "objects/TarskUserData.h"

namespace {

using headless::ScriptedUser;
using headless::ShownKind;

// Fixture for the drop tests. Each test gets a fresh document from the host, so layer, object and
// material counts start from that document alone. The drops under test leave their command in the
// global PendingDeferredScript instead of running it, which is how a test can read what would be
// started.
class DropActionsTest : public VantorTest {
 protected:
  // The base set-up comes first because Host() is used right after it. A failed ASSERT here makes
  // gtest skip the test body, so the tests use doc_ without checking it again.
  void SetUp() override {
    VantorTest::SetUp();
    doc_ = Host().NewDocument();
    ASSERT_NE(doc_, nullptr);
  }
  // The pending script is global and would outlive the test that left it, so it is cancelled
  // before the base fixture is taken down.
  void TearDown() override {
    CancelDeferredScript();
    VantorTest::TearDown();
  }

  static std::wstring MaterialLibrary() {
    return win32::ToWindowsPath(std::string(VANTOR_INSTALL_ROOT) + "/Libraries/Vantor Materials.mlib");
  }
  static std::wstring MaterialLibraryStem() {
    const std::wstring path = MaterialLibrary();
    // Cuts the five characters of ".mlib", so "Vantor Materials.mlib" becomes "Vantor Materials".
    // Both the history line and the Library() of a material record show the path in this form.
    return path.substr(0, path.size() - 5);
  }
  // Reset must run before the strings are set, since it clears the fields of the record as well as
  // setting its type. An empty library or folder is passed on as it is, which lets the refusal
  // tables below build incomplete records.
  static CLibraryClipRecord Record(int type, const wchar_t* folder, const wchar_t* name, const std::wstring& library) {
    CLibraryClipRecord record;
    CLibraryClipRecord::Reset(type, record);
    CLibraryClipRecord::SetName(name, record);
    CLibraryClipRecord::SetString(record.folder, CLibraryClipRecord::kNameUnits, folder);
    CLibraryClipRecord::SetString(record.libraryPath, CLibraryClipRecord::kLibraryUnits, library.c_str());
    return record;
  }
  static CLibraryClipRecord Red() { return Record(kClipMaterial, L"Paint", L"Red", MaterialLibrary()); }

  int AddLayer(const wchar_t* name) {
    LX_Layer layer;
    layer.SetLayerName(name);
    return doc_->LayerTable().AddLayer(layer, true);
  }
  // A box on the layer, its material from the layer.
  CQuarnObject* AddBox(const wchar_t* name, int layer) {
    std::wstring script = L"_Box 0,0,0 1,1,1";
    if (!Host().RunScript(script.c_str(), 0)) return nullptr;
    // Relies on the script adding the new box at the end of the object array. The name and layer
    // are then changed on a copy of the attributes and written back through the document. Null
    // means that the script failed.
    CQuarnObject* box = doc_->ObjectAt(doc_->ObjectArrayCount() - 1);
    CQuarnObjectAttributes attributes = box->Attributes();
    attributes.m_name = name;
    attributes.m_layer_index = layer;
    doc_->ModifyObjectAttributes(CQuarnObjRef(box), attributes, true);
    return box;
  }
  int Materials() const { return doc_->MaterialTable().MaterialCount(); }

  // The drop error boxes shown since the test began.
  static std::vector<std::wstring> DropErrors() {
    std::vector<std::wstring> texts;
    for (const auto& box : ScriptedUser::Log(ShownKind::MessageBox)) {
      // Each box is checked while its text is collected, so every caller also tests the caption
      // and flags. EXPECT is used because ASSERT cannot return from a function that has a value to
      // give back.
      EXPECT_EQ(box.caption, L"Vantor Drag and Drop Error");
      EXPECT_EQ(box.flags, 0x1030u);
      texts.push_back(box.text);
    }
    return texts;
  }

  // Set by SetUp and not deleted here. It must not be used once a test has closed the document.
  CQuarnDoc* doc_ = nullptr;
};

// The first drop adds one material record and points the layer at it. The second finds that the
// layer already has a record and rewrites it, so neither the material count nor the layer's index
// moves.
TEST_F(DropActionsTest, ALayerGetsItsOwnMaterialOnceAndKeepsItAfterwards) {
  const int walls = AddLayer(L"Walls");
  ASSERT_GE(walls, 0);
  const int before = Materials();

  ASSERT_TRUE(DropClipMaterialOnLayer(Red(), nullptr, walls)) << History();
  ASSERT_EQ(Materials(), before + 1);
  const int index = doc_->LayerTable()[walls].RenderMaterialIndex();
  // A new record goes to the end of the table, so its index equals the count before the drop: with
  // 0 materials before, the layer gets index 0 and the count becomes 1.
  EXPECT_EQ(index, before);
  EXPECT_TRUE(HistoryHas(L"Vantor material <" + MaterialLibraryStem() + L"\\Paint\\Red> assigned to layer Walls"));
  EXPECT_EQ(std::wstring(doc_->MaterialTable()[index].Library()), MaterialLibraryStem());

  // Again, with another colour: the same record changes in place.
  ASSERT_TRUE(DropClipMaterialOnLayer(Record(kClipMaterial, L"Paint", L"Blue", MaterialLibrary()), nullptr, walls));
  EXPECT_EQ(Materials(), before + 1);
  EXPECT_EQ(doc_->LayerTable()[walls].RenderMaterialIndex(), index);
  // Looks for the colour within the name, so the test does not depend on what else the record's
  // name may hold.
  EXPECT_TRUE(std::wstring(doc_->MaterialTable()[index].MaterialName()).find(L"Blue") != std::wstring::npos);
  EXPECT_TRUE(DropErrors().empty());
}

// Runs one refusal per row and compares the state before and after. A refusal has two forms: one
// error box with a fixed text, or a plain false without any box.
TEST_F(DropActionsTest, ALayerDropThatCannotBeDoneSaysWhyAndChangesNothing) {
  const int walls = AddLayer(L"Walls");
  const int gone = AddLayer(L"Gone");
  // The deleted layer's index still gets an answer of its own: the message for it differs from the
  // one for 99, an index the table never had.
  ASSERT_TRUE(doc_->LayerTable().DeleteLayer(gone, true));
  struct Row {
    CLibraryClipRecord record;
    int layer;
    const wchar_t* message;  // null: refused without one
  };
  // The first three rows have a usable request that fails on the way and is reported. In the last
  // three the request itself is incomplete: no layer (-1), no library, or neither folder nor name.
  // Those are refused without a box.
  const Row rows[] = {
      {Record(kClipMaterial, L"Paint", L"No Such Paint", MaterialLibrary()), walls, L"Unable to load material"},
      {Red(), 99, L"Invalid layer index"},
      {Red(), gone, L"Can not modify deleted layer"},
      {Red(), -1, nullptr},
      {Record(kClipMaterial, L"Paint", L"Red", L""), walls, nullptr},
      {Record(kClipMaterial, L"", L"", MaterialLibrary()), walls, nullptr},
  };
  for (const Row& row : rows) {
    // The log is cleared for each row so that the box count below belongs to this row alone.
    ScriptedUser::ClearLog();
    const int before = Materials();
    EXPECT_FALSE(DropClipMaterialOnLayer(row.record, nullptr, row.layer)) << row.layer;
    EXPECT_EQ(Materials(), before);
    // No row succeeds, so the layer must still have no material, index -1, after every one of
    // them, including the rows aimed at other layers.
    EXPECT_EQ(doc_->LayerTable()[walls].RenderMaterialIndex(), -1);
    const auto errors = DropErrors();
    if (row.message == nullptr) {
      EXPECT_TRUE(errors.empty());
    } else {
      // ASSERT, because errors[0] on the next line needs an element to read.
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0], row.message);
    }
  }
  // No document open: refused silently.
  ScriptedUser::ClearLog();
  // From here doc_ is no longer used, so only the return value and the absence of a box are
  // checked.
  Host().CloseDocument();
  EXPECT_FALSE(DropClipMaterialOnLayer(Red(), nullptr, 0));
  EXPECT_TRUE(DropErrors().empty());
}

// The layer is given Blue and the box on it Red, so a drop that wrote into the shared layer record
// would show as a changed layer colour. The box must instead switch its material source to itself
// and get a new record.
TEST_F(DropActionsTest, AnObjectLeavesItsLayersMaterialForItsOwn) {
  const int walls = AddLayer(L"Walls");
  ASSERT_TRUE(DropClipMaterialOnLayer(Record(kClipMaterial, L"Paint", L"Blue", MaterialLibrary()), nullptr, walls));
  const int layerMaterial = doc_->LayerTable()[walls].RenderMaterialIndex();
  const LX_Color layerColour = doc_->MaterialTable()[layerMaterial].m_diffuse;
  CQuarnObject* crate = AddBox(L"Crate", walls);
  ASSERT_NE(crate, nullptr);
  // Selected only so that the test can check below that the selection survives the change of
  // attributes.
  crate->Select(true);
  // Counted after the layer's drop, so it includes the layer's record. The object's own record
  // must therefore get exactly this index.
  const int before = Materials();

  ASSERT_TRUE(DropClipMaterialOnObject(nullptr, Red(), crate, true, true)) << History();
  EXPECT_EQ(crate->Attributes().MaterialSource(), LX::material_from_object);
  const int own = crate->Attributes().m_material_index;
  EXPECT_EQ(own, before);
  EXPECT_EQ(Materials(), before + 1);
  EXPECT_NE(crate->ObjectMaterial().m_diffuse, layerColour);
  EXPECT_EQ(doc_->MaterialTable()[layerMaterial].m_diffuse, layerColour);
  EXPECT_EQ(doc_->LayerTable()[walls].RenderMaterialIndex(), layerMaterial);
  EXPECT_TRUE(crate->IsSelected());
  EXPECT_TRUE(HistoryHas(L"Vantor material <" + MaterialLibraryStem() + L"\\Paint\\Red> assigned to object"));

  // Its own record changes in place; without report nothing is printed.
  const std::wstring history = History();
  ASSERT_TRUE(DropClipMaterialOnObject(nullptr, Record(kClipMaterial, L"Paint", L"Blue", MaterialLibrary()), crate,
                                       false, false));
  EXPECT_EQ(Materials(), before + 1);
  EXPECT_EQ(crate->Attributes().m_material_index, own);
  // With Blue dropped on the object, its colour matches the layer's again. Together with the
  // unchanged count and index this proves that the contents of the object's own record were
  // replaced, not its link.
  EXPECT_EQ(crate->ObjectMaterial().m_diffuse, layerColour);
  EXPECT_EQ(History(), history);
  EXPECT_TRUE(DropErrors().empty());
}

// Covers the objects that refuse a material, a material that cannot be loaded for an object that
// would take one, and a null object. In each case the material count and the object's material
// source must stay as they were.
TEST_F(DropActionsTest, AnObjectThatCannotTakeTheMaterialKeepsItsOwn) {
  CQuarnObject* locked = AddBox(L"Locked", 0);
  ASSERT_NE(locked, nullptr);
  CQuarnObjectAttributes attributes = locked->Attributes();
  attributes.SetMode(LX::locked_object);
  ASSERT_TRUE(doc_->ModifyObjectAttributes(CQuarnObjRef(locked), attributes, true));
  CQuarnObject* plain = AddBox(L"Plain", 0);
  ASSERT_TRUE(Host().RunScript(L"_PointLight 5,5,5", 0)) << History();
  const CQuarnObject* light = doc_->ObjectAt(doc_->ObjectArrayCount() - 1);
  // Makes sure the light really is an object without a render mesh; otherwise its row below would
  // not test what it claims.
  ASSERT_FALSE(light->IsMeshable(LX::render_mesh));

  struct Row {
    const CQuarnObject* object;
    CLibraryClipRecord record;
    const wchar_t* message;
  };
  const Row rows[] = {
      {locked, Red(), L"Can not assign material to non renderable object"},
      {light, Red(), L"Can not assign material to non renderable object"},
      {plain, Record(kClipMaterial, L"Paint", L"Red", HomeWindowsPath() + L"\\Missing.mlib"),
       L"Unable to load material"},
      {nullptr, Red(), nullptr},
  };
  for (const Row& row : rows) {
    ScriptedUser::ClearLog();
    const int before = Materials();
    const auto source = row.object != nullptr ? row.object->Attributes().MaterialSource() : LX::material_from_layer;
    EXPECT_FALSE(DropClipMaterialOnObject(nullptr, row.record, row.object, true, true));
    EXPECT_EQ(Materials(), before);
    if (row.object != nullptr) EXPECT_EQ(row.object->Attributes().MaterialSource(), source);
    const auto errors = DropErrors();
    if (row.message == nullptr) {
      EXPECT_TRUE(errors.empty());
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0], row.message);
    }
  }
  EXPECT_FALSE(HistoryHas(L"assigned to object"));
}

TEST_F(DropActionsTest, ABakedTextureIsMarkedForBakingAgainAndEveryScenChanges) {
  CQuarnObject* crate = AddBox(L"Crate", 0);
  ASSERT_NE(crate, nullptr);
  ASSERT_TRUE(crate->AttachAttributeUserData(new CTarskUserData()));
  ASSERT_NE(Raytrace(), nullptr);
  ASSERT_NE(Photometric(), nullptr);
  // Cleared just before the drop, so a flag found set afterwards comes from the drop and not from
  // adding the box.
  for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) plugin->EventWatcher().SetGeometryDirty(false);

  ASSERT_TRUE(DropClipMaterialOnObject(nullptr, Red(), crate, false, false));
  // Looked up again after the drop, because the drop writes the object's attributes and the user
  // data hangs on those.
  CTarskUserData* baked = GetTarskUserData(*crate);
  ASSERT_NE(baked, nullptr);
  EXPECT_TRUE(baked->m_bNeedsRebake);
  for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) EXPECT_TRUE(plugin->EventWatcher().IsGeometryDirty());
}

TEST_F(DropActionsTest, PlantsAndLightsStartTheirCommands) {
  CQuarnView* view = doc_->ActiveView();
  ASSERT_NE(view, nullptr);
  struct Row {
    CLibraryClipRecord record;
    bool started;
    std::wstring script;
  };
  // The item type alone picks the command: the directional, rectangular and spot light rows have
  // no name and still start. The light fixture also needs a library; its script quotes the library
  // without ".LLIB", whatever the case, and then folder and name joined by a backslash. The
  // goniometric light and the light dome start nothing.
  const Row rows[] = {
      {Record(kClipDaylight, L"", L"Daylight", L""), true, L"! VantorDayLight"},
      {Record(kClipGoniometricLight, L"", L"Goniometric Light", L""), false, L""},
      {Record(kClipLightDome, L"", L"Light Dome", L""), false, L""},
      {Record(kClipLinearLight, L"", L"Linear Light", L""), true, L"! _LinearLight"},
      {Record(kClipPointLight, L"", L"Point Light", L""), true, L"! _PointLight"},
      {Record(kClipDirectionalLight, L"", L"", L""), true, L"! _DirectionalLight"},
      {Record(kClipRectangularLight, L"", L"", L""), true, L"! _RectangularLight"},
      {Record(kClipSpotlight, L"", L"", L""), true, L"! _SpotLight"},
      {Record(kClipLightFixture, L"Desk", L"Lamp1", L"C:\\Lib\\Lamps.LLIB"), true,
       L"_-VantorLightFixture \"C:\\Lib\\Lamps\" \"Desk\\Lamp1\""},
      {Record(kClipLightFixture, L"Desk", L"Lamp1", L""), false, L""},
  };
  for (const Row& row : rows) {
    // Without this, a refused row would find the script of the row before it instead of an empty
    // one.
    CancelDeferredScript();
    EXPECT_EQ(DropClipLightOnView(row.record, view, 10, 10), row.started) << row.record.itemType;
    EXPECT_EQ(PendingDeferredScript->Str(), row.script) << row.record.itemType;
  }

  CancelDeferredScript();
  // A plant's library and name do not stand in the script text. They are left in
  // GetDroppedPlantLibrary and GetDroppedPlantName, so these must be checked along with the
  // script.
  EXPECT_TRUE(DropClipPlantOnView(Record(kClipPlant, L"Trees", L"Oak", L"C:\\Lib\\Garden.PLIB"), view));
  EXPECT_EQ(GetDroppedPlantLibrary().Str(), L"C:\\Lib\\Garden");
  EXPECT_EQ(GetDroppedPlantName().Str(), L"Trees\\Oak");
  EXPECT_EQ(PendingDeferredScript->Str(), PlantDropScript().Str());
  EXPECT_FALSE(DropClipPlantOnView(Record(kClipPlant, L"Trees", L"Oak", L""), view));
}

TEST_F(DropActionsTest, ALightKindNameInAnyCaseStartsItsCommand) {
  CQuarnView* view = doc_->ActiveView();
  struct Row {
    const wchar_t* name;
    const wchar_t* item;
    const wchar_t* script;  // null: nothing started
  };
  // The first string is either the name of a light kind, matched without regard to case, or a
  // library whose item is the second string. A kind name given as the item, as in the fourth row,
  // is not recognised, and an unknown name such as "Torch" starts nothing.
  for (const Row& row : {Row{L"point light", L"", L"! _PointLight"}, Row{L"POINT LIGHT", L"", L"! _PointLight"},
                         Row{L"Spotlight", L"", L"! _SpotLight"}, Row{L"", L"Point Light", nullptr},
                         Row{L"Light Dome", L"", nullptr}, Row{L"Torch", L"", nullptr},
                         Row{L"C:\\Lib\\Lamps.llib", L"Desk\\Lamp1",
                             L"_-VantorLightFixture \"C:\\Lib\\Lamps\" \"Desk\\Lamp1\""}}) {
    CancelDeferredScript();
    EXPECT_EQ(DropLightDefinition(row.name, view, row.item, 0, 0), row.script != nullptr) << row.name;
    EXPECT_EQ(PendingDeferredScript->Str(), row.script != nullptr ? row.script : L"") << row.name;
  }
  // Each of the three pointers is refused when null, and without a box. A null item differs from
  // an empty one: "Point Light" with an empty item starts its command in the table above.
  EXPECT_FALSE(DropLightDefinition(L"Point Light", nullptr, L"", 0, 0));
  EXPECT_FALSE(DropLightDefinition(nullptr, view, L"", 0, 0));
  EXPECT_FALSE(DropLightDefinition(L"Point Light", view, nullptr, 0, 0));
  EXPECT_TRUE(DropErrors().empty());
}

}  // namespace
