// Block instances as a model keeps them.
//
// An LX_InstanceDefinition is a block: an id, a name, a description, the
// unit system it was made in, the file it came from (path and checksum;
// empty for a block made in the model) and the ids of the objects that make
// it up. The objects themselves belong to the model, not to the record.
// User data on a definition is the definition's own and travels with it.
//
// An LX_InstanceRef places a block: the id of its definition and the
// transform from the definition's space into the space the reference lives
// in (the world for a reference in the model, the containing definition's
// space for a reference inside a block). A reference may itself be one of a
// definition's objects, so blocks nest.
//
// Archive forms: each one anonymous chunk, version 1.0, fields in
// declaration order; the object id list is an int count followed by the
// ids. A count below zero or beyond what the chunk can hold fails the read
// before anything is allocated.
#pragma once

#include "lattix/arrays.h"
#include "lattix/boundingbox.h"
#include "lattix/geometrybase.h"
#include "lattix/modelsettings.h"
#include "lattix/uuid.h"
#include "lattix/wstring.h"
#include "lattix/xform.h"

class LX_BinaryArchive;

class LX_InstanceDefinition : public LX_Geometry {
 public:
  LX_InstanceDefinition() = default;
  LX_InstanceDefinition(const LX_InstanceDefinition&) = default;
  LX_InstanceDefinition& operator=(const LX_InstanceDefinition&) = default;

  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override;

  LX::object_type ObjectType() const override { return LX::instance_definition; }
  // The box of the definition's objects, as the model last measured it.
  LX_BoundingBox BoundingBox() const override { return m_bbox; }
  bool IsValid(LX_TextLog* text_log = nullptr) const override;
  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;

  const LX_UUID& Uuid() const { return m_uuid; }
  void SetUuid(const LX_UUID& uuid) { m_uuid = uuid; }
  const wchar_t* Name() const { return m_name; }
  void SetName(const wchar_t* name) { m_name = name; }
  const wchar_t* Description() const { return m_description; }
  void SetDescription(const wchar_t* description) { m_description = description; }
  LX::unit_system UnitSystem() const { return m_us; }
  void SetUnitSystem(LX::unit_system us) { m_us = us; }
  // The file the block was read from and that file's CRC-32 (0 and empty:
  // made in this model).
  const wchar_t* SourceArchive() const { return m_source_archive; }
  unsigned int SourceArchiveChecksum() const { return m_source_archive_checksum; }
  void SetSourceArchive(const wchar_t* path, unsigned int checksum) {
    m_source_archive = path;
    m_source_archive_checksum = checksum;
  }

  LX_UUID m_uuid{};
  LX_wString m_name;
  LX_wString m_description;
  LX::unit_system m_us = LX::no_unit_system;
  LX_wString m_source_archive;
  unsigned int m_source_archive_checksum = 0;
  LX_SimpleArray<LX_UUID> m_object_uuid;
  LX_BoundingBox m_bbox;
};

class LX_InstanceRef : public LX_Geometry {
 public:
  LX_InstanceRef() = default;
  LX_InstanceRef(const LX_InstanceRef&) = default;
  LX_InstanceRef& operator=(const LX_InstanceRef&) = default;

  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override;

  LX::object_type ObjectType() const override { return LX::instance_reference; }
  // The definition's box moved by the reference's transform.
  LX_BoundingBox BoundingBox() const override { return m_bbox; }
  bool IsValid(LX_TextLog* text_log = nullptr) const override;
  // Applies xform after the reference's transform (and to its user data).
  bool Transform(const LX_Xform& xform) override;
  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;

  LX_UUID m_instance_definition_uuid{};
  LX_Xform m_xform;
  LX_BoundingBox m_bbox;
};
