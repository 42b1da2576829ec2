/*
 * Describes a view by a camera, a frustum and a screen port, and derives the matrices that carry
 * points between world, camera, clip and screen coordinates. GetXform chains WorldToCamera,
 * CameraToClip and ClipToScreen, and GetWorldToScreenScale builds on it. The setters check their
 * own arguments and leave the state alone when they refuse; conditions between camera vectors are
 * tested by IsValid and GetCameraFrame. SetScreenPort also changes the frustum's width, so a
 * frustum that must keep its exact width has to be set after the port. LX_ModelView stores a
 * viewport together with a name and a target point.
 */
#include "lattix/viewport.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <new>

#include "lattix/archive.h"

namespace {

LX_Object* CreateViewport() { return new (std::nothrow) LX_Viewport(); }
bool CopyViewport(const LX_Object* src, LX_Object* dst) {
  auto* s = dynamic_cast<const LX_Viewport*>(src);
  auto* d = dynamic_cast<LX_Viewport*>(dst);
  if (s == nullptr || d == nullptr) return false;
  if (s != d) *d = *s;
  return true;
}

const LX_ClassId g_viewport_class_id("LX_Viewport", "LX_Object", CreateViewport, CopyViewport,
                                     "95E1C7A3-4B2D-4F08-A6D3-8E71B0C45F29");

bool Finite(double v) { return std::isfinite(v); }

// A port edge pair that is ordered and whose extent fits in an int.
bool PortFits(int from, int to) { return to > from && int64_t{to} - int64_t{from} <= INT_MAX; }

}  // namespace

LX_Viewport::LX_Viewport() = default;

const LX_ClassId* LX_Viewport::StaticClassId() { return &g_viewport_class_id; }
const LX_ClassId* LX_Viewport::ClassId() const { return &g_viewport_class_id; }

// Ordering tests are written as !(a < b), which also refuses NaN. The near distance needs no
// finite test of its own, since it is below a finite far distance.
bool LX_Viewport::IsValid(LX_TextLog*) const {
  if (m_projection != LX::parallel_view && m_projection != LX::perspective_view) return false;
  if (!m_camera_location.IsValid() || !m_camera_direction.IsValid() || !m_camera_up.IsValid()) return false;
  if (m_camera_direction.IsTiny() || m_camera_up.IsTiny() || m_camera_direction.IsParallelTo(m_camera_up) != 0)
    return false;
  if (!(m_frus_left < m_frus_right) || !(m_frus_bottom < m_frus_top)) return false;
  if (!(m_frus_near > 0.0) || !(m_frus_far > m_frus_near)) return false;
  // The vertical port edges are passed as top, bottom because screen y grows downwards, so bottom
  // is the larger number.
  return Finite(m_frus_left) && Finite(m_frus_right) && Finite(m_frus_bottom) && Finite(m_frus_top) &&
         Finite(m_frus_far) && PortFits(m_port_left, m_port_right) && PortFits(m_port_top, m_port_bottom);
}

// The difference is taken in 64 bits, as two int edges can lie further apart than an int can
// express. From -2000000000 to 2000000000 is 4000000000, which is cut to INT_MAX.
int LX_Viewport::PortExtent(int from, int to) {
  const int64_t extent = int64_t{to} - int64_t{from};
  return static_cast<int>(std::clamp<int64_t>(extent, INT_MIN, INT_MAX));
}

bool LX_Viewport::SetProjection(LX::view_projection projection) {
  if (projection != LX::parallel_view && projection != LX::perspective_view) return false;
  m_projection = projection;
  return true;
}

bool LX_Viewport::SetCameraLocation(const LX_3dPoint& location) {
  if (!location.IsValid()) return false;
  m_camera_location = location;
  return true;
}

// Whether the direction is parallel to the up vector is not tested here, so the two can be changed
// one after the other even if they are parallel in between.
bool LX_Viewport::SetCameraDirection(const LX_3dVector& direction) {
  if (!direction.IsValid() || direction.IsTiny()) return false;
  m_camera_direction = direction;
  return true;
}

bool LX_Viewport::SetCameraUp(const LX_3dVector& up) {
  if (!up.IsValid() || up.IsTiny()) return false;
  m_camera_up = up;
  return true;
}

