// The plug-ins' document data, handed straight to a loaded plug-in as the
// host hands it the bytes of its block in a model file. The first byte picks
// the plug-in and the read mode (open or import); the rest is the block.
// Whatever a block leaves in the plug-in's document writes, reads and
// writes the same bytes. (A refused model file, which is where a whole
// block is refused, is the model program's to check.)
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

  // A block that is refused may still have been applied in part: the
  // current form reads item by item and keeps the sound items, so the
  // property is the same either way: what the document holds now writes,
  // reads back and writes the same bytes.
  (void)Read(plugin, *doc, data, size, options);
  const fuzz::Bytes first = Write(plugin, *doc);
  if (first.empty()) return 0;
  FUZZ_CHECK(Read(plugin, *doc, first.data(), first.size(), CQuarnFileReadOptions::ForOpen()));
  FUZZ_CHECK(Write(plugin, *doc) == first);
  return 0;
}
