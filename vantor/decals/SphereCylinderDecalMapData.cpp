/*
 * Holds a decal placement on a sphere or cylinder and derives from it the control points, outline
 * arcs, axis sprites and drag guides. The geometry setters store the sphere and ranges, turn the
 * frame so that the azimuth range starts at 0, and then call BuildControlPoints. The drawing and
 * guide methods read those results by fixed index, so a change made directly to the sphere, a
 * range or the height needs a new BuildControlPoints call before they match it again.
 */
#include "SphereCylinderDecalMapData.h"

#include <algorithm>
#include <cmath>

namespace {

// The corner guides stop this short of the decal's centre line and of the
// opposite side, so that a corner can never be dragged across either.
constexpr double kGuideGap = 0.0001;

LX_3dVector Unit(const LX_3dVector& v) { return v.UnitVector(); }

// The circle moved along its normal.
LX_Circle Shifted(const LX_Circle& circle, double distance) {
  LX_Circle moved = circle;
  moved.plane.SetOrigin(circle.Center() + circle.Normal() * distance);
  return moved;
}

}  // namespace

CVantorEditSphereOrCylinderDecalMapData::CVantorEditSphereOrCylinderDecalMapData(bool cylinder)
    : m_bCylinder(cylinder), m_ControlPoints(kControlPointCount), m_FrameArcs(6) {
  for (bool& e : m_Enabled) e = true;
  // A cylinder has no altitude range; its extent along the axis is m_Height.
  if (cylinder) m_AltitudeStart = m_AltitudeStop = 0.0;
}

CVantorEditSphereOrCylinderDecalMapData::CVantorEditSphereOrCylinderDecalMapData(
    const CVantorEditSphereOrCylinderDecalMapData& other)
    : CVantorEditSphereOrCylinderDecalMapData(other.m_bCylinder) {
  *this = other;
}

// Copies the kind as well, so a sphere's state can become a cylinder's, which CopyGeometryFrom
// does not allow. Points, arcs and sprites are taken over as built and nothing is recomputed.
CVantorEditSphereOrCylinderDecalMapData& CVantorEditSphereOrCylinderDecalMapData::operator=(
    const CVantorEditSphereOrCylinderDecalMapData& other) {
  if (this == &other) return *this;
  m_bCylinder = other.m_bCylinder;
  m_AzimuthStart = other.m_AzimuthStart;
  m_AzimuthStop = other.m_AzimuthStop;
  m_AltitudeStart = other.m_AltitudeStart;
  m_AltitudeStop = other.m_AltitudeStop;
  m_Height = other.m_Height;
  m_Sphere = other.m_Sphere;
  m_ImageFileName = other.m_ImageFileName;
  m_ImageWidth = other.m_ImageWidth;
  m_ImageHeight = other.m_ImageHeight;
  m_ControlPoints = other.m_ControlPoints;
  std::copy(std::begin(other.m_Enabled), std::end(other.m_Enabled), std::begin(m_Enabled));
  m_FrameArcs = other.m_FrameArcs;
  m_Sprites = other.m_Sprites;
  m_PickedIndex = other.m_PickedIndex;
  m_Colours = other.m_Colours;
  return *this;
}

CVantorEditSphereOrCylinderDecalMapData::~CVantorEditSphereOrCylinderDecalMapData() = default;

void CVantorEditSphereOrCylinderDecalMapData::SetSphere(const wchar_t* imageFile, const LX_Sphere& sphere, double a0,
                                                        double a1, double b0, double b1) {
  m_ImageFileName = imageFile;
  SetSphereGeometry(sphere, a0, a1, b0, b1);
}

void CVantorEditSphereOrCylinderDecalMapData::SetCylinder(const wchar_t* imageFile, const LX_Sphere& sphere, double a0,
                                                          double a1, double h) {
  m_ImageFileName = imageFile;
  SetCylinderGeometry(sphere, a0, a1, h);
}

