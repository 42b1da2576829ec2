// The render job driven by the host's render framework: what it rebuilds
// from the dirty flags, the meshes and lights it adds to the engine
// document, the glow and no-shadow ties of fixture meshes, the scene box of
// a radiosity render, the radiosity question, the product's render frame,
// a real render of what it translated, and the rebuild after the engine
// document was emptied.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestMeshes.h"
#include "VantorTest.h"
#include "core/VantorApp.h"
#include "libraries/VantorMaterial.h"
#include "objects/VantorPlantUserData.h"
#include "objects/VantorRpcUserData.h"
#include "render/QnOxLight.h"
#include "render/QnOxMesh.h"
#include "render/RadiosityState.h"
#include "render/VantorOxDoc.h"
#include "render/VantorOxRender.h"
#include "renderwindow/VantorRenderFrame.h"
#include "settings/VantorObjectUserData.h"

namespace {

// A render job whose frame is the host's own (it starts nothing) and that
// counts what the framework hands it.
class CountingJob : public CVantorOxRender {
 public:
  using CVantorOxRender::CVantorOxRender;
  // The count goes up before the base class decides, so an object whose mesh is then left out
  // still counts. That is how a render can report 6 meshes handed over while the engine document
  // ends up with 3.
  bool AddObjectMeshes(const CQuarnObjRef& object, const LX_Material& material, const LX_Mesh& mesh) override {
    ++meshes;
    return CVantorOxRender::AddObjectMeshes(object, material, mesh);
  }
  // Counted in the same way as meshes. The engine document may still hold lights from an earlier
  // render, so its own light count can't show whether lights were handed over again; this counter
  // can.
  bool AddHostLight(const CQuarnLight& light) override {
    ++lights;
    return CVantorOxRender::AddHostLight(light);
  }
  CQuarnSdkRenderFrame* NewRenderFrame(CQuarnDoc& doc) override { return new CQuarnSdkRenderFrame(doc); }
  int meshes = 0;
  int lights = 0;
};

// A render job that runs out of memory once rendering has started, when the
// dirty flags are clear again.
class OutOfMemoryJob : public CountingJob {
 public:
  using CountingJob::CountingJob;
  CQuarnSdkRenderFrame* NewRenderFrame(CQuarnDoc&) override { AfxThrowMemoryException(); }
};

// Hands out the failing job from its own factory method, so the exception passes through the
// plug-in's Render and its handling. A CountingJob built directly on the same plug-in still
// renders normally afterwards.
class OutOfMemoryPlugIn : public CVantorPlugIn {
 public:
  OutOfMemoryPlugIn() : CVantorPlugIn(0) {}
  CQnOxRender* NewOxRender(CQuarnDoc& doc) override { return new OutOfMemoryJob(&doc, this); }
};

// A raytrace plug-in that follows the host's render settings.
class HostStylePlugIn : public CVantorPlugIn {
 public:
  HostStylePlugIn() : CVantorPlugIn(0) {}
  // With true here, the job takes its shadow answer from the document's render settings instead of
  // casting shadows regardless.
  bool UsesHostRenderSettings() const override { return true; }
};

// Light bounced from a radiosity solution: makes the document hold one.
class SomeSolution : public COx3IndirectLight {
 public:
  // Delivers no light, because the tests need only the presence of a solution: with this object
  // set, the engine document answers 1 to RadiosityModelExists.
  bool Irradiance(const double*, const double*, float*) const override { return false; }
};

class QnOxRenderTest : public VantorTest {
 protected:
  // The engine documents of both plug-ins are asserted here because the tests use OxDoc() without
  // checking it again. The camera is set last, since it needs the new document's active view.
  void SetUp() override {
    VantorTest::SetUp();
    doc = Host().NewDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(Raytrace()->OxDoc(), nullptr);
    ASSERT_NE(Photometric()->OxDoc(), nullptr);
    SetCamera(LX_3dPoint(8, -10, 8), LX_3dPoint(0, 0, 1));
  }
  // The radiosity flags are globals that several tests change, also in places where a failed
  // ASSERT would return early. Resetting them here keeps one test's state out of the next.
  void TearDown() override {
    ResetRadiosityState();
    VantorTest::TearDown();
  }

  CQuarnCommandContext Context() const { return CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui); }
  CQuarnView* View() const { return doc->ActiveView(); }

  // Works on a copy of the viewport's camera and writes it back with SetVP, so nothing takes
  // effect until that call. The direction is the plain difference: the default camera (8, -10, 8)
  // with target (0, 0, 1) gives (-8, 10, -7), not a unit vector.
  void SetCamera(const LX_3dPoint& camera, const LX_3dPoint& target) {
    CQuarnViewport& viewport = View()->ActiveViewport();
    LX_Viewport vp = viewport.VP();
    vp.SetProjection(LX::perspective_view);
    vp.SetCameraLocation(camera);
    vp.SetCameraDirection(target - camera);
    vp.SetCameraUp(LX_3dVector::ZAxis);
    ASSERT_TRUE(viewport.SetVP(vp));
    viewport.SetTarget(target);
  }

  CQuarnMeshObject* AddObject(const wchar_t* name, const LX_Mesh& mesh, LX_Color diffuse) {
    return AddColoredMeshObject(*doc, name, mesh, diffuse);
  }

