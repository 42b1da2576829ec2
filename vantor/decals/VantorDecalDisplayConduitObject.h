// What shaded views draw for one decal: a brep that carries the decal's
// image where the decal lies (a rectangle floating just in front of the
// surface for planar decals, a revolved face for cylindrical and spherical
// ones), the toolkit material holding the image as a decal texture, the
// host's display material made from it, and the brep's box.
//
// Built when a decal list changes (CVantorDecalUserData's display cache),
// so that drawing a frame only issues the draw calls.
#pragma once

#include <QuarnSdk.h>

#include <memory>

class CVantorOxDecal;

class CVantorDecalDisplayConduitObject {
 public:
  CVantorDecalDisplayConduitObject() = default;
  CVantorDecalDisplayConduitObject(const CVantorDecalDisplayConduitObject&) = delete;
  CVantorDecalDisplayConduitObject& operator=(const CVantorDecalDisplayConduitObject&) = delete;

  // The display of a planar, cylindrical or spherical decal; null for UV
  // decals and when the material or the geometry cannot be made.
  static std::unique_ptr<CVantorDecalDisplayConduitObject> Build(const CVantorOxDecal& decal);

  const LX_Brep* Geometry() const { return m_pGeometry.get(); }
  const LX_Material& Material() const { return m_Material; }
  const CDisplayPipelineMaterial& DisplayMaterial() const { return m_DisplayMaterial; }
  const LX_BoundingBox& BoundingBox() const { return m_BoundingBox; }

 private:
  std::unique_ptr<LX_Brep> m_pGeometry;
  LX_Material m_Material;
  CDisplayPipelineMaterial m_DisplayMaterial;
  LX_BoundingBox m_BoundingBox;
};

// The geometries themselves (null when the placement spans nothing).
// Planar: the decal's rectangle, 1e-5 in front of the plane of origin,
// across and up.
LX_Brep* BuildPlanarDecalGeometry(const CVantorOxDecal& decal);
// Cylindrical and spherical: the decal's patch of its cylinder or sphere
// as a revolved surface.
LX_Brep* BuildRevolvedDecalGeometry(const CVantorOxDecal& decal);
