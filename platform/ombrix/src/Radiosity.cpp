// Progressive refinement radiosity over the patches of a scene snapshot.
// Light is gathered at element vertices (so neighbouring elements share
// it and a render can interpolate), with form factors from a shooting
// patch's centre treated as a disc of its area, and visibility by the ray
// tracer's Embree scene.
#include "Radiosity.h"

#include "Allocation.h"
#include "ombrix/Ox3Light.h"
#include "ombrix/Ox3Mesh.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace ox3 {

namespace {

// The three weights add up to 1, so a grey (g, g, g) has luminance g. Build relies on that when it
// fades a reflectance towards grey without changing its brightness.
float Lum(const Vec3& c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }

// Barycentric weights of (u, v) in the triangle of corners uv.
void Weights(const float uv[3][2], float u, float v, float w[3]) {
  // Solves p = corner0 + w1 * a + w2 * b by Cramer's rule, with w0 as the remainder. A point
  // outside the triangle gets at least one negative weight, which SolutionAt uses to tell two
  // children apart.
  const float x0 = uv[0][0], y0 = uv[0][1];
  const float ax = uv[1][0] - x0, ay = uv[1][1] - y0, bx = uv[2][0] - x0, by = uv[2][1] - y0;
  const float det = ax * by - ay * bx;
  // det is twice the triangle's signed uv area. A collapsed triangle would divide by about zero,
  // so its first corner takes the whole weight.
  if (std::fabs(det) < 1e-20f) {
    w[0] = 1;
    w[1] = w[2] = 0;
    return;
  }
  const float px = u - x0, py = v - y0;
  w[1] = (px * by - py * bx) / det;
  w[2] = (ax * py - ay * px) / det;
  w[0] = 1 - w[1] - w[2];
}

// Caps that keep a careless parameter from asking for more elements than
// memory holds.
constexpr double kMaxPatches = 200000;
// Used like kMaxPatches as a divisor that raises the area limit, not as a hard count. Halving
// stops at or below the limit, so pieces can be down to half of it and their number up to about
// twice the quotient.
constexpr double kMaxElements = 1500000;
// Bounds the work Refine adds to one step. Elements it does not reach are looked at again in later
// steps, against the light of those steps.
constexpr int kMaxSplitsPerStep = 20000;
// The level to which DisplayExposure brings the scene's average exitance.
constexpr float kKey = 0.4f;

}  // namespace

bool RadiositySolution::Irradiance(const double*, const double*, float*) const { return false; }

// Finds the leaf element under a point of a mesh triangle by walking down from the triangle's
// root, then interpolates the light of the leaf's three vertices. Returns false, with the outputs
// untouched, for an unknown mesh, an index out of range or a triangle that got no root, such as
// one without area.
bool RadiositySolution::SolutionAt(const COx3Mesh* mesh, int triangle, float u, float v, float totalOut[3],
                                   float directOut[3]) const {
  const auto it = roots.find(mesh);
  if (it == roots.end() || triangle < 0 || std::size_t(triangle) >= it->second.size()) return false;
  int node = it->second[std::size_t(triangle)];
  if (node < 0) return false;
  float w[3];
  // The limit on levels ends the walk even if the child links were to form a loop.
  for (int guard = 0; guard < 64; ++guard) {
    const Node& n = nodes[std::size_t(node)];
    if (n.child[0] < 0) break;
    float wa[3], wb[3];
    Weights(nodes[std::size_t(n.child[0])].uv, u, v, wa);
    Weights(nodes[std::size_t(n.child[1])].uv, u, v, wb);
    // Takes the child the point lies deepest in, or least outside of, so a point that rounding
    // puts just beyond both halves still finds a leaf. With the edge (0,0)-(1,0) split at (0.5,0),
    // the point (0.2,0.1) has smallest weights 0.1 and -0.5, so the first child wins.
    node = std::min({wa[0], wa[1], wa[2]}) >= std::min({wb[0], wb[1], wb[2]}) ? n.child[0] : n.child[1];
  }
  const Node& leaf = nodes[std::size_t(node)];
  Weights(leaf.uv, u, v, w);
  float sum = 0;
  // Negative weights are cut to zero and the rest divided by their sum, so a point slightly
  // outside gets a blend of the corners and no extrapolated, possibly negative light: (1.1, -0.1,
  // 0) becomes (1, 0, 0).
  for (float& x : w) sum += (x = std::max(0.0f, x));
  if (!(sum > 0)) w[0] = sum = 1;
  for (int c = 0; c < 3; ++c) {
    totalOut[c] = directOut[c] = 0;
    for (int k = 0; k < 3; ++k) {
      const std::size_t i = std::size_t(leaf.v[k]) * 3 + std::size_t(c);
      totalOut[c] += total[i] * w[k] / sum;
      directOut[c] += direct[i] * w[k] / sum;
    }
  }
  return true;
}

