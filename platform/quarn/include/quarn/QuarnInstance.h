// Blocks: the document's instance definition table and the objects that
// place a block (instance references).
//
// A definition (CQuarnInstanceDefinition) is a record of the table with its
// objects. Those objects belong to the document but are not model objects:
// ObjectCount and the model's selection never see them, object iterators
// only when asked for them (CQuarnObjectIterator::idef_objects);
// LookupObject finds them by id. Their geometry is in the definition's own
// space. A definition's objects may include references to other blocks, so
// blocks nest; a definition that would come to contain itself, directly or
// through other blocks, is refused.
//
// A reference (CQuarnInstanceObject, object type instance_reference) holds
// the id of its definition and the transform from the definition's space
// into the world (or, for a reference inside a block, into the containing
// definition's space). Its meshes (GetMeshes) are its definition's meshes
// moved into place, nested blocks included.
//
// Records keep their index for the life of the document. Changes reach the
// event watchers as InstanceDefinitionTableEvent (added, deleted, modified
// with the record as it was before, its user data included) and mark the
// document modified. A quiet change makes no message on the command line.
#pragma once

#include <lattix.h>

#include <memory>
#include <vector>

#include "quarn/QuarnObject.h"

class CQuarnDoc;
class CQuarnInstanceDefinitionTable;
class CQuarnInstanceObject;
// Construction history; this host records none (callers pass null).
class CQuarnHistory;

class CQuarnInstanceDefinition : public LX_InstanceDefinition {
 public:
  CQuarnInstanceDefinition() = default;

  int Index() const { return m_index; }
  bool IsDeleted() const { return m_deleted; }
  bool IsReference() const { return false; }
  CQuarnDoc* Document() const { return m_doc; }

  // The definition's objects, in the order they were given (appended;
  // answers how many).
  int GetObjects(LX_SimpleArray<const CQuarnObject*>& objects) const;
  int ObjectCount() const { return static_cast<int>(m_objects.size()); }
  const CQuarnObject* Object(int index) const;

  // True when this definition holds a reference to the definition with
  // that id, directly or through nested blocks.
  bool UsesDefinition(const LX_UUID& id) const;
  // The top-level references in the model that place this definition
  // (deleted ones excluded); answers how many were appended.
  int GetReferences(LX_SimpleArray<const CQuarnInstanceObject*>& references) const;

 private:
  friend class CQuarnInstanceDefinitionTable;
  friend class CQuarnModelFile;
  friend class CQuarnDoc;

  CQuarnDoc* m_doc = nullptr;
  int m_index = -1;
  bool m_deleted = false;
  std::vector<CQuarnObject*> m_objects;   // owned by the document
};

class CQuarnInstanceDefinitionTable {
 public:
  explicit CQuarnInstanceDefinitionTable(CQuarnDoc& doc) : m_doc(doc) {}

  CQuarnDoc& Document() const { return m_doc; }
  int InstanceDefinitionCount() const { return static_cast<int>(m_definitions.size()); }
  // index must be valid.
  const CQuarnInstanceDefinition& operator[](int index) const { return *m_definitions[static_cast<size_t>(index)]; }
  // The record at index, deleted ones included, or null. User data may be
  // attached to it through this pointer: it is the definition's own and
  // does not count as a change of the block.
  CQuarnInstanceDefinition* InstanceDefinition(int index) const;

  // Adds a definition without objects (ModifyInstanceDefinitionGeometry
  // gives it some). A nil id gets a new one. Answers the new index, or -1
  // for an empty name, a name or id already used by a definition that is
  // not deleted. reference is reserved (false).
  int AddInstanceDefinition(const LX_InstanceDefinition& idef, bool reference = false, bool quiet = false);
  // Adds a definition whose objects are copies of the given ones (see
  // ModifyInstanceDefinitionGeometry for what happens to them).
  int AddInstanceDefinition(const LX_InstanceDefinition& idef, const LX_SimpleArray<const CQuarnObject*>& objects,
                            bool reference = false, bool quiet = false);
  // The given objects become the definition's: each is copied (attributes
  // and geometry with their user data) into the definition; those that are
  // model objects of the document are then deleted from the model (with
  // the usual delete events). Objects outside any document stay the
  // caller's. Lights cannot be part of a block and are skipped. The old
  // objects are dropped; the record and its user data stay. Modified
  // event. False (nothing changes) for a bad or deleted index, no object
  // to take, or an object that would make the block contain itself.
  bool ModifyInstanceDefinitionGeometry(int index, const LX_SimpleArray<const CQuarnObject*>& objects,
                                        bool quiet = false);
  // Replaces the record: name, description, units, source and user data
  // (copies of idef's records) come from idef; the id stays. With objects
  // the geometry is replaced too, as ModifyInstanceDefinitionGeometry does.
  // One modified event. False for a bad or deleted index, or a name
  // used by another definition.
  bool ModifyInstanceDefinition(const LX_InstanceDefinition& idef, int index,
                                const LX_SimpleArray<const CQuarnObject*>* objects = nullptr, bool quiet = false);
  // Deletes a definition. Its model references are deleted with it when
  // deleteReferences is true; otherwise a definition in use is kept
  // (false). A definition another block still uses is kept (false).
  bool DeleteInstanceDefinition(int index, bool deleteReferences, bool quiet = false);

  // Index of the definition with that name (without regard to case) or
  // id; -1 when none.
  int FindInstanceDefinition(const wchar_t* name, bool ignoreDeleted = true) const;
  int FindInstanceDefinition(const LX_UUID& id, bool ignoreDeleted = true) const;

  // Adds a reference to the definition at index into the model, placed by
  // xform, with the given attributes (the current layer otherwise).
  // history must be null; reference is reserved (false). With select the
  // new object is selected. Null for a bad or deleted index or a singular
  // transform.
  CQuarnInstanceObject* CreateInstanceObject(int index, const LX_Xform& xform,
                                             const CQuarnObjectAttributes* attributes = nullptr,
                                             const CQuarnHistory* history = nullptr, bool reference = false,
                                             bool select = false, bool quiet = false);

 private:
  friend class CQuarnDoc;
  friend class CQuarnModelFile;
  void Reset();

  CQuarnDoc& m_doc;
  std::vector<std::unique_ptr<CQuarnInstanceDefinition>> m_definitions;
};

// An object that places a block.
class CQuarnInstanceObject : public CQuarnObject {
 public:
  CQuarnInstanceObject();
  CQuarnInstanceObject(const LX_UUID& definitionId, const LX_Xform& xform);
  ~CQuarnInstanceObject() override;

  const LX_InstanceRef* InstanceRef() const;
  // The block it places, found by id in its document; null outside a
  // document or when the document has no such definition.
  const CQuarnInstanceDefinition* InstanceDefinition() const;
  const LX_UUID& InstanceDefinitionUuid() const;
  // From the definition's space into the space the reference lives in.
  const LX_Xform& InstanceXform() const;

  // Meshes of the definition's objects (nested blocks included), moved by
  // the instance transform. They are made when asked for and kept until
  // the definition changes.
  bool IsMeshable(LX::mesh_type type) const override;
  int GetMeshes(LX::mesh_type type, LX_SimpleArray<const LX_Mesh*>& meshes) const override;
  CQuarnObject* DuplicateObject() const override;

 private:
  mutable std::vector<std::unique_ptr<LX_Mesh>> m_meshes;
  mutable unsigned int m_meshes_stamp = 0;
  mutable LX_Xform m_meshes_xform;
};
