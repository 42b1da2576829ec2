/*
 * Runs the editing of a decal on a sphere or cylinder as a loop of picks and drags. m_State is the
 * shared state: each turn shows it in a new pick getter and sends the picked index to a drag,
 * which works on its own copy; TakeOverDrag copies the geometry back when the drag ends with a
 * point. Placing from scratch fills m_State, runs one orbit drag in placing mode and enters the
 * same loop through EditSphere or EditCylinder. The caller's arguments are written only after
 * success, while drags already taken over stay in m_State even after a cancel.
 */
#include "SphereCylinderDecalMapEditor.h"

#include <cmath>

#include "core/VantorLocalize.h"
#include "decals/PlanarDecalMapEditor.h"
#include "decals/SphereCylinderDecalMapConduit.h"
#include "decals/SphereCylinderEditGetters.h"

namespace {

// What a drag getter's end means for the editor: a point hands its working
// state over, Enter before any move keeps the state, and a drag that could
// not start fails.
CQuarnCommand::result TakeOverDrag(CVantorEditSphereOrCylinderDecalMapData& state,
                                   const CVantorEditSphereOrCylinderEditControlPoint& drag, CQuarnGet::result r) {
  // Checked before r, so that a cancelled drag reports cancel and not the failure at the end:
  // EditControlPoints goes on after a cancel but stops on a failure.
  const CQuarnCommand::result commandResult = drag.CommandResult();
  if (commandResult != CQuarnCommand::success) return commandResult;
  if (r == CQuarnGet::nothing) return CQuarnCommand::success;
  if (r == CQuarnGet::point) {
    state.CopyGeometryFrom(drag.WorkingState());
    return CQuarnCommand::success;
  }
  return CQuarnCommand::failure;
}

// A positive angle carries azimuth 0 towards growing azimuths. Turning by (old span - new span) /
// 2 therefore keeps the decal's middle in place: going from 90 to 120 degrees turns by -15, and
// the new middle is -15 + 60 = 45 as before.
void TurnAboutAxis(LX_Sphere& sphere, double angle) {
  if (angle != 0.0) sphere.Rotate(angle, sphere.plane.zaxis, sphere.Center());
}

}  // namespace

CVantorEditSphereOrCylinderDecalMap::~CVantorEditSphereOrCylinderDecalMap() = default;

void CVantorEditSphereOrCylinderDecalMap::LoadImage(const wchar_t* imageFile) {
  m_State.m_ImageFileName = imageFile != nullptr ? imageFile : L"";
  // With no name, or a file that cannot be read, the pixel size stays as it was. In a fresh state
  // that is -1 by -1, which keeps CanUseImageAspectRatio false.
  if (m_State.m_ImageFileName.IsEmpty()) return;
  // The planar editor's reader: one place decides what image size a decal
  // file has.
  CVantorEditPlanarDecalMapData image;
  image.m_ImageFileName = m_State.m_ImageFileName;
  if (!ReadDecalImageSize(image)) return;
  m_State.m_ImageWidth = image.m_ImageWidth;
  m_State.m_ImageHeight = image.m_ImageHeight;
}

CQuarnCommand::result CVantorEditSphereOrCylinderDecalMap::EditSphere(const wchar_t* imageFile, LX_Sphere& sphere,
                                                                      double& a0, double& a1, double& b0, double& b1) {
  if (m_State.m_bCylinder) return CQuarnCommand::failure;
  LoadImage(imageFile);
  // A copy, so that the name handed to SetSphere does not point into the very state being set.
  const LX_wString name = m_State.m_ImageFileName;
  m_State.SetSphere(name, sphere, a0, a1, b0, b1);
  const CQuarnCommand::result r = EditControlPoints();
  if (r == CQuarnCommand::success) {
    sphere = m_State.m_Sphere;
    a0 = m_State.m_AzimuthStart;
    a1 = m_State.m_AzimuthStop;
    b0 = m_State.m_AltitudeStart;
    b1 = m_State.m_AltitudeStop;
  }
  return r;
}

