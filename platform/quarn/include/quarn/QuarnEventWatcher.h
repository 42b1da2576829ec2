// Event watchers: objects that the host tells about what happens to its
// documents.
//
// A watcher receives notifications only while it is registered and
// enabled. Register and UnRegister may be called at any time, also from a
// handler; a watcher that is destroyed unregisters itself, so nothing
// reaches it after its destructor has run. Handlers run on the UI thread in
// registration order.
//
// Table events carry one of the table_event codes and, for changes, the
// record as it was before (null otherwise). A block definition's old record
// carries copies of the definition's user data as it was. Block references
// are objects: adding, deleting and replacing one are object events.
#pragma once

#include <lattix.h>

#include "quarn/QuarnCommand.h"

class CQuarnAppSettings;
class CQuarnDoc;
class CQuarnObject;
class CQuarnObjectAttributes;
class CQuarnLayerTable;
class CQuarnLightTable;
class CQuarnMaterialTable;
class CQuarnInstanceDefinitionTable;
class CQuarnGroupTable;
class LX_InstanceDefinition;
class LX_Group;

class CQuarnEventWatcher {
 public:
  enum table_event {
    added_event = 0,
    deleted_event = 1,
    undeleted_event = 2,
    modified_event = 3,
    sorted_event = 4,
    current_event = 5,
  };

  CQuarnEventWatcher();
  virtual ~CQuarnEventWatcher();
  CQuarnEventWatcher(const CQuarnEventWatcher&) = delete;
  CQuarnEventWatcher& operator=(const CQuarnEventWatcher&) = delete;

  bool Register();
  bool UnRegister();
  bool IsRegistered() const;
  // Enabling and disabling tell the watcher through OnEnableEventWatcher.
  void Enable(bool enable = true);
  bool IsEnabled() const { return m_enabled; }

  // The watcher was enabled or disabled (Enable).
  virtual void OnEnableEventWatcher(bool enabled) {}

  // Documents
  virtual void OnCloseDocument(CQuarnDoc& doc) {}
  virtual void OnNewDocument(CQuarnDoc& doc) {}
  // merge: objects of the file are added to the open document (import);
  // reference: the file is read as a reference. Neither: the file is opened.
  virtual void OnBeginOpenDocument(CQuarnDoc& doc, const wchar_t* path, bool merge, bool reference) {}
  virtual void OnEndOpenDocument(CQuarnDoc& doc, const wchar_t* path, bool merge, bool reference) {}
  virtual void OnBeginSaveDocument(CQuarnDoc& doc, const wchar_t* path, bool exportSelected) {}
  virtual void OnEndSaveDocument(CQuarnDoc& doc, const wchar_t* path, bool exportSelected) {}
  // Render settings, units and tolerances or render mesh settings changed.
  virtual void OnDocumentPropertiesChanged(CQuarnDoc& doc) {}

  // Objects
  virtual void OnAddObject(CQuarnDoc& doc, CQuarnObject& object) {}
  virtual void OnDeleteObject(CQuarnDoc& doc, CQuarnObject& object) {}
  virtual void OnReplaceObject(CQuarnDoc& doc, CQuarnObject& oldObject, CQuarnObject& newObject) {}
  virtual void OnUnDeleteObject(CQuarnDoc& doc, CQuarnObject& object) {}
  virtual void OnModifyObjectAttributes(CQuarnDoc& doc, CQuarnObject& object,
                                        const CQuarnObjectAttributes& oldAttributes) {}
  virtual void OnUpdateObjectMesh(CQuarnDoc& doc, CQuarnObject& object, LX::mesh_type meshType) {}
  virtual void OnSelectObject(CQuarnDoc& doc, const CQuarnObject& object) {}
  virtual void OnDeselectObject(CQuarnDoc& doc, const CQuarnObject& object) {}
  virtual void OnDeselectAllObjects(CQuarnDoc& doc, int count) {}

  // Tables
  virtual void LayerTableEvent(table_event event, const CQuarnLayerTable& table, int index, const LX_Layer* old) {}
  virtual void LightTableEvent(table_event event, const CQuarnLightTable& table, int index, const LX_Light* old) {}
  virtual void MaterialTableEvent(table_event event, const CQuarnMaterialTable& table, int index,
                                  const LX_Material* old) {}
  virtual void InstanceDefinitionTableEvent(table_event event, const CQuarnInstanceDefinitionTable& table, int index,
                                            const LX_InstanceDefinition* old) {}
  virtual void GroupTableEvent(table_event event, const CQuarnGroupTable& table, int index, const LX_Group* old) {}

  // Commands and application
  virtual void OnBeginCommand(const CQuarnCommand& command, const CQuarnCommandContext& context) {}
  virtual void OnEndCommand(const CQuarnCommand& command, const CQuarnCommandContext& context,
                            CQuarnCommand::result result) {}
  virtual void OnAppSettingsChanged(const CQuarnAppSettings& settings) {}

 private:
  bool m_enabled = false;
};
