// The render-texture commands: creating render textures (pick objects, the
// settings dialog, name the texture files, bake) or removing them, and
// "VantorRenderTexture" (gamma, automatic update, the display of baked
// textures, baking every texture of the document again).
#pragma once

#include <QuarnSdk.h>

// Picks objects that can be baked: by where their material comes from, or,
// in removal mode, objects that carry a render-texture record.
class CVantorGetRenderableObects : public CQuarnGetObject {
 public:
  CVantorGetRenderableObects(bool layerMaterial, bool objectMaterial, bool noMaterial, bool removal)
      : m_bLayerMaterial(layerMaterial),
        m_bObjectMaterial(objectMaterial),
        m_bNoMaterial(noMaterial),
        m_bRemoval(removal) {}

  bool CustomGeometryFilter(const CQuarnObject* object, const LX_Geometry* geometry) const override;

  // Accept objects whose material comes from their layer.
  bool m_bLayerMaterial = false;
  // Accept objects whose material is their own (also objects without
  // material that carry decals).
  bool m_bObjectMaterial = false;
  // Accept objects without material and without decals.
  bool m_bNoMaterial = false;
  bool m_bRemoval = false;
};

// Removes the render textures (and baked textures) of the getter's picked
// objects, or of objects picked now when it has none.
CQuarnCommand::result RemoveRenderTexturesFromObjects(const CQuarnCommandContext& context,
                                                      CQuarnGetObject& getter);