  // Returns the light table's entry rather than the local light, so callers can compare its
  // ModelObjectId with the id stored on the engine light. A light added with visible = false is in
  // the table all the same, but in hidden mode.
  const CQuarnLight& AddSpot(const LX_3dPoint& at, const LX_3dVector& direction, bool visible = true) {
    LX_Light light;
    light.SetStyle(LX::world_spot_light);
    light.SetLocation(at);
    light.SetDirection(direction);
    light.SetSpotAngleDegrees(40);
    light.SetDiffuse(LX_Color(255, 255, 255));
    light.SetIntensity(1.0);
    CQuarnObjectAttributes attributes;
    attributes.m_name = L"Spot";
    if (!visible) attributes.SetMode(LX::hidden_object);
    const int index = doc->LightTable().AddLight(light, &attributes);
    return doc->LightTable()[index];
  }

  // The red box on a grey floor under a spot light from the camera's side.
  void BuildScene() {
    // Gives the counts the tests expect: two meshes and one light. The floor spans -10 to 10 in x
    // and y, and the box stands on it from z = 0 to 2. The spot at (6, -8, 10) plus its direction
    // (-6, 8, -9) reaches (0, 0, 1), the middle of the box.
    AddObject(L"Floor", PlaneMesh(10), LX_Color(160, 160, 160));
    AddObject(L"Red box", BoxMesh(LX_3dPoint(-1, -1, 0), LX_3dPoint(1, 1, 2)), LX_Color(220, 20, 20));
    AddSpot(LX_3dPoint(6, -8, 10), LX_3dVector(-6, 8, -9));
  }

  CQuarnSdkRender::RenderReturnCodes Render(CQnOxRender& job) {
    return job.RenderEx(Context(), SIZE{64, 48}, L"Test render", 12006);
  }

  CQuarnDoc* doc = nullptr;
};

}  // namespace

