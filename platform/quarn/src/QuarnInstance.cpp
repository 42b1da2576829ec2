/*
 * Keeps a document's block definitions and the instances that place them. The table adds, changes
 * and deletes definitions, while CQuarnDoc copies the chosen objects into a definition, refuses
 * nesting that would form a cycle, and holds the copies. An instance stores a definition id and a
 * transformation, and looks the definition up through its document when asked. Changes to a
 * definition go through InstancesChanged, which raises a stamp and refreshes the boxes; a new
 * stamp makes instances rebuild their cached meshes at the next request. Watchers are told last,
 * once that work is done.
 */
#include "quarn/QuarnInstance.h"

#include "quarn/QuarnApp.h"
#include "quarn/QuarnDoc.h"
#include "quarn/QuarnEventWatcher.h"

namespace {

// Blocks nest; cycles are refused when they would be made, and a damaged
// file cannot bring one in, but every walk down the nesting still stops at
// this depth rather than trusting that.
constexpr int kMaxNesting = 64;

const CQuarnInstanceObject* AsInstance(const CQuarnObject* object) {
  return dynamic_cast<const CQuarnInstanceObject*>(object);
}

// old holds the record as it was before a modification and is null for the other events sent here.
// It points at a local of the caller, so a watcher that needs it later has to copy it.
void NotifyTable(CQuarnEventWatcher::table_event event, const CQuarnInstanceDefinitionTable& table, int index,
                 const LX_InstanceDefinition* old) {
  QuarnApp().NotifyWatchers(
      [&](CQuarnEventWatcher& w) { w.InstanceDefinitionTableEvent(event, table, index, old); });
}

// Depth-first search for id through the nested blocks. If A holds B and B holds C, asking whether
// A uses C goes into B and returns true, which is why an instance of A cannot be put into C. The
// id is compared before the lookup, so a reference whose definition no longer resolves still
// counts.
bool Uses(const CQuarnInstanceDefinition& def, const LX_UUID& id, int depth) {
  if (depth > kMaxNesting) return true;   // deeper than any sound model: treat as a cycle
  for (int i = 0; i < def.ObjectCount(); ++i) {
    const CQuarnInstanceObject* ref = AsInstance(def.Object(i));
    if (ref == nullptr) continue;
    if (LX_UuidCompare(ref->InstanceDefinitionUuid(), id) == 0) return true;
    const CQuarnInstanceDefinition* nested = ref->InstanceDefinition();
    if (nested != nullptr && Uses(*nested, id, depth + 1)) return true;
  }
  return false;
}

// The box of a definition's objects in its own space, nested blocks
// included.
LX_BoundingBox DefinitionBox(const CQuarnInstanceDefinition& def, int depth) {
  LX_BoundingBox box;
  if (depth > kMaxNesting) return box;
  for (int i = 0; i < def.ObjectCount(); ++i) {
    const CQuarnObject* o = def.Object(i);
    LX_BoundingBox part;
    if (const CQuarnInstanceObject* ref = AsInstance(o)) {
      if (const CQuarnInstanceDefinition* nested = ref->InstanceDefinition()) {
        // The nested block is measured from its own objects, not from the box stored in its
        // reference, so the result does not depend on which boxes were refreshed first. Hidden
        // objects count here, though CollectMeshes leaves them out.
        part = DefinitionBox(*nested, depth + 1);
        if (part.IsValid()) part.Transform(ref->InstanceXform());
      }
    } else if (o->Geometry() != nullptr) {
      part = o->Geometry()->BoundingBox();
    }
    if (part.IsValid()) box.Union(part);
  }
  return box;
}

// Gathers transformed copies of the render meshes of the definition and the blocks nested in it.
// The nested placement goes on the right of the product, so it applies first: with an outer move
// of 10 along x and a nested scale of 2, a point at x = 1 goes to 2 and then to 12.
void CollectMeshes(const CQuarnInstanceDefinition& def, const LX_Xform& xform,
                   std::vector<std::unique_ptr<LX_Mesh>>& out, int depth) {
  if (depth > kMaxNesting) return;
  for (int i = 0; i < def.ObjectCount(); ++i) {
    const CQuarnObject* o = def.Object(i);
    if (!o->IsVisible()) continue;
    if (const CQuarnInstanceObject* ref = AsInstance(o)) {
      if (const CQuarnInstanceDefinition* nested = ref->InstanceDefinition())
        CollectMeshes(*nested, xform * ref->InstanceXform(), out, depth + 1);
      continue;
    }
    LX_SimpleArray<const LX_Mesh*> meshes;
    o->GetMeshes(LX::render_mesh, meshes);
    for (const LX_Mesh* mesh : meshes) {
      if (mesh == nullptr) continue;
      // The source mesh belongs to the definition's object and serves all instances of the block,
      // so the transformation has to go on a copy.
      auto copy = std::make_unique<LX_Mesh>(*mesh);
      copy->Transform(xform);
      out.push_back(std::move(copy));
    }
  }
}

}  // namespace

