/*
 * Keeps one open model in memory: its objects, its views and the settings that go with them, and
 * tells the registered watchers when something in it changes. Typed add calls wrap geometry in an
 * object and pass it down through AddNewObject and AddObject to Attach, which repairs the
 * attributes, numbers the object and takes ownership. Deleting or replacing sets a flag and leaves
 * the object in m_objects, so it can be brought back until Reset frees it. Edits follow one order:
 * check the arguments, change the state, call Changed, then notify, so a watcher sees the finished
 * change.
 */
#include "quarn/QuarnDoc.h"

#include <algorithm>
#include <atomic>
#include <functional>

#include "quarn/QuarnApp.h"
#include "quarn/QuarnEventWatcher.h"

namespace {

// Shared by documents and objects, so a document and an object do not get the same number. It
// starts at 1 because LookupObjectByRuntimeSerialNumber takes 0 to mean no object.
std::atomic<unsigned int> g_next_serial{1};

void Notify(const std::function<void(CQuarnEventWatcher&)>& f) { QuarnApp().NotifyWatchers(f); }

// Builds a view that looks at the world origin from the given camera point. The up vector must not
// run along the line of sight, which is why Top uses the y axis while the other default views use
// z. The frustum is 40 by 30, the same 4:3 shape as the 800 by 600 screen port.
LX_ModelView MakeView(const wchar_t* name, LX::view_projection projection, const LX_3dPoint& camera,
                      const LX_3dVector& up, double lens) {
  LX_ModelView v;
  v.m_name = name;
  v.m_target = LX_3dPoint(0.0, 0.0, 0.0);
  LX_Viewport& vp = v.m_vp;
  vp.SetProjection(projection);
  vp.SetCameraLocation(camera);
  // Points from the camera to the target: a camera at (0, 0, 100) gives (0, 0, -100), straight
  // down.
  vp.SetCameraDirection(v.m_target - camera);
  vp.SetCameraUp(up);
  vp.SetFrustum(-20.0, 20.0, -15.0, 15.0, 1.0, 10000.0);
  vp.SetScreenPort(0, 800, 600, 0);
  vp.SetCamera35mmLenseLength(lens);
  // Each view needs its own id, since LookupView tells views apart by it.
  vp.SetViewportId(LX_CreateUuid());
  return v;
}

}  // namespace

// ---- CQuarnDocProperties ----

bool CQuarnDocProperties::SetRenderSettings(const LX_ModelRenderSettings& settings) {
  // Refused before anything is stored, so a bad size neither marks the document changed nor
  // reaches the watchers.
  if (settings.m_image_width <= 0 || settings.m_image_height <= 0) return false;
  m_render_settings = settings;
  m_doc.Changed();
  CQuarnDoc& doc = m_doc;
  Notify([&](CQuarnEventWatcher& w) { w.OnDocumentPropertiesChanged(doc); });
  return true;
}

void CQuarnDocProperties::GetCustomRenderSizes(LX_SimpleArray<SIZE>& sizes) const {
  static constexpr SIZE kSizes[] = {{320, 240}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}, {1920, 1080}};
  sizes.Empty();
  for (const SIZE& size : kSizes) sizes.Append(size);
}

bool CQuarnDocProperties::SetUnitsAndTolerances(const LX_ModelUnitsAndTolerances& units) {
  // Written as a negated comparison so that a NaN tolerance is refused too; a test for <= 0.0
  // would let it through.
  if (!LX::IsKnownUnitSystem(units.m_unit_system) || !(units.m_absolute_tolerance > 0.0)) return false;
  m_units = units;
  m_doc.Changed();
  CQuarnDoc& doc = m_doc;
  Notify([&](CQuarnEventWatcher& w) { w.OnDocumentPropertiesChanged(doc); });
  return true;
}

bool CQuarnDocProperties::SetRenderMeshParameters(const LX_MeshParameters& parameters) {
  m_mesh_parameters = parameters;
  m_doc.Changed();
  CQuarnDoc& doc = m_doc;
  Notify([&](CQuarnEventWatcher& w) { w.OnDocumentPropertiesChanged(doc); });
  return true;
}

