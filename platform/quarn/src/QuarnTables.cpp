/*
 * Keeps a document's layers, materials, lights and groups in indexed arrays and changes them by
 * index. Adding appends and deleting leaves the entry in place with a mark, so an index keeps its
 * meaning until the whole table is emptied. Methods that tell the watchers about a change store it
 * first, so a watcher that reads the table sees the new state. Layers, materials and groups are
 * owned by their tables, while lights are document objects the light table merely points to, so
 * deleting or restoring a light goes through the document. Group membership lives in the objects'
 * attributes, not in the group.
 */
#include "quarn/QuarnTables.h"

#include <algorithm>
#include <functional>

#include "quarn/QuarnApp.h"
#include "quarn/QuarnDialogPage.h"
#include "quarn/QuarnDoc.h"
#include "quarn/QuarnEventWatcher.h"

namespace {

void Notify(const std::function<void(CQuarnEventWatcher&)>& f) { QuarnApp().NotifyWatchers(f); }

}  // namespace

// ---- Layers ----

const LX_Material& CQuarnLayer::LayerMaterial() const {
  // The result is a reference, so a layer outside any document needs something that outlives the
  // call; a static object provides it.
  static const LX_Material fallback;
  if (m_doc == nullptr) return fallback;
  const CQuarnMaterial* m = m_doc->MaterialTable().Material(RenderMaterialIndex());
  // A layer may still hold the index of a deleted material. It then shows the document's default,
  // and gets its own material back if that is undeleted, because the stored index is left alone.
  if (m == nullptr || m->IsDeleted()) return m_doc->DefaultMaterial();
  return *m;
}

const CQuarnLayer* CQuarnLayerTable::Layer(int index) const {
  if (index < 0 || index >= LayerCount()) return nullptr;
  return m_layers[static_cast<size_t>(index)].get();
}

// Returns the lowest matching index, comparing without regard to case, so "Walls" finds "WALLS". A
// null or empty name matches nothing and gives -1.
int CQuarnLayerTable::FindLayer(const wchar_t* name, bool ignoreDeletedLayers) const {
  if (name == nullptr || *name == 0) return -1;
  for (int i = 0; i < LayerCount(); ++i) {
    const CQuarnLayer& l = *m_layers[static_cast<size_t>(i)];
    if (ignoreDeletedLayers && l.IsDeleted()) continue;
    if (l.LayerName().CompareNoCase(name) == 0) return i;
  }
  return -1;
}

int CQuarnLayerTable::AddLayer(const LX_Layer& layer, bool quiet) {
  // Names are checked before anything is built, so a refused layer leaves the table, the document
  // and the watchers untouched.
  if (layer.LayerName().IsEmpty() || FindLayer(layer.LayerName()) >= 0) {
    if (!quiet) QuarnApp().Print(L"A layer needs a name that no other layer has.\n");
    return -1;
  }
  auto added = std::make_unique<CQuarnLayer>();
  static_cast<LX_Layer&>(*added) = layer;
  added->m_doc = &m_doc;
  const int index = LayerCount();
  // The index is the position the layer is about to take in the array: with three layers present,
  // deleted ones included, the new one gets 3.
  added->m_layer_index = index;
  // A nil id is treated like a clash. The loop also looks at deleted layers, since they can come
  // back and must not then share an id with this one.
  bool duplicate_id = LX_UuidIsNil(added->m_layer_id);
  for (const auto& l : m_layers)
    if (LX_UuidCompare(l->m_layer_id, added->m_layer_id) == 0) duplicate_id = true;
  if (duplicate_id) added->m_layer_id = LX_CreateUuid();
  m_layers.push_back(std::move(added));
  m_doc.Changed();
  Notify([&](CQuarnEventWatcher& w) { w.LayerTableEvent(CQuarnEventWatcher::added_event, *this, index, nullptr); });
  return index;
}

