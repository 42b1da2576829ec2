// Decals in the views: the display objects a decal record keeps for each
// projection, the process-wide decal box, the decal display conduit drawing
// on a real view (shaded, wireframe, off, inside a block), its test
// command, the editors' display settings and their command, the editors'
// conduit base and the axis arrows.
#include <QuarnSdk.h>
#include <ox3objects.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "CheckerPicture.h"
#include "TestMeshes.h"
#include "VantorTest.h"
#include "decals/DecalDisplayBoundingBox.h"
#include "decals/DecalDisplayConduit.h"
#include "decals/DecalDisplaySettings.h"
#include "decals/DecalEditDisplayConduit.h"
#include "decals/VantorDecalDisplayConduitObject.h"
#include "decals/VantorDecalUserData.h"
#include "decals/VantorOxDecal.h"
#include "TopViewport.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);
constexpr COLORREF kLocked = RGB(255, 0, 255);

void Place(CVantorOxDecal& d, const std::wstring& file, LX_3dPoint o, LX_3dVector up, LX_3dVector across) {
  d.SetFileName(file.c_str());
  const double po[3] = {o.x, o.y, o.z}, pu[3] = {up.x, up.y, up.z}, pa[3] = {across.x, across.y, across.z};
  d.SetOrigin(po);
  d.SetUpVector(pu);
  d.SetAcrossVector(pa);
}

// A planar decal on the rectangle from corner along across (width) and up
// (height), the vectors stored with other lengths than the sizes.
CVantorOxDecal* Planar(const std::wstring& file, LX_3dPoint corner, double width, double height) {
  CVantorOxDecal* d = CreateVantorOxDecal(1);
  Place(*d, file, corner, LX_3dVector(0, 3, 0), LX_3dVector(5, 0, 0));
  d->SetWidth(width);
  d->SetHeight(height);
  return d;
}

// Which of the checker's colours a shown pixel is (lit, so by dominance).
enum class Shade { red, blue, other };
Shade ShadeOf(COLORREF c) {
  const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  if (r > 80 && r > 2 * g && r > 2 * b) return Shade::red;
  if (b > 80 && b > 2 * r && b > 2 * g) return Shade::blue;
  return Shade::other;
}

// A fresh host with a document whose "Top" view is 100 x 100 pixels
// looking straight down on x, y in -5..5 (ten pixels a unit, the origin at
// pixel (50, 50)), a checker picture, and the process-wide decal state back
// at its start.
class DecalDisplayTest : public VantorTest, protected TenPixelTopDocument {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    CQuarnAppearanceSettings appearance = Host().AppSettings().AppearanceSettings();
    appearance.m_locked_object_color = LX_Color::FromCOLORREF(kLocked);
    Host().AppSettings().SetAppearanceSettings(appearance);
    MakeTopViewDocument(Host());
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WriteCheckerPng(Home() + "/checker.png", kRed, kBlue));
    checker_ = win32::ToWindowsPath(Home() + "/checker.png");
    DecalDisplayBoundingBox->Destroy();
    TheDecalDisplaySettings = DecalDisplaySettings();
  }
  void TearDown() override {
    SetDecalDisplayConduitEnabled(false);
    TheDecalDisplaySettings = DecalDisplaySettings();
    VantorTest::TearDown();
  }

  // A grey box from (-3,-3,0) to (3,3,1) whose top carries a checker decal
  // on (-2,-2)..(2,2).
  CQuarnObject* AddDecalBox(const wchar_t* name = L"Box") {
    CQuarnObjectAttributes attributes;
    attributes.m_name = name;
    CQuarnObject* box = doc_->AddMeshObject(BoxMesh(LX_3dPoint(-3, -3, 0), LX_3dPoint(3, 3, 1)), &attributes);
    if (box == nullptr) return nullptr;
    auto* record = new CVantorDecalUserData();
    record->AppendDecal(Planar(checker_, LX_3dPoint(-2, -2, 1), 4, 4));
    record->RebuildDisplayObjects();
    if (!box->AttachAttributeUserData(record)) return nullptr;
    return box;
  }

  COLORREF Shown(int x, int y) {
    view_->UpdateFrame();
    return view_->Display().Pixel(x, y);
  }
  // The checker's quadrants at world (-1, 1), (1, 1), (-1, -1), (1, -1).
  std::vector<Shade> Quadrants() {
    return {ShadeOf(Shown(40, 40)), ShadeOf(Shown(60, 40)), ShadeOf(Shown(40, 60)), ShadeOf(Shown(60, 60))};
  }
  int Count(COLORREF colour) {
    view_->UpdateFrame();
    int n = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) n += view_->Display().Pixel(x, y) == colour;
    return n;
  }

  std::wstring checker_;
};

