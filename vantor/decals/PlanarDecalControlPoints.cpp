/*
 * Draws the editing aids of a planar decal frame and runs the loop in which the user picks one of
 * its control points. GetControlPoint puts a conduit over the getter's own state. OnMouseMove
 * writes the hovered index into that state, and the next draw reads it back for the highlight,
 * arrows or turning circle. A drag uses the same conduit class with m_pDragGetter set, so that the
 * highlighted point and the feedback come from the drag's working copy. Conduit, colour and grid
 * snap are all undone by destructors, so leaving a scope restores them.
 */
#include "PlanarDecalControlPoints.h"

#include <algorithm>
#include <memory>

#include "core/VantorLocalize.h"
#include "decals/DecalDisplaySettings.h"
#include "decals/PlanarDecalEditGetters.h"

namespace {

// The range tests come before the array reads, so -1 (nothing hovered) and a state with too few
// points both give false. The callers rely on this instead of checking the index themselves.
bool IsEnabledPoint(const CVantorEditPlanarDecalMapData& state, int index) {
  return index >= 0 && index < CVantorEditPlanarDecalMapData::kControlPointCount &&
         index < state.m_ControlPoints.Count() && state.m_Enabled[index];
}

// The colour as the object colour for the lifetime of the scope.
class PushedColour {
 public:
  PushedColour(CQuarnDisplayPipeline& pipeline, const LX_Color& colour) : m_Pipeline(pipeline) {
    pipeline.PushObjectColor(colour);
  }
  ~PushedColour() { m_Pipeline.PopObjectColor(); }
  // A copy would pop the colour a second time and upset the pipeline's push and pop balance.
  PushedColour(const PushedColour&) = delete;
  PushedColour& operator=(const PushedColour&) = delete;

 private:
  CQuarnDisplayPipeline& m_Pipeline;
};

}  // namespace

// ---- The conduit

CEditPlanarDecalGetCPConduit::CEditPlanarDecalGetCPConduit(const CVantorEditPlanarDecalMapData* state, CQuarnDoc* doc,
                                                           double transparency)
    : CDecalDisplayConduit(state != nullptr ? static_cast<const wchar_t*>(state->m_ImageFileName) : L"", doc,
                           transparency),
      m_pState(state) {
  // Enabling waits for the constructor body, when m_pState is already set, because the drawing
  // methods read it.
  Enable();
}

CEditPlanarDecalGetCPConduit::~CEditPlanarDecalGetCPConduit() {
  // Disabled before the redraw, so that the fresh picture no longer holds this conduit's drawing.
  Disable();
  if (CQuarnDoc* doc = Document()) doc->Redraw();
}

LX_Geometry* CEditPlanarDecalGetCPConduit::BuildDecalGeometry() {
  if (m_pState == nullptr) return nullptr;
  const LX_Plane& plane = m_pState->m_Plane;
  const LX_3dPoint c = plane.origin + plane.zaxis * 0.00001;
  const double width = m_pState->m_XVector.Length(), height = m_pState->m_YVector.Length();
  // The corners run round the rectangle, not in control-point order. With width 4 and height 2
  // they are c, c+4x, c+4x+2y and c+2y; swapping two neighbours would make the outline cross
  // itself.
  const LX_3dPoint corners[4] = {c, c + plane.xaxis * width, c + plane.xaxis * width + plane.yaxis * height,
                                 c + plane.yaxis * height};
  return QuarnCreate1FaceBrepFromPoints(corners, 4, 0.0);
}

// Forwards to a virtual method, so a derived conduit can add to the drawing by overriding
// DrawLate, as the pick's conduit does.
void CEditPlanarDecalGetCPConduit::DrawLaterPass(CQuarnDisplayPipeline& pipeline) { DrawLate(pipeline); }

void CEditPlanarDecalGetCPConduit::DrawLate(CQuarnDisplayPipeline& pipeline) {
  if (m_pState == nullptr) return;
  CQuarnDoc* doc = Document();
  if (doc != nullptr && doc->InGet() != nullptr) DrawDecal(pipeline);
  // The outline depends on the brep being absent, not on whether a get is running, and is tested
  // after DrawDecal has had its turn.
  if (DecalGeometry() == nullptr) DrawPlanarFrame(m_Colours.m_ActiveLayerColor, pipeline, *m_pState);
  if (m_bDrawAxisSprites) DrawPlanarAxisSprites(*m_pState, pipeline);
  if (m_bDrawControlPoints) DrawPlanarControlPoints(m_Colours.m_ActiveLayerColor, *m_pState, pipeline);
  if (m_pDragGetter == nullptr) return;
  const CVantorEditPlanarDecalMapData& working = m_pDragGetter->WorkingState();
  const int index = m_pDragGetter->PointIndex();
  // Until a drag has chosen its point, PointIndex is kNoPoint (12), which lies past the last of
  // the twelve points, so this test drops it. Drag conduits switch the ordinary control points
  // off, which leaves this as the one point they show.
  if (index >= 0 && index < working.m_ControlPoints.Count()) {
    PushedColour selected(pipeline, working.m_Colours.m_SelectedColor);
    pipeline.Viewport().DrawPoint(working.m_ControlPoints[index]);
  }
  m_pDragGetter->DrawFeedback(pipeline);
}