void CVantorEditSphereOrCylinderDecalMapData::SetSphereGeometry(const LX_Sphere& sphere, double a0, double a1,
                                                                double b0, double b1) {
  m_Sphere = sphere;
  m_AzimuthStart = a0;
  m_AzimuthStop = a1;
  m_AltitudeStart = b0;
  m_AltitudeStop = b1;
  m_Height = 0.0;
  // Has to run before BuildControlPoints, which takes angle 0 of the equator as the start edge.
  NormalizeAzimuth();
  BuildControlPoints();
}

void CVantorEditSphereOrCylinderDecalMapData::SetCylinderGeometry(const LX_Sphere& sphere, double a0, double a1,
                                                                  double h) {
  m_Sphere = sphere;
  m_AzimuthStart = a0;
  m_AzimuthStop = a1;
  m_AltitudeStart = m_AltitudeStop = 0.0;
  m_Height = h;
  NormalizeAzimuth();
  BuildControlPoints();
}

// A state of the other kind is ignored without a sign to the caller. Going through the setters
// rebuilds the points, while image, colours, enabled flags and picked index stay as they are.
void CVantorEditSphereOrCylinderDecalMapData::CopyGeometryFrom(const CVantorEditSphereOrCylinderDecalMapData& other) {
  if (other.m_bCylinder != m_bCylinder) return;
  if (m_bCylinder)
    SetCylinderGeometry(other.m_Sphere, other.m_AzimuthStart, other.m_AzimuthStop, other.m_Height);
  else
    SetSphereGeometry(other.m_Sphere, other.m_AzimuthStart, other.m_AzimuthStop, other.m_AltitudeStart,
                      other.m_AltitudeStop);
}

// The frame is turned so that its x axis points at the old azimuth a0: the
// decal keeps its place on the sphere and its range starts at 0.
void CVantorEditSphereOrCylinderDecalMapData::NormalizeAzimuth() {
  if (m_AzimuthStart == 0.0) return;
  // The turn and the subtraction both need the old start, so it is cleared last. A range from PI/2
  // to 3 PI/2 turns the sphere by PI/2 and becomes 0 to PI.
  m_Sphere.Rotate(m_AzimuthStart, m_Sphere.plane.zaxis, m_Sphere.Center());
  m_AzimuthStop -= m_AzimuthStart;
  m_AzimuthStart = 0.0;
}

