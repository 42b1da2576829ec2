// RPC content files (".rpc"), loaded by an engine RPC as the render and
// the RPC command load them. A refused file leaves the RPC with nothing
// loaded and makes no preview; an accepted one gives a preview whose faces
// name its own vertices, and writes, reads back and writes the same bytes.
#include <ox3objects.h>
#include <win32/paths.h>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static COx3Doc doc;
  const std::string path = fuzz::WriteScratchFile("input.rpc", data, size);
  COx3Rpc rpc(&doc);
  rpc.SetFileName(win32::ToWindowsPath(path).c_str());
  ox3::RpcContent content;
  const bool read = ox3::ReadRpcFile(data, size, content);
  if (rpc.Load() <= 0) {
    FUZZ_CHECK(!read);
    FUZZ_CHECK(rpc.IsLoaded() == 0 && rpc.PreviewGeometry() == nullptr &&
               rpc.Content() == nullptr);
    return 0;
  }
  FUZZ_CHECK(read);
  COx3RpcPreview *preview = rpc.PreviewGeometry();
  FUZZ_CHECK(preview != nullptr && preview->vertexCount > 0 &&
             preview->faceCount > 0);
  for (int f = 0; f < preview->faceCount; ++f)
    for (int k = 0; k < 3; ++k)
      FUZZ_CHECK(preview->faces[f].vi[k] >= 0 &&
                 preview->faces[f].vi[k] < preview->vertexCount);
  rpc.ReleasePreviewGeometry(preview);

  std::string first, second;
  FUZZ_CHECK(ox3::WriteRpcFile(content, ox3::RpcImageCoding::raw, first));
  ox3::RpcContent again;
  FUZZ_CHECK(ox3::ReadRpcFile(first.data(), first.size(), again));
  FUZZ_CHECK(ox3::WriteRpcFile(again, ox3::RpcImageCoding::raw, second));
  FUZZ_CHECK(first == second);
  return 0;
}