bool CQuarnLayerTable::ModifyLayer(const LX_Layer& layer, int index, bool quiet) {
  const CQuarnLayer* current = Layer(index);
  if (current == nullptr || current->IsDeleted() || layer.LayerName().IsEmpty()) return false;
  const int other = FindLayer(layer.LayerName());
  // Finding the layer itself is fine: this lets a caller keep the name or change just its case.
  if (other >= 0 && other != index) {
    if (!quiet) QuarnApp().Print(L"Another layer is already named \"%s\".\n", layer.LayerName().Array());
    return false;
  }
  // This must be a copy. current points at the entry that is overwritten below, and the watchers
  // are handed the former values.
  const LX_Layer old = *current;
  CQuarnLayer& l = *m_layers[static_cast<size_t>(index)];
  static_cast<LX_Layer&>(l) = layer;
  // The assignment above replaced the whole base record, index and id included. Both are put back
  // so that a caller's record cannot change the identity of the layer.
  l.m_layer_index = index;
  l.m_layer_id = old.m_layer_id;
  m_doc.Changed();
  Notify([&](CQuarnEventWatcher& w) { w.LayerTableEvent(CQuarnEventWatcher::modified_event, *this, index, &old); });
  return true;
}

bool CQuarnLayerTable::DeleteLayer(int index, bool quiet) {
  const CQuarnLayer* layer = Layer(index);
  // The current layer cannot be deleted, which keeps m_current on a live layer.
  if (layer == nullptr || layer->IsDeleted() || index == m_current) return false;
  // Objects refer to their layer by index, so a layer stays while a live object uses it. Deleted
  // objects do not hold it back.
  for (int i = 0; i < m_doc.ObjectArrayCount(); ++i) {
    const CQuarnObject* o = m_doc.ObjectAt(i);
    if (!o->IsDeleted() && o->Attributes().m_layer_index == index) {
      if (!quiet) QuarnApp().Print(L"The layer \"%s\" holds objects; it was not deleted.\n", layer->LayerName().Array());
      return false;
    }
  }
  m_layers[static_cast<size_t>(index)]->m_deleted = true;
  m_doc.Changed();
  Notify([&](CQuarnEventWatcher& w) { w.LayerTableEvent(CQuarnEventWatcher::deleted_event, *this, index, nullptr); });
  return true;
}

bool CQuarnLayerTable::UndeleteLayer(int index) {
  const CQuarnLayer* layer = Layer(index);
  // While this layer was deleted, another may have taken its name; restoring it would then give
  // two live layers one name, so the call is refused.
  if (layer == nullptr || !layer->IsDeleted() || FindLayer(layer->LayerName()) >= 0) return false;
  m_layers[static_cast<size_t>(index)]->m_deleted = false;
  m_doc.Changed();
  Notify([&](CQuarnEventWatcher& w) { w.LayerTableEvent(CQuarnEventWatcher::undeleted_event, *this, index, nullptr); });
  return true;
}

bool CQuarnLayerTable::SetCurrentLayerIndex(int index, bool quiet) {
  const CQuarnLayer* layer = Layer(index);
  if (layer == nullptr || layer->IsDeleted()) return false;
  // Choosing the layer that is already current succeeds without an event, so watchers hear of real
  // switches.
  if (index == m_current) return true;
  m_current = index;
  Notify([&](CQuarnEventWatcher& w) { w.LayerTableEvent(CQuarnEventWatcher::current_event, *this, index, nullptr); });
  return true;
}

// Fills the list with pointers into the table, which stay valid until the layers are cleared by
// Reset or Load. What the list held before is dropped, and the table's own order does not change.
int CQuarnLayerTable::GetSortedList(LX_SimpleArray<const CQuarnLayer*>& list, bool ignoreDeleted) const {
  list.Empty();
  for (const auto& l : m_layers)
    if (!ignoreDeleted || !l->IsDeleted()) list.Append(l.get());
  // The stable sort keeps layers whose names compare equal, such as a deleted one and its
  // successor, in index order.
  std::stable_sort(list.begin(), list.end(), [](const CQuarnLayer* a, const CQuarnLayer* b) {
    return a->LayerName().CompareNoCase(b->LayerName()) < 0;
  });
  return list.Count();
}

// Leaves one layer, "Default", at index 0 and current, so the table is not empty afterwards.
// Neither the document nor the watchers are told.
void CQuarnLayerTable::Reset() {
  m_layers.clear();
  auto layer = std::make_unique<CQuarnLayer>();
  layer->SetLayerName(L"Default");
  layer->m_layer_index = 0;
  layer->m_layer_id = LX_CreateUuid();
  layer->m_doc = &m_doc;
  m_layers.push_back(std::move(layer));
  m_current = 0;
}

