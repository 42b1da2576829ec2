/*
 * Draws the decal being edited and the arrows along its axes. ExecuteChannel routes each display
 * pass to a virtual handler; the box and decal passes first call EnsureGeometry, which asks the
 * subclass for the geometry when it is first needed and keeps it with a cached box. Code that
 * changes the placement must follow with GeometryMoved or DiscardGeometry, or the two go out of
 * step. The arrow functions work apart from the conduit: BuildAxisSprites fixes position and
 * direction, and the size is worked out at each draw.
 */
#include "DecalEditDisplayConduit.h"

#include <algorithm>
#include <memory>

#include "core/VantorMaterialHelpers.h"
#include "decals/DecalDisplaySettings.h"

// ---- The image's material

bool SetDecalImageTexture(LX_Material& material, const wchar_t* imageFile) {
  const int old = material.FindTexture(nullptr, LX_Texture::bitmap_texture);
  // The old texture goes before the new name is looked at: an empty name then just removes it, and
  // it stays removed when no new one can be made.
  if (old >= 0) material.DeleteTexture(material.m_textures[old].m_filename, LX_Texture::bitmap_texture);
  if (imageFile == nullptr || imageFile[0] == 0) return true;
  LX_Texture* texture = FindBitmapTexture(material, true);
  if (texture == nullptr) return false;
  texture->m_filename = imageFile;
  return true;
}

DecalMaterialHolder::DecalMaterialHolder(const wchar_t* imageFile) : m_ImageFileName(imageFile) {
  SetDecalImageTexture(m_Material, imageFile);
}

// ---- The conduit

CDecalDisplayConduit::CDecalDisplayConduit(const wchar_t* imageFile, CQuarnDoc* doc, double transparency)
    : CQuarnDisplayConduit(channel_bounding_box | channel_scene | channel_overlay | channel_draw, false),
      m_pDoc(doc != nullptr ? doc : QuarnApp().ActiveDoc()),
      m_ImageFileName(imageFile) {
  // Without an image there is no holder, and EnsureGeometry then builds nothing, so neither box
  // nor decal appears.
  if (!m_ImageFileName.IsEmpty()) m_pMaterialHolder = std::make_unique<DecalMaterialHolder>(m_ImageFileName);
  // NaN is taken as opaque.
  const double clamped = transparency >= 0.0 ? std::min(transparency, 1.0) : 0.0;
  if (m_pMaterialHolder != nullptr) m_pMaterialHolder->Material().SetTransparency(clamped);
}

CDecalDisplayConduit::~CDecalDisplayConduit() = default;

bool CDecalDisplayConduit::ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel, bool&) {
  switch (channel) {
    case channel_bounding_box:
      DrawBoundingBox(pipeline);
      break;
    case channel_scene:
      DrawFirstPass(pipeline);
      break;
    case channel_overlay:
      DrawMiddlePass(pipeline);
      break;
    case channel_draw:
      DrawLaterPass(pipeline);
      break;
    default:
      break;
  }
  return true;
}

void CDecalDisplayConduit::EnsureGeometry() {
  if (!m_bRebuild || m_pMaterialHolder == nullptr || m_ImageFileName.IsEmpty()) return;
  LX_Geometry* geometry = BuildDecalGeometry();
  // m_bRebuild stays true here, so the next pass asks again; a subclass may answer null until its
  // placement is complete.
  if (geometry == nullptr) return;
  m_pDecalGeometry.reset(geometry);
  m_bRebuild = false;
  m_GeometryBox = geometry->BoundingBox();
}

void CDecalDisplayConduit::GeometryMoved() {
  if (m_pDecalGeometry != nullptr) m_GeometryBox = m_pDecalGeometry->BoundingBox();
}

void CDecalDisplayConduit::DiscardGeometry() {
  m_pDecalGeometry.reset();
  m_GeometryBox = LX_BoundingBox();
  m_bRebuild = true;
}

void CDecalDisplayConduit::DrawBoundingBox(CQuarnDisplayPipeline& pipeline) {
  EnsureGeometry();
  if (m_pDecalGeometry != nullptr && m_GeometryBox.IsValid()) pipeline.AddToSceneBoundingBox(m_GeometryBox);
}

void CDecalDisplayConduit::DrawFirstPass(CQuarnDisplayPipeline& pipeline) {
  // This test and the one in DrawLaterPass are opposites, so the decal is drawn in one of the two
  // passes and not in both; without a document it is this one.
  if (m_pDoc == nullptr || m_pDoc->InGet() == nullptr) DrawDecal(pipeline);
}

void CDecalDisplayConduit::DrawMiddlePass(CQuarnDisplayPipeline&) {}

void CDecalDisplayConduit::DrawLaterPass(CQuarnDisplayPipeline& pipeline) {
  if (m_pDoc != nullptr && m_pDoc->InGet() != nullptr) DrawDecal(pipeline);
}

