// Axis-aligned bounding boxes.
//
// A default box is empty (invalid): its min is above its max. Set with grow
// = true extends a valid box and starts an empty one.
// Corners, as GetCorners numbers them: the bottom face (z = min) counter-
// clockwise from min, then the top face in the same order:
//   0 (x0,y0,z0) 1 (x1,y0,z0) 2 (x1,y1,z0) 3 (x0,y1,z0)
//   4 (x0,y0,z1) 5 (x1,y0,z1) 6 (x1,y1,z1) 7 (x0,y1,z1)
#pragma once

#include "lattix/geometry.h"

class LX_BoundingBox {
 public:
  LX_3dPoint m_min{1.0, 0.0, 0.0};
  LX_3dPoint m_max{-1.0, 0.0, 0.0};

  LX_BoundingBox() = default;
  LX_BoundingBox(const LX_3dPoint& min, const LX_3dPoint& max) : m_min(min), m_max(max) {}

  static const LX_BoundingBox EmptyBoundingBox;

  void Destroy() { *this = LX_BoundingBox(); }
  bool IsValid() const;   // finite and min <= max in every coordinate
  bool IsEmpty() const { return !IsValid(); }

  bool Set(const LX_3dPoint& p, bool grow = false);
  bool Set(int count, const LX_3dPoint* points, bool grow = false);
  bool Set(const LX_SimpleArray<LX_3dPoint>& points, bool grow = false);
  // The union with an empty box is the other box.
  bool Union(const LX_BoundingBox& other);
  bool Intersection(const LX_BoundingBox& other);

  LX_3dPoint Min() const { return m_min; }
  LX_3dPoint Max() const { return m_max; }
  LX_3dPoint Center() const;
  LX_3dVector Diagonal() const;   // max - min; zero for an empty box
  double Volume() const;
  // How many of the box's directions are degenerate: 0 a solid box, 1 a
  // flat rectangle, 2 a line, 3 a point, 4 an empty box. A side counts as
  // degenerate when it is not longer than the tolerance (a negative one
  // takes a small share of the box's size).
  int IsDegenerate(double tolerance = -1.0) const;
  bool IsPointIn(const LX_3dPoint& p, bool strictly_in = false) const;
  bool GetCorners(LX_3dPoint corners[8]) const;       // false for an empty box
  bool GetCorners(LX_3dPointArray& corners) const;
  LX_3dPoint Corner(int x_index, int y_index, int z_index) const;
  // Replaces the box by the box of its transformed corners.
  bool Transform(const LX_Xform& xform);
};
