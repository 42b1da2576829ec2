/*
 * Holds the drags that change a decal's sphere, angles or height while the cursor moves. Each
 * getter keeps two states: m_Start, the baseline, and m_Working, which is what the drag conduit
 * shows and the editor takes over. A drag sets its prompt and constraint, creates the conduit and
 * calls GetDragPoint; every mouse move goes to Track, which computes the new shape from m_Start,
 * so rounding does not build up over many moves. Track then either moves the conduit's geometry by
 * the change since the last move or discards it when the shape itself changed.
 */
#include "SphereCylinderEditGetters.h"

#include <cmath>

#include "core/VantorLocalize.h"
#include "decals/DecalDisplaySettings.h"

namespace {

bool IsCorner(int index) { return index >= 7 && index <= 10; }

// The sphere turned about its own axis through its centre.
void TurnAboutAxis(LX_Sphere& sphere, double angle) {
  if (angle != 0.0) sphere.Rotate(angle, sphere.plane.zaxis, sphere.Center());
}

// A point without a single nearest place on the circle, such as one on its axis, may give no
// answer; the circle's point at angle 0 then stands in.
LX_3dPoint ClosestOnCircle(const LX_Circle& circle, const LX_3dPoint& q) {
  double angle = 0.0;
  if (!circle.ClosestPointTo(q, &angle)) return circle.PointAt(0.0);
  return circle.PointAt(angle);
}

// The parameter is not clamped here, so the answer may lie beyond the ends of the line. That is
// what lets a radius or height grow past the guide's drawn length.
LX_3dPoint ClosestOnLine(const LX_Line& line, const LX_3dPoint& q) {
  double t = 0.0;
  if (!line.ClosestPointTo(q, &t)) return line.from;
  return line.PointAt(t);
}

// Rejects zero, negative values, infinities and NaN, so that callers can divide by what passes.
bool IsPositiveNumber(double v) { return std::isfinite(v) && v > 0.0; }

// Draws in a colour through the view's own drawing calls.
class ObjectColour {
 public:
  // The colour holds until the object goes out of scope, so it needs a named local; a temporary
  // would pop it again before anything is drawn.
  ObjectColour(CQuarnDisplayPipeline& pipeline, const LX_Color& colour) : m_pipeline(pipeline) {
    m_pipeline.PushObjectColor(colour);
  }
  ~ObjectColour() { m_pipeline.PopObjectColor(); }

 private:
  CQuarnDisplayPipeline& m_pipeline;
};

}  // namespace

// Angle from u to v, positive when the turn is counterclockwise seen from the tip of n, in the
// range -pi to pi. With u along x and v along y, n along z gives pi / 2 and n along -z gives -pi /
// 2. n should have unit length, as it scales only the sine part. A zero or infinite length gives
// 0, which callers read as no turn.
double SignedAngleAboutAxis(const LX_3dVector& u, const LX_3dVector& v, const LX_3dVector& n) {
  const double l = u.Length() * v.Length();
  if (!std::isfinite(l) || l == 0.0) return std::atan2(0.0, 1.0);
  return std::atan2((LX_CrossProduct(u, v) * n) / l, (u * v) / l);
}

// ---- The drags' common part

CVantorEditSphereOrCylinderEditControlPoint::CVantorEditSphereOrCylinderEditControlPoint(
    const CVantorEditSphereOrCylinderDecalMapData& state)
    : m_Start(state), m_Working(state) {}

CVantorEditSphereOrCylinderEditControlPoint::~CVantorEditSphereOrCylinderEditControlPoint() = default;

void CVantorEditSphereOrCylinderEditControlPoint::CreateDragConduit(CQuarnDoc* doc) {
  // Releases the old conduit first; assigning alone would build the new one while the old still
  // existed.
  m_pDragConduit.reset();
  // The conduit gets a pointer to m_Working, not a copy, so each SetWorking shows at the next
  // redraw and m_Working must outlive the conduit.
  m_pDragConduit = std::make_unique<CVantorEditSphereOrCylinderDecalMapConduit>(
      &m_Working, doc, TheDecalDisplaySettings.DynamicDragTransparency);
  m_pDragConduit->m_pDragGetter = this;
  m_pDragConduit->m_bDrawControlPoints = false;
  m_pDragConduit->m_bDrawAxisSprites = true;
}

void CVantorEditSphereOrCylinderEditControlPoint::DrawFeedback(CQuarnDisplayPipeline&) {}

void CVantorEditSphereOrCylinderEditControlPoint::Track(const LX_3dPoint&) {}

// The drags read control points by index, so both states must have all 14 built; a fresh state has
// none and the drag answers no_result.
bool CVantorEditSphereOrCylinderEditControlPoint::CanStart() const {
  return m_Start.m_ControlPoints.Count() == CVantorEditSphereOrCylinderDecalMapData::kControlPointCount &&
         m_Working.m_ControlPoints.Count() == CVantorEditSphereOrCylinderDecalMapData::kControlPointCount;
}

