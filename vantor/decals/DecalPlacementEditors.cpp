#include "DecalPlacementEditors.h"

#include "core/VantorCommands.h"

bool DecalPlacementEditingAvailable() { return false; }

bool EditSphereOrCylinderDecalPlacement(CVantorOxDecal*, LX_Sphere&, float&, float&, float&, float&, double&,
                                        bool newPlacement) {
  return ReportNotAvailable(newPlacement ? L"Placing a spherical decal" : L"Editing a round decal's placement");
}

bool EditCylinderDecalPlacement(CVantorOxDecal*, LX_Cylinder&, float&, float&, bool newPlacement) {
  return ReportNotAvailable(newPlacement ? L"Placing a cylindrical decal" : L"Editing a cylindrical decal's placement");
}

bool NewCylinderDecalPlacement(CVantorOxDecal*, LX_Cylinder&, float&, float&) {
  return ReportNotAvailable(L"Placing a cylindrical decal");
}