// ---- CQuarnDoc ----

CQuarnDoc::CQuarnDoc()
    : m_layers(*this), m_materials(*this), m_lights(*this), m_groups(*this), m_idefs(*this), m_properties(*this) {
  // A new document gets its starting state from the same code as a reused one. It has no views
  // yet, so ActiveView returns null until one is added.
  Reset(false);
}

unsigned int CQuarnDoc::NextSerialNumber() { return g_next_serial++; }

CQuarnDoc::~CQuarnDoc() = default;

// Returns the document to an empty state and frees its objects and views, so pointers obtained
// from it earlier must not be used afterwards. It takes a new serial number, so one remembered
// from before no longer matches.
void CQuarnDoc::Reset(bool withDefaultViews) {
  m_serial_number = g_next_serial++;
  m_path.Empty();
  m_modified = false;
  m_views.clear();
  m_active_view = -1;
  // Lights are owned by m_objects but also adopted by this table, so the table is reset before the
  // objects are freed.
  m_lights.Reset();
  m_groups.Reset();
  m_objects.clear();
  m_idefs.Reset();
  m_idef_objects.clear();
  // Counted up rather than set back to zero, so a stamp taken before the reset differs from the
  // current one.
  ++m_idef_stamp;
  m_layers.Reset();
  m_materials.Reset();
  m_default_material = LX_Material();
  m_default_material.SetMaterialName(L"Default");
  m_properties.m_render_settings = LX_ModelRenderSettings();
  m_properties.m_units = LX_ModelUnitsAndTolerances();
  m_properties.m_mesh_parameters = LX_MeshParameters();
  m_redraws = 0;
  m_regens = 0;
  m_in_get = nullptr;
  m_kept_plugin_data.clear();
  if (withDefaultViews) CreateDefaultViews();
}

void CQuarnDoc::CreateDefaultViews() {
  AddView(MakeView(L"Top", LX::parallel_view, {0.0, 0.0, 100.0}, {0.0, 1.0, 0.0}, 50.0));
  AddView(MakeView(L"Front", LX::parallel_view, {0.0, -100.0, 0.0}, {0.0, 0.0, 1.0}, 50.0));
  AddView(MakeView(L"Right", LX::parallel_view, {100.0, 0.0, 0.0}, {0.0, 0.0, 1.0}, 50.0));
  AddView(MakeView(L"Perspective", LX::perspective_view, {30.0, -40.0, 25.0}, {0.0, 0.0, 1.0}, 50.0));
  // AddView has made the first view active; this moves the choice to Perspective. Index 3 is right
  // only when m_views was empty on entry, as it is when Reset calls this.
  m_active_view = 3;
}

// The document owns the new view. The returned pointer stays good when more views are added,
// because the vector moves the owning pointers and not the views themselves.
CQuarnView* CQuarnDoc::AddView(const LX_ModelView& view) {
  m_views.push_back(std::unique_ptr<CQuarnView>(new CQuarnView(this, view)));
  if (m_active_view < 0) m_active_view = 0;
  return m_views.back().get();
}

LX_wString CQuarnDoc::GetTitle() const {
  if (m_path.IsEmpty()) return L"Untitled";
  // Either separator may come last, so the later one wins. For C:\work\part.lxm the last one is at
  // 7 and the title starts at 8: part.lxm, extension included. With no separator, -1 + 1 keeps the
  // whole string.
  const int slash = std::max(m_path.ReverseFind(L'\\'), m_path.ReverseFind(L'/'));
  return m_path.Mid(slash + 1);
}