// Replaces the table with stored layers in their given order, so layer i of the input gets index i
// and saved references by index still fit. Names and ids are taken as they come, and no event is
// sent.
void CQuarnLayerTable::Load(const LX_ClassArray<LX_Layer>& layers, int current) {
  m_layers.clear();
  for (int i = 0; i < layers.Count(); ++i) {
    auto layer = std::make_unique<CQuarnLayer>();
    static_cast<LX_Layer&>(*layer) = layers[i];
    layer->m_layer_index = i;
    layer->m_doc = &m_doc;
    m_layers.push_back(std::move(layer));
  }
  if (m_layers.empty()) Reset();
  // A current index outside the table falls back to 0: with three layers, 5 or -1 becomes 0 while
  // 2 is kept. This runs after the empty case, so there is a layer to point to.
  m_current = (current >= 0 && current < LayerCount()) ? current : 0;
}

// ---- Materials ----

const CQuarnMaterial* CQuarnMaterialTable::Material(int index) const {
  if (index < 0 || index >= MaterialCount()) return nullptr;
  return m_materials[static_cast<size_t>(index)].get();
}

// Deleted materials are skipped, and of several live ones with the same name the lowest index
// wins.
int CQuarnMaterialTable::FindMaterial(const wchar_t* name) const {
  if (name == nullptr || *name == 0) return -1;
  for (int i = 0; i < MaterialCount(); ++i) {
    const CQuarnMaterial& m = *m_materials[static_cast<size_t>(i)];
    if (!m.IsDeleted() && m.MaterialName().CompareNoCase(name) == 0) return i;
  }
  return -1;
}

// Unlike layers, materials are not refused for an empty or repeated name. The id is what is kept
// distinct: a nil id, or one found on an existing entry, is replaced by a fresh one.
int CQuarnMaterialTable::AddMaterial(const LX_Material& material, bool quiet) {
  auto added = std::make_unique<CQuarnMaterial>();
  static_cast<LX_Material&>(*added) = material;
  const int index = MaterialCount();
  added->m_material_index = index;
  bool duplicate_id = LX_UuidIsNil(added->m_material_id);
  for (const auto& m : m_materials)
    if (LX_UuidCompare(m->m_material_id, added->m_material_id) == 0) duplicate_id = true;
  if (duplicate_id) added->m_material_id = LX_CreateUuid();
  m_materials.push_back(std::move(added));
  m_doc.Changed();
  Notify([&](CQuarnEventWatcher& w) { w.MaterialTableEvent(CQuarnEventWatcher::added_event, *this, index, nullptr); });
  return index;
}

bool CQuarnMaterialTable::ModifyMaterial(const LX_Material& material, int index, bool quiet) {
  const CQuarnMaterial* current = Material(index);
  if (current == nullptr || current->IsDeleted()) {
    if (!quiet) QuarnApp().Print(L"There is no material %d to change.\n", index);
    return false;
  }
  const LX_Material old = *current;
  CQuarnMaterial& m = *m_materials[static_cast<size_t>(index)];
  static_cast<LX_Material&>(m) = material;
  // The caller's record may carry another index or id; the entry keeps its own, so references to
  // it hold.
  m.m_material_index = index;
  m.m_material_id = old.m_material_id;
  m_doc.Changed();
  Notify([&](CQuarnEventWatcher& w) { w.MaterialTableEvent(CQuarnEventWatcher::modified_event, *this, index, &old); });
  return true;
}

// Does not look for users of the material. A layer that refers to it falls back to the default
// material in LayerMaterial.
bool CQuarnMaterialTable::DeleteMaterial(int index, bool quiet) {
  const CQuarnMaterial* current = Material(index);
  if (current == nullptr || current->IsDeleted()) return false;
  m_materials[static_cast<size_t>(index)]->m_deleted = true;
  m_doc.Changed();
  Notify([&](CQuarnEventWatcher& w) { w.MaterialTableEvent(CQuarnEventWatcher::deleted_event, *this, index, nullptr); });
  return true;
}

bool CQuarnMaterialTable::UndeleteMaterial(int index) {
  const CQuarnMaterial* current = Material(index);
  if (current == nullptr || !current->IsDeleted()) return false;
  m_materials[static_cast<size_t>(index)]->m_deleted = false;
  m_doc.Changed();
  Notify([&](CQuarnEventWatcher& w) {
    w.MaterialTableEvent(CQuarnEventWatcher::undeleted_event, *this, index, nullptr);
  });
  return true;
}

