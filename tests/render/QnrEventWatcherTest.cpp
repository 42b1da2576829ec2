// The host event watcher: which host events mark which dirty flags, what the
// photometric plug-in's watcher does to the radiosity flags, and the work it
// does as documents open and close.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "TestMeshes.h"
#include "VantorTest.h"
#include "lighting/VantorLightDomeTable.h"
#include "lighting/VantorLightFixtureUserData.h"
#include "objects/TarskUserData.h"
#include "objects/VantorPlantUserData.h"
#include "render/QnrEventWatcher.h"
#include "render/RadiosityState.h"
#include "render/VantorOxDoc.h"

namespace {

using Flag = CQnrEventWatcher::DirtyFlag;
using Flags = std::set<Flag>;

// Written out by hand while FlagsOf counts up to dirty_flag_count, so a flag added to the enum has
// to be added here too once an event that marks everything sets it.
const Flags kAll = {CQnrEventWatcher::material_event_3, CQnrEventWatcher::material_events_0_and_2,
                    CQnrEventWatcher::material_event_1, CQnrEventWatcher::objects_changed,
                    CQnrEventWatcher::objects_added,     CQnrEventWatcher::objects_deleted,
                    CQnrEventWatcher::mesh_settings,     CQnrEventWatcher::attributes,
                    CQnrEventWatcher::render_setting,    CQnrEventWatcher::light_fixtures};

// Turns the watcher's marks into a set, so one comparison checks both the flags that must be there
// and those that must not.
Flags FlagsOf(const CQnrEventWatcher& watcher) {
  Flags set;
  for (int i = 0; i < CQnrEventWatcher::dirty_flag_count; ++i)
    if (watcher.IsDirty(static_cast<Flag>(i))) set.insert(static_cast<Flag>(i));
  return set;
}

// Geometry of a kind the test chooses.
class TypedGeometry : public LX_Geometry {
 public:
  // The object kind is whatever the test passes in, so the watcher's choice by kind can be tried
  // with no real point, clipping plane or block reference behind it.
  explicit TypedGeometry(LX::object_type type) : m_type(type) {}
  LX::object_type ObjectType() const override { return m_type; }

 private:
  LX::object_type m_type;
};

// Geometry of the class that never renders.
class NeverRenderedGeometry : public LX_Geometry {
 public:
  // ClassId returns this id, and the kind of object is not overridden, so the class is what sets
  // this geometry apart. The case that uses it makes the object meshable and still expects no
  // marks.
  static const LX_ClassId s_class;
  const LX_ClassId* ClassId() const override { return &s_class; }
};
const LX_ClassId NeverRenderedGeometry::s_class("E8051834-E23A-4D14-9258-0EA572216B6D", "LX_Geometry", nullptr,
                                                "8C1E7B52-3A0E-4C5F-9D39-62E1A1F0C001");

// An object whose geometry, name and answer to IsMeshable are picked by the test. The answer is
// the same for every mesh type.
class TestObject : public CQuarnObject {
 public:
  TestObject(LX_Geometry* geometry, bool meshable, const wchar_t* name) : m_meshable(meshable) {
    SetGeometry(geometry);
    CQuarnObjectAttributes a;
    a.m_name = name;
    SetAttributes(a);
  }
  bool IsMeshable(LX::mesh_type) const override { return m_meshable; }
  // There is no copy to be had, so a test must not send this object down a path that needs a
  // duplicate.
  CQuarnObject* DuplicateObject() const override { return nullptr; }