// Solver vertices are in metres while the tracer's scene is in model units. Positions handed to
// the tracer have to pass through this division.
Vec3 RadiositySolver::PointModel(const Vertex& v) const { return v.p / float(metres); }

// Gives each vertex the largest coordinate magnitude, in model units, among the corners of the
// elements that use it. The ray offsets are derived from it, since float rounding grows with
// distance from the origin. Equal sizes mean the table is current, because Midpoint extends it
// along with the vertices.
void RadiositySolver::UpdateReach() {
  if (m_reach.size() == vertices.size()) return;
  m_reach.assign(vertices.size(), 0.0f);
  for (const Element& e : elements) {
    float most = 0;
    for (int k = 0; k < 3; ++k) most = std::max(most, MaxAbs(PointModel(vertices[std::size_t(e.v[k])])));
    for (int k = 0; k < 3; ++k) m_reach[std::size_t(e.v[k])] = std::max(m_reach[std::size_t(e.v[k])], most);
  }
}

// Falls back on the vertex's own position while the table does not cover it yet.
float RadiositySolver::Reach(int index) const {
  const std::size_t i = std::size_t(index);
  const float own = MaxAbs(PointModel(vertices[i]));
  return i < m_reach.size() ? std::max(m_reach[i], own) : own;
}

// Takes over a scene that has already been built. The scene and the statistics are stored first
// because the tracer is constructed from both.
void RadiositySolver::SetScene(std::unique_ptr<Scene> scene) {
  m_scene = std::move(scene);
  m_stats = std::make_unique<RenderStats>();
  m_tracer = std::make_unique<Tracer>(*m_scene, *m_stats);
  const SceneEnvironment& e = m_scene->environment;
  m_sky = e.sunOn && m_params.daylightMode != 2;
}

// Swaps in a waiting scene while elements, patches and gathered light stay as they are. Returns
// false when none is waiting or it cannot be built; a failed one is dropped, so the next call does
// not try it again.
bool RadiositySolver::BuildPendingScene() {
  if (!m_pending) return false;
  try {
    for (SceneMesh& m : m_pending->meshes)
      if (m.source && m.source->RaytraceOnly()) m.radiosityShadows = false;
    if (!TakeAllocation() || !m_pending->Build()) {
      m_pending.reset();
      return false;
    }
    SetScene(std::move(m_pending));
    return true;
  } catch (const std::bad_alloc&) {
    CountFailedAllocation();
    m_pending.reset();
    return false;
  }
}

// Changes the parameters of a solution under way. Existing elements keep their sizes; the new
// values act on later calls of Refine and LightAt.
void RadiositySolver::SetParams(const Params& params) {
  m_params = params;
  const double m2 = metres * metres;
  if (params.receiverMin > 0) {
    m_minArea = params.receiverMin * m2;
  } else if (!(m_minArea > 0)) {
    // With no minimum given and none in force, a quarter of the smallest leaf is used, which
    // leaves that leaf two more halvings: from 4 square metres the limit is 1, so it can go to 2
    // and then to 1.
    double smallest = 1e30;
    for (const Element& e : elements)
      if (e.child[0] < 0 && e.area > 0) smallest = std::min(smallest, double(e.area));
    m_minArea = smallest < 1e30 ? smallest / 4 : 0;
  }
  if (m_tracer) m_sky = m_scene->environment.sunOn && m_params.daylightMode != 2;
}

// Returns the vertex halfway along edge a-b, creating it on first request. Two elements sharing
// the edge get the same vertex whichever is split first, which keeps the light continuous across
// them.
int RadiositySolver::Midpoint(int a, int b, std::map<std::pair<int, int>, int>& midpoints) {
  const auto key = std::make_pair(std::min(a, b), std::max(a, b));
  const auto it = midpoints.find(key);
  if (it != midpoints.end()) return it->second;
  // Growing may move the array, so the references to both ends are taken after it.
  if (!TryGrowFor(vertices, 1)) throw std::bad_alloc();
  const Vertex& va = vertices[std::size_t(a)];
  const Vertex& vb = vertices[std::size_t(b)];
  Vertex m;
  m.p = (va.p + vb.p) * 0.5f;
  m.n = va.n;
  // Light gathered in earlier steps is interpolated, as those steps are not shot again. The
  // current step's light is added by Commit.
  m.total = (va.total + vb.total) * 0.5f;
  m.direct = (va.direct + vb.direct) * 0.5f;
  // An edge with an end that takes no light gets a midpoint that takes none either.
  m.receives = va.receives && vb.receives;
  vertices.push_back(m);
  const int id = int(vertices.size()) - 1;
  midpoints.emplace(key, id);
  // On the edge between the two: as far out as the farther.
  if (m_reach.size() + 1 == vertices.size())
    m_reach.push_back(std::max(m_reach[std::size_t(a)], m_reach[std::size_t(b)]));
  return id;
}