// The table may be empty, unlike that of the layers: a lookup then gives null, which LayerMaterial
// answers with the default material.
void CQuarnMaterialTable::Reset() { m_materials.clear(); }

// ---- Lights ----

const CQuarnLight* CQuarnLightTable::Light(int index) const {
  if (index < 0 || index >= LightCount()) return nullptr;
  return m_lights[static_cast<size_t>(index)];
}

// Compares the ids of the document objects and does not skip deleted lights, so a caller may have
// to test the result for that.
int CQuarnLightTable::FindLight(const LX_UUID& id) const {
  for (int i = 0; i < LightCount(); ++i)
    if (LX_UuidCompare(m_lights[static_cast<size_t>(i)]->ModelObjectId(), id) == 0) return i;
  return -1;
}

// Enters an existing light object into the table without an event or a document change; AddLight
// sends those itself. The light record receives the table index and the object's id, so both lead
// back to the same light.
int CQuarnLightTable::Adopt(CQuarnLight* light) {
  const int index = LightCount();
  m_lights.push_back(light);
  LX_Light& l = light->Light();
  l.m_light_index = index;
  l.m_light_id = light->ModelObjectId();
  return index;
}

int CQuarnLightTable::AddLight(const LX_Light& light, const CQuarnObjectAttributes* attributes, bool quiet) {
  auto* object = new CQuarnLight(light);
  if (attributes != nullptr) object->SetAttributes(*attributes);
  // If the document refuses the object, it is still ours to delete, and the table has not been
  // touched. After success the table keeps a plain pointer to it.
  if (!m_doc.Attach(object)) {
    delete object;
    return -1;
  }
  const int index = Adopt(object);
  m_doc.Changed();
  Announce(CQuarnEventWatcher::added_event, index, nullptr);
  return index;
}

bool CQuarnLightTable::ModifyLight(const LX_Light& light, int index, bool quiet) {
  const CQuarnLight* current = Light(index);
  if (current == nullptr || current->IsDeleted()) {
    if (!quiet) QuarnApp().Print(L"There is no light %d to change.\n", index);
    return false;
  }
  // Copied before the overwrite, because the watchers and the dialog pages get the former light
  // along with the index.
  const LX_Light old = current->Light();
  CQuarnLight* object = m_lights[static_cast<size_t>(index)];
  object->Light() = light;
  object->Light().m_light_index = index;
  // The id comes from the object rather than from the old record, as in Adopt, so FindLight and
  // the light record agree.
  object->Light().m_light_id = object->ModelObjectId();
  m_doc.Changed();
  Announce(CQuarnEventWatcher::modified_event, index, &old);
  return true;
}

bool CQuarnLightTable::DeleteLight(int index, bool quiet) {
  const CQuarnLight* current = Light(index);
  if (current == nullptr || current->IsDeleted()) return false;
  // The document does the deleting because the light is one of its objects. Nothing is announced
  // from here, and the entry stays in the array, so later lights keep their index.
  return m_doc.DeleteObject(CQuarnObjRef(current), quiet, true);
}

bool CQuarnLightTable::UndeleteLight(int index, bool quiet) {
  const CQuarnLight* current = Light(index);
  if (current == nullptr || !current->IsDeleted()) return false;
  return m_doc.UndeleteObject(current);
}

// Drops the pointers without destroying the lights.
void CQuarnLightTable::Reset() { m_lights.clear(); }

// Lights have two audiences: the event watchers are told first, then the object properties pages.
void CQuarnLightTable::Announce(CQuarnEventWatcher::table_event event, int index, const LX_Light* old) const {
  Notify([&](CQuarnEventWatcher& w) { w.LightTableEvent(event, *this, index, old); });
  CQuarnObjectPropertiesDialogPage::NotifyLightTableEvent(event, *this, index, old);
}

// ---- Groups ----

const CQuarnGroup* CQuarnGroupTable::Group(int index) const {
  if (index < 0 || index >= GroupCount()) return nullptr;
  return m_groups[static_cast<size_t>(index)].get();
}

