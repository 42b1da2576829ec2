/*
 * Implements a marker record whose presence on an object is its whole message. Duplication carries
 * over only the toolkit's base state, archiving stores just a version pair, and the lookup at the
 * end finds the marker by class id.
 */
#include "VantorPlantTempUserData.h"

#include <QuarnSdk.h>

#include <new>

#include "objects/VantorRecordIdentity.h"

VANTOR_IMPLEMENT_USERDATA(CVantorPlantTempUserData, "5344D3A2-7AE1-4b76-BCD1-C63C5D029C73")

CVantorPlantTempUserData::CVantorPlantTempUserData() {
  m_userdata_uuid = ClassUuid();
  m_application_uuid = CurrentRenderPlugInId();
  m_userdata_copycount = 1;
}

CVantorPlantTempUserData& CVantorPlantTempUserData::operator=(const CVantorPlantTempUserData& other) {
  if (this == &other) return *this;
  LX_UserData::operator=(other);
  // Set again after the base assignment, because GetPlantTempUserData finds records by this id.
  m_userdata_uuid = ClassUuid();
  return *this;
}

CVantorPlantTempUserData::~CVantorPlantTempUserData() = default;

LX_Object* CVantorPlantTempUserData::DuplicateObject() const {
  // A failed allocation gives null instead of throwing.
  auto* copy = new (std::nothrow) CVantorPlantTempUserData();
  if (copy != nullptr) *copy = *this;
  return copy;
}

bool CVantorPlantTempUserData::Write(LX_BinaryArchive& archive) const {
  return archive.WriteInt(1) && archive.WriteInt(0);
}

bool CVantorPlantTempUserData::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  // The match is exact: a stored 1.1 fails just as 2.0 does, so new numbers in Write need a change
  // here too.
  return archive.ReadInt(&major) && archive.ReadInt(&minor) && major == 1 && minor == 0;
}

bool CVantorPlantTempUserData::GetDescription(LX_wString& description) {
  description = L"Temporary Vantor plant display segment";
  return true;
}

CVantorPlantTempUserData* GetPlantTempUserData(const CQuarnObject* object) {
  if (object == nullptr) return nullptr;
  const LX_UUID id = CVantorPlantTempUserData::ClassUuid();
  // A record of another type under this id casts to null, and the search goes on to the geometry.
  if (auto* found = dynamic_cast<CVantorPlantTempUserData*>(object->GetAttributeUserData(id))) return found;
  const LX_Geometry* geometry = object->Geometry();
  return geometry != nullptr ? dynamic_cast<CVantorPlantTempUserData*>(geometry->GetUserData(id)) : nullptr;
}
