#include "kt.h"

// Not triangulated yet.
extern "C" int KT_Triangulate3dPolygon(int, int, const double*, int, int* triangles) {
  if (triangles != nullptr) triangles[0] = triangles[1] = 0;
  return 0;
}
