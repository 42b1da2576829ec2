#include "SphereCylinderEditGetters.h"

// Not built yet: no drag runs.
double SignedAngleAboutAxis(const LX_3dVector&, const LX_3dVector&, const LX_3dVector&) { return 0.0; }

CVantorEditSphereOrCylinderEditControlPoint::CVantorEditSphereOrCylinderEditControlPoint(
    const CVantorEditSphereOrCylinderDecalMapData& state)
    : m_Start(state), m_Working(state) {}
CVantorEditSphereOrCylinderEditControlPoint::~CVantorEditSphereOrCylinderEditControlPoint() = default;
void CVantorEditSphereOrCylinderEditControlPoint::CreateDragConduit(CQuarnDoc*) {}
void CVantorEditSphereOrCylinderEditControlPoint::DrawFeedback(CQuarnDisplayPipeline&) {}