// ---- Drawing

void DrawPlanarFrame(const LX_Color& colour, CQuarnDisplayPipeline& pipeline,
                     const CVantorEditPlanarDecalMapData& state) {
  const LX_3dPointArray& p = state.m_ControlPoints;
  // Points 0, 2, 3 and 5 are the bottom left, bottom right, top left and top right corners; 1 and
  // 4 are edge middles and are not needed here.
  if (p.Count() < 6) return;
  CQuarnViewport& vp = pipeline.Viewport();
  PushedColour pushed(pipeline, colour);
  vp.DrawLine(p[0], p[2]);
  vp.DrawLine(p[5], p[2]);
  vp.DrawLine(p[3], p[5]);
  vp.DrawLine(p[0], p[3]);
  // Written as a negated comparison so that a NaN depth also stops here, along with zero and
  // negative ones.
  if (!(state.m_BoxDepth > 0.0)) return;
  const LX_3dVector v = state.m_Plane.zaxis.UnitVector() * state.m_BoxDepth;
  vp.DrawLine(p[0] + v, p[2] + v);
  vp.DrawLine(p[2] + v, p[5] + v);
  vp.DrawLine(p[5] + v, p[3] + v);
  vp.DrawLine(p[3] + v, p[0] + v);
  for (int i : {0, 2, 5, 3}) vp.DrawLine(p[i], p[i] + v);
}

void DrawPlanarControlPoints(const LX_Color& colour, const CVantorEditPlanarDecalMapData& state,
                             CQuarnDisplayPipeline& pipeline) {
  CQuarnViewport& vp = pipeline.Viewport();
  {
    PushedColour pushed(pipeline, colour);
    for (int i = 0; i < CVantorEditPlanarDecalMapData::kControlPointCount; ++i)
      if (IsEnabledPoint(state, i)) vp.DrawPoint(state.m_ControlPoints[i]);
  }
  // Drawn in a second pass, after the scope above has popped its colour. An index of -1 or a
  // disabled point draws nothing.
  if (IsEnabledPoint(state, state.m_HoveredIndex)) {
    PushedColour selected(pipeline, state.m_Colours.m_SelectedColor);
    vp.DrawPoint(state.m_ControlPoints[state.m_HoveredIndex]);
  }
}

void DrawPlanarAxisSprites(const CVantorEditPlanarDecalMapData& state, CQuarnDisplayPipeline& pipeline) {
  const AxisSpriteSet& sprites = state.m_Sprites;
  for (int i = 0; i < 3; ++i) DrawAxisSprite(pipeline, sprites.m_Cones[i], sprites.m_BasePoint, sprites.m_Colors[i]);
}

LX_wString PlanarControlPointTip(int index, const CVantorEditPlanarDecalMapData& state) {
  struct Tip {
    const wchar_t* name;
    int nameId;
    const wchar_t* action;
    int actionId;
  };
  static constexpr wchar_t kCorner[] = L"Adjust width and height\nmaintaining image aspect ratio";
  // Looked up directly by control-point index, so the rows must keep the order of the points.
  // Index 4, for example, gives "Top middle" when m_bNames is set and "Adjust height" otherwise.
  static constexpr Tip kTips[CVantorEditPlanarDecalMapData::kControlPointCount] = {
      {L"Bottom left", 1771, kCorner, 1780},
      {L"Bottom middle", 1772, L"Adjust height", 1781},
      {L"Bottom right", 1773, kCorner, 1780},
      {L"Top left", 1768, kCorner, 1780},
      {L"Top middle", 1769, L"Adjust height", 1781},
      {L"Top right", 1770, kCorner, 1780},
      {L"Left middle", 1774, L"Adjust width", 1782},
      {L"Right middle", 1775, L"Adjust width", 1782},
      {L"Center", 1776, L"Move", 1783},
      {L"Rotate over Z axis", 1777, L"Rotate over Z axis", 1784},
      {L"Rotate over X axis", 1778, L"Rotate over X axis", 1785},
      {L"Rotate over Y axis", 1779, L"Rotate over Y axis", 1786},
  };
  // The empty string is what makes OnMouseMove hide the hint when nothing is hovered.
  if (index < 0 || index >= CVantorEditPlanarDecalMapData::kControlPointCount) return LX_wString();
  const Tip& tip = kTips[index];
  return state.m_bNames ? LocalizeString(tip.name, tip.nameId) : LocalizeString(tip.action, tip.actionId);
}

