/*
 * Draws a spherical or cylindrical decal placement while it is edited and runs the pick of one of
 * its control points. The conduit reads a state it does not own, builds the decal's surface from
 * it and draws image or outline, sprites, points and the feedback of a drag. GetControlPoint puts
 * such a conduit on the getter's own copy of the state; OnMouseMove writes the hovered index into
 * that copy, and the drawing, the hint and the final click all read it from there.
 */
#include "SphereCylinderDecalMapConduit.h"

#include <cmath>
#include <memory>

#include "core/VantorLocalize.h"
#include "decals/DecalDisplaySettings.h"
#include "decals/SphereCylinderEditGetters.h"

// ---- The conduit

CVantorEditSphereOrCylinderDecalMapConduit::CVantorEditSphereOrCylinderDecalMapConduit(
    const CVantorEditSphereOrCylinderDecalMapData* state, CQuarnDoc* doc, double transparency)
    : CDecalDisplayConduit(state != nullptr ? static_cast<const wchar_t*>(state->m_ImageFileName) : L"", doc,
                           transparency),
      m_pState(state) {
  // The revolved surface's texture coordinates run against the way the
  // decal maps the image: along the revolution always, along the profile
  // (top to bottom) for a cylinder's line.
  if (const DecalMaterialHolder* holder = MaterialHolder()) {
    // The holder is this conduit's own; the base only hands it out read-only.
    LX_Material& material = const_cast<DecalMaterialHolder*>(holder)->Material();
    // A negative index means the material has no bitmap texture, so there is nothing to reverse.
    const int texture = material.FindTexture(nullptr, LX_Texture::bitmap_texture);
    if (texture >= 0) {
      if (state != nullptr && state->m_bCylinder) material.m_textures[texture].ReverseTextureCoordinate(1);
      material.m_textures[texture].ReverseTextureCoordinate(0);
    }
  }
  // Enabled last, when the material is already adjusted for the first drawing.
  Enable();
}

CVantorEditSphereOrCylinderDecalMapConduit::~CVantorEditSphereOrCylinderDecalMapConduit() {
  // Disabled before the redraw, so that the redraw already shows the view without this drawing.
  Disable();
  if (Document() != nullptr) Document()->Redraw();
}

// Builds the part of the sphere or cylinder the decal covers by turning a profile, a meridian arc
// or a straight line, about the axis. Returns null for a missing state, an invalid sphere, a
// failed allocation or a refused angle range.
LX_Geometry* CVantorEditSphereOrCylinderDecalMapConduit::BuildDecalGeometry() {
  if (m_pState == nullptr) return nullptr;
  const CVantorEditSphereOrCylinderDecalMapData& state = *m_pState;
  const LX_Sphere sphere = state.m_Sphere;
  if (!sphere.IsValid()) return nullptr;
  std::unique_ptr<LX_Curve> profile;
  if (state.m_bCylinder) {
    // The x axis turned to the stop azimuth and scaled to the radius leads to the line's middle;
    // with a height of 6 the line runs from 3 above the equator to 3 below it.
    LX_3dVector d = sphere.plane.xaxis;
    d.Rotate(state.m_AzimuthStop, sphere.plane.zaxis);
    d = d * sphere.Radius();
    const LX_3dVector g = sphere.plane.zaxis * (state.m_Height / 2);
    profile.reset(new (std::nothrow) LX_LineCurve(sphere.Center() + d + g, sphere.Center() + d - g));
  } else {
    LX_Circle meridian = sphere.LongitudeRadians(state.m_AzimuthStop);
    // The meridian circle starts on the equator, so it is turned to the start altitude first: a
    // range of -0.5 to 0.5 gives an arc of 1 radian that starts 0.5 below the equator.
    meridian.Rotate(state.m_AltitudeStart, meridian.Normal(), meridian.Center());
    profile.reset(new (std::nothrow) LX_ArcCurve(meridian, state.m_AltitudeStop - state.m_AltitudeStart));
  }
  if (profile == nullptr) return nullptr;
  LX_RevSurface* surface = LX_RevSurface::New();
  if (surface == nullptr) return nullptr;
  // The surface owns the profile from here on, so deleting the surface on failure frees both.
  surface->SetCurve(profile.release());
  // The axis points down the sphere's axis and the profile stands at a1,
  // so the sweep runs from a1 back to a0: the range the frame outlines.
  surface->m_axis = LX_Line(sphere.NorthPole(), sphere.SouthPole());
  if (!surface->SetAngleRadians(state.m_AzimuthStart, state.m_AzimuthStop)) {
    delete surface;
    return nullptr;
  }
  return LX_BrepRevSurface(surface);
}