int CVantorEditSphereOrCylinderDecalMapData::BuildControlPoints() {
  m_ControlPoints.Reserve(kControlPointCount);
  m_ControlPoints.SetCount(kControlPointCount);
  const double span = m_AzimuthStop - m_AzimuthStart;
  const double altitudeSpan = std::fabs(m_AltitudeStart - m_AltitudeStop);
  const LX_3dPoint c = m_Sphere.Center();
  const LX_3dVector z = Unit(m_Sphere.plane.zaxis);

  // The top, middle and bottom edges.
  const LX_Circle equator = m_Sphere.LatitudeRadians(0.0);
  // The middle edge is the equator even where a sphere's altitude range does not contain it, so
  // points 0, 1 and 4 stay at altitude 0 while 2, 3 and the corners follow the range.
  LX_Circle edges[3];
  if (m_bCylinder) {
    edges[0] = Shifted(equator, m_Height / 2);
    edges[1] = equator;
    edges[2] = Shifted(equator, -m_Height / 2);
  } else {
    edges[0] = m_Sphere.LatitudeRadians(m_AltitudeStop);
    edges[1] = equator;
    edges[2] = m_Sphere.LatitudeRadians(m_AltitudeStart);
  }
  // The start, middle and stop meridians, from altitude b0 up.
  LX_Circle meridians[3] = {m_Sphere.LongitudeRadians(m_AzimuthStart),
                            m_Sphere.LongitudeRadians(m_AzimuthStart + span / 2),
                            m_Sphere.LongitudeRadians(m_AzimuthStop)};
  LX_Arc arcs[6];
  for (int i = 0; i < 3; ++i) arcs[i].Create(edges[i], span);
  for (int i = 0; i < 3; ++i) {
    // The arc starts on the equator like its circle and is then turned to the start altitude: a
    // range of 0.2 to 0.7 gives 0.5 radians beginning at 0.2.
    arcs[3 + i].Create(meridians[i], altitudeSpan);
    arcs[3 + i].Rotate(m_AltitudeStart, meridians[i].Normal(), meridians[i].Center());
  }
  m_FrameArcs.Reserve(6);
  m_FrameArcs.Empty();
  // A cylinder keeps just the three edge arcs; DrawFrame adds its straight sides as lines.
  for (int i = 0; i < (m_bCylinder ? 3 : 6); ++i) m_FrameArcs.Append(arcs[i]);

  // The points come from the circles the arcs lie on, so that they stay in
  // place even where an arc has no length (an empty altitude range).
  LX_3dPoint* p = m_ControlPoints.Array();
  // Handles 0 and 1 set the width, 2 and 3 the height, 4 the radius and 5 the orbit; 6 is the
  // centre, 7 to 10 are the corners and 11 to 13 the rotate handles. Hints and guides rely on
  // these numbers.
  p[6] = c;
  p[4] = equator.PointAt(span / 2);
  // Angle 0 is the start edge because NormalizeAzimuth has made the start azimuth 0.
  p[0] = equator.PointAt(0.0);
  p[1] = equator.PointAt(span);
  if (m_bCylinder) {
    p[2] = p[4] + z * (m_Height / 2);
    p[3] = p[4] - z * (m_Height / 2);
  } else {
    p[2] = meridians[1].PointAt(m_AltitudeStart + altitudeSpan);
    p[3] = meridians[1].PointAt(m_AltitudeStart);
  }
  // The corners go stop before start, first on the top edge and then on the bottom one;
  // GetCornerGuideSurface tells side and edge from this order.
  p[7] = edges[0].PointAt(span);
  p[8] = edges[0].PointAt(0.0);
  p[9] = edges[2].PointAt(span);
  p[10] = edges[2].PointAt(0.0);
  p[5] = c + (p[4] - c) * 1.25;
  const LX_3dVector r = Unit(p[4] - c);
  // Both factors are unit vectors at right angles, so the product needs no scaling. With a radius
  // of 4 the three handles stand 2 from the centre.
  const LX_3dVector y = LX_CrossProduct(z, r);
  const double e = (p[4] - c).Length() / 2;
  p[11] = c + r * e;
  p[12] = c + y * e;
  p[13] = c + z * e;
  BuildAxisSprites(m_Sprites, p[6], p[11], p[12], p[13]);
  return kControlPointCount;
}

// Guards the methods that read points by fixed index against a state whose geometry has not been
// set.
bool CVantorEditSphereOrCylinderDecalMapData::HasControlPoints() const {
  return m_ControlPoints.Count() == kControlPointCount;
}