CQuarnGet::result CVantorEditSphereOrCylinderEditControlPoint::GetDragPoint() {
  // Reset for each call, because the radius drag calls this repeatedly and an earlier turn's moves
  // must not count for a later point. It relies on every Track noting its point first, even when
  // it then returns without a change.
  m_bTracked = false;
  const CQuarnGet::result r = GetPoint(nullptr, true);
  // A pick by the pointer was followed by its moves; a typed point was not.
  if (r == point && (!m_bTracked || Point() != m_LastTracked)) Track(Point());
  return r;
}

void CVantorEditSphereOrCylinderEditControlPoint::NoteTracked(const LX_3dPoint& q) {
  m_bTracked = true;
  m_LastTracked = q;
}

// The one way most drags write m_Working. The azimuth always starts at 0, so a moved start edge
// has to be put into the sphere's turn beforehand. A cylinder ignores b0 and b1, a sphere ignores
// h.
void CVantorEditSphereOrCylinderEditControlPoint::SetWorking(const LX_Sphere& sphere, double a1, double b0, double b1,
                                                             double h) {
  if (m_Start.m_bCylinder)
    m_Working.SetCylinderGeometry(sphere, 0.0, a1, h);
  else
    m_Working.SetSphereGeometry(sphere, 0.0, a1, b0, b1);
}

// The geometry already carries all earlier moves, so xform must be the step from the last working
// state, not from m_Start. Callers therefore read the old working value before SetWorking.
// Geometry that cannot be transformed is discarded rather than left in the wrong place.
void CVantorEditSphereOrCylinderEditControlPoint::MoveConduitGeometry(const LX_Xform& xform) {
  if (m_pDragConduit == nullptr) return;
  if (LX_Geometry* geometry = m_pDragConduit->DecalGeometry()) {
    if (geometry->Transform(xform))
      m_pDragConduit->GeometryMoved();
    else
      m_pDragConduit->DiscardGeometry();
  }
}

void CVantorEditSphereOrCylinderEditControlPoint::DiscardConduitGeometry() {
  if (m_pDragConduit != nullptr) m_pDragConduit->DiscardGeometry();
}

// ---- Move

CVantorEditSphereOrCylinderDecalMapMove::CVantorEditSphereOrCylinderDecalMapMove(
    const CVantorEditSphereOrCylinderDecalMapData& state)
    : CVantorEditSphereOrCylinderEditControlPoint(state) {}

CQuarnGet::result CVantorEditSphereOrCylinderDecalMapMove::MoveCenter(int index, const LX_3dPoint& start) {
  if (!CanStart() || QuarnApp().ActiveDoc() == nullptr) return no_result;
  m_DraggedIndex = index;
  m_StartPoint = start;
  PermitOrthoSnap(true);
  PermitObjectSnap(true);
  SetBasePoint(start);
  DrawLineFromPoint(start);
  SetCommandPrompt(LocalizeString(L"Center point", 1806));
  CreateDragConduit(QuarnApp().ActiveDoc());
  return GetDragPoint();
}

void CVantorEditSphereOrCylinderDecalMapMove::OnMouseMove(CQuarnViewport&, UINT, const LX_3dPoint& point,
                                                          const POINT*) {
  Track(point);
}

void CVantorEditSphereOrCylinderDecalMapMove::Track(const LX_3dPoint& q) {
  NoteTracked(q);
  if (!CanStart()) return;
  LX_Sphere sphere = m_Start.m_Sphere;
  // Moves by the cursor's offset, so the centre does not jump to the cursor when the grab was off
  // it. With a start at x = 1 and a cursor at x = 4 the centre moves by 3; if the last move had
  // reached x = 3, the conduit's geometry moves only by 1.
  sphere.plane.SetOrigin(m_Start.m_Sphere.Center() + (q - m_StartPoint));
  const LX_3dPoint before = m_Working.m_Sphere.Center();
  SetWorking(sphere, m_Start.m_AzimuthStop, m_Start.m_AltitudeStart, m_Start.m_AltitudeStop, m_Start.m_Height);
  LX_Xform move;
  move.Translation(m_Working.m_Sphere.Center() - before);
  MoveConduitGeometry(move);
}

// ---- Rotate

CVantorEditSphereOrCylinderDecalMapRotate::CVantorEditSphereOrCylinderDecalMapRotate(
    const CVantorEditSphereOrCylinderDecalMapData& state)
    : CVantorEditSphereOrCylinderEditControlPoint(state) {
  PermitOrthoSnap(true);
  PermitObjectSnap(true);
}

