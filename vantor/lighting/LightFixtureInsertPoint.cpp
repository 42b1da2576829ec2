/*
 * Runs the two interactive prompts that place a fixture block, while a display conduit previews
 * it. GetInsertPoint resets its state, then repeats GetPoint until something other than an option
 * ends it; a target or a flip changes the orientation, and mouse moves rebuild the placement.
 * GetRotation starts from a finished placement and yields a further turn, to be multiplied on its
 * left. Each conduit holds a pointer to its getter's own transform, so changing that transform is
 * enough to change what is drawn.
 */
#include "LightFixtureInsertPoint.h"

#include <cmath>
#include <limits>
#include <vector>

#include "core/VantorLocalize.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kPlanarTolerance = 1.0e-12;

// In radians. A typed angle or the setter changes it; a picked direction leaves it alone.
double LastRotationAngle = 0.0;

const LX_3dVector kWorldZ(0.0, 0.0, 1.0);

// Compares the English name, so the test holds whatever localized name the prompt shows.
bool IsOption(const CQuarnCommandOption* option, const wchar_t* english) {
  return option != nullptr && option->EnglishOptionName() != nullptr &&
         LX_wString(option->EnglishOptionName()).EqualNoCase(english);
}

void ShowTargetMessage(const wchar_t* text, const wchar_t* caption) {
  QuarnMessageBox(QuarnApp().MainWnd(), text, caption, MB_OK | MB_ICONINFORMATION);
}

}  // namespace

double LightFixtureLastRotationAngle() { return LastRotationAngle; }
void SetLightFixtureLastRotationAngle(double radians) { LastRotationAngle = radians; }

// ---- CVtInsertLightFixtureConduit

CVtInsertLightFixtureConduit::CVtInsertLightFixtureConduit(const CQuarnInstanceDefinition& definition)
    : CQuarnDisplayConduit(channel_bounding_box | channel_draw), m_Definition(definition) {}

bool CVtInsertLightFixtureConduit::ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel, bool&) {
  if (m_pXform == nullptr) return true;
  if (channel == channel_bounding_box) {
    // The definition's box is in block coordinates; the pushed transform puts it where the block
    // is drawn, and the pop must follow so later drawing is not moved.
    pipeline.PushModelTransform(*m_pXform);
    pipeline.AddToSceneBoundingBox(m_Definition.BoundingBox());
    pipeline.PopModelTransform();
  } else if (channel == channel_draw) {
    pipeline.DrawInstanceDefinition(m_Definition, m_pXform);
  }
  return true;
}

// ---- CGetLightFixtureInsertPoint

CGetLightFixtureInsertPoint::CGetLightFixtureInsertPoint(const CQuarnInstanceDefinition& definition)
    : m_Conduit(definition) {}

void CGetLightFixtureInsertPoint::SetPlacement(const LX_3dPoint& point) {
  LX_Xform move;
  move.Translation(point - LX_3dPoint(0.0, 0.0, 0.0));
  // The orientation acts first, about the world origin, and the translation second. With a normal
  // of (1,0,0) and the point (5,2,0), the block's (0,0,1) goes to (1,0,0) and then to (6,2,0). The
  // other order would swing the insertion point away.
  m_Placement = m_bTarget ? move * m_Orientation : move;
}