// ---- Display objects

TEST_F(DecalDisplayTest, EachProjectionGetsItsDisplay) {
  struct Case {
    const char* what;
    int projection;
    int objects;
    std::function<void(const CVantorDecalDisplayConduitObject&)> check;
  };
  const LX_3dPoint centre(1, 2, 3);
  // Every mesh vertex of the display's face, with the check run on it.
  const auto eachVertex = [](const CVantorDecalDisplayConduitObject& o, const std::function<void(LX_3dPoint)>& f) {
    LX_SimpleArray<const LX_Mesh*> meshes;
    ASSERT_EQ(o.Geometry()->GetMeshes(LX::render_mesh, meshes), 1);
    ASSERT_GT(meshes[0]->VertexCount(), 3);
    for (int i = 0; i < meshes[0]->VertexCount(); ++i) {
      const LX_3fPoint& v = meshes[0]->m_V[i];   // meshes keep floats
      f(LX_3dPoint(v.x, v.y, v.z));
    }
  };
  // The angle about +z from +x, as the decal's across (+x) and up (+z) give it.
  const auto azimuth = [&](LX_3dPoint p) { return std::atan2(p.y - centre.y, p.x - centre.x); };
  const Case cases[] = {
      {"planar: the rectangle 1e-5 above the plane", 1, 1,
       [](const CVantorDecalDisplayConduitObject& o) {
         ASSERT_EQ(o.Geometry()->FaceCount(), 1);
         const LX_BoundingBox box = o.BoundingBox();
         EXPECT_NEAR(box.m_min.x, 1, 1e-12);
         EXPECT_NEAR(box.m_max.x, 5, 1e-12);
         EXPECT_NEAR(box.m_min.y, 2, 1e-12);
         EXPECT_NEAR(box.m_max.y, 4, 1e-12);
         EXPECT_NEAR(box.m_min.z, 3.00001, 1e-12);
         EXPECT_NEAR(box.m_max.z, 3.00001, 1e-12);
       }},
      {"cylindrical: a quarter of the radius-2 side, centred on the across vector", 2, 1,
       [&](const CVantorDecalDisplayConduitObject& o) {
         double low = 10, high = -10;
         eachVertex(o, [&](LX_3dPoint p) {
           EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), 2, 1e-5);
           EXPECT_GE(p.z, 3 - 1e-5);
           EXPECT_LE(p.z, 4.5 + 1e-5);
           low = std::min(low, azimuth(p)), high = std::max(high, azimuth(p));
         });
         EXPECT_NEAR(low, -kPi / 4, 1e-5);
         EXPECT_NEAR(high, kPi / 4, 1e-5);
       }},
      {"spherical: the patch of the radius-2 sphere", 3, 1,
       [&](const CVantorDecalDisplayConduitObject& o) {
         double low = 10, high = -10, lowest = 10, highest = -10;
         eachVertex(o, [&](LX_3dPoint p) {
           EXPECT_NEAR(p.DistanceTo(centre), 2, 1e-5);
           low = std::min(low, azimuth(p)), high = std::max(high, azimuth(p));
           const double altitude = std::asin(std::clamp((p.z - centre.z) / 2, -1.0, 1.0));
           lowest = std::min(lowest, altitude), highest = std::max(highest, altitude);
         });
         EXPECT_NEAR(low, -kPi / 4, 1e-5);
         EXPECT_NEAR(high, kPi / 4, 1e-5);
         EXPECT_NEAR(lowest, -0.25, 1e-5);
         EXPECT_NEAR(highest, 0.5, 1e-5);
       }},
      {"UV-A: none", 4, 0, nullptr},
      {"UV-B: none", 5, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecalDisplayBoundingBox->Destroy();
    CVantorOxDecal* d = CreateVantorOxDecal(c.projection);
    // Planar: a 4 x 2 rectangle from (1,2,3); the others about the z axis
    // through (1,2,3), height 1.5, azimuth -pi/4..pi/4, altitude -0.25..0.5.
    Place(*d, checker_, centre, LX_3dVector(0, 0, 2), LX_3dVector(3, 0, 0));
    if (c.projection == 1) Place(*d, checker_, centre, LX_3dVector(0, 7, 0), LX_3dVector(3, 0, 0));
    d->SetWidth(4);
    d->SetHeight(c.projection == 1 ? 2 : 1.5);
    d->SetRadius(2);
    d->SetAzimuthStart(float(-kPi / 4));
    d->SetAzimuthStop(float(kPi / 4));
    d->SetAltitudeStart(-0.25f);
    d->SetAltitudeStop(0.5f);
    CVantorDecalUserData record;
    record.AppendDecal(d);
    record.RebuildDisplayObjects();
    ASSERT_EQ(record.DisplayObjectCount(), c.objects);
    EXPECT_EQ(record.DecalBox().IsValid(), c.objects > 0);
    EXPECT_EQ(DecalDisplayBoundingBox->IsValid(), c.objects > 0);
    if (c.objects == 0) continue;
    const CVantorDecalDisplayConduitObject& o = *record.DisplayObject(0);
    ASSERT_NE(o.Geometry(), nullptr);
    // The image as a decal texture, switched on for the host's shaded draw.
    ASSERT_EQ(o.Material().m_textures.Count(), 1);
    const LX_Texture& texture = o.Material().m_textures[0];
    EXPECT_EQ(texture.m_mode, LX_Texture::decal_texture);
    EXPECT_EQ(texture.m_blend_constant_A, 1.0);
    EXPECT_STREQ(static_cast<const wchar_t*>(texture.m_filename), checker_.c_str());
    EXPECT_TRUE(o.DisplayMaterial().m_bUseTexture);
    EXPECT_STREQ(static_cast<const wchar_t*>(o.DisplayMaterial().m_bitmap_file), checker_.c_str());
    // Wrapped decals run their revolved surfaces' coordinates backwards:
    // cylinders both, spheres u only.
    double u = 0.25, v = 0.25;
    texture.Apply(u, v);
    EXPECT_NEAR(u, c.projection == 1 ? 0.25 : 0.75, 1e-12);
    EXPECT_NEAR(v, c.projection == 2 ? 0.75 : 0.25, 1e-12);
    EXPECT_EQ(record.DecalBox().m_min.x, o.BoundingBox().m_min.x);
    c.check(o);
  }
}

