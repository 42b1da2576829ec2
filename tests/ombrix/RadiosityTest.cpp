// The engine's radiosity solver against known answers, its records in the
// synchronous mode, the display, the document's settings and the solution
// files with a table of damaged inputs.
#include "OmbrixScene.h"

#include <stb_image_write.h>
#include <win32/messages.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

using namespace ombrix_test;

namespace {

constexpr double kPiD = 3.14159265358979323846;

// Collects what the solver reports during a run. The optional onRecord hook lets a test act on the
// document in the middle of a calculation, which is how the pause test stops one.
struct Records {
  std::vector<_OX3_RAD_CB_INFO> list;
  std::function<void(COx3Doc&, const _OX3_RAD_CB_INFO&)> onRecord;
  COx3Doc* doc = nullptr;
  std::vector<int> Actions() const {
    std::vector<int> a;
    for (const auto& r : list) a.push_back(r.action);
    return a;
  }
};

int Record(_OX3_RAD_CB_INFO* info, void* data) {
  auto* r = static_cast<Records*>(data);
  // The record is copied, so the list does not depend on the solver's struct after the callback
  // returns. It is stored before the hook runs, so the hook already finds it in the list.
  r->list.push_back(*info);
  if (r->onRecord) r->onRecord(*r->doc, *info);
  return 1;
}

// A floor (10 m square, a white of the reflectance) with optional walls
// and boxes, one point light, in metres.
struct RoomScene {
  RoomScene() {
    // Set on the class and not on one document, so rooms alive together share it. The first room
    // destroyed turns it off for the others too, so solving has to be finished by then.
    COx3Doc::SetRadiositySynchronous(true);
    doc.SetScale(1.0);
    doc.SetRenderMethod(1);
    view = std::make_unique<COx3View>(&doc, L"radiosity");
    Aim(*view, {0, -8, 6}, {0, 0, 0}, 1.0, 64, 48);
    view->SetThreadCount(1);
    records.doc = &doc;
  }
  ~RoomScene() {
    // The document was given raw pointers to the lights, and the lights vector is destroyed before
    // doc; they are taken out here while both still exist.
    doc.RemoveAllLights();
    COx3Doc::SetRadiositySynchronous(false);
  }
  // The mesh gets the document in its constructor and no separate call adds it. The reference
  // stays good when more meshes follow, because the vector moves its unique_ptrs and not the
  // meshes.
  ColoredMesh& Floor(float reflectance = 0.5f, double half = 5) {
    auto m = std::make_unique<ColoredMesh>(&doc, reflectance, reflectance, reflectance);
    Quad(*m, {-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0});
    meshes.push_back(std::move(m));
    return *meshes.back();
  }
  ColoredMesh& Box(V3 lo, V3 hi, float r = 0.5f, float g = 0.5f, float b = 0.5f) {
    auto m = std::make_unique<ColoredMesh>(&doc, r, g, b);
    // Qualified because the member function of the same name hides the helper.
    ombrix_test::Box(*m, lo, hi);
    meshes.push_back(std::move(m));
    return *meshes.back();
  }
  COx3PointLight& Point(V3 at, float watts = 100) {
    auto l = std::make_unique<COx3PointLight>(&doc, 0);
    const double p[3] = {at.x, at.y, at.z};
    l->SetLocation(p);
    l->SetPower(watts, 1);
    // The document gets the bare pointer while the room keeps ownership, so the light has to stay
    // in lights until the destructor takes it out of the document.
    doc.AddLight(l.get(), 0);
    lights.push_back(std::move(l));
    return static_cast<COx3PointLight&>(*lights.back());
  }
  // Runs a calculation to its end on this thread; answers the records.
  std::vector<int> Solve(int steps = 10) {
    doc.SetRadiositySteps(steps);
    // Without this a second Solve would answer the records of both runs.
    records.list.clear();
    EXPECT_EQ(doc.StartRadiosity(view.get(), Record, &records, 0), 1);
    Pump();
    return records.Actions();
  }
  void Pump() {
    // The calculation advances as messages are pumped on this thread. The guard ends a run that
    // does not finish after 100000 rounds, and the EXPECT below then reports it instead of the
    // test hanging. The further pump handles messages still queued when the calculation ends.
    for (int guard = 0; doc.IsCalculatingRadiosity() && guard < 100000; ++guard) win32::PumpMessages();
    win32::PumpMessages();
    EXPECT_FALSE(doc.IsCalculatingRadiosity());
  }
  // The solution's light at a point of a mesh's triangle (barycentric u, v).
  bool At(const COx3Mesh& mesh, int triangle, float u, float v, float total[3], float direct[3]) const {
    // Without a solution the pointer is empty and the answer is false; total and direct are then
    // not written, so callers must check before reading them.
    auto light = doc.IndirectLight();
    return light && light->SolutionAt(&mesh, triangle, u, v, total, direct);
  }
  // The solution at a point of a horizontal floor mesh (searching its
  // triangles).
  bool AtFloor(const COx3Mesh& mesh, double x, double y, float total[3], float direct[3]) const {
    const auto& p = mesh.Positions();
    const auto& t = mesh.Triangles();
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
      const double x0 = p[t[i] * 3], y0 = p[t[i] * 3 + 1];
      const double ax = p[t[i + 1] * 3] - x0, ay = p[t[i + 1] * 3 + 1] - y0;
      const double bx = p[t[i + 2] * 3] - x0, by = p[t[i + 2] * 3 + 1] - y0;
      // Solves point = p0 + u * a + v * b in plan by Cramer's rule, z being ignored. For the
      // triangle (-5,-5), (5,-5), (5,5) and the point (2.5, 0), a is (10, 0), b is (10, 10) and
      // det is 100, which gives u = 0.25 and v = 0.5.
      const double det = ax * by - ay * bx;
      const double u = ((x - x0) * by - (y - y0) * bx) / det, v = (ax * (y - y0) - ay * (x - x0)) / det;
      // The small tolerance keeps points on an edge or corner from being lost to rounding; where
      // triangles share the point the first one answers. A triangle without area in plan has det
      // 0, and the infinities or NaN that follow fail this test.
      if (u >= -1e-6 && v >= -1e-6 && u + v <= 1 + 1e-6) return At(mesh, int(i / 3), float(u), float(v), total, direct);
    }
    return false;
  }
  // Declared first so that it is destroyed last: the view, meshes and lights below were all
  // constructed with its address.
  COx3Doc doc;
  std::unique_ptr<COx3View> view;
  std::vector<std::unique_ptr<ColoredMesh>> meshes;
  std::vector<std::unique_ptr<COx3Light>> lights;
  Records records;
};

