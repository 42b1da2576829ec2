// Placing plants: the location getter with the plant's wireframe
// following the cursor, ground cover by rectangle or by a closed planar
// polyline boundary, and the display objects (wireframe curves or a
// boundary mesh) that carry the plant record in the model.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>

#include <vector>

#include "objects/VantorPlantUserData.h"

class CQnOxDoc;
class CVantorPlugIn;

class CVantorGetPlantPoint : public CQuarnGetPoint {
 public:
  CVantorGetPlantPoint();
  ~CVantorGetPlantPoint() override;

  void OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point, const POINT* viewPoint) override;
  void DynamicDraw(CQuarnDisplayPipeline& pipeline, const LX_3dPoint& point) override;

  // Asks where the plant goes: 8 a point was obtained (the template's
  // plant stands there), 3 an option, 1 cancel or failure, else the
  // result of the last get.
  int GetPlantLocation(const wchar_t* name, const wchar_t* library);
  int GetGroundCoverRectangle();
  int GetGroundCoverPLine();
  // 8 when the polygon made the boundary mesh, else 1.
  int SetGroundCoverFromPolygon(const LX_SimpleArray<LX_3dPoint>& points);
  void ClearDisplayPolylines();

  std::vector<LX_PolylineCurve*> m_DisplayPolylines;  // owned
  LX_Mesh m_BoundaryMesh;
  bool m_bAllowBoundary = true;
  CVantorPlugIn* m_pPlugIn = nullptr;
  CQnOxDoc* m_pOxDoc = nullptr;
  LX_3dPoint m_LastPoint = LX_3dPoint(0, 0, 0);
  bool m_bGroundCover = false;
  CVantorPlantUserData m_Template;
  LX_3dVector m_XAxis = LX_3dVector(1, 0, 0);
  LX_3dVector m_YAxis = LX_3dVector(0, 1, 0);
  double m_TileSizeX = 0.0;
  double m_TileSizeY = 0.0;
  LX_wString m_Library;
  LX_wString m_Name;
};

// Places the getter's plant: with no target, display objects are made and
// grouped and the first of them carries the record; a target gets the
// record (or, when it has one, its plant moves to the location).
bool PlacePlant(CQuarnObject* target, CVantorPlugIn* plugin, CVantorGetPlantPoint& getter, bool userSupplied,
                const LX_3dPoint& location);
// New wireframe curves for a plant record (the first carries a copy of
// it); the curves are not grouped. False when none was made.
bool RebuildPlantDisplay(const CVantorPlantUserData& plant, LX_SimpleArray<CQuarnObject*>& objects, COx3Doc* doc);
// "VantorPlant00", "VantorPlant01", ...: the first the table does not hold.
void MakePlantGroupName(const CQuarnGroupTable& groups, LX_wString& name);
