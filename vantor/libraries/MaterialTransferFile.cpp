#include "MaterialTransferFile.h"

#include <ox3objects.h>


constinit VantorStatic<LX_wString> LastMaterialTransferFileName;

// ---- CTransportFile

CTransportFile::CTransportFile() : m_pScratch(new COx3WriteBuffer) {}

CTransportFile::~CTransportFile() {
  Close();
  delete m_pScratch;
}

bool CTransportFile::Open(const wchar_t*, bool, bool) {
  Close();
  return false;
}

void CTransportFile::Close() {
  if (m_fp != nullptr) std::fclose(m_fp);
  m_fp = nullptr;
}

bool CTransportFile::Reserve(unsigned int) { return false; }

// ---- CVantorExportMaterials

CVantorExportMaterials::CVantorExportMaterials() = default;
CVantorExportMaterials::~CVantorExportMaterials() = default;

int CVantorExportMaterials::AddBitmap(const wchar_t*) { return -1; }
int CVantorExportMaterials::FindMaterialKey(const wchar_t*) const { return -1; }
bool CVantorExportMaterials::AddMaterialKey(const wchar_t*) { return false; }
bool CVantorExportMaterials::AddPlantKey(const wchar_t*) { return false; }

void MakeDefinitionKey(LX_wString&, const wchar_t*, const wchar_t*) {}
bool MapBuiltInLibraryName(LX_wString&) { return false; }
int ShowTransportWarning(const wchar_t*) { return 0; }
void SetTransportWarningRoute(std::function<int(const wchar_t*)>) {}
bool CreateFolderIfMissing(const wchar_t*) { return false; }