// Light in lux on an upward-facing surface: the lamp's lumens spread over a sphere, 4 pi r2, times
// the cosine d.z / r of the angle of arrival. For 100 W two metres straight above, the cosine is 1
// and r2 is 4, so the result is about 1.99 times kLumensPerWatt.
double PointLux(double watts, V3 light, V3 at) {
  const V3 d = light - at;
  const double r2 = Dot(d, d);
  return watts * COx3Light::kLumensPerWatt / (4 * kPiD) * (d.z / std::sqrt(r2)) / r2;
}

TEST(RadiosityTest, DirectIrradianceAtTheVerticesIsTheLightsAndKeptApart) {
  RoomScene s;
  ColoredMesh& floor = s.Floor(0.5f);
  s.Point({1, 0.5, 3});
  s.doc.SetRadiosityMeshParams(4, 1, 0.5, 10);  // no subdivision by light
  s.Solve(1);
  const struct {
    double x, y;
  } points[] = {{-5, -5}, {5, -5}, {5, 5}, {0, 0}, {2.5, 0}};
  for (const auto& p : points) {
    float total[3], direct[3];
    ASSERT_TRUE(s.AtFloor(floor, p.x, p.y, total, direct)) << p.x << "," << p.y;
    // For the corner (-5, -5) the way to the light is (6, 5.5, 3), so r2 is 75.25 and the cosine
    // about 0.346; the result is about 0.0366 times kLumensPerWatt.
    const double expected = PointLux(100, {1, 0.5, 3}, {p.x, p.y, 0});
    // An exact comparison is fine here, as the coordinates are literals. The solution is stored at
    // vertices, so 1 % is asked for there and 35 % where a value is blended across a large
    // triangle.
    if (std::fabs(p.x) == 5) {  // a corner: a vertex of the floor
      EXPECT_NEAR(direct[1], expected, expected * 0.01);
    } else {  // between vertices: interpolated
      EXPECT_NEAR(direct[1], expected, expected * 0.35);
    }
    EXPECT_FLOAT_EQ(total[1], direct[1]);  // one step: nothing reflected yet
  }
}

TEST(RadiosityTest, AnOccluderCastsAShadowAndIsSubdividedOnlyAtItsEdge) {
  struct Case {
    const char* name;
    bool occluder;
  };
  for (const Case c : {Case{"plain", false}, Case{"with an occluder", true}}) {
    SCOPED_TRACE(c.name);
    RoomScene s;
    ColoredMesh& floor = s.Floor(0.5f);
    s.Point({0, 0, 8});
    // Seen from the light at height 8, the box's upper edge at 1.5 throws the widest shadow: 8 /
    // 6.5, about 1.23 m to each side. The sample at (0.1, 0.1) is well inside it.
    if (c.occluder) s.Box({-1, -1, 1}, {1, 1, 1.5});
    // Both cases use the same parameters, and the plain floor must add no receivers with them, so
    // those added in the other case are due to the occluder.
    s.doc.SetRadiosityMeshParams(4, 1, 0.01, 0.3);
    s.Solve(1);
    float total[3], direct[3];
    ASSERT_TRUE(s.AtFloor(floor, 0.1, 0.1, total, direct));
    _OX3_RAD_STATS stats{};
    ASSERT_EQ(s.doc.RadiosityStats(&stats), 1);
    if (c.occluder) {
      // Exactly zero can be asked for: a point light is either hidden or seen, and with one step
      // no reflected light is involved.
      EXPECT_EQ(direct[1], 0.0f);
      EXPECT_GT(stats.addedReceivers, 0);
    } else {
      EXPECT_GT(direct[1], 0.0f);
      EXPECT_EQ(stats.addedReceivers, 0);
    }
    EXPECT_EQ(stats.initialReceivers + stats.addedReceivers > 0, true);
  }
}

TEST(RadiosityTest, ClosedBoxConvergesToTheDirectLightOverOneMinusReflectance) {
  const float r = 0.5f;
  RoomScene s;
  // The box seen from inside: its faces turned inwards.
  auto inside = std::make_unique<ColoredMesh>(&s.doc, r, r, r);
  const V3 lo{-1, -1, 0}, hi{1, 1, 2};
  const V3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                   {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  // The counts come first, then the vertices, then the faces that refer to them by index, and End
  // closes the mesh.
  ASSERT_EQ(inside->Begin(8, 0), 1);
  for (int i = 0; i < 8; ++i) {
    const float f[3] = {float(c[i].x), float(c[i].y), float(c[i].z)};
    inside->AddVertex(i, f, nullptr, nullptr, nullptr);
  }
  // The winding decides which way a face looks. For 0, 1, 2 the edges are (2, 0, 0) and (0, 2, 0),
  // whose cross product points up, into the box; the ceiling 4, 7, 6 runs the other way round and
  // looks down.
  const int faces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {2, 6, 7, 3}, {1, 5, 6, 2}, {3, 7, 4, 0}};
  for (const auto& f : faces) inside->AddFace(f[0], f[1], f[2], f[3]);
  ASSERT_EQ(inside->End(), 1);
  s.Point({0.2, -0.1, 1.1});
  s.doc.SetColorBleed(1);
  s.doc.SetRadiosityMeshParams(0.5, 0.05, 0.05, 10);
  const auto actions = s.Solve(1500);
  ASSERT_FALSE(actions.empty());
  EXPECT_EQ(actions.back(), -2);
  // Area averages over the box, sampled on every triangle.
  double total = 0, direct = 0;
  const int triangles = int(inside->Triangles().size() / 3);
  // Each triangle gets 55 samples. The largest u + v is (9 + 0.66) / 10.5 = 0.92, so all of them
  // lie inside. The box is a cube, its 12 triangles have equal areas, and the plain sum therefore
  // serves as an area average.
  for (int t = 0; t < triangles; ++t)
    for (int i = 0; i < 10; ++i)
      for (int j = 0; i + j < 10; ++j) {
        float tt[3], dd[3];
        ASSERT_TRUE(s.At(*inside, t, (i + 0.33f) / 10.5f, (j + 0.33f) / 10.5f, tt, dd));
        total += tt[1];
        direct += dd[1];
      }
  // Each bounce returns the share r of the light before it, so the total is direct * (1 + r + r *
  // r + ...) = direct / (1 - r). For r = 0.5 that is 2, accepted from 1.8 to 2.2. Both sums have
  // the same number of samples, which cancels.
  EXPECT_NEAR(total / direct, 1.0 / (1.0 - r), 0.1 / (1.0 - r)) << total << " " << direct;
  _OX3_RAD_STATS stats{};
  s.doc.RadiosityStats(&stats);
  EXPECT_LT(stats.residual, 0.05f) << stats.steps << " " << stats.shooters << " " << stats.initialReceivers;
  // Handed to the room only now, since the test reads the mesh through inside up to this point and
  // the move leaves that pointer null.
  s.meshes.push_back(std::move(inside));
}