// The shown decal follows the record: the process box takes the first
// record's box and grows by the next; moving, reading and copying a record
// rebuild its displays.
TEST_F(DecalDisplayTest, RebuildsFollowTheRecordAndGrowTheProcessBox) {
  CVantorDecalUserData first;
  first.AppendDecal(Planar(checker_, LX_3dPoint(0, 0, 0), 1, 1));
  first.AppendDecal(CreateVantorOxDecal(4));
  first.RebuildDisplayObjects();
  ASSERT_EQ(first.DisplayObjectCount(), 1);
  EXPECT_EQ(DecalDisplayBoundingBox->m_max.x, 1.0);
  EXPECT_EQ(DecalDisplayBoundingBox->m_min.x, 0.0);
  CVantorDecalUserData second;
  second.AppendDecal(Planar(checker_, LX_3dPoint(5, 0, 0), 2, 1));
  second.RebuildDisplayObjects();
  EXPECT_EQ(DecalDisplayBoundingBox->m_min.x, 0.0);
  EXPECT_EQ(DecalDisplayBoundingBox->m_max.x, 7.0);

  LX_Xform move;
  move.Translation(0, 0, 10);
  ASSERT_TRUE(first.Transform(move));
  ASSERT_EQ(first.DisplayObjectCount(), 1);
  EXPECT_NEAR(first.DecalBox().m_min.z, 10.00001, 1e-12);

  CVantorDecalUserData copy;
  copy.AppendDecal(Planar(checker_, LX_3dPoint(-9, 0, 0), 1, 1));
  copy.CopyFrom(first);
  ASSERT_EQ(copy.DisplayObjectCount(), 1);
  EXPECT_NE(copy.DisplayObject(0), first.DisplayObject(0));
  EXPECT_NEAR(copy.DecalBox().m_min.z, 10.00001, 1e-12);

  LX_MemoryArchive out;
  ASSERT_TRUE(first.Write(out));
  const std::vector<unsigned char> bytes = out.TakeBuffer();
  LX_MemoryArchive in(bytes.data(), bytes.size());
  CVantorDecalUserData read;
  ASSERT_TRUE(read.Read(in));
  ASSERT_EQ(read.DisplayObjectCount(), 1);
  EXPECT_NEAR(read.DecalBox().m_min.z, 10.00001, 1e-12);

  first.DeleteDecals();
  first.RebuildDisplayObjects();
  EXPECT_EQ(first.DisplayObjectCount(), 0);
  EXPECT_FALSE(first.DecalBox().IsValid());
}

