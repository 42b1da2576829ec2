/*
 * Turns a run of picks in the viewports into a rectangle and draws a preview while the cursor
 * moves. One getter makes its three picks itself and keeps a stage number that tells its drawing
 * code what is already known. The other picks the location and the width, then hands the last pick
 * to one of two height getters, which read both through a pointer to it, so it must be filled
 * first and outlive them. Preview and result use the same height calculation there. A cancelled
 * pick goes straight back to the caller.
 */
#include "DecalRectangleGetters.h"

#include <cmath>

#include "core/VantorLocalize.h"

namespace {

// The construction plane's normal of a view, or world z without one.
LX_3dVector ConstructionNormal(const CQuarnView* view) {
  if (view == nullptr) return LX_3dVector::ZAxis;
  LX_3dVector n = view->ActiveViewport().ConstructionPlane().Normal();
  return n.Unitize() ? n : LX_3dVector::ZAxis;
}

// A unit vector at right angles to w: left of it in the plane of normal n
// where w lies across that plane, else any perpendicular.
LX_3dVector SideOf(const LX_3dVector& w, const LX_3dVector& n) {
  // With n = (0, 0, 1) and w = (2, 0, 0) this gives (0, 2, 0), then (0, 1, 0). Where w runs along
  // n the product is zero, Unitize fails, and another perpendicular takes its place.
  LX_3dVector side = LX_CrossProduct(n, w);
  if (!side.Unitize()) {
    side.PerpendicularTo(w);
    side.Unitize();
  }
  return side;
}

bool IsUsableVector(const LX_3dVector& v) { return v.IsValid() && !v.IsTiny(); }

}  // namespace

// ---- Hatching and the axis tripod

void DrawHatchedLines(CQuarnViewport& viewport, const LX_Color& colour, const std::vector<LX_Line>& lines) {
  const LX_Color previous = viewport.SetDrawColor(colour);
  for (const LX_Line& line : lines) viewport.DrawLine(line.from, line.to);
  if (lines.size() >= 2) {
    LX_3dVector d = lines[0].from - lines[0].to;
    const double length = d.Length();
    const double step = length / 6.0;
    if (d.Unitize() && step > 0.0) {
      // For a first line from (0, 0) to (6, 0) the step is 1, and the second line, at x = 6, is
      // repeated at x = 5, 4, 3, 2 and 1. At k = 6 it would reach the opposite side, so the loop
      // ends.
      for (int k = 1; k * step < length; ++k) {
        const LX_3dVector shift = d * (k * step);
        viewport.DrawLine(lines[1].from + shift, lines[1].to + shift);
      }
    }
  }
  viewport.SetDrawColor(previous);
}

void DrawAxisTripod(CQuarnViewport& viewport, const LX_3dPoint& at, const LX_3dVector& a, const LX_3dVector& b,
                    const LX_3dVector& c) {
  const double length = a.Length() / 4.0;
  const LX_Color previous = viewport.DrawColor();
  const struct {
    LX_3dVector axis;
    COLORREF colour;
  } axes[] = {{a.UnitVector(), 0x0000FF}, {b.UnitVector(), 0x00FF00}, {c.UnitVector(), 0xFF0000}};
  for (const auto& axis : axes) {
    viewport.SetDrawColor(LX_Color::FromCOLORREF(axis.colour));
    viewport.DrawLine(at, at + axis.axis * length);
  }
  viewport.SetDrawColor(previous);
}

// ---- The edge-and-height getter

CQuarnGetCorner::CQuarnGetCorner()
    : m_SecondPrompt(LocalizeString(L"Other corner", 1313)), m_ThirdPrompt(L"Top edge") {
  // The default texts double as marks: GetEdge compares the prompts with them to see whether the
  // caller has set its own.
  SetCommandPrompt(LocalizeString(L"First corner", 1311));
}

CQuarnGetCorner::~CQuarnGetCorner() = default;

