#include "PlanarDecalEditGetters.h"

#include <algorithm>
#include <cmath>

#include "core/VantorLocalize.h"
#include "decals/DecalDisplaySettings.h"

namespace {

// Widths and heights below this would collapse the frame: such positions
// are skipped and the frame keeps its last shape.
constexpr double kSmallestSide = 1.490116119385e-8;

// A side dragged down to, or across, the side that stays stops at this
// share of its size at the drag's start, whatever positions the pointer
// passed on the way.
constexpr double kSmallestShare = 0.01;

}  // namespace

// ---- The base of the drags

CVantorEditPlanarDecalMapEditControlPoint::CVantorEditPlanarDecalMapEditControlPoint(
    const CVantorEditPlanarDecalMapData& state)
    : m_Start(state), m_Working(state) {
  PermitOrthoSnap(true);
  PermitObjectSnap(true);
}

CVantorEditPlanarDecalMapEditControlPoint::~CVantorEditPlanarDecalMapEditControlPoint() = default;

void CVantorEditPlanarDecalMapEditControlPoint::MakeDragConduit(CQuarnDoc* doc) {
  m_pDragConduit.reset();
  m_pDragConduit = std::make_unique<CEditPlanarDecalGetCPConduit>(
      &m_Working, doc != nullptr ? doc : QuarnApp().ActiveDoc(), TheDecalDisplaySettings.DynamicDragTransparency);
  m_pDragConduit->m_pDragGetter = this;
  m_pDragConduit->m_bDrawControlPoints = false;
  m_pDragConduit->m_bDrawAxisSprites = true;
}

void CVantorEditPlanarDecalMapEditControlPoint::DrawFeedback(CQuarnDisplayPipeline&) {}

bool CVantorEditPlanarDecalMapEditControlPoint::CanStart() {
  m_PointIndex = kNoPoint;
  if (m_Working.m_ControlPoints.Count() == CVantorEditPlanarDecalMapData::kControlPointCount &&
      QuarnApp().ActiveDoc() != nullptr)
    return true;
  m_result = nothing;
  return false;
}

CQuarnGet::result CVantorEditPlanarDecalMapEditControlPoint::RunDrag() {
  const result r = GetPoint(nullptr, true);
  // The release moved the pointer there already; a typed point did not.
  if (r == point) Follow(Point());
  return r;
}

void CVantorEditPlanarDecalMapEditControlPoint::FollowMouse(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point,
                                                            const POINT* viewPoint) {
  CQuarnGetPoint::OnMouseMove(vp, flags, point, viewPoint);
  Follow(point);
}

// ---- Stretch

CQuarnGet::result CVantorEditPlanarDecalMapStretch::GetStretch(int index, const LX_3dPoint& picked) {
  if (!CanStart()) return nothing;
  // The line through the point that stays and the dragged one.
  static constexpr int kFixed[8] = {5, 4, 3, 2, 1, 0, 7, 6};
  if (index < 0 || index > 7) return m_result = nothing;
  const LX_3dPointArray& p = m_Working.m_ControlPoints;
  Constrain(LX_Line(p[kFixed[index]], p[index]), true);
  m_PointIndex = index;
  SetBasePoint(picked, false);
  m_Working.m_HoveredIndex = index;
  MakeDragConduit(QuarnApp().ActiveDoc());
  return RunDrag();
}

void CVantorEditPlanarDecalMapStretch::OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point,
                                                   const POINT* viewPoint) {
  FollowMouse(vp, flags, point, viewPoint);
}