// ---- CQuarnInstanceDefinition ----

int CQuarnInstanceDefinition::GetObjects(LX_SimpleArray<const CQuarnObject*>& objects) const {
  // Appends without emptying the array first. The result counts this definition's objects, not
  // what the array holds afterwards.
  for (const CQuarnObject* o : m_objects) objects.Append(o);
  return ObjectCount();
}

const CQuarnObject* CQuarnInstanceDefinition::Object(int index) const {
  if (index < 0 || index >= ObjectCount()) return nullptr;
  return m_objects[static_cast<size_t>(index)];
}

bool CQuarnInstanceDefinition::UsesDefinition(const LX_UUID& id) const { return Uses(*this, id, 0); }

int CQuarnInstanceDefinition::GetReferences(LX_SimpleArray<const CQuarnInstanceObject*>& references) const {
  if (m_doc == nullptr) return 0;
  int n = 0;
  for (int i = 0; i < m_doc->ObjectArrayCount(); ++i) {
    const CQuarnInstanceObject* ref = AsInstance(m_doc->ObjectAt(i));
    if (ref == nullptr || ref->IsDeleted() || LX_UuidCompare(ref->InstanceDefinitionUuid(), m_uuid) != 0) continue;
    references.Append(ref);
    ++n;
  }
  return n;
}

// ---- CQuarnInstanceDefinitionTable ----

CQuarnInstanceDefinition* CQuarnInstanceDefinitionTable::InstanceDefinition(int index) const {
  if (index < 0 || index >= InstanceDefinitionCount()) return nullptr;
  // Deleted definitions are returned too, so callers check IsDeleted themselves. The records are
  // held by pointer, so a result stays valid when the table grows.
  return m_definitions[static_cast<size_t>(index)].get();
}

void CQuarnInstanceDefinitionTable::Reset() { m_definitions.clear(); }

int CQuarnInstanceDefinitionTable::FindInstanceDefinition(const wchar_t* name, bool ignoreDeleted) const {
  if (name == nullptr || *name == 0) return -1;
  for (int i = 0; i < InstanceDefinitionCount(); ++i) {
    const CQuarnInstanceDefinition& d = (*this)[i];
    if (ignoreDeleted && d.IsDeleted()) continue;
    // Names match without regard to case, and the lowest index wins.
    if (d.m_name.CompareNoCase(name) == 0) return i;
  }
  return -1;
}

int CQuarnInstanceDefinitionTable::FindInstanceDefinition(const LX_UUID& id, bool ignoreDeleted) const {
  if (LX_UuidIsNil(id)) return -1;
  for (int i = 0; i < InstanceDefinitionCount(); ++i) {
    const CQuarnInstanceDefinition& d = (*this)[i];
    if (ignoreDeleted && d.IsDeleted()) continue;
    if (LX_UuidCompare(d.m_uuid, id) == 0) return i;
  }
  return -1;
}

int CQuarnInstanceDefinitionTable::AddInstanceDefinition(const LX_InstanceDefinition& idef, bool reference,
                                                         bool quiet) {
  LX_SimpleArray<const CQuarnObject*> none;
  return AddInstanceDefinition(idef, none, reference, quiet);
}