CQuarnGet::result CVantorEditSphereOrCylinderDecalMapRotate::RotateHandle(int index, const LX_3dPoint&) {
  if (!CanStart()) return no_result;
  const LX_3dPoint c = m_Working.m_Sphere.Center();
  // The decal's own frame: x towards its centre, y along growing azimuth, z from the two. Each
  // handle turns about a frame axis it does not lie on, so it stays on its rotation circle: 11
  // about z, 12 about x, 13 about y.
  const LX_Plane frame(c, WorkingPoint(11) - c, WorkingPoint(12) - c);
  LX_3dVector axis;
  const wchar_t* prompt = nullptr;
  switch (index) {
    case 11:
      axis = frame.zaxis;
      prompt = LocalizeString(L"Rotate over Z axis", 1808);
      break;
    case 12:
      axis = frame.xaxis;
      prompt = LocalizeString(L"Rotate over X axis", 1809);
      break;
    case 13:
      axis = frame.yaxis;
      prompt = LocalizeString(L"Rotate over Y axis", 1810);
      break;
    default:
      return no_result;
  }
  m_DraggedIndex = index;
  // The radius is the handle's distance from the centre, so the circle passes through the handle.
  m_RotationCircle = LX_Circle(LX_Plane(c, axis), (c - WorkingPoint(index)).Length());
  SetBasePoint(c);
  PermitOrthoSnap(true);
  PermitObjectSnap(false);
  DrawLineFromPoint(c);
  SetCommandPrompt(prompt);
  Constrain(m_RotationCircle.plane);
  CreateDragConduit(QuarnApp().ActiveDoc());
  return GetDragPoint();
}

void CVantorEditSphereOrCylinderDecalMapRotate::OnMouseMove(CQuarnViewport&, UINT, const LX_3dPoint& point,
                                                            const POINT*) {
  Track(point);
}

void CVantorEditSphereOrCylinderDecalMapRotate::Track(const LX_3dPoint& q) {
  NoteTracked(q);
  if (!CanStart() || m_DraggedIndex < 11 || m_DraggedIndex > 13) return;
  const LX_3dPoint centre = m_RotationCircle.Center();
  const LX_3dVector normal = m_RotationCircle.Normal();
  const LX_3dPoint onCircle = ClosestOnCircle(m_RotationCircle, q);
  // The full turn since the drag began, applied to the start sphere. The conduit's geometry gets
  // only the last step: with the handle at 30 degrees and the cursor going to 50, the sphere is
  // turned by 50 from the start and the geometry by 20.
  const double theta =
      SignedAngleAboutAxis(StartPoint(m_DraggedIndex) - centre, onCircle - m_Start.m_Sphere.Center(), normal);
  LX_Sphere sphere = m_Start.m_Sphere;
  if (theta != 0.0) sphere.Rotate(theta, normal, sphere.Center());
  // Has to be read before SetWorking, which rebuilds the control points.
  const LX_3dVector before = WorkingPoint(m_DraggedIndex) - centre;
  SetWorking(sphere, m_Start.m_AzimuthStop, m_Start.m_AltitudeStart, m_Start.m_AltitudeStop, m_Start.m_Height);
  LX_Xform turn;
  turn.Rotation(SignedAngleAboutAxis(before, WorkingPoint(m_DraggedIndex) - centre, normal), normal, centre);
  MoveConduitGeometry(turn);
}

void CVantorEditSphereOrCylinderDecalMapRotate::DrawFeedback(CQuarnDisplayPipeline& pipeline) {
  ObjectColour colour(pipeline, m_Working.m_Colours.m_TrackingColor);
  pipeline.Viewport().DrawCircle(m_RotationCircle);
}

// ---- Stretch

CVantorEditSphereOrCylinderDecalMapStretch::CVantorEditSphereOrCylinderDecalMapStretch(
    const CVantorEditSphereOrCylinderDecalMapData& state)
    : CVantorEditSphereOrCylinderEditControlPoint(state) {
  PermitOrthoSnap(false);
  PermitObjectSnap(false);
}

bool CVantorEditSphereOrCylinderDecalMapStretch::IsSideHandle() const { return !IsCorner(m_DraggedIndex); }

CQuarnGet::result CVantorEditSphereOrCylinderDecalMapStretch::StretchHandle(int index, const LX_3dPoint&) {
  if (!CanStart() || QuarnApp().ActiveDoc() == nullptr) return no_result;
  m_bUseBand = m_bUseLine = false;
  // The line to the cursor starts at the sphere's centre; only the height handles of a cylinder
  // start it at the decal's centre instead.
  m_BasePoint = m_Start.m_Sphere.Center();
  if (index == 0 || index == 1) {
    m_Working.GetWidthGuide(index, m_GuideArc);
    SetCommandPrompt(LocalizeString(L"Adjust decal width.", 1811));
  } else if (index == 2 || index == 3) {
    m_Working.GetHeightGuide(m_GuideArc, m_GuideLine, index);
    m_bUseLine = m_Working.m_bCylinder;
    SetCommandPrompt(LocalizeString(L"Adjust decal height.", 1813));
    if (m_Working.m_bCylinder) m_BasePoint = StartPoint(4);
  } else if (IsCorner(index)) {
    // Corners are constrained to the band, but Track still needs the height guide for them: on a
    // sphere it measures from the guide arc's centre and normal. The line takes over as constraint
    // when there is no band.
    m_Working.GetHeightGuide(m_GuideArc, m_GuideLine, index);
    m_bUseBand = m_Working.GetCornerGuideSurface(m_GuideBand, index);
    m_bUseLine = !m_bUseBand;
    SetCommandPrompt(LocalizeString(L"Adjust decal size", 1812));
  } else {
    return no_result;
  }
  m_DraggedIndex = index;
  PermitObjectSnap(true);
  PermitOrthoSnap(true);
  SetBasePoint(m_BasePoint);
  DrawLineFromPoint(m_BasePoint);
  if (m_bUseBand)
    Constrain(m_GuideBand);
  else if (m_bUseLine)
    Constrain(m_GuideLine);
  else
    Constrain(m_GuideArc.plane);
  CreateDragConduit(QuarnApp().ActiveDoc());
  return GetDragPoint();
}

