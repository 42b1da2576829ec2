#include "ombrix/Ox3Mesh.h"

#include "Allocation.h"
#include "ombrix/Ox3Doc.h"

#include <cmath>

namespace {
constexpr int kMaxVertices = 1 << 28;
}

COx3Mesh::COx3Mesh(COx3Doc* doc) : COx3Entity(doc) {
  if (doc) doc->AttachMesh(this);
}

COx3Mesh::~COx3Mesh() {
  if (m_doc) m_doc->DetachMesh(this);
}

int COx3Mesh::Begin(int vertexCount, int flags) {
  if (vertexCount < 0 || vertexCount > kMaxVertices) return 0;
  m_building = false;
  m_complete = false;
  m_vertexCount = 0;
  m_flags = flags & 3;
  m_positions.clear();
  m_normals.clear();
  m_texture.clear();
  m_triangles.clear();
  const std::size_t n = std::size_t(vertexCount);
  if (!ox3::TryAssign(m_positions, n * 3, 0.0f) || ((m_flags & 1) && !ox3::TryAssign(m_normals, n * 3, 0.0f)) ||
      ((m_flags & 2) && !ox3::TryAssign(m_texture, n * 2, 0.0f))) {
    m_positions = {};
    m_normals = {};
    m_texture = {};
    ox3::ReportLowMemory();
    return -2;
  }
  m_vertexCount = vertexCount;
  m_building = true;
  return 1;
}

int COx3Mesh::AddVertex(int index, const float point[3], const float* normal, const float* texture, const float*) {
  if (!m_building || index < 0 || index >= m_vertexCount || !point) return 0;
  const std::size_t i = std::size_t(index);
  for (int k = 0; k < 3; ++k) {
    if (!std::isfinite(point[k])) return 0;
    m_positions[i * 3 + std::size_t(k)] = point[k];
  }
  if ((m_flags & 1) && normal)
    for (int k = 0; k < 3; ++k) m_normals[i * 3 + std::size_t(k)] = normal[k];
  if ((m_flags & 2) && texture)
    for (int k = 0; k < 2; ++k) m_texture[i * 2 + std::size_t(k)] = texture[k];
  return 1;
}

int COx3Mesh::AddFace(int a, int b, int c, int d) {
  if (!m_building) return 0;
  auto bad = [&](int i) { return i < 0 || i >= m_vertexCount; };
  if (bad(a) || bad(b) || bad(c) || bad(d)) return -2;
  const bool quad = d != c;
  if (!ox3::TryGrowFor(m_triangles, quad ? 6 : 3)) {
    ox3::ReportLowMemory();
    return -2;
  }
  m_triangles.insert(m_triangles.end(), {unsigned(a), unsigned(b), unsigned(c)});
  if (quad) m_triangles.insert(m_triangles.end(), {unsigned(a), unsigned(c), unsigned(d)});
  return 1;
}

int COx3Mesh::End() {
  if (!m_building) return 0;
  m_building = false;
  m_complete = true;
  return 1;
}

int COx3Mesh::VertexCount() const { return m_vertexCount; }
int COx3Mesh::FaceCount() const { return m_complete ? int(m_triangles.size() / 3) : 0; }
int COx3Mesh::IsComplete() const { return m_complete ? 1 : 0; }

COx3Material* COx3Mesh::GetMaterialAtRunTime() { return nullptr; }

COx3SpecialEffects* COx3Mesh::SpecialEffectsList() { return nullptr; }

COx3Entity* COx3Mesh::Duplicate() const { return nullptr; }