// Takes ownership when it returns true; on false the object still belongs to the caller. It
// neither marks the document changed nor notifies, which is left to AddObject and ReplaceObject.
bool CQuarnDoc::Attach(CQuarnObject* object) {
  if (object == nullptr || object->m_doc != nullptr) return false;
  CQuarnObjectAttributes& a = object->m_attributes;
  // LookupObject passes over deleted objects, so an id held only by a deleted one counts as free.
  // ReplaceObject depends on this to carry the old id over.
  if (LX_UuidIsNil(a.m_uuid) || LookupObject(a.m_uuid) != nullptr) a.m_uuid = LX_CreateUuid();
  const CQuarnLayer* layer = m_layers.Layer(a.m_layer_index);
  if (layer == nullptr || layer->IsDeleted()) a.m_layer_index = m_layers.CurrentLayerIndex();
  // The value -1 stands for no entry in the material table. With three materials, -1 to 2 are kept
  // and 3 becomes -1.
  if (a.m_material_index < -1 || a.m_material_index >= m_materials.MaterialCount()) a.m_material_index = -1;
  object->m_doc = this;
  object->m_serial_number = g_next_serial++;
  object->m_deleted = false;
  object->m_selected = false;
  m_objects.emplace_back(object);
  return true;
}

// Ownership follows Attach: a false result leaves the object with the caller. An object that
// already belongs to a document is refused, since two owners would both free it.
bool CQuarnDoc::AddObject(CQuarnObject* object, bool reference) {
  if (object == nullptr || object->m_doc != nullptr || object->Geometry() == nullptr) return false;
  if (auto* light = dynamic_cast<CQuarnLight*>(object)) {
    if (!Attach(light)) return false;
    // The table gives back the light's index, which the announcement carries in place of an
    // OnAddObject call.
    const int index = m_lights.Adopt(light);
    Changed();
    m_lights.Announce(CQuarnEventWatcher::added_event, index, nullptr);
    return true;
  }
  // An instance must name a definition the document has. This is tested before Attach, so a
  // refused instance is left untouched.
  if (auto* ref = dynamic_cast<CQuarnInstanceObject*>(object);
      ref != nullptr && m_idefs.FindInstanceDefinition(ref->InstanceDefinitionUuid()) < 0)
    return false;
  if (!Attach(object)) return false;
  // Set before the watchers are told, so they can already rely on it.
  object->m_reference = reference;
  Changed();
  Notify([&](CQuarnEventWatcher& w) { w.OnAddObject(*this, *object); });
  return true;
}

// Takes over the new object whatever happens: it is deleted on failure, so callers can pass the
// result of new directly and just return what comes back.
template <class T>
T* CQuarnDoc::AddNewObject(T* object, const CQuarnObjectAttributes* attributes) {
  // Applied before AddObject so that Attach can correct an unknown layer, an unknown material or
  // an id already in use.
  if (attributes != nullptr) object->SetAttributes(*attributes);
  if (!AddObject(object)) {
    delete object;
    return nullptr;
  }
  return object;
}

CQuarnMeshObject* CQuarnDoc::AddMeshObject(const LX_Mesh& mesh, const CQuarnObjectAttributes* attributes) {
  return AddNewObject(new CQuarnMeshObject(mesh), attributes);
}

CQuarnPointObject* CQuarnDoc::AddPointObject(const LX_3dPoint& point, const CQuarnObjectAttributes* attributes) {
  if (!point.IsValid()) return nullptr;
  return AddNewObject(new CQuarnPointObject(point), attributes);
}

CQuarnCurveObject* CQuarnDoc::AddCurveObject(const LX_LineCurve& curve, const CQuarnObjectAttributes* attributes) {
  if (!curve.IsValid()) return nullptr;
  return AddNewObject(new CQuarnCurveObject(curve), attributes);
}

CQuarnCurveObject* CQuarnDoc::AddCurveObject(const LX_Curve& curve, const CQuarnObjectAttributes* attributes) {
  if (!curve.IsValid()) return nullptr;
  return AddNewObject(new CQuarnCurveObject(curve), attributes);
}

