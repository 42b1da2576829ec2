#include "SphereCylinderDecalMapConduit.h"

// Not built yet: the conduit draws nothing of its own and the pick picks
// nothing.
CVantorEditSphereOrCylinderDecalMapConduit::CVantorEditSphereOrCylinderDecalMapConduit(
    const CVantorEditSphereOrCylinderDecalMapData* state, CQuarnDoc* doc, double transparency)
    : CDecalDisplayConduit(state != nullptr ? static_cast<const wchar_t*>(state->m_ImageFileName) : L"", doc,
                           transparency),
      m_pState(state) {}
CVantorEditSphereOrCylinderDecalMapConduit::~CVantorEditSphereOrCylinderDecalMapConduit() { Disable(); }
LX_Geometry* CVantorEditSphereOrCylinderDecalMapConduit::BuildDecalGeometry() { return nullptr; }
void CVantorEditSphereOrCylinderDecalMapConduit::DrawLaterPass(CQuarnDisplayPipeline& pipeline) { DrawLater(pipeline); }
void CVantorEditSphereOrCylinderDecalMapConduit::DrawLater(CQuarnDisplayPipeline&) {}

CVantorEditSphereOrCylinderGetControlPoint::CVantorEditSphereOrCylinderGetControlPoint(
    const CVantorEditSphereOrCylinderDecalMapData& state)
    : m_State(state) {}
CVantorEditSphereOrCylinderGetControlPoint::~CVantorEditSphereOrCylinderGetControlPoint() = default;
CQuarnGet::result CVantorEditSphereOrCylinderGetControlPoint::GetControlPoint() { return CQuarnGet::cancel; }
void CVantorEditSphereOrCylinderGetControlPoint::OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point,
                                                             const POINT* viewPoint) {
  CQuarnGetPoint::OnMouseMove(vp, flags, point, viewPoint);
}
void CVantorEditSphereOrCylinderGetControlPoint::DrawHoverFeedback(CQuarnDisplayPipeline&) {}

LX_wString ControlPointToolTipText(int) { return LX_wString(); }