TEST(RadiosityTest, ColourBleedTakesTheRedWallsColourOnlyWhenAskedTo) {
  for (float bleed : {0.0f, 1.0f}) {
    SCOPED_TRACE(bleed);
    RoomScene s;
    ColoredMesh& floor = s.Floor(0.6f);
    s.Box({2, -3, 0}, {2.2f, 3, 3}, 0.9f, 0.05f, 0.05f);  // a red wall
    s.Point({1, 0, 2.5}, 200);
    s.doc.SetColorBleed(bleed);
    s.doc.SetRadiosityMeshParams(1, 0.25, 0.25, 10);
    s.Solve(60);
    float total[3], direct[3];
    ASSERT_TRUE(s.AtFloor(floor, 1.7, 0.2, total, direct));
    // Taking the direct part away leaves the reflected light. The floor is grey, so a surplus of
    // red in it can come only from the wall, 0.3 m from the sample.
    const float red = total[0] - direct[0], green = total[1] - direct[1];
    // Green is the divisor below. It must be positive even without bleed: the wall then still
    // reflects, but without its tint.
    ASSERT_GT(green, 0.0f);
    if (bleed == 0)
      EXPECT_NEAR(red / green, 1.0, 0.02);
    else
      EXPECT_GT(red / green, 1.3);
  }
}