// Renders twice per row with a fresh job each time. The first brings the plug-in to a known clean
// state; the second shows, by what it is handed, how the one change made in between was judged.
TEST_F(QnOxRenderTest, WhatIsRebuiltFollowsTheDirtyFlags) {
  BuildScene();
  struct Case {
    const char* name;
    CVantorPlugIn* plugin;
    int flag;             // a dirty flag to set, or -1
    bool scaleChanged;
    bool solutionCurrent;
    int meshes, lights;   // handed over by the framework
  };
  // Geometry and lighting are rebuilt independently, so a row expects either 2 meshes and 0 lights
  // or 0 meshes and 1 light. The last row crosses over: an object changed, but with a current
  // solution the meshes stay and the lights are rebuilt instead.
  const Case cases[] = {
      {"nothing changed", Raytrace(), -1, false, false, 0, 0},
      {"an object was added", Raytrace(), CQnrEventWatcher::objects_added, false, false, 2, 0},
      {"the mesh settings changed", Raytrace(), CQnrEventWatcher::mesh_settings, false, false, 2, 0},
      {"a light changed", Raytrace(), CQnrEventWatcher::attributes, false, false, 0, 1},
      {"a fixture changed", Raytrace(), CQnrEventWatcher::light_fixtures, false, false, 0, 1},
      {"the model's scale changed", Raytrace(), -1, true, false, 2, 0},
      {"photometric, nothing changed", Photometric(), -1, false, false, 0, 0},
      {"photometric, an object changed", Photometric(), CQnrEventWatcher::objects_changed, false, false, 2, 0},
      {"photometric with a matching solution", Photometric(), CQnrEventWatcher::objects_changed, false, true, 0,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A first render translates everything and leaves the flags clean.
    c.plugin->EventWatcher().SetAllDirty();
    CountingJob first(doc, c.plugin);
    ASSERT_EQ(Render(first), CQuarnSdkRender::render_ok);
    EXPECT_EQ(first.meshes, 2);
    EXPECT_EQ(first.lights, 1);
    CVantorOxDoc* oxDoc = c.plugin->OxDoc();
    EXPECT_EQ(oxDoc->Meshes().Count(), 2);
    EXPECT_EQ(oxDoc->Lights().Count(), 1);
    EXPECT_FALSE(c.plugin->EventWatcher().IsGeometryDirty());
    EXPECT_FALSE(c.plugin->EventWatcher().IsLightingDirty());

    if (c.flag >= 0) c.plugin->EventWatcher().SetDirty(CQnrEventWatcher::DirtyFlag(c.flag));
    // The qualified call goes straight to the engine base class, past any override. Doubling the
    // scale makes it differ from the one the scene was translated with, which has to cause a
    // geometry rebuild although no dirty flag is set.
    if (c.scaleChanged) oxDoc->COx3Doc::SetScale(oxDoc->Scale() * 2);
    // Set only after the first render, which must translate both meshes. With a current solution
    // the photometric plug-in would skip them and the count of 2 above would not hold.
    RadiositySolutionCurrent = c.solutionCurrent;
    CountingJob second(doc, c.plugin);
    ASSERT_EQ(Render(second), CQuarnSdkRender::render_ok);
    EXPECT_EQ(second.meshes, c.meshes);
    EXPECT_EQ(second.lights, c.lights);
    // The scene is never doubled: what was not rebuilt is kept.
    EXPECT_EQ(oxDoc->Meshes().Count(), 2);
    EXPECT_EQ(oxDoc->Lights().Count(), 1);
    EXPECT_EQ(oxDoc->MeshCount(), 2);
    EXPECT_FALSE(c.plugin->EventWatcher().IsGeometryDirty());
    EXPECT_FALSE(c.plugin->EventWatcher().IsLightingDirty());
    EXPECT_EQ(RadiositySolutionCurrent, c.solutionCurrent);   // the job leaves it alone
    RadiositySolutionCurrent = false;
  }
}

// Six objects go in: three ordinary ones and three that carry plant or RPC records. The ordinary
// ones must come out as engine meshes with their own material and properties, the others must be
// counted as left out.
TEST_F(QnOxRenderTest, EachObjectGetsAnEngineMeshWithItsMaterial) {
  const CQuarnObject* floor = AddObject(L"Floor", PlaneMesh(10), LX_Color(160, 160, 160));
  const CQuarnObject* box = AddObject(L"Red box", BoxMesh(LX_3dPoint(-1, -1, 0), LX_3dPoint(1, 1, 2)),
                                      LX_Color(255, 0, 0));
  CQuarnMeshObject* plant = AddObject(L"Plant", PlaneMesh(1), LX_Color(0, 255, 0));
  plant->AttachAttributeUserData(new CVantorPlantUserData());
  CQuarnMeshObject* rpc = AddObject(L"RPC", PlaneMesh(1), LX_Color(0, 0, 255));
  rpc->AttachAttributeUserData(new CVantorRpcUserData());
  CQuarnMeshObject* glowing = AddObject(L"Glowing", PlaneMesh(2), LX_Color(0, 0, 255));
  auto* properties = new CVantorObjectUserData();
  // The sense turns round on the way to the engine: 0 for casting shadows becomes 1 for
  // NoRaytraceShadows. The luminance of 0.5 is passed on unchanged.
  properties->m_nCastShadows = 0;
  properties->m_fSelfLuminance = 0.5f;
  glowing->AttachAttributeUserData(properties);
  CQuarnMeshObject* plantGeometry = AddObject(L"Plant geometry", PlaneMesh(1), LX_Color(0, 255, 0));
  // Here the plant record hangs on the geometry, while the object named Plant has it on the
  // attributes. IncludeObjectMeshes has to find it in both places.
  plantGeometry->Geometry()->AttachUserData(new CVantorPlantUserData());

  CVantorPlugIn* plugin = Raytrace();
  plugin->EventWatcher().SetAllDirty();
  CountingJob job(doc, plugin);
  ASSERT_EQ(Render(job), CQuarnSdkRender::render_ok);
  // Plants and RPC objects are not rendered by their meshes; they are
  // handed over all the same, and left out (and counted) when their
  // records name no plant definition or RPC file, as these do.
  for (const CQuarnObject* object : {static_cast<const CQuarnObject*>(plant), static_cast<const CQuarnObject*>(rpc),
                                     static_cast<const CQuarnObject*>(plantGeometry)})
    EXPECT_FALSE(job.IncludeObjectMeshes(CQuarnObjRef(object)));
  EXPECT_TRUE(job.IncludeObjectMeshes(CQuarnObjRef(box)));
  // The 6 objects handed over split into 3 left out and the 3 engine meshes checked below.
  EXPECT_EQ(job.meshes, 6);
  EXPECT_EQ(plugin->OxDoc()->ObjectsLeftOut(), 3);

  // Each mesh has its object's material and render properties.
  CVantorOxDoc* oxDoc = plugin->OxDoc();
  ASSERT_EQ(oxDoc->Meshes().Count(), 3);
  struct Expected {
    const CQuarnObject* object;
    float red, green;
    int polygons;
    int noShadows;
    float luminance;
  };
  // A colour channel of 160 becomes 160 / 255, about 0.627. A quad counts as two polygons, so a
  // plane has 2 and the six-sided box 12.
  for (const Expected& e : {Expected{floor, 160 / 255.0f, 160 / 255.0f, 2, 0, 0.0f},
                            Expected{box, 1.0f, 0.0f, 12, 0, 0.0f}, Expected{glowing, 0.0f, 0.0f, 2, 1, 0.5f}}) {
    // Engine meshes are found by the id of their host object, so the check does not depend on the
    // order in which the objects were handed over.
    CQnOxMesh* mesh = oxDoc->FindMesh(e.object->ModelObjectId());
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(mesh->Material(), nullptr);
    float rgb[3];
    mesh->Material()->Color(rgb);
    EXPECT_NEAR(rgb[0], e.red, 1e-3);
    EXPECT_NEAR(rgb[1], e.green, 1e-3);
    EXPECT_EQ(mesh->PolygonCount(), e.polygons);
    EXPECT_EQ(mesh->NoRaytraceShadows(), e.noShadows);
    EXPECT_FLOAT_EQ(mesh->SelfLuminance(), e.luminance);
  }
  // The document's total is the sum over its meshes: 2 + 12 + 2 = 16. The objects left out
  // contribute nothing.
  EXPECT_EQ(oxDoc->PolygonCount(), 16);
}

TEST_F(QnOxRenderTest, MeshesCastNoShadowsWhenTheFollowedHostSettingsSaySo) {
  AddObject(L"Box", BoxMesh(LX_3dPoint(0, 0, 0), LX_3dPoint(1, 1, 1)), LX_Color(200, 200, 200));
  HostStylePlugIn plugin;
  // This plug-in is local to the test and is not one the fixture prepared, so its engine document
  // has to be created before OxDoc() is used.
  ASSERT_TRUE(plugin.CreateOxDoc(*doc));
  for (int shadows : {1, 0}) {
    SCOPED_TRACE(shadows);
    LX_ModelRenderSettings settings = doc->Properties().RenderSettings();
    settings.m_shadowmap_style = shadows;
    doc->Properties().SetRenderSettings(settings);
    plugin.EventWatcher().SetAllDirty();
    CVantorOxRender job(doc, &plugin);
    // The job's steps are called by hand in the order a render takes them: first the question
    // whether geometry must be rebuilt, then the hand-over.
    EXPECT_TRUE(job.NeedsGeometryRebuild());
    EXPECT_EQ(job.CastsRaytraceShadows(), shadows == 1);
    job.ProcessGeometryTableEx();
    // Still one mesh in the second round, which shows that a rebuild replaces the mesh of the
    // round before instead of adding to it.
    ASSERT_EQ(plugin.OxDoc()->Meshes().Count(), 1);
    EXPECT_EQ(plugin.OxDoc()->Meshes()[0]->NoRaytraceShadows(), shadows == 1 ? 0 : 1);
  }
  // The product's own plug-in takes no shadow setting from the host.
  CVantorOxRender own(doc, Raytrace());
  // The result does not matter here. The loop left the document's shadow setting at 0, so the true
  // expected next shows that the setting is not consulted for this plug-in.
  own.NeedsGeometryRebuild();
  EXPECT_TRUE(own.CastsRaytraceShadows());
}

TEST_F(QnOxRenderTest, EmptyMeshesAreReportedAndAFailedEngineMeshEmptiesTheScene) {
  CVantorPlugIn* plugin = Raytrace();
  CVantorOxDoc* oxDoc = plugin->OxDoc();
  const CQuarnObject* box = AddObject(L"Box", BoxMesh(LX_3dPoint(0, 0, 0), LX_3dPoint(1, 1, 1)), LX_Color(1, 2, 3));
  // Starts from clean flags, so that the dirty geometry expected further down can come only from
  // the failed engine mesh.
  plugin->EventWatcher().ClearDirtyFlags();
  CVantorOxRender job(doc, plugin);
  const LX_Material material;

  LX_Mesh noFaces;
  for (int i = 0; i < 3; ++i) noFaces.AppendVertex(LX_3dPoint(i, 0, 0));
  Host().ClearCommandHistory();
  EXPECT_FALSE(job.AddObjectMeshes(CQuarnObjRef(box), material, noFaces));
  EXPECT_TRUE(HistoryHas(L"*Quarn mesh error* Vantor encountered a mesh with 0 faces and 3 vertices\n"));
  // An empty object reference is refused as well, and like the mesh without faces it leaves
  // nothing in the engine document.
  EXPECT_FALSE(job.AddObjectMeshes(CQuarnObjRef(), material, noFaces));
  EXPECT_EQ(oxDoc->Meshes().Count(), 0);

  const LX_Mesh& mesh = *static_cast<const CQuarnMeshObject*>(box)->Mesh();
  ASSERT_TRUE(job.AddObjectMeshes(CQuarnObjRef(box), material, mesh));
  ASSERT_EQ(oxDoc->Meshes().Count(), 1);
  // An entry waiting for its light points at a mesh of the scene.
  job.GlowList().Append({oxDoc->Meshes()[0], LX_CreateUuid(), LX_nil_uuid});

  // The allocation failure is switched on for this one call only. The mesh added before it
  // succeeded, yet it goes too: the mesh count falls from 1 to 0, because a partly translated
  // scene is not kept.
  COx3Base::FailAllocation(1);
  EXPECT_FALSE(job.AddObjectMeshes(CQuarnObjRef(box), material, mesh));
  COx3Base::FailAllocation(0);
  EXPECT_EQ(oxDoc->Meshes().Count(), 0);
  EXPECT_EQ(oxDoc->PolygonCount(), 0);
  // The emptied scene is marked dirty, so a later render translates it again instead of taking the
  // empty document as up to date.
  EXPECT_TRUE(plugin->EventWatcher().IsGeometryDirty());
  EXPECT_EQ(job.GlowList().Count(), 0);   // its mesh is gone
  const auto boxes = Shown(headless::ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Quarn Render");
  EXPECT_EQ(boxes[0].text, L"Out of memory");
  // Only the icon bits are compared; the other flags of the box are left open.
  EXPECT_EQ(boxes[0].flags & MB_ICONMASK, UINT(MB_ICONERROR));
  // The failure does not cancel the job. Its waiting list was emptied with the scene, so this step
  // has no entry left that points at a deleted mesh.
  EXPECT_TRUE(job.StartRendering());
}

TEST_F(QnOxRenderTest, LightsAreAddedWithTheirIdsAndFixtureLightsDimmed) {
  const CQuarnLight& spot = AddSpot(LX_3dPoint(0, 0, 5), LX_3dVector(0, 0, -1));
  AddSpot(LX_3dPoint(1, 0, 5), LX_3dVector(0, 0, -1), false);
  CVantorPlugIn* plugin = Raytrace();
  CVantorOxDoc* oxDoc = plugin->OxDoc();
  plugin->EventWatcher().SetAllDirty();
  CountingJob job(doc, plugin);
  ASSERT_EQ(Render(job), CQuarnSdkRender::render_ok);
  EXPECT_EQ(job.lights, 1);   // the hidden one is not handed over
  ASSERT_EQ(oxDoc->Lights().Count(), 1);
  const CQnOxLight* added = oxDoc->Lights()[0];
  EXPECT_EQ(LX_UuidCompare(added->m_LightId, spot.ModelObjectId()), 0);
  EXPECT_FALSE(added->m_bFixture);
  EXPECT_TRUE(LX_UuidIsNil(added->m_InstanceId));
  ASSERT_NE(added->OxLight(), nullptr);
  EXPECT_EQ(added->OxLight()->LightType(), 2);
  int count = 0;
  oxDoc->LightList(&count);
  EXPECT_EQ(count, 1);
  // These are the undimmed values. The lights added below are made from the same host light, so
  // their ratio to these values shows the effect of the dimmer alone.
  const float intensity = added->OxLight()->Intensity();
  const float output = added->OxLight()->Output();

  struct Case {
    bool fixture;
    float dimmer, scale;
  };
  // On a fixture the dimmer multiplies: 0.5 halves the light and 0 turns it off. A negative value
  // leaves it at full strength, and a light that is not a fixture ignores the dimmer, so 0.5 gives
  // a scale of 1 there.
  const Case cases[] = {{true, 0.5f, 0.5f}, {true, 0.0f, 0.0f}, {true, 1.0f, 1.0f}, {true, -1.0f, 1.0f},
                        {false, 0.5f, 1.0f}};
  const LX_UUID instance = LX_CreateUuid();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fixture << " " << c.dimmer);
    // The call adds a light even when one with the same id is already listed, so the newest is the
    // last entry.
    ASSERT_TRUE(job.AddLightObject(spot.Light(), spot.ModelObjectId(), c.fixture, c.dimmer, instance));
    const CQnOxLight* light = *oxDoc->Lights().Last();
    EXPECT_EQ(light->m_bFixture, c.fixture);
    EXPECT_EQ(LX_UuidCompare(light->m_InstanceId, instance), 0);
    EXPECT_FLOAT_EQ(light->OxLight()->Intensity(), intensity * c.scale);
    EXPECT_FLOAT_EQ(light->OxLight()->Output(), output * c.scale);
  }

  // A light that makes no engine light, and a job without a view, add
  // nothing.
  LX_Light none = spot.Light();
  none.SetStyle(LX::light_style(10));
  EXPECT_FALSE(job.AddLightObject(none, LX_CreateUuid(), false, 1.0f, LX_nil_uuid));
  CVantorOxRender viewless(nullptr, plugin);
  ASSERT_EQ(viewless.View(), nullptr);
  EXPECT_FALSE(viewless.AddLightObject(spot.Light(), spot.ModelObjectId(), false, 1.0f, LX_nil_uuid));
  // One light from the render and one from each of the five rows. The two refused calls added
  // nothing.
  EXPECT_EQ(oxDoc->Lights().Count(), 1 + 5);
}

