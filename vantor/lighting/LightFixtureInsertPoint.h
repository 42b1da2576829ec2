// Placing a light fixture block: the insertion point getter (with its
// planar target and "Flip"), the rotation getter and the conduit that shows
// the block where it would go while either waits.
//
// The insertion point lies in the world XY plane, or on a planar target the
// user picks with the "Surface" option: a planar brep face (the point is
// constrained to its surface) or a planar mesh (mouse points snap onto the
// mesh along the view's line of sight). On a target the block is turned so
// that its z axis follows the target's normal; "Flip" turns it upside
// down. A typed rotation angle turns the block about the world z axis
// through the insertion point; a picked point turns it within the
// insertion plane. The last angle is kept for the process and is the
// default of the next rotation prompt.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>
#include <lattix.h>

// Draws a block definition placed by a transform: its box joins the
// frame's scene box (channel 8) and its objects are drawn (channel 2048).
// Without a transform it draws nothing.
class CVtInsertLightFixtureConduit : public CQuarnDisplayConduit {
 public:
  explicit CVtInsertLightFixtureConduit(const CQuarnInstanceDefinition& definition);

  // The transform to draw with (the caller's; null: nothing is drawn).
  void SetTransform(const LX_Xform* xform) { m_pXform = xform; }
  const LX_Xform* Transform() const { return m_pXform; }

  bool ExecuteChannel(CQuarnDisplayPipeline& pipeline, UINT channel, bool& terminate) override;

 private:
  const CQuarnInstanceDefinition& m_Definition;
  const LX_Xform* m_pXform = nullptr;
};

class CGetLightFixtureInsertPoint : public CQuarnGetPoint {
 public:
  explicit CGetLightFixtureInsertPoint(const CQuarnInstanceDefinition& definition);

  // Asks for the insertion point (options "Surface", then "Flip" once a
  // target is set). Answers point when a point was picked (Point() then
  // holds it, snapped onto a target mesh), else the result that ended it.
  result GetInsertPoint();

  // Makes a picked face or mesh the target when it is planar (a message
  // box says so when it is not); false for anything else.
  bool SetTarget(const CQuarnObjRef& ref);
  // Turns the block's z axis to the normal; the insertion plane follows.
  void SetOrientation(const LX_3dVector& normal);
  // Snaps onto the target mesh: the mesh hit nearest to the camera on the
  // view's line through the point (a hit on a vertex is taken at once).
  // No hit keeps the last snapped point.
  void SnapToTarget(const CQuarnViewport& vp, const LX_3dPoint& point);

  void OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point, const POINT* viewPoint) override;
  void DynamicDraw(CQuarnDisplayPipeline& pipeline, const LX_3dPoint& point) override;

  // Translation to the point, after the target's orientation.
  const LX_Xform& Placement() const { return m_Placement; }
  const LX_Xform& Orientation() const { return m_Orientation; }
  const LX_Plane& InsertionPlane() const { return m_Plane; }
  bool HasTarget() const { return m_bTarget; }
  // The target mesh (null without one) and the last point snapped onto it.
  const LX_Mesh* TargetMesh() const { return m_pTargetMesh; }
  const LX_MESH_POINT& LastSnappedPoint() const { return m_Snapped; }
  bool HasSnappedPoint() const { return m_bSnapped; }

 private:
  void SetPlacement(const LX_3dPoint& point);

  CVtInsertLightFixtureConduit m_Conduit;
  LX_Xform m_Placement;
  LX_Xform m_Orientation;
  LX_Plane m_Plane;
  bool m_bTarget = false;
  const LX_Mesh* m_pTargetMesh = nullptr;
  const LX_MeshTopology* m_pTopology = nullptr;
  LX_MESH_POINT m_Snapped{};
  bool m_bSnapped = false;
  LX_SimpleArray<LX_CMX_EVENT> m_Events;
};

class CGetLightFixtureRotation : public CQuarnGetPoint {
 public:
  // insertion places the block; plane is the insertion plane; target
  // whether the block stands on a target (a typed angle turns about the
  // world z axis either way).
  CGetLightFixtureRotation(const CQuarnInstanceDefinition& definition, const LX_Xform& insertion,
                           const LX_Plane& plane, bool target);

  // Asks for the angle: a number (degrees), Enter for the last angle, or a
  // point that sets the direction of the block's x axis. Answers number
  // (Number() in degrees) or point with Rotation() set, else the result
  // that ended it.
  result GetRotation();

  void OnMouseMove(CQuarnViewport& vp, UINT flags, const LX_3dPoint& point, const POINT* viewPoint) override;

  // The turn to apply after the insertion transform.
  const LX_Xform& Rotation() const { return m_Rotation; }
  const LX_3dPoint& BasePointOfRotation() const { return m_Base; }

 private:
  void RotateTowards(const LX_3dPoint& point);

  CVtInsertLightFixtureConduit m_Conduit;
  LX_Xform m_Insertion;
  LX_Plane m_Plane;
  LX_Xform m_Displayed;
  LX_3dPoint m_Base;
  LX_Xform m_Rotation;
};

// The angle of the last rotation, in radians (0 at start), kept for the
// process.
double LightFixtureLastRotationAngle();
void SetLightFixtureLastRotationAngle(double radians);
