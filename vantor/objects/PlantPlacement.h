// Placing plants: the location getter with the plant's wireframe
// following the cursor, ground cover by rectangle or by a closed planar
// polyline boundary, and the display objects (wireframe curves or a
// boundary mesh) that carry the plant record in the model.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>

#include <memory>
#include <vector>

#include "objects/VantorPlantUserData.h"

class CQnOxDoc;
class CVantorPlugIn;

class CVantorGetPlantPoint : public CQuarnGetPoint {
 public:
  CVantorGetPlantPoint();
  ~CVantorGetPlantPoint() override;

  // Moves the display polylines along with the cursor.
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
  // Moves the display polylines so that they stand at the point.
  void MoveDisplayTo(const LX_3dPoint& point);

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

 private:
  // A fresh template plant record for the placement.
  void ResetTemplate();
  // The template's wireframe as display polylines; false when it gave none.
  bool CollectTemplateWireframe();
};

// Picks plant objects: objects that carry a plant record or are segments
// of a plant's wireframe.
class CGetPlantObjects : public CQuarnGetObject {
 public:
  CGetPlantObjects();
  bool CustomGeometryFilter(const CQuarnObject* object, const LX_Geometry* geometry) const override;
};

// The display objects of one plant while they are made: the group they
// will form, the objects added so far, the plant record for the first of
// them, and whether wireframe curves are marked as plant segments.
struct PlantDisplayGroup {
  LX_Group m_Group;
  LX_SimpleArray<CQuarnObject*> m_Objects;
  std::unique_ptr<CVantorPlantUserData> m_pPlant;
  bool m_bMarkTemporary = true;
  CQuarnDoc* m_pDoc = nullptr;
  // A curve or a segment record the host refused.
  bool m_bRefused = false;

  // Takes every object made so far out of the document again.
  void DeleteObjects();
};

// Places the getter's plant: with no target, display objects are made and
// grouped and the first of them carries the record; a target gets the
// record (or, when it has one, its plant moves to the location). Nothing is
// left in the model when it fails.
bool PlacePlant(CQuarnObject* target, CVantorPlugIn* plugin, CVantorGetPlantPoint& getter, bool userSupplied,
                const LX_3dPoint& location);
// New wireframe curves for a plant record (the first carries a copy of
// it); the curves are not grouped. False when none was made.
bool RebuildPlantDisplay(const CVantorPlantUserData& plant, LX_SimpleArray<CQuarnObject*>& objects, COx3Doc* doc);
// "VantorPlant00", "VantorPlant01", ...: the first the table does not hold.
void MakePlantGroupName(const CQuarnGroupTable& groups, LX_wString& name);

// Whether the closed outline through the corners (the last joined to the
// first), lying in the plane, crosses or touches itself anywhere but where
// neighbouring sides join; corners given twice in a row count once. An
// outline of fewer than four sides never does. Takes n log n for n
// corners.
bool OutlineCrossesItself(const LX_SimpleArray<LX_3dPoint>& corners, const LX_Plane& plane);

// Wireframe callbacks of the engine plant: one polyline of points 0 to n
// (three doubles each). CollectPlantWireframe appends it to a
// CVantorGetPlantPoint's display polylines; AddPlantWireframeSegment adds
// it to the active document for a PlantDisplayGroup and answers whether
// the curve was added (0 stops the generation).
int CollectPlantWireframe(int n, const double* points, void* getter);
int AddPlantWireframeSegment(int n, const double* points, void* group);
