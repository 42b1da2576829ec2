/*
 * Builds, tests, combines and applies 4x4 transformations that act on column vectors, with the
 * translation in the last column. The builders overwrite the whole matrix instead of adding to it,
 * and those with a fixed point or planes work out a 3x3 part first and then the translation that
 * goes with it. Points take the translation and the perspective divide, while vectors take only
 * the 3x3 part. Inversion and the determinant both use elimination with row pivoting on copies.
 */
#include "lattix/xform.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "lattix/plane.h"

namespace {

// 3x3 into the upper left of an identity transform with translation t.
LX_Xform Affine(const double m[3][3], const LX_3dVector& t) {
  // Starting from the identity supplies the bottom row 0 0 0 1.
  LX_Xform x;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) x.m_xform[i][j] = m[i][j];
  x.m_xform[0][3] = t.x;
  x.m_xform[1][3] = t.y;
  x.m_xform[2][3] = t.z;
  return x;
}

// The affine map p -> m (p - fixed) + fixed.
LX_Xform AboutPoint(const double m[3][3], const LX_3dPoint& fixed) {
  LX_3dVector t;
  // The translation is what returns the fixed point to its place after m has moved it. Scaling by
  // 2 about (1, 0, 0) gives t.x = 1 - 2 = -1, so x = 1 stays and x = 3 goes to 5.
  for (int i = 0; i < 3; ++i) t[i] = fixed[i] - (m[i][0] * fixed.x + m[i][1] * fixed.y + m[i][2] * fixed.z);
  return Affine(m, t);
}

}  // namespace

const LX_Xform LX_Xform::IdentityTransformation;
const LX_Xform LX_Xform::ZeroTransformation(0.0);

LX_Xform::LX_Xform() { Identity(); }

LX_Xform::LX_Xform(double diagonal) {
  // Must come first: it clears the other entries and sets the corner to 1, which diagonal does not
  // touch.
  Zero();
  m_xform[0][0] = m_xform[1][1] = m_xform[2][2] = diagonal;
}

LX_Xform::LX_Xform(const double m[4][4]) { std::memcpy(m_xform, m, sizeof m_xform); }

void LX_Xform::Identity() {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m_xform[i][j] = i == j ? 1.0 : 0.0;
}

// The corner stays 1, so every finite point maps to the origin with a weight of 1.
void LX_Xform::Zero() {
  for (auto& row : m_xform)
    for (double& v : row) v = 0.0;
  m_xform[3][3] = 1.0;
}

// The comparison is written negated so that a NaN entry, which fails every comparison, makes the
// answer false.
bool LX_Xform::IsIdentity(double tolerance) const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (!(std::fabs(m_xform[i][j] - (i == j ? 1.0 : 0.0)) <= tolerance)) return false;
  return true;
}

// Looks only at the top three rows, so the corner 1 left by Zero() does not matter.
bool LX_Xform::IsZero() const {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j)
      if (m_xform[i][j] != 0.0) return false;
  return true;
}

