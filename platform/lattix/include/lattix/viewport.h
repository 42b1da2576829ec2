// Viewports and model views.
//
// An LX_Viewport is a camera: location, direction and up vector, a parallel
// or perspective projection with its frustum (left, right, bottom, top on
// the near plane, near and far distances) and the screen port in pixels.
// Camera coordinates: x to the right, y up, z pointing back from the scene
// (the camera looks down its -z axis).
//
// The lens length is that of a 35 mm camera whose 24 mm film side spans the
// shorter side of the frustum: lens = 12 * near / min(half width, half
// height). Setting it keeps the frustum's aspect and centre.
//
// LX_ModelView is a named view of a model: its viewport and the target
// point the camera looks at.
//
// Archive forms: one anonymous chunk, version 1.0, each; a view holds its
// name, target and the viewport's own chunk.
#pragma once

#include "lattix/geometry.h"
#include "lattix/object.h"
#include "lattix/uuid.h"
#include "lattix/wstring.h"
#include "lattix/xform.h"

class LX_BinaryArchive;

namespace LX {
enum view_projection : int {
  unknown_view = 0,
  parallel_view = 1,
  perspective_view = 2,
};
enum coordinate_system : int {
  world_cs = 0,
  camera_cs = 1,
  clip_cs = 2,
  screen_cs = 3,
};
}  // namespace LX

class LX_Viewport : public LX_Object {
 public:
  LX_Viewport();
  LX_Viewport(const LX_Viewport&) = default;
  LX_Viewport& operator=(const LX_Viewport&) = default;

  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override;

  bool IsValid(LX_TextLog* text_log = nullptr) const override;
  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;

  LX::view_projection Projection() const { return m_projection; }
  bool SetProjection(LX::view_projection projection);
  bool IsPerspectiveProjection() const { return m_projection == LX::perspective_view; }
  bool IsParallelProjection() const { return m_projection == LX::parallel_view; }

  // The direction and up vector must be non-zero and not parallel.
  bool SetCameraLocation(const LX_3dPoint& location);
  bool SetCameraDirection(const LX_3dVector& direction);
  bool SetCameraUp(const LX_3dVector& up);
  const LX_3dPoint& CameraLocation() const { return m_camera_location; }
  const LX_3dVector& CameraDirection() const { return m_camera_direction; }
  const LX_3dVector& CameraUp() const { return m_camera_up; }
  // The camera frame: unit x (right), y (up, perpendicular to the direction) and z (-direction).
  bool GetCameraFrame(LX_3dPoint& location, LX_3dVector& x, LX_3dVector& y, LX_3dVector& z) const;

  // near > 0 and far > near; left < right and bottom < top.
  bool SetFrustum(double left, double right, double bottom, double top, double near_dist, double far_dist);
  bool GetFrustum(double* left, double* right, double* bottom, double* top, double* near_dist = nullptr,
                  double* far_dist = nullptr) const;
  double FrustumAspect() const;   // width / height

  bool SetCamera35mmLenseLength(double lens_length);
  bool GetCamera35mmLenseLength(double* lens_length) const;
  // Half angles in radians of the view cone (diagonal, vertical, horizontal).
  bool GetCameraAngle(double* half_diagonal, double* half_vertical, double* half_horizontal) const;

  // The screen port in pixels; the frustum's aspect follows the port's.
  // A port whose width or height does not fit in an int is refused.
  bool SetScreenPort(int left, int right, int bottom, int top);
  bool GetScreenPort(int* left, int* right, int* bottom, int* top) const;
  // The port's extents, measured without overflow (a valid port's fit in an int).
  int ScreenPortWidth() const { return PortExtent(m_port_left, m_port_right); }
  int ScreenPortHeight() const { return PortExtent(m_port_top, m_port_bottom); }

  // Transforms between world, camera, clip (-1..1 cube) and screen (pixels) coordinates.
  bool GetXform(LX::coordinate_system from, LX::coordinate_system to, LX_Xform& xform) const;
  // Pixels on the screen per world unit at a point (for a perspective view,
  // the point's distance from the camera counts); false for a point that is
  // not valid or, in a perspective view, lies at or behind the camera.
  bool GetWorldToScreenScale(const LX_3dPoint& point, double* scale) const;

  const LX_UUID& ViewportId() const { return m_viewport_id; }
  void SetViewportId(const LX_UUID& id) { m_viewport_id = id; }

  LX::view_projection m_projection = LX::perspective_view;
  LX_3dPoint m_camera_location{0.0, 0.0, 100.0};
  LX_3dVector m_camera_direction{0.0, 0.0, -1.0};
  LX_3dVector m_camera_up{0.0, 1.0, 0.0};
  double m_frus_left = -20.0, m_frus_right = 20.0, m_frus_bottom = -15.0, m_frus_top = 15.0;
  double m_frus_near = 50.0, m_frus_far = 10000.0;
  int m_port_left = 0, m_port_right = 800, m_port_top = 0, m_port_bottom = 600;
  LX_UUID m_viewport_id{};

 private:
  static int PortExtent(int from, int to);
  bool WorldToCamera(LX_Xform& xform) const;
  bool CameraToClip(LX_Xform& xform) const;
  bool ClipToScreen(LX_Xform& xform) const;
};

class LX_ModelView {
 public:
  LX_wString m_name;
  LX_Viewport m_vp;
  LX_3dPoint m_target;

  bool Write(LX_BinaryArchive& archive) const;
  bool Read(LX_BinaryArchive& archive);
};
