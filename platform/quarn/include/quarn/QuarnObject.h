// Objects of a document: geometry with attributes.
//
// A CQuarnObject owns its geometry (an LX_Geometry: a mesh, a light ...)
// and its attributes. User data travels on either: records attached to the
// attributes (AttachAttributeUserData) and records attached to the
// geometry are both saved with the model. Documents own the objects added
// to them; an object deleted from a document stays in it (so that it can
// be undeleted) until the document is emptied.
#pragma once

#include <lattix.h>

#include <memory>
#include <vector>

class CQuarnDoc;
class CQuarnInstanceObject;

class CQuarnObjectAttributes : public LX_ModelObjectAttributes {
 public:
  CQuarnObjectAttributes() = default;
  CQuarnObjectAttributes(const LX_ModelObjectAttributes& src) : LX_ModelObjectAttributes(src) {}
};

class CQuarnObject {
 public:
  virtual ~CQuarnObject();
  CQuarnObject(const CQuarnObject&) = delete;
  CQuarnObject& operator=(const CQuarnObject&) = delete;

  const LX_Geometry* Geometry() const { return m_geometry.get(); }
  LX_Geometry* Geometry() { return m_geometry.get(); }
  LX::object_type ObjectType() const;
  const CQuarnObjectAttributes& Attributes() const { return m_attributes; }
  const LX_UUID& ModelObjectId() const { return m_attributes.m_uuid; }
  const LX_wString& Name() const { return m_attributes.m_name; }
  unsigned int RuntimeSerialNumber() const { return m_serial_number; }
  // The document the object was added to; null before.
  CQuarnDoc* Document() const { return m_doc; }

  bool IsDeleted() const { return m_deleted; }
  // Added to its document as a reference object (CQuarnDoc::AddObject):
  // the model's user treats it as read-only.
  bool IsReference() const { return m_reference; }
  // One of a block definition's objects (see QuarnInstance.h), not a model
  // object.
  bool IsInstanceDefinitionObject() const { return m_idef_object; }
  // Visible: not hidden and on a visible layer.
  bool IsVisible() const;
  bool IsLocked() const;
  // Whether the object is selected. Objects here have no sub-objects, so
  // checkSubObjects changes nothing.
  bool IsSelected(bool checkSubObjects = false) const;
  // Selects or deselects; the document's watchers hear of it. False for a
  // deleted object or one outside a document.
  bool Select(bool select = true);
  // The same, as the host's full form: syncHighlight and persistent are
  // the host's display choices (every selection here is persistent and
  // highlighted); a locked object is never selected, one on a locked layer
  // only with ignoreLayerLocking (deselecting always works).
  bool Select(bool select, bool syncHighlight, bool persistent, bool ignoreLayerLocking);

  // Whether the host can make meshes of this type for the object, and the
  // meshes themselves (appended; answers how many).
  virtual bool IsMeshable(LX::mesh_type type) const;
  virtual int GetMeshes(LX::mesh_type type, LX_SimpleArray<const LX_Mesh*>& meshes) const;

  // The render material: from the layer or the object as the attributes
  // say; the document's default material (index -1) when there is none.
  // "From parent" outside a block takes the layer's.
  const LX_Material& ObjectMaterial() const;

  // User data on the attributes. Attaching hands ownership to the object.
  bool AttachAttributeUserData(LX_UserData* userdata);
  LX_UserData* GetAttributeUserData(const LX_UUID& userdata_uuid) const;
  bool DetachAttributeUserData(LX_UserData* userdata);
  // Moves the attributes' user data by xform (the geometry's moves with
  // the geometry's own Transform).
  void TransformAttributeUserData(const LX_Xform& xform) { m_attributes.TransformUserData(xform); }

  // A copy of the object outside any document (attributes with their
  // copyable user data, geometry duplicated).
  virtual CQuarnObject* DuplicateObject() const = 0;

 protected:
  CQuarnObject() = default;
  // Takes ownership; the old geometry is deleted.
  void SetGeometry(LX_Geometry* geometry);
  void CopyFrom(const CQuarnObject& src);
  void SetAttributes(const CQuarnObjectAttributes& attributes) { m_attributes = attributes; }

 private:
  friend class CQuarnDoc;
  friend class CQuarnLightTable;
  friend class CQuarnModelFile;
  friend class CQuarnInstanceDefinitionTable;

