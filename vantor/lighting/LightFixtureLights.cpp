/*
 * Turns the lights of a document into point objects that carry light records, and writes the id of
 * a picked light into the records of picked objects. The points are made in one walk over the
 * document, which also gathers the points of earlier runs; those are deleted once the walk is
 * over. Tying objects takes two picks, first the objects and then one light, after which each
 * object's record is changed or created. Both paths find existing records through the same lookup
 * by class id.
 */
#include "LightFixtureLights.h"

#include <memory>
#include <vector>

#include "core/VantorApp.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "lighting/VantorLightFixtureLightUserData.h"
#include "lighting/VantorLightFixtureObjectUserData.h"

namespace {

// The lookup goes by class id and the result is then cast, so null means either that nothing is
// stored under the id or that the entry is of another type.
template <class T>
T* AttributeRecord(const CQuarnObject& object) {
  return dynamic_cast<T*>(object.GetAttributeUserData(T::ClassUuid()));
}

// Objects the host can make render meshes of.
class CGetRenderableObjects : public CQuarnGetObject {
 public:
  bool CustomGeometryFilter(const CQuarnObject* object, const LX_Geometry*) const override {
    return object != nullptr && object->IsMeshable(LX::render_mesh);
  }
};

// Light objects only.
class CGetLightObjects : public CQuarnGetObject {
 public:
  CGetLightObjects() { SetGeometryFilter(LX::light_object); }
  bool CustomGeometryFilter(const CQuarnObject* object, const LX_Geometry*) const override {
    return object != nullptr && object->ObjectType() == LX::light_object;
  }
};

// What a get that gave no object makes of the command.
CQuarnCommand::result ResultOfGet(const CQuarnGetObject& get) {
  // The command result is looked at first, so that a cancel reaches the caller unchanged. Only a
  // get that ended normally is then split into nothing and failure.
  if (get.CommandResult() != CQuarnCommand::success) return get.CommandResult();
  return get.Result() == CQuarnGet::nothing ? CQuarnCommand::nothing : CQuarnCommand::failure;
}

}  // namespace

bool CreateLightFixtureLights(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = context.Document() != nullptr ? context.Document() : QuarnApp().ActiveDoc();
  // Counts the points that were made, not the lights seen: a light whose point or record could not
  // be created is not in the number.
  int found = 0;
  int deleted = 0;
  if (doc != nullptr) {
    // The iterator may reach points that this same loop has just added. They carry the same kind
    // of record as old points, so this list is what keeps them from being taken for old ones.
    std::vector<const CQuarnObject*> added;
    std::vector<const CQuarnObject*> old;
    CQuarnObjectIterator it(*doc, CQuarnObjectIterator::normal_objects | CQuarnObjectIterator::locked_objects,
                            CQuarnObjectIterator::active_objects);
    it.IncludeLights(true);
    for (CQuarnObject* object = it.First(); object != nullptr; object = it.Next()) {
      // Reference objects are left out on both sides: their lights get no points, and their points
      // are not gathered for deletion.
      if (object->IsReference()) continue;
      if (object->ObjectType() == LX::light_object) {
        const auto* hostLight = dynamic_cast<const CQuarnLight*>(object);
        if (hostLight == nullptr) continue;
        std::unique_ptr<CVantorLightFixtureLightUserData> record(LX_New<CVantorLightFixtureLightUserData>());
        if (record == nullptr) continue;
        record->m_Light = hostLight->Light();
        record->m_LightId = object->ModelObjectId();
        CQuarnPointObject* point = doc->AddPointObject(hostLight->Light().Location());
        if (point == nullptr) continue;
        // The point takes over the record only when the attach succeeds, so release() has to come
        // after it. On failure the unique_ptr still frees the record, and the new point is deleted
        // again rather than left without a light.
        if (point->Document() != nullptr && point->AttachAttributeUserData(record.get())) {
          record.release();
          added.push_back(point);
          ++found;
        } else {
          doc->DeleteObject(CQuarnObjRef(point), true, false);
        }
        continue;
      }
      if (AttributeRecord<CVantorLightFixtureLightUserData>(*object) == nullptr) continue;
      bool ours = false;
      for (const CQuarnObject* a : added) ours = ours || a == object;
      if (!ours) old.push_back(object);
    }
    // Old points go only after the walk, so the iterator never has to step on from one that was
    // just deleted. With 3 lights and 2 points from an earlier run, 3 points are added, 2 are
    // deleted, and both numbers are reported.
    for (const CQuarnObject* object : old)
      if (doc->DeleteObject(CQuarnObjRef(object), true, false)) ++deleted;
  }

  LX_wString text;
  text.Format(LocalizeString(L"%d Light(s) found, %d old light fixture light(s) deleted\n", 668), found, deleted);
  QuarnApp().Print(L"%s\n", text.Array());
  if (doc != nullptr && (found > 0 || deleted > 0)) doc->Redraw();
  if (context.IsInteractive())
    QuarnMessageBox(QuarnApp().MainWnd(), text.Array(), LocalizeString(L"Create Light Fixture Lights", 669),
                    MB_OK | MB_ICONINFORMATION);
  return true;
}

CQuarnCommand::result GlowOrDontShadowCommand(const CQuarnCommandContext&, bool glow) {
  CGetRenderableObjects objects;
  objects.SetCommandPrompt(glow ? LocalizeString(L"Select objects to glow", 1713)
                                : LocalizeString(L"Select objects to suppress light shadow", 1714));
  if (objects.GetObjects(1, 0) != CQuarnGet::object || objects.ObjectCount() < 1) return ResultOfGet(objects);

  CGetLightObjects lights;
  lights.SetCommandPrompt(LocalizeString(L"Select light object", 1715));
  // With pre-selection on, a light that is already selected could be taken without the user being
  // asked for one.
  lights.EnablePreSelect(false);
  if (lights.GetObjects(1, 1) != CQuarnGet::object || lights.ObjectCount() != 1) return ResultOfGet(lights);
  const CQuarnObject* light = lights.Object(0).Object();
  if (light == nullptr || light->ObjectType() != LX::light_object) return CQuarnCommand::failure;
  // The tie is kept as an id and not as a pointer, so it does not depend on the light object
  // staying at its address.
  const LX_UUID lightId = light->ModelObjectId();

  bool tied = false;
  for (int i = 0; i < objects.ObjectCount(); ++i) {
    CQuarnObject* object = const_cast<CQuarnObject*>(objects.Object(i).Object());
    if (object == nullptr) continue;
    CVantorLightFixtureObjectUserData* record = AttributeRecord<CVantorLightFixtureObjectUserData>(*object);
    if (record == nullptr) {
      if (object->Document() == nullptr) continue;
      record = LX_New<CVantorLightFixtureObjectUserData>();
      if (record == nullptr) continue;
      // Once attached, the record belongs to the object; it is freed here only when the attach is
      // refused.
      if (!object->AttachAttributeUserData(record)) {
        delete record;
        continue;
      }
    }
    if (glow)
      record->m_GlowLightId = lightId;
    else
      record->m_NoShadowLightId = lightId;
    // Set as soon as one object was changed. If every object was skipped, the plug-ins are left
    // alone and the command still succeeds.
    tied = true;
  }
  // The ties go to the engine with the objects: every render plug-in
  // hands its geometry over again at its next render.
  if (tied) {
    CVantorApp& app = VantorApp();
    for (int i = 0; i < app.PlugInCount(); ++i)
      if (CVantorPlugIn* plugin = app.PlugInAt(i)) plugin->SetSceneChanged(true, true);
  }
  return CQuarnCommand::success;
}
