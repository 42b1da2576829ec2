/*
 * Turns the host's document events into dirty flags that say what has changed since the engine's
 * scene was last brought up to date. The handlers sort an object with IsRenderableObject and
 * IsLightFixtureObject and raise flags through SetDirty or the group setters; a flag stays up
 * until ClearDirtyFlags or a group setter called with false lowers it. The document events also
 * have the owner make or delete its engine document, and store the settings that
 * OnDocumentPropertiesChanged later compares with. For a photometric owner the changes are also
 * noted in two shared variables, RadiositySolutionCurrent and ModelChangedSinceRadiosity.
 */
#include "QnrEventWatcher.h"

#include "core/VantorApp.h"
#include "core/VantorPlugIn.h"
#include "lighting/VantorHDRITable.h"
#include "lighting/VantorLightDomeTable.h"
#include "lighting/VantorLightFixtureUserData.h"
#include "objects/TarskUserData.h"
#include "objects/VantorPlantTempUserData.h"
#include "objects/VantorPlantUserData.h"
#include "objects/VantorRpcUserData.h"
#include "render/QnOxDoc.h"
#include "render/QnRenderPlugIn.h"
#include "render/RadiosityState.h"
#include "render/VantorOxDoc.h"

namespace {

// Objects of this class never render.
constexpr const wchar_t* kNeverRenderedClass = L"E8051834-E23A-4D14-9258-0EA572216B6D";

// A record may hang on the object's attributes or on its geometry, so both places are searched.
bool HasUserData(const CQuarnObject& object, const LX_UUID& id) {
  if (object.GetAttributeUserData(id) != nullptr) return true;
  const LX_Geometry* geometry = object.Geometry();
  return geometry != nullptr && geometry->GetUserData(id) != nullptr;
}

int RenderMeshCount(const CQuarnObject& object) {
  LX_SimpleArray<const LX_Mesh*> meshes;
  return object.GetMeshes(LX::render_mesh, meshes);
}

// Where an object's render material comes from changed, or the object was
// hidden or shown.
bool RenderAttributesChanged(const CQuarnObjectAttributes& now, const CQuarnObjectAttributes& old) {
  if (now.MaterialSource() != old.MaterialSource()) return true;
  // An index counts only while it is the one in use. With the material taken from the layer on
  // both sides, a layer index going from 2 to 5 is a change, but a material index going from 2 to
  // 5 is not.
  if (now.MaterialSource() == LX::material_from_object && now.m_material_index != old.m_material_index) return true;
  if (now.MaterialSource() == LX::material_from_layer && now.m_layer_index != old.m_layer_index) return true;
  const bool shown = now.Mode() == LX::normal_object && old.Mode() == LX::hidden_object;
  const bool hidden = now.Mode() == LX::hidden_object && old.Mode() == LX::normal_object;
  return shown || hidden;
}

}  // namespace

CQnrEventWatcher::CQnrEventWatcher(CQnRenderPlugIn* owner) : m_pOwner(owner) {}

CQnrEventWatcher::~CQnrEventWatcher() = default;

// ---- The flags

bool CQnrEventWatcher::IsPhotometric() const { return m_pOwner != nullptr && m_pOwner->IsPhotometric(); }

bool CQnrEventWatcher::IsGeometryDirty() const {
  // The flags form two groups by position: those below kGeometryFlagCount are geometry, the rest
  // up to dirty_flag_count are lighting. A new flag must be placed in the right part of the
  // enumeration, or these loops count it in the wrong group.
  for (int i = 0; i < kGeometryFlagCount; ++i)
    if (m_Dirty[i] != 0) return true;
  return false;
}

bool CQnrEventWatcher::IsLightingDirty() const {
  for (int i = kGeometryFlagCount; i < dirty_flag_count; ++i)
    if (m_Dirty[i] != 0) return true;
  return false;
}

void CQnrEventWatcher::ClearDirtyFlags() {
  // Only the flags are reset. A radiosity solution that was marked out of date by one of them
  // stays so.
  for (int& flag : m_Dirty) flag = 0;
}

