// The host's document: objects, tables, views, settings and the model file.
//
// The host keeps one document object for the life of the process (as a
// single-document MFC application does). New and Open empty it and fill it
// again; its runtime serial number changes each time. Every change reaches
// the registered event watchers and marks the document modified.
#pragma once

#include <windows.h>

#include <lattix.h>

#include <memory>
#include <string>
#include <vector>

#include "quarn/QuarnFileOptions.h"
#include "quarn/QuarnInstance.h"
#include "quarn/QuarnObject.h"
#include "quarn/QuarnTables.h"
#include "quarn/QuarnView.h"

class CQuarnGet;
class CQuarnApp;

class CQuarnDocProperties {
 public:
  explicit CQuarnDocProperties(CQuarnDoc& doc) : m_doc(doc) {}

  const LX_ModelRenderSettings& RenderSettings() const { return m_render_settings; }
  bool SetRenderSettings(const LX_ModelRenderSettings& settings);
  const LX_ModelUnitsAndTolerances& UnitsAndTolerances() const { return m_units; }
  bool SetUnitsAndTolerances(const LX_ModelUnitsAndTolerances& units);
  LX::unit_system ModelUnitSystem() const { return m_units.m_unit_system; }
  const LX_MeshParameters& RenderMeshParameters() const { return m_mesh_parameters; }
  bool SetRenderMeshParameters(const LX_MeshParameters& parameters);
  // The host's list of custom render sizes the user can pick from, in
  // pixels (a few standard sizes, smallest first).
  void GetCustomRenderSizes(LX_SimpleArray<SIZE>& sizes) const;

 private:
  friend class CQuarnDoc;
  friend class CQuarnModelFile;
  CQuarnDoc& m_doc;
  LX_ModelRenderSettings m_render_settings;
  LX_ModelUnitsAndTolerances m_units;
  LX_MeshParameters m_mesh_parameters;
};

// What a model read into a block definition collects. While a record is
// pushed on the document, a merging Read3DM adds the file's objects to the
// model as usual and the innermost record collects their ids, so that the
// reader's caller can make them the definition's geometry
// (ModifyInstanceDefinitionGeometry). Lights cannot be part of a block, so
// such a read leaves them out of the model. A refused file adds nothing.
class CQuarnReadingRecord {
 public:
  CQuarnReadingRecord(int definitionIndex, const wchar_t* path)
      : m_definition_index(definitionIndex), m_path(path) {}

  int m_definition_index = -1;              // the block being read
  LX_wString m_path;                        // the file being read
  int m_nesting_level = 0;                  // set when pushed: 1 for the outermost read
  LX_SimpleArray<LX_UUID> m_object_ids;     // the objects the read added
};

class CQuarnDoc {
 public:
  ~CQuarnDoc();
  CQuarnDoc(const CQuarnDoc&) = delete;
  CQuarnDoc& operator=(const CQuarnDoc&) = delete;

  unsigned int RuntimeSerialNumber() const { return m_serial_number; }

  // ---- File
  const wchar_t* GetPathName() const { return m_path; }
  void SetPathName(const wchar_t* path) { m_path = path; }
  // The file name without folder, or "Untitled".
  LX_wString GetTitle() const;
  bool IsModified() const { return m_modified; }
  void SetModifiedFlag(bool modified = true) { m_modified = modified; }

