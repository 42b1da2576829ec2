// The drags of the sphere and cylinder editor: once a control point is
// picked, one of these getters follows the mouse until the button is
// released, recomputing the placement from its starting copy of the state
// on every move and showing it through its own drag conduit.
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

 protected:
  CVantorEditSphereOrCylinderDecalMapData m_Start;
  CVantorEditSphereOrCylinderDecalMapData m_Working;
  int m_DraggedIndex = 14;
  std::unique_ptr<CVantorEditSphereOrCylinderDecalMapConduit> m_pDragConduit;
};

// The move, rotate, stretch, radius and orbit getters follow here.
