// The tables of a document: layers, materials, lights and groups.
//
// Records keep their index for the life of the document; deleting marks a
// record deleted (it can be undeleted). Every change reaches the event
// watchers as a table event (added 0, deleted 1, undeleted 2, modified 3)
// with the old record for modifications, and marks the document modified.
// A quiet change makes no message on the command line.
#pragma once

#include <lattix.h>

#include <memory>
#include <vector>

#include "quarn/QuarnEventWatcher.h"
#include "quarn/QuarnObject.h"

class CQuarnDoc;
class CQuarnObjectAttributes;

class CQuarnLayer : public LX_Layer {
 public:
  bool IsDeleted() const { return m_deleted; }
  bool IsReference() const { return false; }
  // The layer's render material, or the document's default material.
  const LX_Material& LayerMaterial() const;

 private:
  friend class CQuarnLayerTable;
  CQuarnDoc* m_doc = nullptr;
  bool m_deleted = false;
};

class CQuarnLayerTable {
 public:
  explicit CQuarnLayerTable(CQuarnDoc& doc) : m_doc(doc) {}

  CQuarnDoc& Document() const { return m_doc; }
  int LayerCount() const { return static_cast<int>(m_layers.size()); }
  // index must be valid.
  const CQuarnLayer& operator[](int index) const { return *m_layers[static_cast<size_t>(index)]; }
  const CQuarnLayer* Layer(int index) const;

  // The new layer's index; -1 for an empty name or a name already used by
  // a layer that is not deleted.
  int AddLayer(const LX_Layer& layer, bool quiet = false);
  // False for a bad index, a deleted layer or a name used by another layer.
  bool ModifyLayer(const LX_Layer& layer, int index, bool quiet = false);
  // The current layer cannot be deleted.
  bool DeleteLayer(int index, bool quiet = false);
  bool UndeleteLayer(int index);
  // Index of the layer with that name (without regard to case), or -1.
  int FindLayer(const wchar_t* name, bool ignoreDeletedLayers = true) const;
  int CurrentLayerIndex() const { return m_current; }
  bool SetCurrentLayerIndex(int index, bool quiet = false);
  // The layers sorted by name; answers the count.
  int GetSortedList(LX_SimpleArray<const CQuarnLayer*>& list, bool ignoreDeleted = false) const;

 private:
  friend class CQuarnDoc;
  friend class CQuarnModelFile;
  void Reset();
  void Load(const LX_ClassArray<LX_Layer>& layers, int current);

  CQuarnDoc& m_doc;
  std::vector<std::unique_ptr<CQuarnLayer>> m_layers;
  int m_current = 0;
};

class CQuarnMaterial : public LX_Material {
 public:
  bool IsDeleted() const { return m_deleted; }
  bool IsReference() const { return false; }

 private:
  friend class CQuarnMaterialTable;
  bool m_deleted = false;
};

class CQuarnMaterialTable {
 public:
  explicit CQuarnMaterialTable(CQuarnDoc& doc) : m_doc(doc) {}

  CQuarnDoc& Document() const { return m_doc; }
  int MaterialCount() const { return static_cast<int>(m_materials.size()); }
  const CQuarnMaterial& operator[](int index) const { return *m_materials[static_cast<size_t>(index)]; }
  const CQuarnMaterial* Material(int index) const;

  // The new material's index (its MaterialIndex is set to it).
  int AddMaterial(const LX_Material& material, bool quiet = false);
  bool ModifyMaterial(const LX_Material& material, int index, bool quiet = false);
  bool DeleteMaterial(int index, bool quiet = false);
  bool UndeleteMaterial(int index);
  // Index of the first material that is not deleted with that name
  // (without regard to case), or -1.
  int FindMaterial(const wchar_t* name) const;

 private:
  friend class CQuarnDoc;
  friend class CQuarnModelFile;
  void Reset();

  CQuarnDoc& m_doc;
  std::vector<std::unique_ptr<CQuarnMaterial>> m_materials;
};

// The light table lists the document's light objects. Each change is told
// to the event watchers and then to the object-properties pages
// (CQuarnObjectPropertiesDialogPage::LightTableEvent), inside the call that
// makes it.
class CQuarnLightTable {
 public:
  explicit CQuarnLightTable(CQuarnDoc& doc) : m_doc(doc) {}

  CQuarnDoc& Document() const { return m_doc; }
  int LightCount() const { return static_cast<int>(m_lights.size()); }
  const CQuarnLight& operator[](int index) const { return *m_lights[static_cast<size_t>(index)]; }
  const CQuarnLight* Light(int index) const;

  // Adds a light object and answers its index (the light's LightIndex).
  int AddLight(const LX_Light& light, const CQuarnObjectAttributes* attributes = nullptr, bool quiet = false);
  bool ModifyLight(const LX_Light& light, int index, bool quiet = false);
  bool DeleteLight(int index, bool quiet = false);
  bool UndeleteLight(int index, bool quiet = false);
  // Index of the light with that object id, or -1.
  int FindLight(const LX_UUID& id) const;

 private:
  friend class CQuarnDoc;
  friend class CQuarnModelFile;
  void Reset();
  int Adopt(CQuarnLight* light);
  // Tells the watchers, then the object-properties pages.
  void Announce(CQuarnEventWatcher::table_event event, int index, const LX_Light* old) const;

  CQuarnDoc& m_doc;
  std::vector<CQuarnLight*> m_lights;   // owned by the document's object list
};

class CQuarnGroup : public LX_Group {
 public:
  bool IsDeleted() const { return m_deleted; }

 private:
  friend class CQuarnGroupTable;
  bool m_deleted = false;
};

// Groups of objects. An object's attributes list the groups it belongs to
// (LX_ModelObjectAttributes::m_group_list); the table keeps the names.
class CQuarnGroupTable {
 public:
  explicit CQuarnGroupTable(CQuarnDoc& doc) : m_doc(doc) {}

  CQuarnDoc& Document() const { return m_doc; }
  int GroupCount() const { return static_cast<int>(m_groups.size()); }
  // index must be valid.
  const CQuarnGroup& operator[](int index) const { return *m_groups[static_cast<size_t>(index)]; }
  const CQuarnGroup* Group(int index) const;

  // A new group holding the objects given (objects that are not in the
  // document are skipped); answers its index, or -1 for an empty name or a
  // name already used by a group that is not deleted.
  int AddGroup(const LX_Group& group, int objectCount = 0, const CQuarnObjRef* objects = nullptr, bool quiet = false);
  // Puts objects into a group that is not deleted; false when the group is
  // not there or an object is not in the document (the objects before it
  // are in the group then).
  bool AddToGroup(int groupIndex, int objectCount, const CQuarnObjRef* objects);
  // Index of the group with that name (without regard to case), or -1.
  int FindGroup(const wchar_t* name, bool ignoreDeletedGroups = true) const;
  // Marks the group deleted; its objects keep their other groups.
  bool DeleteGroup(int index, bool quiet = false);
  // The objects that are not deleted and belong to the group; answers how
  // many.
  int GroupMembers(int index, LX_SimpleArray<const CQuarnObject*>& members) const;

 private:
  friend class CQuarnDoc;
  friend class CQuarnModelFile;
  void Reset() { m_groups.clear(); }
  // Appends a group as a model file gave it (no events).
  int Load(const LX_Group& group);

  CQuarnDoc& m_doc;
  std::vector<std::unique_ptr<CQuarnGroup>> m_groups;
};