void CVantorEditSphereOrCylinderDecalMapConduit::DrawLaterPass(CQuarnDisplayPipeline& pipeline) { DrawLater(pipeline); }

// Draws in a fixed order, image, outline, sprites, control points and last the drag's feedback, so
// that the handles come after what they lie on.
void CVantorEditSphereOrCylinderDecalMapConduit::DrawLater(CQuarnDisplayPipeline& pipeline) {
  if (m_pState == nullptr) return;
  const CVantorEditSphereOrCylinderDecalMapData& state = *m_pState;
  if (Document() != nullptr && Document()->InGet() != nullptr) DrawDecal(pipeline);
  // Without the image the outline shows where the decal lies.
  if (DecalGeometry() == nullptr) state.DrawFrame(pipeline, m_Colours.m_ActiveLayerColor);
  if (m_bDrawAxisSprites) {
    for (int i = 0; i < 3; ++i)
      DrawAxisSprite(pipeline, state.m_Sprites.m_Cones[i], state.m_Sprites.m_BasePoint, state.m_Sprites.m_Colors[i]);
  }
  if (m_bDrawControlPoints) state.DrawControlPoints(pipeline);
  if (m_pDragGetter != nullptr) {
    // The dragged point is read from the getter's working state, not from m_pState, so the mark
    // follows the drag.
    const CVantorEditSphereOrCylinderDecalMapData& working = m_pDragGetter->WorkingState();
    const int dragged = m_pDragGetter->DraggedIndex();
    if (dragged >= 0 && dragged < working.m_ControlPoints.Count()) {
      pipeline.PushObjectColor(working.m_Colours.m_SelectedColor);
      pipeline.DrawPoint(working.m_ControlPoints[dragged], working.m_Colours.m_SelectedColor.ToCOLORREF());
      pipeline.PopObjectColor();
    }
    m_pDragGetter->DrawFeedback(pipeline);
  }
}

// ---- The pick

CVantorEditSphereOrCylinderGetControlPoint::CVantorEditSphereOrCylinderGetControlPoint(
    const CVantorEditSphereOrCylinderDecalMapData& state)
    : m_State(state) {}

CVantorEditSphereOrCylinderGetControlPoint::~CVantorEditSphereOrCylinderGetControlPoint() {
  if (m_ToolTip.GetSafeHwnd() != nullptr) m_ToolTip.DestroyToolTip();
}