TEST_F(QnOxRenderTest, FixtureMeshesAreTiedToTheirLightsWhenRenderingStarts) {
  CVantorPlugIn* plugin = Raytrace();
  CVantorOxDoc* oxDoc = plugin->OxDoc();
  CVantorOxRender job(doc, plugin);
  LX_Light lamp;
  lamp.SetStyle(LX::world_point_light);
  const LX_UUID lampId = LX_CreateUuid(), instance = LX_CreateUuid(), otherInstance = LX_CreateUuid();
  // Both lights get the same lamp id and differ only in the instance id, nil for the first. Tying
  // a mesh to its light therefore has to compare both ids.
  ASSERT_TRUE(job.AddLightObject(lamp, lampId, true, 1.0f, LX_nil_uuid));
  ASSERT_TRUE(job.AddLightObject(lamp, lampId, true, 1.0f, instance));
  COx3Light* loose = oxDoc->Lights()[0]->OxLight();
  COx3Light* inBlock = oxDoc->Lights()[1]->OxLight();
  CQnOxMesh* shade = job.NewOxMesh(oxDoc, LX_CreateUuid());
  CQnOxMesh* bulb = job.NewOxMesh(oxDoc, LX_CreateUuid());
  CQnOxMesh* other = job.NewOxMesh(oxDoc, LX_CreateUuid());
  job.GlowList().Append({bulb, lampId, instance});
  job.GlowList().Append({other, lampId, otherInstance});   // another instance's light: not here
  job.GlowList().Append({nullptr, lampId, LX_nil_uuid});
  job.NoShadowList().Append({shade, lampId, LX_nil_uuid});
  job.NoShadowList().Append({other, LX_CreateUuid(), LX_nil_uuid});
  // Sets both flags so that finding them clear at the end shows that StartRendering cleared them.
  plugin->EventWatcher().SetAllDirty();

  // Resolves the waiting entries to engine lights. This can't happen earlier, because a mesh may
  // be handed over before the light it belongs to exists.
  EXPECT_TRUE(job.StartRendering());
  // The bulb's entry names the lamp and the instance, so it glows for the light in the block and
  // not for the loose one. The other mesh names an instance that has no light and gets no glow at
  // all.
  EXPECT_FLOAT_EQ(bulb->LightSourceGlow(inBlock), 1.0f);
  EXPECT_FLOAT_EQ(bulb->LightSourceGlow(loose), 0.0f);
  EXPECT_FLOAT_EQ(other->LightSourceGlow(inBlock), 0.0f);
  EXPECT_FLOAT_EQ(other->LightSourceGlow(loose), 0.0f);
  // The shade's entry has a nil instance and so matches the loose light only; it still shadows the
  // one in the block. The other mesh names an unknown lamp and keeps its shadows.
  EXPECT_FALSE(shade->ShadowsLightSource(loose));
  EXPECT_TRUE(shade->ShadowsLightSource(inBlock));
  EXPECT_TRUE(other->ShadowsLightSource(loose));
  // Both lists are emptied, including the entries that found no light and the one without a mesh,
  // so nothing is carried into a later render.
  EXPECT_EQ(job.GlowList().Count(), 0);
  EXPECT_EQ(job.NoShadowList().Count(), 0);
  EXPECT_FALSE(plugin->EventWatcher().IsGeometryDirty());
  EXPECT_FALSE(plugin->EventWatcher().IsLightingDirty());
}

