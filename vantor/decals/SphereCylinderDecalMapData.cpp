#include "SphereCylinderDecalMapData.h"

// Not built yet: the state keeps its numbers and builds nothing from them.
CVantorEditSphereOrCylinderDecalMapData::CVantorEditSphereOrCylinderDecalMapData(bool cylinder)
    : m_bCylinder(cylinder) {
  for (bool& e : m_Enabled) e = true;
  if (cylinder) m_AltitudeStart = m_AltitudeStop = 0.0;
}
CVantorEditSphereOrCylinderDecalMapData::CVantorEditSphereOrCylinderDecalMapData(
    const CVantorEditSphereOrCylinderDecalMapData& other)
    : CVantorEditSphereOrCylinderDecalMapData(other.m_bCylinder) {
  *this = other;
}
CVantorEditSphereOrCylinderDecalMapData& CVantorEditSphereOrCylinderDecalMapData::operator=(
    const CVantorEditSphereOrCylinderDecalMapData&) = default;
CVantorEditSphereOrCylinderDecalMapData::~CVantorEditSphereOrCylinderDecalMapData() = default;
void CVantorEditSphereOrCylinderDecalMapData::SetSphere(const wchar_t* imageFile, const LX_Sphere& sphere, double a0,
                                                        double a1, double b0, double b1) {
  m_ImageFileName = imageFile;
  SetSphereGeometry(sphere, a0, a1, b0, b1);
}
void CVantorEditSphereOrCylinderDecalMapData::SetCylinder(const wchar_t* imageFile, const LX_Sphere& sphere, double a0,
                                                          double a1, double h) {
  m_ImageFileName = imageFile;
  SetCylinderGeometry(sphere, a0, a1, h);
}
void CVantorEditSphereOrCylinderDecalMapData::SetSphereGeometry(const LX_Sphere& sphere, double a0, double a1,
                                                                double b0, double b1) {
  m_Sphere = sphere;
  m_AzimuthStart = a0;
  m_AzimuthStop = a1;
  m_AltitudeStart = b0;
  m_AltitudeStop = b1;
  m_Height = 0.0;
}
void CVantorEditSphereOrCylinderDecalMapData::SetCylinderGeometry(const LX_Sphere& sphere, double a0, double a1,
                                                                  double h) {
  m_Sphere = sphere;
  m_AzimuthStart = a0;
  m_AzimuthStop = a1;
  m_AltitudeStart = m_AltitudeStop = 0.0;
  m_Height = h;
}
void CVantorEditSphereOrCylinderDecalMapData::CopyGeometryFrom(const CVantorEditSphereOrCylinderDecalMapData&) {}
int CVantorEditSphereOrCylinderDecalMapData::BuildControlPoints() { return 0; }
void CVantorEditSphereOrCylinderDecalMapData::DrawFrame(CQuarnDisplayPipeline&, const LX_Color&) const {}
void CVantorEditSphereOrCylinderDecalMapData::DrawControlPoints(CQuarnDisplayPipeline&) const {}
void CVantorEditSphereOrCylinderDecalMapData::GetWidthGuide(int, LX_Arc&) const {}
bool CVantorEditSphereOrCylinderDecalMapData::GetHeightGuide(LX_Arc&, LX_Line&, int) const { return false; }
bool CVantorEditSphereOrCylinderDecalMapData::GetCornerGuideSurface(LX_RevSurface&, int) const { return false; }
void CVantorEditSphereOrCylinderDecalMapData::NormalizeAzimuth() {}
