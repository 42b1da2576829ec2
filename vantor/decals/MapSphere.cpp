#include "MapSphere.h"

CMapSphere::CMapSphere() {
  const CQuarnAppSettings& settings = QuarnApp().AppSettings();
  m_ActiveLayerColor = settings.ActiveLayerColor();
  m_OutlineColor = settings.ActiveLayerColor();
  m_TrackingColor = settings.TrackingColor();
}

CMapSphere::~CMapSphere() = default;

// No stage of the sphere is ever set: the host's own feedback only.
void CMapSphere::DynamicDraw(CQuarnDisplayPipeline& pipeline, const LX_3dPoint& point) {
  CQuarnGetPoint::DynamicDraw(pipeline, point);
}
