#include "MaterialExportImport.h"

#include "core/VantorCommands.h"

CQuarnCommand::result ExportMaterialFile(const CQuarnCommandContext&) {
  ReportNotAvailable(L"VantorTestMatExport");
  return CQuarnCommand::failure;
}

CQuarnCommand::result ImportMaterialFile(const CQuarnCommandContext&) {
  ReportNotAvailable(L"VantorTestMatImport");
  return CQuarnCommand::failure;
}

bool AskTransportFileName(CWnd*, LX_wString&, bool) { return false; }

void AddMaterialExportImportResources(win32::ResourceTable&) {}
