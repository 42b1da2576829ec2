// The light fixture a host object stands for.
//
// The record's fields and its reading and transforming come with its
// feature; here the class exists so that the toolkit can create, copy and
// save it by its class id, keeping the bytes of a stored record.
#pragma once

#include <QuarnSdk.h>
#include <lattix.h>

#include "core/VantorKeptRecordBytes.h"
#include "core/VantorUserDataClass.h"

class CVantorLightFixtureUserData : public LX_UserData {
  VANTOR_DECLARE_USERDATA(CVantorLightFixtureUserData)
 public:
  CVantorLightFixtureUserData();
  CVantorLightFixtureUserData(const CVantorLightFixtureUserData&) = default;
  CVantorLightFixtureUserData& operator=(const CVantorLightFixtureUserData&) = default;
  ~CVantorLightFixtureUserData() override;

  // Until the fields are read, a stored record is kept as it was read and
  // written back unchanged; a record made here is not saved.
  bool Write(LX_BinaryArchive& archive) const override { return m_KeptBytes.Write(archive); }
  bool Read(LX_BinaryArchive& archive) override { return m_KeptBytes.Read(archive); }
  bool Archive() const override { return m_KeptBytes.IsHeld(); }
  CVantorKeptRecordBytes m_KeptBytes;
};

// Attaches the record to a toolkit object (a block definition, an instance's
// geometry). True when both are given and the object takes the record; on
// false the caller still owns the record.
bool AttachLightFixtureUserData(CVantorLightFixtureUserData* userdata, LX_Object* object);

// The fixture record on the object's geometry; null for a null object, one
// without geometry or one without the record.
CVantorLightFixtureUserData* GetLightFixtureUserData(const CQuarnObject* object);
// The fixture record on a toolkit object (a block definition); null when
// it has none.
CVantorLightFixtureUserData* GetLightFixtureUserData(const LX_Object* object);