  // ---- Objects
  // Takes ownership on success (the caller keeps it otherwise). An object
  // without an id gets a new one; an id already used in the document is
  // replaced by a new one; a layer or material index the document does not
  // have becomes the current layer, or -1. A light object joins the light
  // table. With reference the object is added as a reference object
  // (CQuarnObject::IsReference).
  bool AddObject(CQuarnObject* object, bool reference = false);
  CQuarnMeshObject* AddMeshObject(const LX_Mesh& mesh, const CQuarnObjectAttributes* attributes = nullptr);
  // Null when the point or line is not valid (a line needs two distinct ends).
  CQuarnPointObject* AddPointObject(const LX_3dPoint& point, const CQuarnObjectAttributes* attributes = nullptr);
  CQuarnCurveObject* AddCurveObject(const LX_LineCurve& curve, const CQuarnObjectAttributes* attributes = nullptr);
  // Any valid curve (a polyline, a polycurve, an arc); null when not valid.
  CQuarnCurveObject* AddCurveObject(const LX_Curve& curve, const CQuarnObjectAttributes* attributes = nullptr);
  // Null when the dot is not valid.
  CQuarnTextDotObject* AddTextDotObject(const LX_TextDot& dot, const CQuarnObjectAttributes* attributes = nullptr);
  bool DeleteObject(const CQuarnObjRef& ref, bool quiet = true, bool ignoreModes = false);
  bool UndeleteObject(const CQuarnObject* object);
  // The new object takes the old one's place and id; the old one is deleted.
  bool ReplaceObject(const CQuarnObjRef& ref, CQuarnObject* newObject);
  // Moves an object by a transform. A duplicate is made (the user data of
  // its geometry and attributes copied by their classes' copy functions)
  // and transformed with that user data; with deleteOriginal it takes the
  // object's place and id, else it is added beside it with an id of its
  // own. Answers the object added, or null (nothing changed).
  CQuarnObject* TransformObject(const CQuarnObjRef& ref, const LX_Xform& xform, bool deleteOriginal = true);
  bool ModifyObjectAttributes(const CQuarnObjRef& ref, const CQuarnObjectAttributes& attributes, bool quiet = false);
  // By id (deleted objects excluded; block definition objects included);
  // null when none.
  CQuarnObject* LookupObject(const LX_UUID& id) const;
  // By the serial number the object got when it was added (unique in the
  // process, never reused); deleted objects included, so that a caller that
  // kept the number can tell; null when the document has no such object.
  CQuarnObject* LookupObjectByRuntimeSerialNumber(unsigned int serialNumber) const;
  // The first object that is not deleted whose name matches (without regard to case).
  CQuarnObject* FindObjectByName(const wchar_t* name) const;
  // Objects that are not deleted, lights included.
  int ObjectCount() const;
  // Every object added, deleted ones included, in the order added.
  int ObjectArrayCount() const { return static_cast<int>(m_objects.size()); }
  CQuarnObject* ObjectAt(int index) const;
  void UnselectAll();

  // ---- Tables and settings
  CQuarnLayerTable& LayerTable() { return m_layers; }
  const CQuarnLayerTable& LayerTable() const { return m_layers; }
  CQuarnMaterialTable& MaterialTable() { return m_materials; }
  const CQuarnMaterialTable& MaterialTable() const { return m_materials; }
  CQuarnLightTable& LightTable() { return m_lights; }
  const CQuarnLightTable& LightTable() const { return m_lights; }
  CQuarnGroupTable& GroupTable() { return m_groups; }
  const CQuarnGroupTable& GroupTable() const { return m_groups; }
  // Block definitions (see QuarnInstance.h).
  CQuarnInstanceDefinitionTable& InstanceDefinitionTable() { return m_idefs; }
  const CQuarnInstanceDefinitionTable& InstanceDefinitionTable() const { return m_idefs; }
  // The material of objects without one (index -1).
  const LX_Material& DefaultMaterial() const { return m_default_material; }
  CQuarnDocProperties& Properties() { return m_properties; }
  const CQuarnDocProperties& Properties() const { return m_properties; }

  // ---- Views
  int GetViewList(LX_SimpleArray<CQuarnView*>& views, bool standardViews = true, bool pageViews = false) const;
  CQuarnView* ActiveView() const;
  bool SetActiveView(const CQuarnView* view);
  CQuarnView* LookupView(const LX_UUID& viewportId) const;
  // A view by its name (without regard to case), or null.
  CQuarnView* FindView(const wchar_t* name) const;
  // Draws a frame of every view now.
  void Redraw(int flags = 0);
  // Invalidates every view's frame: each is drawn when its pixels are next
  // read (CQuarnView::Invalidate). What the host's commands call after
  // changing the document.
  void InvalidateViews();
  void Regen();
  // The box a zoom to the extents shows: the visible objects that are not
  // deleted (lights included). Empty (IsDegenerate() 4) without any.
  LX_BoundingBox ZoomExtentsBoundingBox() const;
  int RedrawCount() const { return m_redraws; }
  int RegenCount() const { return m_regens; }
  // The getter that waits for input in this document, or null.
  CQuarnGet* InGet() const { return m_in_get; }

