/*
 * Builds, copies, compares and maps the decals that are placed on rendered objects. Creation and
 * cloning both choose the concrete class by projection number and answer null on failure. A planar
 * decal maps with its own plane, built once from the decal's vectors and kept from then on, so
 * those must be set before the first mapping. The other kinds take only their constructors from
 * here. A decal can also be turned into a display material, which leaves the decal itself
 * unchanged.
 */
#include "VantorOxDecal.h"

#include <windows.h>

#include <cmath>
#include <cstring>
#include <new>

namespace {

LX_3dPoint PointOf(const double p[3]) { return LX_3dPoint(p[0], p[1], p[2]); }
LX_3dVector VectorOf(const double v[3]) { return LX_3dVector(v[0], v[1], v[2]); }

void Put(const LX_3dVector& v, double out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

// An exception from a constructor ends here as null, so callers have a single failure to test for.
template <class Decal, class... Args>
CVantorOxDecal* Make(Args&&... args) {
  try {
    return new Decal(std::forward<Args>(args)...);   // the engine allocator answers null without memory
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

// The engine base stores its own projection number, so it is set here to match the kind: kind 2
// stores 3. Cloning later refuses a decal on which the two disagree.
CVantorOxDecal::CVantorOxDecal(int kind) : m_nKind(kind) { COx3Decal::SetProjection(kind + 1); }

CVantorOxDecal::CVantorOxDecal(const CVantorOxDecal& src)
    : COx3Decal(src),
      m_nKind(src.m_nKind),
      m_nProjectionDirection(src.m_nProjectionDirection),
      m_pOwner(src.m_pOwner) {}

CVantorOxDecal::~CVantorOxDecal() = default;

int CVantorOxDecal::SetProjection(int projection) {
  if (projection != m_nKind + 1) return 0;
  COx3Decal::SetProjection(projection);
  return 1;
}

int CVantorOxDecal::Projection() const { return m_nKind + 1; }

bool CVantorOxDecal::BuildDisplayMaterial(LX_Material& material, CDisplayPipelineMaterial& displayMaterial) const {
  const int index = material.AddTexture(nullptr, LX_Texture::bitmap_texture);
  // Leaves before the display material has been touched.
  if (index < 0) return false;
  LX_Texture& texture = material.m_textures[index];
  texture.m_mapping_channel_id = 0;
  texture.m_mode = LX_Texture::decal_texture;
  texture.m_blend_constant_A = 1.0;
  wchar_t file[261] = {};
  FileName(file, 261);
  texture.m_filename = file;
  // Coordinate 1 is v and 0 is u: kind 1 is reversed in both, kind 2 in u only, the rest in
  // neither.
  if (m_nKind == 1) {
    texture.ReverseTextureCoordinate(1);
    texture.ReverseTextureCoordinate(0);
  } else if (m_nKind == 2) {
    texture.ReverseTextureCoordinate(0);
  }
  displayMaterial.SetFromMaterial(material);
  displayMaterial.m_bUseTexture = true;
  return true;
}

CVantorPlanarOxDecal::CVantorPlanarOxDecal() : CVantorOxDecal(0) {}

// The copy takes over a plane that is already built, along with the flag, so it will not build one
// from its own vectors.
CVantorPlanarOxDecal::CVantorPlanarOxDecal(const CVantorPlanarOxDecal& src)
    : CVantorOxDecal(src), m_Plane(src.m_Plane), m_bPlaneNeeded(src.m_bPlaneNeeded) {}

CVantorPlanarOxDecal::~CVantorPlanarOxDecal() = default;

void CVantorPlanarOxDecal::EnsurePlane() {
  if (!m_bPlaneNeeded) return;
  double origin[3], across[3], up[3];
  Origin(origin);
  AcrossVector(across);
  UpVector(up);
  m_Plane = LX_Plane(PointOf(origin), VectorOf(across), VectorOf(up));
  m_bPlaneNeeded = false;
}

int CVantorPlanarOxDecal::Map(const double point[3], const void*, const COx3HitRecord* hit, double uv[2],
                              double axes[3][3], int&) {
  EnsurePlane();
  const LX_3dVector& x = m_Plane.Xaxis();
  const LX_3dVector& y = m_Plane.Yaxis();
  const LX_3dVector& n = m_Plane.Normal();
  const LX_3dVector local = PointOf(point) - m_Plane.Origin();
  double d = local * n;
  // A point up to 1e-8 above the plane counts as lying on it, so with direction 1 a distance of
  // 5e-9 still maps.
  if (d >= 0 && d <= 1e-8) d = 0;
  // The axes are filled in before any test, so the caller gets them even when the answer is 0.
  Put(x, axes[0]);
  Put(y, axes[1]);
  Put(n, axes[2]);
  const int direction = ProjectionDirection();
  if ((direction == 0 && d < 0) || (direction == 1 && d > 0)) return 0;
  // Measured from the origin as a fraction of the size: 1 unit along x on a width of 4 gives u =
  // 0.25, and -1 gives -0.25, which is refused. Zero divided by zero is NaN, which would slip
  // through the range comparisons, hence the separate finite test.
  const double u = (local * x) / Width();
  const double v = (local * y) / Height();
  // A decal without size maps nothing.
  if (!std::isfinite(u) || !std::isfinite(v) || u < 0 || u > 1 || v < 0 || v > 1) return 0;
  uv[0] = u;
  uv[1] = v;
  // Bit 2 wins over bit 4 and makes the hit record unnecessary.
  if ((Flags() & 2) != 0) return 1;
  double normal[3] = {0, 0, 1};
  double dot = 0;
  if (hit != nullptr) {
    GetFaceNormal(hit, normal);
    dot = normal[0] * hit->direction[0] + normal[1] * hit->direction[1] + normal[2] * hit->direction[2];
  }
  // Both comparisons are strict, so an edge-on hit or a null hit record, where dot stays 0, does
  // not map. A ray straight against the normal gives -1 and maps only with bit 4 clear. uv is
  // already written by then.
  return ((Flags() & 4) != 0 ? dot > 0 : dot < 0) ? 1 : 0;
}

#define VANTOR_ENGINE_MAPPED_DECAL_CONSTRUCTOR(ClassName, kind) \
  ClassName::ClassName() : CVantorOxDecal(kind) {}
VANTOR_ENGINE_MAPPED_DECAL_CONSTRUCTOR(CVantorCylindricalOxDecal, 1)
VANTOR_ENGINE_MAPPED_DECAL_CONSTRUCTOR(CVantorSphericalOxDecal, 2)
VANTOR_ENGINE_MAPPED_DECAL_CONSTRUCTOR(CVantorUVAOxDecal, 3)
VANTOR_ENGINE_MAPPED_DECAL_CONSTRUCTOR(CVantorUVBOxDecal, 4)
#undef VANTOR_ENGINE_MAPPED_DECAL_CONSTRUCTOR

CVantorOxDecal* CreateVantorOxDecal(int projection) {
  switch (projection) {
    case 1: return Make<CVantorPlanarOxDecal>();
    case 2: return Make<CVantorCylindricalOxDecal>();
    case 3: return Make<CVantorSphericalOxDecal>();
    case 4: return Make<CVantorUVAOxDecal>();
    case 5: return Make<CVantorUVBOxDecal>();
    default: return nullptr;
  }
}

CVantorOxDecal* CloneVantorOxDecal(const CVantorOxDecal* decal, COx3Entity* owner) {
  if (decal == nullptr) return nullptr;
  // Asks the engine base by name, because the virtual call would answer kind + 1 and the check
  // could never fail. The check also makes the casts below valid, since the kind fixes the class.
  const int projection = decal->COx3Decal::Projection();
  if (projection != decal->Kind() + 1) return nullptr;
  CVantorOxDecal* clone = nullptr;
  switch (projection) {
    case 1: clone = Make<CVantorPlanarOxDecal>(static_cast<const CVantorPlanarOxDecal&>(*decal)); break;
    case 2: clone = Make<CVantorCylindricalOxDecal>(static_cast<const CVantorCylindricalOxDecal&>(*decal)); break;
    case 3: clone = Make<CVantorSphericalOxDecal>(static_cast<const CVantorSphericalOxDecal&>(*decal)); break;
    case 4: clone = Make<CVantorUVAOxDecal>(static_cast<const CVantorUVAOxDecal&>(*decal)); break;
    case 5: clone = Make<CVantorUVBOxDecal>(static_cast<const CVantorUVBOxDecal&>(*decal)); break;
    default: return nullptr;
  }
  if (clone == nullptr) return nullptr;
  // The copied owner is replaced and the next link cleared, so the clone stands outside the
  // source's list.
  clone->SetNext(nullptr);
  clone->SetOwner(owner);
  return clone;
}

bool EqualVantorOxDecals(const CVantorOxDecal* a, const CVantorOxDecal* b) {
  if (a == nullptr || b == nullptr) return a == b;
  wchar_t fa[261] = {}, fb[261] = {};
  a->FileName(fa, 261);
  b->FileName(fb, 261);
  // An empty name matches any name, so equality does not carry over: a nameless decal can equal
  // two decals whose names differ.
  if (fa[0] != 0 && fb[0] != 0 && _wcsicmp(fa, fb) != 0) return false;
  if (a->ProjectionDirection() != b->ProjectionDirection() || a->Projection() != b->Projection() ||
      a->Flags() != b->Flags())
    return false;
  // No tolerance is applied: widths of 1.0 and 1.0 + 1e-12 make two different decals.
  if (a->Width() != b->Width() || a->Height() != b->Height() || a->Radius() != b->Radius() ||
      a->TileX() != b->TileX() || a->TileY() != b->TileY() || a->AzimuthStart() != b->AzimuthStart() ||
      a->AzimuthStop() != b->AzimuthStop() || a->AltitudeStart() != b->AltitudeStart() ||
      a->AltitudeStop() != b->AltitudeStop() || a->Strength() != b->Strength() || a->Bump() != b->Bump() ||
      a->kDr() != b->kDr() || a->kDt() != b->kDt() || a->kt() != b->kt() || a->Ior() != b->Ior() ||
      a->Atten() != b->Atten() || a->Luminance() != b->Luminance() || a->nSh() != b->nSh() || a->kSh() != b->kSh())
    return false;
  if (a->MaskType() != b->MaskType() || a->MaskFlags() != b->MaskFlags() || a->MaskRange() != b->MaskRange() ||
      a->MaskBlur() != b->MaskBlur())
    return false;
  float ca[4] = {}, cb[4] = {};
  double va[3] = {}, vb[3] = {};
  a->ColorSh(ca);
  b->ColorSh(cb);
  // Only the first three of the four floats count. Comparing bytes is stricter than the tests
  // above: 0.0 and -0.0 differ here.
  if (std::memcmp(ca, cb, sizeof(float) * 3) != 0) return false;
  a->MaskColor(ca);
  b->MaskColor(cb);
  if (std::memcmp(ca, cb, sizeof(float) * 3) != 0) return false;
  a->Origin(va);
  b->Origin(vb);
  if (std::memcmp(va, vb, sizeof va) != 0) return false;
  a->UpVector(va);
  b->UpVector(vb);
  if (std::memcmp(va, vb, sizeof va) != 0) return false;
  a->AcrossVector(va);
  b->AcrossVector(vb);
  return std::memcmp(va, vb, sizeof va) == 0;
}