void CVantorEditSphereOrCylinderDecalMapStretch::OnMouseMove(CQuarnViewport&, UINT, const LX_3dPoint& point,
                                                             const POINT*) {
  Track(point);
}

void CVantorEditSphereOrCylinderDecalMapStretch::Track(const LX_3dPoint& q) {
  NoteTracked(q);
  const int index = m_DraggedIndex;
  if (!CanStart() || index < 0 || index > 10 || (index >= 4 && index <= 6)) return;
  const bool cylinder = m_Start.m_bCylinder;
  bool onLine = false;
  LX_3dPoint p;
  // For a cylinder's corners the point found here is replaced by the cursor just below; what
  // counts is onLine, which keeps them out of the zero-angle test meant for guide arcs.
  if (cylinder && (index == 2 || index == 3 || IsCorner(index))) {
    onLine = true;
    p = ClosestOnLine(m_GuideLine, q);
  }
  if (IsCorner(index))
    p = q;
  else if (!onLine && !m_GuideArc.ClosestPointTo(q, p))
    p = ClosestOnCircle(m_GuideArc, q);

  const LX_3dPoint arcCentre = m_GuideArc.Center();
  const LX_3dVector normal = m_GuideArc.Normal();
  // Width handles measure from their own start position, the others from the decal's centre, where
  // a height of zero lies.
  const LX_3dVector u = StartPoint(index <= 1 ? index : 4) - arcCentre;
  const LX_3dVector v = p - arcCentre;
  const bool valid = u.IsValid() && !u.IsZero() && v.IsValid() && !v.IsZero();
  const double theta = valid ? SignedAngleAboutAxis(u, v, normal) : 0.0;
  // For a sphere's height handles and corners a zero angle would flatten the decal, so m_Working
  // keeps its last shape.
  if (!onLine && theta == 0.0) return;

  if (IsCorner(index)) {
    TrackCorner(p);
  } else if (index <= 1) {
    if (!valid) return;
    LX_Sphere sphere = m_Start.m_Sphere;
    // Widens or narrows both sides equally. With a 90 degree span and handle 1 dragged from 90 to
    // 100, theta is 10 and the sphere turns by -10; phi, measured from the middle at 45, is 55, so
    // the span is 110. The decal then runs from -10 to 100 with its middle still at 45.
    sphere.Rotate(index == 0 ? theta : -theta, normal, arcCentre);
    const double phi = SignedAngleAboutAxis(StartPoint(4) - arcCentre, v, normal);
    SetWorking(sphere, 2.0 * std::fabs(phi), m_Start.m_AltitudeStart, m_Start.m_AltitudeStop, m_Start.m_Height);
  } else {
    if (!valid) return;
    if (cylinder) {
      // Half the height, since the guide starts from the middle; doubling it moves top and bottom
      // edges alike.
      const double d = (p - StartPoint(4)).Length();
      if (d == 0.0) return;
      SetWorking(m_Start.m_Sphere, m_Start.m_AzimuthStop, 0.0, 0.0, 2.0 * d);
    } else {
      // The angle from the middle line is half the new height. Both altitudes get it with opposite
      // signs, so the decal stays even about the equator.
      SetWorking(m_Start.m_Sphere, m_Start.m_AzimuthStop, theta, -theta, 0.0);
    }
  }
  // A stretch changes the decal's shape, which moving or turning the existing geometry cannot
  // show.
  DiscardConduitGeometry();
}