TEST_F(QnOxRenderTest, ARadiosityRenderScalesTheRadiosityMeshToTheSceneBox) {
  struct Case {
    const char* name;
    bool line;            // only a degenerate object: a box without area
    double lengthSquared;
  };
  // The floor and box together measure 20 by 20 by 2, so the squared diagonal is 400 + 400 + 4 =
  // 804.
  const Case cases[] = {{"a floor and a box", false, 20 * 20 + 20 * 20 + 2 * 2}, {"a line", true, 0}};
  CVantorPlugIn* plugin = Photometric();
  CVantorOxDoc* oxDoc = plugin->OxDoc();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc = Host().NewDocument();
    // Fetched again because a pointer taken before the new host document was made need not belong
    // to the model being rendered now.
    oxDoc = plugin->OxDoc();
    oxDoc->SetRenderMethod(1);
    if (c.line) {
      LX_Mesh line;
      for (int i = 0; i < 3; ++i) line.AppendVertex(LX_3dPoint(i, 0, 0));
      line.AppendTriangle(0, 1, 2);
      AddObject(L"Line", line, LX_Color(1, 1, 1));
    } else {
      AddObject(L"Floor", PlaneMesh(10), LX_Color(1, 1, 1));   // flat, first
      AddObject(L"Box", BoxMesh(LX_3dPoint(-1, -1, 0), LX_3dPoint(1, 1, 2)), LX_Color(1, 1, 1));
    }
    const double before[4] = {0.5, 0.25, 0.125, 7};
    // Four different values, so that a swapped or wrongly scaled parameter shows up. The fourth is
    // not an area and must stay 7 in both cases.
    oxDoc->COx3Doc::SetRadiosityMeshParams(before[0], before[1], before[2], before[3]);
    plugin->EventWatcher().SetAllDirty();

    CountingJob job(doc, plugin);
    // The question itself runs a pass over the objects to measure the scene box. The pass uses the
    // same AddObjectMeshes as the translation, which is why the counter moves while the engine
    // document stays empty.
    EXPECT_TRUE(job.NeedsGeometryRebuild());
    EXPECT_EQ(job.meshes, c.line ? 1 : 2);   // the pass saw every object
    EXPECT_FALSE(job.IsBoundingBoxPass());
    EXPECT_EQ(oxDoc->Meshes().Count(), 0);   // and translated none
    const LX_BoundingBox& box = oxDoc->SceneBox();
    ASSERT_TRUE(box.IsValid());
    EXPECT_EQ(box.Min().x, c.line ? 0 : -10);
    EXPECT_EQ(box.Max().z, c.line ? 0 : 2);
    double params[4];
    oxDoc->RadiosityMeshParams(&params[0], &params[1], &params[2], &params[3]);
    const CQnOxViewSettings& factors = oxDoc->ViewSettings();
    if (c.line) {
      // The line's box is valid and 2 long but has no area. Scaling by it would be meaningless, so
      // the parameters keep their earlier values.
      for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(params[i], before[i]);
    } else {
      // The first three parameters are factors from the view settings times the squared diagonal,
      // here 804, and replace the values set before.
      EXPECT_NEAR(params[0], factors.m_shooterMax * c.lengthSquared, 1e-9);
      EXPECT_NEAR(params[1], factors.m_receiverMax * c.lengthSquared, 1e-9);
      EXPECT_NEAR(params[2], factors.m_receiverMin * c.lengthSquared, 1e-9);
      EXPECT_DOUBLE_EQ(params[3], before[3]);
    }

    // The hand-over proper translates; the radiosity step then runs its
    // processing, which outside a render callback ends the request without
    // a ray trace.
    job.ProcessGeometryTableEx();
    EXPECT_EQ(oxDoc->Meshes().Count(), c.line ? 1 : 2);
    EXPECT_FALSE(job.StartRendering());
    EXPECT_EQ(oxDoc->IsCalculatingRadiosity(), 0);
  }
}