// Picks the two ends of the edge and leaves the second in Point(), where GetEdgeRectangle reads
// it. A result other than a point is returned at once, with m_Stage showing how far the picks
// came.
CQuarnGet::result CQuarnGetCorner::GetEdge() {
  const LX_wString prompt = CommandPrompt();
  if (prompt.IsEmpty())
    SetCommandPrompt(LocalizeString(L"Start of edge", 1309));
  else if (prompt.EqualNoCase(LocalizeString(L"First corner", 1311)))
    SetCommandPrompt(LocalizeString(L"Start of edge", 1312));
  const CQuarnGet::result first = GetPoint();
  if (first != CQuarnGet::point) return first;
  m_FirstPoint = Point();
  m_pFirstView = View();
  m_Stage = 1;

  if (m_SecondPrompt.EqualNoCase(LocalizeString(L"Other corner", 1313))) m_SecondPrompt.Empty();
  DrawLineFromPoint(m_FirstPoint, true);
  SetBasePoint(m_FirstPoint, false);
  SetCommandPrompt(m_SecondPrompt.IsNotEmpty() ? static_cast<const wchar_t*>(m_SecondPrompt)
                                               : LocalizeString(L"End of edge", 1314));
  for (;;) {
    const CQuarnGet::result end = GetPoint();
    m_pSecondView = View();
    if (end != CQuarnGet::point || Point().DistanceTo(m_FirstPoint) > 0.0) return end;
    // An edge without length gives no rectangle and no direction.
    QuarnApp().Print(L"The end of the edge must lie away from its start.\n");
  }
}

CQuarnGet::result CQuarnGetCorner::GetEdgeRectangle(double heightRatio) {
  // The ratio must be stored before the edge is picked, since the preview of the edge already
  // draws the rectangle it gives.
  m_HeightRatio = heightRatio;
  CQuarnGet::result result = GetEdge();
  if (result != CQuarnGet::point) return result;
  m_EdgeEnd = Point();
  m_pSecondView = View();

  const LX_3dVector edge = m_EdgeEnd - m_FirstPoint;
  // The third pick is held to the plane through the first point at right angles to the edge, so it
  // lies straight above that point and can be a corner as it stands.
  LX_Plane across;
  if (across.CreateFromNormal(m_FirstPoint, edge.UnitVector())) Constrain(across, false);
  m_FixedHeight = edge.Length() * m_HeightRatio;
  m_EdgeDirection = edge.UnitVector();

  SetCommandPrompt(m_ThirdPrompt);
  // DynamicDraw reads the edge's end, direction and fixed height in this stage, so they have to be
  // in place before it.
  m_Stage = 2;
  // Enter now ends the pick with nothing. A fixed height turns that into a point further down; a
  // free height has no length to use, so the caller receives nothing.
  AcceptNothing(true);
  for (;;) {
    result = GetPoint();
    // A free height picked on the edge's line would make a rectangle
    // without area; a fixed height only takes its side from the pick.
    if (result != CQuarnGet::point || m_HeightRatio != 0.0) break;
    LX_3dVector v = Point() - m_FirstPoint;
    v = v - (v * m_EdgeDirection) * m_EdgeDirection;
    if (!v.IsTiny()) break;
    QuarnApp().Print(L"The third point must lie away from the edge.\n");
  }
  if (result == CQuarnGet::point) {
    m_ThirdPoint = m_HeightRatio == 0.0 ? Point() : m_FirstPoint + FixedHeightVector(Point());
  } else if (result == CQuarnGet::nothing && m_HeightRatio != 0.0) {
    // For an edge from (0, 0, 0) to (4, 0, 0), a ratio of 0.5 and the normal (0, 0, 1), the side
    // is (0, 1, 0) and the third point (0, 2, 0).
    const LX_3dVector n = ConstructionNormal(QuarnApp().ActiveView());
    LX_3dVector side = LX_CrossProduct(n, m_EdgeDirection);
    side.Unitize();   // an edge along the normal leaves it zero: the third point is the first
    m_ThirdPoint = m_FirstPoint + side * (edge.Length() * m_HeightRatio);
    result = CQuarnGet::point;
  }
  return result;
}