void CVantorEditSphereOrCylinderDecalMapStretch::TrackCorner(const LX_3dPoint& p) {
  const int index = m_DraggedIndex;
  LX_Sphere sphere = m_Start.m_Sphere;
  const LX_3dPoint c = sphere.Center();
  const LX_3dVector axis = sphere.plane.zaxis;
  const double startSpan = m_Start.m_AzimuthStop - m_Start.m_AzimuthStart;
  // Dropped onto the equator's plane the cursor gives the azimuth alone; its height above that
  // plane is measured separately.
  const LX_3dPoint q0 = sphere.plane.ClosestPointTo(p);
  const LX_3dVector q = q0 - c, pv = p - c, toCentre = StartPoint(4) - c;
  double span = 0.0, omega = 0.0;
  if (index == 8 || index == 10) {
    span = 2.0 * std::fabs(SignedAngleAboutAxis(q, toCentre, axis));
    // Turned before the altitude is measured, because the x axis then points at the new start
    // edge, where corners 8 and 10 sit. From 90 to 120 degrees the turn is -15.
    TurnAboutAxis(sphere, (startSpan - span) / 2.0);
    omega = SignedAngleAboutAxis(sphere.plane.xaxis, pv, sphere.plane.yaxis);
  } else {
    span = 2.0 * std::fabs(SignedAngleAboutAxis(toCentre, q, axis));
    TurnAboutAxis(sphere, (startSpan - span) / 2.0);
    // The stop edge's meridian, where the corner sits: measured on the
    // turned sphere, so the altitude is the cursor's own whatever the span.
    const LX_Circle meridian = sphere.LongitudeRadians(span);
    omega = SignedAngleAboutAxis(pv, q, meridian.Normal());
  }
  double b0 = -std::fabs(omega), b1 = std::fabs(omega), h = 0.0;

  // The decal keeps the proportions it started with: the side the drag
  // stretched more relative to them wins.
  if (m_Start.m_bCylinder) {
    const double r = sphere.radius;
    double height = 2.0 * (p - q0).Length();
    // A cursor level with the middle line gives no height; a small one stands in so that the
    // ratios below can be formed.
    if (!IsPositiveNumber(height)) height = 0.1;
    const double width = r * span;
    const double k = m_Start.m_Height / (m_Start.m_Sphere.radius * startSpan);
    // A placement that started without a usable height or width has no proportions to keep, and
    // the dragged sizes are used as they are.
    if (IsPositiveNumber(k)) {
      // The same as height / width > k for positive sizes. With k = 1, radius 1, a dragged span of
      // 2 and height 3, the height wins and the span becomes 3, after a turn of -0.5 that keeps
      // the middle. With height 1 the width wins and the height becomes 2.
      if (height / width - k > width / height - 1.0 / k) {
        const double newSpan = height / k / r;
        TurnAboutAxis(sphere, (span - newSpan) / 2.0);
        span = newSpan;
      } else {
        height = width * k;
      }
      // At most one full turn; the height is then set from the whole circumference.
      if (span > 2.0 * LX_PI) {
        TurnAboutAxis(sphere, (span - 2.0 * LX_PI) / 2.0);
        span = 2.0 * LX_PI;
        height = r * 2.0 * LX_PI * k;
      }
    }
    h = height;
    b0 = b1 = 0.0;
  } else {
    const double width = span, height = 2.0 * std::fabs(omega);
    // On a sphere both sides are angles. Taking the start altitude twice assumes a range even
    // about the equator, as the stretch drags themselves produce.
    const double k = 2.0 * std::fabs(m_Start.m_AltitudeStart) / startSpan;
    if (IsPositiveNumber(k)) {
      if (height / width - k > width / height - 1.0 / k) {
        const double newSpan = height / k;
        TurnAboutAxis(sphere, (span - newSpan) / 2.0);
        span = newSpan;
      } else {
        b0 = -(width * k) / 2.0;
        b1 = (width * k) / 2.0;
      }
      // No altitude beyond the poles. With k = 1 and a span of 200 degrees the height would be 200
      // too; both become 180, and a turn of 10 keeps the middle at 100.
      if (b1 - b0 > LX_PI) {
        b0 = -LX_PI / 2.0;
        b1 = LX_PI / 2.0;
        const double newSpan = LX_PI / k;
        TurnAboutAxis(sphere, (span - newSpan) / 2.0);
        span = newSpan;
      }
      if (span > 2.0 * LX_PI) {
        TurnAboutAxis(sphere, (span - 2.0 * LX_PI) / 2.0);
        span = 2.0 * LX_PI;
        b0 = -LX_PI * k;
        b1 = LX_PI * k;
      }
    }
  }
  SetWorking(sphere, span, b0, b1, h);
}

void CVantorEditSphereOrCylinderDecalMapStretch::DrawFeedback(CQuarnDisplayPipeline& pipeline) {
  CQuarnViewport& vp = pipeline.Viewport();
  // The range check is needed besides the corner test, because before a drag starts the index may
  // not name a control point. The block also ends the first colour before the next one is pushed.
  if (!IsCorner(m_DraggedIndex) && m_DraggedIndex >= 0 && m_DraggedIndex < m_Working.m_ControlPoints.Count()) {
    ObjectColour colour(pipeline, m_Working.m_Colours.m_ActiveLayerColor);
    vp.DrawLine(m_BasePoint, WorkingPoint(m_DraggedIndex));
  }
  ObjectColour colour(pipeline, m_Working.m_Colours.m_TrackingColor);
  if (m_bUseBand)
    vp.DrawSurface(m_GuideBand, 2);
  else if (!m_bUseLine)
    vp.DrawArc(m_GuideArc);
}