// ---- The decal display conduit on a view

TEST_F(DecalDisplayTest, ShadedViewsShowTheImageAndWireframesItsOutline) {
  ASSERT_NE(AddDecalBox(), nullptr);
  view_->SetDisplayMode(CQuarnView::shaded_display);
  const std::vector<Shade> none(4, Shade::other);
  EXPECT_EQ(Quadrants(), none);

  EXPECT_FALSE(SetDecalDisplayConduitEnabled(true));
  EXPECT_TRUE(DecalDisplayConduitEnabled());
  // The picture's top left is red: the decal's corner at (-2, 2).
  EXPECT_EQ(Quadrants(), (std::vector<Shade>{Shade::red, Shade::blue, Shade::blue, Shade::red}));
  // The box around the decal keeps its own colour.
  EXPECT_EQ(ShadeOf(Shown(25, 50)), Shade::other);

  view_->SetDisplayMode(CQuarnView::wireframe_display);
  // The outline (40 pixels a side), in the locked-object colour.
  EXPECT_GT(Count(kLocked), 100);
  EXPECT_EQ(Quadrants(), none);

  EXPECT_TRUE(SetDecalDisplayConduitEnabled(false));
  EXPECT_FALSE(DecalDisplayConduitEnabled());
  EXPECT_EQ(Count(kLocked), 0);
  view_->SetDisplayMode(CQuarnView::shaded_display);
  EXPECT_EQ(Quadrants(), none);
}

// A decal on an object of a block is drawn where the block instance puts
// it, and its moved box widens the frame's box and the process box; objects
// drawn without a transform leave both as they are.
TEST_F(DecalDisplayTest, BlockMembersDrawUnderTheInstanceTransform) {
  CQuarnObject* box = AddDecalBox();
  ASSERT_NE(box, nullptr);
  LX_InstanceDefinition record;
  record.m_name = L"B";
  LX_SimpleArray<const CQuarnObject*> objects;
  objects.Append(box);
  const int block = doc_->InstanceDefinitionTable().AddInstanceDefinition(record, objects);
  ASSERT_GE(block, 0);
  // Half size, moved to the right by 2.5: the decal covers x 1.5..3.5.
  LX_Xform scale, move;
  scale.Scale(0.5, 0.5, 0.5);
  move.Translation(2.5, 0, 0);
  ASSERT_NE(doc_->InstanceDefinitionTable().CreateInstanceObject(block, move * scale), nullptr);
  CQuarnObjectAttributes attributes;
  attributes.m_name = L"Plain";
  CQuarnObject* plain =
      doc_->AddMeshObject(BoxMesh(LX_3dPoint(-4.5, -4.5, 0), LX_3dPoint(-3.5, -3.5, 0.2)), &attributes);
  ASSERT_NE(plain, nullptr);
  auto* plainRecord = new CVantorDecalUserData();
  plainRecord->AppendDecal(Planar(checker_, LX_3dPoint(-4.4, -4.4, 0.2), 0.8, 0.8));
  plainRecord->RebuildDisplayObjects();
  ASSERT_TRUE(plain->AttachAttributeUserData(plainRecord));

  // What the frame's box holds once the objects are drawn.
  struct Probe : CQuarnDisplayConduit {
    Probe() : CQuarnDisplayConduit(channel_draw, true) {}
    bool ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT, bool&) override {
      box = pipeline.SceneBoundingBox();
      return true;
    }
    LX_BoundingBox box;
  };
  view_->SetDisplayMode(CQuarnView::shaded_display);
  SetDecalDisplayConduitEnabled(true);
  Probe probe;
  DecalDisplayBoundingBox->Destroy();
  view_->Redraw();
  // The block's checker at x 1.5..3.5, y -1..1: red at its top left; the
  // block's box around it plain. The plain box shows its decal too.
  EXPECT_EQ(ShadeOf(Shown(70, 45)), Shade::red);
  EXPECT_EQ(ShadeOf(Shown(80, 45)), Shade::blue);
  EXPECT_EQ(ShadeOf(Shown(62, 45)), Shade::other);
  EXPECT_NE(ShadeOf(Shown(7, 93)), Shade::other);
  ASSERT_TRUE(DecalDisplayBoundingBox->IsValid());
  EXPECT_NEAR(DecalDisplayBoundingBox->m_min.x, 1.5, 1e-9);
  EXPECT_NEAR(DecalDisplayBoundingBox->m_max.x, 3.5, 1e-9);
  EXPECT_NEAR(DecalDisplayBoundingBox->m_max.z, 0.5 + 0.5e-5, 1e-9);
  EXPECT_NEAR(probe.box.m_max.z, 0.5 + 0.5e-5, 1e-9);
}

