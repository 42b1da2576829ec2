// The host's model file, opened with both of the product's plug-ins loaded,
// so that their document data and object records are read as quarn reads
// them. A refused file leaves the open model as it was (it saves to the
// same bytes); an accepted one saves, reopens and saves to the same bytes.
#include <QuarnSdk.h>

#include "FuzzSupport.h"

namespace {

constexpr const wchar_t* kPath = L"Z:\\fuzz\\model.qmd";

fuzz::Bytes Save(CQuarnDoc& doc, int version) {
  LX_MemoryArchive archive(LX::archive_mode::write_model);
  FUZZ_CHECK(doc.Write3DM(archive, kPath, version));
  return archive.TakeBuffer();
}

bool Open(CQuarnDoc& doc, const unsigned char* data, size_t size) {
  LX_MemoryArchive archive(data, size, LX::archive_mode::read_model);
  return doc.Read3DM(archive, kPath, false, false, CQuarnFileReadOptions::ForOpen());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartHostAsQuarn();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ForgetHostHistory();
  CQuarnDoc* doc = QuarnApp().ActiveDoc();
  FUZZ_CHECK(doc != nullptr);
  const fuzz::Bytes before = Save(*doc, QMD_CURRENT_VERSION);
  if (!Open(*doc, data, size)) {
    FUZZ_CHECK(Save(*doc, QMD_CURRENT_VERSION) == before);
    return 0;
  }
  // Both file forms: the current one and the older host's.
  for (int version : {QMD_CURRENT_VERSION, 3}) {
    const fuzz::Bytes first = Save(*doc, version);
    FUZZ_CHECK(Open(*doc, first.data(), first.size()));
    FUZZ_CHECK(Save(*doc, version) == first);
  }
  return 0;
}
