/*
 * Implements document objects: a base class pairing attributes with one geometry it holds, typed
 * subclasses for meshes, breps, points, curves, text dots and lights, a reference to a picked
 * object, and an iterator over a document's objects. The subclasses hand their geometry to the
 * base through SetGeometry and read it back by casting Geometry(), so the typed accessors are
 * views of one shared pointer. Visibility, locking and materials combine the object's own
 * attributes with its layer, which needs a document; without one, just the attributes count or a
 * fallback is returned. Duplication builds a fresh object of the same class and fills it through
 * CopyFrom.
 */
#include "quarn/QuarnObject.h"

#include "quarn/QuarnApp.h"
#include "quarn/QuarnDoc.h"
#include "quarn/QuarnEventWatcher.h"
#include "quarn/QuarnInstance.h"

#include <new>

CQuarnObject::~CQuarnObject() = default;

LX::object_type CQuarnObject::ObjectType() const {
  return m_geometry ? m_geometry->ObjectType() : LX::unknown_object_type;
}

// Either the object or its layer can hide it. A layer index that finds no layer hides nothing, and
// an object outside a document is judged by its attributes alone.
bool CQuarnObject::IsVisible() const {
  if (!m_attributes.IsVisible()) return false;
  if (m_doc != nullptr) {
    const CQuarnLayer* layer = m_doc->LayerTable().Layer(m_attributes.m_layer_index);
    if (layer != nullptr && !layer->IsVisible()) return false;
  }
  return true;
}

bool CQuarnObject::IsLocked() const {
  if (m_attributes.Mode() == LX::locked_object) return true;
  if (m_doc != nullptr) {
    const CQuarnLayer* layer = m_doc->LayerTable().Layer(m_attributes.m_layer_index);
    if (layer != nullptr && layer->IsLocked()) return true;
  }
  return false;
}

// Returns whether the object now has the requested state, not whether anything changed: selecting
// a selected object gives true without notifying watchers. Objects that are deleted or outside a
// document are refused, even for deselection.
bool CQuarnObject::Select(bool select) {
  if (m_doc == nullptr || m_deleted) return false;
  if (m_selected == select) return true;
  // Set before the watchers run, so a watcher that queries IsSelected() sees the new state, and
  // one that repeats the same call stops at the equality test above instead of recursing.
  m_selected = select;
  CQuarnDoc& doc = *m_doc;
  QuarnApp().NotifyWatchers([&](CQuarnEventWatcher& w) {
    if (select) w.OnSelectObject(doc, *this); else w.OnDeselectObject(doc, *this);
  });
  return true;
}

bool CQuarnObject::IsSelected(bool) const { return m_selected; }

// Adds lock checks in front of the plain Select. They apply to selecting alone, so an object
// locked while selected can still be deselected. ignoreLayerLocking lifts the layer's lock but not
// the object's own locked mode; the two unnamed flags have no effect.
bool CQuarnObject::Select(bool select, bool, bool, bool ignoreLayerLocking) {
  if (select && m_attributes.Mode() == LX::locked_object) return false;
  if (select && !ignoreLayerLocking && m_doc != nullptr) {
    const CQuarnLayer* layer = m_doc->LayerTable().Layer(m_attributes.m_layer_index);
    if (layer != nullptr && layer->IsLocked()) return false;
  }
  return Select(select);
}

// By default an object has no meshes to offer; mesh and brep objects supply their own versions of
// this pair.
bool CQuarnObject::IsMeshable(LX::mesh_type) const { return false; }

int CQuarnObject::GetMeshes(LX::mesh_type, LX_SimpleArray<const LX_Mesh*>&) const { return 0; }

