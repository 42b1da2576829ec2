// Meshes through Begin/AddVertex/AddFace/End, the engine allocator's
// failure hook, and the render's state machine stepped by the test.
#include "OmbrixScene.h"

#include <memory>

using namespace ombrix_test;

namespace {

// A toolkit that counts the engine's low-memory calls.
struct CountingToolkit : COx3Toolkit {
  // The comma expression counts the call, then answers 0 whatever the count is.
  int LowMemory() override { return ++lowMemory, 0; }
  int lowMemory = 0;
};

class Ox3EngineMemory : public ::testing::Test {
 protected:
  // The failure hook is static and so shared by all tests; clearing it here keeps a countdown left
  // armed by a test that stopped early from striking the next one.
  void TearDown() override { COx3Base::FailAllocation(0); }
};

TEST(Ox3Mesh, FacesTrianglesQuadsAndBadIndices) {
  COx3Doc doc;
  COx3Mesh mesh(&doc);
  EXPECT_EQ(mesh.AddFace(0, 1, 2, 2), 0);  // before Begin
  ASSERT_EQ(mesh.Begin(4, 3), 1);
  const float p[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, n[3] = {0, 0, 1}, uv[2] = {0.5f, 0.5f};
  for (int i = 0; i < 4; ++i) ASSERT_EQ(mesh.AddVertex(i, p[i], n, uv, nullptr), 1);
  // Begin announced 4 vertices, so the valid indices are 0 to 3; this call and the next try one
  // step past either end.
  EXPECT_EQ(mesh.AddVertex(4, p[0], n, uv, nullptr), 0);
  EXPECT_EQ(mesh.AddVertex(-1, p[0], n, uv, nullptr), 0);
  EXPECT_EQ(mesh.AddFace(0, 1, 2, 2), 1);  // d == c: a triangle
  EXPECT_EQ(mesh.AddFace(0, 1, 2, 3), 1);  // a quad: two triangles
  // An index outside 0 to 3 answers -2, whereas a call in the wrong state, like the AddFace before
  // Begin, answers 0.
  EXPECT_EQ(mesh.AddFace(0, 1, 4, 4), -2);
  EXPECT_EQ(mesh.AddFace(-1, 1, 2, 2), -2);
  EXPECT_EQ(mesh.AddFace(0, 1, 2, 7), -2);
  EXPECT_EQ(mesh.FaceCount(), 0);  // not finished yet
  ASSERT_EQ(mesh.End(), 1);
  // One triangle plus the quad's two make 3; the three refused faces left nothing behind.
  EXPECT_EQ(mesh.FaceCount(), 3);
  EXPECT_EQ(mesh.Begin(-1, 0), 0);
  int stats[6];
  doc.DocumentStats(stats);
  // Still one mesh with three triangles: the refused Begin(-1, 0) did not discard the finished
  // mesh.
  EXPECT_EQ(stats[0], 1);
  EXPECT_EQ(stats[1], 3);
  EXPECT_EQ(doc.RemoveAllGeometry(), 1);
  EXPECT_EQ(doc.MeshCount(), 0);
  EXPECT_EQ(mesh.Document(), nullptr);
}

TEST_F(Ox3EngineMemory, FailedAllocationsGiveNullOrMinusTwo) {
  // Nothing hands this object to the engine, so the counts below rely on its construction alone to
  // make it the one called.
  CountingToolkit toolkit;
  COx3Doc doc;

  COx3Base::FailAllocation(1);
  // A null result instead of an exception needs a non-throwing operator new in the class; the
  // constructor is then skipped.
  EXPECT_EQ(new COx3PointLight(&doc, 0), nullptr);
  auto* light = new COx3PointLight(&doc, 0);  // only the one failed
  ASSERT_NE(light, nullptr);
  delete light;

  COx3Mesh mesh(&doc);
  COx3Base::FailAllocation(1);
  EXPECT_EQ(mesh.Begin(100, 3), -2);
  EXPECT_EQ(toolkit.lowMemory, 1);
  const float p[3] = {0, 0, 0};
  EXPECT_EQ(mesh.AddVertex(0, p, nullptr, nullptr, nullptr), 0);  // no mesh was begun
  ASSERT_EQ(mesh.Begin(3, 0), 1);
  COx3Base::FailAllocation(1);
  EXPECT_EQ(mesh.AddFace(0, 1, 2, 2), -2);  // the face list cannot grow
  EXPECT_EQ(toolkit.lowMemory, 2);
  // This succeeds though no vertex was added since Begin(3, 0): indices are checked against the
  // announced count, not against the vertices given.
  EXPECT_EQ(mesh.AddFace(0, 1, 2, 2), 1);

  COx3WriteBuffer buffer;
  ASSERT_EQ(buffer.Allocate(8), 1);
  COx3Base::FailAllocation(1);
  EXPECT_EQ(buffer.Allocate(64), 0);
  EXPECT_EQ(buffer.BufferSize(), 8);  // the contents stay
  COx3Base::FailAllocation(1);
  // The offset now stands at the end of the 8 bytes, so the document's write has to enlarge the
  // buffer and meets the armed failure.
  EXPECT_EQ(buffer.SetOffset(8), 8);
  EXPECT_EQ(doc.Write(&buffer), -2);

  COx3DibSection* section = nullptr;
  COx3Base::FailAllocation(2);  // the object, then its pixels
  section = new COx3DibSection(16, 16, -1);
  // Unlike the light above, the object itself was allocated; a caller therefore has to check
  // IsValid as well as the pointer.
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->IsValid(), 0);
  delete section;
}

// A render whose reports the test collects and answers.
struct Recorder {
  std::vector<int> stages;
  std::vector<double> fractions;
  // No expected report has stage 0, so the default lets a render run through.
  int answerZeroAt = 0;
  // Static because the engine takes a plain function pointer; the recorder comes back through data
  // and must outlive the render.
  static int Callback(int stage, double fraction, void* data) {
    auto* r = static_cast<Recorder*>(data);
    r->stages.push_back(stage);
    r->fractions.push_back(fraction);
    return stage == r->answerZeroAt ? 0 : 1;
  }
};

struct SmallScene {
  // Declared first, so the document exists before the mesh and the view that take its address, and
  // is destroyed after them.
  COx3Doc doc;
  ColoredMesh cube{&doc, 1, 0, 0};
  COx3View view{&doc, L"steps"};
  SmallScene() {
    Box(cube, {-1, -1, -1}, {1, 1, 1});
    doc.AddLight(new COx3ParallelLight(&doc, 0), 1);
    Aim(view, {0, -6, 3}, {0, 0, 0}, 0.8, 100, 70);  // 4 x 3 tiles
    view.SetSteppedMode(1);
  }
};

TEST(Ox3RenderSteps, StagesArriveInOrderOneReportPerStep) {
  SmallScene s;
  Recorder r;
  ASSERT_EQ(s.view.StartRaytrace(Recorder::Callback, &r, 0, 0, 0, 1, 1), 1);
  EXPECT_EQ(s.view.StartRaytrace(Recorder::Callback, &r, 0, 0, 0, 1, 1), 0);  // already rendering
  EXPECT_TRUE(s.view.IsRaytracing());
  int steps = 0;
  while (true) {
    const std::size_t before = r.stages.size();
    const int more = s.view.StepRaytrace();
    ++steps;
    EXPECT_EQ(r.stages.size(), before + 1);  // exactly one report per step
    EXPECT_EQ(s.view.IsRaytracing(), more);
    if (!more) break;
  }
  const std::vector<int> head = {3, 100, 101, 102, 200, 201, 202};
  // More than 8 entries means at least 9: the 7 of the head, a progress report and the closing
  // one, which keeps index 7 and size() - 2 valid below.
  ASSERT_GT(r.stages.size(), head.size() + 1);
  EXPECT_EQ(std::vector<int>(r.stages.begin(), r.stages.begin() + 7), head);
  EXPECT_DOUBLE_EQ(r.fractions[7], 0.0);  // the first progress report comes before the first tile
  // The last entry is left out because it is the closing stage 2, not a progress report.
  for (std::size_t i = 7; i + 1 < r.stages.size(); ++i) {
    EXPECT_EQ(r.stages[i], 1);
    if (i > 7) EXPECT_GT(r.fractions[i], r.fractions[i - 1]);
  }
  EXPECT_DOUBLE_EQ(r.fractions[r.stages.size() - 2], 1.0);
  EXPECT_EQ(r.stages.back(), 2);
  EXPECT_EQ(s.view.StepRaytrace(), 0);
  EXPECT_TRUE(s.view.HasImage());
}

TEST(Ox3RenderSteps, StopAndCallbackAnswerZeroReportMinusOne) {
  {
    SmallScene s;
    Recorder r;
    ASSERT_EQ(s.view.StartRaytrace(Recorder::Callback, &r, 0, 0, 0, 1, 1), 1);
    // Steps 1 to 7 give the opening stages, step 8 reports 0.0 and step 9 the first fraction above
    // it, so some tiles are done and others are not.
    for (int i = 0; i < 9; ++i) ASSERT_EQ(s.view.StepRaytrace(), 1);  // up to the first tiles
    // Stopping only files the request: the next step delivers the -1 report and answers 0.
    EXPECT_EQ(s.view.StopRaytrace(1), 1);
    EXPECT_EQ(s.view.StepRaytrace(), 0);
    EXPECT_EQ(r.stages.back(), -1);
    EXPECT_FALSE(s.view.IsRaytracing());
    EXPECT_EQ(s.view.StopRaytrace(1), 0);
    EXPECT_TRUE(s.view.HasImage());  // the part rendered stays
    int stats[8];
    s.view.GetRenderStatistics(stats);
    EXPECT_GT(stats[0], 0);
    EXPECT_LT(stats[0], 100 * 70);
  }
  {
    SmallScene s;
    Recorder r;
    // The zero is answered before any tile was rendered, so unlike the stopped render above this
    // one leaves no image.
    r.answerZeroAt = 200;
    ASSERT_EQ(s.view.StartRaytrace(Recorder::Callback, &r, 0, 0, 0, 1, 1), 1);
    while (s.view.StepRaytrace()) {
    }
    EXPECT_EQ(r.stages, (std::vector<int>{3, 100, 101, 102, 200, -1}));
    EXPECT_FALSE(s.view.HasImage());
  }
}

TEST_F(Ox3EngineMemory, RenderOutOfMemoryReportsMinusTwo) {
  SmallScene s;
  Recorder r;
  ASSERT_EQ(s.view.StartRaytrace(Recorder::Callback, &r, 0, 0, 0, 1, 1), 1);
  // Armed after StartRaytrace so that the failure falls in a step; the expected list places it
  // right after stage 200 was reported.
  COx3Base::FailAllocation(1);  // the screen grid
  while (s.view.StepRaytrace()) {
  }
  EXPECT_EQ(r.stages, (std::vector<int>{3, 100, 101, 102, 200, -2}));
  EXPECT_FALSE(s.view.IsRaytracing());
  EXPECT_FALSE(s.view.HasImage());
  float c[3];
  EXPECT_EQ(s.view.GetPixelChannels(0, 0, c, nullptr, nullptr, nullptr, nullptr, nullptr), 0);

  // The next render has the memory again.
  Recorder again;
  ASSERT_EQ(s.view.StartRaytrace(Recorder::Callback, &again, 0, 0, 0, 1, 1), 1);
  while (s.view.StepRaytrace()) {
  }
  EXPECT_EQ(again.stages.back(), 2);
}

TEST(Ox3RenderSteps, NothingToRenderWithoutADocumentOrSize) {
  COx3View orphan(nullptr, L"orphan");
  EXPECT_EQ(orphan.StartRaytrace(nullptr, nullptr, 0, 0, 0, 1, 1), 0);
  EXPECT_EQ(orphan.HasImage(), 0);
  COx3Doc doc;
  COx3View view(&doc, L"v");
  EXPECT_EQ(view.SetImageSize(0, 10), 0);
  // Views, meshes and lights made for a document may outlive it.
  auto gone = std::make_unique<COx3Doc>();
  COx3View view2(gone.get(), L"outlives");
  COx3Mesh mesh(gone.get());
  COx3SpotLight light(gone.get(), 0);
  gone->AddLight(&light, 0);
  // The document goes first while its view, mesh and light still live; each must drop its pointer,
  // or its destructor at the end of the test could reach freed memory.
  gone.reset();
  EXPECT_EQ(view2.Document(), nullptr);
  EXPECT_EQ(mesh.Document(), nullptr);
  EXPECT_EQ(light.Document(), nullptr);
  EXPECT_EQ(view2.StartRaytrace(nullptr, nullptr, 0, 0, 0, 1, 1), 0);
}

}  // namespace
