// The planar placement editor: a rectangle (origin corner, X vector along
// its width, Y vector along its height) with twelve control points (four
// corners, four edge middles, the centre and three rotate handles) that
// the user picks and drags in the views, again and again until Enter. It
// edits a planar decal's placement (the image shown on the rectangle) and
// a planar or box object mapping's frame (no image; every point moves).
#pragma once

#include <QuarnSdk.h>

#include "decals/DecalEditDisplayConduit.h"

class CVantorEditPlanarDecalMapData {
 public:
  static constexpr int kControlPointCount = 12;

  CVantorEditPlanarDecalMapData();
  CVantorEditPlanarDecalMapData(const CVantorEditPlanarDecalMapData& other);
  // Copies everything but the colours.
  CVantorEditPlanarDecalMapData& operator=(const CVantorEditPlanarDecalMapData& other);

  void SetFrame(const LX_3dPoint& origin, const LX_3dVector& x, const LX_3dVector& y);
  void SetImageAndFrame(const wchar_t* imageFile, const LX_3dPoint& origin, const LX_3dVector& x,
                        const LX_3dVector& y);
  bool SameFrame(const CVantorEditPlanarDecalMapData& other) const;
  void ComputeControlPoints();

  DecalEditColours m_Colours;
  AxisSpriteSet m_Sprites;
  LX_wString m_ImageFileName;
  int m_ImageWidth = -1;
  int m_ImageHeight = -1;
  LX_Plane m_Plane;
  LX_3dVector m_XVector{1.0, 0.0, 0.0};
  LX_3dVector m_YVector{0.0, 1.0, 0.0};
  double m_BoxDepth = 0.0;
  LX_3dPointArray m_ControlPoints;
  bool m_Enabled[kControlPointCount];
  int m_HoveredIndex = -1;
  bool m_bNames = false;
};

// The image's pixel size into the state; false (nothing changes) when the
// file cannot be read.
bool ReadDecalImageSize(CVantorEditPlanarDecalMapData& state);

class CVantorEditPlanarDecalMap {
 public:
  CVantorEditPlanarDecalMap() = default;
  virtual ~CVantorEditPlanarDecalMap();

  // Loops: pick a control point, drag it, again until Enter (success) or
  // Escape at the pick (cancel). An Escape during a stretch ends the whole
  // decal edit with cancel; during any other drag it returns to the pick
  // with the frame as it was.
  CQuarnCommand::result EditDecal(const wchar_t* imageFile, const LX_3dPoint& origin, const LX_3dVector& x,
                                  const LX_3dVector& y);
  // The caller sets the box depth and image size in State() first and
  // reads the plane, X and Y vectors from it afterwards.
  CQuarnCommand::result EditMapping(const LX_3dPoint& origin, const LX_3dVector& x, const LX_3dVector& y);
  bool AspectOptionAvailable() const;
  // The height from the width by the image's aspect, keeping the Y
  // direction and the origin.
  void FitImageAspect();

  // One drag of the picked control point; a drag that ends with a point
  // writes its frame into the state. Failure for an index out of range,
  // the getter's command result otherwise.
  CQuarnCommand::result Stretch(int index, const LX_3dPoint& picked);
  CQuarnCommand::result Move(int index, const LX_3dPoint& basePoint);
  CQuarnCommand::result Rotate(int index, const LX_3dPoint& picked);
  // Option Move: a base control point (corners, edge middles, centre) is
  // picked, then the frame moves with it.
  CQuarnCommand::result MoveFromBasePoint();

  CVantorEditPlanarDecalMapData& State() { return m_State; }

  CVantorEditPlanarDecalMapData m_State;
  bool m_bOfferMove = false;
  bool m_bOfferAspect = false;

 private:
  CQuarnCommand::result PickAndDrag(bool mapping);
};

// Edits a planar decal's rectangle; true with the edited origin, X and Y
// when the editor ended with success, false (nothing written) otherwise.
bool EditPlanarDecalPlacement(const wchar_t* imageFile, LX_3dPoint& origin, LX_3dVector& x, LX_3dVector& y, int width,
                              int height);