// Returns a reference in every case, so callers need no null check. The static fallback serves
// objects without a document.
const LX_Material& CQuarnObject::ObjectMaterial() const {
  static const LX_Material fallback;
  if (m_doc == nullptr) return fallback;
  // Stays -1 if the material comes from the layer and the layer isn't found. Any source other than
  // the object itself, including "from parent", takes the layer branch, because the parent is not
  // known here; CQuarnObjRef::ObjectMaterial resolves parents first.
  int index = -1;
  if (m_attributes.MaterialSource() == LX::material_from_object) {
    index = m_attributes.m_material_index;
  } else if (const CQuarnLayer* layer = m_doc->LayerTable().Layer(m_attributes.m_layer_index)) {
    index = layer->RenderMaterialIndex();
  }
  const CQuarnMaterial* material = m_doc->MaterialTable().Material(index);
  // A deleted material can still be found in the table, so it is tested separately and replaced by
  // the document's default.
  if (material == nullptr || material->IsDeleted()) return m_doc->DefaultMaterial();
  return *material;
}

bool CQuarnObject::AttachAttributeUserData(LX_UserData* userdata) {
  if (!m_attributes.AttachUserData(userdata)) return false;
  // The document is marked modified after the attach has succeeded, so a refused attach leaves the
  // flag as it was.
  if (m_doc != nullptr) m_doc->SetModifiedFlag(true);
  return true;
}

LX_UserData* CQuarnObject::GetAttributeUserData(const LX_UUID& userdata_uuid) const {
  return m_attributes.GetUserData(userdata_uuid);
}

bool CQuarnObject::DetachAttributeUserData(LX_UserData* userdata) {
  if (!m_attributes.DetachUserData(userdata)) return false;
  if (m_doc != nullptr) m_doc->SetModifiedFlag(true);
  return true;
}

// Takes ownership of the pointer and releases the geometry held before, so pointers and references
// obtained earlier from Mesh(), Brep(), Light() and the like become invalid.
void CQuarnObject::SetGeometry(LX_Geometry* geometry) { m_geometry.reset(geometry); }

// Copies attributes and a deep copy of the geometry. Document, selection and deleted state are not
// carried over, so the copy keeps those it was constructed with. A source without geometry clears
// the geometry here as well.
void CQuarnObject::CopyFrom(const CQuarnObject& src) {
  m_attributes = src.m_attributes;
  LX_Geometry* g = nullptr;
  if (src.m_geometry) g = dynamic_cast<LX_Geometry*>(src.m_geometry->DuplicateObject());
  m_geometry.reset(g);
}

// ---- CQuarnMeshObject ----

CQuarnMeshObject::CQuarnMeshObject() { SetGeometry(new LX_Mesh()); }

CQuarnMeshObject::CQuarnMeshObject(const LX_Mesh& mesh) { SetGeometry(new LX_Mesh(mesh)); }

CQuarnMeshObject::CQuarnMeshObject(const CQuarnObjectAttributes& attributes) {
  SetGeometry(new LX_Mesh());
  SetAttributes(attributes);
}

// Null if there is no geometry or it is not a mesh, which is why the methods below test the
// result.
const LX_Mesh* CQuarnMeshObject::Mesh() const { return dynamic_cast<const LX_Mesh*>(Geometry()); }
LX_Mesh* CQuarnMeshObject::Mesh() { return dynamic_cast<LX_Mesh*>(Geometry()); }
void CQuarnMeshObject::SetMesh(LX_Mesh* mesh) { SetGeometry(mesh); }

bool CQuarnMeshObject::IsMeshable(LX::mesh_type) const {
  const LX_Mesh* mesh = Mesh();
  return mesh != nullptr && mesh->FaceCount() > 0;
}

// Appends to the array without emptying it and returns the number added, 0 or 1. The appended
// pointer still belongs to this object and lasts until its geometry is replaced.
int CQuarnMeshObject::GetMeshes(LX::mesh_type, LX_SimpleArray<const LX_Mesh*>& meshes) const {
  const LX_Mesh* mesh = Mesh();
  if (mesh == nullptr || mesh->FaceCount() == 0) return 0;
  meshes.Append(mesh);
  return 1;
}