TEST(RadiosityTest, EntityFlagsTakeThemOutOfTheSolution) {
  // A floor lit from above with an occluder hovering over it; the
  // occluder's underside sees only the floor's reflected light.
  enum Flag { None, NonReceiving, NonEmitting, NoShadows, RaytraceOnly };
  struct Case {
    const char* name;
    Flag flag;
  };
  const Case cases[] = {{"no flags", None},
                        {"non-receiving floor", NonReceiving},
                        {"non-emitting floor", NonEmitting},
                        {"occluder without radiosity shadows", NoShadows},
                        {"raytrace-only occluder", RaytraceOnly}};
  // What the light would give under the box if nothing stood in the way: r2 is 36.02 and the
  // cosine almost 1, so about 0.221 times kLumensPerWatt.
  const double underneath = PointLux(100, {0, 0, 6}, {0.1, 0.1, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoomScene s;
    ColoredMesh& floor = s.Floor(0.5f);
    ColoredMesh& box = s.Box({-1, -1, 1}, {1, 1, 1.5}, 0.9f, 0.9f, 0.9f);
    s.Point({0, 0, 6});
    if (c.flag == NonReceiving) floor.SetNonReceiving(1);
    if (c.flag == NonEmitting) floor.SetNonEmitting(1);
    if (c.flag == NoShadows) box.SetNoRadiosityShadows(1);
    if (c.flag == RaytraceOnly) box.SetRaytraceOnly(1);
    s.doc.SetRadiosityMeshParams(1, 0.25, 0.25, 10);
    s.Solve(30);
    float under[3], underDirect[3], open[3], openDirect[3], bottom[3], bottomDirect[3];
    ASSERT_TRUE(s.AtFloor(floor, 0.1, 0.1, under, underDirect));
    // The box's shadow reaches 6 / 4.5 = 1.33 m from the middle, so (3, 3) is on the open floor
    // while (0.1, 0.1) is in the dark.
    ASSERT_TRUE(s.AtFloor(floor, 3, 3, open, openDirect));
    // A raytrace-only box has no part in the solution, so At answers false and leaves bottom
    // unwritten; the branch for that flag below must not read it.
    const bool boxInSolution = s.At(box, 0, 0.3f, 0.3f, bottom, bottomDirect);
    EXPECT_EQ(boxInSolution, c.flag != RaytraceOnly);
    switch (c.flag) {
      case None:
        EXPECT_EQ(underDirect[1], 0.0f);
        EXPECT_GT(bottom[1], 0.0f);
        break;
      case NonReceiving:
        EXPECT_EQ(open[1], 0.0f);
        EXPECT_EQ(bottom[1], 0.0f);  // nothing received, nothing reflected
        break;
      case NonEmitting:
        EXPECT_GT(open[1], 0.0f);
        // The floor receives light but gives none on, and it is all that the underside of the box
        // can see.
        EXPECT_EQ(bottom[1], 0.0f);
        break;
      case NoShadows:
      case RaytraceOnly:
        // Either flag lets the light through the box, so the floor beneath it gets nearly the
        // unblocked value. The margin of 30 % is for blending between vertices.
        EXPECT_NEAR(underDirect[1], underneath, underneath * 0.3);
        break;
    }
  }
}

TEST(RadiosityTest, ParallelLightsLightNothingAndTheSunDoes) {
  for (bool sun : {false, true}) {
    SCOPED_TRACE(sun);
    RoomScene s;
    ColoredMesh& floor = s.Floor(0.5f);
    auto parallel = std::make_unique<COx3ParallelLight>(&s.doc, 0);
    const double down[3] = {0.2, 0.1, -1};
    // Points down at the floor, so the zero expected without the sun is not a matter of aim. The
    // same light is present in both rounds, which leaves the sun as the only difference.
    parallel->SetDirection(down);
    s.doc.AddLight(parallel.get(), 0);
    s.lights.push_back(std::move(parallel));
    if (sun) s.doc.Sun()->SetOn(true);
    s.Solve(2);
    float total[3], direct[3];
    ASSERT_TRUE(s.AtFloor(floor, 0, 0, total, direct));
    if (sun)
      EXPECT_GT(direct[1], 1000.0f);
    else
      EXPECT_EQ(total[1], 0.0f);
  }
}

TEST(RadiosityTest, RecordsOfACompletedAPausedAndAnOutOfMemoryRun) {
  {
    SCOPED_TRACE("completed");
    RoomScene s;
    s.Floor();
    s.Box({-1, -1, 0}, {1, 1, 1});
    s.Point({0, 0, 4});
    // Here the value is an interval: it decides after which steps a 1001 record comes. After the
    // run Step() answers the steps done, 7, and not this 3.
    s.doc.SetStep(3);
    const auto actions = s.Solve(7);
    std::vector<int> expected = {100};
    // How many 101 records come is not fixed, so their number is taken from the run itself; their
    // place between 100 and 102 is still checked.
    for (std::size_t i = 1; i < actions.size() && actions[i] == 101; ++i) expected.push_back(101);
    expected.push_back(102);
    for (int step = 1; step <= 7; ++step) {
      expected.push_back(1003);
      // With 7 steps and an interval of 3, 1001 follows steps 3, 6 and 7: the last step gets one
      // even where the interval does not fall on it.
      if (step % 3 == 0 || step == 7) expected.push_back(1001);
    }
    expected.push_back(1002);
    expected.push_back(-2);
    EXPECT_EQ(actions, expected);
    // Steps and residual as the records say; the residual falls.
    float last = 2;
    int step = 0;
    for (const auto& r : s.records.list)
      if (r.action == 1003) {
        EXPECT_EQ(r.step, ++step);
        EXPECT_EQ(r.steps, 7);
        // Starts from 2 so that the first residual passes, and allows equal neighbours: the
        // residual must not rise, but may stand still.
        EXPECT_LE(r.residual, last);
        last = r.residual;
      }
    _OX3_RAD_STATS stats{};
    ASSERT_EQ(s.doc.RadiosityStats(&stats), 1);
    EXPECT_EQ(stats.steps, 7);
    // The floor's quad counts as two triangles and the box as twelve; preparing the document
    // answers the same 14.
    EXPECT_EQ(stats.inputFaces, 2 + 12);
    EXPECT_EQ(s.doc.Step(), 7);
    EXPECT_EQ(s.doc.PrepDocumentForRadiosity(), 14);

    // Continuing goes on for another goal.
    s.records.list.clear();
    // The work done is kept, so the first record is a step, number 8, with no 100 to 102 before
    // it. Seven more steps end at 14.
    ASSERT_EQ(s.doc.ContinueRadiosity(s.view.get(), Record, &s.records), 1);
    s.Pump();
    EXPECT_EQ(s.records.list.front().action, 1003);
    EXPECT_EQ(s.records.list.front().step, 8);
    EXPECT_EQ(s.doc.Step(), 14);
    EXPECT_EQ(s.records.Actions().back(), -2);
  }
  {
    SCOPED_TRACE("paused at the third step");
    RoomScene s;
    s.Floor();
    s.Point({0, 0, 4});
    int steps = 0;
    // Runs inside the solver's callback and pauses the calculation from there. The counter is
    // captured by reference and must live until Solve returns.
    s.records.onRecord = [&](COx3Doc& doc, const _OX3_RAD_CB_INFO& r) {
      if (r.action == 1003 && ++steps == 3) EXPECT_EQ(doc.PauseRadiosity(1), 1);
    };
    const auto actions = s.Solve(20);
    ASSERT_GE(actions.size(), 2u);
    EXPECT_EQ(actions[actions.size() - 2], -1);
    EXPECT_EQ(actions.back(), -2);
    EXPECT_EQ(s.doc.Step(), 3);
    EXPECT_EQ(s.doc.RadiosityModelExists(), 1);  // from the first finished step
    EXPECT_EQ(s.doc.PauseRadiosity(1), 0);       // nothing runs now
  }
  {
    SCOPED_TRACE("out of memory");
    RoomScene s;
    s.Floor();
    s.Point({0, 0, 4});
    s.doc.SetRadiositySteps(5);
    ASSERT_EQ(s.doc.StartRadiosity(s.view.get(), Record, &s.records, 0), 1);
    // Set after StartRadiosity has succeeded, so the failure falls into the calculation that Pump
    // drives. Such a run ends with -2 alone, without the 1002 of a finished run or the -1 of a
    // paused one.
    COx3Base::FailAllocation(1);
    s.Pump();
    COx3Base::FailAllocation(0);
    const auto actions = s.records.Actions();
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.back(), -2);
    EXPECT_EQ(std::count(actions.begin(), actions.end(), 1002), 0);
    EXPECT_EQ(std::count(actions.begin(), actions.end(), -1), 0);
  }
  {
    // Faces without area make no patch: the calculation is done at once,
    // which is no want of memory.
    SCOPED_TRACE("nothing to solve");
    RoomScene s;
    auto flat = std::make_unique<ColoredMesh>(&s.doc, 0.5f, 0.5f, 0.5f);
    // All four corners lie on the x axis. The preparation still counts these faces, so the run
    // starts, finds nothing to solve and leaves no model behind.
    Quad(*flat, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0});
    s.meshes.push_back(std::move(flat));
    s.Point({0, 0, 4});
    ASSERT_GT(s.doc.PrepDocumentForRadiosity(), 0);
    const auto actions = s.Solve(5);
    ASSERT_GE(actions.size(), 2u);
    EXPECT_EQ(actions[actions.size() - 2], 1002);
    EXPECT_EQ(actions.back(), -2);
    EXPECT_EQ(s.doc.RadiosityModelExists(), 0);
  }
}

TEST(RadiosityTest, SolutionIsDeterministicAndGeometryRemovalDiscardsIt) {
  float first[3], second[3], d[3];
  // Two separate rooms are built and solved, one for each array. The values are compared for exact
  // equality after the loop, with no tolerance, so a change in the order of the solver's additions
  // could fail the test.
  for (float* out : {first, second}) {
    RoomScene s;
    ColoredMesh& floor = s.Floor();
    s.Box({-1, -1, 0}, {1, 1, 1.2});
    s.Point({2, 1, 3});
    s.Solve(15);
    ASSERT_TRUE(s.AtFloor(floor, -2.3, 1.7, out, d));
    // Lights go, the solution stays; geometry goes, the solution goes.
    s.doc.RemoveAllLights();
    EXPECT_EQ(s.doc.RadiosityModelExists(), 1);
    s.doc.RemoveAllGeometry();
    EXPECT_EQ(s.doc.RadiosityModelExists(), 0);
    _OX3_RAD_STATS stats{};
    EXPECT_EQ(s.doc.RadiosityStats(&stats), 0);
  }
  for (int k = 0; k < 3; ++k) EXPECT_EQ(first[k], second[k]);
}

