#include "VantorMaterialHooks.h"

#include <ox3objects.h>

#include "core/VantorApp.h"
#include "core/VantorMaterialHelpers.h"

bool IsVantorOwnMaterial(const LX_Material& material) {
  if (IsVantorPlugInUuid(material.MaterialPlugInUuid())) return true;
  if (!LX_UuidIsNil(material.MaterialPlugInUuid())) return false;
  COx3Material library;
  if (!LoadLibraryMaterialOf(material, library)) return false;
  LX_Material made;
  OxMaterialToLxMaterial(library, made);
  return CompareMaterials(made, material) == 0;
}