CQuarnGet::result CGetLightFixtureInsertPoint::GetInsertPoint() {
  SetCommandPrompt(LocalizeString(L"Light fixture insertion point", 1300));
  ClearCommandOptions();
  AddCommandOption(LocalizeCommandOptionName(L"Surface", 1301));
  m_Placement.Identity();
  m_Orientation.Identity();
  m_bTarget = false;
  m_Plane = LX_Plane::World_xy;
  m_pTargetMesh = nullptr;
  m_pTopology = nullptr;
  m_bSnapped = false;
  m_Conduit.SetTransform(&m_Placement);

  result got = no_result;
  for (;;) {
    m_Conduit.Enable();
    got = GetPoint();
    if (got != option) break;
    // The preview is off while an option is handled, and the top of the loop turns it on again.
    m_Conduit.Disable();
    const CQuarnCommandOption* chosen = Option();
    if (IsOption(chosen, L"Surface")) {
      if (CQuarnView* view = View(); view != nullptr && view->Document() != nullptr) view->Document()->Redraw();
      CQuarnGetObject getObject;
      getObject.SetCommandPrompt(LocalizeString(L"Select surface to insert light fixture on", 1302));
      getObject.SetGeometryFilter(LX::surface_object | LX::mesh_object);
      getObject.EnableSubObjectSelect(true);
      getObject.EnablePreSelect(false);
      const result picked = getObject.GetObjects(1, 1);
      // Giving up the surface selection ends the whole prompt, not just the option.
      if (picked != CQuarnGet::object) {
        m_Conduit.Disable();
        return picked;
      }
      // A refused target leaves "Surface" on offer for another try; an accepted one replaces it
      // with "Flip".
      if (SetTarget(getObject.Object(0))) {
        ClearCommandOptions();
        AddCommandOption(LocalizeCommandOptionName(L"Flip", 1303));
      }
    } else if (IsOption(chosen, L"Flip")) {
      LX_Xform turn;
      // A half turn about the plane's x axis keeps x and reverses y and the normal, so (0,0,1)
      // becomes (0,0,-1). The orientation is then rebuilt from the new normal.
      turn.Rotation(LX_PI, m_Plane.xaxis, m_Plane.origin);
      m_Plane.Transform(turn);
      m_Orientation.Rotation(kWorldZ, m_Plane.Normal(), LX_3dPoint(0.0, 0.0, 0.0));
    }
  }

  if (got == point) {
    LX_3dPoint at = Point();
    if (m_pTargetMesh != nullptr) {
      // A typed point has not been snapped yet; a picked one snaps to the
      // same place again.
      if (CQuarnView* view = View()) SnapToTarget(view->ActiveViewport(), at);
      // Without any snap so far, the raw point stands.
      if (m_bSnapped) at = m_Snapped.m_P;
      // Written back so that Point() gives the caller the snapped position.
      m_point = at;
    }
    // Also needed without a mesh: a typed point may arrive with no mouse move to set the
    // placement.
    SetPlacement(at);
  }
  m_Conduit.Disable();
  return got;
}

bool CGetLightFixtureInsertPoint::SetTarget(const CQuarnObjRef& ref) {
  if (const LX_BrepFace* face = ref.Face()) {
    const LX_Surface* surface = face->SurfaceOf();
    LX_Plane plane;
    if (surface == nullptr) return false;
    if (!surface->IsPlanar(&plane, kPlanarTolerance)) {
      ShowTargetMessage(LocalizeString(L"Selected surface is not planar", 1304),
                        LocalizeString(L"Vantor Light Fixture", 1305));
      return false;
    }
    // The normal where the face was picked, or else where the face meets
    // its plane's origin: a wall picked by name stands as upright as one
    // picked by a point.
    LX_3dPoint picked;
    if (!ref.SelectionPoint(picked)) picked = plane.Origin();
    LX_3dVector normal = kWorldZ;
    double s = 0.0, t = 0.0;
    // World z stays the normal if no closest point is found.
    if (surface->GetClosestPoint(picked, &s, &t)) {
      normal = surface->NormalAt(s, t);
      // A reversed face points against its surface, so the surface normal is negated to get the
      // face's side.
      if (face->m_bRev) normal = -normal;
    }
    SetOrientation(normal);
    return Constrain(*surface);
  }
  if (const LX_Mesh* mesh = ref.Mesh()) {
    std::vector<LX_3dPoint> points;
    points.reserve(static_cast<size_t>(mesh->VertexCount()));
    for (const LX_3fPoint& v : mesh->m_V) points.emplace_back(v.x, v.y, v.z);
    LX_3dVector normal = kWorldZ;
    if (!QuarnArePointsCoplanar(static_cast<int>(points.size()), points.data(), kPlanarTolerance, &normal)) {
      ShowTargetMessage(LocalizeString(L"Selected mesh is not planar", 1306),
                        LocalizeString(L"Vantor Light Fixture", 1307));
      return false;
    }
    // The mesh becomes the target only after the planarity test, so a refused mesh changes no
    // state.
    m_pTargetMesh = mesh;
    m_pTopology = &mesh->Topology();
    m_bSnapped = false;
    SetOrientation(normal);
    return true;
  }
  return false;
}