// Builds a right-handed set of unit axes with x to the right, y up and z pointing backwards, away
// from the view. A direction of (0, 0, -1) with up (0, 1, 0) gives x = (1, 0, 0), y = (0, 1, 0), z
// = (0, 0, 1). The outputs are not written on failure.
bool LX_Viewport::GetCameraFrame(LX_3dPoint& location, LX_3dVector& x, LX_3dVector& y, LX_3dVector& z) const {
  LX_3dVector d = m_camera_direction;
  if (!d.Unitize()) return false;
  // This vanishes when up is parallel to the direction, and Unitize then fails.
  LX_3dVector right = LX_CrossProduct(d, m_camera_up);
  if (!right.Unitize()) return false;
  // The stored up vector need not be perpendicular to the direction; this second cross product
  // gives the perpendicular one.
  LX_3dVector up = LX_CrossProduct(right, d);
  if (!up.Unitize()) return false;
  location = m_camera_location;
  x = right;
  y = up;
  z = -d;
  return true;
}

// All six values are checked before one is stored, so the frustum is replaced as a whole or not at
// all.
bool LX_Viewport::SetFrustum(double left, double right, double bottom, double top, double near_dist,
                             double far_dist) {
  if (!(left < right) || !(bottom < top) || !(near_dist > 0.0) || !(far_dist > near_dist)) return false;
  if (!Finite(left) || !Finite(right) || !Finite(bottom) || !Finite(top) || !Finite(far_dist)) return false;
  m_frus_left = left;
  m_frus_right = right;
  m_frus_bottom = bottom;
  m_frus_top = top;
  m_frus_near = near_dist;
  m_frus_far = far_dist;
  return true;
}

bool LX_Viewport::GetFrustum(double* left, double* right, double* bottom, double* top, double* near_dist,
                             double* far_dist) const {
  if (left) *left = m_frus_left;
  if (right) *right = m_frus_right;
  if (bottom) *bottom = m_frus_bottom;
  if (top) *top = m_frus_top;
  if (near_dist) *near_dist = m_frus_near;
  if (far_dist) *far_dist = m_frus_far;
  return true;
}

double LX_Viewport::FrustumAspect() const { return (m_frus_right - m_frus_left) / (m_frus_top - m_frus_bottom); }

// Scales the frustum window at the near distance so that half its shorter side becomes 12 * near /
// lens_length. With near 1, half sizes 2 and 1 and a length of 24, that is 0.5, so s = 0.5 and the
// half sizes become 1 and 0.5.
bool LX_Viewport::SetCamera35mmLenseLength(double lens_length) {
  if (!(lens_length > 0.0) || !Finite(lens_length)) return false;
  const double half_w = 0.5 * (m_frus_right - m_frus_left);
  const double half_h = 0.5 * (m_frus_top - m_frus_bottom);
  const double cx = 0.5 * (m_frus_right + m_frus_left);
  const double cy = 0.5 * (m_frus_top + m_frus_bottom);
  const double shorter = std::min(half_w, half_h);
  const double s = (12.0 * m_frus_near / lens_length) / shorter;
  // The centre is scaled by the same factor as the sides, which keeps both the aspect ratio and
  // the relative offset of an off-centre frustum.
  return SetFrustum(cx * s - half_w * s, cx * s + half_w * s, cy * s - half_h * s, cy * s + half_h * s, m_frus_near,
                    m_frus_far);
}

bool LX_Viewport::GetCamera35mmLenseLength(double* lens_length) const {
  const double shorter = std::min(0.5 * (m_frus_right - m_frus_left), 0.5 * (m_frus_top - m_frus_bottom));
  if (!(shorter > 0.0)) return false;
  // The inverse of SetCamera35mmLenseLength: near 1 and a shorter half side of 0.5 give back 24.
  if (lens_length) *lens_length = 12.0 * m_frus_near / shorter;
  return true;
}

// Returns half angles in radians, taken from the window's half sizes at the near distance. The
// window's offset from the view axis is not considered. A half width equal to the near distance
// gives pi / 4.
bool LX_Viewport::GetCameraAngle(double* half_diagonal, double* half_vertical, double* half_horizontal) const {
  const double half_w = 0.5 * (m_frus_right - m_frus_left);
  const double half_h = 0.5 * (m_frus_top - m_frus_bottom);
  if (!(half_w > 0.0) || !(half_h > 0.0)) return false;
  if (half_diagonal) *half_diagonal = std::atan(std::hypot(half_w, half_h) / m_frus_near);
  if (half_vertical) *half_vertical = std::atan(half_h / m_frus_near);
  if (half_horizontal) *half_horizontal = std::atan(half_w / m_frus_near);
  return true;
}

bool LX_Viewport::SetScreenPort(int left, int right, int bottom, int top) {
  if (!PortFits(left, right) || !PortFits(top, bottom)) return false;
  m_port_left = left;
  m_port_right = right;
  m_port_bottom = bottom;
  m_port_top = top;
  // Keep the frustum's height and centre; its width follows the port.
  const double aspect = static_cast<double>(ScreenPortWidth()) / static_cast<double>(ScreenPortHeight());
  const double half_h = 0.5 * (m_frus_top - m_frus_bottom);
  const double cx = 0.5 * (m_frus_right + m_frus_left);
  m_frus_left = cx - half_h * aspect;
  m_frus_right = cx + half_h * aspect;
  return true;
}