 private:
  bool m_meshable;
};

class QnrEventWatcherTest : public VantorTest {
 protected:
  // A fresh document: a box on layer 0, a second layer, a material and a lamp.
  void NewScene() {
    // Each case gets its own document, so what one case deletes or hides cannot reach the next.
    // The layer, material and light added here are what the cases address by index: layer 1 is
    // Walls, material 0 is Red and light 0 is the lamp.
    doc = Host().NewDocument();
    CQuarnObjectAttributes a;
    a.m_name = L"Box";
    box = doc->AddMeshObject(TriangleMesh(), &a);
    LX_Layer walls;
    walls.SetLayerName(L"Walls");
    doc->LayerTable().AddLayer(walls);
    LX_Material red;
    red.SetMaterialName(L"Red");
    doc->MaterialTable().AddMaterial(red);
    CQuarnObjectAttributes lampAttributes;
    lampAttributes.m_name = L"Lamp";
    doc->LightTable().AddLight(LX_Light(), &lampAttributes);
    // The watchers take the document's settings as after opening a file.
    for (CVantorPlugIn* plugin : {Raytrace(), Photometric()})
      plugin->EventWatcher().OnEndOpenDocument(*doc, L"", false, false);
  }
  // Reads the table on every call, so it gives the lamp as it is now and not as it was before a
  // change.
  const CQuarnLight& Lamp() const { return doc->LightTable()[0]; }
  // Changes a copy and hands the whole set to the document, which makes the host raise its
  // attribute event. Editing the object's attributes in place would bypass that event. The ASSERT
  // ends only this helper; the calling test goes on with a failure recorded.
  void Modify(const CQuarnObject& object, const std::function<void(CQuarnObjectAttributes&)>& change) {
    CQuarnObjectAttributes a = object.Attributes();
    change(a);
    ASSERT_TRUE(doc->ModifyObjectAttributes(CQuarnObjRef(&object), a, true));
  }
  // The layer counterpart of Modify: copy, change, give back through the table, so that the
  // watcher hears of it as a layer event.
  void ModifyLayer(int index, const std::function<void(LX_Layer&)>& change) {
    LX_Layer layer = doc->LayerTable()[index];
    change(layer);
    ASSERT_TRUE(doc->LayerTable().ModifyLayer(layer, index, true));
  }

  CQuarnDoc* doc = nullptr;
  CQuarnObject* box = nullptr;
};

}  // namespace

