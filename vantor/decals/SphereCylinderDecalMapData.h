// The editing state of a spherical or cylindrical decal placement: a
// sphere (centre, frame with x = azimuth 0 and z = the axis, radius), an
// azimuth range starting at 0, and an altitude range (sphere) or a height
// (cylinder). Every change goes through SetSphereGeometry or
// SetCylinderGeometry, which rebuild the 14 control points, the frame arcs
// that outline the decal and the axis sprites from those numbers. An
// azimuth range that does not start at 0 is made to by turning the sphere
// about its axis by the start, so the decal stays where it was.
//
// Control points: 0, 1 width (start and stop side of the middle line);
// 2, 3 height (top, bottom); 4 the decal's centre on the surface (radius);
// 5 orbit; 6 the sphere's centre (move); 7 to 10 the corners; 11, 12, 13
// the rotate handles (local X towards the decal's centre, Y along growing
// azimuth, Z along the axis).
#pragma once

#include <QuarnSdk.h>

#include "decals/DecalEditDisplayConduit.h"

class CVantorEditSphereOrCylinderDecalMapData {
 public:
  static constexpr int kControlPointCount = 14;

  explicit CVantorEditSphereOrCylinderDecalMapData(bool cylinder);
  CVantorEditSphereOrCylinderDecalMapData(const CVantorEditSphereOrCylinderDecalMapData& other);
  CVantorEditSphereOrCylinderDecalMapData& operator=(const CVantorEditSphereOrCylinderDecalMapData& other);
  virtual ~CVantorEditSphereOrCylinderDecalMapData();

  void SetSphere(const wchar_t* imageFile, const LX_Sphere& sphere, double a0, double a1, double b0, double b1);
  void SetCylinder(const wchar_t* imageFile, const LX_Sphere& sphere, double a0, double a1, double h);
  void SetSphereGeometry(const LX_Sphere& sphere, double a0, double a1, double b0, double b1);
  void SetCylinderGeometry(const LX_Sphere& sphere, double a0, double a1, double h);
  // Takes over another state's sphere, angles and height when both are of
  // the same kind; otherwise nothing changes.
  void CopyGeometryFrom(const CVantorEditSphereOrCylinderDecalMapData& other);
  // Rebuilds the control points, arcs and sprites; answers 14.
  int BuildControlPoints();
  // Whether the points have been built (a fresh state has none).
  bool HasControlPoints() const;
  // A built point whose enable flag is set.
  bool IsEnabledPoint(int index) const;

  void DrawFrame(CQuarnDisplayPipeline& pipeline, const LX_Color& colour) const;
  void DrawControlPoints(CQuarnDisplayPipeline& pipeline) const;

  // The guides the size handles move along. The width guide of point 0
  // (index 0) is the half of the middle circle on azimuth 0's side of the
  // decal's centre, that of point 1 the other half.
  void GetWidthGuide(int index, LX_Arc& arc) const;
  // True when the arc is the guide, false when the line is.
  bool GetHeightGuide(LX_Arc& arc, LX_Line& line, int index) const;
  // The half-turn band a corner (7 to 10) moves on, on its side of the
  // decal's centre, from the middle line up (7, 8) or down (9, 10); false
  // for other indices.
  bool GetCornerGuideSurface(LX_RevSurface& surface, int index) const;

  DecalEditColours m_Colours;
  AxisSpriteSet m_Sprites;
  LX_wString m_ImageFileName;
  int m_ImageWidth = -1;
  int m_ImageHeight = -1;
  bool m_bCylinder = false;
  LX_Sphere m_Sphere;
  double m_AzimuthStart = 0.0;
  double m_AzimuthStop = LX_PI / 2.0;
  double m_AltitudeStart = -LX_PI / 4.0;
  double m_AltitudeStop = LX_PI / 4.0;
  double m_Height = 0.0;
  LX_3dPointArray m_ControlPoints;
  bool m_Enabled[kControlPointCount];
  LX_ClassArray<LX_Arc> m_FrameArcs;
  int m_PickedIndex = -1;

 private:
  // a0 to 0 by turning the sphere about its own axis.
  void NormalizeAzimuth();
};
