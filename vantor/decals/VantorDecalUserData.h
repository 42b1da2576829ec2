// The decals and surface waves of a host object.
//
// The record's fields and its reading and transforming come with its
// feature; here the class exists so that the toolkit can create, copy and
// save it by its class id, keeping the bytes of a stored record.
#pragma once

#include <lattix.h>

#include "core/VantorKeptRecordBytes.h"
#include "core/VantorUserDataClass.h"

class CVantorDecalUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorDecalUserData)
 public:
  CVantorDecalUserData();
  CVantorDecalUserData(const CVantorDecalUserData&) = default;
  CVantorDecalUserData& operator=(const CVantorDecalUserData&) = default;
  ~CVantorDecalUserData() override;

  // Until the fields are read, a stored record is kept as it was read and
  // written back unchanged; a record made here is not saved.
  bool Write(LX_BinaryArchive& archive) const override { return m_KeptBytes.Write(archive); }
  bool Read(LX_BinaryArchive& archive) override { return m_KeptBytes.Read(archive); }
  bool Archive() const override { return m_KeptBytes.IsHeld(); }
  CVantorKeptRecordBytes m_KeptBytes;
};