LX_3dVector CQuarnGetCorner::FixedHeightVector(const LX_3dPoint& p) const {
  LX_3dVector v = p - m_FirstPoint;
  v = v - (v * m_EdgeDirection) * m_EdgeDirection;
  v.Unitize();
  return v * m_FixedHeight;
}

void CQuarnGetCorner::DynamicDraw(CQuarnDisplayPipeline& pipeline, const LX_3dPoint& point) {
  if (m_Stage == 0) {
    CQuarnGetPoint::DynamicDraw(pipeline, point);
    return;
  }
  CQuarnViewport& vp = pipeline.Viewport();
  const CQuarnAppSettings& settings = QuarnApp().AppSettings();
  const LX_Color feedback = settings.FeedbackColor();
  const LX_Color tracking = settings.TrackingColor();
  const LX_Color previous = vp.SetDrawColor(feedback);
  const LX_3dPoint& f = m_FirstPoint;
  const LX_3dPoint& c = point;
  if (m_Stage == 1) {
    if (m_HeightRatio <= 0.0) {
      CQuarnGetPoint::DynamicDraw(pipeline, point);
    } else {
      // The square (or ratio rectangle) the edge so far would make.
      const LX_3dVector e = c - f;
      // The side comes from the construction plane of the viewport being drawn and is provisional:
      // the third pick can still turn the rectangle over to the other side.
      LX_3dVector n = LX_CrossProduct(vp.ConstructionPlane().Normal(), e.UnitVector());
      if (!n.Unitize()) {
        n.PerpendicularTo(e);
        n.Unitize();
      }
      n = n * (e.Length() * m_HeightRatio);
      DrawHatchedLines(vp, feedback, {{f, c}, {c, c + n}, {c + n, f + n}, {f, f + n}});
      vp.SetDrawColor(tracking);
      vp.DrawPoint(f);
      vp.DrawActivePoint(c);
    }
  } else {
    const LX_3dPoint& e = m_EdgeEnd;
    if (m_HeightRatio == 0.0) {
      const LX_3dPoint top = c + (e - f);
      DrawHatchedLines(vp, feedback, {{f, e}, {e, top}, {top, c}, {c, f}});
    } else {
      const LX_3dVector h = FixedHeightVector(c);
      DrawHatchedLines(vp, feedback, {{f, e}, {e, e + h}, {e + h, f + h}, {f + h, f}});
      vp.SetDrawColor(tracking);
      vp.DrawLine(f + h, c);
      vp.SetDrawColor(feedback);
      vp.DrawPoint(f);
      vp.DrawPoint(e);
      vp.DrawActivePoint(c);
    }
  }
  vp.SetDrawColor(previous);
}

// ---- The three-point rectangle getter

CGetRect3Pt::CGetRect3Pt() = default;
CGetRect3Pt::~CGetRect3Pt() = default;

CQuarnGet::result CGetRect3Pt::GetRect(int imageWidth, int imageHeight) {
  m_ImageWidth = imageWidth;
  m_ImageHeight = imageHeight;
  SetCommandPrompt(LocalizeString(L"Location", 1320));
  CQuarnGet::result result = GetPoint();
  if (result != CQuarnGet::point) return result;
  m_Location = Point();
  m_bHasLocation = true;

  ClearConstraints();
  SetBasePoint(m_Location, false);
  SetCommandPrompt(LocalizeString(L"Width", 1321));
  DrawLineFromPoint(m_Location, true);
  for (;;) {
    result = GetPoint();
    if (result != CQuarnGet::point) return result;
    if (Point().DistanceTo(m_Location) > 0.0) break;
    QuarnApp().Print(L"The width point must lie away from the location.\n");
  }
  m_WidthVector = Point() - m_Location;

  CGetRect3PtHeight aspect(this);
  CGetRect3PtHeight2 free(this);
  CGetRect3PtHeightBase* height = &free;
  // An aspect needs both sizes above 0; otherwise the free getter runs. The pointer follows the
  // getter that ran, as the other holds no picked height.
  if (imageWidth > 0 && imageHeight > 0) {
    result = aspect.GetHeight();
    height = &aspect;
  } else {
    result = free.GetHeight();
  }
  if (result != CQuarnGet::point) return result;
  m_HeightVector = height->PickedHeight();
  return result;
}

