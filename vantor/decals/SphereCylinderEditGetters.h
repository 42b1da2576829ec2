// The drags of the sphere and cylinder editor: once a control point is
// picked, one of these getters follows the mouse until the button is
// released, recomputing the placement from its starting copy of the state
// on every move and showing it through its own drag conduit.
//
// Every run refuses to start (answering no_result without prompting) when
// the state does not hold its 14 control points; move, stretch and radius
// also without an active document. A run ends with a point taken when the
// mouse button goes up; a typed point is followed as a pointer move there
// would be, so the working state always ends on the point answered.
#pragma once

#include <QuarnSdk.h>

#include <memory>

#include "decals/SphereCylinderDecalMapConduit.h"
#include "decals/SphereCylinderDecalMapData.h"

// The signed angle from u to v about n (radians); 0 for a zero vector.
double SignedAngleAboutAxis(const LX_3dVector& u, const LX_3dVector& v, const LX_3dVector& n);

class CVantorEditSphereOrCylinderEditControlPoint : public CQuarnGetPoint {
 public:
  explicit CVantorEditSphereOrCylinderEditControlPoint(const CVantorEditSphereOrCylinderDecalMapData& state);
  ~CVantorEditSphereOrCylinderEditControlPoint() override;

  // A new drag conduit on the working state (doc null: the active one).
  void CreateDragConduit(CQuarnDoc* doc);
  virtual void DrawFeedback(CQuarnDisplayPipeline& pipeline);

  const CVantorEditSphereOrCylinderDecalMapData& StartState() const { return m_Start; }
  const CVantorEditSphereOrCylinderDecalMapData& WorkingState() const { return m_Working; }
  int DraggedIndex() const { return m_DraggedIndex; }
  CVantorEditSphereOrCylinderDecalMapConduit* DragConduit() const { return m_pDragConduit.get(); }

  // Follows the pointer to q (the drag's own mouse move, without the
  // viewport): the working state becomes what the drag gives there. The
  // base follows nothing.
  virtual void Track(const LX_3dPoint& q);

 protected:
  // Whether the state can be dragged at all: its 14 control points.
  bool CanStart() const;
  // The point taken on mouse-up; a typed point is tracked first.
  CQuarnGet::result GetDragPoint();
  // The working state from a sphere and values of the starting state's kind.
  void SetWorking(const LX_Sphere& sphere, double a1, double b0, double b1, double h);
  // Keeps the conduit's image in step with a working state that moved by
  // the map; without a cached image the conduit builds it at the next draw.
  void MoveConduitGeometry(const LX_Xform& xform);
  void DiscardConduitGeometry();
  const LX_3dPoint& StartPoint(int i) const { return m_Start.m_ControlPoints[i]; }
  const LX_3dPoint& WorkingPoint(int i) const { return m_Working.m_ControlPoints[i]; }
  void NoteTracked(const LX_3dPoint& q);

  CVantorEditSphereOrCylinderDecalMapData m_Start;
  CVantorEditSphereOrCylinderDecalMapData m_Working;
  int m_DraggedIndex = 14;
  std::unique_ptr<CVantorEditSphereOrCylinderDecalMapConduit> m_pDragConduit;

 private:
  bool m_bTracked = false;
  LX_3dPoint m_LastTracked;
};

// Moves the centre (control point 6).
class CVantorEditSphereOrCylinderDecalMapMove : public CVantorEditSphereOrCylinderEditControlPoint {
 public:
  explicit CVantorEditSphereOrCylinderDecalMapMove(const CVantorEditSphereOrCylinderDecalMapData& state);
  CQuarnGet::result MoveCenter(int index, const LX_3dPoint& start);
  void OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point, const POINT* viewPoint) override;
  void Track(const LX_3dPoint& q) override;

 private:
  LX_3dPoint m_StartPoint;
};