// Both plug-ins see the same events; the raytrace plug-in's watcher never
// touches the radiosity flags, the photometric plug-in's clears the
// solution's currency with every mark and notes light changes.
TEST_F(QnrEventWatcherTest, HostEventsMarkTheirFlagsForEachPlugInType) {
  using W = CQnrEventWatcher;
  // One host action and the exact marks it should leave. Marks made by prepare are wiped before
  // act runs, so undeleting the box shows objects_added without the objects_deleted of the
  // deletion before it.
  struct Case {
    const char* name;
    std::function<void()> prepare;   // before the flags are cleared
    std::function<void()> act;
    Flags flags;
    bool lightsChanged;   // ModelChangedSinceRadiosity through the photometric plug-in
  };
  auto none = [] {};
  // The cases come in contrasting pairs: hiding marks and locking does not, and a new layer counts
  // only while the material comes from the layer. A change to the watcher's comparisons should
  // keep both halves of such a pair true.
  const Case cases[] = {
      {"add a mesh object", none, [&] { doc->AddMeshObject(TriangleMesh()); }, {W::objects_added}, false},
      {"delete a mesh object", none, [&] { doc->DeleteObject(CQuarnObjRef(box)); }, {W::objects_deleted}, false},
      {"undelete it", [&] { doc->DeleteObject(CQuarnObjRef(box)); }, [&] { doc->UndeleteObject(box); },
       {W::objects_added}, false},
      {"replace it by a mesh", none,
       [&] { doc->ReplaceObject(CQuarnObjRef(box), new CQuarnMeshObject(TriangleMesh())); }, {W::objects_changed}, false},
      {"replace it by an object without meshes", none,
       [&] { doc->ReplaceObject(CQuarnObjRef(box), new TestObject(new TypedGeometry(LX::point_object), false, L"P")); },
       {W::objects_deleted}, false},
      {"hide it", none, [&] { Modify(*box, [](auto& a) { a.SetMode(LX::hidden_object); }); },
       {W::attributes, W::objects_changed}, false},
      {"lock it", none, [&] { Modify(*box, [](auto& a) { a.SetMode(LX::locked_object); }); }, {}, false},
      {"its material from itself", none,
       [&] {
         // The box took its material from its layer until now, so switching the source changes how
         // it renders. Index 0 is the red material added by NewScene.
         Modify(*box, [](auto& a) {
           a.SetMaterialSource(LX::material_from_object);
           a.m_material_index = 0;
         });
       },
       {W::attributes, W::objects_changed}, false},
      {"another layer while the material is its own",
       [&] { Modify(*box, [](auto& a) { a.SetMaterialSource(LX::material_from_object); }); },
       [&] { Modify(*box, [](auto& a) { a.m_layer_index = 1; }); }, {}, false},
      {"another layer while the material is the layer's", none,
       [&] { Modify(*box, [](auto& a) { a.m_layer_index = 1; }); }, {W::attributes, W::objects_changed}, false},
      {"hide the lamp", none, [&] { Modify(Lamp(), [](auto& a) { a.SetMode(LX::hidden_object); }); },
       {W::objects_changed, W::attributes, W::render_setting, W::light_fixtures}, false},
      {"add a lamp", none, [&] { doc->LightTable().AddLight(LX_Light()); }, {W::render_setting}, true},
      {"change the lamp", none,
       [&] {
         // Works on a copy, as the table takes a whole new light. A changed lamp counts as a light
         // change and marks only attributes, whereas hiding the lamp marks four flags and is not
         // noted as a light change.
         LX_Light light = Lamp().Light();
         light.SetIntensity(0.25);
         doc->LightTable().ModifyLight(light, 0, true);
       },
       {W::attributes}, true},
      {"delete the lamp", none, [&] { doc->LightTable().DeleteLight(0, true); }, {W::light_fixtures}, true},
      {"add a material", none, [&] { doc->MaterialTable().AddMaterial(LX_Material(), true); },
       {W::material_events_0_and_2}, false},
      {"change the material", none,
       [&] {
         // Only the name differs, yet a material change is marked. Renaming a layer, by contrast,
         // marks nothing.
         LX_Material m = doc->MaterialTable()[0];
         m.SetMaterialName(L"Dark red");
         doc->MaterialTable().ModifyMaterial(m, 0, true);
       },
       {W::material_event_3}, false},
      {"delete the material", none, [&] { doc->MaterialTable().DeleteMaterial(0, true); }, {W::material_event_1},
       false},
      {"hide a layer", none, [&] { ModifyLayer(1, [](auto& l) { l.SetVisible(false); }); },
       {W::objects_changed, W::attributes}, false},
      {"a layer's material", none, [&] { ModifyLayer(1, [](auto& l) { l.SetRenderMaterialIndex(0); }); },
       {W::objects_changed}, false},
      {"rename a layer", none, [&] { ModifyLayer(1, [](auto& l) { l.SetLayerName(L"Outer walls"); }); }, {}, false},
      {"render mesh settings", none,
       [&] {
         // Adding one to the present value makes the settings differ whatever the default is. New
         // mesh settings mark the three object flags as well, since every render mesh may come out
         // differently.
         LX_MeshParameters p = doc->Properties().RenderMeshParameters();
         p.m_grid_min_count += 1;
         doc->Properties().SetRenderMeshParameters(p);
       },
       {W::objects_changed, W::objects_added, W::objects_deleted, W::mesh_settings}, false},
      {"model units", none,
       [&] {
         // A change of units touches the size of everything in the model, so all flags are
         // expected, though it does not count as a light change.
         LX_ModelUnitsAndTolerances u = doc->Properties().UnitsAndTolerances();
         u.m_unit_system = LX::meters;
         doc->Properties().SetUnitsAndTolerances(u);
       },
       kAll, false},
      {"hidden lights", none,
       [&] {
         // This setting decides which lights take part in a render, so it marks render_setting.
         // The next case alters the same settings structure in a field the watcher does not
         // follow.
         LX_ModelRenderSettings s = doc->Properties().RenderSettings();
         s.m_bUseHiddenLights = 1;
         doc->Properties().SetRenderSettings(s);
       },
       {W::render_setting}, false},
      {"other render settings", none,
       [&] {
         // The settings event is raised here too; the empty set shows that the watcher looks at
         // particular fields and not at the mere event.
         LX_ModelRenderSettings s = doc->Properties().RenderSettings();
         s.m_image_width = 1024;
         doc->Properties().SetRenderSettings(s);
       },
       {}, false},
      {"add a light fixture", none,
       [&] {
         // The record sits on geometry of the block reference kind and the object itself has no
         // meshes. That gives light_fixtures alone, without objects_added.
         auto* geometry = new TypedGeometry(LX::instance_reference);
         geometry->AttachUserData(new CVantorLightFixtureUserData());
         doc->AddObject(new TestObject(geometry, false, L"Fixture"));
       },
       {W::light_fixtures}, true},
      {"add a plant", none,
       [&] {
         // The same kind of geometry as the point object above, which counted as a deletion. Here
         // the plant record on the attributes makes the object count as added although it is not
         // meshable.
         auto* object = new TestObject(new TypedGeometry(LX::point_object), false, L"Plant");
         object->AttachAttributeUserData(new CVantorPlantUserData());
         doc->AddObject(object);
       },
       {W::objects_added}, false},
      {"add an object of the class never rendered", none,
       [&] { doc->AddObject(new TestObject(new NeverRenderedGeometry(), true, L"Never")); }, {}, false},
  };
  // Runs the whole table once for each plug-in type, with 1 - type naming the other one.
  for (int type : {0, 1}) {
    CVantorPlugIn* plugin = App().FindPlugInByType(type);
    CVantorPlugIn* other = App().FindPlugInByType(1 - type);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", type " << type);
      NewScene();
      c.prepare();
      // The radiosity flags are global, so only the watcher under test may be listening when act
      // runs.
      other->EventWatcher().Enable(false);
      plugin->EventWatcher().ClearDirtyFlags();
      // Both flags start at the opposite of what a light change should produce, so neither
      // expected result can be there by accident.
      RadiositySolutionCurrent = true;
      ModelChangedSinceRadiosity = false;
      c.act();
      EXPECT_EQ(FlagsOf(plugin->EventWatcher()), c.flags);
      // Traced for type 1: locking the box marks nothing, so the solution stays current; adding a
      // lamp marks render_setting, so it does not, and ModelChangedSinceRadiosity turns true. For
      // type 0 both flags stay as set, whatever was marked.
      EXPECT_EQ(RadiositySolutionCurrent, type == 0 || c.flags.empty());
      EXPECT_EQ(ModelChangedSinceRadiosity, type == 1 && c.lightsChanged);
      other->EventWatcher().Enable(true);
    }
  }
  // Globals, so they are reset for the tests that follow.
  RadiositySolutionCurrent = ModelChangedSinceRadiosity = false;
}