CQuarnCommand::result CVantorEditSphereOrCylinderDecalMap::EditCylinder(const wchar_t* imageFile, LX_Sphere& sphere,
                                                                        double& a0, double& a1, double& h) {
  if (!m_State.m_bCylinder) return CQuarnCommand::failure;
  LoadImage(imageFile);
  const LX_wString name = m_State.m_ImageFileName;
  m_State.SetCylinder(name, sphere, a0, a1, h);
  const CQuarnCommand::result r = EditControlPoints();
  if (r == CQuarnCommand::success) {
    sphere = m_State.m_Sphere;
    a0 = m_State.m_AzimuthStart;
    a1 = m_State.m_AzimuthStop;
    h = m_State.m_Height;
  }
  return r;
}

bool CVantorEditSphereOrCylinderDecalMap::CanUseImageAspectRatio() const {
  return m_bOfferImageAspect && m_State.m_ImageWidth > 0 && m_State.m_ImageHeight > 0;
}

CQuarnCommand::result CVantorEditSphereOrCylinderDecalMap::EditControlPoints() {
  for (;;) {
    // Each turn starts with no picked point and builds a new getter, so the pick shows the
    // geometry the previous drag left.
    m_State.m_PickedIndex = -1;
    CVantorEditSphereOrCylinderGetControlPoint pick(m_State);
    pick.SetCommandPrompt(LocalizeString(L"Select control point or press Enter when done", 1802));
    int aspectOption = -1;
    if (CanUseImageAspectRatio())
      aspectOption = pick.AddCommandOption(LocalizeCommandOptionName(L"UseImageAspectRatio", 1803));
    const CQuarnGet::result got = pick.GetControlPoint();
    const CQuarnCommand::result commandResult = pick.CommandResult();
    if (commandResult != CQuarnCommand::success) return commandResult;
    if (got == CQuarnGet::nothing) return CQuarnCommand::success;
    if (got == CQuarnGet::option) {
      if (pick.Option() == nullptr) continue;
      // When the aspect option was not offered, aspectOption is still -1. An option other than the
      // aspect one ends the loop as if the user were done.
      if (pick.OptionIndex() != aspectOption) return CQuarnCommand::success;
      FitImageAspectRatio();
      continue;
    }
    if (got != CQuarnGet::point) return CQuarnCommand::success;

    // The pick is recorded in the getter's own state; the index in m_State is still the -1 set
    // above.
    const int i = pick.State().m_PickedIndex;
    if (i < 0 || i >= CVantorEditSphereOrCylinderDecalMapData::kControlPointCount) continue;
    const LX_3dPoint at = pick.Point();
    CQuarnCommand::result dragged = CQuarnCommand::failure;
    switch (i) {
      case 4:
        dragged = AdjustRadius();
        break;
      case 5:
        dragged = OrbitDecal();
        break;
      case 6:
        dragged = MoveCenter(i, at);
        break;
      case 11:
      case 12:
      case 13:
        dragged = RotateAboutAxis(i, at);
        break;
      // What remains is 0 to 3 and 7 to 10, the width, height and corner handles, which are the
      // indices StretchSize accepts.
      default:
        dragged = StretchSize(i, at);
        break;
    }
    // Cancelling a drag only drops that drag and returns to picking. A failure ends the whole
    // edit, and the caller's arguments then stay unchanged.
    if (dragged != CQuarnCommand::success && dragged != CQuarnCommand::cancel) return dragged;
  }
}

CQuarnCommand::result CVantorEditSphereOrCylinderDecalMap::StretchSize(int index, const LX_3dPoint& start) {
  if (index < 0 || index > 10 || (index >= 4 && index <= 6)) return CQuarnCommand::failure;
  CVantorEditSphereOrCylinderDecalMapStretch drag(m_State);
  drag.AcceptNothing(true);
  const CQuarnGet::result r = drag.StretchHandle(index, start);
  return TakeOverDrag(m_State, drag, r);
}

CQuarnCommand::result CVantorEditSphereOrCylinderDecalMap::AdjustRadius() {
  CVantorEditSphereOrCylinderDecalMapRadius drag(m_State);
  drag.AcceptNothing(true);
  const CQuarnGet::result r = drag.AdjustRadius();
  return TakeOverDrag(m_State, drag, r);
}

CQuarnCommand::result CVantorEditSphereOrCylinderDecalMap::OrbitDecal() {
  CVantorEditSphereOrCylinderDecalMapOrbit drag(m_State);
  drag.AcceptNothing(true);
  const CQuarnGet::result r = drag.OrbitDecal();
  return TakeOverDrag(m_State, drag, r);
}

