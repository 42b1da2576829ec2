// The plug-ins' document data, handed straight to a loaded plug-in as the
// host hands it the bytes of its block in a model file. The first byte picks
// the plug-in and the read mode (open or import); the rest is the block. A
// refused block leaves the plug-in's document as it was (it writes the same
// bytes); an accepted one writes, reads and writes the same bytes.
#include <QuarnSdk.h>

#include "FuzzSupport.h"

namespace {

fuzz::Bytes Write(CQuarnPlugIn& plugin, CQuarnDoc& doc) {
  LX_MemoryArchive archive(LX::archive_mode::write_model);
  const CQuarnFileWriteOptions options = CQuarnFileWriteOptions::ForSave();
  if (plugin.CallWriteDocument(options)) FUZZ_CHECK(plugin.WriteDocument(doc, archive, options));
  return archive.TakeBuffer();
}

bool Read(CQuarnPlugIn& plugin, CQuarnDoc& doc, const unsigned char* data, size_t size,
          const CQuarnFileReadOptions& options) {
  LX_MemoryArchive archive(data, size, LX::archive_mode::read_model);
  return plugin.ReadDocument(doc, archive, options);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartHostAsQuarn();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz::ForgetHostHistory();
  CQuarnApp& app = QuarnApp();
  CQuarnDoc* doc = app.ActiveDoc();
  FUZZ_CHECK(doc != nullptr);
  const std::vector<CQuarnPlugIn*> plugins = app.LoadedPlugIns();
  FUZZ_CHECK(!plugins.empty());
  CQuarnPlugIn& plugin = *plugins[data[0] % plugins.size()];
  const CQuarnFileReadOptions options =
      (data[0] / plugins.size()) % 2 == 0 ? CQuarnFileReadOptions::ForOpen() : CQuarnFileReadOptions::ForImport();
  ++data, --size;

  const fuzz::Bytes before = Write(plugin, *doc);
  if (!Read(plugin, *doc, data, size, options)) {
    FUZZ_CHECK(Write(plugin, *doc) == before);
    return 0;
  }
  const fuzz::Bytes first = Write(plugin, *doc);
  if (first.empty()) return 0;
  FUZZ_CHECK(Read(plugin, *doc, first.data(), first.size(), CQuarnFileReadOptions::ForOpen()));
  FUZZ_CHECK(Write(plugin, *doc) == first);
  return 0;
}