void CVantorEditSphereOrCylinderDecalMapData::DrawFrame(CQuarnDisplayPipeline& pipeline, const LX_Color& colour) const {
  if (!HasControlPoints()) return;
  const COLORREF rgb = colour.ToCOLORREF();
  pipeline.PushObjectColor(colour);
  CQuarnViewport& viewport = pipeline.Viewport();
  for (int i = 0; i < m_FrameArcs.Count() && i < (m_bCylinder ? 3 : 6); ++i) viewport.DrawArc(m_FrameArcs[i]);
  const LX_3dPoint* p = m_ControlPoints.Array();
  if (m_bCylinder && m_FrameArcs.Count() >= 3) {
    pipeline.DrawLine(m_FrameArcs[0].StartPoint(), m_FrameArcs[2].StartPoint(), rgb);
    // Point 4 is half way down, so a line from the top handle through it, one full height long,
    // ends at point 3.
    pipeline.DrawLine(p[2], p[2] + Unit(p[4] - p[2]) * m_Height, rgb);
    pipeline.DrawLine(m_FrameArcs[0].EndPoint(), m_FrameArcs[2].EndPoint(), rgb);
  }
  // A decal that goes all the way round has no side edges to show where
  // it ends; while the width and height handles are there they do, so the
  // extra lines only stand in for them when a caller switched them off.
  const bool sizeHandles = m_Enabled[0] || m_Enabled[1] || m_Enabled[2] || m_Enabled[3];
  if (!sizeHandles && m_AzimuthStop - m_AzimuthStart >= 2 * LX_PI) {
    if (m_bCylinder) {
      const LX_3dVector normal = m_Sphere.plane.zaxis;
      LX_3dVector v = m_Sphere.plane.xaxis * m_Sphere.Radius();
      const LX_3dPoint c0 = m_FrameArcs[0].Center(), c2 = m_FrameArcs[2].Center();
      // Seven steps of an eighth of a turn give lines at 45 to 315 degrees; the one at 0 is the
      // start side already drawn above.
      for (int i = 0; i < 7; ++i) {
        v.Rotate(LX_PI / 4, normal);
        pipeline.DrawLine(c0 + v, c2 + v, rgb);
      }
    } else {
      // One full circle covers 90 and 270 degrees, between the start meridian at 0 and the middle
      // one at 180.
      viewport.DrawCircle(m_Sphere.LongitudeRadians(LX_PI / 2));
    }
  }
  pipeline.PopObjectColor();
}

void CVantorEditSphereOrCylinderDecalMapData::DrawControlPoints(CQuarnDisplayPipeline& pipeline) const {
  if (!HasControlPoints()) return;
  const LX_3dPoint* p = m_ControlPoints.Array();
  pipeline.PushObjectColor(m_Colours.m_ActiveLayerColor);
  const COLORREF active = m_Colours.m_ActiveLayerColor.ToCOLORREF();
  // Ties the orbit handle, which stands off the surface, to handle 11 on the same ray from the
  // centre.
  if (m_Enabled[11] && m_Enabled[5]) pipeline.DrawLine(p[11], p[5], active);
  for (int i = 0; i < kControlPointCount; ++i)
    if (m_Enabled[i]) pipeline.DrawPoint(p[i], active);
  pipeline.PopObjectColor();
  // The picked point is drawn again after the others, so that its colour replaces the ordinary
  // one.
  if (IsEnabledPoint(m_PickedIndex)) {
    pipeline.PushObjectColor(m_Colours.m_SelectedColor);
    pipeline.DrawPoint(p[m_PickedIndex], m_Colours.m_SelectedColor.ToCOLORREF());
    pipeline.PopObjectColor();
  }
}

// Accepts -1 and other indices out of range, so callers can pass a hover result unchecked. The
// count is tested as well because the points may not be built yet.
bool CVantorEditSphereOrCylinderDecalMapData::IsEnabledPoint(int index) const {
  return index >= 0 && index < kControlPointCount && index < m_ControlPoints.Count() && m_Enabled[index];
}

// The arc shows the way of the start handle, from the decal's middle through its start edge to
// about the opposite side. With the stop at 90 degrees it begins at 45, passes 0 and ends near
// 225.
void CVantorEditSphereOrCylinderDecalMapData::GetWidthGuide(int index, LX_Arc& arc) const {
  const LX_Circle equator = m_Sphere.LatitudeRadians(0.0);
  const double m = m_AzimuthStop / 2;
  const double q = 2 * LX_PI - kGuideGap;
  if (!arc.Create(equator.PointAt(m), equator.PointAt(0.0), equator.PointAt(m + q / 2))) return;
  // Half a turn about the axis carries the arc over to the stop side of the middle.
  if (index == 1) arc.Rotate(LX_PI, equator.Normal(), equator.Center());
}