// Receives a display and keeps its triangles as rows of 18 numbers: places 0 to 8 are the
// coordinates of the three corners, 9 to 17 their colours. The loops of the display test rely on
// that layout.
class Collector : public COx3RadiosityDisplay {
 public:
  int BeginDisplay() override {
    ++begun;
    // One collector can serve several displays; it holds the triangles of the latest, while the
    // counters run on.
    triangles.clear();
    return 1;
  }
  int AddTriangle(double x0, double y0, double z0, double x1, double y1, double z1, double x2, double y2, double z2,
                  float r0, float g0, float b0, float r1, float g1, float b1, float r2, float g2,
                  float b2) override {
    triangles.push_back({x0, y0, z0, x1, y1, z1, x2, y2, z2, r0, g0, b0, r1, g1, b1, r2, g2, b2});
    return 1;
  }
  int EndDisplay() override {
    ++ended;
    return 1;
  }
  int begun = 0, ended = 0;
  std::vector<std::vector<double>> triangles;
};

TEST(RadiosityTest, DisplayHandsOutEveryElementTriangleInMetres) {
  RoomScene s;
  s.doc.SetScale(0.001);  // millimetres
  auto floor = std::make_unique<ColoredMesh>(&s.doc, 0.5f, 0.5f, 0.5f);
  // Built by hand because the coordinates are now millimetres: half a side is 2000 units, which
  // the display must hand out as 2.0 metres.
  Quad(*floor, {-2000, -2000, 0}, {2000, -2000, 0}, {2000, 2000, 0}, {-2000, 2000, 0});
  s.Point({0, 0, 2500});
  Collector display;
  // Without a solution the display is refused before BeginDisplay, so a receiver never sees an
  // empty begin and end.
  EXPECT_EQ(s.doc.DisplayRadiosity(&display), 0);  // no solution yet
  EXPECT_EQ(display.begun, 0);
  s.Solve(2);
  ASSERT_EQ(s.doc.DisplayRadiosity(&display), 1);
  EXPECT_EQ(display.begun, 1);
  EXPECT_EQ(display.ended, 1);
  _OX3_RAD_STATS stats{};
  s.doc.RadiosityStats(&stats);
  // Each receiver of the solution is one element triangle, so the display must hand out the
  // initial ones and those added by subdivision, none left out or sent twice.
  EXPECT_EQ(int(display.triangles.size()), stats.initialReceivers + stats.addedReceivers);
  double extent = 0, brightest = 0;
  for (const auto& t : display.triangles) {
    for (int k = 0; k < 9; ++k) extent = std::max(extent, std::fabs(t[std::size_t(k)]));
    for (int k = 9; k < 18; ++k) {
      EXPECT_GE(t[std::size_t(k)], 0.0);
      EXPECT_LE(t[std::size_t(k)], 1.0);
      brightest = std::max(brightest, t[std::size_t(k)]);
    }
  }
  EXPECT_NEAR(extent, 2.0, 1e-4);
  EXPECT_GT(brightest, 0.3);
  s.meshes.push_back(std::move(floor));
}

TEST(RadiosityTest, SettingsClampAndTheDocumentBufferKeepsThem) {
  COx3Doc doc;
  // Out-of-range values meet two rules: colour bleed is clamped to 0 to 1 and the call succeeds,
  // while daylight modes 0 and 3 and a step count of 0 are refused and the earlier value stays.
  EXPECT_EQ(doc.SetColorBleed(1.005f), 1);
  EXPECT_EQ(doc.ColorBleed(), 1.0f);
  EXPECT_EQ(doc.SetColorBleed(-2), 1);
  EXPECT_EQ(doc.ColorBleed(), 0.0f);
  EXPECT_EQ(doc.SetRadiosityDaylightMode(2), 1);
  EXPECT_EQ(doc.SetRadiosityDaylightMode(0), 0);
  EXPECT_EQ(doc.SetRadiosityDaylightMode(3), 0);
  EXPECT_EQ(doc.SetRadiositySteps(0), 0);
  ASSERT_EQ(doc.SetRadiositySteps(42), 1);
  doc.SetColorBleed(0.25f);
  doc.SetRadiosityMeshParams(1, 2, 3, 0.4);
  COx3WriteBuffer buffer;
  ASSERT_GT(doc.Write(&buffer), 0);
  // The length is passed because the buffer is binary and may hold zero bytes.
  std::string bytes(reinterpret_cast<const char*>(buffer.Buffer()), std::size_t(buffer.BufferSize()));
  COx3Doc copy;
  ASSERT_EQ(copy.Read(bytes.data(), int(bytes.size())), 1);
  EXPECT_EQ(copy.RadiositySteps(), 42);
  EXPECT_EQ(copy.ColorBleed(), 0.25f);
  EXPECT_EQ(copy.RadiosityDaylightMode(), 2);
  double p[4];
  copy.RadiosityMeshParams(&p[0], &p[1], &p[2], &p[3]);
  EXPECT_EQ(p[1], 2.0);

  // Version 2 (no steps, daylight 0 or 1) still reads; a stored 0 is 1.
  for (int stored : {0, 1}) {
    // Turns the current record into one of version 2. Cutting 8 bytes leaves the daylight mode as
    // the last four; the version is at byte 4 and the length at byte 6, counting what follows the
    // 10 bytes of header. The length has to be rewritten, or it would still describe the longer
    // record.
    std::string v2 = bytes.substr(0, bytes.size() - 8);
    v2[4] = 2;
    const uint32_t length = uint32_t(v2.size() - 10);
    std::memcpy(&v2[6], &length, 4);
    const int32_t mode = stored;
    std::memcpy(&v2[v2.size() - 4], &mode, 4);
    COx3Doc old;
    // Set beforehand to show that reading a record without a step count leaves the document's own
    // value alone.
    old.SetRadiositySteps(7);
    ASSERT_EQ(old.Read(v2.data(), int(v2.size())), 1) << stored;
    EXPECT_EQ(old.RadiosityDaylightMode(), 1);
    EXPECT_EQ(old.RadiositySteps(), 7);
  }
}

