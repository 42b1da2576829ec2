#include "VantorPlantTempUserData.h"

VANTOR_IMPLEMENT_USERDATA(CVantorPlantTempUserData, "5344D3A2-7AE1-4b76-BCD1-C63C5D029C73")

CVantorPlantTempUserData::CVantorPlantTempUserData() { m_userdata_uuid = ClassUuid(); }

CVantorPlantTempUserData::~CVantorPlantTempUserData() = default;

bool CVantorPlantTempUserData::Write(LX_BinaryArchive& archive) const {
  return archive.WriteInt(1) && archive.WriteInt(0);
}

bool CVantorPlantTempUserData::Read(LX_BinaryArchive& archive) {
  int major = 0, minor = 0;
  return archive.ReadInt(&major) && archive.ReadInt(&minor) && major == 1 && minor == 0;
}
bool CVantorPlantTempUserData::GetDescription(LX_wString& description) {
  return LX_UserData::GetDescription(description);
}

CVantorPlantTempUserData* GetPlantTempUserData(const CQuarnObject*) { return nullptr; }