// A later event never takes back a mark an earlier one made: an object with
// baked-texture data whose attributes change in no way that matters leaves
// the flags of a hidden object set.
TEST_F(QnrEventWatcherTest, ALaterAttributeEventKeepsTheEarlierMarks) {
  NewScene();
  auto* tarsk = new CTarskUserData();
  CQuarnObjectAttributes a;
  a.m_name = L"Baked";
  a.AttachUserData(tarsk);
  CQuarnObject* baked = doc->AddMeshObject(TriangleMesh(), &a);
  ASSERT_NE(baked, nullptr);
  // The record is taken from the object in the document, since that is the one the watcher will
  // look at.
  CTarskUserData* record = GetTarskUserData(*baked);
  ASSERT_NE(record, nullptr);
  // Starts the record with no rebake pending.
  record->m_bNeedsRebake = false;
  CQnrEventWatcher& watcher = Raytrace()->EventWatcher();
  // Adding the baked object made marks of its own; they must go before the two events are
  // compared.
  watcher.ClearDirtyFlags();

  Modify(*box, [](auto& attributes) { attributes.SetMode(LX::hidden_object); });
  const Flags marked = {CQnrEventWatcher::attributes, CQnrEventWatcher::objects_changed};
  // If the first event had marked nothing, the check after the second would prove nothing, so the
  // test stops here in that case.
  ASSERT_EQ(FlagsOf(watcher), marked);
  // A new name has no effect on rendering. The event must then add nothing, and above all must not
  // write its own "no change" over the marks already there.
  Modify(*baked, [](auto& attributes) { attributes.m_name = L"Renamed"; });
  EXPECT_EQ(FlagsOf(watcher), marked);
  EXPECT_TRUE(watcher.IsGeometryDirty());
}

TEST_F(QnrEventWatcherTest, ABakedObjectChangedMarksEveryPlugInAndRebakes) {
  NewScene();
  CQuarnObjectAttributes a;
  a.m_name = L"Baked";
  a.AttachUserData(new CTarskUserData());
  CQuarnObject* baked = doc->AddMeshObject(TriangleMesh(), &a);
  CTarskUserData* record = GetTarskUserData(*baked);
  ASSERT_NE(record, nullptr);
  record->m_bNeedsRebake = false;
  // Gives the photometric engine document something to lose, so that a mesh count of 0 later means
  // it was emptied. The test deletes this mesh itself at the end, so emptying must drop it without
  // destroying it.
  COx3Mesh* mesh = Photometric()->OxDoc()->NewMesh();
  for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) plugin->EventWatcher().ClearDirtyFlags();
  // Taken before the change, because only the increase counts and not the total.
  const int refreshes = doc->ActiveView()->DisplayEngine()->RefreshCount();

  // Hiding matters to rendering, unlike the renaming in the test before. Both watchers are left on
  // here, as the effect is expected on both plug-ins whichever one handles the event.
  Modify(*baked, [](auto& attributes) { attributes.SetMode(LX::hidden_object); });
  for (CVantorPlugIn* plugin : {Raytrace(), Photometric()}) {
    EXPECT_TRUE(plugin->EventWatcher().IsGeometryDirty());
    EXPECT_EQ(plugin->OxDoc()->MeshCount(), 0);
  }
  record = GetTarskUserData(*baked);   // the attributes carry a copy now
  ASSERT_NE(record, nullptr);
  // It was set to false before the event, so the watcher must have turned it on.
  EXPECT_TRUE(record->m_bNeedsRebake);
  // The views take the textures anew.
  EXPECT_GT(doc->ActiveView()->DisplayEngine()->RefreshCount(), refreshes);
  delete mesh;
}