  CQuarnObjectAttributes m_attributes;
  std::unique_ptr<LX_Geometry> m_geometry;
  CQuarnDoc* m_doc = nullptr;
  unsigned int m_serial_number = 0;
  bool m_deleted = false;
  bool m_selected = false;
  bool m_idef_object = false;
  bool m_reference = false;
};

class CQuarnMeshObject : public CQuarnObject {
 public:
  CQuarnMeshObject();
  explicit CQuarnMeshObject(const LX_Mesh& mesh);
  explicit CQuarnMeshObject(const CQuarnObjectAttributes& attributes);

  const LX_Mesh* Mesh() const;
  LX_Mesh* Mesh();
  // Takes ownership of a mesh allocated with new.
  void SetMesh(LX_Mesh* mesh);

  bool IsMeshable(LX::mesh_type type) const override;
  int GetMeshes(LX::mesh_type type, LX_SimpleArray<const LX_Mesh*>& meshes) const override;
  CQuarnObject* DuplicateObject() const override;
};

class CQuarnLight : public CQuarnObject {
 public:
  CQuarnLight();
  explicit CQuarnLight(const LX_Light& light);

  const LX_Light& Light() const;
  LX_Light& Light();
  void SetLight(const LX_Light& light);

  CQuarnObject* DuplicateObject() const override;
};

// A brep object: faces of surfaces. Views draw and renderers take its
// faces' meshes.
class CQuarnBrepObject : public CQuarnObject {
 public:
  CQuarnBrepObject();
  explicit CQuarnBrepObject(const LX_Brep& brep);
  // Takes ownership of a brep allocated with new.
  CQuarnBrepObject(LX_Brep* brep, const CQuarnObjectAttributes& attributes);

  const LX_Brep* Brep() const;
  // Takes ownership of a brep allocated with new.
  void SetBrep(LX_Brep* brep);

  bool IsMeshable(LX::mesh_type type) const override;
  int GetMeshes(LX::mesh_type type, LX_SimpleArray<const LX_Mesh*>& meshes) const override;
  CQuarnObject* DuplicateObject() const override;
};

// A point object: one point in space, drawn as a small square.
class CQuarnPointObject : public CQuarnObject {
 public:
  CQuarnPointObject();
  explicit CQuarnPointObject(const LX_3dPoint& point);

  const LX_Point& Point() const;
  void SetPoint(const LX_3dPoint& point);

  CQuarnObject* DuplicateObject() const override;
};

// A curve object; its geometry is a line curve, or any other curve (a
// polyline, a polycurve, an arc) given at construction.
class CQuarnCurveObject : public CQuarnObject {
 public:
  CQuarnCurveObject();
  explicit CQuarnCurveObject(const LX_LineCurve& curve);
  explicit CQuarnCurveObject(const LX_Curve& curve);
  // The curve, whatever its kind.
  const LX_Curve* CurveGeometry() const;

  const LX_LineCurve& Curve() const;
  void SetCurve(const LX_LineCurve& curve);

  CQuarnObject* DuplicateObject() const override;
};

// A text dot object: a text shown at a point.
class CQuarnTextDotObject : public CQuarnObject {
 public:
  CQuarnTextDotObject();
  explicit CQuarnTextDotObject(const LX_TextDot& dot);

  const LX_TextDot& TextDot() const;

  CQuarnObject* DuplicateObject() const override;
};

// One nested level of an instance path: a reference inside a block
// definition and its transform (from the referenced definition's space into
// the space of the definition that holds the reference).
struct CQuarnNestedReference {
  const CQuarnInstanceObject* m_object = nullptr;
  LX_Xform m_xform;
};

// A reference to an object of a document.
//
// An object handed over from inside blocks (the render framework does so)
// also knows its instance path: the top-level reference in the model, then
// each nested reference down to the definition that holds the object.
//
// An object getter with sub-object selection (QuarnGet.h) hands over the
// face of a brep that was picked, and the point it was picked at when the
// pick gave one.
class CQuarnObjRef {
 public:
  CQuarnObjRef() = default;
  explicit CQuarnObjRef(const CQuarnObject* object) : m_object(object) {}
  // A picked object: faceIndex is the brep face picked (-1: the whole
  // object); selectionPoint, when given, where it was picked.
  CQuarnObjRef(const CQuarnObject* object, int faceIndex, const LX_3dPoint* selectionPoint)
      : m_object(object), m_face_index(faceIndex) {
    if (selectionPoint != nullptr) {
      m_selection_point = *selectionPoint;
      m_has_selection_point = true;
    }
  }
  // path: outermost first (the model's reference), innermost last.
  CQuarnObjRef(const CQuarnObject* object, std::vector<const CQuarnInstanceObject*> path)
      : m_object(object), m_instance_path(std::move(path)) {}