CQuarnTextDotObject* CQuarnDoc::AddTextDotObject(const LX_TextDot& dot, const CQuarnObjectAttributes* attributes) {
  if (!dot.IsValid()) return nullptr;
  return AddNewObject(new CQuarnTextDotObject(dot), attributes);
}

LX_BoundingBox CQuarnDoc::ZoomExtentsBoundingBox() const {
  LX_BoundingBox box;
  CQuarnObjectIterator it(*this, CQuarnObjectIterator::normal_objects | CQuarnObjectIterator::locked_objects);
  it.IncludeLights();
  for (const CQuarnObject* object = it.First(); object != nullptr; object = it.Next()) {
    // Objects that are not visible are left out, so hidden geometry does not widen the zoom. If
    // nothing qualifies, the box is returned as it was constructed.
    if (!object->IsVisible() || object->Geometry() == nullptr) continue;
    box.Union(object->Geometry()->BoundingBox());
  }
  return box;
}

namespace {

// Compares addresses and never reads through the given pointer, so null or an object of another
// document simply gives null. It also turns the caller's const pointer into one that may be
// changed. Objects in m_idef_objects are not searched, so the editing calls refuse them.
CQuarnObject* Owned(const std::vector<std::unique_ptr<CQuarnObject>>& objects, const CQuarnObject* object) {
  for (const auto& o : objects)
    if (o.get() == object) return o.get();
  return nullptr;
}

}  // namespace

// The object keeps its slot in m_objects, so pointers and indices to it stay good and
// UndeleteObject can restore it. With ignoreModes the lock is not looked at; quiet suppresses just
// the message.
bool CQuarnDoc::DeleteObject(const CQuarnObjRef& ref, bool quiet, bool ignoreModes) {
  CQuarnObject* object = Owned(m_objects, ref.Object());
  if (object == nullptr || object->IsDeleted()) return false;
  if (!ignoreModes && object->IsLocked()) {
    if (!quiet) QuarnApp().Print(L"Locked objects cannot be deleted.\n");
    return false;
  }
  // Deselected while it still counts as a live object, so a deleted one does not remain in the
  // selection.
  if (object->m_selected) object->Select(false);
  object->m_deleted = true;
  Changed();
  if (auto* light = dynamic_cast<CQuarnLight*>(object)) {
    const int index = m_lights.FindLight(light->ModelObjectId());
    m_lights.Announce(CQuarnEventWatcher::deleted_event, index, nullptr);
  } else {
    Notify([&](CQuarnEventWatcher& w) { w.OnDeleteObject(*this, *object); });
  }
  return true;
}

bool CQuarnDoc::UndeleteObject(const CQuarnObject* ref) {
  CQuarnObject* object = Owned(m_objects, ref);
  if (object == nullptr || !object->IsDeleted()) return false;
  // Its id may have been taken by a replacement in the meantime.
  if (LookupObject(object->ModelObjectId()) != nullptr) return false;
  // Cleared after the id test: while the flag is set, LookupObject skips this object and cannot
  // report it as its own duplicate.
  object->m_deleted = false;
  Changed();
  if (auto* light = dynamic_cast<CQuarnLight*>(object)) {
    const int index = m_lights.FindLight(light->ModelObjectId());
    m_lights.Announce(CQuarnEventWatcher::undeleted_event, index, nullptr);
  } else {
    Notify([&](CQuarnEventWatcher& w) { w.OnUnDeleteObject(*this, *object); });
  }
  return true;
}