// ---- Radius

CVantorEditSphereOrCylinderDecalMapRadius::CVantorEditSphereOrCylinderDecalMapRadius(
    const CVantorEditSphereOrCylinderDecalMapData& state)
    : CVantorEditSphereOrCylinderEditControlPoint(state) {
  PermitOrthoSnap(false);
  PermitObjectSnap(false);
}

CQuarnGet::result CVantorEditSphereOrCylinderDecalMapRadius::AdjustRadius() {
  if (!CanStart() || QuarnApp().ActiveDoc() == nullptr) return no_result;
  SetBasePoint(WorkingPoint(4));
  // Runs from the centre through the decal's middle, so the cursor sets only a distance and the
  // decal keeps its direction.
  m_GuideLine = LX_Line(m_Working.m_Sphere.Center(), WorkingPoint(4));
  PermitObjectSnap(false);
  Constrain(m_GuideLine);
  m_DraggedIndex = 4;
  AcceptNumber(true, true);
  CreateDragConduit(QuarnApp().ActiveDoc());
  for (;;) {
    // Read again on every turn so the default follows the working radius. Switching to diameter
    // changes only how numbers are shown and typed: radius 5 shows as 10.
    const double radius = m_Working.m_Sphere.radius;
    LX_wString shown;
    shown.Format(L"%g", m_bRadiusMode ? radius : 2.0 * radius);
    SetCommandPromptDefault(shown);
    // The option names the other mode, so the old one has to go before each prompt.
    ClearCommandOptions();
    int modeOption = 0;
    if (m_bRadiusMode) {
      SetCommandPrompt(LocalizeString(L"Radius", 1814));
      modeOption = AddCommandOption(LocalizeCommandOptionName(L"Diameter", 1815));
    } else {
      SetCommandPrompt(LocalizeString(L"Diameter", 1816));
      modeOption = AddCommandOption(LocalizeCommandOptionName(L"Radius", 1817));
    }
    const CQuarnGet::result r = GetDragPoint();
    if (r == option) {
      if (OptionIndex() == modeOption)
        m_bRadiusMode = !m_bRadiusMode;
      else
        QuarnMessageBox(QuarnApp().MainWnd(), LocalizeString(L"Invalid option", 1818),
                        LocalizeString(L"Radius Error", 1819), MB_ICONINFORMATION);
      continue;
    }
    if (r == number) {
      const double n = Number();
      if (!(n > 0.0) || !std::isfinite(n)) {
        QuarnMessageBox(QuarnApp().MainWnd(), LocalizeString(L"Value must be greater than 0.0", 1820),
                        LocalizeString(L"Invalid Radius", 1821), MB_ICONINFORMATION);
        continue;
      }
      // Typed 10 in diameter mode means a radius of 5, and the point is set 5 away from the centre
      // towards the decal's middle. From there the number is handled like a picked point.
      const double typed = m_bRadiusMode ? n : n / 2.0;
      const LX_3dPoint c = m_Working.m_Sphere.Center();
      const LX_3dPoint at = c + (WorkingPoint(4) - c).UnitVector() * typed;
      SetPoint(at);
      m_result = point;
      // GetDragPoint tracks typed points but not numbers, so the working radius is brought up to
      // date here, with or without a view.
      if (CQuarnView* view = View())
        OnMouseMove(view->ActiveViewport(), 0, at, nullptr);
      else
        Track(at);
    }
    break;
  }
  // Not r, which still says number after a typed value; the editor takes a drag over only for
  // point.
  return m_result;
}

void CVantorEditSphereOrCylinderDecalMapRadius::OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point,
                                                            const POINT* viewPoint) {
  CQuarnGetPoint::OnMouseMove(vp, flags, point, viewPoint);
  Track(point);
}

void CVantorEditSphereOrCylinderDecalMapRadius::Track(const LX_3dPoint& q) {
  NoteTracked(q);
  if (!CanStart()) return;
  const LX_3dPoint on = ClosestOnLine(m_GuideLine, q);
  const double d = (on - m_Start.m_Sphere.Center()).Length();
  // A cursor at the centre would give an empty sphere; the last usable radius stays.
  if (!(d > 0.0) || !std::isfinite(d)) return;
  LX_Sphere sphere = m_Start.m_Sphere;
  sphere.radius = d;
  double h = 0.0;
  if (m_Start.m_bCylinder) {
    // The height grows with the radius, so the decal keeps its proportions: radius 2 and height 3
    // dragged to radius 4 gives height 6. A sphere needs nothing similar, as its sides are angles.
    const double k =
        m_Start.m_Height / (m_Start.m_Sphere.radius * std::fabs(m_Start.m_AzimuthStop - m_Start.m_AzimuthStart));
    h = d * std::fabs(m_Working.m_AzimuthStop - m_Working.m_AzimuthStart) * k;
  }
  const double before = m_Working.m_Sphere.radius;
  SetWorking(sphere, m_Start.m_AzimuthStop, m_Start.m_AltitudeStart, m_Start.m_AltitudeStop, h);
  LX_Xform scale;
  // The factor is relative to the last working radius, which the geometry already has. It is used
  // only when that radius is a positive number, otherwise the division means nothing and the
  // geometry is dropped.
  scale.Scale(sphere.Center(), d / before);
  if (IsPositiveNumber(before))
    MoveConduitGeometry(scale);
  else
    DiscardConduitGeometry();
}

