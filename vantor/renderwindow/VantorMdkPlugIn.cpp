/*
 * Ties a callback of the post-process library to the lifetime of one static object.
 */
#include "VantorMdkPlugIn.h"

#include "core/VantorApp.h"
#include "core/VantorPlugIn.h"

CVantorMdkPlugIn::CVantorMdkPlugIn() {
  SetCurrentVantorPlugInIDCallback(&CurrentVantorPlugInIdCallback);
  SetRegistered(true);
}

CVantorMdkPlugIn::~CVantorMdkPlugIn() { SetCurrentVantorPlugInIDCallback(nullptr); }

CVantorMdkPlugIn& GetVantorMdkPlugIn() {
  static CVantorMdkPlugIn plugin;
  return plugin;
}

const LX_UUID& CurrentVantorPlugInIdCallback() {
  // Static because a reference is returned; the next call overwrites the id behind it.
  static LX_UUID id{};
  CVantorPlugIn* plugin = VantorApp().GetCurrentPlugIn(true);
  id = plugin != nullptr ? plugin->PlugInID() : LX_nil_uuid;
  return id;
}
