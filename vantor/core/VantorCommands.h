// The plug-in's command set. Every command object is made once per process
// by AddCommands, which the application calls for each plug-in that
// InitVantorDLL creates: the commands that do not depend on the plug-in type
// with the first call, the radiosity group with the first call made for a
// photometric plug-in (type 1). Each command's features bring its object.
#pragma once

class CQuarnCommand;
class CVantorPlugIn;

class CVantorCommands {
 protected:
  friend class CVantorApp;

  static void AddCommands(CVantorPlugIn* plugin);
  // The test and diagnostic commands; called first by AddCommands.
  static void AddTestCommands(CVantorPlugIn* plugin);
};

// The two command objects made on the heap (adding a decal and editing a
// decal's placement); the application deletes them when it is destroyed.
extern CQuarnCommand* g_pAddDecalCommand;
extern CQuarnCommand* g_pEditDecalPlacementCommand;
