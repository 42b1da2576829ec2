// Writing the material transport stream: what the model uses is collected
// and written record by record.
#include <ox3objects.h>

#include "MaterialTransferFile.h"
#include "core/VantorCommands.h"

bool CVantorExportMaterials::WriteFile(COx3Doc*, const wchar_t*, CQuarnDoc*, bool) {
  ReportNotAvailable(L"Material transport");
  return false;
}

bool CVantorExportMaterials::Write(COx3Doc*, CQuarnDoc*, LX_BinaryArchive&, bool) {
  ReportNotAvailable(L"Material transport");
  return false;
}

bool CVantorExportMaterials::WriteHostMaterial(LX_BinaryArchive&, const LX_Material&) { return false; }
bool CVantorExportMaterials::WriteMaterialRecord(LX_BinaryArchive&, COx3Material&) { return false; }
bool CVantorExportMaterials::WritePlant(LX_BinaryArchive&, const CVantorPlantUserData&) { return false; }
bool CVantorExportMaterials::WriteBitmapRecord(LX_BinaryArchive&, const wchar_t*) { return false; }