void CGetRect3Pt::DynamicDraw(CQuarnDisplayPipeline& pipeline, const LX_3dPoint& point) {
  if (!m_bHasLocation) {
    CQuarnGetPoint::DynamicDraw(pipeline, point);
    return;
  }
  CQuarnViewport& vp = pipeline.Viewport();
  const LX_Color previous = vp.SetDrawColor(QuarnApp().AppSettings().ActiveLayerColor());
  vp.DrawLine(m_Location, point);
  vp.DrawPoint(m_Location);
  vp.DrawActivePoint(point);
  vp.SetDrawColor(previous);
}

// An image of 800 x 600 on a width of 4 gives 4 x 0.75 = 3. The cast matters: in whole numbers 600
// / 800 would be 0.
double CGetRect3Pt::HeightLength() const {
  const double width = m_WidthVector.Length();
  // The aspect needs both sides; a missing width is taken as a square.
  if (m_ImageHeight > 0 && m_ImageWidth > 0) return width * (static_cast<double>(m_ImageHeight) / m_ImageWidth);
  return width;
}

// ---- The height getters

CGetRect3PtHeightBase::~CGetRect3PtHeightBase() = default;

LX_3dVector CGetRect3PtHeightBase::Perpendicular(const LX_3dPoint& p) const {
  const LX_3dVector w = m_pOwner->m_WidthVector.UnitVector();
  const LX_3dVector v = p - m_pOwner->m_Location;
  return v - (v * w) * w;
}

// A pick on the width line gives no direction. It is moved half a unit in
// x and y (towards larger x when it lies beyond the location in x, else
// towards smaller) and tried again. A width running along (1, 1, 0) keeps
// such a moved point on its line; then the height goes to the left of the
// width in the view's construction plane, half the move's length for the
// free height.
LX_3dVector CGetRect3PtHeightBase::HeightVector(const LX_3dPoint& p) const {
  LX_3dVector u = Perpendicular(p);
  if (IsUsableVector(u)) return HeightAlong(u);
  // With the location at the origin and a width along x, a pick at (2, 0, 0) is tried again at
  // (2.5, 0.5, 0) and gives (0, 0.5, 0); one at (-2, 0, 0) gives (0, -0.5, 0).
  const double nudge = p.x > m_pOwner->m_Location.x ? 0.5 : -0.5;
  u = Perpendicular(p + LX_3dVector(nudge, nudge, 0.0));
  if (IsUsableVector(u)) return HeightAlong(u);
  const LX_3dVector side = SideOf(m_pOwner->m_WidthVector, ConstructionNormal(View()));
  return side * FallbackLength();
}

// Shared loop of both height getters. A pick on the width line passes, since HeightVector finds it
// a direction; refused is a height that comes out too short, as a very small width times an
// image's aspect can. m_Height is written just before a point is returned.
CQuarnGet::result CGetRect3PtHeightBase::AskHeight(const wchar_t* prompt) {
  SetBasePoint(m_pOwner->m_Location, false);
  SetCommandPrompt(prompt);
  for (;;) {
    const CQuarnGet::result result = GetPoint();
    if (result != CQuarnGet::point) return result;
    const LX_3dVector h = HeightVector(Point());
    if (IsUsableVector(h)) {
      m_Height = h;
      return result;
    }
    QuarnApp().Print(L"The height point must lie away from the width.\n");
  }
}