void CGetLightFixtureInsertPoint::SetOrientation(const LX_3dVector& normal) {
  m_bTarget = true;
  m_Orientation.Rotation(kWorldZ, normal, LX_3dPoint(0.0, 0.0, 0.0));
  // The plane is rebuilt from world XY each time, so successive orientations do not add up. A
  // normal of (1,0,0) gives x axis (0,0,-1) and leaves y at (0,1,0).
  m_Plane = LX_Plane::World_xy;
  m_Plane.Transform(m_Orientation);
}

void CGetLightFixtureInsertPoint::SnapToTarget(const CQuarnViewport& vp, const LX_3dPoint& point) {
  if (m_pTargetMesh == nullptr) return;
  const LX_Viewport& camera = vp.VP();
  double nearDistance = 0.0, farDistance = 0.0;
  if (!camera.GetFrustum(nullptr, nullptr, nullptr, nullptr, &nearDistance, &farDistance)) return;
  LX_3dVector forward = camera.CameraDirection();
  if (!forward.Unitize()) return;
  const LX_3dPoint eye = camera.CameraLocation();

  // The line of sight through the point, from the near plane to the far one.
  LX_Line line;
  if (camera.IsParallelProjection()) {
    // Depth is measured along the view direction. With near 1, far 100 and a point at depth 40,
    // the line runs from 39 behind the point to 60 ahead of it.
    const double depth = (point - eye) * forward;
    line.from = point + (nearDistance - depth) * forward;
    line.to = point + (farDistance - depth) * forward;
  } else {
    LX_3dVector ray = point - eye;
    if (!ray.Unitize()) return;
    // The cosine between ray and view direction. Near and far are depths, so a slanted ray needs
    // more length to reach them: at 0.5, a near depth of 2 lies 4 along the ray. Zero or less
    // means the point is not in front of the camera.
    const double along = ray * forward;
    if (along <= 0.0) return;
    line.from = eye + (nearDistance / along) * ray;
    line.to = eye + (farDistance / along) * ray;
  }

  m_Events.Empty();
  const LX_MeshTreeNode* tree = m_pTargetMesh->MeshTree();
  if (tree == nullptr) return;
  tree->IntersectLine(line, m_Events, 2.220446049250313e-14, 1.490116119385e-8);

  const LX_MESH_POINT* nearest = nullptr;
  double nearestDistance = std::numeric_limits<double>::infinity();
  for (const LX_CMX_EVENT& event : m_Events) {
    // An overlap has two end points to test, any other event just the first.
    const int hits = event.m_type == LX_CMX_EVENT::cmx_overlap ? 2 : 1;
    for (int k = 0; k < hits; ++k) {
      const LX_MESH_POINT& hit = event.m_M[k];
      if (hit.m_ci.m_type == LX_COMPONENT_INDEX::meshtop_vertex) {
        nearest = &hit;
        // A negative distance marks a vertex hit: this break leaves only the inner loop, and the
        // check after it ends the outer one. Face hits at 12 and 9 give 9, but a vertex at 20
        // still wins.
        nearestDistance = -1.0;
        break;
      }
      const double distance = hit.m_P.DistanceTo(eye);
      if (distance < nearestDistance) {
        nearest = &hit;
        nearestDistance = distance;
      }
    }
    if (nearestDistance < 0.0) break;
  }
  if (nearest != nullptr) {
    // Copied, because the event array is emptied at the next snap.
    m_Snapped = *nearest;
    m_bSnapped = true;
  }
}

void CGetLightFixtureInsertPoint::OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point,
                                              const POINT* viewPoint) {
  if (m_pTargetMesh != nullptr) {
    // Snapping comes first, so the placement below uses this move's hit, or the raw point before
    // any hit.
    SnapToTarget(vp, point);
    if (m_pTargetMesh->MeshTree() != nullptr) CQuarnGetPoint::OnMouseMove(vp, flags, point, viewPoint);
    SetPlacement(m_bSnapped ? m_Snapped.m_P : point);
    return;
  }
  CQuarnGetPoint::OnMouseMove(vp, flags, point, viewPoint);
  SetPlacement(point);
}

