#include "DecalRectangleGetters.h"

#include "core/VantorCommands.h"

// Not built yet: the getters say so and pick nothing.
CQuarnGetCorner::CQuarnGetCorner() = default;
CQuarnGetCorner::~CQuarnGetCorner() = default;
CQuarnGet::result CQuarnGetCorner::GetEdgeRectangle(double) {
  ReportNotAvailable(L"Picking a rectangle by its edge");
  return CQuarnGet::cancel;
}
CQuarnGet::result CQuarnGetCorner::GetEdge() { return CQuarnGet::cancel; }
LX_3dVector CQuarnGetCorner::FixedHeightVector(const LX_3dPoint&) const { return LX_3dVector(0, 0, 0); }
void CQuarnGetCorner::DynamicDraw(CQuarnDisplayPipeline& pipeline, const LX_3dPoint& point) {
  CQuarnGetPoint::DynamicDraw(pipeline, point);
}
bool GetPlanarDecalRectangle(int, int, LX_3dPoint&, LX_3dPoint&, LX_3dPoint&) {
  return ReportNotAvailable(L"Picking a decal's rectangle");
}