  const CQuarnObject* Object() const { return m_object; }
  const LX_Geometry* Geometry() const { return m_object ? m_object->Geometry() : nullptr; }
  LX_UUID ObjectUuid() const { return m_object ? m_object->ModelObjectId() : LX_nil_uuid; }
  // A mesh object's mesh, or null.
  const LX_Mesh* Mesh() const;
  const LX_Light* Light() const;
  // A brep object's brep, or null.
  const LX_Brep* Brep() const;
  // The face picked as a sub-object, or null.
  const LX_BrepFace* Face() const;
  // The picked face's surface, or a surface object's surface; null otherwise.
  const LX_Surface* Surface() const;
  // The point the object was picked at, when known.
  bool SelectionPoint(LX_3dPoint& point) const;
  // The object's render material; "from parent" takes the material of the
  // reference that holds it, up the instance path (the model's reference
  // takes its layer's when it too says "from parent").
  const LX_Material& ObjectMaterial() const;

  // The instance path, outermost first; empty outside blocks.
  const std::vector<const CQuarnInstanceObject*>& InstancePath() const { return m_instance_path; }

  // For an object inside blocks: answers the top-level reference (the one
  // in the model), sets xform to the transform from the object's
  // definition space into the world (the product of every level's
  // transform, outermost on the left) and fills nested, when given, with
  // the nested references INNERMOST FIRST: nested[0] is the reference
  // whose definition holds the object, the last one sits directly in the
  // top-level reference's definition.
  //
  // That order lets a caller place a record found on level k in the world
  // as xform * nested[0].m_xform^-1 * ... * nested[k].m_xform^-1: each
  // inverse peels off one level from the inside, so the product maps the
  // space the k-th reference lives in (where its records are) to the world.
  //
  // Outside blocks: null, xform the identity, nested emptied.
  const CQuarnInstanceObject* GetInstanceTransformation(LX_Xform& xform,
                                                       LX_SimpleArray<CQuarnNestedReference>* nested = nullptr) const;

 private:
  const CQuarnObject* m_object = nullptr;
  std::vector<const CQuarnInstanceObject*> m_instance_path;
  int m_face_index = -1;
  LX_3dPoint m_selection_point;
  bool m_has_selection_point = false;
};

// Walks the objects of a document in the order they were added.
//
// States (a mask): 1 normal, 2 locked, 4 hidden, 8 the objects of block
// definitions (after the model's objects, those of deleted definitions
// left out), 16 deleted; -1 stands for every model object that is not
// deleted (1 | 2 | 4). Categories (a mask): 1 active objects of the model,
// 2 reference objects. Lights are skipped unless IncludeLights is on; grips
// do not exist here.
class CQuarnObjectIterator {
 public:
  enum object_state { normal_objects = 1, locked_objects = 2, hidden_objects = 4, idef_objects = 8,
                      deleted_objects = 16, undeleted_objects = 7 };
  enum object_category { active_objects = 1, reference_objects = 2, active_and_reference_objects = 3 };

  // Over the active document (none: nothing).
  explicit CQuarnObjectIterator(int states = undeleted_objects, int categories = active_objects);
  CQuarnObjectIterator(const CQuarnDoc& doc, int states = undeleted_objects, int categories = active_objects);

  void IncludeLights(bool include = true) { m_lights = include; }
  void IncludeGrips(bool include = true) {}
  void EnableSelectedFilter(bool enable = true) { m_selected_only = enable; }
  void EnableVisibleFilter(bool enable = true) { m_visible_only = enable; }

  CQuarnObject* First();
  CQuarnObject* Next();

 private:
  bool Accepts(const CQuarnObject* object) const;

  const CQuarnDoc* m_doc = nullptr;
  int m_states = undeleted_objects;
  int m_categories = active_objects;
  bool m_lights = false;
  bool m_selected_only = false;
  bool m_visible_only = false;
  int m_index = -1;
};
