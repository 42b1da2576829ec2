/*
 * Keeps an entity whose geometry comes from a file, and hands out copies of that geometry scaled
 * for previews. The path has to be set before Load; only loaded content lets PreviewGeometry
 * return data or COx3Doc::AddRpc accept the entity. Failures come back as 0, null or -1, and
 * running out of memory in Load or PreviewGeometry is caught and counted.
 */
#include "ombrix/Ox3Rpc.h"

#include "Allocation.h"
#include "Files.h"
#include "SceneEdits.h"
#include "ombrix/Ox3Doc.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <new>

// The base's vertices and faces pointers aim into these two vectors, so neither may grow once
// PreviewGeometry has set them.
struct COx3Rpc::OwnedPreview : COx3RpcPreview {
  std::vector<double> vertexStore;
  std::vector<COx3RpcPreviewFace> faceStore;
};

COx3Rpc::COx3Rpc(COx3Doc* doc) : COx3Entity(doc) {}

COx3Rpc::~COx3Rpc() = default;

// Content that is already loaded stays until the next Load. A null path is stored as empty, which
// makes Load return 0.
int COx3Rpc::SetFileName(const wchar_t* path) {
  ox3::NoteSceneEdit();
  m_file = path != nullptr ? path : L"";
  return 1;
}

// The size counts the terminator, and a longer path is cut without an error: with size 5,
// "stone.rpc" gives "ston" and still returns 1.
int COx3Rpc::FileName(wchar_t* buffer, int size) const {
  if (buffer == nullptr || size <= 0) return 0;
  const std::size_t n = std::min<std::size_t>(m_file.size(), std::size_t(size - 1));
  std::wmemcpy(buffer, m_file.data(), n);
  buffer[n] = L'\0';
  return 1;
}

namespace {

int Set3(double* to, const double* from) {
  if (from == nullptr) return 0;
  std::copy(from, from + 3, to);
  return 1;
}

}  // namespace

int COx3Rpc::SetLocation(const double point[3]) {
  ox3::NoteSceneEdit();
  return Set3(m_location, point);
}
int COx3Rpc::Location(double point[3]) const { return point != nullptr ? (std::copy(m_location, m_location + 3, point), 1) : 0; }
int COx3Rpc::SetXAxis(const double axis[3]) {
  ox3::NoteSceneEdit();
  return Set3(m_xAxis, axis);
}
int COx3Rpc::XAxis(double axis[3]) const { return axis != nullptr ? (std::copy(m_xAxis, m_xAxis + 3, axis), 1) : 0; }
int COx3Rpc::SetZAxis(const double axis[3]) {
  ox3::NoteSceneEdit();
  return Set3(m_zAxis, axis);
}
int COx3Rpc::ZAxis(double axis[3]) const { return axis != nullptr ? (std::copy(m_zAxis, m_zAxis + 3, axis), 1) : 0; }

int COx3Rpc::Load() {
  ox3::NoteSceneEdit();
  // Dropped before any check, so a failed Load leaves the entity unloaded rather than with the old
  // geometry.
  m_content.reset();
  if (m_file.empty() || !ox3::TakeAllocation()) return 0;
  try {
    auto content = std::make_shared<ox3::RpcContent>();
    if (!ox3::LoadRpcFile(ox3::LocalPath(m_file), *content)) return 0;
    m_content = std::move(content);
  } catch (const std::bad_alloc&) {
    ox3::CountFailedAllocation();
    return 0;
  }
  return 1;
}

int COx3Rpc::IsLoaded() const { return m_content != nullptr ? 1 : 0; }

// Each call builds a new copy that this object owns; it stays valid across a later Load, until it
// is released or the object is destroyed.
COx3RpcPreview* COx3Rpc::PreviewGeometry() {
  if (!m_content || !ox3::TakeAllocation()) return nullptr;
  // The document's scale is metres per model unit; without a sound one the
  // content's metres are model units.
  double metres = Document() != nullptr ? Document()->Scale() : 1.0;
  if (!std::isfinite(metres) || metres <= 0) metres = 1.0;
  try {
    auto preview = std::make_unique<OwnedPreview>();
    preview->vertexStore.reserve(m_content->vertices.size());
    // At a scale of 0.5, a coordinate of 3 metres becomes 6 model units.
    for (double v : m_content->vertices) preview->vertexStore.push_back(v / metres);
    preview->faceStore.resize(std::size_t(m_content->FaceCount()));
    for (std::size_t f = 0; f < preview->faceStore.size(); ++f) {
      COx3RpcPreviewFace& face = preview->faceStore[f];
      for (int k = 0; k < 3; ++k) face.vi[k] = int(m_content->faces[f * 3 + std::size_t(k)]);
      face.reserved[0] = face.reserved[1] = face.reserved[2] = 0;
    }
    preview->vertexCount = m_content->VertexCount();
    preview->faceCount = m_content->FaceCount();
    preview->vertices = preview->vertexStore.data();
    preview->faces = preview->faceStore.data();
    m_previews.push_back(std::move(preview));
  } catch (const std::bad_alloc&) {
    ox3::CountFailedAllocation();
    return nullptr;
  }
  return m_previews.back().get();
}

// The pointer is only compared with the owned ones, so null or a foreign pointer is ignored.
void COx3Rpc::ReleasePreviewGeometry(COx3RpcPreview* preview) {
  const auto it = std::find_if(m_previews.begin(), m_previews.end(),
                               [preview](const std::unique_ptr<OwnedPreview>& p) { return p.get() == preview; });
  if (it != m_previews.end()) m_previews.erase(it);
}

// Returns the entry's zero-based index, or -1 when the entity belongs to another document, is not
// loaded or is already listed.
int COx3Doc::AddRpc(COx3Rpc* rpc) {
  ox3::NoteSceneEdit();
  if (rpc == nullptr || rpc->Document() != this || !rpc->IsLoaded()) return -1;
  if (std::find(m_rpcs.begin(), m_rpcs.end(), rpc) != m_rpcs.end()) return -1;
  if (!ox3::TryGrowFor(m_rpcs, 1)) return -1;
  m_rpcs.push_back(rpc);
  return int(m_rpcs.size()) - 1;
}
