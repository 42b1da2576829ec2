// Points and vectors in two and three dimensions.
//
// Point minus point is a vector; point plus vector is a point; vector times
// vector is the dot product. Unitize leaves a zero or invalid vector alone
// and answers false.
#pragma once

#include "lattix/arrays.h"

// Supplies the 2D and 3D coordinate types and their inline arithmetic, built on plain public
// doubles that start at zero. The operators pick their result type from whether each operand is a
// position or a displacement, and turning one into the other takes an explicit constructor. The
// classes come first, then the point members that need a complete vector type, then the free
// operators and the named products. Component access and arithmetic check nothing, so a caller
// that may hold bad values has to ask IsValid or test the result of Unitize.
constexpr double LX_PI = 3.14159265358979323846;
// Lengths at or below this count as zero.
constexpr double LX_ZERO_TOLERANCE = 1.0e-12;

// Forward declarations are enough here because the classes below take these types only by
// reference. Code that calls Transform needs the full LX_Xform definition from its own header.
class LX_Xform;
class LX_2dVector;
class LX_3dVector;

// The constructor from a vector and the vector += and -= are only declared inside the class, since
// LX_2dVector is still incomplete at this point; their bodies follow the classes.
class LX_2dPoint {
 public:
  double x = 0.0, y = 0.0;
  constexpr LX_2dPoint() = default;
  constexpr LX_2dPoint(double x_, double y_) : x(x_), y(y_) {}
  explicit LX_2dPoint(const LX_2dVector& v);

  // No range check: 0 gives x and any other index gives y, so p[2] or p[-1] quietly reads or
  // writes y.
  double& operator[](int i) { return i == 0 ? x : y; }
  double operator[](int i) const { return i == 0 ? x : y; }
  bool IsValid() const;
  double DistanceTo(const LX_2dPoint& p) const;

  LX_2dPoint& operator+=(const LX_2dVector& v);
  LX_2dPoint& operator-=(const LX_2dVector& v);
  // Scales about the origin. The factor is passed by value, so p *= p.x multiplies both
  // coordinates by the old x.
  LX_2dPoint& operator*=(double s) { x *= s; y *= s; return *this; }
  // Exact comparison with no tolerance: a coordinate computed as 0.1 + 0.2 does not equal 0.3. A
  // point holding a NaN is unequal even to itself. Use DistanceTo when closeness is what matters.
  friend bool operator==(const LX_2dPoint& a, const LX_2dPoint& b) { return a.x == b.x && a.y == b.y; }
  friend bool operator!=(const LX_2dPoint& a, const LX_2dPoint& b) { return !(a == b); }
};

class LX_2dVector {
 public:
  double x = 0.0, y = 0.0;
  constexpr LX_2dVector() = default;
  constexpr LX_2dVector(double x_, double y_) : x(x_), y(y_) {}
  // Explicit, so a position is not taken for a displacement without the caller saying so.
  explicit LX_2dVector(const LX_2dPoint& p) : x(p.x), y(p.y) {}

  double& operator[](int i) { return i == 0 ? x : y; }
  double operator[](int i) const { return i == 0 ? x : y; }
  bool IsValid() const;
  bool IsZero() const { return x == 0.0 && y == 0.0; }
  double Length() const;
  // Avoids the square root, which suits comparing lengths, but squaring narrows the range: a
  // component of 1e200 overflows to infinity, and one of 1e-200 gives 0 although IsZero answers
  // false.
  double LengthSquared() const { return x * x + y * y; }
  bool Unitize();
  // Const counterpart of Unitize: the result comes back by value and this vector stays as it is,
  // with no flag to report failure.
  LX_2dVector UnitVector() const;
  // Sets this vector to v turned a quarter turn counter-clockwise; false for a zero v.
  bool PerpendicularTo(const LX_2dVector& v);

  LX_2dVector operator-() const { return {-x, -y}; }
  LX_2dVector& operator+=(const LX_2dVector& v) { x += v.x; y += v.y; return *this; }
  LX_2dVector& operator-=(const LX_2dVector& v) { x -= v.x; y -= v.y; return *this; }
  LX_2dVector& operator*=(double s) { x *= s; y *= s; return *this; }
  friend bool operator==(const LX_2dVector& a, const LX_2dVector& b) { return a.x == b.x && a.y == b.y; }
  friend bool operator!=(const LX_2dVector& a, const LX_2dVector& b) { return !(a == b); }
};

