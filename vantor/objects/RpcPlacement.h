// Placing RPC content: the working record of one run of the RPC command,
// the display conduit that shows the content's preview mesh while it is
// placed, and the getters of the insertion point, the rotation and the
// object to tag.
//
// Everything here runs on the host's user-interface thread; every object is
// local to one run of the command.
#pragma once

#include <QuarnSdk.h>

#include "objects/VantorRpcUserData.h"

class COx3Doc;

// One run of the command. The record and the object it adds belong to the
// run until the run succeeds (m_bKeep): otherwise the destructor deletes the
// record that was not handed over and removes the object the run added.
class RpcPlacement {
 public:
  // A new record for the file, and its preview mesh from the engine
  // document; m_bKeep tells whether the preview was made. The preview is
  // turned by -90 degrees about the record's z axis: the content's own
  // front faces -y, the record's x axis runs along it.
  RpcPlacement(CQuarnDoc* doc, const wchar_t* file, COx3Doc* oxDoc);
  ~RpcPlacement();
  RpcPlacement(const RpcPlacement&) = delete;
  RpcPlacement& operator=(const RpcPlacement&) = delete;

  CQuarnDoc* m_pDoc = nullptr;
  CVantorRpcUserData* m_pRecord = nullptr;  // owned; null once handed over
  const CQuarnObject* m_pObject = nullptr;  // the object the run added
  LX_Mesh m_Mesh;
  bool m_bKeep = false;
};

// Draws a preview mesh while it is placed: in the object colour, shaded
// when the view is, else as wires; moved by the transform when one is set.
class CGetRpcConduit : public CQuarnDisplayConduit {
 public:
  explicit CGetRpcConduit(const LX_Mesh& mesh);
  bool ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel, bool& terminate) override;

  const LX_Mesh& m_Mesh;
  LX_BoundingBox m_Box;
  const LX_Xform* m_pTransform = nullptr;
};

// The insertion point: the preview follows the pointer.
class CGetRpcOrigin : public CQuarnGetPoint {
 public:
  explicit CGetRpcOrigin(LX_Mesh& mesh);
  void OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point, const POINT* viewPoint) override;
  // Moves the preview by the step from the last point to the point.
  void MoveRpcPreview(const LX_3dPoint& point);

  LX_Mesh& m_Mesh;
  CGetRpcConduit m_Conduit;
  LX_3dPoint m_LastPoint = LX_3dPoint(0, 0, 0);
};

// The rotation: the preview turns about the record's location to face the
// pointer; the record's x axis changes only when a point is committed.
class CGetRpcRotation : public CQuarnGetPoint {
 public:
  CGetRpcRotation(LX_Mesh& mesh, CVantorRpcUserData& record);
  void OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point, const POINT* viewPoint) override;
  // Turns the preview's x axis towards the point (a point on the location
  // changes nothing). With commit the mesh and the record take the turn.
  void TurnRpcPreview(const LX_3dPoint& point, bool commit);

  LX_Mesh& m_Mesh;
  CVantorRpcUserData& m_Record;
  LX_Xform m_Transform;
  CGetRpcConduit m_Conduit;
};

// Picks the object to tag with the content: lights and block references
// cannot carry it.
class CMyGetObject : public CQuarnGetObject {
 public:
  bool CustomGeometryFilter(const CQuarnObject* object, const LX_Geometry* geometry) const override;
};

// The rotation that turns `from` into `to` about the axis through the
// centre, both taken in the plane across the axis (so that a half turn
// stays about the axis). False, with the identity, when either has no
// direction across the axis.
bool RpcTurnAbout(LX_Xform& xform, const LX_3dVector& from, const LX_3dVector& to, const LX_3dVector& axis,
                  const LX_3dPoint& centre);

// A typed rotation (or Enter, with the last angle): turns the record's x
// axis by the angle in degrees about its z axis and the mesh with it. The
// last angle takes the new one only when the axis changed, so an angle that
// leaves it as it was keeps the previous default. Answers whether it turned.
bool TurnRpcByAngle(CVantorRpcUserData& record, LX_Mesh& mesh, double degrees, double& lastAngle);

// The file of a scripted name: the name with ".rpc" when something is there,
// else found on the engine toolkit's search path, else on the host's. Empty
// when it is nowhere.
LX_wString FindRpcFile(const wchar_t* name);
