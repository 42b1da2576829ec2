// The renders of one document keep their ray-tracing structure between
// them: a second render of an unchanged document builds none and gives the
// same picture; whatever changes (a mesh, a material, a light, the
// environment, the view) reaches the next render, which shows what a fresh
// document in that state shows; and a render reads the meshes as they were
// when it started, however the document changes or goes meanwhile.
#include "OmbrixScene.h"
#include "Scene.h"

#include <functional>
#include <memory>

using namespace ombrix_test;

namespace {

// A red box on a grey plane under a point light, seen from the front above.
// Held by pointers, so that a test can let the document go before the view.
struct BoxScene {
  std::unique_ptr<COx3Doc> doc = std::make_unique<COx3Doc>();
  std::unique_ptr<ColoredMesh> plane = std::make_unique<ColoredMesh>(doc.get(), 0.6f, 0.6f, 0.6f, 2);
  std::unique_ptr<ColoredMesh> box = std::make_unique<ColoredMesh>(doc.get(), 1.0f, 0.1f, 0.1f, 5);
  std::unique_ptr<ColoredMesh> extra;
  COx3PointLight* light = new COx3PointLight(doc.get(), 0);
  std::unique_ptr<COx3View> view = std::make_unique<COx3View>(doc.get(), L"kept");

  BoxScene() {
    Quad(*plane, {-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0});
    Box(*box, {-1, -1, 0}, {1, 1, 2});
    const double at[3] = {5, -3, 5};
    light->SetLocation(at);
    EXPECT_EQ(doc->AddLight(light, 1), 1);
    const float background[3] = {0.2f, 0.4f, 0.6f};
    doc->Environment()->SetBackgroundColor(background);
    Aim(*view, {0, -12, 8}, {0, 0, 0.5}, 0.9, 48, 32);
  }
  ~BoxScene() {
    view.reset();
    extra.reset();
    box.reset();
    plane.reset();
  }
};

// Every pixel's colour, then its material.
std::vector<float> Picture(const COx3View& view) {
  std::vector<float> out;
  int w = 0, h = 0;
  view.GetImageSize(&w, &h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Pixel p = At(view, x, y);
      out.insert(out.end(), {p.color[0], p.color[1], p.color[2], float(p.material)});
    }
  return out;
}

std::vector<float> Render(COx3View& view) {
  RenderStepped(view);
  EXPECT_TRUE(view.HasImage());
  return Picture(view);
}

}  // namespace

TEST(Ox3KeptScene, ASecondRenderOfAnUnchangedDocumentBuildsNothing) {
  BoxScene scene;
  const std::vector<float> first = Render(*scene.view);
  int firstStats[8] = {};
  scene.view->GetRenderStatistics(firstStats);
  const uint64_t builds = ox3::GeometryBuildCount();

  // The same document in another view (of another size) too.
  COx3View other(scene.doc.get(), L"other");
  Aim(other, {0, -12, 8}, {0, 0, 0.5}, 0.9, 24, 16);
  Render(other);
  const std::vector<float> second = Render(*scene.view);
  EXPECT_EQ(ox3::GeometryBuildCount(), builds);
  EXPECT_EQ(second, first);
  int secondStats[8] = {};
  scene.view->GetRenderStatistics(secondStats);
  EXPECT_EQ(secondStats[5], firstStats[5]);  // the triangles rendered
  EXPECT_EQ(secondStats[5], 14);
}

TEST(Ox3KeptScene, EveryKindOfChangeReachesTheNextRender) {
  struct Change {
    const char* what;
    std::function<void(BoxScene&)> apply;
    bool rebuilds;  // the ray-tracing structure
  };
  const Change changes[] = {
      {"the box made taller", [](BoxScene& s) { Box(*s.box, {-1, -1, 0}, {1, 1, 3}); }, true},
      {"the box deleted", [](BoxScene& s) { s.box.reset(); }, true},
      {"a mesh added",
       [](BoxScene& s) {
         s.extra = std::make_unique<ColoredMesh>(s.doc.get(), 0.1f, 0.1f, 0.9f, 7);
         Box(*s.extra, {2, -1, 0}, {3, 0, 1});
       },
       true},
      {"the box's material", [](BoxScene& s) { s.box->material.SetColor(0.1f, 0.9f, 0.1f); }, false},
      {"the box made transparent", [](BoxScene& s) { s.box->material.SetTransparency(0.6f); }, true},
      {"the box casting no shadow", [](BoxScene& s) { s.box->SetNoRaytraceShadows(1); }, true},
      {"the light moved",
       [](BoxScene& s) {
         const double at[3] = {-5, -3, 4};
         s.light->SetLocation(at);
       },
       false},
      {"the light dimmed", [](BoxScene& s) { s.light->SetIntensity(0.3f); }, false},
      {"the background",
       [](BoxScene& s) {
         const float green[3] = {0.1f, 0.8f, 0.2f};
         s.doc->Environment()->SetBackgroundColor(green);
       },
       false},
      {"the camera", [](BoxScene& s) { Aim(*s.view, {4, -10, 6}, {0, 0, 1}, 0.9, 48, 32); }, false},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    BoxScene kept;
    const std::vector<float> before = Render(*kept.view);
    change.apply(kept);
    const uint64_t builds = ox3::GeometryBuildCount();
    const std::vector<float> after = Render(*kept.view);
    EXPECT_EQ(ox3::GeometryBuildCount() != builds, change.rebuilds);

    BoxScene fresh;
    change.apply(fresh);
    EXPECT_EQ(after, Render(*fresh.view)) << "the kept scene renders what a fresh one does";
    EXPECT_NE(after, before);
  }
}

TEST(Ox3KeptScene, ARenderReadsTheMeshesAsTheyWereWhenItStarted) {
  const std::vector<float> expected = Render(*BoxScene().view);
  struct Change {
    const char* what;
    std::function<void(BoxScene&)> apply;
  };
  const Change changes[] = {
      {"the box built again", [](BoxScene& s) { Box(*s.box, {-3, -1, 0}, {3, 1, 5}); }},
      {"the box started over and left unfinished", [](BoxScene& s) { s.box->Begin(3, 0); }},
      {"the meshes deleted",
       [](BoxScene& s) {
         s.box.reset();
         s.plane.reset();
       }},
      {"the document closed",
       [](BoxScene& s) {
         s.doc.reset();
         s.box.reset();
         s.plane.reset();
       }},
  };
  for (const bool keptBefore : {false, true}) {
    for (const Change& change : changes) {
      SCOPED_TRACE(testing::Message() << change.what << (keptBefore ? ", after a first render" : ""));
      BoxScene scene;
      if (keptBefore) Render(*scene.view);
      scene.view->SetSteppedMode(1);
      ASSERT_EQ(scene.view->StartRaytrace(nullptr, nullptr, 0, 0, 0, 1, 1), 1);
      change.apply(scene);
      for (int guard = 0; scene.view->StepRaytrace() && guard < 100000; ++guard) {
      }
      EXPECT_EQ(Picture(*scene.view), expected);
    }
  }
}
