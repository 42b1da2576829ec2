// The points a view draws a curve through: a polyline's own points, a
// line's ends, points along an arc (at most 4 degrees apart), each segment
// of a polycurve in turn.
#pragma once

#include <lattix.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quarn_detail {

inline void AppendCurvePoints(const LX_Curve& curve, std::vector<LX_3dPoint>& points, int depth = 0) {
  if (const auto* pline = dynamic_cast<const LX_PolylineCurve*>(&curve)) {
    for (int i = 0; i < pline->PointCount(); ++i) points.push_back(pline->Point(i));
    return;
  }
  if (const auto* poly = dynamic_cast<const LX_PolyCurve*>(&curve)) {
    if (depth > 16) return;
    for (int i = 0; i < poly->Count(); ++i) {
      // Each segment starts where the one before ended: that point once.
      std::vector<LX_3dPoint> segment;
      AppendCurvePoints(*poly->SegmentCurve(i), segment, depth + 1);
      points.insert(points.end(), segment.begin() + ((points.empty() || segment.empty()) ? 0 : 1), segment.end());
    }
    return;
  }
  double t0 = 0.0, t1 = 0.0;
  if (!curve.GetDomain(&t0, &t1)) return;
  int segments = 1;
  if (const auto* arc = dynamic_cast<const LX_ArcCurve*>(&curve))
    segments = std::max(4, static_cast<int>(std::ceil(arc->AngleRadians() / (LX_PI / 45.0))));
  else if (dynamic_cast<const LX_LineCurve*>(&curve) == nullptr)
    segments = 64;
  for (int i = 0; i <= segments; ++i) points.push_back(curve.PointAt(t0 + (t1 - t0) * i / segments));
}

inline std::vector<LX_3dPoint> CurvePoints(const LX_Curve& curve) {
  std::vector<LX_3dPoint> points;
  if (curve.IsValid()) AppendCurvePoints(curve, points);
  return points;
}

}  // namespace quarn_detail