CQuarnCommand::result CVantorEditSphereOrCylinderDecalMap::MoveCenter(int index, const LX_3dPoint& start) {
  // Takes any control point, because a move uses only the offset from the start point, not which
  // handle was grabbed.
  if (index < 0 || index > 13) return CQuarnCommand::failure;
  CVantorEditSphereOrCylinderDecalMapMove drag(m_State);
  drag.AcceptNothing(true);
  const CQuarnGet::result r = drag.MoveCenter(index, start);
  return TakeOverDrag(m_State, drag, r);
}

CQuarnCommand::result CVantorEditSphereOrCylinderDecalMap::RotateAboutAxis(int index, const LX_3dPoint& start) {
  if (index < 11 || index > 13) return CQuarnCommand::failure;
  CVantorEditSphereOrCylinderDecalMapRotate drag(m_State);
  drag.AcceptNothing(true);
  const CQuarnGet::result r = drag.RotateHandle(index, start);
  return TakeOverDrag(m_State, drag, r);
}

void CVantorEditSphereOrCylinderDecalMap::FitImageAspectRatio() {
  const int pixelsWide = m_State.m_ImageWidth, pixelsHigh = m_State.m_ImageHeight;
  if (pixelsWide < 1 || pixelsHigh < 1) return;
  const double t = static_cast<double>(pixelsHigh) / static_cast<double>(pixelsWide);
  // The fit is worked out on a copy and reaches m_State in one step at the end.
  CVantorEditSphereOrCylinderDecalMapData fitted(m_State);
  LX_Sphere sphere = fitted.m_Sphere;
  const double radius = sphere.radius;
  double span = std::fabs(fitted.m_AzimuthStop - fitted.m_AzimuthStart);
  if (fitted.m_bCylinder) {
    const double w = radius * span;
    double h = fitted.m_Height;
    // For positive sizes this is the same test as h / w > t, since x - 1 / x grows with x. With a
    // 200 by 100 image t is 0.5; radius 1, span 1.571 and height 2 give 1.273, so the height stays
    // and the span becomes 2 * 2 / 1 = 4 radians.
    if (h / w - t > w / h - 1.0 / t) {
      // Relatively taller than the image: the height stays, the span follows.
      const double newSpan = h * (static_cast<double>(pixelsWide) / pixelsHigh) / radius;
      TurnAboutAxis(sphere, (fitted.m_AzimuthStop - newSpan) / 2.0);
      span = newSpan;
    } else {
      h = w * t;
    }
    // The decal cannot go round more than once. A span of 8 radians is cut to 6.283, the start
    // moves on by half the excess, 0.858, and the height follows from the full circumference to
    // keep the proportions.
    if (span > 2.0 * LX_PI) {
      TurnAboutAxis(sphere, (span - 2.0 * LX_PI) / 2.0);
      span = 2.0 * LX_PI;
      h = radius * 2.0 * LX_PI * t;
    }
    fitted.SetCylinderGeometry(sphere, 0.0, span, h);
  } else {
    const double w = span;
    // Width and height are both angles here, so the radius plays no part. Doubling the stop
    // altitude takes the range as even about the equator: -45 to 45 degrees counts as 90.
    double v = 2.0 * fitted.m_AltitudeStop;
    double b0 = fitted.m_AltitudeStart, b1 = fitted.m_AltitudeStop;
    if (v / w - t > w / v - 1.0 / t) {
      const double newSpan = v / t;
      TurnAboutAxis(sphere, (span - newSpan) / 2.0);
      span = newSpan;
    } else {
      v = w * t;
      b0 = -v / 2.0;
      b1 = v / 2.0;
    }
    // The altitudes end at the poles, so a height over half a turn is cut there and the span
    // shrinks with it. With t = 2 and a span of 2 radians the height would be 4; it becomes 3.142,
    // the span 1.571, and the turn of 0.215 keeps the middle at 1.
    if (b1 - b0 > LX_PI) {
      b0 = -LX_PI / 2.0;
      b1 = LX_PI / 2.0;
      const double newSpan = LX_PI / t;
      TurnAboutAxis(sphere, (span - newSpan) / 2.0);
      span = newSpan;
    }
    // Comes after the pole limit: with the height at most half a turn, a span over a full turn
    // means t is below 0.5, so the new altitudes of plus and minus LX_PI * t stay short of the
    // poles.
    if (span > 2.0 * LX_PI) {
      TurnAboutAxis(sphere, (span - 2.0 * LX_PI) / 2.0);
      span = 2.0 * LX_PI;
      b0 = -LX_PI * t;
      b1 = LX_PI * t;
    }
    fitted.SetSphereGeometry(sphere, 0.0, span, b0, b1);
  }
  m_State.CopyGeometryFrom(fitted);
}