// Splits an element in two across its longest edge; the children take
// half of its unshot light each.
static void SplitElement(RadiositySolver& s, int e, int m, int i) {
  using Element = RadiositySolver::Element;
  // A copy, because appending the children can move the element array. The children also inherit
  // the parent's patch and triangle through it.
  const Element parent = s.elements[std::size_t(e)];
  const int j = (i + 1) % 3, k = (i + 2) % 3;
  float uvm[2] = {(parent.uv[i][0] + parent.uv[j][0]) * 0.5f, (parent.uv[i][1] + parent.uv[j][1]) * 0.5f};
  Element a = parent, b = parent;
  a.child[0] = a.child[1] = b.child[0] = b.child[1] = -1;
  // a: (i, m, k), b: (m, j, k), both keeping the parent's winding.
  a.v[0] = parent.v[i], a.v[1] = m, a.v[2] = parent.v[k];
  b.v[0] = m, b.v[1] = parent.v[j], b.v[2] = parent.v[k];
  const float* src[3][2] = {};
  (void)src;
  a.uv[0][0] = parent.uv[i][0], a.uv[0][1] = parent.uv[i][1];
  a.uv[1][0] = uvm[0], a.uv[1][1] = uvm[1];
  a.uv[2][0] = parent.uv[k][0], a.uv[2][1] = parent.uv[k][1];
  b.uv[0][0] = uvm[0], b.uv[0][1] = uvm[1];
  b.uv[1][0] = parent.uv[j][0], b.uv[1][1] = parent.uv[j][1];
  b.uv[2][0] = parent.uv[k][0], b.uv[2][1] = parent.uv[k][1];
  // The cut runs from the middle of an edge to the opposite corner, so both halves have the same
  // area.
  a.area = b.area = parent.area * 0.5f;
  a.unshot = b.unshot = parent.unshot * 0.5f;
  if (!TryGrowFor(s.elements, 2)) throw std::bad_alloc();
  s.elements.push_back(a);
  s.elements.push_back(b);
  // Looked up again by index after the array has grown. The parent's own unshot light is cleared
  // since the children now hold it; the patch's sum therefore stays right without an update.
  Element& p = s.elements[std::size_t(e)];
  p.child[0] = int(s.elements.size()) - 2;
  p.child[1] = int(s.elements.size()) - 1;
  p.unshot = Vec3();
}

// Returns the index i of the edge from corner i to corner (i + 1) % 3, the first one on a tie.
// Squared lengths are enough to compare. Cutting the longest edge keeps repeated halving from
// producing ever thinner slivers.
static int LongestEdge(const RadiositySolver& s, const RadiositySolver::Element& e) {
  int best = 0;
  float longest = -1;
  for (int i = 0; i < 3; ++i) {
    const Vec3 d = s.vertices[std::size_t(e.v[(i + 1) % 3])].p - s.vertices[std::size_t(e.v[i])].p;
    const float l = Dot(d, d);
    if (l > longest) longest = l, best = i;
  }
  return best;
}

// Halves an element until each piece is at most maxArea: an area of 1 with a limit of 0.3 goes to
// 0.5 and then 0.25, giving four pieces. With makePatches, each final piece becomes the root of a
// shooting patch. Returns false when the patch list cannot grow; other arrays that cannot grow
// throw std::bad_alloc.
bool RadiositySolver::SplitTo(int element, double maxArea, bool makePatches,
                              std::map<std::pair<int, int>, int>& midpoints) {
  std::vector<int> stack{element};
  while (!stack.empty()) {
    const int e = stack.back();
    stack.pop_back();
    if (elements[std::size_t(e)].area <= maxArea) {
      if (makePatches) {
        Element& el = elements[std::size_t(e)];
        Patch p;
        p.root = e;
        const Vertex* c[3] = {&vertices[std::size_t(el.v[0])], &vertices[std::size_t(el.v[1])],
                              &vertices[std::size_t(el.v[2])]};
        p.centre = (c[0]->p + c[1]->p + c[2]->p) / 3.0f;
        p.normal = Normalize(Cross(c[1]->p - c[0]->p, c[2]->p - c[0]->p));
        // A sliver whose cross product vanishes has no direction of its own, so it borrows its
        // first vertex's normal.
        if (Length(p.normal) == 0) p.normal = c[0]->n;
        p.area = el.area;
        if (!TryGrowFor(patches, 1)) return false;
        patches.push_back(p);
        elements[std::size_t(e)].patch = int(patches.size()) - 1;
      }
      continue;
    }
    const int i = LongestEdge(*this, elements[std::size_t(e)]);
    const Element& el = elements[std::size_t(e)];
    // The element's corners are read here, before SplitElement grows the array and makes the
    // reference el invalid.
    const int m = Midpoint(el.v[i], el.v[(i + 1) % 3], midpoints);
    SplitElement(*this, e, m, i);
    stack.push_back(elements[std::size_t(e)].child[0]);
    stack.push_back(elements[std::size_t(e)].child[1]);
  }
  return true;
}

