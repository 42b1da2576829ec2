/*
 * Keeps the folder, file prefix and two name counters that texture baking shares across the
 * process, and resets them for a new document. The settings dialog reads them as its starting
 * values and writes back all but the default-name counter.
 */
#include "TarskDocumentSettings.h"

#include <QuarnSdk.h>

#include "core/VantorApp.h"

constinit VantorStatic<LX_Color> TarskDefaultColor;
constinit VantorStatic<LX_wString> TarskSettingsDialogText;
constinit VantorStatic<LX_wString> TarskDocumentFolder;
constinit VantorStatic<LX_wString> TarskDocumentFilePrefix;

int TarskDocumentNextSequence = 0;
int TarskDocumentNextDefaultName = 0;

void ResetTarskDocumentSettings() {
  // A new document: no folder of an opened model is kept for saving.
  if (theApp.IsConstructed()) {
    theApp->m_StoredBakingFolder.Empty();
    theApp->m_BakingFolderInItsPlace.Empty();
  }
  LX_wString folder;
  if (!CQuarnFileUtilities::ModelFolder(folder)) CQuarnFileUtilities::GetMyDocumentsFolder(folder);
  *TarskDocumentFolder = folder;
  *TarskDocumentFilePrefix = L"VCRT_";
  // The naming functions use a counter before raising it, so the first names end in 000.
  TarskDocumentNextSequence = 0;
  TarskDocumentNextDefaultName = 0;
}
