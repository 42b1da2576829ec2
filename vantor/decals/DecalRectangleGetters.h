// Point getters that pick a rectangle in a view: CQuarnGetCorner by one
// edge and a height (the object-mapping widget's frame), CGetRect3Pt by a
// location, a width point and a height point (a new planar decal, the
// height keeping the image's aspect when its size is known).
#pragma once

#include <QuarnSdk.h>

class CQuarnGetCorner : public CQuarnGetPoint {
 public:
  CQuarnGetCorner();
  ~CQuarnGetCorner() override;

  // Edge start, edge end, then the height: with a ratio above 0 the height
  // is ratio x edge length and the third pick only chooses the side. On a
  // point: FirstPoint() is the origin, ThirdPoint() the corner above it,
  // SecondPoint() the edge end.
  CQuarnGet::result GetEdgeRectangle(double heightRatio);
  const LX_3dPoint& FirstPoint() const { return m_FirstPoint; }
  const LX_3dPoint& SecondPoint() const { return m_EdgeEnd; }
  const LX_3dPoint& ThirdPoint() const { return m_ThirdPoint; }
  LX_3dVector FixedHeightVector(const LX_3dPoint& p) const;

  void DynamicDraw(CQuarnDisplayPipeline& pipeline, const LX_3dPoint& point) override;

  LX_wString m_SecondPrompt;
  LX_wString m_ThirdPrompt;

 private:
  CQuarnGet::result GetEdge();

  CQuarnView* m_pFirstView = nullptr;
  CQuarnView* m_pSecondView = nullptr;
  LX_3dPoint m_FirstPoint;
  LX_3dPoint m_EdgeEnd;
  LX_3dPoint m_ThirdPoint;
  int m_Stage = 0;
  double m_HeightRatio = 0.0;
  double m_FixedHeight = 0.0;
  LX_3dVector m_EdgeDirection;
};

// The rectangle of a new planar decal: the location a, the corner at the
// end of the height side b and the corner at the end of the width side c.
// True when the getter ended with a point; otherwise nothing is written.
bool GetPlanarDecalRectangle(int imageWidth, int imageHeight, LX_3dPoint& a, LX_3dPoint& b, LX_3dPoint& c);