// Appends the undivided elements below the given one, or the element itself if it is undivided.
// The second child is pushed first so that the first child's leaves come out first.
void RadiositySolver::Leaves(int element, std::vector<int>& out) const {
  std::vector<int> stack{element};
  while (!stack.empty()) {
    const int e = stack.back();
    stack.pop_back();
    const Element& el = elements[std::size_t(e)];
    if (el.child[0] < 0) {
      out.push_back(e);
    } else {
      stack.push_back(el.child[1]);
      stack.push_back(el.child[0]);
    }
  }
}

bool RadiositySolver::Build(std::unique_ptr<Scene> scene, const Params& params,
                            const std::function<void(float)>& progress) {
  try {
    m_params = params;
    // Metres per model unit. Lengths scale by it, areas by its square, which is why the area
    // parameters below are multiplied by m2.
    metres = scene->options.metres > 0 ? scene->options.metres : 1.0;
    // Raytrace-only meshes take no part: they block no solution light.
    for (SceneMesh& m : scene->meshes)
      if (m.source && m.source->RaytraceOnly()) m.radiosityShadows = false;
    if (!TakeAllocation() || !scene->Build()) return false;
    SetScene(std::move(scene));
    const Scene& sc = *m_scene;
    const float m2 = float(metres * metres);

    // The scene's size sets what the parameters leave open.
    Vec3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    double totalArea = 0;
    for (const SceneMesh& m : sc.meshes)
      for (std::size_t i = 0; i + 2 < m.positions.size(); i += 3) {
        const Vec3 p = Vec3(m.positions[i], m.positions[i + 1], m.positions[i + 2]) * float(metres);
        lo = Vec3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
      }
    // A scene without vertices leaves lo above hi; the diagonal is then 1 so the defaults remain
    // finite.
    const double diagonal = hi.x >= lo.x ? Length(hi - lo) : 1.0;
    // An open area parameter becomes a square whose side is a share of the diagonal. At 10 m, the
    // shares 0.1, 0.05 and 0.01 give 1, 0.25 and 0.01 square metres.
    auto pick = [&](double given, double share) {
      return given > 0 ? given * m2 : (diagonal * share) * (diagonal * share);
    };
    const double shooterDefault = pick(params.shooterMax, 0.1);
    // Receivers are cut out of patches, so their limit must not exceed the patches'; the
    // refinement minimum must likewise not exceed the receivers'.
    const double receiverDefault = std::min(pick(params.receiverMax, 0.05), shooterDefault);
    const double minDefault = std::min(pick(params.receiverMin, 0.01), receiverDefault);
    const double threshold = params.threshold >= 0 ? params.threshold : 0.5;
    m_minArea = minDefault;
    (void)threshold;

    std::size_t meshIndex = 0;
    const std::size_t meshCount = sc.meshes.size();
    for (const SceneMesh& m : sc.meshes) {
      progress(float(meshIndex++) / float(std::max<std::size_t>(meshCount, 1)));
      if (!m.source || m.source->RaytraceOnly()) continue;
      Surface surface;
      surface.mesh = m.source;
      const SceneMaterial& mat = m.material;
      // Diffuse reflection gets what mirror reflection and transparency leave over: 0.2 and 0.5
      // leave 0.8 * 0.5 = 0.4 of the diffuse colour.
      Vec3 rho = mat.diffuse * ((1 - mat.specularReflection) * (1 - mat.transparency));
      const float grey = Lum(rho);
      const float bleed = std::clamp(params.colorBleed, 0.0f, 1.0f);
      // Bleed 0 makes the reflected light grey and 1 keeps its full colour, at the same luminance.
      rho = Vec3(grey, grey, grey) + (rho - Vec3(grey, grey, grey)) * bleed;
      // Staying below 1 makes every bounce lose some light, so the unshot energy dies away.
      rho = Vec3(std::clamp(rho.x, 0.0f, 0.99f), std::clamp(rho.y, 0.0f, 0.99f), std::clamp(rho.z, 0.0f, 0.99f));
      // Such a surface reflects nothing back into the scene, though its vertices can still gather
      // light and its own emission is kept.
      if (m.source->NonEmitting()) rho = Vec3();
      surface.reflectance = rho;
      surface.emission = (m.emission + mat.diffuse * mat.selfLuminance) * sc.options.emissionScale;
      surface.receives = m.source->NonReceiving() == 0;
      if (!TryGrowFor(surfaces, 1)) return false;
      surfaces.push_back(surface);
      const int surfaceIndex = int(surfaces.size()) - 1;

      // The entity's own parameters win.
      double own[4] = {-1, -1, -1, -1};
      // Values that are not positive count as not given and leave the scene's defaults in place.
      m.source->RadiosityMeshParams(&own[0], &own[1], &own[2], &own[3]);
      double shooter = own[0] > 0 ? own[0] * m2 : shooterDefault;
      double receiver = std::min(own[1] > 0 ? own[1] * m2 : receiverDefault, shooter);

      // Vertices shared by triangles of (nearly) one plane.
      std::map<unsigned, std::vector<int>> shared;
      // The table is a member so that Refine later finds the midpoints made here. A fresh table
      // would give an edge a second vertex at the same place.
      std::map<std::pair<int, int>, int>& midpoints = m_midpoints;
      const std::size_t nt = m.triangles.size() / 3;
      double meshArea = 0;
      for (std::size_t t = 0; t < nt; ++t) {
        const unsigned* tri = &m.triangles[t * 3];
        Vec3 p[3];
        for (int k = 0; k < 3; ++k)
          p[k] = Vec3(m.positions[tri[k] * 3], m.positions[tri[k] * 3 + 1], m.positions[tri[k] * 3 + 2]) *
                 float(metres);
        meshArea += 0.5 * Length(Cross(p[1] - p[0], p[2] - p[0]));
      }
      totalArea += meshArea;
      // Keep the counts within memory.
      shooter = std::max(shooter, meshArea / kMaxPatches);
      receiver = std::max(receiver, totalArea / kMaxElements);
      for (std::size_t t = 0; t < nt; ++t) {
        const unsigned* tri = &m.triangles[t * 3];
        Vec3 p[3];
        for (int k = 0; k < 3; ++k)
          p[k] = Vec3(m.positions[tri[k] * 3], m.positions[tri[k] * 3 + 1], m.positions[tri[k] * 3 + 2]) *
                 float(metres);
        const Vec3 cross = Cross(p[1] - p[0], p[2] - p[0]);
        const float area = 0.5f * Length(cross);
        // A triangle without area gets no element. Its index t is skipped, not reused, so Publish
        // leaves its root at -1.
        if (!(area > 0)) continue;
        const Vec3 n = Normalize(cross);
        Element root;
        for (int k = 0; k < 3; ++k) {
          // One mesh vertex can have several solver vertices, one for each group of directions
          // within about 20 degrees (cosine 0.94) of the triangle that created it. An indexed
          // cube's corner thus gets three, which keeps light from smearing round the edges.
          auto& list = shared[tri[k]];
          int id = -1;
          for (int candidate : list)
            if (Dot(vertices[std::size_t(candidate)].n, n) > 0.94f) id = candidate;
          if (id < 0) {
            Vertex v;
            v.p = p[k];
            v.n = n;
            v.receives = surface.receives;
            if (!TryGrowFor(vertices, 1)) return false;
            vertices.push_back(v);
            id = int(vertices.size()) - 1;
            list.push_back(id);
          }
          root.v[k] = id;
        }
        // These corners make u the weight of the second vertex and v that of the third, the
        // coordinates SolutionAt is asked with.
        const float uv[3][2] = {{0, 0}, {1, 0}, {0, 1}};
        for (int k = 0; k < 3; ++k) root.uv[k][0] = uv[k][0], root.uv[k][1] = uv[k][1];
        root.area = area;
        root.triangle = int(triangles.size());
        if (!TryGrowFor(elements, 1) || !TryGrowFor(triangles, 1)) return false;
        elements.push_back(root);
        triangles.push_back({surfaceIndex, int(t), int(elements.size()) - 1});
        const std::size_t firstPatch = patches.size();
        // Two passes: the triangle is first cut into patches that shoot, then each patch into
        // elements that receive. The second pass creates no patches, so the loop's end stays
        // fixed.
        if (!SplitTo(int(elements.size()) - 1, shooter, true, midpoints)) return false;
        for (std::size_t pi = firstPatch; pi < patches.size(); ++pi)
          if (!SplitTo(patches[pi].root, receiver, false, midpoints)) return false;
      }
    }
    // Every element knows its patch and triangle; self-luminous surfaces
    // start with their light unshot.
    for (std::size_t pi = 0; pi < patches.size(); ++pi) {
      std::vector<int> leaves;
      Leaves(patches[pi].root, leaves);
      std::vector<int> all{patches[pi].root};
      // The list grows while it is walked, which visits the whole subtree by index.
      for (std::size_t k = 0; k < all.size(); ++k) {
        Element& el = elements[std::size_t(all[k])];
        el.patch = int(pi);
        if (el.child[0] >= 0) all.push_back(el.child[0]), all.push_back(el.child[1]);
      }
      const Surface& sf = surfaces[std::size_t(triangles[std::size_t(elements[std::size_t(patches[pi].root)].triangle)].surface)];
      for (int e : leaves) {
        Element& el = elements[std::size_t(e)];
        // Unshot light is stored as power, exitance times area. A patch holds the sum over its
        // leaves, and Step divides by the patch's area to get exitance back.
        el.unshot = sf.emission * el.area;
        patches[pi].unshot += el.unshot;
      }
    }
    for (const Element& el : elements)
      if (el.child[0] < 0) ++initialReceivers;
    progress(1.0f);
    m_nothingToSolve = patches.empty();
    return !m_nothingToSolve;
  } catch (const std::bad_alloc&) {
    CountFailedAllocation();
    return false;
  }
}