void CVantorEditSphereOrCylinderDecalMapRadius::DrawFeedback(CQuarnDisplayPipeline& pipeline) {
  if (m_Working.m_ControlPoints.Count() != CVantorEditSphereOrCylinderDecalMapData::kControlPointCount) return;
  CQuarnViewport& vp = pipeline.Viewport();
  ObjectColour colour(pipeline, m_Start.m_Colours.m_ActiveLayerColor);
  const LX_3dPoint c = m_Working.m_Sphere.Center();
  vp.DrawLine(c, WorkingPoint(4));
  if (!m_bRadiusMode) {
    // The other end of the diameter, mirrored through the centre.
    const LX_3dPoint opposite = c + (c - WorkingPoint(4));
    vp.DrawLine(c, opposite);
    vp.DrawActivePoint(opposite);
  }
  vp.DrawActivePoint(WorkingPoint(4));
}

// ---- Orbit

CVantorEditSphereOrCylinderDecalMapOrbit::CVantorEditSphereOrCylinderDecalMapOrbit(
    const CVantorEditSphereOrCylinderDecalMapData& state)
    : CVantorEditSphereOrCylinderEditControlPoint(state) {
  PermitOrthoSnap(false);
  PermitObjectSnap(true);
}

// GetKeyState answers a negative value while the key is held, as its high bit is then set.
bool CVantorEditSphereOrCylinderDecalMapOrbit::IsShiftDown() const { return GetKeyState(VK_SHIFT) < 0; }
bool CVantorEditSphereOrCylinderDecalMapOrbit::IsCtrlDown() const { return GetKeyState(VK_CONTROL) < 0; }

void CVantorEditSphereOrCylinderDecalMapOrbit::ConstrainNormally() {
  if (m_bPlacing)
    ConstrainToConstructionPlane();
  else
    Constrain(m_Start.m_Sphere);
}

CQuarnGet::result CVantorEditSphereOrCylinderDecalMapOrbit::OrbitDecal() {
  if (!CanStart()) return no_result;
  PermitObjectSnap(false);
  SetBasePoint(m_Working.m_Sphere.Center());
  m_ConstraintMode = 0;
  if (m_bPlacing) {
    SetCommandPrompt(LocalizeString(L"Radius", 1822));
    ConstrainToConstructionPlane();
  } else {
    SetCommandPrompt(
        LocalizeString(L"Orbit, press Shift to rotate around equator or Ctrl to rotate over poles", 1823));
    Constrain(m_Working.m_Sphere);
  }
  // No document is needed, unlike for the move, stretch and radius drags. The conduit is released
  // right after the drag instead of living as long as the getter.
  CreateDragConduit(nullptr);
  const CQuarnGet::result r = GetDragPoint();
  m_pDragConduit.reset();
  return r;
}

void CVantorEditSphereOrCylinderDecalMapOrbit::OnMouseMove(CQuarnViewport&, UINT, const LX_3dPoint& point,
                                                           const POINT*) {
  Track(point);
}

void CVantorEditSphereOrCylinderDecalMapOrbit::Track(const LX_3dPoint& q) {
  NoteTracked(q);
  if (!CanStart()) return;
  if (m_bPlacing) {
    // While Shift or Ctrl holds the cursor to the circle, the distance is the circle's radius. The
    // size then stays put and only the direction changes.
    const LX_3dPoint p = m_ConstraintMode != 0 ? ClosestOnCircle(m_ConstraintCircle, q) : q;
    const double r = (p - m_Start.m_Sphere.Center()).Length();
    if (!(r > 0.0) || !std::isfinite(r)) return;
    LX_Sphere sphere = m_Start.m_Sphere;
    sphere.radius = r;
    if (m_Start.m_bCylinder) {
      // Gives the decal the image's proportions: 200 by 100 pixels, radius 2 and a quarter turn
      // make an arc of 3.142 and a height of 1.571. With both sizes still at -1 the ratio is 1.
      const double ratio = static_cast<double>(m_Start.m_ImageHeight) / static_cast<double>(m_Start.m_ImageWidth);
      const double h = r * std::fabs(m_Start.m_AzimuthStop - m_Start.m_AzimuthStart) * ratio;
      if (h > 0.0) m_Start.m_Height = h;
      m_Working.SetCylinderGeometry(sphere, m_Start.m_AzimuthStart, m_Start.m_AzimuthStop, h);
    } else {
      m_Working.SetSphereGeometry(sphere, m_Start.m_AzimuthStart, m_Start.m_AzimuthStop, m_Start.m_AltitudeStart,
                                  m_Start.m_AltitudeStop);
    }
    // Later moves and the orbit below work with the radius dragged out.
    m_Start.m_Sphere.radius = r;
  }
  int mode = 0;
  // Shift wins when both keys are down. It turns about the sphere's axis; Ctrl turns about the
  // direction of handle 12, which carries the decal over the poles.
  if (IsShiftDown()) {
    OrbitOnCircle(q, m_Start.m_Sphere.plane.zaxis);
    mode = 1;
  } else if (IsCtrlDown()) {
    OrbitOnCircle(q, StartPoint(12) - m_Start.m_Sphere.Center());
    mode = 2;
  }
  if (mode != 0) {
    // OrbitOnCircle has to run first, because it sets the circle used here. The constraint is
    // renewed only when the mode changes, and the stored mode tells OrbitFree to lift it once the
    // keys are released.
    if (mode != m_ConstraintMode) Constrain(m_ConstraintCircle);
    m_ConstraintMode = mode;
  } else {
    OrbitFree(q);
  }
  DiscardConduitGeometry();
}

