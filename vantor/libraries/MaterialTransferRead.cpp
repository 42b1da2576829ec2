// Reading the material transport stream: each definition is placed into a
// library and each bitmap into the destination folder.
#include <ox3objects.h>

#include "MaterialTransferFile.h"
#include "core/VantorCommands.h"

bool CVantorExportMaterials::ReadFile(bool, CQuarnDoc*, COx3Doc*, const wchar_t*) {
  ReportNotAvailable(L"Material transport");
  return false;
}

bool CVantorExportMaterials::Read(LX_BinaryArchive&, COx3Doc*, CQuarnDoc*, bool) {
  ReportNotAvailable(L"Material transport");
  return false;
}

bool CVantorExportMaterials::ReadDefinitionRecord(LX_BinaryArchive&, int) { return false; }
bool CVantorExportMaterials::ReadBitmapRecord(LX_BinaryArchive&) { return false; }
bool CVantorExportMaterials::PlaceDefinition(CLibraryCtrlHelper&, CLibraryDefinition&, const wchar_t*, const wchar_t*,
                                             const wchar_t*) {
  return false;
}
bool CVantorExportMaterials::SaveDefinitionInFolder(const wchar_t*, const wchar_t*, CLibraryCtrlHelper&,
                                                    CLibraryDefinition&, const wchar_t*) {
  return false;
}
void CVantorExportMaterials::RenameAfterRead(bool) {}