// Puts newObject in place under the old object's id, and keeps the old one as deleted. While the
// new one is live, UndeleteObject refuses the old one because the id is taken. On false, newObject
// still belongs to the caller.
bool CQuarnDoc::ReplaceObject(const CQuarnObjRef& ref, CQuarnObject* newObject) {
  CQuarnObject* old = Owned(m_objects, ref.Object());
  if (old == nullptr || old->IsDeleted() || newObject == nullptr || newObject->m_doc != nullptr ||
      newObject->Geometry() == nullptr)
    return false;
  // Lights have their own table and announcements, which this path does not update.
  if (dynamic_cast<CQuarnLight*>(old) != nullptr || dynamic_cast<CQuarnLight*>(newObject) != nullptr) return false;
  if (old->m_selected) old->Select(false);
  old->m_deleted = true;
  // The old object is deleted, so its id is free for the new one.
  newObject->m_attributes.m_uuid = old->ModelObjectId();
  if (!Attach(newObject)) {
    // Attach failed, so the old object is made live again.
    old->m_deleted = false;
    return false;
  }
  Changed();
  Notify([&](CQuarnEventWatcher& w) { w.OnReplaceObject(*this, *old, *newObject); });
  return true;
}

// Works on a duplicate, so a transform that fails leaves the original as it was.
CQuarnObject* CQuarnDoc::TransformObject(const CQuarnObjRef& ref, const LX_Xform& xform, bool deleteOriginal) {
  const CQuarnObject* old = Owned(m_objects, ref.Object());
  if (old == nullptr || old->IsDeleted() || !xform.IsValid()) return nullptr;
  std::unique_ptr<CQuarnObject> moved(old->DuplicateObject());
  if (moved == nullptr || moved->Geometry() == nullptr || !moved->Geometry()->Transform(xform)) return nullptr;
  moved->m_attributes.TransformUserData(xform);
  // With a nil id, AddObject gives a kept original's copy a new one. When the original is
  // replaced, ReplaceObject writes the old id over this.
  moved->m_attributes.m_uuid = LX_nil_uuid;
  // The pointer is lent rather than released, because a refused object is still ours and moved
  // must free it. Once accepted, the document owns it and release gives up our hold.
  if (deleteOriginal ? !ReplaceObject(ref, moved.get()) : !AddObject(moved.get())) return nullptr;
  return moved.release();
}

// Unlike Attach, which corrects a bad layer or material index, this refuses the whole change and
// leaves the object alone.
bool CQuarnDoc::ModifyObjectAttributes(const CQuarnObjRef& ref, const CQuarnObjectAttributes& attributes, bool quiet) {
  CQuarnObject* object = Owned(m_objects, ref.Object());
  if (object == nullptr || object->IsDeleted()) return false;
  const CQuarnLayer* layer = m_layers.Layer(attributes.m_layer_index);
  if (layer == nullptr || layer->IsDeleted() || attributes.m_material_index < -1 ||
      attributes.m_material_index >= m_materials.MaterialCount()) {
    if (!quiet) QuarnApp().Print(L"The attributes name a layer or material the model does not have.\n");
    return false;
  }
  // Copied before the overwrite, since the watchers are given both the old and the new attributes.
  const CQuarnObjectAttributes old = object->m_attributes;
  const LX_UUID id = old.m_uuid;
  object->m_attributes = attributes;
  // The object keeps its id whatever the caller passed, so an attribute edit cannot change which
  // object it is.
  object->m_attributes.m_uuid = id;
  Changed();
  Notify([&](CQuarnEventWatcher& w) { w.OnModifyObjectAttributes(*this, *object, old); });
  return true;
}

// Searches the document's objects first, then those in m_idef_objects, and skips deleted ones. The
// cost grows with the number of objects, and Attach pays it for each object that arrives with an
// id.
CQuarnObject* CQuarnDoc::LookupObject(const LX_UUID& id) const {
  if (LX_UuidIsNil(id)) return nullptr;
  for (const auto& o : m_objects)
    if (!o->IsDeleted() && LX_UuidCompare(o->ModelObjectId(), id) == 0) return o.get();
  for (const auto& o : m_idef_objects)
    if (!o->IsDeleted() && LX_UuidCompare(o->ModelObjectId(), id) == 0) return o.get();
  return nullptr;
}

// Unlike the lookup by id, this also finds deleted objects.
CQuarnObject* CQuarnDoc::LookupObjectByRuntimeSerialNumber(unsigned int serialNumber) const {
  if (serialNumber == 0) return nullptr;
  for (const auto& o : m_objects)
    if (o->RuntimeSerialNumber() == serialNumber) return o.get();
  for (const auto& o : m_idef_objects)
    if (o->RuntimeSerialNumber() == serialNumber) return o.get();
  return nullptr;
}