void CVantorEditSphereOrCylinderDecalMapOrbit::OrbitOnCircle(const LX_3dPoint& q, const LX_3dVector& axis) {
  LX_Sphere sphere = m_Start.m_Sphere;
  m_ConstraintCircle = LX_Circle(LX_Plane(sphere.Center(), axis), sphere.radius);
  const LX_3dPoint on = ClosestOnCircle(m_ConstraintCircle, q);
  const LX_3dVector normal = m_ConstraintCircle.Normal();
  // Turns the start sphere until the direction of handle 11, towards the decal's centre, meets the
  // cursor's place on the circle.
  const double theta = SignedAngleAboutAxis(StartPoint(11) - m_ConstraintCircle.Center(), on - sphere.Center(), normal);
  if (theta != 0.0) sphere.Rotate(theta, normal, sphere.Center());
  SetWorking(sphere, m_Start.m_AzimuthStop, m_Start.m_AltitudeStart, m_Start.m_AltitudeStop, m_Start.m_Height);
}

void CVantorEditSphereOrCylinderDecalMapOrbit::OrbitFree(const LX_3dPoint& q) {
  LX_Sphere sphere = m_Start.m_Sphere;
  // Going back from a held key to free movement restores the sphere, or the construction plane
  // while placing, as the constraint.
  if (m_ConstraintMode != 0) {
    ConstrainNormally();
    m_ConstraintMode = 0;
  }
  double lon4 = 0.0, lat4 = 0.0, lonQ = 0.0, latQ = 0.0;
  // Without a longitude and latitude for both points there is no direction to turn to, and the
  // working state stays.
  if (!sphere.ClosestPointTo(StartPoint(4), &lon4, &lat4) || !sphere.ClosestPointTo(q, &lonQ, &latQ)) return;
  // Brings the decal's centre to the cursor in two steps, first the longitude and then the
  // latitude. From longitude 45, latitude 0 to a cursor at 100 and 30, it turns 55 about the axis
  // and tilts by 30. The turn must come first, since tilting moves the axis.
  TurnAboutAxis(sphere, lonQ - lon4);
  // A direction in the equator's plane, 90 degrees before the decal's centre on the turned sphere.
  // A positive turn about it raises the centre: at longitude 90 it is the x axis, which carries y
  // towards z.
  const LX_3dVector tilt =
      std::sin(lon4 - LX_PI / 2.0) * sphere.plane.yaxis + std::cos(lon4 - LX_PI / 2.0) * sphere.plane.xaxis;
  if (latQ != lat4) sphere.Rotate(latQ - lat4, tilt, sphere.Center());
  SetWorking(sphere, m_Start.m_AzimuthStop, m_Start.m_AltitudeStart, m_Start.m_AltitudeStop, m_Start.m_Height);
}

void CVantorEditSphereOrCylinderDecalMapOrbit::DrawFeedback(CQuarnDisplayPipeline& pipeline) {
  if (m_Working.m_ControlPoints.Count() != CVantorEditSphereOrCylinderDecalMapData::kControlPointCount) return;
  CQuarnViewport& vp = pipeline.Viewport();
  ObjectColour colour(pipeline, m_Start.m_Colours.m_ActiveLayerColor);
  const LX_3dPoint c = m_Working.m_Sphere.Center();
  vp.DrawLine(c, WorkingPoint(5));
  // The circle is set by Track while a key is held, and shows the path the decal is then held to.
  if (IsShiftDown() || IsCtrlDown()) vp.DrawCircle(m_ConstraintCircle);
  vp.DrawLine(c, WorkingPoint(5));
  vp.DrawActivePoint(WorkingPoint(5));
}