// Light arriving at a vertex straight from the scene's lights, and from the sky when m_sky is set.
// The last argument depends on the vertex index and the seed alone, so a repeated call passes the
// same value, while neighbouring vertices get widely different ones.
Vec3 RadiositySolver::LightAt(const Vertex& v, int index) {
  return m_tracer->RadiosityIrradiance(PointModel(v), v.n, Reach(index), m_sky,
                                       uint32_t(index) * 2654435761u + m_params.seed);
}

// Irradiance at a vertex from one patch: the patch's exitance times its form factor, or zero when
// the centre is hidden or either side faces away.
Vec3 RadiositySolver::ShotAt(const Vertex& v, int index, const Patch& s, const Vec3& exitance) {
  // The point is taken a little off its surface and in front of the
  // patch's plane: a vertex on the edge where its face meets the patch's
  // sees the patch edge-on, but everything beside it sees the patch as the
  // limit towards the edge does.
  const Vec3 x = v.p + (v.n + s.normal) * (1e-3f * std::sqrt(s.area));
  const Vec3 r = s.centre - x;
  const float d2 = Dot(r, r);
  if (!(d2 > 0)) return {};
  const Vec3 dir = r / std::sqrt(d2);
  const float cv = Dot(v.n, dir), cs = -Dot(s.normal, dir);
  if (cv <= 0 || cs <= 0) return {};
  // The exact form factor of the patch's triangle (Lambert's contour
  // integral), clipped to the part above the point's horizon.
  const Element& root = elements[std::size_t(s.root)];
  // Cutting a triangle at the horizon plane leaves at most four corners.
  Vec3 poly[4];
  int count = 0;
  for (int k = 0; k < 3; ++k) {
    const Vec3 a = vertices[std::size_t(root.v[k])].p - x;
    const Vec3 b = vertices[std::size_t(root.v[(k + 1) % 3])].p - x;
    const float ha = Dot(a, v.n), hb = Dot(b, v.n);
    if (ha >= 0) poly[count++] = a;
    // The edge crosses the horizon where its height reaches zero: heights 1 and -3 put the new
    // corner a quarter of the way along.
    if ((ha >= 0) != (hb >= 0) && count < 4) poly[count++] = a + (b - a) * (ha / (ha - hb));
  }
  float f = 0;
  for (int k = 0; k < count; ++k) {
    const Vec3 a = Normalize(poly[k]), b = Normalize(poly[(k + 1) % count]);
    const Vec3 g = Cross(a, b);
    const float len = Length(g);
    // Each edge adds the angle it spans as seen from the point, weighted by how far its plane's
    // normal leans along the vertex normal. Edges seen end-on have no usable plane and are
    // skipped.
    if (len > 1e-9f) f += std::atan2(len, Dot(a, b)) * Dot(v.n, g / len);
  }
  // The sign depends on the patch's winding, so it is dropped; the facing tests above have already
  // decided whether light arrives.
  f = std::fabs(f) / (2 * kPi);
  // Each end off its surface by the offset where it lies.
  float patchReach = 0;
  for (int k = 0; k < 3; ++k) patchReach = std::max(patchReach, Reach(root.v[k]));
  const float fromEps = 4 * SurfaceOffset(Reach(index)), toEps = 4 * SurfaceOffset(patchReach);
  // Both ends off both surfaces: a ray from a vertex on an edge to a patch
  // of the neighbouring face would otherwise graze that face.
  // (surfaces facing each other need only their own offsets).
  const bool facing = Dot(v.n, s.normal) < -0.5f;
  const Vec3 from = v.n * fromEps + (facing ? Vec3() : s.normal * fromEps);
  const Vec3 to = s.normal * toEps + (facing ? Vec3() : v.n * toEps);
  // One ray to the centre decides for the whole patch. The offsets are in model units, so both
  // points are converted before they are added.
  if (!m_tracer->RadiosityVisible(PointModel(v) + from, s.centre / float(metres) + to)) return {};
  return exitance * f;
}