TEST_F(QnOxRenderTest, AnOutOfDateSolutionIsQuestionedOncePerRender) {
  CVantorPlugIn* plugin = Photometric();
  CVantorOxDoc* oxDoc = plugin->OxDoc();
  AddObject(L"Box", BoxMesh(LX_3dPoint(0, 0, 0), LX_3dPoint(1, 1, 1)), LX_Color(1, 1, 1));
  AddSpot(LX_3dPoint(0, 0, 5), LX_3dVector(0, 0, -1));
  oxDoc->SetRenderMethod(1);
  // A solution has to exist before it can be out of date; without one there would be nothing to
  // ask about.
  oxDoc->SetIndirectLight(std::make_shared<SomeSolution>());
  ASSERT_EQ(oxDoc->RadiosityModelExists(), 1);
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    // Each round starts with a clean record, so the single message box expected below belongs to
    // this round.
    headless::ScriptedUser::Reset();
    // A first render translates the scene; then a light moves. (Radiosity
    // processing is not in this build: each render stops after the
    // translation, at the radiosity step, so the change flags are cleared
    // here as a finished render clears them.)
    plugin->EventWatcher().SetAllDirty();
    ModelChangedSinceRadiosity = false;
    CountingJob first(doc, plugin);
    ASSERT_EQ(Render(first), CQuarnSdkRender::render_cancel);
    plugin->EventWatcher().ClearDirtyFlags();
    // Only the lighting is marked. A mesh count of 1 after the answer yes therefore comes from the
    // decision to recalculate, not from a geometry change.
    plugin->EventWatcher().SetLightingDirty(true);
    ModelChangedSinceRadiosity = true;

    // The answer has to be waiting before the render starts, because the question comes up inside
    // it.
    AnswerMessageBox(answer);
    CountingJob job(doc, plugin);
    ASSERT_EQ(Render(job), CQuarnSdkRender::render_cancel);
    const auto boxes = Shown(headless::ShownKind::MessageBox);
    // This covers both renders of the round: the first must not ask, since the model had not
    // changed, and the second must ask once and reuse the answer for meshes and lights.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Vantor");
    EXPECT_EQ(boxes[0].text,
              L"The model has changed and the\nradiosity solution does not match.\n\nRecalculate radiosity solution?");
    EXPECT_EQ(job.RadiosityDecisionValue(), answer == IDYES ? 1 : 0);
    // Keeping the solution keeps the scene; recalculating rebuilds it all.
    EXPECT_EQ(job.meshes, answer == IDYES ? 1 : 0);
    EXPECT_EQ(job.lights, answer == IDYES ? 1 : 0);
    EXPECT_EQ(oxDoc->Meshes().Count(), 1);
    EXPECT_EQ(oxDoc->Lights().Count(), 1);
  }
}