TEST_F(DecalDisplayTest, TheTestCommandSwitchesTheDisplay) {
  struct Step {
    const wchar_t* script;
    bool on;
    int regens;   // regenerations of the document's views so far
  };
  const Step steps[] = {
      {L"_VantorTestDisplayDecals _Enter", false, 0}, {L"_VantorTestDisplayDecals _No", false, 0},
      {L"_VantorTestDisplayDecals _Yes", true, 1},    {L"_VantorTestDisplayDecals _Yes", true, 1},
      {L"_VantorTestDisplayDecals _Enter", true, 1},  {L"_VantorTestDisplayDecals _Toggle", false, 2},
      {L"_VantorTestDisplayDecals _Toggle", true, 3}, {L"_VantorTestDisplayDecals _No", false, 4},
      {L"_VantorTestDisplayDecals !", false, 4},
  };
  const int start = doc_->RegenCount();
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(s.script)));
    EXPECT_TRUE(Host().RunScript(s.script)) << History();
    EXPECT_EQ(DecalDisplayConduitEnabled(), s.on);
    EXPECT_EQ(doc_->RegenCount() - start, s.regens);
  }
}

// ---- The editors' settings

TEST_F(DecalDisplayTest, TheSettingsCommandKeepsToTheLimits) {
  struct Case {
    const wchar_t* script;
    bool succeeds;
    double drag, draw;
    int size;
  };
  const Case cases[] = {
      {L"-_VantorTestDecalSettings _Enter", true, 0.75, 0, 30},
      {L"-_VantorTestDecalSettings DrawDecalTransparency=1.5 _Enter", false, 0.75, 0, 30},
      {L"-_VantorTestDecalSettings DynamicDragTransparency=-0.1 _Enter", false, 0.75, 0, 30},
      {L"-_VantorTestDecalSettings AxisSpriteSize=2 _Enter", false, 0.75, 0, 30},
      {L"-_VantorTestDecalSettings AxisSpriteSize=4.5 _Enter", false, 0.75, 0, 30},
      {L"-_VantorTestDecalSettings DrawDecalTransparency=1 DynamicDragTransparency=0 AxisSpriteSize=300 _Enter",
       true, 0, 1, 300},
      {L"-_VantorTestDecalSettings DrawDecalTransparency=0.5 !", false, 0, 0.5, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.script)));
    EXPECT_EQ(Host().RunScript(c.script), c.succeeds) << History();
    EXPECT_EQ(TheDecalDisplaySettings.DynamicDragTransparency, c.drag);
    EXPECT_EQ(TheDecalDisplaySettings.DrawDecalTransparency, c.draw);
    EXPECT_EQ(TheDecalDisplaySettings.AxisSpriteSize, c.size);
  }
}

// ---- The editors' conduit base

