/*
 * Records requests to load toolbar files and remembers the last readable one as current. The
 * file's contents are not interpreted here.
 */
#include "quarn/QuarnToolBar.h"

#include <sys/stat.h>

#include <fstream>

#include "QuarnHost.h"
#include "quarn/QuarnApp.h"

namespace {

// 16 << 20 is 16,777,216 bytes; a file of exactly that size still passes.
constexpr off_t kMaxLayoutBytes = 16 << 20;

bool CanRead(const wchar_t* fileName) {
  if (fileName == nullptr || *fileName == 0) return false;
  const std::string path = win32::ToLinuxPath(fileName);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxLayoutBytes) return false;
  std::ifstream in(path, std::ios::binary);
  return static_cast<bool>(in);
}

}  // namespace

bool CQuarnUiToolBarManager::ReadFile(const wchar_t* fileName, bool makeDefault, bool merge, bool show) {
  Request request;
  request.file = fileName != nullptr ? fileName : L"";
  request.make_default = makeDefault;
  request.merge = merge;
  request.show = show;
  request.read = CanRead(fileName);
  // A failed request is logged as well, but leaves the current file alone.
  if (request.read) m_current = request.file;
  m_requests.push_back(request);
  return request.read;
}

void CQuarnUiToolBarManager::ClearRequests() {
  m_requests.clear();
  m_current.clear();
}

CQuarnUiToolBarManager& CQuarnApp::QuarnUiToolBarManager() { return QuarnHostState().tool_bars; }
