// The host event watcher of a render plug-in (each plug-in embeds one).
//
// It keeps ten dirty flags that tell the next render job what must be
// translated again, in two groups: seven geometry flags and three lighting
// flags. It makes and deletes the plug-in's engine document as host
// documents open and close, and keeps process-wide state in step with the
// document: the clipping-plane list, the paths of the documents being opened
// and saved, and the radiosity flags (RadiosityState.h). Every flag that the
// photometric plug-in's watcher sets also clears RadiositySolutionCurrent;
// the raytrace plug-in's watcher never touches it.
//
// All notifications arrive on the host's user-interface thread.
#pragma once

#include <QuarnSdk.h>

class CQnRenderPlugIn;

class CQnrEventWatcher : public CQuarnEventWatcher {
 public:
  // The flags, in member order; the first seven are the geometry group.
  enum DirtyFlag {
    material_event_3 = 0,
    material_events_0_and_2,
    material_event_1,
    objects_changed,
    objects_added,
    objects_deleted,
    mesh_settings,
    attributes,          // lighting group from here
    render_setting,
    light_fixtures,
    dirty_flag_count,
  };
  static constexpr int kGeometryFlagCount = 7;

  explicit CQnrEventWatcher(CQnRenderPlugIn* owner);
  ~CQnrEventWatcher() override;

  // ---- The flags
  bool IsDirty(DirtyFlag flag) const { return m_Dirty[flag] != 0; }
  virtual bool IsGeometryDirty() const;
  virtual bool IsLightingDirty() const;
  void ClearDirtyFlags();
  // Sets one flag (clearing RadiositySolutionCurrent for the photometric
  // plug-in).
  void SetDirty(DirtyFlag flag);
  // The seven geometry flags, or the three lighting flags, to the value; a
  // true value clears RadiositySolutionCurrent for the photometric plug-in.
  void SetGeometryDirty(bool value);
  void SetLightingDirty(bool value);
  // Both groups, geometry first.
  void SetAllDirty();

  int ModelUnits() const { return m_nModelUnits; }
  void SetModelUnits(int units) { m_nModelUnits = units; }

  // ---- Host notifications
  // Enabling or disabling starts from clean flags.
  void OnEnableEventWatcher(bool enabled) override;
  void OnCloseDocument(CQuarnDoc& doc) override;
  void OnNewDocument(CQuarnDoc& doc) override;
  void OnBeginOpenDocument(CQuarnDoc& doc, const wchar_t* path, bool merge, bool reference) override;
  void OnEndOpenDocument(CQuarnDoc& doc, const wchar_t* path, bool merge, bool reference) override;
  void OnBeginSaveDocument(CQuarnDoc& doc, const wchar_t* path, bool exportSelected) override;
  void OnDocumentPropertiesChanged(CQuarnDoc& doc) override;
  void OnAddObject(CQuarnDoc& doc, CQuarnObject& object) override;
  void OnDeleteObject(CQuarnDoc& doc, CQuarnObject& object) override;
  void OnReplaceObject(CQuarnDoc& doc, CQuarnObject& oldObject, CQuarnObject& newObject) override;
  void OnUnDeleteObject(CQuarnDoc& doc, CQuarnObject& object) override;
  void OnModifyObjectAttributes(CQuarnDoc& doc, CQuarnObject& object,
                                const CQuarnObjectAttributes& oldAttributes) override;
  void OnUpdateObjectMesh(CQuarnDoc& doc, CQuarnObject& object, LX::mesh_type meshType) override;
  void LayerTableEvent(table_event event, const CQuarnLayerTable& table, int index, const LX_Layer* old) override;
  void LightTableEvent(table_event event, const CQuarnLightTable& table, int index, const LX_Light* old) override;
  void MaterialTableEvent(table_event event, const CQuarnMaterialTable& table, int index,
                          const LX_Material* old) override;
  // A changed block keeps the fixture it was (the host's redefinition drops
  // the definition's own records); a fixture block marks lighting dirty.
  void InstanceDefinitionTableEvent(table_event event, const CQuarnInstanceDefinitionTable& table, int index,
                                    const LX_InstanceDefinition* old) override;

  // Renderable: not of the excluded object class, and the host can make
  // render meshes for it or it carries plant, temporary plant or RPC data.
  static bool IsRenderableObject(const CQuarnObject& object);
  // A block reference whose geometry, or whose block, carries light-fixture
  // data.
  static bool IsLightFixtureObject(const CQuarnObject& object);

 private:
  bool IsPhotometric() const;
  // A light or light-fixture change: the solution no longer matches.
  void LightingChangedForRadiosity();
  void LightFixtureChanged();
  // Forces the six scene switches of the document's render settings on
  // while a Vantor plug-in is the current renderer.
  static void ForceSceneSwitches(CQuarnDoc& doc);

  CQnRenderPlugIn* m_pOwner = nullptr;   // not owned
  LX_MeshParameters m_MeshParameters;
  int m_nHiddenLights = 0;
  int m_nModelUnits = 0;
  int m_Dirty[dirty_flag_count] = {};
};