CQuarnCommand::result CVantorEditSphereOrCylinderDecalMap::PlaceSphere(const wchar_t* imageFile) {
  if (m_State.m_bCylinder) return CQuarnCommand::failure;
  CQuarnGetPoint centre;
  centre.SetCommandPrompt(LocalizeString(L"Center of sphere", 1804));
  const CQuarnGet::result got = centre.GetPoint();
  if (centre.CommandResult() != CQuarnCommand::success) return centre.CommandResult();
  if (got != CQuarnGet::point) return CQuarnCommand::failure;
  LX_Sphere sphere;
  sphere.plane.SetOrigin(centre.Point());
  // Written as a negation so that a radius that is not a number is replaced as well.
  if (!(sphere.radius > 0.0)) sphere.radius = 1.0;
  // Has to come before the orbit getter is built, because that getter copies m_State and refuses
  // to start without the 14 control points. The decal begins as a quarter turn wide and 90 degrees
  // high.
  m_State.SetSphere(imageFile != nullptr ? imageFile : L"", sphere, 0.0, LX_PI / 2.0, -LX_PI / 4.0, LX_PI / 4.0);

  CVantorEditSphereOrCylinderDecalMapOrbit orbit(m_State);
  orbit.m_bPlacing = true;
  // Enter alone must not end this drag, since the radius and direction are still to be given.
  orbit.AcceptNothing(false);
  const CQuarnGet::result placed = orbit.OrbitDecal();
  if (orbit.CommandResult() != CQuarnCommand::success) return orbit.CommandResult();
  if (placed != CQuarnGet::point) return CQuarnCommand::failure;
  m_State.CopyGeometryFrom(orbit.WorkingState());

  // Locals, so the arguments EditSphere reads do not refer to members of the state it sets. Their
  // edited values are dropped; the result stays in m_State.
  LX_Sphere edited = m_State.m_Sphere;
  double a0 = m_State.m_AzimuthStart, a1 = m_State.m_AzimuthStop;
  double b0 = m_State.m_AltitudeStart, b1 = m_State.m_AltitudeStop;
  const LX_wString name = m_State.m_ImageFileName;
  return EditSphere(name, edited, a0, a1, b0, b1);
}

CQuarnCommand::result CVantorEditSphereOrCylinderDecalMap::PlaceCylinder(const wchar_t* imageFile) {
  if (!m_State.m_bCylinder) return CQuarnCommand::failure;
  CQuarnGetPoint centre;
  centre.SetCommandPrompt(LocalizeString(L"Center of cylinder", 1805));
  const CQuarnGet::result got = centre.GetPoint();
  if (centre.CommandResult() != CQuarnCommand::success) return centre.CommandResult();
  if (got != CQuarnGet::point) return CQuarnCommand::failure;
  LX_Sphere sphere;
  sphere.plane.SetOrigin(centre.Point());
  if (!(sphere.radius > 0.0)) sphere.radius = 1.0;
  // A height left from earlier use is kept as the start value. The orbit drag replaces it with one
  // worked out from the radius and the image's proportions as soon as the cursor moves.
  const double h = m_State.m_Height > 0.0 ? m_State.m_Height : 1.0;
  m_State.SetCylinder(imageFile != nullptr ? imageFile : L"", sphere, 0.0, LX_PI / 2.0, h);

  CVantorEditSphereOrCylinderDecalMapOrbit orbit(m_State);
  orbit.m_bPlacing = true;
  orbit.AcceptNothing(false);
  const CQuarnGet::result placed = orbit.OrbitDecal();
  if (orbit.CommandResult() != CQuarnCommand::success) return orbit.CommandResult();
  if (placed != CQuarnGet::point) return CQuarnCommand::failure;
  m_State.CopyGeometryFrom(orbit.WorkingState());

  LX_Sphere edited = m_State.m_Sphere;
  double a0 = m_State.m_AzimuthStart, a1 = m_State.m_AzimuthStop, height = m_State.m_Height;
  const LX_wString name = m_State.m_ImageFileName;
  return EditCylinder(name, edited, a0, a1, height);
}