TEST_F(QnOxRenderTest, TheDocumentsRenderViewIsRenderedUnlessARegionIsGiven) {
  CQuarnView* top = doc->FindView(L"Top");
  ASSERT_NE(top, nullptr);
  // If the two views were the same, the expectations below could not tell which one the job had
  // chosen.
  ASSERT_NE(top, View());
  Raytrace()->OxDoc()->m_RenderViewId = top->ActiveViewport().ViewportId();
  const RECT region{0, 0, 8, 8};
  for (const RECT* rect : {static_cast<const RECT*>(nullptr), &region}) {
    CVantorOxRender job(doc, Raytrace());
    job.SetRegionRect(rect);
    // The result is not used. The view is read only after the job has been asked this question, as
    // it would be during a render.
    job.NeedsLightRebuild();
    EXPECT_EQ(job.View(), rect == nullptr ? top : View());
  }
}

TEST_F(QnOxRenderTest, TheProductFrameKnowsItsViewportAndRegion) {
  CVantorOxRender job(doc, Raytrace());
  const RECT region{4, 5, 30, 40};
  for (const RECT* rect : {static_cast<const RECT*>(nullptr), &region}) {
    job.SetRegionRect(rect);
    // A plain CVantorOxRender is used because CountingJob replaces this method with the host's
    // frame. The caller owns the returned frame, hence the unique_ptr.
    std::unique_ptr<CQuarnSdkRenderFrame> frame(job.NewRenderFrame(*doc));
    auto* product = dynamic_cast<CVantorRenderFrame*>(frame.get());
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(LX_UuidCompare(product->ViewportId(), View()->ActiveViewport().ViewportId()), 0);
    EXPECT_EQ(product->HasRenderFrameRect(), rect != nullptr);
    if (rect != nullptr) { EXPECT_EQ(product->RenderFrameRect().right, 30); }
  }
}

TEST_F(QnOxRenderTest, WhenTheViewportRunDoesNotStartTheRenderIntoTheViewIsCancelled) {
  // Without an engine document the run's engine view does not start.
  Raytrace()->DeleteOxDoc();
  {
    CVantorOxRender job(doc, Raytrace());
    // With no viewport run to ask, this flag is the only source for the IsRenderLoopActive answer
    // below, so it must be set beforehand.
    job.SetInRenderLoop(true);
    EXPECT_EQ(job.RenderWindowEx(Context(), View(), RECT{0, 0, 10, 10}, false), CQuarnSdkRender::render_cancel);
    EXPECT_EQ(job.ViewportRun(), nullptr);
    // The attempt counts as started although no run exists.
    EXPECT_TRUE(job.ViewportRunStarted());
    EXPECT_TRUE(job.IsRenderLoopActive());   // no run was ever seen running: the flag answers
    EXPECT_TRUE(job.UpdateRenderInWindow());
    job.StopRendering();
  }
  // Puts back the engine document deleted at the start, after the job that used the plug-in
  // without one has been destroyed.
  ASSERT_TRUE(Raytrace()->CreateOxDoc(*doc));
}