TEST_F(QnrEventWatcherTest, ACopiedBakedTextureGetsAFileOfItsOwn) {
  NewScene();
  // The path has no extension because the record keeps file name and extension in separate fields.
  // The file must really exist, since its copy is looked for on disk below; its content does not
  // matter.
  const std::string texture = Home() + "/baked";
  std::ofstream(texture + ".png") << "png";
  auto* record = new CTarskUserData();
  record->m_FileName = win32::ToWindowsPath(texture).c_str();
  record->m_Extension = L"png";
  record->m_userdata_copycount = 2;   // a copy the host made
  CQuarnObjectAttributes a;
  a.AttachUserData(record);
  CQuarnObject* copy = doc->AddMeshObject(TriangleMesh(), &a);
  // The pointer is replaced by the record found on the added object, which is where the new name
  // and count are expected.
  record = GetTarskUserData(*copy);
  ASSERT_NE(record, nullptr);
  // The suffix goes on the name and the extension stays apart: baked becomes baked_001, and the
  // file on disk is baked_001.png.
  EXPECT_EQ(std::wstring(record->m_FileName), win32::ToWindowsPath(texture + "_001"));
  // The count goes back from 2 to 1, so the record no longer looks like a fresh copy.
  EXPECT_EQ(record->m_userdata_copycount, 1u);
  EXPECT_TRUE(record->m_bNeedsRebake);
  EXPECT_TRUE(CQuarnFileUtilities::FileExists(win32::ToWindowsPath(texture + "_001.png").c_str()));
}

TEST_F(QnrEventWatcherTest, ClippingPlanesAreListedWhileInTheDocument) {
  NewScene();
  // The pointer is kept, because the object's id and its deletion are needed after it has been
  // added.
  auto* plane = new TestObject(new TypedGeometry(LX::clipplane_object), false, L"Clip");
  ASSERT_TRUE(doc->AddObject(plane));
  // Must hold before element 0 is read on the next line.
  ASSERT_EQ(App().m_ClippingPlanes.Count(), 1);
  EXPECT_EQ(LX_UuidCompare(App().m_ClippingPlanes[0], plane->ModelObjectId()), 0);
  doc->DeleteObject(CQuarnObjRef(plane));
  EXPECT_EQ(App().m_ClippingPlanes.Count(), 0);
  // Left in the document on purpose: this time closing has to empty the list, with no deletion by
  // the test.
  doc->AddObject(new TestObject(new TypedGeometry(LX::clipplane_object), false, L"Clip 2"));
  Host().CloseDocument();
  EXPECT_EQ(App().m_ClippingPlanes.Count(), 0);
}

TEST_F(QnrEventWatcherTest, ClosingDeletesTheEngineDocumentsAndTheDomeTables) {
  NewScene();
  ASSERT_NE(App().GetLightDomeTable(), nullptr);
  // Switched on first, so that finding it off after the close says something.
  App().TarskConduit().Enable();
  Host().CloseDocument();
  EXPECT_EQ(Raytrace()->OxDoc(), nullptr);
  EXPECT_EQ(Photometric()->OxDoc(), nullptr);
  // Reads the member itself, so the result does not depend on what GetLightDomeTable does when
  // there is no table.
  EXPECT_EQ(App().m_pLightDomeTable, nullptr);
  EXPECT_FALSE(App().TarskConduit().IsEnabled());
}

