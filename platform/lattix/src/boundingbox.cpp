/*
 * Keeps an axis-aligned box as a minimum and a maximum corner and computes with it. A box counts
 * as empty when IsValid fails; Set, Union and Intersection test this before they combine corners.
 * Growth passes through the single-point Set, which refuses invalid points.
 */
#include "lattix/boundingbox.h"

#include <algorithm>
#include <cmath>

#include "lattix/xform.h"

const LX_BoundingBox LX_BoundingBox::EmptyBoundingBox;

bool LX_BoundingBox::IsValid() const {
  return m_min.IsValid() && m_max.IsValid() && m_min.x <= m_max.x && m_min.y <= m_max.y && m_min.z <= m_max.z;
}

bool LX_BoundingBox::Set(const LX_3dPoint& p, bool grow) {
  if (!p.IsValid()) return false;
  // An invalid box has no extent to grow from, so the first point becomes both corners: (1,2,3)
  // gives a valid box of zero size.
  if (grow && IsValid()) {
    m_min.Set(std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z));
    m_max.Set(std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z));
  } else {
    m_min = m_max = p;
  }
  return true;
}

// Invalid points are skipped, and a null array adds nothing. With grow set, a box that was already
// valid still reports true when no point was added.
bool LX_BoundingBox::Set(int count, const LX_3dPoint* points, bool grow) {
  if (!grow) Destroy();
  bool any = false;
  for (int i = 0; points != nullptr && i < count; ++i)
    if (Set(points[i], true)) any = true;
  return any || (grow && IsValid());
}

bool LX_BoundingBox::Set(const LX_SimpleArray<LX_3dPoint>& points, bool grow) {
  return Set(points.Count(), points.Array(), grow);
}

bool LX_BoundingBox::Union(const LX_BoundingBox& other) {
  if (!other.IsValid()) return IsValid();
  if (!IsValid()) {
    *this = other;
    return true;
  }
  Set(other.m_min, true);
  Set(other.m_max, true);
  return true;
}

bool LX_BoundingBox::Intersection(const LX_BoundingBox& other) {
  if (!IsValid() || !other.IsValid()) {
    Destroy();
    return false;
  }
  // Boxes that only touch still intersect: x ranges 0..2 and 2..5 give 2..2. Ranges 0..1 and 2..5
  // give a minimum of 2 above a maximum of 1, so the box is emptied.
  m_min.Set(std::max(m_min.x, other.m_min.x), std::max(m_min.y, other.m_min.y), std::max(m_min.z, other.m_min.z));
  m_max.Set(std::min(m_max.x, other.m_max.x), std::min(m_max.y, other.m_max.y), std::min(m_max.z, other.m_max.z));
  if (!IsValid()) {
    Destroy();
    return false;
  }
  return true;
}

LX_3dPoint LX_BoundingBox::Center() const { return (m_min + m_max) * 0.5; }

LX_3dVector LX_BoundingBox::Diagonal() const { return IsValid() ? m_max - m_min : LX_3dVector(); }

double LX_BoundingBox::Volume() const {
  const LX_3dVector d = Diagonal();
  return d.x * d.y * d.z;
}

// Returns how many of the three extents are within tolerance, 0 to 3, or 4 for an invalid box.
int LX_BoundingBox::IsDegenerate(double tolerance) const {
  if (!IsValid()) return 4;
  const LX_3dVector d = Diagonal();
  // Written as a negation so that NaN also selects the default. With a largest coordinate of 1e6
  // that default is 1e-6.
  if (!(tolerance >= 0.0)) {
    const double size = std::max({std::fabs(m_min.x), std::fabs(m_min.y), std::fabs(m_min.z), std::fabs(m_max.x),
                                  std::fabs(m_max.y), std::fabs(m_max.z), d.x, d.y, d.z});
    tolerance = size * 1.0e-12;
  }
  return (d.x <= tolerance) + (d.y <= tolerance) + (d.z <= tolerance);
}

bool LX_BoundingBox::IsPointIn(const LX_3dPoint& p, bool strictly_in) const {
  if (!IsValid()) return false;
  if (strictly_in)
    return p.x > m_min.x && p.x < m_max.x && p.y > m_min.y && p.y < m_max.y && p.z > m_min.z && p.z < m_max.z;
  return p.x >= m_min.x && p.x <= m_max.x && p.y >= m_min.y && p.y <= m_max.y && p.z >= m_min.z && p.z <= m_max.z;
}

LX_3dPoint LX_BoundingBox::Corner(int x_index, int y_index, int z_index) const {
  return {x_index ? m_max.x : m_min.x, y_index ? m_max.y : m_min.y, z_index ? m_max.z : m_min.z};
}

bool LX_BoundingBox::GetCorners(LX_3dPoint corners[8]) const {
  if (!IsValid() || corners == nullptr) return false;
  static constexpr int kOrder[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 4; ++i) corners[4 * k + i] = Corner(kOrder[i][0], kOrder[i][1], k);
  return true;
}

bool LX_BoundingBox::GetCorners(LX_3dPointArray& corners) const {
  corners.Empty();
  LX_3dPoint c[8];
  if (!GetCorners(c)) return false;
  corners.Append(8, c);
  return true;
}

// Encloses the eight moved corners, so the box can grow under rotation: a unit square turned 45
// degrees becomes about 1.414 wide.
bool LX_BoundingBox::Transform(const LX_Xform& xform) {
  LX_3dPoint c[8];
  if (!GetCorners(c)) return false;
  Destroy();
  for (const LX_3dPoint& p : c) Set(xform * p, true);
  return IsValid();
}
