// Scenes and helpers shared by the engine's tests: meshes built through the
// engine's own calls, renders run to their end, and the camera's projection
// of a world point to its pixel.
#pragma once

#include <ox3objects.h>
#include <win32/paths.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace ombrix_test {

struct V3 {
  double x, y, z;
};
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline V3 Unit(V3 a) { return a * (1.0 / std::sqrt(Dot(a, a))); }

// A material the test keeps alive for the mesh that uses it.
class ColoredMesh : public COx3Mesh {
 public:
  ColoredMesh(COx3Doc* doc, float r, float g, float b, unsigned short id = 0) : COx3Mesh(doc) {
    material.SetColor(r, g, b);
    material.SetId(id);
  }
  COx3Material* GetMaterialAtRunTime() override { return &material; }
  COx3Material material;
};

// Adds a quad (a, b, c, d counter-clockwise seen from where it faces).
inline void Quad(COx3Mesh& mesh, V3 a, V3 b, V3 c, V3 d) {
  ASSERT_EQ(mesh.Begin(4, 2), 1);
  const V3 p[4] = {a, b, c, d};
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    const float f[3] = {float(p[i].x), float(p[i].y), float(p[i].z)};
    ASSERT_EQ(mesh.AddVertex(i, f, nullptr, uv[i], nullptr), 1);
  }
  ASSERT_EQ(mesh.AddFace(0, 1, 2, 3), 1);
  ASSERT_EQ(mesh.End(), 1);
}

// An axis-aligned box from lo to hi, faces pointing outwards.
inline void Box(COx3Mesh& mesh, V3 lo, V3 hi) {
  const V3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                   {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  ASSERT_EQ(mesh.Begin(8, 0), 1);
  for (int i = 0; i < 8; ++i) {
    const float f[3] = {float(c[i].x), float(c[i].y), float(c[i].z)};
    ASSERT_EQ(mesh.AddVertex(i, f, nullptr, nullptr, nullptr), 1);
  }
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {3, 0, 4, 7}};
  for (const auto& f : faces) ASSERT_EQ(mesh.AddFace(f[0], f[1], f[2], f[3]), 1);
  ASSERT_EQ(mesh.End(), 1);
}

// A sphere of the radius around the centre, with smooth normals.
inline void Sphere(COx3Mesh& mesh, V3 centre, double radius, int rings = 24, int segments = 48) {
  const int n = (rings + 1) * (segments + 1);
  ASSERT_EQ(mesh.Begin(n, 1), 1);
  for (int r = 0; r <= rings; ++r)
    for (int s = 0; s <= segments; ++s) {
      const double th = M_PI * r / rings, ph = 2 * M_PI * s / segments;
      const V3 nrm{std::sin(th) * std::cos(ph), std::sin(th) * std::sin(ph), std::cos(th)};
      const V3 p = centre + nrm * radius;
      const float f[3] = {float(p.x), float(p.y), float(p.z)};
      const float nf[3] = {float(nrm.x), float(nrm.y), float(nrm.z)};
      ASSERT_EQ(mesh.AddVertex(r * (segments + 1) + s, f, nf, nullptr, nullptr), 1);
    }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const int a = r * (segments + 1) + s, b = a + segments + 1;
      ASSERT_EQ(mesh.AddFace(a, b, b + 1, a + 1), 1);
    }
  ASSERT_EQ(mesh.End(), 1);
}

inline void Aim(COx3View& view, V3 eye, V3 target, double angle, int width, int height) {
  const double loc[3] = {eye.x, eye.y, eye.z};
  const V3 d = Unit(target - eye);
  const double dir[3] = {d.x, d.y, d.z};
  const double up[3] = {0, 0, 1};
  view.SetCameraLocation(loc);
  view.SetCameraDirection(dir);
  view.SetCameraUp(up);
  view.SetViewAngle(angle);
  view.SetImageSize(width, height);
  view.SetAntialias(0);
}

// The pixel (row 0 at the bottom) a world point falls on, for a perspective
// view: the lens angle spans the image's width.
inline bool Project(const COx3View& view, V3 p, int& px, int& py) {
  double l[3], d[3], u[3];
  view.GetCameraLocation(l);
  view.GetCameraDirection(d);
  view.GetCameraUp(u);
  int w = 0, h = 0;
  view.GetImageSize(&w, &h);
  const V3 dir = Unit({d[0], d[1], d[2]});
  const V3 right = Unit(Cross(dir, {u[0], u[1], u[2]}));
  const V3 up = Cross(right, dir);
  const V3 rel = p - V3{l[0], l[1], l[2]};
  const double z = Dot(rel, dir);
  if (z <= 0) return false;
  const double t = std::tan(view.GetViewAngle() / 2);
  const double halfW = t, halfH = t * h / w;
  const double x = Dot(rel, right) / z / halfW, y = Dot(rel, up) / z / halfH;
  px = int(std::floor((x + 1) / 2 * w));
  py = int(std::floor((y + 1) / 2 * h));
  return px >= 0 && py >= 0 && px < w && py < h;
}

// Runs a render to its end on the calling thread; answers the reports.
inline std::vector<int> RenderStepped(COx3View& view) {
  static std::vector<int> stages;
  stages.clear();
  view.SetSteppedMode(1);
  auto record = [](int stage, double, void*) -> int {
    stages.push_back(stage);
    return 1;
  };
  EXPECT_EQ(view.StartRaytrace(record, nullptr, 0, 0, 0, 1, 1), 1);
  for (int guard = 0; view.StepRaytrace() && guard < 100000; ++guard) {
  }
  EXPECT_FALSE(view.IsRaytracing());
  return stages;
}

struct Pixel {
  float color[3] = {0, 0, 0};
  float alpha = -1, depth = -2;
  unsigned short material = 0xFFFF;
  float Luminance() const { return 0.2126f * color[0] + 0.7152f * color[1] + 0.0722f * color[2]; }
};

inline Pixel At(const COx3View& view, int x, int y) {
  Pixel p;
  EXPECT_EQ(view.GetPixelChannels(x, y, p.color, &p.alpha, nullptr, nullptr, &p.depth, &p.material), 1)
      << "pixel " << x << "," << y;
  return p;
}

// A red cube (material 5) on a grey plane (material 2), lit by a point
// light from the front right, in front of a blue-grey background: the scene
// of the tests that look at a render's pixels and channels.
struct CubeScene {
  COx3Doc doc;
  ColoredMesh plane{&doc, 0.6f, 0.6f, 0.6f, 2};
  ColoredMesh cube{&doc, 1.0f, 0.1f, 0.1f, 5};

  // The cube spans lo to hi; alpha switches the environment's alpha channel on.
  void BuildCubeScene(V3 lo, V3 hi, bool alpha) {
    Quad(plane, {-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0});
    Box(cube, lo, hi);
    auto* light = new COx3PointLight(&doc, 0);
    const double at[3] = {5, -3, 5};
    light->SetLocation(at);
    ASSERT_EQ(doc.AddLight(light, 1), 1);
    const float background[3] = {0.2f, 0.4f, 0.6f};
    doc.Environment()->SetBackgroundColor(background);
    if (alpha) doc.Environment()->SetAlphaChannelOn(true);
  }
};

// A fresh folder under TMPDIR, removed with its files at the end.
class TempFolder {
 public:
  TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/ombrixXXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    path_ = mkdtemp(buf.data());
  }
  ~TempFolder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  std::string Linux(const std::string& name) const { return path_ + "/" + name; }
  std::wstring Windows(const std::string& name) const { return win32::ToWindowsPath(Linux(name)); }

 private:
  std::string path_;
};

}  // namespace ombrix_test
