#include "DecalPlacementEditors.h"

#include "core/VantorCommands.h"

// Not built yet.
bool EditPlanarDecal(CVantorOxDecal*) { return ReportNotAvailable(L"Editing a planar decal's placement"); }