int CQuarnInstanceDefinitionTable::AddInstanceDefinition(const LX_InstanceDefinition& idef,
                                                         const LX_SimpleArray<const CQuarnObject*>& objects,
                                                         bool reference, bool quiet) {
  if (reference || idef.m_name.IsEmpty() || FindInstanceDefinition(idef.m_name) >= 0) {
    if (!quiet && !idef.m_name.IsEmpty() && !reference)
      QuarnApp().Print(L"A block named \"%ls\" already exists.\n", static_cast<const wchar_t*>(idef.m_name));
    return -1;
  }
  // The id is checked against deleted definitions as well, because their records stay in the
  // table. A nil id is no clash; it gets a fresh one below.
  if (!LX_UuidIsNil(idef.m_uuid) && FindInstanceDefinition(idef.m_uuid, false) >= 0) return -1;
  auto def = std::make_unique<CQuarnInstanceDefinition>();
  static_cast<LX_InstanceDefinition&>(*def) = idef;
  if (LX_UuidIsNil(def->m_uuid)) def->m_uuid = LX_CreateUuid();
  // Object ids and the box that came with idef are dropped: the ids are filled in from the copies
  // taken below, and the box is computed by InstancesChanged.
  def->m_object_uuid.Empty();
  def->m_bbox = LX_BoundingBox();
  def->m_doc = &m_doc;
  // The index is the position push_back will give the record. It stays right because deleting a
  // definition marks the record and leaves its slot in place.
  def->m_index = InstanceDefinitionCount();
  std::vector<CQuarnObject*> taken;
  // An empty array makes a definition without objects, but a non-empty one from which nothing can
  // be used, such as a single light, fails. The record must have its id by now, since the cycle
  // check compares against it.
  if (objects.Count() > 0 && !m_doc.TakeDefinitionObjects(*def, objects, taken)) return -1;
  def->m_objects = std::move(taken);
  for (const CQuarnObject* o : def->m_objects) def->m_object_uuid.Append(o->ModelObjectId());
  const int index = def->m_index;
  m_definitions.push_back(std::move(def));
  m_doc.InstancesChanged();
  // The originals go only after the definition has its own copies, so a refused call leaves the
  // model objects where they were.
  m_doc.DeleteTakenModelObjects(objects);
  NotifyTable(CQuarnEventWatcher::added_event, *this, index, nullptr);
  return index;
}

bool CQuarnInstanceDefinitionTable::ModifyInstanceDefinitionGeometry(
    int index, const LX_SimpleArray<const CQuarnObject*>& objects, bool quiet) {
  CQuarnInstanceDefinition* def = InstanceDefinition(index);
  if (def == nullptr || def->IsDeleted()) return false;
  return ModifyInstanceDefinition(*def, index, &objects, quiet);
}

bool CQuarnInstanceDefinitionTable::ModifyInstanceDefinition(const LX_InstanceDefinition& idef, int index,
                                                             const LX_SimpleArray<const CQuarnObject*>* objects,
                                                             bool quiet) {
  CQuarnInstanceDefinition* def = InstanceDefinition(index);
  if (def == nullptr || def->IsDeleted() || idef.m_name.IsEmpty()) return false;
  const int named = FindInstanceDefinition(idef.m_name);
  if (named >= 0 && named != index) {
    if (!quiet) QuarnApp().Print(L"A block named \"%ls\" already exists.\n", static_cast<const wchar_t*>(idef.m_name));
    return false;
  }
  std::vector<CQuarnObject*> taken;
  // The new objects are taken before the record is touched, so a refusal leaves the old name and
  // contents in place.
  if (objects != nullptr && !m_doc.TakeDefinitionObjects(*def, *objects, taken)) {
    if (!quiet) QuarnApp().Print(L"The block \"%ls\" cannot be changed that way.\n", def->Name());
    return false;
  }
  // idef may be this very record (ModifyInstanceDefinitionGeometry).
  const LX_InstanceDefinition old(*def);
  if (&idef != def) {
    // A definition keeps its id through a change, because instances find it by that id. The object
    // ids are put back too, as they have to match m_objects, which this assignment does not alter.
    const LX_UUID id = def->m_uuid;
    const LX_SimpleArray<LX_UUID> ids = def->m_object_uuid;
    static_cast<LX_InstanceDefinition&>(*def) = idef;
    def->m_uuid = id;
    def->m_object_uuid = ids;
  }
  if (objects != nullptr) {
    // The replaced objects are marked, not freed: m_idef_objects still holds them, and the
    // definition merely stops listing them.
    for (CQuarnObject* o : def->m_objects) o->m_deleted = true;
    def->m_objects = std::move(taken);
    def->m_object_uuid.Empty();
    for (const CQuarnObject* o : def->m_objects) def->m_object_uuid.Append(o->ModelObjectId());
  }
  m_doc.InstancesChanged();
  if (objects != nullptr) m_doc.DeleteTakenModelObjects(*objects);
  NotifyTable(CQuarnEventWatcher::modified_event, *this, index, &old);
  return true;
}