TEST_F(QnOxRenderTest, TheTranslatedSceneRendersLit) {
  BuildScene();
  CVantorPlugIn* plugin = Raytrace();
  plugin->EventWatcher().SetAllDirty();
  CountingJob job(doc, plugin);
  ASSERT_EQ(Render(job), CQuarnSdkRender::render_ok);
  ASSERT_NE(job.Frame(), nullptr);
  EXPECT_TRUE(::IsWindow(job.Frame()->GetSafeHwnd()));

  CQnOxDoc* oxDoc = plugin->OxDoc();
  const int width = 64, height = 48;
  // The job's own frame ray traces nothing, so the test builds an engine view on the translated
  // document and renders that, at the same 64 by 48 pixels.
  std::unique_ptr<COx3View> view(
      CQnOxDoc::CreateOxView(oxDoc, View()->ActiveViewport().VP(), width, height, false, View(), -1));
  ASSERT_NE(view, nullptr);
  // Must come before the start: in stepped mode the picture is computed by the StepRaytrace calls,
  // and the pixels are complete only once that loop has ended.
  view->SetSteppedMode(1);
  ASSERT_EQ(view->StartRaytrace([](int, double, void*) { return 1; }, nullptr, 0, 0, 0, 1, 1), 1);
  while (view->StepRaytrace()) {
  }
  float middle[3], corner[3];
  ASSERT_EQ(view->GetPixelChannels(width / 2, height / 2, middle, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(view->GetPixelChannels(width / 2, 3, corner, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  // The lit red box in the middle, the grey floor below it.
  EXPECT_GT(middle[0], 0.3f);
  // The box's diffuse colour is 220 red to 20 green and blue, a ratio of 11. Asking for only 3
  // leaves room for lighting that shifts the colours.
  EXPECT_GT(middle[0], 3 * middle[1]);
  EXPECT_GT(middle[0], 3 * middle[2]);
  EXPECT_GT(corner[0], 0.1f);
  // The floor's channels are equal at 160, so under the white spot light red and green should stay
  // close.
  EXPECT_NEAR(corner[0], corner[1], 0.05f);
}

// Whatever empties the engine document marks what it removed, so the next
// render translates it all again instead of showing an empty scene.
TEST_F(QnOxRenderTest, WhatTheEngineDocumentLostTheNextRenderRebuilds) {
  BuildScene();
  // Sets no dirty flag itself. The 2 meshes and 1 light can be handed over only because emptying
  // the engine document raised the flags.
  auto expectRebuilt = [&](CVantorPlugIn* plugin) {
    CountingJob next(doc, plugin);
    ASSERT_EQ(Render(next), CQuarnSdkRender::render_ok);
    EXPECT_EQ(next.meshes, 2);
    EXPECT_EQ(next.lights, 1);
    EXPECT_EQ(plugin->OxDoc()->Meshes().Count(), 2);
    EXPECT_EQ(plugin->OxDoc()->Lights().Count(), 1);
  };
  {
    SCOPED_TRACE("out of memory after rendering started");
    OutOfMemoryPlugIn plugin;
    ASSERT_TRUE(plugin.CreateOxDoc(*doc));
    // The scene must be translated before the failure; otherwise the engine document would have
    // been empty from the start and nothing would have been lost.
    plugin.EventWatcher().SetAllDirty();
    // The exception does not leave Render: it ends as a failure result and a message box, with the
    // engine document emptied.
    EXPECT_EQ(plugin.Render(Context(), false), CQuarnCommand::failure);
    const auto boxes = Shown(headless::ShownKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Vantor Out Of Memory");
    EXPECT_EQ(plugin.OxDoc()->Meshes().Count(), 0);
    EXPECT_EQ(plugin.OxDoc()->Lights().Count(), 0);
    expectRebuilt(&plugin);
  }
  {
    SCOPED_TRACE("radiosity mode switched on and off again");
    CVantorPlugIn* plugin = Photometric();
    plugin->EventWatcher().SetAllDirty();
    // Fills the engine document and leaves the flags clean, so what is rebuilt later follows from
    // the mode switches alone.
    CountingJob first(doc, plugin);
    ASSERT_EQ(Render(first), CQuarnSdkRender::render_ok);
    // The current mode is read rather than assumed. Switching away and back ends in the same mode,
    // so the only lasting effect is the scene lost on the way.
    const bool on = CVantorPlugIn::IsRadiosityMode(plugin);
    ASSERT_TRUE(CVantorPlugIn::SetRadiosityMode(plugin, !on));
    ASSERT_TRUE(CVantorPlugIn::SetRadiosityMode(plugin, on));
    EXPECT_EQ(plugin->OxDoc()->Lights().Count(), 0);
    expectRebuilt(plugin);
  }
}
