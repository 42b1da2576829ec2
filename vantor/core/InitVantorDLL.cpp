// The library's exports.
//
// InitVantorDLL, called by each of the two loader plug-ins: type 0 makes the
// raytrace plug-in, type 1 the photometric one. Answers 1, or 0 (nothing
// made) when the plug-in cannot be allocated.
//
// GetVantorSDK: the application's SDK object, for plug-ins that look the
// library up instead of going through the SDK library. It is the object
// the SDK library receives once a render plug-in has loaded, and it is
// there before that too.
#include <afxwin.h>

#include <VantorSDK.h>

#include "core/VantorApp.h"

extern "C" __attribute__((visibility("default"))) int InitVantorDLL(int plugin_type) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return VantorApp().CreatePlugIn(plugin_type) ? 1 : 0;
}

extern "C" __attribute__((visibility("default"))) CVantorSDK* GetVantorSDK() { return &VantorApp().SDK(); }