// Splits leaves across which this step's light changes sharply. delta holds that light per vertex
// and is extended for each new vertex, so it still matches the vertex array when Commit reads it.
bool RadiositySolver::Refine(std::vector<Vec3>& delta, const std::function<Vec3(const Vertex&, int)>& exact) {
  const double threshold = m_params.threshold >= 0 ? m_params.threshold : 0.5;
  double mean = 0;
  for (const Vec3& d : delta) mean += Lum(d);
  mean /= double(std::max<std::size_t>(delta.size(), 1));
  // Leaves whose brightest corner is at or below 5 % of the mean are left alone, as their contrast
  // would hardly show.
  const float floorLum = float(mean * 0.05);
  int splits = 0;
  // Children are appended to the same array, so this loop reaches them too and can split them
  // again within the step.
  for (std::size_t e = 0; e < elements.size() && splits < kMaxSplitsPerStep; ++e) {
    const Element& el = elements[e];
    if (el.child[0] >= 0 || el.area * 0.5 < m_minArea) continue;
    if (!surfaces[std::size_t(triangles[std::size_t(el.triangle)].surface)].receives) continue;
    float hi = 0, lo = 1e30f;
    for (int k = 0; k < 3; ++k) {
      const float l = Lum(delta[std::size_t(el.v[k])]);
      hi = std::max(hi, l);
      lo = std::min(lo, l);
    }
    // The contrast is relative to the brightest corner: at threshold 0.5, corners of 10 and 4
    // differ by 6, more than 5, and split; 10 and 6 do not.
    if (!(hi > floorLum) || !(hi - lo > threshold * hi)) continue;
    const int i = LongestEdge(*this, el);
    const int m = Midpoint(el.v[i], el.v[(i + 1) % 3], m_midpoints);
    // Does nothing when Midpoint returned a vertex that a neighbour's split had already created.
    while (delta.size() < vertices.size()) {
      const std::size_t id = delta.size();
      // A new vertex: what earlier steps brought, interpolated (done by
      // Midpoint), and this step's light exactly.
      if (!TryGrowFor(delta, 1)) throw std::bad_alloc();
      delta.push_back(vertices[id].receives ? exact(vertices[id], int(id)) : Vec3());
    }
    SplitElement(*this, int(e), m, i);
    // One leaf becomes two, a net gain of one.
    ++addedReceivers;
    ++splits;
  }
  return true;
}