// Repeats GetPoint until an enabled control point is clicked or the getter ends in another way.
// The index is not worked out here: OnMouseMove keeps m_PickedIndex on the point under the cursor
// while GetPoint runs.
CQuarnGet::result CVantorEditSphereOrCylinderGetControlPoint::GetControlPoint() {
  m_State.m_PickedIndex = -1;
  CQuarnDoc* doc = QuarnApp().ActiveDoc();
  if (doc == nullptr) return CQuarnGet::nothing;

  // The editor's conduit with this getter's hover hints drawn over it.
  class CConduit : public CVantorEditSphereOrCylinderDecalMapConduit {
   public:
    // The conduit points at the getter's own state, so an index set by OnMouseMove shows in the
    // next drawing.
    CConduit(CVantorEditSphereOrCylinderGetControlPoint& getter, CQuarnDoc* doc)
        : CVantorEditSphereOrCylinderDecalMapConduit(&getter.m_State, doc,
                                                     TheDecalDisplaySettings.DrawDecalTransparency),
          m_pGetter(&getter) {}
    void DrawLaterPass(CQuarnDisplayPipeline& pipeline) override {
      CVantorEditSphereOrCylinderDecalMapConduit::DrawLater(pipeline);
      m_pGetter->DrawHoverFeedback(pipeline);
    }
    CVantorEditSphereOrCylinderGetControlPoint* m_pGetter;
  } conduit(*this, doc);

  // With ortho and object snap off, the cursor is drawn to the enabled control points added below
  // and not to nearby geometry. Clearing first drops the snap points of an earlier run.
  PermitOrthoSnap(false);
  PermitObjectSnap(false);
  AcceptNothing(true);
  ClearSnapPoints();
  for (int i = 0; i < m_State.m_ControlPoints.Count(); ++i)
    if (m_State.IsEnabledPoint(i)) AddSnapPoint(m_State.m_ControlPoints[i]);

  CQuarnAppSettings& settings = QuarnApp().AppSettings();
  // Grid snap belongs to the application and not to this getter, so its value is saved here and
  // restored after the loop. The loop is left by break alone; a return inside it would skip the
  // restore.
  const bool gridSnap = settings.GridSnap();
  settings.EnableGridSnap(false);
  CQuarnGet::result result = CQuarnGet::nothing;
  for (;;) {
    result = GetPoint(nullptr, false);
    if (result != CQuarnGet::point) {
      m_State.m_PickedIndex = -1;
      break;
    }
    // A click away from every enabled point is ignored.
    if (m_State.IsEnabledPoint(m_State.m_PickedIndex)) {
      SetPoint(m_State.m_ControlPoints[m_State.m_PickedIndex]);
      break;
    }
  }
  settings.EnableGridSnap(gridSnap);
  m_ToolTip.ShowToolTip(false, nullptr);
  return result;
}

void CVantorEditSphereOrCylinderGetControlPoint::OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point,
                                                             const POINT* viewPoint) {
  CQuarnGetPoint::OnMouseMove(vp, flags, point, viewPoint);
  // Kept before the reset below, to tell a newly reached point from the one already hovered.
  m_PreviousHovered = m_State.m_PickedIndex;
  m_State.m_PickedIndex = -1;
  CQuarnView* view = vp.ParentView();
  if (view == nullptr) return;
  const int found = FindControlPointUnderCursor(point, m_State.m_ControlPoints, view);
  // A disabled point under the cursor hides any enabled one behind it.
  m_State.m_PickedIndex = m_State.IsEnabledPoint(found) ? found : -1;
  // Index -1 gives an empty text, which hides the hint.
  const LX_wString text = ControlPointToolTipText(m_State.m_PickedIndex);
  if (text.IsEmpty()) {
    m_ToolTip.ShowToolTip(false, nullptr);
    return;
  }
  // Resting on the same point keeps the hint where it is.
  if (m_State.m_PickedIndex == m_PreviousHovered) return;
  m_ToolTip.ShowAtCursor(vp, viewPoint, text);
}