bool LX_Xform::IsValid() const {
  for (const auto& row : m_xform)
    for (double v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

// Requires an affine bottom row and three columns of equal length at right angles. The sign of the
// determinant is not looked at, so mirror images pass too.
bool LX_Xform::IsSimilarity() const {
  if (m_xform[3][0] != 0.0 || m_xform[3][1] != 0.0 || m_xform[3][2] != 0.0 || m_xform[3][3] != 1.0) return false;
  LX_3dVector c[3];
  for (int j = 0; j < 3; ++j) c[j].Set(m_xform[0][j], m_xform[1][j], m_xform[2][j]);
  const double l0 = c[0].Length();
  if (!(l0 > LX_ZERO_TOLERANCE)) return false;
  // Dot products grow with the square of the length, so the tolerance does as well: columns of
  // length 10 allow 1e-8.
  const double tol = 1.0e-10 * l0 * l0;
  for (int j = 1; j < 3; ++j)
    if (std::fabs(c[j].Length() - l0) > 1.0e-10 * l0) return false;
  return std::fabs(c[0] * c[1]) <= tol && std::fabs(c[1] * c[2]) <= tol && std::fabs(c[0] * c[2]) <= tol;
}

void LX_Xform::Translation(const LX_3dVector& d) { Translation(d.x, d.y, d.z); }

void LX_Xform::Translation(double dx, double dy, double dz) {
  Identity();
  m_xform[0][3] = dx;
  m_xform[1][3] = dy;
  m_xform[2][3] = dz;
}

void LX_Xform::Scale(double x, double y, double z) {
  Identity();
  m_xform[0][0] = x;
  m_xform[1][1] = y;
  m_xform[2][2] = z;
}

void LX_Xform::Scale(const LX_3dPoint& fixed_point, double scale) {
  const double m[3][3] = {{scale, 0, 0}, {0, scale, 0}, {0, 0, scale}};
  *this = AboutPoint(m, fixed_point);
}

// The plane's axes must be orthonormal, since the transpose serves as the inverse. Factors 1, 1, 0
// project onto the plane and 1, 1, -1 mirror in it.
void LX_Xform::Scale(const LX_Plane& plane, double x, double y, double z) {
  // B diag(x, y, z) B^T with B's columns the plane's axes.
  const LX_3dVector axes[3] = {plane.xaxis, plane.yaxis, plane.zaxis};
  const double s[3] = {x, y, z};
  double m[3][3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) m[i][j] += axes[k][i] * s[k] * axes[k][j];
  *this = AboutPoint(m, plane.origin);
}

void LX_Xform::Rotation(double angle_radians, const LX_3dVector& axis, const LX_3dPoint& center) {
  Rotation(std::sin(angle_radians), std::cos(angle_radians), axis, center);
}

// s and c are used as given and must be the sine and cosine of one angle. With the z axis, s = 1
// and c = 0 the rows are (0, -1, 0), (1, 0, 0), (0, 0, 1), which turns x into y. An axis that
// cannot be normalised gives the identity.
void LX_Xform::Rotation(double s, double c, const LX_3dVector& axis, const LX_3dPoint& center) {
  LX_3dVector a = axis;
  if (!a.Unitize()) {
    Identity();
    return;
  }
  const double t = 1.0 - c;
  const double m[3][3] = {
      {c + t * a.x * a.x, t * a.x * a.y - s * a.z, t * a.x * a.z + s * a.y},
      {t * a.y * a.x + s * a.z, c + t * a.y * a.y, t * a.y * a.z - s * a.x},
      {t * a.z * a.x - s * a.y, t * a.z * a.y + s * a.x, c + t * a.z * a.z},
  };
  *this = AboutPoint(m, center);
}

bool LX_Xform::Rotation(const LX_3dVector& start_dir, const LX_3dVector& end_dir, const LX_3dPoint& center) {
  // Set first, so both the failure and the already aligned case leave the identity.
  Identity();
  LX_3dVector u = start_dir, v = end_dir;
  if (!u.Unitize() || !v.Unitize()) return false;
  LX_3dVector axis = LX_CrossProduct(u, v);
  // For unit vectors the length of the cross product is the sine and the dot product the cosine,
  // so no angle is computed.
  const double s = axis.Length();
  const double c = u * v;
  if (s <= 1.0e-15) {
    if (c > 0.0) return true;   // already aligned
    // Opposite directions give no usable cross product, but a half turn (sine 0, cosine -1) about
    // any perpendicular axis takes u to -u.
    LX_3dVector perpendicular;
    perpendicular.PerpendicularTo(u);
    Rotation(0.0, -1.0, perpendicular, center);
    return true;
  }
  Rotation(s, c, axis, center);
  return true;
}

void LX_Xform::PlaneToPlane(const LX_Plane& plane0, const LX_Plane& plane1) {
  // p -> o1 + B1 B0^T (p - o0)
  const LX_3dVector b0[3] = {plane0.xaxis, plane0.yaxis, plane0.zaxis};
  const LX_3dVector b1[3] = {plane1.xaxis, plane1.yaxis, plane1.zaxis};
  double m[3][3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) m[i][j] += b1[k][i] * b0[k][j];
  // Sends the origin of plane0 to that of plane1; AboutPoint cannot serve here because the two
  // differ.
  LX_3dVector t;
  for (int i = 0; i < 3; ++i)
    t[i] = plane1.origin[i] - (m[i][0] * plane0.origin.x + m[i][1] * plane0.origin.y + m[i][2] * plane0.origin.z);
  *this = Affine(m, t);
}

// Reduces a copy to triangular form and multiplies the pivots; each row exchange flips the sign. A
// column with no non-zero pivot left means the determinant is 0.
double LX_Xform::Determinant() const {
  double a[4][4];
  std::memcpy(a, m_xform, sizeof a);
  double det = 1.0;
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    if (a[pivot][col] == 0.0) return 0.0;
    if (pivot != col) {
      std::swap(a[pivot], a[col]);
      det = -det;
    }
    det *= a[col][col];
    for (int r = col + 1; r < 4; ++r) {
      const double f = a[r][col] / a[col][col];
      for (int k = col; k < 4; ++k) a[r][k] -= f * a[col][k];
    }
  }
  return det;
}

bool LX_Xform::Invert() {
  double a[4][4], inv[4][4];
  std::memcpy(a, m_xform, sizeof a);
  LX_Xform identity;
  std::memcpy(inv, identity.m_xform, sizeof inv);
  double largest = 0.0;
  for (const auto& row : a)
    for (double v : row) largest = std::fmax(largest, std::fabs(v));
  // fmax passes over NaN, so largest alone would not reveal one; IsValid() does.
  if (!(largest > 0.0) || !IsValid()) return false;
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    // The limit is relative to the largest entry. A uniform scale of 1e-15 is refused because the
    // corner 1 sets largest.
    if (!(std::fabs(a[pivot][col]) > 1.0e-14 * largest)) return false;
    std::swap(a[pivot], a[col]);
    std::swap(inv[pivot], inv[col]);
    // Saved because the loop overwrites this pivot with 1 at k == col; f below is saved for the
    // same reason.
    const double d = a[col][col];
    for (int k = 0; k < 4; ++k) {
      a[col][k] /= d;
      inv[col][k] /= d;
    }
    for (int r = 0; r < 4; ++r) {
      if (r == col) continue;
      const double f = a[r][col];
      if (f == 0.0) continue;
      for (int k = 0; k < 4; ++k) {
        a[r][k] -= f * a[col][k];
        inv[r][k] -= f * inv[col][k];
      }
    }
  }
  // Written only after every column succeeded, so a failed inversion leaves the matrix unchanged.
  std::memcpy(m_xform, inv, sizeof inv);
  return true;
}