  // ---- Model files (the format is described in QuarnModelFile.h)
  // Writes the document. version 4 is the current file version; 3 and 2
  // write for the older host versions (write modes 6 and 7), and plug-ins
  // are then asked through SaveAsV3. The path is what the save event
  // reports. With clearModified the document counts as saved afterwards.
  // A loaded plug-in that asks to write document data and cannot (its
  // WriteDocument answers false or throws) fails the whole write with a
  // line naming it: the caller writes no file rather than one without
  // that data.
  bool Write3DM(LX_BinaryArchive& archive, const wchar_t* path, int version = 4, bool writeSettings = true,
                bool selectedOnly = false, bool writeGeometry = true, bool writeUserData = true,
                bool writePlugInData = true, const LX_Xform* xform = nullptr, bool quiet = false,
                bool clearModified = true);
  // Reads a model. Without merge the file is opened: it replaces the
  // document, and watchers hear OnCloseDocument, OnBeginOpenDocument, then
  // (after the tables, views and objects are in, and the plug-ins have read
  // their document data) OnEndOpenDocument. With merge its layers,
  // materials and objects are added to the document (layers of the same
  // name are shared) with the usual add events between OnBeginOpenDocument
  // and OnEndOpenDocument (merge true). The whole file is read and checked
  // before anything changes: a truncated or damaged file is refused with a
  // message on the command line (and in errorLog) and the document stays
  // as it was. layerStyle is reserved (1).
  bool Read3DM(LX_BinaryArchive& archive, const wchar_t* path, bool merge, bool reference,
               const CQuarnFileReadOptions& options, int layerStyle = 1, LX_TextLog* errorLog = nullptr);

  // Reading records (see CQuarnReadingRecord): push before the read, pop
  // after it. The record stays the caller's. The innermost, or null.
  void PushReadingRecord(CQuarnReadingRecord& record);
  void PopReadingRecord();
  CQuarnReadingRecord* ReadingRecord() const { return m_reading.empty() ? nullptr : m_reading.back(); }

  // Plug-in document data kept for plug-ins that are not loaded; written
  // back byte for byte.
  int KeptPlugInDataCount() const { return static_cast<int>(m_kept_plugin_data.size()); }

 private:
  friend class CQuarnApp;
  friend class CQuarnGet;
  friend class CQuarnLayerTable;
  friend class CQuarnMaterialTable;
  friend class CQuarnLightTable;
  friend class CQuarnGroupTable;
  friend class CQuarnDocProperties;
  friend class CQuarnObject;
  friend class CQuarnObjectIterator;
  friend class CQuarnModelFile;
  friend class CQuarnInstanceDefinitionTable;
  friend class CQuarnInstanceObject;

  CQuarnDoc();
  // Adds an object just made with the attributes given; deletes it and
  // answers null when it cannot be added.
  template <class T>
  T* AddNewObject(T* object, const CQuarnObjectAttributes* attributes);
  // Empties everything and starts a fresh untitled document.
  void Reset(bool withDefaultViews);
  void Changed() { m_modified = true; }
  void CreateDefaultViews();
  CQuarnView* AddView(const LX_ModelView& view);
  bool Attach(CQuarnObject* object);
  static unsigned int NextSerialNumber();
  // Blocks: copies of objects become a definition's (false and nothing
  // kept when one of them would make the block contain itself, or none is
  // left to take); the model objects given are then deleted; every change
  // of a block moves the stamp and the boxes of blocks and references.
  bool TakeDefinitionObjects(const CQuarnInstanceDefinition& def, const LX_SimpleArray<const CQuarnObject*>& objects,
                             std::vector<CQuarnObject*>& taken);
  // keepId: the object keeps its id unless it is nil or taken (a model
  // being opened); otherwise it gets a new one.
  void AttachDefinitionObject(CQuarnObject* object, bool keepId = false);
  void DeleteTakenModelObjects(const LX_SimpleArray<const CQuarnObject*>& objects);
  void InstancesChanged();
  void RefreshInstanceBoxes();

  struct KeptPlugInData {
    LX_UUID plugin_id{};
    int form = 0;
    std::vector<unsigned char> bytes;
  };

  unsigned int m_serial_number = 0;
  LX_wString m_path;
  bool m_modified = false;
  std::vector<std::unique_ptr<CQuarnObject>> m_objects;
  CQuarnLayerTable m_layers;
  CQuarnMaterialTable m_materials;
  CQuarnLightTable m_lights;
  CQuarnGroupTable m_groups;
  CQuarnInstanceDefinitionTable m_idefs;
  // The objects of block definitions (also those of replaced geometry,
  // kept so that pointers handed out stay valid until the document is
  // emptied), and a stamp that changes whenever any block changes.
  std::vector<std::unique_ptr<CQuarnObject>> m_idef_objects;
  unsigned int m_idef_stamp = 1;
  LX_Material m_default_material;
  CQuarnDocProperties m_properties;
  std::vector<std::unique_ptr<CQuarnView>> m_views;
  int m_active_view = -1;
  int m_redraws = 0;
  int m_regens = 0;
  CQuarnGet* m_in_get = nullptr;
  std::vector<KeptPlugInData> m_kept_plugin_data;
  std::vector<CQuarnReadingRecord*> m_reading;
};