void CQnrEventWatcher::SetDirty(DirtyFlag flag) {
  m_Dirty[flag] = 1;
  // Any single flag is enough to put the radiosity solution out of date, whichever group it
  // belongs to.
  if (IsPhotometric()) RadiositySolutionCurrent = false;
}

void CQnrEventWatcher::SetGeometryDirty(bool value) {
  for (int i = 0; i < kGeometryFlagCount; ++i) m_Dirty[i] = value ? 1 : 0;
  if (value && IsPhotometric()) RadiositySolutionCurrent = false;
}

void CQnrEventWatcher::SetLightingDirty(bool value) {
  for (int i = kGeometryFlagCount; i < dirty_flag_count; ++i) m_Dirty[i] = value ? 1 : 0;
  if (value && IsPhotometric()) RadiositySolutionCurrent = false;
}

void CQnrEventWatcher::SetAllDirty() {
  SetGeometryDirty(true);
  SetLightingDirty(true);
}

void CQnrEventWatcher::LightingChangedForRadiosity() {
  if (!IsPhotometric()) return;
  // SetDirty does not set this variable, which is why light changes come through here as well as
  // raising a flag.
  ModelChangedSinceRadiosity = true;
  RadiositySolutionCurrent = false;
}

void CQnrEventWatcher::LightFixtureChanged() {
  LightingChangedForRadiosity();
  SetDirty(light_fixtures);
}

void CQnrEventWatcher::ForceSceneSwitches(CQuarnDoc& doc) {
  LX_ModelRenderSettings settings = doc.Properties().RenderSettings();
  // The settings are a local copy, so they have to be written back below; when every switch is on
  // already, the document is left untouched.
  if (settings.AllSceneSwitchesOn()) return;
  settings.SetSceneSwitches(true);
  doc.Properties().SetRenderSettings(settings);
}

// ---- Objects

bool CQnrEventWatcher::IsRenderableObject(const CQuarnObject& object) {
  if (const LX_Geometry* geometry = object.Geometry()) {
    const LX_ClassId* id = geometry->ClassId();
    // This test comes first, so an object of the excluded class is refused even if it can be
    // meshed or carries one of the records below.
    if (id != nullptr && win32::EqualNoCase(win32::FromUtf8(id->ClassName()), kNeverRenderedClass)) return false;
  }
  if (object.IsMeshable(LX::render_mesh)) return true;
  // Plants and RPC objects count through their records alone, even when the host cannot make a
  // render mesh of them.
  return HasUserData(object, CVantorPlantUserData::ClassUuid()) ||
         HasUserData(object, CVantorPlantTempUserData::ClassUuid()) ||
         HasUserData(object, CVantorRpcUserData::ClassUuid());
}

bool CQnrEventWatcher::IsLightFixtureObject(const CQuarnObject& object) {
  if (object.ObjectType() != LX::instance_reference) return false;
  // The fixture record may sit on this one reference or on its block definition; in the second
  // case every reference to that block is a fixture.
  if (GetLightFixtureUserData(&object) != nullptr) return true;
  const auto* reference = dynamic_cast<const CQuarnInstanceObject*>(&object);
  return reference != nullptr && GetLightFixtureUserData(reference->InstanceDefinition()) != nullptr;
}

// ---- Notifications

void CQnrEventWatcher::OnEnableEventWatcher(bool) { ClearDirtyFlags(); }

void CQnrEventWatcher::OnCloseDocument(CQuarnDoc&) {
  if (m_pOwner != nullptr) m_pOwner->DeleteOxDoc();
  CVantorApp& app = VantorApp();
  delete app.m_pLightDomeTable;
  app.m_pLightDomeTable = nullptr;
  delete app.m_pHDRITable;
  app.m_pHDRITable = nullptr;
  app.TarskConduit().Disable();
  // The list holds ids of objects in the closing document, so none may be carried over into the
  // next one.
  app.m_ClippingPlanes.Empty();
}

void CQnrEventWatcher::OnNewDocument(CQuarnDoc& doc) {
  if (m_pOwner != nullptr) m_pOwner->CreateOxDoc(doc);
  SetAllDirty();
  CVantorApp& app = VantorApp();
  app.UpdateContentPages(0, 0);
  if (app.PlugInAt(app.CurrentIndex()) != nullptr) ForceSceneSwitches(doc);
}