// The empty mesh made by the constructor is replaced in CopyFrom. The caller receives a newly
// allocated object and has to dispose of it or hand it on.
CQuarnObject* CQuarnMeshObject::DuplicateObject() const {
  auto* copy = new CQuarnMeshObject();
  copy->CopyFrom(*this);
  return copy;
}

// ---- CQuarnBrepObject ----

CQuarnBrepObject::CQuarnBrepObject() { SetGeometry(new LX_Brep()); }
CQuarnBrepObject::CQuarnBrepObject(const LX_Brep& brep) { SetGeometry(new LX_Brep(brep)); }
// Adopts the brep passed by pointer, unlike the constructor above, which copies its argument. The
// caller must not delete it afterwards.
CQuarnBrepObject::CQuarnBrepObject(LX_Brep* brep, const CQuarnObjectAttributes& attributes) {
  SetGeometry(brep);
  SetAttributes(attributes);
}

const LX_Brep* CQuarnBrepObject::Brep() const { return dynamic_cast<const LX_Brep*>(Geometry()); }
void CQuarnBrepObject::SetBrep(LX_Brep* brep) { SetGeometry(brep); }

// Decided by actually collecting the meshes of this type, so a brep with none for the requested
// type reports false, though another type may succeed.
bool CQuarnBrepObject::IsMeshable(LX::mesh_type type) const {
  LX_SimpleArray<const LX_Mesh*> meshes;
  return GetMeshes(type, meshes) > 0;
}

int CQuarnBrepObject::GetMeshes(LX::mesh_type type, LX_SimpleArray<const LX_Mesh*>& meshes) const {
  const LX_Brep* brep = Brep();
  return brep != nullptr ? brep->GetMeshes(type, meshes) : 0;
}

CQuarnObject* CQuarnBrepObject::DuplicateObject() const {
  auto* copy = new CQuarnBrepObject();
  copy->CopyFrom(*this);
  // A source without geometry leaves the copy with none after CopyFrom; an empty brep takes its
  // place so the duplicate has geometry.
  if (copy->Geometry() == nullptr) copy->SetGeometry(new LX_Brep());
  return copy;
}

// ---- CQuarnPointObject ----

CQuarnPointObject::CQuarnPointObject() { SetGeometry(new LX_Point()); }
CQuarnPointObject::CQuarnPointObject(const LX_3dPoint& point) { SetGeometry(new LX_Point(point)); }

// The cast is unchecked: the geometry must exist and be an LX_Point, as both constructors arrange.
const LX_Point& CQuarnPointObject::Point() const { return *static_cast<const LX_Point*>(Geometry()); }
void CQuarnPointObject::SetPoint(const LX_3dPoint& point) { static_cast<LX_Point*>(Geometry())->m_point = point; }

CQuarnObject* CQuarnPointObject::DuplicateObject() const {
  auto* copy = new CQuarnPointObject();
  copy->CopyFrom(*this);
  if (copy->Geometry() == nullptr) copy->SetGeometry(new LX_Point(Point()));
  return copy;
}

// ---- CQuarnCurveObject ----

CQuarnCurveObject::CQuarnCurveObject() { SetGeometry(new LX_LineCurve()); }
CQuarnCurveObject::CQuarnCurveObject(const LX_LineCurve& curve) { SetGeometry(new LX_LineCurve(curve)); }

// Accepts any kind of curve by duplicating it polymorphically, so the stored geometry keeps its
// real type. Curve() then yields an empty line for non-lines; CurveGeometry() gives the actual
// curve.
CQuarnCurveObject::CQuarnCurveObject(const LX_Curve& curve) {
  auto* copy = dynamic_cast<LX_Curve*>(curve.DuplicateObject());
  if (copy == nullptr) throw std::bad_alloc();
  SetGeometry(copy);
}

const LX_Curve* CQuarnCurveObject::CurveGeometry() const { return dynamic_cast<const LX_Curve*>(Geometry()); }