bool LX_Viewport::GetScreenPort(int* left, int* right, int* bottom, int* top) const {
  if (left) *left = m_port_left;
  if (right) *right = m_port_right;
  if (bottom) *bottom = m_port_bottom;
  if (top) *top = m_port_top;
  return true;
}

// The camera axes become the rows of the matrix. As they are perpendicular unit vectors, this is
// the inverse of the camera's rotation.
bool LX_Viewport::WorldToCamera(LX_Xform& m) const {
  LX_3dPoint o;
  LX_3dVector x, y, z;
  if (!GetCameraFrame(o, x, y, z)) return false;
  const LX_3dVector ov(o);
  const LX_3dVector axes[3] = {x, y, z};
  m.Identity();
  for (int r = 0; r < 3; ++r) {
    m[r][0] = axes[r].x;
    m[r][1] = axes[r].y;
    m[r][2] = axes[r].z;
    // This offset sends the camera location itself to the origin.
    m[r][3] = -(axes[r] * ov);
  }
  return true;
}

// Maps the view volume to the cube from -1 to 1. The camera looks along negative z, so the near
// plane lies at z = -n and must come out as -1, the far plane as 1.
bool LX_Viewport::CameraToClip(LX_Xform& m) const {
  const double l = m_frus_left, r = m_frus_right, b = m_frus_bottom, t = m_frus_top;
  const double n = m_frus_near, f = m_frus_far;
  if (!(r > l) || !(t > b) || !(n > 0.0) || !(f > n)) return false;
  m.Zero();
  m[3][3] = 0.0;
  if (m_projection == LX::perspective_view) {
    m[0][0] = 2.0 * n / (r - l);
    m[0][2] = (r + l) / (r - l);
    m[1][1] = 2.0 * n / (t - b);
    m[1][2] = (t + b) / (t - b);
    // With n = 1 and f = 3 the entries are -2 and -3. At z = -1 that gives 2 - 3 = -1 over w = 1,
    // and at z = -3 it gives 6 - 3 = 3 over w = 3, so the depths are -1 and 1.
    m[2][2] = -(f + n) / (f - n);
    m[2][3] = -2.0 * f * n / (f - n);
    // Makes w equal to -z, the distance in front of the camera, and dividing by it produces the
    // perspective.
    m[3][2] = -1.0;
  } else {
    m[0][0] = 2.0 / (r - l);
    m[0][3] = -(r + l) / (r - l);
    m[1][1] = 2.0 / (t - b);
    m[1][3] = -(t + b) / (t - b);
    m[2][2] = -2.0 / (f - n);
    m[2][3] = -(f + n) / (f - n);
    m[3][3] = 1.0;
  }
  return true;
}

// Stretches the clip cube over the port. For a port of 800 by 600 at (0, 0), clip x from -1 to 1
// becomes 0 to 800 and clip y = 1 becomes 0, the top edge.
bool LX_Viewport::ClipToScreen(LX_Xform& m) const {
  const double w = ScreenPortWidth(), h = ScreenPortHeight();
  if (!(w > 0.0) || !(h > 0.0)) return false;
  m.Identity();
  m[0][0] = 0.5 * w;
  m[0][3] = m_port_left + 0.5 * w;
  m[1][1] = -0.5 * h;   // screen y grows downwards
  m[1][3] = m_port_top + 0.5 * h;
  // Depth goes from the range -1 to 1 to the range 0 to 1.
  m[2][2] = 0.5;
  m[2][3] = 0.5;
  return true;
}

bool LX_Viewport::GetXform(LX::coordinate_system from, LX::coordinate_system to, LX_Xform& xform) const {
  if (from < LX::world_cs || from > LX::screen_cs || to < LX::world_cs || to > LX::screen_cs) return false;
  // steps[i] maps coordinate system i to i + 1.
  LX_Xform steps[3];
  // All three steps are built even if the request needs fewer, so an unusable camera, frustum or
  // port makes every conversion fail.
  if (!WorldToCamera(steps[0]) || !CameraToClip(steps[1]) || !ClipToScreen(steps[2])) return false;
  const int a = std::min<int>(from, to), b = std::max<int>(from, to);
  LX_Xform m;
  // Later steps are multiplied on the left. World to clip gives steps[1] * steps[0], and equal
  // systems leave m as constructed.
  for (int i = a; i < b; ++i) m = steps[i] * m;
  // The chain is always built in the forward direction, so the opposite request needs the inverse.
  if (from > to && !m.Invert()) return false;
  xform = m;
  return true;
}

