#include "VantorPlantUserData.h"

VANTOR_IMPLEMENT_USERDATA(CVantorPlantUserData, "286CB417-B77C-4662-829B-38463B7DC33D")

// The record's fields are not read yet: a stored record is kept as read
// and written back unchanged; a record made here is not saved.

CVantorPlantUserData::CVantorPlantUserData() { m_userdata_uuid = ClassUuid(); }

CVantorPlantUserData::CVantorPlantUserData(const CVantorPlantUserData& other)
    : LX_UserData(other), Plant(other.Plant), m_KeptBytes(other.m_KeptBytes) {}

CVantorPlantUserData& CVantorPlantUserData::operator=(const CVantorPlantUserData& other) {
  LX_UserData::operator=(other);
  Plant = other.Plant;
  m_KeptBytes = other.m_KeptBytes;
  return *this;
}

CVantorPlantUserData::~CVantorPlantUserData() = default;

bool CVantorPlantUserData::Write(LX_BinaryArchive& archive) const { return m_KeptBytes.Write(archive); }
bool CVantorPlantUserData::Read(LX_BinaryArchive& archive) { return m_KeptBytes.Read(archive); }
bool CVantorPlantUserData::Archive() const { return m_KeptBytes.IsHeld(); }
bool CVantorPlantUserData::GetDescription(LX_wString& description) { return LX_UserData::GetDescription(description); }
bool CVantorPlantUserData::Transform(const LX_Xform& xform) { return LX_UserData::Transform(xform); }

CVantorPlantUserData& CopyPlantUserData(const CVantorPlantUserData& source, CVantorPlantUserData& target) {
  if (&source != &target) target = source;
  return target;
}

bool SetupPlacedPlant(const CVantorPlantPlacement&, const LX_3dVector*, const LX_3dVector*, CVantorPlantUserData&) {
  return false;
}