// Shows a checker on (-2,-2)..(2,2) at z = 1.5; the first builds may be
// made to fail, and either drawing pass left out.
class TestDecalConduit : public CDecalDisplayConduit {
 public:
  using CDecalDisplayConduit::CDecalDisplayConduit;
  LX_Geometry* BuildDecalGeometry() override {
    ++builds;
    if (failures > 0) {
      --failures;
      return nullptr;
    }
    const LX_3dPoint corners[4] = {{-2, -2, 1.5}, {2, -2, 1.5}, {2, 2, 1.5}, {-2, 2, 1.5}};
    return QuarnCreate1FaceBrepFromPoints(corners, 4, 0.0);
  }
  void DrawFirstPass(CQuarnDisplayPipeline& pipeline) override {
    if (!skipFirst) CDecalDisplayConduit::DrawFirstPass(pipeline);
  }
  void DrawLaterPass(CQuarnDisplayPipeline& pipeline) override {
    if (!skipLater) CDecalDisplayConduit::DrawLaterPass(pipeline);
  }
  int builds = 0, failures = 0;
  bool skipFirst = false, skipLater = false;
};

TEST_F(DecalDisplayTest, TheEditorConduitBuildsOnceAndShowsTheImage) {
  ASSERT_NE(AddDecalBox(), nullptr);
  view_->SetDisplayMode(CQuarnView::shaded_display);
  TestDecalConduit conduit(checker_.c_str(), nullptr, 0.0);
  EXPECT_EQ(conduit.Document(), doc_);
  conduit.failures = 2;
  conduit.Enable();
  view_->Redraw();
  view_->Redraw();
  EXPECT_EQ(conduit.builds, 3);
  ASSERT_NE(conduit.DecalGeometry(), nullptr);
  view_->Redraw();
  EXPECT_EQ(conduit.builds, 3);
  EXPECT_NEAR(conduit.GeometryBox().m_min.z, 1.5, 1e-12);
  EXPECT_EQ(Quadrants(), (std::vector<Shade>{Shade::red, Shade::blue, Shade::blue, Shade::red}));
  // Without shading only its wires (at x = -2, pixel column 30).
  view_->SetDisplayMode(CQuarnView::wireframe_display);
  EXPECT_EQ(Quadrants(), std::vector<Shade>(4, Shade::other));
  const COLORREF background = Shown(25, 50);
  EXPECT_TRUE(Shown(29, 50) != background || Shown(30, 50) != background);

  // Without an image nothing is built.
  TestDecalConduit empty(L"", nullptr, 0.0);
  empty.Enable();
  view_->Redraw();
  EXPECT_EQ(empty.builds, 0);
  EXPECT_EQ(empty.MaterialHolder(), nullptr);

  struct Case {
    double given, kept;
  };
  for (const Case c : {Case{1.5, 1.0}, Case{-0.5, 0.0}, Case{0.25, 0.25}, Case{std::nan(""), 0.0}}) {
    const TestDecalConduit clamped(checker_.c_str(), doc_, c.given);
    ASSERT_NE(clamped.MaterialHolder(), nullptr);
    EXPECT_EQ(clamped.MaterialHolder()->Material().Transparency(), c.kept) << c.given;
    EXPECT_EQ(clamped.MaterialHolder()->Material().FindTexture(checker_.c_str(), LX_Texture::bitmap_texture), 0);
  }
}

