// What the placement editors share while a decal's placement is edited in
// the views: the conduit that shows the decal image on the placement being
// edited, the image's material, the editors' colours and the axis arrows.
//
// CDecalDisplayConduit owns a toolkit material carrying the decal image
// with a chosen transparency and asks its subclass once for the geometry
// that carries the image (BuildDecalGeometry; a null answer is asked again
// on the next pass). It adds the geometry's box to the views' scene box
// (channel 8) and draws the geometry shaded with the image and as wires:
// in the scene pass (0x200) while no point getter runs in its document, in
// the later pass (0x800) while one does, so that the image lies under the
// getter's feedback. Subclasses draw their editing aids by overriding the
// passes, and disable the conduit and redraw in their own destructors.
#pragma once

#include <QuarnSdk.h>

#include <memory>

// A decal image as a toolkit material: the material's bitmap texture names
// the image file.
class DecalMaterialHolder {
 public:
  explicit DecalMaterialHolder(const wchar_t* imageFile);
  const LX_wString& ImageFileName() const { return m_ImageFileName; }
  LX_Material& Material() { return m_Material; }
  const LX_Material& Material() const { return m_Material; }

 private:
  LX_wString m_ImageFileName;
  LX_Material m_Material;
};

// Replaces the material's bitmap texture by one naming the file; a null or
// empty name only removes it. False when the texture cannot be made.
bool SetDecalImageTexture(LX_Material& material, const wchar_t* imageFile);

class CDecalDisplayConduit : public CQuarnDisplayConduit {
 public:
  // The image file (empty: no material, nothing of the decal is drawn), the
  // document (null: the active one) and the image's transparency (clamped
  // to 0..1). Made disabled.
  CDecalDisplayConduit(const wchar_t* imageFile, CQuarnDoc* doc, double transparency);
  ~CDecalDisplayConduit() override;

  // Channels 8, 0x200, 0x400 and 0x800 to their handlers; always true.
  bool ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel, bool& terminate) override;

  // A new geometry carrying the image where the placement being edited
  // puts it, or null when there is none yet.
  virtual LX_Geometry* BuildDecalGeometry() = 0;
  // Channel 8: the geometry's box into the scene box.
  virtual void DrawBoundingBox(CQuarnDisplayPipeline& pipeline);
  // Channel 0x200: the decal, unless a point getter runs in the document.
  virtual void DrawFirstPass(CQuarnDisplayPipeline& pipeline);
  // Channel 0x400: nothing here.
  virtual void DrawMiddlePass(CQuarnDisplayPipeline& pipeline);
  // Channel 0x800: the decal while a point getter runs in the document.
  virtual void DrawLaterPass(CQuarnDisplayPipeline& pipeline);

  // Builds the geometry once (when there is a material and no geometry
  // yet); a null build is tried again next time.
  void EnsureGeometry();
  // The geometry shaded with the image (shading pipelines only), then its
  // wires.
  void DrawDecal(CQuarnDisplayPipeline& pipeline);

  CQuarnDoc* Document() const { return m_pDoc; }
  // Drag getters move the geometry in place as the placement changes
  // (then GeometryMoved), or discard it to have it built again at the
  // next draw.
  LX_Geometry* DecalGeometry() const { return m_pDecalGeometry.get(); }
  void GeometryMoved();
  void DiscardGeometry();
  const LX_BoundingBox& GeometryBox() const { return m_GeometryBox; }
  const DecalMaterialHolder* MaterialHolder() const { return m_pMaterialHolder.get(); }

 private:
  std::unique_ptr<LX_Geometry> m_pDecalGeometry;
  CQuarnDoc* m_pDoc;
  LX_BoundingBox m_GeometryBox;
  LX_wString m_ImageFileName;
  std::unique_ptr<DecalMaterialHolder> m_pMaterialHolder;
  bool m_bRebuild = true;
};

// The editors' colours, read from the host's settings when made.
struct DecalEditColours {
  DecalEditColours();
  LX_Color m_ActiveLayerColor;   // control points and outlines
  LX_Color m_TrackingColor;      // drag feedback
  LX_Color m_SelectedColor;      // the picked or hovered point
};

// Arrows along a placement's axes: from the base point to each handle, in
// the host's grid axis colours.
struct AxisSpriteSet {
  AxisSpriteSet();
  LX_3dPoint m_BasePoint;
  LX_Cone m_Cones[3];      // X, Y, Z: apex at the handle, pointing back to the base
  LX_Color m_Colors[3];
};

// The set's base point becomes base; each cone gets its apex at its handle
// and its axis towards the base point (its size is set when drawn).
void BuildAxisSprites(AxisSpriteSet& set, const LX_3dPoint& base, const LX_3dPoint& xHandle,
                      const LX_3dPoint& yHandle, const LX_3dPoint& zHandle);
// One arrow in the colour: a line from the base point to the handle, a cone
// TheDecalDisplaySettings.AxisSpriteSize pixels high at the handle (never
// longer than the axis) and a shaft from the cone back to the base point.
void DrawAxisSprite(CQuarnDisplayPipeline& pipeline, const LX_Cone& cone, const LX_3dPoint& base,
                    const LX_Color& colour);
// The arrow's cone for an axis of the length: the cone's plane with the
// height the pixel size gives at the apex (at most the length) and a
// quarter of that as radius, drawn shaded and as wires. Answers it.
LX_Cone DrawSpriteCone(CQuarnDisplayPipeline& pipeline, const LX_Cone& cone, double axisLength);