void CGetLightFixtureInsertPoint::DynamicDraw(CQuarnDisplayPipeline& pipeline, const LX_3dPoint& point) {
  if (m_pTargetMesh == nullptr) {
    CQuarnGetPoint::DynamicDraw(pipeline, point);
    return;
  }
  if (!m_bSnapped) return;
  const int kind = m_Snapped.m_ci.m_type;
  if (kind != LX_COMPONENT_INDEX::meshtop_vertex && kind != LX_COMPONENT_INDEX::meshtop_edge &&
      kind != LX_COMPONENT_INDEX::mesh_face)
    return;
  // The marker takes the current layer's color, or the pipeline's own when there is no document or
  // layer.
  LX_Color color = pipeline.DrawColor();
  if (const CQuarnDoc* doc = pipeline.Document()) {
    const CQuarnLayerTable& layers = doc->LayerTable();
    if (const CQuarnLayer* layer = layers.Layer(layers.CurrentLayerIndex())) color = layer->Color();
  }
  const LX_Color previous = pipeline.SetDrawColor(color);
  pipeline.DrawPoint(m_Snapped.m_P, color.ToCOLORREF());
  pipeline.SetDrawColor(previous);
}

// ---- CGetLightFixtureRotation

CGetLightFixtureRotation::CGetLightFixtureRotation(const CQuarnInstanceDefinition& definition,
                                                   const LX_Xform& insertion, const LX_Plane& plane, bool)
    : m_Conduit(definition), m_Insertion(insertion), m_Plane(plane), m_Displayed(insertion) {}

void CGetLightFixtureRotation::RotateTowards(const LX_3dPoint& point) {
  // If no turn can be made towards the point, the block is shown as it was inserted.
  if (!m_Rotation.Rotation(m_Plane.xaxis, point - m_Base, m_Base)) m_Rotation.Identity();
  m_Displayed = m_Rotation * m_Insertion;
}

CQuarnGet::result CGetLightFixtureRotation::GetRotation() {
  m_Rotation.Identity();
  // The image of the block's origin is the insertion point, the center of every turn here.
  m_Base = m_Insertion * LX_3dPoint(0.0, 0.0, 0.0);
  m_Displayed = m_Insertion;
  m_Conduit.SetTransform(&m_Displayed);
  SetBasePoint(m_Base);
  DrawLineFromPoint(m_Base);
  // Keeps the picked direction in a plane through the insertion point, parallel to the insertion
  // plane.
  Constrain(LX_Plane(m_Base, m_Plane.xaxis, m_Plane.yaxis));

  SetCommandPrompt(LocalizeString(L"Rotate light fixture", 1308));
  AcceptNumber(true);
  AcceptNothing(true);
  const double lastDegrees = LastRotationAngle * kDegreesPerRadian;
  LX_wString shown;
  shown.Format(L"%g", lastDegrees);
  SetCommandPromptDefault(shown);

  m_Conduit.Enable();
  result got = GetPoint();
  switch (got) {
    // Typed degrees are stored as radians: 90 becomes about 1.5708.
    case number: LastRotationAngle = Number() / kDegreesPerRadian; break;
    case nothing:
      // Enter is reported as if the shown default had been typed, so callers handle one numeric
      // result.
      m_number = lastDegrees;
      m_result = got = number;
      break;
    case point:
      // The direction picked; the mouse moves set it already, a typed
      // point sets it here.
      RotateTowards(Point());
      m_Conduit.Disable();
      return got;
    default: m_Conduit.Disable(); return got;
  }
  // Reached by a typed number and by Enter; both use the stored angle.
  m_Rotation.Rotation(LastRotationAngle, kWorldZ, m_Base);
  m_Displayed = m_Rotation * m_Insertion;
  m_Conduit.Disable();
  return got;
}

void CGetLightFixtureRotation::OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point,
                                           const POINT* viewPoint) {
  CQuarnGetPoint::OnMouseMove(vp, flags, point, viewPoint);
  RotateTowards(point);
}