void CVantorEditSphereOrCylinderGetControlPoint::DrawHoverFeedback(CQuarnDisplayPipeline& pipeline) {
  const CVantorEditSphereOrCylinderDecalMapData& state = m_State;
  const int hovered = state.m_PickedIndex;
  // Also covers the fixed indices read below, since BuildControlPoints fills the array as a whole.
  if (!state.IsEnabledPoint(hovered)) return;
  const LX_3dPoint* p = state.m_ControlPoints.Array();
  const LX_3dPoint point = p[hovered];
  const LX_3dPoint c = p[6];
  pipeline.PushObjectColor(state.m_Colours.m_SelectedColor);
  pipeline.DrawPoint(point, state.m_Colours.m_SelectedColor.ToCOLORREF());
  pipeline.PopObjectColor();

  const LX_Color& tracking = state.m_Colours.m_TrackingColor;
  pipeline.PushObjectColor(tracking);
  CQuarnViewport& viewport = pipeline.Viewport();
  // The decal's own frame: x towards its centre, y along growing azimuth,
  // the normal along the axis.
  LX_Plane frame;
  frame.CreateFromFrame(c, p[11] - c, p[12] - c);
  const auto circle = [&](const LX_3dVector& normal, double radius) {
    viewport.DrawCircle(LX_Circle(LX_Plane(c, normal), radius));
  };
  const bool guides = m_bShowGuides;
  LX_Arc arc;
  LX_Line line;
  switch (hovered) {
    case 0:
    case 1:
      if (!guides) break;
      state.GetWidthGuide(hovered, arc);
      viewport.DrawArc(arc);
      break;
    case 2:
    case 3:
      if (!guides) break;
      // True means the arc is the guide, as on a sphere; false means the line is, as on a
      // cylinder.
      if (state.GetHeightGuide(arc, line, hovered))
        viewport.DrawArc(arc);
      else
        pipeline.DrawLine(line.from, line.to, tracking.ToCOLORREF());
      break;
    case 4:
      if (!guides) break;
      // One arrow away from the centre and one towards it, the two ways the radius can change.
      DrawScreenArrow(tracking, point, frame.xaxis, pipeline);
      DrawScreenArrow(tracking, point, -frame.xaxis, pipeline);
      break;
    case 5: {
      if (!guides) break;
      // Point 5 stands 1.25 radii from the centre, so both circles run outside the surface: a
      // radius of 4 gives circles of 5.
      const double r = (c - p[5]).Length();
      circle(frame.yaxis, r);  // over the poles
      circle(frame.zaxis, r);  // around the equator
      break;
    }
    case 6: {
      if (!guides) break;
      // An eighth of a turn about the axis puts the x and y arrows between the directions of the
      // rotate handles; the z pair keeps its direction.
      LX_Plane turned = frame;
      LX_Xform rotation;
      rotation.Rotation(LX_PI / 4, frame.zaxis, c);
      turned.Transform(rotation);
      for (const LX_3dVector& axis : {turned.xaxis, turned.yaxis, turned.zaxis}) {
        DrawScreenArrow(tracking, point, axis, pipeline);
        DrawScreenArrow(tracking, point, -axis, pipeline);
      }
      break;
    }
    case 7:
    case 8:
    case 9:
    case 10: {
      if (!guides) break;
      // A corner changes width and height together, so its guide is a surface patch. If the patch
      // cannot be built, a sphere falls back to the height arc, while a cylinder, for which
      // GetHeightGuide returns false, shows no guide.
      LX_RevSurface band;
      if (state.GetCornerGuideSurface(band, hovered))
        viewport.DrawSurface(band, 2);
      else if (state.GetHeightGuide(arc, line, hovered))
        viewport.DrawArc(arc);
      break;
    }
    // The rotate handles always show the circle they turn on.
    case 11:
      // A rotate handle lies on its circle and not on the axis it turns about: 11 stands on x and
      // turns about z, 12 stands on y and turns about x, 13 stands on z and turns about y.
      circle(frame.zaxis, (point - c).Length());
      break;
    case 12:
      circle(frame.xaxis, (point - c).Length());
      break;
    case 13:
      circle(frame.yaxis, (point - c).Length());
      break;
    default:
      break;
  }
  pipeline.PopObjectColor();
}

// The indices are those BuildControlPoints assigns, so a change of order there has to be repeated
// here and in DrawHoverFeedback.
LX_wString ControlPointToolTipText(int index) {
  switch (index) {
    case 0:
    case 1:
      return LocalizeString(L"Adjust width", 1793);
    case 2:
    case 3:
      return LocalizeString(L"Adjust height", 1794);
    case 7:
    case 8:
    case 9:
    case 10:
      return LocalizeString(L"Adjust width and height", 1795);
    case 4:
      return LocalizeString(L"Adjust radius", 1796);
    case 5:
      return LocalizeString(L"Orbit", 1797);
    case 6:
      return LocalizeString(L"Move", 1798);
    case 11:
      return LocalizeString(L"Rotate over Z axis", 1799);
    case 12:
      return LocalizeString(L"Rotate over X axis", 1800);
    case 13:
      return LocalizeString(L"Rotate over Y axis", 1801);
    default:
      return LX_wString();
  }
}
