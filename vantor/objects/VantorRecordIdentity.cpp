/*
 * Answers which render plug-in and engine document a record works with, giving nil or null while
 * the application object is not constructed.
 */
#include "VantorRecordIdentity.h"

#include <windows.h>

#include "core/VantorApp.h"
#include "core/VantorPlugIn.h"

LX_UUID CurrentRenderPlugInId() {
  if (!theApp.IsConstructed()) return LX_nil_uuid;
  const CVantorPlugIn* plugin = theApp->GetCurrentPlugIn(true);
  return plugin != nullptr ? plugin->PlugInID() : LX_nil_uuid;
}

CVantorOxDoc* CurrentEngineDocument() { return theApp.IsConstructed() ? theApp->GetCurrentOxDoc() : nullptr; }

// The mask clears the top bit, so the seed is not negative: 0x80000005 gives 5.
int TickCountSeed() { return static_cast<int>(GetTickCount() & 0x7fffffff); }