void CVantorEditPlanarDecalMapStretch::Follow(const LX_3dPoint& q) {
  const LX_Plane& plane = m_Start.m_Plane;
  const LX_3dPoint o = plane.origin;
  const LX_3dVector x = plane.xaxis, y = plane.yaxis;
  const double width = m_Start.m_XVector.Length(), height = m_Start.m_YVector.Length();
  const LX_3dPointArray& p = m_Start.m_ControlPoints;
  if (p.Count() != CVantorEditPlanarDecalMapData::kControlPointCount || !(width > 0.0) || !(height > 0.0)) return;

  double newWidth = width, newHeight = height;
  LX_3dPoint newOrigin = o;
  switch (m_PointIndex) {
    case 0:
    case 2:
    case 3:
    case 5: {
      // Corners scale about the opposite corner, keeping the aspect.
      const int index = m_PointIndex;
      const LX_3dPoint fixed = p[index == 0 ? 5 : index == 2 ? 3 : index == 3 ? 2 : 0];
      const LX_3dVector u = index == 0 || index == 3 ? -x : x;
      const LX_3dVector v = index == 0 || index == 2 ? -y : y;
      const double a = (q - fixed) * u, b = (q - fixed) * v;
      double k = a / width > b / height ? a / width : b / height;
      if (k < kSmallestShare) k = kSmallestShare;
      newWidth = width * k;
      newHeight = height * k;
      if (index == 0) newOrigin = o + x * (width - newWidth) + y * (height - newHeight);
      if (index == 2) newOrigin = o + y * (height - newHeight);
      if (index == 3) newOrigin = o + x * (width - newWidth);
      break;
    }
    // Edge middles move their side along the other. The size is measured
    // across the side that stays, signed, so that a side dragged over it
    // stops at the smallest size rather than flipping past it.
    case 1:
      newHeight = std::max((p[4] - q) * y, height * kSmallestShare);
      newOrigin = o + y * (height - newHeight);
      break;
    case 4:
      newHeight = std::max((q - p[1]) * y, height * kSmallestShare);
      break;
    case 6:
      newWidth = std::max((p[7] - q) * x, width * kSmallestShare);
      newOrigin = o + x * (width - newWidth);
      break;
    case 7:
      newWidth = std::max((q - p[6]) * x, width * kSmallestShare);
      break;
    default:
      return;
  }
  if (!(newWidth >= kSmallestSide) || !(newHeight >= kSmallestSide) || !newOrigin.IsValid()) return;

  const LX_Plane previous = m_Working.m_Plane;
  const LX_3dVector previousX = m_Working.m_XVector, previousY = m_Working.m_YVector;
  const double w = previousX.Length(), h = previousY.Length();
  m_Working.SetFrame(newOrigin, x * newWidth, y * newHeight);

  CEditPlanarDecalGetCPConduit* conduit = DragConduit();
  if (conduit == nullptr || conduit->DecalGeometry() == nullptr) return;
  // The image scales about what stays of the previous frame.
  const LX_3dPoint po = previous.origin;
  LX_Plane about = previous;
  switch (m_PointIndex) {
    case 0:
    case 1:
    case 6:
      about = LX_Plane(po + previousX + previousY, -previous.xaxis, -previous.yaxis);
      break;
    case 2:
      about = LX_Plane(po + previousY, previous.xaxis, -previous.yaxis);
      break;
    case 3:
      about = LX_Plane(po + previousX, -previous.xaxis, previous.yaxis);
      break;
    default:
      break;
  }
  if (!(w > 0.0) || !(h > 0.0)) {
    conduit->DiscardGeometry();
    return;
  }
  LX_Xform scale;
  scale.Scale(about, newWidth / w, newHeight / h, 1.0);
  conduit->DecalGeometry()->Transform(scale);
  conduit->GeometryMoved();
}

// ---- Move

CQuarnGet::result CVantorEditPlanarDecalMapMove::GetMove(int index, const LX_3dPoint& basePoint) {
  if (!CanStart()) return nothing;
  if (index < 0 || index > 11) return m_result = nothing;
  m_PointIndex = index;
  SetBasePoint(basePoint, false);
  // The frame moves in the view's construction plane through the picked
  // point: a frame on a surface stays at that surface's height rather than
  // dropping onto the construction plane itself.
  ConstrainToConstructionPlane(true);
  m_Working.m_HoveredIndex = index;
  MakeDragConduit(QuarnApp().ActiveDoc());
  return RunDrag();
}

void CVantorEditPlanarDecalMapMove::OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point,
                                                const POINT* viewPoint) {
  FollowMouse(vp, flags, point, viewPoint);
}

void CVantorEditPlanarDecalMapMove::Follow(const LX_3dPoint& q) {
  LX_3dPoint base;
  if (!BasePoint(base) || !q.IsValid()) return;
  const LX_3dPoint previous = m_Working.m_Plane.origin;
  const LX_3dPoint origin = m_Start.m_Plane.origin + (q - base);
  m_Working.SetFrame(origin, m_Start.m_XVector, m_Start.m_YVector);
  CEditPlanarDecalGetCPConduit* conduit = DragConduit();
  if (conduit == nullptr || conduit->DecalGeometry() == nullptr) return;
  LX_Xform shift;
  shift.Translation(m_Working.m_Plane.origin - previous);
  conduit->DecalGeometry()->Transform(shift);
  conduit->GeometryMoved();
}

