// Small linear solves.
#pragma once

// Solves [m00 m01; m10 m11] * [x; y] = [d0; d1] by Gaussian elimination with
// full pivoting. Answers the rank of the matrix (0, 1 or 2). With rank 2,
// x and y are the solution; with a lower rank they are a least-change
// answer (0 where nothing can be said). pivotRatio, when given, receives
// |smaller pivot| / |larger pivot| (0 for a singular matrix): how well the
// system is conditioned.
int LX_Solve2x2(double m00, double m01, double m10, double m11, double d0, double d1, double* x, double* y,
                double* pivotRatio);