int CQuarnGroupTable::FindGroup(const wchar_t* name, bool ignoreDeletedGroups) const {
  if (name == nullptr || *name == 0) return -1;
  for (int i = 0; i < GroupCount(); ++i) {
    const CQuarnGroup& g = *m_groups[static_cast<size_t>(i)];
    if (ignoreDeletedGroups && g.IsDeleted()) continue;
    if (g.GroupName().CompareNoCase(name) == 0) return i;
  }
  return -1;
}

// Appends a group without checking its name, marking the document or sending an event. AddGroup
// does that work around it. A nil id is replaced here, but a repeated one is not.
int CQuarnGroupTable::Load(const LX_Group& group) {
  auto added = std::make_unique<CQuarnGroup>();
  static_cast<LX_Group&>(*added) = group;
  const int index = GroupCount();
  added->m_group_index = index;
  if (LX_UuidIsNil(added->m_group_id)) added->m_group_id = LX_CreateUuid();
  m_groups.push_back(std::move(added));
  return index;
}

int CQuarnGroupTable::AddGroup(const LX_Group& group, int objectCount, const CQuarnObjRef* objects, bool quiet) {
  if (group.GroupName().IsEmpty() || FindGroup(group.GroupName()) >= 0) {
    if (!quiet) QuarnApp().Print(L"A group needs a name that no other group has.\n");
    return -1;
  }
  // The caller's group is const, so a clashing id is replaced in a copy before Load stores it.
  LX_Group record = group;
  for (const auto& g : m_groups)
    if (LX_UuidCompare(g->m_group_id, record.m_group_id) == 0) record.m_group_id = LX_CreateUuid();
  const int index = Load(record);
  m_doc.Changed();
  Notify([&](CQuarnEventWatcher& w) { w.GroupTableEvent(CQuarnEventWatcher::added_event, *this, index, nullptr); });
  // Members are added after the event, so a watcher handling added_event finds the new group still
  // without them.
  if (objectCount > 0 && objects != nullptr) AddToGroup(index, objectCount, objects);
  return index;
}

// Works through the objects in order and stops at the first that is null, deleted or from another
// document, or whose change the document refuses. Those before it stay in the group. A count of 0
// succeeds for a live group.
bool CQuarnGroupTable::AddToGroup(int groupIndex, int objectCount, const CQuarnObjRef* objects) {
  const CQuarnGroup* group = Group(groupIndex);
  if (group == nullptr || group->IsDeleted() || objectCount < 0 || (objectCount > 0 && objects == nullptr))
    return false;
  for (int i = 0; i < objectCount; ++i) {
    const CQuarnObject* object = objects[i].Object();
    if (object == nullptr || object->Document() != &m_doc || object->IsDeleted()) return false;
    // An object already in the group is passed over, so a repeated reference causes no second
    // change.
    if (object->Attributes().IsInGroup(groupIndex)) continue;
    // Attributes are changed in a copy and handed to the document, which is what applies them to
    // the object.
    CQuarnObjectAttributes attributes = object->Attributes();
    attributes.AddToGroup(groupIndex);
    if (!m_doc.ModifyObjectAttributes(objects[i], attributes, true)) return false;
  }
  return true;
}

bool CQuarnGroupTable::DeleteGroup(int index, bool) {
  const CQuarnGroup* group = Group(index);
  if (group == nullptr || group->IsDeleted()) return false;
  // Members keep the group index in their attributes; deleting the group changes no object.
  m_groups[static_cast<size_t>(index)]->m_deleted = true;
  m_doc.Changed();
  Notify([&](CQuarnEventWatcher& w) { w.GroupTableEvent(CQuarnEventWatcher::deleted_event, *this, index, nullptr); });
  return true;
}

// There is no stored member list, so this scans the document's objects and costs time in
// proportion to their number. A deleted group still yields its members; an index outside the table
// yields an empty list.
int CQuarnGroupTable::GroupMembers(int index, LX_SimpleArray<const CQuarnObject*>& members) const {
  members.Empty();
  if (Group(index) == nullptr) return 0;
  for (int i = 0; i < m_doc.ObjectArrayCount(); ++i) {
    const CQuarnObject* o = m_doc.ObjectAt(i);
    if (!o->IsDeleted() && o->Attributes().IsInGroup(index)) members.Append(o);
  }
  return members.Count();
}
