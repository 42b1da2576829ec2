// The mapping sphere getter the object-mapping widget keeps: a point
// getter over a sphere with its drawing colours. The widget makes one and
// destroys it without running it, so nothing sets its stage and it draws
// nothing of its own.
#pragma once

#include <QuarnSdk.h>

class CMapSphere : public CQuarnGetPoint {
 public:
  CMapSphere();
  ~CMapSphere() override;

  void DynamicDraw(CQuarnDisplayPipeline& pipeline, const LX_3dPoint& point) override;

  LX_Sphere m_Sphere;
  LX_Circle m_Circle;
  LX_SimpleArray<LX_3dPoint> m_Points;
  LX_Color m_ActiveLayerColor;
  LX_Color m_OutlineColor;
  LX_Color m_TrackingColor;
  LX_Color m_Red{255, 0, 0};
  LX_Color m_Blue{0, 0, 255};
  int m_Stage = 0;
  int m_Flag = 0;
};
