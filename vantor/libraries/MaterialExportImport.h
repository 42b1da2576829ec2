// Material export and import: a ".vtmat" file written from, or read into,
// the user's libraries and bitmap folder. The run goes on a worker thread
// while a modal progress dialog keeps the user-interface thread in its
// message loop; import first asks for its options.
#pragma once

#include <QuarnSdk.h>
#include <afxwin.h>

#include "core/VantorDialog.h"
#include "libraries/MaterialTransferFile.h"

class CVantorOxDoc;

#define IDD_MAT_EXPORT_IMPORT_PROGRESS 13047
#define IDD_EXPORT_MAT_OPTIONS 13045

// The host's command results 0 (success), 1 (cancel) or 3 (failure).
CQuarnCommand::result ExportMaterialFile(const CQuarnCommandContext& context);
CQuarnCommand::result ImportMaterialFile(const CQuarnCommandContext& context);
// The ".vtmat" file dialog (open or save) over the parent (the host's main
// window for null); true with the chosen path in fileName.
bool AskTransportFileName(CWnd* parent, LX_wString& fileName, bool open);

void AddMaterialExportImportResources(win32::ResourceTable& table);