LX_Xform LX_Xform::Inverse() const {
  LX_Xform x(*this);
  // A caller can recognise failure by IsZero() on the result.
  return x.Invert() ? x : ZeroTransformation;
}

// Visits only pairs above the diagonal; going over all of them would swap each pair back.
void LX_Xform::Transpose() {
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) std::swap(m_xform[i][j], m_xform[j][i]);
}

// The right-hand matrix acts first: (a * b) * p equals a * (b * p) for affine matrices.
LX_Xform LX_Xform::operator*(const LX_Xform& rhs) const {
  LX_Xform r(0.0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double v = 0.0;
      for (int k = 0; k < 4; ++k) v += m_xform[i][k] * rhs.m_xform[k][j];
      r.m_xform[i][j] = v;
    }
  return r;
}

LX_3dPoint LX_Xform::operator*(const LX_3dPoint& p) const {
  const double* m0 = m_xform[0];
  const double* m1 = m_xform[1];
  const double* m2 = m_xform[2];
  const double* m3 = m_xform[3];
  LX_3dPoint q(m0[0] * p.x + m0[1] * p.y + m0[2] * p.z + m0[3], m1[0] * p.x + m1[1] * p.y + m1[2] * p.z + m1[3],
               m2[0] * p.x + m2[1] * p.y + m2[2] * p.z + m2[3]);
  const double w = m3[0] * p.x + m3[1] * p.y + m3[2] * p.z + m3[3];
  // With identity top rows and a bottom row of 0 0 1 0, the point (2, 4, 2) has w = 2 and becomes
  // (1, 2, 1). A weight of 0 has no finite image, so the coordinates stay undivided.
  if (w != 1.0 && w != 0.0) q /= w;
  return q;
}

// Directions ignore the translation column and the bottom row.
LX_3dVector LX_Xform::operator*(const LX_3dVector& v) const {
  return {m_xform[0][0] * v.x + m_xform[0][1] * v.y + m_xform[0][2] * v.z,
          m_xform[1][0] * v.x + m_xform[1][1] * v.y + m_xform[1][2] * v.z,
          m_xform[2][0] * v.x + m_xform[2][1] * v.y + m_xform[2][2] * v.z};
}

LX_2dPoint LX_Xform::operator*(const LX_2dPoint& p) const {
  // Treats the point as lying at z = 0 and drops the resulting z.
  const LX_3dPoint q = *this * LX_3dPoint(p.x, p.y, 0.0);
  return {q.x, q.y};
}

// Exact comparison without tolerance; a matrix holding NaN is not equal even to itself.
bool operator==(const LX_Xform& a, const LX_Xform& b) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (a.m_xform[i][j] != b.m_xform[i][j]) return false;
  return true;
}
