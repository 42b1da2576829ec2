// The material transport stream (a ".vtmat" file, or the transport record
// of a model): read as an import reads it, into a destination folder and
// the libraries. The first byte picks the run's settings: bit 0 puts each
// definition back into its source library (else into the import library),
// bit 1 keeps existing bitmaps, bit 2 keeps existing definitions, bit 3
// leaves the host's names alone. The rest is the stream.
//
// The support folder and the search path are a scratch folder's, so that
// nothing the fuzzer makes reaches the installed libraries. Properties:
// files appear only in the destination folder and, as the two import
// libraries, in the support folder; a definition put into the import
// library before any input is never lost; the host keeps its materials
// (renamed at most) and the last-read lists are the run's.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/paths.h>

#include <filesystem>
#include <set>
#include <string>

#include "FuzzSupport.h"
#include "core/VantorApp.h"
#include "core/VantorPlugIn.h"
#include "libraries/LibraryCtrlHelper.h"
#include "libraries/LibraryDefinition.h"
#include "libraries/MaterialTransferFile.h"
#include "libraries/TransportContentRecord.h"
#include "render/VantorToolkit.h"

namespace {

namespace fs = std::filesystem;

std::string g_support;
std::string g_destination;
int g_material = -1;

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

std::wstring SupportPath(const char* name) { return win32::ToWindowsPath(g_support + "/" + name); }

bool SentinelLoads() {
  CLibraryCtrlHelper helper(0);
  CLibraryDefinition definition(helper, nullptr, nullptr);
  return definition.Load(L"Sentinel\\Kept", SupportPath("VantorTransport.mlib").c_str());
}

// The host material the renaming may change, as each input finds it.
void ResetHostMaterial(CQuarnDoc& doc) {
  LX_Material material;
  material.SetMaterialName(L"Gold");
  material.SetLibrary(L"C:\\Libs\\Metals.mlib");
  material.SetMaterialPlugInUuid(VantorMaterialPlugInId);
  if (g_material < 0)
    g_material = doc.MaterialTable().AddMaterial(material, true);
  else
    doc.MaterialTable().ModifyMaterial(material, g_material, true);
  FUZZ_CHECK(g_material >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartHostAsQuarn();
  CVantorApp& app = VantorApp();
  g_support = fuzz::ScratchFolder() + "/support";
  g_destination = fuzz::ScratchFolder() + "/destination";
  fs::create_directories(g_support);
  fs::create_directories(g_destination);
  app.m_SupportFolder = win32::ToWindowsPath(g_support).c_str();
  app.m_LibraryFolder = app.m_SupportFolder;
  app.m_SupportFolders.Empty();
  app.m_LibraryFolders.Empty();
  app.m_LocalizedLibraries.m_Libraries.Empty();
  FUZZ_CHECK(app.Toolkit() != nullptr);
  app.Toolkit()->EmptyCachedLists();

  COx3MaterialLibrary library;
  library.SetName(SupportPath("VantorTransport.mlib").c_str());
  FUZZ_CHECK(library.Create(0) == 1 && library.CreateFolder(L"Sentinel\\") == 0);
  CLibraryCtrlHelper helper(0);
  CLibraryDefinition sentinel(helper, nullptr, nullptr);
  FUZZ_CHECK(sentinel.Save(SupportPath("VantorTransport.mlib").c_str(), L"Sentinel\\Kept"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz::ForgetHostHistory();
  CQuarnDoc* doc = QuarnApp().ActiveDoc();
  FUZZ_CHECK(doc != nullptr);
  ResetHostMaterial(*doc);
  const int materialCount = doc->MaterialTable().MaterialCount();
  fs::remove_all(g_destination);
  fs::create_directories(g_destination);
  const std::set<std::string> scratch = Entries(fuzz::ScratchFolder());

  CVantorExportMaterials run;
  run.m_DestinationFolder = win32::ToWindowsPath(g_destination).c_str();
  if (data[0] & 1) run.m_ImportLibraryName.Empty();
  run.m_bOverwriteBitmaps = (data[0] & 2) == 0;
  run.m_bOverwriteImportLibrary = (data[0] & 4) == 0;
  run.m_bChangeNames = (data[0] & 8) == 0;
  LX_MemoryArchive archive(data + 1, size - 1, LX::archive_mode::read);
  run.Read(archive, nullptr, doc, true);

  FUZZ_CHECK(Entries(fuzz::ScratchFolder()) == scratch);
  for (const std::string& name : Entries(g_support))
    FUZZ_CHECK(name == "VantorTransport.mlib" || name == "VantorTransport.plib");
  FUZZ_CHECK(SentinelLoads());
  FUZZ_CHECK(doc->MaterialTable().MaterialCount() == materialCount);
  if (!run.m_bChangeNames) FUZZ_CHECK(doc->MaterialTable()[g_material].MaterialName().EqualNoCase(L"Gold"));
  FUZZ_CHECK(TransportReadContent->m_Materials.Count() == run.m_MaterialKeys.Count());
  FUZZ_CHECK(TransportReadContent->m_Plants.Count() == run.m_PlantKeys.Count());
  FUZZ_CHECK(TransportReadContent->m_Bitmaps.Count() == run.m_Bitmaps.Count());
  return 0;
}
