/*
 * Solves a 2x2 linear system by elimination with full pivoting and returns the rank it found, 0, 1
 * or 2. Null outputs are skipped, and rank 0 writes zeros.
 */
#include "lattix/solve.h"

#include <cmath>
#include <utility>

int LX_Solve2x2(double m00, double m01, double m10, double m11, double d0, double d1, double* x, double* y,
                double* pivotRatio) {
  double sx = 0.0, sy = 0.0, ratio = 0.0;
  int rank = 0;
  // Full pivoting: bring the largest entry to the top left.
  double a[2][2] = {{m00, m01}, {m10, m11}};
  double d[2] = {d0, d1};
  bool swapColumns = false;
  int row = 0, column = 0;
  double largest = -1.0;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c)
      if (std::fabs(a[r][c]) > largest) largest = std::fabs(a[r][c]), row = r, column = c;
  if (std::isfinite(largest) && largest > 0.0) {
    if (row == 1) std::swap(a[0], a[1]), std::swap(d[0], d[1]);
    if (column == 1) {
      std::swap(a[0][0], a[0][1]);
      std::swap(a[1][0], a[1][1]);
      swapColumns = true;
    }
    const double factor = a[1][0] / a[0][0];
    const double pivot2 = a[1][1] - factor * a[0][1];
    const double rhs2 = d[1] - factor * d[0];
    double u = 0.0, v = 0.0;
    if (pivot2 != 0.0 && std::isfinite(pivot2)) {
      rank = 2;
      v = rhs2 / pivot2;
      ratio = std::fabs(pivot2) / std::fabs(a[0][0]);
    } else {
      // v stays 0 and rhs2 goes untested, so rank 1 alone does not tell whether both equations
      // hold.
      rank = 1;
    }
    u = (d[0] - a[0][1] * v) / a[0][0];
    // Swapped columns mean swapped unknowns: 2y = 4 with x = 3 solves to u = 2, v = 3, hence x =
    // 3, y = 2.
    if (swapColumns) std::swap(u, v);
    sx = u, sy = v;
  }
  if (x != nullptr) *x = sx;
  if (y != nullptr) *y = sy;
  if (pivotRatio != nullptr) *pivotRatio = ratio;
  return rank;
}