TEST_F(QnrEventWatcherTest, ANewDocumentWhileVantorIsCurrentGetsTheSceneSwitches) {
  NewScene();
  LX_ModelRenderSettings settings = doc->Properties().RenderSettings();
  // One switch turned off is enough to make AllSceneSwitchesOn false.
  settings.m_bRenderTextures = false;
  doc->Properties().SetRenderSettings(settings);
  Raytrace()->EventWatcher().OnNewDocument(*doc);   // none current: left alone
  EXPECT_FALSE(doc->Properties().RenderSettings().AllSceneSwitchesOn());
  // From here on a Vantor plug-in is the current renderer, the one condition that differs between
  // the two OnNewDocument calls.
  App().SetCurrentIndex(0);
  Raytrace()->EventWatcher().OnNewDocument(*doc);
  EXPECT_TRUE(doc->Properties().RenderSettings().AllSceneSwitchesOn());
  // A new document leaves nothing of the old scene valid, so every flag is set.
  EXPECT_EQ(FlagsOf(Raytrace()->EventWatcher()), kAll);
}

// The end of opening a file: a restored radiosity solution keeps the
// geometry and has the lights added again; a merge only finishes the open.
TEST_F(QnrEventWatcherTest, EndOfOpenWithAndWithoutASolution) {
  // An indirect light that is black everywhere. Its values play no part; having it set is what
  // makes the engine document hold a solution.
  struct Flat : COx3IndirectLight {
    bool Irradiance(const double*, const double*, float rgb[3]) const override {
      rgb[0] = rgb[1] = rgb[2] = 0.0f;
      return true;
    }
  };
  // The three switches in the middle are the input, and geometry and lighting are the dirty states
  // expected afterwards.
  struct Case {
    const char* name;
    bool merge, reference, solution;
    bool geometry, lighting;
  };
  // The merge row has a solution too, which shows that merging leaves both the flags and the
  // lights alone even then.
  const Case cases[] = {
      {"an opened file", false, false, false, true, true},
      {"an opened file with a solution", false, false, true, false, true},
      {"a reference", false, true, false, true, true},
      {"a merge", true, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewScene();
    CQnrEventWatcher& watcher = Photometric()->EventWatcher();
    CVantorOxDoc* oxdoc = Photometric()->OxDoc();
    if (c.solution) oxdoc->SetIndirectLight(std::make_shared<Flat>());
    // With one light in place, the count afterwards tells whether the lights were taken out.
    ASSERT_EQ(oxdoc->AddLight(new COx3PointLight(oxdoc, 0), 1), 1);
    watcher.ClearDirtyFlags();
    // Both start true because a restored solution must bring both down to false.
    ModelChangedSinceRadiosity = RadiositySolutionCurrent = true;
    watcher.OnEndOpenDocument(*doc, L"Z:\\models\\house.qmd", c.merge, c.reference);
    EXPECT_EQ(watcher.IsGeometryDirty(), c.geometry);
    EXPECT_EQ(watcher.IsLightingDirty(), c.lighting);
    int lights = -1;
    oxdoc->LightList(&lights);
    // An opened file with a solution ends with 0 lights, ready for them to be added again. The
    // merge keeps its 1 light, and so do the two rows without a solution.
    EXPECT_EQ(lights, c.solution && !c.merge ? 0 : 1);
    if (c.solution && !c.merge) { EXPECT_FALSE(ModelChangedSinceRadiosity || RadiositySolutionCurrent); }
    EXPECT_EQ(doc->GetPathName() == nullptr || *doc->GetPathName() == 0, true);   // named only while it finished
  }
  ModelChangedSinceRadiosity = RadiositySolutionCurrent = false;
}

TEST_F(QnrEventWatcherTest, OpeningAndSavingRecordTheirPaths) {
  NewScene();
  const std::string model = Home() + "/house.qmd";
  const std::wstring path = win32::ToWindowsPath(model);
  // Saving comes first because the open below needs the file to exist.
  ASSERT_TRUE(Host().SaveDocument(path.c_str()));
  // The path is still there after the save has finished; it is not cleared at the end.
  EXPECT_EQ(std::wstring(App().m_FileBeingSaved), path);
  ASSERT_TRUE(Host().OpenDocument(path.c_str()));
  EXPECT_EQ(std::wstring(App().m_FileBeingOpened), path);
  // Stops the test before the next line would use a null engine document.
  ASSERT_NE(Raytrace()->OxDoc(), nullptr);
  // Compared with the host's active document and not with doc, which was fetched before the open.
  EXPECT_EQ(Raytrace()->OxDoc()->HostDoc(), Host().ActiveDoc());
  EXPECT_TRUE(Raytrace()->EventWatcher().IsGeometryDirty());
}