// Measures how many screen units one world unit covers at the point, by projecting the point and
// its neighbour one unit along the camera's x axis.
bool LX_Viewport::GetWorldToScreenScale(const LX_3dPoint& point, double* scale) const {
  LX_Xform w2s;
  LX_3dPoint o;
  LX_3dVector x, y, z;
  if (!point.IsValid() || !GetXform(LX::world_cs, LX::screen_cs, w2s) || !GetCameraFrame(o, x, y, z)) return false;
  // A perspective view shows nothing at or behind the camera's plane, where
  // the projection has no scale (it would divide by zero or turn over).
  if (IsPerspectiveProjection() && !((o - point) * z > 0.0)) return false;
  const LX_3dPoint a = w2s * point, b = w2s * (point + x);
  const double d = std::hypot(b.x - a.x, b.y - a.y);
  if (!Finite(d)) return false;
  if (scale) *scale = d;
  return true;
}

bool LX_Viewport::Write(LX_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  // Read takes the values in exactly this order, so a change here needs the same change there.
  bool ok = archive.WriteInt(static_cast<int>(m_projection)) && archive.WritePoint(m_camera_location) &&
            archive.WriteVector(m_camera_direction) && archive.WriteVector(m_camera_up) &&
            archive.WriteDouble(m_frus_left) && archive.WriteDouble(m_frus_right) &&
            archive.WriteDouble(m_frus_bottom) && archive.WriteDouble(m_frus_top) &&
            archive.WriteDouble(m_frus_near) && archive.WriteDouble(m_frus_far) && archive.WriteInt(m_port_left) &&
            archive.WriteInt(m_port_right) && archive.WriteInt(m_port_bottom) && archive.WriteInt(m_port_top) &&
            archive.WriteUuid(m_viewport_id);
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool LX_Viewport::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  LX_Viewport v;
  int projection = 0;
  bool ok = major == 1 && archive.ReadInt(&projection) && archive.ReadPoint(v.m_camera_location) &&
            archive.ReadVector(v.m_camera_direction) && archive.ReadVector(v.m_camera_up) &&
            archive.ReadDouble(&v.m_frus_left) && archive.ReadDouble(&v.m_frus_right) &&
            archive.ReadDouble(&v.m_frus_bottom) && archive.ReadDouble(&v.m_frus_top) &&
            archive.ReadDouble(&v.m_frus_near) && archive.ReadDouble(&v.m_frus_far) &&
            archive.ReadInt(&v.m_port_left) && archive.ReadInt(&v.m_port_right) &&
            archive.ReadInt(&v.m_port_bottom) && archive.ReadInt(&v.m_port_top) && archive.ReadUuid(v.m_viewport_id);
  if (!archive.EndReadChunk()) ok = false;
  v.m_projection = static_cast<LX::view_projection>(projection);
  // The projection was cast from an unchecked integer; IsValid refuses values other than the two
  // known ones before this object is changed.
  if (!ok || !v.IsValid()) return false;
  m_projection = v.m_projection;
  m_camera_location = v.m_camera_location;
  m_camera_direction = v.m_camera_direction;
  m_camera_up = v.m_camera_up;
  // The result can be ignored because IsValid has already tested the same conditions.
  SetFrustum(v.m_frus_left, v.m_frus_right, v.m_frus_bottom, v.m_frus_top, v.m_frus_near, v.m_frus_far);
  // The port is stored directly, since SetScreenPort would recompute the frustum's width and lose
  // the stored one.
  m_port_left = v.m_port_left;
  m_port_right = v.m_port_right;
  m_port_bottom = v.m_port_bottom;
  m_port_top = v.m_port_top;
  m_viewport_id = v.m_viewport_id;
  return true;
}

// ---- LX_ModelView ----

bool LX_ModelView::Write(LX_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0)) return false;
  // The viewport writes its own chunk inside this one, so its version is independent of the
  // view's.
  bool ok = archive.WriteString(m_name) && archive.WritePoint(m_target) && m_vp.Write(archive);
  if (!archive.EndWriteChunk()) ok = false;
  return ok;
}

bool LX_ModelView::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(LX_ANONYMOUS_CHUNK, &major, &minor)) return false;
  // Filled separately and assigned at the end, so a failure in the name, target or nested viewport
  // leaves this view unchanged.
  LX_ModelView v;
  bool ok = major == 1 && archive.ReadString(v.m_name) && archive.ReadPoint(v.m_target) && v.m_vp.Read(archive);
  if (!archive.EndReadChunk()) ok = false;
  if (!ok) return false;
  *this = v;
  return true;
}