// ---- Solution files

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The stream is a temporary, so the file is flushed and closed at the end of this statement and
  // the engine can open it at once.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

int Progress(_OX3_RAD_CB_INFO* info, void* data) {
  static_cast<std::vector<int>*>(data)->push_back(info->action);
  return 1;
}

TEST(RadiosityTest, SolutionFileRoundTripsAndDamagedFilesChangeNothing) {
  TempFolder folder;
  RoomScene s;
  ColoredMesh& floor = s.Floor(0.6f);
  s.Box({-1, -1, 0}, {1, 1, 1}, 0.8f, 0.3f, 0.2f);
  s.Point({1.5, 0.5, 3});
  s.Solve(12);
  float before[3], d[3];
  ASSERT_TRUE(s.AtFloor(floor, 2.5, -1.5, before, d));
  std::vector<int> progress;
  ASSERT_EQ(s.doc.WriteRadiosityFile(folder.Windows("room.vtr").c_str(), Progress, &progress, 0, 0, 0), 1);
  EXPECT_EQ(progress.front(), 300);
  EXPECT_EQ(progress.back(), 302);
  const std::string good = ReadFile(folder.Linux("room.vtr"));
  ASSERT_GT(good.size(), 100u);

  // A second document reads it: meshes, settings and solution.
  RoomScene t;
  // Set apart from the 1 that the first room saved, so that finding 1 afterwards proves that the
  // file restored it.
  t.doc.SetRenderMethod(0);
  progress.clear();
  ASSERT_EQ(t.doc.ReadRadiosityFile(folder.Windows("room.vtr").c_str(), t.view.get(), Progress, &progress, 0, 0), 1);
  // After the records of the reading, 200 to 202, come 100, 101 and 102, the codes with which a
  // calculation also begins.
  EXPECT_EQ(progress, (std::vector<int>{200, 201, 201, 201, 202, 100, 101, 102}));
  EXPECT_EQ(t.doc.MeshCount(), 2);
  EXPECT_EQ(t.doc.RenderMethod(), 1);
  ASSERT_EQ(t.doc.RadiosityModelExists(), 1);
  _OX3_RAD_STATS a{}, b{};
  s.doc.RadiosityStats(&a);
  t.doc.RadiosityStats(&b);
  // Compares whole structs byte by byte, so a field added to the statistics is covered without a
  // change here.
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  const COx3Mesh* restored = t.doc.Meshes()[0];
  float after[3];
  ASSERT_TRUE(t.AtFloor(*restored, 2.5, -1.5, after, d));
  for (int k = 0; k < 3; ++k) EXPECT_EQ(before[k], after[k]);
  // It can be refined, and written again byte for byte before that.
  ASSERT_EQ(t.doc.WriteRadiosityFile(folder.Windows("again.vtr").c_str(), nullptr, nullptr, 0, 0, 0), 1);
  EXPECT_EQ(ReadFile(folder.Linux("again.vtr")), good);
  ASSERT_EQ(t.doc.ContinueRadiosity(t.view.get(), Record, &t.records), 1);
  t.Pump();
  // The 12 steps from the file and another 12: this document was never given a goal itself, so it
  // continues with the one it read.
  EXPECT_EQ(t.doc.Step(), 24);
  // The restored meshes belong to the document.
  EXPECT_EQ(t.doc.RemoveAllGeometry(), 2);
  EXPECT_EQ(t.doc.RadiosityModelExists(), 0);

  // Damaged copies: refused, the document as it was.
  auto flip = [&](std::size_t at) {
    std::string b = good;
    // Flipping one bit changes the byte whatever its value was, which writing a fixed value could
    // not promise.
    b[at] = char(b[at] ^ 0x40);
    return b;
  };
  auto put32 = [&](std::size_t at, uint32_t v) {
    std::string b = good;
    std::memcpy(&b[at], &v, 4);
    return b;
  };
  // The first section's header follows magic, version and count.
  const std::size_t section = 16;
  uint32_t settingsLength = 0;
  std::memcpy(&settingsLength, &good[section + 4], 4);
  const std::size_t meshes = section + 12 + settingsLength;  // second section's header
  // Each entry harms one part of the frame. The CRC is not renewed, so a changed payload byte must
  // be caught by the checksum alone; the second test below renews it to reach the checks behind.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"magic only", good.substr(0, 8)},
      {"cut in a section header", good.substr(0, section + 6)},
      {"cut in the solution", good.substr(0, good.size() / 2)},
      {"cut by one byte", good.substr(0, good.size() - 1)},
      {"trailing byte", good + "x"},
      {"wrong magic", flip(0)},
      {"unknown version", put32(8, 3)},
      {"wrong section count", put32(12, 3)},
      {"section out of order", put32(section, 0x54415453)},
      {"flipped payload byte", flip(meshes + 12 + 40)},
      {"flipped CRC", flip(section + 8)},
      {"hostile section length", put32(section + 4, 0x7FFFFFF0)},
  };
  // Changed after the file was written, so the document's settings differ from those in the
  // damaged copies. A reader that took over the settings before finding the damage would show in
  // the comparison below.
  s.doc.SetRadiosityMeshParams(3, 3, 3, 0.3);
  COx3WriteBuffer settingsBefore;
  s.doc.Write(&settingsBefore);
  const std::string settings(reinterpret_cast<const char*>(settingsBefore.Buffer()),
                             std::size_t(settingsBefore.BufferSize()));
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    WriteFile(folder.Linux("bad.vtr"), bytes);
    EXPECT_EQ(s.doc.ReadRadiosityFile(folder.Windows("bad.vtr").c_str(), s.view.get(), nullptr, nullptr, 0, 0), -1);
    EXPECT_EQ(s.doc.MeshCount(), 2);
    float now[3];
    // floor still refers to the first mesh; a refused file must leave the meshes themselves in
    // place, not just their number.
    ASSERT_TRUE(s.AtFloor(floor, 2.5, -1.5, now, d));
    EXPECT_EQ(now[1], before[1]);
    COx3WriteBuffer after;
    s.doc.Write(&after);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.Buffer()), std::size_t(after.BufferSize())), settings);
  }
  EXPECT_EQ(s.doc.ReadRadiosityFile(folder.Windows("missing.vtr").c_str(), s.view.get(), nullptr, nullptr, 0, 0), -1);
}