// While a point getter waits in the document the image is drawn in the
// later pass (under the getter's feedback), otherwise in the scene pass.
TEST_F(DecalDisplayTest, TheEditorConduitDrawsInThePassThatFitsTheGetter) {
  view_->SetDisplayMode(CQuarnView::shaded_display);
  static std::vector<Shade> seen;
  // Run while _Plane waits for its first corner.
  struct Probe : CQuarnCommand {
    Probe(CQuarnView& view) : CQuarnCommand(1), view(view) {}
    LX_UUID CommandId() const override { return LX_nil_uuid; }
    const wchar_t* EnglishName() const override { return L"DecalPassProbe"; }
    result RunCommand(const CQuarnCommandContext& context) override {
      if (context.Document() == nullptr || context.Document()->InGet() == nullptr) return failure;
      view.Redraw();
      seen = {ShadeOf(view.Display().Pixel(40, 40)), ShadeOf(view.Display().Pixel(60, 60))};
      return success;
    }
    CQuarnView& view;
  } probe(*view_);
  struct Case {
    const char* what;
    bool getter, skipFirst, skipLater, shown;
  };
  const Case cases[] = {
      {"no getter", false, false, false, true},
      {"no getter, scene pass left out", false, true, false, false},
      {"no getter, later pass left out", false, false, true, true},
      {"a getter", true, false, false, true},
      {"a getter, scene pass left out", true, true, false, true},
      {"a getter, later pass left out", true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDecalConduit conduit(checker_.c_str(), nullptr, 0.0);
    conduit.skipFirst = c.skipFirst;
    conduit.skipLater = c.skipLater;
    conduit.Enable();
    seen.clear();
    if (c.getter) {
      EXPECT_FALSE(Host().RunScript(L"_Plane DecalPassProbe !"));
    } else {
      view_->Redraw();
      seen = {ShadeOf(view_->Display().Pixel(40, 40)), ShadeOf(view_->Display().Pixel(60, 60))};
    }
    const std::vector<Shade> expected =
        c.shown ? std::vector<Shade>{Shade::red, Shade::red} : std::vector<Shade>{Shade::other, Shade::other};
    EXPECT_EQ(seen, expected);
  }
}

// ---- Axis arrows

TEST_F(DecalDisplayTest, AxisArrowsAreSizedInPixelsAndNeverOutgrowTheirAxis) {
  AxisSpriteSet set;
  const CQuarnAppSettings& settings = Host().AppSettings();
  EXPECT_EQ(set.m_Colors[0], settings.GridXAxisColor());
  EXPECT_EQ(set.m_Colors[2], settings.GridZAxisColor());
  BuildAxisSprites(set, LX_3dPoint(0, 0, 0), LX_3dPoint(4, 0, 0), LX_3dPoint(0, 0.5, 0), LX_3dPoint(0, 0, 2));
  EXPECT_EQ(set.m_BasePoint, LX_3dPoint(0, 0, 0));
  EXPECT_EQ(set.m_Cones[0].ApexPoint(), LX_3dPoint(4, 0, 0));
  EXPECT_NEAR(set.m_Cones[0].Axis().x, -1, 1e-12);
  EXPECT_NEAR(set.m_Cones[2].Axis().z, -1, 1e-12);

  // Draws the X and Y arrows in the scene pass; keeps the cones drawn.
  struct Arrows : CQuarnDisplayConduit {
    explicit Arrows(const AxisSpriteSet& set) : CQuarnDisplayConduit(channel_scene, true), set(set) {}
    bool ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT, bool&) override {
      for (int i = 0; i < 2; ++i) {
        DrawAxisSprite(pipeline, set.m_Cones[i], set.m_BasePoint, set.m_Colors[i]);
        drawn[i] = DrawSpriteCone(pipeline, set.m_Cones[i], set.m_BasePoint.DistanceTo(set.m_Cones[i].ApexPoint()));
      }
      return true;
    }
    const AxisSpriteSet& set;
    LX_Cone drawn[2];
  };
  TheDecalDisplaySettings.AxisSpriteSize = 20;
  view_->SetDisplayMode(CQuarnView::shaded_display);
  Arrows arrows(set);
  view_->Redraw();
  // Ten pixels a unit: 20 pixels are 2 units of the 4 along X; the Y axis
  // is shorter than that, so its cone spans it.
  EXPECT_NEAR(arrows.drawn[0].height, 2, 1e-9);
  EXPECT_NEAR(arrows.drawn[0].radius, 0.5, 1e-9);
  EXPECT_NEAR(arrows.drawn[1].height, 0.5, 1e-9);
  // Beside the axis line: the X arrow's cone at x 2.5 (radius 0.375 there)
  // and its shaft at x 1 (radius 0.25); nothing farther out.
  const COLORREF background = Host().AppSettings().AppearanceSettings().m_viewport_background_color.ToCOLORREF();
  EXPECT_NE(Shown(75, 47), background);
  EXPECT_NE(Shown(60, 48), background);
  EXPECT_EQ(Shown(60, 45), background);
}

}  // namespace