void CGetRect3PtHeightBase::DynamicDraw(CQuarnDisplayPipeline& pipeline, const LX_3dPoint& point) {
  CQuarnViewport& vp = pipeline.Viewport();
  const LX_Color previous = vp.DrawColor();
  const LX_Color layer = QuarnApp().AppSettings().ActiveLayerColor();
  const LX_3dPoint& o = m_pOwner->m_Location;
  const LX_3dVector& w = m_pOwner->m_WidthVector;
  const LX_3dVector h = HeightVector(point);
  vp.SetDrawColor(layer);
  vp.DrawLine(o, o + w);
  vp.DrawLine(o + w, o + w + h);
  vp.DrawLine(o + h, o + w + h);
  vp.DrawLine(o, o + h);
  DrawGuides(vp, point, h);
  // The guides may leave another colour set, so the layer colour is chosen again for the points.
  vp.SetDrawColor(layer);
  vp.DrawPoint(o);
  vp.DrawPoint(o + w);
  vp.DrawActivePoint(point);
  vp.SetDrawColor(previous);
}

CGetRect3PtHeight::~CGetRect3PtHeight() = default;

CQuarnGet::result CGetRect3PtHeight::GetHeight() {
  return AskHeight(LocalizeString(L"Height direction", 1322));
}

LX_3dVector CGetRect3PtHeight::HeightAlong(const LX_3dVector& perpendicular) const {
  return perpendicular.UnitVector() * m_pOwner->HeightLength();
}

double CGetRect3PtHeight::FallbackLength() const { return m_pOwner->HeightLength(); }

void CGetRect3PtHeight::DrawGuides(CQuarnViewport& vp, const LX_3dPoint& point, const LX_3dVector& h) const {
  const LX_3dPoint& o = m_pOwner->Location();
  const LX_3dVector& w = m_pOwner->WidthVector();
  // The tracking lines show how far the pick is from the height it gave.
  const LX_3dVector uh = h.UnitVector();
  // hp is the pick projected on the height's direction. For o at the origin, h = (0, 3, 0) and a
  // pick at (2, 5, 0) it is (0, 5, 0), and the lines run to it from (0, 3, 0) and from the pick.
  const LX_3dPoint hp = o + uh * ((point - o) * uh);
  vp.SetDrawColor(QuarnApp().AppSettings().TrackingColor());
  vp.DrawLine(o + h, hp);
  vp.DrawLine(point, hp);
  DrawAxisTripod(vp, o, w, uh, LX_CrossProduct(w.UnitVector(), uh));
}

CGetRect3PtHeight2::~CGetRect3PtHeight2() = default;

CQuarnGet::result CGetRect3PtHeight2::GetHeight() { return AskHeight(LocalizeString(L"Height", 1323)); }

LX_3dVector CGetRect3PtHeight2::HeightAlong(const LX_3dVector& perpendicular) const { return perpendicular; }

// The length of the move (0.5, 0.5, 0) that HeightVector tries, about 0.707.
double CGetRect3PtHeight2::FallbackLength() const { return std::sqrt(0.5); }

void CGetRect3PtHeight2::DrawGuides(CQuarnViewport& vp, const LX_3dPoint&, const LX_3dVector& h) const {
  const LX_3dPoint& o = m_pOwner->Location();
  const LX_3dVector& w = m_pOwner->WidthVector();
  const LX_3dVector normal = LX_CrossProduct(h, w).UnitVector();
  DrawAxisTripod(vp, o, w, h, normal);
  // A tick from the middle shows which way the rectangle faces.
  const LX_3dPoint centre = o + w * 0.5 + h * 0.5;
  vp.SetDrawColor(QuarnApp().AppSettings().ActiveLayerColor());
  vp.DrawLine(centre, centre + normal * (w.Length() / 10.0));
}

// With the location (1, 1, 0), width (4, 0, 0) and height (0, 3, 0), a is (1, 1, 0), b is (1, 4,
// 0) and c is (5, 1, 0). b and c are corners, not side vectors.
bool GetPlanarDecalRectangle(int imageWidth, int imageHeight, LX_3dPoint& a, LX_3dPoint& b, LX_3dPoint& c) {
  CGetRect3Pt getter;
  if (getter.GetRect(imageWidth, imageHeight) != CQuarnGet::point) return false;
  a = getter.Location();
  b = getter.Location() + getter.HeightVector();
  c = getter.Location() + getter.WidthVector();
  return true;
}
