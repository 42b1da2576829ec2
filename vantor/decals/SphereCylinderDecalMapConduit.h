// What the views show while a spherical or cylindrical placement is
// edited (the decal image wrapped on it, its outline, axis sprites and
// control points), and the pick of a control point with its hover hints.
#pragma once

#include <QuarnSdk.h>

#include "decals/DecalEditDisplayConduit.h"
#include "decals/SphereCylinderDecalMapData.h"
#include "decals/VantorToolTip.h"

class CVantorEditSphereOrCylinderEditControlPoint;

class CVantorEditSphereOrCylinderDecalMapConduit : public CDecalDisplayConduit {
 public:
  // Made enabled; the state is not owned and must outlive the conduit.
  CVantorEditSphereOrCylinderDecalMapConduit(const CVantorEditSphereOrCylinderDecalMapData* state, CQuarnDoc* doc,
                                             double transparency);
  // Disables the conduit and redraws its document.
  ~CVantorEditSphereOrCylinderDecalMapConduit() override;

  LX_Geometry* BuildDecalGeometry() override;
  void DrawLaterPass(CQuarnDisplayPipeline& pipeline) override;
  // The later pass's own drawing (DrawLaterPass runs it).
  virtual void DrawLater(CQuarnDisplayPipeline& pipeline);

  CVantorEditSphereOrCylinderEditControlPoint* m_pDragGetter = nullptr;
  const CVantorEditSphereOrCylinderDecalMapData* m_pState = nullptr;
  DecalEditColours m_Colours;
  bool m_bDrawControlPoints = true;
  bool m_bDrawAxisSprites = true;
};

class CVantorEditSphereOrCylinderGetControlPoint : public CQuarnGetPoint {
 public:
  explicit CVantorEditSphereOrCylinderGetControlPoint(const CVantorEditSphereOrCylinderDecalMapData& state);
  ~CVantorEditSphereOrCylinderGetControlPoint() override;

  // On a point the getter's point is exactly the picked control point and
  // State().m_PickedIndex names it.
  CQuarnGet::result GetControlPoint();
  void OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point, const POINT* viewPoint) override;
  void DrawHoverFeedback(CQuarnDisplayPipeline& pipeline);

  CVantorEditSphereOrCylinderDecalMapData& State() { return m_State; }
  const CVantorToolTip& ToolTip() const { return m_ToolTip; }

  CVantorEditSphereOrCylinderDecalMapData m_State;
  bool m_bShowGuides = true;
  CVantorToolTip m_ToolTip;
  int m_PreviousHovered = -1;
};

// The hint for a control point ("Adjust width", ...); empty for others.
LX_wString ControlPointToolTipText(int index);
