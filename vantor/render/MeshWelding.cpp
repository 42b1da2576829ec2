#include "MeshWelding.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <vector>

namespace {

// A total order on floats (NaN after every number, equal to itself), so
// that sorting cannot go astray on a damaged mesh.
int CompareFloat(float a, float b) {
  const bool aNan = std::isnan(a), bNan = std::isnan(b);
  if (aNan || bNan) return aNan == bNan ? 0 : (aNan ? 1 : -1);
  return a < b ? -1 : (a > b ? 1 : 0);
}

int ComparePositions(const LX_3fPoint& a, const LX_3fPoint& b) {
  if (int c = CompareFloat(a.x, b.x)) return c;
  if (int c = CompareFloat(a.y, b.y)) return c;
  return CompareFloat(a.z, b.z);
}

// A normal component in steps of 1/255, truncated toward zero after a
// small lift so that components just below a step still meet it.
int QuantizeNormal(float component) {
  const double v = (static_cast<double>(component) + 0.001) * 255.0;
  if (!std::isfinite(v)) return INT_MAX;
  return static_cast<int>(std::clamp(v, double(INT_MIN / 2), double(INT_MAX / 2)));
}

int CompareNormals(const LX_3fVector& a, const LX_3fVector& b) {
  const int qa[3] = {QuantizeNormal(a.x), QuantizeNormal(a.y), QuantizeNormal(a.z)};
  const int qb[3] = {QuantizeNormal(b.x), QuantizeNormal(b.y), QuantizeNormal(b.z)};
  for (int i = 0; i < 3; ++i)
    if (qa[i] != qb[i]) return qa[i] < qb[i] ? -1 : 1;
  return 0;
}

}  // namespace

bool MergeCoincidentVertices(LX_Mesh& mesh) {
  const int n = mesh.VertexCount();
  const bool withNormals = mesh.HasVertexNormals();
  const LX_3fPoint* points = mesh.m_V.Array();
  const LX_3fVector* normals = withNormals ? mesh.m_N.Array() : nullptr;
  auto compare = [&](int a, int b) {
    if (int c = ComparePositions(points[a], points[b])) return c;
    return normals != nullptr ? CompareNormals(normals[a], normals[b]) : 0;
  };
  try {
    std::vector<int> order(static_cast<size_t>(n));
    std::vector<int> map(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) order[size_t(i)] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b) < 0; });

    // Each run of equal vertices maps to the smallest index in it.
    for (int i = 0; i < n;) {
      const int first = order[size_t(i)];
      int j = i, smallest = first;
      for (; j < n && compare(order[size_t(j)], first) == 0; ++j) smallest = std::min(smallest, order[size_t(j)]);
      for (int k = i; k < j; ++k) map[size_t(order[size_t(k)])] = smallest;
      i = j;
    }
    for (LX_MeshFace& face : mesh.m_F)
      for (int& index : face.vi)
        if (index >= 0 && index < n) index = map[size_t(index)];
  } catch (const std::bad_alloc&) {
    return false;
  }
  mesh.m_K.Destroy();
  mesh.m_C.Destroy();
  return true;
}

bool JoinObjectMeshes(const LX_SimpleArray<const LX_Mesh*>& meshes, LX_Mesh& output) {
  output.Destroy();
  if (meshes.Count() == 0) return false;

  long long vertices = 0, faces = 0, normals = 0, textures = 0;
  bool everyMeshHasNormals = true, everyMeshHasTextures = true;
  for (const LX_Mesh* mesh : meshes) {
    if (mesh == nullptr) continue;
    vertices += mesh->m_V.Count();
    faces += mesh->m_F.Count();
    normals += mesh->m_N.Count();
    textures += mesh->m_T.Count();
    everyMeshHasNormals = everyMeshHasNormals && mesh->m_N.Count() == mesh->m_V.Count();
    everyMeshHasTextures = everyMeshHasTextures && mesh->m_T.Count() == mesh->m_V.Count();
  }
  if (vertices <= 2 || faces <= 0 || vertices > INT_MAX || faces > INT_MAX) return false;
  // Normals that do not pair with the vertices mesh by mesh would land on
  // the wrong vertices once the meshes are put together.
  if (normals > 0 && (normals != vertices || !everyMeshHasNormals)) return false;
  const bool withNormals = normals > 0;
  const bool withTextures = textures > 0 && everyMeshHasTextures;

  try {
    output.m_V.Reserve(int(vertices));
    if (withNormals) output.m_N.Reserve(int(vertices));
    if (withTextures) output.m_T.Reserve(int(vertices));
    output.m_F.Reserve(int(faces));
    for (const LX_Mesh* mesh : meshes) {
      if (mesh == nullptr) continue;
      const int base = output.m_V.Count();
      output.m_V.Append(mesh->m_V.Count(), mesh->m_V.Array());
      if (withNormals) output.m_N.Append(mesh->m_N.Count(), mesh->m_N.Array());
      if (withTextures) output.m_T.Append(mesh->m_T.Count(), mesh->m_T.Array());
      const int count = mesh->m_V.Count();
      for (const LX_MeshFace& face : mesh->m_F) {
        LX_MeshFace& added = output.m_F.AppendNew();
        // A corner outside its own mesh stays outside the joined one.
        for (int k = 0; k < 4; ++k) added.vi[k] = face.vi[k] >= 0 && face.vi[k] < count ? face.vi[k] + base : -1;
      }
    }
  } catch (const std::bad_alloc&) {
    output.Destroy();
    return false;
  }
  return MergeCoincidentVertices(output);
}