void CQnrEventWatcher::OnBeginOpenDocument(CQuarnDoc& doc, const wchar_t* path, bool merge, bool reference) {
  CVantorApp& app = VantorApp();
  app.m_FileBeingOpened = path != nullptr ? path : L"";
  app.m_BakingFolderNotice.Empty();
  app.m_ReadBakingFolder.Empty();
  app.m_ReadBakingFolderNamed.Empty();
  // A model opened tells again of the records it refuses.
  if (!merge) app.m_ToldRefusedBakes.clear();
  // A merged or referenced file joins the document that is open, so its engine document is kept
  // and not replaced by an empty one.
  if (merge || reference) return;
  if (m_pOwner != nullptr) m_pOwner->CreateOxDoc(doc);
  SetAllDirty();
}

void CQnrEventWatcher::OnEndOpenDocument(CQuarnDoc& doc, const wchar_t* path, bool merge, bool reference) {
  CVantorApp& app = VantorApp();
  if (!merge && !reference) {
    // These are the values OnDocumentPropertiesChanged compares with. If they still belonged to
    // the previous document, the first change of any property would be taken for a change of mesh
    // settings, units or hidden lights.
    m_MeshParameters = doc.Properties().RenderMeshParameters();
    m_nHiddenLights = doc.Properties().RenderSettings().m_bUseHiddenLights;
    m_nModelUnits = doc.Properties().ModelUnitSystem();
    if (app.PlugInAt(app.CurrentIndex()) != nullptr) ForceSceneSwitches(doc);
  }
  if (!merge) {
    CQnOxDoc* oxdoc = m_pOwner != nullptr ? m_pOwner->OxDoc() : nullptr;
    if (oxdoc != nullptr) oxdoc->SyncRenderSettings();
    SetAllDirty();
    // A restored radiosity solution keeps the geometry; the lights are
    // added again.
    oxdoc = m_pOwner != nullptr ? m_pOwner->OxDoc() : nullptr;
    if (oxdoc != nullptr && oxdoc->RadiosityModelExists()) {
      // Must follow the SetAllDirty above, since it takes back the geometry half of it; otherwise
      // the next render would see the restored geometry as out of date.
      SetGeometryDirty(false);
      SetLightingDirty(true);
      oxdoc->DeleteLights();
      if (IsPhotometric()) {
        ModelChangedSinceRadiosity = false;
        RadiositySolutionCurrent = false;
      }
    }
  }
  FinishDocumentOpen(doc, app, path, merge, reference);
}

void CQnrEventWatcher::OnBeginSaveDocument(CQuarnDoc&, const wchar_t* path, bool) {
  VantorApp().m_FileBeingSaved = path != nullptr ? path : L"";
}

void CQnrEventWatcher::OnDocumentPropertiesChanged(CQuarnDoc& doc) {
  const CQuarnDocProperties& properties = doc.Properties();
  // Only a real difference from the stored parameters raises the flags, because this event also
  // comes for properties that do not matter to a render.
  if (!(properties.RenderMeshParameters() == m_MeshParameters)) {
    m_MeshParameters = properties.RenderMeshParameters();
    for (DirtyFlag flag : {objects_changed, objects_added, objects_deleted, mesh_settings}) SetDirty(flag);
  }
  CQnOxDoc* oxdoc = m_pOwner != nullptr ? m_pOwner->OxDoc() : nullptr;
  if (oxdoc != nullptr && oxdoc->UpdateScale()) SetAllDirty();
  // Read again: UpdateScale may have given a document without units some.
  if (properties.ModelUnitSystem() != m_nModelUnits) {
    m_nModelUnits = properties.ModelUnitSystem();
    SetAllDirty();
  }
  if (properties.RenderSettings().m_bUseHiddenLights != m_nHiddenLights) {
    m_nHiddenLights = properties.RenderSettings().m_bUseHiddenLights;
    SetDirty(render_setting);
  }
}