// The result tells which output to draw: true for the arc, false for the line. It is also false,
// with neither output set, when the points or arcs are not there.
bool CVantorEditSphereOrCylinderDecalMapData::GetHeightGuide(LX_Arc& arc, LX_Line& line, int index) const {
  if (!HasControlPoints() || m_FrameArcs.Count() < 3) return false;
  const LX_3dPoint* p = m_ControlPoints.Array();
  const bool corner = index >= 7 && index <= 10;
  if (m_bCylinder) {
    arc = m_FrameArcs[1];
    if (index == 2)
      line = LX_Line(p[2], p[4]);
    else if (index == 3)
      line = LX_Line(p[4], p[3]);
    else if (corner)
      line = LX_Line(m_FrameArcs[2].EndPoint(), m_FrameArcs[0].EndPoint());
    return false;
  }
  line = LX_Line(m_FrameArcs[2].EndPoint(), m_FrameArcs[0].EndPoint());
  // The three points are a pole, the handle and the equator, so the arc covers the quarter
  // meridian on the handle's side of the equator.
  if (index == 2)
    arc.Create(m_Sphere.NorthPole(), p[2], p[4]);
  else if (index == 3)
    arc.Create(m_Sphere.SouthPole(), p[3], p[4]);
  else if (corner)
    arc.Create(m_Sphere.NorthPole(), m_FrameArcs[0].EndPoint(), m_FrameArcs[1].EndPoint());
  return true;
}

// Builds the patch a corner can be dragged over, about half a turn wide and on the corner's own
// side of the equator. The surface counts only when the result is true.
bool CVantorEditSphereOrCylinderDecalMapData::GetCornerGuideSurface(LX_RevSurface& surface, int index) const {
  if (index < 7 || index > 10 || !m_Sphere.IsValid()) return false;
  const double span = m_AzimuthStop - m_AzimuthStart;
  const double m = m_AzimuthStart + span / 2;
  const bool stopSide = index == 7 || index == 9;
  const bool top = index == 7 || index == 8;
  // The axis set below points down, so the sweep runs back from the profile, which therefore
  // stands at the far end. With a span of 90 degrees the middle is at 45: a stop corner's patch
  // runs from about 225 back to 45, a start corner's from about 45 back to -135.
  const double a = stopSide ? m + LX_PI - kGuideGap : m - kGuideGap;
  const LX_3dPoint c = m_Sphere.Center();
  const LX_3dVector z = Unit(m_Sphere.plane.zaxis);
  const double radius = m_Sphere.Radius();
  LX_Curve* profile = nullptr;
  if (m_bCylinder) {
    LX_3dVector d = m_Sphere.plane.xaxis;
    d.Rotate(a, z);
    d = d * radius;
    // The band is tall enough for a full turn at the larger of the image's
    // proportions and the decal's own (1 while the image size is unknown).
    const double imageRatio =
        m_ImageWidth > 0 && m_ImageHeight > 0 ? double(m_ImageHeight) / double(m_ImageWidth) : 1.0;
    const double width = radius * span;
    // An empty span has no width to divide by, so its ratio counts as 0 and the image's decides.
    const double decalRatio = width > 0.0 ? m_Height / width : 0.0;
    const double k = std::max(imageRatio, decalRatio);
    // Radius 2, span PI and height PI give a width of 2 PI and a ratio of 0.5. An image of 400 by
    // 100 gives 0.25, so k is 0.5 and the patch reaches PI above or below the equator.
    const double halfTurnHeight = LX_PI * radius * k;   // L / 2, L = 2 pi R k
    const LX_3dPoint base = c + d;
    profile = top ? new LX_LineCurve(base, base + z * halfTurnHeight)
                  : new LX_LineCurve(base - z * halfTurnHeight, base);
  } else {
    // A quarter meridian from the equator to the pole on the corner's side, so the patch ends
    // where the altitude does.
    profile = new LX_ArcCurve(m_Sphere.LongitudeRadians(a), top ? LX_PI / 2 : -LX_PI / 2);
  }
  // The surface takes the profile over, so it is not deleted here on either way out.
  surface.SetCurve(profile);
  surface.m_axis = LX_Line(m_Sphere.NorthPole(), m_Sphere.SouthPole());
  if (!surface.SetAngleRadians(m_AzimuthStart + kGuideGap, m_AzimuthStart + LX_PI - kGuideGap)) return false;
  return surface.IsValid();
}
