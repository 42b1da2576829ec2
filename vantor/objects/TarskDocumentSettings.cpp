#include "TarskDocumentSettings.h"

#include <QuarnSdk.h>

constinit VantorStatic<LX_Color> TarskDefaultColor;
constinit VantorStatic<LX_wString> TarskSettingsDialogText;
constinit VantorStatic<LX_wString> TarskDocumentFolder;
constinit VantorStatic<LX_wString> TarskDocumentFilePrefix;

int TarskDocumentNextSequence = 0;
int TarskDocumentNextDefaultName = 0;

void ResetTarskDocumentSettings() {
  LX_wString folder;
  if (!CQuarnFileUtilities::ModelFolder(folder)) CQuarnFileUtilities::GetMyDocumentsFolder(folder);
  *TarskDocumentFolder = folder;
  *TarskDocumentFilePrefix = L"VCRT_";
  TarskDocumentNextSequence = 0;
  TarskDocumentNextDefaultName = 0;
}