// ---- Rotate

CQuarnGet::result CVantorEditPlanarDecalMapRotate::GetRotate(int index) {
  if (!CanStart()) return nothing;
  LX_3dVector axis;
  const wchar_t* prompt = nullptr;
  switch (index) {
    case 9:
      prompt = LocalizeString(L"Rotate around Z axis", 1765);
      axis = m_Working.m_Plane.zaxis;
      break;
    case 10:
      prompt = LocalizeString(L"Rotate around X axis", 1766);
      axis = m_Working.m_XVector;
      break;
    case 11:
      prompt = LocalizeString(L"Rotate around Y axis", 1767);
      axis = m_Working.m_YVector;
      break;
    default:
      return m_result = nothing;
  }
  m_PointIndex = index;
  m_Working.m_HoveredIndex = index;
  const LX_3dPoint handle = m_Working.m_ControlPoints[index];
  const LX_3dPoint origin = m_Working.m_Plane.origin;
  const LX_Plane turn(origin, axis.UnitVector());
  m_Circle = LX_Circle(turn, origin.DistanceTo(handle));
  SetBasePoint(handle, false);
  SetCommandPrompt(prompt);
  Constrain(turn, false);
  MakeDragConduit(nullptr);
  return RunDrag();
}

void CVantorEditPlanarDecalMapRotate::OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point,
                                                  const POINT* viewPoint) {
  FollowMouse(vp, flags, point, viewPoint);
}

void CVantorEditPlanarDecalMapRotate::Follow(const LX_3dPoint& q) {
  const LX_Plane& start = m_Start.m_Plane;
  const LX_3dPoint o = start.origin;
  // The cursor runs on the plane of the turn; a typed point off it turns
  // the frame by the direction it shows within that plane.
  const LX_3dVector axis = m_PointIndex == 9 ? start.zaxis : m_PointIndex == 10 ? start.xaxis : start.yaxis;
  LX_3dVector d = q - o;
  d -= axis * (d * axis);
  if (!d.Unitize()) return;
  LX_3dVector newX, newY, previousAxis;
  switch (m_PointIndex) {
    case 9:
      newX = d;
      newY = LX_CrossProduct(start.zaxis, d);
      previousAxis = m_Working.m_Plane.xaxis;
      break;
    case 10:
      newX = start.xaxis;
      newY = d;
      previousAxis = m_Working.m_Plane.yaxis;
      break;
    case 11:
      newY = start.yaxis;
      newX = LX_CrossProduct(start.yaxis, d);
      previousAxis = m_Working.m_Plane.zaxis;
      break;
    default:
      return;
  }
  if (!newX.Unitize() || !newY.Unitize()) return;
  m_Working.SetFrame(o, newX * m_Start.m_XVector.Length(), newY * m_Start.m_YVector.Length());

  CEditPlanarDecalGetCPConduit* conduit = DragConduit();
  if (conduit == nullptr || conduit->DecalGeometry() == nullptr) return;
  const LX_3dVector now = m_PointIndex == 9    ? m_Working.m_Plane.xaxis
                          : m_PointIndex == 10 ? m_Working.m_Plane.yaxis
                                               : m_Working.m_Plane.zaxis;
  // Turned about the axis of the turn itself: the shortest rotation between
  // two opposite directions could tilt the image out of its plane.
  const double angle = std::atan2(LX_CrossProduct(previousAxis, now) * axis, previousAxis * now);
  if (angle == 0.0) return;
  LX_Xform turn;
  turn.Rotation(angle, axis, o);
  conduit->DecalGeometry()->Transform(turn);
  conduit->GeometryMoved();
}

void CVantorEditPlanarDecalMapRotate::DrawFeedback(CQuarnDisplayPipeline& pipeline) {
  pipeline.PushObjectColor(m_Working.m_Colours.m_TrackingColor);
  pipeline.Viewport().DrawCircle(m_Circle);
  pipeline.PopObjectColor();
}
