#include "objects/RpcPlacement.h"

#include <cmath>


namespace {

constexpr double kQuarterTurn = 1.5707963267948966;
constexpr double kDegreesPerRadian = 57.29577951308232;

LX_Color ColorOf(COLORREF color) { return LX_Color(static_cast<unsigned int>(color)); }

}  // namespace

// ---- The run's record

RpcPlacement::RpcPlacement(CQuarnDoc* doc, const wchar_t* file, COx3Doc* oxDoc) : m_pDoc(doc) {
  m_pRecord = new CVantorRpcUserData();
  m_pRecord->m_FileName = file;
  m_bKeep = GetRpcPreviewMesh(m_Mesh, *m_pRecord, oxDoc);
  if (m_bKeep) {
    LX_Xform turn;
    turn.Rotation(-kQuarterTurn, m_pRecord->m_ZAxis, m_pRecord->m_Location);
    m_Mesh.Transform(turn);
  }
}

RpcPlacement::~RpcPlacement() {
  if (!m_bKeep && m_pObject != nullptr && m_pDoc != nullptr) m_pDoc->DeleteObject(CQuarnObjRef(m_pObject), true);
  // A kept run has handed its record over; anything still here is unused.
  delete m_pRecord;
  m_pRecord = nullptr;
  if (m_pDoc != nullptr) m_pDoc->Redraw();
}

// ---- The conduit

CGetRpcConduit::CGetRpcConduit(const LX_Mesh& mesh)
    : CQuarnDisplayConduit(channel_all), m_Mesh(mesh), m_Box(mesh.BoundingBox()) {}

bool CGetRpcConduit::ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel, bool&) {
  const bool turned = m_pTransform != nullptr && !m_pTransform->IsIdentity();
  if (channel == channel_bounding_box) {
    if (turned) {
      pipeline.PushModelTransform(*m_pTransform);
      pipeline.AddToSceneBoundingBox(m_Mesh.BoundingBox());
      pipeline.PopModelTransform();
    } else if (m_Box.IsValid()) {
      pipeline.AddToSceneBoundingBox(m_Box);
    }
  } else if (channel == channel_draw) {
    if (turned) pipeline.PushModelTransform(*m_pTransform);
    const LX_Color color = ColorOf(pipeline.DisplayAttrs()->m_object_color);
    if (pipeline.SupportsShading()) {
      CQuarnDisplayMaterial material;
      material.m_diffuse = color;
      pipeline.DrawShadedMesh(m_Mesh, &material);
    } else {
      const LX_Color previous = pipeline.SetDrawColor(color);
      pipeline.DrawMeshWires(m_Mesh);
      pipeline.SetDrawColor(previous);
    }
    if (turned) pipeline.PopModelTransform();
  }
  return true;
}

// ---- The insertion point

CGetRpcOrigin::CGetRpcOrigin(LX_Mesh& mesh) : m_Mesh(mesh), m_Conduit(mesh) {}

void CGetRpcOrigin::OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point, const POINT* viewPoint) {
  CQuarnGetPoint::OnMouseMove(vp, flags, point, viewPoint);
  MoveRpcPreview(point);
}

void CGetRpcOrigin::MoveRpcPreview(const LX_3dPoint& point) {
  LX_Xform step;
  step.Translation(point - m_LastPoint);
  m_Mesh.Transform(step);
  m_LastPoint = point;
  m_Conduit.m_Box = m_Mesh.BoundingBox();
}

// ---- The rotation

CGetRpcRotation::CGetRpcRotation(LX_Mesh& mesh, CVantorRpcUserData& record)
    : m_Mesh(mesh), m_Record(record), m_Conduit(mesh) {
  m_Conduit.m_pTransform = &m_Transform;
}

void CGetRpcRotation::OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point, const POINT* viewPoint) {
  CQuarnGetPoint::OnMouseMove(vp, flags, point, viewPoint);
  TurnRpcPreview(point, false);
}

void CGetRpcRotation::TurnRpcPreview(const LX_3dPoint& point, bool commit) {
  // The content turns about its z axis only: the direction is taken across
  // that axis, so that a point above or below the location does not tilt
  // the x axis out of square with the z axis.
  LX_3dVector z = m_Record.m_ZAxis;
  if (!z.Unitize()) return;
  LX_3dVector d = point - m_Record.m_Location;
  d = d - z * (d * z);
  if (!d.Unitize()) return;
  LX_Xform turn;
  if (!RpcTurnAbout(turn, m_Record.m_XAxis, d, z, m_Record.m_Location)) return;
  m_Transform = turn;
  if (!commit) return;
  m_Mesh.Transform(m_Transform);
  m_Record.m_XAxis = d;
  // The mesh holds the turn now; the conduit must not add it again.
  m_Transform.Identity();
  m_Conduit.m_Box = m_Mesh.BoundingBox();
}

// ---- The object to tag

bool CMyGetObject::CustomGeometryFilter(const CQuarnObject* object, const LX_Geometry* geometry) const {
  const unsigned int type = geometry != nullptr ? static_cast<unsigned int>(geometry->ObjectType())
                            : object != nullptr ? static_cast<unsigned int>(object->ObjectType())
                                                : 0u;
  return type != LX::light_object && type != LX::instance_reference;
}

// ---- Turning

bool RpcTurnAbout(LX_Xform& xform, const LX_3dVector& from, const LX_3dVector& to, const LX_3dVector& axis,
                  const LX_3dPoint& centre) {
  xform.Identity();
  LX_3dVector a = axis;
  if (!a.Unitize()) return false;
  LX_3dVector f = from - a * (from * a);
  LX_3dVector t = to - a * (to * a);
  if (!f.Unitize() || !t.Unitize()) return false;
  const double angle = std::atan2(LX_CrossProduct(f, t) * a, f * t);
  xform.Rotation(angle, a, centre);
  return true;
}

bool TurnRpcByAngle(CVantorRpcUserData& record, LX_Mesh& mesh, double degrees, double& lastAngle) {
  const double radians = degrees / kDegreesPerRadian;
  LX_Xform axisTurn;
  axisTurn.Rotation(radians, record.m_ZAxis, LX_3dPoint(0, 0, 0));
  const LX_3dVector newX = axisTurn * record.m_XAxis;
  if (newX == record.m_XAxis) return false;
  lastAngle = degrees;
  // The mesh turns by the angle itself, about the z axis through the
  // location: a half turn then stays upright.
  LX_Xform meshTurn;
  meshTurn.Rotation(radians, record.m_ZAxis, record.m_Location);
  mesh.Transform(meshTurn);
  record.m_XAxis = newX;
  return true;
}

// ---- Finding the file

LX_wString FindRpcFile(const wchar_t* name) {
  const LX_wString file = WithRpcExtension(name);
  // Whatever is at the path is the file meant (a pipe or a device then
  // fails to load, and says so), not another of its name elsewhere.
  return RpcPathIsTaken(file) ? file : SearchRpcFile(file);
}