// A picture of two colours in squares of 2 pixels.
void WriteChecker(const std::string& path, const unsigned char a[3], const unsigned char b[3]) {
  unsigned char pixels[8 * 8 * 3];
  // A square takes colour a where the sum of its column and row is odd: pixel (0, 0) gets b and
  // (2, 0) gets a. An ASSERT failing in this helper ends the helper only, and the test goes on.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      for (int k = 0; k < 3; ++k) pixels[(y * 8 + x) * 3 + k] = ((x / 2 + y / 2) % 2 ? a : b)[k];
  ASSERT_NE(stbi_write_png(path.c_str(), 8, 8, 3, pixels, 24), 0);
}

// Flattens the image row by row into three floats a pixel, so that two renders can be compared
// exactly with one ==.
std::vector<float> Colours(const COx3View& view) {
  int w = 0, h = 0;
  view.GetImageSize(&w, &h);
  std::vector<float> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Pixel p = At(view, x, y);
      out.insert(out.end(), p.color, p.color + 3);
    }
  return out;
}

// A floor with a textured material and a wave, and a box with a decal that
// maps one side of its plane only: what a render of the solution shows is
// what a render of the solution read back from its file shows, and the
// file written again is the same.
TEST(RadiosityTest, SolutionFileKeepsTexturesDecalsAndWavesAsRendered) {
  // Declared before both rooms, so the pictures that the texture and the decal name stay on disk
  // until the rooms are gone.
  TempFolder folder;
  const unsigned char white[3] = {250, 250, 250}, black[3] = {10, 10, 10}, red[3] = {230, 20, 20},
                      blue[3] = {20, 20, 230};
  WriteChecker(folder.Linux("floor.png"), white, black);
  WriteChecker(folder.Linux("decal.png"), red, blue);
  RoomScene s;
  ColoredMesh& floor = s.Floor(0.7f);
  ASSERT_EQ(floor.material.SetBitmapTexture(folder.Windows("floor.png").c_str()), 1);
  COx3Wave wave;
  const double centre[3] = {1, -1, 0};
  wave.SetLocation(centre);
  wave.SetWavelength(0.6f);
  wave.SetAmplitude(0.2f);
  wave.SetName(L"Ripple");
  ASSERT_EQ(floor.AddWave(&wave), 1);
  ColoredMesh& box = s.Box({-1, -1, 0}, {1, 1, 1.5}, 0.8f, 0.8f, 0.8f);
  // On the box's face towards the camera (y = -1); forward only, so the
  // back face (y = 1) that the projection also crosses keeps its colour.
  COx3Decal decal;
  ASSERT_EQ(decal.SetFileName(folder.Windows("decal.png").c_str()), 1);
  // The plane lies 1 cm inside the front face and covers x from -0.8 to 0.8 and z from 0.2 to 1.3.
  // Across times up points to -y, towards the camera. The width and height set below equal the
  // lengths of the two vectors.
  const double origin[3] = {-0.8, -0.99, 0.2}, across[3] = {1.6, 0, 0}, up[3] = {0, 0, 1.1};
  decal.SetOrigin(origin);
  decal.SetAcrossVector(across);
  decal.SetUpVector(up);
  decal.SetWidth(1.6);
  decal.SetHeight(1.1);
  decal.SetFlags(2);
  ASSERT_EQ(decal.SetProjectionDirection(0), 1);
  ASSERT_EQ(box.AddDecal(&decal), 1);
  s.Point({2, -3, 3});
  s.Solve(8);
  RenderStepped(*s.view);
  const std::vector<float> rendered = Colours(*s.view);
  ASSERT_EQ(s.doc.WriteRadiosityFile(folder.Windows("room.vtr").c_str(), nullptr, nullptr, 0, 0, 0), 1);

  RoomScene t;
  ASSERT_EQ(t.doc.ReadRadiosityFile(folder.Windows("room.vtr").c_str(), t.view.get(), nullptr, nullptr, 0, 0), 1);
  ASSERT_EQ(t.doc.MeshCount(), 2);
  const COx3Mesh& restoredFloor = *t.doc.Meshes()[0];
  const COx3Mesh& restoredBox = *t.doc.Meshes()[1];
  ASSERT_EQ(restoredFloor.WaveCount(), 1);
  EXPECT_EQ(restoredFloor.Wave(0)->Wavelength(), 0.6f);
  wchar_t name[256] = {};
  restoredFloor.Wave(0)->Name(name, 256);
  EXPECT_STREQ(name, L"Ripple");
  ASSERT_EQ(restoredBox.DecalCount(), 1);
  EXPECT_EQ(restoredBox.Decal(0)->ProjectionDirection(), 0);
  EXPECT_EQ(restoredBox.Decal(0)->Projection(), 1);
  RenderStepped(*t.view);
  // Exact equality: a texture, wave or decal restored even slightly differently would change some
  // pixel.
  EXPECT_EQ(Colours(*t.view), rendered);
  // The decal is on the front face: its red and blue squares differ there.
  int x = 0, y = 0;
  // The two points lie 0.5 and 1.1 along the decal's 1.6, that is at pixels 2.5 and 5.5 of 8, in
  // the second and third columns of squares. Their height is the same, so one is red and the other
  // blue.
  ASSERT_TRUE(Project(*t.view, {-0.3, -1, 0.6}, x, y));
  const Pixel a = At(*t.view, x, y);
  ASSERT_TRUE(Project(*t.view, {0.3, -1, 0.6}, x, y));
  EXPECT_NE(a.color[0] > a.color[2], At(*t.view, x, y).color[0] > At(*t.view, x, y).color[2]);
  ASSERT_EQ(t.doc.WriteRadiosityFile(folder.Windows("again.vtr").c_str(), nullptr, nullptr, 0, 0, 0), 1);
  EXPECT_EQ(ReadFile(folder.Linux("again.vtr")), ReadFile(folder.Linux("room.vtr")));
}