bool CQuarnInstanceDefinitionTable::DeleteInstanceDefinition(int index, bool deleteReferences, bool quiet) {
  CQuarnInstanceDefinition* def = InstanceDefinition(index);
  if (def == nullptr || def->IsDeleted()) return false;
  // Use inside another live block is refused even with deleteReferences, since removing the
  // reference would change that other block. That flag covers only the instances GetReferences
  // finds.
  for (int i = 0; i < InstanceDefinitionCount(); ++i) {
    const CQuarnInstanceDefinition& other = (*this)[i];
    if (i == index || other.IsDeleted()) continue;
    for (int k = 0; k < other.ObjectCount(); ++k) {
      const CQuarnInstanceObject* ref = AsInstance(other.Object(k));
      if (ref != nullptr && LX_UuidCompare(ref->InstanceDefinitionUuid(), def->m_uuid) == 0) {
        if (!quiet)
          QuarnApp().Print(L"The block \"%ls\" is used by the block \"%ls\" and was not deleted.\n", def->Name(),
                           other.Name());
        return false;
      }
    }
  }
  LX_SimpleArray<const CQuarnInstanceObject*> references;
  def->GetReferences(references);
  if (references.Count() > 0 && !deleteReferences) {
    if (!quiet) QuarnApp().Print(L"The block \"%ls\" is in use and was not deleted.\n", def->Name());
    return false;
  }
  // The references were collected beforehand, so deleting them does not disturb a walk over the
  // document's objects.
  for (const CQuarnInstanceObject* ref : references) m_doc.DeleteObject(CQuarnObjRef(ref), true, true);
  def->m_deleted = true;
  for (CQuarnObject* o : def->m_objects) o->m_deleted = true;
  m_doc.InstancesChanged();
  NotifyTable(CQuarnEventWatcher::deleted_event, *this, index, nullptr);
  return true;
}

CQuarnInstanceObject* CQuarnInstanceDefinitionTable::CreateInstanceObject(int index, const LX_Xform& xform,
                                                                          const CQuarnObjectAttributes* attributes,
                                                                          const CQuarnHistory* history,
                                                                          bool reference, bool select, bool quiet) {
  const CQuarnInstanceDefinition* def = InstanceDefinition(index);
  if (def == nullptr || def->IsDeleted() || history != nullptr || reference) return nullptr;
  // A zero determinant, such as a scale of 0 along one axis, would flatten the block and could not
  // be inverted.
  if (!xform.IsValid() || xform.Determinant() == 0.0) {
    if (!quiet) QuarnApp().Print(L"A block cannot be placed with that transformation.\n");
    return nullptr;
  }
  auto object = std::make_unique<CQuarnInstanceObject>(def->m_uuid, xform);
  if (attributes != nullptr) object->SetAttributes(*attributes);
  // The id copied with the attributes is cleared, so the new instance does not claim the identity
  // of the object they came from.
  object->m_attributes.m_uuid = LX_nil_uuid;
  if (!m_doc.AddObject(object.get())) return nullptr;
  // The document owns the object once AddObject has succeeded; on failure the unique_ptr still
  // frees it.
  CQuarnInstanceObject* added = object.release();
  // The new reference has no box of its own yet. No definition changed, so the stamp stays and the
  // mesh caches of other instances remain usable.
  m_doc.RefreshInstanceBoxes();
  if (select) added->Select(true);
  return added;
}

