#include "PlantPlacement.h"

#include "core/VantorCommandBodies.h"
#include "core/VantorCommands.h"

// Plants are not placed yet.

CVantorGetPlantPoint::CVantorGetPlantPoint() = default;
CVantorGetPlantPoint::~CVantorGetPlantPoint() { ClearDisplayPolylines(); }

void CVantorGetPlantPoint::OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point,
                                       const POINT* viewPoint) {
  CQuarnGetPoint::OnMouseMove(vp, flags, point, viewPoint);
}

void CVantorGetPlantPoint::DynamicDraw(CQuarnDisplayPipeline& pipeline, const LX_3dPoint& point) {
  CQuarnGetPoint::DynamicDraw(pipeline, point);
}

int CVantorGetPlantPoint::GetPlantLocation(const wchar_t*, const wchar_t*) { return 1; }
int CVantorGetPlantPoint::GetGroundCoverRectangle() { return 1; }
int CVantorGetPlantPoint::GetGroundCoverPLine() { return 1; }
int CVantorGetPlantPoint::SetGroundCoverFromPolygon(const LX_SimpleArray<LX_3dPoint>&) { return 1; }

void CVantorGetPlantPoint::ClearDisplayPolylines() {
  for (LX_PolylineCurve* curve : m_DisplayPolylines) delete curve;
  m_DisplayPolylines.clear();
}

bool PlacePlant(CQuarnObject*, CVantorPlugIn*, CVantorGetPlantPoint&, bool, const LX_3dPoint&) { return false; }
bool RebuildPlantDisplay(const CVantorPlantUserData&, LX_SimpleArray<CQuarnObject*>&, COx3Doc*) { return false; }
void MakePlantGroupName(const CQuarnGroupTable&, LX_wString& name) { name = L"VantorPlant00"; }

bool AddPlantCommand(CVantorPlugIn*, bool) { return ReportNotAvailable(L"VantorPlant"); }
bool EditPlantCommand(CVantorPlugIn*) { return ReportNotAvailable(L"VantorEditPlant"); }
