#include "MaterialTransferFile.h"

constinit VantorStatic<LX_wString> LastMaterialTransferFileName;
