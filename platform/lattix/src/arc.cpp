#include "lattix/arc.h"

// Not built yet: every operation answers false or the circle's centre.
LX_Arc::LX_Arc(const LX_Circle& circle, double angle_radians) { Create(circle, angle_radians); }
LX_Arc::LX_Arc(const LX_Circle& circle, double start_angle_radians, double end_angle_radians) {
  Create(circle, start_angle_radians, end_angle_radians);
}
bool LX_Arc::Create(const LX_Circle&, double) { return false; }
bool LX_Arc::Create(const LX_Circle&, double, double) { return false; }
bool LX_Arc::Create(const LX_3dPoint&, const LX_3dPoint&, const LX_3dPoint&) { return false; }
bool LX_Arc::IsValid() const { return false; }
LX_3dPoint LX_Arc::StartPoint() const { return Center(); }
LX_3dPoint LX_Arc::MidPoint() const { return Center(); }
LX_3dPoint LX_Arc::EndPoint() const { return Center(); }
bool LX_Arc::ClosestPointTo(const LX_3dPoint&, LX_3dPoint&) const { return false; }
bool LX_Arc::Rotate(double, const LX_3dVector&, const LX_3dPoint&) { return false; }
bool LX_Arc::Translate(const LX_3dVector&) { return false; }
bool LX_Arc::Transform(const LX_Xform&) { return false; }
