/*
 * Storage for the remembered names; constinit rules out any run-time initialisation of them.
 */
#include "ImageExportFileNames.h"

constinit VantorStatic<LX_wString> LastOxiExportFileName;
constinit VantorStatic<LX_wString> LastHdrExportFileName;
constinit VantorStatic<LX_wString> LastOxiOpenFileName;
