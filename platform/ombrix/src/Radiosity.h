// The radiosity solver of the engine document (see ombrix/Ox3Radiosity.h
// for what it computes) and the solution a render reads.
#pragma once

#include "Scene.h"
#include "ombrix/Ox3Doc.h"
#include "ombrix/Ox3Radiosity.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class COx3Mesh;

namespace ox3 {

// A solution as renders read it: immutable once published.
class RadiositySolution : public COx3IndirectLight {
 public:
  struct Node {
    int v[3];          // vertices
    float uv[3][2];    // corners in the source triangle's (u, v)
    int child[2];      // -1 for a leaf
  };
  std::vector<Node> nodes;
  std::map<const COx3Mesh*, std::vector<int>> roots;  // per triangle of a mesh, its root node
  std::vector<float> total, direct;                   // per vertex, RGB lux
  // For display: per leaf element its corners (metres) and their light
  // (exitance, lm/m2), nine floats each; the statistics; the exposure that
  // maps the log-average exitance to a middle grey.
  std::vector<float> leafCorners, leafExitance;
  _OX3_RAD_STATS stats{};
  float exposure = 1;

  bool Irradiance(const double point[3], const double normal[3], float rgb[3]) const override;
  bool SolutionAt(const COx3Mesh* mesh, int triangle, float u, float v, float totalOut[3],
                  float directOut[3]) const override;
};

class RadiositySolver {
 public:
  struct Params {
    double shooterMax = -1, receiverMax = -1, receiverMin = -1, threshold = -1;  // model units squared
    float colorBleed = 1;
    int daylightMode = 1;
    uint32_t seed = 0;
  };
  // Answers false while the work is to stop (a pause).
  using StopCheck = std::function<bool()>;

  struct Vertex {
    Vec3 p, n;            // metres
    Vec3 total, direct;   // lux
    bool receives = true;
  };
  struct Element {
    int v[3];
    float uv[3][2];
    int child[2] = {-1, -1};
    int patch = -1;
    int triangle = -1;  // the source triangle (index into m_triangles)
    float area = 0;     // square metres
    Vec3 unshot;        // lumens
  };
  struct Patch {
    int root = -1;      // its element
    Vec3 centre, normal;
    float area = 0;
    Vec3 unshot;
  };
  struct Surface {
    const COx3Mesh* mesh = nullptr;
    Vec3 reflectance, emission;  // emission in lm/m2
    bool receives = true;
  };
  struct SourceTriangle {
    int surface = -1;
    int index = 0;  // in its mesh
    int root = -1;
  };

  // Takes the scene (built, model units) and makes the patches; false when
  // memory runs out or there is nothing to solve (NothingToSolve).
  bool Build(std::unique_ptr<Scene> scene, const Params& params, const std::function<void(float)>& progress);
  // The last Build found no surface to make patches of.
  bool NothingToSolve() const { return m_nothingToSolve; }
  // One step: the lights at first, then the patch with the most unshot
  // light. Answers 1 done, 0 stopped (nothing changed), -2 out of memory.
  int Step(const StopCheck& stop);
  int Steps() const { return m_steps; }
  float Residual() const { return m_residual; }
  bool Finished() const { return m_finished; }
  _OX3_RAD_STATS Stats() const;
  std::shared_ptr<const RadiositySolution> Publish() const;
  // The element triangles, their corners' light (exitance) in lm/m2.
  void ForEachLeaf(const std::function<void(const Vertex* corners[3], const Vec3 exitance[3])>& f) const;
  float DisplayExposure() const;

  // For the solution files.
  std::vector<Vertex> vertices;
  std::vector<Element> elements;
  std::vector<Patch> patches;
  std::vector<Surface> surfaces;
  std::vector<SourceTriangle> triangles;
  int initialReceivers = 0, addedReceivers = 0;
  double metres = 1;
  float initialEnergy = 0;
  bool lightsShot = false;
  void Restore(int steps, float residual, bool finished) {
    m_steps = steps;
    m_residual = residual;
    m_finished = finished;
  }
  // The scene for visibility of a solution read from a file: taken now,
  // built by BuildPendingScene on the worker before the next step.
  void SetSceneToBuild(std::unique_ptr<Scene> scene) { m_pending = std::move(scene); }
  bool NeedsScene() const { return !m_tracer; }
  bool HasPendingScene() const { return m_pending != nullptr; }
  bool BuildPendingScene();
  // The parameters of a calculation that goes on.
  void SetParams(const Params& params);
  const std::map<std::pair<int, int>, int>& Midpoints() const { return m_midpoints; }
  void RestoreMidpoints(std::map<std::pair<int, int>, int> midpoints) { m_midpoints = std::move(midpoints); }

 private:
  void SetScene(std::unique_ptr<Scene> scene);
  bool SplitTo(int element, double maxArea, bool patches, std::map<std::pair<int, int>, int>& midpoints);
  int Midpoint(int a, int b, std::map<std::pair<int, int>, int>& midpoints);
  Vec3 PointModel(const Vertex& v) const;
  // The largest model coordinate of the elements a vertex lies on, for the
  // offset its rays start with (SurfaceOffset); UpdateReach brings the
  // table up to the vertices after a file or a step added some.
  float Reach(int vertex) const;
  void UpdateReach();
  Vec3 LightAt(const Vertex& v, int index);
  Vec3 ShotAt(const Vertex& v, int index, const Patch& s, const Vec3& exitance);
  bool Refine(std::vector<Vec3>& delta, const std::function<Vec3(const Vertex&, int)>& exact);
  void Commit(const std::vector<Vec3>& delta, bool direct);
  void Leaves(int element, std::vector<int>& out) const;

  std::unique_ptr<Scene> m_scene, m_pending;
  std::unique_ptr<RenderStats> m_stats;
  std::unique_ptr<Tracer> m_tracer;
  Params m_params;
  double m_minArea = 0;  // square metres
  int m_steps = 0;
  float m_residual = 1;
  bool m_finished = false;
  bool m_nothingToSolve = false;
  bool m_sky = false;
  std::map<std::pair<int, int>, int> m_midpoints;
  std::vector<float> m_reach;  // per vertex, model units
};

}  // namespace ox3
