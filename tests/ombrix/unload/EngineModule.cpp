// A module that uses the engine as the plug-in does, for the test of the
// engine's unload. Loaded, it brings the engine's libraries in; unloaded,
// it takes them away again.
#include <ox3objects.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

struct Engine {
  COx3Doc doc;
  COx3Mesh mesh{&doc};
  COx3View view{&doc, L"unload"};
};
std::unique_ptr<Engine> g_engine;

}  // namespace

// Renders a small scene on the engine's own threads and keeps the engine
// objects, as a render window keeps its image; answers 1 when the image
// came.
extern "C" int RenderOnTheEnginesThreads() {
  g_engine = std::make_unique<Engine>();
  COx3Mesh& mesh = g_engine->mesh;
  constexpr int kSide = 11;
  if (mesh.Begin(kSide * kSide, 0) != 1) return 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const float p[3] = {x / 5.0f - 1.0f, y / 5.0f - 1.0f, 0.1f * ((x + y) % 3)};
      if (mesh.AddVertex(y * kSide + x, p, nullptr, nullptr, nullptr) != 1) return 0;
    }
  for (int y = 0; y + 1 < kSide; ++y)
    for (int x = 0; x + 1 < kSide; ++x) {
      const int a = y * kSide + x;
      if (mesh.AddFace(a, a + 1, a + kSide + 1, a + kSide) != 1) return 0;
    }
  if (mesh.End() != 1) return 0;

  COx3View& view = g_engine->view;
  const double eye[3] = {0, 0, 5}, down[3] = {0, 0, -1}, up[3] = {0, 1, 0};
  view.SetCameraLocation(eye);
  view.SetCameraDirection(down);
  view.SetCameraUp(up);
  view.SetImageSize(80, 60);
  if (view.StartRaytrace([](int, double, void*) { return 1; }, nullptr, 0, 0, 0, 1, 1) != 1) return 0;
  for (int i = 0; i < 60000 && view.IsRaytracing(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return view.IsRaytracing() == 0 && view.HasImage() != 0 ? 1 : 0;
}

// Deletes the engine objects, as the plug-in does when it is unloaded.
extern "C" void ReleaseTheEngine() { g_engine.reset(); }