// ---- CQuarnInstanceObject ----

CQuarnInstanceObject::CQuarnInstanceObject() { SetGeometry(new LX_InstanceRef()); }

CQuarnInstanceObject::CQuarnInstanceObject(const LX_UUID& definitionId, const LX_Xform& xform) {
  auto* ref = new LX_InstanceRef();
  ref->m_instance_definition_uuid = definitionId;
  ref->m_xform = xform;
  SetGeometry(ref);
}

CQuarnInstanceObject::~CQuarnInstanceObject() = default;

const LX_InstanceRef* CQuarnInstanceObject::InstanceRef() const {
  return dynamic_cast<const LX_InstanceRef*>(Geometry());
}

const LX_UUID& CQuarnInstanceObject::InstanceDefinitionUuid() const {
  const LX_InstanceRef* ref = InstanceRef();
  return ref != nullptr ? ref->m_instance_definition_uuid : LX_nil_uuid;
}

const LX_Xform& CQuarnInstanceObject::InstanceXform() const {
  static const LX_Xform identity;
  const LX_InstanceRef* ref = InstanceRef();
  return ref != nullptr ? ref->m_xform : identity;
}

// Resolved by id at each call, so the result is null outside a document, and also once the
// definition is deleted.
const CQuarnInstanceDefinition* CQuarnInstanceObject::InstanceDefinition() const {
  if (Document() == nullptr) return nullptr;
  const CQuarnInstanceDefinitionTable& table = Document()->InstanceDefinitionTable();
  const int index = table.FindInstanceDefinition(InstanceDefinitionUuid(), true);
  return index >= 0 ? &table[index] : nullptr;
}

bool CQuarnInstanceObject::IsMeshable(LX::mesh_type type) const {
  LX_SimpleArray<const LX_Mesh*> meshes;
  return GetMeshes(type, meshes) > 0;
}

// The mesh type is ignored: render meshes are delivered for any request. The instance owns the
// meshes, and the pointers last only until a call finds another stamp or transformation and clears
// the cache.
int CQuarnInstanceObject::GetMeshes(LX::mesh_type, LX_SimpleArray<const LX_Mesh*>& meshes) const {
  const CQuarnInstanceDefinition* def = InstanceDefinition();
  if (def == nullptr) return 0;
  const unsigned int stamp = Document()->m_idef_stamp;
  if (m_meshes_stamp != stamp || m_meshes_xform != InstanceXform()) {
    m_meshes.clear();
    CollectMeshes(*def, InstanceXform(), m_meshes, 1);
    m_meshes_stamp = stamp;
    m_meshes_xform = InstanceXform();
  }
  for (const auto& mesh : m_meshes) meshes.Append(mesh.get());
  return static_cast<int>(m_meshes.size());
}

// The caller owns the copy; TakeDefinitionObjects puts it straight into a unique_ptr.
CQuarnObject* CQuarnInstanceObject::DuplicateObject() const {
  auto* copy = new CQuarnInstanceObject();
  copy->CopyFrom(*this);
  if (copy->Geometry() == nullptr) copy->SetGeometry(new LX_InstanceRef());
  return copy;
}

// ---- What the document keeps for blocks ----

