// A mesh object whose own render material names a library material, as a
// material assigned from a library leaves it.
#pragma once

#include <QuarnSdk.h>

#include "TestMeshes.h"

// A unit square in the document; its material names the definition and
// the library as given (stored as they are). An empty name gives the
// object no material of its own.
inline CQuarnMeshObject* AddLibraryMaterialObject(CQuarnDoc& doc, const wchar_t* library, const wchar_t* name) {
  CQuarnObjectAttributes attributes;
  if (name != nullptr && *name != 0) {
    LX_Material material;
    material.SetMaterialName(name);
    material.SetLibrary(library);
    attributes.SetMaterialSource(LX::material_from_object);
    attributes.m_material_index = doc.MaterialTable().AddMaterial(material, true);
  }
  return doc.AddMeshObject(PlaneMesh(0.5), &attributes);
}