// Adds a step's light to the vertices and turns what the leaves reflect into light still to be
// shot. direct marks light straight from the sources, which is also kept separately.
void RadiositySolver::Commit(const std::vector<Vec3>& delta, bool direct) {
  for (std::size_t v = 0; v < vertices.size(); ++v) {
    vertices[v].total += delta[v];
    if (direct) vertices[v].direct += delta[v];
  }
  for (Element& el : elements) {
    if (el.child[0] >= 0) continue;
    const Surface& sf = surfaces[std::size_t(triangles[std::size_t(el.triangle)].surface)];
    if (!sf.receives) continue;
    const Vec3 e = (delta[std::size_t(el.v[0])] + delta[std::size_t(el.v[1])] + delta[std::size_t(el.v[2])]) / 3.0f;
    // Reflected power: reflectance 0.5, corners of 3, 6 and 9 (mean 6) and an area of 2 give 6.
    // Leaf and patch receive the same amount, which keeps the patch equal to the sum of its
    // leaves.
    const Vec3 add = sf.reflectance * e * el.area;
    el.unshot += add;
    patches[std::size_t(el.patch)].unshot += add;
  }
}

// Performs one step: the first gathers the light sources, each later one shoots the patch with the
// most unshot light. Returns 1 when done, 0 when stopped and -2 when memory runs out.
int RadiositySolver::Step(const StopCheck& stop) {
  try {
    if (!TakeAllocation()) {
      CountFailedAllocation();
      return -2;
    }
    UpdateReach();
    std::vector<Vec3> delta(vertices.size());
    if (!lightsShot) {
      for (std::size_t v = 0; v < vertices.size(); ++v) {
        // Asked every 64 vertices. So far the step has written to the local delta alone, so
        // stopping discards it and the next call starts the same step again.
        if ((v & 63) == 0 && stop()) return 0;
        if (vertices[v].receives) delta[v] = LightAt(vertices[v], int(v));
      }
      Refine(delta, [this](const Vertex& v, int i) { return LightAt(v, i); });
      Commit(delta, true);
      lightsShot = true;
      initialEnergy = 0;
      // The energy that residuals are measured against: the surfaces' own emission plus the first
      // reflection of the light sources.
      for (const Patch& p : patches) initialEnergy += Lum(p.unshot);
    } else {
      int best = -1;
      float most = 0;
      for (std::size_t p = 0; p < patches.size(); ++p) {
        const float l = Lum(patches[p].unshot);
        if (l > most) most = l, best = int(p);
      }
      if (best >= 0) {
        // A copy, so the exitance used for new vertices in Refine is the one the whole step
        // started with.
        const Patch shooter = patches[std::size_t(best)];
        const Vec3 exitance = shooter.unshot / shooter.area;
        for (std::size_t v = 0; v < vertices.size(); ++v) {
          if ((v & 63) == 0 && stop()) return 0;
          if (vertices[v].receives) delta[v] = ShotAt(vertices[v], int(v), shooter, exitance);
        }
        Refine(delta,
               [this, shooter, exitance](const Vertex& v, int i) { return ShotAt(v, i, shooter, exitance); });
        // Collected after Refine, which may have split this patch's own elements. The light is
        // cleared before Commit so that anything Commit reflects onto the patch remains to be
        // shot.
        std::vector<int> leaves;
        Leaves(shooter.root, leaves);
        for (int e : leaves) elements[std::size_t(e)].unshot = Vec3();
        patches[std::size_t(best)].unshot = Vec3();
        Commit(delta, false);
      }
    }
    ++m_steps;
    float unshot = 0;
    for (const Patch& p : patches) unshot += Lum(p.unshot);
    // The share of the initial energy still unshot; a scene with no light at all counts as 0.
    m_residual = initialEnergy > 0 ? std::clamp(unshot / initialEnergy, 0.0f, 1.0f) : 0.0f;
    m_finished = !(unshot > 0);  // nothing left to shoot
    return 1;
  } catch (const std::bad_alloc&) {
    CountFailedAllocation();
    return -2;
  }
}