void DrawPickFeedback(CQuarnDisplayPipeline& pipeline, const CVantorEditPlanarDecalMapGetControlPoint& get) {
  const CVantorEditPlanarDecalMapData& state = get.State();
  const int hovered = state.m_HoveredIndex;
  // The arrows are measured from the centre, point 8, so at least nine points must exist.
  if (!IsEnabledPoint(state, hovered) || state.m_ControlPoints.Count() < 9) return;
  const LX_3dPoint p = state.m_ControlPoints[hovered];
  const LX_3dPoint origin = state.m_Plane.origin;
  {
    PushedColour selected(pipeline, state.m_Colours.m_SelectedColor);
    pipeline.Viewport().DrawPoint(p);
  }
  const LX_Color& tracking = state.m_Colours.m_TrackingColor;
  PushedColour pushed(pipeline, tracking);
  // While a mapping is edited every frame point moves the frame.
  const int kind = state.m_bNames && hovered < 9 ? 8 : hovered;
  // Points from the centre to the hovered point: along one frame axis for an edge middle, along
  // the diagonal for a corner. For the centre itself it has no direction, and the branch for kind
  // 8 replaces it with the normal.
  LX_3dVector d = (p - state.m_ControlPoints[8]).UnitVector();
  if (kind <= 8) {
    if (kind == 8) {
      if (get.m_bDrawArrows) {
        for (const LX_3dVector& axis :
             {state.m_Plane.xaxis, state.m_Plane.yaxis, -state.m_Plane.xaxis, -state.m_Plane.yaxis})
          DrawScreenArrow(tracking, p, axis, pipeline);
      }
      d = state.m_Plane.zaxis;
    }
    // A frame collapsed onto its centre leaves no direction to show, so no arrows are drawn.
    if (get.m_bDrawArrows && !d.IsZero()) {
      DrawScreenArrow(tracking, p, d, pipeline);
      DrawScreenArrow(tracking, p, -d, pipeline);
    }
    return;
  }
  const double radius = p.DistanceTo(origin);
  // The circle lies across the axis of the turn: the frame's own plane for handle 9, the plane
  // normal to the X axis for 10 and to the Y axis for 11. GetRotate builds its circle from the
  // same centre and radius, so the two must be changed together.
  LX_Plane plane = state.m_Plane;
  if (kind == 10) plane = LX_Plane(origin, state.m_Plane.xaxis);
  if (kind == 11) plane = LX_Plane(origin, state.m_Plane.yaxis);
  plane.origin = origin;
  pipeline.Viewport().DrawCircle(LX_Circle(plane, radius));
}

// ---- The pick

CVantorEditPlanarDecalMapGetControlPoint::CVantorEditPlanarDecalMapGetControlPoint(
    const CVantorEditPlanarDecalMapData& state)
    : m_State(state) {}

CVantorEditPlanarDecalMapGetControlPoint::~CVantorEditPlanarDecalMapGetControlPoint() = default;

namespace {

// The pick's conduit also shows what dragging the hovered point will do.
class CConduit : public CEditPlanarDecalGetCPConduit {
 public:
  // Takes the address of the getter's live state, not a copy, so each hover change shows at the
  // next draw. The getter must outlive the conduit, which holds because GetControlPoint keeps it
  // as a local.
  CConduit(CVantorEditPlanarDecalMapGetControlPoint& get, CQuarnDoc* doc, double transparency)
      : CEditPlanarDecalGetCPConduit(&get.State(), doc, transparency), m_pGetter(&get) {}
  void DrawLate(CQuarnDisplayPipeline& pipeline) override {
    CEditPlanarDecalGetCPConduit::DrawLate(pipeline);
    DrawPickFeedback(pipeline, *m_pGetter);
  }

 private:
  CVantorEditPlanarDecalMapGetControlPoint* m_pGetter;
};

// Puts the host's grid snap back however the pick ends.
class GridSnapOff {
 public:
  // The old setting is read in the initializer, before the body switches the snap off. The
  // destructor puts that value back, so a snap that was already off stays off.
  GridSnapOff() : m_bWasOn(QuarnApp().AppSettings().GridSnap()) { QuarnApp().AppSettings().EnableGridSnap(false); }
  ~GridSnapOff() { QuarnApp().AppSettings().EnableGridSnap(m_bWasOn); }
  GridSnapOff(const GridSnapOff&) = delete;
  GridSnapOff& operator=(const GridSnapOff&) = delete;