// The decals and waves section with a fresh CRC: counts beyond its bytes, a
// mesh count of another file and records that do not read are refused
// before the document changes.
TEST(RadiosityTest, DamagedDecalsAndWavesAreRefused) {
  TempFolder folder;
  RoomScene s;
  ColoredMesh& floor = s.Floor();
  COx3Decal decal;
  // The picture does not exist, yet the decal can be added and saved: its record holds the file
  // name, which this test steps over.
  decal.SetFileName(L"Z:\\no\\picture.png");
  ASSERT_EQ(floor.AddDecal(&decal), 1);
  COx3Wave wave;
  ASSERT_EQ(floor.AddWave(&wave), 1);
  s.Point({0, 0, 3});
  s.Solve(2);
  ASSERT_EQ(s.doc.WriteRadiosityFile(folder.Windows("a.vtr").c_str(), nullptr, nullptr, 0, 0, 0), 1);
  const std::string good = ReadFile(folder.Linux("a.vtr"));
  std::size_t at = 16;
  // Steps over the settings and the meshes. A section takes 12 bytes of header and its payload, so
  // lengths of 100 and 500 would lead from 16 to 128 and then to 640.
  for (int i = 0; i < 2; ++i) {
    uint32_t length = 0;
    std::memcpy(&length, &good[at + 4], 4);
    at += 12 + length;
  }
  uint32_t tag = 0;
  std::memcpy(&tag, &good[at], 4);
  // Guards the arithmetic above: if the order of the sections changes, the test stops here instead
  // of patching bytes that mean something else.
  ASSERT_EQ(tag, 0x56574344u);  // 'DCWV'
  const std::size_t payload = at + 12;
  // Mesh count, decal count, the decal's record: its length, then the
  // record's tag, version and length, then its file name and five mask
  // values before the projection.
  const std::size_t decals = payload + 4, record = decals + 4 + 4;
  uint32_t nameLength = 0;
  std::memcpy(&nameLength, &good[record + 10], 4);
  // The name has a variable length, so the place of the projection must be worked out from it. The
  // check further down that a 1 stands there pins this offset.
  const std::size_t projection = record + 10 + 4 + nameLength + 4 * 7;
  uint32_t waves = 0, recordLength = 0;
  std::memcpy(&recordLength, &good[decals + 4], 4);
  const std::size_t waveCount = decals + 4 + 4 + recordLength;
  std::memcpy(&waves, &good[waveCount], 4);
  ASSERT_EQ(waves, 1u);
  // Patches one value and then renews the section's CRC, in that order, so that the copy passes
  // the checksum and is refused for the value itself. The offset must lie in this section's
  // payload, since no other CRC is renewed.
  auto with = [&](std::size_t offset, uint32_t value) {
    std::string b = good;
    std::memcpy(&b[offset], &value, 4);
    uint32_t length = 0;
    std::memcpy(&length, &b[at + 4], 4);
    const uint32_t crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(b.data() + payload), length));
    std::memcpy(&b[at + 8], &crc, 4);
    return b;
  };
  int32_t read = 0;
  std::memcpy(&read, &good[projection], 4);
  ASSERT_EQ(read, 1);
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"mesh count of another file", with(payload, 2)},
      {"decal count beyond the bytes", with(decals, 0x40000000)},
      {"wave count beyond the bytes", with(waveCount, 0x40000000)},
      {"decal of no projection", with(projection, 6)},
      {"decal mapping no side", with(projection + 8, 3)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    WriteFile(folder.Linux("b.vtr"), bytes);
    RoomScene t;
    EXPECT_EQ(t.doc.ReadRadiosityFile(folder.Windows("b.vtr").c_str(), t.view.get(), nullptr, nullptr, 0, 0), -1);
    // The room starts empty, so a mesh or model found here would mean that the reader had begun to
    // fill the document before it refused the section.
    EXPECT_EQ(t.doc.RadiosityModelExists(), 0);
    EXPECT_EQ(t.doc.MeshCount(), 0);
  }
}

TEST(RadiosityTest, HostileCountsInsideAValidFrameAreRefused) {
  // Rewrites the solution section with a vertex count far beyond its bytes
  // and a fresh CRC: the reader refuses it before allocating.
  TempFolder folder;
  RoomScene s;
  s.Floor();
  s.Point({0, 0, 3});
  s.Solve(2);
  ASSERT_EQ(s.doc.WriteRadiosityFile(folder.Windows("a.vtr").c_str(), nullptr, nullptr, 0, 0, 0), 1);
  std::string bytes = ReadFile(folder.Linux("a.vtr"));
  std::size_t at = 16;
  // Past the settings, the meshes and their decals and waves.
  for (int i = 0; i < 3; ++i) {
    uint32_t length = 0;
    std::memcpy(&length, &bytes[at + 4], 4);
    at += 12 + length;
  }
  // In SOLN: scale 8, steps 4, residual 4, two flags 2, energy 4, counts 8,
  // then the surface count.
  const std::size_t payload = at + 12;
  // The fields before it add up to 8 + 4 + 4 + 2 + 4 + 8 = 30 bytes. The single floor must give a
  // count of 1, which confirms the offset before anything is patched.
  const std::size_t surfaces = payload + 30;
  uint32_t surfaceCount = 0;
  std::memcpy(&surfaceCount, &bytes[surfaces], 4);
  ASSERT_EQ(surfaceCount, 1u);
  // Past the surface count, 4 bytes, and the 29 bytes that precede the first surface's vertex
  // count.
  const std::size_t vertices = surfaces + 4 + 29;
  // Over a billion vertices: even at four bytes each they would need 4 GiB, far beyond what the
  // section holds.
  const uint32_t hostile = 0x40000000;
  std::memcpy(&bytes[vertices], &hostile, 4);
  uint32_t length = 0;
  std::memcpy(&length, &bytes[at + 4], 4);
  // Computed after the patch and over the unchanged length; with the old CRC the file would be
  // refused for its checksum and the count would never be looked at.
  const uint32_t crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data() + payload), length));
  std::memcpy(&bytes[at + 8], &crc, 4);
  WriteFile(folder.Linux("b.vtr"), bytes);
  RoomScene t;
  EXPECT_EQ(t.doc.ReadRadiosityFile(folder.Windows("b.vtr").c_str(), t.view.get(), nullptr, nullptr, 0, 0), -1);
  EXPECT_EQ(t.doc.RadiosityModelExists(), 0);
  EXPECT_EQ(t.doc.MeshCount(), 0);
}

}  // namespace
