// Groups as a model keeps them: a name, an id and the group's index in the
// model's group table. Objects name the groups they belong to by index in
// their attributes (LX_ModelObjectAttributes::m_group_list).
//
// Archive form: one anonymous chunk, version 1.0, fields in declaration order.
#pragma once

#include "lattix/object.h"
#include "lattix/uuid.h"
#include "lattix/wstring.h"

class LX_BinaryArchive;

class LX_Group : public LX_Object {
 public:
  LX_Group() = default;
  LX_Group(const LX_Group&) = default;
  LX_Group& operator=(const LX_Group&) = default;

  static const LX_ClassId* StaticClassId();
  const LX_ClassId* ClassId() const override;

  bool Write(LX_BinaryArchive& archive) const override;
  bool Read(LX_BinaryArchive& archive) override;

  int GroupIndex() const { return m_group_index; }
  const LX_UUID& GroupId() const { return m_group_id; }
  const LX_wString& GroupName() const { return m_group_name; }
  void SetGroupName(const wchar_t* name) { m_group_name = name; }

  int m_group_index = -1;
  LX_UUID m_group_id{};
  LX_wString m_group_name;
};