void CQnrEventWatcher::OnAddObject(CQuarnDoc&, CQuarnObject& object) {
  if (object.ObjectType() == LX::clipplane_object)
    VantorApp().AddClippingPlane(object.ModelObjectId());
  else if (IsLightFixtureObject(object))
    LightFixtureChanged();
  // Separate from the chain above: a light fixture that can be meshed marks both the lighting and
  // the added objects.
  if (IsRenderableObject(object)) SetDirty(objects_added);
  if (CTarskUserData* tarsk = GetTarskUserData(object)) {
    // A copy of an object with a baked texture gets a texture file of its
    // own, to be baked for where the copy is.
    if (tarsk->m_userdata_copycount > 1 && !tarsk->m_bSkipDuplicate) {
      tarsk->MakeUniqueTextureFile();
      // The count is reset because this object now has its own file; left at 2, it would be given
      // yet another one the next time it is added.
      tarsk->m_userdata_copycount = 1;
      tarsk->MarkForRebake();
    }
    // The skip mark serves for one add only, so a later true copy is treated as a duplicate again.
    tarsk->m_bSkipDuplicate = false;
  }
}

void CQnrEventWatcher::OnDeleteObject(CQuarnDoc&, CQuarnObject& object) {
  if (IsRenderableObject(object)) SetDirty(objects_deleted);
  if (object.ObjectType() == LX::clipplane_object)
    VantorApp().RemoveClippingPlane(object.ModelObjectId());
  else if (IsLightFixtureObject(object))
    LightFixtureChanged();
}

void CQnrEventWatcher::OnReplaceObject(CQuarnDoc&, CQuarnObject& oldObject, CQuarnObject& newObject) {
  // Replacing an object is not copying it. The mark makes OnAddObject keep the existing texture
  // file instead of making a new one.
  if (CTarskUserData* tarsk = GetTarskUserData(oldObject)) tarsk->m_bSkipDuplicate = true;
  CVantorApp& app = VantorApp();
  if (oldObject.ObjectType() == LX::clipplane_object) app.RemoveClippingPlane(oldObject.ModelObjectId());
  if (newObject.ObjectType() == LX::clipplane_object) app.AddClippingPlane(newObject.ModelObjectId());
  if (IsLightFixtureObject(oldObject) || IsLightFixtureObject(newObject)) LightFixtureChanged();
  const bool newHasMeshes = RenderMeshCount(newObject) > 0;
  // The mesh counts before and after choose the flag. From 2 meshes to 3 on a renderable object
  // gives objects_changed, from 2 to 0 objects_deleted, and from 0 to 3 objects_added. A plant
  // without meshes still counts as added through IsRenderableObject.
  if (RenderMeshCount(oldObject) > 0)
    SetDirty(newHasMeshes && IsRenderableObject(newObject) ? objects_changed : objects_deleted);
  else if (newHasMeshes || IsRenderableObject(newObject))
    SetDirty(objects_added);
}

void CQnrEventWatcher::OnUnDeleteObject(CQuarnDoc&, CQuarnObject& object) {
  if (IsRenderableObject(object)) SetDirty(objects_added);
  if (IsLightFixtureObject(object)) LightFixtureChanged();
}

// An earlier event's mark is never taken back: this object's own result is
// added to the flags. A hidden, shown or re-materialled ordinary object also
// marks the objects changed, so that the next render rebuilds it.
void CQnrEventWatcher::OnModifyObjectAttributes(CQuarnDoc& doc, CQuarnObject& object,
                                                const CQuarnObjectAttributes& oldAttributes) {
  const bool light = object.ObjectType() == LX::light_object;
  const DirtyFlag ofInterest = light ? objects_changed : attributes;
  CTarskUserData* tarsk = GetTarskUserData(object);
  // With the flag already up, the handler goes on only for an object whose baked texture is not
  // yet marked for a rebake, because that mark is made further down.
  if (m_Dirty[ofInterest] != 0 && (tarsk == nullptr || tarsk->m_bNeedsRebake)) return;
  if (!light && !IsRenderableObject(object)) return;

  const bool changed = RenderAttributesChanged(object.Attributes(), oldAttributes);
  if (changed) SetDirty(ofInterest);
  // Done for a light fixture even when none of the compared attributes differ.
  if (IsLightFixtureObject(object)) SetLightingDirty(true);
  if (light) {
    if (changed) SetLightingDirty(true);
    return;
  }
  if (!changed) return;
  if (tarsk != nullptr) {
    CVantorApp& app = VantorApp();
    // A change to an object with a baked texture concerns every plug-in, not only the owner of
    // this watcher: each is marked dirty, and its engine document, if it has one, loses its
    // geometry and plants.
    for (int i = 0; i < app.PlugInCount(); ++i) {
      CVantorPlugIn* plugin = app.PlugInAt(i);
      plugin->SetAllDirty(true);
      if (CQnOxDoc* oxdoc = plugin->OxDoc()) {
        oxdoc->DeleteGeometry();
        oxdoc->DeletePlants();
      }
    }
    // Read before MarkForRebake, so that the views are refreshed only when the mark is new and not
    // on each further change.
    const bool marked = tarsk->m_bNeedsRebake;
    tarsk->MarkForRebake();
    if (!marked) RefreshViewDisplayEngines(&doc);
  }
  SetDirty(objects_changed);
}

