#include "SphereCylinderDecalMapEditor.h"

#include "core/VantorCommands.h"

// Not built yet: every entry point says so and fails.
CVantorEditSphereOrCylinderDecalMap::~CVantorEditSphereOrCylinderDecalMap() = default;
CQuarnCommand::result CVantorEditSphereOrCylinderDecalMap::EditSphere(const wchar_t*, LX_Sphere&, double&, double&,
                                                                      double&, double&) {
  ReportNotAvailable(L"The sphere placement editor");
  return CQuarnCommand::failure;
}
CQuarnCommand::result CVantorEditSphereOrCylinderDecalMap::EditCylinder(const wchar_t*, LX_Sphere&, double&, double&,
                                                                        double&) {
  ReportNotAvailable(L"The cylinder placement editor");
  return CQuarnCommand::failure;
}
CQuarnCommand::result CVantorEditSphereOrCylinderDecalMap::PlaceSphere(const wchar_t*) {
  ReportNotAvailable(L"The sphere placement editor");
  return CQuarnCommand::failure;
}
CQuarnCommand::result CVantorEditSphereOrCylinderDecalMap::PlaceCylinder(const wchar_t*) {
  ReportNotAvailable(L"The cylinder placement editor");
  return CQuarnCommand::failure;
}
