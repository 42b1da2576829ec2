#include "ombrix/Ox3Rpc.h"

#include "ombrix/Ox3Doc.h"

#include <algorithm>
#include <cwchar>

COx3Rpc::COx3Rpc(COx3Doc* doc) : COx3Entity(doc) {}

COx3Rpc::~COx3Rpc() = default;

int COx3Rpc::SetFileName(const wchar_t* path) {
  m_file = path != nullptr ? path : L"";
  return 1;
}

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

int COx3Rpc::SetLocation(const double point[3]) { return Set3(m_location, point); }
int COx3Rpc::Location(double point[3]) const { return point != nullptr ? (std::copy(m_location, m_location + 3, point), 1) : 0; }
int COx3Rpc::SetXAxis(const double axis[3]) { return Set3(m_xAxis, axis); }
int COx3Rpc::XAxis(double axis[3]) const { return axis != nullptr ? (std::copy(m_xAxis, m_xAxis + 3, axis), 1) : 0; }
int COx3Rpc::SetZAxis(const double axis[3]) { return Set3(m_zAxis, axis); }
int COx3Rpc::ZAxis(double axis[3]) const { return axis != nullptr ? (std::copy(m_zAxis, m_zAxis + 3, axis), 1) : 0; }

// RPC files are not read yet.
int COx3Rpc::Load() { return 0; }
int COx3Rpc::IsLoaded() const { return m_content != nullptr ? 1 : 0; }
COx3RpcPreview* COx3Rpc::PreviewGeometry() { return nullptr; }
void COx3Rpc::ReleasePreviewGeometry(COx3RpcPreview* preview) { delete preview; }

int COx3Doc::AddRpc(COx3Rpc*) { return -1; }