void CDecalDisplayConduit::DrawDecal(CQuarnDisplayPipeline& pipeline) {
  EnsureGeometry();
  // A geometry that is not a brep is not drawn, though DrawBoundingBox still counts its box.
  const auto* brep = dynamic_cast<const LX_Brep*>(m_pDecalGeometry.get());
  if (m_pMaterialHolder != nullptr) {
    if (brep == nullptr) return;
    if (pipeline.SupportsShading()) {
      CDisplayPipelineMaterial material;
      material.SetFromMaterial(m_pMaterialHolder->Material());
      material.m_bUseTexture = true;
      pipeline.DrawShadedBrep(*brep, &material);
    }
  }
  if (brep == nullptr) return;
  const CQuarnDisplayAttributes* attributes = pipeline.DisplayAttrs();
  const COLORREF wires = attributes != nullptr ? attributes->m_object_color : 0;
  pipeline.DrawBrepWires(*brep, wires, 1);
}

// ---- Colours and axis arrows

DecalEditColours::DecalEditColours() {
  const CQuarnAppSettings& settings = QuarnApp().AppSettings();
  m_ActiveLayerColor = settings.ActiveLayerColor();
  m_TrackingColor = settings.TrackingColor();
  m_SelectedColor = settings.SelectedObjectColor(false);
}

AxisSpriteSet::AxisSpriteSet() {
  const CQuarnAppSettings& settings = QuarnApp().AppSettings();
  m_Colors[0] = settings.GridXAxisColor();
  m_Colors[1] = settings.GridYAxisColor();
  m_Colors[2] = settings.GridZAxisColor();
}

void BuildAxisSprites(AxisSpriteSet& set, const LX_3dPoint& base, const LX_3dPoint& xHandle,
                      const LX_3dPoint& yHandle, const LX_3dPoint& zHandle) {
  set.m_BasePoint = base;
  const LX_3dPoint handles[3] = {xHandle, yHandle, zHandle};
  // The plane's normal runs from the handle to the base: base (0,0,0) and handle (5,0,0) give a
  // tip at x = 5 whose cone opens towards -x.
  for (int i = 0; i < 3; ++i) {
    // The size is a placeholder: DrawSpriteCone sizes the cone per frame.
    set.m_Cones[i].Create(LX_Plane(handles[i], base - handles[i]), 1.0, 0.25);
  }
}

LX_Cone DrawSpriteCone(CQuarnDisplayPipeline& pipeline, const LX_Cone& cone, double axisLength) {
  const LX_3dPoint apex = cone.plane.origin;
  double pixelsPerUnit = 1.0;
  // Written as !(> 0) so that NaN is caught along with zero and negative scales, which would spoil
  // the division below.
  if (!pipeline.FrameViewport().GetWorldToScreenScale(apex, &pixelsPerUnit) || !(pixelsPerUnit > 0.0))
    pixelsPerUnit = 1.0;
  // 30 pixels at 10 pixels per unit give a height of 3 and a radius of 0.75; on an axis only 2
  // units long the cone shrinks to 2 and 0.5.
  const double height = std::min(axisLength, TheDecalDisplaySettings.AxisSpriteSize / pixelsPerUnit);
  LX_Cone sprite;
  sprite.Create(cone.plane, height, height / 4);
  if (const std::unique_ptr<LX_Brep> brep{LX_BrepCone(sprite, true)}) pipeline.DrawShadedBrep(*brep, nullptr);
  pipeline.Viewport().DrawCone(sprite);
  return sprite;
}

void DrawAxisSprite(CQuarnDisplayPipeline& pipeline, const LX_Cone& cone, const LX_3dPoint& base,
                    const LX_Color& colour) {
  // Has to be matched by the PopObjectColor at the end, so a return added in between must pop as
  // well.
  pipeline.PushObjectColor(colour);
  const LX_3dPoint apex = cone.plane.origin;
  pipeline.DrawLine(base, apex, colour.ToCOLORREF());
  const double length = base.DistanceTo(apex);
  const LX_Cone sprite = DrawSpriteCone(pipeline, cone, length);
  // The shaft: half the cone's radius, from the cone's base to the base point.
  LX_Plane shaftPlane = sprite.plane;
  // With an axis of 10 and a cone of 3, the shaft starts 3 units from the handle and is 7 long, so
  // it ends at the base point.
  shaftPlane.SetOrigin(sprite.plane.origin + sprite.plane.Normal() * sprite.height);
  const LX_Cylinder shaft(LX_Circle(shaftPlane, sprite.radius / 2), length - sprite.height);
  if (const std::unique_ptr<LX_Brep> brep{LX_BrepCylinder(shaft, true, true)})
    pipeline.DrawShadedBrep(*brep, nullptr);
  else
    pipeline.Viewport().DrawCylinder(shaft);
  pipeline.PopObjectColor();
}
