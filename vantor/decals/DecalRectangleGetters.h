// Point getters that pick a rectangle in a view: CQuarnGetCorner by one
// edge and a height (the object-mapping widget's frame), CGetRect3Pt by a
// location, a width point and a height point (a new planar decal, the
// height keeping the image's aspect when its size is known).
//
// Degenerate picks never make a rectangle: an edge or width point on top
// of the point before it, and a height pick that leaves no height, are
// refused with a message and asked for again.
#pragma once

#include <QuarnSdk.h>

#include <vector>

class CQuarnGetCorner : public CQuarnGetPoint {
 public:
  CQuarnGetCorner();
  ~CQuarnGetCorner() override;

  // Edge start, edge end, then the height: with a ratio above 0 the height
  // is ratio x edge length and the third pick only chooses the side (Enter
  // takes the side left of the edge in the active view's construction
  // plane). On a point: FirstPoint() is the origin, ThirdPoint() the corner
  // above it, SecondPoint() the edge end. The caller may set the command
  // prompt and the two prompt members first.
  CQuarnGet::result GetEdgeRectangle(double heightRatio);
  const LX_3dPoint& FirstPoint() const { return m_FirstPoint; }
  const LX_3dPoint& SecondPoint() const { return m_EdgeEnd; }
  const LX_3dPoint& ThirdPoint() const { return m_ThirdPoint; }
  // The fixed height laid off towards p, at right angles to the edge
  // (zero for a p on the edge's line).
  LX_3dVector FixedHeightVector(const LX_3dPoint& p) const;
  int Stage() const { return m_Stage; }
  CQuarnView* FirstPickView() const { return m_pFirstView; }
  CQuarnView* SecondPickView() const { return m_pSecondView; }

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

class CGetRect3Pt : public CQuarnGetPoint {
 public:
  CGetRect3Pt();
  ~CGetRect3Pt() override;

  // Location, width point, height point. With a positive image size the
  // height keeps the image's aspect (prompt "Height direction"), otherwise
  // it is the pick's distance from the width line (prompt "Height").
  CQuarnGet::result GetRect(int imageWidth, int imageHeight);
  // |width| x image height / image width, or |width| without an image.
  double HeightLength() const;

  const LX_3dPoint& Location() const { return m_Location; }
  const LX_3dVector& WidthVector() const { return m_WidthVector; }
  const LX_3dVector& HeightVector() const { return m_HeightVector; }
  int ImageWidth() const { return m_ImageWidth; }
  int ImageHeight() const { return m_ImageHeight; }

  // While the width is picked: the line from the location to the cursor in
  // the active layer's colour (the host's own feedback has no colour to set).
  void DynamicDraw(CQuarnDisplayPipeline& pipeline, const LX_3dPoint& point) override;

 private:
  friend class CGetRect3PtHeightBase;
  bool m_bHasLocation = false;
  int m_ImageWidth = 0;
  int m_ImageHeight = 0;
  LX_3dPoint m_Location;
  LX_3dVector m_WidthVector;
  LX_3dVector m_HeightVector;
};

// What both height getters share: the owner, the pick's height vector and
// the way a pick on the width line still gives a direction.
class CGetRect3PtHeightBase : public CQuarnGetPoint {
 public:
  explicit CGetRect3PtHeightBase(CGetRect3Pt* owner) : m_pOwner(owner) {}
  ~CGetRect3PtHeightBase() override;

  // The height vector of a pick p (see the .cpp for a p on the width line).
  LX_3dVector HeightVector(const LX_3dPoint& p) const;
  const LX_3dVector& PickedHeight() const { return m_Height; }
  // The rectangle the cursor gives (O, O + W, O + W + h, O + h) in the
  // active layer colour, the rule's guides, O and O + W as points and the
  // cursor as the active point.
  void DynamicDraw(CQuarnDisplayPipeline& pipeline, const LX_3dPoint& point) override;

 protected:
  CQuarnGet::result AskHeight(const wchar_t* prompt);
  // The height of a pick whose part at right angles to the width is
  // perpendicular (not zero).
  virtual LX_3dVector HeightAlong(const LX_3dVector& perpendicular) const = 0;
  // The height's length when the pick gave no direction at all.
  virtual double FallbackLength() const = 0;
  // What a height rule draws besides the rectangle and its points.
  virtual void DrawGuides(CQuarnViewport& vp, const LX_3dPoint& point, const LX_3dVector& h) const = 0;

  CGetRect3Pt* m_pOwner;
  LX_3dVector m_Height;

 private:
  // The part of p - location at right angles to the width.
  LX_3dVector Perpendicular(const LX_3dPoint& p) const;
};

// The height of an image's aspect: the pick chooses the direction only.
class CGetRect3PtHeight : public CGetRect3PtHeightBase {
 public:
  explicit CGetRect3PtHeight(CGetRect3Pt* owner) : CGetRect3PtHeightBase(owner) {}
  ~CGetRect3PtHeight() override;
  CQuarnGet::result GetHeight();

 protected:
  LX_3dVector HeightAlong(const LX_3dVector& perpendicular) const override;
  double FallbackLength() const override;
  void DrawGuides(CQuarnViewport& vp, const LX_3dPoint& point, const LX_3dVector& h) const override;
};

// The free height: the pick's distance from the width line.
class CGetRect3PtHeight2 : public CGetRect3PtHeightBase {
 public:
  explicit CGetRect3PtHeight2(CGetRect3Pt* owner) : CGetRect3PtHeightBase(owner) {}
  ~CGetRect3PtHeight2() override;
  CQuarnGet::result GetHeight();

 protected:
  LX_3dVector HeightAlong(const LX_3dVector& perpendicular) const override;
  double FallbackLength() const override;
  void DrawGuides(CQuarnViewport& vp, const LX_3dPoint& point, const LX_3dVector& h) const override;
};

// Draws the lines in the colour, then hatches between the first two: the
// second line is drawn again moved towards the first line's start in
// steps of a sixth of the first line's length (five hatch lines; none when
// the first line has no length). The viewport's colour is restored.
void DrawHatchedLines(CQuarnViewport& viewport, const LX_Color& colour, const std::vector<LX_Line>& lines);
// Lines a quarter of |a| long from the point along a (red), b (green) and
// c (blue); the viewport's colour is restored.
void DrawAxisTripod(CQuarnViewport& viewport, const LX_3dPoint& at, const LX_3dVector& a, const LX_3dVector& b,
                    const LX_3dVector& c);

// The rectangle of a new planar decal: the location a, the corner at the
// end of the height side b and the corner at the end of the width side c.
// True when the getter ended with a point; otherwise nothing is written.
bool GetPlanarDecalRectangle(int imageWidth, int imageHeight, LX_3dPoint& a, LX_3dPoint& b, LX_3dPoint& c);
