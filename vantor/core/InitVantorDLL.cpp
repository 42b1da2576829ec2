// The library's start function, called by each of the two loader plug-ins:
// type 0 makes the raytrace plug-in, type 1 the photometric one. Answers 1,
// or 0 (nothing made) when the plug-in cannot be allocated.
#include <afxwin.h>

#include "core/VantorApp.h"

extern "C" __attribute__((visibility("default"))) int InitVantorDLL(int plugin_type) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return VantorApp().CreatePlugIn(plugin_type) ? 1 : 0;
}
