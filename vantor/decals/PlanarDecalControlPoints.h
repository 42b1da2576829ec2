// What the views show while a planar placement or mapping is edited (the
// decal image on the rectangle, or its outline, the axis sprites and the
// twelve control points) and the pick of a control point with its hover
// hints. The drag getters reuse the conduit and the drawing routines.
#pragma once

#include <QuarnSdk.h>

#include "decals/DecalEditDisplayConduit.h"
#include "decals/PlanarDecalMapEditor.h"
#include "decals/VantorToolTip.h"

class CVantorEditPlanarDecalMapEditControlPoint;

class CEditPlanarDecalGetCPConduit : public CDecalDisplayConduit {
 public:
  // Made enabled; the state is not owned and must outlive the conduit.
  CEditPlanarDecalGetCPConduit(const CVantorEditPlanarDecalMapData* state, CQuarnDoc* doc, double transparency);
  // Disables the conduit and redraws its document.
  ~CEditPlanarDecalGetCPConduit() override;

  // The rectangle as a one-face brep a hair above the plane, so that the
  // image lies over the surface it is placed on.
  LX_Geometry* BuildDecalGeometry() override;
  void DrawLaterPass(CQuarnDisplayPipeline& pipeline) override;
  // The later pass's own drawing: the image while a getter runs, else the
  // outline; the sprites, the control points, and a linked drag's point
  // and feedback.
  virtual void DrawLate(CQuarnDisplayPipeline& pipeline);

  CVantorEditPlanarDecalMapEditControlPoint* m_pDragGetter = nullptr;
  const CVantorEditPlanarDecalMapData* m_pState = nullptr;
  DecalEditColours m_Colours;
  bool m_bDrawControlPoints = true;
  bool m_bDrawAxisSprites = true;
};

class CVantorEditPlanarDecalMapGetControlPoint : public CQuarnGetPoint {
 public:
  explicit CVantorEditPlanarDecalMapGetControlPoint(const CVantorEditPlanarDecalMapData& state);
  ~CVantorEditPlanarDecalMapGetControlPoint() override;

  // Asks until an enabled control point is picked, Enter, an option or
  // Escape. On a point the getter's point is exactly the picked control
  // point and State().m_HoveredIndex names it. A typed point picks the
  // control point it lies on. Grid snap is off meanwhile. Without an open
  // document: nothing.
  CQuarnGet::result GetControlPoint();
  // Finds the control point under the cursor and shows its hint.
  void OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point, const POINT* viewPoint) override;

  CVantorEditPlanarDecalMapData& State() { return m_State; }
  const CVantorEditPlanarDecalMapData& State() const { return m_State; }
  const CVantorToolTip& ToolTip() const { return m_ToolTip; }

  CVantorEditPlanarDecalMapData m_State;
  bool m_bDrawArrows = true;
  CVantorToolTip m_ToolTip;
  int m_PreviousHovered = -1;
  bool m_bShowToolTips = true;

 private:
  // The enabled control point at a point typed on the command line, or -1.
  int ControlPointAt(const LX_3dPoint& point) const;
  // The pointer moved during the current get.
  bool m_bMouseMoved = false;
};

// The rectangle's four sides, and with a box depth the far rectangle and
// the four edges joining them.
void DrawPlanarFrame(const LX_Color& colour, CQuarnDisplayPipeline& pipeline,
                     const CVantorEditPlanarDecalMapData& state);
// The enabled control points in the colour, the hovered one again in the
// selected-object colour.
void DrawPlanarControlPoints(const LX_Color& colour, const CVantorEditPlanarDecalMapData& state,
                             CQuarnDisplayPipeline& pipeline);
void DrawPlanarAxisSprites(const CVantorEditPlanarDecalMapData& state, CQuarnDisplayPipeline& pipeline);
// The hint for a control point: its name while a mapping is edited, what
// dragging it does while a decal is; empty for other indices.
LX_wString PlanarControlPointTip(int index, const CVantorEditPlanarDecalMapData& state);
// What dragging the hovered point will do: the point highlighted, double
// arrows along its stretch or move directions, or the circle it turns on.
void DrawPickFeedback(CQuarnDisplayPipeline& pipeline, const CVantorEditPlanarDecalMapGetControlPoint& get);