const LX_LineCurve& CQuarnCurveObject::Curve() const {
  // Callers that only know lines get an empty line for other curves rather
  // than a polyline read as a line.
  static const LX_LineCurve none;
  const auto* line = dynamic_cast<const LX_LineCurve*>(Geometry());
  return line != nullptr ? *line : none;
}

void CQuarnCurveObject::SetCurve(const LX_LineCurve& curve) {
  // An existing line is overwritten in place, so pointers to it remain valid. Any other curve is
  // released and replaced by a new line.
  if (auto* line = dynamic_cast<LX_LineCurve*>(Geometry())) *line = curve;
  else SetGeometry(new LX_LineCurve(curve));
}

CQuarnObject* CQuarnCurveObject::DuplicateObject() const {
  auto* copy = new CQuarnCurveObject();
  copy->CopyFrom(*this);
  if (copy->Geometry() == nullptr) copy->SetGeometry(new LX_LineCurve(Curve()));
  return copy;
}

// ---- CQuarnTextDotObject ----

CQuarnTextDotObject::CQuarnTextDotObject() { SetGeometry(new LX_TextDot()); }
CQuarnTextDotObject::CQuarnTextDotObject(const LX_TextDot& dot) { SetGeometry(new LX_TextDot(dot)); }

// Falls back to a shared empty dot if the geometry is missing or of another type, so the reference
// can be used without a check.
const LX_TextDot& CQuarnTextDotObject::TextDot() const {
  static const LX_TextDot none;
  const auto* dot = dynamic_cast<const LX_TextDot*>(Geometry());
  return dot != nullptr ? *dot : none;
}

CQuarnObject* CQuarnTextDotObject::DuplicateObject() const {
  auto* copy = new CQuarnTextDotObject();
  copy->CopyFrom(*this);
  if (copy->Geometry() == nullptr) copy->SetGeometry(new LX_TextDot(TextDot()));
  return copy;
}

// ---- CQuarnLight ----

CQuarnLight::CQuarnLight() { SetGeometry(new LX_Light()); }
CQuarnLight::CQuarnLight(const LX_Light& light) { SetGeometry(new LX_Light(light)); }

const LX_Light& CQuarnLight::Light() const { return *static_cast<const LX_Light*>(Geometry()); }
LX_Light& CQuarnLight::Light() { return *static_cast<LX_Light*>(Geometry()); }
// Assigns into the light already held, so references from Light() stay valid and show the new
// values.
void CQuarnLight::SetLight(const LX_Light& light) { Light() = light; }

CQuarnObject* CQuarnLight::DuplicateObject() const {
  auto* copy = new CQuarnLight();
  copy->CopyFrom(*this);
  if (copy->Geometry() == nullptr) copy->SetGeometry(new LX_Light(Light()));
  return copy;
}

// ---- CQuarnObjRef ----

const LX_Mesh* CQuarnObjRef::Mesh() const { return dynamic_cast<const LX_Mesh*>(Geometry()); }
const LX_Light* CQuarnObjRef::Light() const { return dynamic_cast<const LX_Light*>(Geometry()); }
const LX_Brep* CQuarnObjRef::Brep() const { return dynamic_cast<const LX_Brep*>(Geometry()); }

const LX_BrepFace* CQuarnObjRef::Face() const {
  const LX_Brep* brep = Brep();
  return brep != nullptr ? brep->FaceAt(m_face_index) : nullptr;
}

// A referenced brep face takes priority and gives its underlying surface; otherwise the geometry
// itself is returned if it is a surface, or null.
const LX_Surface* CQuarnObjRef::Surface() const {
  if (const LX_BrepFace* face = Face()) return face->SurfaceOf();
  return dynamic_cast<const LX_Surface*>(Geometry());
}

// Leaves point untouched when it returns false.
bool CQuarnObjRef::SelectionPoint(LX_3dPoint& point) const {
  if (!m_has_selection_point) return false;
  point = m_selection_point;
  return true;
}