 private:
  bool m_bWasOn;
};

}  // namespace

int CVantorEditPlanarDecalMapGetControlPoint::ControlPointAt(const LX_3dPoint& point) const {
  const double size = std::max(m_State.m_XVector.Length(), m_State.m_YVector.Length());
  // The tolerance grows with the longer side but never drops below 1e-6: a 500 by 200 frame
  // accepts 0.0005, a 0.2 by 0.1 frame 0.000001.
  const double tolerance = 1e-6 * std::max(size, 1.0);
  int best = -1;
  double bestDistance = tolerance;
  for (int i = 0; i < m_State.m_ControlPoints.Count(); ++i) {
    if (!IsEnabledPoint(m_State, i)) continue;
    const double distance = m_State.m_ControlPoints[i].DistanceTo(point);
    // Because of <=, a point exactly at the tolerance still counts, and of two equally near points
    // the one with the higher index wins.
    if (distance <= bestDistance) best = i, bestDistance = distance;
  }
  return best;
}

CQuarnGet::result CVantorEditPlanarDecalMapGetControlPoint::GetControlPoint() {
  m_State.m_HoveredIndex = -1;
  CQuarnDoc* doc = QuarnApp().ActiveDoc();
  if (doc == nullptr) return m_result = nothing;
  // Lives until the method returns; its destructor then disables the drawing and redraws the
  // document.
  CConduit conduit(*this, doc, TheDecalDisplaySettings.DrawDecalTransparency);

  PermitOrthoSnap(false);
  PermitObjectSnap(false);
  AcceptNothing(true);
  // Without this, a second call would still offer the points of the earlier frame.
  ClearSnapPoints();
  for (int i = 0; i < CVantorEditPlanarDecalMapData::kControlPointCount; ++i)
    if (IsEnabledPoint(m_State, i)) AddSnapPoint(m_State.m_ControlPoints[i]);

  result r = nothing;
  {
    GridSnapOff gridSnapOff;
    for (;;) {
      // Reset on each pass, so that pointer movement during an earlier get does not make a typed
      // point count as a mouse pick.
      m_bMouseMoved = false;
      r = GetPoint();
      if (r != point) {
        m_State.m_HoveredIndex = -1;
        break;
      }
      // The mouse picks the point it hovers; a typed point the control
      // point it lies on.
      int picked = m_State.m_HoveredIndex;
      // A click with no enabled point hovered is also tried by position. If that fails too, the
      // loop asks again, with a message only when the pointer had not moved.
      if (!m_bMouseMoved || !IsEnabledPoint(m_State, picked)) picked = ControlPointAt(Point());
      if (IsEnabledPoint(m_State, picked)) {
        m_State.m_HoveredIndex = picked;
        // The drag starts exactly at the control point, not where the
        // cursor was within its pick distance.
        SetPoint(m_State.m_ControlPoints[picked]);
        break;
      }
      if (!m_bMouseMoved) QuarnApp().Print(L"No control point lies there.\n");
    }
  }
  // Each way out of the loop passes here, so no hint stays on screen after the pick.
  m_ToolTip.ShowToolTip(false, nullptr);
  return r;
}

void CVantorEditPlanarDecalMapGetControlPoint::OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point,
                                                           const POINT* viewPoint) {
  CQuarnGetPoint::OnMouseMove(vp, flags, point, viewPoint);
  m_bMouseMoved = true;

  const int previous = m_State.m_HoveredIndex;
  m_PreviousHovered = previous;
  int hovered = -1;
  if (CQuarnView* view = vp.ParentView()) {
    hovered = FindControlPointUnderCursor(point, m_State.m_ControlPoints, view);
    // A disabled point under the cursor counts as none, so it gets neither highlight nor hint.
    if (!IsEnabledPoint(m_State, hovered)) hovered = -1;
  }
  m_State.m_HoveredIndex = hovered;

  const LX_wString text = PlanarControlPointTip(hovered, m_State);
  // Moving from point 4 to 5 shows the new hint, staying on 4 leaves it alone, and moving from 4
  // to empty space hides it.
  if (!m_bShowToolTips || text.IsEmpty() || hovered == previous) {
    // Resting on the same point keeps the hint where it is.
    if (!(hovered >= 0 && !text.IsEmpty())) m_ToolTip.ShowToolTip(false, nullptr);
    return;
  }
  m_ToolTip.ShowAtCursor(vp, viewPoint, text);
}