class LX_3dPoint {
 public:
  double x = 0.0, y = 0.0, z = 0.0;
  constexpr LX_3dPoint() = default;
  constexpr LX_3dPoint(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  // Reads three consecutive doubles, so p must not be null and must point to at least three.
  explicit LX_3dPoint(const double* p) : x(p[0]), y(p[1]), z(p[2]) {}
  explicit LX_3dPoint(const LX_3dVector& v);

  // Only declared here, because the class is incomplete inside its own body; exactly one source
  // file must define it. The same holds for the constants of LX_3dVector.
  static const LX_3dPoint Origin;

  // As in 2D there is no range check: any index other than 0 or 1 reaches z.
  double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  void Set(double x_, double y_, double z_) { x = x_; y = y_; z = z_; }
  bool IsValid() const;
  bool IsZero() const { return x == 0.0 && y == 0.0 && z == 0.0; }
  double DistanceTo(const LX_3dPoint& p) const;
  void Transform(const LX_Xform& xform);

  LX_3dPoint& operator+=(const LX_3dVector& v);
  LX_3dPoint& operator-=(const LX_3dVector& v);
  // Adds another point coordinate by coordinate, for running sums. To average, sum the points and
  // then apply /= with their count.
  LX_3dPoint& operator+=(const LX_3dPoint& p) { x += p.x; y += p.y; z += p.z; return *this; }
  LX_3dPoint& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
  // A zero divisor is not caught: under IEEE arithmetic the coordinates become infinite, or NaN
  // where they were 0.
  LX_3dPoint& operator/=(double s) { x /= s; y /= s; z /= s; return *this; }
  friend bool operator==(const LX_3dPoint& a, const LX_3dPoint& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  friend bool operator!=(const LX_3dPoint& a, const LX_3dPoint& b) { return !(a == b); }
};

class LX_3dVector {
 public:
  double x = 0.0, y = 0.0, z = 0.0;
  constexpr LX_3dVector() = default;
  constexpr LX_3dVector(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  explicit LX_3dVector(const double* v) : x(v[0]), y(v[1]), z(v[2]) {}
  explicit LX_3dVector(const LX_3dPoint& p) : x(p.x), y(p.y), z(p.z) {}

  static const LX_3dVector XAxis;
  static const LX_3dVector YAxis;
  static const LX_3dVector ZAxis;
  static const LX_3dVector ZeroVector;

  double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  void Set(double x_, double y_, double z_) { x = x_; y = y_; z = z_; }
  bool IsValid() const;
  // Exact test: a vector of length 1e-13 is not zero here, though it lies below LX_ZERO_TOLERANCE.
  // IsTiny is the test that takes a tolerance.
  bool IsZero() const { return x == 0.0 && y == 0.0 && z == 0.0; }
  bool IsTiny(double tolerance = LX_ZERO_TOLERANCE) const;
  bool IsUnitVector() const;
  double Length() const;
  double LengthSquared() const { return x * x + y * y + z * z; }
  bool Unitize();
  LX_3dVector UnitVector() const;   // the zero vector when this cannot be unitized
  // Works in place, while unary minus returns a negated copy. A 0.0 component becomes -0.0, which
  // still compares equal to 0.0.
  void Reverse() { x = -x; y = -y; z = -z; }
  // Sets this vector to a non-zero vector perpendicular to v (same length
  // scale as v, not unit); false when v is zero.
  bool PerpendicularTo(const LX_3dVector& v);
  // 1 parallel, -1 anti-parallel, 0 neither (angle tolerance in radians).
  int IsParallelTo(const LX_3dVector& v, double angle_tolerance = LX_PI / 180.0) const;
  // The default tolerance is one degree, about 0.01745 radians.
  bool IsPerpendicularTo(const LX_3dVector& v, double angle_tolerance = LX_PI / 180.0) const;
  // Turns this vector in place. The angle is in radians, so a quarter turn is LX_PI / 2.
  bool Rotate(double angle_radians, const LX_3dVector& axis);
  void Transform(const LX_Xform& xform);   // no translation

  LX_3dVector operator-() const { return {-x, -y, -z}; }
  LX_3dVector& operator+=(const LX_3dVector& v) { x += v.x; y += v.y; z += v.z; return *this; }
  LX_3dVector& operator-=(const LX_3dVector& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
  LX_3dVector& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
  LX_3dVector& operator/=(double s) { x /= s; y /= s; z /= s; return *this; }
  friend bool operator==(const LX_3dVector& a, const LX_3dVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  friend bool operator!=(const LX_3dVector& a, const LX_3dVector& b) { return !(a == b); }
};

// These bodies must come after both classes, since they read the vector's members. Being inline
// lets several source files include the header without duplicate definitions.
inline LX_2dPoint::LX_2dPoint(const LX_2dVector& v) : x(v.x), y(v.y) {}
inline LX_3dPoint::LX_3dPoint(const LX_3dVector& v) : x(v.x), y(v.y), z(v.z) {}
inline LX_2dPoint& LX_2dPoint::operator+=(const LX_2dVector& v) { x += v.x; y += v.y; return *this; }
inline LX_2dPoint& LX_2dPoint::operator-=(const LX_2dVector& v) { x -= v.x; y -= v.y; return *this; }
inline LX_3dPoint& LX_3dPoint::operator+=(const LX_3dVector& v) { x += v.x; y += v.y; z += v.z; return *this; }
inline LX_3dPoint& LX_3dPoint::operator-=(const LX_3dVector& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }

// 2d arithmetic
inline LX_2dVector operator-(const LX_2dPoint& a, const LX_2dPoint& b) { return {a.x - b.x, a.y - b.y}; }
// The point goes on the left: this header has no vector + point overload, and the explicit
// constructors keep the compiler from converting its way to one.
inline LX_2dPoint operator+(const LX_2dPoint& p, const LX_2dVector& v) { return {p.x + v.x, p.y + v.y}; }
inline LX_2dPoint operator-(const LX_2dPoint& p, const LX_2dVector& v) { return {p.x - v.x, p.y - v.y}; }
inline LX_2dVector operator+(const LX_2dVector& a, const LX_2dVector& b) { return {a.x + b.x, a.y + b.y}; }
inline LX_2dVector operator-(const LX_2dVector& a, const LX_2dVector& b) { return {a.x - b.x, a.y - b.y}; }
inline LX_2dVector operator*(const LX_2dVector& v, double s) { return {v.x * s, v.y * s}; }
inline LX_2dVector operator*(double s, const LX_2dVector& v) { return {v.x * s, v.y * s}; }
inline LX_2dVector operator/(const LX_2dVector& v, double s) { return {v.x / s, v.y / s}; }
// Multiplication groups from the left, so a * b * c is the dot product of a and b scaling c, not a
// product of three vectors.
inline double operator*(const LX_2dVector& a, const LX_2dVector& b) { return a.x * b.x + a.y * b.y; }

// 3d arithmetic
inline LX_3dVector operator-(const LX_3dPoint& a, const LX_3dPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline LX_3dPoint operator+(const LX_3dPoint& p, const LX_3dVector& v) { return {p.x + v.x, p.y + v.y, p.z + v.z}; }
inline LX_3dPoint operator-(const LX_3dPoint& p, const LX_3dVector& v) { return {p.x - v.x, p.y - v.y, p.z - v.z}; }
// Gives a point so that weighted sums can be written directly: the midpoint of (0,0,0) and (4,2,0)
// is their sum times 0.5, which is (2,1,0).
inline LX_3dPoint operator+(const LX_3dPoint& a, const LX_3dPoint& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline LX_3dPoint operator*(const LX_3dPoint& p, double s) { return {p.x * s, p.y * s, p.z * s}; }
inline LX_3dPoint operator*(double s, const LX_3dPoint& p) { return {p.x * s, p.y * s, p.z * s}; }
inline LX_3dPoint operator/(const LX_3dPoint& p, double s) { return {p.x / s, p.y / s, p.z / s}; }
inline LX_3dVector operator+(const LX_3dVector& a, const LX_3dVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline LX_3dVector operator-(const LX_3dVector& a, const LX_3dVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline LX_3dVector operator*(const LX_3dVector& v, double s) { return {v.x * s, v.y * s, v.z * s}; }
inline LX_3dVector operator*(double s, const LX_3dVector& v) { return {v.x * s, v.y * s, v.z * s}; }
inline LX_3dVector operator/(const LX_3dVector& v, double s) { return {v.x / s, v.y / s, v.z / s}; }
inline double operator*(const LX_3dVector& a, const LX_3dVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline double LX_DotProduct(const LX_3dVector& a, const LX_3dVector& b) { return a * b; }
// Right-handed and order-dependent: (1,0,0) with (0,1,0) gives (0,0,1), and swapping the arguments
// flips the sign. Parallel vectors or a zero vector give zero, up to rounding.
inline LX_3dVector LX_CrossProduct(const LX_3dVector& a, const LX_3dVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double LX_DotProduct(const LX_2dVector& a, const LX_2dVector& b) { return a * b; }
// z component of the 3d cross product
inline double LX_CrossProduct(const LX_2dVector& a, const LX_2dVector& b) { return a.x * b.y - a.y * b.x; }

// Being incomplete is no obstacle to declaring it as a return type below, but code that calls
// BoundingBox must include the full definition.
class LX_BoundingBox;

// Adds geometry calls to the plain point array and has no data members of its own. The capacity
// constructor is explicit, so an int does not silently turn into an array.
class LX_3dPointArray : public LX_SimpleArray<LX_3dPoint> {
 public:
  LX_3dPointArray() = default;
  explicit LX_3dPointArray(int capacity) : LX_SimpleArray<LX_3dPoint>(capacity) {}
  LX_BoundingBox BoundingBox() const;
  void Transform(const LX_Xform& xform);
};
