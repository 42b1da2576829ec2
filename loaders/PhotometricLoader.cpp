/*
 * Forwards the plug-in entry point to InitVantorDLL and returns its result.
 */
#include <QuarnSdk.h>

extern "C" int InitVantorDLL(int);

QUARN_PLUGIN_ENTRY { return InitVantorDLL(1); }