void CQnrEventWatcher::OnUpdateObjectMesh(CQuarnDoc&, CQuarnObject&, LX::mesh_type meshType) {
  // Other mesh types, such as the display meshes, play no part in a render and raise nothing.
  if (meshType == LX::render_mesh) SetDirty(objects_changed);
}

void CQnrEventWatcher::LayerTableEvent(table_event event, const CQuarnLayerTable& table, int index,
                                       const LX_Layer* old) {
  if (event != modified_event || old == nullptr) return;
  const CQuarnLayer* layer = table.Layer(index);
  if (layer == nullptr) return;
  if (layer->RenderMaterialIndex() != old->RenderMaterialIndex()) SetDirty(objects_changed);
  // Visibility affects all objects on the layer at once, and no single object is at hand here, so
  // both flags are raised for the whole scene. Other layer edits, such as a new name, raise none.
  if (layer->IsVisible() != old->IsVisible()) {
    SetDirty(objects_changed);
    SetDirty(attributes);
  }
}

void CQnrEventWatcher::LightTableEvent(table_event event, const CQuarnLightTable&, int, const LX_Light*) {
  switch (event) {
    case added_event:
    case undeleted_event:
      SetDirty(render_setting);
      break;
    case deleted_event:
      SetDirty(light_fixtures);
      break;
    case modified_event:
      SetDirty(attributes);
      break;
    default:
      return;
  }
  // Reached only for the four events handled above. SetDirty has already put the solution out of
  // date; this adds the note that the model itself has changed.
  if (IsPhotometric()) ModelChangedSinceRadiosity = true;
}

void CQnrEventWatcher::MaterialTableEvent(table_event event, const CQuarnMaterialTable&, int, const LX_Material*) {
  switch (event) {
    case added_event:
    case undeleted_event:
      SetDirty(material_events_0_and_2);
      break;
    case deleted_event:
      SetDirty(material_event_1);
      break;
    case modified_event:
      SetDirty(material_event_3);
      break;
    default:
      break;
  }
}

void CQnrEventWatcher::InstanceDefinitionTableEvent(table_event event, const CQuarnInstanceDefinitionTable& table,
                                                    int index, const LX_InstanceDefinition* old) {
  if (event != modified_event) return;
  CQuarnInstanceDefinition* now = table.InstanceDefinition(index);
  const CVantorLightFixtureUserData* was = GetLightFixtureUserData(old);
  // The host's redefinition keeps the block's id and name but not its own
  // records: the block stays the fixture it was.
  if (was != nullptr && now != nullptr && GetLightFixtureUserData(now) == nullptr) {
    // The old definition keeps its own record, so the new one gets a copy. Once attached, the copy
    // belongs to the definition; if attaching fails, it must be deleted here.
    CVantorLightFixtureUserData* copy = LX_New<CVantorLightFixtureUserData>(*was);
    if (copy != nullptr && !AttachLightFixtureUserData(copy, now)) delete copy;
  }
  // One side being a fixture is enough to go on, so a block that has just become a fixture is
  // noticed too. Ordinary blocks stop here.
  if (was == nullptr && GetLightFixtureUserData(now) == nullptr) return;
  LightingChangedForRadiosity();
  SetDirty(attributes);
  SetDirty(objects_changed);
}