// Names need not be unique: the first live match in the order of adding wins, ignoring case.
CQuarnObject* CQuarnDoc::FindObjectByName(const wchar_t* name) const {
  if (name == nullptr || *name == 0) return nullptr;
  for (const auto& o : m_objects)
    if (!o->IsDeleted() && o->Name().CompareNoCase(name) == 0) return o.get();
  return nullptr;
}

// Counts live objects, so it is no upper bound for ObjectAt: with five slots and two deleted
// objects it gives 3, yet slot 4 may hold a live one.
int CQuarnDoc::ObjectCount() const {
  int n = 0;
  for (const auto& o : m_objects)
    if (!o->IsDeleted()) ++n;
  return n;
}

// Indexes slots, deleted objects included, so callers must test IsDeleted themselves.
CQuarnObject* CQuarnDoc::ObjectAt(int index) const {
  if (index < 0 || index >= ObjectArrayCount()) return nullptr;
  return m_objects[static_cast<size_t>(index)].get();
}

// Stores the address of the caller's record, which must stay alive until the matching pop. The
// outermost record gets level 1, one inside it level 2.
void CQuarnDoc::PushReadingRecord(CQuarnReadingRecord& record) {
  record.m_nesting_level = static_cast<int>(m_reading.size()) + 1;
  m_reading.push_back(&record);
}

void CQuarnDoc::PopReadingRecord() {
  if (!m_reading.empty()) m_reading.pop_back();
}

// Clears the flags directly and sends one notice with the total instead of one per object. If
// nothing was selected, no notice goes out.
void CQuarnDoc::UnselectAll() {
  int count = 0;
  for (const auto& o : m_objects) {
    if (o->m_selected) {
      o->m_selected = false;
      ++count;
    }
  }
  if (count > 0) Notify([&](CQuarnEventWatcher& w) { w.OnDeselectAllObjects(*this, count); });
}

// ---- Views ----

int CQuarnDoc::GetViewList(LX_SimpleArray<CQuarnView*>& views, bool standardViews, bool) const {
  views.Empty();
  // Without standardViews the list stays empty and the result is 0.
  if (standardViews)
    for (const auto& v : m_views) views.Append(v.get());
  return views.Count();
}

CQuarnView* CQuarnDoc::ActiveView() const {
  if (m_active_view < 0 || m_active_view >= static_cast<int>(m_views.size())) return nullptr;
  return m_views[static_cast<size_t>(m_active_view)].get();
}

// A view that is not in this document leaves the active view unchanged.
bool CQuarnDoc::SetActiveView(const CQuarnView* view) {
  for (size_t i = 0; i < m_views.size(); ++i) {
    if (m_views[i].get() == view) {
      m_active_view = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

CQuarnView* CQuarnDoc::LookupView(const LX_UUID& viewportId) const {
  for (const auto& v : m_views)
    if (LX_UuidCompare(v->ActiveViewport().ViewportId(), viewportId) == 0) return v.get();
  return nullptr;
}

CQuarnView* CQuarnDoc::FindView(const wchar_t* name) const {
  if (name == nullptr) return nullptr;
  for (const auto& v : m_views)
    if (win32::EqualNoCase(v->ActiveViewport().Name(), name)) return v.get();
  return nullptr;
}

void CQuarnDoc::Redraw(int flags) {
  // Counts calls, not views: one redraw of four views adds 1.
  ++m_redraws;
  for (const auto& v : m_views) v->Redraw(flags);
}

void CQuarnDoc::InvalidateViews() {
  for (const auto& v : m_views) v->Invalidate();
}

// Also raises the redraw count, since it goes through Redraw.
void CQuarnDoc::Regen() {
  ++m_regens;
  Redraw(0);
}