// Turns the placement about the local Z (11), X (12) or Y (13) axis.
class CVantorEditSphereOrCylinderDecalMapRotate : public CVantorEditSphereOrCylinderEditControlPoint {
 public:
  explicit CVantorEditSphereOrCylinderDecalMapRotate(const CVantorEditSphereOrCylinderDecalMapData& state);
  CQuarnGet::result RotateHandle(int index, const LX_3dPoint& start);
  void OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point, const POINT* viewPoint) override;
  void DrawFeedback(CQuarnDisplayPipeline& pipeline) override;
  void Track(const LX_3dPoint& q) override;

  const LX_Circle& RotationCircle() const { return m_RotationCircle; }

 private:
  LX_Circle m_RotationCircle;
};

// Width (0, 1), height (2, 3) and both at once (the corners 7 to 10).
class CVantorEditSphereOrCylinderDecalMapStretch : public CVantorEditSphereOrCylinderEditControlPoint {
 public:
  explicit CVantorEditSphereOrCylinderDecalMapStretch(const CVantorEditSphereOrCylinderDecalMapData& state);
  CQuarnGet::result StretchHandle(int index, const LX_3dPoint& start);
  void OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point, const POINT* viewPoint) override;
  void DrawFeedback(CQuarnDisplayPipeline& pipeline) override;
  // False for the corners, which keep the image's proportions.
  virtual bool IsSideHandle() const;
  void Track(const LX_3dPoint& q) override;

  bool UsesBand() const { return m_bUseBand; }
  bool UsesLine() const { return m_bUseLine; }

 private:
  // The corner drag: span and altitudes (or height) from the point, then
  // the starting proportions restored.
  void TrackCorner(const LX_3dPoint& p);

  LX_Arc m_GuideArc;
  LX_Line m_GuideLine;
  LX_RevSurface m_GuideBand;
  bool m_bUseBand = false;
  bool m_bUseLine = false;
  LX_3dPoint m_BasePoint;
};

// The radius, dragged along the line from the centre through the decal's
// centre or typed (as a radius or a diameter).
class CVantorEditSphereOrCylinderDecalMapRadius : public CVantorEditSphereOrCylinderEditControlPoint {
 public:
  explicit CVantorEditSphereOrCylinderDecalMapRadius(const CVantorEditSphereOrCylinderDecalMapData& state);
  CQuarnGet::result AdjustRadius();
  void OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point, const POINT* viewPoint) override;
  void DrawFeedback(CQuarnDisplayPipeline& pipeline) override;
  void Track(const LX_3dPoint& q) override;

  bool RadiusMode() const { return m_bRadiusMode; }

 private:
  LX_Line m_GuideLine;
  bool m_bRadiusMode = true;
};

// Orbits the decal over the sphere: freely, around the equator (Shift) or
// over the poles (Ctrl). While placing, the pointer on the construction
// plane also drags out the radius.
class CVantorEditSphereOrCylinderDecalMapOrbit : public CVantorEditSphereOrCylinderEditControlPoint {
 public:
  explicit CVantorEditSphereOrCylinderDecalMapOrbit(const CVantorEditSphereOrCylinderDecalMapData& state);
  CQuarnGet::result OrbitDecal();
  void OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point, const POINT* viewPoint) override;
  void DrawFeedback(CQuarnDisplayPipeline& pipeline) override;
  virtual bool IsShiftDown() const;
  virtual bool IsCtrlDown() const;
  void Track(const LX_3dPoint& q) override;

  // The decal's centre follows the circle about the axis through the
  // sphere's centre.
  void OrbitOnCircle(const LX_3dPoint& q, const LX_3dVector& axis);
  // The decal's centre follows the pointer over the sphere.
  void OrbitFree(const LX_3dPoint& q);

  int ConstraintMode() const { return m_ConstraintMode; }
  const LX_Circle& ConstraintCircle() const { return m_ConstraintCircle; }

  bool m_bPlacing = false;

 private:
  // The drag's own constraint: the construction plane while placing,
  // otherwise the starting sphere.
  void ConstrainNormally();

  int m_ConstraintMode = 0;
  LX_Circle m_ConstraintCircle;
};