const LX_Material& CQuarnObjRef::ObjectMaterial() const {
  static const LX_Material fallback;
  if (m_object == nullptr) return fallback;
  const CQuarnObject* source = m_object;
  // Each "from parent" hands the question to the reference that holds the
  // object, innermost first.
  for (auto it = m_instance_path.rbegin(); it != m_instance_path.rend(); ++it) {
    if (source->Attributes().MaterialSource() != LX::material_from_parent) break;
    source = *it;
  }
  return source->ObjectMaterial();
}

const CQuarnInstanceObject* CQuarnObjRef::GetInstanceTransformation(
    LX_Xform& xform, LX_SimpleArray<CQuarnNestedReference>* nested) const {
  xform.Identity();
  if (nested != nullptr) nested->Empty();
  if (m_instance_path.empty()) return nullptr;
  // Multiplies outermost first, so the innermost transform is applied to a point first. For path
  // {A, B, C} the result is A * B * C.
  for (const CQuarnInstanceObject* level : m_instance_path) xform = xform * level->InstanceXform();
  if (nested != nullptr) {
    // Lists the nested references innermost first and stops before index 0, because the outermost
    // one is the return value. For {A, B, C} this appends C, then B, and the function returns A.
    for (size_t i = m_instance_path.size(); i-- > 1;) {
      CQuarnNestedReference r;
      r.m_object = m_instance_path[i];
      r.m_xform = m_instance_path[i]->InstanceXform();
      nested->Append(r);
    }
  }
  return m_instance_path.front();
}

// ---- CQuarnObjectIterator ----

CQuarnObjectIterator::CQuarnObjectIterator(int states, int categories)
    : m_doc(QuarnApp().ActiveDoc()), m_states(states == -1 ? undeleted_objects : states), m_categories(categories) {}

CQuarnObjectIterator::CQuarnObjectIterator(const CQuarnDoc& doc, int states, int categories)
    : m_doc(&doc), m_states(states == -1 ? undeleted_objects : states), m_categories(categories) {}

// Sorts each object into exactly one state and tests that bit against the mask. The order of the
// tests sets the precedence: an object both hidden and locked counts as hidden, so asking for
// locked objects alone won't find it.
bool CQuarnObjectIterator::Accepts(const CQuarnObject* o) const {
  if ((m_categories & active_objects) == 0) return false;   // no reference objects here
  if (!m_lights && o->ObjectType() == LX::light_object) return false;
  int state = normal_objects;
  if (o->IsInstanceDefinitionObject()) {
    // A deleted block's objects are no longer in the document.
    if (o->IsDeleted()) return false;
    state = idef_objects;
  } else if (o->IsDeleted()) {
    state = deleted_objects;
  } else if (!o->Attributes().IsVisible()) {
    state = hidden_objects;
  } else if (o->IsLocked()) {
    state = locked_objects;
  }
  if ((m_states & state) == 0) return false;
  if (m_selected_only && !o->IsSelected()) return false;
  if (m_visible_only && !o->IsVisible()) return false;
  return true;
}

CQuarnObject* CQuarnObjectIterator::First() {
  m_index = -1;
  return Next();
}

// One index runs over two lists joined end to end: the document's objects, then the block
// definition objects if the mask asks for them. With 3 objects and 2 definition objects, index 3
// reads definition entry 0 and index 5 ends the loop. Sizes are read again on each call.
CQuarnObject* CQuarnObjectIterator::Next() {
  if (m_doc == nullptr) return nullptr;
  const int models = m_doc->ObjectArrayCount();
  const int definitions = (m_states & idef_objects) != 0 ? static_cast<int>(m_doc->m_idef_objects.size()) : 0;
  while (++m_index < models + definitions) {
    CQuarnObject* o = m_index < models ? m_doc->ObjectAt(m_index)
                                       : m_doc->m_idef_objects[static_cast<size_t>(m_index - models)].get();
    // Empty slots are skipped here, so Accepts can rely on a non-null object.
    if (o != nullptr && Accepts(o)) return o;
  }
  return nullptr;
}