bool CQuarnDoc::TakeDefinitionObjects(const CQuarnInstanceDefinition& def,
                                      const LX_SimpleArray<const CQuarnObject*>& objects,
                                      std::vector<CQuarnObject*>& taken) {
  // Works in two passes. Everything is checked and copied first, and copies are attached only when
  // all have passed, so returning false leaves the document unchanged.
  std::vector<std::unique_ptr<CQuarnObject>> copies;
  for (const CQuarnObject* o : objects) {
    if (o == nullptr || o->Geometry() == nullptr || dynamic_cast<const CQuarnLight*>(o) != nullptr) continue;
    // Objects that belong to no document are accepted; deleted ones and those of another document
    // are skipped without failing the call.
    if (o->Document() != nullptr && (o->Document() != this || o->IsDeleted())) continue;
    if (const CQuarnInstanceObject* ref = AsInstance(o)) {
      // A reference to the block itself, or to one that holds it, would
      // make the block contain itself.
      if (LX_UuidCompare(ref->InstanceDefinitionUuid(), def.m_uuid) == 0) return false;
      const int nested = m_idefs.FindInstanceDefinition(ref->InstanceDefinitionUuid(), true);
      if (nested < 0 || m_idefs[nested].UsesDefinition(def.m_uuid)) return false;
    }
    std::unique_ptr<CQuarnObject> copy(o->DuplicateObject());
    if (copy == nullptr || copy->Geometry() == nullptr) return false;
    copies.push_back(std::move(copy));
  }
  if (copies.empty()) return false;
  for (auto& copy : copies) {
    CQuarnObject* o = copy.get();
    AttachDefinitionObject(copy.release());
    taken.push_back(o);
  }
  return true;
}

// Takes ownership of the object and makes its attributes fit this document. An id is kept only if
// keepId is set, the id is not nil and no object here has it.
void CQuarnDoc::AttachDefinitionObject(CQuarnObject* object, bool keepId) {
  CQuarnObjectAttributes& a = object->m_attributes;
  if (!keepId || LX_UuidIsNil(a.m_uuid) || LookupObject(a.m_uuid) != nullptr) a.m_uuid = LX_CreateUuid();
  const CQuarnLayer* layer = m_layers.Layer(a.m_layer_index);
  if (layer == nullptr || layer->IsDeleted()) a.m_layer_index = m_layers.CurrentLayerIndex();
  // With 3 materials, indices 0 to 2 and -1 are kept, while 3 or -2 becomes -1.
  if (a.m_material_index < -1 || a.m_material_index >= m_materials.MaterialCount()) a.m_material_index = -1;
  object->m_doc = this;
  object->m_serial_number = NextSerialNumber();
  object->m_deleted = false;
  object->m_selected = false;
  object->m_idef_object = true;
  m_idef_objects.emplace_back(object);
}

void CQuarnDoc::DeleteTakenModelObjects(const LX_SimpleArray<const CQuarnObject*>& objects) {
  for (const CQuarnObject* o : objects) {
    // Objects that already belong to a definition are left alone, as another block may still list
    // them.
    if (o == nullptr || o->Document() != this || o->IsDeleted() || o->IsInstanceDefinitionObject()) continue;
    if (dynamic_cast<const CQuarnLight*>(o) != nullptr) continue;
    DeleteObject(CQuarnObjRef(o), true, true);
  }
}

// Call this after the definition's objects and attributes are final, because the boxes are
// computed from them at once. Meshes are only marked stale by the stamp and rebuilt when GetMeshes
// is next called.
void CQuarnDoc::InstancesChanged() {
  ++m_idef_stamp;
  RefreshInstanceBoxes();
  Changed();
}

// Definition boxes come first, since the second step copies them into the references and
// transforms them there. References inside definitions are refreshed as well as those in the
// model; one whose definition is gone gets an empty box.
void CQuarnDoc::RefreshInstanceBoxes() {
  for (int i = 0; i < m_idefs.InstanceDefinitionCount(); ++i) {
    CQuarnInstanceDefinition* def = m_idefs.InstanceDefinition(i);
    def->m_bbox = def->IsDeleted() ? LX_BoundingBox() : DefinitionBox(*def, 0);
  }
  auto refresh = [](CQuarnObject* o) {
    auto* ref = dynamic_cast<CQuarnInstanceObject*>(o);
    if (ref == nullptr) return;
    auto* geometry = dynamic_cast<LX_InstanceRef*>(ref->Geometry());
    const CQuarnInstanceDefinition* def = ref->InstanceDefinition();
    if (geometry == nullptr) return;
    geometry->m_bbox = def != nullptr ? def->m_bbox : LX_BoundingBox();
    if (geometry->m_bbox.IsValid()) geometry->m_bbox.Transform(geometry->m_xform);
  };
  for (const auto& o : m_objects) refresh(o.get());
  for (const auto& o : m_idef_objects) refresh(o.get());
}
