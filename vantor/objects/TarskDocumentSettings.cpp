#include "TarskDocumentSettings.h"

constinit VantorStatic<LX_Color> TarskDefaultColor;
constinit VantorStatic<LX_wString> TarskSettingsDialogText;
constinit VantorStatic<LX_wString> TarskDocumentFolder;
constinit VantorStatic<LX_wString> TarskDocumentFilePrefix;
