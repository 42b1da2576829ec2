// The drags of the planar editor: once a control point is picked, one of
// these getters follows the mouse until the button is released. Every move
// computes the frame afresh from the starting copy of the state (so nothing
// drifts) into the working copy, and moves the drag conduit's image along
// with it. A typed point is followed as if the pointer had moved there.
#pragma once

#include <QuarnSdk.h>

#include <memory>

#include "decals/PlanarDecalControlPoints.h"
#include "decals/PlanarDecalMapEditor.h"

class CVantorEditPlanarDecalMapEditControlPoint : public CQuarnGetPoint {
 public:
  static constexpr int kNoPoint = 12;

  explicit CVantorEditPlanarDecalMapEditControlPoint(const CVantorEditPlanarDecalMapData& state);
  ~CVantorEditPlanarDecalMapEditControlPoint() override;

  // A new drag conduit on the working state (doc null: the active one):
  // the image at the drag transparency and the axis sprites, no control
  // points.
  void MakeDragConduit(CQuarnDoc* doc);
  // What the drag adds to the conduit's drawing.
  virtual void DrawFeedback(CQuarnDisplayPipeline& pipeline);
  // The working frame for the cursor at point.
  virtual void Follow(const LX_3dPoint& point) = 0;

  const CVantorEditPlanarDecalMapData& StartState() const { return m_Start; }
  const CVantorEditPlanarDecalMapData& WorkingState() const { return m_Working; }
  int PointIndex() const { return m_PointIndex; }
  CEditPlanarDecalGetCPConduit* DragConduit() const { return m_pDragConduit.get(); }

 protected:
  // The common start of a drag: nothing (2) without 12 working points or
  // an open document.
  bool CanStart();
  // The drag itself: taken at the button's release.
  CQuarnGet::result RunDrag();
  void FollowMouse(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point, const POINT* viewPoint);

  CVantorEditPlanarDecalMapData m_Start;
  CVantorEditPlanarDecalMapData m_Working;
  int m_PointIndex = kNoPoint;
  std::unique_ptr<CEditPlanarDecalGetCPConduit> m_pDragConduit;
};

// Corners keep the aspect ratio about the opposite corner; edge middles
// move their side along the other.
class CVantorEditPlanarDecalMapStretch : public CVantorEditPlanarDecalMapEditControlPoint {
 public:
  using CVantorEditPlanarDecalMapEditControlPoint::CVantorEditPlanarDecalMapEditControlPoint;
  // Index 0 to 7, from the picked point; nothing (2) for other indices.
  CQuarnGet::result GetStretch(int index, const LX_3dPoint& picked);
  void OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point, const POINT* viewPoint) override;
  void Follow(const LX_3dPoint& point) override;
};

class CVantorEditPlanarDecalMapMove : public CVantorEditPlanarDecalMapEditControlPoint {
 public:
  using CVantorEditPlanarDecalMapEditControlPoint::CVantorEditPlanarDecalMapEditControlPoint;
  CQuarnGet::result GetMove(int index, const LX_3dPoint& basePoint);
  void OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point, const POINT* viewPoint) override;
  void Follow(const LX_3dPoint& point) override;
};

// Handle 9 turns the frame about its normal, 10 about its X vector, 11
// about its Y vector; the cursor runs on the plane of the turn.
class CVantorEditPlanarDecalMapRotate : public CVantorEditPlanarDecalMapEditControlPoint {
 public:
  using CVantorEditPlanarDecalMapEditControlPoint::CVantorEditPlanarDecalMapEditControlPoint;
  CQuarnGet::result GetRotate(int index);
  void OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point, const POINT* viewPoint) override;
  void Follow(const LX_3dPoint& point) override;
  // The circle the handle runs on, in the tracking colour.
  void DrawFeedback(CQuarnDisplayPipeline& pipeline) override;

  const LX_Circle& Circle() const { return m_Circle; }

 private:
  LX_Circle m_Circle;
};