_OX3_RAD_STATS RadiositySolver::Stats() const {
  _OX3_RAD_STATS s{};
  s.inputFaces = int(triangles.size());
  s.shooters = int(patches.size());
  s.initialReceivers = initialReceivers;
  s.addedReceivers = addedReceivers;
  s.steps = m_steps;
  s.residual = m_residual;
  return s;
}

// Copies the current state into a separate result, so the solver can go on refining while readers
// use it. Nodes keep the elements' order, which lets child and root indices carry over unchanged.
std::shared_ptr<const RadiositySolution> RadiositySolver::Publish() const {
  auto out = std::make_shared<RadiositySolution>();
  out->nodes.resize(elements.size());
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const Element& e = elements[i];
    RadiositySolution::Node& n = out->nodes[i];
    for (int k = 0; k < 3; ++k) {
      n.v[k] = e.v[k];
      n.uv[k][0] = e.uv[k][0];
      n.uv[k][1] = e.uv[k][1];
    }
    n.child[0] = e.child[0];
    n.child[1] = e.child[1];
  }
  for (const SourceTriangle& t : triangles) {
    std::vector<int>& roots = out->roots[surfaces[std::size_t(t.surface)].mesh];
    // Grows to the highest triangle index met, with -1 in the gaps; SolutionAt treats both a gap
    // and an index past the end as no solution.
    if (roots.size() <= std::size_t(t.index)) roots.resize(std::size_t(t.index) + 1, -1);
    roots[std::size_t(t.index)] = t.root;
  }
  // Nine floats per leaf in each array: corner positions in metres, and exitance with reflectance
  // and emission already applied. The vertex arrays below hold plain incoming light instead.
  ForEachLeaf([&](const Vertex* c[3], const Vec3 ex[3]) {
    for (int k = 0; k < 3; ++k) {
      out->leafCorners.insert(out->leafCorners.end(), {c[k]->p.x, c[k]->p.y, c[k]->p.z});
      out->leafExitance.insert(out->leafExitance.end(), {ex[k].x, ex[k].y, ex[k].z});
    }
  });
  out->stats = Stats();
  out->exposure = DisplayExposure();
  out->total.resize(vertices.size() * 3);
  out->direct.resize(vertices.size() * 3);
  for (std::size_t v = 0; v < vertices.size(); ++v) {
    vertices[v].total.To(&out->total[v * 3]);
    vertices[v].direct.To(&out->direct[v * 3]);
  }
  return out;
}

// Calls f for each undivided element with its corners and the light leaving them. Both arrays are
// locals of the loop, so a callback has to copy what it wants to keep.
void RadiositySolver::ForEachLeaf(
    const std::function<void(const Vertex* corners[3], const Vec3 exitance[3])>& f) const {
  for (const Element& el : elements) {
    if (el.child[0] >= 0) continue;
    const Surface& sf = surfaces[std::size_t(triangles[std::size_t(el.triangle)].surface)];
    const Vertex* c[3];
    Vec3 ex[3];
    for (int k = 0; k < 3; ++k) {
      c[k] = &vertices[std::size_t(el.v[k])];
      ex[k] = sf.reflectance * c[k]->total + sf.emission;
    }
    f(c, ex);
  }
}

// Scales the area-weighted geometric mean of the exitance to kKey. Half the area at 1 and half at
// 0.01 average 0.1, giving an exposure of 4. A logarithmic mean keeps a few very bright elements
// from darkening the whole picture.
float RadiositySolver::DisplayExposure() const {
  double logSum = 0, areaSum = 0, brightest = 0;
  ForEachLeaf([&](const Vertex**, const Vec3 ex[3]) {
    for (int k = 0; k < 3; ++k) brightest = std::max(brightest, double(Lum(ex[k])));
  });
  // A scene that sends out no light has no average to scale, so the exposure stays neutral.
  if (!(brightest > 0)) return 1;
  for (const Element& el : elements) {
    if (el.child[0] >= 0) continue;
    const Surface& sf = surfaces[std::size_t(triangles[std::size_t(el.triangle)].surface)];
    Vec3 e;
    for (int k = 0; k < 3; ++k) e += vertices[std::size_t(el.v[k])].total;
    const double m = Lum(sf.reflectance * (e / 3.0f) + sf.emission);
    // Black leaves would give the logarithm of zero; they count as a ten-thousandth of the
    // brightest corner.
    logSum += el.area * std::log(std::max(m, brightest * 1e-4));
    areaSum += el.area;
  }
  return areaSum > 0 ? float(kKey / std::exp(logSum / areaSum)) : 1.0f;
}

}  // namespace ox3
