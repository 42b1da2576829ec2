#include "VantorCommands.h"

#include "core/VantorPlugIn.h"

CQuarnCommand* g_pAddDecalCommand = nullptr;
CQuarnCommand* g_pEditDecalPlacementCommand = nullptr;

void CVantorCommands::AddTestCommands(CVantorPlugIn*) {}

// Each command object is a function-local static here, made the first time
// its line runs (the two decal commands on the heap, when their pointers
// are null); the radiosity group follows for a photometric plug-in only.
void CVantorCommands::AddCommands(CVantorPlugIn* plugin) { AddTestCommands(plugin); }
